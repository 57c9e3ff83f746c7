/*
 * Turns callback-style secret storage into awaitable steps with one result type. The public read,
 * write and remove calls meet in one coroutine, which makes a settle-once step object, hands a
 * callback to the virtual start method and waits for the answer or the time limit. It then logs
 * failures, so the implementations only start work and report. One implementation drives
 * QtKeychain jobs; the other keeps a hash in memory and can delay, fail or withhold answers on
 * request. Everything meets on the step object: whoever settles it first decides the result.
 */
#include "core/services/secure_store.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

// One pending step: settled once, by the platform's answer or by the time limit,
// whichever comes first.
class PendingSecureStep final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The flag and result are set before the signal goes out, so a coroutine woken by it reads the
  // final answer. A second call, such as a platform reply after the time limit, returns without
  // touching the result.
  void settle(SecureResult result) {
    if (_settled) return;
    _settled = true;
    _result = std::move(result);
    emit settled();
  }
  bool isSettled() const { return _settled; }
  SecureResult result() const { return _result; }

 signals:
  void settled();

 private:
  bool _settled = false;
  SecureResult _result;
};

// Maps a finished job to the store's result. `value` is used only on NoError; write and delete
// jobs leave it empty.
SecureResult fromJob(QKeychain::Job *job, QString value = {}) {
  switch (job->error()) {
    case QKeychain::NoError:
      return SecureResult::success(std::move(value));
    // A missing entry is an answer, not a fault: reached() is true for it, so it carries no error
    // text and run() logs nothing.
    case QKeychain::EntryNotFound:
      return SecureResult::failure(SecureStatus::NotFound);
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      return SecureResult::failure(SecureStatus::AccessDenied, job->errorString());
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return SecureResult::failure(SecureStatus::NoBackend, job->errorString());
    default:
      return SecureResult::failure(SecureStatus::Failed, job->errorString());
  }
}

}  // namespace

// The switch has no default, so a compiler can warn when a new status lacks a name; the last
// return covers values outside the enum. The names also form part of the keys that group repeated
// log lines.
QString secureStatusName(SecureStatus status) {
  switch (status) {
    case SecureStatus::Ok:
      return QStringLiteral("ok");
    case SecureStatus::NotFound:
      return QStringLiteral("not_found");
    case SecureStatus::NoBackend:
      return QStringLiteral("no_backend");
    case SecureStatus::AccessDenied:
      return QStringLiteral("access_denied");
    case SecureStatus::TimedOut:
      return QStringLiteral("timed_out");
    case SecureStatus::Failed:
      return QStringLiteral("failed");
  }
  return QStringLiteral("failed");
}

// The clock is held by reference and must outlive the store. It serves both the step time limits
// and the grouping of repeated failures.
SecureStore::SecureStore(Clock &clock, QObject *parent)
    : QObject(parent), _clock(clock), _failures(clock, [](const QString &line) { qCWarning(lcPrefs).noquote() << line; }) {}
SecureStore::~SecureStore() = default;

// Not a coroutine itself: the references are copied into run()'s by-value parameters during this
// call, so the caller's strings need not live until the answer arrives.
QCoro::Task<SecureResult> SecureStore::read(const QString &key, int timeoutMs) {
  return run(Op::Read, key, {}, timeoutMs);
}

QCoro::Task<SecureResult> SecureStore::write(const QString &key, const QString &value, int timeoutMs) {
  return run(Op::Write, key, value, timeoutMs);
}

QCoro::Task<SecureResult> SecureStore::remove(const QString &key, int timeoutMs) {
  return run(Op::Remove, key, {}, timeoutMs);
}

QCoro::Task<SecureResult> SecureStore::run(Op op, QString key, QString value, int timeoutMs) {
  // The step belongs to the store: when the store goes away first, the pending step goes
  // with it and the waiting coroutine is never resumed (its owner is gone too).
  QPointer<PendingSecureStep> step = new PendingSecureStep(this);
  // Captures the guarded pointer, not a raw one. Platform jobs can outlive the step, and a late
  // call then finds null and drops its result.
  Done done = [step](SecureResult result) {
    if (step) step->settle(std::move(result));
  };
  switch (op) {
    case Op::Read:
      startRead(key, std::move(done));
      break;
    case Op::Write:
      startWrite(key, value, std::move(done));
      break;
    case Op::Remove:
      startRemove(key, std::move(done));
      break;
  }
  // Armed after the start call, so a step answered at once needs no timer. A limit of 0 or less
  // means waiting without end.
  if (step && !step->isSettled() && timeoutMs > 0) {
    _clock.singleShot(timeoutMs, step, [step, timeoutMs] {
      if (step)
        step->settle(
            SecureResult::failure(SecureStatus::TimedOut, QStringLiteral("no answer within %1 ms").arg(timeoutMs)));
    });
  }
  // The check must come before the wait: an implementation may answer inside its start method, and
  // awaiting a signal that has already been emitted would never resume.
  if (step && !step->isSettled()) co_await qCoro(step.data(), &PendingSecureStep::settled);
  if (!step) co_return SecureResult::failure(SecureStatus::Failed, QStringLiteral("secure store closed"));
  // Copied out before the step is scheduled for deletion; the log code below works on this copy.
  SecureResult result = step->result();
  step->deleteLater();
  if (result.status == SecureStatus::NoBackend || result.status == SecureStatus::Failed) {
    // Without a usable keyring every key fails alike, at every step ("Unknown error" where no
    // secret service runs, "Object does not exist at path …/collection/login" where the
    // keyring has no login collection): one line for all of them, for the store's life.
    if (!_saidUnusable)
      qCWarning(lcPrefs).noquote()
          << QStringLiteral("安全存储: 没有可用的密钥环(%1)，本次会话的密钥只保存在内存中")
                 .arg(result.error.isEmpty() ? secureStatusName(result.status) : result.error);
    // Set once and not reset here, so later failures of this kind stay silent in this log, and
    // callers can ask saidUnusable() before logging their own line.
    _saidUnusable = true;
  } else if (!result.reached()) {
    // A refusal or a time limit (a locked keyring whose prompt is open) is the same failure
    // whatever the key: one line per burst.
    const QString line =
        QStringLiteral("安全存储操作失败: %1 %2 %3").arg(key, secureStatusName(result.status), result.error);
    // The grouping text leaves out the key, while the logged line names it. Two keys that both run
    // into a 5000 ms limit share "timed_out no answer within 5000 ms" and count as one burst.
    _failures.report(secureStatusName(result.status) + QLatin1Char(' ') + result.error, line);
  }
  co_return result;
}

// Made without a QObject parent, so the returned pointer is the sole owner.
std::unique_ptr<SecureStore> SecureStore::createDefault(WindowRuntime &runtime) {
  return std::make_unique<KeychainSecureStore>(runtime.clock());
}

// --- KeychainSecureStore ---------------------------------------------------------------

KeychainSecureStore::KeychainSecureStore(Clock &clock, QString service, QObject *parent)
    : SecureStore(clock, parent), _service(std::move(service)) {}

// The job deletes itself after finishing, and the connection uses the job as its context, so
// neither depends on the store's lifetime.
void KeychainSecureStore::startRead(const QString &key, Done done) {
  auto *job = new QKeychain::ReadPasswordJob(_service);
  job->setAutoDelete(true);
  // With the fallback off, a machine without a keyring reports an error instead of keeping the
  // secret in plain settings.
  job->setInsecureFallback(false);
  job->setKey(key);
  // Not parented to the store: the job outlives it when the platform is slow; `done`
  // checks the step is still there.
  QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job *finished) {
    // The cast holds because the signal comes from the read job created above.
    auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
    done(fromJob(finished, read->error() == QKeychain::NoError ? read->textData() : QString()));
  });
  // Started last, once key and handler are in place, so the finish signal cannot be missed.
  job->start();
}

void KeychainSecureStore::startWrite(const QString &key, const QString &value, Done done) {
  auto *job = new QKeychain::WritePasswordJob(_service);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(key);
  job->setTextData(value);
  QObject::connect(job, &QKeychain::Job::finished, job,
                   [done = std::move(done)](QKeychain::Job *finished) { done(fromJob(finished)); });
  job->start();
}

// Deleting a missing entry comes back as NotFound, which removed() counts as success.
void KeychainSecureStore::startRemove(const QString &key, Done done) {
  auto *job = new QKeychain::DeletePasswordJob(_service);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(key);
  QObject::connect(job, &QKeychain::Job::finished, job,
                   [done = std::move(done)](QKeychain::Job *finished) { done(fromJob(finished)); });
  job->start();
}

// --- MemorySecureStore -----------------------------------------------------------------

MemorySecureStore::MemorySecureStore(Clock &clock, QObject *parent) : SecureStore(clock, parent) {}

// Looked up when the answer is delivered, not when the step starts: with queued answers, a change
// made in between also affects a step already started.
void MemorySecureStore::setFailure(Op op, SecureStatus status) {
  if (status == SecureStatus::Ok)
    _failures.remove(int(op));
  else
    _failures.insert(int(op), status);
}

// Read when a step starts. Clearing it does not answer steps already held back; releaseHanging()
// does that.
void MemorySecureStore::setHang(Op op, bool hang) { _hang.insert(int(op), hang); }

void MemorySecureStore::setHangAll(bool hang) {
  setHang(Op::Read, hang);
  setHang(Op::Write, hang);
  setHang(Op::Remove, hang);
}

// Hands the given result to the waiting steps without running their work, so releasing a hanging
// write with success still stores nothing. The list is emptied first because an answer may resume
// code that starts another hanging step, which would otherwise change the list during the loop.
void MemorySecureStore::releaseHanging(const SecureResult &result) {
  const QList<Done> hanging = std::exchange(_hanging, {});
  for (const Done &done : hanging) done(result);
}

// Counts steps since the last clearCalls(), including those that failed or hang, because they are
// recorded before being answered.
int MemorySecureStore::count(Op op) const {
  return int(std::count_if(_calls.begin(), _calls.end(), [op](const Call &c) { return c.op == op; }));
}

int MemorySecureStore::count(Op op, const QString &key) const {
  return int(
      std::count_if(_calls.begin(), _calls.end(), [op, &key](const Call &c) { return c.op == op && c.key == key; }));
}

// Decides how a step ends: hanging wins over a set failure, and a set failure wins over the work.
// `perform` runs only in the last case, so failed and hanging steps leave the data unchanged.
void MemorySecureStore::answer(Op op, Done done, std::function<SecureResult()> perform) {
  if (_hang.value(int(op), false)) {
    _hanging.append(std::move(done));
    return;
  }
  auto finish = [this, op, done = std::move(done), perform = std::move(perform)] {
    if (_failures.contains(int(op))) {
      done(SecureResult::failure(_failures.value(int(op)), QStringLiteral("simulated failure")));
      return;
    }
    done(perform());
  };
  // An immediate answer settles the step before run() gets to its wait. A queued one arrives
  // through the event loop and is dropped if the store is destroyed first.
  if (_immediate)
    finish();
  else
    QMetaObject::invokeMethod(this, std::move(finish), Qt::QueuedConnection);
}

// Looks the entry up by iterator so that a stored empty string is a success and only a missing key
// gives NotFound.
void MemorySecureStore::startRead(const QString &key, Done done) {
  _calls.append({Op::Read, key});
  answer(Op::Read, std::move(done), [this, key] {
    auto it = _data.constFind(key);
    return it == _data.constEnd() ? SecureResult::failure(SecureStatus::NotFound) : SecureResult::success(*it);
  });
}

void MemorySecureStore::startWrite(const QString &key, const QString &value, Done done) {
  _calls.append({Op::Write, key});
  answer(Op::Write, std::move(done), [this, key, value] {
    _data.insert(key, value);
    return SecureResult::success();
  });
}

// Removing the same key twice gives Ok, then NotFound.
void MemorySecureStore::startRemove(const QString &key, Done done) {
  _calls.append({Op::Remove, key});
  answer(Op::Remove, std::move(done), [this, key] {
    return _data.remove(key) > 0 ? SecureResult::success() : SecureResult::failure(SecureStatus::NotFound);
  });
}

#include "secure_store.moc"
