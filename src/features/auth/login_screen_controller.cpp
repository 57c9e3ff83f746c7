/*
 * Runs the sign-in form: it checks the fields, limits how often a login is tried, waits for a
 * captcha token, calls the auth provider and then either leaves the screen or shows the refusal.
 * activate() connects the outside signals and loads the remembered name; deactivate() undoes this
 * and releases a waiting login. The login is a coroutine that pauses at the captcha and at the
 * request, so after each pause it checks that the controller still exists before touching a
 * member. `_captchaWait` and `_isLoading` keep a second login from starting, and `_isLoading` also
 * separates this form's own login from a session restored elsewhere.
 */
#include "features/auth/login_screen_controller.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <qcoro/qcorosignal.h>

#include "core/navigation/app_navigator.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/auth_provider.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/clock.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/input_validator.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "main/zir_ada_davov.h"

// --- layout ----------------------------------------------------------------------------

LoginLayoutMetrics LoginLayoutMetrics::resolve(double availableHeight, double width) {
  // Height and width are judged separately. At 800 by 700 (height by width) the form is compact
  // and wide but does not scroll; below a height of 780 it also scrolls.
  LoginLayoutMetrics m;
  m.compact = availableHeight < 950;
  m.wide = width > 600;
  m.scrollable = availableHeight < 780;
  m.outerInsetX = m.wide ? 48 : 24;
  if (!m.compact) {
    m.outerInsetY = 24;
    m.cardInset = m.wide ? 36 : 32;
    return m;  // the regular sizes are the defaults
  }
  m.outerInsetY = 18;
  m.cardInset = m.wide ? 30 : 26;
  m.headerGap = 28;
  m.usernameGap = 14;
  m.passwordGap = 10;
  m.optionsGap = 22;
  m.buttonGap = 22;
  m.badgeInsetX = 11;
  m.badgeInsetY = 5;
  m.badgeGap = 18;
  m.logoFrameSize = 112;
  m.logoFrameInset = 12;
  m.logoSize = 88;
  m.logoRadius = 22;
  m.logoGap = 18;
  m.titleGap = 6;
  return m;
}

QVariantMap LoginLayoutMetrics::toVariantMap() const {
  return {{"compact", compact},
          {"wide", wide},
          {"scrollable", scrollable},
          {"outerInsetX", outerInsetX},
          {"outerInsetY", outerInsetY},
          {"cardInset", cardInset},
          {"headerGap", headerGap},
          {"usernameGap", usernameGap},
          {"passwordGap", passwordGap},
          {"optionsGap", optionsGap},
          {"buttonGap", buttonGap},
          {"badgeInsetX", badgeInsetX},
          {"badgeInsetY", badgeInsetY},
          {"badgeGap", badgeGap},
          {"logoFrameSize", logoFrameSize},
          {"logoFrameInset", logoFrameInset},
          {"logoSize", logoSize},
          {"logoRadius", logoRadius},
          {"logoGap", logoGap},
          {"titleGap", titleGap}};
}

// --- pure rules ------------------------------------------------------------------------

int LoginScreenController::throttleWaitSeconds(int attempts, std::optional<qint64> lastAttemptMs, qint64 nowMs) {
  if (!lastAttemptMs) return 0;
  // The first two attempts cost 2 s each; from the third on the wait grows by 5 s per attempt: 3
  // gives 5 s, 4 gives 10 s, 5 gives 15 s.
  const qint64 waitMs = attempts < 3 ? 2000 : (qint64(attempts) * 5 - 10) * 1000;
  const qint64 elapsed = nowMs - *lastAttemptMs;
  if (elapsed >= waitMs) return 0;
  const qint64 remaining = waitMs - elapsed;
  // Whole seconds plus one, so the result is never 0 while waiting is still needed: 1500 ms left
  // gives 2, and 400 ms gives 1.
  return int(remaining / 1000 + 1);
}

QString LoginScreenController::throttleText(int seconds) { return tr("请等待 %1 秒后再试").arg(seconds); }

// Reports only the first problem found. Spaces around the name are ignored, so "  ab " is judged
// as "ab" and is too short.
LoginScreenController::FieldProblem LoginScreenController::checkUsername(const QString &text) {
  static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9_-]+$"));
  const QString name = text.trimmed();
  if (name.isEmpty()) return FieldProblem::usernameEmpty;
  if (name.size() < 3) return FieldProblem::usernameShort;
  if (!allowed.match(name).hasMatch()) return FieldProblem::usernameCharacters;
  return FieldProblem::none;
}

// The password is not trimmed, unlike the name, because spaces may belong to it; six spaces pass
// this check.
LoginScreenController::FieldProblem LoginScreenController::checkPassword(const QString &text) {
  if (text.isEmpty()) return FieldProblem::passwordEmpty;
  if (text.size() < 6) return FieldProblem::passwordShort;
  return FieldProblem::none;
}

QString LoginScreenController::fieldProblemText(FieldProblem problem) {
  switch (problem) {
    case FieldProblem::none:
      return {};
    case FieldProblem::usernameEmpty:
      return tr("请输入用户名");
    case FieldProblem::usernameShort:
      return tr("用户名至少 3 个字符");
    case FieldProblem::usernameCharacters:
      return tr("用户名只能包含字母、数字和下划线");
    case FieldProblem::passwordEmpty:
      return tr("请输入密码");
    case FieldProblem::passwordShort:
      return tr("密码至少 6 个字符");
  }
  return {};
}

// --- life ------------------------------------------------------------------------------

LoginScreenController::LoginScreenController(QObject *parent) : QObject(parent) {}

LoginScreenController::~LoginScreenController() { deactivate(); }

WindowRuntime *LoginScreenController::runtime() const {
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

QString LoginScreenController::version() const {
  const QString v = QCoreApplication::applicationVersion().trimmed();
  return v.isEmpty() ? QStringLiteral("--") : v;
}

// Prefers the provider held by the application root, so that the form and the other screens see
// the same session, and falls back to the window's own service when the root is absent or holds
// none. The result is null only without a window.
AuthProvider *LoginScreenController::_auth() {
  if (_authProvider) return _authProvider;
  WindowRuntime *rt = runtime();
  if (!rt) return nullptr;
  if (ZirAdaDAVov *root = ZirAdaDAVov::of(*rt)) _authProvider = root->holderAs<AuthProvider>(ZirAdaDAVov::Auth);
  if (!_authProvider) _authProvider = &rt->service<AuthProvider>();
  return _authProvider;
}

void LoginScreenController::activate() {
  // deactivate() leaves `_activated` set, so a controller that has been deactivated is not started
  // again by a second call.
  if (_activated) return;
  _activated = true;
  _active = true;
  if (AuthProvider *auth = _auth())
    _authConnection = connect(auth, &AuthProvider::changed, this, &LoginScreenController::_onAuthChanged);
  // The field errors shown are said again in the new language.
  if (WindowRuntime *rt = runtime()) {
    // Only one source is connected, the root before the locale provider, so a language switch does
    // not emit stateChanged() twice.
    if (ZirAdaDAVov *root = ZirAdaDAVov::of(*rt))
      _localeConnection = connect(root, &ZirAdaDAVov::localeChanged, this, &LoginScreenController::stateChanged);
    else if (auto *locale = rt->find<AppLocaleProvider>())
      _localeConnection =
          connect(locale, &AppLocaleProvider::localeChanged, this, &LoginScreenController::stateChanged);
  }
  runDetached(_loadRememberedLogin(), QStringLiteral("LoginScreen.loadRememberedLogin"));
}

void LoginScreenController::deactivate() {
  // The flags are cleared before the captcha wait is finished below, because finishing it wakes
  // the login coroutine, which must find the screen inactive and stop. The destructor calls this
  // too, so it has to cope with being run twice.
  _active = false;
  _alive.reset();
  disconnect(_authConnection);
  disconnect(_localeConnection);
  _authProvider.clear();
  _pendingPassword.reset();
  _password.clear();
  if (_captchaWait) {
    // Moved out first, so the member is already empty when the woken coroutine or a signal handler
    // looks at it.
    auto wait = std::move(_captchaWait);
    wait->finish(QString());
  }
}

void LoginScreenController::setUsername(const QString &text) {
  const QString cut = text.left(50);
  // Compared after the cut, so typing a 51st character changes nothing and emits no signal.
  if (cut == _username) return;
  _username = cut;
  emit usernameChanged();
}

void LoginScreenController::setPassword(const QString &text) {
  const QString cut = text.left(128);
  if (cut == _password) return;
  _password = cut;
  emit passwordChanged();
}

void LoginScreenController::toggleObscurePassword() {
  _obscurePassword = !_obscurePassword;
  emit stateChanged();
}

// --- remember-me -----------------------------------------------------------------------

QCoro::Task<void> LoginScreenController::_loadRememberedLogin() {
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  try {
    ScopedPrefs &prefs = rt->service<ScopedPrefs>();
    const bool flag = prefs.getBool(kRememberMeKey).value_or(false);
    const QString name = prefs.getString(kRememberedUsernameKey).value_or(QString()).trimmed();
    // A screen that has gone inactive keeps its state and emits nothing.
    if (!_active) co_return;
    _rememberMe = flag;
    emit stateChanged();
    // The name is filled in only while the flag is on; usernameRestored() comes after
    // setUsername(), so a handler already reads the restored name.
    if (flag && !name.isEmpty()) {
      setUsername(name);
      emit usernameRestored();
    }
  } catch (const std::exception &e) {
    qCDebug(lcAuth).noquote() << "加载记住我配置失败: " + exceptionText(e);
  }
}

void LoginScreenController::toggleRememberMe() {
  // Locked during a login, since _saveRememberedLogin() reads the flag once the login succeeds.
  if (_isLoading) return;
  _rememberMe = !_rememberMe;
  emit stateChanged();
  runDetached(_saveRememberMeFlag(_rememberMe), QStringLiteral("LoginScreen.rememberMe"));
}

QCoro::Task<void> LoginScreenController::_saveRememberMeFlag(bool on) {
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<WindowRuntime> guard(rt);
  try {
    ScopedPrefs &prefs = rt->service<ScopedPrefs>();
    co_await prefs.setBool(kRememberMeKey, on);
    // Switching off also forgets the stored name at once, while switching on stores just the flag;
    // the name follows after a successful login. The guard is needed because the window that
    // supplied `prefs` may go during the first write.
    if (!on && guard) co_await prefs.remove(kRememberedUsernameKey);
  } catch (const std::exception &e) {
    qCDebug(lcAuth).noquote() << "保存记住我配置失败: " + exceptionText(e);
  }
}

// The name is taken by value because the coroutine outlives the call expression, and a reference
// could dangle after the first wait.
QCoro::Task<void> LoginScreenController::_saveRememberedLogin(QString username) {
  WindowRuntime *rt = runtime();
  if (!rt) co_return;
  QPointer<WindowRuntime> guard(rt);
  // Copied before the first wait, so that nothing after it touches the controller and both writes
  // follow the same choice.
  const bool on = _rememberMe;
  try {
    ScopedPrefs &prefs = rt->service<ScopedPrefs>();
    co_await prefs.setBool(kRememberMeKey, on);
    if (!guard) co_return;
    const QString name = username.trimmed();
    // An empty name with the flag on leaves the stored name as it is.
    if (on && !name.isEmpty())
      co_await prefs.setString(kRememberedUsernameKey, name);
    else if (!on)
      co_await prefs.remove(kRememberedUsernameKey);
  } catch (const std::exception &e) {
    qCDebug(lcAuth).noquote() << "保存记住我配置失败: " + exceptionText(e);
  }
}

// --- restored session ------------------------------------------------------------------

void LoginScreenController::_onAuthChanged() {
  // Handles a session that appears without this form, such as one restored at startup. During the
  // form's own login `_isLoading` is set, and _handleLogin() picks the next screen itself.
  if (!_active || _isLoading || _hasNavigated) return;
  AuthProvider *auth = _authProvider;
  // Both parts are required: a token whose user is not yet known does not leave the screen, and a
  // later change signal tries again.
  if (!auth || !auth->token() || !auth->user()) return;
  WindowRuntime *rt = runtime();
  if (!rt) return;
  // Set before navigating, so a further change signal during the switch does not navigate a second
  // time.
  _hasNavigated = true;
  AppNavigator::of(*rt).replaceAll(QStringLiteral("home"));
}

// --- forgot password -------------------------------------------------------------------

void LoginScreenController::showForgotPassword() {
  if (_isLoading) return;
  showInfoDialog(tr("忘记密码"),
                 tr("如果您忘记了密码，请联系：\n\n1. 系统管理员\n2. 上级主管\n\n他们将帮助您重置密码。"),
                 tr("知道了"));
}

// --- presenter -------------------------------------------------------------------------

void LoginScreenController::showWarningToast(const QString &text, int durationMs) {
  if (WindowRuntime *rt = runtime()) ToastHelper::of(*rt).warning(text, durationMs);
}

void LoginScreenController::showErrorToast(const QString &text, int durationMs) {
  if (WindowRuntime *rt = runtime()) ToastHelper::of(*rt).error(text, durationMs);
}

void LoginScreenController::showInfoDialog(const QString &title, const QString &text, const QString &button) {
  if (WindowRuntime *rt = runtime()) DialogHelper::of(*rt).showInfo(title, text, button);
}

void LoginScreenController::showConfirmDialog(const QString &title, const QString &text, const QString &cancelButton,
                                              const QString &confirmButton, bool danger,
                                              std::function<void(bool)> onResult) {
  WindowRuntime *rt = runtime();
  // Without a window no dialog appears and `onResult` is not called, so a caller must not rely on
  // getting an answer.
  if (!rt) return;
  // The helper takes the confirm button before the cancel button, the reverse of this method's own
  // parameters.
  DialogHelper::of(*rt).showConfirm(
      title, text, confirmButton, cancelButton,
      [onResult] {
        if (onResult) onResult(true);
      },
      danger,
      [onResult] {
        if (onResult) onResult(false);
      });
}

void LoginScreenController::schedule(int ms, std::function<void()> fn) {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  rt->clock().singleShot(ms, this, [this, fn] {
    // Checked when the timer fires, not when it is set, so steps planned before the screen was
    // left are dropped.
    if (_active && fn) fn();
  });
}

CSLoginErrorCallbacks LoginScreenController::_callbacks() {
  CSLoginErrorCallbacks callbacks;
  callbacks.onCaptchaRefresh = [] { qCDebug(lcAuth).noquote() << "验证码已刷新"; };
  callbacks.onAccountLocked = [](qint64 seconds) {
    qCDebug(lcAuth).noquote() << "账号已锁定，剩余时间: " + QString::number(seconds) + " 秒";
  };
  callbacks.onContactSupport = [](const QString &contact) { qCDebug(lcAuth).noquote() << "联系支持: " + contact; };
  // The callbacks may be kept by a dialog that outlasts this controller, hence the guarded
  // pointer. Of the four, only the retry changes the form: it empties the password field.
  QPointer<LoginScreenController> self(this);
  callbacks.onRetry = [self] {
    if (self && self->_active) self->setPassword(QString());
  };
  return callbacks;
}

// --- submit ----------------------------------------------------------------------------

void LoginScreenController::submit() { runDetached(_handleLogin(), QStringLiteral("LoginScreen.login")); }

void LoginScreenController::finishCaptcha(const QString &token) {
  if (!_captchaWait) return;
  // Taken out of the member before finish() resumes the login, which makes a second token or a
  // cancel after it do nothing. A token of only spaces is trimmed to an empty one and so counts as
  // a cancel.
  auto wait = std::move(_captchaWait);
  emit stateChanged();
  wait->finish(token.trimmed());
}

void LoginScreenController::cancelCaptcha() { finishCaptcha(QString()); }

void LoginScreenController::_schedulePasswordDrop() {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  rt->clock().singleShot(kPasswordDropMs, this, [this] {
    if (_active) _pendingPassword.reset();
  });
}

QCoro::Task<void> LoginScreenController::_handleLogin() {
  WindowRuntime *rt = runtime();
  if (!rt || !_active) co_return;
  // Lets the code after a wait find out whether the controller still exists without reading any of
  // its members.
  const std::weak_ptr<int> liveToken = _alive.token();

  // 1–2: the form's own checks.
  _errorMessage.reset();
  // Both fields are checked before returning, so both problems can be shown at once.
  _usernameProblem = checkUsername(_username);
  _passwordProblem = checkPassword(_password);
  emit stateChanged();
  if (_usernameProblem != FieldProblem::none || _passwordProblem != FieldProblem::none) co_return;

  // 3: one request at a time (and one captcha dialog).
  if (_isLoading || _captchaWait) {
    qCDebug(lcAuth).noquote() << "登录请求正在处理中，忽略重复点击";
    co_return;
  }

  // 4: the throttle.
  Clock &clock = rt->clock();
  const int wait = throttleWaitSeconds(_loginAttempts, _lastLoginAttempt, clock.nowMs());
  if (wait > 0) {
    // The toast stays for as long as the wait it announces: 5 seconds gives 5000 ms.
    showWarningToast(throttleText(wait), wait * 1000);
    co_return;
  }

  // 5: the second check.
  QString username;
  QString password;
  try {
    // These local copies are what gets sent, so edits made in the fields while the captcha is open
    // do not affect this attempt.
    username = InputValidator::sanitizeUsername(_username);
    password = InputValidator::validatePassword(_password);
  } catch (const InputFormatException &e) {
    showWarningToast(e.message(), 4000);
    co_return;
  }

  // 6: the captcha dialog.
  auto captcha = std::make_shared<CaptchaWait>();
  _captchaWait = captcha;
  emit stateChanged();
  const QString token = co_await qCoro(captcha.get(), &CaptchaWait::done);
  // The order matters: `_active` is a member and may be read only once the controller is known to
  // exist.
  if (!alive(liveToken) || !_active) co_return;
  if (token.isEmpty()) co_return;  // closed: not counted, the password stays

  // 7–8: count the attempt and move the password out of the field.
  _lastLoginAttempt = clock.nowMs();
  ++_loginAttempts;
  qCDebug(lcAuth).noquote() << "开始执行登录流程";
  _pendingPassword = password;
  setPassword(QString());
  _isLoading = true;
  emit stateChanged();

  // 9–10.
  if (!_active) co_return;
  AuthProvider *auth = _auth();
  if (!auth) co_return;
  QPointer<AuthProvider> authGuard(auth);
  QString failure;
  bool ok = false;
  try {
    // Copied into the coroutine because deactivate() may reset `_pendingPassword` while the
    // request is still running.
    const QString pending = *_pendingPassword;
    co_await auth->login(username, pending, token);
    ok = true;
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  if (!alive(liveToken)) co_return;

  if (ok) {
    // 11: remember-me, reset the throttle, hand over to the transition.
    co_await _saveRememberedLogin(username);
    if (!alive(liveToken)) co_return;
    // Only a success clears the count; after a refusal it stays and the next wait is longer.
    _loginAttempts = 0;
    _lastLoginAttempt.reset();
    _pendingPassword.reset();
    _schedulePasswordDrop();
    // `_isLoading` stays true on success, which keeps _onAuthChanged() from replacing the
    // "loginSuccess" screen with "home".
    if (!_active) co_return;
    emit stateChanged();
    AppNavigator::of(*rt).replaceAll(QStringLiteral("loginSuccess"));
    co_return;
  }

  // 12: the refusal's words.
  if (!_active) co_return;
  // The form is unlocked and emptied before the failure is presented, so a retry callback finds it
  // ready for input.
  _isLoading = false;
  _pendingPassword.reset();
  setPassword(QString());
  emit stateChanged();
  const QString text = displayText(failure);
  const QString keyword = LoginErrorHandling::presentLoginFailure(*this, text, _callbacks());
  // An empty keyword means there is nothing to show in the form itself; the old message was
  // already cleared when this attempt began.
  if (!keyword.isEmpty()) {
    _errorMessage = keyword;
    emit stateChanged();
  }
  _schedulePasswordDrop();
}
