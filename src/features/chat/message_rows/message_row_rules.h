#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/l10n/translations.h"
#include "core/models/conversation_request_state.h"
#include "core/models/message.h"

// The rules of one message row, as pure functions: which layout and content a message gets,
// the sticker and image tests, the heart badge, the reply quote and supervisor marker
// texts, the system-notice card (label, body, icon and tone) with its message-request
// actions, the reply / recall / delete guards, the entries of the context menu and of the
// options sheet, and the typing row's layout. The row (MessageBubble.qml) draws what these
// decide through MessageRowState; nothing here reads the clock or the window.
namespace message_row {

// ---- content dispatch -------------------------------------------------------------------

// What a row draws. `notice` is the centred card of a system message; the rest are
// bubbles: plain text, one link, a picture (or sticker), and the cards of the other content
// kinds; `fallback` is the plain italic text of a type without content of its own.
enum class ContentKind { notice, text, link, image, sticker, video, audio, file, shareVideo, shareUser, music, live,
                         product, comment, fallback };
QString contentKindName(ContentKind kind);

// The host-name fragment TikTok's media servers share.
inline constexpr const char *kTikTokCdnFragment = "tiktokcdn";

// A picture address: a "data:image/" URL, or an http(s) address naming an image file type
// or a TikTok CDN sticker.
bool looksLikeRenderableImageUrl(const QString &text);
// The whole trimmed text is one http(s) address (no whitespace anywhere in it).
bool isSingleWebAddress(const QString &text);
bool canRenderAsImage(const Message &message);
// "表情", "sticker" or "emoji" in the text, an animated WebP, or a WebP on TikTok's CDN.
bool isStickerLikeImageContent(const QString &text);
bool isStickerMessage(const Message &message);
// A picture or sticker drawn without a bubble (no reply quote, no supervisor marker).
bool usesBareMediaBubble(const Message &message);
// Whether a message of `kind` (contentKind's) is a picture or sticker drawn without a bubble:
// the same answer, without the sticker check made again.
bool usesBareMediaBubble(const Message &message, ContentKind kind);
ContentKind contentKind(const Message &message);
// The part of the row that differs by kind, as the message list's delegates are kept apart
// by it (a reused row then keeps its content instead of building another): "notice",
// "text", "image" (pictures and stickers), "audio", "video", "fallback" or "card" (links and
// the other cards), each of the operator's own rows or the peer's ("text.me", "text.peer").
QString rowKind(const Message &message);

// ---- decorations --------------------------------------------------------------------------

bool isHeartReaction(const QString &key);
int heartCount(const QList<MessageReaction> &reactions);
// The count beside the heart: none for one heart, "99+" above 99.
QString heartCountText(int count);
QString heartTooltip(bool reacted);
// The quoted text of a reply (its quote, else its fallback, else "original unavailable").
QString replyQuoteText(const MessageReply &reply);
QString supervisorMarkerText(const MessageOperatorMarker &marker);
// The quick reply a message was sent from ("" when none).
QString sendAuditTitle(const Message &message);
// A text bubble lays out a bounded part of its text: laying out one long unbroken text
// (hundreds of KB without a space) held the window for seconds. The first
// kShownTextUnits UTF-16 units show; each "show more" adds kMoreTextUnits. The cut never
// splits a surrogate pair.
inline constexpr qsizetype kShownTextUnits = 2'000;
inline constexpr qsizetype kMoreTextUnits = 8'000;
// `text` cut to at most `limit` units (a whole surrogate pair or nothing of it).
QString boundedText(const QString &text, qsizetype limit);
// "HH:mm" and "yyyy-MM-dd HH:mm:ss" in local time.
QString shortTime(qint64 timestampMs);
QString detailedTime(qint64 timestampMs);

// ---- system notices -----------------------------------------------------------------------

struct SystemContent {
  QString label;
  QString body;
  bool operator==(const SystemContent &) const = default;
};
// Placeholders such as "{{ 1 }}" removed, whitespace runs made one space, trimmed.
QString sanitizeSystemTemplate(const QString &text);
QString systemLabelForType(MessageType semanticType);
SystemContent parseSystemContent(const QString &content, MessageType semanticType);

// The card's icon (a glyph name) and tone: "neutral", "tertiary", "error", "secondary",
// "primary", or "info" (a neutral card with a secondary-container chip).
struct SystemVisual {
  QString icon;
  QString tone;
  bool operator==(const SystemVisual &) const = default;
};
SystemVisual systemVisual(MessageType semanticType);

// Request notices: the text with punctuation made spaces, whitespace runs made one space,
// trimmed and lower-cased; and whether it contains any of the (equally normalised) words.
QString normalizeRequestText(const QString &text);
bool containsAnyRequestWord(const QString &normalizedText, const QStringList &words);
// Approve / Delete show under a notice that announces an incoming message request, in a
// conversation that is still an unapproved request offering one of the actions.
bool shouldShowRequestActions(const std::optional<ConversationRequestActionState> &context, MessageType semanticType,
                              const SystemContent &content, const QString &rawContent);
QString requestMissingSecUidNote();

// ---- actions ------------------------------------------------------------------------------

// Reply and like: a synced message (numeric id) that is not a notice.
bool canReply(const Message &message);
// Recall: an own, synced, delivered message not older than an hour (a time in the future
// cannot be recalled).
inline constexpr qint64 kRecallWindowMs = 3600 * 1000;
bool canRecall(const Message &message, qint64 nowMs);
// Delete: a synced message with an id above 0 that is not a notice and was delivered.
bool canDelete(const Message &message);
// Resend, as the chat pane offers it: an own failed text the recipient did not refuse,
// without a filed appeal, with text, to a peer who is not blocked.
bool canResend(const Message &message, bool peerBlocked);
// Why an own failed message offers no resend (the recipient refused it, an appeal is under
// review, the peer is blocked, not a text); empty when it can be resent or is not a failed
// own message.
QString resendRefusal(const Message &message, bool peerBlocked);
// Discard: an own failed send the backend never stored (it still carries its client UUID);
// it leaves the conversation without a request and without the delete permission.
bool canDiscard(const Message &message);
// Copy text: any text, except on a notice card.
bool canCopyText(const Message &message);

// One entry of the context menu or the options sheet. An entry with an empty action and
// `divider` set is a separator.
struct MenuEntry {
  QString action;  // "react", "reply", "recall", "delete", "copyText", "copyImageLink", "openImage",
                   // "copyTranslation", "resend", "discard", "appealPending", "appeal", "verify", "time"
  QString icon;
  QString label;
  bool destructive = false;
  bool accent = false;  // drawn in the primary colour
  bool enabled = true;
  bool divider = false;
  bool operator==(const MenuEntry &) const = default;
};

struct MenuInputs {
  bool reactedByMe = false;
  bool hasDelete = false;      // the operator may delete messages (the chat pane's delete handler)
  bool hasAppeal = false;      // the chat pane's appeal handler
  bool hasTranslation = false;  // a translation is shown in the bubble
  qint64 nowMs = 0;
};
// The right-click menu; empty when it would have nothing to offer.
QList<MenuEntry> contextMenuEntries(const Message &message, const MenuInputs &in);
// The long-press sheet (never empty: copy and time always show).
QList<MenuEntry> sheetEntries(const Message &message, const MenuInputs &in);

// ---- typing row ---------------------------------------------------------------------------

struct TypingLayout {
  bool wide = false;
  double bubbleMaxWidth = 0;
  double inset = 10;
  bool operator==(const TypingLayout &) const = default;
};
// From the width the row is given (unbounded or not a number counts as 360).
TypingLayout typingLayout(double width);
// "<name> 正在输入…" and "<name> 正在输入" (a blank name reads as the other side).
QString typingText(const QString &userName);
QString typingAccessibleLabel(const QString &userName);

}  // namespace message_row
