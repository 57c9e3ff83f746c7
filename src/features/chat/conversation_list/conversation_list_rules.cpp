/*
 * Turns a filter selection, counts, groups and search text into plain lists of rows, texts and
 * flags, and turns a filter's string value back into a selection. The string values tie the two
 * directions together: the values written by quickFilters and collapsedMenu are the ones
 * selectionForValue reads, so both sides must change together. No state is kept between calls.
 * Texts are translated during the call, so results have to be built again after a language switch.
 * The context menu half decides its entries from one captured input, and contextHeader fills the
 * card for which contextMenuEntries only reserves a place.
 */
#include "features/chat/conversation_list/conversation_list_rules.h"

#include <QCoreApplication>

namespace conv_list {

namespace {

// Gives the free functions a tr() without a QObject. The class name here is the translation
// context, so changing it detaches the existing translations.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ConversationListRules)
};

using Key = ConversationSystemGroupKey;

// A missing key gives no count, while a stored 0 is returned as 0, so callers can tell "unknown"
// from "none".
std::optional<qint64> countOf(const QHash<Key, qint64> &counts, Key key) {
  const auto it = counts.constFind(key);
  if (it == counts.constEnd()) return std::nullopt;
  return *it;
}

bool systemSelected(const ConversationFilterSelection &s, Key key) { return s.systemGroupKey == key; }

// The result points into the list passed in and is valid only while that list lives unchanged. No
// id, or an id that is not listed, gives null.
const ConversationGroup *groupById(const QList<ConversationGroup> &groups, const std::optional<QString> &id) {
  if (!id) return nullptr;
  for (const ConversationGroup &g : groups)
    if (g.id == *id) return &g;
  return nullptr;
}

}  // namespace

QString countBadgeText(qint64 count) { return count > 99 ? QStringLiteral("99+") : QString::number(count); }

// The "all" row carries a count in every case; the other three have one only when their key is in
// the hash.
QList<QuickFilter> quickFilters(const ConversationFilterSelection &selection, qint64 allCount,
                                const QHash<Key, qint64> &counts) {
  return {
      {QStringLiteral("all"), Text::tr("全部"), Text::tr("查看全部会话"), QStringLiteral("done_all"), allCount,
       selection.isAll()},
      {QStringLiteral("system:unread"), Text::tr("未读"), Text::tr("需要优先处理"), QStringLiteral("mark_unread"),
       countOf(counts, Key::unread), systemSelected(selection, Key::unread)},
      {QStringLiteral("system:pending_reply"), Text::tr("未回"), Text::tr("最后一条来自对方"),
       QStringLiteral("reply_all"), countOf(counts, Key::pendingReply), systemSelected(selection, Key::pendingReply)},
      {QStringLiteral("system:mutual_follow"), Text::tr("互关"), Text::tr("更高关系强度"), QStringLiteral("heart"),
       countOf(counts, Key::mutualFollow), systemSelected(selection, Key::mutualFollow)},
  };
}

QString quickFilterTooltip(const QuickFilter &filter) {
  const QString text = filter.label + QStringLiteral(" · ") + filter.subtitle;
  return filter.selected ? Text::tr("%1 · 当前已选").arg(text) : text;
}

// Matching is exact and case-sensitive. Values such as "action:search" from the folded menu fall
// through to no selection, which lets a caller tell commands from filters.
std::optional<ConversationFilterSelection> selectionForValue(const QString &value) {
  if (value == QLatin1String("all")) return ConversationFilterSelection::all();
  if (value == QLatin1String("system:unread")) return ConversationFilterSelection::system(Key::unread);
  if (value == QLatin1String("system:pending_reply")) return ConversationFilterSelection::system(Key::pendingReply);
  if (value == QLatin1String("system:mutual_follow")) return ConversationFilterSelection::system(Key::mutualFollow);
  // The prefix "custom:" is 7 characters long, so the bare prefix is rejected and "custom:42"
  // yields the id "42".
  if (value.startsWith(QLatin1String("custom:")) && value.size() > 7)
    return ConversationFilterSelection::custom(value.mid(7));
  return std::nullopt;
}

// Blank text counts as no search. Otherwise the query is shown as handed in; the trim only decides
// which text is used.
QString searchButtonTooltip(const QString &searchQuery) {
  if (searchQuery.trimmed().isEmpty()) return Text::tr("搜索会话");
  return Text::tr("当前搜索：%1", "search button and banner").arg(searchQuery);
}

QString searchBannerText(const QString &searchQuery) {
  const QString q = searchQuery.trimmed();
  // The second argument of tr() is part of the translation key. It matches the one in
  // searchButtonTooltip so that both share one translation; the folded tooltip uses a different
  // one and is translated separately.
  return q.isEmpty() ? QString() : Text::tr("当前搜索：%1", "search button and banner").arg(q);
}

CollapsedSummary collapsedSummary(qint64 allCount, qint64 listedCount, qint64 unreadTotal,
                                  const ConversationFilterSelection &selection, const QList<ConversationGroup> &groups,
                                  const QString &searchQuery) {
  CollapsedSummary out;
  const QString search = searchQuery.trimmed();
  const bool filtered = !selection.isAll();
  const bool searching = !search.isEmpty();
  out.active = filtered || searching;
  const bool custom = selection.type == ConversationFilterSelectionType::custom;
  // Stays null for a custom selection whose group is not in the list. The tooltip then omits the
  // group line, but the summary still counts as active.
  const ConversationGroup *group = custom ? groupById(groups, selection.customGroupId) : nullptr;

  QStringList lines;
  lines << Text::tr("会话总数：%1").arg(allCount);
  // Depends on the filter alone: a search without a filter does not add the result line.
  if (filtered) lines << Text::tr("当前结果：%1").arg(listedCount);
  if (unreadTotal > 0) lines << Text::tr("未读消息：%1").arg(unreadTotal);
  if (selection.type == ConversationFilterSelectionType::system && selection.systemGroupKey) {
    switch (*selection.systemGroupKey) {
      case Key::unread:
        lines << Text::tr("当前筛选：未读");
        break;
      case Key::pendingReply:
        lines << Text::tr("当前筛选：我未回复");
        break;
      case Key::mutualFollow:
        lines << Text::tr("当前筛选：互关好友");
        break;
    }
  }
  if (group) lines << Text::tr("当前分组：%1").arg(group->name);
  if (searching) lines << Text::tr("当前搜索：%1", "folded pane's tooltip").arg(search);
  for (const QString &l : lines)
    if (!l.trimmed().isEmpty()) out.tooltipLines << l;

  // Unread messages win over the result count. With unreadTotal 0, an active filter and 12 listed
  // conversations the badge is 12; with no filter or search there is none.
  if (unreadTotal > 0) out.badgeCount = unreadTotal;
  else if (out.active) out.badgeCount = listedCount;
  // An active filter that lists nothing would leave a 0 here, so the badge is dropped instead.
  if (out.badgeCount && *out.badgeCount < 1) out.badgeCount.reset();

  // Only a custom selection sets a tint. The fallback for an unlisted group is the same blue as
  // kDefaultGroupColor, written as text.
  if (custom) out.accentColor = group ? group->color : QStringLiteral("#5B8FF9");
  return out;
}

QList<MenuItem> collapsedMenu(qint64 allCount, const QHash<Key, qint64> &counts, const QList<ConversationGroup> &groups,
                              const ConversationFilterSelection &selection, const QString &searchQuery) {
  const QString search = searchQuery.trimmed();
  QList<MenuItem> out;
  out.append({QStringLiteral("header"), {}, Text::tr("会话筛选"), Text::tr("切换系统筛选、自定义分组或快捷操作")});
  out.append({QStringLiteral("divider")});
  const QString item = QStringLiteral("item");
  // The rows are filled by position in MenuItem's field order, here with an empty colour before
  // the count. A field added in the middle of the struct would shift the values.
  out.append({item,
              QStringLiteral("done_all"),
              Text::tr("全部"),
              Text::tr("全部会话"),
              QStringLiteral("all"),
              {},
              allCount,
              selection.isAll()});
  out.append({item,
              QStringLiteral("mark_unread"),
              Text::tr("未读"),
              Text::tr("需要优先处理"),
              QStringLiteral("system:unread"),
              {},
              countOf(counts, Key::unread),
              systemSelected(selection, Key::unread)});
  out.append({item,
              QStringLiteral("reply_all"),
              Text::tr("我未回复"),
              Text::tr("最后一条来自对方"),
              QStringLiteral("system:pending_reply"),
              {},
              countOf(counts, Key::pendingReply),
              systemSelected(selection, Key::pendingReply)});
  out.append({item,
              QStringLiteral("heart"),
              Text::tr("互关好友"),
              Text::tr("更高关系强度"),
              QStringLiteral("system:mutual_follow"),
              {},
              countOf(counts, Key::mutualFollow),
              systemSelected(selection, Key::mutualFollow)});
  if (!groups.isEmpty()) {
    out.append({QStringLiteral("divider")});
    out.append({QStringLiteral("section"), {}, Text::tr("自定义分组")});
    for (const ConversationGroup &g : groups) {
      MenuItem m{QStringLiteral("group"), {}, g.name, {}, QStringLiteral("custom:") + g.id, g.color};
      // A group with no conversations gets no count, unlike the system rows, which keep a stored
      // 0.
      if (g.count > 0) m.count = g.count;
      // The type is compared as well as the id, so an id left in a selection of another type does
      // not mark the row.
      m.selected = selection.type == ConversationFilterSelectionType::custom && selection.customGroupId == g.id;
      out.append(m);
    }
  }
  out.append({QStringLiteral("divider")});
  out.append({QStringLiteral("section"), {}, Text::tr("快捷操作")});
  // An active search offers edit, shown as selected, and clear; without one there is a single
  // search entry. Both variants of the search entry answer "action:search".
  if (!search.isEmpty()) {
    out.append({item,
                QStringLiteral("search"),
                Text::tr("编辑搜索"),
                Text::tr("当前：%1").arg(search),
                QStringLiteral("action:search"),
                {},
                {},
                true});
    out.append({item, QStringLiteral("close"), Text::tr("清空搜索"), Text::tr("移除当前搜索条件"),
                QStringLiteral("action:clear_search")});
  } else {
    out.append({item, QStringLiteral("search"), Text::tr("搜索会话"), Text::tr("按昵称、UID、最近消息搜索"),
                QStringLiteral("action:search")});
  }
  out.append({item, QStringLiteral("create_new_folder"), Text::tr("新建分组"), Text::tr("创建客服私有分组"),
              QStringLiteral("action:create_group")});
  return out;
}

quint32 parseMenuColor(const QString &text) {
  QString hex = text.trimmed();
  if (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
  // Runs after the "#" is gone, so "#5B8FF9" becomes "FF5B8FF9". Other lengths get no alpha added:
  // "abc" is read as 0x00000ABC.
  if (hex.size() == 6) hex.prepend(QLatin1String("FF"));
  if (hex.isEmpty()) return kDefaultGroupColor;
  // Checks each character before the text is cut, so a bad character among leading digits that
  // would be dropped still gives the default. It also rejects a "0x" prefix, which toUInt accepts
  // in base 16.
  for (const QChar c : hex)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
      return kDefaultGroupColor;
  // Only the lowest 32 bits count: the last eight digits.
  if (hex.size() > 8) hex = hex.right(8);
  bool ok = false;
  // At most eight hexadecimal digits are left here, which fit in 32 bits; a longer number would
  // make toUInt fail. "12FF5B8FF9" was cut to "FF5B8FF9".
  const quint32 v = hex.toUInt(&ok, 16);
  return ok ? v : kDefaultGroupColor;
}

QList<ContextEntry> contextMenuEntries(const ContextMenuInput &in) {
  const Conversation &c = in.conversation;
  QList<ContextEntry> out;
  const QString item = QStringLiteral("item");
  const QString divider = QStringLiteral("divider");
  // Only the kind is set; the card's name, line and chips come from contextHeader.
  out.append({QStringLiteral("header")});
  out.append({divider});
  out.append({item,
              QStringLiteral("open"),
              QStringLiteral("open_in_new"),
              QStringLiteral("primary"),
              Text::tr("打开会话"),
              {},
              QStringLiteral("Enter")});
  out.append({item, QStringLiteral("togglePin"), QStringLiteral("push_pin"), QStringLiteral("tertiary"),
              c->isPinned ? Text::tr("取消顶置") : Text::tr("顶置会话")});
  // Entries that do not apply are disabled rather than left out, so the fixed part of the menu
  // keeps its order.
  out.append({item,
              QStringLiteral("markRead"),
              QStringLiteral("mark_chat_read"),
              QStringLiteral("secondary"),
              Text::tr("标记已读"),
              {},
              {},
              c->unreadCount >= 1});
  out.append({item,
              QStringLiteral("refreshProfile"),
              QStringLiteral("refresh"),
              QStringLiteral("teal"),
              Text::tr("刷新用户资料"),
              {},
              QStringLiteral("F5"),
              !in.accountId.trimmed().isEmpty()});
  // The current group counts too, because its removal entry is offered even when the group list is
  // empty.
  if (!in.groups.isEmpty() || in.currentGroup) out.append({divider});
  if (!in.groups.isEmpty()) {
    out.append({QStringLiteral("caption"), {}, {}, QStringLiteral("muted"), Text::tr("移动到分组")});
    for (const ConversationGroup &g : in.groups) {
      const bool current = in.currentGroup && in.currentGroup->id == g.id;
      // The colour passes through parseMenuColor, so bad text becomes the default blue. Padding to
      // eight digits keeps a low alpha: 0x00000ABC gives "#00000ABC" and not "#ABC".
      out.append({item, QStringLiteral("assign:") + g.id,
                  current ? QStringLiteral("check_circle") : QStringLiteral("folder_open"),
                  QLatin1Char('#') +
                      QString::number(parseMenuColor(g.color), 16).rightJustified(8, QLatin1Char('0')).toUpper(),
                  g.name, Text::tr("%1 条").arg(g.count)});
    }
  }
  if (in.currentGroup) {
    out.append({item, QStringLiteral("removeGroup"), QStringLiteral("folder_off"), QStringLiteral("error"),
                Text::tr("从当前分组移出"), in.currentGroup->name});
  }
  out.append({divider});
  // The same test by which contextHeader shows "@" and the handle, so the copy entry is enabled
  // exactly when the header has a handle.
  const bool hasHandle = in.profile && !in.profile->uniqueId.trimmed().isEmpty();
  out.append({item, QStringLiteral("copyConversationId"), QStringLiteral("content_copy"), QStringLiteral("muted"),
              Text::tr("复制会话 ID")});
  out.append(
      {item, QStringLiteral("copyUid"), QStringLiteral("badge"), QStringLiteral("muted"), Text::tr("复制用户 UID")});
  out.append({item,
              QStringLiteral("copyHandle"),
              QStringLiteral("alternate_email"),
              QStringLiteral("muted"),
              Text::tr("复制用户标识"),
              {},
              {},
              hasHandle});
  out.append({divider});
  out.append({item,
              QStringLiteral("deleteConversation"),
              QStringLiteral("delete"),
              QStringLiteral("error"),
              Text::tr("删除会话"),
              Text::tr("仅删除当前账号视图"),
              {},
              in.canDelete});
  return out;
}

ContextHeader contextHeader(const Conversation &c, const std::optional<ChatUserProfileSnapshot> &profile) {
  ContextHeader h;
  const QString display = profile ? profile->displayName.trimmed() : QString();
  // The profile's display name comes first, then the conversation's user name, then the
  // placeholder. Each is trimmed, so a name of spaces falls through to the next.
  h.name = display.isEmpty() ? c->userName.trimmed() : display;
  if (h.name.isEmpty()) h.name = Text::tr("未命名会话");
  const QString handle = profile ? profile->uniqueId.trimmed() : QString();
  h.line = handle.isEmpty() ? Text::tr("会话 ID: %1").arg(c->id) : QStringLiteral("@") + handle;
  if (c->unreadCount > 0) h.chips.append({Text::tr("未读 %1").arg(c->unreadCount), QStringLiteral("error")});
  if (c->isPinned) h.chips.append({Text::tr("已顶置"), QStringLiteral("amber")});
  if (profile && profile->isDeactivated) h.chips.append({Text::tr("已注销"), QStringLiteral("error")});
  return h;
}

}  // namespace conv_list
