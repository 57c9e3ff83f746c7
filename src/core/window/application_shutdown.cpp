#include "core/services/application_shutdown.h"

#include <QPointer>
#include <QTimer>

#include "core/services/multi_window_service.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"

namespace {

// The windows' own shutdown: the primary closes every workspace window in order, then itself,
// and the process ends with exit code 0; a child asks the primary to do so. Started queued,
// after the caller's stack has unwound (the caller's own window is among those closed).
class WindowsShutdown final : public ApplicationShutdownPort {
 public:
  explicit WindowsShutdown(WindowRuntime &runtime) : _runtime(&runtime) {}

  void shutdownFromAnyWindow() override {
    QPointer<WindowRuntime> runtime = _runtime;
    QTimer::singleShot(0, &WindowHost::instance(), [runtime] {
      qCInfo(lcWindow).noquote() << "关闭全部窗口并退出应用";
      if (!runtime) {
        // The window went meanwhile: nothing is left to ask, so the host ends everything.
        WindowHost::instance().closeAll();
        WindowHost::instance().exitProcess(0);
        return;
      }
      runDetached(runtime->service<MultiWindowService>().shutdownApplicationFromAnyWindow(),
                  QStringLiteral("shutdown.fromAnyWindow"));
    });
  }

 private:
  QPointer<WindowRuntime> _runtime;
};

}  // namespace

std::unique_ptr<ApplicationShutdownPort> ApplicationShutdownPort::createDefault(WindowRuntime &runtime) {
  return std::make_unique<WindowsShutdown>(runtime);
}
