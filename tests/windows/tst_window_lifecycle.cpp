// The lifecycle of a workspace window: its close interception by the close action, the
// registry reports only on change, the system monitor's pace by focus, the tray refresh
// folded to one 300 ms after the last change, and the tray's exits saving the badges first.
#include <QTest>

#include "core/services/window_service.h"
#include "core/utils/dialog_helper.h"
#include "main/window_lifecycle.h"
#include "windows_fixture.h"

using namespace windows_test;

namespace {
// Supplies the sources a WindowLifecycle reads. The lambdas keep the address of this object and
// read its fields when called, so a test can change a field after start() and the next read sees
// the new value. For the same reason a Fake must outlive the lifecycle built from it and must stay
// where it is.
struct Fake {
  QString closeAction = "minimize";
  QString accountId;
  QString accountName;
  QStringList *log = nullptr;
  int connectedReads = 0;
  WindowLifecycle::Sources sources() {
    WindowLifecycle::Sources s;
    s.closeAction = [this] { return closeAction; };
    s.currentAccountId = [this] { return accountId; };
    s.accountDisplayName = [this](const QString &) { return accountName; };
    // A coroutine without a suspension point: it has finished when the call returns, so "badges"
    // enters the log at the moment the lifecycle asks for the save.
    s.saveBadges = [this]() -> QCoro::Task<void> {
      if (log) *log << "badges";
      co_return;
    };
    s.connected = [this] {
      ++connectedReads;
      return true;
    };
    return s;
  }
};
}  // namespace

// The tests share one order: build Windows, open the windows, fill a Fake, start() the lifecycle
// and wait for ready() before acting on the window. Time passes through w.clock.advance(), while
// the QTRY_ macros run the event loop until a later result arrives. A plain QCOMPARE marks what
// must hold at once.
class WindowLifecycleTest : public QObject {
  Q_OBJECT
 private slots:
  void focusBlurFocusReportsThreeTimesAndPacesTheMonitor() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    Fake fake;
    WindowLifecycle lifecycle(*primary, fake.sources());
    QSignalSpy reports(&lifecycle, &WindowLifecycle::reported);
    QSignalSpy samples(&lifecycle, &WindowLifecycle::monitorSampleRequested);
    auto started = startVoid(lifecycle.start());
    QTRY_VERIFY(*started && lifecycle.ready());
    // After start() the native close is held back, which is what lets the close action decide
    // later.
    QVERIFY(control(primary)->prevented);
    const int first = reports.count();
    QCOMPARE(first, 1);
    // Set by hand and left true through the blur below, so the background interval there has to
    // come from the blurred signal itself.
    control(primary)->focusedState = true;
    emit control(primary)->focused();
    w.clock.advance(5);
    emit control(primary)->blurred();
    QCOMPARE(lifecycle.monitorIntervalMs(), WindowLifecycle::kMonitorBackgroundMs);
    w.clock.advance(5);
    emit control(primary)->focused();
    QTRY_COMPARE(reports.count(), first + 3);
    QCOMPARE(lifecycle.monitorIntervalMs(), WindowLifecycle::kMonitorFocusedMs);
    // The spy was attached before start(), so the two samples cover the start and all three focus
    // signals together.
    QCOMPARE(samples.count(), 2);
    const auto row = *w.rowOf(Windows::idOf(primary));
    QVERIFY(row.focused && row.visible);
    // The clock has not moved since the second focus, so the row must carry that time and not the
    // one of the first focus 10 ms earlier.
    QCOMPARE(row.lastActivatedAtMs, w.clock.nowMs());
    // nothing changed: no report
    lifecycle.stateChanged();
    w.flush();
    // An absent report cannot be waited for: the flush comes first, then a plain compare, since a
    // QTRY_ compare would pass before a late report came in.
    QCOMPARE(reports.count(), first + 3);
    // an account selected: title and row follow
    fake.accountId = " 42 ";
    fake.accountName = "Shop";
    lifecycle.stateChanged();
    QTRY_COMPARE(reports.count(), first + 4);
    QCOMPARE(w.rowOf(Windows::idOf(primary))->accountId, QStringLiteral("42"));
    QCOMPARE(control(primary)->title, lifecycle.productName() + " - Shop");
  }

  void burstOfChangesRefreshesTheTrayOnce() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    Fake fake;
    WindowLifecycle lifecycle(*primary, fake.sources());
    QList<WindowLifecycle::TrayState> trays;
    lifecycle.setTrayHook([&trays](const WindowLifecycle::TrayState &s) { trays << s; });
    auto started = startVoid(lifecycle.start());
    QTRY_VERIFY(*started && lifecycle.ready());
    // Lets the refresh caused by start() itself run out, so that the cleared list counts the burst
    // alone.
    w.clock.advance(300);
    trays.clear();
    // Nothing in the Fake changes between these calls, yet each one puts the refresh off again.
    // The last call falls at 90 ms and the loop ends at 100 ms.
    for (int i = 0; i < 10; ++i) {
      lifecycle.stateChanged();
      w.flush();
      w.clock.advance(10);
    }
    // 100 + 289 = 389 ms, which is 299 ms after the last change; the next millisecond completes
    // the 300.
    w.clock.advance(289);
    QCOMPARE(trays.size(), 0);
    w.clock.advance(1);
    QCOMPARE(trays.size(), 1);
    QCOMPARE(trays.first().closeAction, QStringLiteral("minimize"));
    QVERIFY(trays.first().connected);
    QCOMPARE(trays.first().windows.size(), 1);
  }

  void nativeCloseFollowsTheCloseAction() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    Fake fake;
    WindowLifecycle lifecycle(*child, fake.sources());
    auto started = startVoid(lifecycle.start());
    w.clock.advance(120);  // the child's first show waits before it focuses
    QTRY_VERIFY(*started && lifecycle.ready());
    QVERIFY(control(child)->calls.contains("focus"));
    // minimize without a tray: to the taskbar, not hidden (nothing could bring it back)
    child->service<WindowService>().setTrayAvailable(false);
    control(child)->nativeClose();
    QVERIFY(control(child)->minimizedState);
    QVERIFY(control(child)->visible);
    QVERIFY(DialogHelper::of(*child).dialogs().isEmpty());
    // Undoes the minimizing, so the next close starts from a normal window.
    control(child)->restore();
    child->service<WindowService>().setTrayAvailable(true);
    // minimize: hidden, reported not visible, no dialog
    control(child)->nativeClose();
    QVERIFY(!control(child)->visible);
    QVERIFY(!control(child)->isClosed);
    QCOMPARE(lifecycle.monitorIntervalMs(), WindowLifecycle::kMonitorBackgroundMs);
    QTRY_COMPARE(w.rowOf(Windows::idOf(child))->visible, false);
    QVERIFY(DialogHelper::of(*child).dialogs().isEmpty());
    // exit: the child's dialog
    fake.closeAction = "exit";
    control(child)->nativeClose();
    QTRY_COMPARE(DialogHelper::of(*child).dialogs().size(), 1);
    // The title means "close the current workspace"; it tells which dialog was opened.
    QCOMPARE(DialogHelper::of(*child).dialogs().constFirst().toMap().value("title").toString(),
             QString::fromUtf8("关闭当前工作台"));
    Q_UNUSED(primary);
  }

  void closeAllFromTheTraySavesTheBadgesFirst() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    QStringList log;
    Fake fake;
    fake.log = &log;
    WindowLifecycle lifecycle(*primary, fake.sources());
    auto started = startVoid(lifecycle.start());
    QTRY_VERIFY(*started && lifecycle.ready());
    QObject::connect(control(child), &WindowControl::closed, [&log] { log << "child"; });
    QObject::connect(control(primary), &WindowControl::closed, [&log] { log << "primary"; });
    auto done = startVoid(lifecycle.onWindowBatchCommandRequested("close_all"));
    QTRY_VERIFY(*done);
    // One shared log proves the order across the save and both windows: the badges are stored
    // while the windows still exist, and the primary goes last.
    QCOMPARE(log, (QStringList{"badges", "child", "primary"}));
    QCOMPARE(w.exits, QList<int>{0});
  }

  void aCloseTheWindowStartedItselfGoesThrough() {
    Windows w;
    w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    Fake fake;
    // With this action an intercepted close would open the exit dialog, so an empty dialog list
    // shows that the close action was passed by.
    fake.closeAction = "exit";
    auto lifecycle = std::make_unique<WindowLifecycle>(*child, fake.sources());
    auto started = startVoid(lifecycle->start());
    w.clock.advance(120);
    QTRY_VERIFY(*started && lifecycle->ready());
    bool closed = false;
    QObject::connect(control(child), &WindowControl::closed, [&closed] { closed = true; });
    // The helper may go away together with its window. The QPointer then turns null and the check
    // below does not touch it.
    QPointer<QObject> dialogs(&DialogHelper::of(*child));
    // Copied before the close, because the child's runtime must not be asked for its id once the
    // window is gone.
    const QString id = Windows::idOf(child);
    auto closing = startVoid(w.mw(child).requestNativeClosePassThrough(true));
    QTRY_VERIFY(closed);
    QVERIFY(!dialogs || DialogHelper::of(*child).dialogs().isEmpty());  // no close action, no dialog
    QTRY_VERIFY(!WindowHost::instance().window(id));
    // The lifecycle is still alive while its window leaves the host and is destroyed only here, so
    // that order has to work too.
    lifecycle.reset();
  }
};

QTEST_MAIN(WindowLifecycleTest)
#include "tst_window_lifecycle.moc"
