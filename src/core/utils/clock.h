#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

// Every timeout, debounce, freshness window and "N seconds ago" in the workstation reads
// time through a Clock and waits through Timers the clock creates. Production code uses
// Clock::system(); tests use TestClock (tests/support) which advances time without sleeping.

class Timer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Timer() override = default;

  virtual void start(int intervalMs) = 0;
  void start() { start(_interval); }
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
  // Milliseconds until the next timeout; -1 when inactive.
  virtual int remainingMs() const = 0;

  void setSingleShot(bool singleShot) { _singleShot = singleShot; }
  bool isSingleShot() const { return _singleShot; }
  void setInterval(int ms) { _interval = ms; }
  int interval() const { return _interval; }

 signals:
  void timeout();

 protected:
  bool _singleShot = false;
  int _interval = 0;
};

class Clock : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Clock() override = default;

  // Milliseconds since the Unix epoch.
  virtual qint64 nowMs() const = 0;
  // Milliseconds on a clock that only moves forward with the timers (not set back or on by
  // a change of the wall clock): what a span measured against this clock's timers is read
  // on. Its origin means nothing. A clock whose wall time moves only with its timers (a
  // test's) gives that.
  virtual qint64 steadyMs() const { return nowMs(); }
  QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }
  QDateTime nowUtc() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC); }

  // A new, stopped timer. The caller owns it (parent it or keep the unique_ptr).
  virtual std::unique_ptr<Timer> createTimer() = 0;

  // Convenience: a single-shot timer parented to `context`; `fn` runs on timeout unless
  // `context` was destroyed first. Returns the timer so the caller may stop it.
  QPointer<Timer> singleShot(int ms, QObject *context, std::function<void()> fn);

  // Suspends the calling coroutine for `ms` on this clock.
  QCoro::Task<void> sleep(int ms);

  // The process-wide real clock (stateless; safe to share between windows).
  static Clock *system();
};

class SystemClock final : public Clock {
  Q_OBJECT
 public:
  using Clock::Clock;
  qint64 nowMs() const override;
  qint64 steadyMs() const override;
  std::unique_ptr<Timer> createTimer() override;
};
