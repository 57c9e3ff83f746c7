// The live chat after the channel came back, and the backend's changes of which TikTok
// accounts the operator serves (see the section comment in live_chat.h).
#include <QPointer>

#include "core/json/chat_readers.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/account_realtime.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {

// Adds the ids of one binding key: a list's elements, the elements of a text holding a JSON
// array, or the whole text (a scalar) as one id.
void addBindingIds(const json::value *v, bool allowList, QStringList &out) {
  // Ids are trimmed, and empty or already listed ones are skipped, so `out` keeps first-seen order
  // without duplicates even when several keys name the same account.
  auto add = [&out](const QString &raw) {
    const QString id = raw.trimmed();
    if (!id.isEmpty() && !out.contains(id)) out.append(id);
  };
  auto addElements = [&add](const json::array &list) {
    for (const json::value &item : list) add(chat_json::textOf(&item));
  };
  if (!v || v->is_null()) return;
  // A list counts under the list key alone; under the single-id key it is ignored rather than
  // guessed at.
  if (const json::array *list = v->if_array()) {
    if (allowList) addElements(*list);
    return;
  }
  if (v->is_object()) return;
  // The single-id key takes its scalar whole: a text that starts with a bracket is not parsed here
  // and becomes one id.
  if (!allowList) {
    add(chat_json::textOf(v));
    return;
  }
  if (!v->is_string()) return;  // a number under the list key is no id
  const QString text = chat_json::textOf(v).trimmed();
  // A list sent as text is unpacked: `["11","22"]` gives the ids 11 and 22. Text that starts with
  // a bracket but does not parse falls through and is added whole as one id.
  if (text.startsWith(QLatin1Char('['))) {
    if (const auto parsed = json::tryParse(text.toUtf8()); parsed && parsed->is_array()) {
      addElements(parsed->get_array());
      return;
    }
  }
  add(text);
}

// The single id is read before the list, so it comes first in `out`; a list that repeats it adds
// nothing.
void addBindingIdsOf(const json::object &o, const char *oneKey, const char *listKey, QStringList &out) {
  addBindingIds(json::find(o, oneKey), false, out);
  addBindingIds(json::find(o, listKey), true, out);
}

}  // namespace

// ---- reconnect sync --------------------------------------------------------------------------

void LiveChat::handleConnectionStateChanged(const WSMessage &message) {
  // Handlers in this part test `gone()` before touching `_state`, and coroutines test it again
  // after each wait.
  if (gone()) return;
  if (account_realtime::isConnectedState(json::find(message.payloadObject(), "newState")))
    scheduleConnectionRecoverySync(QStringLiteral("websocket_connected"));
}

// Debounces the reconnect sync. Each accepted call restarts the single-shot timer, so a burst of
// triggers gives one run, `kRecoveryDelayMs` after the last of them and with the last reason.
// Without an active account there is nothing to sync and no timer starts.
void LiveChat::scheduleConnectionRecoverySync(const QString &reason) {
  if (gone()) return;
  const QString account = _state.activeAccountId.value_or(QString()).trimmed();
  if (account.isEmpty()) return;
  // The gate is per account and counts from the start of its last sync, which the sync itself
  // stamps. Switching to another account is therefore not held back by the first one's stamp.
  if (const auto last = _state.connectionRecoverySyncedAtMs.constFind(account);
      last != _state.connectionRecoverySyncedAtMs.constEnd() && nowMs() - *last < kRecoveryGateMs)
    return;
  // The timer is created on first use and kept. Its handler reads `_recoveryReason` when it fires,
  // not when it is connected, which is how a later call replaces the reason of an earlier one. The
  // facade is the connection's context object, so destroying it ends the connection.
  if (!_recoveryTimer) {
    _recoveryTimer = _facade.clock().createTimer();
    _recoveryTimer->setSingleShot(true);
    QObject::connect(_recoveryTimer.get(), &Timer::timeout, &_facade, [this] {
      if (gone()) return;
      runDetached(syncCurrentChatAfterConnectionRecovered(_recoveryReason), QStringLiteral("messages.reconnectSync"));
    });
  }
  _recoveryReason = reason;
  _recoveryTimer->stop();
  _recoveryTimer->start(kRecoveryDelayMs);
}

bool LiveChat::isConnectionRecoveryScheduled() const { return _recoveryTimer && _recoveryTimer->isActive(); }

// Reloads the conversation list and then the open conversation's history for the active account.
// `reason` is taken by value because the coroutine outlives the call and `_recoveryReason` may
// change while it waits.
QCoro::Task<void> LiveChat::syncCurrentChatAfterConnectionRecovered(QString reason) {
  if (gone()) co_return;
  const QString account = _state.activeAccountId.value_or(QString()).trimmed();
  if (account.isEmpty()) co_return;
  // One run at a time: a call during a run just parks its reason, the newest replacing an older
  // one, and the end of the run hands it to the scheduler.
  if (_state.connectionRecoveryRunning) {
    _state.queuedConnectionRecoveryReason = reason;
    co_return;
  }
  _state.connectionRecoveryRunning = true;
  // Stamped before loading, and not taken back in the catch, so a failed run closes the gate for
  // this account just as a successful one does.
  _state.connectionRecoverySyncedAtMs.insert(account, nowMs());
  record(QStringLiteral("syncCurrentChatAfterConnectionRecovered"), {reason, account});
  // The waits below can outlast the provider. `owner` turns null when it is destroyed and has to
  // be tested before members are used again.
  QPointer<MessageProvider> owner(&_facade);
  try {
    // The selection is remembered because loading the conversations may change it; the remembered
    // id is used when nothing is selected afterwards.
    const QString remembered = _facade.selectedConversationId().trimmed();
    qCDebug(lcMessages).noquote() << "reconnect sync:" << reason << "account" << account;
    // Every freshness mark goes, so the loads below (and the next ones) ask the server.
    _state.accountConversationsLoadedAtMs.clear();
    auto forgetFreshness = [](ConversationRecords &records) {
      records.unsetAll(&ConversationRecord::historyLoadedAtMs);
      records.unsetAll(&ConversationRecord::historyRefreshStartedAtMs);
    };
    forgetFreshness(_state.records);
    // Snapshots of other accounts lose their marks too; otherwise restoring one later would bring
    // back a freshness mark from before the disconnect.
    for (ConversationRecords &snapshot : _state.accountCacheSnapshots) forgetFreshness(snapshot);
    co_await _facade.loadConversations(account);
    if (owner && !gone()) {
      QString conversation = _facade.selectedConversationId().trimmed();
      if (conversation.isEmpty()) conversation = remembered;
      if (!conversation.isEmpty()) {
        HistoryLoadOptions options;
        options.force = true;
        options.allowSiblingProbe = false;
        // Read after the conversation load, so the history request carries the revision that is
        // current now and not the one from the start of the run.
        options.selectionRevision = _state.selectionRevision;
        QCoro::Task<void> load = _links.loadHistory(conversation, options);
        co_await std::move(load);
      }
    }
    if (owner && !gone()) _links.syncTikTokNotices(account, false, true);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "reconnect sync failed:" << exceptionText(e);
  }
  // This tests `owner` alone and not `gone()`: while the provider lives the running flag has to be
  // cleared, or later syncs would just queue up behind a run that has ended.
  if (!owner) co_return;  // the window closed: this part went with it
  _state.connectionRecoveryRunning = false;
  // The slot is emptied before rescheduling. The queued reason passes the gate again, so it is
  // dropped if the same account is still active and this run began less than `kRecoveryGateMs`
  // ago.
  if (const std::optional<QString> queued = std::exchange(_state.queuedConnectionRecoveryReason, std::nullopt))
    scheduleConnectionRecoverySync(*queued);
}

// Clears what is waiting, not what is running: a sync in progress goes on until its own checks
// stop it. With the stamps gone, the next schedule is not gated.
void LiveChat::disposeConnectionRecovery() {
  if (_recoveryTimer) _recoveryTimer->stop();
  _state.queuedConnectionRecoveryReason.reset();
  _state.connectionRecoverySyncedAtMs.clear();
}

// ---- account bindings ------------------------------------------------------------------------

QStringList LiveChat::extractTikTokAccountIdsFromBindingPayload(const json::object &payload) {
  // The specific keys are read from both the payload and its `data` object. The general
  // `account_id` keys are a fallback, read at the top level when the specific ones gave nothing:
  // `{"account_id":"9","data":{"tiktok_account_id":"5"}}` gives 5 alone.
  QStringList ids;
  addBindingIdsOf(payload, "tiktok_account_id", "tiktok_account_ids", ids);
  if (const json::object *data = json::asObject(json::find(payload, "data")); data && !data->empty())
    addBindingIdsOf(*data, "tiktok_account_id", "tiktok_account_ids", ids);
  if (ids.isEmpty()) addBindingIdsOf(payload, "account_id", "account_ids", ids);
  return ids;
}

// True when both ids are known and differ. An event that names no operator, or one that arrives
// before the own id is known, is treated as concerning this operator.
bool LiveChat::concernsAnotherOperator(const json::object &payload) const {
  const QString me = _state.authUserId.trimmed();
  const QString target = chat_json::firstNonEmptyText(payload, {"cs_account_id", "target_cs_account_id"});
  return !me.isEmpty() && !target.isEmpty() && me != target;
}

void LiveChat::handleCSAccountBind(const WSMessage &message) {
  if (gone()) return;
  const json::object &payload = message.payloadObject();
  if (concernsAnotherOperator(payload)) return;
  const QStringList ids = extractTikTokAccountIdsFromBindingPayload(payload);
  if (ids.isEmpty()) return;
  // The unbound mark is lifted for all the ids, but a reload follows just when the active account
  // is among them.
  for (const QString &id : ids) _state.unboundAccountIds.remove(id);
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty() && ids.contains(active))
    runDetached(_facade.loadConversations(active), QStringLiteral("messages.bindReload"));
}

void LiveChat::handleCSAccountUnbind(const WSMessage &message) {
  if (gone()) return;
  const json::object &payload = message.payloadObject();
  if (concernsAnotherOperator(payload)) return;
  const QStringList ids = extractTikTokAccountIdsFromBindingPayload(payload);
  if (ids.isEmpty()) return;
  // The set serves the lookups below, while the list keeps the payload's order for publishing.
  const QSet<QString> idSet(ids.begin(), ids.end());
  _state.unboundAccountIds.unite(idSet);
  _facade.publishUnboundAccounts(ids);

  _links.forgetAccounts(idSet);
  // Scans cached messages as well, so conversations known by nothing but their messages are also
  // dropped. The result is needed further down to judge the selection.
  const QSet<QString> dropped = dropAccountConversations(idSet, true);
  // Nothing of the accounts stays to be restored or shown as fresh later.
  for (const QString &id : ids) {
    _state.accountCacheSnapshots.remove(id);
    _state.accountCacheSnapshotOrder.removeAll(id);
    _state.accountConversationsLoadedAtMs.remove(id);
  }

  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty() && idSet.contains(active)) {
    stopAllLocalTyping();
    clearRemoteTypingStates();
    _state.activeAccountId.reset();
  }
  if (idSet.contains(_state.explicitOpenAccountId.trimmed())) _state.explicitOpenAccountId.clear();
  // The hint's account and conversation are cleared together, so no conversation hint is left
  // pointing into an unbound account.
  if (idSet.contains(_state.navigationHintAccountId.trimmed())) {
    _state.navigationHintAccountId.clear();
    _state.navigationHintConversationId.clear();
  }
  if (_state.selectedConversation) {
    const QString selected = conv::id(*_state.selectedConversation).trimmed();
    // The selection goes if its id was dropped or its account was unbound. The replacement comes
    // from `_state.conversations`, which has already been purged of these accounts.
    if (!selected.isEmpty() &&
        (dropped.contains(selected) || idSet.contains(conv::accountId(*_state.selectedConversation).trimmed())))
      _state.selectedConversation = conversation_mapping::pickFirstSelectableConversation(_state.conversations);
  }
  notify();
}

// Milder than an unbind: the accounts are not marked unbound, their snapshots and freshness marks
// stay, and an affected active account remains active and is reloaded. The selection is cleared
// rather than moved to another conversation.
void LiveChat::handleCSAccountBindingPermissionChanged(const json::object &payload) {
  if (gone()) return;
  const QStringList ids = extractTikTokAccountIdsFromBindingPayload(payload);
  if (ids.isEmpty()) return;
  const QSet<QString> idSet(ids.begin(), ids.end());
  dropAccountConversations(idSet, false);
  if (_state.selectedConversation && idSet.contains(conv::accountId(*_state.selectedConversation).trimmed()))
    _state.selectedConversation.reset();
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty() && idSet.contains(active))
    runDetached(_facade.loadConversations(active), QStringLiteral("messages.bindingReload"));
  notify();
}

void LiveChat::handleCSAccountBindingsChanged(const WSMessage &message) {
  if (gone()) return;
  const json::object &outer = message.payloadObject();
  const QString source = chat_json::trimmedTextOf(json::find(outer, "source_event"));
  const json::object *inner = json::asObject(json::find(outer, "payload"));
  // The wrapped event's own payload is used when it has content; with `"payload":{}` or none, the
  // outer object serves as the payload.
  const json::object payload = inner && !inner->empty() ? *inner : outer;
  // Rebuilds the wrapped event under its source name, keeping the time and id of the wrapper, so
  // the bind and unbind handlers can treat it like one that came directly.
  auto forwarded = [&](const QString &type) {
    WSMessage m;
    m.type = type;
    m.payload = payload;
    m.timestamp = message.timestamp;
    m.id = message.id;
    return m;
  };
  if (source == QLatin1String("cs_account_unbind")) {
    handleCSAccountUnbind(forwarded(source));
  } else if (source == QLatin1String("cs_account_bind")) {
    handleCSAccountBind(forwarded(source));
  } else if (source == QLatin1String("cs_account_binding_permissions_updated") ||
             source == QLatin1String("cs_account_binding_status_updated")) {
    handleCSAccountBindingPermissionChanged(payload);
  }
}

// Collects the conversation ids of the accounts first and erases afterwards, because
// `accountConversations` is both a source of ids and one of the maps being emptied.
QSet<QString> LiveChat::dropAccountConversations(const QSet<QString> &accountIds, bool scanCachedMessages) {
  QSet<QString> dropped;
  for (auto it = _state.records.all().cbegin(); it != _state.records.all().cend(); ++it)
    if (it->meta && accountIds.contains(chat_json::trimmedTextOf(json::find(*it->meta, "account_id"))))
      dropped.insert(it.key());
  for (const QString &account : accountIds)
    for (const Conversation &c : _state.accountConversations.value(account)) dropped.insert(conv::id(c));
  if (scanCachedMessages) {
    // Catches records that hold messages but whose metadata does not name the account; their
    // account is looked up by conversation id instead.
    for (auto it = _state.records.all().cbegin(); it != _state.records.all().cend(); ++it)
      if (it->messages && accountIds.contains(_state.accountOfConversation(it.key()).trimmed()))
        dropped.insert(it.key());
  }

  auto dropKeysOf = [&accountIds](auto &map) {
    // `erase` returns the next entry, so the iterator is advanced by hand just for entries that
    // stay. Incrementing after an erase would skip one.
    for (auto it = map.begin(); it != map.end();) it = accountIds.contains(it.key().trimmed()) ? map.erase(it) : ++it;
  };
  dropKeysOf(_state.accountConversations);
  dropKeysOf(_state.accountRecentMessages);

  for (const QString &id : std::as_const(dropped)) {
    // Just these three fields are unset; the record's other fields are left alone. The history
    // retry is cancelled with them.
    _state.records.unset(id, &ConversationRecord::messages, &ConversationRecord::meta,
                         &ConversationRecord::historyDiagnostics);
    _links.cancelHistoryRetry(id);
  }
  _state.conversations.removeIf([&](const Conversation &c) {
    return accountIds.contains(conv::accountId(c).trimmed()) || dropped.contains(conv::id(c).trimmed());
  });
  return dropped;
}
