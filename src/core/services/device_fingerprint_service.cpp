/*
 * Supplies one identifier, taken from memory, else from the global preferences, else newly
 * generated. The first getOrCreate() call runs _load(), which fills the cache; calls made during
 * that load wait for its shared result, and later ones read the cache. A failed write is only
 * logged, and the new value then serves for the life of this object.
 */
#include "core/services/device_fingerprint_service.h"

#include <QPointer>
#include <QUuid>

#include "core/services/global_prefs.h"
#include "core/services/token_store_shared_result.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

DeviceFingerprintService::DeviceFingerprintService(WindowRuntime &runtime) : _runtime(runtime) {}

DeviceFingerprintService::~DeviceFingerprintService() = default;

void DeviceFingerprintService::registerWith(WindowRuntime &runtime) {
  // A source that is already provided stays in place, whoever provided it.
  if (runtime.find<DeviceFingerprintSource>()) return;
  runtime.provide<DeviceFingerprintSource>(
      std::make_unique<DeviceFingerprintServiceSource>(runtime.service<DeviceFingerprintService>()));
}

bool DeviceFingerprintService::isValid(const QString &value) {
  const QString trimmed = value.trimmed();
  const QString firstWord = kPrefix.left(kPrefix.indexOf(QLatin1Char('_')) + 1);  // "qt_"
  // Only the text up to the first underscore is compared, so another word may follow "qt_". A
  // generated value has 11 + 36 = 47 characters, well above the limit.
  return trimmed.startsWith(firstWord) && trimmed.size() > 19;
}

QString DeviceFingerprintService::generate() { return kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces); }

QCoro::Task<QString> DeviceFingerprintService::getOrCreate() {
  // co_return of a non-const lvalue moves from it (QCoro's promise): return a copy, so the
  // cached fingerprint stays.
  if (_fingerprint && isValid(*_fingerprint)) co_return QString(*_fingerprint);
  if (_pendingLoad) {
    std::shared_ptr<SharedTextResult> pending = _pendingLoad;
    co_return (co_await pending->wait()).value_or(QString());
  }
  auto pending = std::make_shared<SharedTextResult>();
  _pendingLoad = pending;
  QPointer<DeviceFingerprintService> self(this);
  QString value;
  try {
    value = co_await _load();
  } catch (const std::exception &e) {
    // _load handles its own failures; this keeps the promise of never failing.
    qCWarning(lcAuth).noquote() << "设备指纹加载失败: " + exceptionText(e);
    value = generate();
    if (self) _fingerprint = value;
  }
  // Cleared before settling, so a waiter that resumes and calls again finds the cache and not a
  // finished load. The local pointer keeps the result alive, so waiters are answered even when the
  // service is gone.
  if (self && _pendingLoad == pending) _pendingLoad.reset();
  pending->settle(value);
  co_return value;
}

QCoro::Task<QString> DeviceFingerprintService::_load() {
  QPointer<DeviceFingerprintService> self(this);
  GlobalPrefs &prefs = _runtime.service<GlobalPrefs>();
  try {
    co_await prefs.initialize();  // at once when the window already did it
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "全局偏好初始化失败: " + exceptionText(e);
  }
  // The service was destroyed during the wait, so its members must not be touched; the caller gets
  // a value that is stored nowhere.
  if (!self) co_return generate();
  std::optional<QString> stored;
  try {
    stored = prefs.getString(kPreferenceKey);
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "读取设备指纹失败: " + exceptionText(e);
  }
  if (stored && isValid(*stored)) {
    _fingerprint = stored->trimmed();
    co_return QString(*_fingerprint);
  }
  // A missing, unreadable or invalid stored value ends here and is replaced.
  const QString created = generate();
  // Cached before the write is awaited, so calls made meanwhile already get this value.
  _fingerprint = created;
  try {
    const bool ok = co_await prefs.setString(kPreferenceKey, created);
    if (!ok) qCWarning(lcAuth).noquote() << "设备指纹持久化失败，将在当前会话继续使用: 偏好存储拒绝写入";
  } catch (const std::exception &e) {
    qCWarning(lcAuth).noquote() << "设备指纹持久化失败，将在当前会话继续使用: " + exceptionText(e);
  }
  co_return created;
}
