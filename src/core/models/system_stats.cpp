/*
 * Grades CPU and memory samples into load levels and an overall status, averages recent samples,
 * and builds the placeholder samples used when there is no measurement.
 */
#include "core/models/system_stats.h"

#include <QCoreApplication>
#include <cmath>

namespace system_stats {

// The macro only marks the text for translation and leaves it unchanged.
const char *const kWaitingFirstSample = QT_TRANSLATE_NOOP("SystemMonitor", "等待系统监控完成首次采样");
const char *const kSampleFailedPrefix = "收集系统统计数据失败: ";

// NaN fails every comparison and would end as Normal, hence its own test. 69.9 is Normal, 70 is
// Warning and 90 is High.
LoadLevel levelOf(double percent, bool available) {
  if (!available) return LoadLevel::Unavailable;
  if (std::isnan(percent) || percent >= 90) return LoadLevel::High;
  if (percent >= 70) return LoadLevel::Warning;
  return LoadLevel::Normal;
}

LoadLevel cpuLevel(const SystemStats &current) { return levelOf(current.cpuUsage, current.isAvailable); }
LoadLevel memoryLevel(const SystemStats &current) { return levelOf(current.memoryUsage, current.isAvailable); }

// Availability is tested first because placeholder samples carry zeros, which would otherwise read
// as Running. The higher of the two loads decides.
SystemStatus systemStatus(const SystemStats &current) {
  if (!current.isAvailable) return SystemStatus::MonitorUnavailable;
  if (current.cpuUsage >= 90 || current.memoryUsage >= 90) return SystemStatus::Abnormal;
  if (current.cpuUsage >= 70 || current.memoryUsage >= 70) return SystemStatus::PartialIssues;
  return SystemStatus::Running;
}

namespace {
// Averages the last n entries, with n held between 1 and the history's length. For 10, 20, 60 and
// n = 2 the result is 40.
template <class Field>
double average(const QList<SystemStats> &history, int n, Field field) {
  if (history.isEmpty()) return 0;
  const qsizetype count = std::min<qsizetype>(std::max(n, 1), history.size());
  double sum = 0;
  for (qsizetype i = history.size() - count; i < history.size(); ++i) sum += field(history.at(i));
  return sum / double(count);
}
}  // namespace

double averageCpu(const QList<SystemStats> &history, int n) {
  return average(history, n, [](const SystemStats &s) { return s.cpuUsage; });
}
double averageMemory(const QList<SystemStats> &history, int n) {
  return average(history, n, [](const SystemStats &s) { return s.memoryUsage; });
}

}  // namespace system_stats

SystemStats SystemStats::empty(qint64 nowMs) {
  return {0, 0, nowMs, false, QString::fromUtf8(system_stats::kWaitingFirstSample)};
}

SystemStats SystemStats::failed(qint64 nowMs, const QString &cause) {
  return {0, 0, nowMs, false, QString::fromUtf8(system_stats::kSampleFailedPrefix) + cause};
}
