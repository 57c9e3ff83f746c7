#include "core/providers/system_monitor_provider.h"

#include "core/utils/clock.h"
#include "core/window/window_runtime.h"

SystemMonitorProvider::SystemMonitorProvider(WindowRuntime &runtime) : _clock(runtime.clock()) {}

void SystemMonitorProvider::syncAuthScope(bool signedIn) {
  if (signedIn == _running) return;
  _running = signedIn;
  emit changed();
}

SystemStats SystemMonitorProvider::currentStats() const { return SystemStats::empty(_clock.nowMs()); }
