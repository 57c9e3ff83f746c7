#include "core/services/auth_token_source.h"

#include <QUuid>

QCoro::Task<std::optional<QString>> InMemoryAuthTokenSource::readToken() {
  ++_reads;
  if (_failReads) {
    _lastReadFailed = true;
    co_return std::nullopt;
  }
  _lastReadFailed = false;
  co_return _token;
}

QCoro::Task<bool> InMemoryAuthTokenSource::writeToken(QString token) {
  ++_writes;
  _token = token;
  co_return _writeResult;
}

QCoro::Task<void> InMemoryAuthTokenSource::clearToken() {
  ++_clears;
  _token.reset();
  co_return;
}

InMemoryDeviceFingerprintSource::InMemoryDeviceFingerprintSource(QString fingerprint)
    : _fingerprint(std::move(fingerprint)) {}

QCoro::Task<QString> InMemoryDeviceFingerprintSource::getOrCreate() {
  if (_fingerprint.isEmpty()) _fingerprint = QUuid::createUuid().toString(QUuid::WithoutBraces);
  co_return _fingerprint;
}
