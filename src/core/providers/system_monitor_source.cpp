/*
 * Chooses which monitor a window's screens read and implements the settable source, which keeps
 * its history by the monitor's rules.
 */
#include "core/providers/system_monitor_source.h"

#include "core/providers/system_monitor_provider.h"
#include "core/window/window_runtime.h"

SystemMonitorSource &SystemMonitorSource::of(WindowRuntime &runtime) {
  if (auto *given = runtime.find<SystemMonitorSource>()) return *given;
  return runtime.service<SystemMonitorProvider>();
}

void FakeSystemMonitorSource::push(const SystemStats &sample) {
  _current = sample;
  // An unavailable sample becomes the latest but leaves the history untouched: 60 valid samples
  // stay 60.
  if (sample.isAvailable) {
    _history.append(sample);
    while (_history.size() > kHistoryLimit) _history.removeFirst();
  }
  emit changed();
}

void FakeSystemMonitorSource::set(QList<SystemStats> history, SystemStats current) {
  _history = std::move(history);
  _current = std::move(current);
  emit changed();
}
