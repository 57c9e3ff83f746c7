#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/models/app_connectivity.h"
#include "core/models/conversation.h"
#include "core/models/ws_message.h"
#include "core/providers/messages/recorded_calls.h"

struct MessageState;

// Live chat's part of the chat core: sends, message actions, typing, read state and the
// realtime pipeline. The store and the facade reach it only through these entry points.
// Until the live-chat family is built on them, each entry records its call and changes
// nothing, so that what the store asks of live chat (and when) is visible to its tests.
class LiveChat : public RecordedCalls {
 public:
  explicit LiveChat(MessageState &state) : _state(state) {}

  // One realtime event, delivered to the handler registered for its type (the handler's
  // name, e.g. "_handleCSChatMessageCreated").
  void handleRealtimeEvent(const QString &handler, const WSMessage &message);
  void handleConnectivity(const AppConnectivityEvent &event);
  void stopAllLocalTyping();
  void clearRemoteTypingStates();
  void markSelectedConversationOpenedFromAccountEntry(const QString &accountId);
  // The operator opened a conversation: mark it read now when the viewport shows it.
  void tryMarkConversationReadAfterExplicitOpen(const QString &accountId, const QString &conversationId);
  // A row from the backend with the operator's local read of the last seconds kept.
  Conversation mergeConversationUnreadFromRecentRead(const Conversation &row);

 private:
  MessageState &_state;
};
