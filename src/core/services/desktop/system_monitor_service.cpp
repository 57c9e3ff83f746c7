/*
 * Samples processor and memory load on a repeating timer taken from the given clock. Timer ticks,
 * start and sampleNow all meet in sample, which collects one reading, keeps it if it is available
 * and then emits it. The period and the previous processor counters are shared state: window
 * changes alter the first, and each successful reading replaces the second.
 */
#include "core/services/desktop/system_monitor_service.h"

#include <QCoreApplication>
#include <QFile>

#include "core/utils/app_exception.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

const char *const SystemMonitorService::kUnavailableMessage =
    QT_TRANSLATE_NOOP("SystemMonitor", "系统监控数据不可用，请检查 /proc/stat 和 /proc/meminfo 是否可读");

std::optional<QByteArray> FileSystemLoadReader::read(const QString &path) {
  QFile file(path);
  // Files under /proc report a size of 0: read until the end instead.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

MonitorPacing monitorPacingFor(WindowActivity activity) {
  switch (activity) {
    case WindowActivity::Focused:
    case WindowActivity::Restored:
      return {SystemMonitorService::kDefaultIntervalMs, true};
    case WindowActivity::Blurred:
    case WindowActivity::Minimized:
    case WindowActivity::Hidden:
      return {SystemMonitorService::kBackgroundIntervalMs, false};
    case WindowActivity::Shown:
      // Leaves the switch for the empty pacing below, which has no period and no immediate sample,
      // so applyWindowActivity does nothing.
      break;
  }
  return {};
}

SystemMonitorService::SystemMonitorService(Clock &clock, std::unique_ptr<SystemLoadReader> reader, QObject *parent)
    : QObject(parent), _clock(clock), _reader(std::move(reader)), _timer(clock.createTimer()) {
  connect(_timer.get(), &Timer::timeout, this, &SystemMonitorService::sample);
}

SystemMonitorService::~SystemMonitorService() = default;

void SystemMonitorService::start() {
  if (_running) {
    qCDebug(lcWindow).noquote() << "系统监控已在运行";
    return;
  }
  _running = true;
  qCDebug(lcWindow).noquote() << "🚀 启动系统监控";
  sample();
  restartTimer();
}

void SystemMonitorService::stop() {
  if (!_running) return;
  _running = false;
  _timer->stop();
  qCDebug(lcWindow).noquote() << "⏹️ 停止系统监控";
}

void SystemMonitorService::sampleNow() {
  if (_running) sample();
}

void SystemMonitorService::setSampleInterval(int ms) {
  if (ms <= 0 || ms == _intervalMs) return;
  _intervalMs = ms;
  // Restarting begins a full new period: going from 5000 to 30000 ms puts the next timed sample 30
  // s after the change, whatever had already elapsed.
  if (_running) restartTimer();
}

void SystemMonitorService::applyWindowActivity(WindowActivity activity) {
  const MonitorPacing pacing = monitorPacingFor(activity);
  // The period is stored even while stopped and applies at the next start; the immediate sample
  // below is skipped unless running.
  if (pacing.periodMs) setSampleInterval(*pacing.periodMs);
  if (pacing.sampleNow) sampleNow();
}

void SystemMonitorService::restartTimer() {
  _timer->setSingleShot(false);
  _timer->start(_intervalMs);
}

void SystemMonitorService::sample() {
  if (_sampling) return;
  _sampling = true;
  const SystemStats stats = collect();
  if (stats.isAvailable) {
    // With 60 samples kept, the next append makes 61 and the loop drops the first, so the list
    // stays ordered oldest to newest.
    _history.append(stats);
    while (_history.size() > kMaxHistory) _history.removeFirst();
  }
  if (stats.isAvailable)
    qCDebug(lcWindow).noquote() << QStringLiteral("📊 系统状态: CPU %1%, 内存 %2%")
                                       .arg(stats.cpuUsage, 0, 'f', 1)
                                       .arg(stats.memoryUsage, 0, 'f', 1);
  else
    qCDebug(lcWindow).noquote() << "⚠️ 系统监控不可用: " + stats.message;
  // Cleared before the signal, so a directly connected slot that calls sampleNow gets a new sample
  // instead of being turned away by the guard.
  _sampling = false;
  emit sampled(stats);
}

SystemStats SystemMonitorService::collect() {
  const qint64 now = _clock.nowMs();
  try {
    const std::optional<QByteArray> stat = _reader->read(SystemLoadReader::kProcStat);
    const std::optional<QByteArray> meminfo = _reader->read(SystemLoadReader::kMeminfo);
    const auto cpu = stat ? system_load::parseProcStat(*stat) : std::nullopt;
    const auto memory = meminfo ? system_load::parseMeminfo(*meminfo) : std::nullopt;
    // Returns before the processor counters are replaced, so the next good sample measures load
    // since the last good one, across the gap.
    if (!cpu || !memory) return SystemStats::unavailable(now, QString::fromUtf8(kUnavailableMessage));
    const double cpuLoad = system_load::cpuPercent(_previousCpu, *cpu);
    _previousCpu = *cpu;
    return SystemStats::sample(cpuLoad, system_load::memoryPercent(*memory), now);
  } catch (const std::exception &e) {
    qCWarning(lcWindow).noquote() << "❌ 收集系统统计数据失败: " + exceptionText(e);
    return SystemStats::failed(now, exceptionText(e));
  }
}
