// Window corners: the radius and region rules as tables, the service over a real offscreen
// window (square when maximised or full screen, full screen entered and left with its old
// place), and the notification icon file.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <limits>

#include "core/models/desktop/window_corners.h"
#include "core/services/desktop/notification_icon.h"
#include "core/window/native_window_corners.h"

using Region = std::optional<window_corners::Region>;
// Declares the optional region to Qt's meta-type system, through which addColumn() and QFETCH
// carry it from region_data() to region(). An empty optional is an expected result of its own: the
// rows "empty" and "inverted" ask for it.
Q_DECLARE_METATYPE(Region)

class WindowCornersTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row gives a radius, a screen ratio and the whole pixels expected. The product is rounded
  // and then kept within 1 to 64, so a result of 0 does not occur even for a radius of 0.
  void devicePixels_data() {
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("pixels");
    QTest::newRow("12 at 1") << 12.0 << 1.0 << 12;
    QTest::newRow("12 at 1.5") << 12.0 << 1.5 << 18;
    QTest::newRow("16 at 1.25") << 16.0 << 1.25 << 20;
    // 2.5 is exact in binary, so this is a true tie: 3 is right, where rounding half to even would
    // give 2.
    QTest::newRow("half rounds away from zero") << 2.5 << 1.0 << 3;
    // 50 * 1.5 is 75, above the upper limit, so 64 comes out.
    QTest::newRow("50 at 1.5 kept at 64") << 50.0 << 1.5 << 64;
    QTest::newRow("0 gives 1") << 0.0 << 1.0 << 1;
    QTest::newRow("negative gives 1") << -4.0 << 2.0 << 1;
    QTest::newRow("NaN ratio counts as 1") << 12.0 << std::nan("") << 12;
    QTest::newRow("zero ratio counts as 1") << 12.0 << 0.0 << 12;
    // An infinite radius ends at the lower limit, not at 64: it is treated as no usable radius
    // rather than as a very large one.
    QTest::newRow("infinite radius") << std::numeric_limits<double>::infinity() << 1.0 << 1;
  }
  void devicePixels() {
    QFETCH(double, radius);
    QFETCH(double, ratio);
    QFETCH(int, pixels);
    QCOMPARE(window_corners::devicePixels(radius, ratio), pixels);
  }

  // The expected values are the width plus 1, the height plus 1 and twice the result of
  // devicePixels(). For "at 1.5" that is 1201, 801 and 2 * 18 = 36. The first row's offset of 100,
  // 50 leaves no trace, as the region is relative to the window.
  void region_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<Region>("region");
    QTest::newRow("1200x800 at 1") << QRect(100, 50, 1200, 800) << 12.0 << 1.0
                                   << Region(window_corners::Region{1201, 801, 24});
    QTest::newRow("at 1.5") << QRect(0, 0, 1200, 800) << 12.0 << 1.5 << Region(window_corners::Region{1201, 801, 36});
    QTest::newRow("player at 1.25") << QRect(0, 0, 380, 700) << 16.0 << 1.25
                                    << Region(window_corners::Region{381, 701, 40});
    // The limit of 64 applies before the doubling: 50 * 1.5 = 75 becomes 64, and the last value is
    // 128, not 150.
    QTest::newRow("radius 50 at 1.5") << QRect(0, 0, 500, 500) << 50.0 << 1.5
                                      << Region(window_corners::Region{501, 501, 128});
    QTest::newRow("radius 0") << QRect(0, 0, 10, 10) << 0.0 << 1.0 << Region(window_corners::Region{11, 11, 2});
    QTest::newRow("empty") << QRect(0, 0, 0, 800) << 12.0 << 1.0 << Region();
    // Built from two corner points, this rectangle has a width of 5 - 10 + 1 = -4. Negative sizes
    // must give no region, just as a zero width does.
    QTest::newRow("inverted") << QRect(QPoint(10, 10), QPoint(5, 5)) << 12.0 << 1.0 << Region();
  }
  void region() {
    QFETCH(QRect, rect);
    QFETCH(double, radius);
    QFETCH(double, ratio);
    QFETCH(Region, region);
    QCOMPARE(window_corners::roundedRegion(rect, radius, ratio), region);
  }

  // The second argument forces the radius to 0. NaN and negative radii give 0 here, unlike
  // devicePixels(), which never goes below 1.
  void drawnRadius() {
    QCOMPARE(window_corners::drawnRadius(12, false), 12.0);
    QCOMPARE(window_corners::drawnRadius(12, true), 0.0);
    QCOMPARE(window_corners::drawnRadius(std::nan(""), false), 0.0);
    QCOMPARE(window_corners::drawnRadius(-3, false), 0.0);
  }

  // The shape of a frameless window: the corners' pixels outside the quarter circle are cut,
  // the edges between them are whole.
  void roundedMask_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QList<QPoint>>("inside");
    QTest::addColumn<QList<QPoint>>("outside");
    // The top left quarter circle is centred at (12, 12). The middle of pixel (4, 4) is about 10.6
    // away and stays; that of (2, 1) is about 14.2 away and is cut. (1195, 795) is (4, 4) mirrored
    // into the opposite corner.
    QTest::newRow("1200x800, 12") << QSize(1200, 800) << 12.0
                                  << QList<QPoint>{{12, 0}, {0, 12}, {1187, 0}, {1199, 787}, {600, 0}, {0, 400},
                                                   {4, 4}, {1195, 795}}
                                  << QList<QPoint>{{0, 0}, {1, 1}, {1199, 0}, {0, 799}, {1199, 799}, {2, 1}};
    QTest::newRow("player 380x700, 16") << QSize(380, 700) << 16.0 << QList<QPoint>{{16, 0}, {5, 5}, {379, 350}}
                                        << QList<QPoint>{{0, 0}, {2, 2}, {379, 699}};
    // A radius of 50 used as it stands would cut away the middle of the top edge too. (10, 0) must
    // stay, so the radius has to be limited by the window's own size.
    QTest::newRow("radius larger than the window") << QSize(20, 10) << 50.0 << QList<QPoint>{{10, 5}, {10, 0}}
                                                   << QList<QPoint>{{0, 0}, {19, 9}};
  }
  void roundedMask() {
    QFETCH(QSize, size);
    QFETCH(double, radius);
    QFETCH(QList<QPoint>, inside);
    QFETCH(QList<QPoint>, outside);
    const QRegion mask = window_corners::roundedMask(size, radius);
    // Rounding may only take pixels at the corners: the shape still reaches all four sides of the
    // window.
    QCOMPARE(mask.boundingRect(), QRect(QPoint(0, 0), size));
    for (const QPoint &p : inside) QVERIFY2(mask.contains(p), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint &p : outside) QVERIFY2(!mask.contains(p), qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    // The four corners cut alike.
    for (int y = 0; y < size.height(); ++y)
      for (int x : {0, 1, 2, 3, 4, 5}) {
        // The top left corner is the reference. Column 0 is compared with column width - 1 and row
        // 0 with row height - 1, so a shape shifted by one pixel fails here even if the listed
        // points pass.
        const bool cut = !mask.contains(QPoint(x, y));
        QCOMPARE(!mask.contains(QPoint(size.width() - 1 - x, y)), cut);
        QCOMPARE(!mask.contains(QPoint(x, size.height() - 1 - y)), cut);
      }
  }
  // Without a radius or without an area the mask is an empty region, the same value the window
  // tests below read as "not cut".
  void noShapeWithoutARadius() {
    QVERIFY(window_corners::roundedMask(QSize(100, 100), 0).isEmpty());
    QVERIFY(window_corners::roundedMask(QSize(0, 100), 12).isEmpty());
  }

  // The service cuts a frameless window and follows its size and state; a framed window is
  // left alone.
  void theFramelessWindowIsCutRound() {
    QWindow window;
    window.setFlag(Qt::FramelessWindowHint, true);
    window.setGeometry(100, 100, 640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    NativeWindowCorners corners;
    corners.apply(&window, 12);
    // No waiting here: apply() has to cut the window before it returns. The later checks wait,
    // since a resize or a change of state reaches the service through events.
    QCOMPARE(window.mask(), window_corners::roundedMask(QSize(640, 480), 12));
    QVERIFY(!window.mask().contains(QPoint(0, 0)));
    window.resize(800, 600);
    QTRY_COMPARE(window.mask().boundingRect(), QRect(0, 0, 800, 600));
    window.showMaximized();
    QTRY_VERIFY(window.mask().isEmpty());  // square while maximised
    window.showNormal();
    QTRY_VERIFY(!window.mask().isEmpty());
    QCOMPARE(window.mask(), window_corners::roundedMask(window.size(), 12));
    QVERIFY(corners.enterFullscreen());
    QVERIFY(window.mask().isEmpty());
    corners.exitFullscreen();
    QTRY_COMPARE(window.mask(), window_corners::roundedMask(window.size(), 12));

    QWindow framed;
    framed.setGeometry(100, 100, 300, 200);
    framed.show();
    // One service follows one window. This call must leave the framed window without a mask and
    // also take the mask off the window followed until now.
    corners.apply(&framed, 12);
    QVERIFY(framed.mask().isEmpty());
    QVERIFY(window.mask().isEmpty());  // the window it no longer follows is whole again
  }

  void squareWhileMaximisedOrFullScreen() {
    QWindow window;
    window.setGeometry(100, 100, 640, 480);
    window.show();
    NativeWindowCorners corners;
    QSignalSpy changed(&corners, &NativeWindowCorners::radiusChanged);
    corners.apply(&window, 12);
    QCOMPARE(corners.radius(), 12.0);
    window.showMaximized();
    QTRY_COMPARE(corners.radius(), 0.0);
    window.showNormal();
    QTRY_COMPARE(corners.radius(), 12.0);
    // The drop to 0 and the return to 12 make two changes. The count is a lower bound, so further
    // signals do not fail the test.
    QVERIFY(changed.size() >= 2);
    // A later apply replaces the radius and the window.
    QWindow other;
    other.show();
    corners.apply(&other, 16);
    QCOMPARE(corners.radius(), 16.0);
    window.showMaximized();
    // Lets pending events of the first window arrive, so that a connection still held to it would
    // show in the radius below.
    QCoreApplication::processEvents();
    QCOMPARE(corners.radius(), 16.0);  // no longer follows the first window
  }

  void fullScreenAndBack() {
    QWindow window;
    window.setGeometry(120, 80, 380, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    NativeWindowCorners corners;
    QVERIFY(!corners.enterFullscreen());  // no window yet
    corners.apply(&window, 16);
    // Taken once the window is exposed, so that the place to return to is the one the window
    // system really gave it.
    const QRect before = window.geometry();
    QVERIFY(corners.enterFullscreen());
    QVERIFY(corners.isNativeFullscreen());
    QVERIFY(window.flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(corners.radius(), 0.0);
    QVERIFY(corners.enterFullscreen());  // already: nothing changes
    corners.exitFullscreen();
    QVERIFY(!corners.isNativeFullscreen());
    QTRY_COMPARE(window.geometry(), before);
    QVERIFY(!window.flags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(corners.radius(), 16.0);
    // Without full screen: no move; a window not recorded as topmost is made not topmost.
    window.setFlag(Qt::WindowStaysOnTopHint, true);
    corners.exitFullscreen();
    QVERIFY(!window.flags().testFlag(Qt::WindowStaysOnTopHint));
  }

  void notificationIconCopiedOnce() {
    QTemporaryDir tmp;
    const QString asset = tmp.filePath("asset.png");
    {
      QFile f(asset);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("icon-bytes");
    }
    // Neither "cache" nor "deep" exists yet, so resolvePath() has to create the whole folder path
    // before it can copy.
    const QString folder = tmp.filePath("cache/deep");
    NotificationIconFile icon(folder, asset);
    const auto path = icon.resolvePath();
    QCOMPARE(path, std::optional<QString>(QDir(folder).filePath("app_notification_icon.png")));
    QFile written(*path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("icon-bytes"));
    written.close();
    // Deleted while running: written again. An old file with other content: used as it is.
    QVERIFY(QFile::remove(*path));
    QCOMPARE(icon.resolvePath(), path);
    QVERIFY(QFile::exists(*path));
    {
      QFile f(*path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
    // A new object has no memory of the first one's copy, so it goes by the file on disk: the file
    // exists, and its content "old" is not compared with the asset.
    NotificationIconFile second(folder, asset);
    QCOMPARE(second.resolvePath(), path);
    QFile kept(*path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
    // No folder, or no asset: nothing.
    QCOMPARE(NotificationIconFile({}, asset).resolvePath(), std::nullopt);
    QCOMPARE(NotificationIconFile(tmp.filePath("other"), tmp.filePath("missing.png")).resolvePath(), std::nullopt);
  }
};

// The tests create QWindow objects, which need a GUI application and its platform plugin.
QTEST_MAIN(WindowCornersTest)
#include "tst_window_corners.moc"
