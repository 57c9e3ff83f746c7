#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QPainterPath>

#include "core/qml_primitives/picture_item.h"

// The ring of a busy spinner (Spinner.qml): three quarters of an ellipse inside the item,
// from twelve o'clock clockwise to nine, stroked `strokeWidth` wide with round ends, its
// middle line half the stroke in from the item's edges (a radius of at least 1).
//
// The ring is painted once into a picture for its size, colour and width and shown as one
// textured rectangle that the spinner turns: a turn moves the picture (smoothly sampled, so a
// turned ring stays anti-aliased), where a shape would stroke its arc again in every frame.
class SpinnerArc : public PictureItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
  Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged FINAL)

 public:
  explicit SpinnerArc(QQuickItem *parent = nullptr);

  QColor color() const { return _color; }
  void setColor(const QColor &color);
  qreal strokeWidth() const { return _strokeWidth; }
  void setStrokeWidth(qreal width);

  // The ring's middle line for `size` and `strokeWidth`, as an angle arc of Qt Quick's paths
  // (PathAngleArc, start -90°, sweep 270°) traces it.
  static QPainterPath arc(QSizeF size, qreal strokeWidth);

  // The picture of the ring, `ratio` device pixels to a unit (null while the item has no
  // size or the ring no colour): what its node shows, upright.
  Q_INVOKABLE QImage picture(qreal ratio = 1.0) const;

 signals:
  void colorChanged();
  void strokeWidthChanged();

 protected:
  QImage paintPicture(qreal ratio) const override { return picture(ratio); }

 private:
  QColor _color = Qt::black;
  qreal _strokeWidth = 3;
};
