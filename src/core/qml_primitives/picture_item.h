#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickItem>
#include <QSGTexture>
#include <cmath>

// An item that shows one picture painted for its state, as one textured rectangle: a list row
// that shows such an item on every row makes one plain node for it, and a row that moves only
// moves the picture. The item paints its picture (`paintPicture`) when its state changes
// (`pictureChanged`), when its size or its screen's pixel ratio changes and in a new window;
// otherwise every frame shows the picture it has. A null picture shows nothing.
class PictureItem : public QQuickItem {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit PictureItem(QQuickItem *parent = nullptr);

  // A transparent picture of `width` × `height` device pixels at `ratio`, to paint on.
  static QImage blankPicture(int width, int height, qreal ratio = 1.0);

  // `painted`, or the picture of the same pixels (size, format and pixel ratio too) that an
  // item of any window of the process shows already, which `painted` then gives way to.
  // Pictures are read-only once shown, so two windows of one process that show the same
  // box or icon hold it once. A picture leaves the set when nothing but the set holds it.
  // Pictures over 1 MiB are kept by themselves (comparing them would cost more than it
  // saves: a large picture is rarely shown twice). Thread-safe.
  static QImage sharedPicture(const QImage &painted);
  // The pictures the set holds now (those nothing else holds included, until the set next
  // lets them go).
  static int sharedPictureCount();
  // Lets go of the pictures nothing but the set holds, now (a closed window's: the set is
  // otherwise swept only as pictures are added).
  static void dropUnshownPictures();

 protected:
  // The picture of the item's state, `ratio` device pixels to a unit. Called on the scene's
  // thread while the window's thread waits: reading the item is safe.
  virtual QImage paintPicture(qreal ratio) const = 0;
  // Where the picture goes, in the item's units: by default its own size, one to one.
  virtual QRectF pictureRect(const QImage &picture, qreal ratio) const;
  // The part of the picture shown there, in its pixels: by default all of it.
  virtual QRectF pictureSourceRect(const QImage &picture) const;
  // How the picture is scaled where its place is not its own size (the default: nearest).
  void setPictureFiltering(QSGTexture::Filtering filtering) { _filtering = filtering; }
  // The item's pictures go through sharedPicture() before they are shown: for items whose
  // pictures often repeat (the same box on every window's page, the same card surface on
  // several rows). Off by default: a picture of its own on every item (a message's bubble)
  // would only be compared in vain.
  void setPicturesShared(bool shared) { _shared = shared; }
  // The item's state changed: its picture is painted again for the next frame.
  void pictureChanged();
  // Sets one of the values the picture is painted from; true (and the picture painted again)
  // when it changed.
  template <class T>
  bool setPictureValue(T &field, const T &value) {
    if (field == value) return false;
    field = value;
    pictureChanged();
    return true;
  }
  // The whole device pixels a picture needs for `units` of the item at `ratio` (a hundredth
  // of a pixel past a whole one is rounding, not a pixel more).
  static int devicePixels(qreal units, qreal ratio) { return int(std::ceil(units * ratio - 0.01)); }

  void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData &data) override;
  QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

 private:
  QSGTexture::Filtering _filtering = QSGTexture::Nearest;
  bool _changed = true;
  bool _shared = false;
};
