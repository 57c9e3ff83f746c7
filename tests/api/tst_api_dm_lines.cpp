// DM line endpoints against the stand-in: the connectable list, connect, refresh submit
// and refresh-needed report with their bodies, the id checks and every failure text.
#include <QTest>

#include <boost/json/serialize.hpp>

#include "api_test_util.h"
#include "core/services/http_client.h"

using namespace apitest;
using devbackend::Reply;

namespace {

// The content type follows the first byte of the body: one opening with { or [ goes out as JSON,
// and anything else, such as "ok" or "<b>down</b>", as HTML. A body with leading whitespace would
// therefore be sent as HTML.
Reply jsonReply(int status, const QByteArray &body) {
  return body.startsWith('{') || body.startsWith('[') ? Reply::raw(status, body, "application/json")
                                                      : Reply::raw(status, body, "text/html");
}

// Action prefixes of the error texts, one per operation. Failures are compared as prefix plus
// detail, for example kConnect + ": accountId 不能为空", so a change of wording in the client has to
// be matched here.
const QString kList = QStringLiteral("获取 TikTok DM 可连接账号失败");
const QString kConnect = QStringLiteral("启动 TikTok DM 连接失败");
const QString kRefresh = QStringLiteral("提交 TikTok DM 服务端授权采集失败");
const QString kMark = QStringLiteral("标记 TikTok DM 需要刷新失败");

}  // namespace

// Each test opens its own Window on the shared backend b, then checks both sides of a call: the
// outcome the client returns and the request the server recorded.
class ApiDmLinesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DemoBackend> b;

  QString api(const QString &path) const { return b->server.api(path); }

  // Runs one of the four operations on account `id`; the outcome's error (empty on success).
  QString run(Window &w, const QString &op, const QString &id) {
    // Any op other than "list", "connect" and "refresh" falls through to the mark call at the end,
    // so a misspelt name would run that one. A call that does not finish yields "<timeout>", which
    // matches no expected text and so fails the comparison instead of passing for success.
    if (op == "list") {
      auto out = start(w.api().getZazIzoVIConnectableAccounts());
      if (!waitDone(out)) return QStringLiteral("<timeout>");
      return out->error.value_or(QString());
    }
    if (op == "connect") {
      auto out = start(w.api().connectZazIzoVIAccount(id, false));
      if (!waitDone(out)) return QStringLiteral("<timeout>");
      return out->error.value_or(QString());
    }
    if (op == "refresh") {
      auto out = start(w.api().refreshZazIzoVIAuth(id, true, QStringLiteral("manual")));
      if (!waitDone(out)) return QStringLiteral("<timeout>");
      return out->error.value_or(QString());
    }
    auto out = start(w.api().markZazIzoVIRefreshNeeded(id, QString()));
    if (!waitDone(out)) return QStringLiteral("<timeout>");
    return out->error.value_or(QString());
  }

 private slots:
  // QtTest calls this before each test function and each data row, so scripted replies, recorded
  // requests and account states do not carry over. The zero request count checked in
  // idsAreCheckedAndEncoded relies on that.
  void init() { b = std::make_unique<DemoBackend>(); }
  void cleanup() { b.reset(); }

  // The steps build on each other: connect changes the line's state, the second connect sees it,
  // and the mark shows up in the next list. Reordering them changes the expected replies.
  void demoLinesFollowTheWrites() {
    Window w(b->server);
    auto token = start(signIn(w.api(), b->server));
    QVERIFY(waitDone(token));
    QVERIFY2(!token->failed(), qPrintable(token->error.value_or(QString())));

    auto list = start(w.api().getZazIzoVIConnectableAccounts());
    QVERIFY(waitDone(list));
    QVERIFY2(!list->failed(), qPrintable(list->error.value_or(QString())));
    // The expected size comes from the demo operator's own account ids rather than a fixed number,
    // so the demo data can grow without breaking this check.
    const auto *op = b->demo.operatorByUsername(QStringLiteral("agent01"));
    QCOMPARE(list->value->size(), op->accountIds.size());
    QCOMPARE(b->server.requests().last().rawTarget, QByteArray("/api/v1/tiktok-dm/accounts/connectable"));

    // A signed-in account whose line is not connected yet.
    QString id;
    // Both conditions matter: the first connect below must answer "connecting" with already_active
    // false, which an already connected line would not give.
    for (const json::object &snapshot : *list->value) {
      const auto *account = b->demo.account(json::readId(snapshot, {"account_id"}).toLongLong());
      if (account && account->loggedIn && json::readString(snapshot, {"status"}) != QLatin1String("connected")) {
        id = json::readId(snapshot, {"account_id"});
        break;
      }
    }
    // Without a match id stays empty, and the calls below would only exercise the empty id check.
    QVERIFY(!id.isEmpty());

    // The padding must be trimmed before the path is built: the recorded path below holds the bare
    // id.
    auto connect = start(w.api().connectZazIzoVIAccount(QStringLiteral("  ") + id + QStringLiteral(" "), false));
    QVERIFY(waitDone(connect));
    QVERIFY2(!connect->failed(), qPrintable(connect->error.value_or(QString())));
    QCOMPARE(json::readString(*connect->value, {"status"}), QStringLiteral("connecting"));
    // The fallback is the opposite of the expected value, so a reply lacking the key fails too.
    // The check after the second connect does the same with false and true.
    QCOMPARE(json::readBool(*connect->value, {"already_active"}, true), false);
    auto sent = b->server.requests().last();
    QCOMPARE(sent.rawPath, QStringLiteral("/api/v1/tiktok-dm/accounts/%1/connect").arg(id).toLatin1());
    // A false force is left out of the body, not sent as false.
    QCOMPARE(sent.body, QByteArray("{}"));

    auto again = start(w.api().connectZazIzoVIAccount(id, false));
    QVERIFY(waitDone(again));
    QCOMPARE(json::readBool(*again->value, {"already_active"}, false), true);
    auto forced = start(w.api().connectZazIzoVIAccount(id, true));
    QVERIFY(waitDone(forced));
    QCOMPARE(b->server.requests().last().body, QByteArray(R"({"force":true})"));

    auto needed = start(w.api().markZazIzoVIRefreshNeeded(id, QStringLiteral(" key expired ")));
    QVERIFY(waitDone(needed));
    QVERIFY(!needed->failed());
    QCOMPARE(b->server.requests().last().body, QByteArray(R"({"reason":"key expired"})"));
    auto relisted = start(w.api().getZazIzoVIConnectableAccounts());
    QVERIFY(waitDone(relisted));
    // Stays false if the account is absent from the new list, so the final check covers both its
    // presence and its flag.
    bool flagged = false;
    for (const json::object &snapshot : *relisted->value) {
      if (json::readId(snapshot, {"account_id"}) == id) flagged = json::readBool(snapshot, {"need_refresh"}, false);
    }
    QVERIFY(flagged);

    // A reason of only spaces counts as none, so just the manual flag is sent.
    auto refresh = start(w.api().refreshZazIzoVIAuth(id, true, QStringLiteral("   ")));
    QVERIFY(waitDone(refresh));
    QVERIFY2(!refresh->failed(), qPrintable(refresh->error.value_or(QString())));
    QCOMPARE(b->server.requests().last().body, QByteArray(R"({"manual":true})"));
    QCOMPARE(json::readString(*refresh->value, {"status"}), QStringLiteral("queued_auth"));
    auto quiet = start(w.api().refreshZazIzoVIAuth(id, false, QString()));
    QVERIFY(waitDone(quiet));
    QCOMPARE(b->server.requests().last().body, QByteArray("{}"));
    auto reasoned = start(w.api().refreshZazIzoVIAuth(id, true, QStringLiteral(" expired ")));
    QVERIFY(waitDone(reasoned));
    // Bodies are compared as raw bytes, which also fixes the key order: reason comes before
    // manual.
    QCOMPARE(b->server.requests().last().body, QByteArray(R"({"reason":"expired","manual":true})"));
  }

  void idsAreCheckedAndEncoded() {
    Window w(b->server);
    QCOMPARE(run(w, "connect", QStringLiteral("   ")), kConnect + QStringLiteral(": accountId 不能为空"));
    QCOMPARE(run(w, "refresh", QString()), kRefresh + QStringLiteral(": accountId 不能为空"));
    QCOMPARE(run(w, "mark", QStringLiteral("\t")), kMark + QStringLiteral(": accountId 不能为空"));
    // Blank ids are refused in the client: none of the three calls above reached the server.
    QCOMPARE(b->server.requestCount(), 0);

    // An id holding a path cannot reach another endpoint: it stays one segment.
    QCOMPARE(run(w, "connect", QStringLiteral("connectable/../1")), QStringLiteral("账号不存在"));
    QCOMPARE(b->server.requests().last().rawPath,
             QByteArray("/api/v1/tiktok-dm/accounts/connectable%2F..%2F1/connect"));
    // Percent-encoding leaves ".." unchanged, so it would still act as a parent step in the path.
    // It is refused outright instead, and only the start of the message is compared.
    QVERIFY(run(w, "connect", QStringLiteral("..")).startsWith(kConnect + QStringLiteral(": Exception: 路径参数无效")));
  }

  void failures_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("suffix");  // after "<action>" ("" = success)
    const QList<QPair<QString, QString>> ops = {
        {"list", kList}, {"connect", kConnect}, {"refresh", kRefresh}, {"mark", kMark}};
    for (const auto &[op, action] : ops) {
      const QByteArray o = op.toLatin1();
      QTest::newRow(o + ": 500 html") << op << action << 500 << QByteArray("<b>down</b>")
                                      << ": HTTP 500 Internal Server Error";
      // A leading "=" marks a text that stands alone: the backend's message replaces the action
      // prefix instead of following it.
      QTest::newRow(o + ": 409 map") << op << action << 409 << QByteArray(R"({"message":"线路忙"})") << "=线路忙";
      // Marking does not need a JSON reply: a 200 with plain text and an empty 204 both count as
      // success.
      if (op == "mark") {
        QTest::newRow(o + ": text body completes") << op << action << 200 << QByteArray("ok") << "";
        QTest::newRow(o + ": empty body completes") << op << action << 204 << QByteArray() << "";
      } else {
        // The action appears twice in the full text, once as the prefix added in failures() and
        // once inside the exception's own message.
        QTest::newRow(o + ": list body") << op << action << 200 << QByteArray("[]")
                                         << ": Exception: " + action + ": 响应格式无效";
        // An error member fails the call even under status 200, while the null one in the next row
        // does not.
        QTest::newRow(o + ": error member")
            << op << action << 200 << QByteArray(R"({"error":"节点离线"})") << ": Exception: 节点离线";
        QTest::newRow(o + ": null error passes")
            << op << action << 200 << QByteArray(R"({"error":null,"data":[]})") << "";
      }
    }
    // Only the list insists on an array in data; connectReplyIsDataOrBody shows connect accepting
    // other shapes.
    QTest::newRow("list: data not a list") << "list" << kList << 200 << QByteArray(R"({"data":{"a":1}})")
                                           << ": Exception: " + kList + ": data 字段格式无效";
  }

  void failures() {
    QFETCH(QString, op);
    QFETCH(QString, action);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, suffix);
    Window w(b->server);
    const QString path = op == "list"      ? api(QStringLiteral("/tiktok-dm/accounts/connectable"))
                         : op == "connect" ? api(QStringLiteral("/tiktok-dm/accounts/:id/connect"))
                         : op == "refresh" ? api(QStringLiteral("/tiktok-dm/accounts/:id/refresh-auth"))
                                           : api(QStringLiteral("/tiktok-dm/accounts/:id/refresh-needed"));
    // The wildcard method lets one line script the GET of the list as well as the POST operations.
    b->server.script(QStringLiteral("*"), path, status == 204 ? Reply::empty(204) : jsonReply(status, body), 1);
    const QString error = run(w, op, QStringLiteral("1001"));
    // The suffix selects the comparison: "" expects success, "=线路忙" expects exactly "线路忙", and ":
    // HTTP 500 Internal Server Error" expects the action followed by that text.
    if (suffix.isEmpty()) {
      QCOMPARE(error, QString());
    } else if (suffix.startsWith(QLatin1Char('='))) {
      QCOMPARE(error, suffix.mid(1));
    } else {
      QCOMPARE(error, action + suffix);
    }
  }

  void listKeepsOnlyMaps() {
    Window w(b->server);
    b->server.script(QStringLiteral("GET"), api(QStringLiteral("/tiktok-dm/accounts/connectable")),
                     jsonReply(200, R"({"code":"success","data":[{"account_id":"1","x":1},3,{"account_id":2}]})"), 1);
    auto out = start(w.api().getZazIzoVIConnectableAccounts());
    QVERIFY(waitDone(out));
    // The bare 3 is dropped and the order kept, so the third entry moves to index 1. Its numeric
    // id 2 reads as the string "2".
    QCOMPARE(out->value->size(), 2);
    QCOMPARE(json::readId(out->value->at(1), {"account_id"}), QStringLiteral("2"));
    QVERIFY(out->value->at(0).contains("x"));  // other keys are carried along
  }

  void listSnapshotsAreCompact_data() {
    QTest::addColumn<int>("count");
    QTest::newRow("a short list, read as it arrives") << 3;
    QTest::newRow("a long list, read on a worker") << 1500;
  }

  // The list is held until the next sync: each snapshot is one block of its own, reading as
  // the backend's row.
  void listSnapshotsAreCompact() {
    QFETCH(int, count);
    boost::json::array rows;
    for (int i = 0; i < count; ++i) {
      rows.push_back(boost::json::object{{"account_id", std::to_string(1000 + i)},
                                         {"username", "an_account_with_a_long_name_" + std::to_string(i)},
                                         {"status", "connected"},
                                         {"need_refresh", i % 2 == 0},
                                         {"last_heartbeat_at", "2026-12-26T04:00:00.000Z"},
                                         {"failure_reason", nullptr},
                                         {"extra", boost::json::object{{"nested", "a text longer than the short room"}}}});
    }
    const std::string body = boost::json::serialize(boost::json::object{{"code", "success"}, {"data", rows}});
    // Guards the two data rows: 3 rows make about 750 bytes and 1500 about 375,000, and the
    // threshold must lie between them. If the row size or the constant moves too far, this fails
    // instead of both cases quietly taking the same decoding route.
    QVERIFY((qsizetype(body.size()) >= HttpClient::kWorkerDecodeBytes) == (count > 100));  // each row some 250 bytes
    Window w(b->server);
    b->server.script(QStringLiteral("GET"), api(QStringLiteral("/tiktok-dm/accounts/connectable")),
                     jsonReply(200, QByteArray::fromStdString(body)), 1);
    auto out = start(w.api().getZazIzoVIConnectableAccounts());
    QVERIFY(waitDone(out));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    QCOMPARE(out->value->size(), count);
    // A default storage_ptr refers to Boost.JSON's default memory resource. A snapshot whose
    // storage differs from it was built in a resource of its own choosing, not on the ordinary
    // heap route.
    const boost::json::storage_ptr plain;
    for (int i = 0; i < count; ++i) {
      const json::object &snapshot = out->value->at(i);
      // Boost.JSON compares objects by keys and values, not by key order, so this checks content
      // only.
      QVERIFY2(snapshot == rows.at(std::size_t(i)).get_object(), qPrintable(QString::number(i)));
      QVERIFY2(snapshot.storage().get() != plain.get(), qPrintable(QString::number(i)));
    }
  }

  void connectReplyIsDataOrBody() {
    Window w(b->server);
    const QString path = api(QStringLiteral("/tiktok-dm/accounts/:id/connect"));
    b->server.script(QStringLiteral("POST"), path,
                     jsonReply(200, R"({"code":"success","data":{"status":"connected"}})"), 1);
    auto inner = start(w.api().connectZazIzoVIAccount(QStringLiteral("7"), false));
    QVERIFY(waitDone(inner));
    // The inner object has one key and the whole body two, so a size of 1 proves that data was
    // unwrapped.
    QCOMPARE(inner->value->size(), 1u);
    // Here data is a string, not an object, so the whole body becomes the result and its own
    // status is read.
    b->server.script(QStringLiteral("POST"), path, jsonReply(200, R"({"status":"queued_connect","data":"x"})"), 1);
    auto body = start(w.api().connectZazIzoVIAccount(QStringLiteral("7"), false));
    QVERIFY(waitDone(body));
    QCOMPARE(json::readString(*body->value, {"status"}), QStringLiteral("queued_connect"));
  }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ApiDmLinesTest)
#include "tst_api_dm_lines.moc"
