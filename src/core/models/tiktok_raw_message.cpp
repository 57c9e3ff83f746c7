/*
 * Finds the message records in a backend reply whose nesting varies, brings each into one fixed
 * set of keys, and reads the reply's paging fields. collectRawMessages picks the list;
 * normalizeRawMessage takes one record, merges its wrapper through unwrapMessageMap, asks
 * extractMessageContent for the text and, when there is none, buildFallbackContent for a label or
 * a media address. Values are found by trying key names in a fixed order, so reordering a search
 * table can change which value wins. Maps and lists travel as MapRef and ListRef, which either
 * borrow from the reply or carry the owner of decoded data along.
 */
#include "core/models/tiktok_raw_message.h"

#include <algorithm>
#include <array>

#include "core/json/json.h"
#include "core/models/message_content.h"
#include "core/utils/stable_hash.h"

using chat_json::asMap;
using chat_json::asMapIn;
using chat_json::find;
using chat_json::firstNonEmptyText;
using chat_json::isPresent;
using chat_json::ListRef;
using chat_json::MapRef;
using chat_json::textOf;

namespace tiktok_raw {

namespace {

// The searches stop when depth > 4, so depths 0 to 4 are still read: five levels. This also bounds
// how often JSON held inside a text is unpacked.
constexpr int kMaxNestedDepth = 4;

// A single one of these keys marks a map as a message; the order does not matter.
constexpr std::string_view kMessageKeys[] = {
    "server_message_id", "message_id", "msg_id",        "messageId",    "client_message_id", "sender_user_id",
    "from_user_id",      "sender",     "from",          "to",           "content",           "message_content",
    "msg_content",       "raw_content", "text_content", "create_time",  "time",              "time_stamp",
    "timestamp",         "timestamp_ms", "msg_type",    "text",         "message",           "msg",
    "message_info"};
// A conversation key alone is not enough, as a conversation's own record would have it too.
// hasMessageShape asks for one of the party keys beside it.
constexpr std::string_view kConversationKeys[] = {"conversation_id", "conversation_short_id", "conversationId",
                                                  "conversationShortId"};
constexpr std::string_view kPartyKeys[] = {"participant_user_id", "sender_user_id", "from_user_id", "sender",
                                           "from",                "to",             "msg_type",     "message_type"};
// A weaker sign: it counts for the record itself in looksLikeMessageMap, but not for a map found
// inside a wrapper.
constexpr std::string_view kStructureKeys[] = {"body", "ext", "ext_json"};
// In order of preference: unwrapMessageMap takes the first of these whose map looks like a
// message.
constexpr std::string_view kWrapperKeys[] = {"message", "msg",     "item", "entry", "detail",
                                             "message_info", "payload", "data", "body"};
// Searched in this order within each container, so `messages` is preferred to a general `list` or
// `items`.
constexpr std::string_view kListKeys[] = {"messages", "message_list", "msg_list",  "msgs",
                                          "message_infos", "list",    "items",     "entries",
                                          "conversation_messages", "conversation_message_list", "message_items"};
// Tried in this order by extractMessageContent; the first key that yields a text ends the search.
constexpr std::string_view kContentKeys[] = {"content", "raw_content", "msg_content", "message_content", "text_content",
                                             "content_obj", "msg_body", "text", "desc", "message", "msg", "payload",
                                             "data"};
constexpr std::string_view kMediaKeys[] = {"url",         "uri",     "image_url", "image_uri", "thumb_url", "origin_url",
                                           "media_url",   "resource_url", "sticker_url", "sticker", "image", "images",
                                           "picture",     "media",   "attachments", "body",      "ext"};
// Keys searched first by the text search, in this order.
constexpr std::string_view kTextFirstKeys[] = {"text", "content", "message", "title", "desc"};
// Keys whose text values count as message text in the search; texts under any other key
// (ids, uids, type words, times, names, addresses) never do.
constexpr std::string_view kTextLikeKeys[] = {
    "text",        "content",     "message",     "msg",          "title",    "desc",   "description",
    "caption",     "body",        "raw_content", "msg_content",  "message_content", "text_content", "msg_body",
    "content_obj", "tips",        "hint"};

template <size_t N>
bool hasAnyKey(const object &o, const std::string_view (&keys)[N]) {
  for (std::string_view k : keys) {
    if (o.contains(boost::json::string_view(k.data(), k.size()))) return true;
  }
  return false;
}

template <size_t N>
bool isOneOf(std::string_view key, const std::string_view (&keys)[N]) {
  return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

bool hasMessageShape(const object &o) {
  // {"conversation_id", "participant_user_id"} passes by the second rule; {"conversation_id",
  // "title"} fails both.
  return hasAnyKey(o, kMessageKeys) || (hasAnyKey(o, kConversationKeys) && hasAnyKey(o, kPartyKeys));
}

// The first non-empty content text of the values of `keys` in `map`.
QString firstContentText(const MapRef &map, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    QString t = asContentText(map.find(key));
    if (!t.isEmpty()) return t;
  }
  return {};
}

// Declared ahead because it and mapContentText call each other; each step into a map's or list's
// values adds one to the depth.
QString contentTextAt(const value *v, int depth);

// A map's first text-like field, each present value converted to text (maps and lists
// by their own content text).
QString mapContentText(const object &o, int depth) {
  static constexpr std::string_view kKeys[] = {"text",        "content",     "msg",   "message",
                                               "message_content", "raw_content", "title", "desc"};
  for (std::string_view key : kKeys) {
    const value *v = find(o, key);
    if (!isPresent(v)) continue;
    // Single values are taken as they stand, so the number 5 gives "5". Only maps and lists go a
    // level deeper.
    QString t = (v->is_object() || v->is_array()) ? contentTextAt(v, depth + 1) : textOf(v).trimmed();
    if (!t.isEmpty()) return t;
  }
  return {};
}

QString contentTextAt(const value *v, int depth) {
  if (!v || depth > kMaxNestedDepth) return {};
  switch (v->kind()) {
    case boost::json::kind::null:
      return {};
    case boost::json::kind::string: {
      const QString t = json::toQString(v->get_string()).trimmed();
      // The braces are a cheap test that spares ordinary texts the parse. {"text":"hi"} held in a
      // string gives "hi"; a string that does not parse, or whose map has none of the four keys,
      // is returned as the text it is.
      if (t.startsWith(u'{') && t.endsWith(u'}')) {
        const MapRef decoded = tryDecodeJsonMap(t);
        if (!decoded.empty()) {
          for (std::string_view key : {"text", "content", "title", "desc"}) {
            QString inner = contentTextAt(decoded.find(key), depth + 1);
            if (!inner.isEmpty()) return inner;
          }
        }
      }
      return t;
    }
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
    case boost::json::kind::bool_:
      return textOf(v);
    case boost::json::kind::object:
      return mapContentText(v->get_object(), depth);
    case boost::json::kind::array:
      // The first item with a text wins; the items are not joined.
      for (const value &item : v->get_array()) {
        QString t = contentTextAt(&item, depth + 1);
        if (!t.isEmpty()) return t;
      }
      return {};
  }
  return {};
}

// `textual` says whether a string met here counts as message text. A list hands it on to its
// items, while a map decides it anew for each key.
QString textSearch(const value *v, int depth, bool textual);

QString textSearchInMap(const object &o, int depth) {
  for (std::string_view key : kTextFirstKeys) {
    QString t = textSearch(find(o, key), depth + 1, true);
    if (!t.isEmpty()) return t;
  }
  // The other keys follow in document order. They are searched even when they are not text-like,
  // since a map below them may hold a `text`: {"uid":"9","x":{"text":"hi"}} passes over "9" and
  // gives "hi".
  for (const auto &kv : o) {
    const std::string_view key(kv.key().data(), kv.key().size());
    if (isOneOf(key, kTextFirstKeys)) continue;
    QString t = textSearch(&kv.value(), depth + 1, isOneOf(key, kTextLikeKeys));
    if (!t.isEmpty()) return t;
  }
  return {};
}

QString textSearch(const value *v, int depth, bool textual) {
  if (!v || depth > kMaxNestedDepth) return {};
  switch (v->kind()) {
    case boost::json::kind::string:
      return textual ? asContentText(v) : QString();
    case boost::json::kind::array:
      for (const value &item : v->get_array()) {
        QString t = textSearch(&item, depth + 1, textual);
        if (!t.isEmpty()) return t;
      }
      return {};
    case boost::json::kind::object:
      return textSearchInMap(v->get_object(), depth);
    default:
      // Numbers and flags are ids, codes, times or switches, never a message's text.
      return {};
  }
}

// The value's integer reading for the fallback id's time; 0 when it is none.
qint64 timeNumber(const object &r) {
  // The units are not evened out, as the figure only goes into the fallback id. Values below 1 are
  // passed over, except for the last key, whose reading is returned as it is.
  for (std::string_view key : {"create_time", "timestamp", "create_at", "send_time", "time", "time_stamp"}) {
    const qint64 n = chat_json::parseInt(find(r, key));
    if (n >= 1) return n;
  }
  return chat_json::parseInt(find(r, "timestamp_ms"));
}

// A missing key becomes JSON null, so that the key is still there in the normalised record.
value unconverted(const object &r, std::string_view key) {
  const value *v = find(r, key);
  return v ? *v : value(nullptr);
}

value firstPresentOr(const object &r, std::initializer_list<std::string_view> keys, value fallback) {
  const value *v = chat_json::firstPresent(r, keys);
  return v ? *v : std::move(fallback);
}

// Keeps "this value says nothing" apart from a definite no: the first lets the search go on, the
// second ends it.
struct Decision {
  bool decisive = false;
  bool value = false;
};

Decision hasMoreOf(const value *v) {
  if (!isPresent(v)) return {};
  if (v->is_bool()) return {true, v->get_bool()};
  if (v->is_int64() || v->is_uint64() || v->is_double()) {
    // Truncated value of at least 1; numbers beyond 64 bits are far above it.
    const double d = v->is_double() ? v->get_double() : 0;
    // A number always decides: 0.9 is a no, 1.5 a yes.
    if (v->is_double()) return {true, d >= 1.0};
    // The JSON parser yields the unsigned kind only for numbers too large for the signed one, so
    // such a number is a yes without looking at it.
    return {true, v->is_uint64() || v->get_int64() >= 1};
  }
  // Only these six words decide. A blank text or any other word leaves the question to the next
  // place searched.
  const QString t = textOf(v).trimmed().toLower();
  if (t == u"true" || t == u"1" || t == u"yes") return {true, true};
  if (t == u"false" || t == u"0" || t == u"no") return {true, false};
  return {};
}

qint64 cursorOf(const value *v) {
  // -1 stands for no cursor. parseUserMessageNextCursor accepts only values above the current
  // cursor, so with a current cursor of 0 or more it drops out by itself.
  if (!isPresent(v)) return -1;
  if (v->is_int64() || v->is_uint64() || v->is_double()) return chat_json::parseInt(v, -1);
  return chat_json::readWholeInteger(textOf(v)).value_or(-1);
}

// The reply and its four paging containers, in the order the paging fields are read.
std::array<MapRef, 5> pagingContainers(const object &reply) {
  // These refs borrow from `reply`, which has to outlive them. A container that is not there stays
  // in the array as an empty map.
  const MapRef top(&reply);
  const MapRef data = asMapIn(top, find(reply, "data"));
  return {top, data, asMapIn(data, data.find("body")), asMapIn(top, find(reply, "payload")),
          asMapIn(data, data.find("pagination"))};
}

void collectNested(const MapRef &map, std::initializer_list<std::string_view> keys, int depth, std::vector<value> &out) {
  if (map.empty() || depth > kMaxNestedDepth) return;
  // A map's own matches are stored before those of the maps below it, so along one branch the
  // outer value comes first. The values are copied and do not depend on the reply afterwards.
  for (std::string_view key : keys) {
    if (const value *v = map.find(key)) out.push_back(*v);
  }
  for (const auto &kv : *map) {
    const value &v = kv.value();
    if (v.is_object()) {
      // The owner is passed down so that data decoded from a text stays alive while its parts are
      // read.
      collectNested(MapRef(&v.get_object(), map.owner()), keys, depth + 1, out);
    } else if (v.is_array()) {
      for (const value &item : v.get_array()) collectNested(asMapIn(map, &item), keys, depth + 1, out);
    }
  }
}

}  // namespace

// ---- finding the records ------------------------------------------------------------

bool looksLikeMessageMap(const object &map) {
  if (map.empty()) return false;
  if (hasMessageShape(map)) return true;
  if (hasAnyKey(map, kStructureKeys)) return true;
  // A wrapper's map must have the message shape itself: {"data":{"msg_id":"1"}} passes,
  // {"data":{"ext":{}}} does not.
  for (std::string_view key : kWrapperKeys) {
    const MapRef inner = asMap(find(map, key));
    if (!inner.empty() && hasMessageShape(*inner)) return true;
  }
  return false;
}

bool looksLikeMessageList(const array &list) {
  // One message-like item is enough, so a list with a few foreign entries still qualifies.
  for (const value &item : list) {
    const MapRef m = asMap(&item);
    if (!m.empty() && looksLikeMessageMap(*m)) return true;
  }
  return false;
}

bool listHasMappableMessages(const array &list) {
  // The weaker test, for use after the stronger one has failed: an item only has to be a map that
  // is not empty.
  return std::any_of(list.begin(), list.end(), [](const value &item) { return !asMap(&item).empty(); });
}

ListRef extractRawMessageListFromNestedMap(const MapRef &map, int depth) {
  if (depth > kMaxNestedDepth || map.empty()) return {};
  // The known list names are tried on this level before any other key, so a named list is
  // preferred to a list under a name not in the table.
  for (std::string_view key : kListKeys) {
    const value *v = map.find(key);
    if (v && v->is_array() && looksLikeMessageList(v->get_array())) return ListRef(&v->get_array(), map.owner());
  }
  for (const auto &kv : *map) {
    const value &v = kv.value();
    if (v.is_array()) {
      // A list that does not qualify is not searched further; only maps are descended into, each
      // branch to its end before the next key.
      if (looksLikeMessageList(v.get_array())) return ListRef(&v.get_array(), map.owner());
      continue;
    }
    const MapRef inner = asMapIn(map, &v);
    if (inner.empty()) continue;
    ListRef found = extractRawMessageListFromNestedMap(inner, depth + 1);
    if (!found.empty()) return found;
  }
  return {};
}

ListRef collectRawMessages(const object &reply) {
  const MapRef top(&reply);
  // The containers are listed in order of preference: the reply itself, then body, data and
  // payload.
  const MapRef containers[] = {top, asMapIn(top, find(reply, "body")), asMapIn(top, find(reply, "data")),
                               asMapIn(top, find(reply, "payload"))};
  std::vector<ListRef> candidates;
  for (const MapRef &container : containers) {
    for (std::string_view key : kListKeys) {
      ListRef list = chat_json::asListIn(container, container.find(key));
      if (!list.empty()) candidates.push_back(std::move(list));
    }
  }
  // The choice goes from strong to weak evidence. In
  // {"list":[1,2],"data":{"messages":[{"msg_id":"5"}]}} both lists are candidates; the first has
  // no message in it, so the second is returned.
  for (const ListRef &list : candidates) {
    if (looksLikeMessageList(*list)) return list;
  }
  ListRef nested = extractRawMessageListFromNestedMap(top, 0);
  if (!nested.empty()) return nested;
  // Named lists of unrecognised maps wait until the nested search has failed, or they would hide
  // real messages deeper down. If nothing qualifies, the first non-empty candidate is handed back.
  for (const ListRef &list : candidates) {
    if (listHasMappableMessages(*list)) return list;
  }
  return candidates.empty() ? ListRef() : candidates.front();
}

// ---- one record ---------------------------------------------------------------------

MapRef unwrapMessageMap(const object &record) {
  // Here and for a record without a wrapper the result only borrows `record`, so it must not
  // outlive it; a merged record is owned by the result.
  if (record.empty()) return MapRef(&record);
  MapRef inner;
  for (std::string_view key : kWrapperKeys) {
    MapRef candidate = asMap(find(record, key));
    if (!candidate.empty() && looksLikeMessageMap(*candidate)) {
      inner = std::move(candidate);
      break;
    }
  }
  if (inner.empty()) return MapRef(&record);
  // The inner fields replace outer ones of the same name, while fields that only the outer record
  // has survive: {"account_id":"7","data":{"msg_id":"5"}} keeps the account beside the id.
  object merged = record;
  for (const auto &kv : *inner) merged[kv.key()] = kv.value();
  // Read from the outer record because the merge may have replaced it with the inner one; the
  // outer conversation is put back. Its ids only fill what the merged record lacks, and both ids
  // end up as trimmed text, blank when neither side has one.
  const MapRef conversation = asMap(find(record, "conversation"));
  if (!conversation.empty()) {
    merged["conversation"] = *conversation;
    for (std::string_view key : {"conversation_id", "conversation_short_id"}) {
      QString id = textOf(find(merged, key)).trimmed();
      if (id.isEmpty()) id = textOf(conversation.find(key)).trimmed();
      merged[boost::json::string_view(key.data(), key.size())] = json::str(id);
    }
  }
  return MapRef(std::move(merged));
}

object normalizeRawMessage(const object &record) {
  // Has to stay alive as long as `r`, which may refer to a merged record held by it.
  const MapRef unwrapped = unwrapMessageMap(record);
  const object &r = *unwrapped;

  QString senderId = firstNonEmptyText(r, {"sender_user_id", "from_user_id", "sender_id", "from_uid"});
  if (senderId.isEmpty()) {
    // `sender` comes as a map or as a plain text: {"uid":"42"} and "42" both give "42".
    const value *sender = find(r, "sender");
    senderId = firstNonEmptyText(*asMap(sender), {"uid", "user_id", "id"});
    if (senderId.isEmpty() && sender && sender->is_string()) senderId = textOf(sender).trimmed();
  }

  // The value goes out as it came, while the parsed code only chooses the fallback content. 7 is
  // used both for a missing type and for one that does not parse.
  value typeValue = firstPresentOr(r, {"message_type", "msg_type", "type", "messageType"}, value(7));
  const qint64 typeCode = chat_json::parseInt(&typeValue, 7);

  // The content has to be settled before the id, because the fallback id hashes it.
  QString content = extractMessageContent(r);
  if (content.isEmpty()) content = buildFallbackContent(typeCode, r);

  QString id = firstNonEmptyText(r, {"server_message_id", "message_id", "msg_id", "id_str", "id"});
  if (id.isEmpty()) {
    // Built only from the record, without a clock or counter, so the same record gets the same id
    // on each fetch: "fallback_42_1700000000_" and the content's hash.
    id = QStringLiteral("fallback_%1_%2_%3")
             .arg(senderId)
             .arg(timeNumber(r))
             .arg(stable_hash::fnv1a64(QStringView(content)));
  }

  object out;
  // 11 keys set one by one and 12 in the loop below. All of them are written for each record, so a
  // reader can count on the key and has to check only its value.
  out.reserve(23);
  out["id"] = json::str(id);
  out["server_message_id"] = unconverted(r, "server_message_id");
  out["client_message_id"] = unconverted(r, "client_message_id");
  out["sender_user_id"] = json::str(senderId);
  // The value is moved away here; nothing after this line may use `typeValue`.
  out["message_type"] = std::move(typeValue);
  out["content"] = json::str(content);
  // The first time present is passed on in whatever unit it came in.
  out["create_time"] =
      firstPresentOr(r, {"create_time", "create_at", "send_time", "time", "time_stamp", "timestamp_ms", "timestamp"},
                     value(0));
  out["status"] = firstPresentOr(r, {"status"}, value(0));
  out["is_self"] = firstPresentOr(r, {"is_self"}, value(false));
  out["timestamp"] = firstPresentOr(r, {"timestamp", "create_at"}, value(nullptr));
  out["conversation_id"] = firstPresentOr(r, {"conversation_id", "conversationId"}, value(nullptr));
  for (std::string_view key : {"account_id", "kind", "media", "media_json", "reply_to", "reply_to_json", "reactions",
                               "reactions_json", "audit_id", "operator_marker", "send_audit", "failure_reason"}) {
    out[boost::json::string_view(key.data(), key.size())] = unconverted(r, key);
  }
  return out;
}

QString extractMessageContent(const object &record) {
  // The search widens step by step: the known content keys, then body, ext and ext_json, and last
  // the whole record.
  for (std::string_view key : kContentKeys) {
    QString t = asContentText(find(record, key));
    if (!t.isEmpty()) return t;
  }
  const MapRef top(&record);
  if (const MapRef body = asMapIn(top, find(record, "body")); !body.empty()) {
    QString t = firstContentText(body, {"content", "text", "message"});
    if (!t.isEmpty()) return t;
  }
  if (const MapRef ext = asMapIn(top, find(record, "ext")); !ext.empty()) {
    QString t = asContentText(ext.find("text"));
    if (t.isEmpty()) t = asContentText(ext.find("content"));
    if (!t.isEmpty()) return t;
  }
  if (const MapRef extJson = asMapIn(top, find(record, "ext_json")); !extJson.empty()) {
    QString t = firstContentText(extJson, {"text", "content", "desc"});
    if (!t.isEmpty()) return t;
  }
  // The last resort looks at each branch down to the depth limit, but takes strings only under
  // text-like keys, so that an id or a user name does not become the message.
  return textSearchInMap(record, 0);
}

QString extractMediaUrl(const object &record) {
  for (std::string_view key : kMediaKeys) {
    QString u = message_content::extractUrlFromDynamic(find(record, key), 0);
    if (!u.isEmpty()) return u;
  }
  return {};
}

QString buildReactionFallbackContent(const object &record) {
  static const QString kMarker = QStringLiteral("[表情反应]");
  const QString reaction = firstNonEmptyText(record, {"reaction_text", "reaction", "emoji"});
  // The marker is put in front only once; a reaction that already starts with it is returned
  // unchanged.
  if (!reaction.isEmpty()) return reaction.startsWith(kMarker) ? reaction : kMarker + u' ' + reaction;
  return textOf(find(record, "content")).trimmed();
}

QString buildFallbackContent(qint64 typeCode, const object &record) {
  // These three types are decided before any media address is looked up, so a record of type 30
  // gives its label even when it carries a `url`.
  switch (typeCode) {
    case 30:
      return QStringLiteral("[视频]");
    case 31:
      return QStringLiteral("[语音]");
    case 52: {
      QString reaction = buildReactionFallbackContent(record);
      return reaction.isEmpty() ? QStringLiteral("[表情反应]") : reaction;
    }
    default:
      break;
  }
  // For the remaining types an address is preferred to a label; the labels below are reached only
  // when none is found.
  QString media = extractMediaUrl(record);
  if (!media.isEmpty()) return media;
  switch (typeCode) {
    case 8:
    case 32:
      return QStringLiteral("[表情]");
    case 27:
      return QStringLiteral("[图片]");
    default:
      return QStringLiteral("[非文本消息]");
  }
}

QString asContentText(const value *v) { return contentTextAt(v, 0); }

// The caller vouches that the value is message text: a plain string passed in directly counts,
// whatever key it came from.
QString extractTextFromDynamicContent(const value *v, int depth) { return textSearch(v, depth, true); }

MapRef tryDecodeJsonMap(QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  std::optional<value> decoded = json::tryParse(utf8);
  // Text that does not parse, other JSON kinds and "{}" all look empty to the caller.
  // contentTextAt then keeps the text itself.
  if (!decoded || !decoded->is_object()) return {};
  return MapRef(std::move(decoded->get_object()));
}

// ---- paging -------------------------------------------------------------------------

bool parseUserMessageHasMore(const object &reply) {
  const auto containers = pagingContainers(reply);
  // The spelling is the outer loop, so `has_more` in any container goes before `hasMore` at the
  // top. With data.has_more false and a top-level hasMore true the answer is false.
  for (std::string_view key : {"has_more", "hasMore"}) {
    for (const MapRef &c : containers) {
      const Decision d = hasMoreOf(c.find(key));
      if (d.decisive) return d.value;
    }
  }
  // Only when the known places leave it open is the whole reply searched. If that decides nothing
  // either, there are no further pages.
  for (const value &v : collectNestedValuesByKeys(reply, {"has_more", "hasMore"})) {
    const Decision d = hasMoreOf(&v);
    if (d.decisive) return d.value;
  }
  return false;
}

qint64 parseUserMessageNextCursor(const object &reply, qint64 currentCursor) {
  const auto containers = pagingContainers(reply);
  // Only a cursor above the current one is accepted, so paging moves forward. With a current
  // cursor of 50, a next_cursor of 50 is passed over and a data.cursor of 80 is taken.
  for (std::string_view key : {"next_cursor", "nextCursor", "cursor"}) {
    for (const MapRef &c : containers) {
      const qint64 n = cursorOf(c.find(key));
      if (n > currentCursor) return n;
    }
  }
  // `max_cursor` and `min_cursor` are consulted only in this wider search, after the usual names
  // have failed in the known places.
  for (const value &v :
       collectNestedValuesByKeys(reply, {"next_cursor", "nextCursor", "cursor", "max_cursor", "min_cursor"})) {
    const qint64 n = cursorOf(&v);
    if (n > currentCursor) return n;
  }
  // The unchanged cursor tells the caller that the reply names no next page.
  return currentCursor;
}

std::vector<value> collectNestedValuesByKeys(const object &map, std::initializer_list<std::string_view> keys,
                                             int depth) {
  std::vector<value> out;
  collectNested(MapRef(&map), keys, depth, out);
  return out;
}

}  // namespace tiktok_raw
