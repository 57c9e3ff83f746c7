#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <array>

// The arc of SVG's path syntax, as Qt Quick's path elements (PathArc, PathSvg) add one to a
// painter path: the small arc of a circle of `radius`, turning clockwise on screen, from the
// path's current point to `to`, its radius grown to reach when it is too small; drawn as
// cubic curves of at most a quarter turn each. A picture that must show what a shape of
// lines and arcs showed traces its outline with this.
void appendSvgArc(QPainterPath &path, qreal radius, QPointF to);

// A box's outline of four lines and four such arcs, traced `inset` in from its edges:
// clockwise from the end of the top left corner, the top edge first, left open at its start
// as a path of lines and arcs is. `ends` are where the edges end, measured from each corner
// (top left, top right, bottom right, bottom left), `arcs` the radii of the arcs between them.
QPainterPath svgBoxOutline(QSizeF size, const std::array<qreal, 4> &ends, const std::array<qreal, 4> &arcs,
                           qreal inset);

// The pen a Qt Quick shape strokes its path with: `color`, `width` wide, the shape's joins
// (bevelled, a miter limit of 2) and `cap` (the shape's default: square). A picture that must
// show what a shape's stroke showed paints with it.
QPen shapeStrokePen(const QColor &color, qreal width, Qt::PenCapStyle cap = Qt::SquareCap);
