#include "core/utils/avatar_utils.h"

#include <QRegularExpression>
#include <QUrl>
#include <limits>

#include "core/utils/media_url.h"

namespace {

QUrl parseUrl(const QString &text, bool *ok) {
  QUrl url(text, QUrl::TolerantMode);
  *ok = url.isValid();
  return url;
}

QString finalizeDisplayUrl(const QString &url, const MediaUrlContext &ctx) {
  if (AvatarUtils::isServerImageProxyUrl(url)) return url;
  if (AvatarUtils::isHttpUrl(url) && AvatarUtils::looksLikeHeicImage(url)) {
    return AvatarUtils::serverImageProxyUrl(url, ctx);
  }
  if (ctx.resolveDisplayUrl) return ctx.resolveDisplayUrl(url);
  return url.trimmed();
}

}  // namespace

std::unique_ptr<NetworkAvatarFailures> NetworkAvatarFailures::createDefault(WindowRuntime &) {
  return std::make_unique<NetworkAvatarFailures>();
}

bool NetworkAvatarFailures::add(const QString &normalized) {
  if (contains(normalized)) return false;
  while (int(_order.size()) >= kCapacity) {
    _set.remove(_order.front());
    _order.pop_front();
  }
  _order.push_back(normalized);
  _set.insert(normalized);
  return true;
}

const QStringList &AvatarUtils::imageCdnHostFragments() {
  static const QStringList fragments{QStringLiteral("tiktokcdn"), QStringLiteral("byteimg"),
                                     QStringLiteral("ibytedtos"), QStringLiteral("muscdn")};
  return fragments;
}

QString AvatarUtils::normalizePath(const QString &value) {
  QString text = value.trimmed();
  if (text.isEmpty()) return {};
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (text.startsWith(QLatin1String("http:/")) && !text.startsWith(QLatin1String("http://"))) {
    text.replace(0, 6, QStringLiteral("http://"));
  } else if (text.startsWith(QLatin1String("https:/")) && !text.startsWith(QLatin1String("https://"))) {
    text.replace(0, 7, QStringLiteral("https://"));
  }
  return text;
}

bool AvatarUtils::isLocalPath(const QString &text) {
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
  return text.startsWith(QLatin1String("file://")) || drive.match(text).hasMatch();
}

bool AvatarUtils::isHttpUrl(const QString &text) {
  bool ok = false;
  const QUrl url = parseUrl(text, &ok);
  if (!ok || url.scheme().isEmpty() || url.authority().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool AvatarUtils::isServerImageProxyUrl(const QString &text) {
  bool ok = false;
  const QUrl url = parseUrl(text, &ok);
  if (!ok) return text.contains(QLatin1String("/image-proxy"));
  const QString path = url.path(QUrl::FullyEncoded);
  return path.contains(QLatin1String("/image-proxy/")) || path.endsWith(QLatin1String("/image-proxy"));
}

bool AvatarUtils::looksLikeHeicImage(const QString &text) {
  bool ok = false;
  const QUrl url = parseUrl(text, &ok);
  if (!ok) return false;
  const QString path = url.path(QUrl::FullyEncoded).toLower();
  return path.endsWith(QLatin1String(".heic")) || path.endsWith(QLatin1String(".heif"));
}

QString AvatarUtils::unwrapServerImageProxy(const QString &text) {
  QString current = text;
  for (int i = 0; i < kMaxUnwrapDepth; ++i) {
    bool ok = false;
    parseUrl(current, &ok);
    if (!ok || !isServerImageProxyUrl(current)) break;
    const QString inner = media_url::queryParameter(current, QStringLiteral("url")).trimmed();
    if (inner.isEmpty()) break;
    current = inner;
  }
  return current;
}

QString AvatarUtils::serverDomain(const MediaUrlContext &ctx) {
  QString domain = ctx.apiOrigin.trimmed();
  if (domain.isEmpty()) domain = ctx.defaultApiOrigin.trimmed();
  if (domain.endsWith(QLatin1Char('/'))) domain.chop(1);
  return domain;
}

QString AvatarUtils::serverImageProxyUrl(const QString &url, const MediaUrlContext &ctx) {
  QString target = url;
  if (url.contains(QLatin1String("/api/v1/image-proxy"))) {
    const QString inner = media_url::queryParameter(url, QStringLiteral("url")).trimmed();
    if (inner.isEmpty()) return url;
    target = inner;
  }
  return buildServerImageProxyUrl(serverDomain(ctx), target, ctx.apiVersion);
}

bool AvatarUtils::isValidUrl(const QString &value) {
  const QString text = normalizePath(value);
  if (text.isNull()) return false;
  if (text.startsWith(QLatin1String("//"))) return true;
  if (isLocalPath(text) || text.startsWith(QLatin1String("data:"))) return false;
  return isHttpUrl(text);
}

QString AvatarUtils::getAvatarUrl(const QString &value, const MediaUrlContext &ctx) {
  QString text = normalizePath(value);
  if (text.isNull()) return QLatin1String("");
  text = unwrapServerImageProxy(text);
  if (isLocalPath(text)) return QLatin1String("");
  if (text.startsWith(QLatin1String("//"))) return finalizeDisplayUrl(QStringLiteral("https:") + text, ctx);
  if (isHttpUrl(text)) return finalizeDisplayUrl(text, ctx);

  if (text.startsWith(QLatin1String("data:"))) return text;
  const QString domain = serverDomain(ctx);
  QString mapped;
  if (text.startsWith(QLatin1String("/uploads/"))) {
    mapped = domain + text;
  } else if (text.startsWith(QLatin1String("uploads/"))) {
    mapped = domain + QLatin1Char('/') + text;
  } else if (text.startsWith(QLatin1String("/avatars/"))) {
    mapped = domain + QStringLiteral("/uploads") + text;
  } else if (text.startsWith(QLatin1String("avatars/"))) {
    mapped = domain + QStringLiteral("/uploads/") + text;
  } else if (!text.contains(QLatin1Char('/'))) {
    mapped = domain + QStringLiteral("/uploads/avatars/") + text;
  } else {
    mapped = domain + (text.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + text;
  }
  return finalizeDisplayUrl(mapped, ctx);
}

QString AvatarUtils::getServerProxiedAvatarUrl(const QString &value, const MediaUrlContext &ctx) {
  const QString url = getAvatarUrl(value, ctx);
  if (url.isEmpty()) return QLatin1String("");
  bool ok = false;
  const QUrl parsed = parseUrl(url, &ok);
  if (!ok || !isHttpUrl(url) || url.contains(QLatin1String("/image-proxy"))) return url;
  const QString host = parsed.host().toLower();
  for (const QString &fragment : imageCdnHostFragments()) {
    if (host.contains(fragment)) return serverImageProxyUrl(url, ctx);
  }
  return url;
}

QString AvatarUtils::proxyHeicImageUrl(const QString &url, const MediaUrlContext &ctx) {
  const QString text = url.trimmed();
  if (text.isEmpty()) return text;
  if (isHttpUrl(text) && looksLikeHeicImage(text)) return serverImageProxyUrl(text, ctx);
  return text;
}

bool AvatarUtils::isExpiredOrMissingUrl(const QString &url, qint64 nowMs) {
  const QString text = normalizePath(url);
  if (text.isNull()) return true;
  if (!isHttpUrl(text)) return false;
  const QString inner = unwrapServerImageProxy(text);
  const QString expires = media_url::queryParameter(inner, QStringLiteral("x-expires")).trimmed();
  if (expires.isEmpty()) return false;
  bool ok = false;
  const qint64 seconds = expires.toLongLong(&ok);
  if (!ok) return false;
  // A value too large to be a point in time is treated as never expiring.
  constexpr qint64 kMaxSeconds = std::numeric_limits<qint64>::max() / 1000 - kExpiryMarginSeconds;
  if (seconds > kMaxSeconds) return false;
  if (seconds < -kMaxSeconds) return true;
  return seconds * 1000 < nowMs + qint64(kExpiryMarginSeconds) * 1000;
}

bool AvatarUtils::canLoadNetworkAvatar(const QString &value, const NetworkAvatarFailures &failures) {
  if (!isValidUrl(value)) return false;
  return !failures.contains(normalizePath(value));
}

bool AvatarUtils::markNetworkAvatarLoadFailed(const QString &value, NetworkAvatarFailures &failures) {
  if (!isValidUrl(value)) return false;
  return failures.add(normalizePath(value));
}
