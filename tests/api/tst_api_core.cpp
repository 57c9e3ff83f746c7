// The REST client core against the in-process stand-in: headers and the bearer token,
// the shared token read, the failure table with its connectivity events, the phase
// time-outs, the direct-route retry, path encoding and the shared reply rules.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTest>

#include "api_test_util.h"
#include "core/services/network_access.h"
#include "test_language.h"

using namespace apitest;
using devbackend::Reply;

namespace {

// A listening socket that never accepts. With `fillBacklog` its accept queue is filled
// first, so a further connect is never answered (the connect phase stalls); without it,
// connections complete but nobody reads (the send phase stalls once buffers are full).
class SilentListener {
 public:
  // Builds the listener in a fixed order: bind to a free port, listen, read the port back, then
  // optionally fill the queue. The results of the system calls are not examined, so a failed
  // set-up shows up only in the test that uses the listener.
  explicit SilentListener(bool fillBacklog) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port, so test programs running side by side do not
    // collide.
    addr.sin_port = 0;
    ::bind(_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::listen(_fd, fillBacklog ? 0 : 16);
    // getsockname overwrites addr with the port the kernel chose. It has to follow bind, and the
    // filler connections below reuse the same addr as their target.
    socklen_t len = sizeof addr;
    ::getsockname(_fd, reinterpret_cast<sockaddr *>(&addr), &len);
    _port = ntohs(addr.sin_port);
    if (fillBacklog) {
      // A backlog of 0 can still admit a connection, so one filler might not be enough. Several
      // are opened, and those that find the queue full simply stay pending.
      for (int i = 0; i < 4; ++i) {
        // The filler is made non-blocking before connect. A blocking connect against a full queue
        // would hang this constructor.
        const int c = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(c, F_SETFL, O_NONBLOCK);
        ::connect(c, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        // The descriptor is kept open, since the fillers have to go on occupying the accept queue
        // for as long as the listener is used.
        _fillers.push_back(c);
      }
      // Leaves the kernel real time to complete the handshakes, so the queue is already full when
      // the test makes its own connection.
      QTest::qWait(50);
    }
  }
  // Closes the fillers first and then the listening socket; this object owns all of these
  // descriptors.
  ~SilentListener() {
    for (int c : _fillers) ::close(c);
    ::close(_fd);
  }
  // Uses the numeric loopback address, so no name lookup comes before the connect phase under
  // test.
  QUrl origin() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port)); }

 private:
  int _fd = -1;
  quint16 _port = 0;
  std::vector<int> _fillers;
};

// Turns the header bytes into a QString so that QCOMPARE gets the same type on both sides when the
// expected value is a QStringLiteral.
QString headerOf(const devbackend::Request &r, const char *name) { return QString::fromUtf8(r.header(name)); }

// Sets the path and leaves every other field at its default. Tests that need a POST or a body
// assign method and json on the returned request before sending it.
ApiRequest get(const QString &path) {
  ApiRequest r;
  r.path = path;
  return r;
}

}  // namespace

// Qt Test runs initTestCase once and init before each test function and each data row. A test
// normally builds its own Window against the shared server, starts a request without blocking,
// moves the window's clock by hand where time matters, and then checks the outcome, the server's
// log and the published events. QTest::qWait spends real time for socket work, while
// w.clock.advance moves only the clock that drives the limits.
class ApiCoreTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all the tests, so scripts and the request log would leak from one to the next if
  // init did not clear them. Events and tokens belong to the Window and start afresh with it.
  devbackend::Server server;

 private slots:
  void initTestCase() {
    QVERIFY(server.listen());
    // The standing answer for any method under /echo. It is registered once and survives
    // clearScripts. A script takes precedence over it, and once a script with a count of 1 is used
    // up, the next request to that path gets this success.
    server.route(QStringLiteral("*"), server.api(QStringLiteral("/echo/*rest")), [](const devbackend::Request &) {
      return Reply::envelope(boost::json::object{{"ok", true}});
    });
  }
  void init() {
    server.clearScripts();
    server.clearLog();
  }

  // Follows one window through three token states: read from the store, cleared, and replaced.
  // Each state is checked by the Authorization header that really reached the server.
  void headersCarryTheBearerTokenUntilSignOut() {
    Window w(server, [](Clock &) { return std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("tok-1")); });
    auto first = start(w.api().send(get(QStringLiteral("/echo/one"))));
    QVERIFY(waitDone(first));
    QVERIFY2(!first->failed(), qPrintable(first->error.value_or(QString())));
    auto log = server.requestsTo(QStringLiteral("/api/v1/echo/one"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(headerOf(log[0], "Authorization"), QStringLiteral("Bearer tok-1"));
    QCOMPARE(headerOf(log[0], "Accept"), QStringLiteral("application/json"));
    QCOMPARE(headerOf(log[0], "Content-Type"), QStringLiteral("application/json"));

    // The clear is awaited before the second request starts, so the missing header proves the
    // signed-out state and not a lucky order of two running operations.
    auto cleared = start(w.api().clearToken());
    QVERIFY(waitDone(cleared));
    auto second = start(w.api().send(get(QStringLiteral("/echo/two"))));
    QVERIFY(waitDone(second));
    log = server.requestsTo(QStringLiteral("/api/v1/echo/two"));
    QCOMPARE(log.size(), 1);
    QVERIFY(!log[0].hasHeader("Authorization"));
    QCOMPARE(w.tokens().readCount(), 1);  // no store read after sign-out
    QCOMPARE(w.tokens().clearCount(), 1);

    // Saving has to change two places: the token used for the next request, seen in the header,
    // and the token in the store, seen through w.tokens().
    auto saved = start(w.api().saveToken(QStringLiteral("tok-2")));
    QVERIFY(waitDone(saved));
    auto third = start(w.api().send(get(QStringLiteral("/echo/three"))));
    QVERIFY(waitDone(third));
    // value(0) yields a default request when nothing was logged, so a request that never arrived
    // fails the comparison instead of indexing past the end of the list.
    QCOMPARE(headerOf(server.requestsTo(QStringLiteral("/api/v1/echo/three")).value(0), "Authorization"),
             QStringLiteral("Bearer tok-2"));
    QCOMPARE(w.tokens().token(), std::optional<QString>(QStringLiteral("tok-2")));
  }

  // The token source needs 500 ms of the window's clock, which stands still until the test
  // advances it. Both requests are therefore started while the first read is certainly still
  // pending.
  void concurrentFirstRequestsShareOneTokenRead() {
    Window w(server,
             [](Clock &clock) { return std::make_unique<SlowTokenSource>(clock, 500, QStringLiteral("slow-token")); });
    auto a = start(w.api().send(get(QStringLiteral("/echo/a"))));
    auto b = start(w.api().send(get(QStringLiteral("/echo/b"))));
    // Real time passes here but the fake clock does not. A request that failed to wait for the
    // token would reach the server in this gap and raise the count above 0.
    QTest::qWait(30);
    QCOMPARE(server.requestCount(), 0);  // both wait for the store
    w.clock.advance(500);
    QVERIFY(waitDone(a));
    QVERIFY(waitDone(b));
    QCOMPARE(w.tokens().readCount(), 1);
    for (const auto &path : {QStringLiteral("/api/v1/echo/a"), QStringLiteral("/api/v1/echo/b")}) {
      QCOMPARE(headerOf(server.requestsTo(path).value(0), "Authorization"), QStringLiteral("Bearer slow-token"));
    }
  }

  void failedSecureReadIsRepeatedBeforeTheNextRequest() {
    Window w(server, [](Clock &) {
      auto source = std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("kept"));
      // Set before the window receives the source, so that the read made at start-up fails as well
      // and is part of the count of 3 at the end.
      source->setFailReads(true);
      return source;
    });
    auto first = start(w.api().send(get(QStringLiteral("/echo/r1"))));
    QVERIFY(waitDone(first));
    // A failed store read does not fail the request; it goes out without a token. The failure must
    // not be remembered as "no token", which the second request below checks.
    QVERIFY(!server.requestsTo(QStringLiteral("/api/v1/echo/r1")).value(0).hasHeader("Authorization"));
    w.tokens().setFailReads(false);
    auto second = start(w.api().send(get(QStringLiteral("/echo/r2"))));
    QVERIFY(waitDone(second));
    QCOMPARE(headerOf(server.requestsTo(QStringLiteral("/api/v1/echo/r2")).value(0), "Authorization"),
             QStringLiteral("Bearer kept"));
    // The start-up read and the first request's read both failed; the second request read again.
    QCOMPARE(w.tokens().readCount(), 3);
  }

  // The request starts the slow read and the sign-out arrives while it is pending. When the clock
  // reaches 500 ms the read delivers "old-token", which must be dropped: neither the waiting
  // request nor the token kept afterwards may carry it.
  void signOutDuringTheFirstReadIsNotUndone() {
    Window w(server,
             [](Clock &clock) { return std::make_unique<SlowTokenSource>(clock, 500, QStringLiteral("old-token")); });
    auto request = start(w.api().send(get(QStringLiteral("/echo/late"))));
    auto cleared = start(w.api().clearToken());
    w.clock.advance(500);
    QVERIFY(waitDone(request));
    QVERIFY(!server.requestsTo(QStringLiteral("/api/v1/echo/late")).value(0).hasHeader("Authorization"));
    QVERIFY(!w.api().token());
  }

  // Each row gives the path below the API prefix, the reply's status and body, the expected event
  // and the text a caller would show. failureTable builds the event text by joining state name,
  // message and status with "|".
  void failureTable_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("event");  // "" = nothing published; else state|message|status
    QTest::addColumn<QString>("callerText");

    const QByteArray html = "<html>bad gateway</html>";
    // The empty callerText is not checked for this row, because failureTable looks at the text
    // only when the status is outside 200 to 299.
    QTest::newRow("200 online") << "/echo/ok" << 200 << QByteArray(R"({"code":"success"})") << "online|请求成功|200"
                                << "";
    // On the login path a 401 reports wrong credentials, not a lost session, so nothing is
    // published. The next row has the same status on another path and must publish authInvalid.
    QTest::newRow("401 login publishes nothing")
        << "/auth/cs-workstation/login" << 401 << QByteArray(R"({"message":"密码错误"})") << ""
        << "密码错误";
    QTest::newRow("401 elsewhere") << "/cs-workstation/profile" << 401 << QByteArray(R"({"message":"expired"})")
                                   << "authInvalid|登录鉴权失效|401"
                                   << "expired";
    // A 403 counts as an authentication failure only when its text says so. This row names a
    // missing permission and stays silent. The next two match on "TOKEN" in capitals and on 鉴权,
    // the latter found in the error member.
    QTest::newRow("403 not about auth") << "/cs-workstation/profile" << 403 << QByteArray(R"({"message":"没有权限"})")
                                        << ""
                                        << "没有权限";
    QTest::newRow("403 mentions token") << "/cs-workstation/profile" << 403
                                        << QByteArray(R"({"message":"Invalid TOKEN"})")
                                        << "authInvalid|登录鉴权失效|403"
                                        << "Invalid TOKEN";
    QTest::newRow("403 鉴权") << "/cs-workstation/profile" << 403 << QByteArray(R"({"error":"鉴权失败"})")
                              << "authInvalid|登录鉴权失效|403"
                              << "鉴权失败";
    // A proxy failure while sending a message is not published as a server fault, though the
    // caller still gets its text. The next row shows that a 502 with a proxy text on another path
    // is published as degraded.
    QTest::newRow("502 send proxy suppressed")
        << "/tiktok-client/message/send" << 502 << QByteArray(R"({"message":"proxy tunnel failed"})") << ""
        << "proxy tunnel failed";
    QTest::newRow("502 degraded") << "/cs-workstation/profile" << 502 << QByteArray(R"({"message":"proxy down"})")
                                  << "degraded|服务端异常|502"
                                  << "proxy down";
    // The HTML body offers no message member, so the caller's text is the fallback label followed
    // by the transport message with the status.
    QTest::newRow("500 html") << "/echo/x" << 500 << html << "degraded|服务端异常|500"
                              << "测试失败: HTTP 500 Internal Server Error";
    QTest::newRow("404 map") << "/echo/x" << 404 << QByteArray(R"({"message":"会话不存在"})") << ""
                             << "会话不存在";
    // A message that is present but blank still hides the error member, so "ignored" is not shown
    // and the transport text is used. In the 409 row message is null, which counts as absent, and
    // the error member is taken.
    QTest::newRow("404 blank message falls to transport")
        << "/echo/x" << 404 << QByteArray(R"({"message":"  ","error":"ignored"})") << ""
        << "测试失败: HTTP 404 Not Found";
    QTest::newRow("409 error member") << "/echo/x" << 409 << QByteArray(R"({"message":null,"error":"冲突"})") << ""
                                      << "冲突";
  }

  void failureTable() {
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, event);
    QFETCH(QString, callerText);
    Window w(server);
    const bool isJson = body.startsWith('{');
    // The content type follows the body, so the HTML row exercises a reply that is not JSON. The
    // script matches any method and is used once.
    server.script(QStringLiteral("*"), server.api(path),
                  isJson ? Reply::raw(status, body, "application/json") : Reply::raw(status, body, "text/html"), 1);
    ApiRequest r = get(path);
    r.method = "POST";
    auto out = start(w.api().send(r));
    QVERIFY(waitDone(out));
    // Takes the events out of the window's recorder, and the list is then checked as a whole: one
    // event at most, so a duplicate would fail the row too.
    const QList<AppConnectivityEvent> events = w.takeEvents();
    if (event.isEmpty()) {
      QCOMPARE(events.size(), 0);
    } else {
      QCOMPARE(events.size(), 1);
      const QString got = appConnectivityStateName(events[0].state) + "|" + events[0].message + "|" +
                          (events[0].statusCode ? QString::number(*events[0].statusCode) : QString());
      QCOMPARE(got, event);
      QCOMPARE(events[0].source, AppConnectivitySource::api);
    }
    if (status >= 200 && status < 300) {
      QVERIFY(!out->failed());
    } else {
      QVERIFY(out->httpFailure);
      QCOMPARE(out->httpFailure->kind(), HttpFailureKind::badResponse);
      // The label is used only when the reply has no usable text. The 409 row resolves to "冲突"
      // alone, the HTML row to "测试失败: HTTP 500 Internal Server Error".
      QCOMPARE(ApiService::resolveHttpFailureMessage(*out->httpFailure, QStringLiteral("测试失败")), callerText);
    }
  }

  void connectionErrorsPublishOffline() {
    Window w(server);
    server.script(QStringLiteral("*"), server.api(QStringLiteral("/echo/closed")), Reply::closeConnection(), -1);
    auto out = start(w.api().send(get(QStringLiteral("/echo/closed"))));
    QVERIFY(waitDone(out));
    QVERIFY(out->httpFailure);
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::connectionError);
    const auto events = w.takeEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].state, AppConnectivityState::offline);
    QCOMPARE(events[0].message, QStringLiteral("网络连接不可用"));
    // The connection closed before any status line, so the event must leave the status empty
    // instead of carrying a made-up number.
    QVERIFY(!events[0].statusCode);

    // Nobody listening at all: the same.
    devbackend::Server gone;
    // Listening first and closing afterwards yields a port that was just free, so connecting to it
    // is refused. The origin has to be read before close, while the port is still known.
    QVERIFY(gone.listen());
    const QUrl origin = gone.origin();
    gone.close();
    Window w2(server);
    // The window is built against the running server and then pointed at the closed port. The
    // configuration must be replaced before the request is sent.
    w2.runtime.find<AppConfig>()->loadFrom({origin.toString(), QStringLiteral("v1"), {}, {}});
    auto refused = start(w2.api().send(get(QStringLiteral("/echo/x"))));
    QVERIFY(waitDone(refused));
    QCOMPARE(refused->httpFailure->kind(), HttpFailureKind::connectionError);
    QCOMPARE(w2.takeEvents().value(0).message, QStringLiteral("网络连接不可用"));
  }

  // Once the status line is in, a broken connection is still a network failure: never a
  // success (however the part that arrived parses), never a format error, never online.
  void transportFailureAfterTheStatus_data() {
    QTest::addColumn<Reply>("reply");
    const QByteArray list = "{\"code\":\"success\",\"data\":{\"items\":[]}}";
    // Worked through: the list is 38 bytes, so the padded body is 38 + 38 + 64 = 140 bytes. Half
    // of that is 70 bytes, which holds the entire JSON plus 32 spaces. Only the missing rest shows
    // that the reply is incomplete.
    const QByteArray padded = list + QByteArray(list.size() + 64, ' ');  // the first half is the whole JSON
    // Half of this body ends inside the long string, so the part that arrives cannot be parsed.
    // The expected result is a connection error all the same, not a complaint about the format.
    QByteArray big = "{\"code\":\"success\",\"data\":\"" + QByteArray(8000, 'x') + "\"}";
    QTest::newRow("reset mid-body") << Reply::raw(200, big, "application/json").withResetMidway();
    // A complete 500 would be a badResponse and degraded. Cut off midway, it has to count as a
    // lost connection and offline, so the broken transport outranks the status already received.
    QTest::newRow("reset mid-body of a 500") << Reply::raw(500, big, "application/json").withResetMidway();
    QTest::newRow("cut short, the part is valid JSON") << Reply::raw(200, padded, "application/json").withCloseMidway();
  }
  void transportFailureAfterTheStatus() {
    QFETCH(Reply, reply);
    Window w(server);
    server.script(QStringLiteral("GET"), server.api(QStringLiteral("/echo/cut")), reply);
    auto out = start(w.api().send(get(QStringLiteral("/echo/cut"))));
    QVERIFY(waitDone(out));
    QVERIFY(out->failed());
    QVERIFY(out->httpFailure);
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::connectionError);
    // The failure carries no response, which keeps callers from reading a status or a partial body
    // out of a reply that never finished.
    QVERIFY(!out->httpFailure->response());
    const auto events = w.takeEvents();
    // Exactly one event: nothing was published when the 200 status line came in, or an online
    // event would stand before the offline one.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].state, AppConnectivityState::offline);
    QCOMPARE(events[0].message, QStringLiteral("网络连接不可用"));
  }

  // Reply bodies are capped by kind; a larger one is aborted with a ready-to-show text.
  void oversizedRepliesFailClearly_data() {
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("callerText");  // "" = success
    const qint64 kb = 1024;
    const auto json = [](qint64 bytes) {
      // The wrapping takes 8 bytes, 6 before the text and 2 after it, so the result is exactly the
      // requested length and the limit can be tested to the byte: 65536 passes and 65537 fails.
      // The argument must be at least 8.
      return "{\"v\":\"" + QByteArray(bytes - 8, 'x') + "\"}";
    };
    const QString zh = QStringLiteral("测试失败: 服务器响应内容过大，已停止接收");
    QTest::newRow("JSON at its limit") << Reply::raw(200, json(64 * kb), "application/json") << false << "";
    QTest::newRow("JSON above, announced") << Reply::raw(200, json(64 * kb + 1), "application/json") << false << zh;
    // A chunked reply announces no length, so the limit has to be applied to the bytes as they
    // arrive. The row before it gives the length up front.
    QTest::newRow("JSON above, chunked") << Reply::raw(200, json(200 * kb), "application/json").withChunked()
                                         << false << zh;
    // The size rule comes before the status rule: this 500 is reported as too large, not as a bad
    // response, and publishes no degraded event.
    QTest::newRow("error body above") << Reply::raw(500, json(100 * kb), "application/json") << false << zh;
    // Plain text falls under the smaller limit, as 100 KiB is refused here while a 200 KiB image
    // passes. The label stays Chinese because the caller passes it in; only the service's own text
    // follows the language.
    QTest::newRow("English") << Reply::raw(200, json(100 * kb), "text/plain") << true
                             << "测试失败: The server's reply is too large; receiving stopped";
    QTest::newRow("media within its own limit") << Reply::raw(200, QByteArray(200 * kb, 'm'), "image/png") << false
                                                << "";
    QTest::newRow("media above") << Reply::raw(200, QByteArray(300 * kb, 'm'), "video/mp4").withChunked() << false
                                 << zh;
  }
  void oversizedRepliesFailClearly() {
    QFETCH(Reply, reply);
    QFETCH(bool, english);
    QFETCH(QString, callerText);
    Window w(server);
    // Small limits keep the test bodies small: 64 KiB for JSON and text, 256 KiB for media. So 200
    // KiB of media passes and 300 KiB does not.
    w.api().setReplyLimits({64 * 1024, 256 * 1024});
    // The language has to stay in force until the failure text has been compared, so the object
    // lives to the end of the function.
    const UiLanguage language(english);
    server.script(QStringLiteral("GET"), server.api(QStringLiteral("/echo/big")), reply);
    auto out = start(w.api().send(get(QStringLiteral("/echo/big"))));
    QVERIFY(waitDone(out));
    if (callerText.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
      return;
    }
    QVERIFY(out->httpFailure);
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::replyTooLarge);
    QCOMPARE(ApiService::resolveHttpFailureMessage(*out->httpFailure, QStringLiteral("测试失败")), callerText);
    QVERIFY(w.takeEvents().isEmpty());  // neither online nor a network failure
  }

  // A body from the worker-decode size on is decoded off the window's thread: the caller
  // gets the same value as for a short body, and an error reply keeps its status text.
  void longBodiesDecodeLikeShortOnes_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("rows");
    // Even the shortest row takes 23 bytes, more than the divisor 20, so this many rows carry the
    // body past the threshold with room to spare.
    const int longRows = int(HttpClient::kWorkerDecodeBytes / 20);  // each row is about 30 bytes
    for (const int rows : {3, longRows}) {
      const QByteArray size = rows > 3 ? "long " : "short ";
      QTest::newRow(size + "JSON list") << 200 << QByteArray("application/json") << rows;
      QTest::newRow(size + "JSON error") << 500 << QByteArray("application/json") << rows;
      QTest::newRow(size + "text") << 200 << QByteArray("text/plain; charset=utf-8") << rows;
    }
  }
  void longBodiesDecodeLikeShortOnes() {
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(int, rows);
    QByteArray body = "{\"code\":200,\"data\":{\"list\":[";
    for (int i = 0; i < rows; ++i) body += (i ? "," : "") + QByteArray("{\"id\":\"") + QByteArray::number(i) + "\",\"name\":\"row\"}";
    body += "]}}";
    // Guards the test itself: short rows must stay below the threshold and long ones reach it.
    // Otherwise a changed constant could leave both variants on the same decoding route without
    // anyone noticing.
    QCOMPARE(body.size() >= HttpClient::kWorkerDecodeBytes, rows > 3);
    Window w(server);
    server.script(QStringLiteral("GET"), server.api(QStringLiteral("/echo/long")), Reply::raw(status, body, contentType));
    auto out = start(w.api().send(get(QStringLiteral("/echo/long"))));
    QVERIFY(waitDone(out));
    // For status 200 the response is the value; for an error it is taken from the failure below.
    // After that both go through the same checks, so an error body must be decoded as fully as a
    // successful one.
    std::optional<HttpResponse> response = out->value;
    if (status != 200) {
      QVERIFY(out->httpFailure);
      QCOMPARE(out->httpFailure->transportMessage(), std::optional<QString>(QStringLiteral("HTTP 500 Internal Server Error")));
      response = out->httpFailure->response();
    }
    QVERIFY(response);
    if (contentType.contains("json")) {
      const boost::json::value *data = json::find(response->body, "data");
      const boost::json::value *list = data ? json::find(*data, "list") : nullptr;
      QVERIFY(list && list->is_array());
      QCOMPARE(int(list->as_array().size()), rows);
      // The last row's id proves that the end of the list was decoded too, not merely the right
      // number of entries.
      QCOMPARE(json::text(json::find(list->as_array().back(), "id")), QString::number(rows - 1));
    } else {
      QVERIFY(response->body.is_string());
      // The decoded string holds UTF-8 bytes and the body is plain ASCII, so the two sizes can be
      // compared directly.
      QCOMPARE(qsizetype(response->body.as_string().size()), body.size());
    }
  }

  // Each byte re-arms the receive limit; the whole request still ends at its deadline.
  void drippingReplyEndsAtTheOverallDeadline() {
    Window w(server);
    server.script(QStringLiteral("GET"), server.api(QStringLiteral("/echo/drip")),
                  Reply::raw(200, QByteArray(100'000, 'x'), "text/plain").withDrip(5), 1);
    auto out = start(w.api().send(get(QStringLiteral("/echo/drip"))));
    // Waits until the server has the request before the clock moves. Otherwise the first step
    // could run into the connect limit instead of the limits tested here.
    QTRY_COMPARE(server.requestsTo(QStringLiteral("/api/v1/echo/drip")).size(), 1);
    const HttpTimeouts limits = w.api().standardTimeouts();
    // Without this the test would prove nothing: the receive limit could end the request first,
    // and it reports the same failure kind as the deadline.
    QVERIFY(limits.totalMs > limits.receiveMs);
    constexpr int kStepMs = 10'000;  // well inside the receive limit: bytes arrive between steps
    // Steps up to, but not onto, the deadline. With a total of 60,000 ms, for instance, the loop
    // checks 10,000 to 50,000 and the step after the loop lands on 60,000. The real wait in each
    // round lets bytes arrive and re-arm the receive limit before the clock jumps.
    for (int elapsed = kStepMs; elapsed < limits.totalMs; elapsed += kStepMs) {
      QTest::qWait(30);
      w.clock.advance(kStepMs);
      QVERIFY2(!out->done, qPrintable(QString::number(elapsed)));
    }
    QTest::qWait(30);
    w.clock.advance(kStepMs);
    QVERIFY(waitDone(out));
    QVERIFY(out->httpFailure);
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::receiveTimeout);
    QCOMPARE(out->httpFailure->transportMessage(),
             std::optional<QString>(QStringLiteral("服务器响应超时，请稍后重试")));
  }

  void onlyChangesArePublishedAndTheChannelReArms() {
    Window w(server);
    for (int i = 0; i < 10; ++i) {
      auto out = start(w.api().send(get(QStringLiteral("/echo/ten"))));
      QVERIFY(waitDone(out));
    }
    // Ten successes in a row give a single online event: the first one changes the state and the
    // other nine repeat it.
    QCOMPARE(w.takeEvents().size(), 1);

    // An API-source report from elsewhere (the captcha client) does not re-arm.
    w.runtime.service<AppConnectivityService>().reportState(
        QStringLiteral("验证码服务可用"), AppConnectivitySource::api, AppConnectivityState::online, 200);
    // Lets the report be delivered, after which takeEvents discards it. What is counted next can
    // then only come from the request that follows.
    settle();
    w.takeEvents();
    auto again = start(w.api().send(get(QStringLiteral("/echo/ten"))));
    QVERIFY(waitDone(again));
    QCOMPARE(w.takeEvents().size(), 0);

    // A realtime-channel event does.
    w.runtime.service<AppConnectivityService>().reportState(
        QStringLiteral("WebSocket 连接断开"), AppConnectivitySource::websocket, AppConnectivityState::offline);
    settle();
    w.takeEvents();
    auto after = start(w.api().send(get(QStringLiteral("/echo/ten"))));
    QVERIFY(waitDone(after));
    const auto events = w.takeEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].state, AppConnectivityState::online);

    // A failure then a success publish both, in order.
    server.script(QStringLiteral("GET"), server.api(QStringLiteral("/echo/flip")), Reply::error(503, "维护中"), 1);
    auto failed = start(w.api().send(get(QStringLiteral("/echo/flip"))));
    QVERIFY(waitDone(failed));
    auto ok = start(w.api().send(get(QStringLiteral("/echo/flip"))));
    QVERIFY(waitDone(ok));
    const auto pair = w.takeEvents();
    QCOMPARE(pair.size(), 2);
    QCOMPARE(pair[0].state, AppConnectivityState::degraded);
    QCOMPARE(pair[1].state, AppConnectivityState::online);
  }

  void receiveTimeoutIsDegradedAndUnconfirmed() {
    Window w(server);
    server.script(QStringLiteral("POST"), server.api(QStringLiteral("/echo/silent")), Reply::neverAnswer(), 1);
    ApiRequest r = get(QStringLiteral("/echo/silent"));
    r.method = "POST";
    r.json = boost::json::object{{"text", "hello"}};
    auto out = start(w.api().send(r));
    // The receive limit runs from the moment the request is out. The server having it, plus a
    // short real wait for the client to notice, makes the millisecond check below meaningful.
    QTRY_COMPARE(server.requestsTo(QStringLiteral("/api/v1/echo/silent")).size(), 1);
    QTest::qWait(20);
    // One millisecond short of the 30,000 ms limit the request must still be running; the next
    // advance(1) reaches the limit exactly. This also pins the default receive limit.
    w.clock.advance(29'999);
    QVERIFY(!out->done);
    w.clock.advance(1);
    QVERIFY(waitDone(out));
    QVERIFY(out->httpFailure);
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::receiveTimeout);
    QCOMPARE(out->httpFailure->transportMessage(),
             std::optional<QString>(QStringLiteral("服务器响应超时，请稍后重试")));
    // The server had the complete request and may have acted on it, so the result is unknown, not
    // failed. The connect and send time-outs further down expect the opposite, as no complete
    // request went out there.
    QVERIFY(ApiService::isUnconfirmedResult(*out->httpFailure));
    QCOMPARE(ApiService::resolveHttpFailureMessage(*out->httpFailure, QStringLiteral("AI 翻译失败")),
             QStringLiteral("AI 翻译失败: 服务器响应超时，请稍后重试"));
    const auto events = w.takeEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].state, AppConnectivityState::degraded);
    QCOMPARE(events[0].message, QStringLiteral("服务器响应超时"));
  }

  void shorterTimeoutsCanBeInjected() {
    Window w(server);
    // This request follows the first set of limits: it ends after 2000 ms, that set's receive
    // limit, while the second set would have allowed 4000. Values are given in the order connect,
    // send, receive, with the overall deadline as an optional fourth.
    w.api().setTimeouts({1000, 1000, 2000}, {1000, 4000, 4000});
    server.script(QStringLiteral("GET"), server.api(QStringLiteral("/echo/slow")), Reply::neverAnswer(), 1);
    auto out = start(w.api().send(get(QStringLiteral("/echo/slow"))));
    QTRY_COMPARE(server.requestsTo(QStringLiteral("/api/v1/echo/slow")).size(), 1);
    QTest::qWait(20);
    w.clock.advance(2000);
    QVERIFY(waitDone(out));
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::receiveTimeout);
  }

  // The wait for a reply is limited from the moment the request is out, whether its limit
  // is longer or shorter than the connect limit the request started with.
  void receiveLimitCountsFromTheRequestWhateverTheConnectLimit_data() {
    QTest::addColumn<int>("connectMs");
    QTest::addColumn<int>("receiveMs");
    QTest::newRow("longer than the connect limit") << 1000 << 2500;
    QTest::newRow("shorter than the connect limit") << 5000 << 1500;
    QTest::newRow("as long") << 2000 << 2000;
  }
  // Ends each request on the exact millisecond. With connect 1000 and receive 2500 it must outlive
  // the connect limit, still run at 2499 and end at 2500. With 5000 and 1500 it must end at 1500,
  // without waiting for the longer limit it started with.
  void receiveLimitCountsFromTheRequestWhateverTheConnectLimit() {
    QFETCH(int, connectMs);
    QFETCH(int, receiveMs);
    Window w(server);
    // The overall deadline of 60,000 ms is far beyond every row, so only the receive limit can end
    // the request.
    w.api().setTimeouts({connectMs, connectMs, receiveMs, 60'000}, {connectMs, 60'000, 60'000, 60'000});
    server.script(QStringLiteral("GET"), server.api(QStringLiteral("/echo/still")), Reply::neverAnswer(), 1);
    auto out = start(w.api().send(get(QStringLiteral("/echo/still"))));
    QTRY_COMPARE(server.requestsTo(QStringLiteral("/api/v1/echo/still")).size(), 1);
    w.clock.advance(receiveMs - 1);
    QVERIFY(!out->done);
    w.clock.advance(1);
    QVERIFY(waitDone(out));
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::receiveTimeout);
  }

  // The whole request's deadline and the phase limits share one timer: an unanswered
  // request ends exactly at whichever comes first, the deadline before, between or after
  // the connect and receive limits.
  void unansweredRequestEndsAtTheFirstOfDeadlineAndReceiveLimit_data() {
    QTest::addColumn<int>("connectMs");
    QTest::addColumn<int>("receiveMs");
    QTest::addColumn<int>("totalMs");
    QTest::addColumn<int>("endsAtMs");
    // Here the timer has to be set for the deadline, 3000, and not for the receive limit of 5000,
    // even though the connect limit of 1000 has already dropped out.
    QTest::newRow("deadline between the connect and receive limits") << 1000 << 5000 << 3000 << 3000;
    QTest::newRow("deadline before the connect limit") << 5000 << 8000 << 2000 << 2000;
    QTest::newRow("deadline at the receive limit") << 1000 << 2500 << 2500 << 2500;
    QTest::newRow("deadline after the receive limit") << 1000 << 2500 << 60'000 << 2500;
    // The tightest case: the two limits are one millisecond apart and the receive limit must win
    // at 2500, although the request began with a connect limit of 4000.
    QTest::newRow("deadline just after the receive limit") << 4000 << 2500 << 2501 << 2500;
  }
  void unansweredRequestEndsAtTheFirstOfDeadlineAndReceiveLimit() {
    QFETCH(int, connectMs);
    QFETCH(int, receiveMs);
    QFETCH(int, totalMs);
    QFETCH(int, endsAtMs);
    Window w(server);
    w.api().setTimeouts({connectMs, connectMs, receiveMs, totalMs}, {connectMs, 60'000, 60'000, 60'000});
    server.script(QStringLiteral("GET"), server.api(QStringLiteral("/echo/still")), Reply::neverAnswer(), 1);
    auto out = start(w.api().send(get(QStringLiteral("/echo/still"))));
    QTRY_COMPARE(server.requestsTo(QStringLiteral("/api/v1/echo/still")).size(), 1);
    w.clock.advance(endsAtMs - 1);
    // Delivers whatever the clock step may have queued, so a request that ended one millisecond
    // early would be seen as done in the next check.
    QCoreApplication::processEvents();
    QVERIFY(!out->done);
    w.clock.advance(1);
    QVERIFY(waitDone(out));
    QVERIFY(out->httpFailure);
    // Whether the deadline or the receive limit struck, the caller sees the same kind, so it needs
    // no separate handling for the two.
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::receiveTimeout);
  }

  void connectTimeoutIsOfflineAndConfirmedUnsent() {
    // Declared before the window, so it is destroyed after it and the stalled connection has its
    // peer for the whole test.
    SilentListener listener(/*fillBacklog=*/true);
    Window w(server);
    w.runtime.find<AppConfig>()->loadFrom({listener.origin().toString(), QStringLiteral("v1"), {}, {}});
    ApiRequest r = get(QStringLiteral("/tiktok-client/message/send"));
    r.method = "POST";
    r.json = boost::json::object{{"text", "hi"}};
    auto out = start(w.api().send(r));
    // Real time for the connect attempt to get under way. The request must still be open, which
    // shows that the connect is stalled and not refused.
    QTest::qWait(200);
    QVERIFY(!out->done);
    w.clock.advance(10'000);
    QVERIFY(waitDone(out));
    QVERIFY(out->httpFailure);
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::connectionTimeout);
    QCOMPARE(out->httpFailure->transportMessage(), std::optional<QString>(QStringLiteral("连接超时，请检查网络设置")));
    // No connection came about, so the message cannot have reached the server and the caller may
    // treat it as definitely not sent.
    QVERIFY(!ApiService::isUnconfirmedResult(*out->httpFailure));
    const auto events = w.takeEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].state, AppConnectivityState::offline);
    QCOMPARE(events[0].message, QStringLiteral("连接超时"));
  }

  void sendTimeoutIsOffline() {
    SilentListener listener(/*fillBacklog=*/false);
    Window w(server);
    w.runtime.find<AppConfig>()->loadFrom({listener.origin().toString(), QStringLiteral("v1"), {}, {}});
    ApiRequest r = get(QStringLiteral("/upload"));
    r.method = "POST";
    // The body is about 25 million bytes. A smaller one could fit into the socket buffers, count
    // as sent, and end in a receive time-out instead.
    r.json = json::str(QString(24 * 1024 * 1024, QLatin1Char('x')));  // more than the socket buffers hold
    auto out = start(w.api().send(r));
    // Long enough in real time to connect and fill the buffers, so the request has moved on to the
    // send phase before the clock jumps by 10,000 ms.
    QTest::qWait(600);
    QVERIFY(!out->done);
    w.clock.advance(10'000);
    QVERIFY(waitDone(out));
    QVERIFY(out->httpFailure);
    QCOMPARE(out->httpFailure->kind(), HttpFailureKind::sendTimeout);
    QCOMPARE(out->httpFailure->transportMessage(),
             std::optional<QString>(QStringLiteral("请求发送超时，请检查网络设置")));
    // The request was never completely written, so it counts as not carried out, unlike a receive
    // time-out.
    QVERIFY(!ApiService::isUnconfirmedResult(*out->httpFailure));
    const auto events = w.takeEvents();
    QCOMPARE(events.value(0).message, QStringLiteral("请求发送超时"));
    QCOMPARE(events.value(0).state, AppConnectivityState::offline);
  }

  void directRouteRetry_data() {
    QTest::addColumn<QByteArray>("firstBody");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<bool>("retryFails");
    QTest::addColumn<int>("expectedRequests");
    QTest::addColumn<QString>("expectedError");  // "" = success through the retry

    // The text decides on the retry, not the status: this row and the next both answer 502, but
    // only the one that names the tunnel is tried again. A time-out text leads to a single
    // request.
    QTest::newRow("tunnel message retried")
        << QByteArray(R"({"message":"TikTok Tunnel failed"})") << 502 << false << 2 << "";
    QTest::newRow("timeout message not retried")
        << QByteArray(R"({"message":"upstream timeout"})") << 502 << false << 1 << "upstream timeout";
    // When both attempts fail, the caller gets both reasons, the first error leading and the
    // retry's error after the separator.
    QTest::newRow("retry fails too") << QByteArray(R"({"message":"cannot connect to proxy"})") << 502 << true << 2
                                     << "cannot connect to proxy | 直连重试失败: 直连也失败";
  }

  void directRouteRetry() {
    QFETCH(QByteArray, firstBody);
    QFETCH(int, firstStatus);
    QFETCH(bool, retryFails);
    QFETCH(int, expectedRequests);
    QFETCH(QString, expectedError);
    Window w(server);
    const QString path = server.api(QStringLiteral("/tiktok-client/messages"));
    // One handler plays both routes and tells them apart by the x-proxy header. Everything is
    // captured by value because the server keeps the handler and calls it later.
    server.script(QStringLiteral("GET"), path, [=](const devbackend::Request &r) {
      if (r.header("x-proxy") == "__direct__") {
        if (retryFails) return Reply::error(502, QStringLiteral("直连也失败"));
        return Reply::envelope(boost::json::object{{"messages", boost::json::array{}}});
      }
      return Reply::raw(firstStatus, firstBody, "application/json");
    });
    auto out = start(
        w.api().sendWithDirectRetry(get(QStringLiteral("/tiktok-client/messages")), QStringLiteral("获取消息失败")));
    QVERIFY(waitDone(out));
    const auto log = server.requestsTo(path);
    QCOMPARE(log.size(), expectedRequests);
    // The first attempt must not ask for the direct route; only the retry carries the header.
    QVERIFY(!log[0].hasHeader("x-proxy"));
    if (expectedRequests > 1) QCOMPARE(log[1].header("x-proxy"), QByteArray("__direct__"));
    if (expectedError.isEmpty()) {
      QVERIFY2(!out->failed(), qPrintable(out->error.value_or(QString())));
      // The flag tells the caller that the value came from the second attempt, and the response is
      // the one the direct route delivered.
      QVERIFY(out->value->retried);
      QVERIFY(out->value->response.isMap());
    } else {
      QCOMPARE(out->error.value_or(QString()), expectedError);
    }
  }

  void idsCannotChangeTheEndpoint_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("rawPath");
    QTest::newRow("slash") << "a/b" << QByteArray("/api/v1/echo/a%2Fb/pin");
    // Left as they are, "?" would start a query and "#" a fragment, and /pin would no longer
    // belong to the path.
    QTest::newRow("query and fragment") << "1?x=2#y" << QByteArray("/api/v1/echo/1%3Fx%3D2%23y/pin");
    // The percent sign is itself encoded, to %25. Otherwise "% o" would be read as a broken
    // escape.
    QTest::newRow("percent and space") << "50% off" << QByteArray("/api/v1/echo/50%25%20off/pin");
    QTest::newRow("unicode") << "账号" << QByteArray("/api/v1/echo/%E8%B4%A6%E5%8F%B7/pin");
    QTest::newRow("dots inside stay") << "a..b" << QByteArray("/api/v1/echo/a..b/pin");
  }

  void idsCannotChangeTheEndpoint() {
    QFETCH(QString, id);
    QFETCH(QByteArray, rawPath);
    Window w(server);
    ApiRequest r = get(http_path::join({QStringLiteral("echo"), http_path::pathSegment(id), QStringLiteral("pin")}));
    auto out = start(w.api().send(r));
    QVERIFY(waitDone(out));
    const auto log = server.requests();
    QCOMPARE(log.size(), 1);
    // Compares the path as it was sent. A decoded path would show a/b for the slash row and hide
    // whether the id had stayed a single segment.
    QCOMPARE(log[0].rawPath, rawPath);
  }

  void dotSegmentsAreRefused() {
    // Escaping cannot help with these. A dot segment is resolved away in a URL, so /echo/../pin
    // would become /pin, and an empty id would leave out a segment. They are refused before a
    // request is built.
    for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
      QVERIFY_THROWS_EXCEPTION(AppException, http_path::pathSegment(id));
    }
  }

  void proxyRouterIsConsultedPerWindow() {
    Window w(server);
    int queries = 0;
    w.runtime.service<NetworkProxyRouter>().setResolver([&](const QNetworkProxyQuery &q) {
      ++queries;
      return QList<QNetworkProxy>{QNetworkProxy(QNetworkProxy::NoProxy)};
      Q_UNUSED(q);
    });
    auto out = start(w.api().send(get(QStringLiteral("/echo/proxy"))));
    QVERIFY(waitDone(out));
    QVERIFY(!out->failed());
    // At least one query, not exactly one, since the network layer is free to ask more than once
    // for a request.
    QVERIFY(queries >= 1);

    // A refusing proxy fails the request as a connection error that names the proxy.
    w.runtime.service<NetworkProxyRouter>().setResolver([](const QNetworkProxyQuery &) {
      return QList<QNetworkProxy>{QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1)};
    });
    // The first request may have left a direct connection open. Without clearing it the next
    // request could reuse that connection and never reach the proxy.
    w.runtime.service<NetworkAccess>().manager().clearConnectionCache();
    auto viaProxy = start(w.api().send(get(QStringLiteral("/echo/proxy2"))));
    QVERIFY(waitDone(viaProxy));
    QVERIFY(viaProxy->httpFailure);
    QCOMPARE(viaProxy->httpFailure->kind(), HttpFailureKind::connectionError);
    // The request must not slip past the refusing proxy and go directly to the server.
    QCOMPARE(server.requestsTo(QStringLiteral("/api/v1/echo/proxy2")).size(), 0);
  }

  // --- pure rules ---------------------------------------------------------------------

  void mapToJsonStringWritesCompactJson() {
    // {"error_type":"captcha","msg":"say "hi"<LF>","list":[1,"a",{"k":null},[true]],"none":null,...}
    const QByteArray text =
        "{\"error_type\": \"captcha\", \"msg\": \"say \\\"hi\\\"\\n\", "
        "\"list\": [1, \"a\", {\"k\": null}, [true]], \"none\": null, \"n\": 1.5, \"ok\": false}";
    const auto v = jsonOf(text.constData());
    // The input has spaces after colons and commas and the output has none, while the order of the
    // keys, the nested values and the escapes stay as they were.
    QCOMPARE(ApiService::mapToJsonString(v.as_object()),
             QString::fromUtf8("{\"error_type\":\"captcha\",\"msg\":\"say \\\"hi\\\"\\n\","
                               "\"list\":[1,\"a\",{\"k\":null},[true]],\"none\":null,\"n\":1.5,\"ok\":false}"));
  }

  void escapeStringEscapesEveryControlCharacter() {
    QString text = QStringLiteral("a\\b\"c\n\r\t\b\f");
    text += QChar(0x00);
    text += QChar(0x01);
    text += QChar(0x1B);
    text += QChar(0x1F);
    text += QStringLiteral(" 中");
    const QString escaped = ApiService::escapeString(text);
    QCOMPARE(escaped, QStringLiteral("a\\\\b\\\"c\\n\\r\\t\\b\\f\\u0000\\u0001\\u001b\\u001f 中"));
    // The result reads back as the original text.
    const auto back = boost::json::parse(("\"" + escaped + "\"").toStdString());
    // The quotes were added around the text for parsing, because escapeString returns only the
    // inside of a JSON string.
    QCOMPARE(json::toQString(back.as_string()), text);
  }

  // The two readers are not interchangeable. "Y" is true only for parseBool, while 2 and " On "
  // are true only for toBoolValue, which also copes with the spaces and the capital letter.
  void booleanReaders_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("parseBool");
    QTest::addColumn<bool>("toBoolValue");
    QTest::newRow("Y") << QByteArray(R"("Y")") << true << false;
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("0.5") << QByteArray("0.5") << false << false;
    QTest::newRow("on") << QByteArray(R"(" On ")") << false << true;
    QTest::newRow("yes") << QByteArray(R"("yes")") << true << true;
    QTest::newRow("true") << QByteArray("true") << true << true;
    QTest::newRow("null") << QByteArray("null") << false << false;
    QTest::newRow("no") << QByteArray(R"("no")") << false << false;
  }

  void booleanReaders() {
    QFETCH(QByteArray, value);
    QFETCH(bool, parseBool);
    QFETCH(bool, toBoolValue);
    const auto v = boost::json::parse(value.toStdString());
    QCOMPARE(ApiService::parseBool(&v), parseBool);
    QCOMPARE(ApiService::toBoolValue(&v), toBoolValue);
  }

  void ensureResponseMapRules() {
    // A null error counts as no error, and the map comes back with both members in place, the null
    // one included.
    QCOMPARE(ApiService::ensureResponseMap(jsonOf(R"({"error":null,"a":1})"), QStringLiteral("X失败")).size(), 2u);
    try {
      ApiService::ensureResponseMap(jsonOf(R"({"error":"坏了"})"), QStringLiteral("X失败"));
      // Reached only when nothing was thrown; without it a missing exception would let the test
      // pass.
      QFAIL("no failure");
    } catch (const AppException &e) {
      QCOMPARE(e.message(), QStringLiteral("坏了"));
    }
    try {
      ApiService::ensureResponseMap(jsonOf("[1,2]"), QStringLiteral("X失败"));
      QFAIL("no failure");
    } catch (const AppException &e) {
      // An array is not a map and has no backend text to show, so the label is combined with a
      // fixed reason. In the case before, the backend's own text replaced the label entirely.
      QCOMPARE(e.message(), QStringLiteral("X失败: 响应格式无效"));
    }
  }

  void successCodesAndBackendText() {
    QVERIFY(ApiService::isBroadSuccessCode(jsonOf(R"({"code":200})").as_object()));
    QVERIFY(ApiService::isBroadSuccessCode(jsonOf(R"({"code":"200"})").as_object()));
    QVERIFY(ApiService::isBroadSuccessCode(jsonOf(R"({"code":"success"})").as_object()));
    QVERIFY(!ApiService::isBroadSuccessCode(jsonOf(R"({"code":"ok"})").as_object()));
    // The text "200" separates the two checks: the broad one accepts it and the strict one does
    // not. Both accept the word "success".
    QVERIFY(!ApiService::isStrictSuccessCode(jsonOf(R"({"code":"200"})").as_object()));
    QVERIFY(ApiService::isStrictSuccessCode(jsonOf(R"({"code":"success"})").as_object()));
    // An empty message is still present and wins over error, giving an empty text. A null message
    // is passed over, and the number 7 becomes "7". With neither member there is no value at all,
    // which is different from an empty text.
    QCOMPARE(ApiService::backendErrorText(jsonOf(R"({"message":"","error":"e"})").as_object()), QString(""));
    QCOMPARE(ApiService::backendErrorText(jsonOf(R"({"message":null,"error":7})").as_object()), QString("7"));
    QVERIFY(!ApiService::backendErrorText(jsonOf(R"({"data":1})").as_object()));
  }

  void bodyRefusal_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("refusal");  // "-" = not refused
    QTest::newRow("plain success") << QByteArray(R"({"code":200,"message":"ok"})") << "-";
    // A non-empty error refuses the body even beside code 200. The next row shows that the
    // message, if there is one, is preferred as the text.
    QTest::newRow("error text") << QByteArray(R"({"code":200,"error":"昵称重复"})") << "昵称重复";
    QTest::newRow("error with message") << QByteArray(R"({"message":"保存失败","error":"dup"})") << "保存失败";
    QTest::newRow("empty error") << QByteArray(R"({"error":"","message":"ok"})") << "-";
    QTest::newRow("null error") << QByteArray(R"({"error":null})") << "-";
    // Codes from 400 up refuse, whether given as a number or as digits in a string. 399 does not,
    // and a word such as "fail" is not read as a code.
    QTest::newRow("code 400") << QByteArray(R"({"code":400,"message":"参数错误"})") << "参数错误";
    QTest::newRow("code text 500") << QByteArray(R"({"code":"500","message":"内部错误"})") << "内部错误";
    QTest::newRow("code 399") << QByteArray(R"({"code":399})") << "-";
    QTest::newRow("code word") << QByteArray(R"({"code":"fail","message":"x"})") << "-";
    // Refused, but without a text: the result is an empty string, not an absent value. That is why
    // "-" marks the rows that are not refused.
    QTest::newRow("code 401 no text") << QByteArray(R"({"code":401})") << "";
  }

  void bodyRefusal() {
    QFETCH(QByteArray, body);
    QFETCH(QString, refusal);
    const auto got = ApiService::bodyRefusal(jsonOf(body.constData()).as_object());
    if (refusal == QLatin1String("-")) {
      QVERIFY(!got);
    } else {
      QVERIFY(got);
      QCOMPARE(*got, refusal);
    }
  }

  void proxyLikeMessages() {
    QVERIFY(ApiService::looksLikeProxyFailureMessage(QStringLiteral("Tunnel closed")));
    QVERIFY(ApiService::looksLikeProxyFailureMessage(QStringLiteral("Unexpected EOF while reading")));
    // A time-out text does not count as a proxy failure, in line with the direct-route test above,
    // where such a text is not retried.
    QVERIFY(!ApiService::looksLikeProxyFailureMessage(QStringLiteral("read timeout")));
  }

  void englishTextsFollowTheLocale() {
    Window w(server);
    QCOMPARE(w.api().networkConnectionFailedMessage(), QStringLiteral("网络连接失败"));
    {
      // The language applies only inside this block. The check after it shows that the previous
      // language is back and that the text is looked up on each call, not stored in the window.
      const UiLanguage english(QStringLiteral("en"));
      QCOMPARE(w.api().networkConnectionFailedMessage(), QStringLiteral("Network connection failed"));
    }
    QCOMPARE(w.api().networkConnectionFailedMessage(), QStringLiteral("网络连接失败"));
  }
};

// Runs the tests with a core application object and no GUI, so no display is needed. The generated
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ApiCoreTest)
#include "tst_api_core.moc"
