// The on-screen box and decode size of chat pictures, stickers and video cards.
#include <QTest>
#include <cmath>
#include <limits>

#include "core/utils/chat_media_sizing.h"

// Each row gives the inputs of ChatMediaSizing::resolve() and the complete layout it must return.
// Photos fit a box of 180 × 200 and stickers one of 88 × 88, both narrowed by the available width,
// and the decode size is the box times the pixel ratio within its own limits.
class ChatMediaSizingTest : public QObject {
  Q_OBJECT
 private slots:
  void resolve_data() {
    QTest::addColumn<bool>("sticker");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("cacheWidth");
    QTest::addColumn<int>("cacheHeight");
    QTest::addColumn<bool>("compact");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Below 96 the layout turns compact and its decode size is 0 × 0, so callers must not take a
    // cache size of 0 as pixels to decode.
    QTest::newRow("95 is compact") << false << 1.0 << 95.0 << 1.0 << 95.0 << 95.0 << 0 << 0 << true;
    QTest::newRow("96 is full") << false << 1.0 << 96.0 << 1.0 << 96.0 << 96.0 << 96 << 96 << false;
    QTest::newRow("negative width compact 0") << false << 1.0 << -5.0 << 1.0 << 0.0 << 0.0 << 0 << 0 << true;
    QTest::newRow("sticker 0.5") << true << 0.5 << 400.0 << 1.0 << 44.0 << 88.0 << 44 << 88 << false;
    QTest::newRow("photo 2") << false << 2.0 << 400.0 << 1.0 << 180.0 << 90.0 << 180 << 90 << false;
    QTest::newRow("photo 0.5") << false << 0.5 << 400.0 << 1.0 << 100.0 << 200.0 << 100 << 200 << false;
    QTest::newRow("photo 2 at ratio 2") << false << 2.0 << 400.0 << 2.0 << 180.0 << 90.0 << 360 << 180 << false;
    // The box is 180 × 200, and times 6 it would be 1080 × 1200. Width and height are capped
    // separately at 720 and 900, so the decode size no longer has the 0.9 aspect.
    QTest::newRow("clamped to the decode box") << false << 0.9 << 400.0 << 6.0 << 180.0 << 200.0 << 720 << 900 << false;
    QTest::newRow("sticker clamped to 320") << true << 1.0 << 400.0 << 5.0 << 88.0 << 88.0 << 320 << 320 << false;
    // With an unbounded width a sticker becomes compact but keeps its 88-pixel box, while a photo
    // stays in full layout at 180.
    QTest::newRow("infinite width, sticker") << true << 1.0 << inf << 1.0 << 88.0 << 88.0 << 0 << 0 << true;
    QTest::newRow("infinite width, photo") << false << 1.0 << inf << 1.0 << 180.0 << 180.0 << 180 << 180 << false;
    QTest::newRow("NaN width") << false << 1.0 << nan << 1.0 << 180.0 << 180.0 << 180 << 180 << false;
    // A NaN or zero aspect and a negative or infinite ratio each count as 1.
    QTest::newRow("bad aspect and ratio") << false << nan << 150.0 << -1.0 << 150.0 << 150.0 << 150 << 150 << false;
    QTest::newRow("zero aspect") << false << 0.0 << 150.0 << inf << 150.0 << 150.0 << 150 << 150 << false;
    // Rounding to even would give 100 here.
    QTest::newRow("rounding half away") << false << 1.0 << 100.5 << 1.0 << 100.5 << 100.5 << 101 << 101 << false;
    // 180 / 1e9 leaves almost no height, yet the decode height stays at 1.
    QTest::newRow("very wide keeps one pixel") << false << 1e9 << 400.0 << 1.0 << 180.0 << 180e-9 << 180 << 1 << false;
  }
  void resolve() {
    QFETCH(bool, sticker);
    QFETCH(double, aspect);
    QFETCH(double, available);
    QFETCH(double, ratio);
    const ChatMediaLayout layout = ChatMediaSizing::resolve(sticker, aspect, available, ratio);
    // QTEST compares with the column of the same name, so the result type must match the column
    // type exactly.
    QTEST(layout.width, "width");
    QTEST(layout.height, "height");
    QTEST(layout.cacheWidth, "cacheWidth");
    QTEST(layout.cacheHeight, "cacheHeight");
    QTEST(layout.compact, "compact");
  }
};

QTEST_GUILESS_MAIN(ChatMediaSizingTest)
#include "tst_chat_media_sizing.moc"
