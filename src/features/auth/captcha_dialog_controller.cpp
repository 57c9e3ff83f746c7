/*
 * Reports the dialog's result at most once: `_closed` lets through either the delayed token or a
 * cancel, whichever comes first, and deactivate() blocks both.
 */
#include "features/auth/captcha_dialog_controller.h"

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"

CaptchaDialogController::CaptchaDialogController(QObject *parent) : QObject(parent) {}
CaptchaDialogController::~CaptchaDialogController() = default;

WindowRuntime *CaptchaDialogController::runtime() const {
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

void CaptchaDialogController::captchaVerified(const QString &token) {
  if (!_active || _closed) return;
  _isVerified = true;
  emit isVerifiedChanged();
  WindowRuntime *rt = runtime();
  Clock &clock = rt ? rt->clock() : *Clock::system();
  clock.singleShot(kCloseDelayMs, this, [this, token] {
    // Checked again because cancel() or deactivate() may have run during the delay.
    if (!_active || _closed) return;
    _closed = true;
    emit closed(token, true);
  });
}

void CaptchaDialogController::captchaFailed() {
  if (!_isVerified) return;
  _isVerified = false;
  emit isVerifiedChanged();
}

void CaptchaDialogController::cancel() {
  if (!_active || _closed) return;
  _closed = true;
  emit closed(QString(), false);
}
