#pragma once

#include <QList>
#include <QObject>

#include "core/models/system_stats.h"

class WindowRuntime;

// What screens read of the window's resource monitor: its valid samples (oldest first, at
// most 60) and its latest sample, valid or not. The window's SystemMonitorProvider
// implements it; tests and previews provide a fake through the runtime.
class SystemMonitorSource : public QObject {
  Q_OBJECT
 public:
  static constexpr int kHistoryLimit = 60;

  using QObject::QObject;
  ~SystemMonitorSource() override = default;

  virtual QList<SystemStats> history() const = 0;
  virtual SystemStats currentStats() const = 0;

  // The source a window's screens read: one the runtime was given, else its
  // SystemMonitorProvider.
  static SystemMonitorSource &of(WindowRuntime &runtime);

 signals:
  // After every sample (and every other change of what the source says).
  void changed();
};

// A source whose samples a test or a preview sets.
class FakeSystemMonitorSource : public SystemMonitorSource {
  Q_OBJECT
 public:
  using SystemMonitorSource::SystemMonitorSource;

  QList<SystemStats> history() const override { return _history; }
  SystemStats currentStats() const override { return _current; }

  // Appends a sample as the monitor does: it becomes the latest, and a valid one enters
  // the history (the oldest leaves beyond the limit).
  void push(const SystemStats &sample);
  void set(QList<SystemStats> history, SystemStats current);

 private:
  QList<SystemStats> _history;
  SystemStats _current = SystemStats::empty(0);
};
