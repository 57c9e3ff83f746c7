#include "core/qml_primitives/spinner_arc.h"

#include <QPainter>
#include <algorithm>

#include "core/utils/svg_arc.h"

SpinnerArc::SpinnerArc(QQuickItem *parent) : PictureItem(parent) { setPictureFiltering(QSGTexture::Linear); }

void SpinnerArc::setColor(const QColor &color) {
  if (setPictureValue(_color, color)) emit colorChanged();
}

void SpinnerArc::setStrokeWidth(qreal width) {
  if (setPictureValue(_strokeWidth, width)) emit strokeWidthChanged();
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
  QImage image = blankPicture(devicePixels(w, ratio), devicePixels(h, ratio), ratio);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(shapeStrokePen(_color, _strokeWidth, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(arc(size(), _strokeWidth));
  return image;
}
