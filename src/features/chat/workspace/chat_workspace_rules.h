#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/models/chat_user_profile.h"
#include "core/models/conversation.h"
#include "core/models/message.h"

// Pure rules of the chat workspace: short counts, activity and day labels, the chat
// header's subtitle and menu, the texts of its empty states and history status row, and
// the bookkeeping the message list uses to follow new messages (counting keys, the tail
// signature, new incoming messages, where the unread divider sits). Times are epoch ms and
// are shown in local time; "now" always comes from the caller's clock. Texts come in the UI
// language.
namespace chat_ws {

// The first entry that is non-empty after trimming, trimmed; empty when there is none.
QString pickFirstNonEmptyText(const QStringList &texts);

// 1 to 9999 as they are; then 万/亿 (Chinese) or K/M/B (English), one decimal unless exact;
// nothing for absent, zero or negative counts.
QString formatCompactCount(std::optional<qint64> count);

// "HH:mm" today, "昨天 HH:mm" / "Yesterday HH:mm", "MM-dd HH:mm" / "MMM dd HH:mm" this year,
// else "yyyy-MM-dd".
QString formatActivityTime(qint64 timeMs, qint64 nowMs);
// "今天" / "Today", "昨天" / "Yesterday", "MM月dd日" / "MMM dd", "yyyy年MM月dd日" / "yyyy-MM-dd".
QString formatDayLabel(qint64 timeMs, qint64 nowMs);
// The first message, and every message on another calendar day than the one before it.
bool showDaySeparator(qint64 timeMs, std::optional<qint64> previousTimeMs);

// The chat header's second line: handle, relation label, followers, then activity (or the
// deactivated text), joined by "  ·  ".
QString headerSubtitle(const Conversation &conversation, bool peerDeactivated,
                       const std::optional<ChatUserProfileSnapshot> &profile, qint64 nowMs);

// The header's more-actions menu, in menu order.
struct MenuEntry {
  QString action;  // refreshProfile, copyHandle, copyUid, reportConversation, deleteConversation
  QString title;
  QString subtitle;  // only the delete entry has one
  bool divider = false;  // a divider sits above this entry
  bool destructive = false;
};
QList<MenuEntry> headerMenuEntries(const QString &accountId, const QString &handle, const QString &uid,
                                   bool canDeleteConversations);

// ---- following new messages ---------------------------------------------------------------

// "me"/"other", sender, type name, whole seconds and content, joined by "|".
QString countingKey(const Message &m);
QStringList countingKeys(const QList<Message> &messages);
// Changes whenever the newest message of a conversation is another one.
QString tailSignature(const QString &conversationId, const Message &last);
// New incoming messages of `messages` that `previousKeys` did not hold (identical-looking
// ones count once together; own messages never).
int countNewIncoming(const QList<Message> &messages, const QStringList &previousKeys);
// The same count between two lists of one conversation: the rows both lists share at their
// start and at their end (the same message, not merely one that looks the same) are left
// out first, so a message arriving at the end of a long history costs what arrived, not the
// whole history.
int countNewIncoming(const QList<Message> &messages, const QList<Message> &previous);
// The row above which the unread divider sits for `markerCount` unread incoming messages,
// or -1.
int unreadMarkerIndex(const QList<Message> &messages, int markerCount);
QString unreadDividerText(int count);
// The jump-to-latest shortcut's label.
QString jumpToLatestText(int hintCount, bool hintPending);

// ---- empty states and the history row -----------------------------------------------------

QString selectConversationTitle(bool hasAccount);
QString selectConversationLine(bool hasAccount, const QString &lowerStatus);

struct NoMessageInput {
  QString lowerStatus;
  bool guardCanSend = true;
  QString composerHint;
  bool runtimeConfigLoaded = false;
  bool externalFallbackEnabled = true;
  qint64 accountTotal = 0;
  qint64 accountConversations = 0;
  qint64 accountFallback = 0;
};
QString noMessageText(const NoMessageInput &in);
// "hourglass", "sync" or "chat".
QString noMessageIcon(const QString &lowerStatus);

struct HistoryStatus {
  QString kind;  // loading, retry, error, more, done
  QString text;
  bool tappable = false;
  bool operator==(const HistoryStatus &) const = default;
};
HistoryStatus historyStatus(bool isLoadingOlder, const QString &olderError, bool canRetryOlder, bool hasMoreOlder);

}  // namespace chat_ws
