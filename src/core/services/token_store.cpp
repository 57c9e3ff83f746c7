/*
 * Keeps the sign-in token per preference namespace, in memory and in the secure store. A read
 * answers from the cache, joins a read already under way for the same namespace, or searches the
 * current key, the older key and the old preferences in turn, moving what it finds to the current
 * key. Writes and clears update the cache first and raise a revision number, by which a slower
 * read notices that its finding is out of date. Since the store may be destroyed during a wait, a
 * guarded pointer is checked before members are used again.
 */
#include "core/services/token_store.h"

#include <QPointer>

#include "core/services/scoped_prefs.h"
#include "core/services/secure_store.h"
#include "core/services/token_store_shared_result.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

TokenStore::TokenStore(WindowRuntime &runtime)
    : _runtime(runtime),
      _failures(runtime.clock(), [](const QString &line) { qCWarning(lcAuth).noquote() << line; }) {}

TokenStore::~TokenStore() = default;

// A source provided earlier is kept, so a replacement has to be registered before this call.
void TokenStore::registerWith(WindowRuntime &runtime) {
  if (runtime.find<AuthTokenSource>()) return;
  runtime.provide<AuthTokenSource>(std::make_unique<TokenStoreTokenSource>(runtime.service<TokenStore>()));
}

// For a namespace "a" the key is the prefix followed by "_a". The bare prefix is the older key,
// which only the primary window reads or deletes.
QString TokenStore::secureKeyFor(const QString &storageNamespace) {
  return kSecureKeyPrefix + QLatin1Char('_') + storageNamespace;
}

SecureStore &TokenStore::_secure() { return _runtime.service<SecureStore>(); }

ScopedPrefs *TokenStore::_prefs() const { return &_runtime.service<ScopedPrefs>(); }

QString TokenStore::currentNamespace() const {
  ScopedPrefs *prefs = _prefs();
  if (!prefs || !prefs->isInitialized()) return kDefaultNamespace;
  return prefs->currentNamespace();
}

// False until the preferences are initialized, which keeps the older shared key untouched up to
// then.
bool TokenStore::isPrimaryWindow() const {
  ScopedPrefs *prefs = _prefs();
  return prefs && prefs->isInitialized() && prefs->isPrimaryNamespace();
}

// The separate flag lets "known to have no token" be cached: an empty optional with the flag set
// is an answer, without it nothing is known.
void TokenStore::_cache(const QString &ns, std::optional<QString> token) {
  _cachedNamespace = ns;
  _cachedToken = std::move(token);
  _hasCachedToken = true;
}

// Never fails with a standard exception from the lookup: it is logged and becomes an empty result.
QCoro::Task<std::optional<QString>> TokenStore::read() {
  const QString ns = currentNamespace();
  if (_hasCachedToken && _cachedNamespace == ns) co_return std::optional<QString>(_cachedToken);
  if (_pendingRead && _pendingReadNamespace == ns) {
    std::shared_ptr<SharedTextResult> pending = _pendingRead;
    co_return co_await pending->wait();
  }

  _hasCachedToken = false;
  _cachedToken.reset();
  _cachedNamespace = ns;
  _pendingReadNamespace = ns;
  auto pending = std::make_shared<SharedTextResult>();
  _pendingRead = pending;
  QPointer<TokenStore> self(this);

  std::optional<QString> result;
  try {
    result = co_await _readInternal(ns);
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "读取 token 失败: " + exceptionText(e);
  }
  // A read for another namespace may have replaced the pending entry meanwhile, so it is cleared
  // only if it is still this one.
  if (self && _pendingRead == pending) {
    _pendingRead.reset();
    _pendingReadNamespace.reset();
  }
  // Done even if the store is gone: the shared pointer keeps the result alive for joined readers.
  // Clearing the pending entry first means a reader that asks again on waking does not join a
  // finished read.
  pending->settle(result);
  co_return result;
}

QCoro::Task<std::optional<QString>> TokenStore::_readInternal(QString ns) {
  QPointer<TokenStore> self(this);
  // Example: a read starts at revision 3 and clear() raises it to 4 while the keyring is slow. The
  // token found is then discarded and the cleared state returned.
  const quint64 revision = _revision;
  const bool primary = isPrimaryWindow();
  _lastSecureReadFailed = false;
  bool secureReadFailed = false;

  // A write or clear that happened meanwhile is newer than anything this read finds.
  auto superseded = [&]() { return !self || _revision != revision; };
  auto newerState = [&]() -> std::optional<QString> {
    if (self && _hasCachedToken && _cachedNamespace == ns) return _cachedToken;
    return std::nullopt;
  };

  // 1. The current secure key.
  const std::optional<QString> current = co_await _secureRead(secureKeyFor(ns));
  if (!self) co_return std::nullopt;
  // An empty optional means the storage could not be asked; a missing entry arrives as an empty
  // string and is no failure.
  if (!current) secureReadFailed = true;
  if (superseded()) co_return newerState();
  if (current && !current->isEmpty()) {
    // Removes the older copy so that step 2 cannot bring back an outdated token later.
    if (primary) co_await _secureDelete(kSecureKeyPrefix);
    if (!self) co_return current;
    co_await _removeLegacyPreferenceToken();
    if (!self) co_return current;
    // Checked again because the deletions above also wait; caching without it could overwrite a
    // newer token.
    if (superseded()) co_return newerState();
    _cache(ns, current);
    co_return current;
  }

  // 2. The unsuffixed secure key of older versions (primary window only).
  if (primary) {
    const std::optional<QString> legacy = co_await _secureRead(kSecureKeyPrefix);
    if (!self) co_return std::nullopt;
    if (!legacy) secureReadFailed = true;
    if (superseded()) co_return newerState();
    if (legacy && !legacy->isEmpty()) {
      // The new entry is written before the old one is deleted. If the write fails, the old entry
      // stays for a later attempt and the token is still used.
      const bool moved = co_await _secureWrite(secureKeyFor(ns), *legacy);
      if (!self) co_return legacy;
      if (moved) {
        co_await _secureDelete(kSecureKeyPrefix);
        if (!self) co_return legacy;
        co_await _removeLegacyPreferenceToken();
        if (!self) co_return legacy;
      }
      if (superseded()) co_return newerState();
      _cache(ns, legacy);
      co_return legacy;
    }
  }

  // 3. Plain tokens older versions kept in the preferences.
  ScopedPrefs *prefs = _prefs();
  std::optional<QString> plain;
  if (prefs && prefs->isInitialized()) {
    try {
      plain = prefs->getLegacyValueCurrentNamespace(kLegacyPreferenceKey);
      // The unscoped value belongs to no namespace, so only the primary window takes it over.
      if ((!plain || plain->isEmpty()) && primary) plain = prefs->getUnscopedLegacyValue(kLegacyPreferenceKey);
    } catch (const std::exception &e) {
      qCWarning(lcAuth).noquote() << "读取旧版 token 失败: " + exceptionText(e);
      plain.reset();
    }
  }
  // Trimming only decides whether the value is blank; the token itself is kept unchanged.
  if (plain && !plain->trimmed().isEmpty()) {
    const QString token = *plain;
    const bool moved = co_await _secureWrite(secureKeyFor(ns), token);
    if (!self) co_return token;
    if (moved) {
      co_await _removeLegacyPreferenceToken();
      if (!self) co_return token;
    }
    if (superseded()) co_return newerState();
    _cache(ns, token);
    co_return token;
  }

  // 4. Nothing found.
  if (secureReadFailed) {
    _lastSecureReadFailed = true;
    if (!_secure().saidUnusable()) qCWarning(lcAuth).noquote() << "安全存储读取失败，暂不缓存未登录状态";
    co_return std::nullopt;
  }
  _cache(ns, std::nullopt);
  co_return std::nullopt;
}

// The token is usable from memory at once, even while the secure write is pending or after it
// fails; the result says whether it was stored. On failure the old preference copies are left
// alone.
QCoro::Task<bool> TokenStore::write(QString token) {
  const QString ns = currentNamespace();
  ++_revision;
  _cache(ns, token);
  QPointer<TokenStore> self(this);
  const bool stored = co_await _secureWrite(secureKeyFor(ns), token);
  if (!self) co_return stored;
  if (!stored) co_return false;  // kept in memory only; never written in plain form
  co_await _removeLegacyPreferenceToken();
  co_return true;
}

// The cache is emptied before the first wait, so readers see the signed-out state immediately.
// Namespace and primary status are taken up front, so a later change cannot redirect the
// deletions.
QCoro::Task<void> TokenStore::clear() {
  const QString ns = currentNamespace();
  ++_revision;
  _cache(ns, std::nullopt);
  const bool primary = isPrimaryWindow();
  QPointer<TokenStore> self(this);
  co_await _secureDelete(secureKeyFor(ns));
  if (!self) co_return;
  if (primary) {
    co_await _secureDelete(kSecureKeyPrefix);
    if (!self) co_return;
  }
  co_await _removeLegacyPreferenceToken();
}

// Three outcomes: a value, an empty string for a missing entry, and an empty optional when the
// storage could not answer. _readInternal() relies on the last two staying distinct.
QCoro::Task<std::optional<QString>> TokenStore::_secureRead(QString key) {
  const SecureResult r = co_await _secure().read(key, kSecureStepTimeoutMs);
  if (r.ok()) co_return r.value;
  if (r.notFound()) co_return QString();
  if (!_secure().saidUnusable()) {
    const QString line = QStringLiteral("安全存储读取失败: ") + secureStatusName(r.status) + QLatin1Char(' ') + r.error;
    _failures.report(line, line);
  }
  co_return std::nullopt;
}

QCoro::Task<bool> TokenStore::_secureWrite(QString key, QString value) {
  const SecureResult r = co_await _secure().write(key, value, kSecureStepTimeoutMs);
  if (r.ok()) co_return true;
  if (!_secure().saidUnusable()) {
    const QString line = QStringLiteral("安全存储写入失败: ") + secureStatusName(r.status) + QLatin1Char(' ') + r.error;
    _failures.report(line, line);
  }
  co_return false;
}

// Tries a second time after a failure and reports only if that fails too. The caller gets no
// result, so a deletion that failed does not stop its remaining steps.
QCoro::Task<void> TokenStore::_secureDelete(QString key) {
  QPointer<TokenStore> self(this);
  SecureResult r = co_await _secure().remove(key, kSecureStepTimeoutMs);
  if (r.removed() || !self) co_return;
  r = co_await _secure().remove(key, kSecureStepTimeoutMs);
  if (r.removed() || _secure().saidUnusable()) co_return;
  const QString line = QStringLiteral("安全存储删除失败(已重试): ") + secureStatusName(r.status) + QLatin1Char(' ') + r.error;
  _failures.report(line, line);
}

// Standard exceptions are logged and go no further, so a failed cleanup does not undo a read,
// write or clear that has already succeeded.
QCoro::Task<void> TokenStore::_removeLegacyPreferenceToken() {
  ScopedPrefs *prefs = _prefs();
  if (!prefs || !prefs->isInitialized()) co_return;
  try {
    co_await prefs->clearAuthArtifactsCurrentNamespace(false);
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "清理当前窗口旧版 token 失败: " + exceptionText(e);
  }
}
