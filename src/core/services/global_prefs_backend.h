#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include "core/services/preferences_file_fallback.h"
#include "core/utils/clock.h"

class WindowRuntime;

namespace prefs {

// Time limit of every preference-store and preference-file step.
inline constexpr int kStepLimitMs = 2000;

// Settles once: by the step's answer or by its time limit, whichever comes first.
class StepLatch final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void fire() {
    if (_fired) return;
    _fired = true;
    emit fired();
  }
  bool hasFired() const { return _fired; }

 signals:
  void fired();

 private:
  bool _fired = false;
};

template <class T>
struct StepState {
  std::optional<T> result;
  QPointer<StepLatch> latch;
};

template <class T>
QCoro::Task<std::optional<T>> awaitStep(std::shared_ptr<StepState<T>> state) {
  if (state->latch && !state->latch->hasFired()) co_await qCoro(state->latch.data(), &StepLatch::fired);
  if (state->latch) state->latch->deleteLater();
  co_return state->result;
}

// Starts a callback-style step at once and gives a task that waits for its answer at most
// `limitMs` on `clock`. The task gives nothing on time-out; an answer that arrives later is
// dropped (steps cannot be cancelled).
template <class T, class Start>
QCoro::Task<std::optional<T>> boundedStep(Clock &clock, int limitMs, Start &&start) {
  auto state = std::make_shared<StepState<T>>();
  state->latch = new StepLatch();
  start(std::function<void(T)>([state](T answer) {
    if (!state->latch || state->latch->hasFired()) return;
    state->result = std::move(answer);
    state->latch->fire();
  }));
  if (state->latch && !state->latch->hasFired()) {
    clock.singleShot(limitMs, state->latch, [state] {
      if (state->latch) state->latch->fire();
    });
  }
  return awaitStep<T>(std::move(state));
}

// The outcome of a step run on a worker thread: a value or the failure's text.
template <class T>
struct WorkerResult {
  std::optional<T> value;
  QString error;
};

// Runs `work` on the thread pool (file-system steps must not block the window) and hands
// its result, or the text of its failure, to `done` on the calling thread.
template <class T>
void onWorker(std::function<T()> work, std::function<void(WorkerResult<T>)> done) {
  auto *watcher = new QFutureWatcher<WorkerResult<T>>();
  QObject::connect(watcher, &QFutureWatcher<WorkerResult<T>>::finished, watcher, [watcher, done = std::move(done)] {
    done(watcher->result());
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::run([work = std::move(work)]() -> WorkerResult<T> {
    try {
      return {work(), {}};
    } catch (const std::exception &e) {
      return {std::nullopt, QString::fromUtf8(e.what())};
    } catch (...) {
      return {std::nullopt, QStringLiteral("unknown error")};
    }
  }));
}

// Keys whose values are secrets: never persisted in a plain preference store or file.
// `key` may be a raw key or a stored (namespaced) one.
bool isSecretKey(const QString &key);

}  // namespace prefs

// The platform key-value preference store (shared by all windows of the process). Each
// window holds its own handle; reads come from the handle's copy, writes go to the shared
// storage and answer asynchronously. A failed step answers with its error text; a step that
// hangs never answers (callers bound every step with prefs::boundedStep).
class PreferenceBackend : public QObject {
  Q_OBJECT
 public:
  using Done = std::function<void(QString error)>;  // empty error: success
  using QObject::QObject;

  // Obtains the store (loads it); later calls answer at once once it is open.
  virtual void open(Done done) = 0;
  virtual bool isOpen() const = 0;
  virtual std::optional<QVariant> value(const QString &key) const = 0;
  virtual bool contains(const QString &key) const = 0;
  virtual QStringList keys() const = 0;
  virtual void write(const QString &key, const QVariant &value, Done done) = 0;
  virtual void remove(const QString &key, Done done) = 0;

  // The file-backed store in the user's application data folder.
  static std::unique_ptr<PreferenceBackend> createDefault(WindowRuntime &runtime);
};

// The real store: `preferences.json` in the application data folder. Writes re-read the
// file and change only their own key (see prefs_file::applyChanges), on a worker thread, one
// file write at a time and in the order they were asked: changes asked meanwhile go into the
// next write together, so a later value of a key never lands before an earlier one.
class FilePreferenceBackend final : public PreferenceBackend {
  Q_OBJECT
 public:
  explicit FilePreferenceBackend(QString path, QObject *parent = nullptr);
  static QString defaultPath();

  void open(Done done) override;
  bool isOpen() const override { return _open; }
  std::optional<QVariant> value(const QString &key) const override { return _map.value(key); }
  bool contains(const QString &key) const override { return _map.contains(key); }
  QStringList keys() const override { return _map.keys(); }
  void write(const QString &key, const QVariant &value, Done done) override;
  void remove(const QString &key, Done done) override;
  QString path() const { return _path; }

 private:
  struct PendingChange {
    prefs_file::Change change;
    Done done;
  };
  void apply(prefs_file::Change change, Done done);
  void writeNext();

  QString _path;
  QList<PendingChange> _pending;
  bool _writing = false;
  bool _open = false;
  bool _opening = false;
  QList<Done> _openWaiters;
  prefs_file::PrefMap _map;
};

// An in-memory store for tests. It records the steps, answers them queued (or at once),
// and can be told to fail or never answer a kind of step.
class MemoryPreferenceBackend final : public PreferenceBackend {
  Q_OBJECT
 public:
  enum class Op { Open, Write, Remove };
  explicit MemoryPreferenceBackend(QObject *parent = nullptr);

  void setImmediate(bool immediate) { _immediate = immediate; }
  void setFailure(Op op, const QString &error) { _failures.insert(int(op), error); }
  void clearFailure(Op op) { _failures.remove(int(op)); }
  void setHang(Op op, bool hang) { _hang.insert(int(op), hang); }
  // Seeds a value without any step (as if stored by an earlier run).
  void seed(const QString &key, const QVariant &value) { _map.set(key, prefs_file::normaliseValue(value)); }
  int count(Op op) const { return _counts.value(int(op)); }
  QStringList writtenKeys() const { return _writtenKeys; }

  void open(Done done) override;
  bool isOpen() const override { return _open; }
  std::optional<QVariant> value(const QString &key) const override { return _map.value(key); }
  bool contains(const QString &key) const override { return _map.contains(key); }
  QStringList keys() const override { return _map.keys(); }
  void write(const QString &key, const QVariant &value, Done done) override;
  void remove(const QString &key, Done done) override;

 private:
  void answer(Op op, Done done, std::function<void()> apply);

  bool _immediate = false;
  bool _open = false;
  QHash<int, QString> _failures;
  QHash<int, bool> _hang;
  QHash<int, int> _counts;
  QStringList _writtenKeys;
  prefs_file::PrefMap _map;
  QList<Done> _hanging;
};
