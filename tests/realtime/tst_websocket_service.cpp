// The realtime channel against the stand-in's WebSocket: handshake and its classification,
// heartbeat, reconnect back-off and watchdog, queue, de-duplication, request/reply,
// drop paths, handler dispatch, and every state transition the channel names. Timers run
// on the TestClock; only socket I/O is real.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "realtime_fixture.h"

using namespace realtime_test;
using CS = ConnectionState;

namespace {

// Exercises the channel from pure parsing rules up to whole connection lifetimes. Tests that need
// a connection build a Fixture, which joins the channel, a test server and a test clock, and
// records state changes and connectivity reports in lists the tests compare. The usual path is to
// script the server, connect, advance the clock to fire a timer, and wait with QTRY macros for the
// socket traffic that follows. Where something must not happen, a short real wait gives a wrong
// frame or connection time to show up before the check.
json::object obj(std::initializer_list<std::pair<std::string_view, json::value>> items) {
  json::object o;
  // Assigning by key means a name given twice keeps its last value.
  for (const auto &[k, v] : items) o[k] = v;
  return o;
}

}  // namespace

// Test functions with a partner ending in _data run once per row of that table, and build a new
// Fixture for each row where they use one. Lambdas given to the channel capture locals by
// reference, so their owner object is a local of the same test and its handlers go away with it.
class WebSocketServiceTest : public QObject {
  Q_OBJECT
 private slots:

  // ---- envelope and pure rules ------------------------------------------------------

  void envelopeReadsTolerantTimestampAndKeepsKeyOrder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("timestamp");
    QTest::newRow("integer") << R"({"type":"a","timestamp":123})" << qint64(123);
    QTest::newRow("integer text") << R"({"type":"a","timestamp":"456"})" << qint64(456);
    // A real number is not rounded to 1, and unreadable text is no error: both take the fallback
    // 999 that the test passes as second argument, as does a missing timestamp.
    QTest::newRow("real number") << R"({"type":"a","timestamp":1.5})" << qint64(999);
    QTest::newRow("bad text") << R"({"type":"a","timestamp":"soon"})" << qint64(999);
    QTest::newRow("absent") << R"({"type":"a"})" << qint64(999);
  }
  void envelopeReadsTolerantTimestampAndKeepsKeyOrder() {
    QFETCH(QString, text);
    QFETCH(qint64, timestamp);
    const WSMessage m = WSMessage::fromJson(json::parse(text.toUtf8()).as_object(), 999);
    QCOMPARE(m.timestamp, timestamp);
  }

  void envelopeTypeIdVersionMustBeText() {
    const auto read = [](const char *text) {
      return WSMessage::fromJson(json::parse(QByteArray(text)).as_object(), 1);
    };
    // A missing or null type becomes "unknown", but a type, id or version of another JSON kind
    // throws, so the tolerance shown for timestamps does not extend to these fields.
    QCOMPARE(read(R"({"payload":{}})").type, QStringLiteral("unknown"));
    QCOMPARE(read(R"({"type":null})").type, QStringLiteral("unknown"));
    // An empty id is present, not absent. The difference matters later, because empty ids take
    // part in de-duplication and messages without an id do not.
    QCOMPARE(read(R"({"type":"x","id":""})").id, std::optional<QString>(QString()));
    QVERIFY_THROWS_EXCEPTION(AppException, read(R"({"type":5})"));
    QVERIFY_THROWS_EXCEPTION(AppException, read(R"({"type":"x","id":7})"));
    QVERIFY_THROWS_EXCEPTION(AppException, read(R"({"type":"x","version":true})"));

    WSMessage m;
    m.type = QStringLiteral("t");
    m.payload = obj({{"a", 1}});
    m.timestamp = 5;
    // The comparison is on bytes, so it fixes the key order too: type, payload, timestamp, then id
    // and version, which are written only when set.
    QCOMPARE(m.toText(), QByteArray(R"({"type":"t","payload":{"a":1},"timestamp":5})"));
    m.id = QStringLiteral("i");
    m.version = QStringLiteral("2");
    QCOMPARE(m.toText(), QByteArray(R"({"type":"t","payload":{"a":1},"timestamp":5,"id":"i","version":"2"})"));
  }

  void connectionStateTextForms() {
    QCOMPARE(connection_state::text(CS::connected), QStringLiteral("ConnectionState.connected"));
    QCOMPARE(connection_state::parse(QStringLiteral("connected")), std::optional<CS>(CS::connected));
    QCOMPARE(connection_state::parse(QStringLiteral("ConnectionState.reconnecting")),
             std::optional<CS>(CS::reconnecting));
    // What stands before the dot is not checked, so "x.connected" parses like the full form; an
    // unknown name gives no value.
    QCOMPARE(connection_state::parse(QStringLiteral("x.connected")), std::optional<CS>(CS::connected));
    QVERIFY(!connection_state::parse(QStringLiteral("linked")));
  }

  void reconnectBaseDelay_data() {
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("delay");
    // The delay doubles from 1000 ms and is capped at 30000: attempt 5 gives 16000, and attempt 6
    // would give 32000 but is cut to 30000. Jitter is not part of this base value.
    const int expected[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000, 30000};
    for (int n = 1; n <= 10; ++n) QTest::addRow("attempt %d", n) << n << expected[n - 1];
  }
  void reconnectBaseDelay() {
    QFETCH(int, attempt);
    QFETCH(int, delay);
    QCOMPARE(WebSocketService::reconnectBaseDelayMs(attempt), delay);
  }

  void handshakeClassification_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unauthorized");
    QTest::addColumn<bool>("deterministic");
    // A 401 is unauthorized but not a deterministic rejection; the two answers are kept apart
    // because connect treats them differently, as refusedHandshake shows.
    QTest::newRow("qt 401") << "QWebSocketPrivate::processHandshake: Unhandled http status code: 401 (Unauthorized)."
                            << true << false;
    QTest::newRow("status=401") << "status=401" << true << false;
    QTest::newRow("qt 403") << "Unhandled http status code: 403 (Forbidden)." << false << true;
    QTest::newRow("400") << "HTTP status code: 400" << false << true;
    QTest::newRow("404") << "status: 404" << false << true;
    // The code must match as a whole number: 4011 contains 401, yet it counts as neither kind and
    // would be retried.
    QTest::newRow("4011 is not 401") << "status code: 4011" << false << false;
    QTest::newRow("500") << "Unhandled http status code: 500 (Internal Server Error)." << false << false;
    // TLS failures carry no status code and are recognised by their text. They count as
    // deterministic, since trying again would meet the same certificate or protocol.
    QTest::newRow("tls") << "CERTIFICATE_VERIFY_FAILED: self signed" << false << true;
    QTest::newRow("tls version") << "ssl (WRONG_VERSION_NUMBER)" << false << true;
    QTest::newRow("timeout") << "WebSocket 连接超时" << false << false;
  }
  void handshakeClassification() {
    QFETCH(QString, text);
    QFETCH(bool, unauthorized);
    QFETCH(bool, deterministic);
    QCOMPARE(WebSocketService::isUnauthorizedHandshakeError(text), unauthorized);
    QCOMPARE(WebSocketService::isDeterministicHandshakeRejection(text), deterministic);
  }

  // ---- connect --------------------------------------------------------------------

  void connectSendsBearerAndComesUp() {
    Fixture f;
    QVERIFY(f.connectNow(QStringLiteral("secret-token")));
    QCOMPARE(f.server.clients().first().upgrade.header("Authorization"), QByteArray("Bearer secret-token"));
    QCOMPARE(f.server.clients().first().upgrade.path, QStringLiteral("/ws"));
    // The whole list is compared, so an extra or repeated transition fails the test as well as a
    // missing one.
    QCOMPARE(f.states, (QList<CS>{CS::connecting, CS::connected}));
    // The clock has not moved since the Fixture was made ready, so the connect time can be
    // compared exactly.
    QCOMPARE(f.ws->stats().connectedAt, std::optional<qint64>(f.clock.nowMs()));
    QCOMPARE(f.reports.size(), 1);
    QCOMPARE(f.reports.first().state, AppConnectivityState::online);
    QCOMPARE(f.reports.first().message, QStringLiteral("WebSocket 已连接"));
    QTRY_COMPARE(f.streamEvents.size(), 1);
    QCOMPARE(f.streamEvents.first().source, AppConnectivitySource::websocket);
    QVERIFY(f.ws->isWatchdogRunning());
  }

  void connectWhileConnectedOrConnectingIsNoOp() {
    Fixture f;
    auto first = startVoid(f.ws->connect(QStringLiteral("a")));
    // The second call comes before the event loop has had a turn to finish the first handshake. It
    // must complete without opening a socket or replacing the token "a".
    auto second = startVoid(f.ws->connect(QStringLiteral("b")));  // while connecting
    QTRY_VERIFY(second->done);
    QTRY_VERIFY(first->done);
    QCOMPARE(f.ws->connectionState(), CS::connected);
    auto third = startVoid(f.ws->connect(QStringLiteral("c")));  // while connected
    QTRY_VERIFY(third->done);
    // Real time for a wrongly opened second socket to reach the server; without it the count of 1
    // could be read too early.
    QTest::qWait(50);
    QCOMPARE(f.server.clientCount(), 1);
    QCOMPARE(f.server.clients().first().upgrade.bearerToken(), QStringLiteral("a"));
    QCOMPARE(f.states, (QList<CS>{CS::connecting, CS::connected}));
  }

  void refusedHandshake_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<AppConnectivityState>("report");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("reconnectScheduled");
    QTest::addColumn<bool>("watchdog");
    // No reconnect is scheduled after a 401, since the same token would be refused again, but the
    // watchdog stays on. It is also the one row whose report carries a status code.
    QTest::newRow("401") << 401 << AppConnectivityState::authInvalid << "WebSocket 握手鉴权失败，请重新登录" << 401
                         << false << true;
    // For 400, 403 and 404 the watchdog must stop as well; left running, it would schedule the
    // retry that the report says has ended.
    QTest::newRow("400") << 400 << AppConnectivityState::degraded << "WebSocket 被服务端拒绝，已停止自动重连" << 0
                         << false << false;
    QTest::newRow("403") << 403 << AppConnectivityState::degraded << "WebSocket 被服务端拒绝，已停止自动重连" << 0
                         << false << false;
    QTest::newRow("404") << 404 << AppConnectivityState::degraded << "WebSocket 被服务端拒绝，已停止自动重连" << 0
                         << false << false;
    // Server-side failures may pass, so they are reported as offline and both the back-off timer
    // and the watchdog run.
    QTest::newRow("500") << 500 << AppConnectivityState::offline << "WebSocket 握手失败" << 0 << true << true;
    QTest::newRow("502") << 502 << AppConnectivityState::offline << "WebSocket 握手失败" << 0 << true << true;
  }
  void refusedHandshake() {
    QFETCH(int, status);
    QFETCH(AppConnectivityState, report);
    QFETCH(QString, message);
    QFETCH(int, code);
    QFETCH(bool, reconnectScheduled);
    QFETCH(bool, watchdog);
    Fixture f;
    f.server.refuseWebSocket(status);
    auto out = startVoid(f.ws->connect(QStringLiteral("tok")));
    QTRY_VERIFY(out->done);
    QVERIFY(out->error.isEmpty());  // a failed handshake does not fail the call
    QCOMPARE(f.reports.size(), 1);
    QCOMPARE(f.reports.first().state, report);
    QCOMPARE(f.reports.first().message, message);
    QCOMPARE(f.reports.first().statusCode, code);
    QCOMPARE(f.ws->isReconnectScheduled(), reconnectScheduled);
    QCOMPARE(f.ws->isWatchdogRunning(), watchdog);
    if (reconnectScheduled) {
      QCOMPARE(f.states, (QList<CS>{CS::connecting, CS::error, CS::reconnecting}));
      // Attempt 1 waits the base delay of 1000 ms; this exact figure holds because the Fixture
      // adds no jitter here.
      QCOMPARE(f.ws->reconnectRemainingMs(), 1000);
    } else {
      QCOMPARE(f.states, (QList<CS>{CS::connecting, CS::error}));
    }
  }

  void unauthorizedLeavesOnlyTheWatchdog() {
    Fixture f;
    f.server.refuseWebSocket(401);
    auto out = startVoid(f.ws->connect(QStringLiteral("tok")));
    QTRY_VERIFY(out->done);
    QVERIFY(!f.ws->isReconnectScheduled());
    // One millisecond short of the watchdog period, so the next single millisecond pins the limit
    // from both sides.
    f.clock.advance(7999);
    QVERIFY(!f.ws->isReconnectScheduled());
    f.clock.advance(1);  // the watchdog schedules one within 8 s while the token is stored
    QVERIFY(f.ws->isReconnectScheduled());
    QCOMPARE(f.ws->connectionState(), CS::reconnecting);

    // Sign-out ends every attempt.
    f.ws->disconnect();
    QVERIFY(!f.ws->isReconnectScheduled());
    QVERIFY(!f.ws->isWatchdogRunning());
    // 60 s spans seven full watchdog periods of 8 s, so a watchdog or reconnect timer that
    // survived the disconnect would have fired by now.
    f.clock.advance(60000);
    QCOMPARE(f.ws->connectionState(), CS::disconnected);
  }

  void deterministicRejectionNeverRetriesByItself() {
    Fixture f;
    f.server.refuseWebSocket(403);
    auto out = startVoid(f.ws->connect(QStringLiteral("tok")));
    QTRY_VERIFY(out->done);
    // Taken after the refused attempt, so that any further upgrade request shows up as a
    // difference.
    const int upgrades = f.server.requestsTo(QStringLiteral("/ws")).size();
    // 120 s exceeds both the longest back-off of 30 s and the 8 s watchdog period. The short real
    // wait that follows lets a wrongly sent request reach the server.
    f.clock.advance(120000);
    QTest::qWait(20);
    QCOMPARE(f.server.requestsTo(QStringLiteral("/ws")).size(), upgrades);
    QCOMPARE(f.ws->connectionState(), CS::error);
    // The next connect tries again.
    f.server.refuseWebSocket(0);
    QVERIFY(f.connectNow());
  }

  void handshakeNotReadyIn8sIsRetriedWithJitter() {
    Fixture f;
    f.ws->setJitterSource([] { return 537; });
    // The server takes the request but never replies, so only the channel's own 8 s limit can end
    // the attempt.
    f.server.script(QStringLiteral("GET"), QStringLiteral("/ws"), devbackend::Reply::neverAnswer());
    auto out = startVoid(f.ws->connect(QStringLiteral("tok")));
    // The request must have reached the server before the clock moves; otherwise the timeout could
    // hit an attempt that was never sent.
    QTRY_COMPARE(f.server.requestsTo(QStringLiteral("/ws")).size(), 1);
    f.clock.advance(7999);
    QVERIFY(!out->done);
    QCOMPARE(f.ws->connectionState(), CS::connecting);
    f.clock.advance(1);
    // The clean-up waits at most 600 ms for the half-open connection to close.
    if (!QTest::qWaitFor([&] { return out->done; }, 300)) f.clock.advance(600);
    QTRY_VERIFY(out->done);
    QCOMPARE(f.ws->connectionState(), CS::reconnecting);
    // 1000 ms base plus 537 ms jitter. The remaining time is still whole because the clock has not
    // moved since the reconnect was scheduled.
    QCOMPARE(f.ws->reconnectRemainingMs(), 1537);
    QCOMPARE(f.reports.last().message, QStringLiteral("WebSocket 握手失败"));
  }

  void backoffGrowsToThirtySecondsAndResetsAfterSuccess() {
    Fixture f;
    f.server.refuseWebSocket(500);
    auto out = startVoid(f.ws->connect(QStringLiteral("tok")));
    QTRY_VERIFY(out->done);
    QList<int> delays;
    for (int i = 0; i < 7; ++i) {
      QTRY_VERIFY(f.ws->isReconnectScheduled());
      // Read before the clock moves; the loop then advances by exactly this amount, so one timer
      // fires per pass and no later attempt is swallowed.
      const int delay = f.ws->reconnectRemainingMs();
      delays << delay;
      const int before = f.server.requestsTo(QStringLiteral("/ws")).size();
      f.clock.advance(delay);
      QTRY_COMPARE(f.server.requestsTo(QStringLiteral("/ws")).size(), before + 1);
      // Both conditions are needed. While the attempt runs the state is connecting, and only after
      // its failure is a new reconnect scheduled, so the next pass cannot read the delay of the
      // old one.
      QTRY_VERIFY(f.ws->connectionState() == CS::reconnecting && f.ws->isReconnectScheduled());
    }
    QCOMPARE(delays, (QList<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    // The first refused connect scheduled one reconnect and each of the seven passes scheduled
    // another: 1 + 7 = 8.
    QCOMPARE(f.ws->stats().reconnectCount, 8);

    f.server.refuseWebSocket(0);
    f.clock.advance(f.ws->reconnectRemainingMs());
    QTRY_COMPARE(f.ws->connectionState(), CS::connected);
    // Success clears the attempt count, so the drop that follows starts again at 1000 ms and not
    // at the 30000 ms reached before.
    QCOMPARE(f.ws->reconnectAttempts(), 0);
    f.server.closeClients();
    QTRY_VERIFY(f.ws->isReconnectScheduled());
    QCOMPARE(f.ws->reconnectRemainingMs(), 1000);
  }

  void reconnectTimerFiresIntoConnecting() {
    Fixture f;
    QVERIFY(f.connectNow());
    f.states.clear();
    f.server.closeClients();
    QTRY_VERIFY(f.ws->isReconnectScheduled());
    QCOMPARE(f.states, (QList<CS>{CS::disconnected, CS::reconnecting}));
    f.clock.advance(1000);
    // Checked without waiting: the timer handler enters connecting while the clock advances.
    // Entries 0 and 1 are disconnected and reconnecting, and value() returns a default instead of
    // failing if the third is missing.
    QCOMPARE(f.states.value(2), CS::connecting);
    QTRY_COMPARE(f.ws->connectionState(), CS::connected);
    QTRY_COMPARE(f.server.clientCount(), 1);
  }

  // ---- disconnect during the handshake (mended) -------------------------------------

  void disconnectDuringHandshakeLeavesNoChannel() {
    Fixture f;
    // Sign-out lands while the upgrade is being answered.
    QObject::connect(&f.server, &devbackend::Server::clientConnected, f.ws, [&] { f.ws->disconnect(); });
    auto out = startVoid(f.ws->connect(QStringLiteral("tok")));
    QTRY_VERIFY(out->done);
    QTest::qWait(50);
    QCOMPARE(f.ws->connectionState(), CS::disconnected);
    // Checks the history and not just the final state: a short passage through connected would
    // already have told listeners the channel was up.
    QVERIFY(!f.states.contains(CS::connected));
    QTRY_COMPARE(f.server.clientCount(), 0);
    QVERIFY(!f.ws->isReconnectScheduled());
    QVERIFY(!f.ws->isWatchdogRunning());
    // The token has to go too, because a stored token is what lets the watchdog schedule another
    // attempt.
    QVERIFY(!f.ws->hasToken());
    f.clock.advance(60000);
    QTest::qWait(20);
    QCOMPARE(f.ws->connectionState(), CS::disconnected);
    QCOMPARE(f.server.clientCount(), 0);
  }

  void disconnectThenConnectDuringHandshakeEndsWithOneChannel() {
    Fixture f;
    auto first = startVoid(f.ws->connect(QStringLiteral("old")));
    // Nothing is awaited between the three calls, so the first handshake is still open when it is
    // given up and the second begins.
    f.ws->disconnect();
    auto second = startVoid(f.ws->connect(QStringLiteral("new")));
    // The abandoned first call must finish as well; a caller awaiting it would otherwise hang.
    QTRY_VERIFY(first->done && second->done);
    QTRY_COMPARE(f.ws->connectionState(), CS::connected);
    QTest::qWait(50);
    // A late result of the first handshake must neither take the place of the second connection
    // nor leave a socket behind. The token checked next tells which of the two survived.
    QTRY_COMPARE(f.server.clientCount(), 1);
    QCOMPARE(f.server.clients().first().upgrade.bearerToken(), QStringLiteral("new"));
  }

  // ---- heartbeat --------------------------------------------------------------------

  void heartbeatPingsAndMeasuresRoundTrip() {
    Fixture f;
    // With automatic pongs off the ping stays outstanding until the test replies, which makes the
    // round trip a number the test chooses.
    f.server.setAutoPong(false);
    QVERIFY(f.connectNow());
    QCOMPARE(f.ws->heartbeatIntervalMs(), 20000);
    f.clock.advance(19999);
    QTest::qWait(20);
    QCOMPARE(f.server.receivedFramesOfType(QStringLiteral("ping")).size(), 0);
    f.clock.advance(1);
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("ping")).size(), 1);
    const json::value ping = json::parse(f.server.receivedFramesOfType(QStringLiteral("ping")).first().text.toUtf8());
    // The ping carries its sending time in the payload. The clock has stood still since the tick,
    // so it equals the current time.
    QCOMPARE(*json::toInt(json::find(*json::find(ping, "payload"), "timestamp")), f.clock.nowMs());

    // A second tick while the ping is outstanding sends nothing.
    f.clock.advance(20000);
    QTest::qWait(20);
    QCOMPARE(f.server.receivedFramesOfType(QStringLiteral("ping")).size(), 1);

    QSignalSpy stats(f.ws, &WebSocketService::connectionStateChanged);
    int statisticsEvents = 0;
    QObject owner;
    f.ws->on(QStringLiteral("statistics_updated"), &owner, QStringLiteral("k"),
             [&](const WSMessage &) { ++statisticsEvents; });
    f.server.pushEvent(QStringLiteral("pong"), json::object{});
    QTRY_COMPARE(statisticsEvents, 1);
    // The pong arrives a full interval after the ping, with no other sample yet, so the average is
    // exactly 20000 ms.
    QCOMPARE(f.ws->stats().averageLatency, 20000.0);
    QCOMPARE(f.ws->stats().messagesReceived, 1);

    // A pong without an outstanding ping: counted and delivered, no sample.
    int pongs = 0;
    f.ws->on(QStringLiteral("pong"), &owner, QStringLiteral("p"), [&](const WSMessage &) { ++pongs; });
    f.server.pushEvent(QStringLiteral("pong"), json::object{});
    QTRY_COMPARE(pongs, 1);
    // The statistics event marks a new latency sample, so the unexpected pong must leave this
    // count at 1 although the received counter goes up.
    QCOMPARE(statisticsEvents, 1);
    QCOMPARE(f.ws->stats().messagesReceived, 2);
  }

  // The round trip is what was measured: a jump of the system's clock while the ping is out
  // is no latency.
  void aClockJumpIsNoLatency() {
    Fixture f;
    f.server.setAutoPong(false);
    QVERIFY(f.connectNow());
    f.clock.advance(20000);
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("ping")).size(), 1);
    f.clock.advance(120);
    // Only the wall clock jumps. A latency taken from it would read 120 + 10000 = 10120 ms, while
    // the steady clock gives 120.
    f.clock.jumpWallClock(10'000);
    f.server.pushEvent(QStringLiteral("pong"), json::object{});
    QTRY_COMPARE(f.ws->stats().messagesReceived, 1);
    QCOMPARE(f.ws->stats().averageLatency, 120.0);
  }

  void latencyAveragesTheLastTenSamples() {
    Fixture f;
    f.server.setAutoPong(false);
    QVERIFY(f.connectNow());
    // Samples 100, 200, ..., 1100 ms: the eleventh pushes out the first.
    const qint64 t0 = f.clock.nowMs();
    for (int i = 1; i <= 11; ++i) {
      const int pingsBefore = f.server.receivedFramesOfType(QStringLiteral("ping")).size();
      // Advances to an absolute tick and not by a fixed step, because the last pass has used up
      // part of the interval. For i = 2 the clock stands at t0 + 20100, so it moves 19900 ms to
      // reach t0 + 40000.
      f.clock.advance(t0 + 20000LL * i - f.clock.nowMs());
      QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("ping")).size(), pingsBefore + 1);
      f.clock.advance(100 * i);
      const int received = f.ws->stats().messagesReceived;
      f.server.pushEvent(QStringLiteral("pong"), json::object{});
      // The pong must be taken in before the next pass; a ping still outstanding would suppress
      // the next one and the loop would stall.
      QTRY_COMPARE(f.ws->stats().messagesReceived, received + 1);
    }
    double expected = 0;
    // Samples 200 to 1100 add up to 6500, an average of 650 ms. Had the first sample stayed, 6600
    // / 11 would give 600, so the two cases can be told apart.
    for (int i = 2; i <= 11; ++i) expected += 100 * i;
    QCOMPARE(f.ws->stats().averageLatency, expected / 10);
  }

  void anyFrameAnswersThePing() {
    Fixture f;
    f.server.setAutoPong(false);
    QVERIFY(f.connectNow());
    f.clock.advance(20000);
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("ping")).size(), 1);
    f.server.pushEvent(QStringLiteral("something"), json::object{});
    QTRY_COMPARE(f.ws->stats().messagesReceived, 1);
    // The ping left at 20 s and its 40 s limit would end at 60 s, exactly where this advance
    // lands. The connection survives because the other frame already cleared the ping.
    f.clock.advance(40000);
    QTest::qWait(20);
    QCOMPARE(f.ws->connectionState(), CS::connected);
    // Such a frame shows that the link is alive but is no reply to the ping, so it adds no latency
    // sample.
    QCOMPARE(f.ws->stats().averageLatency, 0.0);
  }

  void heartbeatTimeoutDropsAndReconnects_data() {
    QTest::addColumn<bool>("configured");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("timeout");
    // In both rows the timeout is twice the interval, so one further tick passes with the ping
    // outstanding before the channel gives up.
    QTest::newRow("configured") << true << 20000 << 40000;
    QTest::newRow("before configure") << false << 60000 << 120000;
  }
  void heartbeatTimeoutDropsAndReconnects() {
    QFETCH(bool, configured);
    QFETCH(int, interval);
    QFETCH(int, timeout);
    Fixture f(configured);
    if (!configured) f.ws->configure(QString());  // not called: keep the 60 s interval
    if (!configured) {
      // configure() above switched to 20 s; rebuild a channel that was never configured.
      f.runtime.reset();
      f.runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &f.clock);
      f.runtime->provide<AppConfig>(AppConfig::forOrigin(f.server.origin()));
      // The old pointer died with the old runtime, so it has to be fetched again before use. The
      // jitter source and the signal connections below belonged to the destroyed channel too, and
      // without them the lists compared later would stay empty.
      f.ws = &f.runtime->service<WebSocketService>();
      f.ws->setJitterSource([] { return 0; });
      QObject::connect(f.ws, &WebSocketService::connectionStateChanged, f.ws,
                       [&](ConnectionState, ConnectionState now) { f.states.append(now); });
      QObject::connect(f.ws, &WebSocketService::connectivityReported, f.ws,
                       [&](AppConnectivityState s, const QString &m, int code) {
                         f.reports.append({s, m, code});
                       });
    }
    QCOMPARE(f.ws->heartbeatIntervalMs(), interval);
    QCOMPARE(f.ws->heartbeatTimeoutMs(), timeout);
    f.server.setAutoPong(false);
    QVERIFY(f.connectNow());
    // The request's own limit of 600 s lies well beyond the 180 s the slower row needs, so its
    // failure can come only from the heartbeat drop.
    auto pending = start(f.ws->request(QStringLiteral("cs_chat_get_conversations"), json::object{}, 600000));
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("cs_chat_get_conversations")).size(), 1);
    // Leaves just the transitions caused by the timeout for the exact comparison below.
    f.states.clear();
    f.clock.advance(interval);
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("ping")).size(), 1);
    f.clock.advance(timeout - 1);
    QCOMPARE(f.ws->connectionState(), CS::connected);
    f.clock.advance(1);
    // Compared without waiting: the timeout itself moves the channel through both states, and does
    // not wait for the socket to close.
    QCOMPARE(f.states, (QList<CS>{CS::disconnected, CS::reconnecting}));
    QCOMPARE(f.reports.last().message, QStringLiteral("WebSocket 心跳超时"));
    QCOMPARE(f.reports.last().state, AppConnectivityState::offline);
    QTRY_VERIFY(pending->done);
    QCOMPARE(pending->error, QStringLiteral("WebSocket 心跳超时"));
    QTRY_COMPARE(f.server.clientCount(), 0);
    // 1001 sets this apart from a sign-out, which closes with 1000.
    QCOMPARE(f.server.lastCloseCode(), 1001);
  }

  // ---- de-duplication ---------------------------------------------------------------

  void repeatedIdsAreDropped() {
    Fixture f;
    QVERIFY(f.connectNow());
    QObject owner;
    QStringList seen;
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("k"),
             [&](const WSMessage &m) { seen << m.id.value_or(QStringLiteral("<none>")); });
    f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, QStringLiteral("a"));
    f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, QStringLiteral("a"));
    // QString("") is empty but not null, so the frame carries an empty id. The second such frame
    // is dropped as a repeat, unlike the two frames below that have no id.
    f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, QString(""));
    f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, QString(""));
    f.server.pushEvent(QStringLiteral("evt"), json::object{});
    f.server.pushEvent(QStringLiteral("evt"), json::object{});
    QTRY_COMPARE(seen.size(), 4);
    QTest::qWait(30);
    QCOMPARE(seen, (QStringList{"a", "", "<none>", "<none>"}));
    // Six frames were sent and two were repeats. Dropped frames are not counted as received
    // either.
    QCOMPARE(f.ws->stats().messagesReceived, 4);
  }

  void seenIdsAreBoundedOldestFirst() {
    Fixture f;
    QVERIFY(f.connectNow());
    QObject owner;
    int delivered = 0;
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("k"), [&](const WSMessage &) { ++delivered; });
    // The loop includes its upper bound and so sends one id more than the limit. Ids run from 0 to
    // kMaxSeenIds, and taking in the last one pushes out 0.
    for (int i = 0; i <= WebSocketService::kMaxSeenIds; ++i)
      f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, QString::number(i));
    QTRY_COMPARE_WITH_TIMEOUT(delivered, WebSocketService::kMaxSeenIds + 1, 20000);
    // The order of these two matters. Accepting "0" takes a place in the full memory and pushes
    // out the oldest id, which is "1", so "1" has to be tried first.
    f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, QStringLiteral("1"));  // still remembered
    f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, QStringLiteral("0"));  // forgotten: accepted
    QTRY_COMPARE(delivered, WebSocketService::kMaxSeenIds + 2);
    QTest::qWait(30);
    QCOMPARE(delivered, WebSocketService::kMaxSeenIds + 2);
  }

  // A burst the socket reads at once is handed out kReceiveTurnBudgetMs of the steady clock a
  // turn of the event loop: with every frame's handling taking a millisecond, no turn handles
  // more than the budget allows, and every frame comes once, in the order sent. A clock that
  // does not move while frames are handled hands a burst out as it is read.
  void aBurstIsHandedOutOverTurnsInTheOrderSent_data() {
    QTest::addColumn<int>("msPerFrame");
    QTest::newRow("each frame takes 1 ms") << 1;
    QTest::newRow("each frame takes 5 ms") << 5;
    QTest::newRow("the clock stands still") << 0;
  }
  void aBurstIsHandedOutOverTurnsInTheOrderSent() {
    QFETCH(int, msPerFrame);
    Fixture f;
    QVERIFY(f.connectNow());
    QObject owner;
    QStringList seen;
    QList<int> perTurn;
    int inTurn = 0;
    bool turnMarked = false;
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("k"), [&](const WSMessage &m) {
      // A call posted now runs once this turn is over: it closes the turn's count.
      if (!std::exchange(turnMarked, true))
        QMetaObject::invokeMethod(
            &owner,
            [&] {
              // Stores the turn's count and resets it in one step; clearing the flag then lets the
              // next turn post its own call.
              perTurn << std::exchange(inTurn, 0);
              turnMarked = false;
            },
            Qt::QueuedConnection);
      ++inTurn;
      seen << m.id.value_or(QString());
      // Stands for the time spent handling the frame. Even at 5 ms a frame, 300 frames add up to
      // 1500 ms, far below the 20 s heartbeat interval.
      f.clock.setNow(f.clock.nowMs() + msPerFrame);
    });
    constexpr int kFrames = 300;
    QStringList sent;
    for (int i = 0; i < kFrames; ++i) {
      sent << QString::number(i);
      f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, sent.last());
    }
    QTRY_COMPARE(seen.size(), kFrames);
    // The count of the last turn is stored by a posted call that may still be waiting. Without
    // this wait perTurn could lack that turn, or even be empty when its maximum is taken.
    QTRY_VERIFY(!turnMarked);
    QCOMPARE(seen, sent);
    const int most = *std::max_element(perTurn.cbegin(), perTurn.cend());
    if (msPerFrame > 0) {
      // The first frame of a turn always runs; then frames run while the budget is not spent.
      const int allowed = int((WebSocketService::kReceiveTurnBudgetMs + msPerFrame - 1) / msPerFrame);
      QVERIFY2(most <= allowed, qPrintable(QStringLiteral("a turn handled %1 frames").arg(most)));
    }
    QCOMPARE(f.ws->stats().messagesReceived, kFrames);
  }

  // Frames that wait for a later turn are handed out as they were sent, whatever their text
  // holds: each payload's text arrives whole, in the order sent, both for the frames handled
  // in the turn they were read and for those that waited.
  void waitingFramesKeepTheirTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("hello");
    QTest::newRow("Chinese") << QString::fromUtf8("你好，请问这件还有货吗？");
    QTest::newRow("emoji beyond the basic plane") << QString::fromUtf8("👍🏽 ok 🇨🇳 𠀀");
    // The zero character in the middle would cut the text short wherever it was handled as a C
    // string.
    QTest::newRow("escapes") << QStringLiteral("quote \" back\\slash\nline\ttab") + QChar(0) + QStringLiteral("end");
    QTest::newRow("empty") << QString();
    // 5000 characters of three UTF-8 bytes each, so a length counted in characters where bytes are
    // meant would show.
    QTest::newRow("long") << QString::fromUtf8("长").repeated(5'000);
  }
  void waitingFramesKeepTheirTexts() {
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.connectNow());
    QObject owner;
    QStringList got;
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("k"), [&](const WSMessage &m) {
      got << m.id.value_or(QString()) + u'|' + json::text(json::find(m.payload, "text"));
      f.clock.setNow(f.clock.nowMs() + 3);  // a turn hands out three, the rest wait
    });
    QStringList sent;
    for (int i = 0; i < 40; ++i) {
      // The number makes each payload different, so a text paired with the wrong id fails the
      // comparison even in the row with empty text.
      const QString own = text + QString::number(i);
      sent << QString::number(i) + u'|' + own;
      f.server.pushEvent(QStringLiteral("evt"), json::object{{"text", own.toStdString()}}, -1, QString::number(i));
    }
    QTRY_COMPARE(got.size(), sent.size());
    QCOMPARE(got, sent);
  }

  // What the socket read before the backend closed is handed out before the channel reports
  // its end and schedules the reconnect; a handler that ends the connection leaves the rest.
  void framesReadBeforeTheCloseComeBeforeTheEnd() {
    Fixture f;
    QVERIFY(f.connectNow());
    QObject owner;
    QStringList order;
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("k"), [&](const WSMessage &m) {
      // Ids and state names go into the same list; only this way can the test see a state change
      // that overtakes a waiting frame.
      order << m.id.value_or(QString());
      // At 2 ms a frame the burst needs 200 ms of clock time, more than one turn gives, so frames
      // are still waiting when the close is read.
      f.clock.setNow(f.clock.nowMs() + 2);
    });
    QObject::connect(f.ws, &WebSocketService::connectionStateChanged, &owner,
                     [&](ConnectionState, ConnectionState now) { order << connection_state::name(now); });
    QStringList expected;
    for (int i = 0; i < 100; ++i) {
      expected << QString::number(i);
      f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, expected.last());
    }
    // Closes right behind the burst without waiting for delivery, so the end of the connection
    // follows the frames closely.
    f.server.closeClients();
    QTRY_VERIFY(f.ws->isReconnectScheduled());
    expected << connection_state::name(CS::disconnected) << connection_state::name(CS::reconnecting);
    QCOMPARE(order, expected);
  }

  void aHandlerThatDisconnectsLeavesTheRestUnhandled() {
    Fixture f;
    QVERIFY(f.connectNow());
    QObject owner;
    QStringList seen;
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("k"), [&](const WSMessage &m) {
      seen << m.id.value_or(QString());
      f.clock.setNow(f.clock.nowMs() + 1);
      // Disconnects from inside a handler, while the channel is in the middle of handing out
      // frames. It must notice on return that the connection is over and stop there.
      if (seen.size() == 20) f.ws->disconnect();
    });
    for (int i = 0; i < 100; ++i) f.server.pushEvent(QStringLiteral("evt"), json::object{}, -1, QString::number(i));
    QTRY_COMPARE(f.ws->connectionState(), CS::disconnected);
    // Whatever was posted for the frames left runs now, and hands nothing out.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The twentieth frame has id 19, as ids start at 0. The remaining 80 belong to a connection
    // that was ended on purpose and must not be delivered.
    QCOMPARE(seen.size(), 20);
    QCOMPARE(seen.last(), QStringLiteral("19"));
    QVERIFY(!f.ws->isReconnectScheduled());
  }

  // ---- requests ---------------------------------------------------------------------

  void requestIsAnsweredByResponseWithSameId() {
    Fixture f;
    QVERIFY(f.connectNow());
    // The server sends the request's payload back, so the reply shows both that the payload
    // arrived whole and that the reply reached the right caller.
    f.server.handleFrameType(QStringLiteral("cs_chat_get_messages"), [](const devbackend::Frame &frame) {
      json::object answer;
      answer["echo"] = frame.payload();
      return std::optional<devbackend::WsAnswer>(devbackend::WsAnswer(answer));
    });
    QObject owner;
    int handlerCalls = 0;
    // Listens for the reply's own type, to show that a reply which settles a request is taken out
    // before handlers are called.
    f.ws->on(QStringLiteral("cs_chat_response"), &owner, QStringLiteral("k"),
             [&](const WSMessage &) { ++handlerCalls; });
    auto out = start(f.ws->request(QStringLiteral("cs_chat_get_messages"), obj({{"conversation_id", "c1"}})));
    QTRY_VERIFY(out->done);
    QVERIFY2(out->error.isEmpty(), qPrintable(out->error));
    const auto sent = f.server.receivedFramesOfType(QStringLiteral("cs_chat_get_messages"));
    QCOMPARE(sent.size(), 1);
    QVERIFY(!sent.first().id().isEmpty());
    // The id is made by the channel and not by the caller. The reply has to carry the same one,
    // since that is how it finds its request.
    QCOMPARE(out->value->id, std::optional<QString>(sent.first().id()));
    QCOMPARE(json::serialize(out->value->payload), QByteArray(R"({"echo":{"conversation_id":"c1"}})"));
    QCOMPARE(handlerCalls, 0);                    // replies are not delivered
    QCOMPARE(f.ws->stats().messagesReceived, 0);  // nor counted
    QCOMPARE(f.ws->pendingRequestCount(), 0);

    // A response without an id is an ordinary event; one with an unknown id is dropped.
    f.server.pushEvent(QStringLiteral("cs_chat_response"), json::object{});
    f.server.pushEvent(QStringLiteral("cs_chat_response"), json::object{}, -1, QStringLiteral("nobody"));
    QTRY_COMPARE(handlerCalls, 1);
    // Time for the second event to arrive; the count must stay at 1 because the unknown id belongs
    // to no open request.
    QTest::qWait(30);
    QCOMPARE(handlerCalls, 1);
  }

  void requestTimesOutAndLateReplyIsDropped() {
    Fixture f;
    QVERIFY(f.connectNow());
    auto out = start(f.ws->request(QStringLiteral("cs_chat_mark_read"), json::object{}, 8000));
    // Waits until the request is on the wire, so the id can be read from the server's record and
    // used for the late reply.
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("cs_chat_mark_read")).size(), 1);
    f.clock.advance(7999);
    QTest::qWait(10);
    QVERIFY(!out->done);
    f.clock.advance(1);
    // The clock fires the timeout, but the waiting call may resume only in a later turn of the
    // event loop, hence the wait.
    QTRY_VERIFY(out->done);
    QCOMPARE(out->error, QStringLiteral("WebSocket 请求超时"));
    QCOMPARE(f.ws->pendingRequestCount(), 0);
    const QString id = f.server.receivedFramesOfType(QStringLiteral("cs_chat_mark_read")).first().id();
    QObject owner;
    int calls = 0;
    f.ws->on(QStringLiteral("cs_chat_response"), &owner, QStringLiteral("k"), [&](const WSMessage &) { ++calls; });
    // The request is no longer pending, so its reply now has an unknown id. It is dropped, not
    // handed to handlers as an event, and the connection stays up.
    f.server.pushEvent(QStringLiteral("cs_chat_response"), json::object{}, -1, id);
    QTest::qWait(50);
    QCOMPARE(calls, 0);
    QCOMPARE(f.ws->connectionState(), CS::connected);
  }

  void requestAndEphemeralWhileOffline() {
    Fixture f;
    auto out = start(f.ws->request(QStringLiteral("cs_chat_get_conversations"), json::object{}));
    QTRY_VERIFY(out->done);
    // A request made offline fails at once and is not queued, and an ephemeral frame is refused
    // with false. Only send() stores messages for later.
    QCOMPARE(out->error, QStringLiteral("WebSocket 未连接"));
    QVERIFY(!f.ws->sendEphemeral(QStringLiteral("cs_chat_typing"), json::object{}));
    QCOMPARE(f.ws->queuedCount(), 0);
    QVERIFY(f.connectNow());
    QVERIFY(f.ws->sendEphemeral(QStringLiteral("cs_chat_typing"), obj({{"conversation_id", "c"}})));
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("cs_chat_typing")).size(), 1);
    // Exactly one: neither the failed request nor the refused frame from the offline phase was
    // counted or sent after connecting.
    QCOMPARE(f.ws->stats().messagesSent, 1);
  }

  void everyDropPathFailsPendingRequestsWithItsText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("disconnect") << "disconnect"
                                << "WebSocket 已断开";
    QTest::newRow("force reconnect") << "force"
                                     << "WebSocket 正在强制重连";
    QTest::newRow("server closed") << "close"
                                   << "WebSocket 连接已关闭";
    QTest::newRow("server dropped") << "drop"
                                    << "WebSocket 连接错误";
  }
  void everyDropPathFailsPendingRequestsWithItsText() {
    QFETCH(QString, path);
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.connectNow());
    auto a = start(f.ws->request(QStringLiteral("r1"), json::object{}));
    auto b = start(f.ws->request(QStringLiteral("r2"), json::object{}));
    // Both requests must be out before the drop, so that the test covers requests waiting for a
    // reply and not ones still being sent.
    QTRY_COMPARE(f.server.receivedFrames().size(), 2);
    if (path == QLatin1String("disconnect")) f.ws->disconnect();
    // The new connection must not inherit the open requests: they fail with the text for a forced
    // reconnect even though the channel comes back.
    if (path == QLatin1String("force")) startVoid(f.ws->forceReconnect(QStringLiteral("tok-2")));
    // An orderly close and a dropped connection reach the channel differently, one as an end and
    // the other as an error, so their texts differ.
    if (path == QLatin1String("close")) f.server.closeClients();
    if (path == QLatin1String("drop")) f.server.dropClients();
    QTRY_VERIFY(a->done && b->done);
    QCOMPARE(a->error, text);
    QCOMPARE(b->error, text);
    QCOMPARE(f.ws->pendingRequestCount(), 0);
  }

  // ---- queue ------------------------------------------------------------------------

  void offlineQueueKeepsTheNewestHundredInOrder() {
    Fixture f;
    // Numbers 0 to 100 are sent. The queue holds 100, so the last one pushes out 0, the oldest.
    for (int i = 0; i < 101; ++i) f.ws->send(QStringLiteral("queued"), obj({{"n", i}}));
    QCOMPARE(f.ws->queuedCount(), 100);
    QVERIFY(f.connectNow());
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("queued")).size(), 100);
    const auto frames = f.server.receivedFramesOfType(QStringLiteral("queued"));
    // Frame i carries i + 1: the first frame holds 1 and the last 100, which shows both which
    // message was lost and that the order was kept.
    for (int i = 0; i < 100; ++i) QCOMPARE(*json::toInt(json::find(frames.at(i).payload(), "n")), qint64(i + 1));
    QCOMPARE(f.ws->queuedCount(), 0);
    QCOMPARE(f.ws->stats().messagesSent, 100);
  }

  // ---- handlers ---------------------------------------------------------------------

  void handlersRunInOrderOverACopyAndSurviveFailures() {
    Fixture f;
    QVERIFY(f.connectNow());
    // Each handler is known by event type, owner and key together, which is why three owners can
    // use the same key "h" side by side.
    QObject a, b, c;
    QStringList calls;
    f.ws->on(QStringLiteral("evt"), &a, QStringLiteral("h"), [&](const WSMessage &) {
      calls << "a";
      f.ws->off(QStringLiteral("evt"), &a, QStringLiteral("h"));  // removes itself
      // Removes a handler that is still due in the running dispatch. Although the dispatch walks
      // over a copy, it must skip handlers removed meanwhile, or they could run after their owner
      // let go.
      f.ws->off(QStringLiteral("evt"), &c, QStringLiteral("h"));  // and a later one
    });
    f.ws->on(QStringLiteral("evt"), &b, QStringLiteral("h"), [&](const WSMessage &) {
      calls << "b";
      // An exception stops this handler alone; the handlers behind it still run and the connection
      // stays up.
      throw AppException(QStringLiteral("boom"));
    });
    // Type, owner and key are already taken, so this registration changes nothing: the first
    // function stays and "b-dup" never shows up.
    f.ws->on(QStringLiteral("evt"), &b, QStringLiteral("h"), [&](const WSMessage &) { calls << "b-dup"; });
    f.ws->on(QStringLiteral("evt"), &c, QStringLiteral("h"), [&](const WSMessage &) { calls << "c"; });
    f.ws->on(QStringLiteral("evt"), &c, QStringLiteral("h2"), [&](const WSMessage &) { calls << "c2"; });
    f.server.pushEvent(QStringLiteral("evt"), json::object{});
    QTRY_COMPARE(calls.size(), 3);
    // "a" ran before removing itself, "c" was removed before its turn, and "c2" has the same owner
    // but another key and so remains.
    QCOMPARE(calls, (QStringList{"a", "b", "c2"}));
    calls.clear();
    f.server.pushEvent(QStringLiteral("evt"), json::object{});
    QTRY_COMPARE(calls.size(), 2);
    QCOMPARE(calls, (QStringList{"b", "c2"}));

    // A destroyed owner's handlers are gone; events without handlers vanish quietly.
    {
      QObject gone;
      // The owner dies at the end of this block without a call to off(). Its handler must go with
      // it, or the next event would call into a destroyed scope.
      f.ws->on(QStringLiteral("evt2"), &gone, QStringLiteral("h"), [&](const WSMessage &) { calls << "gone"; });
    }
    f.server.pushEvent(QStringLiteral("evt2"), json::object{});
    f.server.pushEvent(QStringLiteral("dashboard_stats_update"), json::object{});
    QTest::qWait(50);
    QCOMPARE(calls, (QStringList{"b", "c2"}));
    QCOMPARE(f.ws->connectionState(), CS::connected);
  }

  // A handler that keeps the message gets it after those that only look, and the one that
  // takes it last leaves nobody a payload emptied by the take.
  void keepingHandlersRunLastAndEveryoneSeesThePayload() {
    Fixture f;
    QVERIFY(f.connectNow());
    QObject owner;
    QStringList calls;
    QList<WSMessage> kept;
    // Builds a new string from the payload, so the recorded text stays valid after the message has
    // been moved away.
    auto text = [](const WSMessage &m) { return QString::fromStdString(std::string(m.payloadObject().at("text").as_string())); };
    // Registered first on purpose: it must still run after both looking handlers, though within
    // each kind the order of registration holds.
    f.ws->onKeeping(QStringLiteral("evt"), &owner, QStringLiteral("keep1"), [&](WSMessage &&m) {
      calls << "keep1:" + text(m);
      // Really empties the message it was given. keep2 must still find the full payload, so the
      // two may not share one message object.
      kept.append(std::move(m));
    });
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("look1"),
             [&](const WSMessage &m) { calls << "look1:" + text(m); });
    f.ws->onKeeping(QStringLiteral("evt"), &owner, QStringLiteral("keep2"), [&](WSMessage &&m) {
      calls << "keep2:" + text(m);
      kept.append(std::move(m));
    });
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("look2"),
             [&](const WSMessage &m) { calls << "look2:" + text(m); });
    f.server.pushEvent(QStringLiteral("evt"), obj({{"text", "hello"}}), -1, QStringLiteral("e-1"));
    QTRY_COMPARE(calls.size(), 4);
    QCOMPARE(calls, (QStringList{"look1:hello", "look2:hello", "keep1:hello", "keep2:hello"}));
    QCOMPARE(kept.size(), 2);
    // Checks the stored messages after the dispatch is over, when a payload shared with or moved
    // to another handler would show as missing.
    for (const WSMessage &m : std::as_const(kept)) {
      QCOMPARE(m.type, QStringLiteral("evt"));
      QCOMPARE(m.id, std::optional<QString>(QStringLiteral("e-1")));
      QCOMPARE(text(m), QStringLiteral("hello"));
    }
    // Removed like any other handler.
    f.ws->off(QStringLiteral("evt"), &owner, QStringLiteral("keep2"));
    calls.clear();
    f.server.pushEvent(QStringLiteral("evt"), obj({{"text", "again"}}));
    QTRY_COMPARE(calls.size(), 3);
    QCOMPARE(calls, (QStringList{"look1:again", "look2:again", "keep1:again"}));
  }

  void unreadableFramesAreDroppedAndTheConnectionStays() {
    Fixture f;
    QVERIFY(f.connectNow());
    // The three frames fail at different stages: the first is no JSON, the second is JSON but no
    // object, and the third has a type that is not text, for which fromJson throws.
    f.server.pushFrame(QStringLiteral("not json"));
    f.server.pushFrame(QStringLiteral("[1,2]"));
    f.server.pushFrame(QStringLiteral(R"({"type":7})"));
    f.server.pushEvent(QStringLiteral("ok"), json::object{});
    // The good frame was sent last, so once it is counted the three before it have been dealt
    // with, and the count of 1 shows that none of them was counted.
    QTRY_COMPARE(f.ws->stats().messagesReceived, 1);
    QCOMPARE(f.ws->connectionState(), CS::connected);
  }

  // A frame or a message above the inbound limits is not taken in: the connection closes
  // with 1009, the drop is logged, and the channel reconnects as after any drop.
  void oversizedInputIsDroppedAndTheChannelComesBack_data() {
    QTest::addColumn<quint64>("serverFrameSize");  // 0 = QWebSocket's default (512 KiB)
    QTest::addColumn<int>("padBytes");
    // The server's frame size is set to twice the channel's limit so that the message is not split
    // and reaches the channel as a single frame that is too large.
    QTest::newRow("one frame above the frame limit")
        << quint64(WebSocketService::kMaxIncomingFrameBytes * 2) << int(WebSocketService::kMaxIncomingFrameBytes + 1024);
    // Zero leaves the server's frame size alone. The message is then split into smaller frames,
    // and only their sum passes the message limit.
    QTest::newRow("small frames adding up above the message limit")
        << quint64(0) << int(WebSocketService::kMaxIncomingMessageBytes + 1024);
  }
  void oversizedInputIsDroppedAndTheChannelComesBack() {
    QFETCH(quint64, serverFrameSize);
    QFETCH(int, padBytes);
    Fixture f;
    QVERIFY(f.connectNow());
    QObject owner;
    QStringList got;
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("k"),
             [&](const WSMessage &m) { got << json::text(json::find(m.payload, "tag")); });
    if (serverFrameSize) f.server.setOutgoingFrameSize(serverFrameSize);
    // Has to come before the event is sent. It also acts as a check, since QTest fails the test if
    // the announced warning never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("WebSocket 收到超过上限的帧或消息")));
    f.server.pushEvent(QStringLiteral("evt"), obj({{"tag", "big"}, {"pad", json::str(QString(padBytes, u'x'))}}));
    QTRY_VERIFY(f.ws->isReconnectScheduled());
    QTRY_COMPARE(f.server.lastCloseCode(), int(QWebSocketProtocol::CloseCodeTooMuchData));
    QVERIFY(got.isEmpty());
    f.clock.advance(f.ws->reconnectRemainingMs());
    QVERIFY(f.waitState(CS::connected));
    QTRY_COMPARE(f.server.clientCount(), 1);
    f.server.pushEvent(QStringLiteral("evt"), obj({{"tag", "small"}}));
    // The handler was registered before the drop and still works on the new connection, so
    // registrations belong to the channel and not to a socket.
    QTRY_COMPARE(got, QStringList{QStringLiteral("small")});
  }

  void localEventsCarryTheirPayloads() {
    Fixture f;
    QObject owner;
    QStringList stateEvents;
    QList<qint64> countdowns;
    // Registered before connecting, so the very first transition is caught as well; these events
    // come from the channel itself and need no server.
    f.ws->on(QStringLiteral("connection_state_changed"), &owner, QStringLiteral("k"), [&](const WSMessage &m) {
      stateEvents << json::text(json::find(m.payload, "oldState")) + ">" +
                         json::text(json::find(m.payload, "newState"));
    });
    f.ws->on(QStringLiteral("reconnect_countdown"), &owner, QStringLiteral("k"),
             [&](const WSMessage &m) { countdowns << *json::toInt(json::find(m.payload, "delayMs")); });
    f.ws->setJitterSource([] { return 250; });
    QVERIFY(f.connectNow());
    f.server.closeClients();
    QTRY_COMPARE(countdowns.size(), 1);
    // 1000 ms base plus 250 ms jitter: the event carries the real delay in milliseconds, and
    // rounding to seconds is left to the listener.
    QCOMPARE(countdowns.first(), qint64(1250));
    QCOMPARE(stateEvents.first(), QStringLiteral("ConnectionState.disconnected>ConnectionState.connecting"));
    QCOMPARE(stateEvents.last(), QStringLiteral("ConnectionState.disconnected>ConnectionState.reconnecting"));
  }

  // ---- state machine ----------------------------------------------------------------

  void streamErrorGoesThroughErrorToReconnecting() {
    Fixture f;
    QVERIFY(f.connectNow());
    f.states.clear();
    f.server.dropClients();
    QTRY_VERIFY(f.ws->isReconnectScheduled());
    // A broken connection passes through error, where an orderly close passes through
    // disconnected. Both end in reconnecting, but their reports carry different texts.
    QCOMPARE(f.states, (QList<CS>{CS::error, CS::reconnecting}));
    QCOMPARE(f.reports.last().message, QStringLiteral("WebSocket 连接错误"));
  }

  void serverEndOfStreamGoesThroughDisconnected() {
    Fixture f;
    QVERIFY(f.connectNow());
    f.states.clear();
    f.server.closeClients();
    QTRY_VERIFY(f.ws->isReconnectScheduled());
    QCOMPARE(f.states, (QList<CS>{CS::disconnected, CS::reconnecting}));
    QCOMPARE(f.reports.last().message, QStringLiteral("WebSocket 连接断开"));
  }

  void disconnectIsFinalAndClosesWith1000() {
    Fixture f;
    QVERIFY(f.connectNow());
    f.ws->send(QStringLiteral("x"), json::object{});
    f.states.clear();
    const int reportsBefore = f.reports.size();
    f.ws->disconnect();
    // Compared right after the call: disconnect() changes the state at once and does not wait for
    // the server to see the close.
    QCOMPARE(f.states, (QList<CS>{CS::disconnected}));
    QCOMPARE(f.reports.size(), reportsBefore);  // no connectivity report
    QTRY_COMPARE(f.server.clientCount(), 0);
    QCOMPARE(f.server.lastCloseCode(), 1000);
    // Long enough for a leftover watchdog, back-off or heartbeat timer to fire. The single upgrade
    // request checked below shows that none led to a new attempt.
    f.clock.advance(120000);
    QTest::qWait(20);
    QCOMPARE(f.ws->connectionState(), CS::disconnected);
    QCOMPARE(f.server.requestsTo(QStringLiteral("/ws")).size(), 1);
    QCOMPARE(f.ws->stats().messagesSent, 1);  // the counters stay
  }

  void forceReconnectReplacesTheConnection() {
    Fixture f;
    QVERIFY(f.connectNow(QStringLiteral("one")));
    f.states.clear();
    auto out = startVoid(f.ws->forceReconnect(QStringLiteral("two")));
    QTRY_VERIFY(out->done);
    // No reconnecting appears: the new attempt starts straight away and not through the back-off
    // timer.
    QCOMPARE(f.states, (QList<CS>{CS::disconnected, CS::connecting, CS::connected}));
    QTRY_COMPARE(f.server.clientCount(), 1);
    QCOMPARE(f.server.clients().first().upgrade.bearerToken(), QStringLiteral("two"));
    // The replaced connection and the new one make two upgrades, while only one client remains.
    QCOMPARE(f.server.requestsTo(QStringLiteral("/ws")).size(), 2);
  }

  void staleConnectionCallbacksAreIgnored() {
    Fixture f;
    QVERIFY(f.connectNow(QStringLiteral("one")));
    // Kept before the reconnect, because afterwards the first entry in the client list may be the
    // new connection.
    const int firstClient = f.server.clients().first().id;
    auto out = startVoid(f.ws->forceReconnect(QStringLiteral("two")));
    QTRY_VERIFY(out->done);
    QObject owner;
    int calls = 0;
    f.ws->on(QStringLiteral("evt"), &owner, QStringLiteral("k"), [&](const WSMessage &) { ++calls; });
    // Whether the old socket is gone by now or still open, this event must not reach the handler:
    // the channel listens to its current connection only.
    f.server.pushEvent(QStringLiteral("evt"), json::object{}, firstClient);  // old connection (if still open)
    f.server.pushEvent(QStringLiteral("evt"), json::object{});
    // Accepts one or more here so that a wrong second call does not end in a timeout; the exact
    // comparison after the short wait then reports it.
    QTRY_VERIFY(calls >= 1);
    QTest::qWait(30);
    QCOMPARE(calls, 1);
    QCOMPARE(f.ws->connectionState(), CS::connected);
  }
};

QTEST_MAIN(WebSocketServiceTest)
#include "tst_websocket_service.moc"
