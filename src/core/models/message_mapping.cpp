#include "core/models/message_mapping.h"

#include "core/json/chat_readers.h"
#include "core/json/json.h"
#include "core/models/chat_mapping_context.h"
#include "core/models/chat_profile_rules.h"
#include "core/models/conversation_mapping.h"
#include "core/models/message_content.h"
#include "core/models/tiktok_raw_message.h"
#include "core/utils/shared_texts.h"
#include "core/utils/stable_hash.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

using boost::json::object;
using boost::json::value;
using chat_json::find;
using chat_json::firstNonEmptyText;
using chat_json::MapRef;
using chat_json::textOf;

namespace message_mapping {

namespace {

// The keys of a message record that the mapping reads. A record is walked once and each of
// these keys' values put into its slot; the fields are then read from the slots, in the
// same order of keys as a lookup of each key would read them.
enum class Key : std::uint8_t {
  serverMessageId,
  messageId,
  msgId,
  messageIdCamel,
  clientMessageId,
  clientMessageIdCamel,
  id,
  rowId,
  rowIdCamel,
  sender,
  senderUserId,
  fromUserId,
  senderId,
  fromUid,
  senderSecUid,
  secUid,
  isSelf,
  conversationId,
  conversationIdCamel,
  senderUniqueId,
  senderUsername,
  senderNickname,
  nickname,
  senderAvatar,
  senderAvatarThumb,
  avatar,
  messageType,
  media,
  mediaJson,
  kind,
  content,
  timestamp,
  createTime,
  status,
  replyTo,
  replyToJson,
  auditId,
  operatorMarker,
  sendAudit,
  reactions,
  reactionsJson,
  count
};

// The record's name of each key, in the order of `Key`.
constexpr std::string_view kKeyNames[] = {
    "server_message_id", "message_id", "msg_id", "messageId", "client_message_id", "clientMessageId", "id",
    "row_id", "rowId", "sender", "sender_user_id", "from_user_id", "sender_id", "from_uid", "sender_sec_uid",
    "sec_uid", "is_self", "conversation_id", "conversationId", "sender_unique_id", "sender_username",
    "sender_nickname", "nickname", "sender_avatar", "sender_avatar_thumb", "avatar", "message_type", "media",
    "media_json", "kind", "content", "timestamp", "create_time", "status", "reply_to", "reply_to_json",
    "audit_id", "operator_marker", "send_audit", "reactions", "reactions_json"};
static_assert(std::size(kKeyNames) == std::size_t(Key::count));

// The keys by their length: a record's key is compared only with the known keys of its
// length (at most five).
constexpr std::size_t kLongestKey = 19;
constexpr std::size_t kKeysPerLength = 5;
struct KeysByLength {
  std::array<std::array<std::uint8_t, kKeysPerLength>, kLongestKey + 1> keys{};
  std::array<std::uint8_t, kLongestKey + 1> counts{};
};
constexpr KeysByLength makeKeysByLength() {
  KeysByLength t;
  for (std::size_t k = 0; k < std::size(kKeyNames); ++k) {
    const std::size_t length = kKeyNames[k].size();
    if (length > kLongestKey || t.counts[length] >= kKeysPerLength) throw "the key table's shape is too small";
    t.keys[length][t.counts[length]++] = std::uint8_t(k);
  }
  return t;
}
constexpr KeysByLength kKeysByLength = makeKeysByLength();

// The values of the known keys of one record, found in one walk over it (a JSON object's
// keys are unique: each slot holds its key's value or nothing).
class RecordValues {
 public:
  explicit RecordValues(const object &map) {
    for (const boost::json::key_value_pair &entry : map) {
      const boost::json::string_view key = entry.key();
      if (key.size() > kLongestKey) continue;
      const auto &candidates = kKeysByLength.keys[key.size()];
      for (std::uint8_t i = 0, n = kKeysByLength.counts[key.size()]; i < n; ++i) {
        const std::string_view name = kKeyNames[candidates[i]];
        if (std::memcmp(name.data(), key.data(), key.size()) == 0) {
          _values[candidates[i]] = &entry.value();
          break;
        }
      }
    }
  }
  // The value of `key`, or nullptr.
  const value *operator[](Key key) const { return _values[std::size_t(key)]; }
  // As chat_json::firstNonEmptyText over these keys: the first present value whose text
  // form is not empty after trimming, trimmed.
  QString firstText(std::initializer_list<Key> keys) const {
    for (Key key : keys) {
      const value *v = (*this)[key];
      if (!chat_json::isPresent(v)) continue;
      QString t = textOf(v).trimmed();
      if (!t.isEmpty()) return t;
    }
    return {};
  }
  // The same over `keys`, then, when they give nothing, over `moreKeys` of `more`.
  QString firstText(std::initializer_list<Key> keys, const object &more,
                    std::initializer_list<std::string_view> moreKeys) const {
    QString t = firstText(keys);
    return t.isEmpty() ? firstNonEmptyText(more, moreKeys) : t;
  }
  // As chat_json::presentOr: `a`'s value when present, else `b`'s.
  const value *presentOr(Key a, Key b) const {
    const value *v = (*this)[a];
    return chat_json::isPresent(v) ? v : (*this)[b];
  }

 private:
  std::array<const value *, std::size_t(Key::count)> _values{};
};

QString canonicalMessageId(const RecordValues &r, const object &map) {
  QString id = r.firstText({Key::serverMessageId, Key::messageId, Key::msgId, Key::messageIdCamel,
                            Key::clientMessageId, Key::clientMessageIdCamel, Key::id});
  if (!id.isEmpty()) return id;
  // The same record gets the same id on every load, so a refresh merges instead of adding
  // the record again; "msg-" marks the id as generated for the duplicate merging.
  const quint64 h = stable_hash::fnv1a64(json::serialize(value(map)));
  return QStringLiteral("msg-%1").arg(h, 16, 16, QLatin1Char('0'));
}

QString rowIdOf(const RecordValues &r) {
  const QString row = r.firstText({Key::rowId, Key::rowIdCamel});
  if (isPositiveNumericRowId(row)) return row;
  const QString i = textOf(r[Key::id]).trimmed();
  if (!isPositiveNumericRowId(i)) return {};
  const QString s = r.firstText({Key::serverMessageId, Key::messageId, Key::msgId, Key::messageIdCamel});
  if (!s.isEmpty() && s == i) return {};
  return i;
}

MessageStatus statusOfCode(qint64 code) {
  switch (code) {
    case 2:
      return MessageStatus::read;
    case 3:
      return MessageStatus::failed;
    default:
      return MessageStatus::sent;
  }
}

std::optional<MessageReply> readReply(const RecordValues &r) {
  MapRef reply;
  if (const value *v = r[Key::replyTo]; v && v->is_object()) {
    reply = MapRef(&v->get_object());
  } else if (const value *t = r[Key::replyToJson]; t && t->is_string()) {
    const QString text = textOf(t).trimmed();
    if (!text.isEmpty()) reply = tiktok_raw::tryDecodeJsonMap(text);
  }
  if (reply.empty()) return std::nullopt;
  return MessageReply::fromJson(*reply);
}

// Computed on first use: most backend rows carry their text and kind and never need the
// unwrapped record or its media address.
class LazyRecord {
 public:
  explicit LazyRecord(const object &map) : _map(map) {}
  const object &unwrapped() {
    if (!_unwrapped) _unwrapped = tiktok_raw::unwrapMessageMap(_map);
    return **_unwrapped;
  }
  const QString &mediaUrl() {
    if (!_mediaUrl) _mediaUrl = tiktok_raw::extractMediaUrl(unwrapped());
    return *_mediaUrl;
  }

 private:
  const object &_map;
  std::optional<MapRef> _unwrapped;
  std::optional<QString> _mediaUrl;
};

}  // namespace

std::optional<MessageType> mapChatKind(QStringView word) {
  const QString w = word.trimmed().toString().toLower();
  if (w.isEmpty()) return std::nullopt;
  struct Entry {
    const char16_t *word;
    MessageType type;
  };
  static constexpr Entry kKinds[] = {
      {u"text", MessageType::text},           {u"say_hello", MessageType::text},
      {u"image", MessageType::image},         {u"sticker", MessageType::sticker},
      {u"emoji", MessageType::sticker},       {u"audio", MessageType::audio},
      {u"voice", MessageType::audio},         {u"video", MessageType::video},
      {u"share_video", MessageType::shareVideo}, {u"share_user", MessageType::shareUser},
      {u"link", MessageType::link},           {u"share_music", MessageType::music},
      {u"music", MessageType::music},         {u"share_live", MessageType::live},
      {u"live", MessageType::live},           {u"share_product", MessageType::product},
      {u"product", MessageType::product},     {u"comment", MessageType::comment},
      {u"file", MessageType::file},           {u"system", MessageType::system},
      {u"recalled", MessageType::recalled},   {u"hidden", MessageType::hidden},
  };
  for (const Entry &e : kKinds) {
    if (w == QStringView(e.word)) return e.type;
  }
  return std::nullopt;
}

MessageType mapChatType(qint64 code) {
  switch (code) {
    case 7:
      return MessageType::text;
    case 2:
    case 8:
    case 27:
    case 32:
    case 1802:
    case 1805:
      return MessageType::image;
    case 3:
    case 1813:
    case 10006:
    case 10011:
      return MessageType::audio;
    case 4:
    case 1803:
    case 1809:
    case 10004:
      return MessageType::video;
    case 5:
    case 10002:
      return MessageType::sticker;
    case 6:
    case 10005:
    case 10007:
      return MessageType::file;
    case 16:
    case 40:
      return MessageType::comment;
    case 21:
    case 1021:
      return MessageType::live;
    case 22:
    case 81:
      return MessageType::music;
    case 25:
      return MessageType::shareUser;
    case 26:
    case 10009:
      return MessageType::link;
    case 43:
      return MessageType::product;
    case 52:
      return MessageType::system;
    case 50021:
      return MessageType::recalled;
    case 50022:
      return MessageType::hidden;
    default:
      // Every other code is an unknown word to the type parser: `system`.
      return parseMessageTypeWord(QString::number(code));
  }
}

QString resolveCanonicalMessageId(const object &map) { return canonicalMessageId(RecordValues(map), map); }

bool isPositiveNumericRowId(QStringView text) {
  if (text.isEmpty() || text.size() > 20 || text[0] == u'0') return false;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

QString resolveRowId(const object &map) { return rowIdOf(RecordValues(map)); }

QList<MessageReaction> parseMessageReactions(const value *v) {
  QList<MessageReaction> out;
  chat_json::ListRef list;
  if (v && v->is_string()) {
    const QString t = textOf(v).trimmed();
    if (t.isEmpty()) return out;
    std::optional<value> decoded = json::tryParse(t.toUtf8());
    if (!decoded || !decoded->is_array()) return out;
    list = chat_json::ListRef(std::move(decoded->get_array()));
  } else if (v && v->is_array()) {
    list = chat_json::ListRef(&v->get_array());
  } else {
    return out;
  }
  for (const value &item : *list) {
    if (!item.is_object()) continue;
    MessageReaction r = MessageReaction::fromJson(item.get_object());
    if (!r.key.isEmpty()) out.append(std::move(r));
  }
  return out;
}

Message mapToChatMessage(const object &map, const ChatMappingContext &ctx) {
  static const object kEmpty;
  const RecordValues r(map);
  LazyRecord record(map);
  const MapRef sender = chat_json::asMap(r[Key::sender]);

  MessageFields f;
  f.id = canonicalMessageId(r, map);
  f.rowId = rowIdOf(r);
  f.clientMessageId = r.firstText({Key::clientMessageId, Key::clientMessageIdCamel});
  f.senderId = r.firstText({Key::senderUserId, Key::fromUserId, Key::senderId, Key::fromUid}, *sender,
                           {"uid", "user_id", "id"});
  f.isMe = chat_json::parseBool(r[Key::isSelf]);

  // The conversation's peer data decorates only the peer's own records.
  const QString conversationId = r.firstText({Key::conversationId, Key::conversationIdCamel});
  const object *metaPtr = conversationId.isEmpty() ? nullptr : ctx.conversationMeta(conversationId);
  const object &meta = metaPtr ? *metaPtr : kEmpty;
  const QString peerUid = conversation_mapping::resolveConversationPeerUid(
      ctx, textOf(find(meta, "account_id")).trimmed(), conversationId,
      textOf(find(meta, "participant_user_id")).trimmed());
  const bool isPeer = !f.isMe && (f.senderId.isEmpty() || peerUid.isEmpty() || f.senderId == peerUid);
  const object &peerMeta = isPeer ? meta : kEmpty;

  const QString userName =
      r.firstText({Key::senderUniqueId, Key::senderUsername}, *sender, {"unique_id", "username"});
  const QString nickname = r.firstText({Key::senderNickname, Key::nickname}, *sender, {"nickname", "display_name"});

  std::optional<ChatUserProfile> profile;
  if (!f.senderId.isEmpty()) {
    profile = ctx.profileByUid(f.senderId);
  } else if (const QString senderSecUid = r.firstText({Key::senderSecUid, Key::secUid}, *sender, {"sec_uid"});
             !senderSecUid.isEmpty()) {
    // The sec uid is read only for a record without a sender uid.
    profile = ctx.profileBySecUid(senderSecUid);
  }
  const MediaUrlContext &media = ctx.mediaUrlContext();
  chat_profile::AvatarAddressMemo *memo = ctx.avatarAddressMemo();
  // The first candidate that gives an address wins: the record's own first, and the
  // conversation's meta (the peer's avatar, then the follower relation's) is read only when
  // none of them gives one.
  QString avatar = chat_profile::resolveAvatarUrlFromCandidates(
      {r[Key::senderAvatar], r[Key::senderAvatarThumb], sender.find("avatar_thumb"), sender.find("avatar_medium"),
       sender.find("avatar_larger"), sender.find("avatar"), r[Key::avatar]},
      media, memo);
  if (avatar.isEmpty() && isPeer) {
    const MapRef relation = chat_json::asMap(find(meta, "follower_relation"));
    avatar = chat_profile::resolveAvatarUrlFromCandidates(
        {find(peerMeta, "participant_avatar"), relation.find("avatar"), relation.find("avatar_larger"),
         relation.find("avatar_medium"), relation.find("avatar_thumb")},
        media, memo);
  }
  if (avatar.isEmpty() && profile)
    avatar = chat_profile::resolveAvatarUrlFromCandidates({(*profile)->avatarUrl}, media, memo);
  if (!avatar.isEmpty()) f.avatar = avatar;

  if (f.isMe) {
    f.senderName = QStringLiteral("我");
  } else {
    const QString peerUserName = userName.isEmpty() ? textOf(find(peerMeta, "participant_username")).trimmed() : userName;
    const QString peerNickname = nickname.isEmpty() ? textOf(find(peerMeta, "participant_nickname")).trimmed() : nickname;
    f.senderName = chat_profile::resolveUserDisplayName(peerNickname, profile, f.senderId, peerUserName);
  }
  // A sender's uid and name come again with each of the sender's messages: one copy is
  // held for all of them (the texts are the same).
  SharedTexts *texts = ctx.sharedTexts();
  if (texts) {
    f.senderId = texts->share(f.senderId);
    f.senderName = texts->share(f.senderName);
  }
  f.title = f.senderName;

  const qint64 typeCode = chat_json::parseInt(r[Key::messageType], 7);

  MapRef mediaMap = chat_json::asMap(r[Key::media]);
  if (mediaMap.empty()) mediaMap = chat_json::asMap(r[Key::mediaJson]);
  if (!mediaMap.empty()) f.media = MessageMedia::fromJson(*mediaMap);
  const QString kindWord = firstNonEmptyText({textOf(r[Key::kind]), f.media ? QStringView(f.media->type) : QStringView()});
  f.kind = kindWord.toLower();
  if (texts) f.kind = texts->share(f.kind);

  f.content = textOf(r[Key::content]).trimmed();
  if (f.content.isEmpty()) f.content = tiktok_raw::extractMessageContent(record.unwrapped());
  if (f.content.isEmpty()) f.content = tiktok_raw::buildFallbackContent(typeCode, record.unwrapped());

  const bool contentIsPicture = message_content::looksLikeRenderableImageContent(f.content);
  if (const std::optional<MessageType> kindType = mapChatKind(f.kind)) {
    f.type = *kindType;
  } else {
    f.type = mapChatType(typeCode);
    if (contentIsPicture || message_content::looksLikeRenderableImageContent(record.mediaUrl()))
      f.type = MessageType::image;
  }
  if (f.type == MessageType::image && !contentIsPicture &&
      message_content::looksLikeRenderableImageContent(record.mediaUrl()))
    f.content = record.mediaUrl();

  const QString timeText = textOf(r[Key::timestamp]).trimmed();
  f.timestampMs = chat_json::normalizeTime(timeText.isEmpty() ? textOf(r[Key::createTime]) : timeText, ctx.nowMs());
  f.isRead = true;
  f.status = statusOfCode(chat_json::parseInt(r[Key::status], 0));

  f.replyTo = readReply(r);
  if (const value *audit = r[Key::auditId]; chat_json::isPresent(audit)) f.auditId = textOf(audit);
  if (const value *m = r[Key::operatorMarker]; m && m->is_object())
    f.operatorMarker = MessageOperatorMarker::fromJson(m->get_object());
  if (const value *a = r[Key::sendAudit]; a && a->is_object())
    f.sendAudit = MessageSendAudit::fromJson(a->get_object());
  f.reactions = parseMessageReactions(r.presentOr(Key::reactions, Key::reactionsJson));
  return Message(std::move(f));
}

}  // namespace message_mapping
