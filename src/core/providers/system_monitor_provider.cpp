/*
 * Relays the sampling service to the screens. Each `sampled` signal replaces the held latest
 * sample and is passed on as `changed`; history and averages are not copied but asked of the
 * service at each read. Starting and stopping also emit `changed`, since `running` shares that
 * signal with the status texts. The service is held by a QPointer, which turns null when the
 * service is destroyed, so the methods check it before use.
 */
#include "core/providers/system_monitor_provider.h"

#include "core/services/desktop/system_monitor_service.h"
#include "core/utils/clock.h"
#include "core/window/window_runtime.h"

namespace {
// Indexed by the integer value of SystemStatus, so the order here must match the enum.
// QT_TRANSLATE_NOOP marks the text for extraction and leaves it untranslated.
const char *const kStatusTexts[] = {
    QT_TRANSLATE_NOOP("SystemMonitor", "监控不可用"),
    QT_TRANSLATE_NOOP("SystemMonitor", "系统异常"),
    QT_TRANSLATE_NOOP("SystemMonitor", "部分服务异常"),
    QT_TRANSLATE_NOOP("SystemMonitor", "正常运行"),
};
const char *const kLevelTexts[] = {
    QT_TRANSLATE_NOOP("SystemMonitor", "不可用"),
    QT_TRANSLATE_NOOP("SystemMonitor", "正常"),
    QT_TRANSLATE_NOOP("SystemMonitor", "警告"),
    QT_TRANSLATE_NOOP("SystemMonitor", "过高"),
};
}  // namespace

namespace {
// The window's sampler, made with the real load files on the first use.
SystemMonitorService &samplerOf(WindowRuntime &runtime) {
  if (!runtime.find<SystemMonitorService>())
    runtime.provide(std::make_unique<SystemMonitorService>(runtime.clock(), std::make_unique<FileSystemLoadReader>()));
  return *runtime.find<SystemMonitorService>();
}
}  // namespace

SystemMonitorProvider::SystemMonitorProvider(WindowRuntime &runtime)
    : SystemMonitorProvider(samplerOf(runtime), runtime.clock().nowMs()) {}

SystemMonitorProvider::SystemMonitorProvider(SystemMonitorService &service, qint64 createdAtMs, QObject *parent)
    : SystemMonitorSource(parent), _service(&service), _current(SystemStats::empty(createdAtMs)) {
  // Naming this object as receiver lets Qt drop the connection when either side is destroyed.
  connect(&service, &SystemMonitorService::sampled, this, &SystemMonitorProvider::onSampled);
}

SystemMonitorProvider::~SystemMonitorProvider() = default;

void SystemMonitorProvider::onSampled(const SystemStats &stats) {
  // Stored before the signal, so a slot that reads currentStats() already gets the new sample.
  _current = stats;
  emit changed();
}

void SystemMonitorProvider::syncAuthScope(bool signedIn) {
  // Compared with the service's own state: a repeated sign-in neither starts it twice nor emits
  // `changed`.
  if (!_service || signedIn == _service->isRunning()) return;
  if (signedIn)
    _service->start();
  else
    _service->stop();
  emit changed();
}

bool SystemMonitorProvider::running() const { return _service && _service->isRunning(); }

void SystemMonitorProvider::applyWindowActivity(WindowActivity activity) {
  if (_service) _service->applyWindowActivity(activity);
}

void SystemMonitorProvider::dispose() {
  // The connection stays in place, so a later syncAuthScope(true) resumes the flow of samples.
  if (!_service || !_service->isRunning()) return;
  _service->stop();
  emit changed();
}

// Without a service the history is empty and the averages are 0, while currentStats() still holds
// the last sample.
QList<SystemStats> SystemMonitorProvider::history() const { return _service ? _service->history() : QList<SystemStats>{}; }
double SystemMonitorProvider::averageCpuUsage(int n) const { return _service ? _service->averageCpuUsage(n) : 0; }
double SystemMonitorProvider::averageMemoryUsage(int n) const { return _service ? _service->averageMemoryUsage(n) : 0; }

QString SystemMonitorProvider::systemStatusText(system_stats::SystemStatus status) {
  return QString::fromUtf8(kStatusTexts[int(status)]);
}
QString SystemMonitorProvider::levelText(system_stats::LoadLevel level) { return QString::fromUtf8(kLevelTexts[int(level)]); }

QString SystemMonitorProvider::systemStatus() const { return systemStatusText(system_stats::systemStatus(_current)); }
QString SystemMonitorProvider::cpuStatus() const { return levelText(system_stats::cpuLevel(_current)); }
QString SystemMonitorProvider::memoryStatus() const { return levelText(system_stats::memoryLevel(_current)); }
