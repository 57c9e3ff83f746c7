#include "core/services/multi_window_service.h"

#include "core/utils/logging.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"

namespace {
const QString kSource = QStringLiteral("source_window_id");
}

MultiWindowService::MultiWindowService(WindowRuntime &runtime) : QObject(nullptr), _runtime(runtime) {
  registerMethod(QString::fromLatin1(kThemeSyncMethod), [this](const QVariantMap &args) { return onThemeSync(args); });
  registerMethod(QString::fromLatin1(kLocaleSyncMethod),
                 [this](const QVariantMap &args) { return onLocaleSync(args); });
  QPointer<MultiWindowService> self(this);
  WindowHost::instance().setCallHandler(
      &runtime, [self](const QString &method, const QVariantMap &args, std::function<void(QVariant)> reply) {
        reply(self ? self->handleCall(method, args) : QVariant());
      });
}

MultiWindowService::~MultiWindowService() { WindowHost::instance().setCallHandler(&_runtime, {}); }

const AppWindowScope &MultiWindowService::scope() const { return _runtime.scope(); }

void MultiWindowService::registerMethod(const QString &method, MethodHandler handler) {
  _methods.insert(method, std::move(handler));
}

QVariant MultiWindowService::handleCall(const QString &method, const QVariantMap &args) {
  auto it = _methods.constFind(method);
  if (it == _methods.constEnd()) return {};
  try {
    return (*it)(args);
  } catch (const std::exception &e) {
    qCWarning(lcWindow) << "inter-window call failed:" << method << e.what();
    return {};
  }
}

QCoro::Task<bool> MultiWindowService::openVideoPlayerWindow(QVariantMap payload) {
  if (payload.value(QStringLiteral("video_id")).toString().trimmed().isEmpty() ||
      payload.value(QStringLiteral("account_id")).toString().trimmed().isEmpty())
    co_return false;
  if (!_videoPlayerOpener) co_return false;
  // A copy: the opener may be replaced while the window opens.
  const VideoPlayerOpener opener = _videoPlayerOpener;
  const bool opened = co_await opener(std::move(payload));
  co_return opened;
}

QCoro::Task<void> MultiWindowService::broadcastThemeChange(const QString &themeMode) {
  const QString mode = themeMode.trimmed();
  if (mode.isEmpty()) co_return;
  const QString self = scope().windowId;
  for (WindowRuntime *window : WindowHost::instance().windows()) {
    const QString id = window->scope().windowId;
    if (id == self) continue;
    WindowHost::instance().post(id, QString::fromLatin1(kThemeSyncMethod),
                                {{QStringLiteral("theme_mode"), mode}, {kSource, self}});
  }
  co_return;
}

QCoro::Task<void> MultiWindowService::broadcastLocaleChange(const QString &localeCode) {
  const QString code = localeCode.trimmed();
  if (code.isEmpty()) co_return;
  if (!scope().isPrimary()) {
    WindowRuntime *primary = WindowHost::instance().primary();
    if (primary)
      WindowHost::instance().post(primary->scope().windowId, QString::fromLatin1(kLocaleSyncMethod),
                                  {{QStringLiteral("locale_code"), code}, {kSource, scope().windowId}});
    co_return;
  }
  sendLocale(code, {});
  co_return;
}

void MultiWindowService::sendLocale(const QString &code, const QString &excludeWindowId) {
  const QString self = scope().windowId;
  for (WindowRuntime *window : WindowHost::instance().windows()) {
    const QString id = window->scope().windowId;
    if (id == self || id == excludeWindowId) continue;
    WindowHost::instance().post(id, QString::fromLatin1(kLocaleSyncMethod),
                                {{QStringLiteral("locale_code"), code}, {kSource, self}});
  }
}

QVariant MultiWindowService::onThemeSync(const QVariantMap &args) {
  const QString mode = args.value(QStringLiteral("theme_mode")).toString().trimmed();
  if (mode.isEmpty()) return false;
  emit themeSynced(mode);
  return true;
}

QVariant MultiWindowService::onLocaleSync(const QVariantMap &args) {
  const QString code = args.value(QStringLiteral("locale_code")).toString().trimmed();
  if (code.isEmpty()) return false;
  if (scope().isPrimary()) {
    // Relayed to every other window but the one that announced it; the primary window
    // follows the change too.
    sendLocale(code, args.value(kSource).toString());
  }
  emit localeSynced(code);
  return true;
}
