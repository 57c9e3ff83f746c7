#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "core/models/message.h"
#include "core/utils/avatar_utils.h"
#include "features/chat/message_rows/message_row_rules.h"

// The media rules of a message row, as pure functions: the texts and addresses of the rich
// cards and the video card, which addresses are the backend's stored media (and so the only
// ones that ever carry the operator's token), the picture's source and retry address, the
// voice message's address and its temporary file name. What they read of the window (the
// backend origin and version, the resource proxy's display rule) comes in a
// MediaUrlContext.
namespace message_media {

// ---- shared media texts -----------------------------------------------------------------

// "" below 1 byte; "1023 B", "1.5 KB", "1.0 MB".
QString formatBytes(qint64 bytes);
// "" below 1 ms; otherwise m:ss of the whole seconds rounded half away from zero.
QString formatMediaDuration(qint64 ms);

// ---- addresses ----------------------------------------------------------------------------

// The backend's stored-media address: the configured origin (scheme, host and port, no
// user info) and exactly the API's media path. A look-alike path on any other host is not.
bool isBackendMediaUrl(const QString &url, const MediaUrlContext &ctx);
// A path beginning with "/" put on the backend origin; anything else comes back trimmed.
QString absoluteMediaUrl(const QString &text, const MediaUrlContext &ctx);
// The absolute address; a backend media address unchanged, any other through the HEIC proxy.
QString resolveBackendAwareImageUrl(const QString &text, const MediaUrlContext &ctx);
// The message's stored media on the backend ("" without a row id or an account id).
QString backendMediaFallbackUrl(const QString &accountId, const QString &conversationId, const QString &rowId,
                                const MediaUrlContext &ctx);
// The address as written to a log line: scheme, host, port and path, never the query
// (signed media addresses carry their signature there).
QString loggableUrl(const QString &url);
// The address as a URL the system browser may be given: only http and https; an empty URL
// otherwise.
QUrl openableUrl(const QString &text);

// A TikTok address that names a video page (the web site plus "/video/", "/t/" or the
// short-link host).
bool isTikTokVideoPage(const QString &text);
// Session-bound TikTok media (private DM media, the US data centre, signed originals): the
// backend's stored copy is used instead. `withDecryptKey`: "decrypt_key" counts too
// (pictures).
bool isSessionBoundMedia(const QString &url, bool withDecryptKey);

// ---- cards --------------------------------------------------------------------------------

QString mediaTitle(const Message &message);
QString mediaPrimaryOpenUrl(const Message &message);
QString coverUrlForCard(const Message &message, const MediaUrlContext &ctx);
// The TikTok video id: `item_id` of 1 to 32 digits, else the digits after "/video/" in
// `web_url`; "" when neither.
QString videoIdFrom(const MessageMedia &media);
// width / height clamped to min..max; `fallback` when either side is below 1 (or no media).
double resolveMediaAspectRatio(const SharedPart<MessageMedia> &media, double fallback, double min, double max = 1.9);

// What one card shows. `video` cards with a cover are drawn as the video card (cover, play
// disc, badges); every other card as the frame (icon tile or thumbnail, title, subtitle,
// badge, open mark).
struct Card {
  QString icon;
  QString title;  // never empty
  QString subtitle;
  QString badge;
  QString imageUrl;  // the thumbnail (frame) or the cover (video card)
  QString openUrl;   // "" when the card opens nothing
  bool video = false;
  bool shared = false;
  QString durationText;
  QString videoTitle;  // the title rule's result under a video cover ("" when none)
  bool operator==(const Card &) const = default;
};
Card card(const Message &message, message_row::ContentKind kind, const MediaUrlContext &ctx);

// The player window's payload: exactly the eight keys.
QVariantMap playerPayload(const Message &message, const QString &accountId, const QString &videoId,
                          const QString &themeMode, const QString &locale, const MediaUrlContext &ctx);

// ---- pictures -----------------------------------------------------------------------------

// The picture's source: a data URL as it is; the backend's stored copy when the media has
// no address, a retry prefers it, or the address is session-bound; else the media's own.
QString resolveImageSourceUrl(const Message &message, const QString &backendFallback, bool preferBackend);
// The display form: a picture address that is not backend media through the resource
// proxy's display rule and the HEIC proxy.
QString resolveImageUrlForDisplay(const QString &url, const MediaUrlContext &ctx);
// A backend media address with "_r" set to `nonce` (other parameters kept) once the
// picture has been reloaded; any other address unchanged.
QString imageRequestUrl(const QString &url, int nonce, const MediaUrlContext &ctx);
// The caption under a picture ("" when the text is a placeholder, an address or the title).
QString mediaCaption(const Message &message);
// The delay of automatic retry `index` (0-based), 1200 ms to 30 s; -1 past the fifth.
int imageRetryDelayMs(int index);
inline constexpr int kMaxImageRetries = 5;

// ---- voice --------------------------------------------------------------------------------

// The address a voice message plays from ("" when it has none).
QString audioSourceUrl(const Message &message, const QString &backendFallback, const MediaUrlContext &ctx);
// m4a, webm, ogg or mp3, from the bytes' signature, else the address, else m4a.
QString audioExtensionFor(const QByteArray &bytes, const QString &url);
// The message id made file-name safe (at most 24 characters), "_" and a hash of the id;
// "msg_" and the hash when nothing of the id is left.
QString audioTempFileStem(const QString &messageId);
inline constexpr const char *kAudioTempPrefix = "dm_audio_";

}  // namespace message_media
