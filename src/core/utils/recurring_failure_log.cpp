/*
 * Thins out the log lines of a failure that keeps returning, with one open entry per key for its
 * reason, last written time and current wait.
 */
#include "core/utils/recurring_failure_log.h"

#include <algorithm>

#include "core/utils/clock.h"

RecurringFailureLog::RecurringFailureLog(Clock &clock, Writer write, qint64 firstRepeatMs, qint64 longestRepeatMs)
    : _clock(clock),
      _write(std::move(write)),
      _firstRepeatMs(std::max<qint64>(1, firstRepeatMs)),
      _longestRepeatMs(std::max(_firstRepeatMs, longestRepeatMs)) {}

QString RecurringFailureLog::reminder(const QString &line, int repeats) {
  return QStringLiteral("%1 (上次记录后又失败 %2 次)").arg(line).arg(repeats);
}

void RecurringFailureLog::failed(const QString &key, const QString &reason, const QString &line) {
  const qint64 now = _clock.nowMs();
  auto open = _open.find(key);
  if (open == _open.end() || open->reason != reason) {
    // Replaces an entry with another reason, so count and wait start afresh.
    _open.insert(key, Failure{reason, now, _firstRepeatMs, 0});
    if (_write) _write(reason, line);
    return;
  }
  ++open->repeats;
  if (now - open->saidAtMs < open->waitMs) return;
  const int repeats = open->repeats;
  open->saidAtMs = now;
  open->repeats = 0;
  // With the default limits the waits run 60, 120, 240 s and on to 1920, then stay at 3600.
  open->waitMs = std::min(_longestRepeatMs, open->waitMs * 2);
  if (_write) _write(reason, reminder(line, repeats));
}

void RecurringFailureLog::cleared(const QString &key, const QString &line) {
  if (_open.remove(key) && _write) _write(QString(), line);
}
