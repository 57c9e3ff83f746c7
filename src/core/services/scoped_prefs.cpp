/*
 * Keeps one window's preferences under prefixed keys in the shared platform store, and moves the
 * window to a file store when the platform store fails or times out. initialize comes first: it
 * binds the scope, opens the platform store and runs the migration for the window's role. Ordinary
 * reads and writes form their key with resolve and then go through valueOf, containsStored or
 * writeStored, which choose the store by `_handle` and `_fallback`. Coroutines that touch the
 * object after a wait check a QPointer first, because it may have been destroyed meanwhile.
 */
#include "core/services/scoped_prefs.h"

#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/secure_store.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {
const QString kScopePrefix = QStringLiteral("window_scope");

AppException notInitialized() { return AppException(QStringLiteral("ScopedPrefs 尚未初始化")); }
// The bounded steps below share one convention: an empty text is success, any other text is the
// reason for the failure, and no answer is a time-out.
QString orTimeout(const std::optional<QString> &answer) { return answer ? *answer : QStringLiteral("超时"); }
}  // namespace

QString ScopedStorageKeyResolver::keyOf(const QString &rawKey, const QString &storageNamespace) {
  const QString raw = rawKey.trimmed();
  const QString ns = storageNamespace.trimmed();
  // The key " token " in "workspace_1" becomes "window_scope.workspace_1.token". With an empty
  // namespace the trimmed key comes back without a prefix, and an empty key stays empty.
  if (raw.isEmpty() || ns.isEmpty()) return raw;
  return kScopePrefix + QLatin1Char('.') + ns + QLatin1Char('.') + raw;
}

bool ScopedStorageKeyResolver::shouldScopeRawKey(const QString &rawKey) {
  const QString raw = rawKey.trimmed();
  if (raw.isEmpty()) return false;
  // These two must match whole, the families below by their start, all case-sensitive. "token" is
  // in neither group, so resolve warns about it and legacyMigration passes it by.
  if (raw == QLatin1String("user_info") || raw == QLatin1String("theme_mode")) return true;
  static const QStringList prefixes = {
      QStringLiteral("settings_"),
      QStringLiteral("chat_"),
      QStringLiteral("cs_workstation_account_badge_state_"),
      QStringLiteral("cs_login_"),
      QStringLiteral("cs_quick_reply_"),
      QStringLiteral("cs_ai_auto_reply_"),
  };
  for (const QString &prefix : prefixes)
    if (raw.startsWith(prefix)) return true;
  return false;
}

// The four credentials also stand in secureCredentialKeys. independentLoginMigration walks this
// list and clears secure storage only for keys found in both, so a new credential has to be added
// to both.
const QStringList &ScopedPrefs::signInKeys() {
  static const QStringList keys = {
      QStringLiteral("token"),
      QStringLiteral("user_info"),
      QStringLiteral("cs_login_remember_me"),
      QStringLiteral("cs_login_remembered_username"),
      QStringLiteral("settings_translator_api_key"),
      QStringLiteral("settings_baidu_secret_key"),
      QStringLiteral("settings_youdao_app_secret"),
      QStringLiteral("settings_deepl_api_key"),
  };
  return keys;
}

const QStringList &ScopedPrefs::secureCredentialKeys() {
  static const QStringList keys = {
      QStringLiteral("settings_translator_api_key"),
      QStringLiteral("settings_baidu_secret_key"),
      QStringLiteral("settings_youdao_app_secret"),
      QStringLiteral("settings_deepl_api_key"),
  };
  return keys;
}

ScopedPrefs::ScopedPrefs(WindowRuntime &runtime)
    : QObject(nullptr),
      _runtime(&runtime),
      _clock(runtime.clock()),
      _backend(runtime.service<PreferenceBackend>()),
      _store(runtime.service<FallbackPreferenceStore>()) {}

ScopedPrefs::ScopedPrefs(Clock &clock, PreferenceBackend &backend, FallbackPreferenceStore &fallback,
                         SecureStore *secure, QObject *parent)
    : QObject(parent), _clock(clock), _backend(backend), _store(fallback), _secure(secure) {}

// A store given to the constructor wins; otherwise the runtime is asked at the time of use. An
// object built without a runtime and without a store gets null, so callers must check.
SecureStore *ScopedPrefs::secure() {
  if (_secure) return _secure;
  return _runtime ? &_runtime->service<SecureStore>() : nullptr;
}

// --- scope ---------------------------------------------------------------------------

const AppWindowScope &ScopedPrefs::scope() const {
  if (!_scope) throw notInitialized();
  return *_scope;
}

QString ScopedPrefs::currentNamespace() const { return scope().storageNamespace; }

// Answers false before initialize instead of throwing. It goes by the namespace, while initialize
// picks its migration by the role.
bool ScopedPrefs::isPrimaryNamespace() const {
  return _scope && _scope->storageNamespace == ScopedStorageKeyResolver::kPrimaryNamespace;
}

QString ScopedPrefs::resolve(const QString &rawKey) const {
  const QString raw = rawKey.trimmed();
  if (raw.isEmpty()) throw AppException(QStringLiteral("存储 key 不能为空"));
  // An unregistered key is only reported; it is still scoped and used like the others.
  if (!ScopedStorageKeyResolver::shouldScopeRawKey(raw))
    qCWarning(lcPrefs).noquote() << "⚠️ ScopedPrefs 收到未注册的 rawKey: " + raw;
  return ScopedStorageKeyResolver::keyOf(raw, currentNamespace());
}

// --- platform store and fallback -----------------------------------------------------

QCoro::Task<void> ScopedPrefs::warmUp() {
  // Either one being set means a store was already chosen, so a repeated call does nothing.
  if (_handle || _fallback) co_return;
  QPointer<ScopedPrefs> self(this);
  QPointer<PreferenceBackend> backend(&_backend);
  // Built before awaiting: a capturing lambda must not be a temporary of a co_await expression.
  auto answerStep = prefs::boundedStep<QString>(_clock, prefs::kStepLimitMs, [backend](auto done) {
    if (backend) backend->open(std::move(done));
  });
  auto answer = co_await std::move(answerStep);
  if (!self || _fallback) co_return;  // switched meanwhile: the late answer is ignored
  if (answer && answer->isEmpty()) {
    _handle = &_backend;
    co_return;
  }
  const QString reason = QStringLiteral("预热失败: ") + orTimeout(answer);
  co_await activateFallback(reason);
}

// `reason` is a reference, which a coroutine does not copy into its frame. It is read only before
// the first wait, and the callers hold it in a local until this finishes.
QCoro::Task<void> ScopedPrefs::activateFallback(const QString &reason) {
  if (!_fallback) {
    // Set before the wait, so reads and writes that come in while the file store initialises
    // already go there. Nothing in this class sets it back.
    _fallback = true;
    _handle = nullptr;
    qCWarning(lcPrefs).noquote() << "命名空间偏好已切换到文件降级存储: " + reason;
  }
  // Reached even when the switch was made earlier, so a second operation that fails also goes
  // through initialize before it writes to the file store.
  co_await _store.initialize();
}

std::optional<QVariant> ScopedPrefs::valueOf(const QString &storedKey) const {
  if (_handle && !_fallback) {
    // A key the platform store lacks is looked up in the file store as well, so a value that
    // exists only there can still be read.
    if (auto value = _handle->value(storedKey)) return value;
  }
  return _store.get(storedKey);
}

bool ScopedPrefs::containsStored(const QString &storedKey) const {
  // Asks just the store in use, unlike valueOf, so the migrations treat a key as missing until
  // that store itself holds it.
  if (_handle && !_fallback) return _handle->contains(storedKey);
  return _store.containsKey(storedKey);
}

// A `value` without content removes the key. A failing platform store is not reported to the
// caller at once: the window switches and the same change is tried on the file store.
QCoro::Task<bool> ScopedPrefs::writeStored(QString storedKey, std::optional<QVariant> value) {
  QPointer<ScopedPrefs> self(this);
  if (!_handle || _fallback) co_return co_await writeFallback(storedKey, value);
  QPointer<PreferenceBackend> backend = _handle;
  const QVariant stored = value ? prefs_file::normaliseValue(*value) : QVariant();
  // Built before awaiting: a capturing lambda must not be a temporary of a co_await expression.
  // Lambdas capture local copies, never coroutine parameters (GCC 12 then loses the frame copy).
  const QString key = storedKey;
  const bool isWrite = value.has_value();
  auto answerStep =
      prefs::boundedStep<QString>(_clock, prefs::kStepLimitMs, [backend, key, isWrite, stored](auto done) {
        // With the backend gone, `done` is not called here and the step is left to its time limit.
        if (!backend) return;
        if (isWrite)
          backend->write(key, stored, std::move(done));
        else
          backend->remove(key, std::move(done));
      });
  auto answer = co_await std::move(answerStep);
  // The outcome can no longer be acted on once the object is gone, so false here does not prove
  // that the platform store refused the change.
  if (!self) co_return false;
  if (answer && answer->isEmpty()) co_return true;
  // Built before awaiting: GCC 12 mishandles conditional temporaries inside a co_await expression.
  const QString reason = (isWrite ? QStringLiteral("写入失败: ") : QStringLiteral("删除失败: ")) + orTimeout(answer);
  // After the switch the change is repeated in the file store, and the answer is that store's.
  // Without the repeat, the write that revealed the failure would be lost.
  co_await activateFallback(reason);
  if (!self) co_return false;
  co_return co_await writeFallback(storedKey, value);
}

QCoro::Task<bool> ScopedPrefs::writeFallback(QString storedKey, std::optional<QVariant> value) {
  if (value) co_return co_await _store.set(storedKey, *value);
  co_return co_await _store.remove(storedKey);
}

// --- reads ---------------------------------------------------------------------------

std::optional<QString> ScopedPrefs::getString(const QString &key) const {
  auto v = valueOf(resolve(key));
  // Types are compared, not converted: a number stored under this key reads as absent, not as its
  // text.
  if (!v || v->typeId() != QMetaType::QString) return std::nullopt;
  return v->toString();
}

std::optional<bool> ScopedPrefs::getBool(const QString &key) const {
  auto v = valueOf(resolve(key));
  if (!v || v->typeId() != QMetaType::Bool) return std::nullopt;
  return v->toBool();
}

std::optional<qint64> ScopedPrefs::getInt(const QString &key) const {
  auto v = valueOf(resolve(key));
  // Only the LongLong kind counts, so the text "5" or a 32-bit int gives nullopt. setInt wraps its
  // qint64 to match.
  if (!v || v->typeId() != QMetaType::LongLong) return std::nullopt;
  return v->toLongLong();
}

std::optional<QStringList> ScopedPrefs::getStringList(const QString &key) const {
  auto v = valueOf(resolve(key));
  if (!v || v->typeId() != QMetaType::QStringList) return std::nullopt;
  return v->toStringList();
}

bool ScopedPrefs::containsKey(const QString &key) const { return containsStored(resolve(key)); }

// --- writes --------------------------------------------------------------------------

QCoro::Task<bool> ScopedPrefs::setValue(QString key, QVariant value) {
  const QString stored = resolve(key);
  // writeStored itself does not look for secrets, so a new path that hands it a caller's value
  // needs this check first.
  if (prefs::isSecretKey(stored)) {
    qCWarning(lcPrefs).noquote() << "拒绝以明文保存敏感键:" << key.trimmed();
    co_return false;
  }
  co_return co_await writeStored(stored, value);
}

QCoro::Task<bool> ScopedPrefs::remove(QString key) { co_return co_await writeStored(resolve(key), std::nullopt); }

QCoro::Task<void> ScopedPrefs::removeKeysCurrentNamespace(QStringList keys) {
  QPointer<ScopedPrefs> self(this);
  for (const QString &key : keys) {
    // resolve throws on an empty key, which would end the loop and leave the later keys in place.
    if (key.trimmed().isEmpty()) continue;
    co_await remove(key);
    if (!self) co_return;
  }
}

QCoro::Task<void> ScopedPrefs::clearAuthArtifactsCurrentNamespace(bool includeUserInfo) {
  QPointer<ScopedPrefs> self(this);
  QStringList keys{QStringLiteral("token")};
  if (includeUserInfo) keys << QStringLiteral("user_info");
  for (const QString &key : keys) {
    try {
      // The key is formed directly, since resolve would warn about "token". Before initialize
      // currentNamespace throws, and catching that per key keeps this method from failing.
      co_await writeStored(ScopedStorageKeyResolver::keyOf(key, currentNamespace()), std::nullopt);
    } catch (const std::exception &) {
      // not initialised or failing: nothing to clear here
    }
    if (!self) co_return;
  }
  // Only the primary namespace clears the unscoped copies too. A leftover unscoped "user_info"
  // could otherwise be copied back into the window's namespace by legacyMigration at a later
  // start.
  if (!isPrimaryNamespace()) co_return;
  for (const QString &key : keys) {
    try {
      co_await writeStored(key, std::nullopt);
    } catch (const std::exception &) {
    }
    if (!self) co_return;
  }
}

// --- older storage places ------------------------------------------------------------

std::optional<QString> ScopedPrefs::getUnscopedLegacyValue(const QString &key) const {
  auto v = valueOf(key.trimmed());
  // An empty text counts as absent, so a caller that migrates the value has nothing to move.
  if (!v || v->typeId() != QMetaType::QString || v->toString().isEmpty()) return std::nullopt;
  return v->toString();
}

std::optional<QString> ScopedPrefs::getLegacyValueCurrentNamespace(const QString &key) const {
  // Before initialize this answers nothing, where the typed reads throw.
  if (!_scope) return std::nullopt;
  auto v = valueOf(ScopedStorageKeyResolver::keyOf(key, _scope->storageNamespace));
  if (!v || v->typeId() != QMetaType::QString || v->toString().isEmpty()) return std::nullopt;
  return v->toString();
}

QCoro::Task<bool> ScopedPrefs::setLegacyValueCurrentNamespace(QString key, QString value) {
  if (!_scope) co_return false;
  if (prefs::isSecretKey(key)) {
    qCWarning(lcPrefs).noquote() << "拒绝以明文保存敏感键:" << key.trimmed();
    co_return false;
  }
  co_return co_await writeStored(ScopedStorageKeyResolver::keyOf(key, _scope->storageNamespace), value);
}

QCoro::Task<bool> ScopedPrefs::removeUnscopedLegacyValue(QString key) {
  const QString stored = key.trimmed();
  if (stored.isEmpty()) co_return false;
  co_return co_await writeStored(stored, std::nullopt);
}

QCoro::Task<bool> ScopedPrefs::removeLegacyValueCurrentNamespace(QString key) {
  if (!_scope) co_return false;
  co_return co_await writeStored(ScopedStorageKeyResolver::keyOf(key, _scope->storageNamespace), std::nullopt);
}

// --- initialisation and migrations ---------------------------------------------------

QCoro::Task<void> ScopedPrefs::initialize(AppWindowScope scope) {
  QPointer<ScopedPrefs> self(this);
  // Bound before the first wait, so keys can be resolved while the store is still being opened.
  _scope = scope;
  co_await warmUp();
  if (!self) co_return;
  const QString ns = scope.storageNamespace;
  const bool primary = scope.role == WindowRuntimeRole::primary;
  // The migration runs detached so that a time-out leaves it to finish in the background.
  // Built before awaiting: a capturing lambda must not be a temporary of a co_await expression.
  auto answerStep = prefs::boundedStep<QString>(_clock, prefs::kStepLimitMs, [self, ns, primary](auto done) {
    // This lambda captures nothing and takes its inputs as parameters: those live in the coroutine
    // frame, whereas captures would vanish with the lambda object while the detached run still
    // needs them.
    auto run = [](QPointer<ScopedPrefs> prefs, QString ns, bool primary,
                  std::function<void(QString)> done) -> QCoro::Task<void> {
      try {
        if (prefs && primary) {
          co_await prefs->legacyMigration(ns);
        } else if (prefs) {
          co_await prefs->independentLoginMigration(ns);
        }
        // Also reached when the object is already gone and neither migration ran, so the step gets
        // its answer either way.
        done(QString());
      } catch (const std::exception &e) {
        done(exceptionText(e));
      }
    };
    runDetached(run(self, ns, primary, std::move(done)), QStringLiteral("ScopedPrefs.migration"));
  });
  auto answer = co_await std::move(answerStep);
  if (!self) co_return;
  if (answer && answer->isEmpty()) co_return;
  const QString reason = QStringLiteral("命名空间初始化失败: ") + orTimeout(answer);
  // A failed or late migration moves the whole window to the file store. A run still going after a
  // time-out follows along, because writeStored looks at `_fallback` again for each write.
  co_await activateFallback(reason);
}

QCoro::Task<void> ScopedPrefs::legacyMigration(QString ns) {
  ns = ns.trimmed();
  if (ns.isEmpty()) co_return;
  QPointer<ScopedPrefs> self(this);
  // Taken once before the loop, because the loop itself adds scoped keys to the store.
  const QStringList snapshot = (_handle && !_fallback) ? _handle->keys() : _store.keys();
  for (const QString &key : snapshot) {
    // Skips keys that already belong to a namespace, this window's or another's.
    if (key.startsWith(kScopePrefix + QLatin1Char('.'))) continue;
    if (!ScopedStorageKeyResolver::shouldScopeRawKey(key)) continue;
    // Plain translator credentials are not copied: the settings store moves them into secure
    // storage from their old place.
    if (prefs::isSecretKey(key)) continue;
    const QString target = ScopedStorageKeyResolver::keyOf(key, ns);
    // A value the window already has wins, so the migration can run at every start without undoing
    // later changes. For example "theme_mode" is copied to "window_scope.workspace_1.theme_mode"
    // once, and the old entry stays where it was.
    if (containsStored(target)) continue;
    co_await writeStored(target, valueOf(key));
    if (!self) co_return;
  }
}

QCoro::Task<void> ScopedPrefs::independentLoginMigration(QString ns) {
  ns = ns.trimmed();
  if (ns.isEmpty()) co_return;
  QPointer<ScopedPrefs> self(this);
  const QString marker = ScopedStorageKeyResolver::keyOf(QString::fromLatin1(kIndependentLoginMarker), ns);
  // The marker is itself stored under the namespace, so each child workspace is cleared once on
  // its own account. Without this check a user's saved sign-in would be wiped at every start.
  if (containsStored(marker)) co_return;
  for (const QString &key : signInKeys()) {
    const QString stored = ScopedStorageKeyResolver::keyOf(key, ns);
    co_await writeStored(stored, std::nullopt);
    if (!self) co_return;
    if (secureCredentialKeys().contains(key)) {
      if (SecureStore *store = secure()) {
        // Credentials may sit in secure storage under the same scoped key, so removing the plain
        // copy alone would leave them behind.
        const SecureResult removed = co_await store->remove(stored, prefs::kStepLimitMs);
        if (!self) co_return;
        // A store that has said it is unusable is expected to fail here, so only other failures
        // are logged.
        if (!removed.removed() && !store->saidUnusable())
          qCWarning(lcPrefs).noquote() << "清理安全存储失败:" << key << secureStatusName(removed.status);
      }
    }
  }
  // Written last: a run cut short by the object's end leaves no marker, and the next start clears
  // the keys again.
  co_await writeStored(marker, true);
}
