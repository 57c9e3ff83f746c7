#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include "core/qml_primitives/picture_item.h"

class WindowRuntime;

// One line icon drawn from SVG path data on the 24 × 24 grid, scaled to the item's width:
// stroked with `color` (1.9 units, round caps and joins) and, when `filled`, filled with it.
// The icon is painted once into a picture per window, path, pixel size and colour
// (`GlyphPictures`) and shown as one textured rectangle, so a list that shows an icon on
// every row makes one plain item per icon, not a shape with its own path and geometry, and
// a reused row that changes an icon's name or colour only looks up another picture.
//
// An icon on a small tile (a badge) sets `tile`: the tile's fill, border and radius are
// painted into the same picture, under the icon, which then spans `glyphSize` (centred, at
// a whole-pixel offset as a centred item would be) instead of the whole item. The tile is
// painted as the software renderer draws a Rectangle: its straight edges and its fill on
// whole pixels, its corners anti-aliased. So a badge is one piece on screen, not a rectangle
// and an icon over it, with the same pixels.
class PathGlyph : public PictureItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(bool filled READ filled WRITE setFilled NOTIFY filledChanged)
  Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
  // The tile behind the icon: drawn when `tileColor` or the border is not transparent.
  Q_PROPERTY(QColor tileColor READ tileColor WRITE setTileColor NOTIFY tileChanged)
  Q_PROPERTY(QColor tileBorderColor READ tileBorderColor WRITE setTileBorderColor NOTIFY tileChanged)
  Q_PROPERTY(double tileBorderWidth READ tileBorderWidth WRITE setTileBorderWidth NOTIFY tileChanged)
  Q_PROPERTY(double tileRadius READ tileRadius WRITE setTileRadius NOTIFY tileChanged)
  // The icon's side inside the item; 0 (the default) = the item's width.
  Q_PROPERTY(double glyphSize READ glyphSize WRITE setGlyphSize NOTIFY tileChanged)

 public:
  explicit PathGlyph(QQuickItem *parent = nullptr);

  QString path() const { return _path; }
  void setPath(const QString &path);
  QColor color() const { return _color; }
  void setColor(const QColor &color);
  bool filled() const { return _filled; }
  void setFilled(bool filled);
  double strokeWidth() const { return _strokeWidth; }
  void setStrokeWidth(double width);
  QColor tileColor() const { return _tileColor; }
  void setTileColor(const QColor &color) { setTileValue(_tileColor, color); }
  QColor tileBorderColor() const { return _tileBorderColor; }
  void setTileBorderColor(const QColor &color) { setTileValue(_tileBorderColor, color); }
  double tileBorderWidth() const { return _tileBorderWidth; }
  void setTileBorderWidth(double width) { setTileValue(_tileBorderWidth, width); }
  double tileRadius() const { return _tileRadius; }
  void setTileRadius(double radius) { setTileValue(_tileRadius, radius); }
  double glyphSize() const { return _glyphSize; }
  void setGlyphSize(double size) { setTileValue(_glyphSize, size); }

  // The picture this item shows now (null while it has no path or no size); what tests read.
  Q_INVOKABLE QImage picture() const;

 signals:
  void pathChanged();
  void colorChanged();
  void filledChanged();
  void strokeWidthChanged();
  void tileChanged();

 protected:
  void componentComplete() override;
  QImage paintPicture(qreal ratio) const override;
  // The icon's picture spans the item (a size of a fraction of a pixel more is scaled).
  QRectF pictureRect(const QImage &picture, qreal ratio) const override;

 private:
  void changed();
  bool hasTile() const;
  // The tile's properties share one notice: the picture changes with any of them.
  void setTileValue(QColor &field, const QColor &value);
  void setTileValue(double &field, double value);
  int pixelSize() const;

  QString _path;
  QColor _color = Qt::black;
  bool _filled = false;
  double _strokeWidth = 1.9;
  QColor _tileColor = Qt::transparent;
  QColor _tileBorderColor = Qt::transparent;
  double _tileBorderWidth = 0;
  double _tileRadius = 0;
  double _glyphSize = 0;
  QPointer<class GlyphPictures> _pictures;
};

// The pictures of one window's path glyphs, painted on first use and kept (a few dozen:
// each icon in the sizes and theme colours the screens use), without the paint engines their
// painting made. Held by the window's runtime.
class GlyphPictures : public QObject {
  Q_OBJECT
 public:
  explicit GlyphPictures(WindowRuntime &) {}
  GlyphPictures() = default;

  // A tile under the icon, in the picture's pixels (none while both colours are transparent).
  struct Tile {
    QRgb fill = 0;
    QRgb border = 0;
    double borderWidth = 0;
    double radius = 0;
    // The icon's side, and its offset from the tile's top left corner on both axes.
    int glyphPixels = 0;
    double glyphOffset = 0;
    bool operator==(const Tile &) const = default;
  };
  struct Key {
    QString path;
    int pixels = 0;
    QRgb rgba = 0;
    bool filled = false;
    double strokeWidth = 0;
    Tile tile;
    bool operator==(const Key &) const = default;
  };
  // The picture of `key`, `pixels` square, transparent around the icon (and its tile).
  QImage picture(const Key &key);
  // Paints a picture without keeping it.
  static QImage paint(const Key &key);
  int size() const;

 private:
  // The icon alone, `key.pixels` square.
  static QImage paintIcon(const Key &key);
  // Past this many pictures the set is emptied and filled again as asked (a guard against a
  // caller that animates a colour or a size; the screens stay far below it).
  static constexpr int kMaxPictures = 512;
  mutable QMutex _lock;
  QHash<Key, QImage> _pictures;
};

size_t qHash(const GlyphPictures::Key &key, size_t seed = 0) noexcept;
