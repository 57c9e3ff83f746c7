#include "core/providers/messages/chat_message_toasts.h"

#include "core/providers/message_provider.h"
#include "core/providers/messages/desktop_alerts.h"

bool ChatMessageToasts::notifyCSChatMessageIfNeeded(const QString &accountId, const QString &conversationId,
                                                    bool isNew, const Message &message) {
  return _facade.desktopAlerts().notifyCSChatMessageIfNeeded(accountId, conversationId, isNew, message);
}
