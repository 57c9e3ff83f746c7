// Signed-in screenshot previews: the window passes the stand-in's puzzle through its
// development control, signs in as the operator the environment names, keeps the locale
// the preview asked for and loads the accounts; without credentials nothing is sent.
#include <QTest>

#include "core/config/app_config.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "main/preview_sign_in.h"
#include "main/zir_ada_davov.h"
#include "session_fixture.h"

using namespace authtest;

class PreviewSignInTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after each test, even a failed one. Without it, credentials set by the
  // sign-in test would still be there for the test that needs them absent.
  void cleanup() {
    qunsetenv("RAVOVOD_PREVIEW_USER");
    qunsetenv("RAVOVOD_PREVIEW_PASSWORD");
    qunsetenv("RAVOVOD_LOCALE");
  }

  void previewNames_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("home") << "home" << true;
    // A screen may carry a state after a hyphen, so home-drawer counts as home. A shared prefix is
    // not enough: homepage is refused.
    QTest::newRow("home state") << "home-drawer" << true;
    QTest::newRow("guard") << "guard" << true;
    QTest::newRow("login") << "login" << false;
    QTest::newRow("login state") << "login-captcha" << false;
    QTest::newRow("homely") << "homepage" << false;
    QTest::newRow("none") << "" << false;
  }
  void previewNames() {
    QFETCH(QString, screen);
    QFETCH(bool, signedIn);
    QCOMPARE(preview::wantsSignedIn(screen), signedIn);
  }

  void signsInThroughThePuzzleAndLoadsAccounts() {
    StandIn standIn;
    TestClock clock(QDateTime::currentMSecsSinceEpoch());
    TestWindow window(clock, AppWindowScope::primary());
    window.runtime->provide<AppConfig>(AppConfig::forOrigin(standIn.server->origin()));
    ZirAdaDAVov root(*window.runtime, QStringLiteral("zh-CN"));
    qputenv("RAVOVOD_PREVIEW_USER", "agent01");
    qputenv("RAVOVOD_PREVIEW_PASSWORD", kAgentPassword.toUtf8());
    // The root is created with zh-CN, so finding English after sign-in shows that the
    // environment's locale won.
    qputenv("RAVOVOD_LOCALE", "en");

    bool done = false;
    // This does not block. The callback sets done when the coroutine ends, which may be later than
    // the moment the operator is signed in.
    QCoro::connect(preview::signIn(&root), this, [&] { done = true; });
    auto *auth = root.holderAs<AuthProvider>(ZirAdaDAVov::Auth);
    auto *accounts = root.holderAs<AccountProvider>(ZirAdaDAVov::Account);
    QTRY_VERIFY_WITH_TIMEOUT(auth->isSignedIn() && accounts->accountCount() > 0, 10000);
    QCOMPARE(auth->username(), QStringLiteral("agent01"));
    // One verification request means the puzzle was passed at the first attempt.
    QCOMPARE(standIn.server->requestsTo(standIn.server->api("/captcha/verify-new")).size(), 1);
    QVERIFY(root.holderAs<AppLocaleProvider>(ZirAdaDAVov::Locale)->isEnglish());
    // Still signed in once the page has settled: no second sign-in.
    for (int i = 0; i < 40 && !done; ++i) {
      // Each round moves the test clock 100 ms and gives the event loop 10 ms of real time, up to
      // 4000 ms on the test clock, stopping early when the coroutine is done.
      clock.advance(100);
      QTest::qWait(10);
    }
    QVERIFY(done);
    QVERIFY(auth->isSignedIn());
    QCOMPARE(standIn.loginCount(), 1);
  }

  void withoutCredentialsNothingIsSent() {
    StandIn standIn;
    TestClock clock(QDateTime::currentMSecsSinceEpoch());
    TestWindow window(clock, AppWindowScope::primary());
    window.runtime->provide<AppConfig>(AppConfig::forOrigin(standIn.server->origin()));
    ZirAdaDAVov root(*window.runtime, QStringLiteral("zh-CN"));
    bool done = false;
    QCoro::connect(preview::signIn(&root), this, [&] { done = true; });
    // The coroutine must finish by itself here, without the clock being advanced.
    QTRY_VERIFY(done);
    QCOMPARE(standIn.loginCount(), 0);
    QVERIFY(!root.holderAs<AuthProvider>(ZirAdaDAVov::Auth)->isSignedIn());
  }
};

QTEST_MAIN(PreviewSignInTest)
#include "tst_preview_sign_in.moc"
