#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include "core/providers/system_monitor_source.h"

class SystemMonitorService;
class WindowRuntime;
enum class WindowActivity;

// The window's system monitor as the screens see it: the latest sample (measured or not;
// "waiting for the first sample" until one arrives), the history of measured samples and
// their averages, and the status texts. It runs the window's SystemMonitorService while an
// operator is signed in (syncAuthScope, fed by the root from the session), and the window's
// lifecycle paces it by the window's state (applyWindowActivity: every 5 s in front, every
// 30 s in the background).
//
// The status texts are the monitor's own Chinese texts ("正常运行", "警告" ...), said in the
// window's language by the screens through the "SystemMonitor" translation context.
class SystemMonitorProvider : public SystemMonitorSource {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("SystemMonitorProvider belongs to the window root")
  Q_PROPERTY(bool running READ running NOTIFY changed)
  Q_PROPERTY(QString systemStatus READ systemStatus NOTIFY changed)
  Q_PROPERTY(QString cpuStatus READ cpuStatus NOTIFY changed)
  Q_PROPERTY(QString memoryStatus READ memoryStatus NOTIFY changed)

 public:
  explicit SystemMonitorProvider(WindowRuntime &runtime);
  SystemMonitorProvider(SystemMonitorService &service, qint64 createdAtMs, QObject *parent = nullptr);
  ~SystemMonitorProvider() override;

  void syncAuthScope(bool signedIn);
  bool running() const;
  void applyWindowActivity(WindowActivity activity);
  // The root's end: sampling stops. The provider is the window's single instance, so a root
  // made again in the same window (a retried start) starts it again with the session.
  void dispose();

  QList<SystemStats> history() const override;
  SystemStats currentStats() const override { return _current; }
  double averageCpuUsage(int n) const;
  double averageMemoryUsage(int n) const;

  // "监控不可用", "系统异常", "部分服务异常" or "正常运行".
  QString systemStatus() const;
  // "不可用", "正常", "警告" or "过高".
  QString cpuStatus() const;
  QString memoryStatus() const;

  static QString systemStatusText(system_stats::SystemStatus status);
  static QString levelText(system_stats::LoadLevel level);

 private:
  void onSampled(const SystemStats &stats);

  QPointer<SystemMonitorService> _service;
  SystemStats _current;
};
