// Live chat's incoming messages: the 16 ms batch of cs_chat_message_created events, merging
// a message into its conversation, unread counts, held placeholders, notice fingerprints,
// the list refresh after a new message, desktop toasts and the automatic read (see the
// section comment in live_chat.h).
#include <algorithm>
#include <cstdlib>
#include <exception>

#include "core/json/chat_readers.h"
#include "core/models/message_mapping.h"
#include "core/models/message_merge.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/chat_message_toasts.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/heap_release.h"
#include "core/utils/logging.h"

namespace {

QString selectedId(const MessageState &s) {
  return s.selectedConversation ? conv::id(*s.selectedConversation).trimmed() : QString();
}

void retire(QPointer<Timer> &timer) {
  if (timer) {
    timer->stop();
    timer->deleteLater();
  }
  timer = nullptr;
}

// Either sender unknown, or both the same.
bool sameSender(const Message &a, const Message &b) {
  const QString x = a->senderId.trimmed();
  const QString y = b->senderId.trimmed();
  return x.isEmpty() || y.isEmpty() || x == y;
}

qint64 wholeSeconds(qint64 ms) { return ms / 1000; }

// The backend's last-message time of a listed row (kept in its meta), to the millisecond:
// a time given in seconds stands for the last millisecond of that second, finer units are
// cut to milliseconds; none when the row gave no time.
std::optional<qint64> listedLastMessageMs(const json::object &meta) {
  qint64 value = chat_json::parseInt(json::find(meta, "last_message_time"));
  if (value <= 0) return std::nullopt;
  while (value > 1'000'000'000'000'000LL) value /= 1000;
  if (value > 1'000'000'000'000LL) return value;
  return value * 1000 + 999;
}

}  // namespace

// ---- queue and batch -----------------------------------------------------------------------------

void LiveChat::handleCSChatMessageCreated(WSMessage message) {
  if (_state.disposed) return;
  _state.live.queuedChatEvents.push_back(std::move(message));
  // A slice already waiting for its turn takes this event too.
  if (!_chatEventFlushTimer)
    _chatEventFlushTimer =
        _facade.clock().singleShot(kChatEventBatchMs, &_facade, [this] { flushRealtimeChatEvents(); });
}

void LiveChat::queueRealtimeChatEvent(const WSMessage &message) { handleCSChatMessageCreated(message); }

int LiveChat::queuedChatEventCount() const { return int(_state.live.queuedChatEvents.size()); }

void LiveChat::noteConversationListLoaded(const QString &accountId, QList<Conversation> &rows) {
  LiveChatState &live = _state.live;
  const QString account = accountId.trimmed();
  if (account.isEmpty() || _state.disposed) return;
  _links.noteListedConversations(account, rows);
  // The rows of this answer replace those of the account's previous one.
  const QString prefix = account + QLatin1Char('|');
  live.listLoadLastMessageMs.removeIf([&](auto it) { return it.key().startsWith(prefix); });
  for (Conversation &row : rows) {
    const std::optional<qint64> at = listedLastMessageMs(_state.records.metaOrEmpty(conv::id(row)));
    if (!at) continue;
    const QString key = chat_json::pairKey(account, conv::id(row));
    const QString content = conv::lastMessageContent(row).trimmed();
    // Whether the row's last message came in before its row: it is in the cache already,
    // and not only because a load brought it ahead of its frame (the frames before it are
    // still to come then). The cache is in time order: the walk back ends at the first
    // message of an earlier second.
    const QList<Message> &cached = _state.records.messages(conv::id(row));
    const qint64 lastSecond = *at / 1000;
    const auto brought = live.loadedAheadOfFrame.find(conv::id(row));
    if (brought != live.loadedAheadOfFrame.end()) {
      // Messages of earlier seconds can no longer be a row's last message.
      brought->removeIf([&](auto it) { return it.value() / 1000 < lastSecond; });
      if (brought->isEmpty()) live.loadedAheadOfFrame.erase(brought);
    }
    const auto loadedFirst = live.loadedAheadOfFrame.constFind(conv::id(row));
    bool lastReceived = false;
    for (auto m = cached.crbegin(); m != cached.crend() && !lastReceived; ++m) {
      const qint64 second = (*m)->timestampMs / 1000;
      if (second < lastSecond) break;
      lastReceived = second == lastSecond && (*m)->content == content &&
                     (loadedFirst == live.loadedAheadOfFrame.cend() || !loadedFirst->contains((*m)->id));
    }
    live.listLoadLastMessageMs.insert(key, {*at, content, lastReceived});
    // Messages counted here after the backend made this row: its count lacks them.
    if (const auto counted = live.countedDuringListLoad.constFind(key); counted != live.countedDuringListLoad.cend()) {
      const qint64 missing = std::count_if(counted->cbegin(), counted->cend(), [&](qint64 ms) { return ms > *at; });
      if (missing > 0) row = row.copyWith({.unreadCount = conv::unreadCount(row) + missing});
    }
  }
  // What a load brought ahead of its event is in the count of a row made after it.
  for (const Conversation &row : std::as_const(rows)) {
    const auto ahead = live.loadedBeforeEvent.find(conv::id(row));
    if (ahead == live.loadedBeforeEvent.end()) continue;
    const auto listed = live.listLoadLastMessageMs.constFind(chat_json::pairKey(account, conv::id(row)));
    if (listed != live.listLoadLastMessageMs.cend())
      ahead->removeIf([&](auto it) { return it.value() / 1000 < listed->atMs / 1000; });
    if (ahead->isEmpty()) live.loadedBeforeEvent.erase(ahead);
  }
  // The load being applied is still out: with no other, nothing counted so far can be
  // missing from a later answer.
  if (listLoadsOut(account) <= 1) {
    live.countedDuringListLoad.removeIf([&](auto it) { return it.key().startsWith(prefix); });
  }
  live.queuedBeforeListLoad = live.queuedChatEvents.size();
}

void LiveChat::noteLoadedBeforeEvent(const QString &accountId, const QString &conversationId,
                                     const QList<Message> &cachedBefore, const QList<Message> &loaded) {
  static constexpr qsizetype kMaxPerConversation = 500;
  if (_state.disposed || loaded.isEmpty()) return;
  const auto &rows = _state.live.listLoadLastMessageMs;
  const auto row = rows.constFind(chat_json::pairKey(accountId.trimmed(), conversationId));
  // Whether the list's row counted the message: it is not after the row's last message.
  // Messages and rows may give their times in whole seconds: within the row's second only
  // the row's own last message is known to be in it (a later one in that second is not).
  auto listed = [&](const Message &m) {
    if (row == rows.cend()) return false;
    const qint64 second = m->timestampMs / 1000, listedSecond = row->atMs / 1000;
    return second < listedSecond || (second == listedSecond && m->content.trimmed() == row->content);
  };
  QSet<QString> held;
  for (const Message &m : loaded) {
    if (m->isMe || m->id.isEmpty()) continue;
    if (held.isEmpty() && !cachedBefore.isEmpty()) {
      held.reserve(cachedBefore.size());
      for (const Message &c : cachedBefore) held.insert(c->id);
    }
    if (held.contains(m->id)) continue;
    // Only a message of the listed last message's second or later can be a row's last one.
    if (row == rows.cend() || m->timestampMs / 1000 >= row->atMs / 1000) {
      QHash<QString, qint64> &brought = _state.live.loadedAheadOfFrame[conversationId];
      if (brought.size() < kMaxPerConversation) brought.insert(m->id, m->timestampMs);
    }
    if (listed(m)) continue;
    QHash<QString, qint64> &ahead = _state.live.loadedBeforeEvent[conversationId];
    if (ahead.size() < kMaxPerConversation) ahead.insert(m->id, m->timestampMs);
  }
}

void LiveChat::countInAccountTotal(const QString &accountId, const Message &message) {
  static constexpr qsizetype kRemembered = 2000;
  if (message->isMe || message->id.trimmed().isEmpty()) return;
  AccountProvider *accounts = _facade.boundAccountProvider();
  if (!accounts) return;
  const QString key = accountId + QLatin1Char('|') + message->id.trimmed();
  if (_countedInAccountTotals.contains(key)) return;  // the same message again
  _countedInAccountTotals.insert(key);
  _countedInAccountTotalsOrder.append(key);
  while (_countedInAccountTotalsOrder.size() > kRemembered)
    _countedInAccountTotals.remove(_countedInAccountTotalsOrder.takeFirst());
  accounts->adjustUnreadCount(accountId, 1);
}

int LiveChat::listLoadsOut(const QString &accountId) const {
  const QString prefix = accountId + QLatin1Char('|');
  int out = 0;
  for (auto it = _state.listLoadsInFlight.cbegin(); it != _state.listLoadsInFlight.cend(); ++it)
    if (it.key().startsWith(prefix)) ++out;
  return out;
}

bool LiveChat::countedByListLoad(const QString &accountId, const QString &conversationId, const Message &message,
                                 bool receivedBeforeListLoad) {
  auto &listed = _state.live.listLoadLastMessageMs;
  const auto at = listed.find(chat_json::pairKey(accountId, conversationId));
  if (at == listed.end()) return false;
  // The backend sends the messages in the order it stored them. One newer than the row's
  // last message was stored after the answer, and so was every message whose frame comes
  // after it.
  if (message->timestampMs > at->atMs) {
    at->lastReceived = true;
    return false;
  }
  const bool isLast = !at->lastReceived && message->content == at->content;
  if (receivedBeforeListLoad) {
    at->lastReceived = at->lastReceived || isLast;
    return true;
  }
  // Received after the load, however long after: up to the row's own last message the
  // frames belong to messages stored before the answer was made. After that message, one
  // in its second may be newer than the answer.
  if (at->lastReceived) return false;
  at->lastReceived = isLast;
  return true;
}

void LiveChat::flushRealtimeChatEvents() {
  _chatEventFlushTimer = nullptr;
  LiveChatState &live = _state.live;
  if (_state.disposed) {
    live.queuedChatEvents.clear();
    live.listLoadLastMessageMs.clear();
    live.queuedBeforeListLoad = 0;
    return;
  }
  if (live.queuedChatEvents.empty()) return;
  // One slice: the oldest events, up to kChatEventsPerSlice, and no more once the slice has
  // taken kChatEventSliceBudgetMs on the window's clock (the first event always runs).
  const qint64 sliceStart = nowMs();
  _state.chatEventBatchActive = true;
  ++_state.chatEventBatchSerial;
  live.chatEventBatchNeedsNotify = false;
  for (int applied = 0; applied < kChatEventsPerSlice && !live.queuedChatEvents.empty(); ++applied) {
    if (applied > 0 && nowMs() - sliceStart >= kChatEventSliceBudgetMs) break;
    const WSMessage event = std::move(live.queuedChatEvents.front());
    live.queuedChatEvents.pop_front();
    ++_eventsSinceDrained;
    const bool beforeListLoad = live.queuedBeforeListLoad > 0;
    if (beforeListLoad) --live.queuedBeforeListLoad;
    try {
      applyQueuedChatEvent(event, beforeListLoad);
    } catch (const std::exception &e) {
      qCDebug(lcMessages).noquote() << QStringLiteral("处理实时私信事件失败(type=") + event.type +
                                           QStringLiteral("): ") + exceptionText(e);
    } catch (...) {
      qCDebug(lcMessages).noquote() << QStringLiteral("处理实时私信事件失败(type=") + event.type +
                                           QStringLiteral("): unknown failure");
    }
  }
  _state.chatEventBatchActive = false;
  if (_sliceEndProbe) _sliceEndProbe();
  // The summaries serve the slices of one flood; once it has drained they hold no rows.
  if (live.queuedChatEvents.empty()) {
    _sliceRows.clear();
    _sliceRowsOf.clear();
  }
  try {
    flushPendingRealtimeConversationSnapshotRefreshes();
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "实时消息批处理后重建列表失败:" << exceptionText(e);
  }
  if (live.chatEventBatchNeedsNotify && !_state.disposed) {
    live.chatEventBatchNeedsNotify = false;
    notifyWithModelsNow();
  }
  // A flood that drained leaves what held its events free: the allocator gives it back; what
  // the bound let go in its slices is freed over the next turns.
  if (live.queuedChatEvents.empty() && _links.releaseLetGoConversations) _links.releaseLetGoConversations();
  if (live.queuedChatEvents.empty() && std::exchange(_eventsSinceDrained, 0) >= kFloodEventsForHeapRelease)
    heap_release::soon();
  // The rest in a later turn, after what the window has to do meanwhile (painting, input).
  if (!_state.disposed && !live.queuedChatEvents.empty() && !_chatEventFlushTimer)
    _chatEventFlushTimer =
        _facade.clock().singleShot(kChatEventSliceGapMs, &_facade, [this] { flushRealtimeChatEvents(); });
}

void LiveChat::runPendingChatEvents() {
  while (_chatEventFlushTimer && !_state.disposed) {
    _chatEventFlushTimer->stop();
    _chatEventFlushTimer->deleteLater();
    flushRealtimeChatEvents();
  }
}

void LiveChat::applyQueuedChatEvent(const WSMessage &event, bool receivedBeforeListLoad) {
  const QString &type = event.type;
  if (type == QLatin1String("cs_chat_typing")) {
    if (_links.typingEvent) _links.typingEvent(event);
  } else if (type == QLatin1String("cs_chat_conversation_updated")) {
    handleCSConversationUpdated(event);
  } else if (type == QLatin1String("cs_chat_message_deleted")) {
    handleCSChatMessageDeleted(event);
  } else if (type == QLatin1String("cs_chat_conversation_deleted")) {
    handleCSChatConversationDeleted(event);
  } else if (type == QLatin1String("cs_chat_message_reaction")) {
    handleCSChatMessageReaction(event);
  } else {
    processCSChatMessageCreated(event, receivedBeforeListLoad);
  }
}

void LiveChat::flushPendingRealtimeConversationSnapshotRefreshes() {
  _links.evictPushedConversations();
  const QSet<QString> dirty = std::exchange(_state.batchDirtyAccounts, {});
  for (const QString &account : dirty) {
    if (auto list = _state.accountConversations.find(account);
        list != _state.accountConversations.end() && list->size() > 1)
      ConversationStore::sortConversationsInPlace(*list, _state.accountListIndex(account));
    _links.refreshVisibleList(account, true);
  }
  for (const QString &account : std::exchange(_state.batchUnreadAccounts, {}))
    _links.syncAccountUnreadCount(account);
  const bool groupsChanged = std::exchange(_state.batchGroupCountsDirty, false);
  const bool summaryAmongRowsAdded =
      std::exchange(_state.batchHadSummary, false) && _state.batchAddedAccountRows;
  _state.batchAddedAccountRows = false;
  if (groupsChanged || summaryAmongRowsAdded) _links.recomputeGroupCounts();
}

// ---- one event -----------------------------------------------------------------------------------

void LiveChat::processCSChatMessageCreated(const WSMessage &event, bool receivedBeforeListLoad) {
  if (_incomingEventProbe) _incomingEventProbe(event);
  const chat_json::MapRef payload = chat_json::asMap(&event.payload);
  const json::value *nested = payload.find("message");
  const chat_json::MapRef record = chat_json::isPresent(nested) ? chat_json::asMapIn(payload, nested) : payload;
  if (record.empty()) return;

  const json::value *replayedFlag = payload.find("replayed");
  const bool replayed = chat_json::parseBool(chat_json::isPresent(replayedFlag) ? replayedFlag : record.find("replayed"));
  const bool noticeOnly = chat_json::parseBool(record.find("_notification_only_fallback"));
  // The first of the four places that holds a text, trimmed; the later places are read only
  // when the earlier ones are empty.
  auto firstId = [&](const char *snake, const char *camel) {
    for (const json::value *v : {record.find(snake), payload.find(snake), record.find(camel), payload.find(camel)}) {
      const QString text = chat_json::textOf(v);
      if (const QStringView trimmed = QStringView(text).trimmed(); !trimmed.isEmpty())
        return trimmed.size() == text.size() ? text : trimmed.toString();
    }
    return QString();
  };
  const QString conversation = firstId("conversation_id", "conversationId");
  if (conversation.isEmpty()) {
    qCDebug(lcMessages).noquote() << QStringLiteral("丢弃私信实时事件：conversation_id 为空，event=") + event.type;
    return;
  }
  QString eventAccount = firstId("account_id", "accountId");
  QString account = eventAccount;
  if (account.isEmpty())
    if (const json::object *meta = _state.records.meta(conversation))
      account = chat_json::trimmedTextOf(chat_json::find(*meta, "account_id"));
  if (account.isEmpty()) account = _state.accountOfConversation(conversation).trimmed();
  const QString active = activeAccount();

  const Message message = message_mapping::mapToChatMessage(*record, _facade.mappingContext());
  const bool placeholder = isServerPlaceholderChatMessage(message);
  const bool unsupported = isUnsupportedServerPlaceholderChatMessage(message);
  const bool mayNotify = !replayed && !noticeOnly && !placeholder;

  // Another account's message is not stored: that account's cache only turns stale, and its
  // unread total (the tray's, the account card's) counts it.
  if (!active.isEmpty() && !account.isEmpty() && active != account) {
    invalidateInactiveAccountChatCache(account, conversation);
    if (mayNotify) countInAccountTotal(account, message);
    if (mayNotify) _toasts->notifyCSChatMessageIfNeeded(account, conversation, true, message);
    return;
  }
  // No account open: a list this window never loaded cannot count it either.
  if (active.isEmpty() && !account.isEmpty() && mayNotify && !_state.accountConversations.contains(account))
    countInAccountTotal(account, message);
  const QString selected = selectedId(_state);
  if (!active.isEmpty() && account.isEmpty() && !hasCachedConversationForAccount(active, conversation) &&
      selected != conversation) {
    if (mayNotify) _toasts->notifyCSChatMessageIfNeeded(QString(), conversation, true, message);
    return;
  }
  if (!noticeOnly && !message->isMe && unsupported) {
    scheduleServerPlaceholderMessage(account, conversation, message);
    return;
  }
  if (!noticeOnly && !message->isMe && !placeholder) {
    consumePendingServerPlaceholderMessage(conversation, message);
    removeResolvedServerPlaceholderMessage(conversation, message);
  }

  // The summaries the check above left describe the list this merge takes (and no other).
  const bool inserted = upsertConversationMessage(conversation, message);
  _sliceRowsJustDescribed = false;
  // Messages of a conversation no list holds are kept as the summaries' rows are: within the
  // bound of pushed conversations, the least recently touched let go first.
  if (!account.isEmpty())
    _links.notePushedConversation(account, conversation, !_state.findInAccountList(account, conversation).has_value());
  // Brought by a load before this event and counted by no list: this event counts it.
  bool loadedFirst = false;
  if (!inserted && !replayed && !noticeOnly && !message->isMe) {
    if (const auto ahead = _state.live.loadedBeforeEvent.find(conversation); ahead != _state.live.loadedBeforeEvent.end()) {
      loadedFirst = ahead->remove(message->id);
      if (ahead->isEmpty()) _state.live.loadedBeforeEvent.erase(ahead);
    }
    if (const auto brought = _state.live.loadedAheadOfFrame.find(conversation);
        brought != _state.live.loadedAheadOfFrame.end()) {
      brought->remove(message->id);
      if (brought->isEmpty()) _state.live.loadedAheadOfFrame.erase(brought);
    }
  }
  if (!noticeOnly && message->isMe) applyPendingChatReadReceipt(conversation);

  // A notice-made message remembers its fingerprint and a later message may match one held:
  // with none held (the common case) no fingerprint is made for the message.
  bool matchedNotice = false;
  if (noticeOnly || (!replayed && holdsNoticeFingerprints())) {
    const QString fingerprint = buildCSChatFallbackFingerprint(conversation, message);
    matchedNotice = !replayed && !noticeOnly && consumeCSChatNotificationFallbackFingerprint(fingerprint);
    if (noticeOnly) rememberCSChatNotificationFallbackFingerprint(fingerprint);
  }
  const bool isNew =
      !replayed && !noticeOnly && !placeholder && !message->isMe && (inserted || matchedNotice || loadedFirst);
  const bool maybeDuplicate = !inserted && !message->isMe && message_merge::looksGeneratedId(message->id);

  if (eventAccount.isEmpty()) eventAccount = account;
  const bool visible = isConversationCurrentlyVisible(eventAccount.isEmpty() ? active : eventAccount, conversation);

  if (isNew && !account.isEmpty() && account == active &&
      !(hasCachedConversationForAccount(account, conversation) && selected == conversation && visible))
    refreshConversationsAfterMessageCreated(account, conversation);

  AccountProvider *accounts = _facade.boundAccountProvider();
  if (maybeDuplicate && !matchedNotice && !account.isEmpty() && accounts)
    accounts->markPossibleDuplicateUnreadSnapshot(account);

  // A list load applied while the message waited, or just before it came, brought a row
  // that counts it already.
  const bool alreadyCounted = countedByListLoad(eventAccount, conversation, message, receivedBeforeListLoad);
  if (isNew && !eventAccount.isEmpty() && eventAccount == active && !visible && !alreadyCounted) {
    // The count grows from the conversation's row in the account's full list: a filter or
    // a search that hides the row must not reset it.
    const std::optional<Conversation> row = _state.findInAccountList(eventAccount, conversation);
    setConversationUnread(conversation, (row ? conv::unreadCount(*row) : 0) + 1);
    if (listLoadsOut(eventAccount) > 0)
      _state.live.countedDuringListLoad[chat_json::pairKey(eventAccount, conversation)].append(message->timestampMs);
  }

  if (mayNotify) _toasts->notifyCSChatMessageIfNeeded(account, conversation, isNew, message);

  if (isNew && selected == conversation) {
    const QString owner =
        account.isEmpty() ? _state.accountOfConversation(conversation) : account;
    if (canAutoMarkConversationRead(owner, conversation))
      runDetached(markConversationReadInternal(conversation), QStringLiteral("messages.markRead"));
  }

  const QString sender = message->senderId.trimmed();
  if (!message->isMe && !account.isEmpty() && !sender.isEmpty() &&
      !_links.applyRecentProfile(account, sender, conversation, message->id))
    runDetached(_links.hydrateProfile(account, sender, conversation),
                QStringLiteral("messages.profile"));

  notifyOrDeferToBatch();
}

// ---- merging into the cache --------------------------------------------------------------------

bool LiveChat::upsertConversationMessage(const QString &conversationId, const Message &message) {
  if (!message->isMe) clearConversationReadAck(conversationId);
  const QString clientId = message_merge::clientId(message);
  const QList<Message> &cached = _state.records.messages(conversationId);
  const message_merge::RowIndex *index = sliceRowIndex(conversationId, cached);
  const qsizetype at = message_merge::findMergeRow(cached, message, clientId, index);
  // The cached list is edited where it stands: while nothing else holds it (within a
  // realtime slice, after its first message has left the list the models show), a message
  // costs its checks and no copy of the cache.
  QList<Message> rows;
  if (std::optional<QList<Message>> &held = _state.records.record(conversationId).messages; held)
    rows = std::move(*held);
  bool inserted = false;
  if (!rows.isEmpty() && at < 0 && message->timestampMs >= rows.last()->timestampMs) {
    // Fast path: a new message not older than the newest row goes after it. The shown list
    // takes it as one appended row while the cache is under its cap.
    const bool noted = rows.size() < kMaxCachedMessages && _facade.messageModel()->conversationId() == conversationId;
    const QList<Message> before = noted ? rows : QList<Message>();
    if (rows.size() >= kMaxCachedMessages) rows.remove(0, rows.size() - (kMaxCachedMessages - 1));
    rows.append(message);
    _state.records.setMessages(conversationId, std::move(rows));
    if (noted)
      _facade.messageModel()->noteEdit(conversationId, before, _state.records.messages(conversationId),
                                       MessageListModel::Edit::Appended, 1);
    touchConversationByMessage(conversationId, message);
    maybeScheduleConversationMediaHydration(conversationId, message);
    return true;
  }
  if (at < 0) {
    // Merged as a whole only when it belongs far from the end or copies a row after all.
    message_merge::putInNewer(rows, message, nowMs(), index);
    inserted = true;
  } else {
    rows[at] = message_merge::mergeDuplicate(rows.at(at), message, nowMs());
    rows = message_merge::dedupeAndSort(rows, nowMs());
  }
  if (rows.size() > kMaxCachedMessages) rows.remove(0, rows.size() - kMaxCachedMessages);
  const Message last = rows.isEmpty() ? Message() : rows.last();
  const bool any = !rows.isEmpty();
  _state.records.setMessages(conversationId, std::move(rows));
  if (any) touchConversationByMessage(conversationId, last);
  maybeScheduleConversationMediaHydration(conversationId, message);
  return inserted;
}

const message_merge::RowIndex *LiveChat::sliceRowIndex(const QString &conversationId, const QList<Message> &rows) {
  const bool justDescribed = std::exchange(_sliceRowsJustDescribed, false);
  if (!_state.chatEventBatchActive || rows.size() < kRowIndexMinRows) return nullptr;
  if (_sliceRowsOf != conversationId) {
    _sliceRows.clear();
    _sliceRowsOf = conversationId;
  } else if (justDescribed && _sliceRows.size() == rows.size()) {
    return &_sliceRows;
  }
  _sliceRows.describe(rows);
  return &_sliceRows;
}

// ---- where the conversation is ----------------------------------------------------------------

bool LiveChat::isConversationCurrentlyVisible(const QString &accountId, const QString &conversationId) const {
  // The same test as the automatic read: opened explicitly, shown, in the foreground.
  return canAutoMarkConversationRead(accountId, conversationId);
}

bool LiveChat::hasCachedConversationForAccount(const QString &accountId, const QString &conversationId) const {
  const QString account = accountId.trimmed();
  const QString id = conversationId.trimmed();
  if (account.isEmpty() || id.isEmpty()) return false;
  if (const std::optional<Conversation> row = _state.findInVisibleList(id)) {
    if (conv::accountId(*row).trimmed() == account) return true;
    // Another account's row under the same id comes first: look at the rest.
    for (const Conversation &c : std::as_const(_state.conversations))
      if (conv::id(c) == id && conv::accountId(c).trimmed() == account) return true;
  }
  return _state.findInAccountList(account, id).has_value();
}

// ---- placeholders of unsupported messages ----------------------------------------------------------

bool LiveChat::isServerPlaceholderChatMessage(const Message &message) {
  // Asked for every incoming message and every cached row: no copies.
  return QStringView(message->id).trimmed().startsWith(QLatin1String("placeholder:"), Qt::CaseInsensitive) ||
         isUnsupportedServerPlaceholderChatMessage(message);
}

bool LiveChat::isUnsupportedServerPlaceholderChatMessage(const Message &message) {
  // Asked of every cached row of a conversation per incoming message: a shorter text cannot
  // hold the notice, so it is not trimmed.
  const QString &content = message->content;
  return content.size() >= kUnsupportedDmText.size() && QStringView(content).trimmed() == kUnsupportedDmText;
}

QString LiveChat::buildPendingServerPlaceholderKey(const QString &conversationId, const Message &message) {
  const QString id = message->id.trimmed();
  if (!id.isEmpty()) return QStringLiteral("server-placeholder:") + conversationId.trimmed() + QLatin1Char(':') + id;
  return QStringList{QStringLiteral("server-placeholder"), conversationId.trimmed(), message->senderId.trimmed(),
                     message->content.trimmed()}
      .join(QLatin1Char(':'));
}

void LiveChat::scheduleServerPlaceholderMessage(const QString &accountId, const QString &conversationId,
                                                const Message &message) {
  const QString id = conversationId.trimmed();
  if (_state.disposed || id.isEmpty()) return;
  const QString key = buildPendingServerPlaceholderKey(id, message);
  QPointer<Timer> held = _serverPlaceholderTimers.take(key);
  retire(held);
  _state.live.pendingServerPlaceholders.insert(key, PendingServerPlaceholder{id, accountId.trimmed(), message});
  _serverPlaceholderTimers.insert(key, _facade.clock().singleShot(kServerPlaceholderHoldMs, &_facade,
                                                                  [this, key] { showHeldServerPlaceholder(key); }));
}

void LiveChat::showHeldServerPlaceholder(const QString &key) {
  _serverPlaceholderTimers.remove(key);
  auto &held = _state.live.pendingServerPlaceholders;
  if (_state.disposed) {
    held.remove(key);
    return;
  }
  const auto it = held.find(key);
  if (it == held.end()) return;  // the real message came meanwhile
  const PendingServerPlaceholder entry = *it;
  held.erase(it);
  const QString active = activeAccount();
  if (!entry.accountId.isEmpty() && !active.isEmpty() && entry.accountId != active &&
      selectedId(_state) != entry.conversationId)
    return;
  if (upsertConversationMessage(entry.conversationId, entry.message)) notifyOrDeferToBatch();
}

bool LiveChat::consumePendingServerPlaceholderMessage(const QString &conversationId, const Message &message) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty() || message->isMe || isServerPlaceholderChatMessage(message)) return false;
  auto &held = _state.live.pendingServerPlaceholders;
  if (held.isEmpty()) return false;
  bool removed = false;
  const QStringList keys = held.keys();
  for (const QString &key : keys) {
    const PendingServerPlaceholder &entry = held[key];
    if (entry.conversationId != id || !sameSender(entry.message, message)) continue;
    QPointer<Timer> timer = _serverPlaceholderTimers.take(key);
    retire(timer);
    held.remove(key);
    removed = true;
  }
  return removed;
}

bool LiveChat::removeResolvedServerPlaceholderMessage(const QString &conversationId, const Message &message) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty() || message->isMe || isServerPlaceholderChatMessage(message)) return false;
  const ConversationRecord *held = _state.findRecord(id);
  const QList<Message> *cached = held && held->messages ? &*held->messages : nullptr;
  if (!cached) return false;
  const message_merge::RowIndex *index = sliceRowIndex(id, *cached);
  if (!message_merge::holdsUnsupportedPlaceholder(*cached, kUnsupportedDmText, index)) {
    // The common case: nothing held to resolve, the list is not copied. The merge of this
    // message comes next, into the list as it is: the summaries stand.
    _sliceRowsJustDescribed = index != nullptr;
    return false;
  }
  QList<Message> rows = *cached;
  const qint64 second = wholeSeconds(message->timestampMs);
  qsizetype nearest = -1;
  qsizetype last = -1;
  qint64 nearestDistance = 0;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const Message &row = rows.at(i);
    if (row->isMe || !isUnsupportedServerPlaceholderChatMessage(row) || !sameSender(row, message)) continue;
    last = i;
    const qint64 distance = std::llabs(wholeSeconds(row->timestampMs) - second);
    if (distance <= 3 && (nearest < 0 || distance < nearestDistance)) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  const qsizetype pick = nearest >= 0 ? nearest : last;
  if (pick < 0) return false;
  rows.removeAt(pick);
  if (rows.isEmpty())
    _state.records.unset(id, &ConversationRecord::messages);
  else
    _state.records.setMessages(id, message_merge::dedupeAndSort(rows, nowMs()));
  return true;
}

// ---- messages made from TikTok notices --------------------------------------------------------------

QString LiveChat::buildCSChatFallbackFingerprint(const QString &conversationId, const Message &message) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return {};
  return QStringList{QStringLiteral("cs-chat-fallback"),
                     id,
                     message->isMe ? QStringLiteral("me") : QStringLiteral("other"),
                     message->senderId.trimmed(),
                     messageTypeName(message->type),
                     QString::number(wholeSeconds(message->timestampMs)),
                     message->content.trimmed()}
      .join(QLatin1Char('|'));
}

void LiveChat::cleanupExpiredCSChatNotificationFallbackFingerprints(qint64 now) {
  auto &prints = _state.live.noticeOnlyMessageFingerprints;
  auto &order = _state.live.noticeOnlyFingerprintOrder;
  // Oldest first: the walk ends at the first fingerprint still alive. An entry whose
  // fingerprint was stored again later (or consumed) only leaves the order.
  while (!order.empty() && now - order.front().first > kNoticeFingerprintLifetimeMs) {
    if (const auto held = prints.constFind(order.front().second);
        held != prints.cend() && *held == order.front().first)
      prints.erase(held);
    order.pop_front();
  }
  // A clock set back leaves the order unsorted: the table is the truth, rebuilt once.
  if (order.size() > size_t(prints.size()) * 2 + 64) {
    order.clear();
    for (auto it = prints.cbegin(); it != prints.cend(); ++it) order.emplace_back(it.value(), it.key());
    std::sort(order.begin(), order.end());
  }
}

bool LiveChat::holdsNoticeFingerprints() {
  // The expired ones go first, as a match would let them go.
  if (!_state.live.noticeOnlyFingerprintOrder.empty()) cleanupExpiredCSChatNotificationFallbackFingerprints(nowMs());
  return !_state.live.noticeOnlyMessageFingerprints.isEmpty();
}

bool LiveChat::rememberCSChatNotificationFallbackFingerprint(const QString &fingerprint) {
  const QString key = fingerprint.trimmed();
  if (key.isEmpty()) return false;
  const qint64 now = nowMs();
  cleanupExpiredCSChatNotificationFallbackFingerprints(now);
  auto &prints = _state.live.noticeOnlyMessageFingerprints;
  if (const auto held = prints.constFind(key); held != prints.cend() && now - *held < kNoticeFingerprintLifetimeMs)
    return true;
  prints.insert(key, now);
  _state.live.noticeOnlyFingerprintOrder.emplace_back(now, key);
  return false;
}

bool LiveChat::consumeCSChatNotificationFallbackFingerprint(const QString &fingerprint) {
  const QString key = fingerprint.trimmed();
  if (key.isEmpty()) return false;
  const qint64 now = nowMs();
  cleanupExpiredCSChatNotificationFallbackFingerprints(now);
  auto &prints = _state.live.noticeOnlyMessageFingerprints;
  const auto held = prints.find(key);
  if (held == prints.end()) return false;
  const qint64 at = *held;
  prints.erase(held);
  return now - at <= kNoticeFingerprintLifetimeMs;
}

// ---- list refresh after a new message ------------------------------------------------------------

void LiveChat::refreshConversationsAfterMessageCreated(const QString &accountId, const QString &conversationId) {
  const QString account = accountId.trimmed();
  if (_state.disposed || account.isEmpty() || conversationId.trimmed().isEmpty()) return;
  LiveChatState &live = _state.live;
  const auto last = live.listRefreshAfterMessageAtMs.constFind(account);
  if (last != live.listRefreshAfterMessageAtMs.cend() && nowMs() - *last < kListRefreshGateMs) return;
  if (_listRefreshAfterMessageTimers.value(account) || live.listRefreshAfterMessageInFlight.contains(account)) return;
  _listRefreshAfterMessageTimers.insert(
      account, _facade.clock().singleShot(kListRefreshDelayMs, &_facade, [this, account] {
        _listRefreshAfterMessageTimers.remove(account);
        LiveChatState &s = _state.live;
        if (_state.disposed || s.listRefreshAfterMessageInFlight.contains(account)) return;
        s.listRefreshAfterMessageInFlight.insert(account);
        s.listRefreshAfterMessageAtMs.insert(account, nowMs());
        runDetached(runListRefreshAfterMessage(account), QStringLiteral("messages.listRefresh"));
      }));
}

QCoro::Task<void> LiveChat::runListRefreshAfterMessage(QString accountId) {
  QPointer<MessageProvider> owner(&_facade);
  try {
    co_await _facade.loadConversations(accountId);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << QStringLiteral("新消息触发会话列表刷新失败(") + accountId + QStringLiteral("): ") +
                                         exceptionText(e);
  }
  if (owner) _state.live.listRefreshAfterMessageInFlight.remove(accountId);
}

// ---- dispose -------------------------------------------------------------------------------------

void LiveChat::clearIncomingForOperatorSwitch() {
  retire(_chatEventFlushTimer);
  _state.live.queuedChatEvents.clear();
  _state.live.listLoadLastMessageMs.clear();
  _state.live.countedDuringListLoad.clear();
  _state.live.queuedBeforeListLoad = 0;
  for (QPointer<Timer> &t : _serverPlaceholderTimers) retire(t);
  _serverPlaceholderTimers.clear();
  _state.live.pendingServerPlaceholders.clear();
  _state.live.noticeOnlyMessageFingerprints.clear();
  _state.live.noticeOnlyFingerprintOrder.clear();
  _state.live.loadedBeforeEvent.clear();
  _state.live.loadedAheadOfFrame.clear();
}

void LiveChat::stopRealtimeTimers() {
  clearIncomingForOperatorSwitch();
  retire(_readReceiptFlushTimer);
  for (QPointer<Timer> &t : _listRefreshAfterMessageTimers) retire(t);
  _listRefreshAfterMessageTimers.clear();
  _state.live.pendingReadReceipts.clear();
  _state.live.viewportSnapshots.clear();
}
