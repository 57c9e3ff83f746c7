#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/utils/repeated_log.h"

class Clock;
class WindowRuntime;

// The outcome of one secure-storage step. Callers tell "nothing stored" (NotFound) from
// "could not ask" (every other failure): a missing secret may be created, an unreadable one
// must not be overwritten on a guess.
enum class SecureStatus {
  Ok,            // done; for a read, `value` holds the secret
  NotFound,      // no entry under the key (a read or a delete)
  NoBackend,     // no secret service on this machine (headless, no keyring)
  AccessDenied,  // the user or the platform refused access
  TimedOut,      // the time limit passed; a late answer from the platform is ignored
  Failed,        // any other failure (see `error`)
};

struct SecureResult {
  SecureStatus status = SecureStatus::Failed;
  QString value;  // the secret of a successful read; never logged
  QString error;  // a technical description of a failure (never contains the secret)

  bool ok() const { return status == SecureStatus::Ok; }
  bool notFound() const { return status == SecureStatus::NotFound; }
  // The storage answered (the entry exists or certainly does not).
  bool reached() const { return ok() || notFound(); }
  // A delete that left nothing behind (deleting a missing entry counts).
  bool removed() const { return reached(); }

  static SecureResult success(QString value = {}) { return {SecureStatus::Ok, std::move(value), {}}; }
  static SecureResult failure(SecureStatus status, QString error = {}) { return {status, {}, std::move(error)}; }
};

QString secureStatusName(SecureStatus status);

// Secure storage of secrets (operator token, translator credentials) by key. One per window.
// Every step is asynchronous; with `timeoutMs` > 0 it ends with TimedOut when the platform
// does not answer in time (on the window's clock). Platform jobs cannot be cancelled: an
// answer that arrives after the limit is dropped and never applied.
class SecureStore : public QObject {
  Q_OBJECT
 public:
  explicit SecureStore(Clock &clock, QObject *parent = nullptr);
  ~SecureStore() override;

  QCoro::Task<SecureResult> read(const QString &key, int timeoutMs = 0);
  QCoro::Task<SecureResult> write(const QString &key, const QString &value, int timeoutMs = 0);
  QCoro::Task<SecureResult> remove(const QString &key, int timeoutMs = 0);

  // The platform keychain store of this window.
  static std::unique_ptr<SecureStore> createDefault(WindowRuntime &runtime);

  // A keyring that cannot keep secrets here (none running, or one without the collection it
  // stores into: `NoBackend` or `Failed` answers) fails every step alike: the store says so
  // once in its log, and callers need not say it again.
  bool saidUnusable() const { return _saidUnusable; }

 protected:
  using Done = std::function<void(SecureResult)>;
  // Implementations start the step and call `done` once (at once or later). Calling it
  // after the store or the step is gone is harmless.
  virtual void startRead(const QString &key, Done done) = 0;
  virtual void startWrite(const QString &key, const QString &value, Done done) = 0;
  virtual void startRemove(const QString &key, Done done) = 0;

 private:
  enum class Op { Read, Write, Remove };
  QCoro::Task<SecureResult> run(Op op, QString key, QString value, int timeoutMs);

  Clock &_clock;
  RepeatedLog _failures;  // a store that refuses every step says so once per burst
  bool _saidUnusable = false;
};

// The platform keychain through QtKeychain (service "RavovodChat"), never with its plain
// text fallback.
class KeychainSecureStore final : public SecureStore {
  Q_OBJECT
 public:
  static constexpr const char *kServiceName = "RavovodChat";
  explicit KeychainSecureStore(Clock &clock, QString service = QString::fromLatin1(kServiceName),
                               QObject *parent = nullptr);

 protected:
  void startRead(const QString &key, Done done) override;
  void startWrite(const QString &key, const QString &value, Done done) override;
  void startRemove(const QString &key, Done done) override;

 private:
  QString _service;
};

// An in-memory store for tests: records every step, and can be told to fail a kind of step
// with a given status or to never answer it.
class MemorySecureStore final : public SecureStore {
  Q_OBJECT
 public:
  enum class Op { Read, Write, Remove };
  struct Call {
    Op op;
    QString key;
  };

  explicit MemorySecureStore(Clock &clock, QObject *parent = nullptr);

  // Answers queued to the event loop (the default, like a platform store) or at once.
  void setImmediate(bool immediate) { _immediate = immediate; }
  // Every later step of this kind fails with `status` (Ok clears it).
  void setFailure(Op op, SecureStatus status);
  // Every later step of this kind never answers (until cleared).
  void setHang(Op op, bool hang);
  void setHangAll(bool hang);
  // Answers every step left hanging with `result` (a late answer).
  void releaseHanging(const SecureResult &result);

  bool contains(const QString &key) const { return _data.contains(key); }
  QString value(const QString &key) const { return _data.value(key); }
  void put(const QString &key, const QString &value) { _data.insert(key, value); }
  const QHash<QString, QString> &data() const { return _data; }
  const QList<Call> &calls() const { return _calls; }
  int count(Op op) const;
  int count(Op op, const QString &key) const;
  void clearCalls() { _calls.clear(); }
  int hangingCount() const { return int(_hanging.size()); }

 protected:
  void startRead(const QString &key, Done done) override;
  void startWrite(const QString &key, const QString &value, Done done) override;
  void startRemove(const QString &key, Done done) override;

 private:
  void answer(Op op, Done done, std::function<SecureResult()> perform);

  bool _immediate = false;
  QHash<int, SecureStatus> _failures;
  QHash<int, bool> _hang;
  QHash<QString, QString> _data;
  QList<Call> _calls;
  QList<Done> _hanging;
};
