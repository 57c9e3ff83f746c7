// The conversation store's visible list: display order, filter and search, the selection
// kept consistent with the list, the operator's list preferences and the local pins.
#include <algorithm>

#include "core/json/chat_readers.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/async.h"
#include "core/utils/app_exception.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {

// A stored text, or none when absent, of another type or when the store cannot be read.
std::optional<QString> readString(ScopedPrefs &prefs, const QString &key) {
  try {
    return prefs.getString(key);
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

// Treats a failed read like a missing value, so the caller's default applies to both.
std::optional<bool> readBool(ScopedPrefs &prefs, const QString &key) {
  try {
    return prefs.getBool(key);
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

// Removes a stored key without waiting for the answer (a failure is the store's to log).
QCoro::Task<void> removeKey(ScopedPrefs &prefs, QString key) { co_await prefs.remove(std::move(key)); }

// QHash iterates in no fixed order, so the keys are sorted first and the same map gives its
// entries in the same order each time.
QString jsonText(const QHash<QString, bool> &map) {
  QStringList keys = map.keys();
  keys.sort();
  json::object o;
  for (const QString &k : keys) o[json::toStd(k)] = map.value(k);
  return QString::fromUtf8(json::serialize(o));
}

}  // namespace

// ---- order and filter ----------------------------------------------------------------------

int ConversationStore::compareConversationDisplayOrder(const Conversation &a, const Conversation &b) {
  // Pinned rows come first, then the more recently active ones; account id and conversation id
  // break ties so that the order does not depend on how the rows arrived. A pinned row last active
  // at 100 stands before an unpinned one at 900, and among unpinned rows 900 stands before 500.
  if (conv::isPinned(a) != conv::isPinned(b)) return conv::isPinned(a) ? -1 : 1;
  const qint64 ta = conv::lastActiveMs(a), tb = conv::lastActiveMs(b);
  if (ta != tb) return ta > tb ? -1 : 1;
  if (const int c = QString::compare(conv::accountId(a), conv::accountId(b)); c != 0) return c;
  return QString::compare(conv::id(a), conv::id(b));
}

namespace {
// The sort functions need a strict "less than", so rows that compare equal must give false here.
bool displayedBefore(const Conversation &a, const Conversation &b) {
  return ConversationStore::compareConversationDisplayOrder(a, b) < 0;
}
}  // namespace

void ConversationStore::sortConversationsInPlace(QList<Conversation> &list) {
  // A list in order already is left as it is: sorting it would still detach it from the
  // copies that share it (the lists' indexes), and those would be built again (a realtime
  // slice into the conversation on top ends with this sort).
  if (std::is_sorted(list.cbegin(), list.cend(), displayedBefore)) return;
  std::stable_sort(list.begin(), list.end(), displayedBefore);
}

void ConversationStore::sortConversationsInPlace(QList<Conversation> &list, ConversationListIndex &index) {
  index.sortRows(list, displayedBefore);  // a list in order is left as it is
}

QList<Conversation> ConversationStore::filterConversationsFromSource(
    const QList<Conversation> &source, std::optional<ConversationFilterSelection> selection,
    std::optional<QString> searchQuery) const {
  // An argument left unset falls back to the store's own filter or query, while a query passed as
  // an empty string turns the search off for this call. A row has to pass both the filter and the
  // query, and the result is a new sorted list.
  if (source.isEmpty()) return {};
  const ConversationFilterSelection filter = selection.value_or(_state.filterSelection);
  const QString query = searchQuery.value_or(_state.searchQuery).trimmed().toLower();
  QList<Conversation> out;
  out.reserve(source.size());
  const QString groupId = filter.customGroupId.value_or(QString()).trimmed();
  for (const Conversation &c : source) {
    if (filter.type == ConversationFilterSelectionType::custom) {
      // A custom filter without a group id matches no row, whereas a system filter without a key
      // lets every row through to the search.
      if (groupId.isEmpty()) continue;
      const auto summary = getConversationCustomGroupSummary(conv::id(c));
      if (!summary || summary->id != groupId) continue;
    } else if (filter.type == ConversationFilterSelectionType::system && filter.systemGroupKey) {
      if (!getConversationSystemGroups(conv::id(c)).contains(*filter.systemGroupKey)) continue;
    }
    if (!query.isEmpty() && !conversationMatchesSearchQuery(c, query)) continue;
    out.append(c);
  }
  sortConversationsInPlace(out);
  return out;
}

// The query must arrive in lower case, since only the fields are lowered here: "Ann" would never
// be found in "ann". The row's own fields are tried first, and the meta is looked up only when
// none of them match.
bool ConversationStore::conversationMatchesSearchQuery(const Conversation &c, const QString &loweredQuery) const {
  if (loweredQuery.isEmpty()) return true;
  auto has = [&loweredQuery](const QString &field) {
    return field.trimmed().toLower().contains(loweredQuery);
  };
  if (has(conv::userName(c)) || has(conv::userId(c)) || has(conv::accountId(c)) || has(conv::lastMessageContent(c)))
    return true;
  const json::object *meta = _state.records.meta(conv::id(c));
  if (!meta) return false;
  for (const char *key : {"participant_username", "participant_nickname", "participant_user_id", "account_username",
                          "account_nickname", "last_message"}) {
    if (has(json::text(json::find(*meta, key)))) return true;
  }
  return false;
}

// Stands for the current filter and query together. Comparing it with the stored
// visibleListScopeKey tells whether the visible list was built for the view that is set now.
QString ConversationStore::buildConversationViewScopeKey() const {
  return conversationViewScopeKey(_state.filterSelection, _state.searchQuery);
}

// ---- the visible list and the selection -------------------------------------------------------

void ConversationStore::applyVisibleConversationSnapshot(const QString &accountId, const QList<Conversation> &rows,
                                                         const QString &scopeKey, bool serverScoped) {
  // These three values describe the list assigned below and must change together with it:
  // getFilteredConversationsByAccount returns the visible list as it is when account and scope key
  // match.
  _state.visibleListAccountId = accountId.trimmed();
  _state.visibleListScopeKey = scopeKey;
  _state.visibleListServerScoped = serverScoped;
  QList<Conversation> copy = rows;
  sortConversationsInPlace(copy);
  _state.conversations = std::move(copy);
}

void ConversationStore::refreshVisibleConversationSnapshotForActiveAccount() {
  MessageState &s = _state;
  const QString active = s.activeAccountId.value_or(QString()).trimmed();
  // Without an active account the list and its description are both emptied, so no later
  // comparison can match an old account or view.
  if (active.isEmpty()) {
    s.conversations = {};
    s.visibleListAccountId.clear();
    s.visibleListScopeKey.clear();
    s.visibleListServerScoped = false;
    return;
  }
  const QString scopeKey = buildConversationViewScopeKey();
  // A server-scoped list for this same account and view is merged with the account's cached rows
  // and filtered again. Rebuilding it from the account's rows alone could lose rows that only the
  // visible list holds.
  if (s.visibleListAccountId == active && s.visibleListScopeKey == scopeKey && s.visibleListServerScoped) {
    const QList<Conversation> merged = mergeConversationLists({s.conversations, s.accountConversations.value(active)});
    applyVisibleConversationSnapshot(active, filterConversationsFromSource(merged), scopeKey, true);
    return;
  }
  // After a change of account, filter or query the list is rebuilt from local rows, and the
  // server-scoped mark is dropped with it.
  applyVisibleConversationSnapshot(active, filterConversationsFromSource(getAllConversationsByAccount(active)), scopeKey,
                                   false);
}

// Rebuilds the visible list and then settles the selection against it, in that order, because the
// selection is looked up in the new list. Accounts other than the active one are ignored, as the
// visible list belongs to the active account.
void ConversationStore::refreshVisibleConversationSnapshotForAccount(const QString &accountId,
                                                                     bool forceDuringRealtimeBatch,
                                                                     const QString &preferredConversationId,
                                                                     bool preserveHidden) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) return;
  // While an event batch runs, the account is only noted as dirty unless the caller forces the
  // refresh. Ten refreshes of one account leave a single entry in the set.
  if (_state.chatEventBatchActive && !forceDuringRealtimeBatch) {
    _state.batchDirtyAccounts.insert(account);
    return;
  }
  if (account != _state.activeAccountId.value_or(QString()).trimmed()) return;
  refreshVisibleConversationSnapshotForActiveAccount();
  syncSelectedConversationAfterVisibleSnapshot(preserveHidden, preferredConversationId);
}

// Looks for the preferred id, or for the current selection when no id is preferred. If that row is
// not listed, the current selection may stay under preserveHidden; otherwise the first ordinary
// row is taken.
void ConversationStore::syncSelectedConversationAfterVisibleSnapshot(bool preserveHidden,
                                                                     const QString &preferredConversationId) {
  MessageState &s = _state;
  if (s.conversations.isEmpty()) {
    // With nothing listed, the old selection survives only if the caller asked to preserve it and
    // named no other conversation.
    const auto kept = preserveHidden && preferredConversationId.trimmed().isEmpty()
                          ? getPreservableSelectedConversationForActiveAccount(QString())
                          : std::nullopt;
    s.selectedConversation = kept;
    return;
  }
  const QString preferred = preferredConversationId.trimmed();
  const QString target =
      !preferred.isEmpty() ? preferred : (s.selectedConversation ? conv::id(*s.selectedConversation).trimmed() : QString());
  if (!target.isEmpty()) {
    for (const Conversation &c : s.conversations) {
      if (conv::id(c) == target) {
        // The selection is replaced even when the id is unchanged, so that it carries the data of
        // the row now in the list.
        s.selectedConversation = c;
        return;
      }
    }
    // A preferred id that is not listed rules out keeping the old selection, because the caller
    // asked for a different conversation.
    if (preferred.isEmpty() && preserveHidden) {
      if (auto kept = getPreservableSelectedConversationForActiveAccount(target)) {
        s.selectedConversation = kept;
        return;
      }
    }
  }
  // Synthetic notification rows are skipped, so a list holding nothing else leaves the selection
  // empty.
  s.selectedConversation.reset();
  for (const Conversation &c : s.conversations) {
    if (!conversation_mapping::isSyntheticNotificationConversation(conv::accountId(c), conv::id(c))) {
      s.selectedConversation = c;
      break;
    }
  }
}

// Returns the selection only if it belongs to the active account and, when an id is given, has
// that id. A blank id accepts whatever is selected.
std::optional<Conversation> ConversationStore::getPreservableSelectedConversationForActiveAccount(
    const QString &conversationId) const {
  const MessageState &s = _state;
  if (!s.selectedConversation) return std::nullopt;
  const QString selectedId = conv::id(*s.selectedConversation).trimmed();
  const QString given = conversationId.trimmed();
  const QString active = s.activeAccountId.value_or(QString()).trimmed();
  if (selectedId.isEmpty() || (!given.isEmpty() && given != selectedId) || active.isEmpty()) return std::nullopt;
  const QString owner = conv::accountId(*s.selectedConversation).trimmed();
  // A selected row without an account is taken to belong to the active one and gets its id; a row
  // of another account is not kept.
  if (owner.isEmpty()) return conv::withAccountId(*s.selectedConversation, active);
  if (owner != active) return std::nullopt;
  return s.selectedConversation;
}

// Hands back the visible list when it already shows this account under the current filter and
// query, and otherwise filters the account's rows afresh. The result can therefore include rows
// from a server-scoped list.
QList<Conversation> ConversationStore::getFilteredConversationsByAccount(const QString &accountId) const {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) return {};
  if (account == _state.activeAccountId.value_or(QString()).trimmed() && _state.visibleListAccountId == account &&
      _state.visibleListScopeKey == buildConversationViewScopeKey())
    return _state.conversations;
  return filterConversationsFromSource(getAllConversationsByAccount(account));
}

// ---- setters and stored preferences ------------------------------------------------------------

QCoro::Task<void> ConversationStore::setConversationFilterSelection(ConversationFilterSelection selection) {
  QPointer<MessageProvider> owner(&_facade);
  // Unlike the search query, the filter is not compared with the old one, so setting the same
  // filter again saves and reloads once more.
  _state.filterSelection = selection;
  co_await reloadForViewChange(owner);
}

QCoro::Task<void> ConversationStore::setConversationSearchQuery(QString query) {
  QPointer<MessageProvider> owner(&_facade);
  query = query.trimmed();
  // The comparison uses trimmed text, so typing a space after "ann" starts no reload.
  if (query == _state.searchQuery) co_return;
  _state.searchQuery = query;
  co_await reloadForViewChange(owner);
}

// Saves the preferences, shows the locally filtered list at once and only then loads from the
// backend. An error of that load reaches whoever awaits the setter.
QCoro::Task<void> ConversationStore::reloadForViewChange(QPointer<MessageProvider> owner) {
  co_await persistConversationGroupingState();
  if (!alive(owner)) co_return;
  // Read after the save was awaited, so an account switch made meanwhile is respected.
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (active.isEmpty()) {
    notify();
    co_return;
  }
  // The open chat stays open while a search or filter hides it (and when nothing matches):
  // narrowing the list is no choice of another conversation.
  refreshVisibleConversationSnapshotForAccount(active, false, {}, true);
  notify();
  co_await loadConversations(active, false, true);
}

QCoro::Task<void> ConversationStore::setConversationGroupTreeExpanded(bool expanded) {
  QPointer<MessageProvider> owner(&_facade);
  if (expanded == _state.groupTreeExpanded) co_return;
  _state.groupTreeExpanded = expanded;
  co_await persistConversationGroupingState();
  if (alive(owner)) notify();
}

// Joins base key and operator id, so "tree" and " 7 " give "tree_7". If either part is empty the
// result is an empty key.
QString ConversationStore::groupingStorageKey(const QString &baseKey, const QString &operatorId) {
  const QString op = operatorId.trimmed();
  if (baseKey.isEmpty() || op.isEmpty()) return {};
  return baseKey + QLatin1Char('_') + op;
}

QCoro::Task<void> ConversationStore::persistConversationGroupingState() {
  // Preferences belong to an operator, so nothing is stored while no one is signed in.
  const QString op = _state.authUserId.trimmed();
  if (op.isEmpty()) co_return;
  const QString filter = _state.filterSelection.storageValue();
  const QString search = _state.searchQuery;
  const bool tree = _state.groupTreeExpanded;
  const QString overrides = jsonText(_state.groupCollapseOverrides);
  // The window's store outlives no window: each write checks that it is still there.
  QPointer<ScopedPrefs> prefs(&_facade.prefs());
  // A failed write skips those after it but leaves the earlier ones stored. The error is only
  // logged, so a view change still goes on to refresh the list.
  try {
    // Each write is awaited; values and keys were taken before the first one, so a switch
    // meanwhile still writes the previous operator's state under that operator's keys.
    co_await prefs->setString(groupingStorageKey(kFilterKey, op), filter);
    if (!prefs) co_return;
    co_await prefs->setString(groupingStorageKey(kSearchKey, op), search);
    if (!prefs) co_return;
    co_await prefs->setBool(groupingStorageKey(kTreeKey, op), tree);
    if (!prefs) co_return;
    co_await prefs->setString(groupingStorageKey(kCollapseKey, op), overrides);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "保存会话分组本地状态失败: " + exceptionText(e);
  }
}

void ConversationStore::loadPersistedConversationGroupingState() {
  const QString op = _state.authUserId.trimmed();
  if (op.isEmpty()) return;
  ScopedPrefs &prefs = _facade.prefs();
  const auto filter = readString(prefs, groupingStorageKey(kFilterKey, op));
  if (filter && !filter->trimmed().isEmpty())
    _state.filterSelection = ConversationFilterSelection::fromStorageValue(*filter);
  _state.searchQuery = readString(prefs, groupingStorageKey(kSearchKey, op)).value_or(QString()).trimmed();
  // A tree state that was never stored or cannot be read counts as expanded.
  _state.groupTreeExpanded = readBool(prefs, groupingStorageKey(kTreeKey, op)).value_or(true);
  const auto overrides = readString(prefs, groupingStorageKey(kCollapseKey, op));
  if (overrides && !overrides->trimmed().isEmpty()) {
    const auto parsed = json::tryParse(overrides->toUtf8());
    // The overrides in memory are cleared only once the text has parsed to a JSON object.
    // Unreadable text is logged, and any other JSON type leaves the map as it is.
    if (!parsed) {
      qCDebug(lcMessages).noquote() << "加载会话分组本地状态失败: invalid JSON";
    } else if (const json::object *o = parsed->if_object()) {
      _state.groupCollapseOverrides.clear();
      for (const auto &entry : *o)
        _state.groupCollapseOverrides.insert(json::toQString(entry.key()), chat_json::parseBool(&entry.value()));
    }
  }
  notify();
}

// ---- pins -----------------------------------------------------------------------------------------

QString ConversationStore::pinKey(const QString &accountId, const QString &conversationId) {
  // The account is part of the key, so the same conversation id under two accounts has two
  // separate pins: account "12" and id "ab" give "12|ab".
  return accountId.trimmed() + QLatin1Char('|') + conversationId.trimmed();
}

// A local override wins over the row's own flag in both directions. The row is returned unchanged
// when it has no override or already agrees with it.
Conversation ConversationStore::applyLocalConversationPinState(const Conversation &c) const {
  if (_state.pinOverrides.isEmpty()) return c;  // no key to make
  const auto it = _state.pinOverrides.constFind(pinKey(conv::accountId(c), conv::id(c)));
  if (it == _state.pinOverrides.constEnd() || *it == conv::isPinned(c)) return c;
  return conv::withPinned(c, *it);
}

// The same conversation can sit in the visible list, in its account's list and in the selection,
// so all three are updated. Both kinds of list are sorted again because the pin is the first sort
// criterion.
void ConversationStore::applyConversationPinOverridesToVisibleState() {
  MessageState &s = _state;
  for (Conversation &c : s.conversations) c = applyLocalConversationPinState(c);
  sortConversationsInPlace(s.conversations);
  for (auto it = s.accountConversations.begin(); it != s.accountConversations.end(); ++it) {
    for (Conversation &c : *it) c = applyLocalConversationPinState(c);
    sortConversationsInPlace(*it);
  }
  if (s.selectedConversation) s.selectedConversation = applyLocalConversationPinState(*s.selectedConversation);
}

// Returns the pin state that now holds, or the current one when the conversation lacks an id or an
// account and no key can be made. A failed save is only logged, so the new state stays in memory
// and is still returned.
QCoro::Task<bool> ConversationStore::toggleConversationPin(Conversation conversation) {
  QPointer<MessageProvider> owner(&_facade);
  if (conv::id(conversation).trimmed().isEmpty() || conv::accountId(conversation).trimmed().isEmpty())
    co_return conv::isPinned(conversation);
  const bool pinned = !conv::isPinned(conversation);
  // Unpinning stores false instead of removing the entry, so it also holds against a row whose own
  // flag says pinned.
  _state.pinOverrides.insert(pinKey(conv::accountId(conversation), conv::id(conversation)), pinned);
  applyConversationPinOverridesToVisibleState();
  co_await savePersistedConversationPinOverrides();
  if (alive(owner)) notify();
  co_return pinned;
}

// Pins are kept per operator: "chat_conversation_pin_override_v1_<operator id>", with the
// owner key of the same suffix. A block written under the unsuffixed keys (one per window)
// is taken over by its owner on sign-in, deleted when it has no owner, and left alone for
// another operator, whose own sign-in takes it over.
QCoro::Task<void> ConversationStore::savePersistedConversationPinOverrides() {
  const QString op = _state.authUserId.trimmed();
  if (op.isEmpty()) co_return;
  QPointer<ScopedPrefs> prefs(&_facade.prefs());
  const QString key = groupingStorageKey(kPinKey, op);
  const QString ownerKey = groupingStorageKey(kPinOwnerKey, op);
  try {
    // An empty map deletes the stored block and its owner. The block goes first, since the loader
    // reads a block without an owner as belonging to no one.
    if (_state.pinOverrides.isEmpty()) {
      co_await prefs->remove(key);
      if (prefs) co_await prefs->remove(ownerKey);
      co_return;
    }
    const QString text = jsonText(_state.pinOverrides);
    // The owner is written before the block for the same reason: if only the first write succeeds,
    // no pins are left behind without an owner, which the loader would delete.
    co_await prefs->setString(ownerKey, op);
    if (prefs) co_await prefs->setString(key, text);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "保存会话置顶状态失败: " + exceptionText(e);
  }
}

void ConversationStore::loadPersistedConversationPinOverrides() {
  const QString op = _state.authUserId.trimmed();
  if (op.isEmpty()) return;
  ScopedPrefs &prefs = _facade.prefs();
  QString key = groupingStorageKey(kPinKey, op);
  QString owner = readString(prefs, groupingStorageKey(kPinOwnerKey, op)).value_or(QString()).trimmed();
  std::optional<QString> stored = readString(prefs, key);
  bool legacy = false;
  // An operator's own block takes precedence; the unsuffixed one is looked at only when that is
  // missing or blank.
  if (!stored || stored->trimmed().isEmpty()) {
    // The window-wide block of before: only its owner takes it.
    const QString legacyOwner = readString(prefs, kPinOwnerKey).value_or(QString()).trimmed();
    const auto legacyText = readString(prefs, kPinKey);
    if (!legacyText || legacyText->trimmed().isEmpty()) return;
    if (legacyOwner.isEmpty()) {
      runDetached(removeKey(prefs, kPinKey), QStringLiteral("messages.pins"));
      return;
    }
    if (legacyOwner != op) return;
    // From here the old block runs through the same owner check and parsing as a suffixed one, and
    // the flag makes sure it is moved to the operator's keys at the end.
    stored = legacyText;
    owner = legacyOwner;
    legacy = true;
  }
  // A suffixed block without an owner is deleted and not applied; one that names another operator
  // is left in place unread.
  if (owner.isEmpty()) {
    runDetached(removeKey(prefs, key), QStringLiteral("messages.pins"));
    return;
  }
  if (owner != op) return;
  const auto parsed = json::tryParse(stored->toUtf8());
  const json::object *o = parsed ? parsed->if_object() : nullptr;
  if (!o) {
    qCDebug(lcMessages).noquote() << "加载会话置顶状态失败: not a JSON object";
    return;
  }
  // The entries are gathered in a separate map that then replaces the old one whole, so text that
  // fails to parse leaves the current pins alone. Blank keys are dropped.
  QHash<QString, bool> overrides;
  for (const auto &entry : *o) {
    const QString k = json::toQString(entry.key()).trimmed();
    if (!k.isEmpty()) overrides.insert(k, chat_json::parseBool(&entry.value()));
  }
  _state.pinOverrides = overrides;
  // Rows loaded before the pins still carry their own flags, so the overrides are applied to them
  // now.
  applyConversationPinOverridesToVisibleState();
  // The save takes its text from _state.pinOverrides, so it must not start before the map has been
  // assigned above.
  if (legacy) {
    runDetached(savePersistedConversationPinOverrides(), QStringLiteral("messages.pins"));
    runDetached(removeKey(prefs, kPinKey), QStringLiteral("messages.pins"));
    runDetached(removeKey(prefs, kPinOwnerKey), QStringLiteral("messages.pins"));
  }
  notify();
}
