/*
 * Builds the backend's image-proxy and chat-media addresses and recognises the latter again. The
 * proxy address takes its key from a hash of the picture's URL written in base 36, and the URL
 * itself travels percent-encoded in the query. The chat-media builder encodes its parameters in
 * form style, with "+" for a space, which is also how queryParameter reads them back. Nothing here
 * keeps state, so the functions can be called in any order.
 */
#include "core/utils/media_url.h"

#include <QUrl>

#include "core/config/app_config.h"

namespace media_url {

quint32 fnv1a32(const QString &text) {
  quint32 hash = 0x811C9DC5u;
  for (const QChar unit : text) {
    // A unit above 0xFF goes in whole instead of as bytes, so such text hashes differently from a
    // byte-wise FNV-1a of its UTF-8. The multiplication wraps modulo 2^32 by design.
    hash ^= quint32(unit.unicode());
    hash *= 16777619u;
  }
  return hash;
}

QString toBase36(quint32 value) {
  if (value == 0) return QStringLiteral("0");
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  QString out;
  // Digits come out lowest first, hence the prepend: 71 leaves 35 ("z"), then 1, and gives "1z".
  // Zero would never enter the loop, so it is answered above.
  while (value > 0) {
    out.prepend(QLatin1Char(digits[value % 36]));
    value /= 36;
  }
  return out;
}

QString encodeUriComponent(const QString &text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QString encodeQueryComponent(const QString &text) {
  QString out = QString::fromLatin1(QUrl::toPercentEncoding(text));
  // A literal "+" in the text is already "%2B" at this point, so each "+" put in here stands for a
  // space.
  out.replace(QLatin1String("%20"), QLatin1String("+"));
  return out;
}

namespace {
QString decodeQueryComponent(QString text) {
  // Must come before the percent-decoding: the other way round, an encoded "%2B" would first
  // become "+" and then wrongly a space.
  text.replace(QLatin1Char('+'), QLatin1Char(' '));
  return QUrl::fromPercentEncoding(text.toUtf8());
}
}  // namespace

bool isSameOrigin(const QUrl &url, const QString &origin) {
  const QUrl base(origin.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || !base.isValid() || !url.userInfo().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
  if (scheme != base.scheme().toLower()) return false;
  if (url.host().isEmpty() || url.host().compare(base.host(), Qt::CaseInsensitive) != 0) return false;
  const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
  return url.port(defaultPort) == base.port(defaultPort);
}

QString queryParameter(const QString &url, const QString &key) {
  const qsizetype q = url.indexOf(QLatin1Char('?'));
  if (q < 0) return {};
  qsizetype end = url.indexOf(QLatin1Char('#'), q + 1);
  if (end < 0) end = url.size();
  // The fragment is cut off first, so "?a=1#b=2" yields only a.
  const QString query = url.mid(q + 1, end - q - 1);
  QString found;
  for (const QString &element : query.split(QLatin1Char('&'))) {
    const qsizetype eq = element.indexOf(QLatin1Char('='));
    // An element with nothing before its "=" has no name and is skipped, even when `key` is empty.
    if (eq == 0) continue;
    const QString name = decodeQueryComponent(eq < 0 ? element : element.left(eq));
    if (eq < 0 && element.isEmpty()) continue;
    if (name != key) continue;
    found = eq < 0 ? QString(QLatin1String("")) : decodeQueryComponent(element.mid(eq + 1));
  }
  return found;
}

}  // namespace media_url

QString buildServerImageProxyUrl(const QString &base, const QString &imageUrl, const QString &apiVersion) {
  QString root = base.trimmed();
  if (root.endsWith(QLatin1Char('/'))) root.chop(1);
  QString version = apiVersion.trimmed();
  if (version.isEmpty()) version = QStringLiteral("v1");
  const QString version4 = QLatin1String(media_url::kProxyCacheVersion);
  // The cache version is hashed together with the URL, so raising it changes the key of every
  // picture as well as the "v" parameter, and no address of the older version is produced again.
  const QString key = media_url::toBase36(media_url::fnv1a32(imageUrl + QLatin1Char('|') + version4));
  const QString query = QStringLiteral("url=") + media_url::encodeUriComponent(imageUrl) +
                        QStringLiteral("&format=jpeg&quality=85&v=") + version4;
  return root + QStringLiteral("/api/") + version + QStringLiteral("/image-proxy/") + key + QLatin1Char('?') + query;
}

QString buildBackendChatMediaUrl(const QString &apiOrigin, const QString &apiVersion, const QString &accountId,
                                 const QString &conversationId, const QString &messageId, const QString &variant,
                                 const QString &source) {
  const QString message = messageId.trimmed();
  const QString account = accountId.trimmed();
  if (message.isEmpty() || account.isEmpty()) return {};
  QString base = (apiOrigin + QStringLiteral("/api/") + apiVersion).trimmed();
  if (base.endsWith(QLatin1Char('/'))) base.chop(1);

  QStringList params;
  auto add = [&params](const char *name, const QString &value) {
    params << media_url::encodeQueryComponent(QLatin1String(name)) + QLatin1Char('=') +
                  media_url::encodeQueryComponent(value);
  };
  add("message_id", message);
  add("account_id", account);
  // Optional parameters that are blank are left out altogether instead of being sent empty.
  if (const QString c = conversationId.trimmed(); !c.isEmpty()) add("conversation_id", c);
  if (const QString v = variant.trimmed(); !v.isEmpty()) add("variant", v);
  if (const QString s = source.trimmed(); !s.isEmpty()) add("source", s);
  return base + QStringLiteral("/cs-workstation/chat/media?") + params.join(QLatin1Char('&'));
}

bool isBackendChatMediaUrl(const QUrl &url, const QString &apiOrigin, const QString &apiVersion) {
  if (!media_url::isSameOrigin(url, apiOrigin)) return false;
  const QString version = AppConfig::normalizeApiVersion(apiVersion);
  // Compared encoded, so neither "%2F" nor dot segments can reach another path.
  return url.path(QUrl::FullyEncoded) == QStringLiteral("/api/") + version + QStringLiteral("/cs-workstation/chat/media");
}
