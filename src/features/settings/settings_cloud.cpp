/*
 * Sends preferences to the signed-in operator's profile in a detached coroutine and reports a
 * failure in the window. With no auth provider or no preferences it does nothing.
 */
#include "features/settings/settings_cloud.h"

#include <QPointer>

#include "core/providers/auth_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

namespace settings_cloud {

namespace {
QCoro::Task<void> run(QPointer<WindowRuntime> runtime, QPointer<AuthProvider> auth, json::object preferences) {
  QString failure;
  try {
    // Needs no null check: the task starts at once, straight after save() found the provider.
    co_await auth->saveCloudPreferences(std::move(preferences));
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  // The window may have closed during the request, leaving nowhere to show the toast.
  if (failure.isEmpty() || !runtime) co_return;
  qCWarning(lcUi).noquote() << "云端偏好保存失败: " + failure;
  ToastHelper::of(*runtime).error(failure);
}
}  // namespace

void save(WindowRuntime &runtime, json::object preferences) {
  AuthProvider *auth = runtime.find<AuthProvider>();
  if (!auth || !auth->isSignedIn() || preferences.empty()) return;
  runDetached(run(QPointer<WindowRuntime>(&runtime), QPointer<AuthProvider>(auth), std::move(preferences)),
              QStringLiteral("settings.cloud"));
}

}  // namespace settings_cloud
