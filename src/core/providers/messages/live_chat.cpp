#include "core/providers/messages/live_chat.h"

#include "core/providers/messages/message_state.h"

void LiveChat::handleRealtimeEvent(const QString &handler, const WSMessage &message) {
  if (_state.disposed) return;
  record(handler, {message.type});
}

void LiveChat::handleConnectivity(const AppConnectivityEvent &event) {
  if (_state.disposed) return;
  record(QStringLiteral("connectivity"),
         {appConnectivityStateName(event.state), appConnectivitySourceName(event.source)});
}

void LiveChat::stopAllLocalTyping() { record(QStringLiteral("stopAllLocalTyping")); }

void LiveChat::clearRemoteTypingStates() { record(QStringLiteral("clearRemoteTypingStates")); }

void LiveChat::markSelectedConversationOpenedFromAccountEntry(const QString &accountId) {
  record(QStringLiteral("markSelectedConversationOpenedFromAccountEntry"), {accountId});
}

void LiveChat::tryMarkConversationReadAfterExplicitOpen(const QString &accountId, const QString &conversationId) {
  if (conversationId.trimmed().isEmpty()) return;
  record(QStringLiteral("tryMarkConversationReadAfterExplicitOpen"), {accountId, conversationId});
}

Conversation LiveChat::mergeConversationUnreadFromRecentRead(const Conversation &row) { return row; }
