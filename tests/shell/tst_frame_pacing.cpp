// Under the software renderer a running animation draws at the screen's refresh rate, not
// as fast as the platform's 5 ms update timer allows (some 200 frames a second that no
// screen shows); the animation still moves every frame.
//
// The frames are paced by the platform's own timer, which the window's clock cannot stand
// in for: the test times the wait for an asked-for frame, in the direction a loaded machine
// cannot break (a busy machine waits longer, never shorter).
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <memory>

#include "main/app_main.h"

namespace {

class UpdateTimedWindow : public QWindow {
 public:
  QElapsedTimer asked;
  qint64 waitedUs = 0;
  int updates = 0;

 protected:
  bool event(QEvent *e) override {
    if (e->type() == QEvent::UpdateRequest) {
      waitedUs = asked.nsecsElapsed() / 1000;
      ++updates;
    }
    return QWindow::event(e);
  }
};

}  // namespace

class FramePacingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // As the program does before its first window (the platform reads the interval once).
    paceSoftwareFrames();
  }

  // The next frame of a window that asks for one comes a refresh later (unpaced: 5 ms).
  void askedFrameComesOneRefreshLater() {
    const int interval = softwareFrameIntervalMs();
    QVERIFY2(interval >= 10, qPrintable(QString::number(interval)));
    UpdateTimedWindow window;
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The shortest of a few waits: a loaded machine only makes them longer.
    qint64 shortestUs = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 5; ++i) {
      const int before = window.updates;
      window.asked.start();
      window.requestUpdate();
      QTRY_VERIFY_WITH_TIMEOUT(window.updates > before, 20'000);
      shortestUs = std::min(shortestUs, window.waitedUs);
    }
    QVERIFY2(shortestUs >= (interval - 1) * 1000,
             qPrintable(QStringLiteral("%1 us, refresh %2 ms").arg(shortestUs).arg(interval)));
  }

  // Paced, a running animation still moves from one frame to the next.
  void animationStillMovesEveryFrame() {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\n"
        "Window { width: 200; height: 200; visible: true\n"
        "  Rectangle { objectName: 'turning'; anchors.centerIn: parent; width: 40; height: 40; color: 'red'\n"
        "    RotationAnimation on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite } } }",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    QQuickItem *turning = window->contentItem()->childItems().value(0);
    QVERIFY(turning && turning->objectName() == QLatin1String("turning"));

    // The turning square is drawn frame after frame, a new angle each time.
    int frames = 0;
    QList<qreal> angles;
    connect(window, &QQuickWindow::frameSwapped, this, [&] {
      if (++frames >= 3) angles << turning->rotation();
    });
    constexpr int kCounted = 30;
    QTRY_VERIFY_WITH_TIMEOUT(angles.size() >= kCounted, 20'000);
    // The animation moved between the frames.
    int moved = 0;
    for (int i = 1; i < angles.size(); ++i)
      if (!qFuzzyCompare(angles[i], angles[i - 1])) ++moved;
    QVERIFY2(moved >= kCounted / 2, qPrintable(QString::number(moved)));
  }
};

QTEST_MAIN(FramePacingTest)
#include "tst_frame_pacing.moc"
