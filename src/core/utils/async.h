#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/utils/app_exception.h"
#include "core/utils/crash_hook.h"

// Asynchronous hygiene.
//
// The pattern every state holder follows for "wait for X, then check it is still current":
//
//   QCoro::Task<void> AccountProvider::load() {
//     QPointer<AccountProvider> self(this);        // owner liveness
//     const quint64 generation = _generation;      // revisions captured before the first co_await
//     auto page = co_await _api.getAccounts(...);  // may take seconds; the window may sign out
//     if (!self || generation != _generation) co_return;  // stale: drop quietly
//     apply(page);
//   }
//
// Fire-and-forget coroutines are started with runDetached(): a failure is logged to the
// crash log and never escapes (an escaped exception would end the process).

// A liveness token for owners that are not QObjects (or when a QPointer is not enough):
// the owner keeps the Alive; coroutines keep a Weak and check it after each co_await.
class Liveness {
 public:
  Liveness() : _flag(std::make_shared<int>(0)) {}
  Liveness(const Liveness &) = delete;
  Liveness &operator=(const Liveness &) = delete;
  std::weak_ptr<int> token() const { return _flag; }
  // Invalidates every token handed out so far (e.g. on release or sign-out).
  void reset() { _flag = std::make_shared<int>(0); }

 private:
  std::shared_ptr<int> _flag;
};

inline bool alive(const std::weak_ptr<int> &token) { return !token.expired(); }

namespace async_detail {
inline QCoro::Task<void> guard(QCoro::Task<void> task, QString source) {
  try {
    co_await std::move(task);
  } catch (const std::exception &e) {
    crash::report(source, exceptionText(e));
  } catch (...) {
    crash::report(source, QStringLiteral("unknown exception"));
  }
}
}  // namespace async_detail

// Starts `task` without awaiting it; failures go to the crash log with `source`.
inline void runDetached(QCoro::Task<void> &&task, const QString &source) {
  async_detail::guard(std::move(task), source);
}
