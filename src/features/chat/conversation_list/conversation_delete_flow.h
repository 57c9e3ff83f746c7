#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/models/conversation.h"

class AuthProvider;
class MessageProvider;
class QObject;

namespace conversation_delete_flow {

// Deletes a conversation from the account's view, as the list's context menu and the chat
// header offer it: the operator confirms first, the right is read again at that moment (it
// may have been withdrawn while the dialog was open), then the provider deletes; the outcome
// is a toast. `context` is the screen object that asks (its window shows the dialog and the
// toasts); nothing happens once it is gone.
QCoro::Task<void> confirmAndDelete(QObject *context, MessageProvider *provider, AuthProvider *auth, QString accountId,
                                   Conversation conversation);

}  // namespace conversation_delete_flow
