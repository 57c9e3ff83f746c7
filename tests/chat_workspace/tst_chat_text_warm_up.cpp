// The text styles' warm-up a chat workspace starts: once per process, one step per turn of
// the event loop with time between them (a window draws and takes input in between), on to
// its last step when the window that started it has closed, and never again after that.
// The functions run in order in one process: the warm-up is the process's.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

#include "core/window/window_runtime.h"
#include "features/chat/workspace/chat_text_warm_up.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace warmuptest {

// A window with a chat workspace's state in it, in a runtime of its own: what starts the
// warm-up in the program.
struct WorkspaceWindow {
  TestClock clock;
  std::unique_ptr<WindowRuntime> runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
  std::unique_ptr<QObject> window = qmltest::createFromText(
      *runtime, "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                "Window { width: 200; height: 100; visible: true\n"
                "  ChatWorkspaceState { objectName: \"chatWorkspaceState\" } }");
};

// Turns the event loop once: the steps it took (0 or 1 when they keep to their turns),
// whether work posted during the turn before ran ahead of this turn's step, and the shortest
// time from one step's end to the next one's (a frame's time, 16 ms, and the step itself,
// when they keep a frame apart; Qt's timers fire up to a twentieth of it early).
struct Turns {
  int taken = chat_text_warm_up::stepsTaken();
  int worst = 0;
  int dropped = 0;
  QElapsedTimer clock;
  qint64 lastStepAt = -1;
  qint64 shortestGapMs = std::numeric_limits<qint64>::max();
  // A step followed by other work before the next: after each step, a task is posted; the
  // next step must find it run.
  bool posted = false;
  std::shared_ptr<bool> postedRan = std::make_shared<bool>(true);
  bool othersRanBetweenSteps = true;

  Turns() { clock.start(); }

  void turn() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const int now = chat_text_warm_up::stepsTaken();
    worst = std::max(worst, now - taken);
    if (now < taken) ++dropped;
    if (now > taken) {
      const qint64 at = clock.elapsed();
      if (lastStepAt >= 0) shortestGapMs = std::min(shortestGapMs, at - lastStepAt);
      lastStepAt = at;
      if (posted && !*postedRan) othersRanBetweenSteps = false;
      posted = true;
      // Its own flag: the task may run after this test has ended.
      postedRan = std::make_shared<bool>(false);
      QTimer::singleShot(0, [ran = postedRan] { *ran = true; });
    }
    taken = now;
  }
};

}  // namespace warmuptest

class ChatTextWarmUpTest : public QObject {
  Q_OBJECT

 private slots:
  void stepsTakeATurnEachAndOutliveTheirWindow() {
    using namespace warmuptest;
    QVERIFY(chat_text_warm_up::stepCount() > 1);
    QCOMPARE(chat_text_warm_up::stepsTaken(), 0);
    auto made = std::make_unique<WorkspaceWindow>();
    QVERIFY(made->window);
    // A second workspace while the first warms: still one warm-up.
    auto second = std::make_unique<WorkspaceWindow>();
    QVERIFY(second->window);
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(made->window.get())));

    // Each turn waits for the next event; this timer wakes it should the steps stop coming.
    QTimer wake;
    wake.start(50);
    Turns turns;
    QElapsedTimer waited;
    waited.start();
    while (chat_text_warm_up::stepsTaken() < 2 && waited.elapsed() < 5'000) turns.turn();
    QVERIFY2(chat_text_warm_up::stepsTaken() >= 2, "the warm-up did not begin");
    QVERIFY2(chat_text_warm_up::stepsTaken() < chat_text_warm_up::stepCount(), "the warm-up ended before the windows closed");
    // Both windows close (their runtimes go) while steps remain: the rest run all the same.
    made.reset();
    second.reset();
    while (chat_text_warm_up::stepsTaken() < chat_text_warm_up::stepCount() && waited.elapsed() < 10'000) turns.turn();
    QCOMPARE(chat_text_warm_up::stepsTaken(), chat_text_warm_up::stepCount());
    QCOMPARE(turns.worst, 1);
    QCOMPARE(turns.dropped, 0);
    QVERIFY2(turns.othersRanBetweenSteps, "two steps ran without other work between them");
    QVERIFY2(turns.shortestGapMs >= 15, qPrintable(QStringLiteral("two steps %1 ms apart").arg(turns.shortestGapMs)));
  }

  void aLaterWorkspaceWarmsNothingAgain() {
    using namespace warmuptest;
    QCOMPARE(chat_text_warm_up::stepsTaken(), chat_text_warm_up::stepCount());
    WorkspaceWindow later;
    QVERIFY(later.window);
    // Asked again: nothing is started, so no step can come later.
    QVERIFY(!chat_text_warm_up::schedule());
    QCOMPARE(chat_text_warm_up::stepsTaken(), chat_text_warm_up::stepCount());
  }
};

QTEST_MAIN(ChatTextWarmUpTest)
#include "tst_chat_text_warm_up.moc"
