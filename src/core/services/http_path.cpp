#include "core/services/http_path.h"

#include <QUrl>

#include "core/utils/app_exception.h"

namespace http_path {

QString pathSegment(const QString &id) {
  if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..")) {
    throw AppException(QStringLiteral("路径参数无效: \"%1\"").arg(id));
  }
  // A control character (U+0000-U+001F, U+007F-U+009F) has no business in an id: refused
  // rather than sent encoded.
  for (const QChar c : id) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f)) throw AppException(QStringLiteral("路径参数无效: 含控制字符"));
  }
  return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString join(const QStringList &segments) { return QLatin1Char('/') + segments.join(QLatin1Char('/')); }

}  // namespace http_path
