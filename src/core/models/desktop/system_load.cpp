/*
 * Turns the text of the two Linux load files into counters and those into percentages. The parsers
 * skip lines they do not need and give nullopt when a required number is missing; the percentage
 * functions take the parsed records and keep no state, so the caller holds the earlier CpuTimes
 * and passes it back in with the next reading.
 */
#include "core/models/desktop/system_load.h"

#include <QList>
#include <algorithm>

namespace system_load {

namespace {
double clampPercent(double value) {
  if (!(value > 0)) return 0;  // NaN too
  return std::min(value, 100.0);
}
}  // namespace

std::optional<CpuTimes> parseProcStat(const QByteArray &text) {
  for (const QByteArray &line : text.split('\n')) {
    // The space after "cpu" keeps out the per-core lines such as "cpu0".
    if (!line.startsWith("cpu ")) continue;
    const QList<QByteArray> fields = line.simplified().split(' ');
    // fields[0] is "cpu"; user nice system idle [iowait irq softirq steal ...]
    QList<quint64> values;
    for (qsizetype i = 1; i < fields.size() && i <= 8; ++i) {
      bool ok = false;
      const quint64 v = fields.at(i).toULongLong(&ok);
      // A field that is not a number ends the list; the values before it still count.
      if (!ok) break;
      values << v;
    }
    if (values.size() < 4) return std::nullopt;
    CpuTimes times;
    for (quint64 v : values) times.total += v;
    times.idle = values.at(3) + (values.size() > 4 ? values.at(4) : 0);
    return times;
  }
  return std::nullopt;
}

double cpuPercent(const std::optional<CpuTimes> &previous, const CpuTimes &now) {
  CpuTimes since{};
  // An unusable earlier reading leaves zeros here, which makes the difference the load since boot.
  // From total 200, idle 100 to total 400, idle 150, 200 ticks passed and 50 were idle: 75 per
  // cent.
  if (previous && now.total > previous->total && now.idle >= previous->idle) since = *previous;
  const quint64 total = now.total - since.total;
  if (total == 0) return 0;
  // The cap keeps the unsigned subtraction below from wrapping around.
  const quint64 idle = std::min(now.idle - since.idle, total);
  return clampPercent(100.0 * double(total - idle) / double(total));
}

std::optional<MemoryInfo> parseMeminfo(const QByteArray &text) {
  std::optional<quint64> total, available, free, buffers, cached;
  for (const QByteArray &line : text.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    const QByteArray key = line.left(colon).trimmed();
    const QList<QByteArray> rest = line.mid(colon + 1).simplified().split(' ');
    bool ok = false;
    const quint64 value = rest.value(0).toULongLong(&ok);
    if (!ok) continue;
    if (key == "MemTotal") total = value;
    else if (key == "MemAvailable") available = value;
    else if (key == "MemFree") free = value;
    else if (key == "Buffers") buffers = value;
    else if (key == "Cached") cached = value;
  }
  if (!total || *total == 0) return std::nullopt;
  if (!available) {
    if (!free) return std::nullopt;
    available = *free + buffers.value_or(0) + cached.value_or(0);
  }
  return MemoryInfo{*total, *available};
}

double memoryPercent(const MemoryInfo &memory) {
  if (memory.totalKb == 0) return 0;
  // Subtracted as doubles: with more available than total the result is negative and is clamped to
  // 0, where unsigned numbers would wrap.
  const double used = double(memory.totalKb) - double(memory.availableKb);
  return clampPercent(100.0 * used / double(memory.totalKb));
}

}  // namespace system_load
