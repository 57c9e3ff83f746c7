#include "core/qml_primitives/path_glyph.h"

#include <QMutexLocker>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <cmath>

#include "core/window/window_runtime.h"

size_t qHash(const GlyphPictures::Key &key, size_t seed) noexcept {
  return qHashMulti(seed, key.path, key.pixels, key.rgba, key.filled, key.strokeWidth, key.tile.fill, key.tile.border,
                    key.tile.borderWidth, key.tile.radius, key.tile.glyphPixels, key.tile.glyphOffset);
}

namespace {

// The tile as the software renderer draws a Rectangle of that fill, border and radius: the
// border's straight edges and the fill as whole-pixel rectangles (no anti-aliasing, a 0.8
// border covers one pixel), each corner from a picture of the rounded corner drawn
// anti-aliased, the border colour under the fill colour.
void paintTile(QPainter &painter, const QRectF &rect, const GlyphPictures::Tile &tile) {
  const QColor fill = QColor::fromRgba(tile.fill);
  const QColor border = QColor::fromRgba(tile.border);
  const double width = rect.width(), height = rect.height();
  const int radius = int(std::floor(std::min(std::min(width, height) * 0.5, tile.radius)));
  const double line = qAlpha(tile.border) > 0 ? tile.borderWidth : 0;
  painter.setRenderHint(QPainter::Antialiasing, false);
  const auto fillIfValid = [&painter](const QRectF &r, const QColor &c) {
    if (r.isValid()) painter.fillRect(r, c);
  };
  if (line > 0) {
    const double across = std::min(line, width * 0.5), down = std::min(line, height * 0.5);
    const double r = radius;
    if (across > r) {
      // A line wider than the corner: the top and the bottom in two steps each.
      fillIfValid(QRectF(QPointF(r, 0), QPointF(width - r, r)), border);
      fillIfValid(QRectF(QPointF(across, r), QPointF(width - across, down)), border);
      fillIfValid(QRectF(QPointF(r, height - r), QPointF(width - r, height)), border);
      fillIfValid(QRectF(QPointF(across, height - down), QPointF(width - across, height - r)), border);
    } else {
      fillIfValid(QRectF(QPointF(r, 0), QPointF(width - r, down)), border);
      fillIfValid(QRectF(QPointF(r, height - down), QPointF(width - r, height)), border);
    }
    fillIfValid(QRectF(QPointF(0, r), QPointF(across, height - r)), border);
    fillIfValid(QRectF(QPointF(width - across, r), QPointF(width, height - r)), border);
  }
  if (radius > 0) {
    QImage corner = PictureItem::blankPicture(radius * 2, radius * 2);
    {
      QPainter cp(&corner);
      cp.setRenderHint(QPainter::Antialiasing);
      cp.setCompositionMode(QPainter::CompositionMode_Source);
      cp.setPen(Qt::NoPen);
      const QRectF round(0, 0, radius * 2, radius * 2);
      if (line > 0) {
        cp.setBrush(border);
        cp.drawRoundedRect(round, radius, radius);
      }
      if (radius > line) {
        cp.setBrush(fill);
        cp.drawRoundedRect(round.marginsRemoved(QMarginsF(line, line, line, line)), radius, radius);
      }
    }
    if (radius * 2 >= width && radius * 2 >= height) {
      painter.drawImage(rect, corner);
    } else {
      const double r = radius;
      painter.drawImage(QRectF(0, 0, r, r), corner, QRectF(0, 0, r, r));
      painter.drawImage(QRectF(width - r, 0, r, r), corner, QRectF(r, 0, r, r));
      painter.drawImage(QRectF(0, height - r, r, r), corner, QRectF(0, r, r, r));
      painter.drawImage(QRectF(width - r, height - r, r, r), corner, QRectF(r, r, r, r));
    }
  }
  if (fill.alpha() == 0) return;
  QRectF inner = rect.marginsRemoved(QMarginsF(line, line, line, line));
  inner.setWidth(std::max(0.0, inner.width()));
  inner.setHeight(std::max(0.0, inner.height()));
  const double innerRadius = std::max(0.0, radius - line);
  if (innerRadius <= 0) {
    painter.fillRect(inner, fill);
    return;
  }
  // Between the corners: the middle band the whole height, the sides between the corners.
  painter.fillRect(QRectF(QPointF(inner.left() + innerRadius, inner.top()), QPointF(inner.right() - innerRadius, inner.bottom())), fill);
  painter.fillRect(QRectF(QPointF(inner.left(), inner.top() + innerRadius),
                          QPointF(inner.left() + innerRadius, inner.bottom() - innerRadius)), fill);
  painter.fillRect(QRectF(QPointF(inner.right() - innerRadius, inner.top() + innerRadius),
                          QPointF(inner.right(), inner.bottom() - innerRadius)), fill);
}

}  // namespace

QImage GlyphPictures::paint(const Key &key) {
  if (key.pixels <= 0) return {};
  const bool tiled = qAlpha(key.tile.fill) > 0 || qAlpha(key.tile.border) > 0;
  if (!tiled) return key.path.isEmpty() ? QImage() : paintIcon(key);
  QImage image = PictureItem::blankPicture(key.pixels, key.pixels);
  QPainter painter(&image);
  paintTile(painter, QRectF(0, 0, key.pixels, key.pixels), key.tile);
  if (key.path.isEmpty() || key.tile.glyphPixels <= 0) return image;
  // The icon as its own picture over the tile, as an icon item over a Rectangle is drawn.
  Key icon = key;
  icon.pixels = key.tile.glyphPixels;
  icon.tile = {};
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QPointF(key.tile.glyphOffset, key.tile.glyphOffset), paintIcon(icon));
  return image;
}

QImage GlyphPictures::paintIcon(const Key &key) {
  const QColor color = QColor::fromRgba(key.rgba);
  const QString rgb = color.name(QColor::HexRgb);
  const QString alpha = QString::number(color.alphaF(), 'g', 4);
  // The path as a shape draws it: filled even-odd first, then stroked, each in the colour.
  const QString fill = key.filled ? QStringLiteral("fill=\"%1\" fill-opacity=\"%2\" fill-rule=\"evenodd\"").arg(rgb, alpha)
                                  : QStringLiteral("fill=\"none\"");
  const QString svg = QStringLiteral(
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                          "<path d=\"%1\" %2 stroke=\"%3\" stroke-opacity=\"%4\" stroke-width=\"%5\" "
                          "stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>")
                          .arg(key.path, fill, rgb, alpha, QString::number(key.strokeWidth, 'g', 6));
  QSvgRenderer renderer(svg.toUtf8());
  QImage image = PictureItem::blankPicture(key.pixels, key.pixels);
  if (!renderer.isValid()) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, key.pixels, key.pixels));
  return image;
}

QImage GlyphPictures::picture(const Key &key) {
  // A window's scene may be drawn on a thread of its own, and a runtime's popups may be
  // windows of their own: the set is read under a lock.
  QMutexLocker lock(&_lock);
  if (auto it = _pictures.constFind(key); it != _pictures.constEnd()) return *it;
  if (_pictures.size() >= kMaxPictures) _pictures.clear();
  // Every window paints the same icons: the picture another window shows already is kept.
  // A QImage keeps the paint engine of its first painter (some 2 KB with its state) for as
  // long as its pixels live: the set keeps the icon's pixels in an image of their own.
  QImage painted = PictureItem::sharedPicture(paint(key).copy());
  _pictures.insert(key, painted);
  return painted;
}

int GlyphPictures::size() const {
  QMutexLocker lock(&_lock);
  return int(_pictures.size());
}

PathGlyph::PathGlyph(QQuickItem *parent) : PictureItem(parent) { setPictureFiltering(QSGTexture::Linear); }

void PathGlyph::setPath(const QString &path) {
  if (path == _path) return;
  _path = path;
  changed();
  emit pathChanged();
}

void PathGlyph::setColor(const QColor &color) {
  if (color == _color) return;
  _color = color;
  changed();
  emit colorChanged();
}

void PathGlyph::setFilled(bool filled) {
  if (filled == _filled) return;
  _filled = filled;
  changed();
  emit filledChanged();
}

void PathGlyph::setStrokeWidth(double width) {
  if (qFuzzyCompare(width, _strokeWidth)) return;
  _strokeWidth = width;
  changed();
  emit strokeWidthChanged();
}

void PathGlyph::setTileValue(QColor &field, const QColor &value) {
  if (value == field) return;
  field = value;
  changed();
  emit tileChanged();
}

void PathGlyph::setTileValue(double &field, double value) {
  if (qFuzzyCompare(value + 1, field + 1)) return;
  field = value;
  changed();
  emit tileChanged();
}

bool PathGlyph::hasTile() const {
  return _tileColor.alpha() > 0 || (_tileBorderColor.alpha() > 0 && _tileBorderWidth > 0);
}

void PathGlyph::changed() { pictureChanged(); }

int PathGlyph::pixelSize() const {
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  return devicePixels(width(), ratio);
}

namespace {

// Half of a side as a centred item measures it: an odd whole side rounds up, so a centred
// item lands on a whole pixel.
double centredHalf(double side) {
  const int whole = int(side);
  return whole % 2 ? (side + 1) / 2 : side / 2;
}

}  // namespace

QImage PathGlyph::picture() const {
  GlyphPictures::Key key{_path, pixelSize(), _color.rgba(), _filled, _strokeWidth, {}};
  if (hasTile()) {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double glyph = _glyphSize > 0 ? std::min<double>(_glyphSize, width()) : width();
    key.tile = {_tileColor.rgba(), _tileBorderColor.rgba(), _tileBorderWidth * ratio, _tileRadius * ratio,
                devicePixels(glyph, ratio), (centredHalf(width()) - centredHalf(glyph)) * ratio};
  }
  if ((key.path.isEmpty() && !hasTile()) || key.pixels <= 0) return {};
  return _pictures ? _pictures->picture(key) : GlyphPictures::paint(key);
}

void PathGlyph::componentComplete() {
  PictureItem::componentComplete();
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) _pictures = &runtime->service<GlyphPictures>();
}

QImage PathGlyph::paintPicture(qreal) const { return picture(); }

QRectF PathGlyph::pictureRect(const QImage &, qreal) const { return QRectF(0, 0, width(), height()); }
