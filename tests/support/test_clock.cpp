/*
 * Keeps simulated time and fires timers against it without sleeping. A timer joins the clock's
 * list in start() and leaves it by stop(), destruction or a single-shot firing. advance() takes
 * the earliest due timer, sets the time to its due moment, fires it and delivers posted events
 * before looking again, so work set off by one timeout can start timers that fire in the same
 * call.
 */
#include "test_clock.h"

#include <QCoreApplication>
#include <limits>

class TestTimer final : public Timer {
 public:
  explicit TestTimer(TestClock *clock) : _clock(clock) {}
  ~TestTimer() override {
    if (_clock) _clock->unschedule(this);
  }
  void start(int intervalMs) override {
    _interval = intervalMs;
    _active = true;
    _dueAt = (_clock ? _clock->nowMs() : 0) + std::max(0, intervalMs);
    if (_clock) _clock->schedule(this, _dueAt);
  }
  void stop() override {
    _active = false;
    if (_clock) _clock->unschedule(this);
  }
  bool isActive() const override { return _active; }
  int remainingMs() const override {
    if (!_active || !_clock) return -1;
    return int(std::max<qint64>(0, _dueAt - _clock->nowMs()));
  }

  void fire() {
    if (_singleShot) {
      _active = false;
      if (_clock) _clock->unschedule(this);
    } else {
      // As Qt's timers do, a periodic timer that fell behind (the wall clock jumped) fires
      // once and goes on from now instead of firing once for every period it missed.
      _dueAt += std::max(1, _interval);
      // With an interval of 100, due at 1100 and a clock at 5000, the line above gives 1200, still
      // past, so the next firing moves to 5100.
      if (_clock && _dueAt <= _clock->nowMs()) _dueAt = _clock->nowMs() + std::max(1, _interval);
    }
    emit timeout();
  }

  QPointer<TestClock> _clock;
  bool _active = false;
  qint64 _dueAt = 0;
};

TestClock::TestClock(qint64 startMs, QObject *parent) : Clock(parent), _now(startMs) {}

TestClock::~TestClock() {
  for (auto &t : _timers)
    if (t) t->_clock = nullptr;
}

std::unique_ptr<Timer> TestClock::createTimer() { return std::make_unique<TestTimer>(this); }

void TestClock::schedule(TestTimer *timer, qint64) {
  // A restarted timer is already listed; its new due time lives in the timer itself.
  for (const auto &t : _timers)
    if (t == timer) return;
  _timers.append(timer);
}

void TestClock::unschedule(TestTimer *timer) {
  _timers.removeIf([timer](const QPointer<TestTimer> &t) { return !t || t == timer; });
}

TestTimer *TestClock::nextDue(qint64 limit) const {
  TestTimer *best = nullptr;
  for (const auto &t : _timers) {
    if (!t || !t->_active || t->_dueAt > limit) continue;
    // The strict comparison lets the timer listed first win a tie.
    if (!best || t->_dueAt < best->_dueAt) best = t;
  }
  return best;
}

void TestClock::advance(qint64 ms) {
  const qint64 target = _now + std::max<qint64>(0, ms);
  QCoreApplication::processEvents();
  for (int guard = 0; guard < 1'000'000; ++guard) {
    TestTimer *timer = nextDue(target);
    if (!timer) break;
    // After setNow() has gone past a due time, this keeps the clock from stepping back.
    _now = std::max(_now, timer->_dueAt);
    ++_fired;
    timer->fire();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  _now = target;
  QCoreApplication::processEvents();
}

int TestClock::activeTimerCount() const {
  int n = 0;
  for (const auto &t : _timers)
    if (t && t->_active) ++n;
  return n;
}
