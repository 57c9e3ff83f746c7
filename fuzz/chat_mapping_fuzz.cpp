// Fuzz entry for the chat message pipeline: one input is any byte string. Every reader that
// takes text gets it as it is (invalid UTF-8 included); when it parses as JSON, an object
// goes through the backend row mapping, the raw TikTok normalisation, the reply search, the
// conversation fallback and the paging readers, a list through the mapping item by item,
// and every record through the part readers too; the messages made then pass the duplicate
// merging, the JSON form and the display rules. Nothing may crash, hang or read out of
// bounds.
#include <QLoggingCategory>
#include <QString>
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>

#include "core/json/chat_readers.h"
#include "core/json/json.h"
#include "core/models/message.h"
#include "core/models/message_content.h"
#include "core/models/message_mapping.h"
#include "core/models/message_matching.h"
#include "core/models/message_merge.h"
#include "core/models/tiktok_raw_message.h"
#include "fixed_chat_context.h"

namespace {

constexpr qint64 kNow = 1'765'000'000'000;

// A window with one known conversation, so peer records take the meta's names and avatar.
const FixedChatContext &context() {
  static const FixedChatContext ctx = [] {
    FixedChatContext c;
    c.now = kNow;
    c.accountTikTokUids.insert(QStringLiteral("acc-1"), QStringLiteral("6900000000000000001"));
    c.metas[QStringLiteral("0:1:6900000000000000001:7000000000000000002")] = boost::json::object{
        {"account_id", "acc-1"},
        {"participant_user_id", "7000000000000000002"},
        {"participant_nickname", "Lily"},
        {"participant_avatar", "https://p16.tiktokcdn.com/lily.jpeg"},
        {"follower_relation", "{\"avatar_thumb\":{\"url_list\":[\"https://p16.tiktokcdn.com/t.jpeg\"]}}"}};
    ChatUserProfileFields p;
    p.uid = QStringLiteral("7000000000000000003");
    p.secUid = QStringLiteral("MS4wLjAB");
    p.nickname = QStringLiteral("Cached");
    p.avatarUrl = QStringLiteral("/api/v1/cs-workstation/chat/media?id=1");
    c.addProfile(p);
    return c;
  }();
  return ctx;
}

// A message built from a normalised record with the part readers, so merging sees media,
// replies, audits and markers as hostile input shaped them.
Message messageOf(const boost::json::object &n) {
  using chat_json::find;
  MessageFields f;
  f.id = chat_json::textOf(find(n, "id"));
  f.clientMessageId = chat_json::trimmedTextOf(find(n, "client_message_id"));
  f.content = chat_json::textOf(find(n, "content"));
  f.senderId = chat_json::textOf(find(n, "sender_user_id"));
  f.timestampMs = chat_json::normalizeTime(find(n, "create_time"), kNow);
  f.isMe = chat_json::parseBool(find(n, "is_self"));
  f.type = parseMessageType(find(n, "kind"));
  f.status = MessageStatus(quint64(chat_json::parseInt(find(n, "status"))) % kMessageStatusCount);
  if (const auto m = chat_json::asMap(find(n, "media")); !m.empty()) f.media = MessageMedia::fromJson(*m);
  if (const auto m = chat_json::asMap(find(n, "reply_to")); !m.empty()) f.replyTo = MessageReply::fromJson(*m);
  if (const auto m = chat_json::asMap(find(n, "send_audit")); !m.empty())
    f.sendAudit = MessageSendAudit::fromJson(*m);
  if (const auto m = chat_json::asMap(find(n, "operator_marker")); !m.empty())
    f.operatorMarker = MessageOperatorMarker::fromJson(*m);
  return Message(std::move(f));
}

void useMessage(const Message &m) {
  (void)m.toJson();
  (void)m.semanticDisplayType();
  (void)m.usesDedicatedSystemPresentation();
  (void)m.canAppeal();
  (void)message_content::normalizeForDisplay(m);
  (void)message_merge::semanticKey(m);
  (void)message_merge::scoreForMerge(m);
  if (m->media) {
    (void)m->media->primaryImageUrl();
    (void)m->media->primaryOpenUrl();
    (void)m->media->audioUrl();
  }
}

// One record as a backend row and as a raw TikTok record, through the mapping and the part
// readers.
void mapRecord(const boost::json::object &record, QList<Message> &out) {
  const FixedChatContext &ctx = context();
  const boost::json::object normalised = tiktok_raw::normalizeRawMessage(record);
  out << message_mapping::mapToChatMessage(record, ctx);
  out << message_mapping::mapToChatMessage(normalised, ctx);
  out << messageOf(normalised);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The debug lines of the mapping would cost more than the mapping itself.
  static const bool quiet = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("ravovod.*.debug=false"));
    return true;
  }();
  (void)quiet;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

  // Text readers over the raw input.
  const QString text = QString::fromUtf8(bytes);
  (void)chat_json::normalizeTime(text, kNow);
  (void)chat_json::readWholeInteger(text);
  (void)message_content::extractUrlFromText(text);
  (void)message_content::looksLikeRenderableImageContent(text);
  (void)Message::looksLikeSystemMessageContent(text);
  (void)isWebUrl(text);
  (void)message_merge::looksGeneratedId(text);
  const boost::json::value asText(boost::json::string_view(bytes.constData(), size_t(bytes.size())));
  (void)chat_json::asMap(&asText);
  (void)chat_json::asList(&asText);
  (void)tiktok_raw::asContentText(&asText);

  std::optional<boost::json::value> doc = json::tryParse(bytes);
  if (!doc) return 0;
  const boost::json::value &v = *doc;
  (void)chat_json::parseBool(&v);
  (void)chat_json::parseInt(&v);
  (void)chat_json::parseProfileInt(&v);
  (void)chat_json::textOf(&v);
  (void)message_content::extractUrlFromDynamic(&v);
  (void)tiktok_raw::extractTextFromDynamicContent(&v);
  (void)message_mapping::parseMessageReactions(&v);

  QList<Message> messages;
  if (const auto *o = v.if_object()) {
    mapRecord(*o, messages);
    (void)MessageMedia::fromJson(*o);
    (void)message_matching::messageBelongsToConversation(*o, false, QStringLiteral("0:1:6900000000000000001:7000000000000000002"),
                                                         QStringLiteral("7001"), QStringLiteral("7000000000000000002"));
    messages << message_matching::collectConversationScopedFallbackMessages(
        QStringLiteral("0:1:6900000000000000001:7000000000000000002"), QStringLiteral("7001"),
        QStringLiteral("7000000000000000002"), *o, u"fuzz", context());
    (void)tiktok_raw::parseUserMessageHasMore(*o);
    (void)tiktok_raw::parseUserMessageNextCursor(*o, 0);
    const chat_json::ListRef list = tiktok_raw::collectRawMessages(*o);
    for (const auto &item : *list) {
      const chat_json::MapRef record = chat_json::asMap(&item);
      if (!record.empty()) mapRecord(*record, messages);
    }
  } else if (const auto *a = v.if_array()) {
    for (const auto &item : *a) {
      if (const auto *o = item.if_object()) mapRecord(*o, messages);
    }
  }
  for (const Message &m : messages) useMessage(m);
  if (messages.size() >= 2) useMessage(message_merge::mergeDuplicate(messages[0], messages[1], kNow));
  for (const Message &m : message_merge::dedupeAndSort(messages, kNow)) useMessage(m);
  return 0;
}
