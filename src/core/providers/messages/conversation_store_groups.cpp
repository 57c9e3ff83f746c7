// The conversation store's custom groups and system counts: membership read from the
// conversation meta, the refresh, the meta kept in step with the group list, the local
// recounts and the operator's group actions (reorder and collapse with rollback).
#include <QSet>
#include <algorithm>

#include "core/json/chat_readers.h"
#include "core/models/ws_message.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {

// A map, or a JSON text holding one, as a map of its own (empty otherwise).
json::object decodedMap(const json::value *v) { return *chat_json::asMap(v); }

// Writes to out only on success, so callers may pre-set it. Surrounding spaces are tolerated: " 42
// " gives 42, while "", "0", "-3", "12a" and a number too large for 64 bits all return false.
bool positiveInteger(const QString &text, qint64 *out) {
  bool ok = false;
  const qint64 n = text.trimmed().toLongLong(&ok);
  if (!ok || n < 1) return false;
  *out = n;
  return true;
}

}  // namespace

// Returns nothing when the conversation has no meta or its custom_group is not an object. The
// custom group recount relies on this to pass over ungrouped conversations.
std::optional<ConversationCustomGroupSummary> ConversationStore::getConversationCustomGroupSummary(
    const QString &conversationId) const {
  const json::object *meta = _state.records.meta(conversationId.trimmed());
  if (!meta) return std::nullopt;
  const json::object *group = json::asObject(json::find(*meta, "custom_group"));
  if (!group) return std::nullopt;
  return ConversationCustomGroupSummary::fromJson(*group);
}

QList<ConversationSystemGroupKey> ConversationStore::getConversationSystemGroups(const QString &conversationId) const {
  QList<ConversationSystemGroupKey> keys;
  const json::object *meta = _state.records.meta(conversationId.trimmed());
  if (!meta) return keys;
  const json::array *list = json::asArray(json::find(*meta, "system_groups"));
  if (!list) return keys;
  // Values that map to no known system group are skipped, and a value listed twice is returned
  // twice.
  for (const json::value &v : *list)
    if (auto key = systemGroupKeyFromValue(json::text(&v))) keys.append(*key);
  return keys;
}

// Fills the counts on demand, which is why it is not const. Once an account is active, a recount
// stores a zero for each known key, so later calls reuse it. With no active account the hash stays
// empty and each call tries again.
QHash<ConversationSystemGroupKey, qint64> ConversationStore::getConversationSystemGroupCounts() {
  if (_state.systemGroupCounts.isEmpty()) recomputeConversationSystemGroupCountsFromCache();
  return _state.systemGroupCounts;
}

// Only the active account is trimmed here, so the caller must pass a key that is already trimmed.
// An empty key matches when no account is active.
bool ConversationStore::isConversationGroupsRefreshCurrent(const QString &accountId) const {
  return !_state.disposed && accountId == _state.activeAccountId.value_or(QString()).trimmed();
}

namespace {
QCoro::Task<void> awaitDone(std::shared_ptr<SharedDone> pending) { co_await SharedDone::wait(std::move(pending)); }
}  // namespace

// Not a coroutine: the key is taken and the refresh registered before the caller's first wait.
QList<ConversationGroup> ConversationStore::readConversationGroups(const json::array &list) const {
  // Builds the list apart from the state, so a throw on a bad element leaves the groups already
  // held untouched. The result comes back sorted.
  QList<ConversationGroup> groups;
  groups.reserve(list.size());
  for (const json::value &v : list) {
    const json::object *o = v.if_object();
    if (!o) throw AppException(QStringLiteral("分组数据格式无效"));
    ConversationGroup g = ConversationGroup::fromJson(*o);
    // A collapse choice made here wins over the value in the payload, so a refresh that lands
    // before the server has stored the choice does not flip the group back.
    if (auto it = _state.groupCollapseOverrides.constFind(g.id); it != _state.groupCollapseOverrides.constEnd())
      g.isCollapsed = *it;
    groups.append(g);
  }
  sortConversationGroups(groups);
  return groups;
}

void ConversationStore::replaceSystemGroupCounts(const json::object &counts) {
  // Clearing first drops the keys the payload no longer names. If nothing recognisable is left,
  // the hash stays empty and the next getConversationSystemGroupCounts counts from the cache
  // instead.
  _state.systemGroupCounts.clear();
  for (const auto &entry : counts)
    if (const auto key = systemGroupKeyFromValue(json::toQString(entry.key()).trimmed()))
      _state.systemGroupCounts.insert(*key, group_json::readInt(&entry.value()));
}

// True only for a custom filter whose group id is not in the current list. Both callers run it
// after the new list is in place, then fall back to the filter for all conversations.
bool ConversationStore::filterNamesMissingGroup() const {
  const ConversationFilterSelection &filter = _state.filterSelection;
  if (filter.type != ConversationFilterSelectionType::custom) return false;
  for (const ConversationGroup &g : _state.conversationGroups)
    if (g.id == filter.customGroupId.value_or(QString())) return false;
  return true;
}

// Callers asking for the same key while a refresh is running join that run instead of sending a
// second request. Without an argument the key is the active account, and an empty key is a valid
// entry of its own.
QCoro::Task<void> ConversationStore::refreshConversationGroups(std::optional<QString> accountId) {
  QString key = accountId ? *accountId : _state.activeAccountId.value_or(QString());
  key = key.trimmed();
  std::shared_ptr<SharedDone> pending = _state.groupRefreshesInFlight.value(key);
  if (!pending) {
    pending = std::make_shared<SharedDone>();
    // Must come before the run starts. A QCoro task runs at once up to its first suspension, and
    // with no operator signed in it finishes right there. An entry inserted afterwards would never
    // be removed, and later refreshes of this key would only wait on a finished run.
    _state.groupRefreshesInFlight.insert(key, pending);
    runDetached(runGroupRefresh(key, pending), QStringLiteral("messages.groups"));
  }
  return awaitDone(std::move(pending));
}

// Runs detached and reports only through done. Standard exceptions from the request or the parsing
// are logged and not passed on, so the waiters are released on failure too and cannot tell it from
// success.
QCoro::Task<void> ConversationStore::runGroupRefresh(QString key, std::shared_ptr<SharedDone> done) {
  QPointer<MessageProvider> owner(&_facade);
  MessageState &s = _state;
  // Kept to notice, after the request, that the operator changed meanwhile, even if the account
  // key is still the same.
  const quint64 authRevision = s.authRevision;
  auto finish = [&]() {
    if (owner) {
      // The entry is removed only if it is still this run's own, so a newer refresh registered
      // under the same key keeps its place.
      auto it = s.groupRefreshesInFlight.constFind(key);
      if (it != s.groupRefreshesInFlight.constEnd() && *it == done) s.groupRefreshesInFlight.remove(key);
    }
    done->complete(true);
  };
  // With no operator signed in there is nothing to request, so the groups and counts are emptied
  // locally and the waiters released.
  if (s.authUserId.trimmed().isEmpty()) {
    if (isConversationGroupsRefreshCurrent(key)) {
      s.conversationGroups = {};
      s.systemGroupCounts.clear();
      notify();
    }
    finish();
    co_return;
  }
  notify();
  try {
    // Built before the co_await: GCC 12 destroys a conditional's temporary inside a co_await
    // expression twice.
    std::optional<QString> account;
    if (!key.isEmpty()) account = key;
    const json::object data = co_await _facade.api().getCSConversationGroups(std::move(account));
    // A reply for another account, another operator or a disposed store changes nothing.
    if (!alive(owner) || authRevision != s.authRevision || !isConversationGroupsRefreshCurrent(key)) {
      if (owner) finish();
      else done->complete(true);
      co_return;
    }
    const json::array *list = json::asArray(json::find(data, "groups"));
    // A reply without a groups array counts as an empty list. A malformed element throws before
    // the assignment, so the old groups, counts and metas all stay.
    s.conversationGroups = list ? readConversationGroups(*list) : QList<ConversationGroup>();
    if (const json::object *counts = json::asObject(json::find(data, "system_counts")))
      replaceSystemGroupCounts(*counts);
    else
      s.systemGroupCounts.clear();
    // The list from the server is complete, so metas naming a group absent from it are cleared.
    syncConversationMetaWithConversationGroups(s.conversationGroups, true);
    const QString active = s.activeAccountId.value_or(QString()).trimmed();
    // Skipped when no conversations are cached for the account: a tally over nothing would
    // overwrite the counts just read with zeros.
    if (!s.accountConversations.value(active).isEmpty()) recomputeConversationCustomGroupCountsFromCache();
    if (filterNamesMissingGroup()) {
      // The filter is reset before the wait so that the snapshot rebuilt afterwards no longer
      // selects by a group that is gone.
      s.filterSelection = ConversationFilterSelection::all();
      co_await persistConversationGroupingState();
      if (!alive(owner)) {
        if (owner) finish();
        else done->complete(true);
        co_return;
      }
      if (!active.isEmpty()) refreshVisibleConversationSnapshotForAccount(active);
    }
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "刷新会话分组失败: " + exceptionText(e);
  }
  // With the provider gone the references into the state dangle, so only the shared done may still
  // be touched.
  if (!owner) {
    done->complete(true);
    co_return;
  }
  // Checked again because saving the filter may have suspended, and the account or operator can
  // change during that wait.
  if (isConversationGroupsRefreshCurrent(key) && authRevision == s.authRevision) notify();
  finish();
}

namespace {

// Whether two group lists give every conversation's meta the same custom group (the count,
// which no meta holds, aside).
bool sameGroupsForMeta(const QList<ConversationGroup> &a, const QList<ConversationGroup> &b) {
  // The ranges are compared with both ends, so lists of different length differ. Order counts too:
  // the same groups in another order lead to a full walk, which costs time but misses nothing.
  return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const ConversationGroup &x, const ConversationGroup &y) {
    return x.id == y.id && x.name == y.name && x.color == y.color && x.sortOrder == y.sortOrder &&
           x.isCollapsed == y.isCollapsed;
  });
}

}  // namespace

// Matches each meta's custom_group to the list by id. A known group with different details is
// rewritten, and an unknown one is cleared only when clearMissingGroups is set. The closing
// recount works on the state's own list, not on the argument, so callers store the new list first.
void ConversationStore::syncConversationMetaWithConversationGroups(const QList<ConversationGroup> &groups,
                                                                   bool clearMissingGroups) {
  // After a walk with the same groups (one that cleared the unknown ones, when this one
  // does), only the metas written since can disagree with them: a refresh of the groups
  // after each message walks those, not every conversation held.
  ConversationRecords::GroupSync &sync = _state.records.groupSync();
  // For example, a pass without clearing may leave unknown groups behind, so a following pass that
  // clears must walk everything even when the groups are identical.
  const bool onlyWritten =
      sync.groups && sameGroupsForMeta(*sync.groups, groups) && (sync.clearedMissing || !clearMissingGroups);
  // The set is emptied on both paths, since a full walk covers the written conversations as well.
  const QSet<QString> written = std::exchange(sync.written, {});
  if (!onlyWritten) {
    sync.groups = groups;
    sync.clearedMissing = clearMissingGroups;
  }
  ConversationRecords::Table &records = _state.records.all();
  QHash<QString, const ConversationGroup *> byId;
  // The pointers lead into the caller's list, which may be the state's own. They hold because that
  // list is not changed until the walk is over.
  for (const ConversationGroup &g : groups) byId.insert(g.id, &g);
  bool replaced = false;
  const auto syncMeta = [&](json::object &meta) {
    // Most rows have no group: read in place, the row's group is copied only where it is
    // a text to decode.
    const json::value *held = json::find(meta, "custom_group");
    if (!held || held->is_null()) return;
    const chat_json::MapRef group = chat_json::asMap(held);
    if (group.empty()) return;
    const QString id = group_json::readText(group.find("id"));
    if (id.isEmpty()) return;
    const ConversationGroup *g = byId.value(id);
    if (g) {
      // Comparing first leaves matching metas unwritten and avoids a needless recount. If a group
      // goes from "A" to "B", the name differs and the whole custom_group is replaced.
      const bool matches = group_json::readText(group.find("name")) == g->name &&
                           group_json::readText(group.find("color")) == g->color &&
                           chat_json::parseInt(group.find("sort_order"), 0) == g->sortOrder &&
                           chat_json::parseBool(group.find("is_collapsed")) == g->isCollapsed;
      if (matches) return;
      // The existing group_meta may be a map or a JSON text. Working on a decoded copy keeps its
      // other keys and stores it back as a map.
      json::object groupMeta = decodedMap(json::find(meta, "group_meta"));
      groupMeta["has_custom_group"] = true;
      groupMeta["is_manual_grouped"] = true;
      meta["custom_group"] = g->toMetaJson();
      meta["group_meta"] = std::move(groupMeta);
      replaced = true;
    } else if (clearMissingGroups) {
      json::object groupMeta = decodedMap(json::find(meta, "group_meta"));
      groupMeta["has_custom_group"] = false;
      groupMeta["is_manual_grouped"] = false;
      // The null makes later passes leave this meta at the first check.
      meta["custom_group"] = nullptr;
      meta["group_meta"] = std::move(groupMeta);
      replaced = true;
    }
  };
  if (onlyWritten) {
    // A conversation written earlier may have no record or no meta by now, and is then passed
    // over.
    for (const QString &id : written)
      if (ConversationRecord *r = _state.records.find(id); r && r->meta) syncMeta(*r->meta);
  } else {
    for (auto it = records.begin(); it != records.end(); ++it)
      if (it->meta) syncMeta(*it->meta);
  }
  // Changed metas can move conversations in or out of groups, so the counts must follow.
  if (replaced) recomputeConversationCustomGroupCountsFromCache();
}

// Tallies the active account's conversations by group id. With three conversations, two in group 5
// and one ungrouped, group 5 gets 2 and the other groups get 0. Ids not in the group list are
// tallied but reach no group. With no active account each count becomes 0.
void ConversationStore::recomputeConversationCustomGroupCountsFromCache() {
  if (_state.conversationGroups.isEmpty()) return;
  QHash<QString, qint64> tally;
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty()) {
    // Read through a const list: a walk over the returned copy as a mutable list would copy it.
    const QList<Conversation> rows = getAllConversationsByAccount(active);
    for (const Conversation &c : rows)
      if (auto summary = getConversationCustomGroupSummary(conv::id(c)); summary && !summary->id.isEmpty())
        ++tally[summary->id];
  }
  for (ConversationGroup &g : _state.conversationGroups) g = g.copyWith(std::nullopt, std::nullopt, tally.value(g.id));
}

void ConversationStore::recomputeConversationSystemGroupCountsFromCache() {
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (active.isEmpty()) {
    _state.systemGroupCounts.clear();
    return;
  }
  QHash<ConversationSystemGroupKey, qint64> counts;
  // Zeros for the known keys keep the hash from being empty, which
  // getConversationSystemGroupCounts would take as not yet counted.
  for (ConversationSystemGroupKey key : allSystemGroupKeys()) counts.insert(key, 0);
  const QList<Conversation> rows = getAllConversationsByAccount(active);
  for (const Conversation &c : rows) {
    const json::object *meta = _state.records.meta(conv::id(c));
    if (!meta) continue;
    const json::array *list = json::asArray(json::find(*meta, "system_groups"));
    if (!list) continue;
    // A conversation adds one to each system group it names, so the totals can exceed the number
    // of conversations. The text must match the wire value exactly, as it is not trimmed here.
    for (const json::value &v : *list) {
      const QString t = json::text(&v);
      for (ConversationSystemGroupKey key : allSystemGroupKeys())
        if (systemGroupWireValue(key) == t) ++counts[key];
    }
  }
  _state.systemGroupCounts = counts;
}

// ---- group actions --------------------------------------------------------------------------------

QCoro::Task<void> ConversationStore::createConversationGroup(QString name, QString color) {
  // The provider may be destroyed during a wait, so owner is checked after each one before members
  // are used. If the request throws, the caller gets the exception and no refresh is made.
  QPointer<MessageProvider> owner(&_facade);
  co_await _facade.api().createCSConversationGroup(color, name);
  if (!alive(owner)) co_return;
  co_await refreshConversationGroups();
}

// The collapsed state is passed as not given, so this call carries only the name and color.
QCoro::Task<void> ConversationStore::updateConversationGroup(QString groupId, QString name, QString color) {
  QPointer<MessageProvider> owner(&_facade);
  co_await _facade.api().updateCSConversationGroup(groupId, name, color, std::nullopt);
  if (!alive(owner)) co_return;
  co_await refreshConversationGroups();
}

QCoro::Task<void> ConversationStore::deleteConversationGroup(QString groupId) {
  QPointer<MessageProvider> owner(&_facade);
  co_await _facade.api().deleteCSConversationGroup(groupId);
  if (!alive(owner)) co_return;
  // Resetting and saving the filter before the refresh means the refresh no longer finds a filter
  // naming a missing group. The id is trimmed for this comparison only.
  if (_state.filterSelection.type == ConversationFilterSelectionType::custom &&
      _state.filterSelection.customGroupId.value_or(QString()) == groupId.trimmed()) {
    _state.filterSelection = ConversationFilterSelection::all();
    co_await persistConversationGroupingState();
    if (!alive(owner)) co_return;
  }
  co_await refreshConversationGroups();
  if (!alive(owner)) co_return;
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  // Runs after the refresh, so the conversations are reloaded against the new group list.
  if (!active.isEmpty()) co_await loadConversations(active);
}

QCoro::Task<void> ConversationStore::assignConversationToGroup(Conversation conversation, QString groupId) {
  QPointer<MessageProvider> owner(&_facade);
  qint64 account = 0;
  // The account is sent as a number, so an empty, zero or non-numeric id is refused before any
  // request is made.
  if (!positiveInteger(conv::accountId(conversation), &account))
    throw AppException(QStringLiteral("会话账号参数无效，无法移动到分组"));
  json::array members{json::object{{"account_id", account}, {"conversation_id", json::str(conv::id(conversation).trimmed())}}};
  co_await _facade.api().assignCSConversationGroupMembers(groupId, std::move(members));
  if (!alive(owner)) co_return;
  co_await refreshConversationGroups();
  if (!alive(owner)) co_return;
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty()) co_await loadConversations(active);
}

QCoro::Task<void> ConversationStore::removeConversationFromGroup(Conversation conversation, QString groupId) {
  QPointer<MessageProvider> owner(&_facade);
  qint64 account = 0;
  if (!positiveInteger(conv::accountId(conversation), &account))
    throw AppException(QStringLiteral("会话账号参数无效，无法移出分组"));
  // The account goes out in its parsed form, so " 007 " is sent as "7".
  co_await _facade.api().removeCSConversationGroupMember(QString::number(account), conv::id(conversation), groupId);
  if (!alive(owner)) co_return;
  co_await refreshConversationGroups();
  if (!alive(owner)) co_return;
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty()) co_await loadConversations(active);
}

// Shows the new order at once and sends it afterwards. On any failure, including a group id that
// is not a positive number, the old list and metas are put back and the exception goes on to the
// caller.
QCoro::Task<void> ConversationStore::reorderConversationGroups(QString movedGroupId, QString targetGroupId) {
  QPointer<MessageProvider> owner(&_facade);
  movedGroupId = movedGroupId.trimmed();
  targetGroupId = targetGroupId.trimmed();
  if (movedGroupId.isEmpty() || targetGroupId.isEmpty() || movedGroupId == targetGroupId) co_return;
  const std::optional<QList<ConversationGroup>> moved =
      conversationGroupsAfterMove(_state.conversationGroups, movedGroupId, targetGroupId);
  // No result means there is no move to make, so nothing is shown or sent.
  if (!moved) co_return;
  const QList<ConversationGroup> next = *moved;
  const QList<ConversationGroup> previous = _state.conversationGroups;
  _state.conversationGroups = next;
  // A local move says nothing about groups missing from the list, so metas with unknown groups are
  // left alone.
  syncConversationMetaWithConversationGroups(next, false);
  notify();
  try {
    json::array body;
    for (int i = 0; i < next.size(); ++i) {
      qint64 id = 0;
      if (!positiveInteger(next.at(i).id, &id)) throw AppException(QStringLiteral("分组 ID 无效，无法更新排序"));
      // The whole order is sent, not just the moved group, with positions counted from 1: ids 7,
      // 3, 9 go out with sort_order 1, 2, 3.
      body.push_back(json::object{{"id", id}, {"sort_order", i + 1}});
    }
    co_await _facade.api().reorderCSConversationGroups(std::move(body));
  } catch (...) {
    if (alive(owner)) {
      _state.conversationGroups = previous;
      syncConversationMetaWithConversationGroups(previous, false);
      notify();
    }
    throw;
  }
}

// Applies the collapse locally, saves it, then tells the server. If the server call fails, the
// override, the list and the metas return to their former state, and the caller still gets the
// error.
QCoro::Task<void> ConversationStore::setConversationGroupCollapsed(QString groupId, bool collapsed) {
  QPointer<MessageProvider> owner(&_facade);
  groupId = groupId.trimmed();
  if (groupId.isEmpty()) co_return;
  const auto previousOverride = _state.groupCollapseOverrides.constFind(groupId);
  // Three cases are kept apart: no override, true and false. Rollback needs this to remove an
  // entry that was not there before. The value is copied now because the insert below can
  // invalidate the iterator.
  const std::optional<bool> hadOverride =
      previousOverride == _state.groupCollapseOverrides.constEnd() ? std::nullopt : std::optional<bool>(*previousOverride);
  // A cheap shared copy: the loop below detaches the state's list when it writes, so this one
  // keeps the old values.
  const QList<ConversationGroup> previous = _state.conversationGroups;
  _state.groupCollapseOverrides.insert(groupId, collapsed);
  for (ConversationGroup &g : _state.conversationGroups)
    if (g.id == groupId) g = g.copyWith(std::nullopt, collapsed);
  syncConversationMetaWithConversationGroups(_state.conversationGroups, false);
  co_await persistConversationGroupingState();
  if (!alive(owner)) co_return;
  notify();
  // The exception is held here because the rollback has to co_await, which C++ forbids inside a
  // catch block.
  std::exception_ptr failure;
  try {
    co_await _facade.api().updateCSConversationGroup(groupId, std::nullopt, std::nullopt, collapsed);
  } catch (...) {
    failure = std::current_exception();
  }
  // With the provider gone there is no state left to roll back, so the failure is only passed on.
  if (!failure || !alive(owner)) {
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
  if (hadOverride)
    _state.groupCollapseOverrides.insert(groupId, *hadOverride);
  else
    _state.groupCollapseOverrides.remove(groupId);
  _state.conversationGroups = previous;
  syncConversationMetaWithConversationGroups(previous, false);
  // The choice was already saved before the request, so the rollback must be saved too, or the
  // rejected state would stay in storage.
  co_await persistConversationGroupingState();
  if (alive(owner)) notify();
  try {
    // Rethrown here only to read its text for the log.
    std::rethrow_exception(failure);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "同步分组折叠态失败，已回滚本地状态: " + exceptionText(e);
  }
  std::rethrow_exception(failure);
}

// Applies a pushed group list in one go, without waiting, so no checks for a destroyed provider
// are needed. An event without a groups array is ignored entirely, including any system counts it
// carries.
void ConversationStore::handleCSConversationGroupsUpdated(const WSMessage &message) {
  if (_state.disposed) return;
  const json::object &p = message.payloadObject();
  const json::array *list = json::asArray(json::find(p, "groups"));
  if (!list) return;
  // Read whole before anything changes: an element that is no map fails the event.
  const QList<ConversationGroup> groups = readConversationGroups(*list);
  _state.conversationGroups = groups;
  syncConversationMetaWithConversationGroups(groups, true);
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty() && !_state.accountConversations.value(active).isEmpty())
    recomputeConversationCustomGroupCountsFromCache();
  if (filterNamesMissingGroup()) {
    _state.filterSelection = ConversationFilterSelection::all();
    // The handler is not a coroutine, so saving the filter and reloading the conversations run
    // detached, and listeners are notified without waiting for either to complete.
    runDetached(persistConversationGroupingState(), QStringLiteral("messages.groupsEvent"));
    if (!active.isEmpty()) runDetached(_facade.loadConversations(active), QStringLiteral("messages.groupsEvent"));
  }
  // Unlike a refresh, an event without system counts keeps the ones already held.
  if (const json::object *counts = json::asObject(json::find(p, "system_counts"))) replaceSystemGroupCounts(*counts);
  notify();
}
