/*
 * Races an optional task against a timer and reports whether the task won. The task runs detached
 * in a wrapper coroutine that settles a shared race object; the timer settles the same object, and
 * the first to do so fixes the outcome. The caller's coroutine owns the race and the timer, so
 * both end when it returns, even if the task is still running.
 */
#include "core/services/startup_task_runner.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {

// The meeting point of a step and its time limit: whichever comes first settles it.
class StartupRace : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { pending, completed, timedOut, failed };

  void settle(Outcome outcome, const QString &error = {}) {
    if (_outcome != Outcome::pending) return;
    _outcome = outcome;
    _error = error;
    emit settled();
  }
  Outcome outcome() const { return _outcome; }
  const QString &error() const { return _error; }

 signals:
  void settled();

 private:
  Outcome _outcome = Outcome::pending;
  QString _error;
};

// Holds the task in its own frame, so the callable and its captures live until the work ends, even
// after a timeout. The guarded pointer is null by then, and a late result is dropped.
QCoro::Task<void> runStep(StartupTaskRunner::Task task, QPointer<StartupRace> race) {
  try {
    co_await task();
    if (race) race->settle(StartupRace::Outcome::completed);
  } catch (const std::exception &e) {
    if (race) race->settle(StartupRace::Outcome::failed, exceptionText(e));
  } catch (...) {
    if (race) race->settle(StartupRace::Outcome::failed, QStringLiteral("unknown exception"));
  }
}

}  // namespace

QCoro::Task<bool> StartupTaskRunner::run(Clock &clock, QString name, Task task, int limitMs) {
  auto race = std::make_unique<StartupRace>();
  std::unique_ptr<Timer> limit = clock.createTimer();
  limit->setSingleShot(true);
  QObject::connect(limit.get(), &Timer::timeout, race.get(),
                   [r = race.get()] { r->settle(StartupRace::Outcome::timedOut); });
  // Started before the task, so the limit also covers what the task does before its first
  // suspension.
  limit->start(limitMs);
  if (!task) {
    race->settle(StartupRace::Outcome::failed, QStringLiteral("empty task"));
  } else {
    runDetached(runStep(std::move(task), QPointer<StartupRace>(race.get())), QStringLiteral("startup:") + name);
  }
  // A task that finishes without suspending, or an empty one, has already settled; waiting for its
  // signal then would never end.
  if (race->outcome() == StartupRace::Outcome::pending) co_await qCoro(race.get(), &StartupRace::settled);
  limit->stop();
  switch (race->outcome()) {
    case StartupRace::Outcome::completed:
      co_return true;
    case StartupRace::Outcome::timedOut:
      qCWarning(lcApp).noquote() << "启动可选任务超时，已跳过: " + name;
      co_return false;
    default:
      qCWarning(lcApp).noquote() << "启动可选任务失败，已跳过: " + name + ", 错误: " + race->error();
      co_return false;
  }
}

#include "startup_task_runner.moc"
