// The window's update service and its state holder, made from the window's own services.
#include "core/providers/update_provider.h"
#include "core/services/application_shutdown.h"
#include "core/services/desktop/installation_metadata_service.h"
#include "core/services/global_prefs.h"
#include "core/services/installer_launcher.h"
#include "core/services/network_access.h"
#include "core/services/process_port.h"
#include "core/services/update_service.h"
#include "core/window/window_runtime.h"

namespace {
// How this workstation is installed, read afresh at every call (scope and folder decide
// whether and how the installer runs). The registry is read through the window's process
// port where there is one (Windows).
QCoro::Task<std::optional<InstallationMetadata>> readInstallation(ProcessPort *registry) {
  InstallationMetadataService service(InstallationMetadataService::currentEnvironment(), registry);
  std::optional<InstallationMetadata> found = co_await service.readInstallMetadata();
  co_return found;
}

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

UpdateService::UpdateService(WindowRuntime &runtime) : UpdateService(depsOf(runtime)) {
#ifdef Q_OS_WIN
  ProcessPort *registry = &runtime.service<ProcessPort>();
#else
  ProcessPort *registry = nullptr;
#endif
  setMetadataReader([registry] { return readInstallation(registry); });
}

UpdateProvider::UpdateProvider(WindowRuntime &runtime) : UpdateProvider(runtime.service<UpdateService>()) {}
