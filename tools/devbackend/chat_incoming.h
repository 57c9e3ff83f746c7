#pragma once

#include <QString>
#include <boost/json.hpp>

#include "devbackend/demo_data.h"

namespace devbackend {

class Server;

// A message that arrives in a demo conversation from outside the workstation.
struct IncomingMessage {
  QString conversationId;
  QString content;
  bool isSelf = false;         // sent by the managed account elsewhere (another device)
  QString serverMessageId;     // "" = a new id
  QString clientMessageId;
  qint64 createTimeMs = 0;     // 0 = the server's now
  bool replayed = false;       // sent again (after a reconnect): stored once, not counted
  bool held = false;           // stored and counted, its frame not pushed (it comes later)
};

// The cs_chat_message_created payload of a stored message: {account_id, conversation_id,
// message[, replayed]}.
boost::json::object messageCreatedPayload(const DemoMessage &message, bool replayed = false);

// Stores a peer's (or an own) message in its conversation, raises the conversation's and
// the account's unread counts for a peer's new message, and pushes cs_chat_message_created
// to every connection. A replayed message that is already stored is only pushed again.
// Returns the stored message; an unknown conversation stores and pushes nothing (the
// returned message has no id).
DemoMessage pushIncomingMessage(Server &server, DemoData &demo, const IncomingMessage &incoming);

// The echo of a send the workstation made: cs_chat_message_created with is_self and the
// client message id, pushed to every connection.
void echoStoredSend(Server &server, const DemoMessage &message);

// The conversation is read: its unread count goes to 0 and the account's total drops by
// what it had. Returns the account's total afterwards (-1 for an unknown conversation).
qint64 markDemoConversationRead(DemoData &demo, const QString &conversationId);

}  // namespace devbackend
