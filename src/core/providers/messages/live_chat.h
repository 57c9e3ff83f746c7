#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_connectivity.h"
#include "core/models/conversation.h"
#include "core/models/message.h"
#include "core/models/ws_message.h"
#include "core/providers/messages/recorded_calls.h"

class MessageProvider;
struct MessageState;
class TypingState;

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
// The realtime pipeline, typing and read state are not built here yet: those entry points
// record their call and change nothing, so that the store's tests can read what it asks.
class LiveChat : public RecordedCalls {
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

  LiveChat(MessageProvider &facade, MessageState &state);
  ~LiveChat();

  // ---- recorded entry points of the realtime pipeline, typing and read state ----------
  void handleRealtimeEvent(const QString &handler, const WSMessage &message);
  void handleConnectivity(const AppConnectivityEvent &event);
  void stopAllLocalTyping();
  void clearRemoteTypingStates();
  void markSelectedConversationOpenedFromAccountEntry(const QString &accountId);
  // The operator opened a conversation: mark it read now when the viewport shows it.
  void tryMarkConversationReadAfterExplicitOpen(const QString &accountId, const QString &conversationId);
  // A row from the backend with the operator's local read of the last seconds kept.
  Conversation mergeConversationUnreadFromRecentRead(const Conversation &row);
  // A buffered peer read receipt of the conversation applied to its rows once they exist;
  // true when one was applied. The history load calls it right after storing rows. No
  // receipt is buffered until live chat's read state is built here, so it applies none.
  bool applyPendingChatReadReceipt(const QString &conversationId);

  // The typing part (typing_state.h), owned by the facade; typing events and the typing
  // stops above go to it.
  void setTyping(TypingState *typing) { _typing = typing; }

  // The operator changed: pending checks are forgotten (timers already running find nothing).
  void clearForOperatorSwitch();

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

 private:
  // Reply of a send: the lower-cased delivery state and the trimmed error.
  struct SendReply {
    QString state;
    QString error;
    bool resultUnknown = false;
    QString deliveryNotice;
  };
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
  QList<Message> *cachedList(const QString &conversationId);
  QString text(const char *zh, const char *en) const;
  qint64 nowMs() const;
  void notify();
  bool gone() const;

  MessageProvider &_facade;
  MessageState &_state;
  std::optional<QString> _lastDeliveryNotice;
  QStringList _pendingReconcileOrder;  // oldest first
  QSet<QString> _pendingReconcile;
  QSet<QString> _reactionSyncsInFlight;
  quint64 _reactionRevision = 0;
  QHash<QString, qint64> _mediaHydrationStartedAt;
  TypingState *_typing = nullptr;
};
