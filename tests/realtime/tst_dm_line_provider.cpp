// The DM line state holder against the stand-in: snapshot sync triggers and spacing,
// automatic connects and credential refreshes, the operator's refresh and reconnect with
// their guards and reconcile passes, the realtime events, and the liveness of background
// passes once the holder is released. Timers run on the TestClock; HTTP and WebSocket I/O
// are real.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "core/providers/account_source.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/services/api_service.h"
#include "core/utils/dm_line_rules.h"
#include "devbackend/demo_data.h"
#include "devbackend/reply.h"
#include "devbackend/route_registry.h"
#include "realtime_fixture.h"
#include "test_language.h"

using namespace realtime_test;
using devbackend::Reply;
using devbackend::Request;

namespace {

class FakeAccounts : public AccountSource {
 public:
  QList<Account> list;
  int revision = 0;
  QList<Account> accounts() const override { return list; }
  std::optional<Account> getAccountById(const QString &id) const override {
    for (const Account &a : list)
      if (a.id == id) return a;
    return std::nullopt;
  }
  int bindingRevision() const override { return revision; }
  QSet<QString> lastRemovedAccountIds() const override { return {}; }
  void set(QList<Account> accounts) {
    list = std::move(accounts);
    emit changed();
  }
};

Account account(const QString &id, const QString &status = QStringLiteral("on"), bool loggedIn = true) {
  Account a;
  a.id = id;
  a.status = status;
  a.isLoggedIn = loggedIn;
  return a;
}

json::object O(const char *text) { return json::parse(QByteArray(text)).as_object(); }

// The stand-in's DM line endpoints, answered from what the test sets.
struct DmBackend {
  devbackend::Server &server;
  json::array snapshots;
  int listStatus = 200;
  int listDelayMs = 0;           // real time the stand-in takes to answer the snapshot list
  std::function<void()> onList;  // called as each list request arrives
  json::object connectReply = O(R"({"status":"connecting"})");
  int connectStatus = 200;
  QString connectRefusal = QStringLiteral("连接失败");  // the message of a refused connect
  int connectDelayMs = 0;           // real time the stand-in takes to answer a connect
  std::function<void()> onConnect;  // called as each connect arrives
  json::object refreshReply = O(R"({"status":"queued_auth"})");
  int refreshStatus = 200;
  int refreshDelayMs = 0;
  std::function<void()> onRefresh;
  int reportStatus = 200;

  explicit DmBackend(devbackend::Server &s) : server(s) {
    server.route(QStringLiteral("GET"), server.api(QStringLiteral("/tiktok-dm/accounts/connectable")),
                 [this](const Request &) {
                   if (onList) onList();
                   if (listStatus != 200) return Reply::error(listStatus, QStringLiteral("服务异常"));
                   return Reply::envelope(snapshots).withDelay(listDelayMs);
                 });
    server.route(QStringLiteral("POST"), server.api(QStringLiteral("/tiktok-dm/accounts/:id/connect")),
                 [this](const Request &) {
                   if (onConnect) onConnect();
                   if (connectStatus != 200) return Reply::error(connectStatus, connectRefusal);
                   return Reply::envelope(connectReply).withDelay(connectDelayMs);
                 });
    server.route(QStringLiteral("POST"), server.api(QStringLiteral("/tiktok-dm/accounts/:id/refresh-auth")),
                 [this](const Request &) {
                   if (onRefresh) onRefresh();
                   if (refreshStatus != 200) return Reply::error(refreshStatus, QStringLiteral("采集失败"));
                   return Reply::envelope(refreshReply).withDelay(refreshDelayMs);
                 });
    server.route(QStringLiteral("POST"), server.api(QStringLiteral("/tiktok-dm/accounts/:id/refresh-needed")),
                 [this](const Request &) {
                   if (reportStatus != 200) return Reply::error(reportStatus, QStringLiteral("回传失败"));
                   return Reply::envelope(nullptr);
                 });
  }
  int lists() const { return server.requestsTo(server.api(QStringLiteral("/tiktok-dm/accounts/connectable"))).size(); }
  int calls(const QString &id, const QString &op) const {
    return server
        .requestsTo(server.api(QStringLiteral("/tiktok-dm/accounts/%1/%2").arg(id, op)), QStringLiteral("POST"))
        .size();
  }
  json::object lastBody(const QString &id, const QString &op) const {
    return server.requestsTo(server.api(QStringLiteral("/tiktok-dm/accounts/%1/%2").arg(id, op))).last().jsonObject();
  }
};

struct DmFixture : Fixture {
  DmBackend backend{server};
  FakeAccounts accounts;
  ZazIzoVIProvider *dm = nullptr;

  DmFixture() { dm = &runtime->service<ZazIzoVIProvider>(); }
  ApiService &api() { return runtime->service<ApiService>(); }

  QString status(const QString &id) const {
    const auto e = dm->statusEntry(id);
    return e ? dm_line::trimmedText(*e, "status") : QStringLiteral("<none>");
  }
  QString field(const QString &id, std::string_view key) const {
    const auto e = dm->statusEntry(id);
    return e ? dm_line::rawText(json::find(*e, key)) : QString();
  }
  // Binds the accounts (a forced sync) and waits for the sync to end.
  void bindWith(QList<Account> list) {
    accounts.list = std::move(list);
    const int before = backend.lists();
    dm->bindAccountProvider(&accounts);
    QVERIFY(QTest::qWaitFor([&] { return backend.lists() == before + 1 && !dm->isSyncingConnectable(); }, 5000));
  }
  void waitIdle() {
    QTest::qWait(30);
    QVERIFY(QTest::qWaitFor([&] { return !dm->isSyncingConnectable(); }, 5000));
  }
};

// Accounts "1" to "count", each with a connected line on the stand-in: the list to bind.
QList<Account> connectedLines(DmFixture &f, int count) {
  QList<Account> list;
  for (int i = 1; i <= count; ++i) {
    f.backend.snapshots.push_back(
        O(QStringLiteral(R"({"account_id":"%1","connection_status":"connected","last_heartbeat_at":"x"})")
              .arg(i)
              .toUtf8()
              .constData()));
    list << account(QString::number(i));
  }
  return list;
}

}  // namespace

class DmLineProviderTest : public QObject {
  Q_OBJECT
 private slots:

  // ---- sync triggers ------------------------------------------------------------------

  void noAccountsNoRequestThenFirstPageSyncsOnceAfterDebounce() {
    DmFixture f;
    f.dm->bindAccountProvider(&f.accounts);
    QTest::qWait(50);
    QCOMPARE(f.backend.lists(), 0);
    f.dm->bindAccountProvider(&f.accounts);  // same store: nothing
    f.accounts.set({account("1")});
    f.clock.advance(500);
    f.accounts.set({account("1"), account("2")});  // within 900 ms: one sync
    f.clock.advance(899);
    QTest::qWait(30);
    QCOMPARE(f.backend.lists(), 0);
    f.clock.advance(1);
    QTRY_COMPARE(f.backend.lists(), 1);
    f.waitIdle();
    // Notifications that leave the DM-relevant fields alone do not sync.
    f.accounts.set(f.accounts.list);
    Account a = f.accounts.list.first();
    a.unreadCount = 9;
    f.accounts.set({a, f.accounts.list.last()});
    f.clock.advance(20000);
    QTest::qWait(30);
    QCOMPARE(f.backend.lists(), 1);
    // The binding revision is part of the signature.
    f.accounts.revision = 1;
    emit f.accounts.changed();
    f.clock.advance(900);
    QTRY_COMPARE(f.backend.lists(), 2);
  }

  void nonForcedSyncIsSpacedTenSecondsForcedIsNot() {
    DmFixture f;
    f.bindWith({account("1")});
    f.clock.advance(9000);
    auto out = startVoid(f.dm->ensureConnectableAccountsSnapshot());
    QTRY_VERIFY(out->done);
    QCOMPARE(f.backend.lists(), 1);
    // The channel reaching connected forces one.
    QVERIFY(f.connectNow());
    QTRY_COMPARE(f.backend.lists(), 2);
    f.waitIdle();
    f.clock.advance(10000);
    out = startVoid(f.dm->ensureConnectableAccountsSnapshot());
    QTRY_VERIFY(out->done);
    QCOMPARE(f.backend.lists(), 3);
  }

  void failedSyncKeepsSnapshotsAndSetsLastError() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"connected"})")};
    f.bindWith({account("1")});
    QCOMPARE(f.dm->connectableAccounts().size(), 1);
    f.backend.listStatus = 500;
    QSignalSpy changed(f.dm, &ZazIzoVIProvider::changed);
    auto out = startVoid(f.dm->ensureConnectableAccountsSnapshot());
    f.clock.advance(10000);
    out = startVoid(f.dm->ensureConnectableAccountsSnapshot());
    QTRY_VERIFY(out->done);
    QVERIFY(out->error.isEmpty());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(f.dm->connectableAccounts().size(), 1);
    QVERIFY(f.dm->lastErrorText().startsWith(QLatin1String("Exception: ")));
    QVERIFY(!f.dm->isSyncingConnectable());
  }

  // ---- merge pass and connection pass -------------------------------------------------

  void syncStoresEntriesAndConnectsLinesThatShouldRun() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"ready"})"),
                           O(R"({"account_id":"  ","connection_status":"ready"})"),
                           O(R"({"account_id":2,"connection_status":"disconnected","reason":"gone"})"),
                           O(R"({"account_id":"3","connection_status":"connected"})"),
                           O(R"({"account_id":"4","connection_status":"ready","dm_provider":"commercial"})")};
    f.backend.connectReply = O(R"({"already_active":1,"status":"offline"})");
    f.bindWith({account("1"), account("2"), account("3"), account("4")});
    QTRY_VERIFY(f.backend.calls("1", "connect") == 1 && f.backend.calls("2", "connect") == 1);
    QTRY_COMPARE(f.status("1"), QStringLiteral("connecting"));
    QTRY_COMPARE(f.status("2"), QStringLiteral("connecting"));
    QCOMPARE(f.field("1", "reason"), QStringLiteral("existing_connection"));
    QCOMPARE(f.field("1", "message"), QStringLiteral("托管连接已在运行"));
    QCOMPARE(f.backend.lastBody("1", "connect").size(), std::size_t(0));  // {} without force
    QCOMPARE(f.backend.calls("3", "connect"), 0);
    QCOMPARE(f.backend.calls("4", "connect"), 0);
    QCOMPARE(f.status("3"), QStringLiteral("connected"));
    QVERIFY(f.dm->connectedStableMarker("3"));
    QVERIFY(!f.dm->statusEntry(QStringLiteral("  ")));
    QCOMPARE(f.dm->connectableAccounts().size(), 5);

    // The next allowed automatic connect is 30 s after the attempt.
    f.backend.connectReply = O(R"({})");
    f.clock.advance(20000);
    startVoid(f.dm->ensureConnectableAccountsSnapshot());
    f.waitIdle();
    QTest::qWait(30);
    QCOMPARE(f.backend.calls("1", "connect"), 1);
    f.clock.advance(10000);
    startVoid(f.dm->ensureConnectableAccountsSnapshot());
    QTRY_COMPARE(f.backend.calls("1", "connect"), 2);
    // A reply without a status changes no entry.
    f.waitIdle();
    QTest::qWait(30);
    QCOMPARE(f.field("1", "message"), QStringLiteral("connectable_snapshot"));
  }

  // The automatic connect retries every 30 s: a line that keeps failing alike is logged once,
  // then reminded after 1 min, 2 min, 4 min … with the count since; another reason is said at
  // once (the pace starts over), and so is a connect that works again, once.
  void aRepeatedConnectFailureIsRemindedAtASlowingPace() {
    DmFixture f;
    const QRegularExpression first(QStringLiteral("^TikTok DM connect 失败\\(账号 1\\): [^(]*$"));
    auto reminder = [](int repeats) {
      return QRegularExpression(
          QStringLiteral("^TikTok DM connect 失败\\(账号 1\\): .* \\(上次记录后又失败 %1 次\\)$").arg(repeats));
    };
    QTest::failOnWarning(QRegularExpression(QStringLiteral("TikTok DM connect")));
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"ready"})")};
    f.backend.connectStatus = 500;
    int expected = 1;
    auto retry = [&] {
      f.clock.advance(30000);
      startVoid(f.dm->ensureConnectableAccountsSnapshot());
      ++expected;
      QTRY_COMPARE(f.backend.calls("1", "connect"), expected);
      f.waitIdle();
    };
    QTest::ignoreMessage(QtWarningMsg, first);
    f.bindWith({account("1")});
    QTRY_COMPARE(f.backend.calls("1", "connect"), 1);
    f.waitIdle();
    retry();  // 30 s: nothing
    QTest::ignoreMessage(QtWarningMsg, reminder(2));
    retry();  // 1 min: the first reminder
    for (int i = 0; i < 3; ++i) retry();  // 1.5 to 2.5 min: nothing
    QTest::ignoreMessage(QtWarningMsg, reminder(4));
    retry();  // 3 min: two minutes after the first reminder
    for (int i = 0; i < 7; ++i) retry();  // up to 6.5 min: nothing (the next one waits 4 min)
    QTest::ignoreMessage(QtWarningMsg, reminder(8));
    retry();  // 7 min

    f.backend.connectRefusal = QStringLiteral("账号未登录 TikTok");  // another reason: said at once
    QTest::ignoreMessage(QtWarningMsg, first);
    retry();
    retry();  // and not again 30 s later

    f.backend.connectStatus = 200;  // connected: said once
    f.backend.connectReply = O(R"({"status":"ready"})");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^TikTok DM connect 恢复\\(账号 1\\)$")));
    retry();
    retry();
    f.backend.connectStatus = 500;  // failing again: news again
    QTest::ignoreMessage(QtWarningMsg, first);
    retry();
  }

  // Several accounts that the backend refuses alike (not signed in to TikTok), each retried
  // every 30 s: the reason is logged once for all of them and reminded at the same slowing
  // pace (1 min, 3 min, 7 min), not once a minute for each.
  void manyAccountsFailingAlikeShareOnePace() {
    DmFixture f;
    const QRegularExpression first(QStringLiteral("^TikTok DM connect 失败\\(账号 \\d\\): [^(]*$"));
    const QRegularExpression reminder(
        QStringLiteral("^TikTok DM connect 失败\\(账号 \\d\\): .* \\(上次记录后又失败 \\d+ 次\\)$"));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("TikTok DM connect")));
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"ready"})"),
                           O(R"({"account_id":"2","connection_status":"ready"})"),
                           O(R"({"account_id":"3","connection_status":"ready"})")};
    f.backend.connectStatus = 500;
    int expected = 1;
    auto retry = [&] {
      f.clock.advance(30000);
      startVoid(f.dm->ensureConnectableAccountsSnapshot());
      ++expected;
      QTRY_COMPARE(f.backend.calls("3", "connect"), expected);
      f.waitIdle();
    };
    QTest::ignoreMessage(QtWarningMsg, first);
    f.bindWith({account("1"), account("2"), account("3")});
    QTRY_COMPARE(f.backend.calls("3", "connect"), 1);
    f.waitIdle();
    retry();  // 30 s
    QTest::ignoreMessage(QtWarningMsg, reminder);
    retry();  // 1 min
    for (int i = 0; i < 3; ++i) retry();
    QTest::ignoreMessage(QtWarningMsg, reminder);
    retry();  // 3 min
    for (int i = 0; i < 7; ++i) retry();
    QTest::ignoreMessage(QtWarningMsg, reminder);
    retry();  // 7 min
    for (int i = 0; i < 3; ++i) retry();  // to 8.5 min: nothing more
    QCOMPARE(f.backend.calls("1", "connect"), expected);
  }

  void needRefreshSnapshotStartsOneRefreshAndNoConnect() {
    DmFixture f;
    f.backend.snapshots = {
        O(R"({"account_id":"1","connection_status":"ready","need_refresh":1,"failure_reason":"expired"})"),
        O(R"({"account_id":"2","connection_status":"auth_paused"})")};
    f.bindWith({account("1"), account("2")});
    QTRY_COMPARE(f.backend.calls("1", "refresh-auth"), 1);
    QCOMPARE(json::text(json::find(f.backend.lastBody("1", "refresh-auth"), "reason")), QStringLiteral("expired"));
    QVERIFY(!json::find(f.backend.lastBody("1", "refresh-auth"), "manual"));
    QTRY_COMPARE(f.status("1"), QStringLiteral("queued_auth"));
    QVERIFY(f.dm->hasRefreshGuard("1"));
    QCOMPARE(f.dm->refreshingAccountIds(), QStringList{"1"});
    // Drop the in-flight state: a second sync within 120 s still starts no refresh.
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"need_refresh","need_refresh":true})")};
    f.clock.advance(60000);
    f.waitIdle();
    QCOMPARE(f.backend.calls("1", "refresh-auth"), 1);
    QCOMPARE(f.backend.calls("1", "connect"), 0);
    QCOMPARE(f.backend.calls("2", "connect"), 0);
    QCOMPARE(f.backend.calls("2", "refresh-auth"), 0);
  }

  void mergePassReleasesTheGuardOnlyOnTerminalStatus() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"refreshing"})")};
    f.bindWith({account("1")});
    auto out = startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    QVERIFY(f.dm->hasRefreshGuard("1"));
    auto sync = [&] {
      f.clock.advance(10000);
      startVoid(f.dm->ensureConnectableAccountsSnapshot());
      f.waitIdle();
    };
    sync();
    QVERIFY(f.dm->hasRefreshGuard("1"));
    QCOMPARE(f.dm->refreshingAccountIds(), QStringList{"1"});
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"refresh_failed"})")};
    sync();
    QVERIFY(!f.dm->hasRefreshGuard("1"));
    QVERIFY(f.dm->refreshingAccountIds().isEmpty());
  }

  // ---- credential refresh ---------------------------------------------------------------

  void operatorActionsAreGuarded_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("bind");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank id") << "  " << true << "账号 ID 不能为空";
    QTest::newRow("no list") << "1" << false << "账号列表尚未初始化，暂时无法刷新私信连接";
    QTest::newRow("unknown") << "9" << true << "账号信息不存在，无法刷新私信连接";
    QTest::newRow("expired") << "2" << true << "账号已离线，无法连接 DM";
    QTest::newRow("abnormal") << "3" << true << "账号状态异常，无法连接 DM";
  }
  void operatorActionsAreGuarded() {
    QFETCH(QString, id);
    QFETCH(bool, bind);
    QFETCH(QString, message);
    DmFixture f;
    if (bind) f.bindWith({account("1"), account("2", "expired"), account("3", "frozen")});
    auto out = startVoid(f.dm->refreshAccessKeyForAccount(id));
    QTRY_VERIFY(out->done);
    QCOMPARE(out->error, message);
    QVERIFY(!f.dm->statusEntry(id.trimmed()));
    QTest::qWait(30);
    QCOMPARE(f.backend.calls(id.trimmed(), "refresh-auth"), 0);
  }

  void guardPassesOnInAnyCase() {
    DmFixture f;
    f.bindWith({account("1", " ON ")});
    auto out = startVoid(f.dm->reconnectAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    QVERIFY(out->error.isEmpty());
    QCOMPARE(json::find(f.backend.lastBody("1", "connect"), "force")->as_bool(), true);
  }

  void refreshReplyStatus_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("guard");
    QTest::addColumn<bool>("refreshing");
    QTest::newRow("no status") << R"({})"
                               << "refreshing" << true << true;
    QTest::newRow("READY ") << R"({"status":"READY "})"
                            << "queued_auth" << true << true;
    QTest::newRow("auth_paused") << R"({"status":"auth_paused"})"
                                 << "auth_paused" << false << false;
    QTest::newRow("connected") << R"({"status":"connected"})"
                               << "connected" << false << false;
  }
  void refreshReplyStatus() {
    QFETCH(QString, reply);
    QFETCH(QString, status);
    QFETCH(bool, guard);
    QFETCH(bool, refreshing);
    DmFixture f;
    f.bindWith({account("1")});
    f.backend.refreshReply = json::parse(reply.toUtf8()).as_object();
    auto out = startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    QCOMPARE(f.status("1"), status);
    QCOMPARE(f.dm->hasRefreshGuard("1"), guard);
    QCOMPARE(f.dm->refreshingAccountIds().contains("1"), refreshing);
    QCOMPARE(json::find(f.backend.lastBody("1", "refresh-auth"), "manual")->as_bool(), true);
    QCOMPARE(f.field("1", "trigger_reason"), QStringLiteral("手动触发刷新"));
    if (status == QLatin1String("auth_paused")) QCOMPARE(f.field("1", "manual_auth_required"), QStringLiteral("true"));
    // A second manual refresh while one is in flight sends nothing.
    if (refreshing) {
      auto again = startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("1")));
      QTRY_VERIFY(again->done);
      QTest::qWait(30);
      QCOMPARE(f.backend.calls("1", "refresh-auth"), 1);
    }
  }

  // The guards share one timer: armed a second apart, each expires exactly 120 s after its
  // own capture, in that order, and the first one's release (its line connected) leaves the
  // others' moments as they were.
  void guardsExpireEachAtItsOwnTimeAfterAnEarlierOneIsReleased() {
    DmFixture f;
    f.bindWith({account("1"), account("2"), account("3")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.backend.refreshReply = O(R"({"status":"queued_auth"})");
    const qint64 t0 = f.clock.nowMs();
    for (int i = 1; i <= 3; ++i) {
      const QString id = QString::number(i);
      startVoid(f.dm->refreshAccessKeyForAccount(id));
      QTRY_VERIFY(f.dm->hasRefreshGuard(id));
      if (i < 3) f.clock.advance(1000);
    }
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"), O(R"({"account_id":"1","status":"connected"})"));
    QTRY_VERIFY(!f.dm->hasRefreshGuard("1"));
    const int guard = ZazIzoVIProvider::kServerAuthGuardMs;
    f.clock.advance(t0 + 1000 + guard - 1 - f.clock.nowMs());
    QVERIFY(f.dm->hasRefreshGuard("2"));
    QVERIFY(f.status("2") != QLatin1String("need_refresh"));
    f.clock.advance(1);
    QVERIFY(!f.dm->hasRefreshGuard("2"));
    QCOMPARE(f.field("2", "reason"), QStringLiteral("server_auth_refresh_timeout"));
    QVERIFY(f.dm->hasRefreshGuard("3"));
    f.clock.advance(999);
    QVERIFY(f.dm->hasRefreshGuard("3"));
    f.clock.advance(1);
    QVERIFY(!f.dm->hasRefreshGuard("3"));
    QCOMPARE(f.field("3", "reason"), QStringLiteral("server_auth_refresh_timeout"));
    QVERIFY(f.field("1", "reason") != QLatin1String("server_auth_refresh_timeout"));
    QVERIFY(f.dm->refreshingAccountIds().isEmpty());
  }

  void guardExpiryTurnsAStuckCaptureIntoNeedRefresh() {
    DmFixture f;
    f.bindWith({account("1"), account("2")});
    f.backend.refreshReply = O(R"({"status":"queued_auth"})");
    startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("1")));
    startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("2")));
    QTRY_VERIFY(f.dm->hasRefreshGuard("1") && f.dm->hasRefreshGuard("2"));
    // Account 2 moves on through an event that does not clear the guard.
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"), O(R"({"account_id":"2","status":"connecting"})"));
    QTRY_COMPARE(f.status("2"), QStringLiteral("connecting"));
    const int lists = f.backend.lists();
    f.clock.advance(120000);
    QCOMPARE(f.status("1"), QStringLiteral("need_refresh"));
    QCOMPARE(f.field("1", "reason"), QStringLiteral("server_auth_refresh_timeout"));
    // Account 2 had moved on: its line is left alone (the list the expiry fetches may
    // already have come back and said where it stands now).
    QVERIFY2(f.status("2") != QLatin1String("need_refresh"), qPrintable(f.status("2")));
    QVERIFY(f.dm->refreshingAccountIds().isEmpty());
    QTRY_VERIFY(f.backend.lists() > lists);
  }

  void failedSubmitsReportRefreshNeededAtMostEveryTwoMinutes() {
    DmFixture f;
    f.bindWith({account("1")});
    f.backend.refreshStatus = 500;
    auto submit = [&] {
      auto out = startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("1")));
      QVERIFY(QTest::qWaitFor([&] { return out->done; }, 5000));
      QVERIFY(out->error.isEmpty());
    };
    submit();
    QCOMPARE(f.status("1"), QStringLiteral("refresh_failed"));
    QVERIFY(f.dm->lastErrorText().startsWith(QStringLiteral("提交服务端授权采集失败: ")));
    QVERIFY(f.dm->refreshingAccountIds().isEmpty());
    QCOMPARE(f.backend.calls("1", "refresh-needed"), 1);
    QCOMPARE(json::text(json::find(f.backend.lastBody("1", "refresh-needed"), "reason")), f.dm->lastErrorText());
    f.clock.advance(60000);
    submit();
    QCOMPARE(f.backend.calls("1", "refresh-needed"), 1);
    f.clock.advance(60000);
    submit();
    QCOMPARE(f.backend.calls("1", "refresh-needed"), 2);
    // A failed report is not recorded: the next failure reports again.
    f.backend.reportStatus = 500;
    f.clock.advance(120000);
    submit();
    f.backend.reportStatus = 200;
    submit();
    QCOMPARE(f.backend.calls("1", "refresh-needed"), 4);
    // A later successful submit clears the error.
    f.backend.refreshStatus = 200;
    submit();
    QVERIFY(f.dm->lastErrorText().isEmpty());
  }

  void credentialReconcileFallsBackToTheEarlierConnectedStatus() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"connected","last_heartbeat_at":"x"})")};
    f.bindWith({account("1")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    QCOMPARE(f.status("1"), QStringLiteral("connected"));
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"queued_auth"})")};
    f.backend.connectReply = O(R"({})");  // the pass's own auto-connect changes no entry
    auto out = startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    // The pass's first forced sync (900 ms on, shared by the reconciles asking within the quiet time).
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncQuietMs);
    f.waitIdle();
    QCOMPARE(f.status("1"), QStringLiteral("refreshing"));
    // Line 1 reports success: the account leaves the refreshing set, still in progress.
    f.server.pushEvent(QStringLiteral("dm_connection_refresh_progress"),
                       O(R"({"account_id":"1","status":"succeeded"})"));
    QTRY_COMPARE(f.status("1"), QStringLiteral("connecting"));
    // The second forced sync: the snapshot still shows the capture queued.
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncQuietMs);
    f.waitIdle();
    QTRY_COMPARE(f.field("1", "message"), QStringLiteral("连接状态回流延迟，已回退到最近可用状态"));
    QCOMPARE(f.status("1"), QStringLiteral("connected"));
  }

  // Many captures share their first sync; their lines then settle by their own events, and
  // only a line that reads connecting again when its second wait ends syncs once more and is
  // settled by that list.
  void onlyCapturesStillConnectingAfterTheirSecondWaitSyncAgain() {
    constexpr int kCaptures = 30;
    DmFixture f;
    f.bindWith(connectedLines(f, kCaptures));
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.backend.snapshots.clear();
    for (int i = 1; i <= kCaptures; ++i)
      f.backend.snapshots.push_back(
          O(QStringLiteral(R"({"account_id":"%1","connection_status":"queued_auth"})").arg(i).toUtf8().constData()));
    f.backend.connectReply = O(R"({})");
    for (int i = 1; i <= kCaptures; ++i) {
      auto out = startVoid(f.dm->refreshAccessKeyForAccount(QString::number(i)));
      QTRY_VERIFY(out->done);
    }
    const int lists = f.backend.lists();
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncQuietMs);
    QTRY_VERIFY(f.backend.lists() == lists + 1 && !f.dm->isSyncingConnectable());
    // Every line reports connected; then line 7 reports reconnecting, and its backend line
    // has failed meanwhile.
    for (int i = 1; i <= kCaptures; ++i)
      f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                         O(QStringLiteral(R"({"account_id":"%1","status":"connected"})").arg(i).toUtf8().constData()));
    QTRY_COMPARE(f.status(QString::number(kCaptures)), QStringLiteral("connected"));
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                       O(R"({"account_id":"7","status":"reconnecting"})"));
    QTRY_COMPARE(f.status("7"), QStringLiteral("reconnecting"));
    f.backend.snapshots.clear();
    for (int i = 1; i <= kCaptures; ++i)
      f.backend.snapshots.push_back(O(QStringLiteral(R"({"account_id":"%1","connection_status":"%2"})")
                                          .arg(i)
                                          .arg(i == 7 ? "connect_failed" : "connected")
                                          .toUtf8()
                                          .constData()));
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncQuietMs);
    QTRY_VERIFY(f.backend.lists() == lists + 2 && !f.dm->isSyncingConnectable());
    QTRY_COMPARE(f.status("7"), QStringLiteral("connect_failed"));
    for (int i = 1; i <= kCaptures; ++i)
      if (i != 7) QCOMPARE(f.status(QString::number(i)), QStringLiteral("connected"));
    f.clock.advance(5000);
    f.waitIdle();
    QCOMPARE(f.backend.lists(), lists + 2);
  }

  // ---- reconnect --------------------------------------------------------------------------

  void reconnectFallbacks_data() {
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("earlier connected")
        << "connected" << true << "connected"
        << "r0"
        << "Connection state feedback is delayed. Reverted to the latest available state.";
    QTest::newRow("earlier connect_failed") << "connect_failed" << false << "ready"
                                            << "manual_reconnect_submitted"
                                            << "连接任务已提交，等待服务端状态回传";
  }
  void reconnectFallbacks() {
    QFETCH(QString, earlier);
    QFETCH(bool, english);
    QFETCH(QString, status);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    DmFixture f;
    const UiLanguage language(english);
    f.backend.snapshots = {
        json::parse(
            QStringLiteral(R"({"account_id":"1","connection_status":"%1","reason":"r0"})").arg(earlier).toUtf8())
            .as_object()};
    f.backend.connectReply = O(R"({})");
    f.bindWith({account("1")});
    QCOMPARE(f.status("1"), earlier);
    f.backend.snapshots = {};  // later syncs know nothing of the account
    f.backend.connectReply = O(R"({"status":"connecting"})");
    auto out = startVoid(f.dm->reconnectAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    QCOMPARE(f.status("1"), QStringLiteral("connecting"));
    QCOMPARE(f.field("1", "reason"), QStringLiteral("manual_reconnect"));
    QCOMPARE(f.field("1", "message"),
             english ? QStringLiteral("Reconnect request submitted") : QStringLiteral("重试连接请求已提交"));
    // The reconcile's two forced syncs, each after the quiet time of the reconcile syncs.
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncQuietMs);
    f.waitIdle();
    f.clock.advance(1300 + ZazIzoVIProvider::kReconcileSyncQuietMs);
    f.waitIdle();
    QTRY_COMPARE(f.field("1", "message"), message);
    QCOMPARE(f.status("1"), status);
    QCOMPARE(f.field("1", "reason"), reason);
  }

  void reconnectWhoseConnectFailsKeepsACredentialStatus() {
    DmFixture f;
    f.bindWith({account("1"), account("2")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.backend.connectStatus = 500;
    auto one = startVoid(f.dm->reconnectAccount(QStringLiteral("1")));
    auto two = startVoid(f.dm->reconnectAccount(QStringLiteral("2")));
    QTRY_VERIFY(f.backend.calls("1", "connect") == 1 && f.backend.calls("2", "connect") == 1);
    QTest::qWait(50);
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                       O(R"({"account_id":"1","status":"need_refresh"})"));
    QTRY_COMPARE(f.status("1"), QStringLiteral("need_refresh"));
    f.clock.advance(250);
    QTRY_VERIFY(one->done && two->done);
    QCOMPARE(f.status("1"), QStringLiteral("need_refresh"));
    QCOMPARE(f.status("2"), QStringLiteral("connect_failed"));
    QCOMPARE(f.field("2", "reason"), QStringLiteral("manual_reconnect_submit_failed"));
  }

  void reconnectOfACommercialLineSendsNothing() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","managed_by_commercial":true})")};
    f.bindWith({account("1")});
    auto out = startVoid(f.dm->reconnectAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    QCOMPARE(f.backend.calls("1", "connect"), 0);
    QCOMPARE(f.status("1"), QStringLiteral("managed_by_commercial"));
    f.clock.advance(5000);
    f.waitIdle();
    QCOMPARE(f.status("1"), QStringLiteral("managed_by_commercial"));
    QVERIFY(f.dm->allAccountsCommercialManaged());
  }

  // Whether every line is managed commercially follows the snapshots held, also when an
  // unbinding takes the last other line away.
  void allCommercialFollowsTheSnapshotsHeld() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","managed_by_commercial":true})"),
                           O(R"({"account_id":"2","connection_status":"connected"})")};
    f.bindWith({account("1"), account("2")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    QTRY_COMPARE(f.dm->connectableAccounts().size(), 2);
    QVERIFY(!f.dm->allAccountsCommercialManaged());
    f.server.pushEvent(
        QStringLiteral("cs_account_bindings_changed"),
        O("{\"source_event\":\"cs_account_unbind\",\"payload\":{\"tiktok_account_ids\":[\"2\"]}}"));
    QTRY_COMPARE(f.dm->connectableAccounts().size(), 1);
    QVERIFY(f.dm->allAccountsCommercialManaged());
  }

  // ---- realtime events --------------------------------------------------------------------

  // A sync that finds many lines to connect runs their connects a few at a time, so none
  // of them waits in the network manager's queue with its connect time limit running: no
  // more requests (each with its time limit on the window clock) exist at once than the
  // limit, the limit is used, and every line is connected once.
  void automaticJobsOfOneSyncRunAFewAtATime_data() {
    QTest::addColumn<QString>("snapshotStatus");
    QTest::addColumn<bool>("needRefresh");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("limit");
    QTest::newRow("connects") << "disconnected" << false << "connect" << ZazIzoVIProvider::kMaxParallelAutoConnects;
    QTest::newRow("credential refreshes")
        << "need_refresh" << true << "refresh-auth" << ZazIzoVIProvider::kMaxParallelAutoRefreshes;
  }

  void automaticJobsOfOneSyncRunAFewAtATime() {
    QFETCH(QString, snapshotStatus);
    QFETCH(bool, needRefresh);
    QFETCH(QString, op);
    QFETCH(int, limit);
    DmFixture f;
    constexpr int kLines = 20;
    QList<Account> list;
    for (int i = 1; i <= kLines; ++i) {
      json::object snapshot;
      snapshot["account_id"] = json::str(QString::number(i));
      snapshot["connection_status"] = json::str(snapshotStatus);
      snapshot["need_refresh"] = needRefresh;
      f.backend.snapshots.push_back(snapshot);
      list << account(QString::number(i));
    }
    f.backend.connectReply = O(R"({})");
    constexpr int kAnswerMs = 30;
    f.backend.connectDelayMs = kAnswerMs;
    f.backend.refreshDelayMs = kAnswerMs;
    int unanswered = 0;
    int most = 0;
    const int timersBefore = f.clock.activeTimerCount();
    int mostTimers = 0;
    QObject answers;
    const auto arrived = [&] {
      most = std::max(most, ++unanswered);
      mostTimers = std::max(mostTimers, f.clock.activeTimerCount());
      // Made before the stand-in's own reply timer of the same length, so it fires first.
      QTimer::singleShot(kAnswerMs, &answers, [&] { --unanswered; });
    };
    f.backend.onConnect = arrived;
    f.backend.onRefresh = arrived;
    f.bindWith(list);
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (int i = 1; i <= kLines; ++i)
            if (f.backend.calls(QString::number(i), op) < 1) return false;
          return true;
        },
        10'000));
    f.backend.onConnect = nullptr;
    f.backend.onRefresh = nullptr;
    QCOMPARE(most, limit);
    // Each request runs its time limits on the window clock from the moment it is made:
    // started all at once, every line's would run together. (A submitted capture also arms
    // its two-minute guard, so only connects are counted.)
    if (op == QLatin1String("connect")) {
      QVERIFY2(mostTimers - timersBefore < kLines,
               qPrintable(QStringLiteral("%1 time limits running").arg(mostTimers - timersBefore)));
    }
    for (int i = 1; i <= kLines; ++i) QCOMPARE(f.backend.calls(QString::number(i), op), 1);
    QCOMPARE(f.backend.calls(QStringLiteral("1"), op == QLatin1String("connect") ? "refresh-auth" : "connect"), 0);
  }

  // Automatic connects and credential refreshes go to accounts signed in and on only: the
  // backend refuses the others' lines. Once such an account signs in, the store's change
  // syncs again and its line is connected (or refreshed) then. A line the store does not
  // hold is connected as before.
  void automaticJobsWaitUntilTheAccountIsSignedIn_data() {
    QTest::addColumn<QString>("snapshotStatus");
    QTest::addColumn<bool>("needRefresh");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("connect, off") << "offline" << false << "connect" << "off" << false;
    QTest::newRow("connect, on but not signed in") << "disconnected" << false << "connect" << "on" << false;
    QTest::newRow("connect, signed in but expired") << "ready" << false << "connect" << "expired" << true;
    QTest::newRow("connect, banned") << "connect_failed" << false << "connect" << "ban" << false;
    QTest::newRow("refresh, off") << "need_refresh" << true << "refresh-auth" << "off" << false;
    QTest::newRow("refresh, arrears") << "need_refresh" << true << "refresh-auth" << "arrears" << true;
  }
  void automaticJobsWaitUntilTheAccountIsSignedIn() {
    QFETCH(QString, snapshotStatus);
    QFETCH(bool, needRefresh);
    QFETCH(QString, op);
    QFETCH(QString, status);
    QFETCH(bool, loggedIn);
    DmFixture f;
    for (const char *id : {"1", "2", "3"}) {
      json::object snapshot;
      snapshot["account_id"] = id;
      snapshot["connection_status"] = json::str(snapshotStatus);
      snapshot["need_refresh"] = needRefresh;
      f.backend.snapshots.push_back(snapshot);
    }
    f.backend.connectReply = O(R"({})");
    // "1" is signed in and on, "2" is not, "3" is not in the store.
    f.bindWith({account("1"), account("2", status, loggedIn)});
    QTRY_COMPARE(f.backend.calls("1", op), 1);
    QTRY_COMPARE(f.backend.calls("3", op), 1);
    f.waitIdle();
    QTest::qWait(30);
    QCOMPARE(f.backend.calls("2", op), 0);
    QCOMPARE(f.backend.calls("2", op == QLatin1String("connect") ? "refresh-auth" : "connect"), 0);
    // Past the spacing of the last sync (a capture's reconcile passes sync too).
    for (int lists = -1; lists != f.backend.lists();) {
      lists = f.backend.lists();
      f.clock.advance(ZazIzoVIProvider::kMinSyncSpacingMs);
      f.waitIdle();
    }
    QCOMPARE(f.backend.calls("2", op), 0);
    // Signed in: the store's change syncs again (debounced) and that pass sends it.
    f.accounts.set({account("1"), account("2")});
    f.clock.advance(ZazIzoVIProvider::kDebounceMs);
    QTRY_COMPARE(f.backend.calls("2", op), 1);
  }


  // A pass that finds lines to refresh and lines to connect sends its credential refreshes
  // before its connects (a capture's reconcile passes follow it, so they start sooner); the
  // connects then run as many at a time as before, and each line gets its one request.
  void aSyncPassSendsItsCredentialRefreshesBeforeItsConnects() {
    DmFixture f;
    constexpr int kRefreshes = 3 * ZazIzoVIProvider::kMaxParallelAutoRefreshes;
    constexpr int kConnects = 10;
    QList<Account> list;
    QStringList refreshIds, connectIds;
    // Interleaved in the list, a connect first.
    for (int i = 1; i <= kRefreshes + kConnects; ++i) {
      const bool refresh = i % 2 == 0 ? refreshIds.size() < kRefreshes : connectIds.size() >= kConnects;
      const QString id = QString::number(i);
      json::object snapshot;
      snapshot["account_id"] = json::str(id);
      snapshot["connection_status"] = refresh ? "need_refresh" : "disconnected";
      snapshot["need_refresh"] = refresh;
      f.backend.snapshots.push_back(snapshot);
      list << account(id);
      (refresh ? refreshIds : connectIds) << id;
    }
    f.backend.connectReply = O(R"({})");
    f.backend.connectDelayMs = 30;
    f.backend.refreshDelayMs = 30;
    int running = 0;
    int mostConnects = 0;
    QObject answers;
    int refreshesBeforeFirstConnect = -1;
    f.backend.onConnect = [&] {
      if (refreshesBeforeFirstConnect < 0) {
        const QList<Request> received = f.server.requests();
        refreshesBeforeFirstConnect = int(std::count_if(received.cbegin(), received.cend(), [](const Request &r) {
          return r.path.endsWith(QLatin1String("/refresh-auth"));
        }));
      }
      mostConnects = std::max(mostConnects, ++running);
      QTimer::singleShot(30, &answers, [&] { --running; });
    };
    f.bindWith(list);
    const auto sent = [&](const QStringList &ids, const char *op) {
      for (const QString &id : ids)
        if (f.backend.calls(id, op) < 1) return false;
      return true;
    };
    QVERIFY(QTest::qWaitFor([&] { return sent(refreshIds, "refresh-auth") && sent(connectIds, "connect"); }, 10'000));
    f.backend.onConnect = nullptr;
    // The last refresh starts as a running one ends, with the connects held behind it; it
    // may reach the stand-in beside the first of them.
    QVERIFY2(refreshesBeforeFirstConnect >= kRefreshes - 1,
             qPrintable(QStringLiteral("%1 of %2 refreshes sent before the first connect")
                            .arg(refreshesBeforeFirstConnect)
                            .arg(kRefreshes)));
    QCOMPARE(mostConnects, ZazIzoVIProvider::kMaxParallelAutoConnects);
    for (const QString &id : std::as_const(refreshIds)) {
      QCOMPARE(f.backend.calls(id, "refresh-auth"), 1);
      QCOMPARE(f.backend.calls(id, "connect"), 0);
    }
    for (const QString &id : std::as_const(connectIds)) {
      QCOMPARE(f.backend.calls(id, "connect"), 1);
      QCOMPARE(f.backend.calls(id, "refresh-auth"), 0);
    }
  }

  void queuedRefreshOfAnUnboundAccountIsNotSent() {
    DmFixture f;
    constexpr int kLines = ZazIzoVIProvider::kMaxParallelAutoRefreshes + 2;
    QList<Account> list;
    for (int i = 1; i <= kLines; ++i) {
      json::object snapshot;
      snapshot["account_id"] = json::str(QString::number(i));
      snapshot["connection_status"] = "need_refresh";
      snapshot["need_refresh"] = true;
      f.backend.snapshots.push_back(snapshot);
      list << account(QString::number(i));
    }
    f.backend.refreshDelayMs = 200;
    const QString last = QString::number(kLines);
    bool unbound = false;
    f.backend.onRefresh = [&] {
      if (std::exchange(unbound, true)) return;
      // The last account still waits behind the running submits when it is unbound.
      f.server.pushEvent(QStringLiteral("cs_account_bindings_changed"),
                         O(QStringLiteral("{\"source_event\":\"cs_account_unbind\",\"payload\":{\"tiktok_"
                                          "account_ids\":[\"%1\"]}}")
                               .arg(last)
                               .toUtf8()
                               .constData()));
    };
    QVERIFY(f.connectNow());
    f.bindWith(list);
    QTRY_COMPARE(f.backend.calls(QString::number(kLines - 1), "refresh-auth"), 1);
    QTest::qWait(300);
    QCOMPARE(f.backend.calls(last, "refresh-auth"), 0);
    QVERIFY(!f.dm->statusEntry(last));
  }

  // A pass over many snapshots yields to the event loop; line events that arrive meanwhile
  // are notices of their own accounts. Only the pass's last notice claims every account (a
  // screen recomputes all of them for it).
  void aSyncPassClaimsEveryAccountInItsLastNoticeOnly() {
    DmFixture f;
    constexpr int kLines = 3000;
    QList<Account> list;
    for (int i = 1; i <= kLines; ++i) {
      json::object snapshot;
      snapshot["account_id"] = json::str(QString::number(i));
      snapshot["connection_status"] = "connected";
      f.backend.snapshots.push_back(snapshot);
      list << account(QString::number(i));
    }
    QVERIFY(f.connectNow());
    // From the moment the list is asked for, a line event every few milliseconds.
    QTimer events;
    int next = 0;
    QObject::connect(&events, &QTimer::timeout, &events, [&] {
      f.server.pushEvent(
          QStringLiteral("tiktok_dm_connection_status"),
          O(QStringLiteral(R"({"account_id":"%1","status":"disconnected"})").arg(++next).toUtf8().constData()));
    });
    f.backend.onList = [&] { events.start(3); };
    struct Notice {
      bool all, syncing, replaced;
      qsizetype named;
    };
    QList<Notice> notices;
    QObject::connect(f.dm, &ZazIzoVIProvider::accountsChanged, f.dm, [&](const QStringList &ids, bool all) {
      notices.append({all, f.dm->isSyncingConnectable(), f.dm->connectableAccounts().size() == kLines, ids.size()});
    });
    f.bindWith(list);
    events.stop();
    const auto during =
        std::count_if(notices.cbegin(), notices.cend(), [](const Notice &n) { return n.syncing && n.replaced; });
    QVERIFY2(during > 0, "no event arrived while the pass ran");
    // A notice made while the pass runs names the event's account, not the lines the pass has
    // walked so far (the screens recompute every account a notice names, at once).
    for (const Notice &n : std::as_const(notices))
      if (n.syncing && n.replaced) QVERIFY2(n.named <= 2, qPrintable(QString::number(n.named)));
    const auto claims = std::count_if(notices.cbegin(), notices.cend(), [](const Notice &n) { return n.all; });
    QCOMPARE(claims, 1);
    const auto last = std::find_if(notices.cbegin(), notices.cend(), [](const Notice &n) { return n.all; });
    QVERIFY(!last->syncing);
  }

  // ---- shared syncs -------------------------------------------------------------------------

  // Line events ask for their forced syncs at once (the event reconcile, 1.8 s after an
  // in-progress event): asked for while one runs, they share the next, which starts as the
  // running one ends, without waiting for a quiet time as the credential reconciles do.
  void forcedSyncsAskedForDuringASyncShareTheNextOne() {
    DmFixture f;
    const QList<Account> list = connectedLines(f, 3);
    f.bindWith(list);
    QVERIFY(f.connectNow());
    QTRY_VERIFY(f.backend.lists() == 2 && !f.dm->isSyncingConnectable());
    // Three lines report themselves in progress: each one's event reconcile asks for a
    // forced sync 1.8 s later, all in the same moment.
    int received = f.ws->stats().messagesReceived;
    for (int i = 1; i <= 3; ++i) {
      f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                         O(QStringLiteral(R"({"account_id":"%1","status":"connecting"})").arg(i).toUtf8().constData()));
      ++received;
      QTRY_COMPARE(f.ws->stats().messagesReceived, received);
    }
    QTRY_COMPARE(f.status("3"), QStringLiteral("connecting"));
    f.backend.listDelayMs = 150;
    f.clock.advance(ZazIzoVIProvider::kEventReconcileDelayMs);
    QVERIFY(f.dm->isSyncingConnectable());
    QTRY_COMPARE(f.backend.lists(), 3);
    // A sync that is not forced is still dropped while one runs.
    auto plain = startVoid(f.dm->ensureConnectableAccountsSnapshot());
    QVERIFY(plain->done);
    // The two reconciles that asked while the first ran share one more sync, fetched after they asked.
    QTRY_COMPARE(f.backend.lists(), 4);
    QTRY_VERIFY(!f.dm->isSyncingConnectable());
    for (int i = 1; i <= 3; ++i) QCOMPARE(f.status(QString::number(i)), QStringLiteral("connected"));
    f.clock.advance(ZazIzoVIProvider::kEventReconcileDelayMs);
    QVERIFY(!f.dm->isSyncingConnectable());
    QCOMPARE(f.backend.lists(), 4);
  }

  // A sign-in's line events come a millisecond or two apart, and their reconciles' waits fall
  // due as densely: the holder wakes for them a few times, not once for each. No wait ends
  // before its time, and none later than the wake spacing after it.
  void denseEventReconcilesWakeTheHolderAFewTimes() {
    constexpr int kLines = 60;
    constexpr int kSpacingMs = 2;
    const int delay = ZazIzoVIProvider::kEventReconcileDelayMs;
    const int wakeSpacing = ZazIzoVIProvider::kEventReconcileWakeSpacingMs;
    DmFixture f;
    const QList<Account> list = connectedLines(f, kLines);
    f.bindWith(list);
    QVERIFY(f.connectNow());
    QTRY_VERIFY(f.backend.lists() == 2 && !f.dm->isSyncingConnectable());
    int received = f.ws->stats().messagesReceived;
    const auto report = [&](int i, const char *status) {
      f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                         O(QStringLiteral(R"({"account_id":"%1","status":"%2"})")
                               .arg(i)
                               .arg(QLatin1String(status))
                               .toUtf8()
                               .constData()));
      ++received;
      QTRY_COMPARE(f.ws->stats().messagesReceived, received);
    };
    for (int i = 1; i <= kLines; ++i) {
      if (i > 1) f.clock.advance(kSpacingMs);
      report(i, "connecting");
    }
    const qint64 lastDue = f.clock.nowMs() + delay;
    // Every line but the last settles by its own event; the last one's reconcile syncs.
    for (int i = 1; i < kLines; ++i) report(i, "connected");
    QTRY_COMPARE(f.status(QString::number(kLines - 1)), QStringLiteral("connected"));
    QCOMPARE(f.status(QString::number(kLines)), QStringLiteral("connecting"));
    const int firedBefore = f.clock.firedCount();
    f.clock.advance(lastDue - 1 - f.clock.nowMs());
    QCoreApplication::processEvents();
    QCOMPARE(f.backend.lists(), 2);
    f.clock.advance(wakeSpacing);
    QTRY_COMPARE(f.backend.lists(), 3);
    QTRY_VERIFY(!f.dm->isSyncingConnectable());
    const int wakes = f.clock.firedCount() - firedBefore;
    QVERIFY2(wakes <= (kLines - 1) * kSpacingMs / wakeSpacing + 3, qPrintable(QStringLiteral("%1 wakes").arg(wakes)));
    f.clock.advance(delay);
    f.waitIdle();
    QCOMPARE(f.backend.lists(), 3);
  }

  // The event reconciles' waits share one timer: lines reporting themselves in progress at
  // different moments each get their forced sync exactly 1.8 s after their own event, in
  // that order; an event of a line whose reconcile already waits adds none.
  void eventReconcilesWaitEachTheirOwnDelayFromTheirEvent() {
    DmFixture f;
    const QList<Account> list = connectedLines(f, 3);
    f.bindWith(list);
    QVERIFY(f.connectNow());
    QTRY_VERIFY(f.backend.lists() == 2 && !f.dm->isSyncingConnectable());
    // From now on the backend reports every line in progress: each reconcile's sync leaves
    // the lines connecting, so every one of them asks for its own.
    f.backend.snapshots.clear();
    for (int i = 1; i <= 3; ++i)
      f.backend.snapshots.push_back(
          O(QStringLiteral(R"({"account_id":"%1","connection_status":"connecting"})").arg(i).toUtf8().constData()));
    int received = f.ws->stats().messagesReceived;
    const auto connecting = [&](int i) {
      f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                         O(QStringLiteral(R"({"account_id":"%1","status":"connecting"})").arg(i).toUtf8().constData()));
      ++received;
      QTRY_COMPARE(f.ws->stats().messagesReceived, received);
      QTRY_COMPARE(f.status(QString::number(i)), QStringLiteral("connecting"));
    };
    const int delay = ZazIzoVIProvider::kEventReconcileDelayMs;
    const qint64 t0 = f.clock.nowMs();
    connecting(1);  // t = 0
    f.clock.advance(600);
    connecting(2);  // t = 600
    f.clock.advance(300);
    connecting(1);  // t = 900: line 1's reconcile waits already
    f.clock.advance(300);
    connecting(3);  // t = 1200
    int lists = f.backend.lists();
    // Line 1's at 1800, line 2's at 2400, line 3's at 3000; each one's sync ends before the next.
    for (const int due : {delay, delay + 600, delay + 1200}) {
      f.clock.advance(t0 + due - 1 - f.clock.nowMs());
      QCoreApplication::processEvents();
      QCOMPARE(f.backend.lists(), lists);
      f.clock.advance(1);
      ++lists;
      QTRY_COMPARE(f.backend.lists(), lists);
      QTRY_VERIFY(!f.dm->isSyncingConnectable());
    }
    f.clock.advance(delay);
    f.waitIdle();
    QCOMPARE(f.backend.lists(), lists);
  }

  // However many forced syncs are asked for while one runs, one more follows, and it fetches
  // after the last of them: what changed on the backend while the first ran is what they see.
  void forcedSyncsAskedForDuringASyncGetOneLaterSyncWithTheNewerSnapshots_data() {
    QTest::addColumn<int>("waiting");
    QTest::newRow("one") << 1;
    QTest::newRow("five") << 5;
  }
  void forcedSyncsAskedForDuringASyncGetOneLaterSyncWithTheNewerSnapshots() {
    QFETCH(int, waiting);
    DmFixture f;
    const auto line = [](int i, const char *status) {
      return O(QStringLiteral(R"({"account_id":"%1","connection_status":"%2","last_heartbeat_at":"x"})")
                   .arg(i)
                   .arg(QLatin1String(status))
                   .toUtf8()
                   .constData());
    };
    QList<Account> list;
    for (int i = 1; i <= waiting + 1; ++i) {
      f.backend.snapshots.push_back(line(i, "connected"));
      list << account(QString::number(i));
    }
    f.bindWith(list);
    QVERIFY(f.connectNow());
    QTRY_VERIFY(f.backend.lists() == 2 && !f.dm->isSyncingConnectable());
    // Every line reports itself in progress: its event reconcile asks for a forced sync 1.8 s
    // later; the first one runs, the others ask while it runs.
    int received = f.ws->stats().messagesReceived;
    for (int i = 1; i <= waiting + 1; ++i) {
      f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                         O(QStringLiteral(R"({"account_id":"%1","status":"connecting"})").arg(i).toUtf8().constData()));
      ++received;
      QTRY_COMPARE(f.ws->stats().messagesReceived, received);
    }
    QTRY_COMPARE(f.status(QString::number(waiting + 1)), QStringLiteral("connecting"));
    f.backend.listDelayMs = 150;
    f.clock.advance(ZazIzoVIProvider::kEventReconcileDelayMs);
    QTRY_COMPARE(f.backend.lists(), 3);
    QVERIFY(f.dm->isSyncingConnectable());
    // The running sync has its reply; the backend's lines change after it.
    f.backend.snapshots = {};
    for (int i = 1; i <= waiting + 1; ++i) f.backend.snapshots.push_back(line(i, i == 1 ? "auth_paused" : "connected"));
    QTRY_COMPARE(f.backend.lists(), 4);
    QTRY_VERIFY(!f.dm->isSyncingConnectable());
    QCOMPARE(f.status("1"), QStringLiteral("auth_paused"));
    QCOMPARE(dm_line::lowerText(f.dm->connectableAccounts().first(), "connection_status"), QStringLiteral("auth_paused"));
    for (int i = 2; i <= waiting + 1; ++i) QCOMPARE(f.status(QString::number(i)), QStringLiteral("connected"));
    // The reconciles that asked are settled by it: nothing asks again.
    f.clock.advance(ZazIzoVIProvider::kEventReconcileDelayMs);
    QVERIFY(!f.dm->isSyncingConnectable());
    QCOMPARE(f.backend.lists(), 4);
    QCOMPARE(f.backend.calls("1", "connect"), 0);
  }

  // ---- the reconcile passes' shared sync ------------------------------------------------------

  // The credential reconciles of a burst of captures (each asks 900 ms after its submit) share
  // one sync, which starts once no reconcile has asked for the quiet time.
  void reconcilesOfABurstShareOneSyncAfterTheBurst_data() {
    QTest::addColumn<int>("captures");
    QTest::addColumn<int>("spacingMs");  // between one capture's submit and the next
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("twelve at once") << 12 << 0;
    QTest::newRow("twelve 100 ms apart") << 12 << 100;
    QTest::newRow("five just under the quiet time apart") << 5 << ZazIzoVIProvider::kReconcileSyncQuietMs - 1;
  }
  void reconcilesOfABurstShareOneSyncAfterTheBurst() {
    QFETCH(int, captures);
    QFETCH(int, spacingMs);
    QVERIFY((captures - 1) * spacingMs + ZazIzoVIProvider::kReconcileSyncQuietMs <
            ZazIzoVIProvider::kReconcileSyncMaxWaitMs);  // the quiet time ends the burst, not the bound
    DmFixture f;
    const QList<Account> list = connectedLines(f, captures);
    f.bindWith(list);
    for (int i = 1; i <= captures; ++i) {
      if (i > 1) f.clock.advance(spacingMs);
      auto out = startVoid(f.dm->refreshAccessKeyForAccount(QString::number(i)));
      QTRY_VERIFY(out->done);
    }
    QCOMPARE(f.dm->refreshingAccountIds().size(), captures);
    // Up to the last capture's reconcile asking, and the quiet time after it but for 1 ms: no sync.
    f.clock.advance(900);
    QVERIFY(!f.dm->isSyncingConnectable());
    f.clock.advance(ZazIzoVIProvider::kReconcileSyncQuietMs - 1);
    QVERIFY(!f.dm->isSyncingConnectable());
    QCOMPARE(f.backend.lists(), 1);
    f.clock.advance(1);
    QVERIFY(f.dm->isSyncingConnectable());
    QTRY_VERIFY(f.backend.lists() == 2 && !f.dm->isSyncingConnectable());
    for (int i = 1; i <= captures; ++i) QCOMPARE(f.status(QString::number(i)), QStringLiteral("connected"));
    QVERIFY(f.dm->refreshingAccountIds().isEmpty());
    // The lines are connected: no reconcile looks again.
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncMaxWaitMs);
    QVERIFY(!f.dm->isSyncingConnectable());
    QCOMPARE(f.backend.lists(), 2);
  }

  // The reconcile passes of many captures wait together under one timer, in both of their
  // waits, instead of a timer each in the window's timer list (which Qt walks on every timer
  // started and stopped); each still waits its own time from its submit.
  void reconcileWaitsOfManyCapturesShareOneTimer_data() {
    QTest::addColumn<int>("spacingMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("10 ms apart") << 10;
  }
  void reconcileWaitsOfManyCapturesShareOneTimer() {
    QFETCH(int, spacingMs);
    constexpr int kCaptures = 24;
    DmFixture f;
    f.bindWith(connectedLines(f, kCaptures));
    // The lines read queued from now on: every pass waits a second time.
    f.backend.snapshots.clear();
    for (int i = 1; i <= kCaptures; ++i)
      f.backend.snapshots.push_back(
          O(QStringLiteral(R"({"account_id":"%1","connection_status":"queued_auth"})").arg(i).toUtf8().constData()));
    f.backend.connectReply = O(R"({})");
    const int timersBefore = f.clock.activeTimerCount();
    for (int i = 1; i <= kCaptures; ++i) {
      if (i > 1) f.clock.advance(spacingMs);
      auto out = startVoid(f.dm->refreshAccessKeyForAccount(QString::number(i)));
      QTRY_VERIFY(out->done);
    }
    // The captures' guards share one timer, their first waits another.
    QVERIFY2(f.clock.activeTimerCount() - timersBefore <= 2,
             qPrintable(QStringLiteral("%1 timers").arg(f.clock.activeTimerCount() - timersBefore)));
    // The last capture's wait ends 900 ms after its submit; the shared sync starts once the
    // quiet time after it has passed.
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncQuietMs - 1);
    QCOMPARE(f.backend.lists(), 1);
    f.clock.advance(1);
    QTRY_VERIFY(f.backend.lists() == 2 && !f.dm->isSyncingConnectable());
    // Every pass waits again, together.
    QTest::qWait(20);
    QVERIFY2(f.clock.activeTimerCount() - timersBefore <= 2,
             qPrintable(QStringLiteral("%1 timers").arg(f.clock.activeTimerCount() - timersBefore)));
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncQuietMs);
    QTRY_VERIFY(f.backend.lists() == 3 && !f.dm->isSyncingConnectable());
    f.clock.advance(5000);
    f.waitIdle();
    QCOMPARE(f.backend.lists(), 3);
  }

  // A reconcile that asks while a pass runs (its list fetched before the reconcile asked) is
  // not settled by that pass: its sync is the pass after, with the backend's newer lines.
  void aReconcileJudgesByAListFetchedAfterItAsked() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"connected","last_heartbeat_at":"x"})")};
    f.bindWith({account("1")});
    // The capture's line reads queued until the third list request, connected from then on.
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"queued_auth"})")};
    f.backend.onList = [&f] {
      if (f.backend.lists() >= 3)  // this request is counted already
        f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"connected","last_heartbeat_at":"x"})")};
    };
    auto out = startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    // The channel reaching connected starts a forced sync; its reply takes a while.
    f.backend.listDelayMs = 1000;
    QVERIFY(f.connectNow());
    QTRY_COMPARE(f.backend.lists(), 2);
    QVERIFY(f.dm->isSyncingConnectable());
    // The reconcile asks, and its quiet time passes, while that sync waits for its reply.
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncQuietMs);
    QVERIFY(f.dm->isSyncingConnectable());
    QCOMPARE(f.backend.lists(), 2);
    QTRY_COMPARE(f.backend.lists(), 3);
    QTRY_VERIFY(!f.dm->isSyncingConnectable());
    QCOMPARE(f.status("1"), QStringLiteral("connected"));
    // Judged by the newer list, the line is connected: the reconcile does not ask again (had
    // it been settled by the older list, the line would still read connecting-like).
    f.clock.advance(900 + ZazIzoVIProvider::kReconcileSyncMaxWaitMs);
    QVERIFY(!f.dm->isSyncingConnectable());
    QCOMPARE(f.backend.lists(), 3);
    QCOMPARE(f.status("1"), QStringLiteral("connected"));
  }

  // Under a steady stream of reconciles the quiet time never comes: each shared sync starts
  // at the latest kReconcileSyncMaxWaitMs after the first request that waits for it.
  void aReconcileSyncStartsWithinItsBoundUnderASteadyStream_data() {
    QTest::addColumn<int>("spacingMs");
    QTest::newRow("every 100 ms") << 100;
    QTest::newRow("just under the quiet time") << ZazIzoVIProvider::kReconcileSyncQuietMs - 1;
  }
  void aReconcileSyncStartsWithinItsBoundUnderASteadyStream() {
    QFETCH(int, spacingMs);
    constexpr int kCaptures = 24;
    DmFixture f;
    const QList<Account> list = connectedLines(f, kCaptures);
    f.bindWith(list);
    QList<qint64> passStarts;
    bool syncing = false;
    QObject::connect(f.dm, &ZazIzoVIProvider::changed, f.dm, [&] {
      if (f.dm->isSyncingConnectable() && !syncing) passStarts.append(f.clock.nowMs());
      syncing = f.dm->isSyncingConnectable();
    });
    QList<qint64> asks;  // each capture's reconcile asks 900 ms after its submit
    for (int i = 1; i <= kCaptures; ++i) {
      if (i > 1) {
        f.clock.advance(spacingMs);
        QTRY_VERIFY(!f.dm->isSyncingConnectable());
      }
      auto out = startVoid(f.dm->refreshAccessKeyForAccount(QString::number(i)));
      QTRY_VERIFY(out->done);
      asks.append(f.clock.nowMs() + 900);
    }
    for (int step = 0; step < (900 + ZazIzoVIProvider::kReconcileSyncMaxWaitMs) / spacingMs + 1; ++step) {
      f.clock.advance(spacingMs);
      QTRY_VERIFY(!f.dm->isSyncingConnectable());
    }
    for (int i = 1; i <= kCaptures; ++i) QCOMPARE(f.status(QString::number(i)), QStringLiteral("connected"));
    // Every request is served by a sync that starts after it, within the bound.
    for (const qint64 asked : std::as_const(asks)) {
      const auto served = std::find_if(passStarts.cbegin(), passStarts.cend(), [&](qint64 s) { return s >= asked; });
      QVERIFY2(served != passStarts.cend(), qPrintable(QString::number(asked - asks.first())));
      QVERIFY2(*served - asked <= ZazIzoVIProvider::kReconcileSyncMaxWaitMs,
               qPrintable(QStringLiteral("asked at %1 ms, its sync started %2 ms later")
                              .arg(asked - asks.first())
                              .arg(*served - asked)));
    }
    // And they share: one sync per bound's length of the stream, not one per request.
    const qint64 span = asks.last() - asks.first();
    QVERIFY2(passStarts.size() <= span / ZazIzoVIProvider::kReconcileSyncMaxWaitMs + 1,
             qPrintable(QString::number(passStarts.size())));
    QCOMPARE(f.backend.lists(), 1 + passStarts.size());
  }

  void manualDisconnectEventStopsAutoConnectUntilAnotherStatus() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"disconnected"})")};
    f.backend.connectReply = O(R"({})");
    f.bindWith({account("1")});
    QTRY_COMPARE(f.backend.calls("1", "connect"), 1);
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                       O(R"({"payload":{"account_id":"1","status":"disconnected","reason":"manual_disconnect"}})"));
    QTRY_VERIFY(f.dm->isManuallyDisconnected("1"));
    f.clock.advance(31000);
    startVoid(f.dm->ensureConnectableAccountsSnapshot());
    f.waitIdle();
    QTest::qWait(30);
    const int connects = f.backend.calls("1", "connect");
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"), O(R"({"account_id":"1","status":"connected"})"));
    QTRY_VERIFY(!f.dm->isManuallyDisconnected("1"));
    QVERIFY(f.dm->connectedStableMarker("1"));
    f.clock.advance(31000);
    startVoid(f.dm->ensureConnectableAccountsSnapshot());
    QTRY_COMPARE(f.backend.calls("1", "connect"), connects + 1);
  }

  void inProgressEventIsReconciledFromTheSnapshot() {
    DmFixture f;
    f.bindWith({account("1")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"offline","reason":"node lost"})")};
    f.backend.connectReply = O(R"({})");
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                       O(R"({"account_id":"1","status":"reconnecting"})"));
    QTRY_COMPARE(f.status("1"), QStringLiteral("reconnecting"));
    f.clock.advance(1800);
    f.waitIdle();
    // The forced sync itself writes offline; the pass then stops.
    QTRY_COMPARE(f.status("1"), QStringLiteral("offline"));
  }

  // A stream of in-progress events for one line keeps one reconcile pending at a time,
  // not one per event.
  void inProgressEventStreamSharesOneReconcile() {
    DmFixture f;
    f.bindWith({account("1")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"connecting"})")};
    const int before = f.backend.lists();
    int received = f.ws->stats().messagesReceived;
    for (int i = 0; i < 40; ++i) {  // one event every 100 ms for 4 s
      f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                         O(R"({"account_id":"1","status":"connecting"})"));
      ++received;
      QTRY_COMPARE(f.ws->stats().messagesReceived, received);
      f.clock.advance(100);
      f.waitIdle();
    }
    f.clock.advance(ZazIzoVIProvider::kEventReconcileDelayMs);
    f.waitIdle();
    // Pending from 0 s (runs at 1.8 s), from 1.9 s (3.7 s) and from 3.8 s (5.6 s).
    QCOMPARE(f.backend.lists(), before + 3);
  }

  void line1RefreshProgressAndGuard() {
    DmFixture f;
    f.bindWith({account("1"), account("2")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.server.pushEvent(QStringLiteral("dm_connection_refresh_progress"), O(R"({"account_id":"1","status":"queued"})"));
    QTRY_COMPARE(f.status("1"), QStringLiteral("refreshing"));
    QCOMPARE(f.field("1", "message"), QStringLiteral("线路1正在刷新授权"));
    f.clock.advance(10000);
    f.server.pushEvent(QStringLiteral("dm_connection_refresh_progress"), O(R"({"account_id":"1","status":"running"})"));
    f.server.pushEvent(QStringLiteral("dm_connection_refresh_progress"), O(R"({"account_id":"2","status":"queued"})"));
    QTRY_VERIFY(f.dm->hasRefreshGuard("2"));
    f.server.pushEvent(QStringLiteral("dm_connection_refresh_progress"),
                       O(R"({"account_id":"1","status":"succeeded","finished_at":"2025-01-01T00:00:00"})"));
    QTRY_COMPARE(f.status("1"), QStringLiteral("connecting"));
    QVERIFY(!f.dm->hasRefreshGuard("1"));
    QCOMPARE(f.field("1", "line1_credential_state"), QStringLiteral("ok"));
    QCOMPARE(f.field("1", "timestamp"), QStringLiteral("2025-01-01T00:00:00"));
    // Account 2 hears nothing more: 300 s after it was armed (10 s later than account 1's).
    f.clock.advance(299999);
    QCOMPARE(f.status("2"), QStringLiteral("refreshing"));
    f.clock.advance(1);
    QCOMPARE(f.status("2"), QStringLiteral("need_refresh"));
    QCOMPARE(f.field("2", "reason"), QStringLiteral("line1_refresh_timeout"));
    QCOMPARE(f.field("2", "line1_runtime_state"), QStringLiteral("failed"));
    QVERIFY(!f.dm->refreshingAccountIds().contains("2"));
  }

  void line1StatusEvent() {
    DmFixture f;
    f.bindWith({account("1")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.server.pushEvent(
        QStringLiteral("tiktok_dm_connection_status"),
        O(R"({"account_id":"1","provider":"Commercial ","runtime_state":" Connected","credential_state":"EXPIRED","connection_count":"4"})"));
    QTRY_COMPARE(f.status("1"), QStringLiteral("managed_by_commercial"));
    QCOMPARE(f.field("1", "need_refresh"), QStringLiteral("false"));  // compared with case
    QCOMPARE(f.field("1", "line1_connection_count"), QStringLiteral("0"));
    QCOMPARE(f.field("1", "line1_runtime_state"), QStringLiteral("connected"));
    f.server.pushEvent(
        QStringLiteral("tiktok_dm_connection_status"),
        O(R"({"account_id":"1","runtime_state":"failed","desired_state":"running","credential_state":"expired"})"));
    QTRY_COMPARE(f.field("1", "need_refresh"), QStringLiteral("true"));
  }

  void accessKeyRequests() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"connected","last_heartbeat_at":"x"})")};
    f.bindWith({account("1")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.clock.advance(5000);
    f.waitIdle();
    QCOMPARE(f.status("1"), QStringLiteral("connected"));
    // Marker ~30 s old: a weak request is shrugged off, a strong one is not.
    f.clock.advance(30000);
    f.server.pushEvent(QStringLiteral("tiktok_dm_access_key_required"), O(R"({"account_id":"1","reason":"please"})"));
    QTest::qWait(100);
    QCOMPARE(f.status("1"), QStringLiteral("connected"));
    QCOMPARE(f.backend.calls("1", "refresh-auth"), 0);
    f.server.pushEvent(QStringLiteral("tiktok_dm_access_key_required"),
                       O(R"({"account_id":"1","reason":"token expired"})"));
    QTRY_COMPARE(f.backend.calls("1", "refresh-auth"), 1);
    QCOMPARE(json::text(json::find(f.backend.lastBody("1", "refresh-auth"), "reason")),
             QStringLiteral("token expired"));
    // While refreshing, further requests are ignored.
    f.server.pushEvent(QStringLiteral("tiktok_dm_access_key_required"), O(R"({"account_id":"1","reason":"expired"})"));
    QTest::qWait(100);
    QCOMPARE(f.backend.calls("1", "refresh-auth"), 1);
  }

  void weakRequestOnAnOlderConnectedLineStartsACapture() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"connected","last_heartbeat_at":"x"})")};
    f.bindWith({account("1")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.backend.snapshots = {};
    f.clock.advance(50000);
    f.server.pushEvent(QStringLiteral("tiktok_dm_access_key_required"), O(R"({"account_id":"1"})"));
    QTRY_COMPARE(f.backend.calls("1", "refresh-auth"), 1);
    QCOMPARE(json::text(json::find(f.backend.lastBody("1", "refresh-auth"), "reason")),
             QStringLiteral("服务端要求刷新 access_key"));
  }

  // Each notice names the accounts whose status view may differ: the snapshot sync all of
  // them, a realtime event only the accounts it concerns. After an unbinding the id index
  // of the remaining snapshots still answers.
  void noticesNameTheAccountsThatChanged_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("line status") << "tiktok_dm_connection_status"
                                 << QByteArray(R"({"account_id":2,"status":"disconnected"})") << QStringList{"2"};
    QTest::newRow("access key required") << "tiktok_dm_access_key_required"
                                         << QByteArray(R"({"account_id":"3","need_refresh":true})") << QStringList{"3"};
    QTest::newRow("unbinding") << "cs_account_bindings_changed"
                               << QByteArray(
                                      "{\"source_event\":\"cs_account_unbind\","
                                      "\"payload\":{\"tiktok_account_ids\":\"[\\\"1\\\",3]\"}}")
                               << QStringList{"1", "3"};
  }
  void noticesNameTheAccountsThatChanged() {
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, named);
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"connected"})"),
                           O(R"({"account_id":2,"connection_status":"connected"})"),
                           O(R"({"account_id":"3","connection_status":"connected"})")};
    QSignalSpy notices(f.dm, &ZazIzoVIProvider::accountsChanged);
    f.bindWith({account("1"), account("2"), account("3")});
    QVERIFY(!notices.isEmpty());
    QVERIFY(notices.last().at(1).toBool());
    QVERIFY(f.connectNow());
    f.waitIdle();
    notices.clear();

    f.server.pushEvent(type, json::parse(payload));
    QTRY_VERIFY(!notices.isEmpty());
    f.waitIdle();
    QSet<QString> seen;
    for (const QList<QVariant> &notice : std::as_const(notices)) {
      QVERIFY(!notice.at(1).toBool());
      for (const QString &id : notice.at(0).toStringList()) seen.insert(id);
    }
    QCOMPARE(seen, QSet<QString>(named.cbegin(), named.cend()));
    // Every account still bound is found through the rebuilt index.
    for (const QString &id : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
      QCOMPARE(bool(f.dm->getConnectionStatusByAccountId(id)), !(type.startsWith("cs_") && named.contains(id)));
  }

  // A sync pass that finds a thousand unchanged lines must not make the screens recompute a
  // thousand rows: only the first pass claims every account, later ones name what they changed.
  void aLaterSyncPassNamesOnlyTheAccountsItChanged() {
    DmFixture f;
    const QList<Account> list = connectedLines(f, 8);
    QSignalSpy notices(f.dm, &ZazIzoVIProvider::accountsChanged);
    f.bindWith(list);
    f.waitIdle();
    QVERIFY(!notices.isEmpty());
    QVERIFY(std::any_of(notices.cbegin(), notices.cend(), [](const QList<QVariant> &n) { return n.at(1).toBool(); }));

    const auto passNames = [&](QSet<QString> &named) {
      notices.clear();
      f.clock.advance(ZazIzoVIProvider::kMinSyncSpacingMs);
      const int before = f.backend.lists();
      auto out = startVoid(f.dm->ensureConnectableAccountsSnapshot());
      QTRY_VERIFY(out->done);
      QCOMPARE(f.backend.lists(), before + 1);
      f.waitIdle();
      for (const QList<QVariant> &notice : std::as_const(notices)) {
        QVERIFY2(!notice.at(1).toBool(), "a pass that changed little claims every account");
        for (const QString &id : notice.at(0).toStringList()) named.insert(id);
      }
    };
    QSet<QString> named;
    passNames(named);  // same answer (only the pass's own time differs)
    QVERIFY2(named.isEmpty(), qPrintable(QStringList(named.cbegin(), named.cend()).join(',')));
    QCOMPARE(f.status(QStringLiteral("3")), QStringLiteral("connected"));

    f.backend.snapshots[2] = O(R"({"account_id":"3","connection_status":"disconnected","last_heartbeat_at":"y"})");
    // Account 5's line the same with its keys in another order; account 6's with a newer
    // heartbeat (its entry reads the same, its snapshot does not).
    f.backend.snapshots[4] = O(R"({"last_heartbeat_at":"x","connection_status":"connected","account_id":"5"})");
    f.backend.snapshots[5] = O(R"({"account_id":"6","connection_status":"connected","last_heartbeat_at":"x2"})");
    f.backend.snapshots.pop_back();  // account 8's line is gone
    named.clear();
    passNames(named);
    QCOMPARE(named, (QSet<QString>{QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("8")}));
    QVERIFY(f.status(QStringLiteral("3")) != QStringLiteral("connected"));  // down, or auto-connecting again
  }

  // A pass restamps the entries it made last time from the same snapshot instead of merging
  // them again: after each kind of change, every entry it leaves is the one a full merge of
  // the fetched snapshot into the entry held gives, stamp included.
  void aPassLeavesTheEntriesOfAFullMerge_data() {
    QTest::addColumn<QString>("change");
    for (const char *change : {"nothing", "a snapshot field", "an event", "a snapshot gone", "a snapshot new",
                               "a snapshot gone and back", "a capture past its two minutes"})
      QTest::newRow(change) << QString::fromLatin1(change);
  }

  void aPassLeavesTheEntriesOfAFullMerge() {
    QFETCH(QString, change);
    DmFixture f;
    QVERIFY(f.connectNow());
    const auto snapshot = [&](const QString &text) {
      return O(text.arg(dm_line::isoLocal(f.clock.nowMs() - 100000)).toUtf8().constData());
    };
    // Signed out: no automatic job changes an entry between the passes.
    QList<Account> list;
    for (const QString &text :
         {QStringLiteral(R"({"account_id":"1","connection_status":"connected","last_heartbeat_at":"x"})"),
          QStringLiteral(R"({"account_id":"2","connection_status":"disconnected"})"),
          QStringLiteral(R"({"account_id":"3","connection_status":"connect_failed","failure_reason":"timeout"})"),
          QStringLiteral(R"({"account_id":"4","connection_status":"queued_auth","need_refresh":true,"updated_at":"%1"})"),
          QStringLiteral(R"({"account_id":"5","connection_status":"connected","last_heartbeat_at":"x"})")}) {
      f.backend.snapshots.push_back(snapshot(text));
      list << account(dm_line::trimmedText(f.backend.snapshots.back().as_object(), "account_id"), "on", false);
    }
    list << account(QStringLiteral("6"), "on", false);  // its line comes later
    f.bindWith(list);
    QCOMPARE(f.status("4"), QStringLiteral("refreshing"));

    // One full pass over the accounts' snapshots, compared with what the holder does.
    const auto pass = [&] {
      f.clock.advance(ZazIzoVIProvider::kMinSyncSpacingMs);
      f.waitIdle();
      const qint64 now = f.clock.nowMs();
      QHash<QString, json::object> expected;
      for (const json::value &item : std::as_const(f.backend.snapshots)) {
        const json::object &s = item.as_object();
        const QString id = dm_line::trimmedText(s, "account_id");
        const std::optional<json::object> held = f.dm->statusEntry(id);
        expected.insert(id, dm_line::mergeSnapshotIntoEntry(id, s, held ? &*held : nullptr,
                                                            f.dm->connectedStableMarker(id), now,
                                                            dm_line::isoLocal(now))
                                .stored);
      }
      const int before = f.backend.lists();
      auto out = startVoid(f.dm->ensureConnectableAccountsSnapshot());
      QTRY_VERIFY(out->done);
      QCOMPARE(f.backend.lists(), before + 1);
      f.waitIdle();
      for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const std::optional<json::object> entry = f.dm->statusEntry(it.key());
        QVERIFY2(entry, qPrintable(it.key()));
        QVERIFY2(*entry == *it, qPrintable(QStringLiteral("%1: %2, a full merge %3")
                                               .arg(it.key(), QString::fromUtf8(json::serialize(*entry)),
                                                    QString::fromUtf8(json::serialize(*it)))));
      }
    };
    const auto passOk = [&] {
      pass();
      return !QTest::currentTestFailed();
    };
    QVERIFY(passOk());  // the entries merged into those of the first pass
    QVERIFY(passOk());  // merged again or restamped

    const json::value gone = f.backend.snapshots.back();
    if (change == QLatin1String("a snapshot field")) {
      f.backend.snapshots[0].as_object()["connection_status"] = "disconnected";
    } else if (change == QLatin1String("an event")) {
      f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                         O(R"({"account_id":"2","status":"offline","reason":"pushed"})"));
      QTRY_COMPARE(f.field("2", "reason"), QStringLiteral("pushed"));
    } else if (change.startsWith(QLatin1String("a snapshot gone"))) {
      f.backend.snapshots.pop_back();
    } else if (change == QLatin1String("a snapshot new")) {
      f.backend.snapshots.push_back(O(R"({"account_id":"6","connection_status":"disconnected"})"));
    } else if (change == QLatin1String("a capture past its two minutes")) {
      f.clock.advance(20000);
    }
    QVERIFY(passOk());
    if (change == QLatin1String("a snapshot gone and back")) {
      f.backend.snapshots.push_back(gone);
      QVERIFY(passOk());
    }
    QVERIFY(passOk());
    if (change == QLatin1String("a snapshot field")) QCOMPARE(f.status("1"), QStringLiteral("disconnected"));
    if (change == QLatin1String("an event")) QCOMPARE(f.status("2"), QStringLiteral("disconnected"));
    if (change == QLatin1String("a capture past its two minutes")) QCOMPARE(f.status("4"), QStringLiteral("need_refresh"));
  }

  void unbindClearsRuntimeStateAndPendingGuard() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"7","connection_status":"connected"})"),
                           O(R"({"account_id":"8","connection_status":"connected"})"),
                           O(R"({"account_id":"9","connection_status":"connected"})")};
    f.bindWith({account("7"), account("8"), account("9")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("8")));
    QTRY_VERIFY(f.dm->hasRefreshGuard("8"));
    QSignalSpy changed(f.dm, &ZazIzoVIProvider::changed);
    f.backend.snapshots = {O(R"({"account_id":"9","connection_status":"connected"})")};
    f.server.pushEvent(
        QStringLiteral("cs_account_bindings_changed"),
        O("{\"source_event\":\"cs_account_bind\",\"payload\":{\"tiktok_account_ids\":\"[\\\"7\\\",8]\"}}"));
    f.server.pushEvent(QStringLiteral("cs_account_unbind"), O(R"({"account_id":"9"})"));
    QTest::qWait(100);
    QCOMPARE(changed.count(), 0);
    f.server.pushEvent(
        QStringLiteral("cs_account_bindings_changed"),
        O("{\"source_event\":\" CS_ACCOUNT_UNBIND\",\"payload\":{\"tiktok_account_ids\":\"[\\\"7\\\",8]\"}}"));
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(!f.dm->statusEntry("7"));
    QVERIFY(!f.dm->statusEntry("8"));
    QVERIFY(f.dm->statusEntry("9"));
    QCOMPARE(f.dm->connectableAccounts().size(), 1);
    QVERIFY(!f.dm->hasRefreshGuard("8"));
    QVERIFY(f.dm->refreshingAccountIds().isEmpty());
    f.clock.advance(120000);
    QVERIFY(!f.dm->statusEntry("8"));  // no timeout entry later
  }

  void standInPushesLineEventsAfterAConnect() {
    DmFixture f;
    devbackend::DemoOptions options;
    options.accounts = 2;
    devbackend::DemoData demo(options);
    QVERIFY(devbackend::RouteRegistry::install(QStringLiteral("ws_dm_lines"), f.server, demo));
    QObject *events = f.server.findChild<QObject *>(QStringLiteral("devbackend.dm_lines"));
    QVERIFY(events);
    events->setProperty("eventDelayMs", 5);
    f.bindWith({account("1")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    auto out = startVoid(f.dm->reconnectAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    QTRY_COMPARE(f.status("1"), QStringLiteral("connected"));
    QCOMPARE(f.field("1", "message"), QStringLiteral("TikTok WebSocket 已连接"));
    QVERIFY(f.dm->connectedStableMarker("1"));
    const auto pushed = f.server.sentFramesOfType(QStringLiteral("tiktok_dm_connection_status"));
    QCOMPARE(pushed.size(), 2);
    QCOMPARE(json::text(json::find(pushed.first().payload(), "reason")), QStringLiteral("manual_reconnect"));
  }

  // The line can report itself before the connect request is answered: the answer is older.
  void aConnectAnswerDoesNotOverwriteALineEventThatCameFirst() {
    DmFixture f;
    f.bindWith({account("1")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    f.server.script(QStringLiteral("POST"), f.server.api(QStringLiteral("/tiktok-dm/accounts/:id/connect")),
                    Reply::envelope(O(R"({"status":"connecting"})")).withDelay(300));
    auto out = startVoid(f.dm->reconnectAccount(QStringLiteral("1")));
    QTRY_COMPARE(f.server.requestsTo(f.server.api(QStringLiteral("/tiktok-dm/accounts/1/connect"))).size(), 1);
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"),
                       O(R"({"account_id":"1","status":"connected","message":"TikTok WebSocket 已连接"})"));
    QTRY_COMPARE(f.status("1"), QStringLiteral("connected"));
    QTRY_VERIFY(out->done);
    QCOMPARE(f.status("1"), QStringLiteral("connected"));
    QCOMPARE(f.field("1", "message"), QStringLiteral("TikTok WebSocket 已连接"));

    // Without an event meanwhile, the answer is what the line is known to be doing.
    f.clock.advance(10000);
    out = startVoid(f.dm->reconnectAccount(QStringLiteral("1")));
    QTRY_VERIFY(out->done);
    QCOMPARE(f.status("1"), QStringLiteral("connecting"));
  }

  // ---- liveness (mended) ----------------------------------------------------------------

  void passesThatOutliveTheHolderEndQuietly() {
    DmFixture f;
    f.bindWith({account("1"), account("2")});
    QVERIFY(f.connectNow());
    f.waitIdle();
    // A credential reconcile and an event reconcile are waiting; a connect is in flight.
    startVoid(f.dm->refreshAccessKeyForAccount(QStringLiteral("1")));
    QTRY_VERIFY(f.dm->hasRefreshGuard("1"));
    f.server.pushEvent(QStringLiteral("tiktok_dm_connection_status"), O(R"({"account_id":"2","status":"connecting"})"));
    QTRY_COMPARE(f.status("2"), QStringLiteral("connecting"));
    f.server.script(QStringLiteral("POST"), f.server.api(QStringLiteral("/tiktok-dm/accounts/:id/connect")),
                    Reply::envelope(O(R"({"status":"connected"})")).withDelay(200));
    auto reconnect = startVoid(f.dm->reconnectAccount(QStringLiteral("2")));
    QTRY_COMPARE(f.server.requestsTo(f.server.api(QStringLiteral("/tiktok-dm/accounts/2/connect"))).size(), 1);

    QSignalSpy changed(f.dm, &ZazIzoVIProvider::changed);
    const int lists = f.backend.lists();
    f.dm->dispose();
    QVERIFY(!f.dm->webSocketListenersBound());
    QCOMPARE(f.ws->handlerCount(QStringLiteral("tiktok_dm_connection_status")), 0);
    f.clock.advance(400000);
    QTRY_VERIFY(reconnect->done);
    QTest::qWait(300);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.backend.lists(), lists);
    QCOMPARE(f.status("2"), QStringLiteral("connecting"));
    QCOMPARE(f.field("2", "reason"), QStringLiteral("manual_reconnect"));
  }

  void destroyedHolderWithInFlightConnect() {
    DmFixture f;
    f.backend.snapshots = {O(R"({"account_id":"1","connection_status":"ready"})")};
    f.server.script(QStringLiteral("POST"), f.server.api(QStringLiteral("/tiktok-dm/accounts/:id/connect")),
                    Reply::envelope(O(R"({"status":"connected"})")).withDelay(150));
    f.accounts.list = {account("1")};
    // A holder of its own (the window's services stay): it goes while its connect waits.
    auto holder = std::make_unique<ZazIzoVIProvider>(*f.runtime);
    holder->bindAccountProvider(&f.accounts);
    QTRY_COMPARE(f.server.requestsTo(f.server.api(QStringLiteral("/tiktok-dm/accounts/1/connect"))).size(), 1);
    holder.reset();
    QCOMPARE(f.ws->handlerCount(QStringLiteral("tiktok_dm_connection_status")), 1);  // the window's own holder only
    QTest::qWait(300);
    f.clock.advance(60000);
    QTest::qWait(50);
  }
};

QTEST_MAIN(DmLineProviderTest)
#include "tst_dm_line_provider.moc"
