#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_connectivity.h"
#include "core/models/conversation.h"
#include "core/models/message.h"
#include "core/models/message_merge.h"
#include "core/models/ws_message.h"
#include "core/models/chat_user_profile.h"
#include "core/providers/messages/history_load_options.h"
#include "core/providers/messages/pending_write_task.h"
#include "core/providers/messages/recorded_calls.h"

class MessageProvider;
struct MessageState;
class TypingState;
class Timer;
class ChatMessageToasts;
struct PendingChatReadReceipt;

// What a status change of an own row sets besides the status (see
// LiveChat::replaceLocalMessageStatus); a field left empty keeps the row's value.
struct LocalStatusChange {
  std::optional<QString> failureReason;
  bool clearFailureReason = false;
  std::optional<qint64> sendErrorCode;
  std::optional<QString> sendErrorKind;
  std::optional<QString> sendErrorName;
  std::optional<QString> decisionRuleId;
  std::optional<QString> decisionDetail;
  bool clearSendFailure = false;  // code 0, kind, name, rule, detail and appeal status emptied
  bool scheduleReconcile = true;  // a pending or unknown row is checked 15 s later
};

// Live chat's part of the chat core: the operator's writes into a conversation.
//
// Sends (text, picture, voice, shared video) put an optimistic row into the conversation at
// once (a new UUID v4 id, status sending), post it with that UUID as client_message_id and
// move the row by the reply: "pending" and "unknown" (or result_unknown) keep the row open
// with a reason and ask the send-attempt record once 15 s later; "sent", "delivered",
// "accepted" or no state at all confirm it (the server id replaces the UUID, which moves to
// clientMessageId); any other state ("rejected", "failed", ...) fails it with the reply's
// error as the reason. A failed request leaves the row unknown when the outcome is open and
// failed otherwise, with the humanised reason (chat_send::humanize). A failed text row can be
// resent as a manual retry of its first client id; an open row can be checked again.
//
// Message actions: recall and delete change the cache only after the backend answered
// ok: true; the heart toggle changes the row at once and rolls back when the backend refuses
// or cannot confirm; an appeal marks the row "submitted".
//
// Media hydration: a received picture without an address makes the conversation's history
// reload about 4, 12, 24 and 44 s later (at most one run per conversation per 15 s).
//
// Every step looks rows up again by id after each await; a coroutine stops quietly when the
// facade is gone or disposed. Timers and waits run on the window clock.
//
// Read state and the incoming pipeline are described with their sections below. Entry
// points that the other parts call record their call (RecordedCalls) as well.
class LiveChat : public RecordedCalls {
  Q_DECLARE_TR_FUNCTIONS(LiveChat)

 public:
  static constexpr int kReconcileDelayMs = 15'000;
  static constexpr int kMaxPendingReconciles = 200;
  static constexpr qint64 kMaxImageBytes = 716'800;
  static constexpr qint64 kMaxAudioBytes = 10'485'760;
  static constexpr qint64 kHydrationWindowMs = 180'000;
  static constexpr qint64 kHydrationGateMs = 15'000;
  static constexpr int kHydrationPruneAbove = 512;
  static constexpr qint64 kHydrationPruneAgeMs = 600'000;
  static inline const QString kHeartKey = QStringLiteral("e:") + QString::fromUcs4(U"\u2764\uFE0F");

  // What live chat asks of the other parts of the chat core; the facade hands it over and
  // live chat holds no other part.
  struct Links {
    // The store: the conversation rows and their lists.
    std::function<void(const QString &accountId, const Conversation &row)> upsertAccountRow;
    std::function<void(const QString &accountId, bool forceDuringRealtimeBatch)> refreshVisibleList;
    std::function<void(const json::object &payload)> upsertConversationFromPayload;
    std::function<void(const QString &accountId, const QString &conversationId, bool brandNew)> notePushedConversation;
    std::function<void(const QString &accountId, const QList<Conversation> &rows)> noteListedConversations;
    // At a batch's end, before its dirty accounts are sorted and shown again.
    std::function<void()> evictPushedConversations;
    // The queue has drained: what the bound let go may be freed.
    std::function<void()> releaseLetGoConversations;
    std::function<void(const QString &accountId)> syncAccountUnreadCount;
    std::function<void()> recomputeGroupCounts;  // the system counts, then the custom groups'
    std::function<void(const QString &accountId, const QString &conversationId)> applyConversationDeleted;
    // The store's peer profiles.
    std::function<std::optional<ChatUserProfileSnapshot>(const QString &conversationId)> peerProfile;
    std::function<bool(const QString &accountId, const QString &uid, const QString &conversationId,
                       const QString &messageId)>
        applyRecentProfile;
    std::function<QCoro::Task<void>(QString accountId, QString uid, QString conversationId)> hydrateProfile;
    // The history loader.
    std::function<QCoro::Task<void>(QString conversationId, HistoryLoadOptions options)> loadHistory;
    std::function<void(const QString &conversationId)> cancelHistoryRetry;
    // Typing.
    std::function<void()> stopLocalTyping;
    std::function<void()> clearRemoteTyping;
    std::function<void(const WSMessage &event)> typingEvent;
    // The notice store and the offline write queue.
    std::function<void(const WSMessage &message)> tiktokNoticeReceived;
    std::function<void(const QString &accountId, bool force, bool pullRemote)> syncTikTokNotices;
    // Unbound accounts: their queued writes and their notices go.
    std::function<void(const QSet<QString> &accountIds)> forgetAccounts;
    std::function<void(const PendingWriteTask &task)> enqueueWrite;
  };

  LiveChat(MessageProvider &facade, MessageState &state);
  ~LiveChat();

  // ---- realtime events and connectivity (live_chat.cpp) ----------------------------------
  // Records one realtime event as it reaches its handler (the facade's table routes it).
  void noteRealtimeEvent(const QString &handler, const QString &type) { record(handler, {type}); }
  void handleConnectivity(const AppConnectivityEvent &event);
  void stopAllLocalTyping();
  void clearRemoteTypingStates();

  // The facade's links to the other parts (see Links); typing events and the typing stops
  // above go to the typing part through them.
  void setLinks(Links links) { _links = std::move(links); }

  // The operator changed: pending checks are forgotten (timers already running find nothing).
  void clearForOperatorSwitch();

  // ---- sends still open when the window exits (live_chat_unsent.cpp) --------------------
  // The operator's text sends that never got their answer (sending) or were refused before
  // the backend stored them (failed, still under their client UUID) are kept over an exit
  // and over a sign-out (a forced one too): keepUnsentSendsForRestart() turns the sending
  // ones into failed rows ("应用退出时仍在发送，请确认后重发") and stores them under kUnsentKey,
  // in the group of their operator (kept_sends.h): each operator who signs in on this
  // computer has a group of their own, and one operator's keep rewrites only that group.
  // When an operator signs in, loadUnsentSends() takes that operator's group (removing it
  // from the stored copy), and each account's rows return into their conversations as
  // failed rows with Resend when that account's chat opens (restoreUnsentSends). The owner
  // is the chat's own operator, else the window's `signedInOperator`; rows kept without
  // either are set aside: shown to and sent by nobody, and dropped after
  // kept_sends::kUnownedKeepMs. The earlier form (kUnsentV1Key with kUnsentV1OwnerKey) is
  // still read and taken over into the current one.
  static inline const QString kUnsentKey = QStringLiteral("chat_unsent_sends_v2");
  static inline const QString kUnsentV1Key = QStringLiteral("chat_unsent_sends_v1");
  static inline const QString kUnsentV1OwnerKey = QStringLiteral("chat_unsent_sends_owner_v1");
  // Sends still waiting for their answer, over every account the window holds.
  int openSendCount() const;
  QCoro::Task<void> keepUnsentSendsForRestart(QString signedInOperator = {});
  void loadUnsentSends();
  void restoreUnsentSends(const QString &accountId);

  // ---- reconnect sync and account bindings (live_chat_recovery.cpp) ---------------------
  // Reconnect sync: every transition of the channel to connected, and an `online` after an
  // outage of the same connectivity source, asks for one. Requests within 800 ms collapse
  // into one (the latest reason wins); none starts within 3 s of the last sync of the same
  // account. The sync forgets every freshness mark, reloads the active account's list, then
  // the open conversation's history (forced, no sibling probe), and starts the account's
  // notice sync; one sync runs at a time, a request meanwhile is kept (one reason) and goes
  // through the gate again when it ends.
  //
  // Bindings: an unbind for this operator (or naming none) drops the accounts' lists,
  // caches, queued writes and notices, takes them out of the visible list and the selection
  // and publishes the ids on the facade's unbound-account stream; a bind lets them back in
  // and reloads the active account when it is one of them; a permission or status change
  // of a binding drops the lists and caches only, and reloads the active account.
  static constexpr int kRecoveryDelayMs = 800;
  static constexpr qint64 kRecoveryGateMs = 3'000;
  void handleConnectionStateChanged(const WSMessage &message);
  void scheduleConnectionRecoverySync(const QString &reason);
  bool isConnectionRecoveryScheduled() const;
  void handleCSAccountBind(const WSMessage &message);
  void handleCSAccountUnbind(const WSMessage &message);
  void handleCSAccountBindingsChanged(const WSMessage &message);
  void handleCSAccountBindingPermissionChanged(const json::object &payload);
  // The trimmed, non-empty ids of `tiktok_account_id` and `tiktok_account_ids` (a list, the
  // text of a JSON array, or one id as text), then the same two keys in a non-empty `data`
  // map; first occurrence order, no repeats. A payload without any of them is read by the
  // account store's keys `account_id` and `account_ids` in the same way.
  static QStringList extractTikTokAccountIdsFromBindingPayload(const json::object &payload);
  // Dispose: the pending sync is cancelled, the queued reason and the gate times forgotten.
  void disposeConnectionRecovery();

  // ---- message matching shared by the actions and the realtime events ----------------------
  // The trimmed id is not empty and equals the message's trimmed id or client message id.
  static bool chatMessageMatchesAnyId(const Message &message, const QString &id);
  // The message as a recalled one: type recalled, the recalled text, no reactions, no
  // failure reason.
  Message recalledCopy(const Message &message) const;

  // ---- other realtime chat events (live_chat_events.cpp) ----------------------------------
  // Typing, conversation summaries, deletions and reactions wait in the batch of incoming
  // messages (queueRealtimeChatEvent) and are applied there in arrival order, the lists
  // rebuilt and the listeners told once per batch; the rest are applied at once, each
  // notifying itself. An event naming an account other than the
  // active one only marks that account's cached chat as stale (the account unread total is
  // still applied, a conversation deletion applies to any account). A change of a cached
  // message replaces that Message in a new list, so the message and conversation models
  // show it as a row change.
  void handleCSChatMessageReaction(const WSMessage &message);
  void handleCSChatConversationDeleted(const WSMessage &message);
  void handleCSChatMessageDeleted(const WSMessage &message);
  void handleCSChatMessageRecalled(const WSMessage &message);
  void handleCSAccountUnreadUpdated(const WSMessage &message);
  void handleCSConversationUpdated(const WSMessage &message);

  // ---- TikTok DM notices as chat messages (live_chat_notices.cpp) --------------------------
  // A DM notice that carries the message's text becomes a chat message at once: a peer
  // text row under a "fallback:notice-dm:" id, applied as a cs_chat_message_created event
  // marked as made from a notice (never new; the real message within 12 s merges into it
  // and counts as new). A notice without text reloads the open conversation or the
  // account's list instead, at most once per 1.5 s per account and conversation.
  static constexpr qint64 kNoticeRefreshGateMs = 1'500;
  void handleTikTokDMNoticeForChat(const WSMessage &message);
  // The synthetic cs_chat_message_created event of a notice, or none.
  std::optional<WSMessage> chatEventFromTikTokNotice(const WSMessage &notice) const;
  void scheduleConversationRefreshFromTikTokNotification(const json::object &payload);

  // ---- text sends (live_chat_send.cpp) -------------------------------------------------
  QCoro::Task<MessageStatus> sendMessage(QString accountId, QString text, QString conversationId, MessageType type,
                                         std::optional<Message> replyTo = {});
  std::optional<QString> takeLastDeliveryNotice();
  QCoro::Task<MessageStatus> resendFailedMessage(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<void> reconcilePendingMessage(QString accountId, QString conversationId, QString messageId);
  static bool canReconcileMessage(const Message &message);

  // Row operations shared by every send.
  Message appendConversationMessage(const QString &conversationId, const Message &message);
  using StatusChange = LocalStatusChange;
  void replaceLocalMessageStatus(const QString &conversationId, const QString &messageId, MessageStatus status,
                                 const StatusChange &change = {});
  void reconcileOptimisticLocalMessageAfterSend(const QString &conversationId, const QString &localMessageId,
                                                const json::object &reply);
  void schedulePendingMessageReconcile(const QString &accountId, const QString &conversationId,
                                       const QString &messageId);
  // Send metadata: "conversation_short_id" (empty for a full TikTok id) and "conversation_type".
  QPair<QString, int> cachedConversationSendMeta(const QString &conversationId) const;
  QStringList pendingReconcileKeys() const { return _pendingReconcileOrder; }

  // ---- message actions (live_chat_actions.cpp) ------------------------------------------
  QCoro::Task<void> recallMessage(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<void> deleteMessage(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<void> toggleMessageReaction(QString accountId, QString conversationId, Message message);
  QCoro::Task<void> refreshConversationReactions(QString accountId, QString conversationId);
  bool isMessageReactedByMe(const Message &message, const QString &accountId) const;
  QCoro::Task<json::object> submitMessageAppeal(QString accountId, QString conversationId, QString messageId);
  bool applyMessageDeletedLocally(const QString &accountId, const QString &conversationId, const QString &messageId);
  static bool isHeartKey(const QString &key);
  quint64 reactionRevision() const { return _reactionRevision; }

  // ---- media sends and hydration (live_chat_media.cpp) -----------------------------------
  QCoro::Task<void> sendImageMessage(QString accountId, QByteArray bytes, QString conversationId, QString fileName);
  QCoro::Task<void> sendAudioMessage(QString accountId, QByteArray bytes, QString conversationId, QString fileName,
                                     std::optional<qint64> durationMs = {});
  QCoro::Task<void> sendShareVideoMessage(QString accountId, QString conversationId, QString videoLink);
  void notifyConversationMediaUnavailable(const QString &conversationId);
  void maybeScheduleConversationMediaHydration(const QString &conversationId, const Message &message);
  int hydrationEntryCount() const { return int(_mediaHydrationStartedAt.size()); }

  // ---- read state, peer read receipts and the chat viewport (live_chat_read.cpp) --------
  // Every view that shows a conversation reports it under a source key of its own; the
  // effective viewport is the foreground report before a background one, the later report
  // among equals. A conversation is marked read automatically only while it is the one the
  // operator opened explicitly and the effective viewport shows it in the foreground.
  //
  // Marking read clears the local unread count at once, then tells the backend over the
  // channel (cs_chat_mark_read, 8 s limit), over HTTP when the channel is down or refuses;
  // a failure (the channel's time-out included, which is not retried over HTTP) leaves one
  // queued markConversationRead task. One request per conversation runs at a time; asks
  // made meanwhile fold into one repeat. A fresh local read is protected for 8 s against
  // rows that still carry the old count.
  //
  // Peer read receipts turn the operator's sent and delivered rows read; a receipt whose
  // rows are not here yet waits up to 15 s. Every change replaces the changed rows in a new
  // list, so the message list shows it as a row change.
  static constexpr int kMarkReadRequestTimeoutMs = 8'000;
  static constexpr qint64 kMarkReadAckSkipMs = 5'000;
  static constexpr qint64 kLocalReadProtectMs = 8'000;
  static constexpr qint64 kReadReceiptLifetimeMs = 15'000;
  static constexpr int kReadReceiptFlushMs = 16;
  static constexpr int kReadReceiptRetryMs = 400;
  static constexpr qint64 kMillisecondCutoffAbove = 100'000'000'000;

  void updateChatViewportState(const QString &accountId, const QString &conversationId, bool foreground,
                               bool visible, const QString &sourceKey);
  void clearChatViewportState(const QString &sourceKey);
  // Never fails: a failure is queued for the next time the backend is reachable.
  QCoro::Task<void> markConversationRead(QString conversationId);
  bool canAutoMarkConversationRead(const QString &accountId, const QString &conversationId) const;
  // The operator opened a conversation: mark it read now when the viewport shows it.
  void tryMarkConversationReadAfterExplicitOpen(const QString &accountId, const QString &conversationId);
  // A list answer counts unread messages in the conversation the operator is reading (one
  // stored while the channel was down and sent again flagged replayed, or one the answer
  // counted before this side's read reached the backend): it is read again.
  void readCountedConversationOnScreen(const QString &accountId, const QString &conversationId);
  // A list load started from the account entry finished: its selection counts as opened.
  void markSelectedConversationOpenedFromAccountEntry(const QString &accountId);
  // Sets the conversation's unread count in its account's full list (or on the selection
  // when the list lacks it) and moves the account's unread total by the difference. Does not
  // notify.
  void setConversationUnread(const QString &conversationId, qint64 count);
  // Clears the unread count locally and marks the conversation read on the backend (queued
  // for a retry when that fails).
  QCoro::Task<void> markConversationReadInternal(QString conversationId);
  // The conversation belongs to the backend's lists (its meta names an account, or an
  // account's full list holds it).
  bool isCSScopedConversationId(const QString &conversationId) const;
  // A row from the backend with the operator's local read of the last 8 s kept.
  Conversation mergeConversationUnreadFromRecentRead(const Conversation &row);
  // A buffered peer read receipt applied to the conversation's rows once they exist; true
  // when it changed a row. Callers notify.
  bool applyPendingChatReadReceipt(const QString &conversationId);
  // An event named another account than the active one: its list and the conversation's
  // history (every history when `conversationId` is empty) count as stale.
  void invalidateInactiveAccountChatCache(const QString &accountId, const QString &conversationId = {});
  // A new message to an account other than the open one (or, with none open, to one whose
  // list this window never loaded): no list of this window counts it, so the account's unread
  // total does, once per message id, until that account's list or the backend's own total
  // says otherwise.
  void countInAccountTotal(const QString &accountId, const Message &message);
  void handleCSChatConversationRead(const WSMessage &message);
  void handleCSChatMessageRead(const WSMessage &message);
  // Notifies now, or once at the end of the realtime batch being applied.
  void notifyOrDeferToBatch();
  // The active account changed: receipts, read indexes and mark-read bookkeeping dropped.
  void clearReadStateForAccountSwitch();
  static QString recentConversationReadKey(const QString &accountId, const QString &conversationId);

  // ---- incoming message pipeline (live_chat_incoming.cpp) -------------------------------
  // cs_chat_message_created events (and the events queueRealtimeChatEvent takes) are queued
  // and applied 16 ms after the first one in one batch: lists rebuilt once per touched
  // account, listeners notified once. A batch applies at most kChatEventsPerSlice events,
  // and stops early once it has run kChatEventSliceBudgetMs on the window's clock; the rest
  // follow kChatEventSliceGapMs later, after the event loop's next turn (painting, input),
  // slice after slice in arrival order, so that a flood never holds the window longer than
  // one slice. A failing event is logged and skipped. A message of another account only marks that account stale (and
  // may raise a desktop toast); a replayed one, a notice-made one, a placeholder and the
  // operator's own echo never count as new.
  static constexpr int kChatEventBatchMs = 16;
  static constexpr int kChatEventsPerSlice = 240;
  static constexpr qint64 kChatEventSliceBudgetMs = 8;
  static constexpr int kChatEventSliceGapMs = 1;
  // A queue that drained after this many events was a flood: the heap is released after it.
  static constexpr qsizetype kFloodEventsForHeapRelease = 2'000;
  static constexpr int kMaxCachedMessages = 500;
  static constexpr int kServerPlaceholderHoldMs = 1'800;
  static constexpr qint64 kNoticeFingerprintLifetimeMs = 12'000;
  static constexpr int kListRefreshDelayMs = 180;
  static constexpr qint64 kListRefreshGateMs = 1'200;
  static inline const QString kUnsupportedDmText = QString::fromUtf8(
      "[TikTok私信提醒] 收到一条暂不支持解析的私信，请前往 TikTok 原始会话中查看具体内容。");

  // Queues the event for the running 16 ms batch (taken, not copied, when given an rvalue).
  void handleCSChatMessageCreated(WSMessage message);
  // Queues a typing, conversation summary, deletion or reaction event for the batch.
  void queueRealtimeChatEvent(const WSMessage &message);
  // Merges a message into the conversation's cached rows; true when it added a row.
  bool upsertConversationMessage(const QString &conversationId, const Message &message);
  bool isConversationCurrentlyVisible(const QString &accountId, const QString &conversationId) const;
  bool hasCachedConversationForAccount(const QString &accountId, const QString &conversationId) const;
  static bool isServerPlaceholderChatMessage(const Message &message);
  static bool isUnsupportedServerPlaceholderChatMessage(const Message &message);
  static QString buildPendingServerPlaceholderKey(const QString &conversationId, const Message &message);
  static QString buildCSChatFallbackFingerprint(const QString &conversationId, const Message &message);
  bool rememberCSChatNotificationFallbackFingerprint(const QString &fingerprint);
  bool consumeCSChatNotificationFallbackFingerprint(const QString &fingerprint);
  int queuedChatEventCount() const;
  // A conversation list load of the account is being applied (its rows as the backend sent
  // them): messages waiting in the batch, or coming in after it ahead of their row's own last
  // message, that the rows already count are not counted again.
  // Rows made before a message counted meanwhile get its count back.
  void noteConversationListLoaded(const QString &accountId, QList<Conversation> &rows);
  // A load (the account's recent messages, a history page) brought `loaded` into a
  // conversation that held `cachedBefore`. A peer's message it brought first, newer than
  // the row the account's last applied list gave, is in no unread count yet: its realtime event, which
  // then finds it cached, still counts it (once).
  void noteLoadedBeforeEvent(const QString &accountId, const QString &conversationId,
                             const QList<Message> &cachedBefore, const QList<Message> &loaded);
  bool hasPendingChatEventBatch() const { return !_chatEventFlushTimer.isNull(); }
  // Applies everything that waits for the batch now, slice after slice, without waiting for
  // the batch's time (tests that look at one event's effect at once).
  void runPendingChatEvents();
  // Stops every timer of the read state and the pipeline (dispose).
  void stopRealtimeTimers();
  // The desktop toast of a new message (also offered for messages made from notices).
  ChatMessageToasts &toasts() { return *_toasts; }
  // Sees every event of a batch before it is applied; a probe that throws makes that one
  // event fail (tests use it to show that the rest of the batch is still applied).
  void setIncomingEventProbe(std::function<void(const WSMessage &)> probe) { _incomingEventProbe = std::move(probe); }
  // Sees the state a slice's events left, before the slice's end (the pushed conversations'
  // bound, the sort, the lists shown again): tests compare what the end makes of it.
  void setSliceEndProbe(std::function<void()> probe) { _sliceEndProbe = std::move(probe); }

 private:
  // Reply of a send: the lower-cased delivery state and the trimmed error.
  struct SendReply {
    QString state;
    QString error;
    bool resultUnknown = false;
    QString deliveryNotice;
  };
  // Reads a 2xx send reply. Only the send's own JSON object may confirm a message: a reply
  // without a state counts as sent when it is that object (it names the message or says
  // "ok"). What a proxy or a captive portal answers (a page, "OK", an empty body, `{}`) reads
  // as state "unknown", so the row stays open and is checked through its send attempt; an
  // object that reports an error (`ok` or `success` false, an envelope `code` other than 0
  // or 200, an `error` text without a state) reads as "failed" with that text; an error
  // beside a confirming state reads as "unknown" with the error as its reason.
  static SendReply readSendReply(const json::object &reply);
  // "sent", "delivered", "accepted" or no state: the backend confirmed the message.
  static bool confirmsDelivery(const QString &state);
  Message optimisticRow(const QString &accountId, const QString &content, MessageType type) const;
  void touchConversationByMessage(const QString &conversationId, const Message &message);
  QCoro::Task<void> reloadHistory(QString conversationId, QString accountId);
  void startHistoryReload(const QString &conversationId, const QString &accountId);
  std::optional<QString> sendBlockedReason(const QString &conversationId) const;
  // Sets the failure of a request on the row: unknown when the outcome is open, else failed,
  // with the humanised text as the reason (and the failure's code fields when asked).
  struct SendFailure {
    QString text;
    bool ambiguous = false;
  };
  SendFailure markSendFailure(const QString &conversationId, const QString &rowId, const std::exception &failure,
                          bool withErrorFields);
  QCoro::Task<void> sendMedia(QString accountId, QString conversationId, Message row, QString type,
                              std::optional<QString> dataBase64, std::optional<qint64> durationMs,
                              std::optional<QString> url);
  void scheduleConversationMediaHydration(const QString &conversationId);
  QCoro::Task<void> runMediaHydration(QString conversationId, quint64 authRevision);
  QString ownTikTokUid(const QString &accountId) const;
  // ---- read state and pipeline internals ------------------------------------------------
  void refreshEffectiveChatViewportState();
  void applyAccountUnreadFromReadResponse(const json::object &reply, const QString &accountId);
  void scheduleChatReadReceiptFlush(int delayMs = kReadReceiptFlushMs);
  void flushChatReadReceipts();
  bool applyConversationReadReceipts(const QString &conversationId, const PendingChatReadReceipt &receipt);
  void flushRealtimeChatEvents();
  // One queued event, by its type (a message when it is none of the others).
  void applyQueuedChatEvent(const WSMessage &event, bool receivedBeforeListLoad);
  // `receivedBeforeListLoad`: the event was queued before a list load that was applied
  // while it waited (see LiveChatState::listLoadLastMessageMs).
  void processCSChatMessageCreated(const WSMessage &message, bool receivedBeforeListLoad = false);
  // A list load applied while the message waited, or just before it came, already counts it
  // in the row's unread. Notes when the row's own last message comes in.
  bool countedByListLoad(const QString &accountId, const QString &conversationId, const Message &message,
                         bool receivedBeforeListLoad);
  // How many conversation list loads of the account are out.
  int listLoadsOut(const QString &accountId) const;
  void flushPendingRealtimeConversationSnapshotRefreshes();
  void clearConversationReadAck(const QString &conversationId);
  void scheduleServerPlaceholderMessage(const QString &accountId, const QString &conversationId,
                                        const Message &message);
  void showHeldServerPlaceholder(const QString &key);
  bool consumePendingServerPlaceholderMessage(const QString &conversationId, const Message &message);
  bool removeResolvedServerPlaceholderMessage(const QString &conversationId, const Message &message);
  // Within a realtime slice, the summaries of `rows` (the conversation's cached list) for the
  // scans of a message for its copy: kept from the previous message into the same
  // conversation (in this slice or an earlier one of the same flood) and brought up to the
  // list. None outside a slice or for a short list, where the scans walk the rows.
  const message_merge::RowIndex *sliceRowIndex(const QString &conversationId, const QList<Message> &rows);
  static constexpr qsizetype kRowIndexMinRows = 64;
  void cleanupExpiredCSChatNotificationFallbackFingerprints(qint64 nowMs);
  // Whether any notice-made message's fingerprint is held (the expired ones let go first).
  bool holdsNoticeFingerprints();
  void refreshConversationsAfterMessageCreated(const QString &accountId, const QString &conversationId);
  QCoro::Task<void> runListRefreshAfterMessage(QString accountId);
  // Queued events, held placeholders, notice fingerprints and announced toasts dropped.
  void clearIncomingForOperatorSwitch();
  QList<Message> *cachedList(const QString &conversationId);
  qint64 nowMs() const;
  void notify();
  bool gone() const;
  // The account whose chat is open (trimmed; empty when none).
  QString activeAccount() const;
  // The end of one of live chat's 16 ms batches: listeners are told, and the list models
  // apply the change now instead of after a 16 ms batch of their own. Between a frame and the
  // list models there is this one batch, never two in a row.
  void notifyWithModelsNow();

  // Realtime chat events and notices.
  bool leaveToInactiveAccount(const QString &accountId, const QString &conversationId);
  void patchRecalledPreview(QList<Conversation> &list, const QString &conversationId, const QString &messageId,
                            const Message &recalled, const QString &activeAccountId) const;
  QCoro::Task<void> refreshConversationFromTikTokNotice(QString accountId, QString conversationId, QString key);

  // Reconnect sync and bindings.
  QCoro::Task<void> syncCurrentChatAfterConnectionRecovered(QString reason);
  bool concernsAnotherOperator(const json::object &payload) const;
  // Drops the accounts' lists and recent messages and their conversations' caches and
  // visible rows; answers the conversation ids dropped.
  QSet<QString> dropAccountConversations(const QSet<QString> &accountIds, bool scanCachedMessages);

  MessageProvider &_facade;
  MessageState &_state;
  std::optional<QString> _lastDeliveryNotice;
  QStringList _pendingReconcileOrder;  // oldest first
  QSet<QString> _pendingReconcile;
  // Rows whose last post ended without an answer (by row id, oldest first, as many as the
  // checks): a check that then finds no such send on the backend fails them.
  QStringList _unansweredSends;
  QSet<QString> _reactionSyncsInFlight;
  quint64 _reactionRevision = 0;
  QHash<QString, qint64> _mediaHydrationStartedAt;
  Links _links;
  QPointer<Timer> _readReceiptFlushTimer;
  QPointer<Timer> _chatEventFlushTimer;
  // Events applied since the queue was last empty.
  qsizetype _eventsSinceDrained = 0;
  // The messages countInAccountTotal counted ("account|message id"), oldest first, bounded.
  QSet<QString> _countedInAccountTotals;
  QStringList _countedInAccountTotalsOrder;
  // The summaries of the cached rows of the conversation the realtime slices' messages went
  // to last (sliceRowIndex); dropped at the end of a slice that leaves the queue empty, so
  // they hold no rows once a flood has drained.
  message_merge::RowIndex _sliceRows;
  QString _sliceRowsOf;
  // The check for a held notice described the list just now and left it as it was: the
  // merge that follows it takes the summaries as they are (once).
  bool _sliceRowsJustDescribed = false;
  QHash<QString, QPointer<Timer>> _serverPlaceholderTimers;
  QHash<QString, QPointer<Timer>> _listRefreshAfterMessageTimers;
  std::unique_ptr<ChatMessageToasts> _toasts;
  std::function<void(const WSMessage &)> _incomingEventProbe;
  std::function<void()> _sliceEndProbe;
  std::unique_ptr<Timer> _recoveryTimer;
  QString _recoveryReason;
};
