#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/login_error_handler.h"
#include "core/utils/async.h"

class AuthProvider;
class WindowRuntime;

// The sizes of the sign-in page for one layout pass. Compact below an available height of
// 950 (below the title bar); wide above a window width of 600; scrollable below 780.
struct LoginLayoutMetrics {
  bool compact = false;
  bool wide = false;
  bool scrollable = false;
  double outerInsetX = 24, outerInsetY = 24;
  double cardInset = 32;
  double headerGap = 40, usernameGap = 16, passwordGap = 12, optionsGap = 28, buttonGap = 28;
  double badgeInsetX = 12, badgeInsetY = 6, badgeGap = 24;
  double logoFrameSize = 124, logoFrameInset = 14, logoSize = 96, logoRadius = 24, logoGap = 24;
  double titleGap = 8;

  static LoginLayoutMetrics resolve(double availableHeight, double width);
  QVariantMap toVariantMap() const;
};

// One pending answer of the captcha dialog: a token, or an empty text when it was closed.
class CaptchaWait : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void finish(const QString &token) {
    if (_done) return;
    _done = true;
    emit done(token);
  }
 signals:
  void done(const QString &token);

 private:
  bool _done = false;
};

// The view-model of the sign-in page: field checks on submit, the attempt throttle, the
// second input check, the captcha dialog, the sign-in call and what follows it
// (remember-me, the success transition, or the refusal's toast or dialog), the 30 s drop
// of the password held in memory, and the jump to the home page when a session appears
// while the page is idle. It is the page's CSLoginErrorPresenter.
class LoginScreenController : public QObject, public CSLoginErrorPresenter {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
  Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
  Q_PROPERTY(bool obscurePassword READ obscurePassword NOTIFY stateChanged)
  Q_PROPERTY(bool rememberMe READ rememberMe NOTIFY stateChanged)
  Q_PROPERTY(QString usernameError READ usernameError NOTIFY stateChanged)
  Q_PROPERTY(QString passwordError READ passwordError NOTIFY stateChanged)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
  Q_PROPERTY(bool captchaOpen READ captchaOpen NOTIFY stateChanged)
  Q_PROPERTY(int loginAttempts READ loginAttempts NOTIFY stateChanged)
  Q_PROPERTY(QString version READ version CONSTANT)

 public:
  static constexpr int kPasswordDropMs = 30'000;
  static inline const QString kRememberMeKey = QStringLiteral("cs_login_remember_me");
  static inline const QString kRememberedUsernameKey = QStringLiteral("cs_login_remembered_username");

  explicit LoginScreenController(QObject *parent = nullptr);
  ~LoginScreenController() override;
  // Owners made in C++ (tests) give the window; QML finds it itself.
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }

  QString username() const { return _username; }
  void setUsername(const QString &text);
  QString password() const { return _password; }
  void setPassword(const QString &text);
  bool isLoading() const { return _isLoading; }
  bool obscurePassword() const { return _obscurePassword; }
  bool rememberMe() const { return _rememberMe; }
  QString usernameError() const { return fieldProblemText(_usernameProblem); }
  QString passwordError() const { return fieldProblemText(_passwordProblem); }
  QString errorMessage() const { return _errorMessage.value_or(QString()); }
  bool captchaOpen() const { return _captchaWait != nullptr; }
  int loginAttempts() const { return _loginAttempts; }
  bool hasPendingPassword() const { return _pendingPassword.has_value(); }
  bool hasNavigated() const { return _hasNavigated; }
  QString version() const;

  // The page is shown: remember-me is loaded and the session is watched.
  Q_INVOKABLE void activate();
  // The page is gone: nothing later touches it; the password is forgotten.
  Q_INVOKABLE void deactivate();

  Q_INVOKABLE void submit();
  Q_INVOKABLE void toggleObscurePassword();
  Q_INVOKABLE void toggleRememberMe();
  Q_INVOKABLE void showForgotPassword();
  // The captcha dialog's result.
  Q_INVOKABLE void finishCaptcha(const QString &token);
  Q_INVOKABLE void cancelCaptcha();
  Q_INVOKABLE QVariantMap metrics(double availableHeight, double width) const {
    return LoginLayoutMetrics::resolve(availableHeight, width).toVariantMap();
  }

  // --- pure rules ----------------------------------------------------------------------
  // The whole seconds to wait (remaining time cut, plus 1), or 0 when a submit may go on:
  // 2 s while fewer than 3 attempts were counted, else attempts × 5 − 10 s.
  static int throttleWaitSeconds(int attempts, std::optional<qint64> lastAttemptMs, qint64 nowMs);
  static QString throttleText(int seconds);
  // The form's own field checks, and their words (empty when the field is fine).
  enum class FieldProblem { none, usernameEmpty, usernameShort, usernameCharacters, passwordEmpty, passwordShort };
  static FieldProblem checkUsername(const QString &text);
  static FieldProblem checkPassword(const QString &text);
  static QString fieldProblemText(FieldProblem problem);

  // --- CSLoginErrorPresenter -----------------------------------------------------------
  void showWarningToast(const QString &text, int durationMs) override;
  void showErrorToast(const QString &text, int durationMs) override;
  void showInfoDialog(const QString &title, const QString &text, const QString &button) override;
  void showConfirmDialog(const QString &title, const QString &text, const QString &cancelButton,
                         const QString &confirmButton, bool danger, std::function<void(bool)> onResult) override;
  bool isShown() const override { return _active; }
  void schedule(int ms, std::function<void()> fn) override;

 signals:
  void usernameChanged();
  void passwordChanged();
  void stateChanged();
  // Asks the view to put the cursor at the end of the user name (after remember-me).
  void usernameRestored();

 private:
  QCoro::Task<void> _handleLogin();
  QCoro::Task<void> _loadRememberedLogin();
  QCoro::Task<void> _saveRememberMeFlag(bool on);
  QCoro::Task<void> _saveRememberedLogin(QString username);
  void _onAuthChanged();
  void _schedulePasswordDrop();
  CSLoginErrorCallbacks _callbacks();
  AuthProvider *_auth();
  WindowRuntime *runtime() const;

  mutable QPointer<WindowRuntime> _runtime;
  QPointer<AuthProvider> _authProvider;
  QMetaObject::Connection _authConnection;
  QMetaObject::Connection _localeConnection;
  Liveness _alive;
  bool _active = false;
  bool _activated = false;
  QString _username;
  QString _password;
  bool _isLoading = false;
  bool _hasNavigated = false;
  bool _obscurePassword = true;
  bool _rememberMe = false;
  FieldProblem _usernameProblem = FieldProblem::none;
  FieldProblem _passwordProblem = FieldProblem::none;
  std::optional<QString> _errorMessage;
  std::optional<QString> _pendingPassword;
  std::optional<qint64> _lastLoginAttempt;
  int _loginAttempts = 0;
  std::shared_ptr<CaptchaWait> _captchaWait;
};
