/*
 * Keeps the held rows of a conversation in step with what happens to a send, and clears live state
 * when the operator changes. optimisticRow builds a local row, appendConversationMessage stores a
 * row, and two further methods find a stored row by its id to change its status or give it the
 * server's id. Such an edit works on a copy of the list, stores the copy in the shared records
 * and, where a single row changed, tells the message model how the lists differ. A send left
 * pending or unknown can be checked again later by timer.
 */
#include "core/providers/messages/live_chat.h"

#include <QRegularExpression>
#include <QUuid>

#include "core/models/message_merge.h"
#include "core/providers/messages/chat_message_toasts.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"

LiveChat::LiveChat(MessageProvider &facade, MessageState &state)
    : _facade(facade), _state(state), _toasts(std::make_unique<ChatMessageToasts>()) {}
// Defined here because ChatMessageToasts has to be a complete type where its unique_ptr is
// destroyed.
LiveChat::~LiveChat() = default;

// ---- connectivity and typing ------------------------------------------------------------------

void LiveChat::handleConnectivity(const AppConnectivityEvent &event) {
  if (_state.disposed) return;
  record(QStringLiteral("connectivity"),
         {appConnectivityStateName(event.state), appConnectivitySourceName(event.source)});
}

void LiveChat::stopAllLocalTyping() {
  record(QStringLiteral("stopAllLocalTyping"));
  // The typing hooks may be unset; the call is then recorded and nothing else happens.
  if (_links.stopLocalTyping) _links.stopLocalTyping();
}

void LiveChat::clearRemoteTypingStates() {
  record(QStringLiteral("clearRemoteTypingStates"));
  if (_links.clearRemoteTyping) _links.clearRemoteTyping();
}

void LiveChat::clearForOperatorSwitch() {
  // The set and the order list describe the same keys, so they are cleared together; the size
  // limit in schedulePendingMessageReconcile relies on that.
  _pendingReconcile.clear();
  _pendingReconcileOrder.clear();
  _unansweredSends.clear();
  _lastDeliveryNotice.reset();
  // Read state: what the previous operator read, acknowledged or was told is dropped; the
  // views' reports stay and the next report recomputes the effective viewport from them.
  clearReadStateForAccountSwitch();
  LiveChatState &live = _state.live;
  live.recentLocalReadsMs.clear();
  live.viewportVisible = false;
  live.viewportForeground = false;
  live.viewportConversationId.clear();
  live.viewportAccountId.clear();
  clearIncomingForOperatorSwitch();
}

// ---- shared helpers --------------------------------------------------------------------------

qint64 LiveChat::nowMs() const { return _facade.clock().nowMs(); }

void LiveChat::notify() { _facade.notifyListeners(); }

bool LiveChat::gone() const { return _state.disposed; }

QString LiveChat::activeAccount() const { return _state.activeAccountId.value_or(QString()).trimmed(); }

void LiveChat::notifyWithModelsNow() {
  _facade.notifyListeners();
  // A listener may dispose of the facade while it is being notified, so this is asked again before
  // the models are touched.
  if (_facade.isDisposed()) return;
  _facade.conversationModel()->flush();
  _facade.messageModel()->flush();
}

// Null means that no list is held, which is different from an empty list. The pointer leads into
// the record itself, so callers copy what they need before they store a new list with setMessages.
QList<Message> *LiveChat::cachedList(const QString &conversationId) {
  ConversationRecord *held = _state.findRecord(conversationId);
  return held && held->messages ? &*held->messages : nullptr;
}

// No value means that no block is known, which includes a conversation without a peer profile.
std::optional<QString> LiveChat::sendBlockedReason(const QString &conversationId) const {
  const auto profile = _links.peerProfile(conversationId);
  if (!profile || !profile->isDeactivated) return std::nullopt;
  return profile->sendBlockedReason();
}

// Empty when no account provider is bound, when the account is not found, or when it has no TikTok
// id.
QString LiveChat::ownTikTokUid(const QString &accountId) const {
  const AccountProvider *accounts = _facade.boundAccountProvider();
  if (!accounts) return {};
  const auto account = accounts->getAccountById(accountId.trimmed());
  return account ? account->tiktokId.trimmed() : QString();
}

Message LiveChat::optimisticRow(const QString &accountId, const QString &content, MessageType type) const {
  MessageFields f;
  // This random id is how the row is found again until the send is confirmed.
  // reconcileOptimisticLocalMessageAfterSend then puts the server's id in its place and keeps this
  // one as clientMessageId.
  f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  f.senderId = accountId;
  f.senderName = tr("我");
  f.title = tr("发送中");
  f.content = content;
  f.type = type;
  f.timestampMs = nowMs();
  f.isRead = true;
  f.isMe = true;
  f.status = MessageStatus::sending;
  return Message(std::move(f));
}

void LiveChat::touchConversationByMessage(const QString &conversationId, const Message &message) {
  // The load time is renewed only where rows are held, so a conversation with an empty history
  // does not pass for one that was just loaded.
  if (ConversationRecord *held = _state.findRecord(conversationId); held && held->messages && !held->messages->isEmpty())
    held->historyLoadedAtMs = nowMs();
  // The account's full list holds the current row (the visible list is rebuilt from it only
  // at the end of a realtime batch); the visible list and the selection are the fallback.
  QString account = _state.accountOfConversation(conversationId).trimmed();
  std::optional<Conversation> found;
  if (!account.isEmpty()) found = _state.findInAccountList(account, conversationId);
  if (!found) {
    found = _state.findInVisibleList(conversationId);
    if (!found && _state.selectedConversation && conv::id(*_state.selectedConversation) == conversationId)
      found = _state.selectedConversation;
    // The row that was found names its own account, and that one replaces the recorded account:
    // the changed row has to go into the list it belongs to.
    if (found && !conv::accountId(*found).trimmed().isEmpty()) account = conv::accountId(*found).trimmed();
  }
  if (!found || account.isEmpty()) return;
  ConversationChanges changes;
  changes.lastMessage = message;
  changes.lastActiveTimeMs = message->timestampMs;
  // The account's list is changed first and the visible list refreshed after it, since the visible
  // one is rebuilt from the account's.
  _links.upsertAccountRow(account, found->copyWith(changes));
  _links.refreshVisibleList(account, false);
}

// The ids are taken by value because the coroutine is run detached and outlives the caller's
// strings.
QCoro::Task<void> LiveChat::reloadHistory(QString conversationId, QString accountId) {
  HistoryLoadOptions options;
  options.force = true;
  options.loadAccountId = accountId;
  try {
    QCoro::Task<void> load = _links.loadHistory(conversationId, options);
    co_await std::move(load);
  } catch (const std::exception &) {
    // A failed reload never undoes what the send confirmed.
  }
}

void LiveChat::startHistoryReload(const QString &conversationId, const QString &accountId) {
  runDetached(reloadHistory(conversationId, accountId), QStringLiteral("messages.sendReload"));
}

// ---- row operations ------------------------------------------------------------------------------

Message LiveChat::appendConversationMessage(const QString &conversationId, const Message &message) {
  // A new row after the history is appended without merging the whole history again.
  const QList<Message> held = _state.records.messages(conversationId);
  // The untouched list is kept beside the edited one because noteEdit is given both, and the
  // search for the inserted place compares them. QList shares its data until it is written to, so
  // the copy costs little.
  QList<Message> list = held;
  const message_merge::PutIn how = message_merge::putInNewer(list, message, nowMs());
  _state.records.setMessages(conversationId, list);
  if (how == message_merge::PutIn::Appended) {
    _facade.messageModel()->noteEdit(conversationId, held, list, MessageListModel::Edit::Appended, 1);
  } else if (how == message_merge::PutIn::AtItsPlace) {
    // Put in a little before the last rows (a send of the same moment as rows before it):
    // the one place from the end where the rows differ.
    qsizetype at = list.size() - 1;
    while (at > 0 && list.at(at).isSameInstance(held.at(at - 1))) --at;
    // Example: held is a, b, c and x went in before c, giving a, b, x, c. At 3 the row c equals
    // held row 2, so the search steps back; at 2 the row x differs from b, so 2 is the place.
    _facade.messageModel()->noteEdit(conversationId, held, list, MessageListModel::Edit::InsertedRow, at);
  }
  touchConversationByMessage(conversationId, message);
  maybeScheduleConversationMediaHydration(conversationId, message);
  notify();
  // The stored row is returned, since merging may have kept another instance than the one passed
  // in. A new row is usually the last, so that one is tried before the whole list. The search runs
  // on the local copy, which listeners called by notify cannot change.
  if (!list.isEmpty() && (list.last().isSameInstance(message) || list.last()->id == message->id)) return list.last();
  for (const Message &row : list) {
    if (row.isSameInstance(message) || row->id == message->id) return row;
    // An own local row with the same text and time counts as the same message even when its id
    // differs.
    if (row->isMe && message_merge::isOptimisticLocal(row) && row->content == message->content &&
        row->timestampMs == message->timestampMs)
      return row;
  }
  return message;
}

// Swaps the row with this id for a copy with the new status and failure details. An id that is not
// held is passed over without an error, as the list may have been replaced since the send began.
void LiveChat::replaceLocalMessageStatus(const QString &conversationId, const QString &messageId,
                                         MessageStatus status, const StatusChange &change) {
  QList<Message> *stored = cachedList(conversationId);
  if (!stored || stored->isEmpty()) return;
  qsizetype at = -1;
  for (qsizetype i = 0; i < stored->size(); ++i)
    if (stored->at(i)->id == messageId) {
      at = i;
      break;
    }
  if (at < 0) return;
  MessageFields f = stored->at(at).fields();
  f.status = status;
  if (change.failureReason) f.failureReason = change.failureReason;
  // This comes after the new reason is set, so a change that asks for both ends with no reason.
  if (change.clearFailureReason) f.failureReason.reset();
  // Clearing wins over the codes in the same change: they are not looked at in this branch.
  // Without it, a detail that the change does not carry keeps its earlier value.
  if (change.clearSendFailure) {
    f.sendErrorCode = 0;
    f.sendErrorKind.clear();
    f.sendErrorName.clear();
    f.decisionRuleId.clear();
    f.decisionDetail.clear();
    f.appealStatus.clear();
  } else {
    if (change.sendErrorCode) f.sendErrorCode = *change.sendErrorCode;
    if (change.sendErrorKind) f.sendErrorKind = *change.sendErrorKind;
    if (change.sendErrorName) f.sendErrorName = *change.sendErrorName;
    if (change.decisionRuleId) f.decisionRuleId = *change.decisionRuleId;
    if (change.decisionDetail) f.decisionDetail = *change.decisionDetail;
  }
  // stored points into the record, so the old list is copied before setMessages replaces it.
  const QList<Message> held = *stored;
  QList<Message> list = held;  // a new list instance, so views notice the change
  list[at] = Message(std::move(f));
  _state.records.setMessages(conversationId, list);
  _facade.messageModel()->noteEdit(conversationId, held, list, MessageListModel::Edit::ReplacedRow, at);
  // Sent, failed and sending rows need no later check; the two unclear states get one if the
  // change asks for it and the conversation's account is known.
  if (change.scheduleReconcile && (status == MessageStatus::pending || status == MessageStatus::unknown)) {
    const QString account = _state.accountOfConversation(conversationId);
    if (!account.isEmpty()) schedulePendingMessageReconcile(account, conversationId, messageId);
  }
}

void LiveChat::reconcileOptimisticLocalMessageAfterSend(const QString &conversationId, const QString &localMessageId,
                                                        const json::object &reply) {
  QList<Message> *stored = cachedList(conversationId);
  if (!stored || stored->isEmpty()) return;
  qsizetype at = -1;
  for (qsizetype i = 0; i < stored->size(); ++i)
    if (stored->at(i)->id == localMessageId) {
      at = i;
      break;
    }
  // A row that no longer counts as local is left alone, so a repeated reply does not rename it
  // again.
  if (at < 0 || !message_merge::isOptimisticLocal(stored->at(at))) return;

  // The value under the key may be an object or a string holding one as JSON text; both are read
  // alike. A body of {"server_message_id":"77"} gives 77 in either form, and a value that is
  // neither gives an empty id.
  auto nested = [&reply](const char *key) -> QString {
    const json::value *v = json::find(reply, key);
    json::object map;
    if (v && v->is_object()) {
      map = v->get_object();
    } else if (v && v->is_string()) {
      const QString t = json::text(v).trimmed();
      if (t.startsWith(QLatin1Char('{'))) {
        if (const auto parsed = json::tryParse(t.toUtf8()); parsed && parsed->is_object()) map = parsed->get_object();
      }
    }
    return json::text(json::find(map, "server_message_id")).trimmed();
  };
  // The first place with an id wins: body, then message, then the reply itself.
  QString serverId = nested("body");
  if (serverId.isEmpty()) serverId = nested("message");
  if (serverId.isEmpty()) serverId = json::text(json::find(reply, "server_message_id")).trimmed();
  // Without a server id there is nothing to tie the local row to, so it keeps its id and its
  // status.
  if (serverId.isEmpty()) return;

  const Message local = stored->at(at);
  MessageChanges changes;
  changes.id = serverId;
  changes.clientMessageId = local->id;
  changes.status = message_merge::preferStatus(local->status, MessageStatus::sent);
  changes.clearFailureReason = true;
  const Message confirmed = local.copyWith(changes);

  const QList<Message> held = *stored;
  QList<Message> list = held;
  qsizetype twin = -1;
  // The server's copy of this message may already be in the list under its own id; changing only
  // the local row would then leave two rows with one id.
  for (qsizetype i = 0; i < list.size(); ++i)
    if (i != at && list[i]->id.trimmed() == serverId) {
      twin = i;
      break;
    }
  if (twin >= 0) {
    // The merge comes before the removal because removeAt shifts the rows behind it: with at 2 and
    // twin 3, the twin is at 2 afterwards. The list is then sorted as a whole, as the merged row
    // may belong elsewhere.
    list[twin] = message_merge::mergeDuplicate(list[twin], confirmed, nowMs());
    list.removeAt(at);
    list = message_merge::dedupeAndSort(list, nowMs());
  } else {
    // The confirmed row usually keeps its place: swapped in without merging the history, and
    // the shown list replaces that one row (its id turns from the local one to the server's).
    // Among sends of the same moment its server id may sort it a few rows away: moved there,
    // the shown list moving that one row.
    bool swapped = false;
    qsizetype movedTo = -1;
    list = message_merge::replaceRow(held, at, confirmed, nowMs(), &swapped, &movedTo);
    if (swapped)
      _facade.messageModel()->noteEdit(conversationId, held, list, MessageListModel::Edit::ReplacedRow, at);
    else if (movedTo >= 0)
      _facade.messageModel()->noteEdit(conversationId, held, list, MessageListModel::Edit::MovedRow, at, movedTo);
  }
  _state.records.setMessages(conversationId, list);
  // A peer read receipt that came before the send was confirmed applies now.
  if (applyPendingChatReadReceipt(conversationId)) notify();
}

// Starts one delayed check per message. A second request while the first is waiting changes
// nothing and does not extend the delay.
void LiveChat::schedulePendingMessageReconcile(const QString &accountId, const QString &conversationId,
                                               const QString &messageId) {
  const QString key = accountId + QLatin1Char('|') + conversationId + QLatin1Char('|') + messageId;
  if (_pendingReconcile.contains(key)) return;
  _pendingReconcile.insert(key);
  _pendingReconcileOrder.append(key);
  // Past the limit the oldest key is forgotten, which keeps the set bounded. Its timer still runs;
  // what ends is the guard against a second timer for the same message.
  if (_pendingReconcileOrder.size() > kMaxPendingReconciles) _pendingReconcile.remove(_pendingReconcileOrder.takeFirst());
  QPointer<MessageProvider> owner(&_facade);
  _facade.clock().singleShot(kReconcileDelayMs, &_facade, [this, owner, key, accountId, conversationId, messageId] {
    // The callback holds a plain this, so the provider is checked before a member is read.
    if (!owner) return;
    // The key goes before the check starts, so that the same message can be scheduled again if its
    // state is still unclear. It leaves the order list only if it was still in the set, which
    // keeps the two equal.
    if (_pendingReconcile.remove(key)) _pendingReconcileOrder.removeOne(key);
    if (_state.disposed) return;
    runDetached(reconcilePendingMessage(accountId, conversationId, messageId), QStringLiteral("messages.reconcile"));
  });
}

QPair<QString, int> LiveChat::cachedConversationSendMeta(const QString &conversationId) const {
  const json::object meta = _state.records.metaOrEmpty(conversationId);
  QString shortId = json::text(json::find(meta, "conversation_short_id")).trimmed();
  static const QRegularExpression fullId(QStringLiteral("^0:1:[A-Za-z0-9_-]+:[A-Za-z0-9_-]+$"));
  // A full conversation id is not a short id and is dropped: 0:1:123:456 gives an empty string,
  // while 7301 is kept.
  if (fullId.match(shortId).hasMatch()) shortId.clear();
  const std::optional<qint64> type = json::toInt(json::find(meta, "conversation_type"));
  // A missing or unreadable type counts as 1. An empty first value tells the caller that no short
  // id is known.
  return {shortId, type ? int(*type) : 1};
}
