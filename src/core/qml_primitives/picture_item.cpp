#include "core/qml_primitives/picture_item.h"

#include <QHash>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <algorithm>
#include <iterator>

namespace {

constexpr qsizetype kLargestSharedBytes = 1 << 20;
// What the set may hold past what is in use when it was last swept: pictures nothing shows
// any more stay in it until the next sweep (a box moved by a fraction of a pixel is painted
// anew in every frame of the move), so their count and their bytes are both bounded.
// A sweep walks the whole set, so it comes once a quarter of the set (16 at least) has
// been added since the last one, or 256 KiB.
constexpr qsizetype kSlackPictures = 16;
constexpr qsizetype kSlackBytes = 256 << 10;

// The pictures shown now, by a hash of their pixels. Process-wide on purpose: a picture is a
// value, read-only once shown, and every window's items paint the same ones.
struct SharedPictures {
  QMutex lock;
  QMultiHash<size_t, QImage> byHash;
  qsizetype bytes = 0;
  qsizetype sweepAtCount = kSlackPictures;
  qsizetype sweepAtBytes = kSlackBytes;

  static size_t hashOf(const QImage &picture) {
    const size_t seed = qHashMulti(0, picture.width(), picture.height(), int(picture.format()), picture.devicePixelRatio());
    return qHashBits(picture.constBits(), size_t(picture.sizeInBytes()), seed);
  }
  QMultiHash<size_t, QImage>::iterator erase(QMultiHash<size_t, QImage>::iterator it) {
    bytes -= it->sizeInBytes();
    return byHash.erase(it);
  }
  void insert(size_t hash, const QImage &picture) {
    byHash.insert(hash, picture);
    bytes += picture.sizeInBytes();
    if (byHash.size() >= sweepAtCount || bytes >= sweepAtBytes) sweep();
  }
  // A picture only the set holds is shown by no item any more.
  void sweep() {
    for (auto it = byHash.begin(); it != byHash.end();) it = it->isDetached() ? erase(it) : std::next(it);
    sweepAtCount = byHash.size() + std::max(kSlackPictures, byHash.size() / 4);
    sweepAtBytes = bytes + kSlackBytes;
  }
};

SharedPictures &sharedPictures() {
  static SharedPictures *pictures = new SharedPictures;  // lives until process exit
  return *pictures;
}

}  // namespace

QImage PictureItem::sharedPicture(const QImage &painted) {
  if (painted.isNull() || painted.sizeInBytes() > kLargestSharedBytes) return painted;
  SharedPictures &shared = sharedPictures();
  const size_t hash = SharedPictures::hashOf(painted);
  QMutexLocker locker(&shared.lock);
  for (auto it = shared.byHash.find(hash); it != shared.byHash.end() && it.key() == hash;) {
    if (it->isDetached()) {
      it = shared.erase(it);
      continue;
    }
    if (it->devicePixelRatio() == painted.devicePixelRatio() && *it == painted) return *it;
    ++it;
  }
  shared.insert(hash, painted);
  return painted;
}

int PictureItem::sharedPictureCount() {
  SharedPictures &shared = sharedPictures();
  QMutexLocker locker(&shared.lock);
  return int(shared.byHash.size());
}

void PictureItem::dropUnshownPictures() {
  SharedPictures &shared = sharedPictures();
  QMutexLocker locker(&shared.lock);
  shared.sweep();
}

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
  QImage picture = width() > 0 && height() > 0 ? paintPicture(ratio) : QImage();
  if (_shared) picture = sharedPicture(picture);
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
