/*
 * Builds the addresses of the fixed web pages and opens links through the window's desktop
 * actions, telling the user when that fails.
 */
#include "features/settings/settings_links.h"

#include <QCoreApplication>

#include "core/services/desktop_actions.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"

namespace settings_links {

namespace {
struct Text {
  Q_DECLARE_TR_FUNCTIONS(SettingsLinks)
};
}  // namespace

// A value outside the enumerators gets scheme and host but no path.
QUrl pageUrl(Page page) {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(QLatin1String(kWebsiteHost));
  switch (page) {
    case Page::HelpCenter: url.setPath(QStringLiteral("/zh-CN/docs/")); break;
    case Page::TermsOfService: url.setPath(QStringLiteral("/zh-CN/terms/")); break;
    case Page::PrivacyPolicy: url.setPath(QStringLiteral("/zh-CN/privacy/")); break;
  }
  return url;
}

bool openExternalLink(WindowRuntime &runtime, const QUrl &url) {
  bool opened = false;
  try {
    // An exception leaves opened false, so it ends in the same toast as a plain refusal.
    opened = runtime.service<DesktopActionsPort>().openUrl(url);
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "打开链接失败: " + exceptionText(e);
  }
  if (!opened) ToastHelper::of(runtime).error(Text::tr("打开失败，请手动访问：%1").arg(url.toString()), 3000);
  return opened;
}

}  // namespace settings_links
