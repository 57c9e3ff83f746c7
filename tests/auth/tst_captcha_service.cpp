// The slide-captcha client against the stand-in: request bodies, real puzzles, the reply
// rules, the failure -> code and message table (time-outs told apart, TLS first) and a
// connectivity report on every outcome.
#include <QSignalSpy>
#include <QTest>

#include "auth_test_util.h"
#include "core/config/app_config.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/captcha_service.h"
#include "core/services/http_client.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"

using namespace authtest;
using devbackend::Reply;

namespace {

// Reduces an image field to the hex of its first four bytes. A data URI is cut after its last
// comma and plain base64 is taken as it is. PNG data starts with the bytes 89 50 4E 47, so a good
// image gives "89504e47"; text that is not base64 gives nullopt.
std::optional<QString> pngSignatureOf(const QString &encoded) {
  QString base64 = encoded;
  if (base64.startsWith("data:image")) base64 = base64.mid(base64.lastIndexOf(',') + 1);
  // The abort option matters: by default Qt skips characters outside the alphabet, and a malformed
  // field would still decode to something.
  const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return QString::fromLatin1(decoded.decoded.left(4).toHex());
}

// A failure without a response, so the mapping has only the kind and the message text to go by.
HttpFailure transportFailure(HttpFailureKind kind, const QString &message) { return HttpFailure(kind, message); }

// A failure that carries an answer. The body passes through HttpClient::decodeBody as JSON, so the
// mapping under test sees a decoded value and not raw bytes.
HttpFailure httpFailure(int status, const char *body) {
  HttpResponse response;
  response.status = status;
  response.body = HttpClient::decodeBody(QByteArray(body), "application/json");
  return HttpFailure(HttpFailureKind::badResponse, QStringLiteral("HTTP %1").arg(status), response);
}

}  // namespace

class CaptchaServiceTest : public QObject {
  Q_OBJECT

  std::unique_ptr<devbackend::DemoData> demo;
  std::unique_ptr<devbackend::Server> server;
  std::unique_ptr<TestClock> clock;
  std::unique_ptr<TestWindow> window;
  std::unique_ptr<QSignalSpy> reports;

  // Looked up by object name and used as a plain QObject, so the test can call its methods by name
  // without knowing its type. The result is null if no child has that name.
  QObject *family() const { return server->findChild<QObject *>("devbackend.auth"); }
  CaptchaService &captcha() { return window->runtime->service<CaptchaService>(); }
  // Flattens the newest connectivity event to "state|message|status", with "-" when the event has
  // no status. It returns an empty string before the first event, so callers can poll it with
  // QTRY_COMPARE.
  QString lastReport() const {
    if (reports->isEmpty()) return {};
    const auto e = reports->last().at(0).value<AppConnectivityEvent>();
    return appConnectivityStateName(e.state) + "|" + e.message + "|" +
           (e.statusCode ? QString::number(*e.statusCode) : QStringLiteral("-"));
  }

 private slots:
  // Qt Test runs this before each test function and each data row, so no scripted reply, recorded
  // request or clock position carries over to the next one.
  void init() {
    devbackend::DemoOptions options;
    options.accounts = 2;
    options.agentPassword = QStringLiteral("test-agent-pass");
    demo = std::make_unique<devbackend::DemoData>(options);
    server = std::make_unique<devbackend::Server>();
    server->installDemoRoutes(*demo);
    // Listening comes before the configuration below, which takes its address from
    // server->origin().
    QVERIFY(server->listen());
    clock = std::make_unique<TestClock>();
    window = std::make_unique<TestWindow>(*clock, AppWindowScope::primary());
    // Provided before a test asks the runtime for the captcha service, so that requests go to the
    // local server.
    window->runtime->provide<AppConfig>(AppConfig::forOrigin(server->origin()));
    // QSignalSpy stores signal arguments as QVariant, which needs the event type to be registered
    // before the spy is created.
    qRegisterMetaType<AppConnectivityEvent>();
    reports = std::make_unique<QSignalSpy>(&window->runtime->service<AppConnectivityService>(),
                                           &AppConnectivityService::stream);
  }
  // Releases in the reverse order of init(): the spy before the window whose service it watches,
  // the window before the clock it was built with, and the server before the demo data its routes
  // were installed from.
  void cleanup() {
    reports.reset();
    window.reset();
    clock.reset();
    server.reset();
    demo.reset();
  }

  // Walks one puzzle through its whole life: generate, a wrong answer, a right answer on the same
  // session, then a refresh of a second puzzle.
  void generateVerifyAndRefreshAgainstTheStandIn() {
    auto g = run(captcha().generateCaptcha("qt_windows_fingerprint-123"));
    QTRY_VERIFY(g->settled);
    QVERIFY2(g->error.isEmpty(), qPrintable(g->error));
    const GenerateCaptchaResponse challenge = *g->value;
    QVERIFY(!challenge.sessionId.isEmpty());
    QCOMPARE(challenge.captchaType, QStringLiteral("slide"));
    QCOMPARE(challenge.challengeData.width, 350);
    QCOMPARE(challenge.challengeData.height, 200);
    // sliderY is optional and is dereferenced further down, so its presence is checked first.
    QVERIFY(challenge.challengeData.sliderY);
    QVERIFY(challenge.expiresIn > 0);
    QCOMPARE(pngSignatureOf(*challenge.challengeData.backgroundImage), std::optional<QString>("89504e47"));
    QCOMPARE(pngSignatureOf(*challenge.challengeData.sliderImage), std::optional<QString>("89504e47"));

    const auto sent = server->requestsTo(server->api("/captcha/generate"), "POST");
    QCOMPARE(sent.size(), 1);
    // Compared as bytes, which fixes the member order and the absence of blanks as well as the
    // values.
    QCOMPARE(sent[0].body,
             QByteArray(R"({"type":"slide","difficulty":"medium","device_fingerprint":"qt_windows_fingerprint-123"})"));
    // The puzzle is requested without a bearer token.
    QVERIFY(sent[0].bearerToken().isEmpty());
    // Polled, because the report may arrive after the call itself has settled.
    QTRY_COMPARE(lastReport(), QStringLiteral("online|验证码服务可用|200"));

    // Starts at -1 so that a failed invokeMethod is caught by the check below instead of passing
    // as a gap at 0.
    int gapX = -1;
    QMetaObject::invokeMethod(family(), "captchaAnswer", Q_RETURN_ARG(int, gapX), Q_ARG(QString, challenge.sessionId));
    QVERIFY(gapX >= 0);
    const QList<CaptchaTrackPoint> track{{310.5, 0}, {330.25, 0}, {352, 0}};

    // A wrong answer is refused with the backend's message; the same puzzle stays.
    auto wrong = run(captcha().verifyCaptcha(challenge.sessionId, gapX + 40, *challenge.challengeData.sliderY, track,
                                             1.234, QString("fp")));
    QTRY_VERIFY(wrong->settled);
    // A refused answer settles as a value with success false, not as an error, so value can be
    // read here.
    QVERIFY(!wrong->value->success);
    QVERIFY(!wrong->value->message.isEmpty());

    // Three pixels beside the gap is accepted while 40 is refused. The session id is the one
    // already used for the wrong answer, which shows that a refusal does not use up the puzzle.
    auto right = run(captcha().verifyCaptcha(challenge.sessionId, gapX + 3, *challenge.challengeData.sliderY, track,
                                             1.234, QString("fp")));
    QTRY_VERIFY(right->settled);
    QVERIFY(right->value->success);
    QVERIFY(right->value->token && !right->value->token->isEmpty());
    QCOMPARE(right->value->message, QStringLiteral("验证成功"));
    const auto verifyBodies = server->requestsTo(server->api("/captcha/verify-new"), "POST");
    // The number formats are part of the expected bytes. The answer's x and y are written as
    // integers, while track points and verify_time are doubles in exponent form: 310.5 becomes
    // 3.105E2, 0 becomes 0E0 and 1.234 becomes 1.234E0.
    const QByteArray expected = "{\"session_id\":\"" + challenge.sessionId.toUtf8() +
                                "\",\"answer\":{\"x\":" + QByteArray::number(gapX + 3) +
                                ",\"y\":" + QByteArray::number(*challenge.challengeData.sliderY) +
                                "},\"behavior_data\":{\"track\":[{\"x\":3.105E2,\"y\":0E0},{\"x\":3.3025E2,"
                                "\"y\":0E0},{\"x\":3.52E2,\"y\":0E0}]},\"verify_time\":1.234E0,"
                                "\"device_fingerprint\":\"fp\"}";
    // The wrong attempt was recorded on the same path, so only the last body belongs to the right
    // answer.
    QCOMPARE(verifyBodies.last().body, expected);

    // Refresh gives a new puzzle with its own session.
    auto g2 = run(captcha().generateCaptcha("fp"));
    QTRY_VERIFY(g2->settled);
    auto refreshed = run(captcha().refreshCaptcha(g2->value->sessionId));
    QTRY_VERIFY(refreshed->settled);
    QVERIFY2(refreshed->error.isEmpty(), qPrintable(refreshed->error));
    // The client has to take the id from the refresh reply; the old one stays only in the request
    // body checked next.
    QVERIFY(refreshed->value->sessionId != g2->value->sessionId);
    QCOMPARE(server->requestsTo(server->api("/captcha/refresh")).last().body,
             "{\"session_id\":\"" + g2->value->sessionId.toUtf8() + "\"}");
  }

  // Leaves out the last argument, so the service fills in a fingerprint of its own. The session
  // does not exist, but the refused request is still recorded and its body can be read.
  void verifyWithoutFingerprintUsesTheWindowsOne() {
    auto v = run(captcha().verifyCaptcha("nope", 1, 2, {}, 0));
    QTRY_VERIFY(v->settled);
    QVERIFY(!v->value->success);
    const auto body = server->requestsTo(server->api("/captcha/verify-new")).last().jsonObject();
    QVERIFY(json::toQString(body.at("device_fingerprint").as_string()).startsWith("qt_windows_"));
  }

  void replyShapes_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("outcome");  // session id, or the failure's text
    const QByteArray challenge =
        R"({"session_id":"S1","captcha_type":"slide","challenge_data":{"slider_y":10},"expires_at":"t","expires_in":30})";
    // Both levels hold a complete challenge here. The outer id TOP must win over the S1 inside
    // data.
    QTest::newRow("top level wins over data")
        << 200
        << QByteArray(
               R"({"session_id":"TOP","captcha_type":"slide","challenge_data":{},"expires_at":"t","expires_in":1,"data":)") +
               challenge + "}"
        << QByteArray("application/json") << "TOP";
    // With no challenge at the top level, the one inside data is read.
    QTest::newRow("enveloped") << 200 << QByteArray(R"({"code":200,"data":)") + challenge + "}"
                               << QByteArray("application/json") << "S1";
    // Status 200 alone is not enough: a body that is not JSON gets the invalid-response code.
    QTest::newRow("html page")
        << 200 << QByteArray("<html>oops</html>") << QByteArray("text/html")
        << "Exception: 验证码服务返回的数据格式无效，请稍后重试（诊断码：CAPTCHA_INVALID_RESPONSE）";
    // A JSON challenge with a missing field takes another path from the HTML page: the message
    // names the field and has no diagnostic code.
    QTest::newRow("missing expires_at")
        << 200 << QByteArray(R"({"session_id":"S","captcha_type":"slide","challenge_data":{},"expires_in":1})")
        << QByteArray("application/json") << "Exception: 生成验证码失败: 字段 expires_at 缺失或不是文本";
    // Numbers are not converted from text, so "350" is refused although it looks like a valid
    // width.
    QTest::newRow("width as text")
        << 200
        << QByteArray(
               R"({"session_id":"S","captcha_type":"slide","challenge_data":{"width":"350"},"expires_at":"t","expires_in":1})")
        << QByteArray("application/json") << "Exception: 生成验证码失败: 字段 width 缺失或不是整数";
    // The backend's own words are trimmed and shown with the plain HTTP code. The rate-limit code
    // in the next row is for a reply without text.
    QTest::newRow("429 with message") << 429 << QByteArray(R"({"message":"  慢一点  "})")
                                      << QByteArray("application/json")
                                      << "Exception: 慢一点（诊断码：CAPTCHA_HTTP_429）";
    QTest::newRow("429 empty") << 429 << QByteArray() << QByteArray()
                               << "Exception: 验证码请求过于频繁，请稍后再试（诊断码：CAPTCHA_RATE_LIMITED）";
    // A blank user_message counts as absent and the message member is tried next.
    QTest::newRow("400 blank user_message")
        << 400 << QByteArray(R"({"user_message":"   ","message":"参数错误"})") << QByteArray("application/json")
        << "Exception: 参数错误（诊断码：CAPTCHA_HTTP_400）";
    // With no usable text the client composes the sentence from the action's name and the status.
    QTest::newRow("404 without text")
        << 404 << QByteArray("{}") << QByteArray("application/json")
        << "Exception: 加载验证码被服务器拒绝（HTTP 404），请稍后重试（诊断码：CAPTCHA_HTTP_404）";
    QTest::newRow("503") << 503 << QByteArray("gateway down") << QByteArray("text/plain")
                         << "Exception: 验证码服务暂时不可用（HTTP 503），请稍后重试（诊断码：CAPTCHA_GATEWAY_503）";
  }
  // Each row scripts the reply to the generate call. The outcome column is compared with the
  // session id if a value arrived and with the error text otherwise.
  void replyShapes() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, outcome);
    server->script("POST", server->api("/captcha/generate"), Reply::raw(status, body, contentType), 1);
    auto g = run(captcha().generateCaptcha("fp"));
    QTRY_VERIFY(g->settled);
    QCOMPARE(g->value ? g->value->sessionId : g->error, outcome);
  }

  // Refresh and verify share the failure rules with generate but name their own action, and an
  // unreadable reply has its own code for each of them.
  void refreshAndVerifyUseTheirOwnWords() {
    server->script("POST", server->api("/captcha/refresh"), Reply::raw(404, "{}", "application/json"), 1);
    auto r = run(captcha().refreshCaptcha("S"));
    QTRY_VERIFY(r->settled);
    QCOMPARE(r->error,
             QStringLiteral("Exception: 刷新验证码被服务器拒绝（HTTP 404），请稍后重试（诊断码：CAPTCHA_HTTP_404）"));
    // A 404 still proves that the service was reached, so the state is online even though the
    // request failed.
    QTRY_COMPARE(lastReport(), QStringLiteral("online|验证码请求已到达服务端|404"));

    // A valid JSON array is not an object and counts as an invalid reply.
    server->script("POST", server->api("/captcha/refresh"), Reply::json(200, boost::json::array{1}), 1);
    auto r2 = run(captcha().refreshCaptcha("S"));
    QTRY_VERIFY(r2->settled);
    QVERIFY(r2->error.contains("CAPTCHA_REFRESH_INVALID_RESPONSE"));

    // An object without a success member is an invalid reply, not a refused answer.
    server->script("POST", server->api("/captcha/verify-new"), Reply::json(200, boost::json::object{{"ok", true}}), 1);
    auto v = run(captcha().verifyCaptcha("S", 1, 1, {}, 0, QString("fp")));
    QTRY_VERIFY(v->settled);
    QCOMPARE(v->error,
             QStringLiteral(
                 "Exception: 验证码服务返回的数据格式无效，请刷新后重试（诊断码：CAPTCHA_VERIFY_INVALID_RESPONSE）"));

    // Only a real boolean counts as success. The text "true" is read as a refusal, even with a
    // token beside it, and the default message fills in for the missing one.
    server->script("POST", server->api("/captcha/verify-new"),
                   Reply::json(200, boost::json::object{{"success", "true"}, {"token", "T"}}), 1);
    auto textTrue = run(captcha().verifyCaptcha("S", 1, 1, {}, 0, QString("fp")));
    QTRY_VERIFY(textTrue->settled);
    QVERIFY(!textTrue->value->success);
    QCOMPARE(textTrue->value->message, QStringLiteral("验证失败"));

    server->script("POST", server->api("/captcha/verify-new"), Reply::raw(502, "", ""), 1);
    auto bad = run(captcha().verifyCaptcha("S", 1, 1, {}, 0, QString("fp")));
    QTRY_VERIFY(bad->settled);
    QVERIFY(bad->error.contains("CAPTCHA_GATEWAY_502"));
    QTRY_COMPARE(lastReport(), QStringLiteral("degraded|验证码服务异常|502"));
  }

  // The time limit runs on the test clock, so 30 seconds pass without a real wait: 29,000 ms must
  // leave the call open and the next 1,000 ms must end it.
  void receiveTimeoutOnTheWindowClock() {
    server->script("POST", server->api("/captcha/generate"), Reply::neverAnswer(), 1);
    auto g = run(captcha().generateCaptcha("fp"));
    // The request has to reach the server before the clock moves, otherwise the test would not be
    // measuring the wait for a reply.
    QTRY_COMPARE(server->requestsTo(server->api("/captcha/generate")).size(), 1);
    QTest::qWait(50);
    clock->advance(29'000);
    // Real time for the event loop, so that a time-out fired too early would show up in the check
    // below.
    QTest::qWait(20);
    QVERIFY(!g->settled);
    clock->advance(1'000);
    QTRY_VERIFY(g->settled);
    QCOMPARE(g->error, QStringLiteral("Exception: 验证码服务响应超时，请稍后重试（诊断码：CAPTCHA_RECEIVE_TIMEOUT）"));
    QTRY_COMPARE(lastReport(), QStringLiteral("degraded|验证码服务响应超时|-"));
  }

  void unreachableServiceIsOffline() {
    const quint16 port = server->port();
    // Closed after the configuration took its address, so the client calls a port where nobody
    // listens any more.
    server->close();
    auto g = run(captcha().generateCaptcha("fp"));
    QTRY_VERIFY(g->settled);
    // Only the code at the end is compared; the sentence before it is left open.
    QVERIFY2(g->error.endsWith("（诊断码：CAPTCHA_CONNECTION_FAILURE）"), qPrintable(g->error));
    QTRY_COMPARE(lastReport(), QStringLiteral("offline|验证码服务连接不可用|-"));
    Q_UNUSED(port);
  }

  void configurationChangesApplyToTheNextRequest() {
    devbackend::Server other;
    QVERIFY(other.listen());
    other.script("POST", other.api("/captcha/generate"), Reply::raw(503, "", ""));
    // Changes the existing configuration object in place. The request that follows must go to the
    // new origin, which the 503 and the request count on the other server both prove.
    window->runtime->service<AppConfig>().loadFrom(AppConfigBuildSettings{other.origin().toString(), "v1", {}, {}});
    auto g = run(captcha().generateCaptcha("fp"));
    QTRY_VERIFY(g->settled);
    QVERIFY(g->error.contains("CAPTCHA_GATEWAY_503"));
    QCOMPARE(other.requestsTo(other.api("/captcha/generate")).size(), 1);
  }

  // The kind travels as an int column and is cast back in the test. Code and report are separate
  // columns because they follow different rules, as the certificate row shows.
  void transportFailureTable_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("report");
    using K = HttpFailureKind;
    // The message is empty, so the kind alone must lead to the TLS code.
    QTest::newRow("refused certificate") << int(K::badCertificate) << ""
                                         << "CAPTCHA_TLS_FAILURE"
                                         << "offline";
    // The message text outranks the kind for the code, while the report still follows the kind: a
    // receive time-out is degraded, not offline.
    QTest::newRow("certificate beats receive timeout") << int(K::receiveTimeout) << "certificate verify failed"
                                                       << "CAPTCHA_TLS_FAILURE"
                                                       << "degraded";
    QTest::newRow("handshake text") << int(K::connectionError) << "SSL handshake failed"
                                    << "CAPTCHA_TLS_FAILURE"
                                    << "offline";
    QTest::newRow("connect timeout") << int(K::connectionTimeout) << "Connection timed out"
                                     << "CAPTCHA_CONNECT_TIMEOUT"
                                     << "offline";
    // A receive time-out is reported as degraded, whereas failing to connect or to send counts as
    // offline.
    QTest::newRow("receive timeout") << int(K::receiveTimeout) << "Receiving the reply timed out"
                                     << "CAPTCHA_RECEIVE_TIMEOUT"
                                     << "degraded";
    QTest::newRow("send timeout") << int(K::sendTimeout) << "Sending timed out"
                                  << "CAPTCHA_SEND_TIMEOUT"
                                  << "offline";
    // Lookup failures are recognised by their text. This wording and the next row's come with
    // different kinds and still share one code.
    QTest::newRow("host lookup") << int(K::connectionError) << "Host captcha.invalid not found"
                                 << "CAPTCHA_DNS_OR_SOCKET_FAILURE"
                                 << "offline";
    QTest::newRow("failed host lookup") << int(K::unknown) << "Failed host lookup: x"
                                        << "CAPTCHA_DNS_OR_SOCKET_FAILURE"
                                        << "offline";
    QTest::newRow("other") << int(K::connectionError) << "Connection refused"
                           << "CAPTCHA_CONNECTION_FAILURE"
                           << "offline";
  }
  // Calls the two static mappings directly, with no request sent. There is no response, so the
  // exception must not carry a status.
  void transportFailureTable() {
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, code);
    QFETCH(QString, report);
    const HttpFailure f = transportFailure(HttpFailureKind(kind), message);
    const CaptchaRequestException e = CaptchaService::mapFailure(f, "加载验证码");
    QCOMPARE(e.code(), code);
    QVERIFY(!e.statusCode());
    QCOMPARE(appConnectivityStateName(CaptchaService::failureReport(f).state), report);
  }

  // With a response present the status decides the state: 404 is online and 500 is degraded. The
  // text is also taken from an error member of the body.
  void httpFailureReports() {
    QCOMPARE(appConnectivityStateName(CaptchaService::failureReport(httpFailure(404, "{}")).state),
             QStringLiteral("online"));
    QCOMPARE(CaptchaService::failureReport(httpFailure(404, "{}")).statusCode, std::optional<int>(404));
    QCOMPARE(appConnectivityStateName(CaptchaService::failureReport(httpFailure(500, "{}")).state),
             QStringLiteral("degraded"));
    const auto e = CaptchaService::mapFailure(httpFailure(500, R"({"error":"数据库故障"})"), "验证验证码");
    QCOMPARE(e.code(), QStringLiteral("CAPTCHA_HTTP_500"));
    QCOMPARE(e.captchaMessage(), QStringLiteral("数据库故障"));
    QCOMPARE(e.statusCode(), std::optional<int>(500));
  }
};

// Guiless gives the tests a QCoreApplication, whose event loop the network calls need, without
// requiring a display.
QTEST_GUILESS_MAIN(CaptchaServiceTest)
#include "tst_captcha_service.moc"
