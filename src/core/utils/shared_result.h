#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

// One pending result that any number of coroutines await together: the first caller of an
// operation starts the work and settles it; later callers with the same key await the same
// result. Waiters are resumed from the event loop, never inside the settler's stack.
// Settling twice keeps the first outcome. Held by shared_ptr so that a waiter keeps it alive
// after the map that shared it dropped it.
template <class T>
class SharedResult {
 public:
  bool isDone() const { return _done; }
  const std::optional<T> &value() const { return _value; }

  void complete(T value) {
    if (_done) return;
    _done = true;
    _value.emplace(std::move(value));
    resumeAll();
  }
  void fail(std::exception_ptr error) {
    if (_done) return;
    _done = true;
    _error = std::move(error);
    resumeAll();
  }

  // Waits for the outcome; rethrows the failure.
  static QCoro::Task<T> wait(std::shared_ptr<SharedResult> self) {
    if (!self->_done) co_await Awaiter{self.get()};
    if (self->_error) std::rethrow_exception(self->_error);
    // Returned through a const reference: QCoro's promise moves from a non-const lvalue
    // given to co_return, which would leave the later waiters a moved-from value.
    const T &value = *self->_value;
    co_return value;
  }

 private:
  struct Awaiter {
    SharedResult *owner;
    bool await_ready() const noexcept { return owner->_done; }
    void await_suspend(std::coroutine_handle<> handle) { owner->_waiters.push_back(handle); }
    void await_resume() const noexcept {}
  };

  // A few waiters per posted call, in the order they came: a result that a thousand passes
  // wait for (the DM lines' shared reconcile sync) posted a thousand events, and the posting,
  // dispatch and wake-up of each cost more than the waiter's own step.
  static constexpr std::size_t kResumeBatch = 64;
  void resumeAll() {
    auto waiters = std::exchange(_waiters, {});
    for (std::size_t from = 0; from < waiters.size(); from += kResumeBatch) {
      std::vector<std::coroutine_handle<>> batch(
          waiters.begin() + std::ptrdiff_t(from),
          waiters.begin() + std::ptrdiff_t(std::min(waiters.size(), from + kResumeBatch)));
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [batch = std::move(batch)] {
            for (auto handle : batch) handle.resume();
          },
          Qt::QueuedConnection);
    }
  }

  bool _done = false;
  std::optional<T> _value;
  std::exception_ptr _error;
  std::vector<std::coroutine_handle<>> _waiters;
};

// A pending result without a value.
using SharedDone = SharedResult<bool>;
