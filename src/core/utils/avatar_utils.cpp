/*
 * Turns an avatar value (full URL, protocol-relative URL, upload path or bare file name) into a
 * URL to display, and answers questions about such URLs. The value is normalised, stripped of
 * image-proxy wrappers, mapped onto the backend origin when relative, then handed to
 * finalizeDisplayUrl, which chooses between the proxy and the context's display rule. The tests
 * share parsed facts from a per-thread memo, so a repeated text is seldom parsed again. Failed
 * loads are keyed by normalised text in a set the caller owns, which canLoadNetworkAvatar
 * consults.
 */
#include "core/utils/avatar_utils.h"

#include <QHash>
#include <QUrl>
#include <limits>

#include "core/utils/media_url.h"

namespace {

QUrl parseUrl(const QString &text, bool *ok) {
  QUrl url(text, QUrl::TolerantMode);
  *ok = url.isValid();
  return url;
}

// What the rules read of one URL text, parsed once: a picture URL passes through several
// tests (proxy wrapper, http, HEIC) and parsing dominates their cost.
struct UrlFacts {
  bool valid = false;
  bool http = false;  // http or https, with an authority
  QString path;       // fully encoded

  explicit UrlFacts(const QString &text) {
    const QUrl url = parseUrl(text, &valid);
    // An invalid text keeps an empty path and http false, so heic() denies it, while
    // serverImageProxy falls back to searching the raw text.
    if (!valid) return;
    // The path excludes the query: "/a.HEIC?w=1" counts as HEIC, "/a.png?n=b.heic" does not.
    path = url.path(QUrl::FullyEncoded);
    if (url.authority().isEmpty()) return;
    const QString scheme = url.scheme();
    http = scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
           scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  }

  bool serverImageProxy(const QString &text) const {
    if (!valid) return text.contains(QLatin1String("/image-proxy"));
    return path.contains(QLatin1String("/image-proxy/")) || path.endsWith(QLatin1String("/image-proxy"));
  }
  bool heic() const {
    return valid && (path.endsWith(QLatin1String(".heic"), Qt::CaseInsensitive) ||
                     path.endsWith(QLatin1String(".heif"), Qt::CaseInsensitive));
  }

  // The facts of `text`, kept on this thread for the texts seen lately: a peer's avatar
  // address comes with every message the peer sends, and the facts depend on the text
  // alone. At most kHeld texts are kept, none longer than kLongestHeld (a picture given
  // inline as a data: URL is parsed each time); the memo starts again empty when full.
  static UrlFacts of(const QString &text) {
    static constexpr qsizetype kHeld = 4096;
    static constexpr qsizetype kLongestHeld = 2048;
    if (text.size() > kLongestHeld) return UrlFacts(text);
    thread_local QHash<QString, UrlFacts> held;
    // Handed out by value, because a later insert or clear() would invalidate a reference into the
    // hash.
    if (const auto it = held.constFind(text); it != held.cend()) return *it;
    if (held.size() >= kHeld) held.clear();
    return *held.insert(text, UrlFacts(text));
  }
};

QString finalizeDisplayUrl(const QString &url, const UrlFacts &facts, const MediaUrlContext &ctx) {
  // Tested before HEIC, so that a URL already going through the proxy is not wrapped a second
  // time.
  if (facts.serverImageProxy(url)) return url;
  if (facts.http && facts.heic()) return AvatarUtils::serverImageProxyUrl(url, ctx);
  if (ctx.resolveDisplayUrl) return ctx.resolveDisplayUrl(url);
  return url.trimmed();
}

// getAvatarUrl; `checkedHttp` tells whether the result is the http URL parsed on the way
// (valid without another parse).
QString avatarUrlOf(const QString &value, const MediaUrlContext &ctx, bool *checkedHttp) {
  *checkedHttp = false;
  QString text = AvatarUtils::normalizePath(value);
  // normalizePath gives null only for blank input.
  if (text.isNull()) return QLatin1String("");
  UrlFacts facts = UrlFacts::of(text);
  for (int i = 0; i < AvatarUtils::kMaxUnwrapDepth; ++i) {
    if (!facts.valid || !facts.serverImageProxy(text)) break;
    const QString inner = media_url::queryParameter(text, QStringLiteral("url")).trimmed();
    if (inner.isEmpty()) break;
    text = inner;
    // The facts must follow each change of text, since the next round and the http test below read
    // them.
    facts = UrlFacts::of(text);
  }
  // Checked after unwrapping, so a local path carried inside a proxy URL is refused as well.
  if (AvatarUtils::isLocalPath(text)) return QLatin1String("");
  if (text.startsWith(QLatin1String("//"))) {
    const QString url = QStringLiteral("https:") + text;
    return finalizeDisplayUrl(url, UrlFacts::of(url), ctx);
  }
  if (facts.http) {
    // When the display rule or the HEIC proxy has changed the text, the facts no longer describe
    // the result, and checkedHttp stays false to make the caller validate it.
    QString url = finalizeDisplayUrl(text, facts, ctx);
    *checkedHttp = url == text;
    return url;
  }

  // Must precede the mapping: an inline picture such as "data:image/png;..." contains a slash and
  // would otherwise be appended to the domain.
  if (text.startsWith(QLatin1String("data:"))) return text;
  // The domain comes without its trailing slash, so each branch supplies the separator.
  // "avatars/a.png" and "a.png" both end as domain + "/uploads/avatars/a.png", while "x/a.png"
  // becomes domain + "/x/a.png".
  const QString domain = AvatarUtils::serverDomain(ctx);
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
  return finalizeDisplayUrl(mapped, UrlFacts::of(mapped), ctx);
}

}  // namespace

std::unique_ptr<NetworkAvatarFailures> NetworkAvatarFailures::createDefault(WindowRuntime &) {
  return std::make_unique<NetworkAvatarFailures>();
}

bool NetworkAvatarFailures::add(const QString &normalized) {
  // A duplicate must not reach _order: evicting its first copy would drop it from _set while the
  // second still held a place. Adding again does not renew an entry's age.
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
  // Done first, so that "http:\host" becomes "http:/host" and the repair below can restore its
  // missing slash.
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (text.startsWith(QLatin1String("http:/")) && !text.startsWith(QLatin1String("http://"))) {
    text.replace(0, 6, QStringLiteral("http://"));
  } else if (text.startsWith(QLatin1String("https:/")) && !text.startsWith(QLatin1String("https://"))) {
    text.replace(0, 7, QStringLiteral("https://"));
  }
  return text;
}

// Expects forward slashes; "C:\a.png" is recognised only after normalizePath.
bool AvatarUtils::isLocalPath(const QString &text) {
  if (text.startsWith(QLatin1String("file://"))) return true;
  // A drive letter: "C:/..."
  if (text.size() < 3 || text.at(1) != QLatin1Char(':') || text.at(2) != QLatin1Char('/')) return false;
  const char16_t drive = text.at(0).unicode();
  return (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
}

bool AvatarUtils::isHttpUrl(const QString &text) { return UrlFacts::of(text).http; }

bool AvatarUtils::isServerImageProxyUrl(const QString &text) { return UrlFacts::of(text).serverImageProxy(text); }

bool AvatarUtils::looksLikeHeicImage(const QString &text) { return UrlFacts::of(text).heic(); }

// Peels nested wrappers from the outside in, at most kMaxUnwrapDepth of them. A wrapper without a
// usable "url" parameter is returned as it is.
QString AvatarUtils::unwrapServerImageProxy(const QString &text) {
  QString current = text;
  for (int i = 0; i < kMaxUnwrapDepth; ++i) {
    const UrlFacts facts = UrlFacts::of(current);
    if (!facts.valid || !facts.serverImageProxy(current)) break;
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
  // For a URL already on the proxy, the picture inside is taken as the target, so the new address
  // does not nest one proxy in another.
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
  // Accepted here because without a scheme isHttpUrl would reject it.
  if (text.startsWith(QLatin1String("//"))) return true;
  if (isLocalPath(text) || text.startsWith(QLatin1String("data:"))) return false;
  return isHttpUrl(text);
}

QString AvatarUtils::getAvatarUrl(const QString &value, const MediaUrlContext &ctx) {
  bool checkedHttp = false;
  return avatarUrlOf(value, ctx, &checkedHttp);
}

QString AvatarUtils::getValidAvatarUrl(const QString &value, const MediaUrlContext &ctx) {
  bool checkedHttp = false;
  QString url = avatarUrlOf(value, ctx, &checkedHttp);
  // A data: result of getAvatarUrl fails isValidUrl and so ends as empty.
  if (checkedHttp || url.isEmpty() || isValidUrl(url)) return url;
  return QLatin1String("");
}

QString AvatarUtils::getServerProxiedAvatarUrl(const QString &value, const MediaUrlContext &ctx) {
  const QString url = getAvatarUrl(value, ctx);
  if (url.isEmpty()) return QLatin1String("");
  bool ok = false;
  const QUrl parsed = parseUrl(url, &ok);
  if (!ok || !isHttpUrl(url) || url.contains(QLatin1String("/image-proxy"))) return url;
  const QString host = parsed.host().toLower();
  for (const QString &fragment : imageCdnHostFragments()) {
    // A substring match, so any subdomain of a listed CDN is proxied; other hosts keep their
    // direct URL.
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
  // The expiry belongs to the signed picture link, which may sit inside a proxy URL's "url"
  // parameter.
  const QString inner = unwrapServerImageProxy(text);
  const QString expires = media_url::queryParameter(inner, QStringLiteral("x-expires")).trimmed();
  if (expires.isEmpty()) return false;
  bool ok = false;
  const qint64 seconds = expires.toLongLong(&ok);
  if (!ok) return false;
  // A value too large to be a point in time is treated as never expiring.
  constexpr qint64 kMaxSeconds = std::numeric_limits<qint64>::max() / 1000 - kExpiryMarginSeconds;
  if (seconds > kMaxSeconds) return false;
  // Together with the upper bound this keeps the multiplication by 1000 from overflowing.
  if (seconds < -kMaxSeconds) return true;
  // The margin makes a link expire early: with x-expires 1000, the result is true once nowMs
  // passes 700000, 300 seconds ahead of the stated time.
  return seconds * 1000 < nowMs + qint64(kExpiryMarginSeconds) * 1000;
}

bool AvatarUtils::canLoadNetworkAvatar(const QString &value, const NetworkAvatarFailures &failures) {
  if (!isValidUrl(value)) return false;
  // Looks up the same normalised key that markNetworkAvatarLoadFailed stores, so differently
  // written forms of one URL share an entry.
  return !failures.contains(normalizePath(value));
}

bool AvatarUtils::markNetworkAvatarLoadFailed(const QString &value, NetworkAvatarFailures &failures) {
  // False means nothing was recorded: the value is no network URL, or it was already in the set.
  if (!isValidUrl(value)) return false;
  return failures.add(normalizePath(value));
}
