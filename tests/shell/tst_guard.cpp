// The connection guard over the home screen's working area: shown only after 12 s of
// continuous "offline" on the window clock, removed by any other state, with the texts of
// each variant and the retry state.
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include "core/navigation/app_navigator.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/home/home_connection_guard.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"
#include "test_clock.h"
#include "test_language.h"

namespace {
// False both for an item that was never created and for one that exists but is hidden, itself or
// through a parent, so a false result does not prove that the item is gone.
bool shown(QObject *root, const QString &name) {
  auto *item = qmltest::find<QQuickItem>(root, name);
  return item && item->isVisible();
}
}  // namespace

// Tests of the 12 s wait hand a TestClock to the WindowRuntime and step it by hand, so no real
// time is spent and both sides of the limit can be checked to the millisecond. Tests of texts and
// buttons create the overlay directly with the properties they need, which skips the wait. The
// sign-in tests watch the runtime's navigator rather than a real page change.
class GuardTest : public QObject {
  Q_OBJECT
 private slots:
  void appearsAfterTwelveSecondsOffline() {
    TestClock clock;
    // The runtime keeps using the clock by pointer, so the clock is declared first and is
    // destroyed last.
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    auto home = qmltest::create(rt, QStringLiteral("features/home/HomeShell.qml"));
    QVERIFY(home);
    auto *guard = qmltest::find<HomeConnectionGuard>(home.get(), "homeConnectionGuard");
    QVERIFY(guard);
    guard->setState("offline");
    // One millisecond short of the limit: 11,999 here plus the 1 below makes exactly 12,000. Had
    // the repeated report restarted the wait, only 1 ms would have passed by then and the guard
    // would stay hidden.
    clock.advance(11'999);
    QVERIFY(!guard->guardVisible());
    QVERIFY(!qmltest::find(home.get(), "connectionGuard"));
    guard->setState("offline");  // a repeated report does not restart the wait
    clock.advance(1);
    QVERIFY(guard->guardVisible());
    QVERIFY(shown(home.get(), "connectionGuard"));
    QCOMPARE(qmltest::textOf(home.get(), "guardTitle"), QStringLiteral("网络连接已断开"));
    // Back online: removed at once.
    guard->setState("online");
    QVERIFY(!guard->guardVisible());
    // The guard's own flag drops within setState, while the overlay item may need the event loop
    // to go away, so its removal is polled.
    QTRY_VERIFY(!qmltest::find(home.get(), "connectionGuard"));
  }

  void interruptedOutageNeverShows_data() {
    QTest::addColumn<QString>("other");
    QTest::newRow("online") << "online";
    QTest::newRow("degraded") << "degraded";
    QTest::newRow("authInvalid") << "authInvalid";
  }
  void interruptedOutageNeverShows() {
    QFETCH(QString, other);
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    HomeConnectionGuard guard;
    // An object built in C++ has no QML context of its own. This one gets the engine's root
    // context before its first state change, so it is tied to this runtime and its clock.
    QQmlEngine::setContextForObject(&guard, rt.engine()->rootContext());
    guard.setState("offline");
    clock.advance(11'000);
    guard.setState(other);
    // 11,000 + 5,000 is past 12,000, so an old wait left running would show the guard here.
    clock.advance(5'000);
    QVERIFY(!guard.guardVisible());
    // A new outage starts a new full wait.
    guard.setState("offline");
    // If the first outage's 11,000 ms were carried over, the guard would appear after another
    // 1,000; staying hidden at 11,999 proves that the count began again at zero.
    clock.advance(11'999);
    QVERIFY(!guard.guardVisible());
    clock.advance(1);
    QVERIFY(guard.guardVisible());
    // degraded and authInvalid never show it, and remove it.
    guard.setState("degraded");
    QVERIFY(!guard.guardVisible());
    clock.advance(20'000);
    QVERIFY(!guard.guardVisible());
  }

  void variants_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("icon");
    QTest::newRow("offline zh") << "offline" << false << "网络连接已断开"
                                << "客户端当前无法连接到服务端，请检查网络后重试。"
                                << "wifi_off";
    QTest::newRow("offline en") << "offline" << true << "Network disconnected"
                                << "The client cannot reach the server right now. Check the network and try again."
                                << "wifi_off";
    // The overlay has texts for a state other than offline even though HomeConnectionGuard does
    // not show itself for "degraded"; the row reaches them by setting the property directly.
    QTest::newRow("other zh") << "degraded" << false << "服务端暂不可用"
                              << "服务端暂时不可用，已为你阻断操作，避免产生无效提交。"
                              << "cloud_off";
    QTest::newRow("other en")
        << "degraded" << true << "Server unavailable"
        << "The server is temporarily unavailable. Actions are blocked to avoid invalid submissions."
        << "cloud_off";
  }
  void variants() {
    QFETCH(QString, state);
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QString, icon);
    const UiLanguage language(english);
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay = qmltest::create(rt, QStringLiteral("widgets/dialogs/ConnectionGuardOverlay.qml"),
                                   {{"connectivityState", state}, {"detail", "应用：网络已断开\n实时通道：未连接"}});
    QVERIFY(overlay);
    QCOMPARE(qmltest::textOf(overlay.get(), "guardTitle"), title);
    QCOMPARE(qmltest::textOf(overlay.get(), "guardBody"), body);
    QCOMPARE(qmltest::find(overlay.get(), "guardIcon")->property("name").toString(), icon);
    // Only the label in front is translated. The detail passes through unchanged, line break
    // included, so the English row still expects the Chinese detail.
    QCOMPARE(qmltest::textOf(overlay.get(), "guardDetail"),
             QString(english ? "Details: " : "详情：") + "应用：网络已断开\n实时通道：未连接");
  }

  // The detail here is spaces and a line break, not an empty string, so a bare emptiness check
  // would leave a blank line on show. The item still exists and is only hidden.
  void blankDetailShowsNoLine() {
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay =
        qmltest::create(rt, QStringLiteral("widgets/dialogs/ConnectionGuardOverlay.qml"), {{"detail", "  \n "}});
    QVERIFY(overlay);
    QVERIFY(!qmltest::find<QQuickItem>(overlay.get(), "guardDetail")->isVisible());
  }

  void retryingDisablesRetryButNotBackToLogin() {
    const UiLanguage language(true);
    WindowRuntime rt(AppWindowScope::primary());
    auto overlay =
        qmltest::create(rt, QStringLiteral("widgets/dialogs/ConnectionGuardOverlay.qml"), {{"isRetrying", true}});
    QVERIFY(overlay);
    // The string form of the signal is needed because the overlay is held as a plain QObject, with
    // no C++ signal member to point to.
    QSignalSpy retries(overlay.get(), SIGNAL(retry()));
    QSignalSpy logins(overlay.get(), SIGNAL(backToLogin()));
    QCOMPARE(qmltest::textOf(overlay.get(), "guardRetryLabel"), QStringLiteral("Reconnecting..."));
    // Emitted by name rather than through a mouse event, so a disabled button alone would not stop
    // it: the zero count shows that the retry signal itself is held back.
    QMetaObject::invokeMethod(qmltest::find(overlay.get(), "guardRetryButton"), "clicked");
    QCOMPARE(retries.count(), 0);
    QMetaObject::invokeMethod(qmltest::find(overlay.get(), "guardBackToLoginButton"), "clicked");
    QCOMPARE(logins.count(), 1);
    // The same overlay is switched back, so the label and the button must follow the property
    // after creation too.
    overlay->setProperty("isRetrying", false);
    QCOMPARE(qmltest::textOf(overlay.get(), "guardRetryLabel"), QStringLiteral("Retry connection"));
    QMetaObject::invokeMethod(qmltest::find(overlay.get(), "guardRetryButton"), "clicked");
    QCOMPARE(retries.count(), 1);
  }

  void backToLoginOpensTheSignInScreen() {
    WindowRuntime rt(AppWindowScope::primary());
    HomeConnectionGuard guard;
    QQmlEngine::setContextForObject(&guard, rt.engine()->rootContext());
    QSignalSpy navigations(&AppNavigator::of(rt), &AppNavigator::replaceAllRequested);
    guard.backToLogin();
    QCOMPARE(navigations.count(), 1);
    QCOMPARE(navigations.first().first().toString(), QStringLiteral("login"));
  }

  // The backend is back but the session is not (it ended while the window was offline, or
  // the reconnect found it refused): Retry says so and goes to the sign-in page, instead
  // of asking to wait for a recovery.
  void retryWithoutTheSessionSaysItEnded_data() {
    // Selects the path through retry(): true lets the reconnect run and lose the session on the
    // way, false has no session from the start. Both must end with the same message and page.
    QTest::addColumn<bool>("signedInAtStart");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("message");
    QTest::newRow("ended during the reconnect") << true << false << QString::fromUtf8("登录已失效，请重新登录");
    QTest::newRow("already ended") << false << false << QString::fromUtf8("登录已失效，请重新登录");
    QTest::newRow("English") << true << true << "Your session has ended. Please sign in again.";
  }
  void retryWithoutTheSessionSaysItEnded() {
    QFETCH(bool, signedInAtStart);
    QFETCH(bool, english);
    QFETCH(QString, message);
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    // The hooks capture these locals by reference, so they are declared before the root that uses
    // them. The reconnect hook changes signedIn, so the answer differs before and after it.
    bool signedIn = signedInAtStart;
    int reconnects = 0, signOuts = 0;
    ZirAdaDAVov::SessionHooks session;
    session.signedIn = [&](ZirAdaDAVov &) { return signedIn; };
    session.reconnect = [&](ZirAdaDAVov &) -> QCoro::Task<bool> {
      ++reconnects;
      signedIn = false;  // the channel's handshake was refused: the session is gone
      co_return false;
    };
    session.signOut = [&](ZirAdaDAVov &) -> QCoro::Task<void> {
      ++signOuts;
      co_return;
    };
    ZirAdaDAVov root(rt, english ? "en" : "zh-CN", {}, session, {});
    auto guard = qmltest::createFromText(rt, "import Ravovod\nHomeConnectionGuard {}");
    auto *g = qobject_cast<HomeConnectionGuard *>(guard.get());
    QVERIFY(g);
    const UiLanguage language(english);
    QSignalSpy navigations(&AppNavigator::of(rt), &AppNavigator::replaceAllRequested);
    g->retry();
    // The retry may finish later through the event loop; the results below are read only once it
    // has ended.
    QTRY_VERIFY(!g->isRetrying());
    // With no session at the start, no reconnect may be attempted at all.
    QCOMPARE(reconnects, signedInAtStart ? 1 : 0);
    QCOMPARE(ToastHelper::of(rt).message(), message);
    QCOMPARE(ToastHelper::of(rt).kind(), QStringLiteral("warning"));
    QCOMPARE(navigations.size(), 1);
    QCOMPARE(navigations.first().first().toString(), QStringLiteral("login"));
    // Sign-out runs exactly once in each row, even where the session had already ended.
    QCOMPARE(signOuts, 1);
  }
};

QTEST_MAIN(GuardTest)
#include "tst_guard.moc"
