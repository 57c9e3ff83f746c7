/*
 * Reads peer profiles and follower relations from JSON, writes profiles back, and builds the
 * snapshots screens read. An entry's fields sit behind a shared pointer to const, so fromJson and
 * mergePreferNew fill a fresh ChatUserProfileFields and wrap it at the end. Unknown counts and
 * flags stay distinct from 0 and false all the way through reading, merging and writing. Relation
 * labels are stored in Chinese and translated when shown. The relation's times pass through the
 * two date readers at the end, which settle the unit of an epoch value.
 */
#include "core/models/chat_user_profile.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/json/chat_readers.h"
#include "core/json/iso_time.h"
#include "core/json/json.h"
#include "core/models/chat_profile_rules.h"

namespace {

// Parts seconds from finer units: 10^12 seconds lies tens of thousands of years ahead, while 10^12
// milliseconds is September 2001. A millisecond value at or below the limit is therefore taken as
// seconds.
constexpr qint64 kEpochUnitLimit = 1'000'000'000'000LL;  // 10^12

// Null rather than 0 keeps "not known" apart from a real zero when the entry is read again.
boost::json::value optionalInt(const std::optional<qint64> &v) {
  return v ? boost::json::value(*v) : boost::json::value(nullptr);
}

boost::json::value optionalBool(const std::optional<bool> &v) {
  return v ? boost::json::value(*v) : boost::json::value(nullptr);
}

// Its context must match the one in the QT_TRANSLATE_NOOP labels below, because tr() is called
// with those pointers and not with literals.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ChatUserProfile)
};

// The relation labels: the Chinese is both the form stored in a relation and the source text
// of the label shown.
constexpr const char *kVisitor = QT_TRANSLATE_NOOP("ChatUserProfile", "访客");
constexpr const char *kUnfollowed = QT_TRANSLATE_NOOP("ChatUserProfile", "已取关");
constexpr const char *kMutual = QT_TRANSLATE_NOOP("ChatUserProfile", "互关");
constexpr const char *kFollowing = QT_TRANSLATE_NOOP("ChatUserProfile", "已关注");
constexpr const char *kFollower = QT_TRANSLATE_NOOP("ChatUserProfile", "粉丝");
constexpr const char *kPending = QT_TRANSLATE_NOOP("ChatUserProfile", "关系待确认");

// The order decides when several facts hold: a visitor with type "mutual" is still a visitor, and
// status "unfollowed" beats type "following". Returns the untranslated source text so that callers
// can store it or pass it to tr(); nullptr when the relation names none.
const char *relationLabel(bool isVisitor, const QString &relationType, const QString &status) {
  const QString type = relationType.trimmed();
  if (isVisitor) return kVisitor;
  if (status.trimmed() == QLatin1String("unfollowed")) return kUnfollowed;
  if (type == QLatin1String("mutual")) return kMutual;
  if (type == QLatin1String("following")) return kFollowing;
  if (type == QLatin1String("follower")) return kFollower;
  return nullptr;
}

}  // namespace

QString ChatUserProfile::deactivatedReasonText() { return QStringLiteral("该会话用户已被注销"); }

// Even an empty entry gets a fields object, since fields() and operator-> dereference the pointer
// without a check.
ChatUserProfile::ChatUserProfile() : _d(std::make_shared<const ChatUserProfileFields>()) {}

ChatUserProfile::ChatUserProfile(ChatUserProfileFields fields)
    : _d(std::make_shared<const ChatUserProfileFields>(std::move(fields))) {}

ChatUserProfile ChatUserProfile::fromJson(const boost::json::object &map, qint64 nowMs) {
  using chat_profile::profileFlag;
    const auto text = [&](std::string_view key) { return chat_json::trimmedTextOf(chat_json::find(map, key)); };
  ChatUserProfileFields f;
  f.uid = text("uid");
  f.secUid = text("sec_uid");
  f.uniqueId = text("unique_id");
  f.nickname = text("nickname");
  // `avatar` stands in only for a missing or null `avatar_url`; an empty one is kept.
  const boost::json::value *avatar = chat_json::find(map, "avatar_url");
  if (!avatar || avatar->is_null()) avatar = chat_json::find(map, "avatar");
  f.avatarUrl = chat_json::trimmedTextOf(avatar);
  f.followerCount = chat_json::parseProfileCount(chat_json::find(map, "follower_count"));
  f.followingCount = chat_json::parseProfileCount(chat_json::find(map, "following_count"));
  f.awemeCount = chat_json::parseProfileCount(chat_json::find(map, "aweme_count"));
  f.totalFavorited = chat_json::parseProfileCount(chat_json::find(map, "total_favorited"));
  f.signature = text("signature");
  f.accountType = chat_json::parseProfileCount(chat_json::find(map, "account_type"));
  f.canMessage = profileFlag(chat_json::find(map, "can_message"));
  f.isFollowing = profileFlag(chat_json::find(map, "is_following"));
  // An unknown word or a missing flag counts as active, so a peer is blocked for sending only on a
  // clear yes.
  f.isDeactivated = profileFlag(chat_json::find(map, "is_deactivated")).value_or(false);
  f.deactivatedReason = text("deactivated_reason");
  // The value is taken as milliseconds, as toJson writes it, without the unit reduction of
  // parseEpochDateTimeValue.
  f.updatedAtMs = chat_json::parseProfileCount(chat_json::find(map, "updated_at_ms")).value_or(nowMs);
  return ChatUserProfile(std::move(f));
}

// The keys are the ones fromJson reads; a key renamed or added on one side alone is lost at the
// next load.
boost::json::object ChatUserProfile::toJson() const {
  const ChatUserProfileFields &f = *_d;
  boost::json::object o;
  o.reserve(16);
  o["uid"] = json::str(f.uid);
  o["sec_uid"] = json::str(f.secUid);
  o["unique_id"] = json::str(f.uniqueId);
  o["nickname"] = json::str(f.nickname);
  o["avatar_url"] = json::str(f.avatarUrl);
  o["follower_count"] = optionalInt(f.followerCount);
  o["following_count"] = optionalInt(f.followingCount);
  o["aweme_count"] = optionalInt(f.awemeCount);
  o["total_favorited"] = optionalInt(f.totalFavorited);
  o["signature"] = json::str(f.signature);
  o["account_type"] = optionalInt(f.accountType);
  o["can_message"] = optionalBool(f.canMessage);
  o["is_following"] = optionalBool(f.isFollowing);
  o["is_deactivated"] = f.isDeactivated;
  o["deactivated_reason"] = json::str(f.deactivatedReason);
  o["updated_at_ms"] = f.updatedAtMs;
  return o;
}

// A nickname of spaces counts as present here and would be returned.
QString ChatUserProfile::displayName() const {
  if (!_d->nickname.isEmpty()) return _d->nickname;
  if (!_d->uniqueId.isEmpty()) return QLatin1Char('@') + _d->uniqueId;
  if (!_d->uid.isEmpty()) return _d->uid;
  return QStringLiteral("未知用户");
}

// Tests whether counts are present, not their size: a follower count of 0 is a value. The account
// type, the flags and the update time do not count, so an entry holding nothing but a deactivation
// gives false.
bool ChatUserProfile::hasValue() const {
  const ChatUserProfileFields &f = *_d;
  return !f.uid.isEmpty() || !f.secUid.isEmpty() || !f.uniqueId.isEmpty() || !f.nickname.isEmpty() ||
         !f.avatarUrl.isEmpty() || !f.signature.isEmpty() || f.followerCount || f.followingCount || f.awemeCount ||
         f.totalFavorited;
}

// Does not compare uids, so both entries must belong to one peer, or the gaps of one are filled
// with another's data.
ChatUserProfile ChatUserProfile::mergePreferNew(const std::optional<ChatUserProfile> &older) const {
  if (!older) return *this;
  const ChatUserProfileFields &n = *_d;
  const ChatUserProfileFields &o = older->fields();
  // An empty new text cannot clear an old one.
  const auto text = [](const QString &a, const QString &b) { return a.isEmpty() ? b : a; };
  ChatUserProfileFields m;
  m.uid = text(n.uid, o.uid);
  m.secUid = text(n.secUid, o.secUid);
  m.uniqueId = text(n.uniqueId, o.uniqueId);
  m.nickname = text(n.nickname, o.nickname);
  m.avatarUrl = text(n.avatarUrl, o.avatarUrl);
  // Presence decides, not size: a new 0 replaces an old 5000, and below a new false replaces an
  // old true.
  m.followerCount = n.followerCount ? n.followerCount : o.followerCount;
  m.followingCount = n.followingCount ? n.followingCount : o.followingCount;
  m.awemeCount = n.awemeCount ? n.awemeCount : o.awemeCount;
  m.totalFavorited = n.totalFavorited ? n.totalFavorited : o.totalFavorited;
  m.signature = text(n.signature, o.signature);
  m.accountType = n.accountType ? n.accountType : o.accountType;
  m.canMessage = n.canMessage.has_value() ? n.canMessage : o.canMessage;
  m.isFollowing = n.isFollowing.has_value() ? n.isFollowing : o.isFollowing;
  m.isDeactivated = n.isDeactivated || o.isDeactivated;
  m.deactivatedReason = text(n.deactivatedReason, o.deactivatedReason);
  // Can come from `older`: with times 100 here and 200 there the result carries 200, though this
  // entry's values still win.
  m.updatedAtMs = std::max(n.updatedAtMs, o.updatedAtMs);
  return ChatUserProfile(std::move(m));
}

ChatFollowerRelationSnapshot ChatFollowerRelationSnapshot::fromJson(const boost::json::object &map) {
  using chat_profile::followerRelationFlag;
  const auto text = [&](std::string_view key) { return chat_json::trimmedTextOf(chat_json::find(map, key)); };
  ChatFollowerRelationSnapshot r;
  r.synced = followerRelationFlag(chat_json::find(map, "synced"));
  r.source = text("source");
  r.sourceType = text("source_type");
  r.relationType = text("relation_type");
  r.status = text("status");
  r.isFollowing = followerRelationFlag(chat_json::find(map, "is_following"));
  r.isFollower = followerRelationFlag(chat_json::find(map, "is_follower"));
  r.isVisitor = followerRelationFlag(chat_json::find(map, "is_visitor"));
  r.visitCount = chat_json::parseProfileCount(chat_json::find(map, "visit_count")).value_or(0);
  r.visitorUnread = followerRelationFlag(chat_json::find(map, "visitor_unread"));
  // Stays three-valued, unlike the flags above: none means the backend gave no usable answer,
  // which differs from a refusal.
  r.canDm = chat_profile::profileFlag(chat_json::find(map, "can_dm"));
  r.dmCheckTimeMs = parseFlexibleDateTimeValue(chat_json::find(map, "dm_check_time"));
  r.lastSyncTimeMs = parseFlexibleDateTimeValue(chat_json::find(map, "last_sync_time"));
  r.lastVisitTimeMs = parseFlexibleDateTimeValue(chat_json::find(map, "last_visit_time"));
  r.label = text("label");
  // A label sent by the backend is kept as it is. Without one, a synced "mutual" relation gets
  // "互关", while an unsynced one, or one that names nothing, gets "关系待确认".
  if (r.label.isEmpty()) {
    const QString derived = r.synced ? labelFromRelation(r.isVisitor, r.relationType, r.status) : QString();
    r.label = derived.isNull() ? QString::fromUtf8(kPending) : derived;
  }
  return r;
}

QString ChatFollowerRelationSnapshot::labelFromRelation(bool isVisitor, const QString &relationType,
                                                        const QString &status) {
  const char *label = relationLabel(isVisitor, relationType, status);
  return label ? QString::fromUtf8(label) : QString();
}

// Compares exactly and does not trim; localizedLabel trims before calling.
QString ChatFollowerRelationSnapshot::normalizeRawLabel(const QString &label) {
  for (const char *known : {kVisitor, kUnfollowed, kMutual, kFollowing, kFollower, kPending})
    if (label == QString::fromUtf8(known)) return Text::tr(known);
  return label;
}

// The relation fields go first, so a label from the backend shows only when they name no relation.
QString ChatFollowerRelationSnapshot::localizedLabel() const {
  if (const char *derived = relationLabel(isVisitor, relationType, status)) return Text::tr(derived);
  const QString stored = label.trimmed();
  if (!stored.isEmpty()) return normalizeRawLabel(stored);
  return Text::tr(kPending);
}

ChatUserProfileSnapshot ChatUserProfileSnapshot::fromProfile(const ChatUserProfile &profile,
                                                             std::optional<ChatFollowerRelationSnapshot> relation) {
  const ChatUserProfileFields &f = profile.fields();
  ChatUserProfileSnapshot s;
  s.uid = f.uid;
  s.secUid = f.secUid;
  s.uniqueId = f.uniqueId;
  s.nickname = f.nickname;
  s.displayName = profile.displayName();
  s.avatarUrl = f.avatarUrl;
  s.followerCount = f.followerCount;
  s.followingCount = f.followingCount;
  s.awemeCount = f.awemeCount;
  s.totalFavorited = f.totalFavorited;
  s.signature = f.signature;
  s.accountType = f.accountType;
  s.canMessage = f.canMessage;
  s.isFollowing = f.isFollowing;
  s.isDeactivated = f.isDeactivated;
  s.deactivatedReason = f.deactivatedReason;
  s.followerRelation = std::move(relation);
  // A zero or negative time becomes 0, the snapshot's mark for no update time.
  s.updatedAtMs = f.updatedAtMs < 1 ? 0 : f.updatedAtMs;
  return s;
}

// Looks at the deactivation alone; canMessage and the relation's canDm play no part. A blank
// stored reason gives way to the general text, so a deactivated peer does not come back with an
// empty reason.
QString ChatUserProfileSnapshot::sendBlockedReason() const {
  if (!isDeactivated) return QLatin1String("");
  const QString reason = deactivatedReason.trimmed();
  if (!reason.isEmpty()) return reason;
  return Text::tr("该会话用户已被注销，暂不可发送消息");
}

std::optional<ChatFollowerRelationSnapshot> parseFollowerRelationSnapshot(const boost::json::object &meta) {
  const chat_json::MapRef relation = chat_json::asMap(chat_json::find(meta, "follower_relation"));
  // An empty map would otherwise become a snapshot labelled "关系待确认", as if the backend had
  // reported a relation.
  if (relation.empty()) return std::nullopt;
  return ChatFollowerRelationSnapshot::fromJson(*relation);
}

// Brings the value down to seconds, then scales up, so fractions of a second are lost:
// 1700000000123 becomes 1700000000, then 1700000000000. Microseconds take two divisions. After the
// loop the value is at most 10^12, so the product fits in qint64.
std::optional<qint64> parseEpochDateTimeValue(qint64 value) {
  if (value < 1) return std::nullopt;
  qint64 n = value;
  while (n > kEpochUnitLimit) {
    const qint64 q = n / 1000;
    if (q <= 0 || q == n) break;
    n = q;
  }
  return n * 1000;
}

std::optional<qint64> parseFlexibleDateTimeValue(const boost::json::value *value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_int64()) return parseEpochDateTimeValue(value->get_int64());
  if (value->is_uint64()) {
    // Beyond the signed range: still an epoch value in some tiny unit; bring it down first.
    quint64 n = value->get_uint64();
    while (n > quint64(std::numeric_limits<qint64>::max())) n /= 1000;
    return parseEpochDateTimeValue(qint64(n));
  }
  if (value->is_double()) {
    const double d = std::trunc(value->get_double());
    // Infinity and NaN must stop here, because converting them to an integer is undefined.
    // Truncation comes first, so 0.5 becomes 0 and gives none.
    if (!std::isfinite(d) || d < 1) return std::nullopt;
    // 9.2e18 lies just under the largest qint64, about 9.223e18, so the cast after the loop stays
    // in range.
    double n = d;
    while (n > 9.2e18) n = std::trunc(n / 1000);
    return parseEpochDateTimeValue(qint64(n));
  }
  if (!value->is_string()) return std::nullopt;
  const QString text = json::toQString(value->get_string()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  // Digits go before ISO 8601, so "1700000000" is read as an epoch value just like the number.
  if (const std::optional<qint64> n = chat_json::readWholeInteger(text)) return parseEpochDateTimeValue(*n);
  const std::optional<QDateTime> iso = json::parseIsoDateTime(text);
  if (!iso) return std::nullopt;
  // ISO text skips the unit reduction: it keeps its milliseconds, and a date before 1970 gives a
  // negative time instead of none.
  return iso->toMSecsSinceEpoch();
}
