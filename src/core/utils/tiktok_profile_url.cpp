#include "core/utils/tiktok_profile_url.h"

namespace {
const QString kProfileHost = QStringLiteral("www.tiktok.com");
constexpr qsizetype kMaxHandleLength = 256;
}  // namespace

QUrl tiktokProfileUrl(const QString &handle) {
  QString name = handle.trimmed();
  if (name.startsWith(QLatin1Char('@'))) name.remove(0, 1);
  name = name.trimmed();
  if (name.isEmpty() || name.size() > kMaxHandleLength) return {};
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control) return {};
  // One path segment: everything outside the unreserved set is percent-encoded, so '/',
  // '?', '#', '%' and spaces cannot change the address's structure.
  const QByteArray segment = QUrl::toPercentEncoding(name);
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(kProfileHost);
  url.setPath(QStringLiteral("/@") + QString::fromLatin1(segment), QUrl::StrictMode);
  if (!url.isValid()) return {};
  return url;
}
