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

QString WindowService::effectiveCloseAction(const QString &closeAction, bool trayAvailable) {
  return closeAction == QLatin1String("minimize") && trayAvailable ? QStringLiteral("minimize")
                                                                   : QStringLiteral("exit");
}

void WindowService::setTrayAvailable(bool available) {
  if (_trayAvailable == available) return;
  _trayAvailable = available;
  emit trayAvailableChanged();
}

void WindowService::minimize(QWindow *window) {
  if (window) window->showMinimized();
}

void WindowService::requestClose(QWindow *window, const QString &closeAction, bool english) {
  if (!window) return;
  if (effectiveCloseAction(closeAction, _trayAvailable) == QLatin1String("minimize")) {
    window->showMinimized();
    return;
  }
  const bool child = _runtime.scope().isChild();
  auto t = [english](const char *zh, const char *en) {
    return english ? QString::fromUtf8(en) : QString::fromUtf8(zh);
  };
  const QString title = child ? t("关闭当前工作台", "Close current workspace") : t("关闭应用", "Exit application");
  const QString message = child ? t("确定要关闭当前客服工作台吗？关闭后可通过托盘重新新建。",
                                    "Close the current customer workspace? You can create it again from the tray later.")
                                : t("确定要退出应用吗？", "Are you sure you want to exit the application?");
  const QString confirm = child ? t("关闭工作台", "Close workspace") : t("退出应用", "Exit app");
  QPointer<QWindow> target(window);
  DialogHelper::of(_runtime).showAppConfirm(title, message, confirm, t("取消", "Cancel"), true,
                                            [target](std::optional<bool> answer) {
                                              if (!answer.value_or(false) || !target) return;
                                              qCInfo(lcApp).noquote() << "window closed by the operator";
                                              target->close();
                                            });
}
