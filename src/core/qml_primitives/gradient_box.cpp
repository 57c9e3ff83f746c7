#include "core/qml_primitives/gradient_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "core/utils/svg_arc.h"

GradientBox::GradientBox(QQuickItem *parent) : PictureItem(parent) {}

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
  if (!_painted || !isVisible() || !window()) return;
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
  _paintedPhase = pixelPhase(ratio);
  QImage image = picture(ratio, _paintedPhase);
  _painted = !image.isNull();
  return image;
}

QRectF GradientBox::pictureRect(const QImage &picture, qreal ratio) const {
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
  QPainter painter(&image);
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
