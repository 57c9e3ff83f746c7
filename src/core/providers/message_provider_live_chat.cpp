// MessageProvider's live-chat names, forwarded to LiveChat.
#include "core/providers/message_provider.h"
#include "core/providers/messages/live_chat.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"

// Asked of LiveChat on every call and not cached here, so the value is current only at the moment
// of the call.
int MessageProvider::openSendCount() const { return _liveChat->openSendCount(); }

QCoro::Task<void> MessageProvider::keepUnsentSendsForRestart(QString signedInOperator) {
  return _liveChat->keepUnsentSendsForRestart(std::move(signedInOperator));
}

// Not a coroutine itself: the by-value arguments are moved into LiveChat's call and its task is
// handed back untouched, so the caller awaits LiveChat's own result or exception. The other
// task-returning forwarders in this group work the same way.
QCoro::Task<MessageStatus> MessageProvider::sendMessage(QString accountId, QString text, QString conversationId,
                                                        MessageType type, std::optional<Message> replyTo) {
  // The text comes before the conversation id here, while recall, delete and resend take the
  // conversation id second. These are all QStrings, so a swapped pair still compiles.
  return _liveChat->sendMessage(std::move(accountId), std::move(text), std::move(conversationId), type,
                                std::move(replyTo));
}

std::optional<QString> MessageProvider::takeLastDeliveryNotice() { return _liveChat->takeLastDeliveryNotice(); }

QCoro::Task<MessageStatus> MessageProvider::resendFailedMessage(QString accountId, QString conversationId,
                                                                QString messageId) {
  return _liveChat->resendFailedMessage(std::move(accountId), std::move(conversationId), std::move(messageId));
}

QCoro::Task<void> MessageProvider::reconcilePendingMessage(QString accountId, QString conversationId,
                                                           QString messageId) {
  return _liveChat->reconcilePendingMessage(std::move(accountId), std::move(conversationId), std::move(messageId));
}

// Calls a static function of LiveChat, so the answer comes from the message alone and not from the
// state of the _liveChat instance.
bool MessageProvider::canReconcileMessage(const Message &message) { return LiveChat::canReconcileMessage(message); }

QCoro::Task<void> MessageProvider::recallMessage(QString accountId, QString conversationId, QString messageId) {
  return _liveChat->recallMessage(std::move(accountId), std::move(conversationId), std::move(messageId));
}

QCoro::Task<void> MessageProvider::deleteMessage(QString accountId, QString conversationId, QString messageId) {
  return _liveChat->deleteMessage(std::move(accountId), std::move(conversationId), std::move(messageId));
}

// Takes the Message by value, not by reference: a task can outlive the expression that started it,
// and a reference held across a suspension could dangle.
QCoro::Task<void> MessageProvider::toggleMessageReaction(QString accountId, QString conversationId, Message message) {
  return _liveChat->toggleMessageReaction(std::move(accountId), std::move(conversationId), std::move(message));
}

QCoro::Task<void> MessageProvider::refreshConversationReactions(QString accountId, QString conversationId) {
  return _liveChat->refreshConversationReactions(std::move(accountId), std::move(conversationId));
}

// Answers synchronously, so const references are enough here; they need to live only until the
// call returns.
bool MessageProvider::isMessageReactedByMe(const Message &message, const QString &accountId) const {
  return _liveChat->isMessageReactedByMe(message, accountId);
}

QCoro::Task<json::object> MessageProvider::submitMessageAppeal(QString accountId, QString conversationId,
                                                               QString messageId) {
  return _liveChat->submitMessageAppeal(std::move(accountId), std::move(conversationId), std::move(messageId));
}

QCoro::Task<void> MessageProvider::sendImageMessage(QString accountId, QByteArray bytes, QString conversationId,
                                                    QString fileName) {
  // Moving the QByteArray passes its shared buffer along without a deep copy, which matters for
  // image-sized data.
  return _liveChat->sendImageMessage(std::move(accountId), std::move(bytes), std::move(conversationId),
                                     std::move(fileName));
}

QCoro::Task<void> MessageProvider::sendAudioMessage(QString accountId, QByteArray bytes, QString conversationId,
                                                    QString fileName, std::optional<qint64> durationMs) {
  // durationMs is an optional integer, so a plain copy costs no more than a move; an unset
  // duration is passed on as unset.
  return _liveChat->sendAudioMessage(std::move(accountId), std::move(bytes), std::move(conversationId),
                                     std::move(fileName), durationMs);
}

QCoro::Task<void> MessageProvider::sendShareVideoMessage(QString accountId, QString conversationId,
                                                         QString videoLink) {
  return _liveChat->sendShareVideoMessage(std::move(accountId), std::move(conversationId), std::move(videoLink));
}

void MessageProvider::notifyConversationMediaUnavailable(const QString &conversationId) {
  _liveChat->notifyConversationMediaUnavailable(conversationId);
}

// The sourceKey is the one value this shares with clearChatViewportState, so a caller must keep it
// to name the same source later. The two flags are adjacent bools: foreground first, then visible.
void MessageProvider::updateChatViewportState(const QString &accountId, const QString &conversationId,
                                              bool foreground, bool visible, const QString &sourceKey) {
  _liveChat->updateChatViewportState(accountId, conversationId, foreground, visible, sourceKey);
}

void MessageProvider::clearChatViewportState(const QString &sourceKey) { _liveChat->clearChatViewportState(sourceKey); }

QCoro::Task<void> MessageProvider::markConversationRead(QString conversationId) {
  return _liveChat->markConversationRead(std::move(conversationId));
}

// The fire-and-forget form of markConversationRead: it returns at once, and the caller gets
// neither completion nor failure. Code that must act after the read has finished should await
// markConversationRead instead.
void MessageProvider::markRead(const QString &conversationId) {
  runDetached(_liveChat->markConversationRead(conversationId), QStringLiteral("messages.markRead"));
}

