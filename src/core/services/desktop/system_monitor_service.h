#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/models/desktop/system_load.h"
#include "core/models/system_stats.h"

class Clock;
class Timer;

// Reads the kernel's load files. The real reader reads the files; tests give a fake.
class SystemLoadReader {
 public:
  static inline const QString kProcStat = QStringLiteral("/proc/stat");
  static inline const QString kMeminfo = QStringLiteral("/proc/meminfo");

  virtual ~SystemLoadReader() = default;
  // The whole file, or nullopt when it cannot be read.
  virtual std::optional<QByteArray> read(const QString &path) = 0;
};

class FileSystemLoadReader final : public SystemLoadReader {
 public:
  std::optional<QByteArray> read(const QString &path) override;
};

// How a change of the window's state paces the monitor: in front (focused or restored)
// every 5 s with one sample at once; in the background (blurred, minimised, hidden) every
// 30 s; shown alone changes nothing.
enum class WindowActivity { Shown, Hidden, Focused, Restored, Blurred, Minimized };
struct MonitorPacing {
  std::optional<int> periodMs;  // the new period, when it changes
  bool sampleNow = false;
};
MonitorPacing monitorPacingFor(WindowActivity activity);

// The window's sampler of the machine's load: while started it takes one sample at once and
// then one every period (5 s by default) on the window's clock, keeps the last 60 measured
// samples, and announces every sample, measured or not, with `sampled`. On Linux the
// figures come from /proc/stat and /proc/meminfo (no child process is started); the
// processor load is the share of busy time since the previous sample (since boot for the
// first). When the files cannot be read the sample is unavailable and says so; unavailable
// samples are announced but never kept. One instance per window; the period and the
// history survive a stop.
class SystemMonitorService : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultIntervalMs = 5000;
  static constexpr int kBackgroundIntervalMs = 30000;
  static constexpr int kMaxHistory = 60;
  // Said when the load files cannot be read.
  static const char *const kUnavailableMessage;

  SystemMonitorService(Clock &clock, std::unique_ptr<SystemLoadReader> reader, QObject *parent = nullptr);
  ~SystemMonitorService() override;

  void start();
  void stop();
  bool isRunning() const { return _running; }
  // One sample at once, when running.
  void sampleNow();
  // Ignored for 0 or less and for the current period; restarts the timer when running
  // (without a sample at once).
  void setSampleInterval(int ms);
  int sampleInterval() const { return _intervalMs; }
  // Applies the pacing of a window state change.
  void applyWindowActivity(WindowActivity activity);

  QList<SystemStats> history() const { return _history; }
  double averageCpuUsage(int n) const { return system_stats::averageCpu(_history, n); }
  double averageMemoryUsage(int n) const { return system_stats::averageMemory(_history, n); }

 signals:
  void sampled(const SystemStats &stats);

 private:
  void sample();
  SystemStats collect();
  void restartTimer();

  Clock &_clock;
  std::unique_ptr<SystemLoadReader> _reader;
  std::unique_ptr<Timer> _timer;
  int _intervalMs = kDefaultIntervalMs;
  bool _running = false;
  bool _sampling = false;
  std::optional<system_load::CpuTimes> _previousCpu;
  QList<SystemStats> _history;
};
