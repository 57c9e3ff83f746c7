// Reading a refused sign-in back from its failure text, the messages in both languages,
// the dispatch to toasts and dialogs, the input checks and the logo choice.
#include <QTest>

#include "core/models/login_error_handler.h"
#include "core/utils/app_exception.h"
#include "core/utils/brand_constants.h"
#include "core/utils/input_validator.h"
#include "test_language.h"

using namespace LoginErrorHandling;

namespace {

// Records what the handler asked the screen to show; scheduled steps run on demand.
class RecordingPresenter : public CSLoginErrorPresenter {
 public:
  // One line per call in the order of the calls, with kind, duration or title, and text, so a test
  // can compare the whole output at once.
  QStringList shown;
  // The dialogs' callbacks are kept unanswered. A test presses a button by calling one with true
  // for confirm or false for cancel.
  QList<std::function<void(bool)>> confirmResults;
  // Delay in milliseconds and the step itself. Nothing here runs on its own, so no test waits for
  // real time.
  QList<QPair<int, std::function<void()>>> scheduled;
  // The answer isShown() gives; a test sets it to false to act as if the user had left the screen.
  bool screenShown = true;

  void showWarningToast(const QString &text, int ms) override {
    shown << QStringLiteral("warning-toast %1 %2").arg(ms).arg(text);
  }
  void showErrorToast(const QString &text, int ms) override {
    shown << QStringLiteral("error-toast %1 %2").arg(ms).arg(text);
  }
  void showInfoDialog(const QString &title, const QString &text, const QString &button) override {
    shown << QStringLiteral("info [%1] %2 <%3>").arg(title, text, button);
  }
  // A dangerous dialog is recorded as "confirm!" and an ordinary one as "confirm", so the flag is
  // compared along with the text.
  void showConfirmDialog(const QString &title, const QString &text, const QString &cancel, const QString &confirm,
                         bool danger, std::function<void(bool)> onResult) override {
    shown << QStringLiteral("confirm%1 [%2] %3 <%4|%5>").arg(danger ? "!" : "", title, text, cancel, confirm);
    confirmResults << onResult;
  }
  bool isShown() const override { return screenShown; }
  void schedule(int ms, std::function<void()> fn) override { scheduled << qMakePair(ms, fn); }
};

// Logs which callbacks the handler invoked and with what argument. The lambdas capture this, so
// the object has to outlive the callbacks it hands out.
struct Calls {
  QStringList log;
  CSLoginErrorCallbacks callbacks() {
    CSLoginErrorCallbacks c;
    c.onCaptchaRefresh = [this] { log << "refresh"; };
    c.onAccountLocked = [this](qint64 s) { log << QStringLiteral("locked %1").arg(s); };
    c.onContactSupport = [this](const QString &who) { log << "contact " + who; };
    c.onRetry = [this] { log << "retry"; };
    return c;
  }
};

// The failure text the session raises for a refused login: the body written back as JSON.
QString failure(const char *body) { return QStringLiteral("Exception: ") + QString::fromUtf8(body); }

}  // namespace

// Each test builds its own presenter and log. The language is the one shared setting: a UiLanguage
// object switches it for the rest of its scope, and the next row starts in Chinese again.
class LoginErrorsTest : public QObject {
  Q_OBJECT
 private slots:
  // Reads a body behind the "Exception: " prefix. The attempts arrive as the text "2" and must
  // come out as a number, and the comma inside "x,y" must not split the nested value.
  void parserReadsTheBodyBack() {
    auto r = parseErrorResponse(failure(
        R"({"error":"bad","error_type":"invalid_credentials","user_message":"用户名或密码错误","remaining_attempts":"2","warning":"再错 2 次锁定","details":{"a":[1,2,{"b":"x,y"}]}})"));
    QVERIFY(r);
    QCOMPARE(r->errorType, QStringLiteral("invalid_credentials"));
    QCOMPARE(r->userMessage, std::optional<QString>("用户名或密码错误"));
    QCOMPARE(r->remainingAttempts, std::optional<qint64>(2));
    QCOMPARE(r->warning, std::optional<QString>("再错 2 次锁定"));
    QVERIFY(r->details);
    QCOMPARE(r->details->at("a").as_array().size(), size_t(3));
    QCOMPARE(json::toQString(r->details->at("a").as_array()[2].as_object().at("b").as_string()), QStringLiteral("x,y"));
  }

  void parserEdgeCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasResponse");
    QTest::addColumn<QString>("errorType");
    QTest::newRow("no braces") << "登录失败: 网络超时" << false << "";
    // An object without members gives no response at all, unlike an object that merely lacks
    // error_type.
    QTest::newRow("empty object") << "Exception: {}" << false << "";
    QTest::newRow("no error_type") << R"({"code":401,"message":"x"})" << true << "unknown";
    QTest::newRow("null error_type") << R"({"error_type":null})" << true << "unknown";
    // A value that cannot be read rejects the whole text, while the stray member two rows down is
    // only skipped.
    QTest::newRow("NaN fails the whole reading") << R"({"error_type":"x","n":NaN})" << false << "";
    QTest::newRow("later duplicate wins") << R"({"error_type":"a","error_type":"b"})" << true << "b";
    QTest::newRow("member without colon skipped") << R"({"error_type":"a", junk})" << true << "a";
  }
  void parserEdgeCases() {
    QFETCH(QString, text);
    QFETCH(bool, hasResponse);
    QFETCH(QString, errorType);
    const auto r = parseErrorResponse(text);
    QCOMPARE(r.has_value(), hasResponse);
    if (r) QCOMPARE(r->errorType, errorType);
  }

  // Whoever answers the sign-in chooses this text: deep, long or broken input is refused
  // (the keyword path takes over) without exhausting the stack.
  void hostileBodies_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasResponse");
    QTest::addColumn<QString>("errorType");
    // Wraps the inner text in the given number of arrays: nest(2, "1") gives [[1]].
    const auto nest = [](int levels, const QString &inner) {
      return QString(levels, u'[') + inner + QString(levels, u']');
    };
    // The same with objects: objects(2) gives {"a":{"a":1}}.
    const auto objects = [](int levels) {
      QString text;
      for (int i = 0; i < levels; ++i) text += QStringLiteral("{\"a\":");
      return text + QStringLiteral("1") + QString(levels, u'}');
    };
    // Opens an object itself and so uses one level before nest() adds its own.
    const QString head = QStringLiteral("{\"error_type\":\"x\",\"details\":");
    QTest::newRow("arrays 10,000 deep") << head + nest(10'000, "1") + "}" << false << "";
    QTest::newRow("objects 10,000 deep, bare") << objects(10'000) << false << "";
    // The outer object plus 31 arrays makes 32 levels, the deepest text that is read.
    QTest::newRow("32 levels are read") << head + nest(31, "1") + "}" << true << "x";
    // One array more makes 33 levels and the text is refused.
    QTest::newRow("33 levels are refused") << head + nest(32, "1") + "}" << false << "";
    // The frame around the filler is 25 characters long, so this text has exactly 65,536
    // characters and sits on the limit; the next row has 65,537.
    QTest::newRow("64 Ki characters are read")
        << QStringLiteral("{\"error_type\":\"x\",\"m\":\"%1\"}").arg(QString(64 * 1024 - 25, u'a')) << true << "x";
    QTest::newRow("longer is refused")
        << QStringLiteral("{\"error_type\":\"x\",\"m\":\"%1\"}").arg(QString(64 * 1024 - 24, u'a')) << false << "";
    QTest::newRow("unbalanced openers") << QString(10'000, u'{') + "}" << false << "";
    // The object is taken to end at the last brace, so the other 9,999 stay in the value. That is
    // no longer a clean quoted string and comes back as it stands, quotes included.
    QTest::newRow("unbalanced closers") << "{\"error_type\":\"x\"" + QString(10'000, u'}') << true << "\"x\"" + QString(9'999, u'}');
    // The escaped quote does not end its string, so the brackets after it are text and not
    // nesting. The error_type member before it is still read.
    QTest::newRow("stray quotes and escapes")
        << QStringLiteral("{\"error_type\":\"x\",\"a\":\"\\\",[{\"\\\\\":}]") + QString(5'000, u'"') + "}" << true << "x";
  }
  void hostileBodies() {
    QFETCH(QString, text);
    QFETCH(bool, hasResponse);
    QFETCH(QString, errorType);
    const auto r = parseErrorResponse(text);
    QCOMPARE(r.has_value(), hasResponse);
    if (r) QCOMPARE(r->errorType, errorType);
    // The sign-in screen still says something.
    RecordingPresenter presenter;
    Calls recorded;
    const UiLanguage english(true);
    presentLoginFailure(presenter, text, recorded.callbacks());
    // Exactly one message per row, whether the text was parsed or handed to the keyword path.
    QCOMPARE(presenter.shown.size(), 1);
  }

  // The limit holds for the readers called directly too, and there it shows as an AppException
  // instead of an empty result.
  void readersStopAtTheDepthLimit() {
    QVERIFY_THROWS_EXCEPTION(AppException, parseJsonArray(QString(33, u'[') + QString(33, u']')));
    QVERIFY_THROWS_EXCEPTION(AppException, parseJsonValue(QString(5'000, u'[') + QString(5'000, u']')));
    // 32 levels are still read, and writing them back gives 32 opening and 32 closing brackets, 64
    // characters.
    QCOMPARE(json::serialize(parseJsonArray(QString(32, u'[') + QString(32, u']'))).size(), 64);
  }

  // The fraction is cut off and not rounded, so 2.9 attempts become 2.
  void numbersAndEscapes() {
    auto r = parseErrorResponse(
        QStringLiteral("{\"error_type\":\"x\",\"remaining_attempts\":2.9,\"warning\":\"a\\\\nb \\\"q\\\" \\n\"}"));
    QVERIFY(r);
    QCOMPARE(r->remainingAttempts, std::optional<qint64>(2));
    // An escaped backslash never joins the letter after it.
    QCOMPARE(*r->warning, QStringLiteral("a\\nb \"q\" \n"));
    QCOMPARE(unescapeString(QStringLiteral("\\t\\u0041\\x")), QStringLiteral("\t\\u0041\\x"));
    // A round trip: the commas inside the string and the nested array must not split the outer
    // one.
    QCOMPARE(json::serialize(parseJsonArray(R"([1, "a,b", [2,3], {"k":"v"}, true, null])")),
             QByteArray(R"([1,"a,b",[2,3],{"k":"v"},true,null])"));
  }

  void displayMessageTable_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("captcha_required") << "captcha_required"
                                      << "请先完成滑动验证"
                                      << "Please complete the slider verification first";
    QTest::newRow("captcha_invalid") << "captcha_invalid"
                                     << "验证码已失效，请重新验证"
                                     << "Verification expired. Please try again.";
    QTest::newRow("account_locked") << "account_locked"
                                    << "账号已被临时锁定，请稍后再试"
                                    << "Account temporarily locked. Try again later.";
    QTest::newRow("ip_blocked") << "ip_blocked"
                                << "当前网络环境访问受限"
                                << "Access from this network is restricted.";
    QTest::newRow("account_inactive") << "account_inactive"
                                      << "账号状态异常，请联系管理员"
                                      << "Account status issue. Contact your administrator.";
    QTest::newRow("invalid_credentials") << "invalid_credentials"
                                         << "用户名或密码错误"
                                         << "Incorrect username or password.";
    // This type and the unknown one below share the general text, and they are the only two in the
    // table that give way to the backend's words.
    QTest::newRow("system_error") << "system_error"
                                  << "登录失败，请稍后重试"
                                  << "Login failed. Please try again later.";
    QTest::newRow("unknown") << "unknown"
                             << "登录失败，请稍后重试"
                             << "Login failed. Please try again later.";
  }
  // Every row is resolved three times: in Chinese and in English with a blank backend message,
  // then in English with a real one.
  void displayMessageTable() {
    QFETCH(QString, type);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    CSLoginErrorResponse r;
    r.errorType = type;
    r.userMessage = QStringLiteral("   ");  // blank: the table answers
    QCOMPARE(resolveDisplayMessage(r), zh);
    // Everything below this line resolves in English.
    const UiLanguage english(true);
    QCOMPARE(resolveDisplayMessage(r), en);
    // The backend's words only for a type without a text of its own (they are Chinese only:
    // an English window read "用户名或密码错误").
    r.userMessage = QStringLiteral(" 后端文案 ");
    // Types with a text of their own keep it. For the other two the backend's message is shown,
    // with its outer blanks removed.
    const bool known = type != QLatin1String("system_error") && type != QLatin1String("unknown");
    QCOMPARE(resolveDisplayMessage(r), known ? en : QStringLiteral("后端文案"));
  }

  void dispatch_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("calls");
    // Without error_type the type is unknown, and the message member is not used as a replacement
    // for user_message, so the general text appears.
    QTest::newRow("backend message never shown")
        << R"({"code":500,"message":"internal"})" << false << QStringList{"error-toast 3000 登录失败，请稍后重试"}
        << QStringList{};
    QTest::newRow("captcha required") << R"({"error_type":"captcha_required"})" << false
                                      << QStringList{"warning-toast 3000 请先完成滑动验证"} << QStringList{};
    // An invalid captcha also asks for a refresh, since the old puzzle cannot be used again; a
    // missing one, in the row above, only shows a warning.
    QTest::newRow("captcha invalid") << R"({"error_type":"captcha_invalid"})" << true
                                     << QStringList{"error-toast 3000 Verification expired. Please try again."}
                                     << QStringList{"refresh"};
    // 90 minutes is shown as one whole hour, the remainder dropped, while the callback still gets
    // the exact 5400 seconds.
    QTest::newRow("locked 90 min")
        << R"({"error_type":"account_locked","details":{"remaining_minutes":90,"remaining_seconds":5400}})" << false
        << QStringList{"confirm! [账号已被锁定] 由于多次登录失败，账号已被临时锁定，请约1小时后再试 <关闭|确定>"}
        << QStringList{"locked 5400"};
    // Minutes given as the text "60" are read as a number. Without remaining_seconds the lock
    // callback is not called; the seconds are not worked out from the minutes.
    QTest::newRow("locked 60 min english")
        << R"({"error_type":"account_locked","details":{"remaining_minutes":"60"}})" << true
        << QStringList{"confirm! [Account locked] Too many failed sign-in attempts. This account is temporarily locked. Try again in about 60 minute(s). <Close|OK>"}
        << QStringList{};
    // With zero minutes the text falls back to seconds.
    QTest::newRow("locked 45 s")
        << R"({"error_type":"account_locked","details":{"remaining_minutes":0,"remaining_seconds":45}})" << false
        << QStringList{"confirm! [账号已被锁定] 由于多次登录失败，账号已被临时锁定，请45秒后再试 <关闭|确定>"}
        << QStringList{"locked 45"};
    // No details at all: the dialog still appears, with 0 seconds, and the callback is left out.
    QTest::newRow("locked nothing known")
        << R"({"error_type":"account_locked"})" << false
        << QStringList{"confirm! [账号已被锁定] 由于多次登录失败，账号已被临时锁定，请0秒后再试 <关闭|确定>"}
        << QStringList{};
    // The default contact goes both into the dialog and to the callback. No button is pressed in
    // this test, so the callback does not depend on the user's answer.
    QTest::newRow("ip blocked default contact")
        << R"({"error_type":"ip_blocked"})" << false
        << QStringList{"confirm! [IP地址被限制] 当前网络环境访问受限\n\n请联系系统管理员 <关闭|确定>"}
        << QStringList{"contact 请联系系统管理员"};
    // The contact is shown as received, even in an English window, and the dialog is not marked as
    // dangerous.
    QTest::newRow("inactive with contact")
        << R"({"error_type":"account_inactive","support_contact":"主管"})" << true
        << QStringList{"confirm [Account status issue] Account status issue. Contact your administrator.\n\n主管 <Close|OK>"}
        << QStringList{"contact 主管"};
    // With two attempts left the toast becomes a dialog that has to be dismissed, and the trimmed
    // warning follows after an empty line.
    QTest::newRow("credentials 2 left with warning")
        << R"({"error_type":"invalid_credentials","remaining_attempts":"2","warning":" 小心 "})" << false
        << QStringList{"info [登录失败] 用户名或密码错误\n\n\u26A0\uFE0F 小心 <确定>"} << QStringList{};
    // Three attempts left is still a toast, and the warning that came with it is not shown.
    QTest::newRow("credentials 3 left")
        << R"({"error_type":"invalid_credentials","remaining_attempts":3,"warning":"x"})" << false
        << QStringList{"error-toast 3000 用户名或密码错误"} << QStringList{};
    // A missing warning leaves no empty paragraph behind the message.
    QTest::newRow("credentials 1 left no warning")
        << R"({"error_type":"invalid_credentials","remaining_attempts":1})" << false
        << QStringList{"info [登录失败] 用户名或密码错误 <确定>"} << QStringList{};
    // The type has no text of its own, so the backend's message is shown. With no retry action in
    // the body, nothing is scheduled.
    QTest::newRow("system error without retry") << R"({"error_type":"system_error","user_message":"系统繁忙"})" << false
                                                << QStringList{"info [系统错误] 系统繁忙 <确定>"} << QStringList{};
  }
  void dispatch() {
    QFETCH(QString, body);
    QFETCH(bool, english);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, calls);
    RecordingPresenter presenter;
    Calls recorded;
    // Set before the handler runs, because the texts are chosen at the moment of presenting.
    const UiLanguage language(english);
    const QString keyword = presentLoginFailure(presenter, failure(body.toUtf8().constData()), recorded.callbacks());
    // An empty return value means the body was understood; the keyword path returns the message it
    // showed.
    QCOMPARE(keyword, QString());
    QCOMPARE(presenter.shown, shown);
    QCOMPARE(recorded.log, calls);
    QVERIFY(presenter.scheduled.isEmpty());
  }

  // The retry question comes in two steps: the error dialog at once, then a confirm dialog from
  // the scheduled step, which the test runs by hand.
  void retryQuestionTwoSecondsLaterWhileShown() {
    RecordingPresenter presenter;
    Calls recorded;
    presentLoginFailure(presenter, failure(R"({"error_type":"system_error","action":"retry_login"})"),
                        recorded.callbacks());
    QCOMPARE(presenter.shown, QStringList{"info [系统错误] 登录失败，请稍后重试 <确定>"});
    QCOMPARE(presenter.scheduled.size(), 1);
    QCOMPARE(presenter.scheduled[0].first, 2000);
    presenter.scheduled[0].second();
    QCOMPARE(presenter.shown.last(), QStringLiteral("confirm [登录失败] 是否重新尝试登录？ <取消|重试>"));
    // Cancelling must do nothing. The same stored callback is then called with true to stand for
    // the other button.
    presenter.confirmResults.last()(false);
    QVERIFY(recorded.log.isEmpty());
    presenter.confirmResults.last()(true);
    QCOMPARE(recorded.log, QStringList{"retry"});

    // Leaving the screen within the 2 s suppresses the question.
    RecordingPresenter gone;
    presentLoginFailure(gone, failure(R"({"error_type":"system_error","action":"retry_login"})"), recorded.callbacks());
    // Changed after the failure was presented and before the step runs, so the step has to ask
    // isShown() when it fires and not when it is scheduled.
    gone.screenShown = false;
    gone.scheduled[0].second();
    // Only the first error dialog was recorded.
    QCOMPARE(gone.shown.size(), 1);
  }

  // Texts without a JSON object, as the session raises for network trouble or plain refusals. They
  // are sorted by the words they contain.
  void keywordMessages_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("credentials") << "Exception: 账号或密码不正确"
                                 << "用户名或密码错误，请重试"
                                 << "Incorrect username or password. Please try again.";
    QTest::newRow("locked") << "账号已被锁定"
                            << "账号已被锁定，请稍后再试"
                            << "This account is locked. Please try again later.";
    QTest::newRow("ip") << "IP地址 禁止"
                        << "IP地址被限制，请联系管理员"
                        << "This IP address is restricted. Please contact your administrator.";
    QTest::newRow("status") << "账号状态异常"
                            << "账号状态异常，请联系管理员"
                            << "Account status is abnormal. Please contact your administrator.";
    QTest::newRow("captcha") << "验证码错误"
                             << "验证码验证失败，请重试"
                             << "Captcha verification failed. Please try again.";
    // This text also contains the word for a time-out, yet it must be reported as a connection
    // problem. The next row, about a slow reply, gets the time-out message.
    QTest::newRow("connect timeout") << "客服工作台登录失败: 连接超时，请检查网络设置"
                                     << "网络连接失败，请检查网络设置"
                                     << "Network connection failed. Please check your network settings.";
    QTest::newRow("receive timeout") << "客服工作台登录失败: 服务器响应超时，请稍后重试"
                                     << "请求超时，请稍后重试"
                                     << "Request timed out. Please try again later.";
    // None of the groups above fits, so the general sentence is used.
    QTest::newRow("missing token") << "Exception: 登录响应中缺少 token"
                                   << "登录失败，请稍后重试"
                                   << "Sign-in failed. Please try again later.";
  }
  void keywordMessages() {
    QFETCH(QString, text);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QCOMPARE(keywordMessage(text), zh);
    RecordingPresenter presenter;
    // Passed without any callbacks: this path must work with all of them unset. The message shown
    // is also the return value.
    QCOMPARE(presentLoginFailure(presenter, text, {}), zh);
    // Keyword toasts stay for 4000 ms, where the toasts for a parsed body stay for 3000.
    QCOMPARE(presenter.shown, QStringList{"error-toast 4000 " + zh});
    const UiLanguage english(true);
    QCOMPARE(keywordMessage(text), en);
    RecordingPresenter englishPresenter;
    QCOMPARE(presentLoginFailure(englishPresenter, text, {}), en);
    QCOMPARE(englishPresenter.shown, QStringList{"error-toast 4000 " + en});
  }

  void usernames_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");  // the name, or "!" + message
    // Six characters as typed but two after trimming, so the length is checked on the trimmed
    // name.
    QTest::newRow("too short after trim") << "  ab  "
                                          << "!用户名至少需要 3 个字符";
    QTest::newRow("hyphen and underscore") << "agent-01_x"
                                           << "agent-01_x";
    QTest::newRow("trimmed") << " agent01 "
                             << "agent01";
    // An empty name gets the message about allowed characters and not the one about length, so the
    // character check comes first.
    QTest::newRow("empty") << ""
                           << "!用户名只能包含字母、数字、下划线和连字符";
    QTest::newRow("51 letters") << QString(51, 'a') << "!用户名最多 50 个字符";
    // The upper limit is inclusive: 50 letters pass and 51 do not.
    QTest::newRow("50 letters") << QString(50, 'a') << QString(50, 'a');
    QTest::newRow("chinese") << "客服小林"
                             << "!用户名只能包含字母、数字、下划线和连字符";
  }
  // One column serves both outcomes. The "!" cannot occur in an accepted name, so a refusal and a
  // result are never confused.
  void usernames() {
    QFETCH(QString, input);
    QFETCH(QString, result);
    try {
      QCOMPARE(InputValidator::sanitizeUsername(input), result);
    } catch (const InputFormatException &e) {
      QCOMPARE("!" + e.message(), result);
    }
  }

  void passwords_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("error");
    // Seven characters are long enough, so only the control character can cause the refusal.
    QTest::newRow("tab") << "abc\tdef"
                         << "密码包含非法字符";
    QTest::newRow("delete char") << QString("abcdef") + QChar(0x7F) << "密码包含非法字符";
    QTest::newRow("129") << QString(129, 'x') << "密码最多 128 个字符";
    QTest::newRow("5") << "abcde"
                       << "密码至少需要 6 个字符";
    // Unlike a user name, a password is not trimmed: the blanks are part of it and must come back
    // unchanged.
    QTest::newRow("blanks kept") << "  secret  "
                                 << "";
  }
  void passwords() {
    QFETCH(QString, input);
    QFETCH(QString, error);
    try {
      QCOMPARE(InputValidator::validatePassword(input), input);
      // Reached only when nothing was thrown. Without this check, a bad password that was accepted
      // would pass the test.
      QVERIFY(error.isEmpty());
    } catch (const InputFormatException &e) {
      QCOMPARE(e.message(), error);
    }
  }

  void logoBuckets_data() {
    QTest::addColumn<double>("pixels");
    QTest::addColumn<QString>("asset");
    QTest::newRow("48.0") << 48.0 << "assets/images/logo_sizes/logo_48.png";
    // Sizes round up to the next image, so just above 48 already takes the 64 one and the logo is
    // never enlarged from a smaller file.
    QTest::newRow("48.2") << 48.2 << "assets/images/logo_sizes/logo_64.png";
    // Larger than the biggest sized image, so the full logo is used.
    QTest::newRow("300") << 300.0 << "assets/images/logo.png";
    QTest::newRow("0") << 0.0 << "assets/images/logo_sizes/logo_16.png";
    // NaN compares false with every number, so a plain search for the first size that is large
    // enough would find none; it must end at the smallest image, like 0.
    QTest::newRow("nan") << qQNaN() << "assets/images/logo_sizes/logo_16.png";
    // A 32-unit logo on a screen scaled by 1.25 needs 40 physical pixels, which has an exact
    // image; at 1.5 it needs 48.
    QTest::newRow("32 at 1.25") << 32 * 1.25 << "assets/images/logo_sizes/logo_40.png";
    QTest::newRow("32 at 1.5") << 32 * 1.5 << "assets/images/logo_sizes/logo_48.png";
    QTest::newRow("256") << 256.0 << "assets/images/logo_sizes/logo_256.png";
  }
  void logoBuckets() {
    QFETCH(double, pixels);
    QFETCH(QString, asset);
    QCOMPARE(BrandConstants::logoAssetForPhysicalPixels(pixels), asset);
  }
};

// No widget is created: the presenter only records, so a core application is enough.
QTEST_GUILESS_MAIN(LoginErrorsTest)
#include "tst_login_errors.moc"
