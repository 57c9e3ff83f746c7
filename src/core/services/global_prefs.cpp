/*
 * Keeps preferences in the platform store and moves to the file fallback after the first step that
 * fails or runs out of time. Until initialize() succeeds _handle is null, and reads and writes go
 * to the fallback store. Each platform step yields an empty text for success, an error text for
 * failure, or nothing on time-out. Once _fallback is set it stays set, so this object never
 * returns to the platform store.
 */
#include "core/services/global_prefs.h"

#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

GlobalPrefs::GlobalPrefs(WindowRuntime &runtime)
    : GlobalPrefs(runtime.clock(), runtime.service<PreferenceBackend>(), runtime.service<FallbackPreferenceStore>()) {}

GlobalPrefs::GlobalPrefs(Clock &clock, PreferenceBackend &backend, FallbackPreferenceStore &fallback, QObject *parent)
    : QObject(parent), _clock(clock), _backend(backend), _store(fallback) {}

QCoro::Task<void> GlobalPrefs::initialize() {
  // Overlapping calls are not joined: one made while another still waits passes this check and
  // asks the backend to open again.
  if (_handle || _fallback) co_return;
  QPointer<GlobalPrefs> self(this);
  QPointer<PreferenceBackend> backend(&_backend);
  // Built before awaiting: a capturing lambda must not be a temporary of a co_await expression.
  auto answerStep = prefs::boundedStep<QString>(_clock, prefs::kStepLimitMs, [backend](auto done) {
    if (backend) backend->open(std::move(done));
  });
  auto answer = co_await std::move(answerStep);
  if (!self || _fallback) co_return;  // switched meanwhile: the answer is ignored
  if (answer && answer->isEmpty()) {
    _handle = &_backend;
    co_return;
  }
  // The reason is built before awaiting: GCC 12 mishandles conditional temporaries inside a
  // co_await expression.
  const QString reason = QStringLiteral("初始化失败: ") + (answer ? *answer : QStringLiteral("超时"));
  co_await switchToFallback(reason);
}

std::optional<QString> GlobalPrefs::getString(const QString &key) const {
  if (_handle && !_fallback) {
    auto value = _handle->value(key);
    if (!value) return std::nullopt;
    if (value->typeId() != QMetaType::QString) throw AppException(QStringLiteral("偏好 %1 的值不是文本").arg(key));
    return value->toString();
  }
  // Here a value that is not text counts as missing, whereas the platform branch above throws for
  // it.
  auto value = _store.get(key);
  if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
  return value->toString();
}

QCoro::Task<bool> GlobalPrefs::setString(QString key, QString value) {
  const QString k = key;
  const QString v = value;
  co_return co_await setValue(k, QVariant(v));
}

std::optional<QVariant> GlobalPrefs::value(const QString &key) const {
  if (_handle && !_fallback) return _handle->value(key);
  return _store.get(key);
}

QCoro::Task<bool> GlobalPrefs::setValue(QString key, QVariant value) {
  // Checked before a store is chosen, so the rule covers the fallback file as well, and
  // setString() too because it ends here.
  if (prefs::isSecretKey(key)) {
    qCWarning(lcPrefs).noquote() << "拒绝以明文保存敏感键:" << key;
    co_return false;
  }
  QPointer<GlobalPrefs> self(this);
  if (!_handle || _fallback) co_return co_await _store.set(key, value);
  QPointer<PreferenceBackend> backend = _handle;
  // Built before awaiting: a capturing lambda must not be a temporary of a co_await expression.
  // Lambdas capture local copies, never coroutine parameters (GCC 12 then loses the frame copy).
  const QString k = key;
  const QVariant v = value;
  auto answerStep = prefs::boundedStep<QString>(_clock, prefs::kStepLimitMs, [backend, k, v](auto done) {
    if (backend) backend->write(k, v, std::move(done));
  });
  auto answer = co_await std::move(answerStep);
  // This object is gone, so neither store may be reached through it. False means unconfirmed here:
  // the platform write may still land.
  if (!self) co_return false;
  if (answer && answer->isEmpty()) co_return true;
  const QString reason = QStringLiteral("写入失败: ") + (answer ? *answer : QStringLiteral("超时"));
  // A timed-out write is not cancelled and may still reach the platform store. The same value is
  // written to the fallback below, because reads come from there from now on.
  co_await switchToFallback(reason);
  if (!self) co_return false;
  co_return co_await _store.set(k, v);
}

// Works like setValue() but without the secret check, since removing a key stores no value.
QCoro::Task<bool> GlobalPrefs::remove(QString key) {
  QPointer<GlobalPrefs> self(this);
  if (!_handle || _fallback) co_return co_await _store.remove(key);
  QPointer<PreferenceBackend> backend = _handle;
  const QString k = key;
  auto answerStep = prefs::boundedStep<QString>(_clock, prefs::kStepLimitMs, [backend, k](auto done) {
    if (backend) backend->remove(k, std::move(done));
  });
  auto answer = co_await std::move(answerStep);
  if (!self) co_return false;
  if (answer && answer->isEmpty()) co_return true;
  const QString reason = QStringLiteral("删除失败: ") + (answer ? *answer : QStringLiteral("超时"));
  co_await switchToFallback(reason);
  if (!self) co_return false;
  co_return co_await _store.remove(k);
}

QCoro::Task<void> GlobalPrefs::switchToFallback(const QString &reason) {
  // When several waiting steps fail, only the first one switches and logs. The state changes
  // before the await, so calls made while the fallback loads already go to it, and each failed
  // step still waits for initialize() before it repeats its change there.
  if (!_fallback) {
    _fallback = true;
    _handle = nullptr;
    qCWarning(lcPrefs).noquote() << "全局偏好已切换到文件降级存储: " + reason;
  }
  co_await _store.initialize();
}
