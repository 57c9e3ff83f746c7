// The window's update service and its state holder, made from the window's own services.
#include "core/providers/update_provider.h"
#include "core/services/application_shutdown.h"
#include "core/services/global_prefs.h"
#include "core/services/installer_launcher.h"
#include "core/services/network_access.h"
#include "core/services/update_service.h"
#include "core/window/window_runtime.h"

namespace {
UpdateService::Deps depsOf(WindowRuntime &runtime) {
  UpdateService::Deps deps;
  deps.clock = &runtime.clock();
  deps.prefs = &runtime.service<GlobalPrefs>();
  deps.network = &runtime.service<NetworkAccess>().manager();
  deps.launcher = &runtime.service<InstallerLauncherPort>();
  deps.shutdown = &runtime.service<ApplicationShutdownPort>();
  WindowRuntime *rt = &runtime;
  deps.isPrimaryWindow = [rt] { return rt->scope().isPrimary(); };
  return deps;
}
}  // namespace

UpdateService::UpdateService(WindowRuntime &runtime) : UpdateService(depsOf(runtime)) {}

UpdateProvider::UpdateProvider(WindowRuntime &runtime) : UpdateProvider(runtime.service<UpdateService>()) {}
