// The home screen's session start and teardown against the stand-in's request log: the
// order of the start's requests, what a failure or a missing token changes, the update
// check (primary window, once), the 25 s notice recovery with the window shown and
// hidden, the screen's inputs, and a teardown that leaves no timer and no handler.
#include <QTest>

#include "core/providers/message_provider.h"
#include "core/providers/update_provider.h"
#include "core/services/websocket_service.h"
#include "home_fixture.h"

using namespace hometest;

namespace {
const QString kProfile = QStringLiteral("/cs-workstation/profile");
const QString kConversations = QStringLiteral("/cs-workstation/chat/conversations");
const QString kRuntimeConfig = QStringLiteral("/cs-workstation/runtime-config");
const QString kNotices = QStringLiteral("/cs-workstation/notifications");
}  // namespace

class HomeSessionTest : public QObject {
  Q_OBJECT
 private slots:
  // Accounts; then the profile refresh and the realtime connect; then the selected
  // account's conversations; then the notices.
  void startRunsInOrder() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    w.runtime->service<WebSocketService>().disconnect();
    QTRY_COMPARE(w.server.clientCount(), 0);
    w.server.clearLog();
    QVERIFY(w.open({{"initialAccountId", " 2001 "}}));
    const int accounts = w.firstIndexOf(w.listPath());
    const int profile = w.firstIndexOf(w.server.api(kProfile));
    const int socket = w.firstIndexOf(w.server.wsPath());
    const int conversations = w.firstIndexOf(w.server.api(kConversations));
    const int config = w.firstIndexOf(w.server.api(kRuntimeConfig));
    // The title bar's bell loads the notices as soon as it shows; the home screen's own load
    // is the last one.
    const int notices = w.lastIndexOf(w.server.api(kNotices));
    // The profile refresh and the realtime connect are not awaited: they only follow the
    // accounts; the notices follow the awaited conversation load.
    QVERIFY2(accounts >= 0 && profile > accounts && socket > accounts && conversations > accounts,
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(accounts).arg(profile).arg(socket).arg(conversations)));
    // (The runtime configuration loaded at sign-in is reused for 5 minutes.)
    QVERIFY2(config < notices && notices > conversations,
             qPrintable(QStringLiteral("config %1 notices %2 conversations %3").arg(config).arg(notices).arg(conversations)));
    QCOMPARE(w.state()->currentView(), QStringLiteral("tiktok"));
    QVERIFY(w.state()->recoveryTimerActive());
    QCOMPARE(w.state()->windowTitle(), QStringLiteral("Ravovod - 客服工作台 - shop_on"));
    QCOMPARE(w.root->updateProvider()->autoCheckRequests(), 1);
  }

  // A failed account fetch: the later steps still run.
  void failedAccountFetchGoesOn() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.server.script(QStringLiteral("GET"), w.listPath(), devbackend::Reply::error(500, QStringLiteral("down")));
    w.server.clearLog();
    QVERIFY(w.open());
    QVERIFY(w.firstIndexOf(w.listPath()) >= 0);
    QVERIFY(w.firstIndexOf(w.server.api(kProfile)) > w.firstIndexOf(w.listPath()));
    QVERIFY(w.firstIndexOf(w.server.api(kNotices)) > 0);
    QVERIFY(w.state()->recoveryTimerActive());
    QCOMPARE(w.root->updateProvider()->autoCheckRequests(), 1);
  }

  // Without a token: no profile refresh, no realtime connect, no update check.
  void withoutTokenNothingOfTheSession() {
    TestClock clock;
    Window w(clock);
    w.scriptList();
    w.server.clearLog();
    QVERIFY(w.open());
    QCOMPARE(w.firstIndexOf(w.server.api(kProfile)), -1);
    QCOMPARE(w.firstIndexOf(w.server.wsPath()), -1);
    QCOMPARE(w.root->updateProvider()->autoCheckRequests(), 0);
    QVERIFY(!w.state()->updateCheckStarted());
  }

  // The update check: in the primary window once per screen, never in a child window.
  void updateCheckOnlyInThePrimaryWindow_data() {
    QTest::addColumn<bool>("primary");
    QTest::addColumn<int>("requests");
    QTest::newRow("primary") << true << 1;
    QTest::newRow("child workspace") << false << 0;
  }
  void updateCheckOnlyInThePrimaryWindow() {
    QFETCH(bool, primary);
    QFETCH(int, requests);
    TestClock clock;
    Window w(clock, primary ? AppWindowScope::primary() : AppWindowScope::child(1, QStringLiteral("w2")));
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    clock.advance(0);
    QCOMPARE(w.root->updateProvider()->autoCheckRequests(), requests);
    // The recovery ticks and later refreshes never start it again.
    clock.advance(60'000);
    QCOMPARE(w.root->updateProvider()->autoCheckRequests(), requests);
  }

  // The 25 s recovery refreshes the notices while the window is shown; hiding stops it,
  // showing starts it again with a full period.
  void recoveryFollowsTheWindow() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open());
    HomeScreenState *s = w.state();
    const QString notices = w.server.api(kNotices);
    auto count = [&] { return int(w.server.requestsTo(notices).size()); };
    QTRY_VERIFY(s->recoveryTimerActive());
    QTRY_VERIFY_WITH_TIMEOUT(w.networkQuiet(), 20'000);
    const int start = count();
    QVERIFY(w.advanceSettled(24'999));
    QCOMPARE(count(), start);
    clock.advance(1);
    // The recovery's request is real network work: a loaded sanitizer run needs more than
    // the default 5 s to see it land.
    QTRY_COMPARE_WITH_TIMEOUT(count(), start + 1, 20'000);

    s->applicationShown(false);
    QVERIFY(!s->recoveryTimerActive());
    // The recovery's reply may still be out: one jump of 100 s would time it out, and the
    // refresh's retry would then stand in for the next period's request.
    QVERIFY(w.advanceSettled(100'000));
    QCOMPARE(count(), start + 1);

    s->applicationShown(true);
    QVERIFY(s->recoveryTimerActive());
    QVERIFY(w.advanceSettled(24'999));
    QCOMPARE(count(), start + 1);
    clock.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(count(), start + 2, 20'000);
  }

  // Teardown: both AI handlers are removed and no timer of the screen runs on.
  void teardownLeavesNothing() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    WebSocketService &ws = w.runtime->service<WebSocketService>();
    const int runHandlers = ws.handlerCount(HomeScreenState::kRunUpdated);
    const int statusHandlers = ws.handlerCount(HomeScreenState::kAccountStatusUpdated);
    QVERIFY(w.open());
    QTRY_COMPARE(w.accounts().accountCount(), 5);
    w.state()->selectAccount(QStringLiteral("2001"));
    w.state()->showPermissionSnack(QStringLiteral("x"));
    QCOMPARE(ws.handlerCount(HomeScreenState::kRunUpdated), runHandlers + 1);
    QCOMPARE(ws.handlerCount(HomeScreenState::kAccountStatusUpdated), statusHandlers + 1);
    QVERIFY(w.state()->recoveryTimerActive());
    w.home.reset();
    QCOMPARE(ws.handlerCount(HomeScreenState::kRunUpdated), runHandlers);
    QCOMPARE(ws.handlerCount(HomeScreenState::kAccountStatusUpdated), statusHandlers);
    w.server.clearLog();
    clock.advance(120'000);
    QTest::qWait(50);
    QCOMPARE(w.server.requestsTo(w.server.api(kNotices)).size(), 0);
    QCOMPARE(w.server.requestsTo(w.server.api(QStringLiteral("/cs-workstation/chat/ai-auto-reply/runtime-summary")))
                 .size(),
             0);
  }

  // A screen closed while its account fetch is on the way does nothing more.
  void closedDuringTheFetchStops() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    devbackend::Reply slow = accounttest::listReply(kRows);
    slow.delayMs = 300;
    w.server.script(QStringLiteral("GET"), w.listPath(), slow);
    w.server.clearLog();
    QVERIFY(w.open({}, false));
    clock.advance(0);
    QTRY_VERIFY(w.firstIndexOf(w.listPath()) >= 0);
    // The title bar's bell may have loaded the notices as it showed; the session adds none.
    const auto noticeLoads = [&w] {
      int n = 0;
      for (const devbackend::Request &r : w.server.requests()) n += r.path == w.server.api(kNotices);
      return n;
    };
    const int noticesBefore = noticeLoads();
    w.home.reset();
    QTRY_COMPARE(w.accounts().accountCount(), 5);
    QTest::qWait(100);
    QCOMPARE(noticeLoads(), noticesBefore);
    QCOMPARE(w.firstIndexOf(w.server.api(kProfile)), -1);
  }

  void inputs_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("notifications");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("panel");
    QTest::newRow("blank account") << "   " << false << "" << "dashboard" << "";
    QTest::newRow("tiktok section") << "" << true << "tiktok" << "dashboard" << "notifications";
    QTest::newRow("no section") << "" << true << "" << "dashboard" << "notifications";
    QTest::newRow("system section") << "" << true << "system" << "dashboard" << "workstation-notifications";
    QTest::newRow("supervisor with account") << "2001" << true << "supervisor" << "tiktok"
                                             << "workstation-notifications";
  }
  void inputs() {
    QFETCH(QString, account);
    QFETCH(bool, notifications);
    QFETCH(QString, section);
    QFETCH(QString, view);
    QFETCH(QString, panel);
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    QVERIFY(w.open({{"initialAccountId", account}, {"openNotifications", notifications}, {"notificationSection", section}},
                   false));
    HomeScreenState *s = w.state();
    QCOMPARE(s->currentView(), view);
    QCOMPARE(s->activeRightPanel(), panel);
    QCOMPARE(s->rightPanelShown(), !panel.isEmpty());
    // Opened with a panel, the sidebar stays expanded.
    QVERIFY(!s->leftCollapsed());
    if (!panel.isEmpty()) QCOMPARE(w.find("rightPanelColumn")->property("progress").toDouble(), 1.0);
    // What the screen shows: that view and that panel, from the start.
    QCOMPARE(w.find("homeCentralView")->property("key").toString(), QStringLiteral("view-") + view);
    QCOMPARE(w.find("rightPanelColumn")->property("visible").toBool(), !panel.isEmpty());
  }

  // The guard's retry probes the backend: with the runtime configuration answering, the
  // reconnect reports the connection restored and refreshes the accounts and notices.
  void manualReconnectProbesTheApi() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.scriptList();
    w.server.clearLog();
    bool restored = false, done = false;
    auto run = [&]() -> QCoro::Task<void> {
      restored = co_await w.root->reconnect();
      done = true;
    };
    auto task = run();
    for (int i = 0; i < 200 && !done; ++i) {
      clock.advance(100);
      QTest::qWait(5);
    }
    QVERIFY(done);
    QVERIFY(restored);
    QVERIFY(w.firstIndexOf(w.server.api(kRuntimeConfig)) >= 0);
    QVERIFY(w.firstIndexOf(w.listPath()) > w.firstIndexOf(w.server.api(kRuntimeConfig)));
  }

  void probeTimesOutAfterTwoSeconds() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.signIn());
    w.server.script(QStringLiteral("GET"), w.server.api(kRuntimeConfig), devbackend::Reply::neverAnswer());
    w.server.clearLog();
    bool restored = true, done = false;
    auto run = [&]() -> QCoro::Task<void> {
      restored = co_await w.root->reconnect();
      done = true;
    };
    auto task = run();
    // Each attempt waits (600, 900, 1800 ms) and then gives the probe its 2 s.
    for (int i = 0; i < 400 && !done; ++i) {
      clock.advance(100);
      QTest::qWait(5);
    }
    QVERIFY(done);
    QVERIFY(!restored);
    QCOMPARE(w.server.requestsTo(w.server.api(kRuntimeConfig)).size(), 3);
    QCOMPARE(w.firstIndexOf(w.listPath()), -1);
  }
};

QTEST_MAIN(HomeSessionTest)
#include "tst_home_session.moc"
