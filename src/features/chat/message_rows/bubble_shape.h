#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCache>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QPainterPath>
#include <QPointer>
#include <QVariant>
#include <algorithm>

#include "core/qml_primitives/picture_item.h"
#include "core/theme/workstation_visual_tokens.h"

class BubblePictures;
class WindowRuntime;

// A chat bubble's surface: a rounded box whose four corners have radii of their own (each at
// most half the box's width and height), filled with one colour or with one of the theme's
// gradient maps (kind, colors, x1/y1/x2/y2 in alignment coordinates: its first colour at
// the first point, its last at the second), with an optional border inside the box.
//
// The surface is painted once into a picture for its size and values and shown as one
// textured rectangle. A list moves its rows on every step of a scroll; a path drawn by a
// shape is filled and stroked again wherever it moves (under the software renderer, every
// row in view on every step), where a picture is copied. A reused row that keeps its size
// and side keeps its picture; one handed a bubble of a size and look its window drew not
// long ago takes that picture (`BubblePictures`).
class BubbleShape : public PictureItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal topLeft READ topLeft WRITE setTopLeft NOTIFY surfaceChanged FINAL)
  Q_PROPERTY(qreal topRight READ topRight WRITE setTopRight NOTIFY surfaceChanged FINAL)
  Q_PROPERTY(qreal bottomRight READ bottomRight WRITE setBottomRight NOTIFY surfaceChanged FINAL)
  Q_PROPERTY(qreal bottomLeft READ bottomLeft WRITE setBottomLeft NOTIFY surfaceChanged FINAL)
  Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY surfaceChanged FINAL)
  // A theme gradient map, or null for `fillColor`.
  Q_PROPERTY(QVariant gradient READ gradient WRITE setGradient NOTIFY surfaceChanged FINAL)
  Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY surfaceChanged FINAL)
  Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY surfaceChanged FINAL)

 public:
  explicit BubbleShape(QQuickItem *parent = nullptr);

  qreal topLeft() const { return _topLeft; }
  void setTopLeft(qreal v) { set(_topLeft, v); }
  qreal topRight() const { return _topRight; }
  void setTopRight(qreal v) { set(_topRight, v); }
  qreal bottomRight() const { return _bottomRight; }
  void setBottomRight(qreal v) { set(_bottomRight, v); }
  qreal bottomLeft() const { return _bottomLeft; }
  void setBottomLeft(qreal v) { set(_bottomLeft, v); }
  QColor fillColor() const { return _fillColor; }
  void setFillColor(const QColor &c) { set(_fillColor, c); }
  QVariant gradient() const { return _gradient; }
  void setGradient(const QVariant &g);
  QColor borderColor() const { return _borderColor; }
  void setBorderColor(const QColor &c) { set(_borderColor, c); }
  qreal borderWidth() const { return _borderWidth; }
  void setBorderWidth(qreal v) { set(_borderWidth, v); }

  // The box's outline for `size` with corner radii `tl`, `tr`, `br`, `bl`, traced `inset` in
  // from its edges (half the border, so the border lies inside the box). Clockwise from the
  // end of the top-left corner: the top edge, each corner an elliptical arc of the corner's
  // radius as SVG draws one between the two edges' ends, the left edge last; left open at
  // its start, as a path of lines and arcs is.
  static QPainterPath outline(QSizeF size, qreal tl, qreal tr, qreal br, qreal bl, qreal inset);

  // The picture of the surface as it stands, `ratio` device pixels to a unit (null while the
  // item has no size): what its node shows.
  QImage picture(qreal ratio = 1.0) const;

 signals:
  void surfaceChanged();

 protected:
  QImage paintPicture(qreal ratio) const override;
  void componentComplete() override;

 private:
  template <class T>
  void set(T &field, const T &v) {
    if (setPictureValue(field, v)) emit surfaceChanged();
  }

  qreal _topLeft = 20;
  qreal _topRight = 20;
  qreal _bottomRight = 20;
  qreal _bottomLeft = 20;
  QColor _fillColor = Qt::transparent;
  QVariant _gradient;
  // What the gradient map says, read once when it is set (no colours: none).
  ThemeGradient _read;
  QColor _borderColor = Qt::transparent;
  qreal _borderWidth = 0;
  QPointer<BubblePictures> _pictures;
};

// The bubble pictures one window painted last, by size and look: rows show bubbles of the
// same few sizes again and again (a quick reply sent once more, the lines of texts as wide as
// the column), and a row handed one of those takes its picture instead of painting it again.
// The least recently used go first once the pictures hold 8 MB. Held by the window's runtime.
class BubblePictures : public QObject {
  Q_OBJECT
 public:
  explicit BubblePictures(WindowRuntime &) {}

  // Everything a bubble's picture is painted from.
  struct Key {
    qreal width = 0, height = 0, ratio = 1;
    qreal topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    QRgb fill = 0;
    // The gradient's line and its first and last colours (all 0 for none).
    QPointF begin, end;
    QRgb from = 0, to = 0;
    QRgb border = 0;
    qreal borderWidth = 0;
    bool operator==(const Key &) const = default;
  };
  static constexpr qsizetype kMaxBytes = 8 << 20;

  // The picture kept for `key`, else `painted()`, kept.
  template <class Paint>
  QImage picture(const Key &key, Paint painted) {
    // A window's scene may be drawn on a thread of its own: the pictures are read under a lock.
    QMutexLocker lock(&_lock);
    if (const QImage *kept = _pictures.object(key)) return *kept;
    QImage image = painted();
    if (!image.isNull()) _pictures.insert(key, new QImage(image), costOf(image));
    return image;
  }
  int size() const;

 private:
  // A picture's cost in KB, as the cache counts it.
  static qsizetype costOf(const QImage &image) { return std::max<qsizetype>(1, image.sizeInBytes() / 1024); }

  mutable QMutex _lock;
  QCache<Key, QImage> _pictures{kMaxBytes / 1024};
};

size_t qHash(const BubblePictures::Key &key, size_t seed = 0) noexcept;
