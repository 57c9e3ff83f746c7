#include "core/qml_primitives/gradient_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "core/utils/svg_arc.h"

// Panels, bars and cards show the same box on every window of the same size and on rows
// alike: their pictures are shared.
GradientBox::GradientBox(QQuickItem *parent) : PictureItem(parent) { setPicturesShared(true); }

void GradientBox::setGradient(const QVariant &gradient) {
  _gradient = gradient;
  // A binding that hands the same map again (a theme that did not change) keeps the picture.
  if (setPictureValue(_read, ThemeGradient::fromVariant(gradient))) emit gradientChanged();
}

void GradientBox::setFallbackColor(const QColor &color) {
  if (setPictureValue(_fallbackColor, color)) emit fallbackColorChanged();
}

void GradientBox::setRadius(qreal radius) {
  if (setPictureValue(_radius, radius)) emit radiusChanged();
}

void GradientBox::setBorderColor(const QColor &color) {
  if (setPictureValue(_borderColor, color)) emit borderColorChanged();
}

void GradientBox::setBorderWidth(qreal width) {
  if (setPictureValue(_borderWidth, width)) emit borderWidthChanged();
}

void GradientBox::setPictureScale(qreal scale) {
  scale = std::clamp<qreal>(scale, 0.05, 1.0);
  if (!setPictureValue(_pictureScale, scale)) return;
  setPictureFiltering(scale < 1 ? QSGTexture::Linear : QSGTexture::Nearest);
  emit pictureScaleChanged();
}

bool GradientBox::scaledDown() const { return _pictureScale < 1 && !(_borderWidth > 0 && _borderColor.alpha() > 0); }

QPainterPath GradientBox::outline(QSizeF size, qreal radius, qreal i) {
  const qreal r = std::max<qreal>(0, std::min({radius, size.width() / 2, size.height() / 2}));
  // An arc of no radius is no arc.
  const qreal arc = std::max<qreal>(0.01, r - i);
  return svgBoxOutline(size, {r, r, r, r}, {arc, arc, arc, arc}, i);
}

QGradientStops GradientBox::stopsOf(const ThemeGradient &gradient) {
  const QList<QColor> &c = gradient.colors;
  const QList<double> &s = gradient.stops;
  if (c.isEmpty()) return {};
  QColor colors[3] = {c[0], c[0], c[0]};
  if (c.size() >= 3) {
    colors[1] = c[1];
    colors[2] = c[2];
  } else if (c.size() == 2) {
    const auto half = [](float a, float b) { return (double(a) + double(b)) / 2; };
    colors[1] = QColor::fromRgbF(half(c[0].redF(), c[1].redF()), half(c[0].greenF(), c[1].greenF()),
                                 half(c[0].blueF(), c[1].blueF()), half(c[0].alphaF(), c[1].alphaF()));
    colors[2] = c[1];
  }
  const qreal at[3] = {s.size() >= 3 ? s[0] : 0.0, s.size() >= 3 ? s[1] : 0.5, s.size() >= 3 ? s[2] : 1.0};
  // Each stop goes before the first one not below it, so of two at one position the later
  // one comes first; a painter's gradient then keeps the last one it is given there.
  QGradientStops sorted;
  for (int k = 0; k < 3; ++k) {
    qsizetype j = 0;
    while (j < sorted.size() && sorted[j].first < at[k]) ++j;
    sorted.insert(j, {at[k], colors[k]});
  }
  QGradientStops stops;
  for (const QGradientStop &stop : sorted) {
    if (!stops.isEmpty() && stops.last().first == stop.first) stops.last().second = stop.second;
    else stops.append(stop);
  }
  return stops;
}

QPointF GradientBox::pixelPhase(qreal ratio) const {
  if (!window()) return {};
  const QTransform toScene = itemTransform(nullptr, nullptr);
  if (toScene.type() > QTransform::TxTranslate) return {};
  const qreal x = toScene.dx() * ratio, y = toScene.dy() * ratio;
  return {x - std::floor(x), y - std::floor(y)};
}

void GradientBox::itemChange(ItemChange change, const ItemChangeData &data) {
  PictureItem::itemChange(change, data);
  if (change != ItemSceneChange) return;
  disconnect(_syncWatch);
  // Direct: the check runs as the frame's scene is synchronised (on the scene's thread while
  // the window's thread waits), after the frame's layout has placed the box.
  if (data.window)
    _syncWatch = connect(data.window, &QQuickWindow::beforeSynchronizing, this, &GradientBox::checkPhase,
                         Qt::DirectConnection);
}

void GradientBox::checkPhase() {
  // A stretched picture is on no pixel grid.
  if (!_painted || !isVisible() || !window() || scaledDown()) return;
  const QPointF phase = pixelPhase(window()->effectiveDevicePixelRatio());
  if (std::abs(phase.x() - _paintedPhase.x()) <= 1e-3 && std::abs(phase.y() - _paintedPhase.y()) <= 1e-3) return;
  // On the window's thread the box is painted again in this frame; from a render thread of
  // its own, in the next.
  if (QThread::currentThread() == thread()) pictureChanged();
  else QMetaObject::invokeMethod(this, &GradientBox::pictureChanged, Qt::QueuedConnection);
}

int GradientBox::marginPixels(qreal ratio) const {
  return _borderWidth > 0 && _borderColor.alpha() > 0 ? int(std::ceil(_borderWidth * ratio)) : 0;
}

QImage GradientBox::paintPicture(qreal ratio) const {
  if (scaledDown()) {
    _paintedPhase = {};
    const QImage inner = picture(ratio * _pictureScale);
    _painted = !inner.isNull();
    if (inner.isNull()) return inner;
    // Stretched with smooth filtering, a picture's edge pixels would be blended with what
    // lies past them: it is given a ring of copies of its edge pixels, outside the part shown.
    const int w = inner.width(), h = inner.height();
    QImage image = blankPicture(w + 2, h + 2);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(1, 1, w, h), inner);
    painter.drawImage(QRect(0, 1, 1, h), inner, QRect(0, 0, 1, h));
    painter.drawImage(QRect(w + 1, 1, 1, h), inner, QRect(w - 1, 0, 1, h));
    painter.drawImage(QRect(0, 0, w + 2, 1), image, QRect(0, 1, w + 2, 1));
    painter.drawImage(QRect(0, h + 1, w + 2, 1), image, QRect(0, h, w + 2, 1));
    painter.end();
    return image;
  }
  _paintedPhase = pixelPhase(ratio);
  QImage image = picture(ratio, _paintedPhase);
  _painted = !image.isNull();
  return image;
}

QRectF GradientBox::pictureSourceRect(const QImage &picture) const {
  if (scaledDown()) return QRectF(1, 1, picture.width() - 2, picture.height() - 2);
  return PictureItem::pictureSourceRect(picture);
}

QRectF GradientBox::pictureRect(const QImage &picture, qreal ratio) const {
  if (scaledDown()) return QRectF(0, 0, width(), height());
  const QPointF offset = _paintedPhase + QPointF(marginPixels(ratio), marginPixels(ratio));
  return QRectF(-offset.x() / ratio, -offset.y() / ratio, picture.width() / ratio, picture.height() / ratio);
}

QImage GradientBox::picture(qreal ratio, QPointF phase) const {
  const qreal w = width(), h = height();
  if (w <= 0 || h <= 0) return {};
  const bool border = _borderWidth > 0 && _borderColor.alpha() > 0;
  const bool filled = !_read.colors.isEmpty() || _fallbackColor.alpha() > 0;
  if (!border && !filled) return {};
  const int margin = marginPixels(ratio);
  const QPointF offset = phase + QPointF(margin, margin);
  QImage image = blankPicture(devicePixels(w + (offset.x() + margin) / ratio, ratio),
                              devicePixels(h + (offset.y() + margin) / ratio, ratio), ratio);
  // A painter takes no ratio under 1 from its picture: a picture of fewer pixels than units
  // is scaled down by hand, the box filling its whole pixels (a part-covered last row would
  // show as a seam once stretched).
  const bool fewerPixels = ratio < 1;
  if (fewerPixels) image.setDevicePixelRatio(1.0);
  QPainter painter(&image);
  if (fewerPixels)
    painter.scale(image.width() / (w + (offset.x() + margin) / ratio), image.height() / (h + (offset.y() + margin) / ratio));
  painter.translate(offset / ratio);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(border ? shapeStrokePen(_borderColor, _borderWidth) : QPen(Qt::NoPen));
  if (_read.colors.isEmpty()) {
    painter.setBrush(_fallbackColor.alpha() > 0 ? QBrush(_fallbackColor) : QBrush(Qt::NoBrush));
  } else if (_read.kind == ThemeGradient::Kind::radial) {
    QRadialGradient fill(w / 2, h / 2, _read.radius * std::min(w, h), w / 2, h / 2, 0);
    fill.setStops(stopsOf(_read));
    painter.setBrush(fill);
  } else {
    QLinearGradient fill = _read.linearOver(size());
    fill.setStops(stopsOf(_read));
    painter.setBrush(fill);
  }
  painter.drawPath(outline(size(), _radius, _borderWidth / 2));
  return image;
}
