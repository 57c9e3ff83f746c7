#include "core/qml_primitives/picture_item.h"

#include <QQuickWindow>
#include <QSGImageNode>

PictureItem::PictureItem(QQuickItem *parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

QRectF PictureItem::pictureRect(const QImage &picture, qreal ratio) const {
  return QRectF(0, 0, picture.width() / ratio, picture.height() / ratio);
}

QRectF PictureItem::pictureSourceRect(const QImage &picture) const {
  return QRectF(0, 0, picture.width(), picture.height());
}

QImage PictureItem::blankPicture(int width, int height, qreal ratio) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  return image;
}

void PictureItem::pictureChanged() {
  _changed = true;
  update();
}

void PictureItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) pictureChanged();
}

void PictureItem::itemChange(ItemChange change, const ItemChangeData &data) {
  QQuickItem::itemChange(change, data);
  // A screen of another pixel ratio needs a picture of another size; a new window makes its
  // node anew.
  if (change == ItemDevicePixelRatioHasChanged) pictureChanged();
  else if (change == ItemSceneChange) _changed = true;
}

QSGNode *PictureItem::updatePaintNode(QSGNode *old, UpdatePaintNodeData *) {
  auto *node = static_cast<QSGImageNode *>(old);
  if (!_changed && node) return node;
  const qreal ratio = window()->effectiveDevicePixelRatio();
  const QImage picture = width() > 0 && height() > 0 ? paintPicture(ratio) : QImage();
  if (picture.isNull()) {
    delete node;
    return nullptr;
  }
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
  }
  node->setFiltering(_filtering);
  node->setTexture(window()->createTextureFromImage(picture));
  node->setRect(pictureRect(picture, ratio));
  node->setSourceRect(pictureSourceRect(picture));
  _changed = false;
  return node;
}
