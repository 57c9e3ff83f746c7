// Account, statistics, runtime and translation endpoints against the stand-in: the
// account list's paging rules, the account writes (with refusals carried in a 200 body),
// the multipart avatar, the statistics range, and every failure text.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "api_test_util.h"

using namespace apitest;
using devbackend::Reply;

namespace {

// Checks ApiService's account, statistics, runtime configuration and translation calls by the
// requests they send and by the value or error text they end with. Each test has its own
// DemoBackend; a Window aims the client at it, start() launches the coroutine, and waitDone() runs
// the event loop until the outcome is filled in. Odd replies are scripted for one route, while
// tests that need real accounts sign in first and use the demo data. Most cases are table rows in
// which an empty error column means that the call must succeed. The expected texts are exact,
// because the wording differs from call to call.
Reply jsonReply(int status, const QByteArray &body) {
  // The first byte decides the content type: "{" or "[" is sent as JSON, anything else, such as
  // "bad", "hello" or an empty body, as HTML. Table rows can thus give a non-JSON reply just by
  // their text.
  return body.startsWith('{') || body.startsWith('[') ? Reply::raw(status, body, "application/json")
                                                      : Reply::raw(status, body, "text/html");
}

// Both ends are included: idRows(1, 3) gives three rows and idRows(801, 1500) gives 700.
boost::json::array idRows(int from, int to) {
  boost::json::array rows;
  for (int id = from; id <= to; ++id) rows.push_back(boost::json::object{{"id", id}, {"username", "u"}});
  return rows;
}

// With neither total nor page size the "pagination" member is left out entirely, which is a
// different case for the client from one holding only some of its fields.
Reply page(boost::json::array rows, std::optional<qint64> total, std::optional<qint64> pageSize) {
  boost::json::object body{{"code", "success"}, {"data", std::move(rows)}};
  if (total || pageSize) {
    boost::json::object pagination;
    if (total) pagination["total"] = *total;
    if (pageSize) pagination["page_size"] = *pageSize;
    body["pagination"] = std::move(pagination);
  }
  return Reply::json(200, body);
}

}  // namespace

class ApiAccountsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DemoBackend> b;

  // Takes the route pattern, ":id" included, not a concrete path, so one script covers whatever id
  // the client sends.
  QString api(const char *path) const { return b->server.api(QString::fromUtf8(path)); }

 private slots:
  // A new backend per test, so scripts, the request log and changes to the demo data, such as
  // unbound accounts, do not carry over.
  void init() { b = std::make_unique<DemoBackend>(); }
  void cleanup() { b.reset(); }

  void accountPaging_data() {
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("error");
    QTest::newRow("no pagination: one page") << "single" << 1 << 3 << "";
    // The total of 10 asks for more after three rows, but the second page brings no new id. The
    // client must stop there instead of asking until the total is reached.
    QTest::newRow("second page repeats the first") << "repeat" << 2 << 3 << "";
    // 800 rows are fewer than the page size of 1000, which alone would look like the last page.
    // The total of 1500 keeps it going: 800 + 700.
    QTest::newRow("short page continues by total") << "short" << 2 << 1500 << "";
    // Two equal rows, a bare number, a null id and the id " 7 ": without usable ids the two equal
    // rows must not be merged, and the number is kept too.
    QTest::newRow("items without id are all kept") << "noid" << 1 << 5 << "";
    // Pages 1,2 and 2,3,4 make five rows but four different ids.
    QTest::newRow("duplicate ids across pages") << "dupes" << 2 << 4 << "";
    // The total says 5, yet an empty second page ends the list with the two rows it has.
    QTest::newRow("empty page stops") << "empty" << 2 << 2 << "";
    // Every page brings one new id towards a total of 100000, so nothing but the cap ends this:
    // 200 requests, 200 rows.
    QTest::newRow("200-page cap") << "endless" << 200 << 200 << "";
    // The string "200" is refused here although the HTTP status is 200 and data is a list;
    // updateAccountProfiles accepts the same code.
    QTest::newRow("code 200 text is no success") << "code200" << 1 << 0 << "获取账号列表失败: Exception: 稍后再试";
    // The text appears twice: once as the call's prefix and once as the fallback for a refusal
    // that gives no reason.
    QTest::newRow("refusal without text") << "bare" << 1 << 0 << "获取账号列表失败: Exception: 获取账号列表失败";
    QTest::newRow("data of the wrong kind")
        << "dataobj" << 1 << 0 << "获取账号列表失败: Exception: 账号列表 data 字段格式无效";
    // The rows of the first page are dropped: the caller gets a failure, never a partial list.
    QTest::newRow("failure on a later page")
        << "fail2" << 2 << 0 << "获取账号列表失败: HttpFailure [bad response]: HTTP 500 Internal Server Error";
  }

  void accountPaging() {
    QFETCH(QString, scenario);
    QFETCH(int, requests);
    QFETCH(int, items);
    QFETCH(QString, error);
    Window w(b->server);
    // One handler without a count answers every page. It captures the scenario by value because
    // the script stays in the server after this function has returned.
    b->server.script(QStringLiteral("GET"), api("/cs-workstation/tiktok-account-list"),
                     [scenario](const devbackend::Request &r) -> Reply {
                       const int p = r.queryValue(QStringLiteral("page")).toInt();
                       if (scenario == "single") return page(idRows(1, 3), std::nullopt, std::nullopt);
                       if (scenario == "repeat") return page(idRows(1, 3), 10, 3);
                       if (scenario == "short")
                         return p == 1 ? page(idRows(1, 800), 1500, 1000) : page(idRows(801, 1500), 1500, 1000);
                       if (scenario == "noid") {
                         return jsonReply(
                             200, R"({"code":"success","data":[{"n":"a"},{"n":"a"},5,{"id":null},{"id":" 7 "}]})");
                       }
                       if (scenario == "dupes") return p == 1 ? page(idRows(1, 2), 4, 2) : page(idRows(2, 4), 4, 2);
                       if (scenario == "empty") return p == 1 ? page(idRows(1, 2), 5, 2) : page({}, 5, 2);
                       if (scenario == "endless") return page(idRows(p, p), 100000, 1);
                       if (scenario == "code200")
                         return jsonReply(200, R"({"code":"200","data":[],"message":"稍后再试"})");
                       if (scenario == "bare") return jsonReply(200, R"({"code":"fail"})");
                       if (scenario == "dataobj") return jsonReply(200, R"({"code":"success","data":{}})");
                       if (scenario == "fail2") return p == 1 ? page(idRows(1, 2), 4, 2) : Reply::raw(500, "oops");
                       // A misspelt scenario name ends in an error reply instead of passing by
                       // accident.
                       return Reply::error(500, QStringLiteral("unknown scenario"));
                     });
    auto out = start(w.api().getAccounts());
    // Longer than the default of 10 seconds, as the "endless" row makes 200 real round trips.
    QVERIFY(waitDone(out, 60'000));
    const auto log = b->server.requestsTo(api("/cs-workstation/tiktok-account-list"));
    QCOMPARE(log.size(), requests);
    for (int i = 0; i < log.size(); ++i) {
      // The client keeps asking for 1000 rows even where the reply reports a page size of 1, 2 or
      // 3, and the pages must run on from 1 without gaps.
      QCOMPARE(log[i].rawQuery, QStringLiteral("page=%1&page_size=1000").arg(i + 1).toLatin1());
    }
    if (error.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
      QCOMPARE(int(out->value->size()), items);
    } else {
      QCOMPARE(out->error.value_or(QString()), error);
    }
  }

  void demoAccountListIsTheOperatorsAccounts() {
    Window w(b->server);
    // The account list depends on who is signed in, so a failed sign-in ends the test before the
    // list is compared.
    auto token = start(signIn(w.api(), b->server));
    QVERIFY(waitDone(token));
    QVERIFY2(!token->failed(), qPrintable(token->error.value_or(QString())));
    auto out = start(w.api().getAccounts());
    QVERIFY(waitDone(out));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    const auto *op = b->demo.operatorByUsername(QStringLiteral("agent01"));
    // Compared with the operator's own bound accounts, not with the full set of demo accounts.
    QCOMPARE(int(out->value->size()), int(op->accountIds.size()));
    QVERIFY(out->value->at(0).as_object().contains("id"));
  }

  // The stand-in's replies that walk every account keep the operator's bound ones: after two
  // are unbound, the account list is the earlier list without them (same order), the DM
  // line list the demo's accounts without them, and the statistics count what is left.
  void repliesOfEveryAccountKeepTheBoundOnes() {
    Window w(b->server);
    auto token = start(signIn(w.api(), b->server));
    QVERIFY(waitDone(token));
    QVERIFY2(!token->failed(), qPrintable(token->error.value_or(QString())));
    // Generic, so it accepts any list of JSON rows, and reads ids as strings because the expected
    // lists below are built from strings.
    const auto idsOf = [](const auto &rows) {
      QStringList ids;
      for (const auto &row : rows) ids << json::readId(row.as_object(), {"id"});
      return ids;
    };
    // Taken before the change: it supplies both the ids and the order expected afterwards.
    auto before = start(w.api().getAccounts());
    QVERIFY(waitDone(before));
    QVERIFY2(!before->failed(), qPrintable(before->error.value_or(QString())));

    const auto *op = b->demo.operatorByUsername(QStringLiteral("agent01"));
    // Positions 1 and 6 of the 12 demo accounts: not neighbours and not at either end, so a change
    // of order around the gaps would show.
    const QList<qint64> unbound{b->demo.accounts().at(1).id, b->demo.accounts().at(6).id};
    QObject *family = b->server.findChild<QObject *>(QStringLiteral("devbackend.accounts"));
    QVERIFY(family);
    bool done = false;
    // Called by name on an object found by name, so no header of that class is needed. The direct
    // connection makes the call return before "done" is read. With true as its last argument it
    // takes the two ids away from the operator.
    QVERIFY(QMetaObject::invokeMethod(family, "bind", Qt::DirectConnection, Q_RETURN_ARG(bool, done),
                                      Q_ARG(qint64, op->id), Q_ARG(QList<qint64>, unbound), Q_ARG(bool, true)));
    QVERIFY(done);

    QStringList expected = idsOf(*before->value);
    // removeOne() fails when the id is absent, so this also proves that both accounts were in the
    // list before.
    for (qint64 id : unbound) QVERIFY(expected.removeOne(QString::number(id)));
    auto after = start(w.api().getAccounts());
    QVERIFY(waitDone(after));
    QVERIFY2(!after->failed(), qPrintable(after->error.value_or(QString())));
    QCOMPARE(idsOf(*after->value), expected);

    QStringList lines;
    // This list is expected in the order of the demo data, not in that of the account list above.
    for (const auto &a : b->demo.accounts())
      if (!unbound.contains(a.id)) lines << QString::number(a.id);
    auto list = start(w.api().getZazIzoVIConnectableAccounts());
    QVERIFY(waitDone(list));
    QVERIFY2(!list->failed(), qPrintable(list->error.value_or(QString())));
    QStringList listed;
    for (const json::object &snapshot : *list->value) listed << json::readId(snapshot, {"account_id"});
    QCOMPARE(listed, lines);

    auto stats = start(w.api().getCSStatisticsOverview(7));
    QVERIFY(waitDone(stats));
    QVERIFY2(!stats->failed(), qPrintable(stats->error.value_or(QString())));
    const auto *summary = json::asObject(json::find(*stats->value, "account_summary"));
    QVERIFY(summary);
    // 12 demo accounts less 2 leaves 10. The default of -1 makes a missing "total" fail the
    // comparison.
    QCOMPARE(json::readInt(*summary, {"total"}, -1), qint64(b->demo.accounts().size() - unbound.size()));
  }

  void accountWrites_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // Pin and order must treat replies alike, so the same rows run for both and differ only in the
    // fallback text.
    for (const QString &method : {QStringLiteral("pin"), QStringLiteral("order")}) {
      const QString fallback =
          method == "pin" ? QStringLiteral("更新账号顶置状态失败") : QStringLiteral("更新账号排序失败");
      const QByteArray m = method.toLatin1();
      // With status 200 an unknown text code passes; a refusal needs an error member or, as
      // further down, a numeric code such as 403.
      QTest::newRow(m + ": 200 any code") << method << 200 << QByteArray(R"({"code":"queued"})") << "";
      QTest::newRow(m + ": 204") << method << 204 << QByteArray() << "";
      // The error member wins over the code 200 beside it.
      QTest::newRow(m + ": 200 with error") << method << 200 << QByteArray(R"({"code":200,"error":"账号不存在"})")
                                            << fallback + ": Exception: 账号不存在";
      QTest::newRow(m + ": 200 with numeric code 403")
          << method << 200 << QByteArray(R"({"code":403,"message":"无权操作"})") << fallback + ": Exception: 无权操作";
      // 202 does not get the leniency of 200: the body itself would have to report success. The
      // fallback appears twice, as prefix and as reason.
      QTest::newRow(m + ": 202 no success")
          << method << 202 << QByteArray(R"({"code":"x"})") << fallback + ": Exception: " + fallback;
      // A message in a JSON error reply is shown alone, without the call's prefix.
      QTest::newRow(m + ": 404 map") << method << 404 << QByteArray(R"({"message":"找不到"})") << "找不到";
      // The body is not JSON, so there is no message to show and the text is built from the HTTP
      // status.
      QTest::newRow(m + ": 502 text") << method << 502 << QByteArray("bad") << "网络连接失败: HTTP 502 Bad Gateway";
    }
  }

  void accountWrites() {
    QFETCH(QString, method);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    Window w(b->server);
    const QString path =
        method == "pin" ? api("/cs-workstation/accounts/:id/pin") : api("/cs-workstation/accounts/order");
    // Answers one request. 204 has its own reply because it carries no body, where jsonReply would
    // add a content type.
    b->server.script(QStringLiteral("PUT"), path, status == 204 ? Reply::empty(204) : jsonReply(status, body), 1);
    // Both calls return nothing, so both outcomes have the same type, which the conditional
    // operator needs.
    auto out = method == "pin" ? start(w.api().updateAccountPin(QStringLiteral("1001"), true))
                               : start(w.api().updateAccountOrder({QStringLiteral("3"), QStringLiteral("1")}));
    QVERIFY(waitDone(out));
    // value(0) gives an empty request when none arrived, so the comparisons below fail cleanly
    // instead of reading past the end.
    const auto sent = b->server.requests().value(0);
    if (method == "pin") {
      QCOMPARE(sent.rawPath, QByteArray("/api/v1/cs-workstation/accounts/1001/pin"));
      QCOMPARE(sent.body, QByteArray(R"({"is_pinned":true})"));
    } else {
      // "3" stays ahead of "1": the order of the ids is the content of this request and must not
      // be sorted.
      QCOMPARE(sent.body, QByteArray(R"({"account_ids":["3","1"]})"));
    }
    if (error.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    } else {
      QCOMPARE(out->error.value_or(QString()), error);
    }
  }

  void pinIdIsOneEncodedSegment() {
    Window w(b->server);
    // The slash has to become %2F; left as it is, the id would add a path segment and the request
    // would reach another route.
    auto out = start(w.api().updateAccountPin(QStringLiteral("../order"), false));
    QVERIFY(waitDone(out));
    QCOMPARE(b->server.requests().value(0).rawPath, QByteArray("/api/v1/cs-workstation/accounts/..%2Forder/pin"));
    // An empty id would leave a hole in the path, so the call fails before sending; the request
    // count stays at 1 from the call above.
    auto empty = start(w.api().updateAccountPin(QString(), false));
    QVERIFY(waitDone(empty));
    QCOMPARE(empty->error.value_or(QString()), QStringLiteral("更新账号顶置状态失败: Exception: 路径参数无效: \"\""));
    QCOMPARE(b->server.requestCount(), 1);
  }

  void updateAccountProfiles_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("broad success") << 200 << QByteArray(R"({"code":"200"})") << "";
    // With status 200 a message alone is enough for success.
    QTest::newRow("200 with message") << 200 << QByteArray(R"({"message":"任务已提交"})") << "";
    // The same body with 201 is a failure, and its message becomes the reason.
    QTest::newRow("201 with message") << 201 << QByteArray(R"({"message":"任务已提交"})")
                                      << "更新账号资料失败: Exception: 任务已提交";
    // A null message does not count as one, so nothing in this body says success.
    QTest::newRow("200 null message") << 200 << QByteArray(R"({"message":null})")
                                      << "更新账号资料失败: Exception: 更新账号资料失败";
    // An error member outweighs the message that made the earlier row succeed.
    QTest::newRow("200 with error") << 200 << QByteArray(R"({"message":"ok","error":"队列已满"})")
                                    << "更新账号资料失败: Exception: 队列已满";
    // A numeric code of 500 in the body refuses as well, message or not.
    QTest::newRow("200 with code 500") << 200 << QByteArray(R"({"code":500,"message":"失败了"})")
                                       << "更新账号资料失败: Exception: 失败了";
    QTest::newRow("list") << 200 << QByteArray("[]") << "更新账号资料失败: Exception: 更新账号资料失败: 响应格式无效";
    QTest::newRow("500 map") << 500 << QByteArray(R"({"message":"忙"})") << "忙";
  }

  void updateAccountProfiles() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    Window w(b->server);
    b->server.script(QStringLiteral("POST"), api("/tiktok/api/online/user/update"), jsonReply(status, body), 1);
    // The second id is 2^53 + 1, which a double cannot hold: passed through one it would become
    // 9007199254740992. The exact body below proves that ids stay integers.
    auto out = start(w.api().updateAccountProfiles({12, 9007199254740993LL}));
    QVERIFY(waitDone(out));
    QCOMPARE(b->server.requests().value(0).body, QByteArray("[12,9007199254740993]"));
    if (error.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    } else {
      QCOMPARE(out->error.value_or(QString()), error);
    }
  }

  void argumentChecksSendNothing() {
    Window w(b->server);
    // Ids and texts of blanks alone count as empty, like the empty lists, so these five calls must
    // fail on the client.
    auto a = start(w.api().updateAccountProfiles({}));
    auto c = start(w.api().batchUpdateTikTokAccountProfile(QStringLiteral("  "), json::array{1}));
    auto d = start(w.api().batchUpdateTikTokAccountProfile(QStringLiteral("5"), json::array{}));
    auto e = start(w.api().uploadTikTokAccountAvatar(QStringLiteral(" "), QStringLiteral("/tmp/x.png")));
    auto f =
        start(w.api().generateAITranslation(QStringLiteral("英文"), QStringLiteral("  \n"), QStringLiteral("中文")));
    QVERIFY(waitDone(a));
    QVERIFY(waitDone(c));
    QVERIFY(waitDone(d));
    QVERIFY(waitDone(e));
    QVERIFY(waitDone(f));
    // These texts lack the "Exception: " part that refusals from the server carry.
    QCOMPARE(a->error.value_or(QString()), QStringLiteral("更新账号资料失败: 账号ID不能为空"));
    QCOMPARE(c->error.value_or(QString()), QStringLiteral("编辑账号资料失败: 账号ID不能为空"));
    QCOMPARE(d->error.value_or(QString()), QStringLiteral("编辑账号资料失败: 没有需要更新的内容"));
    QCOMPARE(e->error.value_or(QString()), QStringLiteral("上传账号头像失败: 账号ID不能为空"));
    QCOMPARE(f->error.value_or(QString()), QStringLiteral("AI 翻译失败: 翻译内容不能为空"));
    // Checked after all five have ended, so a late request would be counted as well.
    QCOMPARE(b->server.requestCount(), 0);
  }

  void batchProfileAndAvatarOfAnAccount() {
    Window w(b->server);
    b->server.script(QStringLiteral("POST"), api("/accounts/:id/profile/batch"),
                     jsonReply(200, R"({"success":true,"results":[{"field":"nickname","ok":true}]})"), 1);
    json::array updates{json::object{{"field", "nickname"}, {"value", "新名字"}}};
    // The blanks around the id are trimmed before it goes into the path, which must read
    // /accounts/42/.
    auto out = start(w.api().batchUpdateTikTokAccountProfile(QStringLiteral(" 42 "), updates));
    QVERIFY(waitDone(out));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    // This reply has no "code": "success": true is accepted in its place, and the body comes back
    // with its results.
    QVERIFY(out->value->contains("results"));
    auto sent = b->server.requests().value(0);
    QCOMPARE(sent.rawPath, QByteArray("/api/v1/accounts/42/profile/batch"));
    QCOMPARE(sent.body, QByteArray(R"({"updates":[{"field":"nickname","value":"新名字"}]})"));

    // Again HTTP 200, but an error member turns it into a failure with that text.
    b->server.script(QStringLiteral("POST"), api("/accounts/:id/profile/batch"),
                     jsonReply(200, R"({"error":"昵称违规"})"), 1);
    auto refused = start(w.api().batchUpdateTikTokAccountProfile(QStringLiteral("42"), updates));
    QVERIFY(waitDone(refused));
    QCOMPARE(refused->error.value_or(QString()), QStringLiteral("编辑账号资料失败: Exception: 昵称违规"));

    // The directory and its file vanish when the test ends, so both uploads are waited for inside
    // it.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("avatar.webp")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("RIFF....WEBP");
    file.close();
    // Empties the log so that value(0) below is the upload and not the profile request.
    b->server.clearLog();
    b->server.script(QStringLiteral("POST"), api("/accounts/:id/avatar"),
                     jsonReply(200, R"({"code":"success","url":"u"})"), 1);
    auto avatar = start(w.api().uploadTikTokAccountAvatar(QStringLiteral("42"), file.fileName()));
    QVERIFY(waitDone(avatar));
    QVERIFY2(!avatar->failed(), qPrintable(avatar->error.value_or(QString())));
    sent = b->server.requests().value(0);
    QVERIFY(sent.contentType().startsWith("multipart/form-data; boundary="));
    QCOMPARE(sent.multipartParts().value(0).name, QStringLiteral("file"));
    // Only the base name is sent, not the temporary path in which the file lies.
    QCOMPARE(sent.multipartParts().value(0).fileName, QStringLiteral("avatar.webp"));
    QCOMPARE(sent.multipartParts().value(0).data, QByteArray("RIFF....WEBP"));

    // Here the status comes after the call's own prefix, while a 502 on the pin and order calls
    // reads as a network failure.
    b->server.script(QStringLiteral("POST"), api("/accounts/:id/avatar"), Reply::raw(502, "gateway"), 1);
    auto failed = start(w.api().uploadTikTokAccountAvatar(QStringLiteral("42"), file.fileName()));
    QVERIFY(waitDone(failed));
    QCOMPARE(failed->error.value_or(QString()), QStringLiteral("上传账号头像失败: HTTP 502 Bad Gateway"));
  }

  void statisticsRangeIsClamped_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("sent");
    // The range sent is held between 1 and 30: 0 is raised to 1, 7 passes unchanged and 90 is cut
    // to 30.
    QTest::newRow("0") << 0 << "1";
    QTest::newRow("7") << 7 << "7";
    QTest::newRow("90") << 90 << "30";
  }

  void statisticsRangeIsClamped() {
    QFETCH(int, range);
    QFETCH(QString, sent);
    Window w(b->server);
    auto token = start(signIn(w.api(), b->server));
    QVERIFY(waitDone(token));
    auto out = start(w.api().getCSStatisticsOverview(range));
    QVERIFY(waitDone(out));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    // Picked out by route, because the captcha and sign-in requests are in the same log.
    QCOMPARE(b->server.requestsTo(api("/cs-workstation/statistics/overview")).value(0).queryValue("range_days"), sent);
    const auto *summary = json::asObject(json::find(*out->value, "account_summary"));
    QVERIFY(summary);
    QCOMPARE(json::readInt(*summary, {"total"}, -1),
             qint64(b->demo.operatorByUsername(QStringLiteral("agent01"))->accountIds.size()));
    // One trend entry per day of the range actually sent: asking for 90 gives 30 entries.
    QCOMPARE(int(json::asArray(json::find(*out->value, "message_trend"))->size()), sent.toInt());
  }

  void statisticsFailures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // Data being present is enough here; the code "partial" does not turn it into a failure.
    QTest::newRow("data without success code") << 200 << QByteArray(R"({"code":"partial","data":{"a":1}})") << "";
    QTest::newRow("list body") << 200 << QByteArray("[]") << "获取统计总览失败: Exception: 统计总览响应格式无效";
    QTest::newRow("no data, message") << 200 << QByteArray(R"({"code":"fail","message":"无权查看"})")
                                      << "获取统计总览失败: Exception: 无权查看";
    // No reason given, so the call's text serves as both prefix and reason.
    QTest::newRow("no data, nothing") << 200 << QByteArray(R"({})") << "获取统计总览失败: Exception: 获取统计总览失败";
    // The message in the body is not used on this call; the text describes the HTTP failure
    // instead.
    QTest::newRow("503") << 503 << QByteArray(R"({"message":"维护"})")
                         << "获取统计总览失败: HttpFailure [bad response]: HTTP 503 Service Unavailable";
  }

  void statisticsFailures() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    Window w(b->server);
    b->server.script(QStringLiteral("GET"), api("/cs-workstation/statistics/overview"), jsonReply(status, body), 1);
    auto out = start(w.api().getCSStatisticsOverview(7));
    QVERIFY(waitDone(out));
    if (error.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    } else {
      QCOMPARE(out->error.value_or(QString()), error);
    }
  }

  void runtimeConfig() {
    Window w(b->server);
    auto demo = start(w.api().getCSWorkstationRuntimeConfig());
    QVERIFY(waitDone(demo));
    QVERIFY2(!demo->failed(), qPrintable(demo->error.value_or(QString())));
    QVERIFY(demo->value->contains("chat_history"));

    // A body of the wrong kind gives an empty configuration, not an error.
    b->server.script(QStringLiteral("GET"), api("/cs-workstation/runtime-config"), jsonReply(200, "[1,2]"), 1);
    auto list = start(w.api().getCSWorkstationRuntimeConfig());
    QVERIFY(waitDone(list));
    QVERIFY(!list->failed());
    QVERIFY(list->value->empty());

    // "data" is a number and not an object, so the whole body is taken as the configuration, with
    // both members "a" and "data".
    b->server.script(QStringLiteral("GET"), api("/cs-workstation/runtime-config"),
                     jsonReply(200, R"({"a":1,"data":5})"), 1);
    auto bare = start(w.api().getCSWorkstationRuntimeConfig());
    QVERIFY(waitDone(bare));
    QCOMPARE(int(bare->value->size()), 2);

    b->server.script(QStringLiteral("GET"), api("/cs-workstation/runtime-config"), Reply::neverAnswer(), 1);
    auto slow = start(w.api().getCSWorkstationRuntimeConfig());
    // This is the fourth request of the test. It must have reached the server before the clock
    // moves, or the jump could come before the timeout has started to count.
    QTRY_COMPARE(b->server.requestsTo(api("/cs-workstation/runtime-config")).size(), 4);
    QTest::qWait(20);
    // Moves the test clock by 30 seconds at once, so the timeout is reached without really waiting
    // for it.
    w.clock.advance(30'000);
    QVERIFY(waitDone(slow));
    QCOMPARE(slow->error.value_or(QString()), QStringLiteral("获取运行时配置失败: 服务器响应超时，请稍后重试"));
  }

  void aiTranslation() {
    Window w(b->server);
    // The arguments are source language, text, target language. The outer blanks are trimmed
    // before the prompt is built, so the reply holds the bare text after the target language.
    auto out = start(
        w.api().generateAITranslation(QStringLiteral("中文"), QStringLiteral("  你好  "), QStringLiteral("英文")));
    QVERIFY(waitDone(out));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    QCOMPARE(*out->value, QStringLiteral("[英文] 你好"));
    const auto body = b->server.requests().value(0).jsonObject();
    // Compared with the client's own prompt builder; the next two checks pin the literal beginning
    // and end, so that a change in the builder does not go unnoticed.
    QCOMPARE(json::toQString(body.at("prompt").as_string()),
             ApiService::aiTranslationPrompt(QStringLiteral("中文"), QStringLiteral("你好"), QStringLiteral("英文")));
    QVERIFY(json::toQString(body.at("prompt").as_string())
                .startsWith(QStringLiteral(
                    "你是 TikTok "
                    "跨境客服工作台中的专业翻译助手。\n请将下面的客户沟通文本从“中文”翻译成“英文”。\n\n要求：\n1. ")));
    QVERIFY(json::toQString(body.at("prompt").as_string()).endsWith(QStringLiteral("待翻译文本：\n你好\n")));
    QCOMPARE(body.at("max_tokens").as_int64(), 1200);
    QCOMPARE(body.at("temperature").as_double(), 0.2);
    // Members in this order: prompt, max_tokens, temperature.
    const QByteArray raw = b->server.requests().value(0).body;
    // Checked on the raw bytes, since looking members up in the parsed object says nothing about
    // their order.
    QVERIFY(raw.startsWith("{\"prompt\":"));
    QVERIFY(raw.indexOf("\"max_tokens\":1200") < raw.indexOf("\"temperature\""));
  }

  void aiTranslationFailures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("error member") << 200 << QByteArray(R"({"error":"模型不可用"})")
                                  << "AI 翻译失败: Exception: 模型不可用";
    // Content of blanks alone counts as no translation, even with status 200.
    QTest::newRow("blank content") << 200 << QByteArray(R"({"content":"  "})")
                                   << "AI 翻译失败: Exception: AI 翻译失败: 服务端未返回译文";
    QTest::newRow("text body") << 200 << QByteArray("hello") << "AI 翻译失败: Exception: AI 翻译失败: 响应格式无效";
    // For an error status with a JSON message, that message is shown alone, without the call's
    // prefix.
    QTest::newRow("429 map") << 429 << QByteArray(R"({"message":"请求过于频繁"})") << "请求过于频繁";
  }

  void aiTranslationFailures() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    Window w(b->server);
    b->server.script(QStringLiteral("POST"), api("/ai/generate-text"), jsonReply(status, body), 1);
    auto out = start(w.api().generateAITranslation(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")));
    QVERIFY(waitDone(out));
    QCOMPARE(out->error.value_or(QString()), error);
  }

  void sanitizeAITranslation_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("result");
    // The word after the opening fence is taken as a language name and dropped with the fences.
    QTest::newRow("fenced block with language") << "```text\nHola amigo\n```"
                                                << "Hola amigo";
    // The same rule without a line break: "Hola" stands where the language name would be, so it is
    // dropped and "amigo" is left.
    QTest::newRow("fence on one line takes the first word") << "```Hola amigo```"
                                                            << "amigo";
    QTest::newRow("curly quotes") << "“你好”"
                                  << "你好";
    // Trimmed again after the quotes are gone, so the blanks inside them disappear too.
    QTest::newRow("straight quotes") << "\" hi \""
                                     << "hi";
    // A straight quote does not pair with a curly one, so the text stays unchanged.
    QTest::newRow("mixed quotes stay") << "\"hi”"
                                       << "\"hi”";
    // A single character is both first and last; it must not be taken as a pair.
    QTest::newRow("one quote character") << "\""
                                         << "\"";
    // One layer is removed, not two: the inner quotes may belong to the text itself.
    QTest::newRow("only one pair") << "\"\"x\"\""
                                   << "\"x\"";
  }

  void sanitizeAITranslation() {
    QFETCH(QString, content);
    // A static function on plain text: no Window and no request is involved.
    QTEST(ApiService::sanitizeAITranslation(content), "result");
  }
};

// No window or item is created in these tests, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(ApiAccountsTest)
#include "tst_api_accounts.moc"
