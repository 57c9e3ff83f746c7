#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/services/auth_token_source.h"
#include "core/utils/repeated_log.h"

class ScopedPrefs;
class SecureStore;
class SharedTextResult;
class WindowRuntime;

// The window's login token in the platform's secure store, under a key that carries the
// window's storage namespace ("cs_workstation_token_v1_<namespace>"), so every workspace
// window keeps its own sign-in. Tokens that older versions left elsewhere (the unsuffixed
// secure key and the plain "token" preferences) are moved to the current key on read; the
// unsuffixed key and the unscoped preference belong to the primary window only.
//
// The token is never written in plain form: when the secure store refuses a write the
// token lives in this window's memory only, for the rest of the window's life.
//
// Every secure step has 3 s on the window's clock; a late answer is dropped. Concurrent
// reads of one namespace share one read. A write or clear that happens while a read is
// running wins over that read's result.
class TokenStore : public QObject, public AuthTokenSource {
  Q_OBJECT
 public:
  static constexpr int kSecureStepTimeoutMs = 3000;
  static inline const QString kSecureKeyPrefix = QStringLiteral("cs_workstation_token_v1");
  static inline const QString kLegacyPreferenceKey = QStringLiteral("token");
  static inline const QString kDefaultNamespace = QStringLiteral("workspace_1");

  explicit TokenStore(WindowRuntime &runtime);
  ~TokenStore() override;

  // The current window's token, or none. Never throws.
  QCoro::Task<std::optional<QString>> read();
  // Stores the token; true when the secure store took it (else it is kept in memory only).
  QCoro::Task<bool> write(QString token);
  // Forgets the current window's token everywhere it may be. Never throws.
  QCoro::Task<void> clear();
  // The last read could not reach the secure store and found no token elsewhere.
  bool lastSecureReadFailed() const override { return _lastSecureReadFailed; }

  // AuthTokenSource (what the REST client uses).
  QCoro::Task<std::optional<QString>> readToken() override { return read(); }
  QCoro::Task<bool> writeToken(QString token) override { return write(std::move(token)); }
  QCoro::Task<void> clearToken() override { return clear(); }

  // The secure key of a namespace.
  static QString secureKeyFor(const QString &storageNamespace);
  // The namespace of the window's preference store ("workspace_1" while it has no scope).
  QString currentNamespace() const;
  bool isPrimaryWindow() const;

  // Registers this window's token store as the REST client's token source (once).
  static void registerWith(WindowRuntime &runtime);

 private:
  QCoro::Task<std::optional<QString>> _readInternal(QString ns);
  // A secure read: the value (empty = none) or nullopt when the read failed.
  QCoro::Task<std::optional<QString>> _secureRead(QString key);
  QCoro::Task<bool> _secureWrite(QString key, QString value);
  QCoro::Task<void> _secureDelete(QString key);
  QCoro::Task<void> _removeLegacyPreferenceToken();
  void _cache(const QString &ns, std::optional<QString> token);
  SecureStore &_secure();
  ScopedPrefs *_prefs() const;

  WindowRuntime &_runtime;
  std::optional<QString> _cachedToken;
  std::optional<QString> _cachedNamespace;
  std::optional<QString> _pendingReadNamespace;
  bool _hasCachedToken = false;
  std::shared_ptr<SharedTextResult> _pendingRead;
  bool _lastSecureReadFailed = false;
  quint64 _revision = 0;  // raised by write and clear
  RepeatedLog _failures;  // secure-store failures, once per burst
};

// The AuthTokenSource the runtime holds: forwards to the window's TokenStore.
class TokenStoreTokenSource : public AuthTokenSource {
 public:
  explicit TokenStoreTokenSource(TokenStore &store) : _store(store) {}
  QCoro::Task<std::optional<QString>> readToken() override { return _store.read(); }
  bool lastSecureReadFailed() const override { return _store.lastSecureReadFailed(); }
  QCoro::Task<bool> writeToken(QString token) override { return _store.write(std::move(token)); }
  QCoro::Task<void> clearToken() override { return _store.clear(); }

 private:
  TokenStore &_store;
};
