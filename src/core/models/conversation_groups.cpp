/*
 * Holds the rules for conversation groups and for the filter chosen over them: their text codes,
 * tolerant reading from JSON, ordering and moving. Group records are read through the group_json
 * helpers, which fall back to a default instead of failing. A filter selection is turned into one
 * text by storageValue and restored by fromStorageValue; conversationViewScopeKey adds the search
 * text to that same form.
 */
#include "core/models/conversation_groups.h"

#include <algorithm>
#include <cmath>
#include <limits>

QString systemGroupWireValue(ConversationSystemGroupKey key) {
  switch (key) {
    case ConversationSystemGroupKey::unread:
      return QStringLiteral("unread");
    case ConversationSystemGroupKey::pendingReply:
      return QStringLiteral("pending_reply");
    case ConversationSystemGroupKey::mutualFollow:
      return QStringLiteral("mutual_follow");
  }
  return {};
}

// Outer spaces are ignored but case is not: " unread " matches, "Unread" does not.
std::optional<ConversationSystemGroupKey> systemGroupKeyFromValue(const QString &text) {
  const QString t = text.trimmed();
  for (ConversationSystemGroupKey key : allSystemGroupKeys())
    if (systemGroupWireValue(key) == t) return key;
  return std::nullopt;
}

// The list that systemGroupKeyFromValue searches; a new key must be added here and to
// systemGroupWireValue to be readable.
const QList<ConversationSystemGroupKey> &allSystemGroupKeys() {
  static const QList<ConversationSystemGroupKey> keys = {ConversationSystemGroupKey::unread,
                                                         ConversationSystemGroupKey::pendingReply,
                                                         ConversationSystemGroupKey::mutualFollow};
  return keys;
}

namespace group_json {

qint64 readInt(const json::value *v) {
  if (!v || v->is_null()) return 0;
  if (v->is_int64()) return v->get_int64();
  // An unsigned value above the signed maximum reads as 0 instead of wrapping to a negative
  // number.
  if (v->is_uint64()) return v->get_uint64() > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(v->get_uint64());
  if (v->is_double()) {
    const double d = v->get_double();
    // The bound lies just under 2^63, about 9.22e18, since converting a double outside the qint64
    // range is undefined. The fraction is cut off: 3.9 gives 3.
    return (std::isfinite(d) && std::fabs(d) < 9.2e18) ? qint64(d) : 0;
  }
  bool ok = false;
  const qint64 n = json::text(v).toLongLong(&ok);
  return ok ? n : 0;
}

bool readBool(const json::value *v) {
  if (!v || v->is_null()) return false;
  if (v->is_bool()) return v->get_bool();
  // Goes through readInt, so 2 and -1 are true, while 0.5 is cut to 0 and reads as false.
  if (v->is_int64() || v->is_uint64() || v->is_double()) return readInt(v) != 0;
  const QString t = json::text(v).toLower();
  return t == QLatin1String("true") || t == QLatin1String("1");
}

QString readText(const json::value *v) {
  if (!v || v->is_null()) return {};
  return json::text(v).trimmed();
}

// The default colour stands in only for a missing or null value; any other value is kept as its
// trimmed text, with no check of its format.
QString readColor(const json::value *v) {
  if (!v || v->is_null()) return QStringLiteral("#5B8FF9");
  return readText(v);
}

}  // namespace group_json

ConversationGroup ConversationGroup::fromJson(const json::object &o) {
  ConversationGroup g;
  g.id = group_json::readText(json::find(o, "id"));
  g.name = group_json::readText(json::find(o, "name"));
  g.color = group_json::readColor(json::find(o, "color"));
  g.sortOrder = group_json::readInt(json::find(o, "sort_order"));
  g.isCollapsed = group_json::readBool(json::find(o, "is_collapsed"));
  g.count = group_json::readInt(json::find(o, "count"));
  return g;
}

ConversationGroup ConversationGroup::copyWith(std::optional<qint64> newSortOrder, std::optional<bool> newCollapsed,
                                              std::optional<qint64> newCount) const {
  ConversationGroup g = *this;
  if (newSortOrder) g.sortOrder = *newSortOrder;
  if (newCollapsed) g.isCollapsed = *newCollapsed;
  if (newCount) g.count = *newCount;
  return g;
}

// Leaves out count, so a group read back from this object has a count of 0.
json::object ConversationGroup::toMetaJson() const {
  return json::object{{"id", json::str(id)},
                      {"name", json::str(name)},
                      {"color", json::str(color)},
                      {"sort_order", sortOrder},
                      {"is_collapsed", isCollapsed}};
}

void sortConversationGroups(QList<ConversationGroup> &groups) {
  std::stable_sort(groups.begin(), groups.end(), [](const ConversationGroup &a, const ConversationGroup &b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
    // Equal sort orders fall back to the id, compared as text, so "10" comes before "9". This
    // gives the same order whatever order the groups arrived in.
    return a.id < b.id;
  });
}

// The moved group takes the target's index. With a, b, c, moving a onto c gives b, c, a, and
// moving c onto a gives c, a, b; it lands after the target when going down and before it when
// going up. Positions come from the list as given, so it should already be in display order.
std::optional<QList<ConversationGroup>> conversationGroupsAfterMove(const QList<ConversationGroup> &groups,
                                                                    const QString &movedId, const QString &targetId) {
  const QString moved = movedId.trimmed();
  const QString target = targetId.trimmed();
  if (moved.isEmpty() || target.isEmpty() || moved == target) return std::nullopt;
  int from = -1, to = -1;
  for (int i = 0; i < groups.size(); ++i) {
    // The from < 0 test keeps the first match if an id occurs twice.
    if (from < 0 && groups.at(i).id == moved) from = i;
    if (to < 0 && groups.at(i).id == target) to = i;
  }
  if (from < 0 || to < 0) return std::nullopt;
  QList<ConversationGroup> next = groups;
  next.move(from, to);
  // The whole list is renumbered from 1, so the sort orders match the new positions without gaps
  // or ties and sorting again keeps them.
  for (int i = 0; i < next.size(); ++i) next[i] = next.at(i).copyWith(i + 1);
  return next;
}

ConversationCustomGroupSummary ConversationCustomGroupSummary::fromJson(const json::object &o) {
  return {group_json::readText(json::find(o, "id")), group_json::readText(json::find(o, "name")),
          group_json::readColor(json::find(o, "color"))};
}

QString ConversationFilterSelection::storageValue() const {
  switch (type) {
    case ConversationFilterSelectionType::all:
      return QStringLiteral("all");
    case ConversationFilterSelectionType::system:
      // Without a key this gives just "system:", which fromStorageValue reads back as all; a
      // custom selection without an id behaves the same way.
      return QStringLiteral("system:") + (systemGroupKey ? systemGroupWireValue(*systemGroupKey) : QString());
    case ConversationFilterSelectionType::custom:
      return QStringLiteral("custom:") + customGroupId.value_or(QString());
  }
  return QStringLiteral("all");
}

ConversationFilterSelection ConversationFilterSelection::fromStorageValue(const QString &text) {
  const QString t = text.trimmed();
  // Both prefixes are seven characters long, hence mid(7): "system:unread" leaves "unread". An
  // unknown key or a blank id falls through to all, so an outdated stored value still yields a
  // usable filter.
  if (t.startsWith(QLatin1String("system:"))) {
    if (auto key = systemGroupKeyFromValue(t.mid(7))) return system(*key);
  }
  if (t.startsWith(QLatin1String("custom:"))) {
    const QString id = t.mid(7).trimmed();
    if (!id.isEmpty()) return custom(id);
  }
  return all();
}

QString ConversationFilterSelection::typeWireValue() const {
  switch (type) {
    case ConversationFilterSelectionType::all:
      return QStringLiteral("all");
    case ConversationFilterSelectionType::system:
      return QStringLiteral("system");
    case ConversationFilterSelectionType::custom:
      return QStringLiteral("custom");
  }
  return QStringLiteral("all");
}

// Searches that differ only in case or outer spaces share a key: the unread filter with " Shoes "
// gives "system:unread|shoes".
QString conversationViewScopeKey(const ConversationFilterSelection &selection, const QString &searchQuery) {
  return selection.storageValue() + QLatin1Char('|') + searchQuery.trimmed().toLower();
}
