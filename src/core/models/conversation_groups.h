#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json.h"

// How the conversation list is grouped and filtered.
//
// System groups (unread, pending reply, mutual follow) come from the backend with every
// conversation. Custom groups are the operator's own named, coloured, ordered groups; a
// conversation belongs to at most one. The filter picks all rows, one system group or one
// custom group; its storage form is what the window keeps per operator.

enum class ConversationSystemGroupKey { unread, pendingReply, mutualFollow };

// "unread", "pending_reply", "mutual_follow".
QString systemGroupWireValue(ConversationSystemGroupKey key);
// The key whose wire value equals the trimmed text exactly.
std::optional<ConversationSystemGroupKey> systemGroupKeyFromValue(const QString &text);
const QList<ConversationSystemGroupKey> &allSystemGroupKeys();

// The group records' own value rules (not the loose readers of the message store).
namespace group_json {
// An integer unchanged; another number cut to its integer part; anything else parsed from
// its text as an integer, 0 when that fails (absent gives 0).
qint64 readInt(const json::value *v);
// A boolean unchanged; a number true unless its integer part is 0; anything else true only
// for the trimmed, lower-cased text "true" or "1" ("yes" is false here).
bool readBool(const json::value *v);
// The value as text, trimmed; absent gives "".
QString readText(const json::value *v);
// As readText, but an absent or null colour is the default "#5B8FF9".
QString readColor(const json::value *v);
}  // namespace group_json

struct ConversationGroup {
  QString id;
  QString name;
  QString color;
  qint64 sortOrder = 0;
  bool isCollapsed = false;
  qint64 count = 0;

  static ConversationGroup fromJson(const json::object &o);
  // Only the sort order, the collapsed flag and the count can change.
  ConversationGroup copyWith(std::optional<qint64> sortOrder, std::optional<bool> isCollapsed = {},
                             std::optional<qint64> count = {}) const;
  // The "custom_group" object a conversation's meta holds for this group.
  json::object toMetaJson() const;
};

// Order of the custom groups: sortOrder ascending, then id as text.
void sortConversationGroups(QList<ConversationGroup> &groups);

// The groups after the group `movedId` was dropped on the group `targetId`: the moved group
// takes the target's place (after it when moved down the list, before it when moved up) and
// every group is renumbered 1, 2, 3... in the new order. Nothing (no change) when either id
// is blank or unknown or both are the same group.
std::optional<QList<ConversationGroup>> conversationGroupsAfterMove(const QList<ConversationGroup> &groups,
                                                                    const QString &movedId, const QString &targetId);

struct ConversationCustomGroupSummary {
  QString id;
  QString name;
  QString color;
  static ConversationCustomGroupSummary fromJson(const json::object &o);
};

enum class ConversationFilterSelectionType { all, system, custom };

struct ConversationFilterSelection {
  ConversationFilterSelectionType type = ConversationFilterSelectionType::all;
  std::optional<ConversationSystemGroupKey> systemGroupKey;
  std::optional<QString> customGroupId;

  static ConversationFilterSelection all() { return {}; }
  static ConversationFilterSelection system(ConversationSystemGroupKey key) {
    return {ConversationFilterSelectionType::system, key, std::nullopt};
  }
  static ConversationFilterSelection custom(const QString &groupId) {
    return {ConversationFilterSelectionType::custom, std::nullopt, groupId};
  }

  bool isAll() const { return type == ConversationFilterSelectionType::all; }
  // "all", "system:<wire value>" ("system:" without a key), "custom:<group id>".
  QString storageValue() const;
  // The inverse; anything unreadable (a system value with an unknown key included) is all.
  static ConversationFilterSelection fromStorageValue(const QString &text);
  // "all", "system" or "custom" (the list request's group_filter_type).
  QString typeWireValue() const;
};

// The view scope key: the selection's storage value, "|", the search trimmed and lower-cased.
QString conversationViewScopeKey(const ConversationFilterSelection &selection, const QString &searchQuery);
