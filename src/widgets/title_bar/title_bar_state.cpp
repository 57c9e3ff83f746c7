/*
 * Keeps two flags for the title bar's buttons: a pin goes through the window's WindowControl
 * before its flag moves, while the maximise flag is merely flipped here and resizes nothing.
 */
#include "widgets/title_bar/title_bar_state.h"

#include "core/services/window_control.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

TitleBarState::TitleBarState(QObject *parent) : QObject(parent) {}

WindowRuntime *TitleBarState::runtime() const {
  // A lookup that finds no window is not remembered, so the next call tries again.
  if (!_runtime) _runtime = WindowRuntime::fromObject(this);
  return _runtime;
}

QString TitleBarState::pinFailureText(const QString &reason) {
  return tr("窗口顶置") + QLatin1Char(' ') + tr("设置失败") + QStringLiteral(": ") + reason;
}

void TitleBarState::togglePin() {
  WindowRuntime *rt = runtime();
  if (!rt) return;
  const bool wanted = !_isPinned;
  try {
    rt->service<WindowControl>().setAlwaysOnTop(wanted);
  } catch (const std::exception &e) {
    const QString reason = exceptionText(e);
    qCWarning(lcUi).noquote() << "设置窗口顶置失败: " + reason;
    ToastHelper::of(*rt).error(pinFailureText(reason));
    return;
  }
  // Reached only when setAlwaysOnTop did not throw, so the flag never runs ahead of the request.
  _isPinned = wanted;
  emit pinnedChanged();
}

void TitleBarState::flipMaximized() {
  _isMaximized = !_isMaximized;
  emit maximizedChanged();
}
