#include "core/services/window_service.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QWindow>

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

void WindowService::requestClose(QWindow *window, const QString &closeAction) {
  if (!window) return;
  if (effectiveCloseAction(closeAction, _trayAvailable) == QLatin1String("minimize")) {
    window->showMinimized();
    return;
  }
  const bool child = _runtime.scope().isChild();
  const QString title = child ? tr("关闭当前工作台") : tr("关闭应用");
  QString message =
      child ? tr("确定要关闭当前客服工作台吗？关闭后可通过托盘重新新建。") : tr("确定要退出应用吗？");
  const int sending = _openSends.count ? _openSends.count() : 0;
  if (sending > 0)
    message += QStringLiteral("\n\n") +
               tr("%n 条消息仍在发送中，结果未知。关闭后它们会标为发送失败，重新打开后可确认并重发。", nullptr, sending);
  const QString confirm = child ? tr("关闭工作台") : tr("退出应用");
  QPointer<QWindow> target(window);
  QPointer<WindowService> self(this);
  DialogHelper::of(_runtime).showAppConfirm(title, message, confirm, tr("取消"), true,
                                            [target, self](std::optional<bool> answer) {
                                              if (!answer.value_or(false) || !target || !self) return;
                                              if (self->_openSends.keepForRestart) {
                                                runDetached(closeAfterKeeping(self->_openSends.keepForRestart(), target),
                                                            QStringLiteral("window.close"));
                                                return;
                                              }
                                              qCInfo(lcApp).noquote() << "window closed by the operator";
                                              target->close();
                                            });
}

QCoro::Task<void> WindowService::closeAfterKeeping(QCoro::Task<void> keep, QPointer<QWindow> target) {
  try {
    co_await std::move(keep);
  } catch (const std::exception &e) {
    // The window closes all the same: the operator asked for it.
    qCWarning(lcApp).noquote() << "keeping the open sends before closing failed:" << e.what();
  }
  qCInfo(lcApp).noquote() << "window closed by the operator";
  if (target) target->close();
}
