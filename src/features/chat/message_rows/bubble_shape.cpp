#include "features/chat/message_rows/bubble_shape.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "core/theme/workstation_visual_tokens.h"
#include "core/utils/svg_arc.h"

BubbleShape::BubbleShape(QQuickItem *parent) : PictureItem(parent) {}

void BubbleShape::setGradient(const QVariant &g) {
  const ThemeGradient read = ThemeGradient::fromVariant(g);
  const bool has = !read.colors.isEmpty();
  const QColor first = has ? read.colors.first() : QColor();
  const QColor last = has ? read.colors.last() : QColor();
  const QPointF from = read.begin, to = read.end;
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
  const std::array<qreal, 4> radii{r(tl), r(tr), r(br), r(bl)};
  return svgBoxOutline(size, radii, radii, i);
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
