// Live chat's read state: the chat viewport, marking conversations read, the unread counts
// that follow, and the peer's read receipts (see the section comment in live_chat.h).
#include <algorithm>

#include "core/json/chat_readers.h"
#include "core/models/message_merge.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/providers/messages/pending_write_task.h"
#include "core/services/api_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {

// A receipt cut-off above 10^11 is in milliseconds.
qint64 cutoffSeconds(qint64 cutoff) {
  return cutoff > LiveChat::kMillisecondCutoffAbove ? cutoff / 1000 : cutoff;
}

// Drops every key that is the conversation id or ends with "|" and the id.
template <class Map>
void removeConversationKeys(Map &map, const QString &conversationId) {
  if (map.isEmpty()) return;  // the common case for every incoming message: no text built
  const QString suffix = QLatin1Char('|') + conversationId;
  for (auto it = map.begin(); it != map.end();) {
    if (it.key() == conversationId || it.key().endsWith(suffix))
      it = map.erase(it);
    else
      ++it;
  }
}

}  // namespace

QString LiveChat::recentConversationReadKey(const QString &accountId, const QString &conversationId) {
  const QString account = accountId.trimmed();
  return account.isEmpty() ? conversationId.trimmed() : chat_json::pairKey(account, conversationId);
}

void LiveChat::notifyOrDeferToBatch() {
  if (_state.chatEventBatchActive)
    _state.live.chatEventBatchNeedsNotify = true;
  else
    notify();
}

bool LiveChat::isCSScopedConversationId(const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return false;
  if (const json::object *meta = _state.records.meta(id))
    if (!chat_json::trimmedTextOf(chat_json::find(*meta, "account_id")).isEmpty()) return true;
  for (const QList<Conversation> &list : _state.accountConversations)
    for (const Conversation &c : list)
      if (conv::id(c) == id) return true;
  return false;
}

// ---- viewport ----------------------------------------------------------------------------------

void LiveChat::updateChatViewportState(const QString &accountId, const QString &conversationId, bool foreground,
                                       bool visible, const QString &sourceKey) {
  const QString key = sourceKey.trimmed();
  if (key.isEmpty() || _state.disposed) return;
  ChatViewportSnapshot next;
  next.visible = visible;
  next.foreground = visible && foreground;
  next.conversationId = visible ? conversationId.trimmed() : QString();
  next.accountId = visible ? accountId.trimmed() : QString();
  LiveChatState &live = _state.live;
  if (const auto held = live.viewportSnapshots.constFind(key);
      held != live.viewportSnapshots.cend() && held->sameReport(next))
    return;
  next.sequence = ++live.viewportRevision;
  live.viewportSnapshots.insert(key, next);
  refreshEffectiveChatViewportState();
}

void LiveChat::clearChatViewportState(const QString &sourceKey) {
  if (_state.live.viewportSnapshots.remove(sourceKey.trimmed()) > 0) refreshEffectiveChatViewportState();
}

void LiveChat::refreshEffectiveChatViewportState() {
  LiveChatState &live = _state.live;
  const ChatViewportSnapshot *chosen = nullptr;
  for (const ChatViewportSnapshot &s : std::as_const(live.viewportSnapshots)) {
    if (!s.visible) continue;
    if (!chosen || (s.foreground && !chosen->foreground) ||
        (s.foreground == chosen->foreground && s.sequence > chosen->sequence))
      chosen = &s;
  }
  const bool visible = chosen != nullptr;
  const bool foreground = chosen && chosen->foreground;
  const QString conversationId = chosen ? chosen->conversationId : QString();
  const QString accountId = chosen ? chosen->accountId : QString();
  if (visible == live.viewportVisible && foreground == live.viewportForeground &&
      conversationId == live.viewportConversationId && accountId == live.viewportAccountId)
    return;
  live.viewportVisible = visible;
  live.viewportForeground = foreground;
  live.viewportConversationId = conversationId;
  live.viewportAccountId = accountId;
  if (!visible || !foreground || conversationId.isEmpty() || _state.disposed) return;
  const std::optional<Conversation> found = _state.findConversation(conversationId);
  if (found && canAutoMarkConversationRead(conv::accountId(*found), conv::id(*found)))
    runDetached(markConversationReadInternal(conv::id(*found)), QStringLiteral("messages.markRead"));
}

bool LiveChat::canAutoMarkConversationRead(const QString &accountId, const QString &conversationId) const {
  const LiveChatState &live = _state.live;
  const QString id = conversationId.trimmed();
  const QString account = accountId.trimmed();
  return !id.isEmpty() && live.viewportVisible && live.viewportForeground &&
         _state.explicitlyOpenedConversationId == id && live.viewportConversationId == id &&
         (account.isEmpty() || live.viewportAccountId.isEmpty() || account == live.viewportAccountId);
}

void LiveChat::tryMarkConversationReadAfterExplicitOpen(const QString &accountId, const QString &conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return;
  record(QStringLiteral("tryMarkConversationReadAfterExplicitOpen"), {accountId, conversationId});
  QString account = accountId.trimmed();
  if (account.isEmpty()) account = _state.accountOfConversation(id);
  if (!_state.disposed && canAutoMarkConversationRead(account, id))
    runDetached(markConversationReadInternal(id), QStringLiteral("messages.markRead"));
}

void LiveChat::readCountedConversationOnScreen(const QString &accountId, const QString &conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty() || _state.disposed) return;
  QString account = accountId.trimmed();
  if (account.isEmpty()) account = _state.accountOfConversation(id);
  if (!canAutoMarkConversationRead(account, id)) return;
  const std::optional<Conversation> row = _state.findInAccountList(account, id);
  if (!row || conv::unreadCount(*row) <= 0) return;
  runDetached(markConversationReadInternal(id), QStringLiteral("messages.markRead"));
}

void LiveChat::markSelectedConversationOpenedFromAccountEntry(const QString &accountId) {
  record(QStringLiteral("markSelectedConversationOpenedFromAccountEntry"), {accountId});
  if (!_state.selectedConversation) return;
  const QString id = conv::id(*_state.selectedConversation).trimmed();
  if (id.isEmpty()) return;
  _state.explicitlyOpenedConversationId = id;
  const QString own = conv::accountId(*_state.selectedConversation).trimmed();
  tryMarkConversationReadAfterExplicitOpen(own.isEmpty() ? accountId : own, id);
}

// ---- marking read ------------------------------------------------------------------------------

QCoro::Task<void> LiveChat::markConversationRead(QString conversationId) {
  co_await markConversationReadInternal(std::move(conversationId));
}

QCoro::Task<void> LiveChat::markConversationReadInternal(QString conversationId) {
  conversationId = conversationId.trimmed();
  if (conversationId.isEmpty() || _state.disposed) co_return;
  QPointer<MessageProvider> owner(&_facade);
  LiveChatState &live = _state.live;
  const QString account = _state.accountOfConversation(conversationId).trimmed();
  const QString key = chat_json::pairKey(account.isEmpty() ? activeAccount() : account, conversationId);
  if (live.markReadInFlight.contains(key)) {
    live.markReadRequeued.insert(key);
    co_return;
  }

  qint64 unread = 0;
  if (const std::optional<Conversation> found = _state.findConversation(conversationId)) unread = conv::unreadCount(*found);
  if (unread == 0 && !account.isEmpty())
    if (const auto row = _state.findInAccountList(account, conversationId))
      unread = conv::unreadCount(*row);
  if (unread == 0) {
    const auto acked = live.markReadAckedAtMs.constFind(key);
    if (acked != live.markReadAckedAtMs.cend() && nowMs() - *acked < kMarkReadAckSkipMs) co_return;
  }
  if (unread > 0) {
    setConversationUnread(conversationId, 0);
    notifyOrDeferToBatch();
  }
  if (!isCSScopedConversationId(conversationId)) co_return;

  live.markReadInFlight.insert(key);
  bool failed = false;
  try {
    bool acknowledged = false;
    WebSocketService &ws = _facade.webSocket();
    if (ws.connectionState() == ConnectionState::connected) {
      json::object payload;
      payload["conversation_id"] = json::str(conversationId);
      if (!account.isEmpty()) payload["account_id"] = json::str(account);
      const WSMessage reply = co_await ws.request(QStringLiteral("cs_chat_mark_read"), json::value(std::move(payload)),
                                                  kMarkReadRequestTimeoutMs);
      if (!owner) co_return;
      const json::value *success = json::find(reply.payloadObject(), "success");
      if (success && success->is_bool() && success->get_bool()) {
        acknowledged = true;
        if (!_state.disposed) {
          live.markReadAckedAtMs.insert(key, nowMs());
          applyAccountUnreadFromReadResponse(reply.payloadObject(), account);
        }
      }
    }
    if (!acknowledged) {
      co_await _facade.api().markCSConversationRead(conversationId, account);
      if (!owner) co_return;
      if (!_state.disposed) live.markReadAckedAtMs.insert(key, nowMs());
    }
  } catch (const std::exception &e) {
    if (!owner) co_return;
    failed = true;
    qCDebug(lcMessages).noquote() << "mark-read of" << conversationId << "failed, queued for retry:"
                                  << exceptionText(e);
    if (!_state.disposed)
      _links.enqueueWrite(PendingWriteTask::markConversationRead(conversationId, account, nowMs()));
  }
  live.markReadInFlight.remove(key);
  const bool again = live.markReadRequeued.remove(key);
  if (again && !failed && !_state.disposed) co_await markConversationReadInternal(conversationId);
}

void LiveChat::applyAccountUnreadFromReadResponse(const json::object &reply, const QString &accountId) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) return;
  const json::value *value = chat_json::firstPresent(reply, {"account_unread_count", "accountUnreadCount"});
  if (!value)
    if (const json::object *data = json::asObject(json::find(reply, "data")))
      value = chat_json::firstPresent(*data, {"account_unread_count", "accountUnreadCount"});
  if (!value) return;
  const qint64 count = chat_json::parseInt(value, -1);
  if (count < 0) return;
  if (AccountProvider *accounts = _facade.boundAccountProvider()) accounts->updateUnreadCount(account, count);
}

// ---- unread counts --------------------------------------------------------------------------

void LiveChat::setConversationUnread(const QString &conversationId, qint64 count) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return;
  count = std::max<qint64>(0, count);
  const std::optional<Conversation> found = _state.findConversation(id);
  qint64 old = found ? conv::unreadCount(*found) : 0;
  QString account = found ? conv::accountId(*found).trimmed() : QString();
  if (account.isEmpty()) account = _state.accountOfConversation(id).trimmed();
  if (!account.isEmpty()) {
    if (const std::optional<Conversation> row = _state.findInAccountList(account, id)) {
      // The full list's row is the one replaced, so the account total moves by its change.
      old = conv::unreadCount(*row);
      _links.upsertAccountRow(account, row->copyWith({.unreadCount = count}));
      _links.refreshVisibleList(account, false);
    } else if (_state.selectedConversation && conv::id(*_state.selectedConversation) == id) {
      _state.selectedConversation = _state.selectedConversation->copyWith({.unreadCount = count});
    }
  }
  const QString readKey = recentConversationReadKey(account, id);
  if (count == 0)
    _state.live.recentLocalReadsMs.insert(readKey, nowMs());
  else
    _state.live.recentLocalReadsMs.remove(readKey);
  if (!account.isEmpty() && count != old)
    if (AccountProvider *accounts = _facade.boundAccountProvider()) accounts->adjustUnreadCount(account, count - old);
}

Conversation LiveChat::mergeConversationUnreadFromRecentRead(const Conversation &row) {
  const QString key = recentConversationReadKey(conv::accountId(row), conv::id(row));
  auto &reads = _state.live.recentLocalReadsMs;
  const auto at = reads.constFind(key);
  if (at == reads.cend()) return row;
  if (nowMs() - *at > kLocalReadProtectMs) {
    reads.remove(key);
    return row;
  }
  if (conv::unreadCount(row) <= 0) return row;
  const std::optional<Conversation> cached = _state.findConversation(conv::id(row));
  if (!cached || conv::unreadCount(*cached) != 0) return row;
  return row.copyWith({.unreadCount = 0});
}

// ---- stale accounts -------------------------------------------------------------------------

void LiveChat::invalidateInactiveAccountChatCache(const QString &accountId, const QString &conversationId) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) return;
  _state.accountConversationsLoadedAtMs.remove(account);
  const auto snapshot = _state.accountCacheSnapshots.find(account);
  if (snapshot == _state.accountCacheSnapshots.end()) return;
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) {
    snapshot->unsetAll(&ConversationRecord::historyLoadedAtMs);
    snapshot->unsetAll(&ConversationRecord::historyRefreshStartedAtMs);
  } else {
    snapshot->unset(id, &ConversationRecord::historyLoadedAtMs, &ConversationRecord::historyRefreshStartedAtMs);
  }
}

void LiveChat::clearReadStateForAccountSwitch() {
  if (_readReceiptFlushTimer) {
    _readReceiptFlushTimer->stop();
    _readReceiptFlushTimer->deleteLater();
  }
  _readReceiptFlushTimer = nullptr;
  _state.live.clearForAccountSwitch();
}

void LiveChat::clearConversationReadAck(const QString &conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return;
  removeConversationKeys(_state.live.markReadAckedAtMs, id);
  removeConversationKeys(_state.live.recentLocalReadsMs, id);
}

// ---- realtime read events ----------------------------------------------------------------------

void LiveChat::handleCSChatConversationRead(const WSMessage &message) {
  if (_state.disposed) return;
  const chat_json::MapRef payload = chat_json::asMap(&message.payload);
  if (payload.empty()) return;
  const QString conversationId = chat_json::firstNonEmptyText(*payload, {"conversation_id", "conversationId"});
  if (conversationId.isEmpty()) return;
  QString account = chat_json::firstNonEmptyText(*payload, {"account_id", "accountId"});
  if (account.isEmpty()) account = _state.accountOfConversation(conversationId).trimmed();
  const QString active = activeAccount();
  if (!account.isEmpty() && !active.isEmpty() && account != active) {
    invalidateInactiveAccountChatCache(account, conversationId);
    return;
  }
  const qint64 readAt = std::max(chat_json::parseInt(payload.find("timestamp"), 0), message.timestamp);
  const QString key = chat_json::pairKey(account, conversationId);
  auto &cutoffs = _state.live.conversationReadCutoffMs;
  if (readAt >= 1 && cutoffs.value(key, 0) >= readAt) return;  // a duplicate or stale event
  if (readAt > 0) cutoffs.insert(key, readAt);

  bool changed = false;
  if (const json::value *unread = chat_json::presentOr(*payload, "unread_count", "unreadCount")) {
    const qint64 count = chat_json::parseInt(unread, 0);
    if (const std::optional<Conversation> found = _state.findConversation(conversationId);
        found && conv::unreadCount(*found) != count) {
      setConversationUnread(conversationId, count);
      changed = true;
    }
  }
  if (const json::value *total = chat_json::presentOr(*payload, "account_unread_count", "accountUnreadCount");
      total && !account.isEmpty()) {
    const qint64 count = chat_json::parseInt(total, -1);
    if (count >= 0)
      if (AccountProvider *accounts = _facade.boundAccountProvider()) accounts->updateUnreadCount(account, count);
  }
  if (changed) notifyOrDeferToBatch();
}

void LiveChat::handleCSChatMessageRead(const WSMessage &message) {
  if (_state.disposed) return;
  const chat_json::MapRef payload = chat_json::asMap(&message.payload);
  if (payload.empty()) return;
  const QString conversationId = chat_json::firstNonEmptyText(*payload, {"conversation_id", "conversationId"});
  if (conversationId.isEmpty()) return;
  const QString account = chat_json::firstNonEmptyText(*payload, {"account_id", "accountId"});
  const QString active = activeAccount();
  if (!account.isEmpty() && !active.isEmpty() && account != active) {
    invalidateInactiveAccountChatCache(account, conversationId);
    return;
  }
  const qint64 cutoff =
      cutoffSeconds(chat_json::parseInt(chat_json::presentOr(*payload, "read_cutoff", "readCutoff"), 0));
  const qint64 indexV2 = chat_json::parseInt(chat_json::presentOr(*payload, "read_index_v2", "readIndexV2"), 0);
  const qint64 index = chat_json::parseInt(chat_json::presentOr(*payload, "read_index", "readIndex"), 0);
  QSet<QString> ids;
  const chat_json::ListRef list = chat_json::asList(chat_json::presentOr(*payload, "read_message_ids", "readMessageIds"));
  for (const json::value &v : *list)
    if (const QString id = chat_json::trimmedTextOf(&v); !id.isEmpty()) ids.insert(id);
  if (const QString single = chat_json::firstNonEmptyText(*payload, {"read_message_id", "readMessageId"});
      !single.isEmpty())
    ids.insert(single);
  if (cutoff <= 0 && ids.isEmpty()) return;

  const QString key = chat_json::pairKey(account.isEmpty() ? active : account, conversationId);
  LiveChatState &live = _state.live;
  auto staleAgainst = [&key](QHash<QString, qint64> &highest, qint64 value) {
    const qint64 held = highest.value(key, 0);
    if (value < held) return true;
    if (value > held) highest.insert(key, value);
    return false;
  };
  if (indexV2 > 0) {
    if (staleAgainst(live.peerReadIndexV2, indexV2)) return;
  } else if (index > 0) {
    if (staleAgainst(live.peerReadIndex, index)) return;
  }

  const qint64 expiresAt = nowMs() + kReadReceiptLifetimeMs;
  auto held = live.pendingReadReceipts.find(conversationId);
  if (held == live.pendingReadReceipts.end()) {
    live.pendingReadReceipts.insert(conversationId, PendingChatReadReceipt{cutoff, ids, expiresAt});
  } else {
    held->readCutoffSeconds = std::max(held->readCutoffSeconds, cutoff);
    held->readMessageIds.unite(ids);
    held->expiresAtMs = expiresAt;
  }
  scheduleChatReadReceiptFlush();
}

// ---- receipts ---------------------------------------------------------------------------------

void LiveChat::scheduleChatReadReceiptFlush(int delayMs) {
  if (_readReceiptFlushTimer) return;
  _readReceiptFlushTimer = _facade.clock().singleShot(delayMs, &_facade, [this] { flushChatReadReceipts(); });
}

void LiveChat::flushChatReadReceipts() {
  _readReceiptFlushTimer = nullptr;
  LiveChatState &live = _state.live;
  if (_state.disposed) {
    live.pendingReadReceipts.clear();
    return;
  }
  const qint64 now = nowMs();
  for (auto it = live.pendingReadReceipts.begin(); it != live.pendingReadReceipts.end();)
    it = now > it->expiresAtMs ? live.pendingReadReceipts.erase(it) : std::next(it);
  if (live.pendingReadReceipts.isEmpty()) return;

  const QHash<QString, PendingChatReadReceipt> taken = std::exchange(live.pendingReadReceipts, {});
  bool changed = false;
  for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
    const QList<Message> *rows = cachedList(it.key());
    if (rows && !rows->isEmpty() && applyConversationReadReceipts(it.key(), *it)) {
      changed = true;
      continue;
    }
    // A receipt that came back meanwhile (another event merged into a fresh one) keeps the
    // newer cut-off and ids as well.
    auto again = live.pendingReadReceipts.find(it.key());
    if (again == live.pendingReadReceipts.end()) {
      live.pendingReadReceipts.insert(it.key(), *it);
    } else {
      again->readCutoffSeconds = std::max(again->readCutoffSeconds, it->readCutoffSeconds);
      again->readMessageIds.unite(it->readMessageIds);
    }
  }
  if (!live.pendingReadReceipts.isEmpty()) scheduleChatReadReceiptFlush(kReadReceiptRetryMs);
  if (!changed) return;
  if (_state.chatEventBatchActive)
    live.chatEventBatchNeedsNotify = true;
  else
    notifyWithModelsNow();
}

bool LiveChat::applyPendingChatReadReceipt(const QString &conversationId) {
  record(QStringLiteral("applyPendingChatReadReceipt"), {conversationId});
  auto &receipts = _state.live.pendingReadReceipts;
  const auto held = receipts.find(conversationId);
  if (held == receipts.end()) return false;
  if (nowMs() > held->expiresAtMs) {
    receipts.erase(held);
    return false;
  }
  const QList<Message> *rows = cachedList(conversationId);
  if (!rows || rows->isEmpty()) return false;
  const PendingChatReadReceipt receipt = *held;
  if (!applyConversationReadReceipts(conversationId, receipt)) return false;
  receipts.remove(conversationId);
  return true;
}

bool LiveChat::applyConversationReadReceipts(const QString &conversationId, const PendingChatReadReceipt &receipt) {
  const QList<Message> *stored = cachedList(conversationId);
  if (!stored || stored->isEmpty()) return false;
  const qint64 cutoff = cutoffSeconds(receipt.readCutoffSeconds);
  // The cached list is never changed where it stands: a changed row is a new Message in a
  // new list, so every holder of the old list (the message list model) sees the change.
  QList<Message> next;
  bool changed = false;
  for (qsizetype i = 0; i < stored->size(); ++i) {
    const Message &m = stored->at(i);
    const bool canTurn = m->isMe && (m->status == MessageStatus::sent || m->status == MessageStatus::delivered);
    const bool covered = canTurn && (receipt.readMessageIds.contains(m->id.trimmed()) ||
                                     (cutoff >= 1 && m->timestampMs < cutoff * 1000));
    if (!covered) continue;
    if (!changed) {
      next = *stored;
      changed = true;
    }
    MessageChanges read;
    read.status = MessageStatus::read;
    read.clearFailureReason = true;
    next[i] = m.copyWith(read);
  }
  if (changed) _state.records.setMessages(conversationId, next);
  return changed;
}
