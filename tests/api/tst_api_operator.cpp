// Operator endpoints against the stand-in: sign-in and sign-out with the token, the
// profile read, the profile writes (with the refusal carried in a 200 body), the avatar
// upload as multipart, and every failure text.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "api_test_util.h"
#include "core/providers/app_locale_provider.h"
#include "main/zir_ada_davov.h"
#include "test_language.h"

using namespace apitest;
using devbackend::Reply;

namespace {

// The returned string is used both to script a reply and to look up what the server recorded. Both
// sides go through this helper, so a scripted path and a checked path cannot drift apart.
QString api(const DemoBackend &b, const char *path) { return b.server.api(QString::fromUtf8(path)); }

// Picks the content type from the first byte, so a table row needs to give just a status and a
// body. A body that opens with a brace or bracket is sent as JSON and anything else as HTML. That
// includes an empty body, one with leading white space, and a bare JSON string such as "hello",
// although the last is valid JSON.
Reply jsonReply(int status, const QByteArray &body) {
  return body.startsWith('{') || body.startsWith('[') ? Reply::raw(status, body, "application/json")
                                                      : Reply::raw(status, body, "text/html");
}

}  // namespace

// Drives the REST client of a Window against a DemoBackend and checks three things: the outcome of
// the call, the request the server recorded, and the token left in the window. Table-driven tests
// script one reply for a path before they start the call, while the sign-in, demo operator and
// multipart tests use the backend's own replies. Calls are asynchronous: start() hands back an
// outcome object, and its value or error is read once waitDone() has returned. Expected error
// texts are compared in full nearly everywhere, so a changed wording in the client shows up here.
class ApiOperatorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DemoBackend> b;

 private slots:
  // Qt Test calls init() and cleanup() around each data row, not just each function. Every row
  // therefore gets an empty request log and no leftover scripts, which is what lets the tests take
  // value(0) as the request of their own call. The Window is a local of the test function, so it
  // is gone before cleanup() destroys the server it refers to.
  void init() { b = std::make_unique<DemoBackend>(); }
  void cleanup() { b.reset(); }

  // One session from start to end, against the backend's own handlers. The order matters: the
  // profile is read once with the token and once after sign-out, and the two recorded requests are
  // told apart by their position in the log.
  void signInStoresTheTokenAndSignOutClearsIt() {
    Window w(b->server);
    auto token = start(signIn(w.api(), b->server));
    QVERIFY(waitDone(token));
    QVERIFY2(!token->failed(), qPrintable(token->error.value_or(QString())));
    QVERIFY(!token->value->isEmpty());
    QCOMPARE(w.tokens().token(), token->value);

    const auto login = b->server.requestsTo(api(*b, "/auth/cs-workstation/login")).value(0);
    // The body is compared as raw text, so this also pins the key order: username first, then
    // password. The match stops at the opening quote of the password value.
    QVERIFY(login.body.startsWith("{\"username\":\"agent01\",\"password\":\""));
    // The leading quote and comma belong to the end of the preceding field, so this holds only if
    // captcha_token follows a string value and is itself sent as a string.
    QVERIFY(login.body.contains("\",\"captcha_token\":\""));
    QVERIFY(login.body.contains("\",\"device_fingerprint\":\""));

    auto profile = start(w.api().getCurrentCSProfile());
    QVERIFY(waitDone(profile));
    QVERIFY2(!profile->failed(), qPrintable(profile->error.value_or(QString())));
    QCOMPARE(json::readString(*profile->value, {"username"}), QStringLiteral("agent01"));
    // value(0) gives a default-constructed request when the log is empty, so a call that never
    // reached the server fails the comparison instead of reading out of range.
    QCOMPARE(b->server.requestsTo(api(*b, "/cs-workstation/profile")).value(0).bearerToken(), *token->value);

    auto out = start(w.api().logout());
    QVERIFY(waitDone(out));
    // The value is an optional bool: true says that the server confirmed the sign-out. It is
    // compared as an optional, so an outcome without a value fails too.
    QCOMPARE(out->value, std::optional<bool>(true));
    QVERIFY(!w.api().token());
    QVERIFY(!w.tokens().token());

    auto after = start(w.api().getCurrentCSProfile());
    QVERIFY(waitDone(after));
    // last() is needed here, since the first entry for this path is the earlier read that did
    // carry the token. The header must be absent altogether, not sent with an empty token.
    QVERIFY(!b->server.requestsTo(api(*b, "/cs-workstation/profile")).last().hasHeader("Authorization"));
    QVERIFY(after->failed());
  }

  // Rows cover the two places a token may come from, data.token and a top-level token, then
  // refusals inside a 200 body, then HTTP errors. For error rows resultKey is not read, and
  // savedToken is empty because nothing may be stored.
  void loginReplies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");       // "" = success
    QTest::addColumn<QString>("savedToken");  // "" = none saved
    QTest::addColumn<QString>("resultKey");   // a key the result must hold

    // The expected key "user" sits inside data, so the result is the unwrapped data object. In the
    // next row "expires_in" stands beside the token, so there the whole body is the result.
    QTest::newRow("code 200 with data token")
        << 200 << QByteArray(R"({"code":200,"data":{"token":"t-1","user":{"id":1}}})") << ""
        << "t-1"
        << "user";
    QTest::newRow("top-level token") << 200 << QByteArray(R"({"token":"t-2","expires_in":3600})") << ""
                                     << "t-2"
                                     << "expires_in";
    // A token key that is present but empty, or null as in the next row, is a failed sign-in with
    // its own text, even though the status is 200.
    QTest::newRow("empty top-level token") << 200 << QByteArray(R"({"token":""})") << "登录响应缺少有效 token"
                                           << ""
                                           << "";
    QTest::newRow("null top-level token")
        << 200 << QByteArray(R"({"code":"success","token":null})") << "登录响应缺少有效 token"
        << ""
        << "";
    // Both texts are present and user_message wins over error. The rows after it take away one
    // source at a time: error alone is shown as it is, and with neither the general sign-in text
    // is used.
    QTest::newRow("user message") << 200 << QByteArray(R"({"code":1001,"user_message":"账号已停用","error":"x"})")
                                  << "账号已停用"
                                  << ""
                                  << "";
    QTest::newRow("error only") << 200 << QByteArray(R"({"error":"inactive"})") << "inactive"
                                << ""
                                << "";
    QTest::newRow("nothing") << 200 << QByteArray(R"({"code":"fail"})") << "登录失败"
                             << ""
                             << "";
    QTest::newRow("list") << 200 << QByteArray("[1]") << "无效的响应格式"
                          << ""
                          << "";
    // A JSON refusal with an HTTP error status is handed on as the whole object, not as one
    // message, so error_type and details stay readable to the caller. The text is the object
    // serialised again: the spaces after colons and commas are gone, while key order, escapes and
    // the nested object are kept.
    QTest::newRow("403 JSON body whole")
        << 403
        << QByteArray("{\"error_type\": \"ip_blocked\", \"user_message\": \"受限 \\\"A\\\"\", \"details\": {\"n\": 1}}")
        << QString::fromUtf8(
               "{\"error_type\":\"ip_blocked\",\"user_message\":\"受限 \\\"A\\\"\",\"details\":{\"n\":1}}")
        << ""
        << "";
    QTest::newRow("502 html") << 502 << QByteArray("<html>gateway</html>") << "客服工作台登录失败: HTTP 502 Bad Gateway"
                              << ""
                              << "";
    // An empty object holds nothing to hand on, so the error is the status line, as for the HTML
    // body above, and not the text "{}".
    QTest::newRow("empty JSON object refusal") << 400 << QByteArray("{}") << "客服工作台登录失败: HTTP 400 Bad Request"
                                               << ""
                                               << "";
  }

  void loginReplies() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QString, savedToken);
    QFETCH(QString, resultKey);
    // The window starts with the token "old", so the test can tell a token that was replaced from
    // one that was left alone.
    Window w(b->server, [](Clock &) { return std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("old")); });
    b->server.script(QStringLiteral("POST"), api(*b, "/auth/cs-workstation/login"), jsonReply(status, body), 1);
    auto out = start(w.api().csWorkstationLogin(QStringLiteral("agent01"), QStringLiteral("pw"), QStringLiteral("ct")));
    QVERIFY(waitDone(out));
    // The sign-in request carries the token still held.
    QCOMPARE(b->server.requestsTo(api(*b, "/auth/cs-workstation/login")).value(0).bearerToken(), QStringLiteral("old"));
    if (error.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
      QVERIFY(out->value->contains(resultKey.toStdString()));
      // The token must have reached both the stored source and the client's own copy; a client
      // still holding "old" would sign its next requests with the wrong token.
      QCOMPARE(w.tokens().token(), std::optional<QString>(savedToken));
      QCOMPARE(w.api().token(), std::optional<QString>(savedToken));
    } else {
      QCOMPARE(out->error.value_or(QString()), error);
      // Counts writes instead of comparing the token, which also catches a write that puts the
      // same value back.
      QCOMPARE(w.tokens().writeCount(), 0);
    }
    // A refused sign-in never publishes authInvalid.
    for (const auto &e : w.takeEvents()) QVERIFY(e.state != AppConnectivityState::authInvalid);
  }

  // Sign-out reports whether the server confirmed it. A 401 counts as confirmed; a 500 or silence
  // gives false, which is an ordinary value and not an error.
  void logoutOutcomes_data() {
    QTest::addColumn<int>("status");  // 0 = never answers
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("200") << 200 << true;
    QTest::newRow("401 counts as signed out") << 401 << true;
    QTest::newRow("500") << 500 << false;
    QTest::newRow("silent for more than 5 s") << 0 << false;
  }

  void logoutOutcomes() {
    QFETCH(int, status);
    QFETCH(bool, confirmed);
    Window w(b->server, [](Clock &) { return std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("tok")); });
    // The three kinds of reply are chosen from status: a JSON success for 200, no answer at all
    // for 0, and an error reply for the rest.
    b->server.script(QStringLiteral("POST"), api(*b, "/auth/cs-workstation/logout"),
                     status == 200 ? Reply::json(200, boost::json::object{{"code", 200}})
                     : status == 0 ? Reply::neverAnswer()
                                   : Reply::error(status, QStringLiteral("x")),
                     1);
    auto out = start(w.api().logout());
    // The request has to be at the server before the clock is moved, because the call runs on the
    // event loop and may not have been sent when start() returns.
    QTRY_COMPARE(b->server.requestsTo(api(*b, "/auth/cs-workstation/logout")).size(), 1);
    if (status == 0) {
      // Runs the event loop for 20 ms of real time. The window's clock does not follow real time,
      // so the timeout is reached only through the advance() calls below.
      QTest::qWait(20);
      // Pins the limit to the millisecond: at 4,999 ms the call must still be open, and one more
      // makes 5,000 ms and ends it.
      w.clock.advance(4'999);
      QVERIFY(!out->done);
      w.clock.advance(1);
    }
    QVERIFY(waitDone(out));
    QCOMPARE(out->value, std::optional<bool>(confirmed));
    // Checked for all four rows: the local token goes even when the server refuses or stays
    // silent, and the store is cleared exactly once.
    QVERIFY(!w.api().token());
    QCOMPARE(w.tokens().clearCount(), 1);
  }

  // The first three rows give the accepted shapes: an envelope with a code, data without a code,
  // and the bare profile. The error rows leave username empty because it is read only on success.
  void profileReplies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("username");
    QTest::newRow("envelope") << 200 << QByteArray(R"({"code":200,"data":{"id":7,"username":"a"}})") << ""
                              << "a";
    QTest::newRow("data without code") << 200 << QByteArray(R"({"data":{"username":"b"}})") << ""
                                       << "b";
    QTest::newRow("bare profile") << 200 << QByteArray(R"({"id":9,"username":"c"})") << ""
                                  << "c";
    // A refusal inside a 200 body gets the general text and "Exception: " in front of its message.
    // With no message, as in the next row, the general text appears on both sides of "Exception:
    // ".
    QTest::newRow("refusal with message")
        << 200 << QByteArray(R"({"code":"denied","message":"无权限"})") << "获取用户信息失败: Exception: 无权限"
        << "";
    QTest::newRow("refusal without text")
        << 200 << QByteArray(R"({"code":"denied"})") << "获取用户信息失败: Exception: 获取用户信息失败"
        << "";
    // This body starts with a quote, so jsonReply() labels it text/html. With status 200 the
    // client reports a wrong format, not a network failure.
    QTest::newRow("not a map") << 200 << QByteArray("\"hello\"") << "获取用户信息失败: Exception: 无效的响应格式"
                               << "";
    // With an HTTP error status and a JSON object the message stands alone, without the prefix
    // used for refusals in a 200 body. An object without text gives the bare general text, and a
    // body that is not JSON gives the network text with the status line.
    QTest::newRow("401 map") << 401 << QByteArray(R"({"message":"登录已过期"})") << "登录已过期"
                             << "";
    QTest::newRow("500 map without text") << 500 << QByteArray(R"({"code":500})") << "获取用户信息失败"
                                          << "";
    QTest::newRow("502 html") << 502 << QByteArray("<p>x</p>") << "网络连接失败: HTTP 502 Bad Gateway"
                              << "";
  }

  void profileReplies() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    Window w(b->server);
    b->server.script(QStringLiteral("GET"), api(*b, "/cs-workstation/profile"), jsonReply(status, body), 1);
    auto out = start(w.api().getCurrentCSProfile());
    QVERIFY(waitDone(out));
    if (error.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
      // QTEST compares against the "username" column of the current row, which is why that column
      // has no QFETCH.
      QTEST(json::readString(*out->value, {"username"}), "username");
    } else {
      QCOMPARE(out->error.value_or(QString()), error);
    }
  }

  // Ten rows are built for each of the three write calls, so all three must judge replies by the
  // same rules and differ only in the general text. Three more rows cover the language, which
  // makes 33.
  void profileWrites_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("error");  // "" = success

    for (const QString &method : {QStringLiteral("profile"), QStringLiteral("password"), QStringLiteral("settings")}) {
      const QString fallback = method == "profile"    ? QStringLiteral("更新个人信息失败")
                               : method == "password" ? QStringLiteral("修改密码失败")
                                                      : QStringLiteral("更新偏好设置失败");
      const QByteArray m = method.toLatin1();
      // Under status 200 an unfamiliar code such as "queued" is no refusal, and even a plain text
      // body counts as success. Only an error text or a failure code in the body turns a 200 into
      // a failure.
      QTest::newRow(m + ": 200 with another code succeeds")
          << method << 200 << QByteArray(R"({"code":"queued","message":"ok"})") << false << "";
      QTest::newRow(m + ": 200 text body succeeds") << method << 200 << QByteArray("done") << false << "";
      // Status 201 is judged more strictly than 200: the code has to mean success. "denied" fails
      // here, while the string "200" passes in the row after next.
      QTest::newRow(m + ": 201 with a code and message fails")
          << method << 201 << QByteArray(R"({"code":"denied","message":"拒绝"})") << false
          << fallback + ": Exception: 拒绝";
      QTest::newRow(m + ": 201 broad success") << method << 201 << QByteArray(R"({"code":"200"})") << false << "";
      // The error text decides even though code is 200, so a client that looks at the code alone
      // would miss this refusal.
      QTest::newRow(m + ": 200 carrying an error fails")
          << method << 200 << QByteArray(R"({"code":200,"error":"昵称已被占用"})") << false
          << fallback + ": Exception: 昵称已被占用";
      // The code is a string here and a number in the next row; both must be recognised as
      // failures.
      QTest::newRow(m + ": 200 with code 500 fails")
          << method << 200 << QByteArray(R"({"code":"500","message":"保存失败"})") << false
          << fallback + ": Exception: 保存失败";
      QTest::newRow(m + ": 200 with code 400 and no text fails")
          << method << 200 << QByteArray(R"({"code":400})") << false << fallback + ": Exception: " + fallback;
      QTest::newRow(m + ": 400 map unchanged")
          << method << 400 << QByteArray(R"({"message":"格式错误"})") << false << "格式错误";
      QTest::newRow(m + ": 400 map without text")
          << method << 400 << QByteArray(R"({"code":400})") << false << fallback;
      QTest::newRow(m + ": 503 html") << method << 503 << QByteArray("busy") << false
                                      << "网络连接失败: HTTP 503 Service Unavailable";
    }
    // The body has a message and no code. Under 201 that is a refusal, and both the general text
    // and its prefix come out in English.
    QTest::newRow("profile in English") << "profile" << 201 << QByteArray(R"({"message":"denied"})") << true
                                        << "Failed to update profile: Exception: denied";
    QTest::newRow("settings in English, network")
        << "settings" << 503 << QByteArray("busy") << true << "Network connection failed: HTTP 503 Service Unavailable";
    // The password call ignores the language setting: the same 503 that reads English for settings
    // in the row above stays Chinese here.
    QTest::newRow("password stays Chinese")
        << "password" << 503 << QByteArray("busy") << true << "网络连接失败: HTTP 503 Service Unavailable";
  }

  void profileWrites() {
    QFETCH(QString, method);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, english);
    QFETCH(QString, error);
    Window w(b->server);
    // Set before the call starts and kept in scope to the end of the function, so the language
    // still holds when the error text is put together.
    const UiLanguage language(english);
    const QString path = api(*b, method == "profile"    ? "/cs-workstation/profile"
                                 : method == "password" ? "/cs-workstation/password"
                                                        : "/cs-workstation/settings");
    b->server.script(QStringLiteral("PUT"), path, jsonReply(status, body), 1);
    // Declared outside the branches because the three calls return the same kind of outcome and
    // share the checks below.
    std::shared_ptr<OutcomeOf<void>> out;
    if (method == "profile") {
      // The missing e-mail must be left out of the body, not sent as null or as an empty string;
      // the comparison further down shows just nickname and phone.
      out = start(w.api().updateProfile(QStringLiteral("新昵称"), std::nullopt, QStringLiteral("+86 138")));
    } else if (method == "password") {
      out = start(w.api().updatePassword(QStringLiteral("old"), QStringLiteral("new-secret")));
    } else {
      ApiService::CSSettingsUpdate s;
      s.language = QStringLiteral("en");
      s.theme = QStringLiteral("system");
      // False is a set value and has to be sent. A client that skipped falsy fields would lose the
      // user's choice to turn the sound off.
      s.notificationSound = false;
      s.autoTranslate = true;
      s.defaultReplyLanguage = QStringLiteral("ja");
      s.messagePageSize = 50;
      out = start(w.api().updateSettings(s));
    }
    QVERIFY(waitDone(out));
    // The body is checked in every row, including those where the reply is a refusal, since what
    // is sent does not depend on the answer.
    const QByteArray sent = b->server.requestsTo(path).value(0).body;
    if (method == "profile") {
      QCOMPARE(sent, QByteArray(R"({"nickname":"新昵称","phone":"+86 138"})"));
    } else if (method == "password") {
      QCOMPARE(sent, QByteArray(R"({"current_password":"old","new_password":"new-secret"})"));
    } else {
      // An exact comparison, so it fixes the snake_case names, the key order, and that booleans
      // and the page size go out as JSON values without quotes.
      QCOMPARE(sent, QByteArray(R"({"language":"en","theme":"system","notification_sound":false,)"
                                "\"auto_translate\":true,\"default_reply_language\":\"ja\",\"message_page_size\":50}"));
    }
    if (error.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    } else {
      QCOMPARE(out->error.value_or(QString()), error);
    }
  }

  // Nobody wires the language up by hand: the window root's locale holder gives the REST
  // client its language, so a failed call in an English window reads in English.
  void failuresFollowTheWindowLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("English, refused") << "en" << 201 << QByteArray(R"({"message":"denied"})")
                                      << "Failed to update profile: Exception: denied";
    // This row and the next get the same 503 reply, so the locale alone accounts for the different
    // text.
    QTest::newRow("English, network") << "en" << 503 << QByteArray("busy")
                                      << "Network connection failed: HTTP 503 Service Unavailable";
    QTest::newRow("Chinese, network") << "zh-CN" << 503 << QByteArray("busy")
                                      << "网络连接失败: HTTP 503 Service Unavailable";
  }
  void failuresFollowTheWindowLanguage() {
    QFETCH(QString, locale);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    Window w(b->server);
    // The root has to exist before the call is made. It is declared after the window, so it is
    // destroyed first, while the runtime it was given is still alive.
    ZirAdaDAVov root(w.runtime, locale);
    QVERIFY(root.appLocaleProvider());
    const QString path = api(*b, "/cs-workstation/profile");
    b->server.script(QStringLiteral("PUT"), path, jsonReply(status, body), 1);
    auto out = start(w.api().updateProfile(QStringLiteral("新昵称"), std::nullopt, std::nullopt));
    QVERIFY(waitDone(out));
    QCOMPARE(out->error.value_or(QString()), error);
  }

  // No replies are scripted here: the demo backend checks the input itself and the test reads the
  // changed operator back from it. Sign-in comes first, so the writes are made for agent01.
  void profileWritesChangeTheDemoOperator() {
    Window w(b->server);
    auto token = start(signIn(w.api(), b->server));
    QVERIFY(waitDone(token));
    QVERIFY2(!token->failed(), qPrintable(token->error.value_or(QString())));

    auto nick = start(w.api().updateProfile(QStringLiteral("小王"), QStringLiteral("wang@example.com"), std::nullopt));
    QVERIFY(waitDone(nick));
    QVERIFY2(!nick->failed(), qPrintable(nick->error.value_or(QString())));
    QCOMPARE(b->demo.operatorByUsername(QStringLiteral("agent01"))->nickname, QStringLiteral("小王"));

    auto badEmail = start(w.api().updateProfile(std::nullopt, QStringLiteral("not-an-email"), std::nullopt));
    QVERIFY(waitDone(badEmail));
    QCOMPARE(badEmail->error.value_or(QString()), QStringLiteral("邮箱格式不正确"));

    // The wrong password is tried before the right one. The refusal must leave the password as it
    // was, or the change below, which gives the starting password as the current one, would fail.
    auto wrong = start(w.api().updatePassword(QStringLiteral("wrong"), QStringLiteral("another-1")));
    QVERIFY(waitDone(wrong));
    QCOMPARE(wrong->error.value_or(QString()), QStringLiteral("当前密码不正确"));

    auto changed = start(w.api().updatePassword(QString::fromLatin1(kAgentPassword), QStringLiteral("another-1")));
    QVERIFY(waitDone(changed));
    QVERIFY(!changed->failed());
    QCOMPARE(b->demo.operatorByUsername(QStringLiteral("agent01"))->password, QStringLiteral("another-1"));

    // Only the page size is set. 10 lies below the allowed 20 to 100 and is refused with the range
    // in the text; the same object with 40 is then accepted and stored as an integer.
    ApiService::CSSettingsUpdate s;
    s.messagePageSize = 10;
    auto badSize = start(w.api().updateSettings(s));
    QVERIFY(waitDone(badSize));
    QCOMPARE(badSize->error.value_or(QString()), QStringLiteral("每页消息数需在 20 到 100 之间"));
    s.messagePageSize = 40;
    auto goodSize = start(w.api().updateSettings(s));
    QVERIFY(waitDone(goodSize));
    QVERIFY(!goodSize->failed());
    QCOMPARE(b->demo.operatorByUsername(QStringLiteral("agent01"))->settings.at("message_page_size").as_int64(), 40);
  }

  void avatarUploadIsMultipart() {
    Window w(b->server);
    auto token = start(signIn(w.api(), b->server));
    QVERIFY(waitDone(token));
    QTemporaryDir dir;
    // On this platform a backslash is part of a file name: the upload must still send
    // only the part after the last backslash.
    const QString path = dir.filePath(QStringLiteral("C:\\Users\\op\\head shot.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The explicit length takes the eight signature bytes as they are. They include CR and LF, the
    // characters that also separate multipart headers, so the equality check on the 3,008 bytes
    // shows that the data passes through unchanged.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, 'p');
    file.write(png);
    // Closing writes out what QFile still buffers; an upload started earlier could read a shorter
    // file.
    file.close();

    auto out = start(w.api().uploadAvatar(path));
    QVERIFY(waitDone(out));
    QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
    QVERIFY(json::readString(*out->value, {"avatar_url"}).contains(QStringLiteral("operator-")));
    const auto request = b->server.requestsTo(api(*b, "/cs-workstation/avatar")).value(0);
    QVERIFY(request.contentType().startsWith("multipart/form-data; boundary="));
    const auto parts = request.multipartParts();
    // Exactly one part: no extra form fields may travel with the file.
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts[0].name, QStringLiteral("avatar"));
    QCOMPARE(parts[0].fileName, QStringLiteral("head shot.png"));
    QCOMPARE(parts[0].data, png);
    QCOMPARE(parts[0].contentType, QByteArray("image/png"));
  }

  // resultSize is the number of keys in the returned object and is read only in success rows.
  void avatarReplies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("resultSize");
    QTest::newRow("url only") << 200 << QByteArray(R"({"url":"https:\/\/x\/y.png"})") << "" << 1;
    // A 200 with nothing but a message is a success with an empty result. The same kind of body
    // under 201 is a refusal in the next row, so the status decides.
    QTest::newRow("message only") << 200 << QByteArray(R"({"message":"ok"})") << "" << 0;
    QTest::newRow("message on 201") << 201 << QByteArray(R"({"message":"稍后"})") << "上传头像失败: Exception: 稍后"
                                    << 0;
    QTest::newRow("list") << 200 << QByteArray("[]") << "上传头像失败: Exception: 无效的响应格式" << 0;
    QTest::newRow("413 map") << 413 << QByteArray(R"({"message":"文件过大"})") << "文件过大" << 0;
  }

  void avatarReplies() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    Window w(b->server);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Four bytes of plain text are enough, since the client does not check that the file holds an
    // image; the success rows depend on that.
    file.write("jpeg");
    file.close();
    b->server.script(QStringLiteral("POST"), api(*b, "/cs-workstation/avatar"), jsonReply(status, body), 1);
    auto out = start(w.api().uploadAvatar(file.fileName()));
    QVERIFY(waitDone(out));
    if (error.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
      QTEST(int(out->value->size()), "resultSize");
    } else {
      QCOMPARE(out->error.value_or(QString()), error);
    }
  }

  // The file is read before anything is sent, so a path that cannot be opened ends in an error
  // with no request in the log. Only the start of the text is compared, up to the point where the
  // details of the file follow.
  void unreadableAvatarSendsNothing() {
    Window w(b->server);
    auto out = start(w.api().uploadAvatar(QStringLiteral("/nonexistent/dir/x.png")));
    QVERIFY(waitDone(out));
    QVERIFY(out->error.value_or(QString()).startsWith(QStringLiteral("上传头像失败: Exception: 无法读取文件 ")));
    QCOMPARE(b->server.requestsTo(api(*b, "/cs-workstation/avatar")).size(), 0);
  }
};

// Provides main() with a QCoreApplication, so the tests need no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ApiOperatorTest)
#include "tst_api_operator.moc"
