// Incoming chat traffic and read marks over the realtime channel.
//
//   WS   cs_chat_mark_read        {"conversation_id","account_id"?}: the conversation is read;
//                                 answer {"success":true,"data":{"conversation_id","unread_count":0,
//                                 "account_unread_count"},"account_unread_count"}, or
//                                 {"success":false,"error"} for an unknown conversation
//
// Control endpoint for manual runs (outside the API prefix):
//   POST /__dev/chat/incoming     {"conversation_id","content","is_self"?,"replayed"?,"server_message_id"?}
//        stores the message and pushes "cs_chat_message_created" (see chat_incoming.h, which
//        tests call in-process); instead of "conversation_id", "account_id" names the
//        account whose most recently active conversation it goes to (for scripted runs,
//        which do not know the demo's conversation ids)
//
// Tests make the read mark fail with Server::scriptFrame("cs_chat_mark_read", ...).
#include <algorithm>

#include "devbackend/chat_incoming.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::Reply;
using devbackend::Request;
namespace dj = devbackend::json;
namespace bj = boost::json;

namespace {

}  // namespace

DEVBACKEND_ROUTES(chat_incoming) {
  server.handleFrameType(QStringLiteral("cs_chat_mark_read"),
                         [&demo](const devbackend::Frame &frame) -> std::optional<devbackend::WsAnswer> {
                           const bj::value payload = frame.payload();
                           const bj::object body = payload.is_object() ? payload.get_object() : bj::object();
                           const QString id = dj::trimmedText(body, "conversation_id");
                           const qint64 total = devbackend::markDemoConversationRead(demo, id);
                           if (total < 0) return bj::object{{"success", false}, {"error", "会话不存在"}};
                           return bj::object{{"success", true},
                                             {"data", bj::object{{"conversation_id", dj::str(id)},
                                                                 {"unread_count", 0},
                                                                 {"account_unread_count", total}}},
                                             {"account_unread_count", total}};
                         });

  devbackend::Server *srv = &server;
  server.route(QStringLiteral("POST"), QStringLiteral("/__dev/chat/incoming"), [&demo, srv](const Request &r) {
    const bj::object body = r.jsonObject();
    devbackend::IncomingMessage incoming;
    incoming.conversationId = dj::trimmedText(body, "conversation_id");
    if (incoming.conversationId.isEmpty() && body.contains("account_id")) {
      const qint64 account = dj::integer(body.at("account_id"), 0);
      const QList<devbackend::DemoConversation> &rows = demo.conversations(account);
      const auto newest = std::max_element(rows.cbegin(), rows.cend(), [](const auto &a, const auto &b) {
        return a.lastMessageMs < b.lastMessageMs;
      });
      if (newest != rows.cend()) incoming.conversationId = newest->id;
    }
    incoming.content = dj::trimmedText(body, "content");
    incoming.serverMessageId = dj::trimmedText(body, "server_message_id");
    const bj::value *self = body.if_contains("is_self");
    incoming.isSelf = self && self->is_bool() && self->get_bool();
    const bj::value *replayed = body.if_contains("replayed");
    incoming.replayed = replayed && replayed->is_bool() && replayed->get_bool();
    const devbackend::DemoMessage stored = devbackend::pushIncomingMessage(*srv, demo, incoming);
    if (stored.serverMessageId.isEmpty()) return Reply::error(404, QStringLiteral("会话不存在"), QStringLiteral("not_found"));
    return Reply::envelope(stored.toJson());
  });
}
