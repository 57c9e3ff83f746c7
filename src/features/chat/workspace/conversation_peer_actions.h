#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>

class MessageProvider;
class QObject;

// The actions on a conversation's peer that the chat pane's header and the conversation
// list's context menu both offer, with their toasts (in the UI language).
namespace conversation_peer {

// Copies `value` (trimmed) to the clipboard and says so; an empty value only warns.
void copyValue(const QObject *context, const QString &label, const QString &value);

// Asks the backend for the peer's profile again: a progress toast, then the outcome.
QCoro::Task<void> refreshProfile(const QObject *context, QPointer<MessageProvider> provider, QString accountId,
                                 QString conversationId);

}  // namespace conversation_peer
