#include "features/chat/conversation_list/conversation_list_rules.h"

#include "core/l10n/text_choice.h"

namespace conv_list {

namespace {

using Key = ConversationSystemGroupKey;

std::optional<qint64> countOf(const QHash<Key, qint64> &counts, Key key) {
  const auto it = counts.constFind(key);
  if (it == counts.constEnd()) return std::nullopt;
  return *it;
}

bool systemSelected(const ConversationFilterSelection &s, Key key) { return s.systemGroupKey == key; }

const ConversationGroup *groupById(const QList<ConversationGroup> &groups, const std::optional<QString> &id) {
  if (!id) return nullptr;
  for (const ConversationGroup &g : groups)
    if (g.id == *id) return &g;
  return nullptr;
}

}  // namespace

QString countBadgeText(qint64 count) { return count > 99 ? QStringLiteral("99+") : QString::number(count); }

QList<QuickFilter> quickFilters(const ConversationFilterSelection &selection, qint64 allCount,
                                const QHash<Key, qint64> &counts, bool english) {
  using l10n::choose;
  return {
      {QStringLiteral("all"), choose(english, "全部", "All"), choose(english, "查看全部会话", "All conversations"),
       QStringLiteral("done_all"), allCount, selection.isAll()},
      {QStringLiteral("system:unread"), choose(english, "未读", "Unread"), choose(english, "需要优先处理", "Need attention"),
       QStringLiteral("mark_unread"), countOf(counts, Key::unread), systemSelected(selection, Key::unread)},
      {QStringLiteral("system:pending_reply"), choose(english, "未回", "Pending reply"),
       choose(english, "最后一条来自对方", "Last message from customer"), QStringLiteral("reply_all"),
       countOf(counts, Key::pendingReply), systemSelected(selection, Key::pendingReply)},
      {QStringLiteral("system:mutual_follow"), choose(english, "互关", "Mutual follow"),
       choose(english, "更高关系强度", "Closer relationship"), QStringLiteral("heart"),
       countOf(counts, Key::mutualFollow), systemSelected(selection, Key::mutualFollow)},
  };
}

QString quickFilterTooltip(const QuickFilter &filter, bool english) {
  QString text = filter.label + QStringLiteral(" · ") + filter.subtitle;
  if (filter.selected) text += l10n::choose(english, " · 当前已选", " · selected");
  return text;
}

std::optional<ConversationFilterSelection> selectionForValue(const QString &value) {
  if (value == QLatin1String("all")) return ConversationFilterSelection::all();
  if (value == QLatin1String("system:unread")) return ConversationFilterSelection::system(Key::unread);
  if (value == QLatin1String("system:pending_reply")) return ConversationFilterSelection::system(Key::pendingReply);
  if (value == QLatin1String("system:mutual_follow")) return ConversationFilterSelection::system(Key::mutualFollow);
  if (value.startsWith(QLatin1String("custom:")) && value.size() > 7)
    return ConversationFilterSelection::custom(value.mid(7));
  return std::nullopt;
}

QString searchButtonTooltip(const QString &searchQuery, bool english) {
  if (searchQuery.trimmed().isEmpty()) return l10n::choose(english, "搜索会话", "Search conversations");
  return l10n::choose(english, "当前搜索：", "Active search: ") + searchQuery;
}

QString searchBannerText(const QString &searchQuery, bool english) {
  const QString q = searchQuery.trimmed();
  return q.isEmpty() ? QString() : l10n::choose(english, "当前搜索：", "Active search: ") + q;
}

CollapsedSummary collapsedSummary(qint64 allCount, qint64 listedCount, qint64 unreadTotal,
                                  const ConversationFilterSelection &selection, const QList<ConversationGroup> &groups,
                                  const QString &searchQuery, bool english) {
  using l10n::choose;
  CollapsedSummary out;
  const QString search = searchQuery.trimmed();
  const bool filtered = !selection.isAll();
  const bool searching = !search.isEmpty();
  out.active = filtered || searching;
  const bool custom = selection.type == ConversationFilterSelectionType::custom;
  const ConversationGroup *group = custom ? groupById(groups, selection.customGroupId) : nullptr;

  QStringList lines;
  lines << choose(english, "会话总数：", "Conversations: ") + QString::number(allCount);
  if (filtered) lines << choose(english, "当前结果：", "Current results: ") + QString::number(listedCount);
  if (unreadTotal > 0) lines << choose(english, "未读消息：", "Unread messages: ") + QString::number(unreadTotal);
  if (selection.type == ConversationFilterSelectionType::system && selection.systemGroupKey) {
    switch (*selection.systemGroupKey) {
      case Key::unread: lines << choose(english, "当前筛选：未读", "Filter: Unread"); break;
      case Key::pendingReply: lines << choose(english, "当前筛选：我未回复", "Filter: Pending reply"); break;
      case Key::mutualFollow: lines << choose(english, "当前筛选：互关好友", "Filter: Mutual follow"); break;
    }
  }
  if (group) lines << choose(english, "当前分组：", "Group: ") + group->name;
  if (searching) lines << choose(english, "当前搜索：", "Search: ") + search;
  for (const QString &l : lines)
    if (!l.trimmed().isEmpty()) out.tooltipLines << l;

  if (unreadTotal > 0) out.badgeCount = unreadTotal;
  else if (out.active) out.badgeCount = listedCount;
  if (out.badgeCount && *out.badgeCount < 1) out.badgeCount.reset();

  if (custom) out.accentColor = group ? group->color : QStringLiteral("#5B8FF9");
  return out;
}

QList<MenuItem> collapsedMenu(qint64 allCount, const QHash<Key, qint64> &counts, const QList<ConversationGroup> &groups,
                              const ConversationFilterSelection &selection, const QString &searchQuery, bool english) {
  using l10n::choose;
  const QString search = searchQuery.trimmed();
  QList<MenuItem> out;
  out.append({QStringLiteral("header"), {}, choose(english, "会话筛选", "Conversation filters"),
              choose(english, "切换系统筛选、自定义分组或快捷操作", "Switch filters, custom groups, or quick actions")});
  out.append({QStringLiteral("divider")});
  const QString item = QStringLiteral("item");
  out.append({item, QStringLiteral("done_all"), choose(english, "全部", "All"), choose(english, "全部会话", "All conversations"),
              QStringLiteral("all"), {}, allCount, selection.isAll()});
  out.append({item, QStringLiteral("mark_unread"), choose(english, "未读", "Unread"), choose(english, "需要优先处理", "Need attention"),
              QStringLiteral("system:unread"), {}, countOf(counts, Key::unread), systemSelected(selection, Key::unread)});
  out.append({item, QStringLiteral("reply_all"), choose(english, "我未回复", "Pending reply"),
              choose(english, "最后一条来自对方", "Last message from customer"), QStringLiteral("system:pending_reply"), {},
              countOf(counts, Key::pendingReply), systemSelected(selection, Key::pendingReply)});
  out.append({item, QStringLiteral("heart"), choose(english, "互关好友", "Mutual follow"),
              choose(english, "更高关系强度", "Closer relationship"), QStringLiteral("system:mutual_follow"), {},
              countOf(counts, Key::mutualFollow), systemSelected(selection, Key::mutualFollow)});
  if (!groups.isEmpty()) {
    out.append({QStringLiteral("divider")});
    out.append({QStringLiteral("section"), {}, choose(english, "自定义分组", "Custom groups")});
    for (const ConversationGroup &g : groups) {
      MenuItem m{QStringLiteral("group"), {}, g.name, {}, QStringLiteral("custom:") + g.id, g.color};
      if (g.count > 0) m.count = g.count;
      m.selected = selection.type == ConversationFilterSelectionType::custom && selection.customGroupId == g.id;
      out.append(m);
    }
  }
  out.append({QStringLiteral("divider")});
  out.append({QStringLiteral("section"), {}, choose(english, "快捷操作", "Quick actions")});
  if (!search.isEmpty()) {
    out.append({item, QStringLiteral("search"), choose(english, "编辑搜索", "Edit search"),
                choose(english, "当前：", "Current: ") + search, QStringLiteral("action:search"), {}, {}, true});
    out.append({item, QStringLiteral("close"), choose(english, "清空搜索", "Clear search"),
                choose(english, "移除当前搜索条件", "Remove the current search query"), QStringLiteral("action:clear_search")});
  } else {
    out.append({item, QStringLiteral("search"), choose(english, "搜索会话", "Search conversations"),
                choose(english, "按昵称、UID、最近消息搜索", "Search by name, UID, last message"),
                QStringLiteral("action:search")});
  }
  out.append({item, QStringLiteral("create_new_folder"), choose(english, "新建分组", "Create group"),
              choose(english, "创建客服私有分组", "Create a private customer service group"),
              QStringLiteral("action:create_group")});
  return out;
}

quint32 parseMenuColor(const QString &text) {
  QString hex = text.trimmed();
  if (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
  if (hex.size() == 6) hex.prepend(QLatin1String("FF"));
  if (hex.isEmpty()) return kDefaultGroupColor;
  for (const QChar c : hex)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
      return kDefaultGroupColor;
  // Only the lowest 32 bits count: the last eight digits.
  if (hex.size() > 8) hex = hex.right(8);
  bool ok = false;
  const quint32 v = hex.toUInt(&ok, 16);
  return ok ? v : kDefaultGroupColor;
}

QList<ContextEntry> contextMenuEntries(const ContextMenuInput &in, bool english) {
  using l10n::choose;
  const Conversation &c = in.conversation;
  QList<ContextEntry> out;
  const QString item = QStringLiteral("item");
  const QString divider = QStringLiteral("divider");
  out.append({QStringLiteral("header")});
  out.append({divider});
  out.append({item, QStringLiteral("open"), QStringLiteral("open_in_new"), QStringLiteral("primary"),
              choose(english, "打开会话", "Open conversation"), {}, QStringLiteral("Enter")});
  out.append({item, QStringLiteral("togglePin"), QStringLiteral("push_pin"), QStringLiteral("tertiary"),
              c->isPinned ? choose(english, "取消顶置", "Unpin") : choose(english, "顶置会话", "Pin conversation")});
  out.append({item, QStringLiteral("markRead"), QStringLiteral("mark_chat_read"), QStringLiteral("secondary"),
              choose(english, "标记已读", "Mark as read"), {}, {}, c->unreadCount >= 1});
  out.append({item, QStringLiteral("refreshProfile"), QStringLiteral("refresh"), QStringLiteral("teal"),
              choose(english, "刷新用户资料", "Refresh profile"), {}, QStringLiteral("F5"),
              !in.accountId.trimmed().isEmpty()});
  if (!in.groups.isEmpty() || in.currentGroup) out.append({divider});
  if (!in.groups.isEmpty()) {
    out.append({QStringLiteral("caption"), {}, {}, QStringLiteral("muted"), choose(english, "移动到分组", "Move to group")});
    for (const ConversationGroup &g : in.groups) {
      const bool current = in.currentGroup && in.currentGroup->id == g.id;
      out.append({item, QStringLiteral("assign:") + g.id, current ? QStringLiteral("check_circle") : QStringLiteral("folder_open"),
                  QLatin1Char('#') + QString::number(parseMenuColor(g.color), 16).rightJustified(8, QLatin1Char('0')).toUpper(),
                  g.name, QString::number(g.count) + choose(english, " 条", " items")});
    }
  }
  if (in.currentGroup) {
    out.append({item, QStringLiteral("removeGroup"), QStringLiteral("folder_off"), QStringLiteral("error"),
                choose(english, "从当前分组移出", "Remove from current group"), in.currentGroup->name});
  }
  out.append({divider});
  const bool hasHandle = in.profile && !in.profile->uniqueId.trimmed().isEmpty();
  out.append({item, QStringLiteral("copyConversationId"), QStringLiteral("content_copy"), QStringLiteral("muted"),
              choose(english, "复制会话 ID", "Copy conversation ID")});
  out.append({item, QStringLiteral("copyUid"), QStringLiteral("badge"), QStringLiteral("muted"),
              choose(english, "复制用户 UID", "Copy user UID")});
  out.append({item, QStringLiteral("copyHandle"), QStringLiteral("alternate_email"), QStringLiteral("muted"),
              choose(english, "复制用户标识", "Copy user handle"), {}, {}, hasHandle});
  out.append({divider});
  out.append({item, QStringLiteral("deleteConversation"), QStringLiteral("delete"), QStringLiteral("error"),
              choose(english, "删除会话", "Delete conversation"),
              choose(english, "仅删除当前账号视图", "Removes this account’s view only"), {}, in.canDelete});
  return out;
}

ContextHeader contextHeader(const Conversation &c, const std::optional<ChatUserProfileSnapshot> &profile, bool english) {
  using l10n::choose;
  ContextHeader h;
  const QString display = profile ? profile->displayName.trimmed() : QString();
  h.name = display.isEmpty() ? c->userName.trimmed() : display;
  if (h.name.isEmpty()) h.name = choose(english, "未命名会话", "Untitled conversation");
  const QString handle = profile ? profile->uniqueId.trimmed() : QString();
  h.line = handle.isEmpty() ? choose(english, "会话 ID: ", "Conversation ID: ") + c->id : QStringLiteral("@") + handle;
  if (c->unreadCount > 0)
    h.chips.append({choose(english, "未读 ", "Unread ") + QString::number(c->unreadCount), QStringLiteral("error")});
  if (c->isPinned) h.chips.append({choose(english, "已顶置", "Pinned"), QStringLiteral("amber")});
  if (profile && profile->isDeactivated) h.chips.append({choose(english, "已注销", "Deactivated"), QStringLiteral("error")});
  return h;
}

}  // namespace conv_list
