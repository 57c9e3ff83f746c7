#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QGradient>
#include <QImage>
#include <QPainterPath>
#include <QVariant>

#include "core/qml_primitives/picture_item.h"
#include "core/theme/workstation_visual_tokens.h"

// A rounded box filled with one of the theme's gradients (the maps AppTheme gives, or one
// written inline in the same form: kind, colors, stops, x1/y1/x2/y2 in alignment coordinates,
// radius; read as ThemeGradient::fromVariant reads them) or, without one, with
// `fallbackColor`, and an optional outline. Panels, bars, the glows behind a screen and the
// selected cards' surfaces are drawn with it.
//
// A gradient is drawn with three stops: one of three colours or more with its first three
// (at its first three stops, or at 0, ½ and 1 when it lists fewer), one of two colours with
// the colour halfway between them (each channel, alpha too) in the middle. A linear one runs
// between its two points over the box, a radial one from the box's centre out to `radius` of
// its shorter side (half of it when the map has none); both clamp at their ends. The box's
// corners have `radius`, at most half its width and height; the outline, `borderWidth` wide,
// is stroked on the box's edge traced half the border in, so it lies inside the box.
//
// The box is painted once into a picture for its size and values and shown as one textured
// rectangle: a shape is filled and stroked again wherever it is painted (under the software
// renderer, in every frame that moves it or changes anything over it), where a picture is
// copied; and it holds one object where the shape held eight. A renderer puts a
// picture on whole pixels, where a shape is drawn where it is: a box whose corner falls
// inside a pixel (a card centred on an odd size) is painted that far into its picture, and
// the picture placed on the pixel's corner, so its edges are anti-aliased as the shape's
// were. A frame that shows the box on another offset (it moved by a fraction of a pixel, or
// the list or the panel it is in did) paints it again; a move by whole pixels keeps it.
class GradientBox : public PictureItem {
  Q_OBJECT
  QML_ELEMENT
  // A theme gradient map, or null for `fallbackColor`.
  Q_PROPERTY(QVariant gradient READ gradient WRITE setGradient NOTIFY gradientChanged FINAL)
  Q_PROPERTY(QColor fallbackColor READ fallbackColor WRITE setFallbackColor NOTIFY fallbackColorChanged FINAL)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged FINAL)
  Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged FINAL)
  Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged FINAL)
  // The share of the device pixels the picture is painted at (at most 1, the default), the
  // picture drawn stretched over the box with smooth filtering: for soft boxes with no edge
  // to keep sharp (a backdrop's fill, a glow that fades out before its edge), whose picture
  // at a quarter of the pixels looks the same and holds a sixteenth of the memory. A box
  // with a border is always painted at every pixel.
  Q_PROPERTY(qreal pictureScale READ pictureScale WRITE setPictureScale NOTIFY pictureScaleChanged FINAL)

 public:
  explicit GradientBox(QQuickItem *parent = nullptr);

  QVariant gradient() const { return _gradient; }
  void setGradient(const QVariant &gradient);
  QColor fallbackColor() const { return _fallbackColor; }
  void setFallbackColor(const QColor &color);
  qreal radius() const { return _radius; }
  void setRadius(qreal radius);
  QColor borderColor() const { return _borderColor; }
  void setBorderColor(const QColor &color);
  qreal borderWidth() const { return _borderWidth; }
  void setBorderWidth(qreal width);
  qreal pictureScale() const { return _pictureScale; }
  void setPictureScale(qreal scale);

  // The box's edge for `size` with corners of `radius` (at most half the box either way),
  // traced `inset` in from its edges: clockwise from the end of the top left corner, the top
  // edge first, each corner the small arc of radius `radius - inset` (at least a hundredth)
  // that SVG draws between the two edges' ends; left open at its start, as a path of lines
  // and arcs is.
  static QPainterPath outline(QSizeF size, qreal radius, qreal inset);
  // The three stops `gradient` is drawn with, in the order of their positions (of two at the
  // same position, the one listed first).
  static QGradientStops stopsOf(const ThemeGradient &gradient);

  // The picture of the box as it stands, `ratio` device pixels to a unit, the box `phase`
  // device pixels (and the room for a border) in from the picture's top left corner (null
  // while the box has no size or draws nothing): what its node shows.
  QImage picture(qreal ratio = 1.0, QPointF phase = {}) const;

 signals:
  void gradientChanged();
  void fallbackColorChanged();
  void radiusChanged();
  void borderColorChanged();
  void borderWidthChanged();
  void pictureScaleChanged();

 protected:
  QImage paintPicture(qreal ratio) const override;
  QRectF pictureRect(const QImage &picture, qreal ratio) const override;
  QRectF pictureSourceRect(const QImage &picture) const override;
  void itemChange(ItemChange change, const ItemChangeData &data) override;

 private:
  // Where the box's top left corner falls inside a device pixel of its window at `ratio`
  // (each axis 0 … 1); none while the box is turned or scaled.
  QPointF pixelPhase(qreal ratio) const;
  // Before each frame's scene is synchronised: a box that the frame shows on another phase
  // than its picture's (it moved, or an item around it did) is painted again.
  void checkPhase();
  // The room the picture leaves around the box for a border (the corners of a box of no
  // radius reach out past it), in device pixels on each side.
  int marginPixels(qreal ratio) const;
  // Painted at fewer pixels than the screen's, stretched (see pictureScale).
  bool scaledDown() const;

  QVariant _gradient;
  // What the gradient map says, read once when it is set (no colours: none).
  ThemeGradient _read;
  QColor _fallbackColor = Qt::transparent;
  qreal _pictureScale = 1.0;
  qreal _radius = 0;
  QColor _borderColor = Qt::transparent;
  qreal _borderWidth = 0;
  // The phase the picture shown was painted for, and whether there is one (written while
  // the scene is synchronised).
  mutable QPointF _paintedPhase;
  mutable bool _painted = false;
  QMetaObject::Connection _syncWatch;
};
