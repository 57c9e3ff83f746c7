#include "core/providers/update_provider.h"

#include "core/services/update_service.h"
#include "core/window/window_runtime.h"

UpdateProvider::UpdateProvider(WindowRuntime &runtime) : _service(runtime.service<UpdateService>()) {
  connect(&_service, &UpdateService::stateChanged, this, &UpdateProvider::changed);
  connect(&_service, &UpdateService::updateInfoChanged, this, &UpdateProvider::changed);
  connect(&_service, &UpdateService::downloadProgressChanged, this, &UpdateProvider::changed);
}

QString UpdateProvider::state() const { return _service.state(); }
double UpdateProvider::downloadProgress() const { return _service.downloadProgress(); }
