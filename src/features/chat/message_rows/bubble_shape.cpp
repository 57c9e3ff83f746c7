#include "features/chat/message_rows/bubble_shape.h"

#include <QJSValue>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantMap>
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

// An SVG arc of radius `r` (the small arc, clockwise on screen) from the path's current point
// to (x, y), its radius grown to reach when it is too small: the endpoints are mapped onto the
// unit circle, its centre found there, and the turn drawn in segments of at most a quarter.
void arcTo(QPainterPath &path, qreal r, qreal x, qreal y) {
  const QPointF from = path.currentPosition();
  if (from == QPointF(x, y)) return;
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

}  // namespace

BubbleShape::BubbleShape(QQuickItem *parent) : PictureItem(parent) {}

void BubbleShape::setGradient(const QVariant &g) {
  // A map from C++, or a script object handed on by a binding.
  const QVariantMap map = g.metaType() == QMetaType::fromType<QJSValue>() ? g.value<QJSValue>().toVariant().toMap()
                                                                           : g.toMap();
  const QVariantList colors = map.value(QStringLiteral("colors")).toList();
  const bool has = !colors.isEmpty();
  const QColor first = has ? colors.first().value<QColor>() : QColor();
  const QColor last = has ? colors.last().value<QColor>() : QColor();
  const QPointF from(map.value(QStringLiteral("x1")).toReal(), map.value(QStringLiteral("y1")).toReal());
  const QPointF to(map.value(QStringLiteral("x2")).toReal(), map.value(QStringLiteral("y2")).toReal());
  _gradient = g;
  // A row handed the same side again hands the same gradient: the picture stays.
  if (has == _hasGradient && first == _firstColor && last == _lastColor && from == _from && to == _to) return;
  _hasGradient = has;
  _firstColor = first;
  _lastColor = last;
  _from = from;
  _to = to;
  changed();
}

void BubbleShape::changed() {
  pictureChanged();
  emit surfaceChanged();
}

QPainterPath BubbleShape::outline(QSizeF size, qreal tl, qreal tr, qreal br, qreal bl, qreal i) {
  const qreal w = size.width(), h = size.height();
  // A corner's radius: at most half the box either way, and never 0 (an arc of no radius is
  // no arc).
  const auto r = [w, h](qreal v) { return std::max<qreal>(0.01, std::min({v, w / 2, h / 2})); };
  const qreal rtl = r(tl), rtr = r(tr), rbr = r(br), rbl = r(bl);
  QPainterPath path;
  path.moveTo(rtl, i);
  path.lineTo(w - rtr, i);
  arcTo(path, rtr, w - i, rtr);
  path.lineTo(w - i, h - rbr);
  arcTo(path, rbr, w - rbr, h - i);
  path.lineTo(rbl, h - i);
  arcTo(path, rbl, i, h - rbl);
  path.lineTo(i, rtl);
  arcTo(path, rtl, rtl, i);
  return path;
}

QImage BubbleShape::picture(qreal ratio) const {
  const qreal w = width(), h = height();
  if (w <= 0 || h <= 0) return {};
  QImage image(devicePixels(w, ratio), devicePixels(h, ratio), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  if (_borderWidth > 0 && _borderColor.alpha() > 0) {
    QPen pen(_borderColor, _borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setMiterLimit(2);
    painter.setPen(pen);
  } else {
    painter.setPen(Qt::NoPen);
  }
  if (_hasGradient) {
    QLinearGradient fill((_from.x() + 1) / 2 * w, (_from.y() + 1) / 2 * h, (_to.x() + 1) / 2 * w, (_to.y() + 1) / 2 * h);
    fill.setStops({{0.0, _firstColor}, {1.0, _lastColor}});
    painter.setBrush(fill);
  } else if (_fillColor.alpha() > 0) {
    painter.setBrush(_fillColor);
  } else {
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawPath(outline(size(), _topLeft, _topRight, _bottomRight, _bottomLeft, _borderWidth / 2));
  return image;
}
