// The app connectivity state: immediate bad states, online 800 ms after the last online
// report, one notification per change, and the status detail text.
#include <QSignalSpy>
#include <QTest>

#include "core/providers/app_connectivity_provider.h"
#include "core/services/app_connectivity_service.h"
#include "core/window/window_runtime.h"
#include "test_clock.h"

namespace {
// Reports reach their listeners through the event loop, so a test has to pump it before it can see
// any effect. Three passes also cover an event that is posted while an earlier one is being
// handled.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}
}  // namespace

// A report enters through the service, travels as a queued stream event to the provider, and shows
// up in the provider's state, its detail text and its changed signal. Time for the 800 ms rule is
// moved by hand through the fixture's clock, so no test sleeps. Every slot builds its own Fixture,
// so no state or count carries over.
class AppConnectivityTest : public QObject {
  Q_OBJECT

  struct Fixture {
    // Members are built in this order and destroyed in reverse. The runtime holds a pointer to the
    // clock and the provider is built on the runtime, so neither may move above what it uses. The
    // spy comes last because it connects to a finished provider.
    TestClock clock;
    WindowRuntime runtime{AppWindowScope::primary(), &clock};
    AppConnectivityService &service = runtime.service<AppConnectivityService>();
    AppConnectivityProvider provider{runtime};
    QSignalSpy changed{&provider, &AppConnectivityProvider::changed};

    // Takes the source first, while reportState takes the message first. It settles before
    // returning, so checks may follow directly, but it leaves the clock where it was.
    void report(AppConnectivitySource source, AppConnectivityState state, const QString &message,
                std::optional<int> status = std::nullopt) {
      service.reportState(message, source, state, status);
      settle();
    }
  };

 private slots:
  void startsOnlineWithPlainDetail() {
    Fixture f;
    QCOMPARE(f.provider.state(), AppConnectivityState::online);
    QCOMPARE(f.provider.statusDetail(), QStringLiteral("网络正常"));
    QCOMPARE(f.provider.property("state").toString(), QStringLiteral("online"));
  }

  // The enums travel as int and are cast back in the test. The detail is the state's text followed
  // by the source label and message in brackets: offline, api and 连接超时 give 网络已断开（API: 连接超时）.
  void badStatesApplyAtOnce_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::newRow("offline api") << int(AppConnectivityState::offline) << int(AppConnectivitySource::api) << "连接超时"
                                 << "网络已断开（API: 连接超时）";
    QTest::newRow("degraded api") << int(AppConnectivityState::degraded) << int(AppConnectivitySource::api)
                                  << "服务端异常"
                                  << "服务不可用（API: 服务端异常）";
    QTest::newRow("authInvalid ws") << int(AppConnectivityState::authInvalid) << int(AppConnectivitySource::websocket)
                                    << "WebSocket 握手鉴权失败，请重新登录"
                                    << "登录已失效（WebSocket: WebSocket 握手鉴权失败，请重新登录）";
  }

  void badStatesApplyAtOnce() {
    QFETCH(int, state);
    QFETCH(int, source);
    QFETCH(QString, message);
    Fixture f;
    // The same status 401 goes with every row, so the offline and degraded rows also show that the
    // status code does not override the reported state.
    f.report(AppConnectivitySource(source), AppConnectivityState(state), message, 401);
    QCOMPARE(f.provider.state(), AppConnectivityState(state));
    QTEST(f.provider.statusDetail(), "detail");
    QCOMPARE(f.changed.size(), 1);
  }

  // On the clock: offline at 0, api online at 300, websocket online at 800, still offline at 1599,
  // online at 1600. A delay counted from the first online report would have ended at 1100, which
  // the check at 1599 rules out.
  void onlineAppliesEightHundredMsAfterTheLastOnlineReport() {
    Fixture f;
    f.report(AppConnectivitySource::api, AppConnectivityState::offline, QStringLiteral("网络连接不可用"));
    QCOMPARE(f.provider.state(), AppConnectivityState::offline);
    f.clock.advance(300);
    f.report(AppConnectivitySource::api, AppConnectivityState::online, QStringLiteral("请求成功"), 200);
    // Pending: the detail already names the newest event behind the state still applied.
    QCOMPARE(f.provider.statusDetail(), QStringLiteral("网络已断开（API: 请求成功）"));
    f.clock.advance(500);
    f.report(AppConnectivitySource::websocket, AppConnectivityState::online, QStringLiteral("WebSocket 已连接"));
    f.clock.advance(799);
    QCOMPARE(f.provider.state(), AppConnectivityState::offline);
    f.clock.advance(1);
    QCOMPARE(f.provider.state(), AppConnectivityState::online);
    QCOMPARE(f.provider.statusDetail(), QStringLiteral("网络正常（WebSocket: WebSocket 已连接）"));
    // One for offline and one for online. The two online reports changed the detail while pending
    // but raised no notification of their own.
    QCOMPARE(f.changed.size(), 2);
  }

  void aBadStateWithinTheDelayCancelsOnline() {
    Fixture f;
    f.report(AppConnectivitySource::api, AppConnectivityState::offline, QStringLiteral("连接超时"));
    f.report(AppConnectivitySource::api, AppConnectivityState::online, QStringLiteral("请求成功"), 200);
    f.clock.advance(400);
    f.report(AppConnectivitySource::api, AppConnectivityState::degraded, QStringLiteral("服务端异常"), 502);
    QCOMPARE(f.provider.state(), AppConnectivityState::degraded);
    // The online report at 0 was due at 800. Moving on to 2400 would expose a switch that the
    // report at 400 had failed to cancel.
    f.clock.advance(2000);
    QCOMPARE(f.provider.state(), AppConnectivityState::degraded);
    QCOMPARE(f.changed.size(), 2);  // offline, degraded; never online in between
  }

  // A repeat of both state and message is silent. A new message under the same state counts,
  // because it changes the detail text.
  void sameStateNotifiesOnlyWhenTheMessageChanges() {
    Fixture f;
    f.report(AppConnectivitySource::websocket, AppConnectivityState::offline, QStringLiteral("WebSocket 连接断开"));
    f.report(AppConnectivitySource::websocket, AppConnectivityState::offline, QStringLiteral("WebSocket 连接断开"));
    QCOMPARE(f.changed.size(), 1);
    f.report(AppConnectivitySource::websocket, AppConnectivityState::offline, QStringLiteral("WebSocket 心跳超时"));
    QCOMPARE(f.changed.size(), 2);
  }

  void eventsAreDeliveredAfterReportReturns() {
    Fixture f;
    QSignalSpy events(&f.service, &AppConnectivityService::stream);
    // Calls the service directly, since Fixture::report would settle and hide that nothing has
    // been delivered yet.
    f.service.reportState(QStringLiteral("连接超时"), AppConnectivitySource::api, AppConnectivityState::offline);
    QCOMPARE(events.size(), 0);
    settle();
    QCOMPARE(events.size(), 1);
    const auto e = events[0][0].value<AppConnectivityEvent>();
    // Equality is exact because the clock has not been advanced since the report.
    QCOMPARE(e.timestamp.toMSecsSinceEpoch(), f.clock.nowMs());
    QVERIFY(!e.statusCode);
  }

  // Disposes while an online switch is pending, then tries both ways the state could still move:
  // 1000 ms pass, more than the 800 needed, and a degraded report arrives that would otherwise
  // apply at once. The one notification is the first offline.
  void disposeStopsListeningAndThePendingSwitch() {
    Fixture f;
    f.report(AppConnectivitySource::api, AppConnectivityState::offline, QStringLiteral("连接超时"));
    f.report(AppConnectivitySource::api, AppConnectivityState::online, QStringLiteral("请求成功"), 200);
    f.provider.dispose();
    f.clock.advance(1000);
    f.report(AppConnectivitySource::api, AppConnectivityState::degraded, QStringLiteral("服务端异常"));
    QCOMPARE(f.provider.state(), AppConnectivityState::offline);
    QCOMPARE(f.changed.size(), 1);
  }
};

QTEST_GUILESS_MAIN(AppConnectivityTest)
#include "tst_app_connectivity.moc"
