#pragma once

#include <QList>
#include <QString>

// One sample of the window's resource monitor, and the rules the screens read from the
// samples: the load levels (70 and 90 per cent), the overall status and the averages.
struct SystemStats {
  double cpuUsage = 0;     // per cent
  double memoryUsage = 0;  // per cent
  qint64 timestamp = 0;    // epoch milliseconds
  bool isAvailable = false;
  QString message;  // why the sample is not valid; empty when it is

  // Before the first sample: not available, "等待系统监控完成首次采样".
  static SystemStats empty(qint64 nowMs);
  // A sample that could not be taken: not available, "收集系统统计数据失败: " + cause.
  static SystemStats failed(qint64 nowMs, const QString &cause);
  // A sample the machine gives no figures for: not available, `message` says why.
  static SystemStats unavailable(qint64 nowMs, const QString &message) { return {0, 0, nowMs, false, message}; }
  static SystemStats sample(double cpu, double memory, qint64 nowMs) { return {cpu, memory, nowMs, true, {}}; }
};

namespace system_stats {

// The monitor's own texts, for the screens that show them in the window's language.
inline constexpr const char *kContext = "SystemMonitor";
extern const char *const kWaitingFirstSample;  // "等待系统监控完成首次采样"
extern const char *const kSampleFailedPrefix;  // "收集系统统计数据失败: "

enum class LoadLevel { Unavailable, Normal, Warning, High };
enum class SystemStatus { MonitorUnavailable, Abnormal, PartialIssues, Running };

// Below 70 normal, from 70 warning, from 90 (and for a value that is not a number) high;
// unavailable when the sample is not valid.
LoadLevel levelOf(double percent, bool available);
LoadLevel cpuLevel(const SystemStats &current);
LoadLevel memoryLevel(const SystemStats &current);
// Not available: monitor unavailable; CPU or memory at 90 or more: abnormal; either at 70
// or more: partial issues; otherwise running.
SystemStatus systemStatus(const SystemStats &current);

// The mean of the last `n` samples (all of them when there are n or fewer); 0 without samples.
double averageCpu(const QList<SystemStats> &history, int n);
double averageMemory(const QList<SystemStats> &history, int n);

}  // namespace system_stats
