// What a window's icon pictures hold once painted: their pixels and an image's own few bytes,
// not the paint engine that painting them made. This program counts the bytes held through
// the global operator new (Qt's objects are made with it, an image's pixels are not), so it
// runs on its own.
#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

#include "core/qml_primitives/path_glyph.h"

namespace {
std::atomic<long> gHeld{0};
}  // namespace

void *operator new(std::size_t n) {
  if (void *p = std::malloc(n ? n : 1)) {
    gHeld.fetch_add(long(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
  if (!p) return;
  gHeld.fetch_sub(long(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

namespace {

// A pin as the screens draw it, in a colour of its own for each `shade`.
GlyphPictures::Key pin(int shade, bool tiled) {
  GlyphPictures::Key key;
  key.path = QStringLiteral("M12 17v5 M9 10.76V6h6v4.76l2 3.24H7z");
  key.pixels = 20;
  key.rgba = qRgba(20, shade, 255 - shade, 255);
  key.strokeWidth = 1.9;
  if (tiled) {
    key.pixels = 28;
    key.tile.fill = qRgba(240, 240, shade, 255);
    key.tile.border = qRgba(200, 200, 200, 255);
    key.tile.borderWidth = 1;
    key.tile.radius = 6;
    key.tile.glyphPixels = 18;
    key.tile.glyphOffset = 5;
  }
  return key;
}

}  // namespace

class IconPictureBytesTest : public QObject {
  Q_OBJECT
 private slots:
  void aKeptIconHoldsNoPaintEngine_data() {
    QTest::addColumn<bool>("tiled");
    QTest::newRow("an icon") << false;
    QTest::newRow("an icon on a tile") << true;
  }

  // Painting an icon's picture makes a raster paint engine of some 2 KB, which its image keeps
  // for as long as it lives; the set keeps the pixels without it, read the same as painted.
  void aKeptIconHoldsNoPaintEngine() {
    QFETCH(bool, tiled);
    // The process-wide set of shown pictures lets go of an earlier row's now, not while this
    // row counts.
    PictureItem::dropUnshownPictures();
    GlyphPictures pictures;
    // The first painting makes what every later one shares (the painter's tables, the SVG
    // reader's): not counted.
    pictures.picture(pin(0, tiled));
    constexpr int kIcons = 40;
    QList<QImage> shown;
    shown.reserve(kIcons);
    const long before = gHeld.load();
    for (int i = 1; i <= kIcons; ++i) shown.append(pictures.picture(pin(i * 5, tiled)));
    const long perIcon = (gHeld.load() - before) / kIcons;
    QCOMPARE(pictures.size(), kIcons + 1);
    // An image's header and the set's entry, about 200 bytes; an engine kept with each was
    // 2,000 and more.
    QCOMPARE_LE(perIcon, 700);
    for (int i = 1; i <= kIcons; ++i) {
      const QImage painted = GlyphPictures::paint(pin(i * 5, tiled));
      const QImage &kept = shown.at(i - 1);
      QCOMPARE(kept.size(), painted.size());
      QCOMPARE(kept.format(), painted.format());
      QCOMPARE(kept.devicePixelRatio(), painted.devicePixelRatio());
      QVERIFY(kept == painted);
      // Asked again, the set gives the same picture.
      QCOMPARE(pictures.picture(pin(i * 5, tiled)).cacheKey(), kept.cacheKey());
    }
  }
};

QTEST_MAIN(IconPictureBytesTest)
#include "tst_icon_picture_bytes.moc"
