// The session's reactions to the backend's realtime events (forced sign-out versus quiet
// refresh, the target rule, broadcasts) and to refused credentials reported on the
// window's connectivity stream.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "core/services/api_service.h"
#include "core/services/app_connectivity_service.h"
#include "session_fixture.h"

using namespace authtest;
using devbackend::Reply;

class SessionEventsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<StandIn> standIn;
  std::unique_ptr<TestClock> clock;
  std::unique_ptr<SessionWindow> window;
  // Counts how often the session asked for the login screen through the navigator that signedIn
  // installs.
  int navigations = 0;

  // A signed-in window (operator 10001) whose realtime channel is up.
  SessionWindow &signedIn() {
    window = std::make_unique<SessionWindow>(*clock, AppWindowScope::primary(), *standIn);
    window->start();
    window->restore();
    // The check macros leave the enclosing function with a bare return, which does not compile in
    // a function that returns a reference. The lambda takes that return instead, so a failure is
    // recorded but signedIn carries on.
    [&] { QVERIFY(window->signInAsAgent(*standIn)); }();
    [&] { QTRY_COMPARE(window->ws().connectionState(), ConnectionState::connected); }();
    // The client calling itself connected is not enough. The server must also count the socket, or
    // a frame pushed right away could reach nobody.
    [&] { QTRY_COMPARE(standIn->server->clientCount(), 1); }();
    // Returning true tells the session that the login screen was shown, so it does not try again.
    window->auth->setLoginNavigator([this] {
      ++navigations;
      return true;
    });
    return *window;
  }

  // Lets pushed frames arrive and the started work run; then the navigation frame.
  void settle() {
    // The order matters: the frame has to arrive and its work has to request a navigation frame
    // before the clock is advanced, otherwise the advance has nothing to fire.
    QTest::qWait(80);
    clock->advance(AuthProvider::kFrameMs);
    QTest::qWait(20);
  }

 private slots:
  void init() {
    standIn = std::make_unique<StandIn>();
    clock = std::make_unique<TestClock>(QDateTime::currentMSecsSinceEpoch());
    // The server reads the same clock as the window, so both agree on the time when a test
    // advances it.
    standIn->server->setClock([c = clock.get()] { return c->nowMs(); });
    navigations = 0;
  }
  void cleanup() {
    // The window goes first because it was built on the other two.
    window.reset();
    clock.reset();
    standIn.reset();
  }

  // Each row is judged for operator 7. The broadcast column says whether an event that names
  // nobody is meant for everyone.
  void targetRule_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("broadcast");
    QTest::addColumn<bool>("targets");
    QTest::newRow("no members, broadcast") << QByteArray("{}") << true << true;
    QTest::newRow("no members, strict") << QByteArray("{}") << false << false;
    // Null members count as missing, so the event still names nobody and the broadcast setting
    // decides.
    QTest::newRow("all null, broadcast") << QByteArray(R"({"cs_account_id":null,"account_id":null})") << true << true;
    QTest::newRow("account_id 8") << QByteArray(R"({"account_id":8})") << true << false;
    QTest::newRow("target_account_id text 7") << QByteArray(R"({"target_account_id":" 7 "})") << false << true;
    // Ids are read as tolerantly as in the profile: 7.9 truncates to 7, and the padded text in the
    // row above is trimmed to 7.
    QTest::newRow("cs_account_id 7.9") << QByteArray(R"({"cs_account_id":7.9})") << false << true;
    // A member that is present but unreadable still means the event was aimed at someone, so it
    // neither matches nor counts as a broadcast.
    QTest::newRow("unparsable is no broadcast") << QByteArray(R"({"account_id":"x"})") << true << false;
    // account_id also names TikTok accounts: an operator-specific member decides alone.
    QTest::newRow("tiktok account 7 for operator 9")
        << QByteArray(R"({"cs_account_id":9,"account_id":7})") << true << false;
    // The operator member matches 7, and the 3 in account_id is not consulted.
    QTest::newRow("target_cs_account_id decides")
        << QByteArray(R"({"target_cs_account_id":"7","account_id":3})") << false << true;
    // One matching operator member is enough: 9 does not match, but 7 does.
    QTest::newRow("second operator member matches")
        << QByteArray(R"({"cs_account_id":9,"target_cs_account_id":7})") << false << true;
  }
  void targetRule() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, broadcast);
    QFETCH(bool, targets);
    const json::object map = json::parse(payload).as_object();
    QCOMPARE(AuthProvider::eventTargetsOperator(map, 7, broadcast), targets);
    // Without a known operator id nothing is a target, not even a broadcast.
    QVERIFY(!AuthProvider::eventTargetsOperator(map, std::nullopt, true));
  }

  void reasons() {
    // A message that is present but blank leads to the default text; the reason x beside it is not
    // used. The next case has no message at all, and there the trimmed reason is taken.
    QCOMPARE(AuthProvider::forceLogoutReason(json::parse(R"({"message":"  ","reason":"x"})").as_object()),
             QStringLiteral("账号状态已变化"));
    QCOMPARE(AuthProvider::forceLogoutReason(json::parse(R"({"reason":" 另一台设备登录 "})").as_object()),
             QStringLiteral("另一台设备登录"));
    QCOMPARE(AuthProvider::lockedReason(json::parse(R"({"reason":"   "})").as_object()),
             QStringLiteral("当前客服账号已被锁定"));
  }

  // A 401 is enough by itself. A 403 can also mean a plain lack of permission, so it counts only
  // when its message speaks of credentials, and a report without a status is judged by its message
  // alone.
  void credentialRefusalFilter_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("taken");
    QTest::newRow("401") << 401 << "" << true;
    QTest::newRow("403 without keywords") << 403 << "禁止访问" << false;
    // The capitals show that keywords are matched without regard to case.
    QTest::newRow("403 about the token") << 403 << "Invalid TOKEN" << true;
    QTest::newRow("no status, 鉴权") << 0 << "WebSocket 握手鉴权失败，请重新登录" << true;
    QTest::newRow("登录失效") << 0 << "登录失效" << true;
    QTest::newRow("empty") << 0 << "  " << false;
  }
  void credentialRefusalFilter() {
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, taken);
    AppConnectivityEvent e;
    e.state = AppConnectivityState::authInvalid;
    e.message = message;
    // A 0 in the row means no status, so the optional member is left unset.
    if (status) e.statusCode = status;
    QCOMPARE(AuthProvider::isCredentialRefusal(e), taken);
    // The same event in another state must be refused, whatever its status and message say.
    e.state = AppConnectivityState::offline;
    QVERIFY(!AuthProvider::isCredentialRefusal(e));
  }

  void eightHandlersRegisteredOnceAndRemovedOnDispose() {
    auto &w = signedIn();
    // The window's message store listens to some of the same types; the session's own
    // handler is the one that dispose removes.
    QHash<QString, int> before;
    for (const QString &type : AuthProvider::sessionEventTypes()) {
      before.insert(type, w.ws().handlerCount(type));
      // At least one handler has to exist beforehand, or the drop by one after dispose would prove
      // nothing.
      QVERIFY(before.value(type) >= 1);
    }
    QCOMPARE(AuthProvider::sessionEventTypes().size(), 8);
    w.auth->dispose();
    for (const QString &type : AuthProvider::sessionEventTypes())
      QCOMPARE(w.ws().handlerCount(type), before.value(type) - 1);
  }

  void forceLogoutBroadcastSignsOutAndShowsLogin() {
    auto &w = signedIn();
    standIn->push("force_logout", "{}");
    // The session stops being signed in before the sign-out work has ended, so both conditions are
    // awaited. Only then does settle run the frame that shows the login screen.
    QTRY_VERIFY(!w.auth->isSignedIn());
    QTRY_VERIFY(!w.auth->isLoggingOut());
    settle();
    QCOMPARE(navigations, 1);
    QCOMPARE(standIn->logoutCount(), 1);
  }

  // The signed-in operator is 10001. The last row carries that number only in account_id, next to
  // an operator member naming 10002, so the session must stay.
  void forceLogoutTargets_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("signsOut");
    QTest::newRow("another operator's account_id") << QByteArray(R"({"account_id":8})") << false;
    QTest::newRow("target_account_id as text") << QByteArray(R"({"target_account_id":"10001"})") << true;
    QTest::newRow("tiktok account equal to the operator id")
        << QByteArray(R"({"cs_account_id":10002,"account_id":10001})") << false;
  }
  void forceLogoutTargets() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, signsOut);
    auto &w = signedIn();
    standIn->push("force_logout", payload);
    settle();
    QTRY_COMPARE(!w.auth->isSignedIn(), signsOut);
    // For rows that expect no sign-out the check above passes at once. This wait gives a late
    // sign-out time to show before the state is compared again.
    QTest::qWait(50);
    QCOMPARE(w.auth->isSignedIn(), !signsOut);
  }

  void deletedAndLocked() {
    auto &w = signedIn();
    standIn->push("cs_account_deleted", "{}");  // no broadcast for this type
    settle();
    QVERIFY(w.auth->isSignedIn());
    // The lock names this operator, and its blank reason does not stop the sign-out.
    standIn->push("cs_account_locked", R"({"cs_account_id":10001,"reason":"   "})");
    QTRY_VERIFY(!w.auth->isSignedIn());
  }

  void lockedFromTheBackendRevokesAndPushes() {
    auto &w = signedIn();
    // The stand-in's own lock: it pushes cs_account_locked and revokes the session.
    QNetworkAccessManager nam;
    QNetworkRequest request(standIn->server->origin().resolved(QUrl("/__dev/operators/10001/lock")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(request, QByteArray(R"({"reason":"违规操作"})"));
    QTRY_VERIFY(reply->isFinished());
    reply->deleteLater();
    QTRY_VERIFY(!w.auth->isSignedIn());
    // The session is gone on the server as well, not just in the window.
    QCOMPARE(standIn->activeSessions(), 0);
  }

  // A quiet refresh shows up as one more profile request while the session stays signed in.
  // Permission changes accept a broadcast, account updates need a matching target, and the three
  // policy events refresh whatever account they name.
  void quietRefreshes() {
    auto &w = signedIn();
    const int before = standIn->profileCount();
    standIn->push("permission_changed", "{}");  // broadcast
    QTRY_COMPARE(standIn->profileCount(), before + 1);
    standIn->push("permission_changed", R"({"cs_account_id":10002})");
    standIn->push("cs_account_updated", "{}");  // strict: no target, nothing
    // Absence can only be shown by waiting: neither of the two frames above may have caused a
    // request by then.
    QTest::qWait(100);
    QCOMPARE(standIn->profileCount(), before + 1);
    standIn->push("cs_account_updated", R"({"target_cs_account_id":10001})");
    QTRY_COMPARE(standIn->profileCount(), before + 2);
    int expected = before + 2;
    for (const char *type :
         {"cs_security_policy_updated", "cs_global_security_policy_updated", "cs_global_policy_applied"}) {
      standIn->push(type, R"({"cs_account_id":424242})");
      ++expected;
      // The count is awaited inside the loop so that each type is seen to cause its own request,
      // ending at before + 5.
      QTRY_COMPARE(standIn->profileCount(), expected);
    }
    QVERIFY(w.auth->isSignedIn());
  }

  // A flood of policy events refreshes the profile once, and once more behind it.
  void policyStormIsCoalesced() {
    auto &w = signedIn();
    const int before = standIn->profileCount();
    const int received = w.ws().stats().messagesReceived;
    const QString profile = standIn->server->api("/cs-workstation/profile");
    // The first profile request is left hanging, so the whole flood arrives while a refresh is
    // still in progress.
    standIn->server->script("GET", profile, Reply::neverAnswer(), 1);
    constexpr int kEvents = 2000;
    for (int i = 0; i < kEvents; ++i) standIn->push("cs_global_policy_applied", "{}");
    // Every event must have been received before the requests are counted; otherwise a count of
    // one might only mean that frames were still on their way.
    QTRY_COMPARE(w.ws().stats().messagesReceived, received + kEvents);
    QTest::qWait(50);
    QCOMPARE(standIn->profileCount(), before + 1);  // the first one hangs
    // Advancing the test clock by the receive timeout ends the hanging request, which lets the
    // single queued refresh start.
    clock->advance(w.runtime->service<ApiService>().standardTimeouts().receiveMs);
    QTRY_COMPARE(standIn->profileCount(), before + 2);  // the queued one follows
    QTest::qWait(100);
    QCOMPARE(standIn->profileCount(), before + 2);
    // Nothing stays stuck: the next event refreshes again.
    standIn->push("cs_global_policy_applied", "{}");
    // A refresh that timed out must not block later ones.
    QTRY_COMPARE(standIn->profileCount(), before + 3);
    QVERIFY(w.auth->isSignedIn());
  }

  void permissionChangeReachesTheFlags() {
    auto &w = signedIn();
    // The flag has to start as true, or the later change to false could not be seen.
    QVERIFY(w.auth->canSendMessages());
    QSignalSpy changed(w.auth.get(), &AuthProvider::changed);
    QNetworkAccessManager nam;
    QNetworkRequest request(standIn->server->origin().resolved(QUrl("/__dev/operators/10001/permissions")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(request, QByteArray(R"({"can_send_messages":false})"));
    QTRY_VERIFY(reply->isFinished());
    reply->deleteLater();
    QTRY_VERIFY(!w.auth->canSendMessages());
    QTRY_VERIFY(changed.count() >= 1);  // the notice follows once the profile is saved
    QVERIFY(w.auth->isSignedIn());
  }

  void failedQuietRefreshKeepsTheProfile() {
    auto &w = signedIn();
    standIn->server->script("GET", standIn->server->api("/cs-workstation/profile"), Reply::error(500, "忙"), 1);
    standIn->push("cs_global_policy_applied", "{}");
    QTRY_COMPARE(standIn->profileCount(), 1);
    QTest::qWait(50);
    QVERIFY(w.auth->isSignedIn());
    // The operator's id is still there after the failure, so the old profile was not cleared.
    QCOMPARE(w.auth->userId(), 10001);
  }

  void nothingWhileSignedOut() {
    auto &w = signedIn();
    auto out = run(w.auth->logout());
    QTRY_VERIFY(out->settled);
    // A channel connected by hand (the session is signed out).
    auto c = run(w.ws().connect("not-a-session-token"));
    QTRY_VERIFY(c->settled);
    // The hand-made connection has to be up on the server. Without it the pushes below would be
    // lost and the test would pass without testing anything.
    QTRY_COMPARE(standIn->server->clientCount(), 1);
    const int profiles = standIn->profileCount();
    standIn->push("cs_global_policy_applied", "{}");
    standIn->push("force_logout", "{}");
    settle();
    QCOMPARE(standIn->profileCount(), profiles);
    // The one logout is the explicit call above. It does not navigate either, which is why
    // navigations stays at 0.
    QCOMPARE(standIn->logoutCount(), 1);
    QCOMPARE(navigations, 0);
  }

  void twoForceLogoutsRunOneSignOut() {
    auto &w = signedIn();
    // The delayed logout answer keeps the first sign-out running, giving the second event a chance
    // to arrive in the middle of it.
    standIn->server->script("POST", standIn->server->api("/auth/cs-workstation/logout"),
                            Reply::json(200, boost::json::object{{"code", 200}}).withDelay(150), 1);
    standIn->push("force_logout", R"({"message":"one"})");
    standIn->push("force_logout", R"({"message":"two"})");
    QTRY_VERIFY(!w.auth->isSignedIn());
    QTRY_VERIFY(!w.auth->isLoggingOut());
    settle();
    QCOMPARE(standIn->logoutCount(), 1);
    QCOMPARE(navigations, 1);
  }

  void authInvalidReports() {
    auto &w = signedIn();
    auto &connectivity = w.runtime->service<AppConnectivityService>();
    // A 403 whose message has no credential keyword is not a refusal, so the session survives it.
    connectivity.reportState("禁止访问", AppConnectivitySource::api, AppConnectivityState::authInvalid, 403);
    QTest::qWait(50);
    QVERIFY(w.auth->isSignedIn());
    connectivity.reportState("登录鉴权失效", AppConnectivitySource::api, AppConnectivityState::authInvalid, 401);
    // The repeated report comes before the first can be worked off, and the two together must lead
    // to one logout request and one navigation.
    connectivity.reportState("登录鉴权失效", AppConnectivitySource::api, AppConnectivityState::authInvalid, 401);
    QTRY_VERIFY(!w.auth->isSignedIn());
    QTRY_VERIFY(!w.auth->isHandlingAuthInvalid());
    settle();
    QCOMPARE(standIn->logoutCount(), 1);
    QCOMPARE(navigations, 1);
    // Signed out: a further report does nothing.
    connectivity.reportState("登录鉴权失效", AppConnectivitySource::api, AppConnectivityState::authInvalid, 401);
    settle();
    QCOMPARE(standIn->logoutCount(), 1);
  }

  void revokedTokenEndsTheSessionThroughTheRestClient() {
    auto &w = signedIn();
    // Another device took the session over: the stand-in revokes the token.
    QNetworkAccessManager nam;
    QNetworkRequest request(standIn->server->origin().resolved(QUrl("/__dev/operators/10001/force-logout")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Nobody receives the push (dropped first), so the next REST call meets the 401.
    standIn->server->dropClients();
    // The drop must be noticed before the token is revoked. If the channel were still up, the push
    // could end the session and the REST path would not be tested.
    QTRY_VERIFY(w.ws().connectionState() != ConnectionState::connected);
    QNetworkReply *reply = nam.post(request, QByteArray("{}"));
    QTRY_VERIFY(reply->isFinished());
    reply->deleteLater();
    auto refresh = run(w.auth->refreshUserInfo());
    QTRY_VERIFY(refresh->settled);
    // The refresh settles with an error, and that refused call is what ends the session.
    QVERIFY(!refresh->error.isEmpty());
    QTRY_VERIFY(!w.auth->isSignedIn());
  }

  void navigatorNotReadyIsRetriedForTenFrames() {
    auto &w = signedIn();
    int tries = 0;
    // The navigator fails three times and succeeds on the fourth try.
    w.auth->setLoginNavigator([&tries] { return ++tries >= 4; });
    standIn->push("force_logout", "{}");
    QTRY_VERIFY(!w.auth->isSignedIn());
    QTRY_VERIFY(!w.auth->isLoggingOut());
    // Real time for the sign-out to ask for its first frame; the clock steps below then give one
    // try per frame.
    QTest::qWait(30);
    for (int i = 0; i < 12; ++i) clock->advance(AuthProvider::kFrameMs);
    // Twelve frames were run but only four tries made, so retrying stops at the first success.
    QCOMPARE(tries, 4);

    // Never ready: ten tries, then only logged.
    auto again = run(w.auth->init(w.messages.get()));
    QTRY_VERIFY(again->settled);
    // The earlier sign-out ended the session, so the same window signs in again for the second
    // half.
    QVERIFY(w.signInAsAgent(*standIn));
    QTRY_COMPARE(w.ws().connectionState(), ConnectionState::connected);
    tries = 0;
    w.auth->setLoginNavigator([&tries] {
      ++tries;
      return false;
    });
    standIn->push("force_logout", "{}");
    QTRY_VERIFY(!w.auth->isSignedIn());
    QTRY_VERIFY(!w.auth->isLoggingOut());
    QTest::qWait(30);
    // Twenty frames go well past the limit, so a count of exactly ten shows that the retries end.
    for (int i = 0; i < 20; ++i) clock->advance(AuthProvider::kFrameMs);
    QCOMPARE(tries, 10);
  }

  void loginScreenRequestedWithoutANavigator() {
    auto &w = signedIn();
    // An empty function removes the navigator that signedIn installed. The session then has to
    // announce the need for a login screen with its signal, exactly once.
    w.auth->setLoginNavigator({});
    QSignalSpy requested(w.auth.get(), &AuthProvider::loginScreenRequested);
    standIn->push("force_logout", "{}");
    QTRY_VERIFY(!w.auth->isSignedIn());
    QTRY_VERIFY(!w.auth->isLoggingOut());
    settle();
    QCOMPARE(requested.count(), 1);
  }
};

// No GUI application is needed, but the sockets and timed waits do need the event loop that the
// core application provides.
QTEST_GUILESS_MAIN(SessionEventsTest)
#include "tst_session_events.moc"
