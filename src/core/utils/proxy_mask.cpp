#include "core/utils/proxy_mask.h"

#include <QStringList>

namespace {
const QString kMask = QStringLiteral("****");

bool isPort(const QString &text) {
  bool ok = false;
  const int port = text.toInt(&ok);
  return ok && port > 0 && port <= 65535;
}

// The user information of an authority ("user", "user:password") with its secret hidden:
// the password when there is one, else the whole user part (a lone user name is often
// the access key itself).
QString maskUserInfo(const QString &userInfo) {
  if (userInfo.isEmpty()) return {};
  const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
  if (colon < 0) return kMask;
  const QString user = userInfo.left(colon);
  return (user.isEmpty() ? kMask : user) + QLatin1Char(':') + kMask;
}
}  // namespace

QString maskProxyCredentials(const QString &proxy) {
  const QString text = proxy.trimmed();
  if (text.isEmpty()) return text;

  // scheme://authority/rest; without a scheme the text starts with the authority.
  qsizetype authorityStart = 0;
  const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
  if (schemeEnd > 0) authorityStart = schemeEnd + 3;
  qsizetype authorityEnd = text.size();
  for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
    const qsizetype at = text.indexOf(stop, authorityStart);
    if (at >= 0 && at < authorityEnd) authorityEnd = at;
  }
  const QString authority = text.mid(authorityStart, authorityEnd - authorityStart);

  // A password may itself hold '@': the host follows the last one.
  const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
  if (at >= 0) {
    const QString masked = maskUserInfo(authority.left(at));
    const QString host = authority.mid(at + 1);
    return text.left(authorityStart) + (masked.isEmpty() ? QString() : masked + QLatin1Char('@')) + host +
           text.mid(authorityEnd);
  }

  // The common list notation "host:port:user:password" (no '@'): hide the password.
  if (!authority.startsWith(QLatin1Char('['))) {
    const QStringList parts = authority.split(QLatin1Char(':'));
    if (parts.size() >= 4 && isPort(parts.at(1))) {
      return text.left(authorityStart) + parts.at(0) + QLatin1Char(':') + parts.at(1) + QLatin1Char(':') +
             (parts.at(2).isEmpty() ? kMask : parts.at(2)) + QLatin1Char(':') + kMask + text.mid(authorityEnd);
    }
    if (parts.size() == 3 && isPort(parts.at(1))) {
      return text.left(authorityStart) + parts.at(0) + QLatin1Char(':') + parts.at(1) + QLatin1Char(':') + kMask +
             text.mid(authorityEnd);
    }
  }
  return text;
}
