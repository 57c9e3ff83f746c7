/*
 * Runs a window's start-up work in a fixed order, each step held as a replaceable closure.
 * configureCoreServices() runs the synchronous steps: the configuration first, then the WebSocket
 * base and the update server, whose default steps read their addresses from it. initialize() calls
 * it and then awaits the proxy probe under a time limit. Two separate flags keep the two methods
 * from repeating their work.
 */
#include "core/services/app_initializer.h"

#include "core/config/app_config.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/services/startup_task_runner.h"
#include "core/services/update_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

AppInitializer::AppInitializer(WindowRuntime &runtime) : _runtime(runtime), _steps(defaultSteps(runtime)) {}

AppInitializer::Steps AppInitializer::defaultSteps(WindowRuntime &runtime) {
  // The closures hold this pointer, so the returned steps must not run after the runtime is gone.
  WindowRuntime *rt = &runtime;
  Steps steps;
  steps.loadConfig = [rt] { rt->service<AppConfig>(); };
  steps.configureWebSocket = [rt] {
    const QString base = rt->service<AppConfig>().wsBaseUrl();
    rt->service<WebSocketService>().configure(base);
    return base;
  };
  steps.configureUpdates = [rt] {
    const AppConfig &config = rt->service<AppConfig>();
    UpdateService &updates = rt->service<UpdateService>();
    updates.configure(config.updateServerUrl());
    if (const QString file = config.updateAuthorityFile(); !file.isEmpty()) {
      // Read at every start: the local update server makes its certificate when it starts.
      const QList<QSslCertificate> authorities = QSslCertificate::fromPath(file, QSsl::Pem);
      // An unreadable file only logs a warning: the empty list is still passed on and start-up
      // continues.
      if (authorities.isEmpty()) qCWarning(lcApp).noquote() << "更新服务器证书无法读取: " + file;
      updates.setCaCertificates(authorities);
    }
    return config.updateServerUrl();
  };
  steps.probeProxy = [rt]() { return rt->service<DesktopResourceProxyService>().initialize(); };
  return steps;
}

void AppInitializer::configureCoreServices() {
  // The flag is set on the last line, so a step that throws leaves it false and the next call
  // starts again from loadConfig.
  if (_coreServicesConfigured) return;
  qCInfo(lcApp).noquote() << "加载应用配置...";
  if (_steps.loadConfig) _steps.loadConfig();
  qCInfo(lcApp).noquote() << "初始化 WebSocket 服务...";
  const QString wsBase = _steps.configureWebSocket ? _steps.configureWebSocket() : QString();
  qCInfo(lcApp).noquote() << "WebSocket 服务配置完成: " + wsBase;
  const QString updateUrl = _steps.configureUpdates ? _steps.configureUpdates() : QString();
  qCInfo(lcApp).noquote() << "更新服务已配置: " + updateUrl;
  _coreServicesConfigured = true;
}

QCoro::Task<void> AppInitializer::initialize() {
  if (_initialized) {
    qCInfo(lcApp).noquote() << "应用已初始化，跳过";
    co_return;
  }
  // Set before the first suspension, so a call arriving while the probe is still running returns
  // at once instead of starting a second one.
  _initialized = true;
  qCInfo(lcApp).noquote() << "开始初始化应用...";
  configureCoreServices();
  // A named step: a lambda written inside the co_await would be destroyed twice (GCC 12).
  const StartupTaskRunner::Task probeStep = [probe = _steps.probeProxy]() -> QCoro::Task<void> {
    if (probe) co_await probe();
  };
  co_await StartupTaskRunner::run(_runtime.clock(), QStringLiteral("桌面资源代理探测"), probeStep, kProxyProbeLimitMs);
  qCInfo(lcApp).noquote() << "应用初始化完成";
}
