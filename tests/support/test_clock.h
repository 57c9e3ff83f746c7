#pragma once

#include <QList>
#include <QPointer>

#include "core/utils/clock.h"

// A clock for tests: time stands still until advance() moves it, firing every timer that
// falls due on the way, in time order (a timer started by a firing timer fires too when it
// falls within the same advance). Nothing sleeps.
class TestClock final : public Clock {
  Q_OBJECT
 public:
  explicit TestClock(qint64 startMs = 1'765'000'000'000LL, QObject *parent = nullptr);
  ~TestClock() override;

  qint64 nowMs() const override { return _now; }
  // The steady clock: wall time less the jumps of jumpWallClock.
  qint64 steadyMs() const override { return _now - _wallJumps; }
  std::unique_ptr<Timer> createTimer() override;

  // Moves time forward by `ms`, firing due timers (and processing posted events after
  // each so that queued connections and resumed coroutines run).
  void advance(qint64 ms);
  // Sets the wall time without firing timers (e.g. a jump of the system clock); a periodic
  // timer left behind fires once at the next advance, as a Qt timer does.
  void setNow(qint64 ms) { _now = ms; }
  // Moves the wall time by `ms` while the steady clock stands (the system's clock was set),
  // firing no timer.
  void jumpWallClock(qint64 ms) {
    _now += ms;
    _wallJumps += ms;
  }
  int activeTimerCount() const;
  // How many timer timeouts advance() has fired so far.
  int firedCount() const { return _fired; }

 private:
  friend class TestTimer;
  struct Due;
  void schedule(class TestTimer *timer, qint64 dueAt);
  void unschedule(class TestTimer *timer);
  class TestTimer *nextDue(qint64 limit) const;

  qint64 _now;
  qint64 _wallJumps = 0;
  int _fired = 0;
  QList<QPointer<class TestTimer>> _timers;
};
