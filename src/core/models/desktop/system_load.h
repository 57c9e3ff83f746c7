#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The machine's processor and memory load as Linux reports it in /proc/stat and
// /proc/meminfo, read into percentages for the window's system monitor.
namespace system_load {

// The processor's time counters of the first ("cpu ") line of /proc/stat, in clock ticks
// since boot: idle counts idle and iowait; total counts user, nice, system, idle, iowait,
// irq, softirq and steal (guest time is already part of user).
struct CpuTimes {
  quint64 idle = 0;
  quint64 total = 0;
  bool operator==(const CpuTimes &) const = default;
};

// nullopt when the text has no "cpu " line with at least four numbers.
std::optional<CpuTimes> parseProcStat(const QByteArray &text);

// The load between two readings in per cent, 0 to 100. Without an earlier reading (or
// when the counters did not move or went back, as after a counter reset) the load since
// boot is given.
double cpuPercent(const std::optional<CpuTimes> &previous, const CpuTimes &now);

// MemTotal and the memory still available to programs (MemAvailable; on kernels without
// it MemFree + Buffers + Cached), in kB.
struct MemoryInfo {
  quint64 totalKb = 0;
  quint64 availableKb = 0;
};

// nullopt when MemTotal is missing or 0, or neither MemAvailable nor MemFree is there.
std::optional<MemoryInfo> parseMeminfo(const QByteArray &text);

// (total − available) / total in per cent, 0 to 100.
double memoryPercent(const MemoryInfo &memory);

}  // namespace system_load
