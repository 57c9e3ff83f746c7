#include "core/services/application_shutdown.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/utils/logging.h"
#include "core/window/window_host.h"

namespace {

// Closes every window through the host, children first and the primary last, then ends the
// event loop with exit code 0. Queued on the host, which outlives every window.
class HostShutdown final : public ApplicationShutdownPort {
 public:
  void shutdownFromAnyWindow() override {
    WindowHost &host = WindowHost::instance();
    QTimer::singleShot(0, &host, [&host] {
      qCInfo(lcWindow).noquote() << "关闭全部窗口并退出应用";
      for (WindowRuntime *w : host.windows()) {
        if (!w->scope().isPrimary()) host.closeWindow(w);
      }
      host.closeAll();
      QCoreApplication::exit(0);
    });
  }
};

}  // namespace

std::unique_ptr<ApplicationShutdownPort> ApplicationShutdownPort::createDefault(WindowRuntime &) {
  return std::make_unique<HostShutdown>();
}
