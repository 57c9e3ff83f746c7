/*
 * Adds messages to the demo conversations and announces them to the clients, and clears unread
 * counts when a conversation is read. A new message is stored first, then the conversation's
 * preview and the unread counts follow, and the event goes out last, so clients hear of it when
 * the data already holds it. The unread count is kept per conversation and as an account total,
 * and both must change together.
 */
#include "devbackend/chat_incoming.h"

#include <algorithm>

#include "devbackend/json_util.h"
#include "devbackend/server.h"

namespace devbackend {

namespace bj = boost::json;

boost::json::object messageCreatedPayload(const DemoMessage &message, bool replayed) {
  bj::object payload;
  payload["account_id"] = json::str(QString::number(message.accountId));
  payload["conversation_id"] = json::str(message.conversationId);
  payload["message"] = message.toJson();
  if (replayed) payload["replayed"] = true;
  return payload;
}

DemoMessage pushIncomingMessage(Server &server, DemoData &demo, const IncomingMessage &incoming) {
  DemoConversation *c = demo.conversation(incoming.conversationId);
  if (!c) return {};
  QList<DemoMessage> &stored = demo.messages(c->id);
  // A server id already stored is pushed again and returns early, so nothing is stored or counted
  // twice. A held message can be sent later by repeating its id.
  if (!incoming.serverMessageId.isEmpty()) {
    const auto known = std::find_if(stored.begin(), stored.end(), [&](const DemoMessage &m) {
      return m.serverMessageId == incoming.serverMessageId;
    });
    if (known != stored.end()) {
      server.pushEvent(QStringLiteral("cs_chat_message_created"), messageCreatedPayload(*known, incoming.replayed));
      return *known;
    }
  }
  DemoMessage m;
  m.rowId = demo.nextRowId();
  m.createTimeMs = incoming.createTimeMs > 0 ? incoming.createTimeMs : server.nowMs();
  m.serverMessageId =
      incoming.serverMessageId.isEmpty() ? demo.nextMessageId(m.createTimeMs) : incoming.serverMessageId;
  m.clientMessageId = incoming.clientMessageId;
  m.conversationId = c->id;
  m.conversationShortId = c->shortId;
  m.accountId = c->accountId;
  m.isSelf = incoming.isSelf;
  if (incoming.isSelf) {
    m.senderUsername = c->accountUsername;
    m.senderNickname = c->accountNickname;
  } else {
    m.senderUid = c->peerUid;
    m.senderSecUid = c->peerSecUid;
    m.senderUsername = c->peerUsername;
    m.senderNickname = c->peerNickname;
    m.senderAvatar = c->peerAvatar;
  }
  m.content = incoming.content;
  m.status = 1;
  stored.append(m);
  c->lastMessage = m.content;
  c->lastMessageIsSelf = m.isSelf;
  // A message with an older time does not move the conversation back: 3000 after 5000 leaves 5000.
  c->lastMessageMs = std::max(c->lastMessageMs, m.createTimeMs);
  if (!m.isSelf && !incoming.replayed) {
    ++c->unreadCount;
    if (DemoAccount *a = demo.account(c->accountId)) ++a->unreadCount;
  }
  if (incoming.held) return m;
  server.pushEvent(QStringLiteral("cs_chat_message_created"), messageCreatedPayload(m, incoming.replayed));
  return m;
}

void echoStoredSend(Server &server, const DemoMessage &message) {
  server.pushEvent(QStringLiteral("cs_chat_message_created"), messageCreatedPayload(message));
}

qint64 markDemoConversationRead(DemoData &demo, const QString &conversationId) {
  DemoConversation *c = demo.conversation(conversationId);
  if (!c) return -1;
  DemoAccount *a = demo.account(c->accountId);
  // The total stops at 0: an account at 2 with a conversation at 5 gives 0, not -3. The
  // subtraction must come before the conversation's count is cleared.
  if (a) a->unreadCount = std::max<qint64>(0, a->unreadCount - c->unreadCount);
  c->unreadCount = 0;
  return a ? a->unreadCount : 0;
}

}  // namespace devbackend
