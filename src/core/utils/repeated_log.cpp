/*
 * Writes the first report of a key at once and folds the rest of its window into one closing line.
 */
#include "core/utils/repeated_log.h"

#include "core/utils/clock.h"

RepeatedLog::RepeatedLog(Clock &clock, Writer write, int windowMs, QObject *parent)
    : QObject(parent), _clock(clock), _write(std::move(write)), _windowMs(windowMs) {}

QString RepeatedLog::summary(const QString &line, int repeats, int windowMs) {
  return QStringLiteral("%1 (%2 秒内又重复 %3 次)").arg(line).arg(windowMs / 1000).arg(repeats);
}

void RepeatedLog::report(const QString &key, const QString &line) {
  auto open = _open.find(key);
  if (open != _open.end()) {
    ++open->repeats;
    // The summary shows the latest line, not the first.
    open->line = line;
    return;
  }
  _open.insert(key, Burst{line, 0});
  if (_write) _write(line);
  _clock.singleShot(_windowMs, this, [this, key] {
    // Taking the entry out closes the window, so the next report is written at once.
    const Burst burst = _open.take(key);
    if (burst.repeats > 0 && _write) _write(summary(burst.line, burst.repeats, _windowMs));
  });
}
