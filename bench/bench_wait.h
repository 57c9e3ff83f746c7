#pragma once

// Runs a coroutine to its end from a benchmark's main(): the benchmark has no event loop of
// its own, so this turns the loop until the task is done.
#include <QCoreApplication>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/utils/async.h"

namespace bench {

inline void wait(QCoro::Task<void> task) {
  bool done = false;
  auto body = [](QCoro::Task<void> t, bool *flag) -> QCoro::Task<void> {
    co_await std::move(t);
    *flag = true;
  };
  runDetached(body(std::move(task), &done), QStringLiteral("bench"));
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

template <class T>
T wait(QCoro::Task<T> task) {
  std::optional<T> out;
  auto body = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { o->emplace(co_await std::move(t)); };
  runDetached(body(std::move(task), &out), QStringLiteral("bench"));
  while (!out) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return *out;
}

}  // namespace bench
