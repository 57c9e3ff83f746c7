#pragma once

#include <QPainterPath>
#include <QPointF>

// The arc of SVG's path syntax, as Qt Quick's path elements (PathArc, PathSvg) add one to a
// painter path: the small arc of a circle of `radius`, turning clockwise on screen, from the
// path's current point to `to`, its radius grown to reach when it is too small; drawn as
// cubic curves of at most a quarter turn each. A picture that must show what a shape of
// lines and arcs showed traces its outline with this.
void appendSvgArc(QPainterPath &path, qreal radius, QPointF to);
