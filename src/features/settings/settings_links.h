#pragma once

#include <QString>
#include <QUrl>

class WindowRuntime;

// The maker's web pages the settings screens open (the Chinese pages in both languages) and
// the way they are opened: through the window's desktop actions; a refusal toasts
// "打开失败，请手动访问：" with the full address for 3 s, so it can be copied by hand.
namespace settings_links {

enum class Page { HelpCenter, TermsOfService, PrivacyPolicy };

// The web site's host; only the scheme and the paths are fixed.
inline constexpr const char *kWebsiteHost = "www.ravovod.com";

QUrl pageUrl(Page page);
// Opens `url`; answers whether the system took it.
bool openExternalLink(WindowRuntime &runtime, const QUrl &url);

}  // namespace settings_links
