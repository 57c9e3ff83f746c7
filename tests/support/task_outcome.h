#pragma once

// Runs a coroutine detached and records how it ended, for tests that wait on the outcome
// with the event loop running. `Out` is any outcome record with `done`, an optional
// `value` (bool for a void task) and an `error` that takes the failure's message.
#include <QString>
#include <memory>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "core/utils/app_exception.h"
#include "core/utils/async.h"

namespace testsupport {

template <class T, class Out>
QCoro::Task<void> captureOutcome(QCoro::Task<T> task, std::shared_ptr<Out> out) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      out->value = true;
    } else {
      out->value.emplace(co_await std::move(task));
    }
  } catch (const AppException &e) {
    out->error = e.message();
  } catch (const std::exception &e) {
    out->error = QString::fromUtf8(e.what());
  }
  out->done = true;
}

template <class Out, class T>
std::shared_ptr<Out> startCapturing(QCoro::Task<T> task) {
  auto out = std::make_shared<Out>();
  runDetached(captureOutcome<T, Out>(std::move(task), out), QStringLiteral("test"));
  return out;
}

}  // namespace testsupport
