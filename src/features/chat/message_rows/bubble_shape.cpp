/*
 * Paints a bubble's surface and shares finished pictures between rows. paintPicture describes the
 * bubble as a key and asks the window's BubblePictures, which runs picture only for a key it does
 * not hold. Whatever picture reads must therefore also go into the key, or a row could be handed
 * another look's picture.
 */
#include "features/chat/message_rows/bubble_shape.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "core/utils/svg_arc.h"
#include "core/window/window_runtime.h"

BubbleShape::BubbleShape(QQuickItem *parent) : PictureItem(parent) {}

void BubbleShape::componentComplete() {
  PictureItem::componentComplete();
  // With no runtime found, _pictures stays null and paintPicture paints each time.
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) _pictures = &runtime->service<BubblePictures>();
}

QImage BubbleShape::paintPicture(qreal ratio) const {
  if (!_pictures) return picture(ratio);
  BubblePictures::Key key;
  key.width = width();
  key.height = height();
  key.ratio = ratio;
  key.topLeft = _topLeft;
  key.topRight = _topRight;
  key.bottomRight = _bottomRight;
  key.bottomLeft = _bottomLeft;
  key.fill = _fillColor.rgba();
  if (!_read.colors.isEmpty()) {
    key.begin = _read.begin;
    key.end = _read.end;
    // The first and last colours are enough, since picture sets no stops between them.
    key.from = _read.colors.first().rgba();
    key.to = _read.colors.last().rgba();
  }
  key.border = _borderColor.rgba();
  key.borderWidth = _borderWidth;
  // The lambda runs while the cache holds its non-recursive lock, so picture must not call back
  // into the cache.
  return _pictures->picture(key, [&] { return picture(ratio); });
}

size_t qHash(const BubblePictures::Key &key, size_t seed) noexcept {
  return qHashMulti(seed, key.width, key.height, key.ratio, key.topLeft, key.topRight, key.bottomRight,
                    key.bottomLeft, key.fill, key.begin.x(), key.begin.y(), key.end.x(), key.end.y(), key.from,
                    key.to, key.border, key.borderWidth);
}

int BubblePictures::size() const {
  QMutexLocker lock(&_lock);
  return int(_pictures.size());
}

void BubbleShape::setGradient(const QVariant &g) {
  _gradient = g;
  // A row handed the same side again hands the same gradient: the picture stays.
  set(_read, ThemeGradient::fromVariant(g));
}

QPainterPath BubbleShape::outline(QSizeF size, qreal tl, qreal tr, qreal br, qreal bl, qreal i) {
  const qreal w = size.width(), h = size.height();
  // A corner's radius: at most half the box either way, and never 0 (an arc of no radius is
  // no arc).
  const auto r = [w, h](qreal v) { return std::max<qreal>(0.01, std::min({v, w / 2, h / 2})); };
  // In a 100 × 30 box a radius of 20 becomes 15, half the height; a radius of 0 becomes 0.01.
  const std::array<qreal, 4> radii{r(tl), r(tr), r(br), r(bl)};
  return svgBoxOutline(size, radii, radii, i);
}

QImage BubbleShape::picture(qreal ratio) const {
  const qreal w = width(), h = height();
  // A null image is handed back but never kept by the cache.
  if (w <= 0 || h <= 0) return {};
  QImage image = blankPicture(devicePixels(w, ratio), devicePixels(h, ratio), ratio);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(_borderWidth > 0 && _borderColor.alpha() > 0 ? shapeStrokePen(_borderColor, _borderWidth)
                                                              : QPen(Qt::NoPen));
  // A gradient wins over the fill colour.
  if (!_read.colors.isEmpty()) {
    // Its first colour at its first point, its last at the second.
    QLinearGradient fill = _read.linearOver(size());
    fill.setStops({{0.0, _read.colors.first()}, {1.0, _read.colors.last()}});
    painter.setBrush(fill);
  } else if (_fillColor.alpha() > 0) {
    painter.setBrush(_fillColor);
  } else {
    painter.setBrush(Qt::NoBrush);
  }
  // A border 2 wide is traced 1 in, so its stroke covers 0 to 2 from the edge.
  painter.drawPath(outline(size(), _topLeft, _topRight, _bottomRight, _bottomLeft, _borderWidth / 2));
  return image;
}
