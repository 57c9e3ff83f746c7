/*
 * Drops a failed send from local state without any request, once the row is found to be an own
 * one, marked failed and still under a UUID id. Live chat does the removal, and listeners hear of
 * it only when that reports success.
 */
#include "core/providers/messages/failed_send_discard.h"

#include <algorithm>

#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"

namespace failed_send {

bool discard(MessageProvider &provider, const QString &accountId, const QString &conversationId,
             const QString &messageId) {
  const QString conversation = conversationId.trimmed();
  const QString id = messageId.trimmed();
  if (id.isEmpty() || conversation.isEmpty()) return false;
  // Held by value, so that `row` stays valid for the checks below.
  const QList<Message> rows = provider.mutableState().records.messages(conversation);
  const auto row = std::find_if(rows.cbegin(), rows.cend(), [&id](const Message &m) { return m->id.trimmed() == id; });
  if (row == rows.cend()) return false;
  if (!(*row)->isMe || (*row)->status != MessageStatus::failed || !message_merge::isUuidMessageId(id)) return false;
  if (!provider.liveChat().applyMessageDeletedLocally(accountId, conversation, id)) return false;
  provider.notifyListeners();
  return true;
}

}  // namespace failed_send
