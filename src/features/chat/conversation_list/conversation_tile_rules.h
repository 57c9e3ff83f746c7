#pragma once

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/models/conversation_groups.h"
#include "core/models/message.h"

struct MediaUrlContext;

// What one conversation row shows, as pure functions of the row's data: the avatar's
// initial and picture, the latest-message preview, the unread badges, the time texts, the
// empty-list hint and where the hover profile popover goes. The row presenter and the
// profile card call these; none of them reads state or fails.
namespace conversation_tile {

// The avatar's initial: the first user-perceived character (grapheme) of the trimmed name
// that is a Latin letter or digit (upper-cased), a CJK ideograph, kana or a Hangul
// syllable; "?" when the name has none. Emoji, punctuation, accented and other letters are
// skipped whole, so an initial is never half a character.
QString firstVisibleChar(const QString &name);
// The first grapheme of the trimmed text, or "?" when it is empty (the profile card's rule).
QString firstGrapheme(const QString &text);

// The first candidate that resolves (AvatarUtils::getAvatarUrl) to a loadable http(s) or
// protocol-relative address; "" when none does.
QString pickPreferredAvatarUrl(const QStringList &candidates, const MediaUrlContext &media);

// The badge texts: the count up to 99, else "99+" (row and mini badge); the title row's
// total up to 999, else "999".
QString unreadBadgeText(qint64 count);
QString unreadTotalText(qint64 total);

// The row's time: "HH:mm" when `timeMs` falls on today's local date, else "M/d".
QString formatTime(qint64 timeMs, const QDateTime &now);
// The tooltip: "yyyy-MM-dd HH:mm:ss" in local time.
QString formatDetailedTime(qint64 timeMs);

// ---- latest-message preview ------------------------------------------------------------
struct Preview {
  bool picture = false;  // a picture row: thumbnail (or the fallback box) and "图片"
  QString pictureUrl;    // the thumbnail's address; "" shows the fallback box
  QString text;          // the text row's text ("" shows the "no messages" text)
};

// The preview of a conversation's latest message. Pictures come only from the message's
// own media (TikTok-hosted, or the backend's stored copy of it) or from a TikTok-hosted
// image address in its text; any other address a peer wrote is never fetched, and a
// backend media address written in text is never used (only addresses built here carry
// the operator's token, see isBackendChatMediaUrl).
Preview buildLatestMessagePreview(const std::optional<Message> &message, const QString &accountId,
                                  const QString &conversationId, const MediaUrlContext &media);
// A TikTok-hosted picture address found in a peer's text, resolved for display; "" when
// the text holds none (also for addresses on other hosts, whatever their extension).
QString extractPreviewImageUrl(const QString &text, const MediaUrlContext &media);
// Whether an address looks like a picture: ends with an image extension, or is on
// TikTok's CDN and names a sticker, image, avatar or webp.
bool looksLikePreviewImageUrl(const QString &url);
// Whether the host of an http(s) address is one of TikTok's media hosts.
bool isTikTokMediaHost(const QString &url);

// ---- group chips ----------------------------------------------------------------------
// A chip under a tile's preview: the conversation's custom group (its name, tinted with its
// colour) or one of its system groups (a neutral chip).
struct GroupChip {
  QString label;
  QString color;  // "#AARRGGBB" for the custom group's chip, "" for a neutral one
  bool custom = false;
  bool operator==(const GroupChip &) const = default;
};
// The custom group's chip first, then one for each of the first two system groups.
QList<GroupChip> groupChips(const std::optional<ConversationCustomGroupSummary> &custom,
                            const QList<ConversationSystemGroupKey> &system);
// A group's colour text read as the tile reads it: its first "#" becomes "0xff" and the
// rest is an ARGB number, so "#RRGGBB" is that colour, opaque; text that is no number gives
// the default blue. As "#AARRGGBB".
QString groupChipColor(const QString &text);

// ---- empty list -----------------------------------------------------------------------
// The hint under "no conversations" for the account's DM line status (lower-cased by the
// function); `hasAccount` false gives the no-account text.
QString emptyStateHint(bool hasAccount, const QString &status);

// ---- hover popover ------------------------------------------------------------------------
inline constexpr double kPopoverMaxWidth = 360;
inline constexpr double kPopoverProfileHeight = 328;
inline constexpr double kPopoverEmptyHeight = 96;
// The popover's size in a window: min(window width − 24, 360) wide; 328 high with a
// profile, 96 without (what it is placed by; the card draws its own height).
QSizeF popoverSize(const QSizeF &window, bool hasProfile);
// The popover's top-left corner for a row at `row` (window coordinates): right of the row
// when it fits, else left of it, else below it with right edges aligned; 12 px from the
// window's edges (a clamp whose upper bound is below 12 gives 12).
QPointF calculatePopoverPosition(const QRectF &row, const QSizeF &popover, const QSizeF &window);

}  // namespace conversation_tile
