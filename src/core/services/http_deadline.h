#pragma once

#include <QObject>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include "core/utils/clock.h"

// A time limit on one awaited operation, timed by the window clock: the caller stops
// waiting after `ms`; the operation itself runs on and its late result is dropped.
class DeadlineExceeded : public std::exception {
 public:
  explicit DeadlineExceeded(int ms) : _ms(ms) {}
  int limitMs() const { return _ms; }
  const char *what() const noexcept override { return "deadline exceeded"; }

 private:
  int _ms;
};

class DeadlineGate : public QObject {
  Q_OBJECT
 public:
  bool settled = false;
  bool timedOut = false;
  void settle() {
    if (settled) return;
    settled = true;
    emit done();
  }
 signals:
  void done();
};

namespace deadline_detail {

template <class T>
struct State {
  DeadlineGate gate;
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;
};

template <class T>
QCoro::Task<void> run(QCoro::Task<T> task, std::shared_ptr<State<T>> state) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      if (!state->gate.settled) state->value = true;
    } else {
      auto value = co_await std::move(task);
      if (!state->gate.settled) state->value = std::move(value);
    }
  } catch (...) {
    if (!state->gate.settled) state->error = std::current_exception();
  }
  state->gate.settle();
}

}  // namespace deadline_detail

// Awaits `task` for at most `ms` on `clock`; throws DeadlineExceeded when it takes longer.
template <class T>
QCoro::Task<T> withDeadline(QCoro::Task<T> task, Clock &clock, int ms) {
  auto state = std::make_shared<deadline_detail::State<T>>();
  std::unique_ptr<Timer> timer = clock.createTimer();
  timer->setSingleShot(true);
  DeadlineGate *gate = &state->gate;
  QObject::connect(timer.get(), &Timer::timeout, gate, [gate] {
    if (gate->settled) return;
    gate->timedOut = true;
    gate->settle();
  });
  timer->start(ms);
  deadline_detail::run<T>(std::move(task), state);
  if (!state->gate.settled) co_await qCoro(gate, &DeadlineGate::done);
  timer->stop();
  if (state->gate.timedOut) throw DeadlineExceeded(ms);
  if (state->error) std::rethrow_exception(state->error);
  if constexpr (!std::is_void_v<T>) co_return std::move(*state->value);
}
