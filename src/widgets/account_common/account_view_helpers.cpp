#include "widgets/account_common/account_view_helpers.h"

#include "core/services/desktop_actions.h"
#include "core/utils/logging.h"
#include "core/utils/proxy_mask.h"
#include "core/utils/tiktok_profile_url.h"
#include "core/window/window_runtime.h"

AccountViewHelpers::AccountViewHelpers(WindowRuntime *runtime, QObject *parent) : QObject(parent), _runtime(runtime) {}

AccountViewHelpers *AccountViewHelpers::create(QQmlEngine *qmlEngine, QJSEngine *) {
  return new AccountViewHelpers(WindowRuntime::fromEngine(qmlEngine));
}

QString AccountViewHelpers::maskProxy(const QString &proxy) const { return maskProxyCredentials(proxy); }

QString AccountViewHelpers::profileUrl(const QString &handle) const {
  const QUrl url = tiktokProfileUrl(handle);
  return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

bool AccountViewHelpers::openProfile(const QString &handle) {
  const QUrl url = tiktokProfileUrl(handle);
  if (!_runtime || !url.isValid() || url.scheme() != QLatin1String("https")) return false;
  return _runtime->service<DesktopActionsPort>().openUrl(url);
}

void AccountViewHelpers::copyText(const QString &text) {
  if (!_runtime) return;
  _runtime->service<DesktopActionsPort>().copyText(text);
}
