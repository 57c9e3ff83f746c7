// The window's toast service, which shows toasts only in the primary window, over the
// window's toast facility (ToastFacility::createDefault: the desktop's session bus).
#include <QPointer>

#include "core/services/desktop/notification_icon.h"
#include "core/services/notification_service.h"
#include "core/window/window_runtime.h"

std::unique_ptr<NotificationService> NotificationService::createDefault(WindowRuntime &runtime) {
  QPointer<WindowRuntime> window(&runtime);
  return std::make_unique<NotificationService>(
      runtime.service<ToastFacility>(), runtime.clock(),
      [window]() -> std::optional<bool> {
        if (!window) return std::nullopt;
        return window->scope().isPrimary();
      },
      [window]() -> std::optional<QString> {
        if (!window) return std::nullopt;
        return window->service<NotificationIconFile>().resolvePath();
      });
}
