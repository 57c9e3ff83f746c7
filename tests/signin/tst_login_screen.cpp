// The sign-in page against the in-process stand-in: field checks on submit, the attempt
// throttle and its toast, the second input check, the captcha dialog's result, the
// sign-in and what follows it (remember-me, the transition, the refusal's words), the jump
// to the home page for a session that appears while the page is idle, and the layout sizes.
#include <QSignalSpy>
#include <QTest>

#include "core/providers/app_locale_provider.h"
#include "signin_fixture.h"

using namespace signin;

namespace {

// Counts a refused attempt: the captcha dialog answers a token the stand-in does not know.
void refusedAttempt(LoginPage &page, const QString &user = QStringLiteral("agent01"),
                    const QString &password = QStringLiteral("wrong-password")) {
  // Reading the count first lets a test call this several times in a row and still check that each
  // refusal adds exactly one.
  const int before = page.ctl->loginAttempts();
  page.submit(user, password);
  // A failed check in here returns from this helper only; the calling test is marked as failed but
  // runs on.
  QVERIFY(page.ctl->captchaOpen());
  page.ctl->finishCaptcha(QStringLiteral("ct_not_issued"));
  // The refusal comes back through the event loop, so both results are waited for. The second wait
  // matters to callers that submit again, because a press during loading is ignored.
  QTRY_COMPARE(page.ctl->loginAttempts(), before + 1);
  QTRY_VERIFY(!page.ctl->isLoading());
}

}  // namespace

class LoginScreenTest : public QObject {
  Q_OBJECT
 private slots:
  void fieldChecksOnSubmit_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userError");
    QTest::addColumn<QString>("passwordError");
    QTest::newRow("both empty") << "zh-CN"
                                << ""
                                << ""
                                << "请输入用户名"
                                << "请输入密码";
    QTest::newRow("blank name, short password") << "zh-CN"
                                                << "   "
                                                << "12345"
                                                << "请输入用户名"
                                                << "密码至少 6 个字符";
    // The length is taken after trimming: " ab " has four characters but counts as two. An empty
    // expected text means that the field shows no error.
    QTest::newRow("name of two after trim") << "zh-CN"
                                            << " ab "
                                            << "secret1"
                                            << "用户名至少 3 个字符"
                                            << "";
    QTest::newRow("characters") << "zh-CN"
                                << "agent 01"
                                << "secret1"
                                << "用户名只能包含字母、数字和下划线"
                                << "";
    // Four characters pass the length check, so this row reaches the character rule and shows that
    // Chinese letters do not count as letters there.
    QTest::newRow("chinese name") << "zh-CN"
                                  << "客服一号"
                                  << "secret1"
                                  << "用户名只能包含字母、数字和下划线"
                                  << "";
    QTest::newRow("en empty") << "en"
                              << ""
                              << ""
                              << "Enter your username"
                              << "Enter your password";
    QTest::newRow("en short") << "en"
                              << "ab"
                              << "abc"
                              << "Username must be at least 3 characters"
                              << "Password must be at least 6 characters";
    QTest::newRow("en characters") << "en"
                                   << "a.b.c"
                                   << "secret1"
                                   << "Username can only contain letters, numbers, and underscores"
                                   << "";
  }
  void fieldChecksOnSubmit() {
    QFETCH(QString, locale);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, userError);
    QFETCH(QString, passwordError);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, locale);
    LoginPage page(w);
    QVERIFY(page.ctl);
    // The size is fixed before the card is measured, so that both heights belong to the same
    // layout.
    page.page->setProperty("width", 1280);
    page.page->setProperty("height", 800);
    // Nothing shows before a submit.
    page.type("usernameInput", user);
    page.type("passwordInput", password);
    QCOMPARE(page.find("usernameError")->property("visible").toBool(), false);
    const qreal cardHeight = page.find("loginCard")->property("height").toReal();
    page.click("loginButton");
    QCOMPARE(page.text("usernameError"), userError);
    QCOMPARE(page.text("passwordError"), passwordError);
    // The messages' lines were kept free: the card does not move.
    QCOMPARE(page.find("loginCard")->property("height").toReal(), cardHeight);
    QVERIFY(!page.ctl->captchaOpen());
    // One pass of the event loop gives anything the click may have queued a chance to run before
    // the logins are counted.
    QCoreApplication::processEvents();
    QCOMPARE(standIn.loginCount(), 0);
  }

  // A switch of language while the page shows field errors says the errors and the page's
  // own texts again in the new language, and back; the typed values stay.
  void shownTextsFollowALanguageSwitch() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    LoginPage page(w);
    QVERIFY(page.ctl);
    // Both fields break a rule at once, so each round below has two errors to translate.
    page.submit(" ab ", "12345");
    struct Expected {
      QString code, userError, passwordError, welcome;
    };
    // The first round names the language the window already has and must change nothing; the
    // second switches, and the third proves the way back.
    const QList<Expected> rounds = {
        {"zh-CN", "用户名至少 3 个字符", "密码至少 6 个字符", "欢迎回来"},
        {"en", "Username must be at least 3 characters", "Password must be at least 6 characters", "Welcome back"},
        {"zh-CN", "用户名至少 3 个字符", "密码至少 6 个字符", "欢迎回来"},
    };
    for (const Expected &e : rounds) {
      auto switched = authtest::run(w.root->appLocaleProvider()->setLocaleByCode(e.code, false));
      QTRY_VERIFY(switched->settled);
      QCOMPARE(page.text("usernameError"), e.userError);
      QCOMPARE(page.text("passwordError"), e.passwordError);
      QCOMPARE(page.text("loginGreeting"), e.welcome);
      // The controller keeps the name as typed, blanks included; trimming belongs to the checks
      // and must not write back into the field.
      QCOMPARE(page.ctl->username(), QStringLiteral(" ab "));
    }
  }

  // The rows fit a wait of 2 s after one or two attempts and of 5 s * (attempts - 2) from the
  // third on. What is left is cut to whole seconds plus one, so a wait that is still running never
  // reads 0: three attempts 1.5 s ago leave 3.5 s, shown as 4, and 1 ms left is shown as 1. Twenty
  // attempts give 18 * 5 = 90 s, shown as 91.
  void throttleArithmetic_data() {
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("seconds");
    QTest::newRow("first attempt 1.2 s ago") << 1 << 1200 << 1;
    QTest::newRow("first attempt 2 s ago") << 1 << 2000 << 0;
    QTest::newRow("two attempts, just now") << 2 << 0 << 3;  // 2 s remain: 2 whole seconds plus 1
    QTest::newRow("three, 1.5 s ago") << 3 << 1500 << 4;
    QTest::newRow("three, 4.999 s ago") << 3 << 4999 << 1;
    QTest::newRow("three, 5 s ago") << 3 << 5000 << 0;
    QTest::newRow("four, just now") << 4 << 0 << 11;
    QTest::newRow("five, 1 ms ago") << 5 << 1 << 15;
    QTest::newRow("twenty: no upper bound") << 20 << 0 << 91;
  }
  void throttleArithmetic() {
    QFETCH(int, attempts);
    QFETCH(int, elapsedMs);
    QFETCH(int, seconds);
    // A fixed time keeps the wall clock out of the sums; the function gets both moments as
    // arguments.
    const qint64 now = 1'765'000'000'000LL;
    QCOMPARE(LoginScreenController::throttleWaitSeconds(attempts, now - elapsedMs, now), seconds);
    // Without a time of a last attempt there is nothing to wait for, whatever the count says.
    QCOMPARE(LoginScreenController::throttleWaitSeconds(attempts, std::nullopt, now), 0);
  }

  void throttleToastAfterRefusals_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zh") << "zh-CN"
                        << "请等待 4 秒后再试";
    QTest::newRow("en") << "en"
                        << "Please wait 4 seconds before trying again";
  }
  void throttleToastAfterRefusals() {
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, locale);
    LoginPage page(w);
    // Each refusal must itself get past the throttle, so the clock moves on by the full 2 s after
    // the first and the second. It stands still after the third, which makes that moment the start
    // of the 5 s wait.
    for (int i = 0; i < 3; ++i) {
      refusedAttempt(page);
      clock.advance(i < 2 ? 2000 : 0);  // the 2 s wait between the first three
    }
    QCOMPARE(page.ctl->loginAttempts(), 3);
    QCOMPARE(standIn.loginCount(), 3);
    // 1.5 s of the 5 s are over, so 3.5 s remain and the toast has to say 4.
    clock.advance(1500);
    page.submit("agent01", "wrong-password");
    QVERIFY(!page.ctl->captchaOpen());
    QCOMPARE(w.toast().kind(), QStringLiteral("warning"));
    QCOMPARE(w.toast().message(), expected);
    QCOMPARE(w.toast().durationMs(), 4000);
    // After the 5 s the next submit opens the captcha again.
    clock.advance(3500);
    // 1500 + 3500 ms is exactly the 5 s since the third refusal, so the blocked press in between
    // neither counted as an attempt nor restarted the wait.
    page.submit("agent01", "wrong-password");
    QVERIFY(page.ctl->captchaOpen());
    page.ctl->cancelCaptcha();
  }

  void secondCheckRefusesBeforeTheCaptcha() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    LoginPage page(w);
    // Nine characters satisfy the field rule for length, so no field error shows. The tab inside
    // is caught by the second check, which answers with a toast and still comes before the
    // captcha.
    page.submit("agent01", QStringLiteral("pass\tword"));
    QVERIFY(page.text("passwordError").isEmpty());
    QVERIFY(!page.ctl->captchaOpen());
    // InputValidator's messages stay Chinese in both languages.
    QCOMPARE(w.toast().kind(), QStringLiteral("warning"));
    QCOMPARE(w.toast().message(), QStringLiteral("密码包含非法字符"));
    QCOMPARE(w.toast().durationMs(), 4000);
  }

  void closedCaptchaNeitherCountsNorClears() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    LoginPage page(w);
    page.submit("agent01", "secret-pw");
    QVERIFY(page.ctl->captchaOpen());
    // The dialog object is looked up with a wait of its own, since the controller's flag is set by
    // the submit itself while the dialog may follow later.
    QTRY_VERIFY(page.find("captchaDialog"));
    page.click("captchaCancelButton");
    QTRY_VERIFY(!page.ctl->captchaOpen());
    QTRY_VERIFY(!page.find("captchaDialog"));
    QCOMPARE(page.ctl->loginAttempts(), 0);
    QCOMPARE(page.find("passwordInput")->property("text").toString(), QStringLiteral("secret-pw"));
    // Closing the dialog ends the attempt on the page; no login request goes out.
    QCOMPARE(standIn.loginCount(), 0);
    // No throttle either: the next submit opens the dialog at once.
    page.click("loginButton");
    QVERIFY(page.ctl->captchaOpen());
    page.ctl->cancelCaptcha();
  }

  void refusalEmptiesPasswordKeepsName() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    LoginPage page(w);
    refusedAttempt(page, "agent01", "secret-pw");
    QCOMPARE(page.find("passwordInput")->property("text").toString(), QString());
    QCOMPARE(page.find("usernameInput")->property("text").toString(), QStringLiteral("agent01"));
    // The controller holds the password only for the attempt, so it must be gone once the refusal
    // is in, just like the text in the field.
    QVERIFY(!page.ctl->hasPendingPassword());
    QVERIFY(page.find("usernameInput")->property("enabled").toBool());
  }

  // The title column also picks the kind of feedback: a row with an empty title expects a toast,
  // the others a dialog. The text is either the server's words or the page's own, depending on the
  // error type.
  void refusalFeedback_data() {
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("kind");  // toast kind, or dialog type
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("danger");
    QTest::newRow("captcha required") << QByteArray(R"({"error_type":"captcha_required"})") << "zh-CN"
                                      << "warning"
                                      << ""
                                      << "请先完成滑动验证" << false;
    QTest::newRow("captcha invalid") << QByteArray(R"({"error_type":"captcha_invalid"})") << "zh-CN"
                                     << "error"
                                     << ""
                                     << "验证码已失效，请重新验证" << false;
    // 90 minutes are told as whole hours, rounded down to 1. The next row has 0 minutes, so the 45
    // seconds are used instead.
    QTest::newRow("locked 90 min")
        << QByteArray(R"({"error_type":"account_locked","details":{"remaining_minutes":90,"remaining_seconds":5400}})")
        << "zh-CN"
        << "confirm"
        << "账号已被锁定"
        << "由于多次登录失败，账号已被临时锁定，请约1小时后再试" << true;
    QTest::newRow("locked 45 s en")
        << QByteArray(R"({"error_type":"account_locked","details":{"remaining_minutes":0,"remaining_seconds":45}})")
        << "en"
        << "confirm"
        << "Account locked"
        << "Too many failed sign-in attempts. This account is temporarily locked. Try again in 45 second(s)." << true;
    QTest::newRow("ip blocked") << QByteArray(R"({"error_type":"ip_blocked"})") << "zh-CN"
                                << "confirm"
                                << "IP地址被限制"
                                << "当前网络环境访问受限\n\nIT 支持 it-support@ravovod.example" << true;
    // A null user_message counts as absent and the page's own sentence in the window's language
    // stands in for it. The contact line is added after an empty line.
    QTest::newRow("inactive en")
        << QByteArray(R"({"error_type":"account_inactive","user_message":null})") << "en"
        << "confirm"
        << "Account status issue"
        << "Account status issue. Contact your administrator.\n\n客服主管 supervisor01@ravovod.example" << false;
    // With 2 attempts left the refusal becomes a dialog that warns of the lock; with 3 left, as in
    // the next row, a plain toast is enough.
    QTest::newRow("credentials, 2 left") << QByteArray(R"({"error_type":"invalid_credentials"})") << "zh-CN"
                                         << "info"
                                         << "登录失败"
                                         << QString::fromUtf8(
                                                "用户名或密码错误\n\n\u26A0\uFE0F 再失败 2 次账号将被锁定 15 分钟")
                                         << false;
    QTest::newRow("credentials, 3 left") << QByteArray(R"({"error_type":"invalid_credentials","remaining_attempts":3})")
                                         << "zh-CN"
                                         << "error"
                                         << ""
                                         << "用户名或密码错误" << false;
    // The title follows the window's language, but the message stays Chinese in an English window.
    QTest::newRow("system error") << QByteArray(R"({"error_type":"system_error"})") << "en"
                                  << "info"
                                  << "System error"
                                  << "系统繁忙，请稍后重试" << false;
    // An unknown type falls back to an error toast, and an empty user_message is replaced by the
    // general text.
    QTest::newRow("unknown type") << QByteArray(R"({"error_type":"quota","user_message":""})") << "en"
                                  << "error"
                                  << ""
                                  << "Login failed. Please try again later." << false;
  }
  void refusalFeedback() {
    QFETCH(QByteArray, refusal);
    QFETCH(QString, locale);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, danger);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, locale);
    LoginPage page(w);
    QVERIFY(postControl(standIn, "/__dev/auth/login-refusals", refusal));
    refusedAttempt(page);
    if (title.isEmpty()) {
      QCOMPARE(w.toast().kind(), kind);
      QCOMPARE(w.toast().message(), text);
      // Toasts for a structured refusal last 3 s, while those of the throttle, the second check
      // and the keyword message last 4 s.
      QCOMPARE(w.toast().durationMs(), 3000);
      QVERIFY(w.dialogs().dialogs().isEmpty());
    } else {
      // Only the newest dialog is compared. A system error asks a second question later, but that
      // needs the clock to move, and it does not move here.
      const QVariantMap dialog = lastDialog(w);
      QCOMPARE(dialog.value("type").toString(), kind);
      QCOMPARE(dialog.value("title").toString(), title);
      QCOMPARE(dialog.value("content").toString(), text);
      QCOMPARE(dialog.value("danger").toBool(), danger);
    }
    QVERIFY(page.ctl->errorMessage().isEmpty());  // the structured road keeps no keyword text
  }

  void systemErrorAsksToRetryTwoSecondsLater() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    LoginPage page(w);
    QVERIFY(postControl(standIn, "/__dev/auth/login-refusals", R"({"error_type":"system_error"})"));
    refusedAttempt(page);
    QCOMPARE(w.dialogs().dialogs().size(), 1);
    // One millisecond short of the 2 s only the error dialog exists; the next advance reaches the
    // limit exactly and adds the question. No event loop wait is needed, as the clock runs the due
    // work itself.
    clock.advance(1999);
    QCOMPARE(w.dialogs().dialogs().size(), 1);
    clock.advance(1);
    QCOMPARE(w.dialogs().dialogs().size(), 2);
    const QVariantMap retry = lastDialog(w);
    QCOMPARE(retry.value("title").toString(), QStringLiteral("登录失败"));
    QCOMPARE(retry.value("content").toString(), QStringLiteral("是否重新尝试登录？"));
    QCOMPARE(retry.value("confirmLabel").toString(), QStringLiteral("重试"));
    // The refusal has already emptied the field, so new text is typed to make the effect of the
    // answer visible.
    page.type("passwordInput", "typed-again");
    // Confirming empties the password again, so that the retry starts from a fresh entry. The
    // answer finds its dialog by id.
    w.dialogs().answer(retry.value("id").toInt(), QStringLiteral("confirm"));
    QCOMPARE(page.find("passwordInput")->property("text").toString(), QString());
  }

  void leavingBeforeTheRetryQuestionSuppressesIt() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    // Held by pointer so that the page can go while the window and its dialogs live on.
    auto page = std::make_unique<LoginPage>(w);
    QVERIFY(postControl(standIn, "/__dev/auth/login-refusals", R"({"error_type":"system_error"})"));
    refusedAttempt(*page);
    page.reset();
    // 5 s is well past the 2 s delay. The one dialog left is the error itself, which the window's
    // helper holds and which outlives the page.
    clock.advance(5000);
    QCOMPARE(w.dialogs().dialogs().size(), 1);
  }

  void failureWithoutBodyGivesTheKeywordMessage() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    LoginPage page(w);
    // A plain-text 502 carries no error_type, so the page cannot take the structured road and has
    // to derive its message another way.
    standIn.server->script("POST", standIn.server->api("/auth/cs-workstation/login"),
                           devbackend::Reply::raw(502, QByteArray("bad gateway"), "text/plain"), 1);
    refusedAttempt(page);
    QCOMPARE(w.toast().kind(), QStringLiteral("error"));
    QCOMPARE(w.toast().durationMs(), 4000);
    QCOMPARE(w.toast().message(), QStringLiteral("Sign-in failed. Please try again later."));
    // On this road the controller keeps the text as well, and it must be the same one the toast
    // shows.
    QCOMPARE(page.ctl->errorMessage(), w.toast().message());
  }

  void rememberMeKeys() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    {
      LoginPage page(w);
      QVERIFY(!page.ctl->rememberMe());
      page.click("rememberMe");
      QVERIFY(page.ctl->rememberMe());
      QTRY_COMPARE(w.prefs().getBool(LoginScreenController::kRememberMeKey), std::optional<bool>(true));
      // Ticking the box stores the flag alone; the name is written only by a successful sign-in.
      QVERIFY(!w.prefs().containsKey(LoginScreenController::kRememberedUsernameKey));
      // A successful sign-in with blanks around the name stores the trimmed name.
      QSignalSpy navigations(&w.navigator(), &AppNavigator::replaceAllRequested);
      page.submit(QStringLiteral("  agent01  "), authtest::kAgentPassword);
      QVERIFY(page.ctl->captchaOpen());
      page.ctl->finishCaptcha(SessionSolver::solve(w, standIn));
      QTRY_COMPARE(navigations.count(), 1);
      QCOMPARE(navigations.first().first().toString(), QStringLiteral("loginSuccess"));
      // Read without waiting, so the name has to be stored by the time the change of page is
      // requested.
      QCOMPARE(w.prefs().getString(LoginScreenController::kRememberedUsernameKey),
               std::optional<QString>(QStringLiteral("agent01")));
      QVERIFY(page.ctl->isLoading());  // stays set during the change of page
      QVERIFY(!page.ctl->hasPendingPassword());
      QCOMPARE(page.ctl->loginAttempts(), 0);
    }
    {
      // Reopening fills the name; turning remember-me off removes it at once.
      LoginPage page(w);
      QTRY_COMPARE(page.find("usernameInput")->property("text").toString(), QStringLiteral("agent01"));
      QVERIFY(page.ctl->rememberMe());
      page.click("rememberMe");
      QTRY_VERIFY(!w.prefs().containsKey(LoginScreenController::kRememberedUsernameKey));
      // Turning the option off stores false rather than removing the key. There is no wait here,
      // so the flag must be written by the time the name is gone.
      QCOMPARE(w.prefs().getBool(LoginScreenController::kRememberMeKey), std::optional<bool>(false));
    }
  }

  void lateSessionOpensHomeOnce() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    LoginPage page(w);
    // The spy is set up before the session arrives, or an early request to navigate could be
    // missed.
    QSignalSpy navigations(&w.navigator(), &AppNavigator::replaceAllRequested);
    // A session arrives while the page is idle (a late restore or a hand-over).
    auto done = authtest::run(w.auth().login("agent01", authtest::kAgentPassword, SessionSolver::solve(w, standIn)));
    QTRY_VERIFY(done->settled);
    QVERIFY(done->error.isEmpty());
    QTRY_COMPARE(navigations.count(), 1);
    QCOMPARE(navigations.first().first().toString(), QStringLiteral("home"));
    w.auth().refresh();  // further change notices
    // A second navigation that must not happen cannot be waited for, so a short real pause gives
    // it time to show up.
    QTest::qWait(50);
    QCOMPARE(navigations.count(), 1);
    QVERIFY(page.ctl->hasNavigated());
  }

  void slowRequestHoldsThePasswordOnlyInMemory() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    LoginPage page(w);
    // The reply is held back by 300 ms to leave time for the checks made while the request is
    // under way.
    standIn.server->script(
        "POST", standIn.server->api("/auth/cs-workstation/login"),
        devbackend::Reply::json(401, boost::json::object{{"error_type", "invalid_credentials"}}).withDelay(300), 1);
    page.submit("agent01", "secret-pw");
    page.ctl->finishCaptcha(QStringLiteral("ct_any"));
    QTRY_VERIFY(page.ctl->isLoading());
    // The password moves from the field into the controller for the length of the request, and the
    // form is locked meanwhile.
    QVERIFY(page.ctl->hasPendingPassword());
    QCOMPARE(page.find("passwordInput")->property("text").toString(), QString());
    QVERIFY(!page.find("usernameInput")->property("enabled").toBool());
    QVERIFY(!page.find("loginButton")->property("enabled").toBool());
    // A second press while the request runs sends nothing.
    page.type("passwordInput", "another-pw");
    // The click helper invokes the button's signal directly, which a disabled button does not
    // stop. So this tests the controller's own guard, not just the enabled property.
    page.click("loginButton");
    QVERIFY(!page.ctl->captchaOpen());
    QTRY_VERIFY(!page.ctl->isLoading());
    QVERIFY(!page.ctl->hasPendingPassword());
    // The count is read after loading has ended, when a second login would have shown.
    QCOMPARE(standIn.loginCount(), 1);
  }

  // A height below 950 is compact and a width above 600 counts as wide. Both act on the card
  // inset: 36 for regular and wide, 32 for regular and narrow, and 6 less when compact, giving 30
  // and 26. Of the compact rows only the one 700 high scrolls.
  void layoutMetrics_data() {
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<bool>("scrollable");
    QTest::addColumn<double>("sides");
    QTest::addColumn<double>("topBottom");
    QTest::addColumn<double>("cardInset");
    QTest::addColumn<double>("logoSize");
    QTest::addColumn<double>("headerGap");
    QTest::newRow("900 high, wide") << 900.0 << 1280.0 << true << false << 48.0 << 18.0 << 30.0 << 88.0 << 28.0;
    QTest::newRow("700 high") << 700.0 << 1280.0 << true << true << 48.0 << 18.0 << 30.0 << 88.0 << 28.0;
    QTest::newRow("960 high") << 960.0 << 1280.0 << false << false << 48.0 << 24.0 << 36.0 << 96.0 << 40.0;
    // 600 itself is still narrow, with sides of 24; the last row shows 601 as wide, with 48.
    QTest::newRow("width exactly 600") << 960.0 << 600.0 << false << false << 24.0 << 24.0 << 32.0 << 96.0 << 40.0;
    QTest::newRow("narrow compact") << 800.0 << 500.0 << true << false << 24.0 << 18.0 << 26.0 << 88.0 << 28.0;
    QTest::newRow("950 is regular") << 950.0 << 601.0 << false << false << 48.0 << 24.0 << 36.0 << 96.0 << 40.0;
  }
  void layoutMetrics() {
    QFETCH(double, height);
    QFETCH(double, width);
    QFETCH(bool, compact);
    QFETCH(bool, scrollable);
    QFETCH(double, sides);
    QFETCH(double, topBottom);
    QFETCH(double, cardInset);
    QFETCH(double, logoSize);
    QFETCH(double, headerGap);
    // The height comes first and the width second; both are doubles, so swapped arguments would
    // compile.
    const LoginLayoutMetrics m = LoginLayoutMetrics::resolve(height, width);
    QCOMPARE(m.compact, compact);
    QCOMPARE(m.scrollable, scrollable);
    QCOMPARE(m.outerInsetX, sides);
    QCOMPARE(m.outerInsetY, topBottom);
    QCOMPARE(m.cardInset, cardInset);
    QCOMPARE(m.logoSize, logoSize);
    QCOMPARE(m.headerGap, headerGap);
    // These two sizes depend on compactness alone and are derived here instead of taking up
    // columns.
    QCOMPARE(m.logoFrameSize, compact ? 112.0 : 124.0);
    QCOMPARE(m.badgeGap, compact ? 18.0 : 24.0);
  }

  void themeButtonOffersTheOtherMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("after");
    QTest::newRow("light") << "light"
                           << "切换到深色模式"
                           << "dark";
    QTest::newRow("dark") << "dark"
                          << "切换到浅色模式"
                          << "light";
    QTest::newRow("system") << "system"
                            << "切换到深色模式"
                            << "light";
  }
  void themeButtonOffersTheOtherMode() {
    QFETCH(QString, mode);
    QFETCH(QString, tooltip);
    QFETCH(QString, after);
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    QObject *theme = w.root->holder(ZirAdaDAVov::Theme);
    QMetaObject::invokeMethod(theme, "chooseThemeMode", Q_ARG(QString, mode));
    // The mode has to be in effect before the page is made, as the tooltip below is read without
    // waiting.
    QTRY_COMPARE(w.root->themeMode(), mode);
    LoginPage page(w);
    QCOMPARE(page.find("themeButton")->property("tooltip").toString(), tooltip);
    page.click("themeButton");
    QTRY_COMPARE(w.root->themeMode(), after);
  }

  void captchaPreviewOpensTheDialogItself() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    // The preview is set before the page exists, so the page opens the dialog on its own, without
    // a submit.
    w.root->setPreview(QStringLiteral("login-captcha"), QString());
    LoginPage page(w);
    QTRY_VERIFY(page.find("captchaDialog"));
    QCOMPARE(page.text("captchaTitle"), QStringLiteral("Security verification"));
    QVERIFY(!page.ctl->captchaOpen());  // no sign-in is waiting for it
    page.click("captchaCancelButton");
    QTRY_VERIFY(!page.find("captchaDialog"));
  }

  void eyeButtonWorksWhileLoading() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    LoginPage page(w);
    QObject *input = page.find("passwordInput");
    QCOMPARE(input->property("echoMode").toInt(), 2);  // TextInput.Password
    // The password starts hidden, so this first click shows it and the one during loading hides it
    // again.
    page.click("obscureToggle");
    QCOMPARE(input->property("echoMode").toInt(), 0);  // TextInput.Normal
    standIn.server->script(
        "POST", standIn.server->api("/auth/cs-workstation/login"),
        devbackend::Reply::json(401, boost::json::object{{"error_type", "invalid_credentials"}}).withDelay(300), 1);
    page.submit("agent01", "secret-pw");
    page.ctl->finishCaptcha(QStringLiteral("ct_any"));
    QTRY_VERIFY(page.ctl->isLoading());
    // The field is already empty here, but the button must still switch the mode, so the
    // controller's flag is checked.
    page.click("obscureToggle");
    QVERIFY(page.ctl->obscurePassword());
    // Remember-me and the forgot-password link wait for the request.
    page.click("rememberMe");
    page.click("forgotPassword");
    QVERIFY(!page.ctl->rememberMe());
    QVERIFY(w.dialogs().dialogs().isEmpty());
    QTRY_VERIFY(!page.ctl->isLoading());
  }

  void forgotPasswordDialog() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    LoginPage page(w);
    page.click("forgotPassword");
    // The dialog is there as soon as the click returns. If none had been opened, lastDialog would
    // give an empty map and the first comparison would fail.
    const QVariantMap dialog = lastDialog(w);
    QCOMPARE(dialog.value("type").toString(), QStringLiteral("info"));
    QCOMPARE(dialog.value("title").toString(), QStringLiteral("Forgot password"));
    QCOMPARE(dialog.value("confirmLabel").toString(), QStringLiteral("Got it"));
    // Only the opening and the start of the numbered list are fixed; the contacts after it may
    // change.
    QVERIFY(dialog.value("content").toString().startsWith("If you forgot your password, please contact:\n\n1. "));
  }
};

// Loading the QML page needs an application with GUI support, so the guiless main would not do
// here.
QTEST_MAIN(LoginScreenTest)
#include "tst_login_screen.moc"
