// The realtime channel mirror against a real channel on the stand-in: state, counters,
// reconnect countdown, status texts, resync and disposal. Timers run on the TestClock.
#include <QSignalSpy>
#include <QTest>

#include "core/providers/websocket_provider.h"
#include "realtime_fixture.h"

using namespace realtime_test;
using CS = ConnectionState;

// Checks that the provider repeats what the channel does: the tests act on the channel or the test
// server, then read state, texts and countdown from the mirror. Each test builds its own Fixture,
// so no state passes between tests. Two kinds of waiting are mixed. Advancing the test clock fires
// timers at once, and their results can be compared directly, while whatever crosses the socket
// has to be awaited with a QTRY macro. A step that depends on a frame therefore waits for that
// frame before the clock moves again.
class WebSocketProviderTest : public QObject {
  Q_OBJECT
 private slots:
  void mirrorsStateTextsAndTooltip() {
    Fixture f;
    auto &mirror = f.runtime->service<WebSocketProvider>();
    QCOMPARE(mirror.connectionState(), CS::disconnected);
    QCOMPARE(mirror.statusText(), QStringLiteral("已断开"));
    QCOMPARE(mirror.statusTooltip(), QStringLiteral("WebSocket未连接"));
    QVERIFY(mirror.isSyncRunning());

    QSignalSpy changed(&mirror, &WebSocketProvider::changed);
    auto out = startVoid(mirror.connect(QStringLiteral("tok")));
    QCOMPARE(mirror.statusText(), QStringLiteral("连接中..."));
    QCOMPARE(mirror.statusTooltip(), QStringLiteral("WebSocket连接中..."));
    QTRY_VERIFY(out->done);
    QCOMPARE(mirror.connectionState(), CS::connected);
    QCOMPARE(mirror.statusText(), QStringLiteral("已连接"));
    // At least two notifications are due, one for connecting and one for connected; more are
    // allowed because counters may notify too.
    QVERIFY(changed.count() >= 2);
    // Comparing addresses proves the mirror hands out the channel's record itself and not a copy
    // that could go stale.
    QCOMPARE(&mirror.stats(), &f.ws->stats());  // the channel's own record

    // Latency and counters in the tooltip.
    f.server.setAutoPong(false);
    // The ping leaves at 20 s. Automatic pongs are off, so the reply pushed by hand after 1234 ms
    // fixes the latency shown.
    f.clock.advance(20000);
    QTRY_COMPARE(f.server.receivedFramesOfType(QStringLiteral("ping")).size(), 1);
    f.clock.advance(1234);  // 1234.x ms round trip
    f.server.pushEvent(QStringLiteral("pong"), json::object{});
    QTRY_COMPARE(f.ws->stats().messagesReceived, 1);
    QCOMPARE(mirror.statusTooltip(), QStringLiteral("延迟: 1234ms | 已发送: 1 | 已接收: 1"));
  }

  void countdownFollowsTheScheduledReconnect() {
    Fixture f;
    f.ws->setJitterSource([] { return 500; });
    auto &mirror = f.runtime->service<WebSocketProvider>();
    f.server.refuseWebSocket(500);
    auto out = startVoid(mirror.connect(QStringLiteral("tok")));
    QTRY_VERIFY(out->done);
    QCOMPARE(mirror.connectionState(), CS::reconnecting);
    // The first delay is 1000 ms plus 500 ms jitter. The countdown rounds up to whole seconds, so
    // 1500 ms shows 2; the next delay, 2000 + 500, shows 3.
    QCOMPARE(mirror.reconnectCountdown(), 2);  // 1500 ms
    f.clock.advance(1500);                     // the reconnect fails again: 2500 ms
    QTRY_COMPARE(f.server.requestsTo(QStringLiteral("/ws")).size(), 2);
    QTRY_COMPARE(mirror.reconnectCountdown(), 3);
    QCOMPARE(mirror.statusText(), QStringLiteral("重连中... (3s)"));
    QCOMPARE(mirror.statusTooltip(), QStringLiteral("WebSocket重连中... (3s)"));
    f.clock.advance(1000);
    QCOMPARE(mirror.reconnectCountdown(), 2);
    f.clock.advance(1000);
    QCOMPARE(mirror.reconnectCountdown(), 1);
    // Zero lifts the refusal. It has to come before the last 500 ms elapse, since the attempt
    // starts when the timer fires.
    f.server.refuseWebSocket(0);
    f.clock.advance(500);  // the timer fires: connecting stops the countdown
    QCOMPARE(mirror.reconnectCountdown(), 0);
    QTRY_COMPARE(mirror.connectionState(), CS::connected);
    QCOMPARE(mirror.statusText(), QStringLiteral("已连接"));
  }

  void countdownOfOneSecondEndsAtTheFirstTick() {
    Fixture f;
    f.ws->setJitterSource([] { return 0; });
    auto &mirror = f.runtime->service<WebSocketProvider>();
    QVERIFY(f.connectNow());
    // An event of the same type from the backend reaches the mirror's handler too.
    f.server.pushEvent(QStringLiteral("reconnect_countdown"), json::object{{"delayMs", 1}});
    QTRY_COMPARE(mirror.reconnectCountdown(), 1);
    f.clock.advance(1000);
    QCOMPARE(mirror.reconnectCountdown(), 0);
  }

  void unusableCountdownPayloadStopsTheCountdown_data() {
    QTest::addColumn<QString>("payload");
    QTest::newRow("missing") << R"({})";
    QTest::newRow("zero") << R"({"delayMs":0})";
    QTest::newRow("text") << R"({"delayMs":"2500"})";
    QTest::newRow("real") << R"({"delayMs":2500.5})";
    QTest::newRow("not an object") << R"("2500")";
  }
  void unusableCountdownPayloadStopsTheCountdown() {
    QFETCH(QString, payload);
    Fixture f;
    auto &mirror = f.runtime->service<WebSocketProvider>();
    QVERIFY(f.connectNow());
    f.server.pushEvent(QStringLiteral("reconnect_countdown"), json::object{{"delayMs", 30500}});
    // 30500 ms rounds up to 31. The clock then stands still, so a later 0 can come only from the
    // unusable payload and not from ticking.
    QTRY_COMPARE(mirror.reconnectCountdown(), 31);
    f.server.pushEvent(QStringLiteral("reconnect_countdown"), json::parse(payload.toUtf8()));
    QTRY_COMPARE(mirror.reconnectCountdown(), 0);
  }

  void stopSyncKeepsEventsAndDisposeDetaches() {
    Fixture f;
    auto &mirror = f.runtime->service<WebSocketProvider>();
    // Counted with the mirror's own handler included, so after dispose exactly one fewer must
    // remain and handlers of other owners stay.
    const int handlers = f.ws->handlerCount(QStringLiteral("connection_state_changed"));
    QVERIFY(handlers >= 1);
    mirror.stopSync();
    QVERIFY(!mirror.isSyncRunning());
    QVERIFY(f.connectNow());
    QCOMPARE(mirror.connectionState(), CS::connected);  // through the event

    mirror.dispose();
    QCOMPARE(f.ws->handlerCount(QStringLiteral("connection_state_changed")), handlers - 1);
    QCOMPARE(f.ws->handlerCount(QStringLiteral("statistics_updated")), 0);
    QCOMPARE(f.ws->handlerCount(QStringLiteral("reconnect_countdown")), 0);
    QSignalSpy changed(&mirror, &WebSocketProvider::changed);
    f.ws->disconnect();
    f.clock.advance(10000);
    QCOMPARE(changed.count(), 0);
    // The mirror keeps its last state after dispose: the channel has disconnected, yet the mirror
    // still reads connected.
    QCOMPARE(mirror.connectionState(), CS::connected);
  }

  void periodicResyncNotifiesOnlyOnChange() {
    Fixture f;
    auto &mirror = f.runtime->service<WebSocketProvider>();
    QSignalSpy changed(&mirror, &WebSocketProvider::changed);
    // Nothing happened on the channel in these 15 s, so a resync finds equal values and must stay
    // silent.
    f.clock.advance(15000);
    QCOMPARE(changed.count(), 0);
  }
};

QTEST_MAIN(WebSocketProviderTest)
#include "tst_websocket_provider.moc"
