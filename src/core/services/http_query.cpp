/*
 * Keeps list order and repeated keys: {"q", "a&b"} then {"p", ""} gives "q=a%26b&p=", while an
 * empty list gives "".
 */
#include "core/services/http_query.h"

#include <QUrl>

namespace http_query {

QByteArray encode(const QList<QPair<QString, QString>> &pairs) {
  QByteArray out;
  for (const auto &[key, value] : pairs) {
    if (!out.isEmpty()) out += '&';
    out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
  }
  return out;
}

}  // namespace http_query
