/*
 * Draws an icon from SVG path data. GlyphPictures renders a path, size, colour and stroke into a
 * square image and keeps it by key, and PathGlyph shows that image through a scene-graph node. A
 * setter, a resize or a new pixel ratio marks the picture stale and asks for an update;
 * updatePaintNode then fetches a picture only when the mark is set. The shared set comes from the
 * window's runtime once the item is complete; without one the item paints for itself.
 */
#include "widgets/overview_glyph/path_glyph.h"

#include <QMutexLocker>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSvgRenderer>
#include <cmath>

#include "core/window/window_runtime.h"

size_t qHash(const GlyphPictures::Key &key, size_t seed) noexcept {
  return qHashMulti(seed, key.path, key.pixels, key.rgba, key.filled, key.strokeWidth);
}

QImage GlyphPictures::paint(const Key &key) {
  if (key.path.isEmpty() || key.pixels <= 0) return {};
  const QColor color = QColor::fromRgba(key.rgba);
  // The hex name carries no alpha, so the opacity travels in attributes of its own: an alpha of
  // 128 is 128 / 255, written as "0.502".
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
  QImage image(key.pixels, key.pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // A document the renderer cannot load gives a transparent picture of the asked size, not a null
  // image.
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
  // A full set is emptied as a whole rather than entry by entry. Images already handed out stay
  // usable, because QImage shares its pixels by reference count.
  if (_pictures.size() >= kMaxPictures) _pictures.clear();
  QImage painted = paint(key);
  _pictures.insert(key, painted);
  return painted;
}

int GlyphPictures::size() const {
  QMutexLocker lock(&_lock);
  return int(_pictures.size());
}

PathGlyph::PathGlyph(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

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

void PathGlyph::changed() {
  _pictureChanged = true;
  update();
}

int PathGlyph::pixelSize() const {
  const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  // The small allowance keeps a rounding error from adding a pixel: 24 wide at ratio 1.25 is 30,
  // and a product of 30.000001 still gives 30, while 26.4 goes up to 27. A width of 0 gives 0,
  // which picture() answers with a null image.
  return int(std::ceil(width() * ratio - 0.01));
}

QImage PathGlyph::picture() const {
  const GlyphPictures::Key key{_path, pixelSize(), _color.rgba(), _filled, _strokeWidth};
  if (key.path.isEmpty() || key.pixels <= 0) return {};
  return _pictures ? _pictures->picture(key) : GlyphPictures::paint(key);
}

void PathGlyph::componentComplete() {
  QQuickItem::componentComplete();
  if (WindowRuntime *runtime = WindowRuntime::fromObject(this)) _pictures = &runtime->service<GlyphPictures>();
}

void PathGlyph::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) changed();
}

void PathGlyph::itemChange(ItemChange change, const ItemChangeData &data) {
  QQuickItem::itemChange(change, data);
  // A screen of another pixel ratio needs a picture of another size; a new window makes
  // its node anew.
  if (change == ItemDevicePixelRatioHasChanged) changed();
  else if (change == ItemSceneChange) _pictureChanged = true;
}

QSGNode *PathGlyph::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
  auto *node = static_cast<QSGImageNode *>(old);
  // Nothing to draw: the old node is handed over to this method, so it is deleted here before null
  // is returned.
  if (_path.isEmpty() || width() <= 0 || height() <= 0) {
    delete node;
    _pictureChanged = true;
    return nullptr;
  }
  if (!node) {
    node = window()->createImageNode();
    // The node deletes its texture when another replaces it or when it dies itself, so repeated
    // repaints leave none behind.
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    // A new node has no texture yet, even when the item's look did not change.
    _pictureChanged = true;
  }
  if (_pictureChanged) {
    // The GUI thread waits while the scene is synchronised: reading the item here is safe.
    const QImage image = picture();
    node->setTexture(window()->createTextureFromImage(image));
    _pictureChanged = false;
  }
  node->setRect(QRectF(0, 0, width(), height()));
  return node;
}
