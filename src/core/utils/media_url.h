#pragma once

#include <QString>
#include <QUrl>

// Builders of the backend media URLs every screen loads pictures and stored chat media from.
// Both are pure: the backend origin and API version are passed in (they come from the
// window's AppConfig).

// The backend image-proxy URL for `imageUrl`: the picture served through the backend as
// JPEG at quality 85, keyed by a stable hash of the URL and the proxy's cache version.
//   base + "/api/" + version + "/image-proxy/" + key + "?url=…&format=jpeg&quality=85&v=4"
QString buildServerImageProxyUrl(const QString &base, const QString &imageUrl, const QString &apiVersion = {});

// The backend URL serving a chat message's stored media; "" when the message id or the
// account id is blank.
QString buildBackendChatMediaUrl(const QString &apiOrigin, const QString &apiVersion, const QString &accountId,
                                 const QString &conversationId, const QString &messageId,
                                 const QString &variant = QStringLiteral("url"),
                                 const QString &source = QStringLiteral("im_storage_v2"));

// Whether `url` is the backend's chat-media address: the scheme, host and port of
// `apiOrigin` (default ports filled in, no user info) and the path exactly
// "/api/<version>/cs-workstation/chat/media". Only such a request carries the operator's
// token; every other picture address (TikTok's CDN, anything from a message's text, a look-
// alike path on another host) goes without it.
bool isBackendChatMediaUrl(const QUrl &url, const QString &apiOrigin, const QString &apiVersion);

namespace media_url {

// Whether `url` has the scheme, host and port of `origin` (ports defaulted by scheme) and
// no user info.
bool isSameOrigin(const QUrl &url, const QString &origin);

// The image proxy's cache version; part of every proxy URL's key and query.
inline constexpr const char *kProxyCacheVersion = "4";

// 32-bit FNV-1a over the UTF-16 code units of `text` (each unit XORed in whole).
quint32 fnv1a32(const QString &text);
// `value` written in base 36 (0-9, a-z), no padding.
QString toBase36(quint32 value);
// encodeURIComponent: letters, digits and - _ . ! ~ * ' ( ) stay, the rest as %XX of UTF-8.
QString encodeUriComponent(const QString &text);
// Query-component encoding: letters, digits and - . _ ~ stay, a space becomes "+", the rest
// as %XX of UTF-8.
QString encodeQueryComponent(const QString &text);
// The decoded value of query parameter `key` of `url` ("+" read as a space, the last
// occurrence wins); a null QString when absent.
QString queryParameter(const QString &url, const QString &key);

}  // namespace media_url
