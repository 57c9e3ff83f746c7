/*
 * Decides whether a raw chat record belongs to a conversation by gathering its identifiers from
 * many alternative keys and comparing them with the ids wanted. Conversation identifiers are tried
 * first, and participants settle the cases those leave open. Each lookup works on the unwrapped
 * record, and its candidates pass through one collector that keeps first-found order. The fallback
 * collector at the end applies the same test to each record of a reply, then normalises and maps
 * the ones that pass.
 */
#include "core/models/message_matching.h"

#include <QList>
#include <QSet>
#include <limits>

#include "core/json/chat_readers.h"
#include "core/models/conversation_mapping.h"
#include "core/models/message_mapping.h"
#include "core/models/tiktok_raw_message.h"
#include "core/utils/logging.h"

using boost::json::object;
using boost::json::value;
using chat_json::find;
using chat_json::trimmedTextOf;

namespace message_matching {
namespace {

// Depth counts from 0 at the starting map, so maps at depths 0 to 4 are read and the recursion
// stays bounded however deep the input nests.
constexpr int kMaxParticipantDepth = 4;

constexpr std::string_view kIdentifierKeys[] = {"uid",          "user_id",         "userId",
                                                "from_user_id", "to_user_id",      "from_uid",
                                                "to_uid",       "participant_user_id", "sender_user_id",
                                                "receiver_user_id", "id"};
constexpr std::string_view kContainerKeys[] = {"conversation", "participant", "participants", "member",
                                               "members",      "user",        "users",        "from_user",
                                               "to_user",      "sender",      "receiver"};

// Texts in the order first found, without blanks or repeats.
class UniqueTexts {
 public:
  // Compares the text as given, so callers trim first; otherwise "42" and "42 " would count as two
  // entries.
  void add(const QString &text) {
    if (text.isEmpty() || _seen.contains(text)) return;
    _seen.insert(text);
    _list.append(text);
  }
  void addKeys(const object &o, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) add(trimmedTextOf(find(o, key)));
  }
  // Moves the list out while `_seen` keeps its texts, so call it last: the collector is spent
  // afterwards.
  QStringList take() { return std::move(_list); }

 private:
  QStringList _list;
  QSet<QString> _seen;
};

// A decimal integer (optional sign) within 64 bits.
std::optional<qint64> decimalId(QStringView text) {
  if (text.isEmpty()) return std::nullopt;
  QStringView digits = text;
  if (digits.front() == u'-' || digits.front() == u'+') digits = digits.mid(1);
  if (digits.isEmpty()) return std::nullopt;
  // With every character checked here, the conversion below can fail only on a value outside 64
  // bits. Such long digit strings then match as equal text alone, never by value.
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  bool ok = false;
  const qint64 n = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return n;
}

// `inner`, a full TikTok conversation id, is a run of whole ":"-parts of `outer`.
bool holdsConversationIdAsParts(QStringView outer, QStringView inner) {
  // Equal lengths are refused too, since the caller has already compared the texts for equality.
  if (inner.size() >= outer.size() || !conversation_mapping::tiktokConversationUids(inner)) return false;
  qsizetype from = 0;
  while (true) {
    const qsizetype at = outer.indexOf(inner, from);
    if (at < 0) return false;
    const qsizetype end = at + inner.size();
    // Both ends must fall on a ":" or on the text's edge. "0:1:11:22" is found in "x:0:1:11:22" at
    // 2, right after a ":", but not in "0:1:11:223", where the character after the run is "3".
    const bool startsAtPart = at == 0 || outer[at - 1] == u':';
    const bool endsAtPart = end == outer.size() || outer[end] == u':';
    if (startsAtPart && endsAtPart) return true;
    // Advances by one character, not by the length of `inner`, so an overlapping later occurrence
    // is still tried.
    from = at + 1;
  }
}

// Walks depth first: a map's own identifiers are added before those of its containers, so outer
// ids come first. A list adds no depth of its own; its items count as one level below the map that
// holds it.
void collectNested(const object &map, int depth, UniqueTexts &out) {
  if (map.empty() || depth > kMaxParticipantDepth) return;
  for (std::string_view key : kIdentifierKeys) out.add(trimmedTextOf(find(map, key)));
  for (std::string_view key : kContainerKeys) {
    const value *v = find(map, key);
    if (!v) continue;
    if (const object *child = v->if_object()) {
      collectNested(*child, depth + 1, out);
    } else if (const auto *list = v->if_array()) {
      for (const value &item : *list) {
        const chat_json::MapRef child = chat_json::asMap(&item);
        if (!child.empty()) collectNested(*child, depth + 1, out);
      }
    }
  }
}

}  // namespace

bool sameIntegerId(QStringView a, QStringView b) {
  const std::optional<qint64> x = decimalId(a);
  // Needed before comparing: two texts that are not integers would both give no value and must not
  // count as the same id.
  if (!x) return false;
  const std::optional<qint64> y = decimalId(b);
  return y && *x == *y;
}

bool identifierMatches(const QString &a, const QString &b, bool conversationMatch) {
  const QStringView x = QStringView(a).trimmed();
  const QStringView y = QStringView(b).trimmed();
  if (x.isEmpty() || y.isEmpty()) return false;
  if (x == y) return true;
  // Tried in both directions, because either the record or the caller may hold the longer form.
  if (conversationMatch && (holdsConversationIdAsParts(x, y) || holdsConversationIdAsParts(y, x))) return true;
  return sameIntegerId(x, y);
}

QStringList recordConversationIdentifiers(const object &record) {
  UniqueTexts ids;
  ids.addKeys(record, {"conversation_id", "conversationId", "cid", "conversation_short_id", "conversationShortId",
                       "conversation_shortid"});
  // The nested conversation map is read in addition to the top-level keys, so a record can yield
  // several identifiers, and a match on one of them is enough.
  const chat_json::MapRef conversation = chat_json::asMap(find(record, "conversation"));
  if (!conversation.empty()) {
    ids.addKeys(*conversation, {"conversation_id", "conversation_short_id", "conversationId", "conversationShortId"});
  }
  return ids.take();
}

QStringList nestedParticipantCandidates(const object &map, int depth) {
  UniqueTexts out;
  collectNested(map, depth, out);
  return out.take();
}

QStringList recordParticipantIdentifiers(const object &record) {
  UniqueTexts ids;
  // "sender_id" is read only here, as the nested walk below does not look for that key; the
  // overlap between the two is dropped by the collector.
  ids.addKeys(record,
              {"sender_user_id", "from_user_id", "from_uid", "sender_id", "to_user_id", "to_uid", "receiver_user_id"});
  for (std::string_view side : {"sender", "receiver"}) {
    const chat_json::MapRef map = chat_json::asMap(find(record, side));
    if (!map.empty()) ids.addKeys(*map, {"uid", "user_id", "id"});
  }
  collectNested(record, 0, ids);
  return ids.take();
}

QStringList participantCandidatesFromConversationId(const QString &conversationId) {
  const QString id = conversationId.trimmed();
  UniqueTexts out;
  if (id.isEmpty()) return {};
  const QStringList parts = id.split(QLatin1Char(':'));
  const auto add = [&out](const QString &part) {
    const QString t = part.trimmed();
    // Only the exact parts "0" and "1" are dropped; a part such as "10" stays.
    if (t != QLatin1String("0") && t != QLatin1String("1")) out.add(t);
  };
  if (parts.size() >= 2) {
    add(parts.at(parts.size() - 1));
    add(parts.at(parts.size() - 2));
  }
  // Adds what the two steps above left out: "a:0:1:11:22" gives 22, 11, then a. An id without ":"
  // gets its only candidate here.
  for (const QString &part : parts) add(part);
  return out.take();
}

namespace {

// `record` is already unwrapped.
bool hasParticipant(const object &record, const QString &uid) {
  const QString wanted = uid.trimmed();
  if (wanted.isEmpty()) return false;
  const QStringList ids = recordParticipantIdentifiers(record);
  for (const QString &id : ids) {
    // Leaves the run-of-parts rule off, so a uid must equal the identifier as text or as an
    // integer.
    if (identifierMatches(id, wanted)) return true;
  }
  return false;
}

}  // namespace

bool messageMatchesParticipant(const object &record, const QString &uid) {
  return hasParticipant(*tiktok_raw::unwrapMessageMap(record), uid);
}

bool messageBelongsToConversation(const object &rawRecord, bool allowUnknownConversation,
                                  const QString &conversationId, const QString &shortId, const QString &peerUid) {
  // Kept in a named variable because `record` refers to the map it gives access to, and is used
  // until the end of the function.
  const chat_json::MapRef unwrapped = tiktok_raw::unwrapMessageMap(rawRecord);
  const object &record = *unwrapped;
  const QString id = conversationId.trimmed();
  const QString shortTrimmed = shortId.trimmed();
  const QStringList ids = recordConversationIdentifiers(record);
  if (!ids.isEmpty()) {
    for (const QString &candidate : ids) {
      // A blank id or short id matches nothing, so a caller without a short id can pass an empty
      // text.
      if (identifierMatches(candidate, id, true) || identifierMatches(candidate, shortTrimmed, true)) return true;
    }
    // A record that names some conversation never reaches the `allowUnknownConversation` test
    // below; without a matching id, only the peer can still admit it.
    return hasParticipant(record, peerUid);
  }
  if (allowUnknownConversation) return true;
  if (hasParticipant(record, peerUid)) return true;
  for (const QString &candidate : participantCandidatesFromConversationId(id)) {
    if (hasParticipant(record, candidate)) return true;
  }
  return false;
}

QList<Message> collectConversationScopedFallbackMessages(const QString &conversationId, const QString &shortId,
                                                         const QString &peerUid, const object &reply, QStringView source,
                                                         const ChatMappingContext &ctx) {
  const chat_json::ListRef raw = tiktok_raw::collectRawMessages(reply);
  QList<Message> matched;
  qsizetype normalised = 0;
  for (const boost::json::value &item : *raw) {
    const chat_json::MapRef record = chat_json::asMap(&item);
    const chat_json::MapRef unwrapped = tiktok_raw::unwrapMessageMap(*record);
    if (unwrapped.empty()) continue;
    ++normalised;
    // Passing true admits records without conversation identifiers before their participants are
    // looked at. The test runs on the unwrapped record, before normalisation.
    if (!messageBelongsToConversation(*unwrapped, true, conversationId, shortId, peerUid)) continue;
    matched.append(message_mapping::mapToChatMessage(tiktok_raw::normalizeRawMessage(*unwrapped), ctx));
  }
  // A reply with no usable record returns here without a log line; one whose records all belong
  // elsewhere is logged with matched 0.
  if (normalised == 0) return {};
  qCDebug(lcMessages).noquote() << source << "conversation" << conversationId << "raw" << raw->size() << "normalised"
                                << normalised << "matched" << matched.size();
  return matched;
}

}  // namespace message_matching
