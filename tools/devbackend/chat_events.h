#pragma once

#include <QString>
#include <boost/json.hpp>
#include <optional>

#include "devbackend/demo_data.h"

namespace devbackend {

class Server;

// The backend's realtime chat events, made from the demo data and applied to it first, as
// the backend does when something happens outside the workstation (a peer writes, a message
// is recalled or deleted elsewhere, a reaction comes in, ...). Each pushes one event to
// every connection and returns its payload (nullopt when the conversation or message does
// not exist). The `/__dev/chat/...` routes (routes_chat_events.cpp) expose the same. New
// messages are pushed by chat_incoming.h.
class ChatEvents {
 public:
  ChatEvents(Server &server, DemoData &demo) : _server(server), _demo(demo) {}

  // cs_chat_message_recalled; the stored message turns into a recalled one.
  std::optional<boost::json::object> recall(const QString &conversationId, const QString &messageId);
  // cs_chat_message_deleted; the stored message goes.
  std::optional<boost::json::object> deleteMessage(const QString &conversationId, const QString &messageId);
  // cs_chat_message_reaction with the message's whole new reaction list.
  std::optional<boost::json::object> react(const QString &conversationId, const QString &messageId,
                                           const boost::json::array &reactions);
  // cs_chat_conversation_deleted; the conversation goes.
  std::optional<boost::json::object> deleteConversation(const QString &conversationId);
  // cs_chat_conversation_updated with the conversation's list row, `change` written over it
  // (list-row keys such as "participant_nickname" or "unread_count").
  std::optional<boost::json::object> conversationUpdated(const QString &conversationId, const boost::json::object &change);
  // cs_chat_groups_updated with these groups and, when given, system counts.
  boost::json::object groupsUpdated(const boost::json::array &groups,
                                    const std::optional<boost::json::object> &systemCounts = {});
  // cs_account_unread_updated for the account.
  boost::json::object accountUnread(qint64 accountId, qint64 count, qint64 lastMessageAtMs = 0);
  // tiktok_dm_notification_received for a DM of the conversation's peer; TikTok's record
  // (in "raw") carries the text as {"aweType":0,"text":...} when `text` is given.
  std::optional<boost::json::object> dmNotice(const QString &conversationId, const QString &text, qint64 atMs);
  // Drops every connection (no closing handshake); the client connects again by itself.
  void dropConnections();

 private:
  void push(const char *type, const boost::json::value &payload);
  DemoMessage *message(const QString &conversationId, const QString &messageId);
  boost::json::object ids(const DemoConversation &c, const QString &messageId) const;

  Server &_server;
  DemoData &_demo;
};

}  // namespace devbackend
