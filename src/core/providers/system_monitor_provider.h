#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include "core/providers/system_monitor_source.h"

class Clock;
class WindowRuntime;

// The status bar's system monitor: runs while an operator is signed in. Sampling the
// machine's load is not built yet: until it is, the monitor holds no samples and its
// latest sample is the "waiting for the first sample" one.
class SystemMonitorProvider : public SystemMonitorSource {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SystemMonitorProvider belongs to the window root")
  Q_PROPERTY(bool running READ running NOTIFY changed)

 public:
  explicit SystemMonitorProvider(WindowRuntime &runtime);

  void syncAuthScope(bool signedIn);
  bool running() const { return _running; }

  QList<SystemStats> history() const override { return {}; }
  SystemStats currentStats() const override;

 private:
  Clock &_clock;
  bool _running = false;
};
