#pragma once

#include <QString>

class MessageProvider;

// A failed send the backend never stored (an own row still under its client UUID) leaves
// its conversation on the operator's word, without a request: it never reached the
// backend, so there is nothing to delete there. Any other row goes through
// MessageProvider::deleteMessage.
namespace failed_send {

// False (nothing changed) when the conversation holds no such row under `messageId`.
bool discard(MessageProvider &provider, const QString &accountId, const QString &conversationId,
             const QString &messageId);

}  // namespace failed_send
