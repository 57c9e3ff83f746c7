#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// Configures the window's core services once: the endpoint configuration, the realtime
// channel's base URL and the update server; then (after the first frame) probes for a local
// proxy route. One instance per window; its two flags are never reset, so a retried start
// does not configure twice.
class AppInitializer {
 public:
  static constexpr int kProxyProbeLimitMs = 4000;

  // The steps, replaceable by tests. Each may throw; configureCoreServices() stops at the
  // first failure and stays unconfigured.
  struct Steps {
    std::function<void()> loadConfig;               // loads AppConfig from the build
    std::function<QString()> configureWebSocket;    // gives the WebSocket base it configured
    std::function<QString()> configureUpdates;      // gives the update server URL it configured
    std::function<QCoro::Task<void>()> probeProxy;  // the local proxy route discovery
  };

  explicit AppInitializer(WindowRuntime &runtime);

  void setSteps(Steps steps) { _steps = std::move(steps); }
  const Steps &steps() const { return _steps; }

  void configureCoreServices();
  QCoro::Task<void> initialize();

  bool coreServicesConfigured() const { return _coreServicesConfigured; }
  bool initialized() const { return _initialized; }

  static Steps defaultSteps(WindowRuntime &runtime);

 private:
  WindowRuntime &_runtime;
  Steps _steps;
  bool _coreServicesConfigured = false;
  bool _initialized = false;
};
