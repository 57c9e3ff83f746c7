/*
 * Plays events from outside the workstation against the demo data and tells the connected clients.
 * A call looks up its conversation or message, changes the stored data where the event calls for
 * it, builds the JSON payload, and hands it to the server through push. The same payload goes back
 * to the caller. Where a lookup must succeed, a miss returns nullopt before anything is changed or
 * pushed. Stored rows are used through pointers into the demo data, so whatever a payload needs
 * from a row must be read before that row is removed.
 */
#include "devbackend/chat_events.h"

#include "devbackend/json_util.h"
#include "devbackend/server.h"

namespace devbackend {

namespace bj = boost::json;
namespace dj = devbackend::json;

void ChatEvents::push(const char *type, const bj::value &payload) {
  _server.pushEvent(QString::fromLatin1(type), payload);
}

// A message can be named by its server id, its row id as decimal text ("17" for row 17) or its
// client id; the first match wins. Messages without a client id are not compared by it, or an
// empty messageId would match them. The pointer leads into the stored list and must not be used
// after that list changes.
DemoMessage *ChatEvents::message(const QString &conversationId, const QString &messageId) {
  if (!_demo.conversation(conversationId)) return nullptr;
  for (DemoMessage &m : _demo.messages(conversationId))
    if (m.serverMessageId == messageId || QString::number(m.rowId) == messageId ||
        (!m.clientMessageId.isEmpty() && m.clientMessageId == messageId))
      return &m;
  return nullptr;
}

bj::object ChatEvents::ids(const DemoConversation &c, const QString &messageId) const {
  bj::object p{{"account_id", dj::str(QString::number(c.accountId))}, {"conversation_id", dj::str(c.id)}};
  if (!messageId.isEmpty()) p["server_message_id"] = dj::str(messageId);
  return p;
}

std::optional<bj::object> ChatEvents::recall(const QString &conversationId, const QString &messageId) {
  DemoMessage *m = message(conversationId, messageId);
  if (!m) return std::nullopt;
  m->kind = QStringLiteral("recalled");
  m->content.clear();
  m->reactions.clear();
  // The payload carries the stored server id, not the argument, which may have been a row or
  // client id.
  const bj::object payload = ids(*_demo.conversation(conversationId), m->serverMessageId);
  push("cs_chat_message_recalled", payload);
  return payload;
}

std::optional<bj::object> ChatEvents::deleteMessage(const QString &conversationId, const QString &messageId) {
  DemoMessage *m = message(conversationId, messageId);
  if (!m) return std::nullopt;
  // The id is copied because removing the message leaves `m` dangling. Removal goes by this id,
  // since the caller may have named the message in another way.
  const QString id = m->serverMessageId;
  _demo.messages(conversationId).removeIf([&id](const DemoMessage &x) { return x.serverMessageId == id; });
  const bj::object payload = ids(*_demo.conversation(conversationId), id);
  push("cs_chat_message_deleted", payload);
  return payload;
}

std::optional<bj::object> ChatEvents::react(const QString &conversationId, const QString &messageId,
                                            const bj::array &reactions) {
  DemoMessage *m = message(conversationId, messageId);
  if (!m) return std::nullopt;
  // The given list replaces the old one; an empty array clears the reactions.
  m->reactions = reactions;
  bj::object payload = ids(*_demo.conversation(conversationId), m->serverMessageId);
  payload["reactions"] = reactions;
  push("cs_chat_message_reaction", payload);
  return payload;
}

std::optional<bj::object> ChatEvents::deleteConversation(const QString &conversationId) {
  const DemoConversation *c = _demo.conversation(conversationId);
  if (!c) return std::nullopt;
  // Built before the removal, since `c` points at the row that is about to go.
  const bj::object payload = ids(*c, {});
  _demo.removeConversation(conversationId);
  push("cs_chat_conversation_deleted", payload);
  return payload;
}

std::optional<bj::object> ChatEvents::conversationUpdated(const QString &conversationId, const bj::object &change) {
  DemoConversation *c = _demo.conversation(conversationId);
  if (!c) return std::nullopt;
  // Only the unread count and the nickname are kept in the demo data, and only when they have the
  // expected JSON type. Other keys of `change` reach the pushed row alone, so a later event does
  // not repeat them.
  if (const bj::value *v = change.if_contains("unread_count"); v && v->is_int64()) c->unreadCount = v->get_int64();
  if (const bj::value *v = change.if_contains("participant_nickname"); v && v->is_string())
    c->peerNickname = dj::text(*v);
  bj::object row = c->toJson();
  for (const auto &entry : change) row[entry.key()] = entry.value();
  bj::object payload{{"conversation", row}};
  push("cs_chat_conversation_updated", payload);
  return payload;
}

bj::object ChatEvents::groupsUpdated(const bj::array &groups, const std::optional<bj::object> &systemCounts) {
  bj::object payload{{"groups", groups}};
  if (systemCounts) payload["system_counts"] = *systemCounts;
  push("cs_chat_groups_updated", payload);
  return payload;
}

// The count is set, not added. An account that is not in the demo data changes nothing there, but
// the event is still pushed. A time of 0 leaves its key out.
bj::object ChatEvents::accountUnread(qint64 accountId, qint64 count, qint64 lastMessageAtMs) {
  if (DemoAccount *a = _demo.account(accountId)) a->unreadCount = count;
  bj::object payload{{"account_id", dj::str(QString::number(accountId))}, {"account_unread_count", count}};
  if (lastMessageAtMs > 0) payload["last_message_at_ms"] = lastMessageAtMs;
  push("cs_account_unread_updated", payload);
  return payload;
}

std::optional<bj::object> ChatEvents::dmNotice(const QString &conversationId, const QString &text, qint64 atMs) {
  const DemoConversation *c = _demo.conversation(conversationId);
  if (!c) return std::nullopt;
  bj::object raw{{"notification_conversation_id", dj::str(c->id)},
                 {"content_sender_id", dj::str(c->peerUid)},
                 {"notification_timestamp", atMs}};
  if (!text.isEmpty()) {
    // TikTok nests the message as JSON text inside the notice's content.
    const bj::object dm{{"aweType", 0}, {"text", dj::str(text)}};
    // The text is serialised here and once more with `raw`, so a reader must parse twice: first
    // `raw`, then its "content" string. Without text the key is missing altogether.
    raw["content"] = bj::serialize(dm);
  }
  // The interaction id takes a number from the counter that also numbers message rows, for example
  // "dm-42".
  bj::object payload{{"account_id", dj::str(QString::number(c->accountId))},
                     {"interaction_id", dj::str(QStringLiteral("dm-") + QString::number(_demo.nextRowId()))},
                     {"action_type", "dm"},
                     {"raw", bj::serialize(raw)}};
  push("tiktok_dm_notification_received", payload);
  return payload;
}

void ChatEvents::dropConnections() { _server.dropClients(); }

}  // namespace devbackend
