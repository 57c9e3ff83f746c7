// The "signed in" cover after a sign-in, on the window clock: the home page is built at
// once under it, the bar and steps follow the time alone, the dismissal starts at 900 ms
// and runs once, and the home page takes no input until the cover is gone at 1220 ms.
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "features/auth/login_success_transition_controller.h"
#include "signin_fixture.h"

using namespace signin;

class LoginSuccessTransitionTest : public QObject {
  Q_OBJECT

  // The screen made in `w`'s engine and shown filling `window` (1000 x 700).
  static std::unique_ptr<QObject> showCover(SignInWindow &w, QQuickWindow &window) {
    auto screen = qmltest::create(*w.runtime, QStringLiteral("features/auth/LoginSuccessTransitionScreen.qml"));
    auto *item = qobject_cast<QQuickItem *>(screen.get());
    if (!item) return nullptr;
    window.resize(1000, 700);
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(1000, 700));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return nullptr;
    return screen;
  }
 private slots:
  void barAndSteps_data() {
    QTest::addColumn<double>("p");
    QTest::addColumn<bool>("dismissing");
    QTest::addColumn<double>("bar");
    QTest::addColumn<int>("active");
    QTest::newRow("start") << 0.0 << false << 0.18 << 0;
    QTest::newRow("quarter") << 0.25 << false << 0.365 << 1;
    QTest::newRow("just below half") << 0.49 << false << 0.5426 << 1;
    QTest::newRow("end") << 1.0 << false << 0.92 << 3;
    QTest::newRow("dismissing early") << 0.3 << true << 1.0 << 3;
  }
  void barAndSteps() {
    QFETCH(double, p);
    QFETCH(bool, dismissing);
    QFETCH(double, bar);
    QFETCH(int, active);
    QVERIFY(qAbs(LoginSuccessTransitionController::barValueFor(p, dismissing) - bar) < 1e-9);
    QCOMPARE(LoginSuccessTransitionController::activeStepFor(p, dismissing), active);
  }

  void timeline() {
    TestClock clock;
    LoginSuccessTransitionController c;
    c.setClock(&clock);
    c.start();
    QCOMPARE(c.cardOpacity(), 0.0);
    QCOMPARE(c.barValue(), 0.18);
    QCOMPARE(c.stepState(0), QStringLiteral("active"));
    QCOMPARE(c.stepState(1), QStringLiteral("waiting"));
    clock.advance(650);
    QCOMPARE(c.cardOpacity(), 1.0);
    QCOMPARE(c.cardScale(), 1.0);
    QCOMPARE(c.cardSlide(), 0.0);
    clock.advance(249);
    QVERIFY(!c.isDismissing());
    QVERIFY(c.barValue() < 1.0);
    clock.advance(1);  // 900 ms: full bar, every step done
    QVERIFY(c.isDismissing());
    QCOMPARE(c.barValue(), 1.0);
    for (int i = 0; i < 4; ++i) QCOMPARE(c.stepState(i), QStringLiteral("done"));
    QCOMPARE(c.overlayOpacity(), 1.0);
    clock.advance(160);
    QVERIFY(c.overlayOpacity() > 0 && c.overlayOpacity() < 1);
    c.dismissOverlay();  // a second dismissal does nothing
    QCOMPARE(c.dismissCount(), 1);
    clock.advance(159);
    QVERIFY(c.showOverlay());
    clock.advance(1);  // 1220 ms
    QVERIFY(!c.showOverlay());
    c.dismissOverlay();
    QCOMPARE(c.dismissCount(), 1);
  }

  void stoppedScreenIgnoresLateSteps() {
    TestClock clock;
    LoginSuccessTransitionController c;
    c.setClock(&clock);
    c.start();
    clock.advance(500);
    c.stop();
    clock.advance(2000);
    QVERIFY(!c.isDismissing());
    QVERIFY(c.showOverlay());
    QCOMPARE(clock.activeTimerCount(), 0);
  }

  void homeTakesNoInputUntilTheCoverIsGone() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    QQuickWindow window;
    auto screen = showCover(w, window);
    QVERIFY(screen);

    // The home page exists at once, below the cover.
    QObject *home = qmltest::find(screen.get(), "transitionHome");
    QVERIFY(home);
    QTRY_VERIFY(qmltest::find(screen.get(), "homeShell"));
    QCOMPARE(qmltest::textOf(screen.get(), "transitionHeadline"), QStringLiteral("Signed in"));
    QVERIFY(!home->property("enabled").toBool());
    // A click in the middle lands on the cover, not on the home page.
    QQuickItem *homeItem = qobject_cast<QQuickItem *>(home);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(500, 350));
    QTest::keyClick(&window, Qt::Key_Tab);
    QVERIFY(!homeItem->hasActiveFocus());

    clock.advance(900);
    QCOMPARE(qmltest::find(screen.get(), "transitionStep2")->property("stepState").toString(), QStringLiteral("done"));
    QCOMPARE(qmltest::find(screen.get(), "transitionBar")->property("value").toDouble(), 1.0);
    clock.advance(319);
    QVERIFY(!home->property("enabled").toBool());
    QVERIFY(qmltest::find(screen.get(), "transitionOverlay")->property("visible").toBool());
    clock.advance(1);  // 1220 ms
    QVERIFY(home->property("enabled").toBool());
    QVERIFY(!qmltest::find(screen.get(), "transitionOverlay")->property("visible").toBool());
    QTRY_COMPARE(w.navigator().currentScreen(), QStringLiteral("home"));
  }

  // The chips as the card shows them follow the time line: the first active at once, the
  // active step moving on with the progress (a chip before it done), every chip done from
  // the dismissal at 900 ms. (Compiled, a binding that read the time line without passing it
  // on kept the chips as they were first drawn.)
  void theStepChipsFollowTheTimeLine() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    QQuickWindow window;
    auto screen = showCover(w, window);
    QVERIFY(screen);
    auto *ctl = qobject_cast<LoginSuccessTransitionController *>(qmltest::find(screen.get(), "transitionController"));
    QVERIFY(ctl);
    auto shown = [&] {
      QStringList states;
      for (int i = 0; i < 4; ++i)
        states << qmltest::find(screen.get(), QStringLiteral("transitionStep%1").arg(i))->property("stepState").toString();
      return states;
    };
    auto expected = [&] {
      QStringList states;
      for (int i = 0; i < 4; ++i) states << ctl->stepState(i);
      return states;
    };
    QCOMPARE(shown(), (QStringList{"active", "waiting", "waiting", "waiting"}));
    QSet<int> activeSeen{0};
    for (int ms = 0; ms < 900; ms += 50) {
      clock.advance(50);
      QCOMPARE(shown(), expected());
      if (!ctl->isDismissing()) activeSeen.insert(ctl->activeStep());
    }
    // Before the dismissal the progress reached a later step than the first: a chip showed done.
    QVERIFY2(activeSeen.size() > 1, "the active step never moved on before the dismissal");
    QVERIFY(ctl->isDismissing());
    QCOMPARE(shown(), (QStringList{"done", "done", "done", "done"}));
  }

  void cardMargins_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("cardWidth");
    QTest::newRow("wide") << 1000 << 560.0;
    QTest::newRow("below 720") << 700 << 560.0;
    QTest::newRow("below 540") << 500 << 460.0;
  }
  void cardMargins() {
    QFETCH(int, width);
    QFETCH(double, cardWidth);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    auto screen = qmltest::create(*w.runtime, QStringLiteral("features/auth/LoginSuccessTransitionScreen.qml"),
                                  {{"width", width}, {"height", 700}});
    QVERIFY(screen);
    QObject *card = qmltest::find(screen.get(), "transitionCard");
    QCOMPARE(card->property("width").toDouble(), cardWidth);
    QCOMPARE(card->property("sideMargin").toDouble(), width >= 720 ? 40.0 : 20.0);
    QCOMPARE(card->property("padX").toDouble(), width < 540 ? 24.0 : 32.0);
  }
};

QTEST_MAIN(LoginSuccessTransitionTest)
#include "tst_login_success_transition.moc"
