// The splash's timing on the window clock: never before 900 ms, then as soon as the
// session restore has ended, which is given at most 6 s; one restore per splash; the
// destination follows the session at that moment.
#include <QSignalSpy>
#include <QTest>

#include "core/navigation/app_navigator.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "features/splash/splash_controller.h"
#include "main/window_context.h"
#include "main/zir_ada_davov.h"
#include "qml_test_util.h"
#include "test_clock.h"
#include "test_language.h"

namespace {

// The script for one session restore and the record of what it did. Tests fill it by position, as
// in {2000, true, false}, so the order of the first three fields matters.
struct FakeSession {
  int restoreMs = 0;  // < 0: never finishes
  bool signedInAfter = false;
  bool throws = false;
  int restores = 0;
  bool signedIn = false;
};

// Builds a root whose session hooks follow the script. The hooks hold the clock and the session by
// reference, so both must be declared before the root and outlive it.
std::unique_ptr<ZirAdaDAVov> makeRoot(WindowRuntime &rt, TestClock &clock, FakeSession &s) {
  ZirAdaDAVov::SessionHooks hooks;
  hooks.restore = [&clock, &s](ZirAdaDAVov &) -> QCoro::Task<void> {
    // Counted before the first wait, so a restore that hangs or throws still counts as one run.
    ++s.restores;
    // "Never" is an hour of test clock, far beyond what any test here advances. With zero neither
    // branch waits and the restore ends within the call.
    if (s.restoreMs < 0)
      co_await clock.sleep(3'600'000);
    else if (s.restoreMs > 0)
      co_await clock.sleep(s.restoreMs);
    // Thrown before signedIn is set, so a failed restore leaves the session signed out.
    if (s.throws) throw std::runtime_error("token store unavailable");
    s.signedIn = s.signedInAfter;
  };
  // Reads the flag when asked, so the destination depends on the session at the moment of leaving,
  // not at the start.
  hooks.signedIn = [&s](ZirAdaDAVov &) { return s.signedIn; };
  return std::make_unique<ZirAdaDAVov>(rt, "zh-CN", ZirAdaDAVov::defaultBindings(), hooks,
                                       ZirAdaDAVov::defaultShellHooks());
}

}  // namespace

class SplashTest : public QObject {
  Q_OBJECT
 private slots:
  void leavesAtTheRightMoment_data() {
    QTest::addColumn<int>("restoreMs");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<int>("leaveAtMs");
    QTest::addColumn<QString>("target");
    // The leaving time is the later of 900 ms and the restore's end, capped at 6000: 100 gives
    // 900, 2500 stays 2500. The hanging row goes to login despite its true, because that flag is
    // only applied when the restore ends.
    QTest::newRow("quick valid session") << 100 << true << false << 900 << "home";
    QTest::newRow("no session") << 0 << false << false << 900 << "login";
    QTest::newRow("slow restore") << 2500 << true << false << 2500 << "home";
    QTest::newRow("restore hangs") << -1 << true << false << 6000 << "login";
    QTest::newRow("restore fails") << 300 << false << true << 900 << "login";
  }
  void leavesAtTheRightMoment() {
    QFETCH(int, restoreMs);
    QFETCH(bool, signedIn);
    QFETCH(bool, throws);
    QFETCH(int, leaveAtMs);
    QFETCH(QString, target);
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    FakeSession session{restoreMs, signedIn, throws};
    auto root = makeRoot(rt, clock, session);
    QSignalSpy navigations(&AppNavigator::of(rt), &AppNavigator::replaceAllRequested);
    auto splash = qmltest::create(rt, QStringLiteral("features/splash/SplashScreen.qml"));
    QVERIFY(splash);
    auto *controller = qmltest::find<SplashController>(splash.get(), "splashController");
    QVERIFY(controller);
    controller->startRestore();  // the splash's first frame
    QCOMPARE(session.restores, 1);
    // Stops one millisecond short, 899 for a 900 row, so the single step after it proves the exact
    // moment.
    clock.advance(leaveAtMs - 1);
    QCOMPARE(navigations.count(), 0);
    clock.advance(1);
    QCOMPARE(navigations.count(), 1);
    QCOMPARE(navigations.first().first().toString(), target);
    // Runs past the 6 s limit as well, which must not navigate a second time after an early
    // departure.
    clock.advance(10'000);
    QCOMPARE(navigations.count(), 1);
    QCOMPARE(session.restores, 1);
  }

  void hangingRestoreThatReadTheSessionOpensHome() {
    // The token and profile were read before the limit, the rest hangs.
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    FakeSession session{-1, true, false};
    // Set up front, since this restore never gets as far as setting it.
    session.signedIn = true;
    auto root = makeRoot(rt, clock, session);
    QSignalSpy navigations(&AppNavigator::of(rt), &AppNavigator::replaceAllRequested);
    auto splash = qmltest::create(rt, QStringLiteral("features/splash/SplashScreen.qml"));
    QVERIFY(splash);
    // Without a first frame the restore starts only at 900 ms, and its 6 s count from there:
    // nothing yet at 6899, home at 6900.
    clock.advance(900);  // the timer starts the restore itself
    QCOMPARE(session.restores, 1);
    clock.advance(5999);
    QCOMPARE(navigations.count(), 0);
    clock.advance(1);
    QCOMPARE(navigations.count(), 1);
    QCOMPARE(navigations.first().first().toString(), QStringLiteral("home"));
  }

  void timerBeforeFirstFrameRunsOneRestore() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    FakeSession session{200, false, false};
    auto root = makeRoot(rt, clock, session);
    auto splash = qmltest::create(rt, QStringLiteral("features/splash/SplashScreen.qml"));
    auto *controller = qmltest::find<SplashController>(splash.get(), "splashController");
    clock.advance(900);
    QCOMPARE(session.restores, 1);
    // The timer's restore ended or not, a late first frame must join that run instead of starting
    // another.
    controller->startRestore();  // the first frame's step comes late
    QCOMPARE(session.restores, 1);
    QCOMPARE(controller->restoreRuns(), 1);
  }

  void removedSplashNeverNavigates() {
    TestClock clock;
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    FakeSession session{2000, true, false};
    auto root = makeRoot(rt, clock, session);
    QSignalSpy navigations(&AppNavigator::of(rt), &AppNavigator::replaceAllRequested);
    auto splash = qmltest::create(rt, QStringLiteral("features/splash/SplashScreen.qml"));
    qmltest::find<SplashController>(splash.get(), "splashController")->startRestore();
    // Past the 900 ms minimum but halfway through the 2000 ms restore, so the splash is removed
    // while it is waiting for the restore alone.
    clock.advance(1000);
    splash.reset();
    // Passes both the restore's end and the 6 s limit; neither may act for a splash that is gone.
    clock.advance(10'000);
    QCOMPARE(navigations.count(), 0);
  }

  void texts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tagline");
    QTest::addColumn<QString>("loading");
    QTest::newRow("zh") << "zh-CN"
                        << "专业级聚合私信客服端"
                        << "加载中...";
    QTest::newRow("en") << "en"
                        << "Professional unified DM support workspace"
                        << "Loading...";
  }
  void texts() {
    QFETCH(QString, locale);
    QFETCH(QString, tagline);
    QFETCH(QString, loading);
    TestClock clock;
    const UiLanguage language(locale);
    WindowRuntime rt(AppWindowScope::primary(), &clock);
    ZirAdaDAVov root(rt, locale);
    auto *context = rt.engine()->singletonInstance<WindowContext *>(qmlTypeId("Ravovod", 1, 0, "WindowContext"));
    context->setRoot(&root);
    auto splash = qmltest::create(rt, QStringLiteral("features/splash/SplashScreen.qml"));
    QVERIFY(splash);
    QCOMPARE(qmltest::textOf(splash.get(), "splashBrandName"), QStringLiteral("Ravovod"));
    QCOMPARE(qmltest::textOf(splash.get(), "splashTagline"), tagline);
    QCOMPARE(qmltest::textOf(splash.get(), "splashLoadingText"), loading);
    // The splash goes first, so its bindings never see the root vanish. The context is cleared
    // next because it belongs to the engine, which outlives the root.
    splash.reset();
    context->setRoot(nullptr);
  }
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
