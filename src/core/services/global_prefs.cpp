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
  if (_handle || _fallback) co_return;
  QPointer<GlobalPrefs> self(this);
  QPointer<PreferenceBackend> backend(&_backend);
  auto answer = co_await prefs::boundedStep<QString>(_clock, prefs::kStepLimitMs, [backend](auto done) {
    if (backend) backend->open(std::move(done));
  });
  if (!self || _fallback) co_return;  // switched meanwhile: the answer is ignored
  if (answer && answer->isEmpty()) {
    _handle = &_backend;
    co_return;
  }
  co_await switchToFallback(QStringLiteral("初始化失败: ") + (answer ? *answer : QStringLiteral("超时")));
}

std::optional<QString> GlobalPrefs::getString(const QString &key) const {
  if (_handle && !_fallback) {
    auto value = _handle->value(key);
    if (!value) return std::nullopt;
    if (value->typeId() != QMetaType::QString) throw AppException(QStringLiteral("偏好 %1 的值不是文本").arg(key));
    return value->toString();
  }
  auto value = _store.get(key);
  if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
  return value->toString();
}

QCoro::Task<bool> GlobalPrefs::setString(QString key, QString value) {
  if (prefs::isSecretKey(key)) {
    qCWarning(lcPrefs).noquote() << "拒绝以明文保存敏感键:" << key;
    co_return false;
  }
  QPointer<GlobalPrefs> self(this);
  if (!_handle || _fallback) co_return co_await _store.set(key, value);
  QPointer<PreferenceBackend> backend = _handle;
  auto answer = co_await prefs::boundedStep<QString>(_clock, prefs::kStepLimitMs, [backend, key, value](auto done) {
    if (backend) backend->write(key, value, std::move(done));
  });
  if (!self) co_return false;
  if (answer && answer->isEmpty()) co_return true;
  co_await switchToFallback(QStringLiteral("写入失败: ") + (answer ? *answer : QStringLiteral("超时")));
  if (!self) co_return false;
  co_return co_await _store.set(key, value);
}

QCoro::Task<void> GlobalPrefs::switchToFallback(const QString &reason) {
  if (!_fallback) {
    _fallback = true;
    _handle = nullptr;
    qCWarning(lcPrefs).noquote() << "全局偏好已切换到文件降级存储: " + reason;
  }
  co_await _store.initialize();
}
