// The conversation store: lifecycle, list loading, account snapshots and the list helpers
// other families use. The visible list, filter, search and pins live in
// conversation_store_view.cpp, the groups in conversation_store_groups.cpp, the peer
// profiles in conversation_store_profiles.cpp.
#include "core/providers/messages/conversation_store.h"

#include <QSet>
#include <algorithm>
#include <string_view>

#include "core/json/chat_readers.h"
#include "core/json/compact_object.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/services/api_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

// The keys of a backend conversation row that the chat core reads later; the rest of the
// row is dropped once it is mapped. The kept keys come out in this order.
namespace {
constexpr std::string_view kKeptMetaKeys[] = {
    "conversation_id", "account_id", "participant_user_id", "participant_sec_uid", "participant_username",
    "participant_nickname", "participant_avatar", "conversation_short_id", "conversation_type", "follower_relation",
    "last_message", "last_message_time", "last_message_direction", "last_message_is_self", "account_nickname",
    "account_username", "custom_group", "group_meta", "system_groups", "is_request", "is_approved",
    "conversationShortId", "user_id", "sec_uid", "user_name"};
constexpr int kKeptMetaKeyCount = int(std::size(kKeptMetaKeys));

// The place of `key` among the kept keys, or -1 for a key that is dropped.
int keptMetaKeyRank(std::string_view key) {
  for (int i = 0; i < kKeptMetaKeyCount; ++i)
    if (kKeptMetaKeys[i] == key) return i;
  return -1;
}
}  // namespace

json::object ConversationStore::keptMetaKeys(const json::object &meta) {
  // The kept keys in their order, copied into one compact block (a meta is held for every
  // listed conversation of every account).
  const json::value *found[kKeptMetaKeyCount] = {};
  // Each kept key parks a pointer to its value in the slot of its rank, so the row's own key order
  // stops mattering: account_id read before conversation_id still lands in slot 1, and
  // conversation_id in slot 0.
  for (const auto &entry : meta)
    if (const int rank = keptMetaKeyRank(entry.key()); rank >= 0) found[rank] = &entry.value();
  json::CompactEntry kept[kKeptMetaKeyCount];
  std::size_t count = 0;
  // Slots left null are passed over, so a key the row lacks gets no entry, and `count` bounds the
  // part of `kept` that was filled.
  for (int i = 0; i < kKeptMetaKeyCount; ++i)
    if (found[i]) kept[count++] = {kKeptMetaKeys[i], found[i]};
  return json::compactObject(std::span<const json::CompactEntry>(kept, count));
}

ConversationStore::ConversationStore(MessageProvider &facade, MessageState &state) : _facade(facade), _state(state) {}
ConversationStore::~ConversationStore() {
  releaseProfileRequestTurns();
  delete _letGoReleaseTimer.data();
}

void ConversationStore::notify() { _facade.notifyListeners(); }

// Asked after a co_await, when the facade may have been destroyed or disposed meanwhile. The
// pointer is tested first, so `_state` is not read once the facade is gone.
bool ConversationStore::alive(const QPointer<MessageProvider> &owner) const { return owner && !_state.disposed; }

// ---- operator switch and dispose ------------------------------------------------------------

void ConversationStore::resetPreferencesForOperatorSwitch() {
  // Resets view preferences only. The lists, records and running loads are dealt with by
  // clearConversationStateForAuthSwitch.
  _state.pinOverrides.clear();
  _state.conversationGroups = {};
  _state.groupCollapseOverrides.clear();
  _state.filterSelection = ConversationFilterSelection::all();
  _state.searchQuery.clear();
  _state.groupTreeExpanded = true;
}

void ConversationStore::clearConversationStateForAuthSwitch() {
  MessageState &s = _state;
  // Raised before the clearing: a load that carries an older revision now fails
  // isConversationLoadCurrent, so an answer still on its way for the previous login cannot put its
  // rows into the emptied state.
  ++s.listLoadRevision;
  _links.stopLocalTyping();
  _links.clearRemoteTyping();
  s.activeAccountId.reset();
  s.selectedConversation.reset();
  s.explicitlyOpenedConversationId.clear();
  s.explicitOpenAccountId.clear();
  s.navigationHintAccountId.clear();
  s.navigationHintConversationId.clear();
  clearVisibleListAndNoticeCounts();
  s.accountConversations.clear();
  s.accountConversationsLoadedAtMs.clear();
  s.lastSelectedConversationByAccount.clear();
  s.accountCacheSnapshots.clear();
  s.accountCacheSnapshotOrder.clear();
  s.records = {};
  s.accountRecentMessages.clear();
  s.selectionRevision = 0;
  _links.cancelHistoryRetries();
  s.chatEventBatchActive = false;
  s.batchDirtyAccounts.clear();
  s.batchUnreadAccounts.clear();
  s.batchGroupCountsDirty = false;
  s.batchHadSummary = false;
  s.batchAddedAccountRows = false;
  s.pushedConversationOrder.clear();
  s.pushedConversations.clear();
  s.letGoParts.clear();
  s.letGoWeight = 0;
  s.listLoadsInFlight.clear();
  s.groupRefreshesInFlight.clear();
  cancelConversationOpenLoad();
  _ensuresInFlight.clear();
  // The system counts describe the previous operator's active account.
  s.systemGroupCounts.clear();
  // The list indexes hold shallow copies of the lists emptied above, which would keep the old rows
  // in memory.
  _state.clearListIndexes();
}

// Empties the visible list together with the account, scope key and server flag that describe it,
// since getAllConversationsByAccount trusts those to tell whether the list may stand for an
// account's full one. The notice counts go back to having no value, which is not the same as zero.
// The lists kept per account are left alone, so an account switch can use this too.
void ConversationStore::clearVisibleListAndNoticeCounts() {
  _state.conversations = {};
  _state.visibleListAccountId.clear();
  _state.visibleListScopeKey.clear();
  _state.visibleListServerScoped = false;
  _state.noticeUnreadTotal.reset();
  _state.noticeUnreadSystem.reset();
  _state.noticeUnreadSupervisor.reset();
}

void ConversationStore::clearInFlightForDispose() {
  cancelConversationOpenLoad();
  _state.listLoadsInFlight.clear();
  _state.profileFetchFailedAtMs.clear();
  _state.profileFetchedAtMs.clear();
  releaseProfileRequestTurns();
  _state.clearListIndexes();
}

// ---- list loading -----------------------------------------------------------------------------

bool ConversationStore::isConversationLoadCurrent(std::optional<quint64> revision, const QString &accountId) const {
  // Nothing is current after dispose; short of that, a load without a revision passes. One with a
  // revision must still be the newest and, when it names an account, that account must be the
  // active one: a load started at revision 7 stops counting as soon as another raises it to 8.
  if (_state.disposed) return false;
  if (!revision) return true;
  if (*revision != _state.listLoadRevision) return false;
  const QString account = accountId.trimmed();
  if (!account.isEmpty()) return account == _state.activeAccountId.value_or(QString()).trimmed();
  return true;
}

// Two calls may share a running load only when account, view scope and the treatment of a hidden
// selection all agree. Account A1 with the scope key "all|" and hidden ones kept gives
// "A1|all||preserve".
QString ConversationStore::listLoadKey(const QString &accountId, bool preserveHidden) const {
  return accountId.trimmed() + QLatin1Char('|') + buildConversationViewScopeKey() + QLatin1Char('|') +
         (preserveHidden ? QStringLiteral("preserve") : QStringLiteral("reset"));
}

QCoro::Task<void> ConversationStore::loadConversations(QString accountId, bool markExplicit, bool preserveHidden) {
  MessageState &s = _state;
  accountId = accountId.trimmed();
  if (accountId.isEmpty() || s.disposed) co_return;
  // Set before a running load is joined below, so that load finds the mark when it reaches its end
  // and acts on it for this caller as well.
  if (markExplicit) s.explicitOpenAccountId = accountId;

  const QString key = listLoadKey(accountId, preserveHidden);
  // A load with the same key is joined only while it is the newest and its account is still
  // active. An overtaken one throws its answers away, so waiting for it would leave this caller
  // without a list.
  if (auto it = s.listLoadsInFlight.constFind(key);
      it != s.listLoadsInFlight.constEnd() && s.activeAccountId.value_or(QString()).trimmed() == accountId &&
      it->revision == s.listLoadRevision) {
    co_await SharedDone::wait(it->result);
    co_return;
  }
  // Taking a new revision is also what outdates the loads started earlier.
  const quint64 revision = ++s.listLoadRevision;
  auto done = std::make_shared<SharedDone>();
  // Registered before the load starts, because a load that can reuse a cached list may finish
  // without waiting at all. Its entry has to be there for finishListLoad to remove, or a finished
  // load would stay listed as running.
  s.listLoadsInFlight.insert(key, {revision, done});
  runDetached(runListLoad(accountId, key, revision, preserveHidden, done), QStringLiteral("messages.listLoad"));
  co_await SharedDone::wait(done);
}

void ConversationStore::finishListLoad(const QString &key, quint64 revision, const QString &accountId,
                                       const std::shared_ptr<SharedDone> &done, bool notifyEnd) {
  // An overtaken load must leave `isLoading` as it is: the flag belongs to the newer load by then.
  if (notifyEnd && isConversationLoadCurrent(revision, accountId)) {
    _state.isLoading = false;
    notify();
  }
  // A later load with the same key may have replaced the entry, so it is removed only when it
  // still holds this load's own `done`.
  if (auto it = _state.listLoadsInFlight.constFind(key);
      it != _state.listLoadsInFlight.constEnd() && it->result == done)
    _state.listLoadsInFlight.remove(key);
  // Wakes the callers waiting in loadConversations, after the flag and the entry are settled. The
  // value is true for a failed or overtaken load too: it says that the load ended, not that it
  // worked.
  done->complete(true);
}

// Carries one load from the account switch to the chosen conversation's history: shows a cached
// list if it can, fetches the full list and, for a filter or search, a second one, publishes them
// and settles the selection. A newer load, a dispose or the facade's end can come during any
// co_await, so the state is tested again after each before it is used. While the facade exists, an
// exit goes through finishListLoad, which the waiting callers depend on.
QCoro::Task<void> ConversationStore::runListLoad(QString accountId, QString key, quint64 revision,
                                                 bool preserveHidden, std::shared_ptr<SharedDone> done) {
  QPointer<MessageProvider> owner(&_facade);
  MessageState &s = _state;

  // Step 5: what holds before anything changes.
  const QString previous = s.activeAccountId.value_or(QString()).trimmed();
  const bool switching = !previous.isEmpty() && previous != accountId;
  const bool visibleWasEmpty = s.conversations.isEmpty();
  // Taken on a switch only: when the same account is loaded again its visible list stays up
  // meanwhile. The cached list is unfiltered, so it is not shown while a filter or search is set,
  // as it could hold rows that do not match.
  const QList<Conversation> cached = switching ? s.accountConversations.value(accountId) : QList<Conversation>();
  const bool showCached = !cached.isEmpty() && s.filterSelection.isAll() && s.searchQuery.trimmed().isEmpty();
  const QString selectedId = s.selectedConversation ? conv::id(*s.selectedConversation).trimmed() : QString();
  bool sameAccountSelection = false;
  if (!selectedId.isEmpty()) {
    QString owner = conv::accountId(*s.selectedConversation).trimmed();
    // A selected row that names no account counts as the previous account's. With A1 active,
    // loading A1 again finds a selection of the same account, while loading A2 does not; the
    // probing of Step 22 depends on this.
    if (owner.isEmpty()) owner = previous;
    sameAccountSelection = owner == accountId;
  }

  _links.cancelHistoryRetries();
  cancelConversationOpenLoad();

  if (switching) {
    // Moves the target's snapshot to the young end before the previous account's records are
    // saved. That save may push out the oldest snapshots, and the one about to be restored could
    // be among them.
    if (s.accountCacheSnapshots.contains(accountId)) {
      s.accountCacheSnapshotOrder.removeAll(accountId);
      s.accountCacheSnapshotOrder.append(accountId);
    }
    // Saving comes before restoring, which replaces the live records with the target's or with
    // empty ones.
    saveAccountChatCacheSnapshot(previous);
    restoreAccountChatCacheSnapshot(accountId);
    ++s.selectionRevision;
    s.selectedConversation.reset();
    clearVisibleListAndNoticeCounts();
    s.explicitlyOpenedConversationId.clear();
    _links.clearReadStateForAccountSwitch();
  } else if (s.selectedConversation) {
    // Without a switch the open conversation stays, unless it is a synthetic notification one or
    // names another account. A row that names no account is kept.
    const QString selectedAccount = conv::accountId(*s.selectedConversation).trimmed();
    if (conversation_mapping::isSyntheticNotificationConversation(conv::accountId(*s.selectedConversation),
                                                                  conv::id(*s.selectedConversation)) ||
        (!selectedAccount.isEmpty() && selectedAccount != accountId))
      s.selectedConversation.reset();
  }
  // Sends the last exit left open come back into this account's conversations.
  _links.restoreUnsentSends(accountId);
  _links.stopLocalTyping();
  _links.clearRemoteTyping();
  // Set before the first co_await, because isConversationLoadCurrent compares this load's account
  // with the active one from here on.
  s.activeAccountId = accountId;

  if (showCached) {
    applyVisibleConversationSnapshot(accountId, cached, buildConversationViewScopeKey(), false);
    syncSelectedConversationAfterVisibleSnapshot(false);
    // The order of choice is the conversation last selected in this account if it is listed, then
    // the selection the sync above left, then the one with the newest cached message, then the
    // first row.
    const QString last = s.lastSelectedConversationByAccount.value(accountId);
    std::optional<Conversation> choice;
    for (const Conversation &c : std::as_const(s.conversations))
      if (!last.isEmpty() && conv::id(c) == last) choice = c;
    if (!choice) choice = s.selectedConversation;
    if (!choice) choice = pickBestConversationWithCachedMessages(s.conversations);
    if (!choice && !s.conversations.isEmpty()) choice = s.conversations.first();
    if (choice) s.selectedConversation = choice;

    // Step 11: a list loaded at most 60 s ago is shown without a request.
    const auto loadedAt = s.accountConversationsLoadedAtMs.constFind(accountId);
    // A waiting hint rules out reuse: it is consumed only after the rows have been fetched, so the
    // early return would leave it unanswered.
    const bool hintPending = s.navigationHintAccountId == accountId && !s.navigationHintConversationId.isEmpty();
    if (loadedAt != s.accountConversationsLoadedAtMs.constEnd() &&
        _facade.clock().nowMs() - *loadedAt <= kListReuseMs && !hintPending) {
      if (s.explicitOpenAccountId == accountId) {
        s.explicitOpenAccountId.clear();
        _links.markOpenedFromAccountEntry(accountId);
      }
      if (s.selectedConversation) {
        const QString id = conv::id(*s.selectedConversation).trimmed();
        if (!id.isEmpty()) s.lastSelectedConversationByAccount.insert(accountId, id);
        // Started without waiting for it, so the cached list is announced at once and the history
        // follows by itself.
        runDetached(_links.loadHistoryForConversation(*s.selectedConversation, accountId, revision, s.selectionRevision),
                    QStringLiteral("messages.history"));
      }
      s.isLoading = false;
      s.lastError.reset();
      notify();
      // The flag and the announcement are done just above, so this call only removes the entry and
      // wakes the waiting callers.
      finishListLoad(key, revision, accountId, done, false);
      co_return;
    }
  }

  s.isLoading = true;
  s.lastError.reset();
  notify();

  try {
    runDetached(refreshConversationGroups(accountId), QStringLiteral("messages.groups"));
    const QString scopeKey = buildConversationViewScopeKey();
    // A filter or search is answered by the server in a second request. With neither, the visible
    // list is made from the full one without asking again.
    const bool needsServer = needsServerScopedConversationSnapshot();

    // Asked for without filter or search even when one is set: this list becomes the account's
    // baseline, from which the unread sum is made and getAllConversationsByAccount answers.
    // Storing a filtered answer there would lose the rows it leaves out.
    QList<Conversation> full = co_await loadChatConversationsForAccount(
        accountId, kMaxPageSize, revision, ConversationFilterSelection::all(), QString());
    // An overtaken request comes back as an empty list, which looks just like an account without
    // conversations. The test has to stand before the rows are used, or such an answer would
    // replace the stored list with nothing.
    if (!alive(owner) || !isConversationLoadCurrent(revision, accountId)) {
      if (owner) finishListLoad(key, revision, accountId, done, true);
      co_return;
    }
    QList<Conversation> visible;
    if (needsServer) {
      visible = co_await loadChatConversationsForAccount(accountId, kMaxPageSize, revision, s.filterSelection,
                                                         s.searchQuery);
      if (!alive(owner) || !isConversationLoadCurrent(revision, accountId)) {
        if (owner) finishListLoad(key, revision, accountId, done, true);
        co_return;
      }
    } else {
      _links.noteListLoaded(accountId, full);
      visible = filterConversationsFromSource(full);
    }

    // With two requests the full list is noted only after the second one has passed its test too,
    // so a load overtaken in between notes nothing.
    if (needsServer) _links.noteListLoaded(accountId, full);
    // Stored before the unread sync below, which sums exactly these rows. The time recorded next
    // is what Step 11 measures the list's age against on a later switch.
    s.accountConversations.insert(accountId, full);
    s.accountConversationsLoadedAtMs.insert(accountId, _facade.clock().nowMs());
    // The group refresh this load started may have counted the previous rows; the new
    // rows name their groups now.
    recomputeConversationCustomGroupCountsFromCache();
    syncAccountUnreadCountForAccount(accountId);
    applyVisibleConversationSnapshot(accountId, visible, scopeKey, needsServer);

    // Step 17: navigation hint.
    std::optional<Conversation> hinted;
    const QString hint = consumeNavigationHintConversationIdForAccount(accountId);
    if (!hint.isEmpty()) {
      // The full list is searched first, so a hinted conversation can be opened even when the
      // filter or search hides it. The first match wins.
      for (const Conversation &c : full)
        if (!hinted && conv::id(c) == hint) hinted = c;
      for (const Conversation &c : std::as_const(s.conversations))
        if (!hinted && conv::id(c) == hint) hinted = c;
    }
    if (s.conversations.isEmpty() && !hinted) {
      // Nothing matches the search or filter: the open chat stays when hidden ones are kept.
      s.selectedConversation = preserveHidden ? getPreservableSelectedConversationForActiveAccount(QString())
                                              : std::nullopt;
      finishListLoad(key, revision, accountId, done, true);
      co_return;
    }
    _links.schedulePrefill(accountId, int(full.size()), revision);

    // Step 20: selection.
    std::optional<Conversation> chosen = hinted;
    if (!chosen) {
      const QString current = s.selectedConversation ? conv::id(*s.selectedConversation) : QString();
      // The selection is taken over from the new list by id rather than kept, so it carries the
      // row just loaded. If it is not listed, the fallbacks run in turn: a hidden selection when
      // those are kept, the newest cached messages, the first row.
      for (const Conversation &c : std::as_const(s.conversations))
        if (!chosen && !current.isEmpty() && conv::id(c) == current) chosen = c;
      if (!chosen && preserveHidden) chosen = getPreservableSelectedConversationForActiveAccount(current);
      if (!chosen) chosen = pickBestConversationWithCachedMessages(s.conversations);
      if (!chosen && !s.conversations.isEmpty()) chosen = s.conversations.first();
    }
    s.selectedConversation = chosen;
    if (chosen && !conv::id(*chosen).trimmed().isEmpty()) {
      s.lastSelectedConversationByAccount.insert(accountId, conv::id(*chosen).trimmed());
      _links.readCountedConversationOnScreen(accountId, conv::id(*chosen));
    }
    // After a switch or with a list that was empty, the rows are announced before the history is
    // awaited. Otherwise the announcement at the end of the load covers them.
    if (switching || visibleWasEmpty) notify();

    if (chosen) {
      QCoro::Task<void> load = _links.loadHistoryForConversation(*chosen, accountId, revision, s.selectionRevision);
      co_await std::move(load);
      if (!alive(owner) || !isConversationLoadCurrent(revision, accountId)) {
        if (owner) finishListLoad(key, revision, accountId, done, true);
        co_return;
      }
    }

    // Step 22: an account opened without a previous selection probes a few conversations
    // for one that has messages.
    auto hasMessages = [&s](const Conversation &c) {
      return !s.records.messages(conv::id(c).trimmed()).isEmpty();
    };
    if (!hinted && !sameAccountSelection && chosen && !hasMessages(*chosen) && s.conversations.size() > 1) {
      // A copy, because the visible list may change while a probe is awaited, and the loop must
      // not run over a list that is being edited.
      const QList<Conversation> probes = s.conversations;
      int probed = 0;
      for (const Conversation &c : probes) {
        if (probed >= 5) break;
        // Skipped before counting, so the limit of five covers other conversations: with the first
        // of ten rows chosen, rows two to six are probed.
        if (conv::id(c) == conv::id(*chosen)) continue;
        ++probed;
        QCoro::Task<void> probe = _links.loadHistoryById(conv::id(c), revision, accountId, false);
        co_await std::move(probe);
        if (!alive(owner) || !isConversationLoadCurrent(revision, accountId)) {
          if (owner) finishListLoad(key, revision, accountId, done, true);
          co_return;
        }
        // The first conversation that turns out to have messages takes the selection and ends the
        // probing. If none has, the one chosen above stays selected.
        if (hasMessages(c)) {
          s.selectedConversation = c;
          break;
        }
      }
    }

    // Step 23.
    if (s.selectedConversation && !hasMessages(*s.selectedConversation)) {
      QCoro::Task<QList<Message>> recentLoad = _links.loadRecentAccountMessages(accountId, 20, false);
      const QList<Message> recent = co_await std::move(recentLoad);
      if (!alive(owner) || !isConversationLoadCurrent(revision, accountId)) {
        if (owner) finishListLoad(key, revision, accountId, done, true);
        co_return;
      }
      // An empty answer leaves the account's earlier recent messages in place.
      if (!recent.isEmpty()) s.accountRecentMessages.insert(accountId, recent);
    }
    // Acted on late, after the last test of this load, so one that failed or was overtaken leaves
    // the mark for the next load of the account.
    if (s.explicitOpenAccountId == accountId) {
      s.explicitOpenAccountId.clear();
      _links.markOpenedFromAccountEntry(accountId);
    }
    // The visible rows are passed last because the merge lets later lists win: where both hold an
    // id, the visible record is used.
    runDetached(hydrateConversationProfiles(accountId, mergeConversationLists({full, s.conversations}), revision),
                QStringLiteral("messages.profiles"));
  } catch (const std::exception &e) {
    // requestConversationPage throws when the facade vanished during its wait. Nothing reached
    // through the facade may be touched then, so `done` is completed directly instead of through
    // finishListLoad.
    if (!owner) {
      done->complete(true);
      co_return;
    }
    // The failure of an overtaken load is dropped, as the newer one has its own outcome to report.
    if (isConversationLoadCurrent(revision, accountId)) s.lastError = exceptionText(e);
  }
  if (!owner) {
    done->complete(true);
    co_return;
  }
  finishListLoad(key, revision, accountId, done, true);
}

// Fetches the first page over the socket when it is connected, and over HTTP when it is not, or
// when the socket request is refused or throws. Both roads carry the same account, page size,
// filter and search. Trouble on the socket is only logged, while an HTTP exception reaches the
// caller.
QCoro::Task<json::object> ConversationStore::requestConversationPage(QString accountId, int pageSize,
                                                                    ConversationFilterSelection selection,
                                                                    QString search) {
  QPointer<MessageProvider> owner(&_facade);
  WebSocketService &ws = _facade.webSocket();
  bool viaSocket = ws.connectionState() == ConnectionState::connected;
  if (viaSocket) {
    json::object payload;
    payload["account_id"] = json::str(accountId);
    payload["page"] = 1;
    payload["page_size"] = pageSize;
    if (!search.isEmpty()) payload["search"] = json::str(search);
    payload["group_filter_type"] = json::str(selection.typeWireValue());
    // A group goes along only when the selection is of that type and has a value; otherwise the
    // request carries the filter type alone.
    if (selection.type == ConversationFilterSelectionType::system && selection.systemGroupKey)
      payload["system_group_key"] = json::str(systemGroupWireValue(*selection.systemGroupKey));
    if (selection.type == ConversationFilterSelectionType::custom && selection.customGroupId)
      payload["custom_group_id"] = json::str(*selection.customGroupId);
    try {
      const WSMessage answer =
          co_await ws.request(QStringLiteral("cs_chat_get_conversations"), json::value(std::move(payload)));
      const json::object &p = answer.payloadObject();
      const json::value *success = json::find(p, "success");
      // Only a boolean true counts as success. A missing field, a number or the text "true" is
      // treated as a refusal and leads to HTTP.
      if (success && success->is_bool() && success->get_bool()) {
        const json::object *data = json::asObject(json::find(p, "data"));
        // A success without a data object becomes an empty object, which mapRows turns into no
        // rows. It does not lead to a second try over HTTP.
        co_return data ? *data : json::object();
      }
      // The refusal's own text, or the list's general one (the HTTP road's answer is what
      // the operator sees).
      const QString refusal = json::text(json::find(p, "error")).trimmed();
      qCDebug(lcMessages).noquote() << "conversation list over the channel refused:"
                                    << (refusal.isEmpty() ? tr("加载会话失败") : refusal);
    } catch (const std::exception &e) {
      qCDebug(lcMessages).noquote() << "conversation list over the channel failed:" << exceptionText(e);
    }
    // The facade may have gone while the answer was awaited, and the HTTP road below needs it.
    if (!owner) throw AppException(QStringLiteral("Bad state: disposed"));
  }
  // The HTTP road: its failure is the failure of the load.
  ApiService::CSConversationListQuery query;
  if (!search.isEmpty()) query.search = search;
  query.groupFilterType = selection.typeWireValue();
  if (selection.type == ConversationFilterSelectionType::system && selection.systemGroupKey)
    query.systemGroupKey = systemGroupWireValue(*selection.systemGroupKey);
  if (selection.type == ConversationFilterSelectionType::custom && selection.customGroupId)
    query.customGroupId = *selection.customGroupId;
  co_return co_await _facade.api().getCSChatConversations(accountId, 1, pageSize, query);
}

QCoro::Task<QList<Conversation>> ConversationStore::loadChatConversationsForAccount(
    QString accountId, int pageSize, std::optional<quint64> loadRevision, ConversationFilterSelection selection,
    QString searchQuery) {
  QPointer<MessageProvider> owner(&_facade);
  accountId = accountId.trimmed();
  searchQuery = searchQuery.trimmed();
  pageSize = std::clamp(pageSize, kMinPageSize, kMaxPageSize);
  const json::object data = co_await requestConversationPage(accountId, pageSize, selection, searchQuery);
  // Stops an outdated answer before mapRows, which writes each row's meta into the records shared
  // with the rest of the store. After an account switch those records belong to another account.
  if (!alive(owner) || !isConversationLoadCurrent(loadRevision, accountId)) co_return QList<Conversation>();
  QList<Conversation> rows = mapRows(data, accountId);
  sortConversationsInPlace(rows);
  warmUpConversationProfiles(accountId, rows);
  co_return rows;
}

QList<Conversation> ConversationStore::mapRows(const json::object &data, const QString &accountId) {
  QList<Conversation> rows;
  const json::array *list = json::asArray(json::find(data, "list"));
  // A missing list, or one that is not an array, counts as no rows and not as an error. Entries
  // that are not objects, or are empty ones, are skipped below in the same way.
  if (!list) return rows;
  rows.reserve(qsizetype(list->size()));
  ChatMappingContext &context = _facade.mappingContext();
  for (const json::value &entry : *list) {
    const json::object *row = entry.if_object();
    if (!row || row->empty()) continue;
    auto [c, meta] = conversation_mapping::mapConversationRow(*row, accountId, context);
    // Done before the row is moved into the list, because its id is read from it here.
    _state.records.setMeta(conv::id(c), keptMetaKeys(meta));
    rows.append(std::move(c));
  }
  return rows;
}

QString ConversationStore::consumeNavigationHintConversationIdForAccount(const QString &accountId) {
  const QString account = accountId.trimmed();
  // A hint for another account is left waiting for that account. A matching one is cleared by
  // being read, even when its id turns out blank, so it steers one load at most.
  if (account.isEmpty() || _state.navigationHintAccountId != account) return {};
  const QString id = _state.navigationHintConversationId.trimmed();
  _state.navigationHintAccountId.clear();
  _state.navigationHintConversationId.clear();
  return id;
}

bool ConversationStore::needsServerScopedConversationSnapshot() const {
  return !_state.filterSelection.isAll() || !_state.searchQuery.trimmed().isEmpty();
}

std::optional<Conversation> ConversationStore::pickBestConversationWithCachedMessages(
    const QList<Conversation> &list) const {
  std::optional<Conversation> best;
  qint64 bestTime = 0;
  for (const Conversation &c : list) {
    const QList<Message> &messages = _state.records.messages(conv::id(c).trimmed());
    if (messages.isEmpty()) continue;
    // The last message held stands for the conversation's latest, which relies on the messages
    // being in time order.
    const qint64 t = messages.last()->timestampMs;
    // Strictly later wins, so among equal times the row nearer the top is kept: times 50, 80 and
    // 80 give the second row. Testing `best` first lets the first candidate in whatever its time
    // is.
    if (!best || t > bestTime) {
      best = c;
      bestTime = t;
    }
  }
  return best;
}

void ConversationStore::syncAccountUnreadCountForAccount(const QString &accountId) {
  const QString account = accountId.trimmed();
  // An account whose list is not held is left alone: the sum over no rows would be 0 and would
  // overwrite the count its provider has.
  if (account.isEmpty() || !_state.accountConversations.contains(account)) return;
  AccountProvider *accounts = _facade.boundAccountProvider();
  if (!accounts) return;
  qint64 sum = 0;
  for (const Conversation &c : _state.accountConversations.value(account)) sum += conv::unreadCount(c);
  accounts->updateUnreadCount(account, sum);
}

void ConversationStore::saveAccountChatCacheSnapshot(const QString &accountId) {
  const QString account = accountId.trimmed();
  // Empty records are not saved, so an earlier snapshot of the account is not replaced by nothing.
  if (account.isEmpty() || _state.records.isEmpty()) return;
  _state.accountCacheSnapshots.insert(account, _state.records);
  // The order list runs from the snapshot used longest ago to the latest, and removing before
  // appending keeps each account in it once. With A, B, C held, saving B gives A, C, B, so A is
  // the first to go when the limit is passed.
  _state.accountCacheSnapshotOrder.removeAll(account);
  _state.accountCacheSnapshotOrder.append(account);
  while (_state.accountCacheSnapshotOrder.size() > kMaxSnapshots)
    _state.accountCacheSnapshots.remove(_state.accountCacheSnapshotOrder.takeFirst());
}

void ConversationStore::restoreAccountChatCacheSnapshot(const QString &accountId) {
  // Emptied before the lookup, so an account without a snapshot starts with no records instead of
  // the previous account's.
  _state.records = {};
  const QString account = accountId.trimmed();
  auto it = _state.accountCacheSnapshots.constFind(account);
  if (account.isEmpty() || it == _state.accountCacheSnapshots.constEnd()) return;
  // A copy: the snapshot stays stored, and using it moves the account to the young end like a save
  // does.
  _state.records = *it;
  _state.accountCacheSnapshotOrder.removeAll(account);
  _state.accountCacheSnapshotOrder.append(account);
}

QList<Conversation> ConversationStore::mergeConversationLists(const QList<QList<Conversation>> &lists) const {
  QHash<QString, int> position;
  QList<Conversation> merged;
  for (const QList<Conversation> &list : lists) {
    for (const Conversation &c : list) {
      const QString id = conv::id(c).trimmed();
      if (id.isEmpty()) continue;
      if (auto it = position.constFind(id); it != position.constEnd()) {
        // A later row replaces an earlier one at its place, so the noted positions hold until the
        // sort: a1, b1 merged with b2, c1 gives a1, b2, c1. Rows with a blank id are left out.
        merged[*it] = c;
      } else {
        position.insert(id, int(merged.size()));
        merged.append(c);
      }
    }
  }
  sortConversationsInPlace(merged);
  return merged;
}

QList<Conversation> ConversationStore::getAllConversationsByAccount(const QString &accountId) const {
  const QString account = accountId.trimmed();
  if (!account.isEmpty()) {
    if (auto it = _state.accountConversations.constFind(account); it != _state.accountConversations.constEnd())
      return *it;
  }
  const MessageState &s = _state;
  // Without a stored list, the visible one may stand in, but only if it belongs to this active
  // account, was made with neither filter nor search, and was not narrowed by the server.
  // Otherwise it could lack rows, and an empty list is returned.
  if (s.conversations.isEmpty() || account.isEmpty() || account != s.activeAccountId.value_or(QString()).trimmed() ||
      account != s.visibleListAccountId || s.visibleListScopeKey != QLatin1String("all|") ||
      s.visibleListServerScoped)
    return {};
  QList<Conversation> rows;
  rows.reserve(s.conversations.size());
  for (const Conversation &c : std::as_const(s.conversations)) {
    const QString owner = conv::accountId(c).trimmed();
    if (owner.isEmpty()) {
      rows.append(conv::withAccountId(c, account));
    } else if (owner != account) {
      // One row of another account shows that the list is not this account's, so the whole of it
      // is refused, rows already gathered included. Rows that name no account are given this one.
      return {};
    } else {
      rows.append(c);
    }
  }
  return rows;
}

bool ConversationStore::upsertConversationIntoAccountBaseline(const QString &accountId,
                                                              const Conversation &conversation) {
  // One row (every realtime message's): no list made around it.
  return upsertConversationsIntoAccountBaseline(accountId, &conversation, 1);
}

bool ConversationStore::upsertConversationsIntoAccountBaseline(const QString &accountId,
                                                               const QList<Conversation> &conversations) {
  return upsertConversationsIntoAccountBaseline(accountId, conversations.constData(), conversations.size());
}

bool ConversationStore::upsertConversationsIntoAccountBaseline(const QString &accountId, const Conversation *rows,
                                                               qsizetype count) {
  const QString account = accountId.trimmed();
  if (account.isEmpty() || count == 0) return false;
  // Creates an empty list for an account that has none yet. From then on
  // getAllConversationsByAccount answers with this list and no longer looks at the visible one.
  QList<Conversation> &list = _state.accountConversations[account];
  ConversationListIndex &index = _state.accountListIndex(account);
  bool added = false;
  for (qsizetype i = 0; i < count; ++i) {
    const Conversation row = applyLocalConversationPinState(rows[i]);
    // Looked up anew for each row, through an index that follows the edits. A row appended earlier
    // in the same call is therefore found again: two new rows with one id leave a single row, the
    // second.
    if (const qsizetype at = index.rowOf(list, conv::id(row)); at >= 0) {
      index.replaceRow(list, at, row);
    } else {
      index.appendRow(list, row);
      added = true;
    }
  }
  // In a realtime batch the batch sorts and rebuilds at its end.
  if (_state.chatEventBatchActive) {
    _state.batchDirtyAccounts.insert(account);
    // Once set, the flag stays set through later calls of the batch, so one that only replaces
    // rows does not hide that an earlier one added some.
    _state.batchAddedAccountRows = _state.batchAddedAccountRows || added;
  } else
    sortConversationsInPlace(list, index);
  return added;
}

QCoro::Task<std::optional<json::object>> ConversationStore::refreshConversationMetaFromServer(QString accountId,
                                                                                             QString conversationId) {
  accountId = accountId.trimmed();
  conversationId = conversationId.trimmed();
  if (accountId.isEmpty() || conversationId.isEmpty()) co_return std::nullopt;
  QPointer<MessageProvider> owner(&_facade);
  try {
    // Walks the unfiltered list page by page, 20 pages at most, for a conversation by its trimmed
    // id. The row is returned whole, not cut down to the kept meta keys.
    for (int page = 1; page <= 20; ++page) {
      const json::object data =
          co_await _facade.api().getCSChatConversations(accountId, page, kMaxPageSize);
      if (!owner) co_return std::nullopt;
      const json::array *list = json::asArray(json::find(data, "list"));
      if (!list || list->empty()) co_return std::nullopt;
      for (const json::value &entry : *list) {
        const json::object *row = entry.if_object();
        if (row && !row->empty() && json::text(json::find(*row, "conversation_id")).trimmed() == conversationId)
          co_return *row;
      }
      const json::object *pagination = json::asObject(json::find(data, "pagination"));
      const qint64 totalPages =
          pagination ? chat_json::parseProfileInt(json::find(*pagination, "total_page")).value_or(0) : 0;
      // A page total of 0 means that the answer named none. The walk then ends at the first page
      // that is not full, or at an empty one; with a total of 3 it ends after page 3 even if that
      // page is full.
      if (totalPages > 0 && page >= totalPages) co_return std::nullopt;
      if (list->size() < size_t(kMaxPageSize)) co_return std::nullopt;
    }
  } catch (const std::exception &e) {
    // A failed request is logged and then gives the same empty result as a conversation that was
    // not found, so callers cannot tell the two apart.
    qCDebug(lcMessages).noquote() << "conversation" << conversationId << "not found beyond the list:" << exceptionText(e);
  }
  co_return std::nullopt;
}
