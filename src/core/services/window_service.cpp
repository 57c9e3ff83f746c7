#include "core/services/window_service.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QWindow>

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

void WindowService::minimize(QWindow *window) {
  if (window) window->showMinimized();
}

void WindowService::requestClose(QWindow *window, const QString &closeAction) {
  if (!window) return;
  if (effectiveCloseAction(closeAction, _trayAvailable) == QLatin1String("minimize")) {
    // To the tray when there is one (its menu brings the window back); else to the taskbar.
    if (_trayAvailable)
      window->hide();
    else
      window->showMinimized();
    return;
  }
  const bool child = _runtime.scope().isChild();
  const QString title = child ? tr("关闭当前工作台") : tr("关闭应用");
  const QString message =
      child ? tr("确定要关闭当前客服工作台吗？关闭后可通过托盘重新新建。") : tr("确定要退出应用吗？");
  const QString confirm = child ? tr("关闭工作台") : tr("退出应用");
  QPointer<QWindow> target(window);
  DialogHelper::of(_runtime).showAppConfirm(title, message, confirm, tr("取消"), true,
                                            [target](std::optional<bool> answer) {
                                              if (!answer.value_or(false) || !target) return;
                                              qCInfo(lcApp).noquote() << "window closed by the operator";
                                              target->close();
                                            });
}
