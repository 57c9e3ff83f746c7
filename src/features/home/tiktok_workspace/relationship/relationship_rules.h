#pragma once

#include <QList>
#include <QString>
#include <cmath>
#include <optional>

#include "core/models/conversation.h"
#include "core/models/message.h"
#include "core/models/relationship_records.h"

// The pure rules of the relationship section of the TikTok workspace and of its recent
// conversation rows: tabs and their texts, the count format, the row time, the unread badge,
// the one-line preview of a last message, what a member row shows and allows, the recent-tab
// list (sorted, filtered) and the paging distances. Every text comes in the process's
// language (tr()); the count format follows it too.
namespace relationship_rules {

// The five tabs in display order; every tab but `recent` is a member list of the store.
enum class SectionTab { recent, followers, following, mutuals, visitors };
inline constexpr int kTabCount = 5;

std::optional<RelationshipPanelTab> panelTabOf(SectionTab tab);
QString tabLabel(SectionTab tab);
QString searchHint(SectionTab tab);

// Members per page: 12 in the narrow layout's sheet, 20 elsewhere.
int pageSize(bool inSheet);
// Rows of the member-list placeholder: 4 in the compact layout, 5 otherwise.
int placeholderRows(bool compact);

// Paging: the list loads its next page when at most this far from its end.
inline constexpr double kLoadMoreDistance = 220;
// Filling: a list that scrolls at most this far, or leaves at most kFillBelow below its
// view, asks for the next page without waiting for a scroll.
inline constexpr double kFillMaxExtent = 24;
inline constexpr double kFillBelow = 180;
// Whether a scroll position (maximum extent and current offset) is near enough to the end.
// A position that is not a number asks for nothing.
bool nearEnd(double maxExtent, double offset);
// Whether a list that was just laid out should load the next page to fill its height.
bool needsFill(double maxExtent, double offset);

// `n` shortened: English K from 1 000 and M from 1 000 000, Chinese 万 from 10 000; one
// decimal unless the quotient is whole or at least 100; below the threshold unchanged.
QString formatCompactCount(qint64 n);
// A row's time: "HH:mm" (local, 24-hour) when less than one whole day lies between the
// time and now (the future counts as less), else "MM-dd".
QString formatConversationTime(qint64 timeMs, qint64 nowMs);
// The unread badge: "" at 0 or below, the number below 100, else "99+".
QString unreadBadgeText(qint64 count);
// The one-line preview of a last message: its trimmed text, else a bracketed word for its
// kind; "暂无历史消息" / "No message history yet" without a message.
QString messagePreview(const std::optional<Message> &message);
// The initial of a round picture: the first grapheme of the trimmed name, upper-cased, or
// "U" for an empty name.
QString avatarInitial(const QString &name);

// The recent tab: the conversations newest first; with a search text, only those whose
// peer name, peer id or preview (each trimmed and lower-cased) contains it (trimmed and
// lower-cased).
QList<Conversation> recentConversations(const QList<Conversation> &conversations, const QString &search);

// What a member row shows and allows.
struct MemberView {
  bool hasConversation = false;
  bool canAct = false;
  QString disabledReason;  // "" when none
  QString handle;
  QString place;
  QString metaLine;
  QString relationLabel;
  QString dmText;
  QString dmTone;  // "success", "warning" or "neutral"
  QString statusText;
  QString statusIcon;  // "unreadMail", "chat" or "eye"
  QString statusTone;  // "warning" or "neutral"
  qint64 conversationUnread = 0;
};
MemberView memberView(const RelationshipMemberSnapshot &member);
// The key of a member's conversation action: the account id, "|" and the first non-blank of
// the member's TikTok uid, existing conversation id, member id and unique id (all trimmed).
QString memberActionKey(const QString &accountId, const RelationshipMemberSnapshot &member);
// The quick action's text: while loading "打开中"/"Opening" or "创建中"/"Creating"; else
// "继续聊"/"Resume" with a conversation, `label` when given, else "私信"/"DM".
QString quickActionText(bool hasConversation, bool loading, const QString &label);

}  // namespace relationship_rules
