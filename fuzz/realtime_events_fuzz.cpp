// Fuzz entry for the realtime chat events: one input is any byte string, taken as a text
// frame of the channel. The envelope reader (WSMessage) reads it as the channel does, and
// the payload goes through the readers the chat events use: the ids of every event, the
// nested message of cs_chat_message_created (the message mapping), the conversation of a
// summary (the conversation mapping, from a map or a JSON text), reaction lists, typing
// fields and unread counts. Nothing may crash, hang or read out of bounds.
#include <QLoggingCategory>
#include <QString>
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/json/chat_readers.h"
#include "core/json/json.h"
#include "core/models/conversation_mapping.h"
#include "core/models/message_mapping.h"
#include "core/models/ws_message.h"
#include "fixed_chat_context.h"

namespace {

constexpr qint64 kNow = 1'765'000'000'000;

const FixedChatContext &context() {
  static const FixedChatContext ctx = [] {
    FixedChatContext c;
    c.now = kNow;
    c.accountTikTokUids.insert(QStringLiteral("acc-1"), QStringLiteral("6900000000000000001"));
    return c;
  }();
  return ctx;
}

void readPayload(const json::object &p) {
  using namespace chat_json;
  (void)firstNonEmptyText(p, {"conversation_id", "conversationId"});
  (void)firstNonEmptyText(p, {"account_id", "accountId"});
  (void)firstNonEmptyText(p, {"server_message_id", "message_id", "messageId", "client_message_id", "clientMessageId"});
  (void)parseInt(firstPresent(p, {"account_unread_count", "accountUnreadCount", "unread_count", "unreadCount"}), -1);
  (void)parseInt(firstPresent(p, {"last_message_at_ms", "lastMessageAt"}), 0);
  (void)parseInt(find(p, "expires_at"), 0);
  (void)trimmedTextOf(find(p, "status"));
  (void)trimmedTextOf(find(p, "sender_uid"));
  (void)parseBool(find(p, "replayed"));
  (void)message_mapping::parseMessageReactions(firstPresent(p, {"reactions", "reactions_json", "reaction_list"}));

  // cs_chat_message_created: the record is the nested message or the payload itself.
  const MapRef payload(&p);
  const json::value *nested = payload.find("message");
  const MapRef record = isPresent(nested) ? asMapIn(payload, nested) : payload;
  if (!record.empty()) {
    (void)parseBool(record.find("_notification_only_fallback"));
    const Message m = message_mapping::mapToChatMessage(*record, context());
    (void)m.toJson();
  }
  // cs_chat_conversation_updated: the conversation is a map, a JSON text or the payload.
  const json::value *wrapped = json::find(p, "conversation");
  const MapRef conversation = wrapped ? asMap(wrapped) : MapRef(&p);
  if (!conversation.empty()) {
    (void)conversation_mapping::mapToConversation(*conversation, QStringLiteral("acc-1"), context());
  }
  if (const json::array *groups = json::asArray(json::find(p, "groups")))
    for (const json::value &g : *groups) (void)asMap(&g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool quiet = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("ravovod.*.debug=false"));
    return true;
  }();
  (void)quiet;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
  std::optional<boost::json::value> doc = json::tryParse(bytes);
  if (!doc) return 0;
  if (const json::object *o = doc->if_object()) {
    WSMessage message;
    try {
      message = WSMessage::fromJson(*o, kNow);
    } catch (const std::exception &) {
      return 0;  // the channel drops an envelope whose type, id or version is no text
    }
    (void)message.toText();
    readPayload(message.payloadObject());
    // A payload given as a JSON text, as some events carry it.
    if (message.payload.is_string()) {
      std::optional<boost::json::value> inner = json::tryParse(message.payload.as_string().c_str());
      if (inner && inner->is_object()) readPayload(inner->as_object());
    }
  }
  return 0;
}
