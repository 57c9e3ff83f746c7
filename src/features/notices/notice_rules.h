#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/json/json.h"
#include "core/models/chat_user_profile.h"
#include "core/models/conversation.h"
#include "core/models/message.h"
#include "core/models/tiktok_notice.h"

// The notice screens' pure rules: what the title-bar bell's badge says, how a page of the
// activity feed is read, the TikTok notice type presentation (label, icon, colour role,
// display title), the type counts of the panel's filter bar, what the operator may do with a
// notice (its action state), the detail dialog's buttons and the outcome of a direct reply.
// Nothing here keeps state or reads a clock; texts are in the language of the moment.
namespace notice_rules {

// A text of the notice screens (marked with QT_TRANSLATE_NOOP("NoticeTexts", …)) in the
// language of the moment.
QString noticeText(const char *source);

// The filters' "everything" value.
inline const QString kAll = QStringLiteral("all");

// ---- the bell --------------------------------------------------------------------------------
// "" at 0 (and below), the number from 1 to 99, "99+" above.
QString bellBadgeText(qint64 total);
// The filter bar's count badges: "" at 0, the number, "999+" from 1000 on.
QString countBadgeText(qint64 count);

// ---- the activity feed -----------------------------------------------------------------------
struct FeedItem {
  QString category;
  bool isRead = false;  // only the JSON value true
  QDateTime occurredAt;  // the reader's `now` when missing or unreadable
  QString title;
  QString preview;
  QString accountId;
  QString conversationId;
  QString sourceId;
};
struct FeedPage {
  QList<FeedItem> items;
  qint64 unreadTotal = 0;               // unread_summary.total (0 when absent)
  std::optional<QString> nextCursor;    // none for "0", "" or a missing key
};
inline constexpr int kFeedPageSize = 20;
// The feed categories in chip order: all, dm, tiktok, system.
QStringList feedCategories();
QString feedCategoryLabel(const QString &key);
FeedItem feedItemOf(const json::object &item, const QDateTime &now);
FeedPage feedPageOf(const json::value &reply, const QDateTime &now);
// The JSON text of any value as the feed reads a key ("" for null/absent, numbers as written).
QString feedText(const json::value *value);

// ---- the synchronisation summary of the centre ------------------------------------------------
// The labels of the snapshot's entrance cells (entrance_id 1, 2 or 3; at most three).
QStringList entranceLabelsOf(const TikTokNoticeSyncSnapshot &snapshot);
QString entranceLabel(const json::object &cell);

// ---- TikTok notice type presentation ------------------------------------------------------------
// Filter keys in the filter bar's order.
QStringList typeFilterKeys();
QString typeLabel(const QString &key);
// An icon name of the house's glyph set.
QString typeIcon(const QString &key);
// A theme role ("primary", "error", "secondary", "tertiary", "onSurfaceVariant") or a fixed
// colour "#AARRGGBB".
QString typeColor(const QString &key);
QString displayTitle(const TikTokNotice &notice);
// "all" holds every notice; each notice adds one under its filterKey().
QHash<QString, int> typeCountsOf(const QList<TikTokNotice> &notices);

// ---- what may be done with a notice -----------------------------------------------------------
struct ActionState {
  bool canOpenConversation = false;
  bool canReply = false;
  bool canStartConversation = false;
  QString reason;
  bool anyAllowed() const { return canOpenConversation || canReply || canStartConversation; }
  bool operator==(const ActionState &) const = default;
};
// The conversation of a notice in `pool` (its account's full list when loaded, else the
// visible list): by conversation id, then by actor uid, then by target id (uid or id); of
// several that match, the first in the pool.
std::optional<Conversation> findConversationFor(const TikTokNotice &notice, const QList<Conversation> &pool);

// The same look-up over one pool for many notices: the pool is indexed once by conversation
// id and by peer uid (trimmed), so a panel of 200 notices over an account's hundreds of
// conversations does not go through the list once per notice. Keeps a copy of the pool.
class ConversationLookup {
 public:
  explicit ConversationLookup(const QList<Conversation> &pool);
  std::optional<Conversation> find(const TikTokNotice &notice) const;

 private:
  QList<Conversation> _pool;
  // The first place in the pool of each id and each uid.
  QHash<QString, qsizetype> _byId;
  QHash<QString, qsizetype> _byUid;
};
ActionState actionStateOf(const TikTokNotice &notice, const std::optional<Conversation> &conversation,
                          const std::optional<ChatUserProfileSnapshot> &peer);

// The detail dialog's buttons in order ("close", "openConversation", "reply",
// "startConversation") and whether its reason box is an error (nothing allowed).
QStringList detailButtons(const ActionState &state);
bool reasonIsError(const ActionState &state);

// ---- the reply composer -------------------------------------------------------------------------
QString composerName(const TikTokNotice &notice);  // nickname, else user id (trimmed)
QString composerTitle(const TikTokNotice &notice);
QString collapsedTitle(const TikTokNotice &notice);

enum class Tone { success, warning, error };
struct SendOutcome {
  Tone tone = Tone::success;
  QString text;
  bool keepsText = false;  // a failure keeps the typed reply for another attempt
};
// What a finished send shows: the delivery notice (a warning) when there is one; `sent` a
// success; `pending` a warning; `failed` an error that keeps the text; anything else the
// unconfirmed warning.
SendOutcome sendOutcomeOf(MessageStatus status, const std::optional<QString> &deliveryNotice);

// ---- the centre's grouped mode ----------------------------------------------------------------
// The icon and colour role of a preview row by its section ("tiktok", "supervisor",
// "system") and, for TikTok rows, its kind ("like", "comment", "reply", "mention", "follow",
// "message", anything else).
QString previewIcon(const QString &section, const QString &kind);
QString previewColor(const QString &section, const QString &kind);
// The meta line: a TikTok row's account name and sender name (trimmed) joined by " · ", or
// whichever is not empty; a workstation row's account name.
QString previewMeta(const QString &section, const QString &accountName, const QString &senderName);
// The section card's icon.
QString sectionCardIcon(const QString &section);

}  // namespace notice_rules
