#include "core/providers/system_monitor_provider.h"

SystemMonitorProvider::SystemMonitorProvider(WindowRuntime &) {}

void SystemMonitorProvider::syncAuthScope(bool signedIn) {
  if (signedIn == _running) return;
  _running = signedIn;
  emit changed();
}
