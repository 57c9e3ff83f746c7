#pragma once

#include <QHash>
#include <QString>
#include <functional>

class Clock;

// Keeps a failure that comes back on every retry (an account that cannot connect, a server
// that keeps refusing) from writing the same line every minute for ever, without hiding it:
// per key (an account, a service), the first failure is written at once; the same reason
// again is counted and written again only after a wait that doubles each time
// (`firstRepeatMs`, twice that, … up to `longestRepeatMs`), with how many times it failed
// since the last line; another reason is news and written at once (the waits start over);
// and when the key works again, one line says so (`cleared`). Times come from the clock.
class RecurringFailureLog {
 public:
  // Gets the reason too (empty for the line of a cleared failure), so that a writer can merge
  // the lines of many keys that fail alike (RepeatedLog keyed by the reason).
  using Writer = std::function<void(const QString &reason, const QString &line)>;
  static constexpr qint64 kFirstRepeatMs = 60'000;
  static constexpr qint64 kLongestRepeatMs = 3'600'000;

  RecurringFailureLog(Clock &clock, Writer write, qint64 firstRepeatMs = kFirstRepeatMs,
                      qint64 longestRepeatMs = kLongestRepeatMs);

  // `line` is what is written; `reason` tells one failure from another (a line may hold
  // more than the reason, such as the account id).
  void failed(const QString &key, const QString &reason, const QString &line);
  // `line` is written only when `key` was failing.
  void cleared(const QString &key, const QString &line);
  bool isFailing(const QString &key) const { return _open.contains(key); }
  // "<line> (上次记录后又失败 3 次)": the reminder of a failure that goes on.
  static QString reminder(const QString &line, int repeats);

 private:
  struct Failure {
    QString reason;
    qint64 saidAtMs = 0;
    qint64 waitMs = 0;
    int repeats = 0;  // since the last line
  };
  Clock &_clock;
  Writer _write;
  qint64 _firstRepeatMs;
  qint64 _longestRepeatMs;
  QHash<QString, Failure> _open;
};
