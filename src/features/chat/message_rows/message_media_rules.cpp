/*
 * Derives what a message's media shows and where it loads from: card contents, openable addresses,
 * picture and voice sources, retry delays and audio file names. The functions keep no changing
 * state and work from the message and the MediaUrlContext passed in. For pictures the steps run in
 * order: pick a source, make it absolute, route it for display, then add the reload nonce. card()
 * combines the title, cover and open-address rules of this namespace. An empty result generally
 * means there is nothing to show or open, and callers test for that.
 */
#include "features/chat/message_rows/message_media_rules.h"

#include <algorithm>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

#include "core/utils/media_url.h"

namespace message_media {

namespace {

// Gives these free functions a tr() whose strings are looked up under the context "MessageMedia";
// renaming that context would detach existing translations.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(MessageMedia)
};

// Returns the first candidate that is more than whitespace, trimmed. Callers put a translated
// default last, so a title built this way falls back to it.
QString firstCounting(std::initializer_list<QString> candidates) {
  for (const QString &c : candidates)
    if (!c.trimmed().isEmpty()) return c.trimmed();
  return {};
}

// Messages without media share one empty object, so callers can read fields without a null check.
// The reference otherwise points into the message and must not outlive its media.
const MessageMedia &mediaOf(const Message &message) {
  static const MessageMedia empty;
  return message->media ? *message->media : empty;
}

// A loose, case-sensitive prefix test that "https" passes too. It only sorts texts; openableUrl()
// makes the strict check before anything is opened.
bool startsWithHttp(const QString &text) { return text.startsWith(QLatin1String("http")); }

}  // namespace

// ---- shared media texts -----------------------------------------------------------------

QString formatBytes(qint64 bytes) {
  // An unknown, zero or negative size gives no text. The units are powers of 1024: 1536 bytes
  // become "1.5 KB" and 1048576 become "1.0 MB", the largest unit used.
  if (bytes < 1) return {};
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  if (bytes < 1048576) return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
  return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

QString formatMediaDuration(qint64 ms) {
  if (ms < 1) return {};
  // Rounding comes before the split into minutes and seconds, so 59600 ms gives "1:00" and not
  // "0:60". There is no hour part: 3725000 ms gives "62:05".
  const qint64 seconds = qint64(std::llround(double(ms) / 1000.0));
  return QString::number(seconds / 60) + QLatin1Char(':') +
         QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// ---- addresses ----------------------------------------------------------------------------

bool isBackendMediaUrl(const QString &url, const MediaUrlContext &ctx) {
  const QString t = url.trimmed();
  if (t.isEmpty()) return false;
  // A picture given inline is never the server's (and its long text is not parsed for it).
  if (t.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return false;
  return isBackendChatMediaUrl(QUrl(t, QUrl::StrictMode), AvatarUtils::serverDomain(ctx), ctx.apiVersion);
}

QString absoluteMediaUrl(const QString &text, const MediaUrlContext &ctx) {
  const QString t = text.trimmed();
  // Only a path starting with "/" receives the server's domain. Other relative text, such as
  // "pic.jpg", comes back trimmed but otherwise unchanged.
  if (t.isEmpty() || startsWithHttp(t) || t.startsWith(QLatin1String("data:")) || !t.startsWith(QLatin1Char('/')))
    return t;
  return AvatarUtils::serverDomain(ctx) + t;
}

QString resolveBackendAwareImageUrl(const QString &text, const MediaUrlContext &ctx) {
  const QString absolute = absoluteMediaUrl(text, ctx);
  // The server's own media addresses bypass the HEIC proxy.
  if (absolute.isEmpty() || isBackendMediaUrl(absolute, ctx)) return absolute;
  return AvatarUtils::proxyHeicImageUrl(absolute, ctx);
}

QString backendMediaFallbackUrl(const QString &accountId, const QString &conversationId, const QString &rowId,
                                const MediaUrlContext &ctx) {
  return buildBackendChatMediaUrl(AvatarUtils::serverDomain(ctx), ctx.apiVersion, accountId, conversationId, rowId);
}

QString loggableUrl(const QString &url) {
  const QString t = url.trimmed();
  // Keeps the type and drops the picture data: "data:image/png;base64,AAAA" is logged as
  // "data:image/png;base64,…". Without a comma only the ellipsis remains.
  if (t.startsWith(QLatin1String("data:"))) return t.left(t.indexOf(QLatin1Char(',')) + 1) + QStringLiteral("…");
  const QUrl parsed(t);
  // Text that is not a full address cannot go through the QUrl adjustment below, so its query is
  // cut off by hand.
  if (!parsed.isValid() || parsed.scheme().isEmpty()) {
    const qsizetype cut = t.indexOf(QLatin1Char('?'));
    return cut < 0 ? t : t.left(cut);
  }
  // Query, fragment and user info can carry signatures or credentials, so they stay out of the
  // log.
  return parsed.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// Returns an empty QUrl for whatever must not be handed to the system browser. Strict parsing
// refuses malformed text instead of repairing it, and both an http or https scheme and a host are
// required, so "example.com/a" without a scheme is rejected.
QUrl openableUrl(const QString &text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const QUrl url(t, QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  if (url.host().isEmpty()) return {};
  return url;
}

bool isTikTokVideoPage(const QString &text) {
  const QString lower = text.trimmed().toLower();
  if (lower.isEmpty() || !lower.contains(QLatin1String("tiktok.com"))) return false;
  return lower.contains(QLatin1String("/video/")) || lower.contains(QLatin1String("vm.tiktok.com")) ||
         lower.contains(QLatin1String("/t/"));
}

bool isSessionBoundMedia(const QString &url, bool withDecryptKey) {
  const QString lower = url.toLower();
  // The address is lower-cased before the search, so a mark added here must be in lower case to
  // match.
  static const char *const marks[] = {"im-sign", "/obj/im-", "tiktokcdn-us", "x-orig-authkey", "x-orig-sign"};
  for (const char *mark : marks)
    if (lower.contains(QLatin1String(mark))) return true;
  // Picture sources pass true here and voice sources pass false, so a decrypt_key alone sends only
  // a picture to the backend copy.
  return withDecryptKey && lower.contains(QLatin1String("decrypt_key"));
}

// ---- cards --------------------------------------------------------------------------------

QString mediaTitle(const Message &message) {
  const MessageMedia &media = mediaOf(message);
  if (const QString t = media.title.trimmed(); !t.isEmpty()) return t;
  // A shared video without a title is named after its author, first by name and then by "@" and
  // the unique id.
  if (message.semanticDisplayType() == MessageType::shareVideo) {
    if (const QString n = media.actorName.trimmed(); !n.isEmpty()) return n;
    if (const QString u = media.actorUniqueId.trimmed(); !u.isEmpty()) return QLatin1Char('@') + u;
  }
  const QString content = message->content.trimmed();
  // Content in this field may be a bracketed placeholder or a bare address, neither of which
  // serves as a title.
  if (content.isEmpty() || content.startsWith(QLatin1Char('[')) || startsWithHttp(content) ||
      message_row::looksLikeRenderableImageUrl(content))
    return {};
  return content;
}

QString mediaPrimaryOpenUrl(const Message &message) {
  const MessageMedia &media = mediaOf(message);
  // A shared video opens only a recognised video page. If none of the candidates is one, the
  // result is empty rather than the address of a media file, and openExternal() then shows its
  // warning.
  if (message.semanticDisplayType() == MessageType::shareVideo) {
    if (isTikTokVideoPage(media.webUrl)) return media.webUrl.trimmed();
    QStringList candidates{media.url};
    candidates << media.urls << message->content;
    for (const QString &c : candidates)
      if (isTikTokVideoPage(c)) return c.trimmed();
    return {};
  }
  if (const QString open = message->media ? message->media->primaryOpenUrl() : QString(); !open.isEmpty())
    return open;
  const QString content = message->content.trimmed();
  return startsWithHttp(content) ? content : QString();
}

QString coverUrlForCard(const Message &message, const MediaUrlContext &ctx) {
  if (!message->media) return {};
  const MessageMedia &media = *message->media;
  QStringList candidates{media.proxyCoverUrl, media.coverUrl, media.actorAvatar};
  const bool picture = media.type == QLatin1String("image") || media.type == QLatin1String("sticker");
  const bool sharedImage =
      media.type == QLatin1String("share_video") && message_row::looksLikeRenderableImageUrl(media.url);
  // The media's own addresses are tried only where they can be pictures; for a video or a file
  // they could point at the content itself.
  if (picture || sharedImage) candidates << media.proxyUrl << media.url << media.urls;
  for (const QString &c : candidates) {
    const QString t = c.trimmed();
    if (t.isEmpty()) continue;
    const QString absolute = absoluteMediaUrl(t, ctx);
    // Backend media addresses are accepted even when they do not look like pictures. That test
    // needs the absolute form, since a stored path may lack the domain.
    if (message_row::looksLikeRenderableImageUrl(t) || isBackendMediaUrl(absolute, ctx))
      return resolveBackendAwareImageUrl(t, ctx);
  }
  return {};
}

QString videoIdFrom(const MessageMedia &media) {
  // Ids are limited to 32 digits. An item id that is not purely digits is ignored and the id is
  // taken from the page address, so ".../video/7301?x=1" gives "7301".
  static const QRegularExpression digits(QStringLiteral("^\\d{1,32}$"));
  static const QRegularExpression inPage(QStringLiteral("/video/(\\d{1,32})"));
  const QString item = media.itemId.trimmed();
  if (digits.match(item).hasMatch()) return item;
  const QRegularExpressionMatch m = inPage.match(media.webUrl.trimmed());
  return m.hasMatch() ? m.captured(1) : QString();
}

double resolveMediaAspectRatio(const SharedPart<MessageMedia> &media, double fallback, double min, double max) {
  const double w = media ? double(media->width) : 0;
  const double h = media ? double(media->height) : 0;
  // A missing size returns the fallback as it is, without clamping. Otherwise 1080 by 1920 gives
  // 0.5625, which a picture with minimum 0.5 keeps and a card with minimum 0.75 raises to 0.75.
  // min must not exceed max, as std::clamp requires.
  if (w < 1 || h < 1) return fallback;
  return std::clamp(w / h, min, max);
}

Card card(const Message &message, message_row::ContentKind kind, const MediaUrlContext &ctx) {
  using message_row::ContentKind;
  const MessageMedia &media = mediaOf(message);
  Card c;
  // Set before the switch because the link branch builds its title and subtitle from it. Branches
  // fill only the fields they use, and the others keep the defaults of Card.
  c.openUrl = mediaPrimaryOpenUrl(message);
  switch (kind) {
    case ContentKind::comment:
      c.icon = QStringLiteral("comment");
      c.title = firstCounting({media.actorName, Text::tr("评论")});
      c.subtitle = firstCounting({media.title, media.subtitle});
      c.imageUrl = resolveBackendAwareImageUrl(media.actorAvatar, ctx);
      break;
    case ContentKind::product:
      c.icon = QStringLiteral("shopping_bag");
      c.title = firstCounting({media.title, Text::tr("商品")});
      c.subtitle = media.subtitle.trimmed();
      c.imageUrl = coverUrlForCard(message, ctx);
      c.badge = Text::tr("商品");
      break;
    case ContentKind::live:
      c.icon = QStringLiteral("live_tv");
      c.title = firstCounting({media.title, Text::tr("直播")});
      c.subtitle = media.actorName.trimmed();
      c.imageUrl = coverUrlForCard(message, ctx);
      c.badge = QStringLiteral("LIVE");
      break;
    case ContentKind::music:
      c.icon = QStringLiteral("music_note");
      c.title = firstCounting({media.title, Text::tr("音乐")});
      c.subtitle = firstCounting({media.actorName, media.subtitle});
      c.imageUrl = coverUrlForCard(message, ctx);
      break;
    case ContentKind::shareUser: {
      c.icon = QStringLiteral("person");
      c.title = firstCounting({media.actorName, mediaTitle(message), Text::tr("TikTok 用户")});
      const QString unique = media.actorUniqueId.trimmed();
      c.subtitle = unique.isEmpty() ? media.targetId.trimmed() : QLatin1Char('@') + unique;
      c.imageUrl = resolveBackendAwareImageUrl(media.actorAvatar, ctx);
      c.badge = QStringLiteral("TikTok");
      // Replaces the general address: a shared user opens only what the media names, never an
      // address found in the message content.
      c.openUrl = message->media ? message->media->primaryOpenUrl() : QString();
      break;
    }
    case ContentKind::video:
    case ContentKind::shareVideo: {
      c.shared = kind == ContentKind::shareVideo;
      c.durationText = formatMediaDuration(media.durationMs);
      c.videoTitle = mediaTitle(message);
      const QString cover = coverUrlForCard(message, ctx);
      c.icon = QStringLiteral("play_circle");
      c.title = firstCounting({c.videoTitle, c.shared ? Text::tr("分享视频")
                                                      : Text::tr("视频")});
      if (c.shared) c.badge = QStringLiteral("TikTok");
      // Without a cover the card stays an ordinary one with the duration as its subtitle. Only
      // c.video makes it a video card, so that flag and the cover image are set together.
      if (cover.isEmpty()) {
        c.subtitle = c.durationText;
      } else {
        c.video = true;
        c.imageUrl = cover;
      }
      break;
    }
    case ContentKind::link: {
      c.icon = QStringLiteral("link");
      // A malformed address yields an empty host, which firstCounting() skips in favour of the
      // translated default.
      const QString host = QUrl(c.openUrl, QUrl::StrictMode).host();
      c.title = firstCounting({media.title, host, Text::tr("链接")});
      c.subtitle = firstCounting({media.subtitle, c.openUrl});
      break;
    }
    case ContentKind::file:
      c.icon = QStringLiteral("document");
      c.title = firstCounting({media.fileName, mediaTitle(message), Text::tr("文件")});
      c.subtitle = formatBytes(media.sizeBytes);
      break;
    default:
      c.icon = QStringLiteral("document");
      c.title = firstCounting({mediaTitle(message), Text::tr("消息")});
      break;
  }
  return c;
}

// Uses the same title and cover rules as card(), so the player window is given what the card
// showed. The keys are a contract with the receiver of the map and must not be renamed on this
// side alone.
QVariantMap playerPayload(const Message &message, const QString &accountId, const QString &videoId,
                          const QString &themeMode, const QString &locale, const MediaUrlContext &ctx) {
  const MessageMedia &media = mediaOf(message);
  return {{QStringLiteral("account_id"), accountId},
          {QStringLiteral("video_id"), videoId},
          {QStringLiteral("title"), mediaTitle(message)},
          {QStringLiteral("cover_url"), coverUrlForCard(message, ctx)},
          {QStringLiteral("author_name"), media.actorName},
          {QStringLiteral("author_unique_id"), media.actorUniqueId},
          {QStringLiteral("theme_mode"), themeMode},
          {QStringLiteral("locale"), locale}};
}

// ---- pictures -----------------------------------------------------------------------------

QString resolveImageSourceUrl(const Message &message, const QString &backendFallback, bool preferBackend) {
  QString primary = message->media ? message->media->primaryImageUrl().trimmed() : QString();
  // The message text serves as the picture's address only when the media offers none.
  if (primary.isEmpty() && message_row::looksLikeRenderableImageUrl(message->content))
    primary = message->content.trimmed();
  // An inline picture wins even when the backend is preferred, since it needs no download.
  if (primary.startsWith(QLatin1String("data:image"))) return primary;
  if (backendFallback.isEmpty()) return primary;
  // From here a backend copy is available. It is used when there is no other address, after a
  // failed load, or when the address is bound to a session; otherwise the primary address stays.
  if (primary.isEmpty() || preferBackend) return backendFallback;
  if (isSessionBoundMedia(primary, true)) return backendFallback;
  return primary;
}

QString resolveImageUrlForDisplay(const QString &url, const MediaUrlContext &ctx) {
  const QString t = url.trimmed();
  // A picture given inline is shown as it is: the display proxy and the HEIC proxy take
  // http(s) addresses only, and its text (often long) is not parsed as an address to learn it.
  if (t.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return t;
  if (!message_row::looksLikeRenderableImageUrl(t) || isBackendMediaUrl(t, ctx)) return t;
  // The context's resolver is optional and is tested before the call. The HEIC step works on its
  // result, so the two must keep this order.
  const QString display = ctx.resolveDisplayUrl ? ctx.resolveDisplayUrl(t) : t;
  return AvatarUtils::proxyHeicImageUrl(display, ctx);
}

QString imageRequestUrl(const QString &url, int nonce, const MediaUrlContext &ctx) {
  // The first load has nonce 0 and keeps its address as it is. Addresses outside the backend are
  // never altered, and their reloads are told apart by the fragment in sourceKey().
  if (nonce <= 0 || !isBackendMediaUrl(url, ctx)) return url;
  QUrl parsed(url.trimmed(), QUrl::StrictMode);
  if (!parsed.isValid()) return url;
  QUrlQuery query(parsed);
  // The old nonce is removed first so that values do not pile up: "?x=1&_r=1" with nonce 2 becomes
  // "?x=1&_r=2".
  query.removeAllQueryItems(QStringLiteral("_r"));
  query.addQueryItem(QStringLiteral("_r"), QString::number(nonce));
  parsed.setQuery(query);
  return parsed.toString(QUrl::FullyEncoded);
}

QString mediaCaption(const Message &message) {
  const QString content = message->content.trimmed();
  if (content.isEmpty() || content.startsWith(QLatin1Char('[')) || message_row::looksLikeRenderableImageUrl(content) ||
      startsWithHttp(content))
    return {};
  // Text that merely repeats the media's title is not shown again as a caption.
  if (message->media && content == message->media->title.trimmed()) return {};
  return content;
}

int imageRetryDelayMs(int index) {
  // Index 0 gives 1200 ms, index 4 gives 30000 ms, and an index outside the table gives -1. If
  // kMaxImageRetries is raised without more entries, the new slots are zero and those retries come
  // without delay.
  static constexpr int delays[kMaxImageRetries] = {1200, 4000, 9000, 18000, 30000};
  return index >= 0 && index < kMaxImageRetries ? delays[index] : -1;
}

// ---- voice --------------------------------------------------------------------------------

QString audioSourceUrl(const Message &message, const QString &backendFallback, const MediaUrlContext &ctx) {
  QString source = message->media ? message->media->audioUrl().trimmed() : QString();
  if (source.isEmpty()) {
    const QString content = message->content.trimmed();
    if (startsWithHttp(content) || content.startsWith(QLatin1String("data:audio"))) source = content;
  }
  // Inline audio needs no server copy. Otherwise the backend address replaces a missing or
  // session-bound source, and without a fallback the source stays as found.
  if (!backendFallback.isEmpty() && !source.startsWith(QLatin1String("data:audio"))) {
    if (source.isEmpty() || isSessionBoundMedia(source, false)) source = backendFallback;
  }
  return absoluteMediaUrl(source, ctx);
}

QString audioExtensionFor(const QByteArray &bytes, const QString &url) {
  // char may be signed, so bytes are compared as quint8; a raw 0xFF could otherwise read as -1 and
  // never match. The size checks below must come before at(), which requires a valid index.
  const auto at = [&bytes](int i) { return quint8(bytes.at(i)); };
  // The content decides before the address does, because a name in the URL need not match the
  // bytes. An MP4 container carries "ftyp" after a four-byte box size.
  if (bytes.size() >= 12 && bytes.mid(4, 4) == "ftyp") return QStringLiteral("m4a");
  if (bytes.size() >= 4 && at(0) == 0x1A && at(1) == 0x45 && at(2) == 0xDF && at(3) == 0xA3)
    return QStringLiteral("webm");
  if (bytes.size() >= 4 && bytes.startsWith("OggS")) return QStringLiteral("ogg");
  // An MPEG audio frame begins with eleven set bits: a full 0xFF and the top three bits of the
  // next byte, hence 0xE0 or more.
  if (bytes.size() >= 2 && at(0) == 0xFF && at(1) >= 0xE0) return QStringLiteral("mp3");
  const QString lower = url.toLower();
  if (lower.contains(QLatin1String(".mp3"))) return QStringLiteral("mp3");
  if (lower.contains(QLatin1String(".ogg"))) return QStringLiteral("ogg");
  if (lower.contains(QLatin1String(".webm"))) return QStringLiteral("webm");
  // Unrecognised bytes with no telling address are treated as m4a.
  return QStringLiteral("m4a");
}

QString audioTempFileStem(const QString &messageId) {
  const QString id = messageId.trimmed();
  QString safe;
  safe.reserve(id.size());
  for (const QChar c : id) {
    // Only ASCII letters, digits, dot, underscore and hyphen survive, so path separators cannot
    // get into the file name.
    const bool allowed = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                         (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                         c == QLatin1Char('_') || c == QLatin1Char('-');
    safe += allowed ? c : QLatin1Char('_');
  }
  safe.truncate(24);
  // The hash is taken from the whole id, before replacement and truncation. "a/b" and "a:b" both
  // become "a_b", and long ids may share their first 24 characters; the hash is what tells such
  // names apart.
  const QString hash = QString::number(media_url::fnv1a32(id), 16);
  // An empty id still gives a usable stem, "msg" followed by the hash.
  return (safe.isEmpty() ? QStringLiteral("msg") : safe) + QLatin1Char('_') + hash;
}

}  // namespace message_media
