#include "core/services/window_service.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QWindow>

#include "core/services/multi_window_service.h"
#include "core/services/window_control.h"
#include "core/utils/async.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

WindowService::WindowService(WindowRuntime &runtime) : _runtime(runtime) {}

WindowService *WindowService::create(QQmlEngine *qmlEngine, QJSEngine *) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  if (!runtime) return nullptr;
  WindowService *service = &runtime->service<WindowService>();
  QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
  return service;
}

QString WindowService::effectiveCloseAction(const QString &closeAction, bool) {
  return closeAction == QLatin1String("minimize") ? QStringLiteral("minimize") : QStringLiteral("exit");
}

void WindowService::setTrayAvailable(bool available) {
  if (_trayAvailable == available) return;
  _trayAvailable = available;
  emit trayAvailableChanged();
}

void WindowService::bindWindow(QWindow *window) {
  // The window a title bar passes is this runtime's own; the control binds to it when the
  // bootstrap has not (a window made outside the bootstrap).
  if (auto *control = dynamic_cast<QWindowControl *>(&_runtime.service<WindowControl>());
      control && window && !control->window())
    control->bind(window);
}

void WindowService::minimize(QWindow *window) {
  bindWindow(window);
  _runtime.service<WindowControl>().minimize();
}

void WindowService::maximizeOrRestore(QWindow *window) {
  bindWindow(window);
  WindowControl &control = _runtime.service<WindowControl>();
  if (control.isMaximized()) {
    if (QWindow *w = control.window()) w->showNormal();
  } else {
    control.maximize();
  }
}

void WindowService::requestClose(QWindow *window, const QString &closeAction) {
  if (!window) return;
  bindWindow(window);
  if (effectiveCloseAction(closeAction, _trayAvailable) == QLatin1String("minimize")) {
    runDetached(hideToTray(), QStringLiteral("window.close"));
    return;
  }
  bool child = false;
  try {
    child = _runtime.service<MultiWindowService>().scope().isChild();
  } catch (const std::exception &e) {
    qCWarning(lcWindow).noquote() << "关闭窗口失败: " + exceptionText(e);
    return;
  }
  // The exit goes on from the dialog's answer, at once.
  QPointer<WindowService> self(this);
  const ExitTexts texts = exitTexts(child);
  DialogHelper::of(_runtime).showAppConfirm(texts.title, texts.message, texts.confirm, tr("取消"), true,
                                            [self, child](std::optional<bool> answer) {
                                              if (!self || !answer.value_or(false)) return;
                                              runDetached(self->exitConfirmed(child), QStringLiteral("window.close"));
                                            });
}

QCoro::Task<void> WindowService::runBeforeExit() {
  if (!_beforeExit) co_return;
  try {
    co_await _beforeExit();
  } catch (const std::exception &e) {
    qCWarning(lcWindow).noquote() << "退出前保存失败: " + exceptionText(e);
  }
}

// To the tray when there is one (its menu brings the window back); else to the taskbar only.
// Hidden, the window is not minimised as well: an X11 window hidden while minimised keeps its
// iconic hint, and the tray's click then maps it iconic, back in the taskbar only.
QCoro::Task<void> WindowService::hideToTray() {
  WindowControl &control = _runtime.service<WindowControl>();
  if (_trayAvailable)
    control.hide();
  else
    control.minimize();
  MultiWindowService::RowUpdate update;
  update.visible = false;
  update.focused = false;
  co_await _runtime.service<MultiWindowService>().syncRegistryEntry(update);
}

WindowService::ExitTexts WindowService::exitTexts(bool child) const {
  ExitTexts texts;
  texts.title = child ? tr("关闭当前工作台") : tr("关闭应用");
  texts.message = child ? tr("确定要关闭当前客服工作台吗？关闭后可通过托盘重新新建。") : tr("确定要退出应用吗？");
  const int sending = _openSends.count ? _openSends.count() : 0;
  if (sending > 0)
    texts.message +=
        QStringLiteral("\n\n") +
        tr("%n 条消息仍在发送中，结果未知。关闭后它们会标为发送失败，重新打开后可确认并重发。", nullptr, sending);
  texts.confirm = child ? tr("关闭工作台") : tr("退出应用");
  return texts;
}

QCoro::Task<std::optional<bool>> WindowService::confirmExit(bool child) {
  // The dialog is asked before the wait: GCC 12 mishandles temporaries inside co_await.
  const ExitTexts texts = exitTexts(child);
  QCoro::Task<std::optional<bool>> asked =
      DialogHelper::of(_runtime).askAppConfirm(texts.title, texts.message, texts.confirm, tr("取消"), true);
  const std::optional<bool> answer = co_await asked;
  co_return answer;
}

// Sends still open are kept for the next start before the window goes; a failure to keep
// them is logged and the exit goes on (the operator asked for it).
QCoro::Task<void> WindowService::keepOpenSends() {
  if (!_openSends.keepForRestart) co_return;
  try {
    co_await _openSends.keepForRestart();
  } catch (const std::exception &e) {
    qCWarning(lcApp).noquote() << "关闭前保存发送中的消息失败:" << e.what();
  }
}

// The sends still open are kept by the window's close itself (every way a window goes).
QCoro::Task<void> WindowService::exitConfirmed(bool child) {
  QPointer<WindowService> self(this);
  qCInfo(lcApp).noquote() << "窗口已由用户关闭";
  MultiWindowService &windows = _runtime.service<MultiWindowService>();
  if (child) {
    co_await windows.requestNativeClosePassThrough(true);
    co_return;
  }
  co_await runBeforeExit();
  if (!self) co_return;
  co_await windows.shutdownPrimaryApplication();
}

QCoro::Task<void> WindowService::close(QString closeAction, bool confirm) {
  QPointer<WindowService> self(this);
  MultiWindowService &windows = _runtime.service<MultiWindowService>();
  const bool child = windows.scope().isChild();  // fails before the scope is prepared
  if (effectiveCloseAction(closeAction, _trayAvailable) == QLatin1String("minimize")) {
    co_await hideToTray();
    co_return;
  }
  if (confirm) {
    const std::optional<bool> answer = co_await confirmExit(child);
    if (!self || !answer.value_or(false)) co_return;
  }
  co_await exitConfirmed(child);
}
