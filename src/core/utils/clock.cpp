/*
 * Implements the real clock and its timers on top of QTimer, plus the two waiting helpers that
 * work with any Clock. Both helpers get their timer from createTimer(), so a clock with simulated
 * time drives them as well.
 */
#include "core/utils/clock.h"

#include <chrono>

#include <QDeadlineTimer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace {

class QtBackedTimer final : public Timer {
 public:
  QtBackedTimer() {
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, [this] {
      // A timer made single-shot after start() still repeats inside, so it is stopped here, before
      // the signal, which lets a listener start it again.
      if (_singleShot) _timer.stop();
      emit timeout();
    });
  }
  void start(int intervalMs) override {
    _interval = intervalMs;
    _timer.setSingleShot(_singleShot);
    _timer.start(std::max(0, intervalMs));
  }
  void stop() override { _timer.stop(); }
  bool isActive() const override { return _timer.isActive(); }
  int remainingMs() const override { return _timer.isActive() ? _timer.remainingTime() : -1; }

 private:
  QTimer _timer;
};

}  // namespace

QPointer<Timer> Clock::singleShot(int ms, QObject *context, std::function<void()> fn) {
  // Ownership moves from the unique_ptr to the context; with a null context the guard is null too
  // and fn is not run.
  auto timer = createTimer().release();
  timer->setParent(context);
  timer->setSingleShot(true);
  QPointer<QObject> guard(context);
  connect(timer, &Timer::timeout, timer, [timer, guard, fn = std::move(fn)] {
    if (guard) fn();
    timer->deleteLater();
  });
  timer->start(ms);
  return timer;
}

QCoro::Task<void> Clock::sleep(int ms) {
  std::unique_ptr<Timer> timer = createTimer();
  timer->setSingleShot(true);
  timer->start(ms);
  co_await qCoro(timer.get(), &Timer::timeout);
}

Clock *Clock::system() {
  static SystemClock clock;
  return &clock;
}

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

qint64 SystemClock::steadyMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::unique_ptr<Timer> SystemClock::createTimer() { return std::make_unique<QtBackedTimer>(); }
