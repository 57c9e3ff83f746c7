#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

// What the REST client needs of the window's secure token store. The token store
// implements it and registers itself with the window's runtime
// (runtime.provide<AuthTokenSource>(...)) before the first request; until one is
// registered the REST client keeps the token in memory only.
class AuthTokenSource {
 public:
  virtual ~AuthTokenSource() = default;

  // The window's stored bearer token, or none. Never throws for a missing token.
  virtual QCoro::Task<std::optional<QString>> readToken() = 0;
  // True when the last readToken() answered none because secure storage could not be
  // read (the absence is then not settled: the next request reads again).
  virtual bool lastSecureReadFailed() const = 0;
  // Stores the token; true when secure storage took it. Never throws.
  virtual QCoro::Task<bool> writeToken(QString token) = 0;
  // Forgets the window's token everywhere. Never throws.
  virtual QCoro::Task<void> clearToken() = 0;
};

// The installation's device fingerprint (sent with the sign-in request).
class DeviceFingerprintSource {
 public:
  virtual ~DeviceFingerprintSource() = default;
  // A non-empty text that stays the same across starts.
  virtual QCoro::Task<QString> getOrCreate() = 0;
};

// A token source held in memory (tests, and the REST client's fallback while no store is
// registered). Counts reads so tests can check that concurrent requests share one.
class InMemoryAuthTokenSource : public AuthTokenSource {
 public:
  explicit InMemoryAuthTokenSource(std::optional<QString> token = std::nullopt) : _token(std::move(token)) {}

  QCoro::Task<std::optional<QString>> readToken() override;
  bool lastSecureReadFailed() const override { return _lastReadFailed; }
  QCoro::Task<bool> writeToken(QString token) override;
  QCoro::Task<void> clearToken() override;

  const std::optional<QString> &token() const { return _token; }
  void setToken(std::optional<QString> token) { _token = std::move(token); }
  // The next reads answer none with lastSecureReadFailed() set (a failing secure store).
  void setFailReads(bool fail) { _failReads = fail; }
  void setWriteResult(bool ok) { _writeResult = ok; }
  int readCount() const { return _reads; }
  int writeCount() const { return _writes; }
  int clearCount() const { return _clears; }

 private:
  std::optional<QString> _token;
  bool _failReads = false;
  bool _lastReadFailed = false;
  bool _writeResult = true;
  int _reads = 0;
  int _writes = 0;
  int _clears = 0;
};

// A fingerprint held in memory (tests, and the fallback while no service is registered).
class InMemoryDeviceFingerprintSource : public DeviceFingerprintSource {
 public:
  explicit InMemoryDeviceFingerprintSource(QString fingerprint = {});
  QCoro::Task<QString> getOrCreate() override;

 private:
  QString _fingerprint;
};
