// A whole sign-in as a person does it, against the in-process stand-in: the window's shell
// opens the splash, which hands over to the sign-in page; the demo operator is typed, the
// sign-in button pressed, the stand-in's real slide puzzle solved by dragging the knob with
// the mouse, and the window lands on the home page under the "signed in" cover.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "signin_fixture.h"
#include "features/auth/slide_captcha_controller.h"

using namespace signin;

namespace {

void typeText(QWindow *window, const QString &text) {
  for (QChar c : text) QTest::keyClick(window, c.toLatin1());
}

QPoint centerOf(QObject *object) {
  auto *item = qobject_cast<QQuickItem *>(object);
  if (!item) return {};
  return qmltest::centreInScene(item);
}

}  // namespace

class SignInEndToEndTest : public QObject {
  Q_OBJECT
 private slots:
  void signsInByMouseAndKeyboard() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "zh-CN");
    auto shell = qmltest::create(*w.runtime, QStringLiteral("main/AppShell.qml"));
    QVERIFY(shell);
    QQuickWindow window;
    window.resize(1280, 800);
    auto *shellItem = qobject_cast<QQuickItem *>(shell.get());
    shellItem->setParentItem(window.contentItem());
    shellItem->setSize(QSizeF(1280, 800));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The splash finds no session and opens the sign-in page.
    QTRY_VERIFY(qmltest::find(shell.get(), "splashScreen"));
    clock.advance(900);
    QTRY_VERIFY(qmltest::find(shell.get(), "loginController"));
    auto *page = qmltest::find(shell.get(), "loginScreen");
    QTRY_COMPARE(page->property("opacity").toDouble(), 1.0);  // the page transition is over
    clock.advance(800);                                       // the card's entrance

    // Type the demo operator.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centerOf(qmltest::find(shell.get(), "usernameInput")));
    typeText(&window, QStringLiteral("agent01"));
    QTest::keyClick(&window, Qt::Key_Return);  // moves on to the password
    typeText(&window, authtest::kAgentPassword);
    QCOMPARE(qmltest::find(shell.get(), "usernameInput")->property("text").toString(), QStringLiteral("agent01"));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centerOf(qmltest::find(shell.get(), "loginButton")));

    // The captcha dialog with the stand-in's puzzle.
    QTRY_VERIFY(qmltest::find(shell.get(), "slideCaptchaController"));
    auto *puzzle = qmltest::find<SlideCaptchaController>(shell.get(), "slideCaptchaController");
    QTRY_VERIFY(puzzle->hasChallenge() && !puzzle->isLoading());
    clock.advance(300);  // the dialog's entrance
    QCoreApplication::processEvents();
    int gapX = -1;
    QMetaObject::invokeMethod(standIn.family(), "captchaAnswer", Q_RETURN_ARG(int, gapX),
                              Q_ARG(QString, puzzle->challenge()->sessionId));
    QVERIFY(gapX > 0);

    // Drag the knob by the gap's distance, in a few pointer moves.
    const QPoint start = centerOf(qmltest::find(shell.get(), "captchaKnob"));
    const int distance = qRound(gapX * puzzle->scale());
    QTest::mousePress(&window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 8; ++step) {
      QTest::mouseMove(&window, start + QPoint(distance * step / 8, (step % 3) - 1));
      clock.advance(60);
    }
    QTest::mouseRelease(&window, Qt::LeftButton, {}, start + QPoint(distance, 0));
    QVERIFY(puzzle->track().size() >= 8);  // one point per pointer move
    QTRY_VERIFY(puzzle->isVerified());
    // The rest needs no pointer: stop drawing frames (the software renderer under the
    // sanitizers would spend most of the test repainting the home page).
    window.hide();

    // 300 ms to tell the dialog, 800 ms more to close it; then the sign-in request.
    clock.advance(1100);
    QTRY_VERIFY(qmltest::find(shell.get(), "loginSuccessTransition"));
    QCOMPARE(standIn.loginCount(), 1);
    QVERIFY(w.auth().isSignedIn());
    QCOMPARE(w.auth().username(), QStringLiteral("agent01"));

    // The home page under the cover; usable once the cover is gone.
    QTRY_VERIFY(qmltest::find(shell.get(), "homeShell"));
    clock.advance(1220);
    QTRY_VERIFY(!qmltest::find(shell.get(), "transitionOverlay")->property("visible").toBool());
    QVERIFY(qmltest::find(shell.get(), "transitionHome")->property("enabled").toBool());
    QCOMPARE(w.navigator().currentScreen(), QStringLiteral("home"));
  }
};

QTEST_MAIN(SignInEndToEndTest)
#include "tst_signin_end_to_end.moc"
