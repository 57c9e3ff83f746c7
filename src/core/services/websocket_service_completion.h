#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// A one-shot result that one coroutine awaits and someone else completes (a reply frame, a
// timer, a dropped connection). The waiting coroutine is resumed from the event loop, never
// inside the completer's stack, so a completer may be a timer or socket that the resumed
// coroutine then destroys. Completing twice keeps the first result.
template <class T>
class Completion {
 public:
  Completion() : _state(std::make_shared<State>()) {}

  bool isDone() const { return _state->done; }

  void complete(T value) const {
    if (_state->done) return;
    _state->done = true;
    _state->value.emplace(std::move(value));
    resume(_state);
  }

  void fail(std::exception_ptr error) const {
    if (_state->done) return;
    _state->done = true;
    _state->error = std::move(error);
    resume(_state);
  }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<typename Completion::State> state;
      bool await_ready() const noexcept { return state->done; }
      void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
      T await_resume() {
        if (state->error) std::rethrow_exception(state->error);
        return std::move(*state->value);
      }
    };
    return Awaiter{_state};
  }

 private:
  struct State {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;
  };

  static void resume(const std::shared_ptr<State> &state) {
    if (!state->waiter) return;
    auto handle = std::exchange(state->waiter, {});
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle, keep = state] { handle.resume(); }, Qt::QueuedConnection);
  }

  std::shared_ptr<State> _state;
};
