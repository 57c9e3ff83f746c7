#include "core/services/app_connectivity_service.h"

#include <QMetaObject>

#include "core/window/window_runtime.h"

AppConnectivityService::AppConnectivityService(WindowRuntime &runtime) : _runtime(runtime) {
  qRegisterMetaType<AppConnectivityEvent>();
}

AppConnectivityService::~AppConnectivityService() = default;

void AppConnectivityService::reportState(const QString &message, AppConnectivitySource source,
                                         AppConnectivityState state, std::optional<int> statusCode) {
  AppConnectivityEvent e;
  e.state = state;
  e.source = source;
  e.message = message;
  e.statusCode = statusCode;
  e.timestamp = _runtime.clock().now();
  report(e);
}

void AppConnectivityService::report(const AppConnectivityEvent &e) {
  // Delivered on the next turn of the window's loop: a publisher never runs listeners
  // inside its own stack.
  QMetaObject::invokeMethod(
      this, [this, e] { emit stream(e); }, Qt::QueuedConnection);
}
