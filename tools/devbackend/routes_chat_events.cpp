// Control endpoints that make the backend's realtime chat events happen (see chat_events.h),
// for manual runs and scripted demos (outside the API prefix):
//   POST   /__dev/chat/conversations/:id/dm-notice                  {"text"?}
//   POST   /__dev/chat/conversations/:id/messages/:mid/recall
//   DELETE /__dev/chat/conversations/:id/messages/:mid
//   POST   /__dev/chat/conversations/:id/messages/:mid/reactions    {"reactions":[...]}
//   DELETE /__dev/chat/conversations/:id
//   POST   /__dev/chat/conversations/:id/summary                    {list-row keys to change}
//   POST   /__dev/chat/groups                                       {"groups":[...],"system_counts"?}
//   POST   /__dev/ws/drop                                            drops every connection
//   GET    /__dev/chat/sent?text=...        {"count": n}: the workstation's own stored messages
//                                           of that text, in every conversation that was read
// Each answers the pushed event's payload, or 404 when the conversation or message is unknown.
#include <memory>

#include "devbackend/chat_events.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

namespace {

namespace bj = boost::json;
using devbackend::Reply;
using devbackend::Request;

Reply answer(const std::optional<bj::object> &payload) {
  return payload ? Reply::envelope(*payload) : Reply::error(404, QStringLiteral("会话或消息不存在"), QStringLiteral("not_found"));
}

QString bodyText(const Request &r) {
  const bj::object body = r.jsonObject();
  const bj::value *v = body.if_contains("text");
  return v ? devbackend::json::text(*v) : QString();
}

}  // namespace

DEVBACKEND_ROUTES(chat_events) {
  auto events = std::make_shared<devbackend::ChatEvents>(server, demo);
  const QString base = QStringLiteral("/__dev/chat/conversations/:id");
  server.route(QStringLiteral("GET"), QStringLiteral("/__dev/chat/sent"), [&demo](const Request &r) {
    const QString text = r.queryValue(QStringLiteral("text"));
    int count = 0;
    for (const devbackend::DemoAccount &account : demo.accounts())
      for (const devbackend::DemoConversation &conversation : demo.conversations(account.id))
        for (const devbackend::DemoMessage &m : demo.messages(conversation.id))
          if (m.isSelf && !m.clientMessageId.isEmpty() && m.content == text) ++count;
    return Reply::envelope(bj::object{{"count", count}});
  });
  auto id = [](const Request &r) { return r.param(QStringLiteral("id")); };
  auto mid = [](const Request &r) { return r.param(QStringLiteral("mid")); };
  server.route(QStringLiteral("POST"), base + QStringLiteral("/dm-notice"), [=, &server](const Request &r) {
    return answer(events->dmNotice(id(r), bodyText(r), server.nowMs()));
  });
  server.route(QStringLiteral("POST"), base + QStringLiteral("/messages/:mid/recall"),
               [=](const Request &r) { return answer(events->recall(id(r), mid(r))); });
  server.route(QStringLiteral("DELETE"), base + QStringLiteral("/messages/:mid"),
               [=](const Request &r) { return answer(events->deleteMessage(id(r), mid(r))); });
  server.route(QStringLiteral("POST"), base + QStringLiteral("/messages/:mid/reactions"), [=](const Request &r) {
    const bj::object body = r.jsonObject();
    const bj::value *list = body.if_contains("reactions");
    return answer(events->react(id(r), mid(r), list && list->is_array() ? list->get_array() : bj::array()));
  });
  server.route(QStringLiteral("DELETE"), base,
               [=](const Request &r) { return answer(events->deleteConversation(id(r))); });
  server.route(QStringLiteral("POST"), base + QStringLiteral("/summary"),
               [=](const Request &r) { return answer(events->conversationUpdated(id(r), r.jsonObject())); });
  server.route(QStringLiteral("POST"), QStringLiteral("/__dev/chat/groups"), [=](const Request &r) {
    const bj::object body = r.jsonObject();
    const bj::value *groups = body.if_contains("groups");
    std::optional<bj::object> counts;
    if (const bj::value *c = body.if_contains("system_counts"); c && c->is_object()) counts = c->get_object();
    return Reply::envelope(events->groupsUpdated(groups && groups->is_array() ? groups->get_array() : bj::array(), counts));
  });
  server.route(QStringLiteral("POST"), QStringLiteral("/__dev/ws/drop"), [=](const Request &) {
    events->dropConnections();
    return Reply::envelope(nullptr);
  });
}
