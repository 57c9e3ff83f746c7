#include "core/qml_primitives/spinner_arc.h"

#include <QPainter>
#include <algorithm>

SpinnerArc::SpinnerArc(QQuickItem *parent) : PictureItem(parent) { setPictureFiltering(QSGTexture::Linear); }

void SpinnerArc::setColor(const QColor &color) {
  if (color == _color) return;
  _color = color;
  pictureChanged();
  emit colorChanged();
}

void SpinnerArc::setStrokeWidth(qreal width) {
  if (width == _strokeWidth) return;
  _strokeWidth = width;
  pictureChanged();
  emit strokeWidthChanged();
}

QPainterPath SpinnerArc::arc(QSizeF size, qreal strokeWidth) {
  const qreal rx = std::max<qreal>(1, size.width() / 2 - strokeWidth / 2);
  const qreal ry = std::max<qreal>(1, size.height() / 2 - strokeWidth / 2);
  const QRectF box(size.width() / 2 - rx, size.height() / 2 - ry, 2 * rx, 2 * ry);
  // A painter path's angles turn counter-clockwise, a Qt Quick path's clockwise.
  QPainterPath path;
  path.arcMoveTo(box, 90);
  path.arcTo(box, 90, -270);
  return path;
}

QImage SpinnerArc::picture(qreal ratio) const {
  const qreal w = width(), h = height();
  // A width of 0 is a hairline, as a shape strokes it; a transparent ring draws nothing.
  if (w <= 0 || h <= 0 || _color.alpha() == 0 || _strokeWidth < 0) return {};
  QImage image(devicePixels(w, ratio), devicePixels(h, ratio), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(_color, _strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
  pen.setMiterLimit(2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(arc(size(), _strokeWidth));
  return image;
}
