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
Q_DECLARE_METATYPE(Region)

class WindowCornersTest : public QObject {
  Q_OBJECT
 private slots:
  void devicePixels_data() {
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("pixels");
    QTest::newRow("12 at 1") << 12.0 << 1.0 << 12;
    QTest::newRow("12 at 1.5") << 12.0 << 1.5 << 18;
    QTest::newRow("16 at 1.25") << 16.0 << 1.25 << 20;
    QTest::newRow("half rounds away from zero") << 2.5 << 1.0 << 3;
    QTest::newRow("50 at 1.5 kept at 64") << 50.0 << 1.5 << 64;
    QTest::newRow("0 gives 1") << 0.0 << 1.0 << 1;
    QTest::newRow("negative gives 1") << -4.0 << 2.0 << 1;
    QTest::newRow("NaN ratio counts as 1") << 12.0 << std::nan("") << 12;
    QTest::newRow("zero ratio counts as 1") << 12.0 << 0.0 << 12;
    QTest::newRow("infinite radius") << std::numeric_limits<double>::infinity() << 1.0 << 1;
  }
  void devicePixels() {
    QFETCH(double, radius);
    QFETCH(double, ratio);
    QFETCH(int, pixels);
    QCOMPARE(window_corners::devicePixels(radius, ratio), pixels);
  }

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
    QTest::newRow("radius 50 at 1.5") << QRect(0, 0, 500, 500) << 50.0 << 1.5
                                      << Region(window_corners::Region{501, 501, 128});
    QTest::newRow("radius 0") << QRect(0, 0, 10, 10) << 0.0 << 1.0 << Region(window_corners::Region{11, 11, 2});
    QTest::newRow("empty") << QRect(0, 0, 0, 800) << 12.0 << 1.0 << Region();
    QTest::newRow("inverted") << QRect(QPoint(10, 10), QPoint(5, 5)) << 12.0 << 1.0 << Region();
  }
  void region() {
    QFETCH(QRect, rect);
    QFETCH(double, radius);
    QFETCH(double, ratio);
    QFETCH(Region, region);
    QCOMPARE(window_corners::roundedRegion(rect, radius, ratio), region);
  }

  void drawnRadius() {
    QCOMPARE(window_corners::drawnRadius(12, false), 12.0);
    QCOMPARE(window_corners::drawnRadius(12, true), 0.0);
    QCOMPARE(window_corners::drawnRadius(std::nan(""), false), 0.0);
    QCOMPARE(window_corners::drawnRadius(-3, false), 0.0);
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
    QVERIFY(changed.size() >= 2);
    // A later apply replaces the radius and the window.
    QWindow other;
    other.show();
    corners.apply(&other, 16);
    QCOMPARE(corners.radius(), 16.0);
    window.showMaximized();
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

QTEST_MAIN(WindowCornersTest)
#include "tst_window_corners.moc"
