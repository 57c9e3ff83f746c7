/*
 * Turns loosely typed search replies into user records, and those records into display texts and
 * request bodies. The readers at the top take one JSON value each and settle every odd shape
 * there, so the fromJson functions merely map keys to fields and need no error path. A candidate
 * reads its nested relation through asMap, which lets a reply without one still give a complete
 * record. The relation's label, tone and follow checks are computed on demand from the stored
 * fields, and their order of tests decides which field wins when they disagree.
 */
#include "core/models/cs_conversation_search_candidate.h"

#include <QCoreApplication>
#include <cctype>
#include <cmath>
#include <limits>

#include "core/json/chat_readers.h"

namespace cs_search_readers {

namespace {

// The integer part of a finite number, clamped to the 64-bit range; 0 for NaN.
qint64 truncated(double d) {
  // Infinity has no integer part, so it goes to the end of the range matching its sign.
  if (!std::isfinite(d)) {
    if (std::isnan(d)) return 0;
    return d > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
  }
  const double t = std::trunc(d);
  // The bound is 2^63, the first double past the largest qint64. Casting it or anything above
  // would be undefined behaviour, so the test has to include equality and come before the cast.
  if (t >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
  if (t <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
  return qint64(t);
}

// Gives none for whatever is not a JSON number, which tells the callers to go on to flags and
// texts. Unsigned values above the signed maximum are clamped instead of wrapping to a negative
// count.
std::optional<qint64> numberPart(const json::value *v) {
  if (!v) return std::nullopt;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) {
    const auto u = v->get_uint64();
    return u > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
  }
  if (v->is_double()) return truncated(v->get_double());
  return std::nullopt;
}

}  // namespace

QString readText(const json::value *v) {
  if (!v || v->is_null()) return {};
  const QString text = chat_json::textOf(v).trimmed();
  // A text spelling out null counts as absent, so a nickname of "NULL" also becomes empty and
  // displayName moves on to the handle.
  if (text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return {};
  return text;
}

// Numbers are tried first, then flags, then texts: " -42 " gives -42, "0x1F" gives 31, and "12.5"
// gives 0 because the point is not a digit. A text too large for 64 bits gives 0, whereas an
// oversized JSON number is clamped.
qint64 readInt(const json::value *v) {
  if (const auto n = numberPart(v)) return *n;
  if (v && v->is_bool()) return 0;
  QString text = readText(v);
  if (text.isEmpty()) return 0;
  bool negative = false;
  // The sign is taken off before the prefix test so that "-0x10" is seen as hexadecimal and gives
  // -16.
  if (text.startsWith(u'+') || text.startsWith(u'-')) {
    negative = text.startsWith(u'-');
    text.remove(0, 1);
  }
  bool ok = false;
  qint64 n = 0;
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    const QString digits = text.mid(2);
    // Digits only: toLongLong would take blanks or a second sign.
    for (QChar c : digits)
      if (!std::isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0)) return 0;
    n = digits.toLongLong(&ok, 16);
  } else {
    for (QChar c : text)
      if (c < u'0' || c > u'9') return 0;
    n = text.toLongLong(&ok, 10);
  }
  // Also catches a bare sign or a bare "0x": no digits are left, the loops pass, and the
  // conversion itself fails.
  if (!ok) return 0;
  // The parsed value is never negative here, since the sign was removed and the rest checked to be
  // digits, so negating it cannot overflow.
  return negative ? -n : n;
}

// Numbers and texts follow different rules: the number 2 is true, but the text "2" is false. The
// number 0.5 is false, because only its integer part counts.
bool readBool(const json::value *v) {
  if (v && v->is_bool()) return v->get_bool();
  if (const auto n = numberPart(v)) return *n != 0;
  const QString text = readText(v).toLower();
  return text == u"true" || text == u"1" || text == u"yes";
}

// Keeps "not stated" apart from an explicit no, which readBool would merge into false. Unknown
// words and values such as lists end as none.
std::optional<bool> readNullableBool(const json::value *v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_bool()) return v->get_bool();
  if (const auto n = numberPart(v)) return *n != 0;
  const QString text = readText(v).toLower();
  if (text == u"true" || text == u"1" || text == u"yes") return true;
  if (text == u"false" || text == u"0" || text == u"no") return false;
  return std::nullopt;
}

json::object asMap(const json::value *v) {
  if (v && v->is_object()) return v->get_object();
  return {};
}

}  // namespace cs_search_readers

using namespace cs_search_readers;

namespace {
const json::value *at(const json::object &map, std::string_view key) { return json::find(map, key); }
}  // namespace

CSConversationSearchFollowerRelation CSConversationSearchFollowerRelation::fromJson(const json::object &map) {
  CSConversationSearchFollowerRelation r;
  r.synced = readBool(at(map, "synced"));
  r.relationType = readText(at(map, "relation_type"));
  r.status = readText(at(map, "status"));
  r.isFollowing = readBool(at(map, "is_following"));
  r.isFollower = readBool(at(map, "is_follower"));
  r.isVisitor = readBool(at(map, "is_visitor"));
  r.label = readText(at(map, "label"));
  return r;
}

json::object CSConversationSearchFollowerRelation::toJson() const {
  return json::object{{"synced", synced},
                      {"relation_type", json::str(relationType)},
                      {"status", json::str(status)},
                      {"is_following", isFollowing},
                      {"is_follower", isFollower},
                      {"is_visitor", isVisitor},
                      {"label", json::str(label)}};
}

// Visitor and "unfollowed" override everything after them: type "mutual" with status "unfollowed"
// is not followed. The isFollowing flag decides only when the type names neither kind of follow.
// The comparisons are case-sensitive, and readText does not change case.
bool CSConversationSearchFollowerRelation::isFollowedActive() const {
  if (isVisitor) return false;
  if (status == u"unfollowed") return false;
  if (relationType == u"following" || relationType == u"mutual") return true;
  return isFollowing;
}

// Looks at the type alone and ignores both follow flags. Whenever this holds, isFollowedActive
// holds as well.
bool CSConversationSearchFollowerRelation::isMutualActive() const {
  return !isVisitor && status != u"unfollowed" && relationType == u"mutual";
}

namespace {
// Supplies the translation context for the texts below. Translations are looked up under this
// class name, so changing it would detach the existing entries.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(CSConversationSearchCandidate)
};
}  // namespace

// An unsynced relation is reported as unconfirmed whatever its other fields say. The backend's own
// label is used only when the type is none of the three known ones, and a blank label falls back
// to the unconfirmed text.
QString CSConversationSearchFollowerRelation::localizedLabel() const {
  if (!synced) return Text::tr("关系待确认");
  if (isVisitor) return Text::tr("访客");
  if (status == u"unfollowed") return Text::tr("已取关");
  if (relationType == u"mutual") return Text::tr("互关");
  if (relationType == u"following") return Text::tr("已关注");
  if (relationType == u"follower") return Text::tr("粉丝");
  const QString own = label.trimmed();
  if (!own.isEmpty()) return own;
  return Text::tr("关系待确认");
}

// Mutual must be tested before followed, because a mutual relation passes both tests and would
// otherwise come out as "primary".
QString CSConversationSearchFollowerRelation::tone() const {
  if (isMutualActive()) return QStringLiteral("success");
  if (isFollowedActive()) return QStringLiteral("primary");
  if (isFollower) return QStringLiteral("warning");
  return QStringLiteral("neutral");
}

CSConversationSearchCandidate CSConversationSearchCandidate::fromJson(const json::object &map) {
  CSConversationSearchCandidate c;
  c.uid = readText(at(map, "uid"));
  c.secUid = readText(at(map, "sec_uid"));
  c.uniqueId = readText(at(map, "unique_id"));
  c.nickname = readText(at(map, "nickname"));
  c.avatar = readText(at(map, "avatar"));
  c.followerCount = readInt(at(map, "follower_count"));
  c.followingCount = readInt(at(map, "following_count"));
  c.awemeCount = readInt(at(map, "aweme_count"));
  c.totalFavorited = readInt(at(map, "total_favorited"));
  c.signature = readText(at(map, "signature"));
  c.region = readText(at(map, "region"));
  c.verificationType = readInt(at(map, "verification_type"));
  c.messageChatEntry = readNullableBool(at(map, "message_chat_entry"));
  c.followerRelation = CSConversationSearchFollowerRelation::fromJson(asMap(at(map, "follower_relation")));
  return c;
}

json::object CSConversationSearchCandidate::toJson() const {
  json::object o{{"uid", json::str(uid)},
                 {"sec_uid", json::str(secUid)},
                 {"unique_id", json::str(uniqueId)},
                 {"nickname", json::str(nickname)},
                 {"avatar", json::str(avatar)},
                 {"follower_count", followerCount},
                 {"following_count", followingCount},
                 {"aweme_count", awemeCount},
                 {"total_favorited", totalFavorited},
                 {"signature", json::str(signature)},
                 {"region", json::str(region)},
                 {"verification_type", verificationType}};
  // The key is left out when the value is none, so the unknown state is not sent as false.
  if (messageChatEntry) o["message_chat_entry"] = *messageChatEntry;
  o["follower_relation"] = followerRelation.toJson();
  return o;
}

CSConversationSearchCandidate CSConversationSearchCandidate::copyWith(
    const CSConversationSearchFollowerRelation &relation) const {
  CSConversationSearchCandidate out = *this;
  out.followerRelation = relation;
  return out;
}

// Trims again because the fields are public and can be filled without readText. A blank nickname
// with handle "amy" gives "@amy".
QString CSConversationSearchCandidate::displayName() const {
  const QString name = nickname.trimmed();
  if (!name.isEmpty()) return name;
  const QString handle = uniqueId.trimmed();
  if (!handle.isEmpty()) return u'@' + handle;
  const QString id = uid.trimmed();
  if (!id.isEmpty()) return id;
  return QStringLiteral("未知用户");
}

QString CSConversationSearchCandidate::handleText() const {
  const QString handle = uniqueId.trimmed();
  if (!handle.isEmpty()) return u'@' + handle;
  return QStringLiteral("UID ") + uid;
}
