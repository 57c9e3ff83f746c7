#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/window/app_window_scope.h"

class Clock;
class FallbackPreferenceStore;
class PreferenceBackend;
class SecureStore;
class WindowRuntime;

// Forms the stored key of a window-scoped preference: "window_scope.<namespace>.<raw key>".
class ScopedStorageKeyResolver {
 public:
  static QString keyOf(const QString &rawKey, const QString &storageNamespace);
  // Whether `rawKey` belongs to a registered family (a warning is logged for others, and
  // only registered keys take part in the primary window's legacy migration).
  static bool shouldScopeRawKey(const QString &rawKey);
  static inline const QString kPrimaryNamespace = QStringLiteral("workspace_1");
};

// The key-value store of one window: every key is stored under the window's storage
// namespace, so the primary window and each child workspace keep their own values (and
// their own sign-in) in the one shared platform store. When that store fails or does not
// answer within 2 s (window clock), the window switches for the rest of its life to the file
// fallback (FallbackPreferenceStore).
//
// Secrets (the operator token and the four translator credentials) are never written in plain
// form by this store: their writes are refused. Reading and removing them stays possible, so
// older plain copies can be migrated into secure storage and then removed.
class ScopedPrefs : public QObject {
  Q_OBJECT
 public:
  static constexpr const char *kIndependentLoginMarker = "cs_login_independent_v1";
  static const QStringList &signInKeys();            // the eight keys a new child namespace starts without
  static const QStringList &secureCredentialKeys();  // the four translator credentials

  explicit ScopedPrefs(WindowRuntime &runtime);
  ScopedPrefs(Clock &clock, PreferenceBackend &backend, FallbackPreferenceStore &fallback, SecureStore *secure,
              QObject *parent = nullptr);

  // Binds the window's scope and runs the namespace migration. Never fails.
  QCoro::Task<void> initialize(AppWindowScope scope);
  QCoro::Task<void> warmUp();

  bool isInitialized() const { return _scope.has_value(); }
  const AppWindowScope &scope() const;  // throws before initialize
  QString currentNamespace() const;     // throws before initialize
  bool isPrimaryNamespace() const;
  bool usesFallback() const { return _fallback; }

  // Typed reads of the resolved key: nothing when absent or of another kind. Throw
  // AppException for an empty key ("存储 key 不能为空") or before initialize.
  std::optional<QString> getString(const QString &key) const;
  std::optional<bool> getBool(const QString &key) const;
  std::optional<qint64> getInt(const QString &key) const;
  std::optional<QStringList> getStringList(const QString &key) const;
  bool containsKey(const QString &key) const;

  // Writes (a text, boolean, list of texts, integer or real). The answer is the platform
  // store's, or the fallback's after a switch. A secret key is refused with false.
  QCoro::Task<bool> setValue(QString key, QVariant value);
  QCoro::Task<bool> setString(const QString &key, const QString &value) { return setValue(key, value); }
  QCoro::Task<bool> setBool(const QString &key, bool value) { return setValue(key, value); }
  QCoro::Task<bool> setInt(const QString &key, qint64 value) { return setValue(key, QVariant::fromValue(value)); }
  QCoro::Task<bool> setStringList(const QString &key, const QStringList &value) { return setValue(key, value); }
  QCoro::Task<bool> remove(QString key);
  QCoro::Task<void> removeKeysCurrentNamespace(QStringList keys);
  QCoro::Task<void> clearAuthArtifactsCurrentNamespace(bool includeUserInfo = true);

  // Older storage places (used by the token store's migration). These form their keys
  // themselves and neither check registration nor warn.
  std::optional<QString> getUnscopedLegacyValue(const QString &key) const;
  std::optional<QString> getLegacyValueCurrentNamespace(const QString &key) const;
  // Refused (false) for a secret key: secrets go to secure storage only.
  QCoro::Task<bool> setLegacyValueCurrentNamespace(QString key, QString value);
  // Removes the plain copy (after its secure copy was confirmed).
  QCoro::Task<bool> removeUnscopedLegacyValue(QString key);
  QCoro::Task<bool> removeLegacyValueCurrentNamespace(QString key);

 private:
  QString resolve(const QString &rawKey) const;
  std::optional<QVariant> valueOf(const QString &storedKey) const;
  bool containsStored(const QString &storedKey) const;
  QCoro::Task<bool> writeStored(QString storedKey, std::optional<QVariant> value);
  QCoro::Task<bool> writeFallback(QString storedKey, std::optional<QVariant> value);
  QCoro::Task<void> activateFallback(const QString &reason);
  QCoro::Task<void> legacyMigration(QString ns);
  QCoro::Task<void> independentLoginMigration(QString ns);
  SecureStore *secure();

  WindowRuntime *_runtime = nullptr;
  Clock &_clock;
  PreferenceBackend &_backend;
  FallbackPreferenceStore &_store;
  SecureStore *_secure = nullptr;
  QPointer<PreferenceBackend> _handle;
  std::optional<AppWindowScope> _scope;
  bool _fallback = false;
};
