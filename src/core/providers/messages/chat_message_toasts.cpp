/*
 * Hands a chat message to the connected alert callback, answering false while none is connected.
 */
#include "core/providers/messages/chat_message_toasts.h"

bool ChatMessageToasts::notifyCSChatMessageIfNeeded(const QString &accountId, const QString &conversationId,
                                                    bool isNew, const Message &message) {
  return _alert && _alert(accountId, conversationId, isNew, message);
}
