#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

class WindowRuntime;

// The captcha dialog's own state: once the puzzle reports a token the Cancel button goes
// and, 800 ms later on the window's clock (if the dialog is still shown), the dialog closes
// with the token; a refused answer brings Cancel back. `cancel()` closes it without one.
class CaptchaDialogController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isVerified READ isVerified NOTIFY isVerifiedChanged)

 public:
  static constexpr int kCloseDelayMs = 800;

  explicit CaptchaDialogController(QObject *parent = nullptr);
  ~CaptchaDialogController() override;
  void setRuntime(WindowRuntime *runtime) { _runtime = runtime; }

  bool isVerified() const { return _isVerified; }

  Q_INVOKABLE void captchaVerified(const QString &token);
  Q_INVOKABLE void captchaFailed();
  Q_INVOKABLE void cancel();
  // The dialog went away: no delayed step closes it any more.
  Q_INVOKABLE void deactivate() { _active = false; }

 signals:
  void isVerifiedChanged();
  // The dialog's result: a token, or none (`ok` false) when the operator closed it.
  void closed(const QString &token, bool ok);

 private:
  WindowRuntime *runtime() const;

  mutable QPointer<WindowRuntime> _runtime;
  bool _isVerified = false;
  bool _active = true;
  bool _closed = false;
};
