#include "core/services/http_path.h"

#include <QUrl>

#include "core/utils/app_exception.h"

namespace http_path {

QString pathSegment(const QString &id) {
  if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..")) {
    throw AppException(QStringLiteral("路径参数无效: \"%1\"").arg(id));
  }
  return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString join(const QStringList &segments) { return QLatin1Char('/') + segments.join(QLatin1Char('/')); }

}  // namespace http_path
