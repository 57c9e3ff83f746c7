#include "core/utils/svg_arc.h"

#include <algorithm>
#include <cmath>

namespace {

// One arc segment of at most a quarter turn, on the unit circle about (cx, cy) from angle
// `a0` to `a1`, scaled by `r`, as one cubic curve.
void arcSegment(QPainterPath &path, qreal cx, qreal cy, qreal a0, qreal a1, qreal r) {
  const qreal half = 0.5 * (a1 - a0);
  const qreal t = (8.0 / 3.0) * std::sin(half * 0.5) * std::sin(half * 0.5) / std::sin(half);
  const qreal x1 = cx + std::cos(a0) - t * std::sin(a0);
  const qreal y1 = cy + std::sin(a0) + t * std::cos(a0);
  const qreal x3 = cx + std::cos(a1);
  const qreal y3 = cy + std::sin(a1);
  const qreal x2 = x3 + t * std::sin(a1);
  const qreal y2 = y3 - t * std::cos(a1);
  path.cubicTo(r * x1, r * y1, r * x2, r * y2, r * x3, r * y3);
}

}  // namespace

// The endpoints are mapped onto the unit circle, the centre found there, and the turn drawn
// in segments of at most a quarter.
void appendSvgArc(QPainterPath &path, qreal r, QPointF to) {
  const QPointF from = path.currentPosition();
  if (from == to) return;
  const qreal x = to.x(), y = to.y();
  const qreal dx = (from.x() - x) / 2.0, dy = (from.y() - y) / 2.0;
  const qreal reach = (dx * dx + dy * dy) / (r * r);
  if (reach > 1) r *= std::sqrt(reach);
  const qreal x0 = from.x() / r, y0 = from.y() / r;
  const qreal x1 = x / r, y1 = y / r;
  const qreal d = (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0);
  // The small arc, turning clockwise: the centre lies to the right of the chord's direction.
  const qreal along = std::sqrt(std::max<qreal>(0, 1.0 / d - 0.25));
  const qreal cx = 0.5 * (x0 + x1) - along * (y1 - y0);
  const qreal cy = 0.5 * (y0 + y1) + along * (x1 - x0);
  const qreal a0 = std::atan2(y0 - cy, x0 - cx);
  qreal turn = std::atan2(y1 - cy, x1 - cx) - a0;
  if (turn < 0) turn += 2 * M_PI;
  const int segments = int(std::ceil(std::abs(turn / (M_PI * 0.5 + 0.001))));
  for (int i = 0; i < segments; ++i)
    arcSegment(path, cx, cy, a0 + i * turn / segments, a0 + (i + 1) * turn / segments, r);
}

QPainterPath svgBoxOutline(QSizeF size, const std::array<qreal, 4> &ends, const std::array<qreal, 4> &arcs,
                           qreal inset) {
  const qreal w = size.width(), h = size.height(), i = inset;
  QPainterPath path;
  path.moveTo(ends[0], i);
  path.lineTo(w - ends[1], i);
  appendSvgArc(path, arcs[1], {w - i, ends[1]});
  path.lineTo(w - i, h - ends[2]);
  appendSvgArc(path, arcs[2], {w - ends[2], h - i});
  path.lineTo(ends[3], h - i);
  appendSvgArc(path, arcs[3], {i, h - ends[3]});
  path.lineTo(i, ends[0]);
  appendSvgArc(path, arcs[0], {ends[0], i});
  return path;
}

QPen shapeStrokePen(const QColor &color, qreal width, Qt::PenCapStyle cap) {
  QPen pen(color, width, Qt::SolidLine, cap, Qt::BevelJoin);
  pen.setMiterLimit(2);
  return pen;
}
