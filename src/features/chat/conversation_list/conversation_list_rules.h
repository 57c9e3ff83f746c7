#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/models/chat_user_profile.h"
#include "core/models/conversation.h"
#include "core/models/conversation_groups.h"

// The rules of the conversation pane's header as pure functions (texts in the UI language): the quick filters and
// their count badges, the search texts, the folded pane's filter button (tooltip lines,
// badge, tint) and its menu, and the conversation context menu (which entries, in which
// order, which are enabled, the header card and the group colours).
namespace conv_list {

// A count as the badges show it: the number up to 99, "99+" above.
QString countBadgeText(qint64 count);

struct QuickFilter {
  QString value;  // the filter's storage value
  QString label, subtitle, icon;
  std::optional<qint64> count;  // no count, no badge
  bool selected = false;
};
// The four quick filters in their order (All, Unread, Pending reply, Mutual follow).
QList<QuickFilter> quickFilters(const ConversationFilterSelection &selection, qint64 allCount,
                                const QHash<ConversationSystemGroupKey, qint64> &counts);
// Label " · " subtitle, and " · 当前已选" / " · selected" when selected.
QString quickFilterTooltip(const QuickFilter &filter);
// The selection a quick filter or menu value stands for; none for a value that is no filter.
std::optional<ConversationFilterSelection> selectionForValue(const QString &value);

// The title row's search button tooltip.
QString searchButtonTooltip(const QString &searchQuery);
// The filter bar's active-search banner ("" when no search is active).
QString searchBannerText(const QString &searchQuery);

// The folded pane's filter button.
struct CollapsedSummary {
  QStringList tooltipLines;
  std::optional<qint64> badgeCount;  // none: no badge
  bool active = false;               // a filter or a search narrows the list
  // The tint: a group colour text for a custom selection, "" for the theme's primary colour.
  QString accentColor;
};
CollapsedSummary collapsedSummary(qint64 allCount, qint64 listedCount, qint64 unreadTotal,
                                  const ConversationFilterSelection &selection, const QList<ConversationGroup> &groups,
                                  const QString &searchQuery);

// One item of the folded pane's filter menu (kind "header", "divider", "section", "item"
// or "group").
struct MenuItem {
  QString kind;
  QString icon, title, subtitle, value, color;
  std::optional<qint64> count;
  bool selected = false;
};
QList<MenuItem> collapsedMenu(qint64 allCount, const QHash<ConversationSystemGroupKey, qint64> &counts,
                              const QList<ConversationGroup> &groups, const ConversationFilterSelection &selection,
                              const QString &searchQuery);

// A group's colour as 0xAARRGGBB: "#" removed, six digits made opaque, the lowest 32 bits of
// the hexadecimal number; text that is no hexadecimal number gives the default blue.
quint32 parseMenuColor(const QString &text);
inline constexpr quint32 kDefaultGroupColor = 0xFF5B8FF9;

// ---- the conversation context menu ------------------------------------------------------
struct ContextMenuInput {
  Conversation conversation;
  std::optional<ChatUserProfileSnapshot> profile;
  QString accountId;  // already resolved (row, workspace, active account)
  QList<ConversationGroup> groups;
  std::optional<ConversationCustomGroupSummary> currentGroup;
  bool canDelete = false;
};

struct ContextEntry {
  QString kind;  // "header", "divider", "caption", "item"
  QString id;    // what the menu answers
  QString icon;
  QString tone;  // "primary", "tertiary", "secondary", "teal", "muted", "error", or a group colour "#AARRGGBB"
  QString title, subtitle, shortcut;
  bool enabled = true;
};
QList<ContextEntry> contextMenuEntries(const ContextMenuInput &input);

struct ContextHeader {
  QString name;  // display name, user name, or "未命名会话"
  QString line;  // "@handle" or "会话 ID: <id>"
  QString avatar;
  struct Chip {
    QString text, tone;  // tone "error" or "amber"
  };
  QList<Chip> chips;
};
ContextHeader contextHeader(const Conversation &conversation, const std::optional<ChatUserProfileSnapshot> &profile);

}  // namespace conv_list
