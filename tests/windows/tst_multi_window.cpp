// Several windows in one process, each with its own runtime, stores and services: opening
// workspaces at the smallest free index, the registry's reports and reconciliation, the
// protocol's answers (queued, never in the caller's stack; an unknown method's exact
// error; a window that never answers is cut off at 3 s), the token, theme and language
// between windows, a window opened with an unreadable token, and the close matrix.
#include <QTest>

#include "core/providers/app_locale_provider.h"
#include "core/services/application_shutdown.h"
#include "core/services/auto_start_service.h"
#include "core/services/scoped_prefs.h"
#include "core/services/token_store.h"
#include "core/services/window_service.h"
#include "core/utils/dialog_helper.h"
#include "windows_fixture.h"

using namespace windows_test;

// Each test builds its own Windows fixture, opens a primary and usually some children through it,
// and drives them through their own services while the WindowHost singleton carries the calls
// between them. Those calls finish later, so a test starts a coroutine, then lets the event loop
// run with the QTRY macros or w.flush(). Time limits are reached by advancing w.clock by hand.
// Results are read back from the registry rows, the calls recorded by each window's control and
// the exit codes collected in w.exits.
class MultiWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void childrenTakeTheSmallestFreeIndexWithTheirOwnNamespace() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    // The primary's own row may appear only after the event loop has run, hence the retrying
    // compare.
    QTRY_COMPARE(w.mw(primary).registryEntries().size(), 1);
    QList<WindowRuntime *> children;
    for (int i = 0; i < 3; ++i) children << w.openChild();
    for (int i = 0; i < 3; ++i) {
      QVERIFY(children[i]);
      const AppWindowScope &scope = children[i]->scope();
      QCOMPARE(scope.role, WindowRuntimeRole::child);
      // Index 1 belongs to the primary, so the first child (i = 0) gets index 2 and the namespace
      // workspace_2.
      QCOMPARE(scope.index, i + 2);
      QCOMPARE(scope.storageNamespace, QStringLiteral("workspace_%1").arg(i + 2));
      QCOMPARE(scope.sourceWindowId, Windows::idOf(primary));
      QCOMPARE(children[i]->service<ScopedPrefs>().currentNamespace(), scope.storageNamespace);
      // each window its own service instances
      QVERIFY(&children[i]->service<MultiWindowService>() != &w.mw(primary));
    }
    QList<int> indexes;
    for (const auto &e : w.mw(primary).registryEntries()) indexes << e.workspaceIndex;
    // The list compare is sensitive to order, so this also checks that the rows come sorted by
    // index, the primary first.
    QCOMPARE(indexes, (QList<int>{1, 2, 3, 4}));

    // the window at index 3 ends without leaving: the registry follows the host, once
    const int before = w.registryChanges;
    WindowHost::instance().closeWindow(children[1]);
    // Compared without letting the event loop run: the row must be gone, with a single change
    // reported, by the time closeWindow returns.
    QCOMPARE(w.registryChanges, before + 1);
    QVERIFY(!w.rowOf(Windows::idOf(children[1])));
    WindowRuntime *again = w.openChild();
    QVERIFY(again);
    // Indexes 1, 2 and 4 are taken here, so the gap at 3 is filled before 5 is used.
    QCOMPARE(again->scope().index, 3);

    // up to index 10, none past it
    for (int i = 5; i <= 10; ++i) QVERIFY(w.openChild());
    // Indexes 1 to 4 were taken and the loop's six windows fill 5 to 10, which makes ten rows.
    QCOMPARE(w.mw(primary).registryEntries().size(), 10);
    // The outer optional only tells that the coroutine has finished; the value inside is its
    // answer, and a false one means that no window was opened.
    auto none = core_state_test::start(w.mw(primary).createWorkspaceWindow());
    QTRY_VERIFY(none->has_value());
    QVERIFY(!none->value());
    // a child opens no workspace
    auto fromChild = core_state_test::start(w.mw(children[0]).createWorkspaceWindow());
    QTRY_VERIFY(fromChild->has_value());
    QVERIFY(!fromChild->value());
  }

  void registryRowsComeFromTheChildren() {
    Windows w;
    w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    const QString id = Windows::idOf(child);
    MultiWindowService::RowUpdate update;
    update.accountId = "42";
    update.accountName = "Shop";
    update.title = "Ravovod - Shop";
    update.focused = true;
    update.lastActivatedAtMs = 77;
    auto sent = startVoid(w.mw(child).syncRegistryEntry(update));
    QTRY_VERIFY(*sent);
    // A plain compare is enough: the report's coroutine finishes only once the row carries the new
    // values.
    QCOMPARE(w.rowOf(id)->accountName, QStringLiteral("Shop"));
    // a later report with only `visible` keeps the rest
    MultiWindowService::RowUpdate hidden;
    hidden.visible = false;
    auto sent2 = startVoid(w.mw(child).syncRegistryEntry(hidden));
    QTRY_VERIFY(*sent2);
    const auto row = *w.rowOf(id);
    QCOMPARE(row.visible, false);
    QCOMPARE(row.focused, true);
    QCOMPARE(row.accountId, QStringLiteral("42"));
    QCOMPARE(row.title, QStringLiteral("Ravovod - Shop"));
    QCOMPARE(row.lastActivatedAtMs, qint64(77));
    // Neither update set the namespace; the first child has index 2, so its row carries
    // workspace_2.
    QCOMPARE(row.storageNamespace, QStringLiteral("workspace_2"));
  }

  void callsAreQueuedAndAnsweredByTheTable() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    struct Answer {
      bool done = false;
      WindowHost::CallResult result;
    };
    auto ask = [](const QString &target, const QString &method, const QVariantMap &args) {
      // The caller and the reply callback share the answer, so a reply that arrives after ask has
      // returned still writes to a live object.
      auto answer = std::make_shared<Answer>();
      WindowHost::instance().call(target, method, args, [answer](WindowHost::CallResult r) {
        answer->done = true;
        answer->result = r;
      });
      return answer;
    };
    auto unknown = ask(Windows::idOf(primary), "window.teleport", {});
    QVERIFY(!unknown->done);  // never inside the caller's stack
    QTRY_VERIFY(unknown->done);
    QVERIFY(!unknown->result.ok);
    // The text says that the multi-window method is not implemented, followed by the method name
    // just as it was sent.
    QCOMPARE(unknown->result.error, QString::fromUtf8("未实现的多窗口方法: window.teleport"));

    // A registration sent to a child instead of the primary is answered with the value false.
    auto toChild = ask(Windows::idOf(child), "window.register", {{"window_id", "x"}});
    QTRY_VERIFY(toChild->done);
    QCOMPARE(toChild->result.value, QVariant(false));
    const int before = w.registryChanges;
    // Unregistering an id that has no row still answers true, but must not report a registry
    // change.
    auto unknownId = ask(Windows::idOf(primary), "window.unregister", {{"window_id", "nobody"}});
    QTRY_VERIFY(unknownId->done);
    QCOMPARE(unknownId->result.value, QVariant(true));
    QCOMPARE(w.registryChanges, before);
    // The mode is sent with spaces around it and is accepted all the same.
    auto theme = ask(Windows::idOf(child), "app.theme.sync", {{"theme_mode", "  dark "}});
    QTRY_VERIFY(theme->done);
    QCOMPARE(theme->result.value, QVariant(true));
  }

  void aWindowThatNeverAnswersIsCutOffAtThreeSeconds() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    const QString id = Windows::idOf(child);
    // This handler drops its Reply without calling it, so the caller can only be released by the
    // time limit.
    WindowHost::instance().setAsyncCallHandler(child, [](const QString &, const QVariantMap &, WindowHost::Reply) {});
    auto done = startVoid(w.mw(primary).executeWindowCommand(id, "  SHOW "));
    // Lets the queued call go out, so that its wait has begun before the clock moves; otherwise
    // the 2999 ms below would not count in full.
    w.flush();
    w.clock.advance(2999);
    // One millisecond before the limit the command is still pending and the window still has its
    // row.
    QVERIFY(!*done);
    QVERIFY(w.rowOf(id));
    w.clock.advance(1);
    QTRY_VERIFY(*done);
    // Running into the limit also costs the silent window its registry row, although the host was
    // never told to close it.
    QVERIFY(!w.rowOf(id));
  }

  void commandsRunOnTheTargetWindowOnly() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *a = w.openChild();
    WindowRuntime *b = w.openChild();
    QVERIFY(a && b);
    // Opening the windows may already have recorded calls; clearing them lets the exact compare
    // below see the hide alone.
    control(a)->calls.clear();
    control(b)->calls.clear();
    control(primary)->calls.clear();
    auto hide = startVoid(w.mw(primary).executeWindowCommand(Windows::idOf(a), "hide"));
    QTRY_VERIFY(*hide);
    QCOMPARE(control(a)->calls, QStringList{"hide"});
    QVERIFY(control(b)->calls.isEmpty());
    QVERIFY(control(primary)->calls.isEmpty());
    // The command can finish before the window's own report of its new visibility has reached the
    // registry, so this compare retries.
    QTRY_COMPARE(w.rowOf(Windows::idOf(a))->visible, false);
    auto show = startVoid(w.mw(primary).showAll());
    QTRY_VERIFY(*show);
    // Only the presence of a call is checked, since a window may record others while everything is
    // being shown.
    QVERIFY(control(a)->calls.contains("show") && control(b)->calls.contains("focus"));
    QVERIFY(control(primary)->calls.contains("show"));
  }

  void tokenGoesOnlyToThePlayerThatAsks() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    // The token carries the role and the parameters; the window opened with it reads them back
    // into its scope, as the video_id check below shows.
    const QString playerToken = WindowScopeToken::playerOf("pending", Windows::idOf(primary), {{"video_id", "v"}, {"account_id", "1"}})
                                    .encodeArgumentToken();
    const QString playerId = WindowHost::instance().openWindow(playerToken, true, &w.clock);
    WindowRuntime *player = WindowHost::instance().window(playerId);
    QTRY_VERIFY(player && w.mw(player).isPrepared());
    QCOMPARE(player->scope().role, WindowRuntimeRole::player);
    QCOMPARE(player->scope().player.value("video_id").toString(), QStringLiteral("v"));
    auto none = core_state_test::start(w.mw(player).fetchPrimaryAuthToken());
    QTRY_VERIFY(none->has_value());
    // With no token stored the fetch still finishes normally, with an empty answer.
    QVERIFY(!none->value());
    auto written = core_state_test::start(primary->service<TokenStore>().write("tok-1 "));
    QTRY_VERIFY(written->has_value());
    auto token = core_state_test::start(w.mw(player).fetchPrimaryAuthToken());
    QTRY_VERIFY(token->has_value());
    // The token was written with a trailing space and reaches the player without it.
    QCOMPARE(token->value().value_or(QString()), QStringLiteral("tok-1"));
    // the player is never in the registry
    QVERIFY(!w.rowOf(playerId));
  }

  void localeFromAChildReachesEveryWorkspaceOnce() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *a = w.openChild();
    WindowRuntime *b = w.openChild();
    QVERIFY(a && b);
    // each window's locale holder follows the other windows from its start
    for (WindowRuntime *rt : {primary, a, b}) rt->service<AppLocaleProvider>();
    // The spies are set up after the locale holders and before the change, so they count only what
    // the change sends out.
    QSignalSpy atPrimary(&w.mw(primary), &MultiWindowService::localeSynced);
    QSignalSpy atA(&w.mw(a), &MultiWindowService::localeSynced);
    QSignalSpy atB(&w.mw(b), &MultiWindowService::localeSynced);
    auto set = startVoid(a->service<AppLocaleProvider>().setLocaleByCode("en"));
    QTRY_VERIFY(*set);
    QTRY_VERIFY(primary->service<AppLocaleProvider>().isEnglish());
    QTRY_VERIFY(b->service<AppLocaleProvider>().isEnglish());
    // Two more rounds of events give an echoed message time to arrive; without them the counts
    // could be right only because a loop had not shown yet.
    w.flush();
    w.flush();
    QCOMPARE(atPrimary.count(), 1);
    QCOMPARE(atB.count(), 1);
    QCOMPARE(atA.count(), 0);  // the sender already has it; nothing loops
    // back to Chinese from the primary: both children follow
    auto back = startVoid(primary->service<AppLocaleProvider>().setLocaleByCode("zh-CN"));
    QTRY_VERIFY(*back);
    QTRY_VERIFY(!a->service<AppLocaleProvider>().isEnglish());
    QTRY_VERIFY(!b->service<AppLocaleProvider>().isEnglish());
  }

  void aHostWindowWithAnUnreadableTokenIsNoSecondPrimary() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    // The prefix is that of a scope token, but what follows cannot be decoded.
    const QString id = WindowHost::instance().openWindow("app-window-scope::not-base64!!", false, &w.clock);
    WindowRuntime *odd = WindowHost::instance().window(id);
    // A rejected window still finishes preparing, so the wait ends and the rejection can be
    // checked.
    QTRY_VERIFY(odd && w.mw(odd).isPrepared());
    QVERIFY(w.mw(odd).isRejected());
    QCOMPARE(WindowHost::instance().primary(), primary);
    // it gets no channel to the desktop's start-up list
    auto autoStart = AutoStartService::createDefault(*odd);
    bool failed = false;
    // The coroutine reaches its captures through the lambda object, so the lambda is kept in a
    // named local that is still there when the coroutine resumes.
    auto probe = [&]() -> QCoro::Task<void> {
      try {
        co_await autoStart->isEnabled();
      } catch (const AppException &e) {
        failed = e.message().startsWith("MissingPluginException");
      }
    };
    auto done = startVoid(probe());
    QTRY_VERIFY(*done);
    // The flag stays false if isEnabled returns normally or fails with another message, so this
    // proves the exact kind of failure.
    QVERIFY(failed);
    // its preferences were never bound (to the primary's namespace or any other)
    QVERIFY(!odd->service<ScopedPrefs>().isInitialized());
  }

  // --- close and exit --------------------------------------------------------------------

  void minimizeHidesAndReportsNotVisible() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    // With a tray available, minimize hides the window without asking: no dialog opens below, even
    // though the close is requested.
    child->service<WindowService>().setTrayAvailable(true);
    auto closed = startVoid(child->service<WindowService>().close("minimize", true));
    QTRY_VERIFY(*closed);
    QVERIFY(DialogHelper::of(*child).dialogs().isEmpty());
    QVERIFY(!control(child)->visible);
    QTRY_COMPARE(w.rowOf(Windows::idOf(child))->visible, false);
    // No retry is needed here: visible and focused change together, so the wait above covers both.
    QCOMPARE(w.rowOf(Windows::idOf(child))->focused, false);
    QVERIFY(w.exits.isEmpty());
    Q_UNUSED(primary);
  }

  void childExitLeavesTheRegistryAndTheRestStays() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *a = w.openChild();
    WindowRuntime *b = w.openChild();
    QVERIFY(a && b);
    const QString idA = Windows::idOf(a);
    auto closing = startVoid(a->service<WindowService>().close("exit", true));
    // The close does not go on until the dialog is answered, so the test waits for the dialog and
    // not for the coroutine.
    QTRY_COMPARE(DialogHelper::of(*a).dialogs().size(), 1);
    const QVariantMap dialog = DialogHelper::of(*a).dialogs().constFirst().toMap();
    QCOMPARE(dialog.value("title").toString(), QString::fromUtf8("关闭当前工作台"));
    DialogHelper::of(*a).answer(dialog.value("id").toInt(), "confirm");
    // The wait is on the host rather than on the closing coroutine, which runs in services of the
    // very window that goes away.
    QTRY_VERIFY(!WindowHost::instance().window(idA));
    // By the time the host has dropped the window its row must be gone already, hence no retry.
    QVERIFY(!w.rowOf(idA));
    QVERIFY(WindowHost::instance().window(Windows::idOf(b)));
    QVERIFY(w.exits.isEmpty());
    QVERIFY(!control(primary)->isClosed);
  }

  void primaryExitClosesChildrenInOrderSavesBadgesAndExitsZero() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    QList<WindowRuntime *> children;
    for (int i = 0; i < 3; ++i) children << w.openChild();
    QStringList order;
    QHash<QString, qint64> closedAt;
    for (WindowRuntime *c : children) {
      QVERIFY(c);
      const QString id = QStringLiteral("#%1").arg(c->scope().index);
      // The id is copied because it lives for one loop turn only, while order, closedAt and the
      // clock outlive the loop and are taken by reference.
      QObject::connect(control(c), &WindowControl::closed, [&, id] {
        order << id;
        closedAt.insert(id, w.clock.nowMs());
      });
    }
    QObject::connect(control(primary), &WindowControl::closed, [&order] { order << "primary"; });
    primary->service<WindowService>().setBeforeExit([&order]() -> QCoro::Task<void> {
      order << "badges";
      co_return;
    });
    // the middle child hangs: the shutdown waits 3 s for it, drops it and goes on
    WindowHost::instance().setAsyncCallHandler(children[1], [](const QString &, const QVariantMap &, WindowHost::Reply) {});
    auto exiting = startVoid(primary->service<WindowService>().close("exit", true));
    QTRY_COMPARE(DialogHelper::of(*primary).dialogs().size(), 1);
    const QVariantMap dialog = DialogHelper::of(*primary).dialogs().constFirst().toMap();
    QCOMPARE(dialog.value("title").toString(), QString::fromUtf8("关闭应用"));
    QCOMPARE(dialog.value("confirmLabel").toString(), QString::fromUtf8("退出应用"));
    DialogHelper::of(*primary).answer(dialog.value("id").toInt(), "confirm");
    // At most 60 steps of 100 ms give 6 s on the clock, enough for one 3 s wait. Flushing before
    // each step lets pending work start its timers before time moves on.
    for (int i = 0; i < 60 && !*exiting; ++i) {
      w.flush();
      w.clock.advance(100);
    }
    QTRY_VERIFY(*exiting);
    // The hook runs before any window closes, and the children follow by index. #3 is missing
    // because its closed signal never came: it was the one that hung.
    QCOMPARE(order, (QStringList{"badges", "#2", "#4", "primary"}));
    QVERIFY(closedAt.value("#4") - closedAt.value("#2") >= 3000);
    // The clock moves in steps of 100 ms, so the gap may exceed the 3000 ms limit by up to two
    // steps.
    QVERIFY(closedAt.value("#4") - closedAt.value("#2") <= 3200);
    // The process is asked to end exactly once, with code 0.
    QCOMPARE(w.exits, QList<int>{0});
    QVERIFY(!w.rowOf(Windows::idOf(primary)));  // left the registry before closing
  }

  void cancelledExitChangesNothing() {
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    bool saved = false;
    primary->service<WindowService>().setBeforeExit([&saved]() -> QCoro::Task<void> {
      saved = true;
      co_return;
    });
    auto exiting = startVoid(primary->service<WindowService>().close("exit", true));
    QTRY_COMPARE(DialogHelper::of(*primary).dialogs().size(), 1);
    DialogHelper::of(*primary).answer(DialogHelper::of(*primary).dialogs().constFirst().toMap().value("id").toInt(),
                                      "dismiss");
    QTRY_VERIFY(*exiting);
    // The hook belongs to a confirmed exit; a dismissed dialog must not run it.
    QVERIFY(!saved);
    QVERIFY(w.exits.isEmpty());
    // The primary and its child both keep their rows.
    QCOMPARE(w.mw(primary).registryEntries().size(), 2);
  }

  // The shutdown asked from a child: by the windows' service, and by the port the update
  // installer uses (queued: the caller's stack unwinds first). Children close in workspace
  // order, then the primary, and the process ends with 0.
  void shutdownFromAChild_data() {
    QTest::addColumn<bool>("throughPort");
    QTest::newRow("windows' service") << false;
    QTest::newRow("update installer's port") << true;
  }
  void shutdownFromAChild() {
    QFETCH(bool, throughPort);
    Windows w;
    WindowRuntime *primary = w.makePrimary();
    WindowRuntime *a = w.openChild();
    WindowRuntime *b = w.openChild();
    QVERIFY(a && b);
    QStringList closed;
    // Each slot keeps its own copy of the name, because the pair it comes from ends with the loop
    // turn and the signal fires later.
    for (auto [rt, name] : {std::pair{a, "a"}, std::pair{b, "b"}, std::pair{primary, "primary"}})
      QObject::connect(control(rt), &WindowControl::closed, [&closed, n = QString(name)] { closed << n; });
    // The port is made for b, the second child, so that in both cases the request comes from a
    // window that will itself be closed.
    std::unique_ptr<ApplicationShutdownPort> port = ApplicationShutdownPort::createDefault(*b);
    if (throughPort) {
      port->shutdownFromAnyWindow();
      QVERIFY(closed.isEmpty());
    } else {
      // Nothing waits on this coroutine: the window it was started from closes on the way, so the
      // test watches the exit codes instead.
      runDetached(w.mw(b).shutdownApplicationFromAnyWindow(), "test");
    }
    QTRY_COMPARE(w.exits, QList<int>{0});
    // b asked for the shutdown and still closes in its turn, after a and before the primary.
    QCOMPARE(closed, (QStringList{"a", "b", "primary"}));
  }

  void nativeCloseTwiceClosesOnce() {
    Windows w;
    w.makePrimary();
    WindowRuntime *child = w.openChild();
    QVERIFY(child);
    auto first = startVoid(w.mw(child).requestNativeClosePassThrough(true));
    auto second = startVoid(w.mw(child).requestNativeClosePassThrough(true));
    QVERIFY(*second);  // returns at once: a close is already under way
    // Either outcome will do here, since the window may be gone before its first request reports
    // back; the next line then insists that it is gone.
    QTRY_VERIFY(*first || !WindowHost::instance().window(Windows::idOf(child)));
    QTRY_VERIFY(!WindowHost::instance().window(Windows::idOf(child)));
  }
};

QTEST_MAIN(MultiWindowTest)
#include "tst_multi_window.moc"
