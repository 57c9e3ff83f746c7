// The local backend stand-in, exercised over real sockets on 127.0.0.1: HTTP scripting,
// reply behaviours, routing, the request log, the WebSocket channel and the demo data.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <algorithm>

#include "devbackend/chat_incoming.h"
#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/demo_video.h"
#include "devbackend/server.h"

using devbackend::DemoData;
using devbackend::DemoOptions;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;

// Lets a list of times be a column of a data table, as historyPagesReturnEveryMessageOnce_data()
// needs it.
Q_DECLARE_METATYPE(QList<qint64>)

namespace {

// What is left of a request once its reply object is gone. `finished` is false when the wait ran
// out, and `status` stays 0 when no HTTP status arrived, as after a connection closed before its
// head.
struct Fetched {
  bool finished = false;
  int status = 0;
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QByteArray body;
  QByteArray contentType;
};

// Sends one request and waits (event loop running) for its end.
Fetched fetch(QNetworkAccessManager &nam, const QUrl &url, const QByteArray &method = "GET",
              const QByteArray &body = {}, const QList<QPair<QByteArray, QByteArray>> &headers = {}) {
  QNetworkRequest request(url);
  for (const auto &[name, value] : headers) request.setRawHeader(name, value);
  // A body counts as JSON unless the caller names another type. requestLogRecordsEverything()
  // relies on this when it looks for the content type it never passed.
  if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
    request.setRawHeader("Content-Type", "application/json");
  QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
  // The spy may be made after the request was sent: the reply ends through the event loop, which
  // does not run before wait() below.
  QSignalSpy finished(reply, &QNetworkReply::finished);
  Fetched result;
  // A timeout does not stop the function. The fields below are then read from an unfinished reply,
  // so a test that only looks at the body should check `finished` as well.
  result.finished = finished.wait(5000);
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.error = reply->error();
  result.body = reply->readAll();
  result.contentType = reply->rawHeader("Content-Type");
  reply->deleteLater();
  return result;
}

// Text that does not parse becomes a JSON null, so a test goes on to fail at its own check of the
// content instead of on an empty optional.
boost::json::value parse(const QByteArray &bytes) {
  auto parsed = devbackend::json::parse(bytes);
  return parsed ? *parsed : boost::json::value(nullptr);
}

// Comparing serialised text is stricter than comparing JSON values: the order of the keys counts
// too, which an equality of two objects would ignore.
QByteArray toBytes(const boost::json::value &value) { return devbackend::json::serialize(value); }

// Returns while the handshake is still to come. The caller can still connect signals or attach
// spies without losing anything, as nothing arrives before the event loop runs, but has to wait
// for the connected state before sending. The socket closes when the returned pointer is
// destroyed.
std::unique_ptr<QWebSocket> openSocket(const Server &server, const QByteArray &token = "token-abc",
                                       const QString &path = QStringLiteral("/ws")) {
  auto socket = std::make_unique<QWebSocket>();
  socket->setProxy(QNetworkProxy::NoProxy);
  QUrl url = server.wsUrl();
  url.setPath(path);
  QNetworkRequest request(url);
  // The token comes back on the server's side as upgrade.bearerToken(), which is how the tests
  // tell one client from another.
  request.setRawHeader("Authorization", "Bearer " + token);
  socket->open(request);
  return socket;
}

// Two clients of the channel, "a" and "b", with the frames each received.
struct TwoClients {
  // Opens both sockets but waits for neither: call connected() before using them. The handlers
  // below hold `this`, so the object must stay where it was built.
  explicit TwoClients(const Server &server) : server(server), a(openSocket(server, "a")), b(openSocket(server, "b")) {
    QObject::connect(a.get(), &QWebSocket::textMessageReceived, a.get(), [this](const QString &t) { toA << t; });
    QObject::connect(b.get(), &QWebSocket::textMessageReceived, b.get(), [this](const QString &t) { toB << t; });
  }
  // Waits for both ends, since the server's list and each client's state change at different
  // moments of the handshake. False means that the default wait of qWaitFor() ran out.
  bool connected() const {
    return QTest::qWaitFor([&] {
      return server.clientCount() == 2 && a->state() == QAbstractSocket::ConnectedState &&
             b->state() == QAbstractSocket::ConnectedState;
    });
  }
  // Finds the client by its token instead of by its position: the two handshakes may end in either
  // order, so "b" need not be the second one. 0 means that no such client is connected.
  int idOfB() const {
    for (const auto &client : server.clients())
      if (client.upgrade.bearerToken() == QLatin1String("b")) return client.id;
    return 0;
  }
  // Not owned: the server has to outlive this object.
  const Server &server;
  std::unique_ptr<QWebSocket> a, b;
  QStringList toA, toB;
};

}  // namespace

// QtTest runs init() and cleanup() around every test function and every data row, so each starts
// with its own server on its own port, with no scripts, routes, filters, clients or log entries of
// an earlier one. A test sets up `_server`, sends with `_nam` or a socket of its own, and then
// reads both the answer and the server's record of the request.
class TstDevbackend : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<Server> _server;
  std::unique_ptr<QNetworkAccessManager> _nam;

  // Takes the path already percent-encoded, with its query. Parsing the joined text keeps escapes
  // such as %20 as they are, so they reach the server in that form.
  QUrl url(const QString &pathAndQuery) const { return QUrl(_server->origin().toString() + pathAndQuery); }

 private slots:
  // listen() is given no port, so the tests have to ask the server which one it got; 0 would mean
  // it has none. The proxy is switched off to keep a system setting from catching the requests to
  // the local host.
  void init() {
    _server = std::make_unique<Server>();
    QVERIFY(_server->listen());
    QVERIFY(_server->port() != 0);
    _nam = std::make_unique<QNetworkAccessManager>();
    _nam->setProxy(QNetworkProxy::NoProxy);
  }

  // The client side goes first, so its connections are closed while the server still exists.
  void cleanup() {
    _nam.reset();
    _server.reset();
  }

  // --- replies -------------------------------------------------------------------------

  void replyShapes_data() {
    // The rows fix the exact bytes of each kind of reply: the order of the keys, no spaces, and
    // Chinese text sent as UTF-8 rather than as escapes.
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");

    boost::json::object data;
    // This is 2^53 + 1. Passing through a double would turn it into 9007199254740992, and the byte
    // comparison would fail.
    data["id"] = 9007199254740993LL;  // beyond double precision: must travel exactly
    data["name"] = "小林";
    QTest::newRow("envelope") << Reply::envelope(data) << 200
                              << QByteArray(
                                     R"({"code":"success","data":{"id":9007199254740993,"name":"小林"},"message":""})")
                              << QByteArray("application/json; charset=utf-8");
    // The code inside the envelope is independent of the HTTP status: here it is the text "200",
    // elsewhere "success", both times with status 200.
    QTest::newRow("envelope other code") << Reply::envelope(nullptr, QStringLiteral("200"), QStringLiteral("ok")) << 200
                                         << QByteArray(R"({"code":"200","data":null,"message":"ok"})")
                                         << QByteArray("application/json; charset=utf-8");
    // An error carries its text twice, under "message" and under "error", with null as its data.
    QTest::newRow("error") << Reply::error(403, QStringLiteral("token 已失效"), QStringLiteral("forbidden")) << 403
                           << QByteArray(
                                  R"({"code":"forbidden","data":null,"message":"token 已失效","error":"token 已失效"})")
                           << QByteArray("application/json; charset=utf-8");
    QTest::newRow("json list") << Reply::json(200, boost::json::array{1, "x"}) << 200 << QByteArray(R"([1,"x"])")
                               << QByteArray("application/json; charset=utf-8");
    QTest::newRow("raw html 502") << Reply::raw(502, "<html>bad gateway</html>", "text/html") << 502
                                  << QByteArray("<html>bad gateway</html>") << QByteArray("text/html");
    // With no type given, the header reads back empty, and an empty body is still a complete
    // answer.
    QTest::newRow("empty 200") << Reply::raw(200, {}, {}) << 200 << QByteArray() << QByteArray();
  }

  void replyShapes() {
    QFETCH(Reply, reply);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    // There is no route for this path, so the script alone answers it.
    _server->script(QStringLiteral("GET"), QStringLiteral("/api/v1/shape"), reply);
    const Fetched got = fetch(*_nam, url(QStringLiteral("/api/v1/shape")));
    QVERIFY(got.finished);
    QCOMPARE(got.status, status);
    QCOMPARE(got.body, body);
    QCOMPARE(got.contentType, contentType);
  }

  void scriptedUnauthorizedIsConsumedThenRouteAnswers() {
    // api() puts the /api/v1 prefix in front: the requests below spell out the full path and reach
    // this route.
    _server->route(QStringLiteral("GET"), _server->api(QStringLiteral("/cs-workstation/profile")), [](const Request &) {
      return Reply::envelope(boost::json::object{{"id", 1}});
    });
    // Registered after the route, but a matching script is asked before any route. The count of 1
    // makes it answer once and then step aside.
    _server->script(QStringLiteral("GET"), _server->api(QStringLiteral("/cs-workstation/profile")),
                    Reply::error(401, QStringLiteral("登录已过期"), QStringLiteral("unauthorized")), 1);

    const Fetched first = fetch(*_nam, url(QStringLiteral("/api/v1/cs-workstation/profile")));
    QCOMPARE(first.status, 401);
    // Qt reports a 401 as its own error kind, and the body must still be readable, since the
    // message in it is checked next.
    QCOMPARE(first.error, QNetworkReply::AuthenticationRequiredError);
    const auto body = parse(first.body);
    QCOMPARE(devbackend::json::text(body.at("message")), QStringLiteral("登录已过期"));
    QCOMPARE(devbackend::json::text(body.at("code")), QStringLiteral("unauthorized"));
    // A used-up script is removed, not kept with a count of zero.
    QCOMPARE(_server->scriptCount(), 0);

    const Fetched second = fetch(*_nam, url(QStringLiteral("/api/v1/cs-workstation/profile")));
    QCOMPARE(second.status, 200);
    QCOMPARE(second.body, QByteArray(R"({"code":"success","data":{"id":1},"message":""})"));
  }

  void scriptsMatchInOrderAndCountDown() {
    // "*" stands for every method and ":id" for any one segment. The first script that matches
    // wins: requests 1 and 2 use up its count of 2, and requests 3 and 4 fall through to the
    // second.
    _server->script(QStringLiteral("*"), QStringLiteral("/x/:id"), Reply::raw(200, "first"), 2);
    // Given without a count, a script keeps answering until clearScripts().
    _server->script(QStringLiteral("GET"), QStringLiteral("/x/:id"), Reply::raw(200, "second"));
    QStringList bodies;
    for (int i = 0; i < 4; ++i) bodies << QString::fromUtf8(fetch(*_nam, url(QStringLiteral("/x/7"))).body);
    QCOMPARE(bodies, (QStringList{"first", "first", "second", "second"}));
    _server->clearScripts();
    // With the scripts gone and no route registered, the path is unknown.
    QCOMPARE(fetch(*_nam, url(QStringLiteral("/x/7"))).status, 404);
  }

  void delayedReplyDoesNotBlockOtherRequests() {
    _server->script(QStringLiteral("GET"), QStringLiteral("/slow"), Reply::raw(200, "slow").withDelay(150));
    _server->route(QStringLiteral("GET"), QStringLiteral("/fast"),
                   [](const Request &) { return Reply::raw(200, "fast"); });

    QElapsedTimer clock;
    clock.start();
    QNetworkReply *slow = _nam->get(QNetworkRequest(url(QStringLiteral("/slow"))));
    // On a single connection the answers have to come in the order of the requests, so the fast
    // one would wait behind the slow one and the test would show nothing about blocking.
    QNetworkAccessManager other;  // a second connection
    other.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *fast = other.get(QNetworkRequest(url(QStringLiteral("/fast"))));
    QList<QByteArray> order;
    connect(slow, &QNetworkReply::finished, this, [&] { order << slow->readAll(); });
    connect(fast, &QNetworkReply::finished, this, [&] { order << fast->readAll(); });
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 2, 5000);
    QCOMPARE(order, (QList<QByteArray>{"fast", "slow"}));
    // The clock started before the request was sent, so the whole delay of 150 ms falls inside it.
    // The limit of 140 leaves room for the inaccuracy of timers.
    QVERIFY2(clock.elapsed() >= 140, qPrintable(QString::number(clock.elapsed())));
    slow->deleteLater();
    fast->deleteLater();
  }

  void neverReplyCanBeAbortedByClient() {
    _server->script(QStringLiteral("GET"), QStringLiteral("/hang"), Reply::neverAnswer(), 1);
    QNetworkReply *reply = _nam->get(QNetworkRequest(url(QStringLiteral("/hang"))));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waits until the server has logged the request. Aborting earlier could cancel it before it
    // was ever sent, and the test would pass without a held request.
    QTRY_COMPARE(_server->requestsTo(QStringLiteral("/hang")).size(), 1);
    QTest::qWait(50);
    // Still open after 50 ms: the server neither answered nor closed the connection.
    QCOMPARE(finished.size(), 0);
    reply->abort();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    reply->deleteLater();
    // The server carries on.
    _server->route(QStringLiteral("GET"), QStringLiteral("/after"),
                   [](const Request &) { return Reply::raw(200, "ok"); });
    QCOMPARE(fetch(*_nam, url(QStringLiteral("/after"))).body, QByteArray("ok"));
  }

  void brokenConnectionsFailTheRequest_data() {
    QTest::addColumn<Reply>("reply");
    // The size is the limit used in the check of brokenConnectionsFailTheRequest(); both have to
    // change together.
    QByteArray big(4000, 'x');
    QTest::newRow("close midway") << Reply::raw(200, big).withCloseMidway();
    QTest::newRow("reset midway") << Reply::raw(200, big).withResetMidway();
    QTest::newRow("close immediately") << Reply::closeConnection();
  }

  void brokenConnectionsFailTheRequest() {
    QFETCH(Reply, reply);
    _server->script(QStringLiteral("GET"), QStringLiteral("/broken"), reply);
    const Fetched got = fetch(*_nam, url(QStringLiteral("/broken")));
    QVERIFY(got.finished);
    // Qt reports most cut connections as errors, but a reset after part of the body sometimes
    // finishes without one: the short body is what always tells (the REST client checks it).
    QVERIFY2(got.body.size() < 4000, "a cut connection must not deliver the whole body");
  }

  // Slow and streamed bodies still arrive whole.
  void drippedAndChunkedBodiesArriveWhole_data() {
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QByteArray>("body");
    const QByteArray big(40'000, 'c');
    // The drip changes only how the ten bytes are sent, not what arrives.
    QTest::newRow("dripped") << Reply::raw(200, "0123456789").withDrip(2) << QByteArray("0123456789");
    QTest::newRow("chunked") << Reply::raw(200, big).withChunked() << big;
    // A chunked body with nothing in it consists of the closing chunk alone. The client must take
    // that as a normal end, not go on waiting for data.
    QTest::newRow("chunked, empty") << Reply::raw(200, "").withChunked() << QByteArray();
  }
  void drippedAndChunkedBodiesArriveWhole() {
    QFETCH(Reply, reply);
    QFETCH(QByteArray, body);
    // The count of 1 means a client that sent the request again would get a 404 instead of the
    // same body, so the body below comes from a first, whole delivery.
    _server->script(QStringLiteral("GET"), QStringLiteral("/slow"), reply, 1);
    const Fetched got = fetch(*_nam, url(QStringLiteral("/slow")));
    QVERIFY(got.finished);
    QCOMPARE(got.error, QNetworkReply::NoError);
    QCOMPARE(got.body, body);
  }

  void closeMidwaySendsHeadAndPartOfBody() {
    // Read the raw bytes to see exactly what went over the wire.
    _server->script(QStringLiteral("GET"), QStringLiteral("/half"), Reply::raw(200, "0123456789").withCloseMidway());
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress::LocalHost, _server->port());
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
    // Attached before the request is written, so the server's close is not missed.
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    socket.write("GET /half HTTP/1.1\r\nHost: x\r\n\r\n");
    QTRY_COMPARE(closed.size(), 1);
    // Picks up bytes that may still be buffered when the connection ends, after the last readyRead
    // was handled.
    received += socket.readAll();
    QVERIFY(received.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(received.contains("Content-Length: 10\r\n"));
    QVERIFY(received.endsWith("\r\n\r\n01234"));
  }

  // --- routing -------------------------------------------------------------------------

  void routeParameters_data() {
    // A path may start with "POST " to be sent with that method; all the others are sent with GET.
    // An expected text that starts with a digit is a status, any other is the handler's echo with
    // status 200.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");  // the handler's echo, or a status number
    QTest::newRow("params decoded") << "/api/v1/accounts/12/conversations/0%3A1%3A22%3A33/messages"
                                    << "by-id 12 0:1:22:33";
    // The path is split at its slashes first and decoded afterwards. Decoding first would turn
    // a%2Fb into two segments, and the route would no longer match.
    QTest::newRow("encoded slash stays in param") << "/api/v1/accounts/a%2Fb/conversations/c/messages"
                                                  << "by-id a/b c";
    // Both patterns match this path, ":id" with "order" as its value. The one that names the
    // segment literally is chosen.
    QTest::newRow("literal outranks param") << "/api/v1/accounts/order/conversations/c/messages"
                                            << "literal c";
    QTest::newRow("rest of path") << "/media/a/b%20c.png"
                                  << "rest a/b c.png";
    // The doubled slash leaves an empty segment, which a parameter does not accept.
    QTest::newRow("empty segment is no param") << "/api/v1/accounts//conversations/c/messages"
                                               << "404";
    // The path is known but not for this method, hence 405; a path that no pattern matches gives
    // 404.
    QTest::newRow("wrong method") << "POST /api/v1/accounts/1/conversations/c/messages"
                                  << "405";
    QTest::newRow("unknown") << "/api/v1/nothing"
                             << "404";
    // A pattern without a rest segment matches a path of its own length only.
    QTest::newRow("a segment short") << "/api/v1/accounts/12/conversations/c" << "404";
    QTest::newRow("a segment more") << "/api/v1/accounts/12/conversations/c/messages/x" << "404";
    QTest::newRow("trailing slash") << "/api/v1/accounts/12/conversations/c/messages/" << "404";
    QTest::newRow("rest of one segment") << "/media/a.png" << "rest a.png";
    // A rest parameter needs at least one segment to hold, so the bare prefix does not match.
    QTest::newRow("rest with nothing after") << "/media" << "404";
  }

  void routeParameters() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // The three handlers name themselves in their answer, so the text shows which pattern was
    // chosen as well as the decoded parameters.
    _server->route(
        QStringLiteral("GET"), QStringLiteral("/api/v1/accounts/:id/conversations/:cid/messages"),
        [](const Request &r) { return Reply::raw(200, ("by-id " + r.param("id") + ' ' + r.param("cid")).toUtf8()); });
    _server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/accounts/order/conversations/:cid/messages"),
                   [](const Request &r) { return Reply::raw(200, ("literal " + r.param("cid")).toUtf8()); });
    _server->route(QStringLiteral("GET"), QStringLiteral("/media/*file"),
                   [](const Request &r) { return Reply::raw(200, ("rest " + r.param("file")).toUtf8()); });
    QByteArray method = "GET";
    if (path.startsWith(QLatin1String("POST "))) {
      method = "POST";
      // Cuts off the five characters of "POST ", leaving the plain path.
      path = path.mid(5);
    }
    const Fetched got = fetch(*_nam, QUrl(_server->origin().toString() + path, QUrl::TolerantMode), method);
    // Tells a status from an echo by the first character. No echo starts with a digit, as each
    // begins with the name of its handler.
    if (expected.at(0).isDigit()) {
      QCOMPARE(got.status, expected.toInt());
    } else {
      QCOMPARE(got.status, 200);
      QCOMPARE(QString::fromUtf8(got.body), expected);
    }
  }

  void laterRouteOverridesEarlierOne() {
    _server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/health"),
                   [](const Request &) { return Reply::raw(200, "a"); });
    _server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/:what"),
                   [](const Request &) { return Reply::raw(200, "b"); });
    // The same method and pattern as the first route: it replaces that one instead of standing
    // beside it, so the list below holds the pattern once.
    _server->route(QStringLiteral("GET"), QStringLiteral("/api/v1/health"),
                   [](const Request &) { return Reply::raw(200, "c"); });
    QCOMPARE(fetch(*_nam, url(QStringLiteral("/api/v1/health"))).body, QByteArray("c"));
    QCOMPARE(_server->routeList().count(QStringLiteral("GET /api/v1/health")), 1);
  }

  void filterStopsRequestsBeforeRoutes() {
    _server->route(QStringLiteral("GET"), QStringLiteral("/private"),
                   [](const Request &) { return Reply::raw(200, "secret"); });
    // A filter lets a request pass by returning nothing; a reply stops it there, and the route's
    // handler is not called. The name is what removeFilter() takes.
    _server->addFilter(QStringLiteral("auth"), [](const Request &r) -> std::optional<Reply> {
      if (r.bearerToken() == QLatin1String("good")) return std::nullopt;
      return Reply::error(401, QStringLiteral("未登录"), QStringLiteral("unauthorized"));
    });
    QCOMPARE(fetch(*_nam, url(QStringLiteral("/private"))).status, 401);
    QCOMPARE(fetch(*_nam, url(QStringLiteral("/private")), "GET", {}, {{"Authorization", "Bearer good"}}).body,
             QByteArray("secret"));
    _server->removeFilter(QStringLiteral("auth"));
    // The same request without a token that got 401 above: the filter alone had stopped it.
    QCOMPARE(fetch(*_nam, url(QStringLiteral("/private"))).status, 200);
  }

  // --- request log ---------------------------------------------------------------------

  void requestLogRecordsEverything() {
    qint64 fakeNow = 1'700'000'000'000;
    // With the clock held still, the time of arrival can be compared exactly instead of within a
    // range.
    _server->setClock([&fakeNow] { return fakeNow; });
    _server->route(QStringLiteral("POST"), QStringLiteral("/api/v1/items/:id"),
                   [](const Request &) { return Reply::envelope(nullptr); });
    QSignalSpy received(_server.get(), &Server::requestReceived);

    const Fetched got =
        fetch(*_nam, url(QStringLiteral("/api/v1/items/a%20b?page=1&search=x%20y&tag=1&tag=2&flag")), "POST",
              R"({"name":"李","n":1})", {{"Authorization", "Bearer tok-1"}, {"X-Proxy", "__direct__"}});
    QCOMPARE(got.status, 200);
    QCOMPARE(received.size(), 1);

    // The log is searched by the decoded path, "a b", while the entry also keeps the path as it
    // was sent, with %20. The list is a copy, so `r` below stays valid after clearLog().
    const QList<Request> log = _server->requestsTo(QStringLiteral("/api/v1/items/a b"), QStringLiteral("POST"));
    QCOMPARE(log.size(), 1);
    const Request &r = log.first();
    QCOMPARE(r.method, QStringLiteral("POST"));
    QCOMPARE(r.rawPath, QByteArray("/api/v1/items/a%20b"));
    QCOMPARE(r.rawQuery, QByteArray("page=1&search=x%20y&tag=1&tag=2&flag"));
    QCOMPARE(r.queryValue(QStringLiteral("search")), QStringLiteral("x y"));
    // A key given twice keeps both values, in the order of the query.
    QCOMPARE(r.queryValues(QStringLiteral("tag")), (QStringList{"1", "2"}));
    // "flag" has no equals sign and no value, yet it counts as present.
    QVERIFY(r.hasQuery(QStringLiteral("flag")));
    QVERIFY(!r.hasQuery(QStringLiteral("missing")));
    QCOMPARE(r.header("x-proxy"), QByteArray("__direct__"));  // names compare case-insensitively
    // Not among the headers passed above: fetch() adds it because there is a body.
    QCOMPARE(r.header("content-type"), QByteArray("application/json"));
    QCOMPARE(r.bearerToken(), QStringLiteral("tok-1"));
    QCOMPARE(r.body, QByteArray(R"({"name":"李","n":1})"));
    QCOMPARE(devbackend::json::text(r.jsonObject().at("name")), QStringLiteral("李"));
    QCOMPARE(r.receivedAtMs, fakeNow);
    // The route has an ":id", but the match is not written back into the logged request. A handler
    // gets its parameters in the request it is called with.
    QVERIFY(r.params.isEmpty());  // the log keeps the request as it arrived
    QCOMPARE(received.first().first().value<Request>().seq, r.seq);

    // No route matches this path. It is logged all the same, which brings the count to 2.
    fetch(*_nam, url(QStringLiteral("/other")));
    QCOMPARE(_server->requestCount(), 2);
    QVERIFY(_server->requests().at(1).seq > r.seq);
    _server->clearLog();
    QCOMPARE(_server->requestCount(), 0);
  }

  void keepAliveReusesTheConnection() {
    _server->route(QStringLiteral("GET"), QStringLiteral("/k"), [](const Request &) { return Reply::raw(200, "k"); });
    fetch(*_nam, url(QStringLiteral("/k")));
    fetch(*_nam, url(QStringLiteral("/k")));
    const QList<Request> log = _server->requestsTo(QStringLiteral("/k"));
    QCOMPARE(log.size(), 2);
    // fetch() waits for the first reply to end, so its connection is idle when the second request
    // goes out. Two different ids would mean the server had closed it after one answer.
    QCOMPARE(log.at(0).connectionId, log.at(1).connectionId);
  }

  void multipartBodyIsKeptRawAndSplitOnDemand() {
    _server->route(QStringLiteral("POST"), QStringLiteral("/upload"),
                   [](const Request &) { return Reply::envelope(nullptr); });
    static const char kBytes[] = "\x89PNG\r\n\x1a\n\0\r\n--not-a-boundary";
    // The length is given because the data holds a zero byte, at which a constructor without a
    // length would stop. The 1 taken off is the literal's own closing zero.
    const QByteArray kPng(kBytes, sizeof kBytes - 1);  // binary, with a NUL and a fake delimiter
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="avatar"; filename="me.png")");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
    file.setBody(kPng);
    multipart->append(file);
    QHttpPart field;
    field.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="note")");
    field.setBody("你好");
    multipart->append(field);
    QNetworkReply *reply = _nam->post(QNetworkRequest(url(QStringLiteral("/upload"))), multipart);
    // The reply reads the parts while it sends them, so they must live as long as it does. As its
    // child they are deleted together with it.
    multipart->setParent(reply);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    reply->deleteLater();

    // value(0) gives an empty request when nothing was logged, so the checks below fail instead of
    // reading past the end of the list.
    const Request r = _server->requestsTo(QStringLiteral("/upload")).value(0);
    QVERIFY(r.isMultipart());
    // The log keeps the body as it came; multipartParts() splits it only when asked.
    QVERIFY(r.body.contains("--not-a-boundary"));
    const auto parts = r.multipartParts();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.at(0).name, QStringLiteral("avatar"));
    QCOMPARE(parts.at(0).fileName, QStringLiteral("me.png"));
    QCOMPARE(parts.at(0).contentType, QByteArray("image/png"));
    // The data has a line break followed by two dashes, as a real delimiter has. Only the full
    // boundary named in the request's header may end a part, or this file would be cut there.
    QCOMPARE(parts.at(0).data, kPng);
    QCOMPARE(parts.at(1).name, QStringLiteral("note"));
    QCOMPARE(QString::fromUtf8(parts.at(1).data), QStringLiteral("你好"));
  }

  void pipelinedAndChunkedRequestsOnOneConnection() {
    _server->route(QStringLiteral("POST"), QStringLiteral("/echo"),
                   [](const Request &r) { return Reply::raw(200, r.body); });
    // The delay makes the first answer ready last, so answering in order takes a queue: the server
    // has to hold back the two finished answers behind it.
    _server->script(QStringLiteral("GET"), QStringLiteral("/first"), Reply::raw(200, "one").withDelay(30));
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress::LocalHost, _server->port());
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    // All three requests go out in one write, so the server must find where each one ends. The
    // second has no length: chunks of 5 and 6 bytes make "hello world", and the chunk of size 0
    // ends it. The third asks for the connection to be closed.
    socket.write(
        "GET /first HTTP/1.1\r\nHost: x\r\n\r\n"
        "POST /echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
        "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n"
        "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc");
    QTRY_VERIFY(received.endsWith("abc"));
    // Answers come in request order even though the first one was delayed.
    const qsizetype one = received.indexOf("\r\n\r\none");
    const qsizetype hello = received.indexOf("\r\n\r\nhello world");
    const qsizetype abc = received.indexOf("\r\n\r\nabc");
    // Each search text includes the blank line before the body, so it finds the start of a body
    // and not the same letters in a head.
    QVERIFY(one > 0 && hello > one && abc > hello);
    // The close asked for by the last request must come only after its answer was sent.
    QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
  }

  void repliesOnAKeptConnectionArriveInOnePiece() {
    // A head sent apart from its body leaves the body waiting for the client's delayed
    // acknowledgement (some 40 ms a reply): each reply here must come in the read that
    // brings its first byte, request after request on the one connection.
    const QByteArray body(8 * 1024, 'n');
    _server->route(QStringLiteral("GET"), QStringLiteral("/page"),
                   [body](const Request &) { return Reply::raw(200, body); });
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress::LocalHost, _server->port());
    QList<QByteArray> reads;
    // Keeps each read apart instead of joining them, because the test is about what the first one
    // holds.
    connect(&socket, &QTcpSocket::readyRead, this, [&] { reads << socket.readAll(); });
    QTRY_COMPARE(socket.state(), QAbstractSocket::ConnectedState);
    for (int i = 0; i < 5; ++i) {
      // Drops the previous reply, so that first() below belongs to the request about to be sent.
      reads.clear();
      socket.write("GET /page HTTP/1.1\r\nHost: x\r\n\r\n");
      QTRY_VERIFY(!reads.isEmpty());
      // The first read must hold the head, the blank line and all 8192 bytes. On failure the
      // message gives the number of the request and how much came first.
      QVERIFY2(reads.first().endsWith("\r\n\r\n" + body),
               qPrintable(QStringLiteral("request %1: %2 bytes first").arg(i + 1).arg(reads.first().size())));
    }
    const QList<Request> log = _server->requests();
    QCOMPARE(log.size(), 5);
    // One connection id for all five: a client that had connected anew would never meet the wait
    // this test is about.
    for (const Request &r : log) QCOMPARE(r.connectionId, log.first().connectionId);
  }

  // --- WebSocket -----------------------------------------------------------------------

  void refusedUpgradeFailsTheClient_data() {
    // "how" chooses the way to be refused: by the server's refusal setting, by a script on the
    // channel's path, or by asking for a path where there is no channel.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("statusInErrorText");
    QTest::newRow("401") << 401 << "refuse" << true;
    QTest::newRow("403") << 403 << "refuse" << true;
    QTest::newRow("404") << 404 << "refuse" << true;
    // Qt's client words a 400 as an "unknown error condition", without the status.
    QTest::newRow("400") << 400 << "refuse" << false;
    QTest::newRow("503 scripted") << 503 << "script" << true;
    QTest::newRow("404 other path") << 404 << "path" << true;
  }

  void refusedUpgradeFailsTheClient() {
    QFETCH(int, status);
    QFETCH(QString, how);
    QFETCH(bool, statusInErrorText);
    // The setting stays until it is changed, while the script below is used up by a single
    // upgrade.
    if (how == QLatin1String("refuse")) _server->refuseWebSocket(status);
    if (how == QLatin1String("script"))
      _server->script(QStringLiteral("GET"), QStringLiteral("/ws"), Reply::error(status, QStringLiteral("维护中")), 1);
    // Only the "path" row leaves /ws, and no route answers /socket, hence its 404.
    const QString path = how == QLatin1String("path") ? QStringLiteral("/socket") : QStringLiteral("/ws");

    auto socket = openSocket(*_server, "tok-ws", path);
    QSignalSpy connected(socket.get(), &QWebSocket::connected);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QSignalSpy errors(socket.get(), &QWebSocket::errorOccurred);
#else
    QSignalSpy errors(socket.get(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
#endif
    // At least one error, since only the failure itself matters here and not how often Qt reports
    // it.
    QTRY_VERIFY(errors.size() >= 1);
    QCOMPARE(connected.size(), 0);
    if (statusInErrorText) {
      QVERIFY2(socket->errorString().contains(QString::number(status)), qPrintable(socket->errorString()));
    }
    QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(_server->clientCount(), 0);

    // A refused upgrade is logged like any other request, with its headers, so a test can check
    // which token a rejected client sent.
    const Request upgrade = _server->requestsTo(path).value(0);
    QVERIFY(upgrade.isWebSocketUpgrade);
    QCOMPARE(upgrade.bearerToken(), QStringLiteral("tok-ws"));

    // Accepting again lets the next client in.
    _server->refuseWebSocket(0);
    auto again = openSocket(*_server);
    QSignalSpy againConnected(again.get(), &QWebSocket::connected);
    QVERIFY(againConnected.wait(5000));
  }

  void acceptedClientIsRecordedAndAnswersPing() {
    QSignalSpy clientConnected(_server.get(), &Server::clientConnected);
    auto socket = openSocket(*_server, "tok-ping");
    QStringList frames;
    connect(socket.get(), &QWebSocket::textMessageReceived, this, [&](const QString &text) { frames << text; });
    // The server and the client notice the finished handshake separately, so each is waited for.
    QTRY_COMPARE(clientConnected.size(), 1);
    QTRY_COMPARE(socket->state(), QAbstractSocket::ConnectedState);

    const auto clients = _server->clients();
    QCOMPARE(clients.size(), 1);
    // The id sent with the signal is the one in the list, so it can be used to address this client
    // later.
    QCOMPARE(clients.first().id, clientConnected.first().first().toInt());
    QCOMPARE(clients.first().upgrade.bearerToken(), QStringLiteral("tok-ping"));
    // The handshake begins as a normal GET, so it appears in the request log too.
    QCOMPARE(_server->requestsTo(QStringLiteral("/ws")).size(), 1);

    // A ping without an id: the pong must return the payload's timestamp unchanged, add one of its
    // own outside the payload, and have no id either.
    socket->sendTextMessage(R"({"type":"ping","payload":{"timestamp":1712345678901},"timestamp":1712345678901})");
    QTRY_COMPARE(frames.size(), 1);
    const auto pong = parse(frames.first().toUtf8());
    QCOMPARE(devbackend::json::text(pong.at("type")), QStringLiteral("pong"));
    QCOMPARE(pong.at("payload").at("timestamp").as_int64(), 1712345678901LL);
    QVERIFY(pong.at("timestamp").is_int64());
    QVERIFY(!pong.as_object().contains("id"));
    QCOMPARE(_server->receivedFramesOfType(QStringLiteral("ping")).size(), 1);
    QCOMPARE(_server->sentFramesOfType(QStringLiteral("pong")).size(), 1);

    // Without the automatic pong the ping reaches the handlers like any frame.
    _server->setAutoPong(false);
    _server->setFrameHandler([](const devbackend::Frame &frame) -> std::optional<devbackend::WsAnswer> {
      return boost::json::object{{"echo", devbackend::json::str(frame.type())}};
    });
    socket->sendTextMessage(R"({"type":"ping","payload":{},"timestamp":1,"id":"p2"})");
    QTRY_COMPARE(frames.size(), 2);
    QCOMPARE(devbackend::json::text(parse(frames.at(1).toUtf8()).at("type")), QStringLiteral("cs_chat_response"));
  }

  void requestFramesGetResponsesWithTheirId() {
    // Serves one type of frame. It returns only the payload; the server wraps it in the envelope
    // and puts the id of the asking frame on it, which is how a client matches answer and
    // question.
    _server->handleFrameType(QStringLiteral("cs_chat_get_conversations"), [](const devbackend::Frame &frame) {
      boost::json::object payload;
      payload["success"] = true;
      payload["asked"] = frame.payload();
      return std::optional<devbackend::WsAnswer>(devbackend::WsAnswer(payload, 40));
    });
    auto socket = openSocket(*_server);
    QStringList frames;
    connect(socket.get(), &QWebSocket::textMessageReceived, this, [&](const QString &text) { frames << text; });
    QTRY_COMPARE(socket->state(), QAbstractSocket::ConnectedState);

    socket->sendTextMessage(R"({"type":"cs_chat_get_conversations","payload":{"page":1},"timestamp":5,"id":"req-1"})");
    // Sent after a frame that is answered: the count stays at one, so the server adds no answer or
    // error of its own for a type nobody handles.
    socket->sendTextMessage(R"({"type":"cs_chat_typing","payload":{},"timestamp":6})");  // no handler: no answer
    QTRY_COMPARE(frames.size(), 1);
    const auto answer = parse(frames.first().toUtf8());
    // Compared as text, so the keys must come in the order in which the handler set them.
    QCOMPARE(toBytes(answer.at("payload")), QByteArray(R"({"success":true,"asked":{"page":1}})"));
    QCOMPARE(devbackend::json::text(answer.at("id")), QStringLiteral("req-1"));
    QCOMPARE(devbackend::json::text(answer.at("type")), QStringLiteral("cs_chat_response"));
    // Key order of the envelope: type, payload, timestamp, id.
    QVERIFY(frames.first().startsWith(R"({"type":"cs_chat_response","payload":)"));
    QVERIFY(frames.first().indexOf(QLatin1String("\"timestamp\"")) < frames.first().indexOf(QLatin1String("\"id\"")));

    // The scripted handler outranks the family's handler.
    _server->setFrameHandler([](const devbackend::Frame &) -> std::optional<devbackend::WsAnswer> {
      return boost::json::value("scripted");
    });
    socket->sendTextMessage(R"({"type":"cs_chat_get_conversations","payload":{},"timestamp":7,"id":"req-2"})");
    QTRY_COMPARE(frames.size(), 2);
    QCOMPARE(toBytes(parse(frames.at(1).toUtf8()).at("payload")), QByteArray(R"("scripted")"));
    // Both requests and the frame nobody answered: the log takes a frame whether or not it gets an
    // answer.
    QCOMPARE(_server->receivedFrames().size(), 3);
  }

  void frameScriptsOutrankHandlersAndCanSwallow() {
    _server->handleFrameType(
        QStringLiteral("cs_chat_get_messages"),
        [](const devbackend::Frame &) -> std::optional<devbackend::WsAnswer> { return boost::json::value("family"); });
    // Good for one frame: "a" gets it, and "c", of the same type, goes on to the handler.
    _server->scriptFrame(QStringLiteral("cs_chat_get_messages"), boost::json::value("scripted"), 1);
    // An empty answer is not the same as no script: the frame is taken and nothing is sent, which
    // a client sees as a request that never returns.
    _server->scriptFrame(QStringLiteral("cs_chat_mark_read"), std::nullopt);  // never answered
    auto socket = openSocket(*_server);
    QStringList answers;
    connect(socket.get(), &QWebSocket::textMessageReceived, this, [&](const QString &text) {
      const auto frame = parse(text.toUtf8());
      // Joins the id and the payload, so one list shows which frame was answered and by whom.
      answers << devbackend::json::text(frame.at("id")) + '=' + devbackend::json::text(frame.at("payload"));
    });
    QTRY_COMPARE(socket->state(), QAbstractSocket::ConnectedState);
    socket->sendTextMessage(R"({"type":"cs_chat_get_messages","payload":{},"timestamp":1,"id":"a"})");
    socket->sendTextMessage(R"({"type":"cs_chat_mark_read","payload":{},"timestamp":2,"id":"b"})");
    socket->sendTextMessage(R"({"type":"cs_chat_get_messages","payload":{},"timestamp":3,"id":"c"})");
    QTRY_COMPARE(answers.size(), 2);
    // "b" was sent between the two and is absent. Since "c" came after it and has its answer, "b"
    // is not merely late.
    QCOMPARE(answers, (QStringList{"a=scripted", "c=family"}));
    // Swallowed frames are recorded too, so a test can prove that the client did ask.
    QCOMPARE(_server->receivedFramesOfType(QStringLiteral("cs_chat_mark_read")).size(), 1);
    _server->clearFrameScripts();
    socket->sendTextMessage(R"({"type":"cs_chat_get_messages","payload":{},"timestamp":4,"id":"d"})");
    // The handlers are kept apart from the frame scripts, so clearing the scripts leaves this one
    // in place.
    QTRY_COMPARE(answers.size(), 3);
    QCOMPARE(answers.last(), QStringLiteral("d=family"));
  }

  void logLimitDropsOldestEntries() {
    // The third request pushes out the first. A test that sends more requests than the limit
    // cannot find the early ones in the log.
    _server->setLogLimit(2);
    for (const char *path : {"/a", "/b", "/c"}) fetch(*_nam, url(QString::fromLatin1(path)));
    const auto log = _server->requests();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).path, QStringLiteral("/b"));
    QCOMPARE(log.at(1).path, QStringLiteral("/c"));
  }

  void pushedFramesReachAllOrOneClient() {
    TwoClients clients(*_server);
    QVERIFY(clients.connected());
    const QStringList &toA = clients.toA, &toB = clients.toB;

    // -1 addresses every client. The result is the number of clients the frame was sent to, here
    // both.
    QCOMPARE(_server->pushEvent(QStringLiteral("cs_chat_message_created"),
                                boost::json::object{{"conversation_id", "0:1:2:3"}}, -1, QStringLiteral("evt-1")),
             2);
    QTRY_VERIFY(toA.size() == 1 && toB.size() == 1);
    const auto event = parse(toA.first().toUtf8());
    QCOMPARE(devbackend::json::text(event.at("type")), QStringLiteral("cs_chat_message_created"));
    QCOMPARE(devbackend::json::text(event.at("payload").at("conversation_id")), QStringLiteral("0:1:2:3"));
    QCOMPARE(devbackend::json::text(event.at("id")), QStringLiteral("evt-1"));

    const int idOfB = clients.idOfB();
    // pushFrame() sends the text as it is, with no envelope and no check that it is JSON, so a
    // client's handling of broken frames can be tested.
    QCOMPARE(_server->pushFrame(QStringLiteral("not json at all"), idOfB), 1);
    QTRY_COMPARE(toB.size(), 2);
    QCOMPARE(toB.last(), QStringLiteral("not json at all"));
    // Gives a frame wrongly sent to the first client time to arrive, or the check below would pass
    // too early.
    QTest::qWait(30);
    QCOMPARE(toA.size(), 1);
    // The sent log counts once per receiver: the event went to two clients and the raw text to
    // one.
    QCOMPARE(_server->sentFrames().size(), 3);
  }

  // A burst streamed to one client goes out as its socket takes it (the stand-in holds back
  // what does not fit the window yet) and arrives whole and in order, to that client only.
  void streamedFramesArriveWholeAndInOrder() {
    TwoClients clients(*_server);
    QVERIFY(clients.connected());
    const QStringList &toA = clients.toA, &toB = clients.toB;
    const int idOfB = clients.idOfB();

    // Four times the window the stand-in lets wait unwritten.
    const QString filler(1024, QLatin1Char('x'));
    QStringList frames;
    // Counts only the filler, so the frames, each six characters longer because of the number and
    // the space, are slightly more than four windows together. The number, padded to five digits,
    // makes every frame different, so a swapped or lost one shows.
    for (qint64 bytes = 0; bytes < 4 * Server::kStreamWindowBytes; bytes += filler.size())
      frames << QStringLiteral("%1 %2").arg(frames.size(), 5, 10, QLatin1Char('0')).arg(filler);
    QCOMPARE(_server->streamFrames(frames, idOfB), 1);
    // Read before the event loop runs again: some frames are still held back, but not all of them,
    // so the first part went out at once and the rest waits for room.
    QVERIFY(_server->streamingFrames() > 0);
    QVERIFY(_server->streamingFrames() < frames.size());
    QTRY_COMPARE_WITH_TIMEOUT(toB.size(), frames.size(), 20'000);
    QCOMPARE(toB, frames);
    // Nothing may be left in the queue once the client has everything.
    QCOMPARE(_server->streamingFrames(), 0);
    QTest::qWait(30);
    QVERIFY(toA.isEmpty());
  }

  void serverEndsConnections_data() {
    QTest::addColumn<bool>("abort");
    QTest::newRow("close with code") << false;
    QTest::newRow("drop") << true;
  }

  void serverEndsConnections() {
    QFETCH(bool, abort);
    QSignalSpy gone(_server.get(), &Server::clientDisconnected);
    auto socket = openSocket(*_server);
    QSignalSpy disconnected(socket.get(), &QWebSocket::disconnected);
    QTRY_COMPARE(socket->state(), QAbstractSocket::ConnectedState);
    // Waits for the server's list as well: dropping or closing acts on the clients the server
    // knows, and the client may see itself connected first.
    QTRY_COMPARE(_server->clientCount(), 1);
    if (abort) {
      _server->dropClients();
    } else {
      _server->closeClients(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("bye"));
    }
    QTRY_COMPARE(disconnected.size(), 1);
    // Only the orderly close carries a code. A dropped connection ends without a close frame, so
    // there is nothing to compare in that row.
    if (!abort) QCOMPARE(socket->closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    QTRY_COMPARE(gone.size(), 1);
    QCOMPARE(_server->clientCount(), 0);
    // With no client left, a push reaches nobody and says so with 0 instead of failing.
    QCOMPARE(_server->pushFrame(QStringLiteral("x")), 0);
  }

  // --- registry and demo data ----------------------------------------------------------

  void demoRoutesServeHealth() {
    DemoOptions options;
    options.agentPassword = QStringLiteral("pw");
    DemoData demo(options);
    _server->installDemoRoutes(demo);
    // The list of families is static and needs no server: it holds the route groups that
    // installDemoRoutes() can put onto one.
    QVERIFY(devbackend::RouteRegistry::families().contains(QStringLiteral("health")));
    const Fetched got = fetch(*_nam, url(QStringLiteral("/api/v1/health")));
    QCOMPARE(got.status, 200);
    const auto body = parse(got.body);
    QCOMPARE(devbackend::json::text(body.at("code")), QStringLiteral("success"));
    QCOMPARE(devbackend::json::text(body.at("data").at("status")), QStringLiteral("ok"));
    // The key "error" belongs to failures only; a success must not carry it even with an empty
    // value.
    QVERIFY(!body.as_object().contains("error"));
  }

  void demoAvatarsAreServedAsStablePictures() {
    DemoOptions options;
    options.agentPassword = QStringLiteral("pw");
    // The demo data builds its avatar addresses on this origin. It can only be set once the server
    // listens, as the port is not known before, and init() has seen to that.
    options.assetOrigin = _server->origin().toString();
    DemoData demo(options);
    _server->installDemoRoutes(demo);
    const QUrl avatar(demo.accounts().first().avatar);
    const Fetched first = fetch(*_nam, avatar);
    QCOMPARE(first.status, 200);
    QCOMPARE(first.contentType, QByteArray("image/png"));
    // The eight bytes every PNG file starts with: the body is a picture in fact and not only by
    // its content type.
    QVERIFY(first.body.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    QCOMPARE(fetch(*_nam, avatar).body, first.body);
    // A name that belongs to no account still gets a picture, and a different one: it depends on
    // the name, which is why asking twice gives the same bytes.
    QVERIFY(fetch(*_nam, url(QStringLiteral("/demo-assets/avatars/other.png"))).body != first.body);
    QCOMPARE(fetch(*_nam, url(QStringLiteral("/demo-assets/avatars/x.svg"))).status, 404);
    // The name decodes to "..", which is refused although the ending is right.
    QCOMPARE(fetch(*_nam, url(QStringLiteral("/demo-assets/avatars/%2E%2E.png"))).status, 404);
  }

  // A demo video is served with byte ranges, as a player reads it (its index, a seek).
  void demoVideosAnswerByteRanges_data() {
    // `first` and `length` say which part of the file the body must be, and a negative `first` in
    // a 206 row counts back from the end.
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("first");  // of the body in the whole file; -1: no body
    QTest::addColumn<qint64>("length");  // -1: to the end
    // "%1" stands for the file's size, "%2" for its last byte, "%3" for the body's start.
    QTest::addColumn<QByteArray>("contentRange");
    QTest::newRow("whole") << QByteArray() << 200 << qint64(0) << qint64(-1) << QByteArray();
    QTest::newRow("a slice") << QByteArray("bytes=10-19") << 206 << qint64(10) << qint64(10)
                             << QByteArray("bytes 10-19/%1");
    QTest::newRow("from an offset") << QByteArray("bytes=100-") << 206 << qint64(100) << qint64(-1)
                                    << QByteArray("bytes 100-%2/%1");
    // A suffix range: the last 16 bytes. `first` is -16 and becomes size - 16 in the test, since
    // the size is not known when the table is built.
    QTest::newRow("the last bytes") << QByteArray("bytes=-16") << 206 << qint64(-16) << qint64(16)
                                    << QByteArray("bytes %3-%2/%1");
    // The start lies behind the last byte, so there is nothing to send: 416, an empty body, and a
    // Content-Range that names only the size.
    QTest::newRow("past the end") << QByteArray("bytes=99999999-") << 416 << qint64(-1) << qint64(0)
                                  << QByteArray("bytes */%1");
    // Two ranges in one request are not split up: the answer is the whole file with 200, as if no
    // range had been asked for.
    QTest::newRow("several ranges: the whole") << QByteArray("bytes=0-1,4-5") << 200 << qint64(0) << qint64(-1)
                                               << QByteArray();
  }
  void demoVideosAnswerByteRanges() {
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, first);
    QFETCH(qint64, length);
    QFETCH(QByteArray, contentRange);
    DemoOptions options;
    options.agentPassword = QStringLiteral("pw");
    DemoData demo(options);
    _server->installDemoRoutes(demo);
    // The same generator the route draws on, with the name from the address without its ending. It
    // has to give equal bytes for equal names, or no row could match.
    const QByteArray whole = devbackend::demoVideoAvi(QStringLiteral("v7"));
    const qint64 size = whole.size();
    QNetworkRequest request(url(QStringLiteral("/demo-assets/videos/v7.avi")));
    if (!range.isEmpty()) request.setRawHeader("Range", range);
    QNetworkReply *reply = _nam->get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(5000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->rawHeader("Accept-Ranges"), QByteArray("bytes"));
    // Only partial answers count from the end. In the 416 row, -1 means "no body" and must not be
    // turned into a position.
    const qint64 start = first < 0 && status == 206 ? size + first : first;
    if (!contentRange.isEmpty())
      QCOMPARE(reply->rawHeader("Content-Range"), QByteArray(contentRange)
                                                      .replace("%1", QByteArray::number(size))
                                                      .replace("%2", QByteArray::number(size - 1))
                                                      .replace("%3", QByteArray::number(start)));
    const QByteArray body = reply->readAll();
    if (status == 416) QVERIFY(body.isEmpty());
    else QCOMPARE(body, whole.mid(start, length));
    reply->deleteLater();
  }

  void demoDataIsDeterministicPerSeed() {
    // Writes all the data of one seed into a single text: operators, accounts, conversations and
    // messages. A value taken from the real clock or from unseeded chance would make two runs
    // differ.
    auto snapshot = [](quint64 seed) {
      DemoOptions options;
      options.seed = seed;
      options.accounts = 3;
      options.conversationsPerAccount = 5;
      options.messagesPerConversation = 8;
      DemoData demo(options);
      QByteArray all;
      for (const auto &op : demo.operators()) all += toBytes(op.toJson());
      for (const auto &account : demo.accounts()) {
        all += toBytes(account.toJson());
        for (const auto &conversation : demo.conversations(account.id)) {
          all += toBytes(conversation.toJson());
          for (const auto &message : demo.messages(conversation.id)) all += toBytes(message.toJson());
        }
      }
      return all;
    };
    const QByteArray first = snapshot(7);
    QCOMPARE(snapshot(7), first);
    QVERIFY(snapshot(8) != first);
    // No serialised record may have a field of this name, the operators' included.
    QVERIFY(!first.contains("\"password\""));
  }

  // Messages a customer writes quickly (within one second, even in one millisecond) get ids
  // that grow in the order they were written, as the backend's do: clients order messages
  // of one second by them.
  void messagesWrittenInOneSecondGetGrowingIds() {
    DemoData demo;
    _server->installDemoRoutes(demo);
    const QString conversation = demo.conversations(demo.accounts().first().id).first().id;
    qint64 previous = 0;
    for (int i = 0; i < 10; ++i) {
      devbackend::IncomingMessage incoming;
      incoming.conversationId = conversation;
      incoming.content = QString::number(i);
      // Whole-number division: i = 0 to 2 gives +0 ms, 3 to 5 gives +200, 6 to 8 gives +400 and 9
      // gives +600. All ten are within one second, and equal times occur three in a row.
      incoming.createTimeMs = 1'797'000'000'000 + (i / 3) * 200;  // three at a time share a millisecond
      const qint64 id = devbackend::pushIncomingMessage(*_server, demo, incoming).serverMessageId.toLongLong();
      // Strictly greater, so two messages of the same millisecond may not share an id either.
      QVERIFY2(id > previous, qPrintable(QString::number(id)));
      // Nineteen digits is the longest a signed 64-bit number can be, so the ids still fit into
      // the qint64 they are compared in.
      QCOMPARE(QString::number(id).size(), 19);
      previous = id;
    }
  }

  // Paging a history down its cursors returns every stored message once, in order, however
  // many share one time: the cursor is the oldest message's time and storage row, and the
  // messages of its time below its row are on the next page.
  void historyPagesReturnEveryMessageOnce_data() {
    QTest::addColumn<QList<qint64>>("times");  // one per stored message, in the order written
    // A whole second, so the steps of 17 ms stay inside it: the last message is at 56 * 17 = 952
    // ms.
    constexpr qint64 t = 1'797'000'000'000;
    QList<qint64> oneMs, oneSecond, runs, outOfOrder;
    for (int i = 0; i < 57; ++i) {
      oneMs << t;
      oneSecond << t + i * 17;
      // Gives runs of 25, 25 and 7 messages with the same time. With pages of 20, a page ends
      // inside a run, where a cursor holding only the time would skip or repeat messages.
      runs << t + (i / 25) * 1000;       // runs longer than a page
      outOfOrder << t - (i % 4) * 1000;  // written later with an earlier time
    }
    QTest::newRow("one millisecond") << oneMs;
    QTest::newRow("one second") << oneSecond;
    QTest::newRow("runs longer than a page") << runs;
    QTest::newRow("written out of order") << outOfOrder;
  }
  void historyPagesReturnEveryMessageOnce() {
    QFETCH(QList<qint64>, times);
    DemoOptions options;
    // Together with the 57 messages pushed below this makes 60, so pages of 20 need three
    // requests.
    options.messagesPerConversation = 3;
    DemoData demo(options);
    _server->installDemoRoutes(demo);
    const QString conversation = demo.conversations(demo.accounts().first().id).first().id;
    for (qsizetype i = 0; i < times.size(); ++i) {
      devbackend::IncomingMessage incoming;
      incoming.conversationId = conversation;
      incoming.content = QStringLiteral("ok");
      incoming.createTimeMs = times.at(i);
      devbackend::pushIncomingMessage(*_server, demo, incoming);
    }
    // The stored order: by time, then by storage row.
    QList<devbackend::DemoMessage> stored = demo.messages(conversation);
    // The row breaks ties between equal times. The expected list depends on it: with all times
    // equal, as in "one millisecond", it is the only order there is.
    std::stable_sort(stored.begin(), stored.end(), [](const auto &a, const auto &b) {
      return a.createTimeMs != b.createTimeMs ? a.createTimeMs < b.createTimeMs : a.rowId < b.rowId;
    });
    QStringList expected;
    for (const auto &m : stored) expected << m.serverMessageId;

    QStringList paged;  // oldest first
    QString cursor;
    // The limit is far above the three pages needed. It only keeps a cursor that never advances
    // from looping forever, and the comparison at the end then fails.
    for (int pages = 0; pages < 20; ++pages) {
      // The id contains colons and is encoded for the path. Both values go in with one arg() call,
      // so the percent signs of the encoded id are not read as place markers. On the first page
      // the cursor is empty.
      const Fetched got = fetch(*_nam, url(QStringLiteral("/api/v1/cs-workstation/chat/conversations/%1/messages?page_size=20%2")
                                               .arg(QString::fromLatin1(QUrl::toPercentEncoding(conversation)), cursor)));
      QCOMPARE(got.status, 200);
      const boost::json::value body = parse(got.body);
      const boost::json::array &rows = body.at("data").at("messages").as_array();
      QStringList page;
      for (const auto &row : rows) page << devbackend::json::text(row.at("server_message_id"));
      // A page without rows means that the one before it said has_more with nothing left to show.
      QVERIFY(!page.isEmpty());
      // Pages come newest first, but inside a page the oldest message is on top, so each further
      // page goes in front.
      paged = page + paged;
      const boost::json::object &pagination = body.at("data").at("pagination").as_object();
      if (!pagination.at("has_more").as_bool()) break;
      // Both parts are needed: the time alone cannot say where inside a run of equal times the
      // next page starts.
      cursor = QStringLiteral("&before_create_time=%1&before_row_id=%2")
                   .arg(pagination.at("next_before_create_time").as_int64())
                   .arg(pagination.at("next_before_row_id").as_int64());
    }
    QCOMPARE(paged, expected);
  }

  void demoDataIsConsistent() {
    DemoOptions options;
    options.agentPassword = QStringLiteral("agent-secret");
    DemoData demo(options);
    // Only the password was set, so 12 accounts, 40 conversations each and 60 messages each are
    // the defaults. Other tests and a developer's local run see the same numbers.
    QCOMPARE(demo.accounts().size(), 12);
    QVERIFY(demo.checkCredentials(QStringLiteral("agent01"), QStringLiteral("agent-secret")));
    QVERIFY(!demo.checkCredentials(QStringLiteral("agent01"), QStringLiteral("wrong")));
    // The supervisor has no password in these options. The empty one must not pass as a match for
    // it.
    QVERIFY(!demo.checkCredentials(QStringLiteral("supervisor01"), QString()));  // no password given: no sign-in
    QCOMPARE(demo.operatorByUsername(QStringLiteral("supervisor01"))->role, QStringLiteral("supervisor"));
    QCOMPARE(demo.operators().first().permissions.size(), 16);

    QSet<QString> conversationIds;
    for (const auto &account : demo.accounts()) {
      QCOMPARE(account.tiktokUid.size(), 19);
      const auto &conversations = demo.conversations(account.id);
      QCOMPARE(conversations.size(), 40);
      qint64 unread = 0;
      // Starts at the largest value so that the first conversation passes. After that each must be
      // strictly older than the one before, so equal times are not allowed.
      qint64 previousActivity = std::numeric_limits<qint64>::max();
      for (const auto &conversation : conversations) {
        QVERIFY(conversation.id.contains(account.tiktokUid));
        QVERIFY(conversation.lastMessageMs < previousActivity);  // most recent first
        previousActivity = conversation.lastMessageMs;
        conversationIds.insert(conversation.id);
        unread += conversation.unreadCount;
        const auto &messages = demo.messages(conversation.id);
        QCOMPARE(messages.size(), 60);
        // The list's preview and time are those of the newest message, so a client that loads the
        // history sees nothing jump.
        QCOMPARE(messages.last().content, conversation.lastMessage);
        QCOMPARE(messages.last().createTimeMs, conversation.lastMessageMs);
        QVERIFY(conversation.lastMessageMs < demo.nowMs());
        qint64 tailUnread = 0;
        // Walks back from the newest message and stops at the first that is the agent's own or has
        // a status other than 1. The length of that tail must be the unread number shown on the
        // conversation.
        for (auto it = messages.crbegin(); it != messages.crend() && !it->isSelf && it->status == 1; ++it) ++tailUnread;
        QCOMPARE(tailUnread, conversation.unreadCount);
        for (qsizetype i = 1; i < messages.size(); ++i) {
          QVERIFY(messages.at(i).createTimeMs > messages.at(i - 1).createTimeMs);
          QVERIFY(messages.at(i).rowId > messages.at(i - 1).rowId);
        }
        QCOMPARE(messages.first().isSelf, false);
      }
      // The totals add up from below: messages to conversations, conversations to the account.
      QCOMPARE(account.unreadCount, unread);
      QCOMPARE(account.lastActiveMs, conversations.first().lastMessageMs);
    }
    // A set drops duplicates, so 480 entries prove that no id occurs twice, not even under
    // different accounts.
    QCOMPARE(conversationIds.size(), 12 * 40);

    // Lookup by id works before the owner's list was ever built.
    DemoData fresh(options);
    const QString someId = *conversationIds.begin();
    QVERIFY(fresh.conversation(someId));
    QCOMPARE(fresh.conversation(someId)->id, someId);
    QVERIFY(!fresh.conversation(QStringLiteral("0:1:1:2")));
    // An unknown id gives an empty list, not a failure.
    QVERIFY(fresh.messages(QStringLiteral("nope")).isEmpty());

    // Big ids travel as exact integers or texts.
    const auto message = parse(toBytes(demo.messages(someId).first().toJson()));
    // A script client reads JSON numbers as doubles, which hold whole numbers exactly only up to
    // 2^53, so the 19-digit ids go out as text.
    QVERIFY(message.at("server_message_id").is_string());
    QVERIFY(message.at("row_id").is_int64());
    QVERIFY(parse(toBytes(demo.accounts().first().toJson())).at("tkId").is_string());
  }

  void demoDataScalesLazily() {
    DemoOptions options;
    options.accounts = 2;
    options.conversationsPerAccount = 10000;
    // Built in full this would be 2 * 10,000 * 100,000 = 2 billion messages. The test can only end
    // if messages are made for a conversation when it is asked for.
    options.messagesPerConversation = 100000;
    QElapsedTimer clock;
    clock.start();
    DemoData demo(options);
    const auto &conversations = demo.conversations(demo.accounts().first().id);
    QCOMPARE(conversations.size(), 10000);
    const auto &messages = demo.messages(conversations.at(5000).id);
    QCOMPARE(messages.size(), 100000);
    // The preview was set before the messages existed, so the generator has to arrive at the same
    // last text later.
    QCOMPARE(messages.last().content, conversations.at(5000).lastMessage);
    qInfo() << "10,000 conversations and 100,000 messages in" << clock.elapsed() << "ms";
    // The limit is generous for slow machines. It is there to catch work that grows with the
    // square of the counts.
    QVERIFY2(clock.elapsed() < 20000, "generation must stay roughly linear");
  }

  // The TikTok notices of one account, asked for by `account_id`, are the records of that
  // account in the order the list of every account holds them, with its unread count; the
  // sync reports as many in its inbox. Checked against the whole list after records were
  // added (one filed under its account without naming it), read and removed.
  void tiktokNoticesOfOneAccountFollowTheWholeList() {
    DemoOptions options;
    options.accounts = 5;
    options.conversationsPerAccount = 1;
    options.messagesPerConversation = 1;
    DemoData demo(options);
    _server->installDemoRoutes(demo);
    // The family of routes lives as a child object of the server and is found by its object name,
    // so the test needs no header of it.
    QObject *family = _server->findChild<QObject *>(QStringLiteral("devbackend.tiktok_notices"));
    QVERIFY(family);
    const QString base = QStringLiteral("/api/v1/cs-workstation/tiktok-notifications");
    const qint64 filed = demo.accounts().at(1).id;
    QString unnamed;  // filed under `filed` by the control, the record itself names no account
    // Called by name at run time, so a changed name or argument type shows as a failed call here
    // and not when compiling. The result is the id of the new record.
    QVERIFY(QMetaObject::invokeMethod(
        family, "addRecord", Q_RETURN_ARG(QString, unnamed), Q_ARG(qint64, filed),
        Q_ARG(QString, QStringLiteral(R"({"interaction_id":"x-1","notification_type":"like","is_read":false})"))));
    QCOMPARE(unnamed, QStringLiteral("x-1"));
    // Says which account a record belongs to, without asking the code under test: by its own
    // account_id, or by its id for the one record that names none. -1 marks a record that belongs
    // to nobody known.
    const auto ownedBy = [&](const boost::json::object &record) -> qint64 {
      if (const auto *id = record.if_contains("account_id")) return devbackend::json::integer(*id);
      return devbackend::json::text(record.at("interaction_id")) == unnamed ? filed : -1;
    };
    const auto idsOf = [&](qint64 account) {
      QStringList ids;
      const boost::json::value page = parse(fetch(*_nam, url(base + QStringLiteral("?account_id=%1").arg(account))).body);
      for (const auto &r : page.at("notifications").as_array())
        ids << devbackend::json::text(r.at("interaction_id"));
      return ids;
    };
    const qint64 changed = demo.accounts().at(3).id;
    const QStringList before = idsOf(changed);
    // Three are needed: one is marked read, one is removed, and at least one stays untouched.
    QVERIFY(before.size() >= 3);
    QCOMPARE(fetch(*_nam, url(base + QStringLiteral("/%1/read?account_id=%2").arg(before.at(0)).arg(changed)), "PUT")
                 .status,
             200);
    QCOMPARE(fetch(*_nam, url(base + QStringLiteral("/%1?account_id=%2").arg(before.at(1)).arg(changed)), "DELETE")
                 .status,
             200);

    // Fetched after the changes, so it already shows them. Every expected list below is picked out
    // of this one.
    const boost::json::array all = parse(fetch(*_nam, url(base)).body).at("notifications").as_array();
    QList<qint64> asked;
    for (const auto &a : demo.accounts()) asked << a.id;
    asked << 999'999'999 << -1;  // unknown, and (below) an id that is no number
    for (const qint64 account : asked) {
      for (const QString &type : {QString(), QStringLiteral("like,follow")}) {
        boost::json::array expected;
        qint64 unread = 0;
        for (const auto &r : all) {
          const auto &o = r.as_object();
          // The second condition matters for the id that is no number: it stands here as -1, the
          // value ownedBy() gives for an unknown owner, and must match nothing.
          if (ownedBy(o) != account || account < 0) continue;
          if (!type.isEmpty() && !type.split(u',').contains(devbackend::json::text(o.at("notification_type"))))
            continue;
          expected.push_back(r);
          // Adds 1 for each unread record. The filter by type has already been applied, so the
          // count covers the filtered list only.
          unread += !o.at("is_read").as_bool();
        }
        const QString id = account < 0 ? QStringLiteral("n0t-a-number") : QString::number(account);
        QString query = QStringLiteral("?account_id=") + id;
        if (!type.isEmpty()) query += QStringLiteral("&notification_type=") + type;
        const auto page = parse(fetch(*_nam, url(base + query)).body);
        // Compared as text, so the order of the records and of their keys has to agree with the
        // whole list as well.
        QCOMPARE(toBytes(page.at("notifications")), toBytes(expected));
        QCOMPARE(page.at("unread_count").as_int64(), unread);
        QCOMPARE(page.at("total").as_int64(), qint64(expected.size()));
        // The sync takes no type, so one check for each account is enough.
        if (!type.isEmpty()) continue;
        const auto sync = parse(fetch(*_nam, url(base + QStringLiteral("/sync?account_id=") + id), "POST").body);
        const auto &reported = sync.at("accounts").as_array();
        // An account that exists is reported once, even if its inbox were empty. The unknown id
        // and the one that is no number give an empty report, not an error and not every account.
        QCOMPARE(reported.size(), account > 0 && account != 999'999'999 ? 1u : 0u);
        if (!reported.empty()) QCOMPARE(reported.at(0).at("inbox_count").as_int64(), qint64(expected.size()));
      }
    }
    const auto every = parse(fetch(*_nam, url(base + QStringLiteral("/sync")), "POST").body);
    QCOMPARE(every.at("accounts").as_array().size(), size_t(demo.accounts().size()));
    // Only the removed record is gone. The one marked as read is still listed.
    QCOMPARE(idsOf(changed).size(), before.size() - 1);
    // The record that names no account is still found under the one it was filed under.
    QVERIFY(idsOf(filed).contains(unnamed));
  }

  // A notice page is one page of `page_size` (every match without one): `total` and the
  // unread count are of every match, `has_more` says whether a later page holds more; every
  // account's together come newest first.
  void tiktokNoticePagesAreCutToTheirSize_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("from");  // the first match on the page
    QTest::addColumn<int>("size");  // -1: every match
    QTest::newRow("every match") << "" << 0 << -1;
    QTest::newRow("first page of 7") << "?page=1&page_size=7" << 0 << 7;
    // The second page skips one full page: (2 - 1) * 7 = 7 matches.
    QTest::newRow("second page of 7") << "?page=2&page_size=7" << 7 << 7;
    QTest::newRow("past the end") << "?page=40&page_size=7" << 280 << 7;
    QTest::newRow("one account, first page of 2") << "?account_id=1002&page=1&page_size=2" << 0 << 2;
    // A page size beyond the number of matches gives them all, and has_more must then be false.
    QTest::newRow("one account, a page larger than it") << "?account_id=1002&page=1&page_size=200" << 0 << 200;
  }
  void tiktokNoticePagesAreCutToTheirSize() {
    QFETCH(QString, query);
    QFETCH(int, from);
    QFETCH(int, size);
    DemoOptions options;
    options.accounts = 6;
    options.conversationsPerAccount = 1;
    options.messagesPerConversation = 1;
    DemoData demo(options);
    _server->installDemoRoutes(demo);
    const QString base = QStringLiteral("/api/v1/cs-workstation/tiktok-notifications");
    const bool oneAccount = query.contains(QLatin1String("account_id"));
    // The same question without paging gives the list to cut the expected page from, narrowed to
    // the same account when the row asks for one.
    const boost::json::object whole =
        parse(fetch(*_nam, url(base + (oneAccount ? QStringLiteral("?account_id=1002") : QString()))).body).as_object();
    const boost::json::array &matches = whole.at("notifications").as_array();
    // Makes sure the rows mean something: more than 2 matches, so that a page of 2 leaves a rest,
    // or more than 14, so that there is something after the second page of 7.
    QVERIFY(matches.size() > (oneAccount ? 2u : 14u));
    if (!oneAccount) {
      for (std::size_t i = 1; i < matches.size(); ++i)
        QVERIFY(matches.at(i - 1).at("created_at").as_int64() >= matches.at(i).at("created_at").as_int64());
    }
    const boost::json::object page = parse(fetch(*_nam, url(base + query)).body).as_object();
    const std::size_t to = size < 0 ? matches.size() : std::min(matches.size(), std::size_t(from + size));
    boost::json::array expected;
    // The start is limited to the number of matches too, so a page past the end expects an empty
    // list instead of reading outside the array.
    for (std::size_t i = std::min(matches.size(), std::size_t(from)); i < to; ++i) expected.push_back(matches.at(i));
    QCOMPARE(toBytes(page.at("notifications")), toBytes(expected));
    QCOMPARE(page.at("total").as_int64(), qint64(matches.size()));
    // The counts are taken from the list without paging: turning a page must not change them.
    QCOMPARE(page.at("unread_count").as_int64(), whole.at("unread_count").as_int64());
    // `to` is where the page ends among the matches. With 15 matches the second page of 7 ends at
    // 14 and more follows; a page past the end has `to` at the full count, so nothing does.
    QCOMPARE(page.at("has_more").as_bool(), to < matches.size());
  }

  // The line list's times read as QDateTime writes them (Qt::ISODateWithMs, in UTC).
  void dmLineTimesReadAsIsoUtcWithMilliseconds_data() {
    QTest::addColumn<qint64>("atMs");
    // Builds a UTC moment from its parts, so the rows do not depend on the time zone of the
    // machine.
    const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms) {
      return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
    };
    QTest::newRow("just after the epoch") << qint64(1);
    QTest::newRow("a leap day's last millisecond") << at(2024, 2, 29, 23, 59, 59, 999);
    // The day after 29 February 2000: a century year that is a leap year, unlike 1900 or 2100.
    QTest::newRow("the first of March 2000") << at(2000, 3, 1, 0, 0, 0, 0);
    QTest::newRow("a year's last second") << at(2026, 12, 31, 23, 59, 59, 0);
    QTest::newRow("an afternoon") << at(2031, 7, 4, 15, 8, 9, 42);
  }
  void dmLineTimesReadAsIsoUtcWithMilliseconds() {
    QFETCH(qint64, atMs);
    DemoOptions options;
    options.accounts = 4;
    options.conversationsPerAccount = 1;
    options.messagesPerConversation = 1;
    DemoData demo(options);
    _server->installDemoRoutes(demo);
    // The connection made below is stamped with this time, so the text in the answer is known
    // exactly.
    _server->setClock([atMs] { return atMs; });
    qint64 id = 0;
    for (const auto &a : demo.accounts())
      if (a.loggedIn) id = a.id;
    // Without an account that is signed in there would be nothing to connect; 0 means that none
    // was found.
    QVERIFY(id != 0);
    const QString base = QStringLiteral("/api/v1/tiktok-dm/accounts/");
    QCOMPARE(fetch(*_nam, url(base + QString::number(id) + QStringLiteral("/connect")), "POST", "{}").status, 200);
    const boost::json::value list = parse(fetch(*_nam, url(base + QStringLiteral("connectable"))).body);
    // Points into `list`, which is a named value so that it outlives the pointer.
    const boost::json::object *line = nullptr;
    for (const boost::json::value &row : list.at("data").as_array())
      if (devbackend::json::text(row.at("account_id")) == QString::number(id)) line = &row.as_object();
    QVERIFY(line);
    // "An afternoon" reads 2031-07-04T15:08:09.042Z: always three digits of milliseconds, and a Z
    // for UTC.
    const QString expected = QDateTime::fromMSecsSinceEpoch(atMs, Qt::UTC).toString(Qt::ISODateWithMs);
    for (const char *key : {"last_connected_at", "last_heartbeat_at", "updated_at"})
      QCOMPARE(devbackend::json::text(line->at(key)), expected);
  }

  // --- the program ---------------------------------------------------------------------

  void programServesAndStopsOnSigterm() {
#ifndef Q_OS_UNIX
    QSKIP("signal handling is checked on Unix");
#endif
    const QString program = programPath();
    // A build without the program skips this test instead of failing it.
    if (program.isEmpty()) QSKIP("devbackend program not found next to the tests");
    QProcess process;
    process.setProgram(program);
    // Port 0 leaves the choice to the system, so runs side by side do not collide. The program
    // tells the port in its first line of output.
    process.setArguments({"--port", "0", "--seed", "3", "--accounts", "2", "--agent-password", "pw"});
    process.start();
    QVERIFY(process.waitForStarted(5000));
    QByteArray out;
    connect(&process, &QProcess::readyReadStandardOutput, this, [&] { out += process.readAllStandardOutput(); });
    // Waits for the end of the line: a read may bring only part of it, and a cut address would
    // still look like one.
    QTRY_VERIFY_WITH_TIMEOUT(out.contains('\n'), 10000);
    const QByteArray marker = "devbackend listening on ";
    QVERIFY2(out.startsWith(marker + "http://127.0.0.1:"), out.constData());
    // Takes all that follows the marker as the address, so the program may print nothing else to
    // its standard output up to here.
    const QUrl origin(QString::fromUtf8(out.mid(marker.size()).trimmed()));
    QVERIFY(origin.port() > 0);
    const Fetched got = fetch(*_nam, QUrl(origin.toString() + "/api/v1/health"));
    QCOMPARE(got.status, 200);
    // Sends SIGTERM on Unix. Without a handler the signal would end the process and Qt would
    // report a crash, so a normal exit with code 0 proves an orderly stop.
    process.terminate();
    QVERIFY(process.waitForFinished(5000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(!process.readAllStandardError().contains("pw\n"));
  }

  void programRefusesToStartWithoutPasswords() {
    const QString program = programPath();
    if (program.isEmpty()) QSKIP("devbackend program not found next to the tests");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test's own environment may hold these, and the program would then start. They have to be
    // removed for the refusal to be certain.
    env.remove(QStringLiteral("DEVBACKEND_AGENT_PASSWORD"));
    env.remove(QStringLiteral("DEVBACKEND_SUPERVISOR_PASSWORD"));
    process.setProcessEnvironment(env);
    process.start(program, {"--port", "0"});
    QVERIFY(process.waitForFinished(10000));
    // Its own exit code, so a script can tell this refusal from an orderly end with 0.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().contains("password"));
    // The line with the address must not appear, as whoever waits for it would take the program as
    // started.
    QVERIFY(process.readAllStandardOutput().isEmpty());
  }

 private:
  // Looks in the build tree relative to the test's own program, first in the tools folder beside
  // it and then in the same folder. An empty result makes the callers skip.
  static QString programPath() {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {dir + "/../tools/devbackend/devbackend", dir + "/devbackend"}) {
      // Returns the path with ".." and links resolved, so it does not depend on the folder the
      // test is started from.
      if (QFileInfo(candidate).isExecutable()) return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
  }
};

// A core application is enough: the sockets need its event loop, but nothing here opens a window,
// so the tests run without a display.
QTEST_GUILESS_MAIN(TstDevbackend)
#include "tst_devbackend.moc"
