// Sending messages and acting on them, over the demo conversations.
//
//   POST .../tiktok-client/message/send                 {"account_id","message","conversation_id",...}
//   GET  .../cs-workstation/chat/send-attempts/:cmid    ?account_id
//   POST .../cs-workstation/chat/conversations/:id/media {"account_id","type","data_b64"?,"duration_ms"?,"url"?,...}
//   POST .../cs-workstation/chat/appeal                 {"account_id","conversation_id","client_message_id",...}
//   POST .../cs-workstation/chat/reaction               {"account_id","conversation_id","message_id","reaction","add"}
//   POST .../cs-workstation/chat/recall                 ?account_id&conversation_id&message_id
//   POST .../cs-workstation/chat/message/delete         {"account_id","conversation_id","message_id"}
//   POST .../cs-workstation/chat/conversation/delete    {"account_id","conversation_id"}
//   POST .../cs-workstation/chat/report-context         {"account_id","conversation_id"}
//
// Sent messages are appended to the demo conversation (so the history shows them) and
// remembered by client message id for the send-attempt query; a send repeated under the same
// client message id is answered with the stored message and stored only once. A message text
// holding "[risk]" is refused as the backend's content check would refuse it.
//
// Tests script the writes through DemoData::chatWrites (chat_write_control.h): any delivery
// state, result_unknown, an error body with any status, a delay, a dropped connection before
// or after the send was stored, and what the send-attempt record says afterwards; or make
// any endpoint fail with Server::script() on the same method and path.
#include <QHash>
#include <QSet>
#include <memory>

#include "devbackend/chat_incoming.h"
#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::ChatWriteAnswer;
using devbackend::ChatWriteControl;
using devbackend::DemoConversation;
using devbackend::DemoData;
using devbackend::DemoMessage;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;
namespace bj = boost::json;

namespace {

// The account (a JSON number) and the conversation of a request body, or the refusal.
std::optional<Reply> checkTarget(DemoData &demo, qint64 accountId, const QString &conversationId,
                                 DemoConversation **out = nullptr) {
  // The account is checked before the conversation, so a bad account is answered with 400 even
  // when the conversation is unknown too. The 0 that bodyAccount gives for a missing id is looked
  // up here like any other id.
  if (!demo.account(accountId))
    return Reply::error(400, QStringLiteral("account_id 无效"), QStringLiteral("invalid_account"));
  // A conversation that belongs to another account gets the same 404 as an unknown one, so callers
  // never act on a conversation of the wrong account.
  DemoConversation *c = demo.conversation(conversationId);
  if (!c || c->accountId != accountId)
    return Reply::error(404, QStringLiteral("会话不存在"), QStringLiteral("not_found"));
  // Written only when every check passed: a caller that got std::nullopt back may dereference its
  // pointer without testing it. Callers that only need the check leave out at nullptr.
  if (out) *out = c;
  return std::nullopt;
}

// Accepts only a JSON integer held as int64. A missing key, a quoted id such as "12" or a fraction
// gives 0, which callers hand to checkTarget instead of handling the error themselves.
qint64 bodyAccount(const bj::object &body) {
  const bj::value *v = body.if_contains("account_id");
  return (v && v->is_int64()) ? v->get_int64() : 0;
}

// Builds the account's own message from the conversation's fields, appends it and moves the
// conversation's last-message summary along with it, so list and history agree. Returns a copy:
// later changes to the stored message do not show in it, nor the other way round.
DemoMessage appendSelfMessage(DemoData &demo, DemoConversation &c, const QString &kind, const QString &content,
                              const QString &clientId, qint64 nowMs) {
  DemoMessage m;
  m.rowId = demo.nextRowId();
  m.serverMessageId = demo.nextMessageId(nowMs);
  m.clientMessageId = clientId;
  m.conversationId = c.id;
  m.conversationShortId = c.shortId;
  m.accountId = c.accountId;
  m.senderUsername = c.accountUsername;
  m.senderNickname = c.accountNickname;
  m.isSelf = true;
  m.kind = kind;
  // Only the kind "text" gets type 7; the media kinds "image", "audio" and "share_video" are all
  // stored with 0.
  m.messageType = kind == QLatin1String("text") ? 7 : 0;
  m.content = content;
  m.status = 1;
  m.createTimeMs = nowMs;
  demo.messages(c.id).append(m);
  // For media this is the URL or a placeholder such as "[image]", since content is used for the
  // summary unchanged.
  c.lastMessage = content;
  c.lastMessageIsSelf = true;
  c.lastMessageMs = nowMs;
  return m;
}

// An id may be the server message id or the row id written in decimal, so clients can name a
// message by either. The pointer refers into the conversation's list: use it before anything is
// appended to or removed from that list.
DemoMessage *findMessage(DemoData &demo, const QString &conversationId, const QString &id) {
  for (DemoMessage &m : demo.messages(conversationId))
    if (m.serverMessageId == id || QString::number(m.rowId) == id) return &m;
  return nullptr;
}

// Asks the test's script for this request's plan. With no script set, or a script that returns no
// value for the request, the result is a default-constructed plan, so routes need no separate
// unscripted path. The endpoint name is what lets one script tell the routes apart.
ChatWriteAnswer planned(DemoData &demo, const char *endpoint, const Request &r) {
  const ChatWriteControl &control = demo.chatWrites;
  if (!control.answer) return {};
  return control.answer(QString::fromLatin1(endpoint), r).value_or(ChatWriteAnswer{});
}

// Any 2xx status lets the route run on. The status itself is not sent afterwards: a plan with 201
// is still answered with the route's own 200.
bool isSuccess(int status) { return status >= 200 && status <= 299; }

// Takes the reply by value, so a temporary can be passed in and handed back with the plan's delay
// on it. A zero or negative delay leaves the reply as it is.
Reply timed(Reply reply, const ChatWriteAnswer &plan) {
  if (plan.delayMs > 0) reply.withDelay(plan.delayMs);
  return reply;
}

// A scripted answer that comes before the route's own checks: an error body, or a
// connection dropped before anything was stored.
std::optional<Reply> refusedByPlan(const ChatWriteAnswer &plan) {
  // An error status wins over drop: a plan with status 500 and drop set sends the error body and
  // does not close the connection.
  if (!isSuccess(plan.status)) return timed(Reply::json(plan.status, plan.body), plan);
  // A drop with store set is let through on purpose, because storeAndAnswer has to store the
  // message first and close the connection afterwards.
  if (plan.drop && !plan.store) return timed(Reply::closeConnection(), plan);
  return std::nullopt;
}

// Stores a send once per client message id and records its attempt; answers the reply of
// a 2xx send (or the dropped connection) as the plan says.
Reply storeAndAnswer(Server &server, DemoData &demo, DemoConversation &c, const ChatWriteAnswer &plan,
                     const QString &kind, const QString &content, const QString &clientId, qint64 nowMs) {
  ChatWriteControl &control = demo.chatWrites;
  // Stays empty when the plan stores nothing. The attempt record and the reply below both take
  // their shape from that.
  std::optional<DemoMessage> stored;
  if (plan.store) {
    // The attempt outlives its message. If the message was recalled or deleted since, findMessage
    // returns nullptr and the send is appended again with a new server id, which then replaces the
    // old one in the attempt.
    const auto known = control.attempts.constFind(clientId);
    DemoMessage *earlier = (known != control.attempts.constEnd() && !known->serverMessageId.isEmpty())
                               ? findMessage(demo, c.id, known->serverMessageId)
                               : nullptr;
    stored = earlier ? *earlier : appendSelfMessage(demo, c, kind, content, clientId, nowMs);
    // An unset state counts as "sent", while a state set to an empty string stays empty: it is not
    // echoed, and the reply then carries no delivery_state.
    const QString state = plan.deliveryState.value_or(QStringLiteral("sent"));
    // Echoes only a newly stored message whose success the reply states openly. For a dropped or
    // unknown result an echo would give away the outcome the plan means to leave open.
    if (!earlier && control.echoSends && !plan.drop && !plan.resultUnknown &&
        (state == QLatin1String("sent") || state == QLatin1String("delivered")))
      devbackend::echoStoredSend(server, *stored);
  }
  // The attempt is recorded before the drop is carried out, so a client that lost its connection
  // can still ask for the outcome by client message id.
  ChatWriteControl::Attempt attempt;
  attempt.accountId = c.accountId;
  attempt.conversationId = c.id;
  // The scripted attempt state comes first; otherwise only storing decides. A plan with delivery
  // state "failed" that stores the message answers "failed" but records "sent", unless
  // attemptState says otherwise.
  attempt.state = !plan.attemptState.isEmpty() ? plan.attemptState
                                               : (stored ? QStringLiteral("sent") : QStringLiteral("rejected"));
  // An empty server id marks an attempt that stored nothing. replayed() relies on it to let a
  // retry under the same client id run as a fresh send.
  attempt.serverMessageId = stored ? stored->serverMessageId : QString();
  attempt.errorMessage = plan.attemptError;
  control.attempts.insert(clientId, attempt);
  if (plan.drop) return timed(Reply::closeConnection(), plan);

  // "ok" is true here whatever the delivery state or error text, so a client has to read those
  // fields as well.
  bj::object reply{{"ok", true}};
  const QString state = plan.deliveryState.value_or(QStringLiteral("sent"));
  if (!state.isEmpty()) reply["delivery_state"] = dj::str(state);
  if (plan.resultUnknown) reply["result_unknown"] = true;
  if (!plan.error.isEmpty()) reply["error"] = dj::str(plan.error);
  reply["client_message_id"] = dj::str(clientId);
  // A plan that succeeds without storing gives a 200 with neither server_message_id nor message.
  if (stored) {
    reply["server_message_id"] = dj::str(stored->serverMessageId);
    reply["message"] = stored->toJson();
  }
  return timed(Reply::json(200, reply), plan);
}

// A send repeated under a client message id the backend already stored: the stored outcome
// again (the plan's delay and drop still apply).
std::optional<Reply> replayed(DemoData &demo, const QString &clientId, const ChatWriteAnswer &plan) {
  // Sends without a client id cannot be recognised as repeats, so they go on as new ones.
  if (clientId.isEmpty()) return std::nullopt;
  const auto known = demo.chatWrites.attempts.constFind(clientId);
  // No attempt, or one that stored nothing, such as a text refused for "[risk]", is no replay: the
  // caller goes on and tries the send in full.
  if (known == demo.chatWrites.attempts.constEnd() || known->serverMessageId.isEmpty()) return std::nullopt;
  // Looked up in the conversation of the first attempt, not the one the repeated request names.
  const DemoMessage *stored = findMessage(demo, known->conversationId, known->serverMessageId);
  if (!stored) return std::nullopt;
  if (plan.drop) return timed(Reply::closeConnection(), plan);
  // The state comes from the attempt record, not from the present plan. If the first send was
  // scripted with attemptState "delivered", each replay reports "delivered".
  return timed(Reply::json(200, bj::object{{"ok", true},
                                           {"delivery_state", dj::str(known->state)},
                                           {"client_message_id", dj::str(clientId)},
                                           {"server_message_id", dj::str(stored->serverMessageId)},
                                           {"message", stored->toJson()}}),
               plan);
}

// A refusal inside an HTTP 200: the status says success and only "ok" and "error" tell the client
// that the action failed.
Reply okFalse(const ChatWriteAnswer &plan) {
  return timed(Reply::json(200, bj::object{{"ok", false}, {"error", dj::str(plan.error)}}), plan);
}

}  // namespace

// Registers the chat write routes. The handlers hold demo by reference and the server as a
// pointer, so both must outlive the registered routes. Those that take a plan fetch it first, so a
// scripted failure comes before the route's own checks.
DEVBACKEND_ROUTES(chat) {
  Server *srv = &server;

  server.route(QStringLiteral("POST"), server.api(QStringLiteral("/tiktok-client/message/send")),
               [&demo, srv](const Request &r) {
                 // Counted before any check, so replayed, refused and dropped sends count too. The
                 // media route adds to the same counter.
                 ++demo.chatWrites.sendRequests;
                 // Asked once per request and before the replay check, so a script that counts its
                 // calls also sees repeated sends.
                 const ChatWriteAnswer plan = planned(demo, "send", r);
                 const bj::object body = r.jsonObject();
                 // A manual resend names the first attempt's client id: it is the same send.
                 QString clientId = dj::trimmedText(body, "client_message_id");
                 // Only a JSON true counts, and only when the request has no client id of its own.
                 // With the first attempt's id in place, replayed() can find a message that
                 // attempt stored.
                 if (clientId.isEmpty() && body.if_contains("manual_retry") && body.at("manual_retry") == true)
                   clientId = dj::trimmedText(body, "original_client_message_id");
                 // The replay comes before the scripted refusal: once a message is stored, a
                 // repeat gets it back even if the plan now holds an error status.
                 if (auto replay = replayed(demo, clientId, plan)) return *replay;
                 // A refusal here records no attempt, so for a new client id the send-attempt
                 // query answers 404 afterwards.
                 if (auto refused = refusedByPlan(plan)) return *refused;
                 DemoConversation *c = nullptr;
                 if (auto refused = checkTarget(demo, bodyAccount(body), dj::trimmedText(body, "conversation_id"), &c))
                   return *refused;
                 const bj::value *text = body.if_contains("message");
                 const QString message = text ? dj::text(*text) : QString();
                 // Made up only after the target check. It gives the attempt record a key and goes
                 // back in the reply, so a client that sent no id can still query the attempt. The
                 // number comes from its own nextRowId() call, not from the message's rowId.
                 if (clientId.isEmpty()) clientId = QStringLiteral("srv-") + QString::number(demo.nextRowId());
                 if (message.contains(QLatin1String("[risk]"))) {
                   // Recorded as failed with an empty server id, so the same client id can be sent
                   // again with changed text and is then stored normally.
                   demo.chatWrites.attempts.insert(clientId, {c->accountId, c->id, QStringLiteral("failed"), {}, {}});
                   return Reply::json(422, bj::object{{"ok", false},
                                                      {"error", "消息内容存在风险，已被拦截"},
                                                      {"error_code", 7290},
                                                      {"error_kind", "content_risk"},
                                                      {"error_name", "CONTENT_RISK_BLOCKED"},
                                                      {"error_action", "请修改内容后重试"},
                                                      {"delivery_state", "failed"},
                                                      {"decision_rule_id", "risk-demo-1"},
                                                      {"decision_detail", "demo keyword"}});
                 }
                 return storeAndAnswer(*srv, demo, *c, plan, QStringLiteral("text"), message, clientId, srv->nowMs());
               });
  server.route(QStringLiteral("GET"), server.api(QStringLiteral("/cs-workstation/chat/send-attempts/:cmid")),
               [&demo](const Request &r) {
                 const QString id = r.param(QStringLiteral("cmid"));
                 const auto it = demo.chatWrites.attempts.constFind(id);
                 // Ids are compared as text after trimming: " 12 " matches account 12, "012" does
                 // not. Another account's attempt looks the same as a missing one.
                 if (it == demo.chatWrites.attempts.constEnd() ||
                     QString::number(it->accountId) != r.queryValue(QStringLiteral("account_id")).trimmed())
                   return Reply::error(404, QStringLiteral("发送记录不存在"), QStringLiteral("not_found"));
                 // The state goes out under both keys. result_unknown is false even if the send
                 // itself was answered as unknown, because the record holds a definite state.
                 bj::object reply{{"client_message_id", dj::str(id)},
                                  {"delivery_state", dj::str(it->state)},
                                  {"status", dj::str(it->state)},
                                  {"result_unknown", false}};
                 // Empty values are left out, so a client can take the presence of
                 // server_message_id as the sign that a message was stored.
                 if (!it->serverMessageId.isEmpty()) reply["server_message_id"] = dj::str(it->serverMessageId);
                 if (!it->errorMessage.isEmpty()) reply["error_message"] = dj::str(it->errorMessage);
                 return Reply::json(200, reply);
               });
  server.route(
      QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/chat/conversations/:id/media")),
      [&demo, srv](const Request &r) {
        ++demo.chatWrites.sendRequests;
        const ChatWriteAnswer plan = planned(demo, "media", r);
        const bj::object body = r.jsonObject();
        // A replay returns before the media is looked at, so a repeated upload neither replaces
        // nor adds stored bytes.
        if (auto replay = replayed(demo, dj::trimmedText(body, "client_message_id"), plan)) return *replay;
        if (auto refused = refusedByPlan(plan)) return *refused;
        DemoConversation *c = nullptr;
        // The conversation comes from the path and only the account from the body, unlike the text
        // send.
        if (auto refused = checkTarget(demo, bodyAccount(body), r.param(QStringLiteral("id")), &c)) return *refused;
        const QString type = dj::trimmedText(body, "type");
        // The accepted type is stored unchanged as the message kind.
        if (type != QLatin1String("image") && type != QLatin1String("audio") && type != QLatin1String("share_video"))
          return Reply::error(400, QStringLiteral("不支持的媒体类型"), QStringLiteral("invalid_type"));
        const QString data = dj::trimmedText(body, "data_b64");
        const QString url = dj::trimmedText(body, "url");
        // Either source is enough. When both are given, the URL becomes the content and the data
        // is still checked and, for an image, kept.
        if (data.isEmpty() && url.isEmpty())
          return Reply::error(400, QStringLiteral("缺少媒体内容"), QStringLiteral("invalid_media"));
        // The strict option matters: by default Qt skips characters outside the base64 alphabet,
        // and damaged data would decode to wrong bytes without an error.
        if (!data.isEmpty() &&
            QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).decodingStatus !=
                QByteArray::Base64DecodingStatus::Ok)
          return Reply::error(400, QStringLiteral("媒体内容不是有效的 base64"), QStringLiteral("invalid_media"));
        QString clientId = dj::trimmedText(body, "client_message_id");
        if (clientId.isEmpty()) clientId = QStringLiteral("srv-") + QString::number(demo.nextRowId());
        // Without a URL the content is a placeholder made from the type, such as "[audio]".
        Reply reply = storeAndAnswer(*srv, demo, *c, plan, type, url.isEmpty() ? QStringLiteral("[%1]").arg(type) : url,
                                     clientId, srv->nowMs());
        // Only image bytes are kept; data sent for the other types is checked and then let go.
        // This runs after storing because the keys are ids the message gets there.
        if (type == QLatin1String("image") && !data.isEmpty()) {
          // The reply is already built, so the message is found again through the attempt record.
          // If the plan stored nothing, the server id is empty and the bytes are dropped; if only
          // the connection was dropped, they are still kept.
          const auto attempt = demo.chatWrites.attempts.constFind(clientId);
          if (attempt != demo.chatWrites.attempts.constEnd() && !attempt->serverMessageId.isEmpty())
            if (const DemoMessage *stored = findMessage(demo, c->id, attempt->serverMessageId)) {
              const QByteArray bytes = QByteArray::fromBase64(data.toLatin1());
              // Filed under both the row id and the server id, the same two forms findMessage
              // accepts.
              demo.uploadedMedia.insert(QString::number(stored->rowId), bytes);
              demo.uploadedMedia.insert(stored->serverMessageId, bytes);
            }
        }
        return reply;
      });
  server.route(
      QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/chat/appeal")),
      [&demo](const Request &r) {
        const ChatWriteAnswer plan = planned(demo, "appeal", r);
        if (auto refused = refusedByPlan(plan)) return *refused;
        // Comes before the appeal is noted, so a scripted refusal does not use up the message's
        // first appeal.
        if (plan.okFalse) return okFalse(plan);
        const bj::object body = r.jsonObject();
        if (auto refused = checkTarget(demo, bodyAccount(body), dj::trimmedText(body, "conversation_id"))) return *refused;
        const QString id = dj::trimmedText(body, "client_message_id");
        // Read before the insert, or every appeal would look like a repeat. The first appeal
        // answers ok true and already_appealed false, the second ok false and already_appealed
        // true.
        const bool already = demo.chatWrites.appealed.contains(id);
        demo.chatWrites.appealed.insert(id);
        return timed(Reply::json(200, bj::object{{"ok", !already}, {"already_appealed", already}, {"message", "申诉已提交"}}),
                     plan);
      });
  server.route(QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/chat/reaction")),
               [&demo](const Request &r) {
                 const ChatWriteAnswer plan = planned(demo, "reaction", r);
                 if (auto refused = refusedByPlan(plan)) return *refused;
                 if (plan.okFalse) return okFalse(plan);
                 const bj::object body = r.jsonObject();
                 DemoConversation *c = nullptr;
                 if (auto refused = checkTarget(demo, bodyAccount(body), dj::trimmedText(body, "conversation_id"), &c))
                   return *refused;
                 const bj::value *addValue = body.if_contains("add");
                 // Only a JSON true adds; a missing or non-boolean value is handled as a removal.
                 const bool add = addValue && addValue->is_bool() && addValue->get_bool();
                 // checkTarget has already found this account, so the pointer is not tested again.
                 const QString uid = demo.account(c->accountId)->tiktokUid;
                 bj::object reply{{"ok", true},
                                  {"message_id", dj::str(dj::trimmedText(body, "message_id"))},
                                  {"reaction", dj::str(dj::trimmedText(body, "reaction"))},
                                  {"added", add}};
                 // For an unknown message the reply is still ok, but without the "reactions" list.
                 if (DemoMessage *m = findMessage(demo, c->id, dj::trimmedText(body, "message_id"))) {
                   bj::array kept;
                   // The account's own earlier reaction is dropped whether adding or removing,
                   // which leaves at most one per account on a message. If it had "A" and adds
                   // "B", only "B" remains for it, while other uids keep theirs.
                   for (const bj::value &v : m->reactions)
                     if (!v.is_object() || dj::trimmedText(v.get_object(), "uid") != uid) kept.push_back(v);
                   // The new entry goes last, with its time cut from milliseconds to whole
                   // seconds: 1700000000999 becomes 1700000000.
                   if (add)
                     kept.push_back(bj::object{{"key", dj::str(dj::trimmedText(body, "reaction"))},
                                               {"uid", dj::str(uid)},
                                               {"create_time", r.receivedAtMs / 1000}});
                   m->reactions = kept;
                   reply["reactions"] = kept;
                 }
                 // Set after the change was made, so a test can have a reaction that took effect
                 // while its answer leaves that open.
                 if (plan.resultUnknown) reply["result_unknown"] = true;
                 return timed(Reply::json(200, reply), plan);
               });
  server.route(QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/chat/recall")),
               [&demo](const Request &r) {
                 const ChatWriteAnswer plan = planned(demo, "recall", r);
                 if (auto refused = refusedByPlan(plan)) return *refused;
                 if (plan.okFalse) return okFalse(plan);
                 bool ok = false;
                 // Recall takes its arguments from the query string, so the account is parsed here
                 // instead of by bodyAccount. Text that is not a number becomes 0 and goes through
                 // the same check.
                 const qint64 account = r.queryValue(QStringLiteral("account_id")).toLongLong(&ok);
                 const QString conversation = r.queryValue(QStringLiteral("conversation_id"));
                 if (auto refused = checkTarget(demo, ok ? account : 0, conversation)) return *refused;
                 const QString id = r.queryValue(QStringLiteral("message_id"));
                 // Only the account's own messages can be recalled; the peer's message with a
                 // matching id stays and counts as not found.
                 const auto removed = demo.messages(conversation).removeIf([&](const DemoMessage &m) {
                   return m.isSelf && (m.serverMessageId == id || QString::number(m.rowId) == id);
                 });
                 // Nothing removed is answered as 200 with ok false, not as 404, so a second
                 // recall of the same message ends here.
                 if (!removed) return Reply::json(200, bj::object{{"ok", false}, {"error", "消息不存在或不可撤回"}});
                 return Reply::json(200, bj::object{{"ok", true}});
               });
  server.route(QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/chat/message/delete")),
               [&demo](const Request &r) {
                 const ChatWriteAnswer plan = planned(demo, "delete", r);
                 if (auto refused = refusedByPlan(plan)) return *refused;
                 if (plan.okFalse) return okFalse(plan);
                 const bj::object body = r.jsonObject();
                 const QString conversation = dj::trimmedText(body, "conversation_id");
                 if (auto refused = checkTarget(demo, bodyAccount(body), conversation)) return *refused;
                 const QString id = dj::trimmedText(body, "message_id");
                 // Unlike recall there is no isSelf test: the peer's messages can be deleted as
                 // well.
                 const auto removed = demo.messages(conversation).removeIf([&](const DemoMessage &m) {
                   return m.serverMessageId == id || QString::number(m.rowId) == id;
                 });
                 if (!removed) return Reply::json(200, bj::object{{"ok", false}, {"error", "消息不存在"}});
                 return Reply::json(200, bj::object{{"ok", true}});
               });
  server.route(QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/chat/conversation/delete")),
               [&demo](const Request &r) {
                 // This route asks for no plan, so chatWrites cannot script it; a test makes it
                 // fail through Server::script().
                 const bj::object body = r.jsonObject();
                 if (auto refused = checkTarget(demo, bodyAccount(body), dj::trimmedText(body, "conversation_id")))
                   return *refused;
                 demo.removeConversation(dj::trimmedText(body, "conversation_id"));
                 return Reply::json(200, bj::object{{"ok", true}});
               });
  server.route(QStringLiteral("POST"), server.api(QStringLiteral("/cs-workstation/chat/report-context")),
               [&demo](const Request &r) {
                 const bj::object body = r.jsonObject();
                 DemoConversation *c = nullptr;
                 // Needs the conversation itself, since the report link and the peer fields are
                 // read from it. Nothing is changed here.
                 if (auto refused = checkTarget(demo, bodyAccount(body), dj::trimmedText(body, "conversation_id"), &c))
                   return *refused;
                 return Reply::json(
                     200,
                     bj::object{{"ok", true},
                                {"report_url",
                                 dj::str(QStringLiteral("https://feedback.tiktok.com/report/chat?uid=") + c->peerUid)},
                                {"peer_uid", dj::str(c->peerUid)},
                                {"peer_nickname", dj::str(c->peerNickname)}});
               });
}
