// The message rows a message list makes ahead of its first opening: after the text styles'
// warm-up, one row a turn of the event loop with a frame's time between them, drawn in the
// window outside its area and found by no name, every one let go by the end; once per engine.
// The functions run in order in one process: the text styles' warm-up is the process's.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

#include "core/window/window_runtime.h"
#include "features/chat/message_list/message_rows_ahead.h"
#include "features/chat/workspace/chat_text_warm_up.h"
#include "qml_test_util.h"
#include "test_clock.h"

namespace aheadtest {

// A window with two message lists' rows ahead in one engine (a second list of the window), in
// a runtime of its own.
struct ListWindow {
  TestClock clock;
  std::unique_ptr<WindowRuntime> runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
  std::unique_ptr<QObject> window = qmltest::createFromText(
      *runtime, "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                "Window { width: 640; height: 480; visible: true\n"
                "  ListView { id: first; objectName: \"list\"; anchors.fill: parent }\n"
                "  MessageRowsAhead { rowWidth: first.width; host: first }\n"
                "  MessageRowsAhead { rowWidth: first.width; host: first } }");
  QQuickWindow *quick() const { return qobject_cast<QQuickWindow *>(window.get()); }
  const QQmlEngine *engine() const { return qmlEngine(window.get()); }
};

// Every warning the rows print while they are made (a binding loop, a TypeError, a missing
// property).
QStringList warnings;
void collect(QtMsgType type, const QMessageLogContext &, const QString &message) {
  if (type == QtWarningMsg || type == QtCriticalMsg) warnings << message;
}

}  // namespace aheadtest

class MessageRowsAheadTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsAreMadeAfterTheTextStylesOneATurnAndAllLetGo() {
    using namespace aheadtest;
    warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);
    ListWindow w;
    QVERIFY(w.window);
    QVERIFY(QTest::qWaitForWindowExposed(w.quick()));
    QQuickItem *content = w.quick()->contentItem();
    const QList<QQuickItem *> itemsBefore = content->childItems();

    QTimer wake;
    wake.start(5);
    QElapsedTimer waited;
    waited.start();
    int taken = 0, worst = 0;
    // The time between two rows is read as each row comes into the window, inside the step
    // that makes it: read when the loop below sees the step, a late look at one step (a busy
    // machine) would shorten the time to the next.
    qint64 lastRowAt = -1, shortestGapMs = std::numeric_limits<qint64>::max();
    QSet<QQuickItem *> rowsShown;
    QObject watcher;
    QObject::connect(content, &QQuickItem::childrenChanged, &watcher, [&] {
      QSet<QQuickItem *> now;
      for (QQuickItem *item : content->childItems())
        if (!itemsBefore.contains(item)) now.insert(item);
      for (QQuickItem *item : std::as_const(now)) {
        if (rowsShown.contains(item)) continue;
        const qint64 at = waited.elapsed();
        if (lastRowAt >= 0) shortestGapMs = std::min(shortestGapMs, at - lastRowAt);
        lastRowAt = at;
      }
      rowsShown = now;
    });
    bool beforeTheTextStyles = false, shownOutside = true, foundByName = false, tookInput = false;
    int drawn = 0;
    while (MessageRowsAhead::stepsTaken(w.engine()) < MessageRowsAhead::stepCount() && waited.elapsed() < 10'000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      const int now = MessageRowsAhead::stepsTaken(w.engine());
      if (now == taken) continue;
      if (chat_text_warm_up::stepsTaken() < chat_text_warm_up::stepCount()) beforeTheTextStyles = true;
      worst = std::max(worst, now - taken);
      taken = now;
      // The step's row: in the window, beside its area, disabled, and no part of it found by
      // the names a list's rows answer to.
      for (QQuickItem *item : content->childItems()) {
        if (itemsBefore.contains(item)) continue;
        ++drawn;
        if (item->x() + item->width() > 0 || !item->isVisible()) shownOutside = false;
        if (item->isEnabled()) tookInput = true;
      }
      for (const char *name : {"chatMessageBubble", "messageText", "messageTime", "messageBubbleBox"})
        if (qmltest::find(w.window.get(), QString::fromLatin1(name))) foundByName = true;
    }
    QCOMPARE(MessageRowsAhead::stepsTaken(w.engine()), MessageRowsAhead::stepCount());
    QVERIFY2(!beforeTheTextStyles, "a row was made before the text styles were warm");
    QCOMPARE(worst, 1);
    QVERIFY2(shortestGapMs >= 15, qPrintable(QStringLiteral("two rows %1 ms apart").arg(shortestGapMs)));
    QCOMPARE(drawn, MessageRowsAhead::stepCount());
    QVERIFY2(shownOutside, "a row made ahead stood in the window's area, or hidden");
    QVERIFY2(!tookInput, "a row made ahead takes input");
    QVERIFY2(!foundByName, "a row made ahead answers to a row's name");

    // The last row is let go at the step after it; then the run ends and nothing more comes.
    QTRY_VERIFY(content->childItems() == itemsBefore);
    QTRY_VERIFY(MessageRowsAhead::done(w.engine()));
    QCOMPARE(MessageRowsAhead::stepsTaken(w.engine()), MessageRowsAhead::stepCount());
    QVERIFY(content->childItems() == itemsBefore);
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
  }

  void anotherWindowMakesItsOwnAtOnce() {
    using namespace aheadtest;
    // The text styles are warm already: the other engine's rows come without waiting for them.
    QCOMPARE(chat_text_warm_up::stepsTaken(), chat_text_warm_up::stepCount());
    ListWindow other;
    QVERIFY(other.window);
    QTRY_COMPARE_WITH_TIMEOUT(MessageRowsAhead::stepsTaken(other.engine()), MessageRowsAhead::stepCount(), 10'000);
  }
};

QTEST_MAIN(MessageRowsAheadTest)
#include "tst_message_rows_ahead.moc"
