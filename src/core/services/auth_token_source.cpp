#include "core/services/auth_token_source.h"

#include <QUuid>

QCoro::Task<std::optional<QString>> InMemoryAuthTokenSource::readToken() {
  ++_reads;
  if (_failReads) {
    _lastReadFailed = true;
    co_return std::nullopt;
  }
  _lastReadFailed = false;
  co_return std::optional<QString>(_token);  // a copy: returning the member would move it out
}

QCoro::Task<bool> InMemoryAuthTokenSource::writeToken(QString token) {
  ++_writes;
  _token = token;
  co_return bool(_writeResult);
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
  co_return QString(_fingerprint);  // a copy: returning the member would move it out
}
