/*
 * Builds Account records from loosely typed JSON rows and writes them back as JSON. fromJson()
 * sends each field through a small rule that accepts several key names and value kinds; most rules
 * pick the value with firstPresent() and read it as text or as an integer. Some fields depend on
 * others read earlier, so the order inside fromJson() matters. Records from fromJson() and
 * copyWith() get a fresh number from one process-wide counter, while sameContent() compares the
 * fields and leaves that number out.
 */
#include "core/models/account.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <atomic>
#include <cmath>
#include <limits>

#include "core/utils/app_exception.h"
#include "core/json/iso_time.h"
#include "core/utils/stable_hash.h"

namespace {

using json::object;
using json::value;

// Atomic, so records built on different threads still get different numbers. The first number
// handed out is 1.
std::atomic<quint64> g_revision{0};
quint64 nextRevision() { return ++g_revision; }

// First key whose value is present: neither missing nor JSON null. A present value that
// then reads as empty does not fall through to the next key.
const value *firstPresent(const object &o, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const value *v = json::find(o, key);
    if (v && !v->is_null()) return v;
  }
  return nullptr;
}

// The raw text form of a value, untrimmed: strings as they are, numbers in decimal,
// booleans as true/false, containers as compact JSON.
QString rawText(const value &v) {
  switch (v.kind()) {
    case boost::json::kind::string:
      return json::toQString(v.get_string());
    case boost::json::kind::int64:
      return QString::number(v.get_int64());
    case boost::json::kind::uint64:
      return QString::number(v.get_uint64());
    case boost::json::kind::double_: {
      const double d = v.get_double();
      // Whole doubles print like integers, so 3.0 gives "3" and not an exponent form for large
      // values. The bound lies below 2^53, where each whole number is exact and the cast fits.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
      return QString::number(d, 'g', 17);
    }
    case boost::json::kind::bool_:
      return v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::null:
      return {};
    default:
      return QString::fromUtf8(json::serialize(v));
  }
}

// Text rule: trimmed; "", "null" and "undefined" (any case) are absent (null QString).
QString textRule(const value *v) {
  if (!v || v->is_null()) return {};
  const QString t = rawText(*v).trimmed();
  // Trimming a blank text can leave an empty QString that is not null. The null one is returned
  // explicitly because optText() tests isNull().
  if (t.isEmpty()) return {};
  const QString lower = t.toLower();
  if (lower == QLatin1String("null") || lower == QLatin1String("undefined")) return {};
  return t;
}

QString readText(const object &o, std::initializer_list<std::string_view> keys) {
  return textRule(firstPresent(o, keys));
}

bool isNumber(const value *v) { return v && (v->is_int64() || v->is_uint64() || v->is_double()); }

// Integer rule: missing 0; integers unchanged; other numbers truncated; anything else its
// trimmed text parsed as an integer, 0 when that fails.
qint64 intRule(const value *v) {
  if (!v || v->is_null()) return 0;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) {
    const auto u = v->get_uint64();
    // A value above the qint64 maximum becomes 0 instead of wrapping to a negative number.
    return u > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
  }
  if (v->is_double()) {
    const double d = v->get_double();
    // 9.2e18 is a little under 2^63 (about 9.223e18), so the cast below cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    return qint64(d);
  }
  bool ok = false;
  // Integer text only: the text "12.7" gives 0 although the number 12.7 gives 12. A flag's text
  // "true" gives 0 as well.
  const qint64 n = rawText(*v).trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

qint64 readInt(const object &o, std::initializer_list<std::string_view> keys) { return intRule(firstPresent(o, keys)); }

// The value must have passed isNumber(), since the last line reads it as a double without
// checking. The same holds for numberValue().
bool numberIsNonZero(const value &v) {
  if (v.is_int64()) return v.get_int64() != 0;
  if (v.is_uint64()) return v.get_uint64() != 0;
  return v.get_double() != 0.0;
}

double numberValue(const value &v) {
  if (v.is_int64()) return double(v.get_int64());
  if (v.is_uint64()) return double(v.get_uint64());
  return v.get_double();
}

std::optional<QDateTime> readDateText(const object &o, std::initializer_list<std::string_view> keys) {
  const QString t = readText(o, keys);
  if (t.isEmpty()) return std::nullopt;
  return account_json::parseIsoDateTime(t);
}

// Folds the spellings of an account type into "business", "ordinary" or "personal". Missing values
// give a null text, which proAccountRule() then takes as not business.
QString accountTypeRule(const value *v) {
  if (!v || v->is_null()) return {};
  if (isNumber(v)) {
    // Compared as doubles so that 3 matches whether it was stored as a signed, unsigned or
    // floating number. Other numbers go on to the text rule.
    const double d = numberValue(*v);
    if (d == 3.0) return QStringLiteral("business");
    if (d == 1.0) return QStringLiteral("ordinary");
  }
  const QString t = textRule(v).toLower();
  if (t.isEmpty()) return {};
  if (t == QLatin1String("3") || t == QLatin1String("business") || t == QLatin1String("enterprise") ||
      t == QLatin1String("pro") || t == QLatin1String("pro_account"))
    return QStringLiteral("business");
  if (t == QLatin1String("personal")) return QStringLiteral("personal");
  if (t == QLatin1String("1") || t == QLatin1String("ordinary") || t == QLatin1String("normal") ||
      t == QLatin1String("common"))
    return QStringLiteral("ordinary");
  // Unknown types pass through in lower case: "Creator" gives "creator" and the number 2 gives
  // "2".
  return t;
}

QString avatarRule(const object &o) {
  static const std::string_view keys[] = {"avatarPath",   "avatar_path", "avatar",    "avatar_larger",
                                          "avatarLarger", "avatarUrl",   "avatar_url"};
  // Unlike firstPresent(), this goes on past keys whose text is empty or "null", so a blank
  // avatarPath still lets avatar or avatar_url supply the picture.
  for (auto key : keys) {
    QString t = textRule(json::find(o, key));
    if (t.isEmpty()) continue;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (t.startsWith(QLatin1String("http:/")) && !t.startsWith(QLatin1String("http://")))
      t.replace(0, 6, QStringLiteral("http://"));
    else if (t.startsWith(QLatin1String("https:/")) && !t.startsWith(QLatin1String("https://")))
      t.replace(0, 7, QStringLiteral("https://"));
    return t;
  }
  return {};
}

// The type must already have gone through accountTypeRule(), because the fallback compares it with
// "business" only.
bool proAccountRule(const object &o, const QString &type) {
  const value *v = firstPresent(o, {"is_pro_account", "isProAccount", "isBusiness"});
  if (v) {
    if (v->is_bool()) return v->get_bool();
    if (isNumber(v)) return numberIsNonZero(*v);
    if (v->is_string()) {
      // Only the texts "true" and "1" settle the answer here; other texts leave it to the type.
      const QString t = textRule(v).toLower();
      if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
    }
  }
  return type == QLatin1String("business");
}

// Decides in three steps: an explicit flag or number, then a known status word, then whether the
// row carries a cookie or param. A flag given as text is not read and leaves the decision to the
// later steps.
bool loggedInRule(const object &o) {
  const value *v = firstPresent(o, {"isLoggedIn", "is_logged_in"});
  if (v) {
    if (v->is_bool()) return v->get_bool();
    if (isNumber(v)) return numberIsNonZero(*v);
  }
  const QString status = readText(o, {"status"}).toLower();
  static const QStringList online = {QStringLiteral("on"), QStringLiteral("active"), QStringLiteral("limited")};
  static const QStringList offline = {QStringLiteral("off"),     QStringLiteral("offline"), QStringLiteral("expired"),
                                      QStringLiteral("arrears"), QStringLiteral("ban"),     QStringLiteral("banned")};
  if (online.contains(status)) return true;
  if (offline.contains(status)) return false;
  // Reached with a missing or unknown status; stored session data then counts as logged in.
  return !readText(o, {"cookie"}).isEmpty() || !readText(o, {"param"}).isEmpty();
}

bool statisticsRule(const object &o) {
  const value *v = firstPresent(o, {"canViewStatistics", "can_view_statistics"});
  // Viewing is allowed unless the row clearly refuses it, so missing values, lists and maps all
  // give true.
  if (!v) return true;
  if (v->is_bool()) return v->get_bool();
  if (isNumber(v)) {
    const double d = numberValue(*v);
    // Truncated first, so 0.4 refuses just like 0, while 1 and -1 allow.
    return !(std::isfinite(d) && std::trunc(d) == 0.0);
  }
  if (v->is_string()) {
    const QString t = json::toQString(v->get_string()).trimmed().toLower();
    // Only these three words refuse; an empty text allows.
    return !(t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no"));
  }
  return true;
}

bool fingerprintRule(const object &o) {
  if (json::isTrueOrOne(json::find(o, "hasFingerprint"))) return true;
  // Only the first present key is judged: with fingerprint false, a filled fingerprintId is not
  // looked at.
  const value *v = firstPresent(o, {"fingerprint", "fingerprintInfo", "fingerprintId"});
  if (!v) return false;
  if (v->is_bool()) return v->get_bool();
  // Zero and negative numbers mean no fingerprint.
  if (isNumber(v)) return numberValue(*v) > 0;
  if (v->is_string()) return !json::toQString(v->get_string()).trimmed().isEmpty();
  if (v->is_object() || v->is_array()) return true;
  return false;
}

bool cloudFingerprintRule(const object &o, bool hasFingerprint) {
  // The two fingerprint flags exclude each other, and the one from fingerprintRule() wins.
  if (hasFingerprint) return false;
  const value *v = json::find(o, "param");
  if (!v || v->is_null()) return false;
  const QString t = rawText(*v).trimmed();
  // An empty JSON object serialises to "{}", so a param sent as an object and one sent as text are
  // judged alike.
  return !(t.isEmpty() || t == QLatin1String("{}") || t == QLatin1String("null"));
}

// Tests isNull() and not isEmpty(): an absent text becomes JSON null, while an empty but non-null
// one stays "".
value optText(const QString &s) { return s.isNull() ? value(nullptr) : json::str(s); }
value optDate(const std::optional<QDateTime> &dt) {
  return dt ? json::str(account_json::formatLocalIso(*dt)) : value(nullptr);
}

}  // namespace

namespace account_json {

quint64 fnv1a64(const QByteArray &bytes) { return stable_hash::fnv1a64(bytes); }

std::optional<QDateTime> parseIsoDateTimeAsReceived(const QString &text) {
  return json::parseIsoDateTimeAsReceived(text);
}

std::optional<QDateTime> parseIsoDateTime(const QString &text) { return json::parseIsoDateTimeUtc(text); }

QString formatLocalIso(const QDateTime &dt) { return json::formatLocalIso(dt); }

// Reads a time given as seconds, milliseconds or text. Missing values, numbers below 1, blank
// texts, flags and containers give none, but a number too large throws AppException. fromJson()
// does not catch it, so one such lastActiveAt stops the whole record from being built.
std::optional<QDateTime> readEpoch(const value *v) {
  constexpr qint64 kMaxMs = 8'640'000'000'000'000LL;
  if (!v || v->is_null()) return std::nullopt;
  auto fromNumber = [](long double n) -> std::optional<QDateTime> {
    if (n < 1) return std::nullopt;
    // Values from 1e12 up are taken as milliseconds and smaller ones as seconds: 1700000000
    // becomes 1700000000000, and 1700000000000 stays as it is. Seconds stay below 1e15 ms after
    // scaling, so only values taken as milliseconds can pass the limit.
    long double ms = n >= 1'000'000'000'000.0L ? n : n * 1000.0L;
    if (ms > static_cast<long double>(kMaxMs))
      throw AppException(QStringLiteral("时间戳超出范围: %1").arg(double(n), 0, 'f', 0));
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
  };
  if (v->is_int64()) return fromNumber(static_cast<long double>(v->get_int64()));
  if (v->is_uint64()) return fromNumber(static_cast<long double>(v->get_uint64()));
  if (v->is_double()) {
    const double d = v->get_double();
    if (!std::isfinite(d)) throw AppException(QStringLiteral("时间戳超出范围"));
    // Truncated before the range test, so 0.5 becomes 0 and gives none.
    return fromNumber(std::trunc(static_cast<long double>(d)));
  }
  if (v->is_string()) {
    const QString t = json::toQString(v->get_string()).trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok) return fromNumber(static_cast<long double>(n));
    // A run of digits too long for 64 bits is still an epoch value, far out of range.
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
    // "99999999999999999999" fails toLongLong() and would otherwise be tried as an ISO date. With
    // a minus sign it gives none, as other negative numbers do.
    if (digits.match(t).hasMatch()) {
      if (t.startsWith(QLatin1Char('-'))) return std::nullopt;
      throw AppException(QStringLiteral("时间戳超出范围: %1").arg(t));
    }
    return parseIsoDateTime(t);
  }
  return std::nullopt;
}

}  // namespace account_json

// Keep the order of the dependent fields: type before isProAccount, status before readStatusWord,
// proxy before proxyMode, and hasFingerprint before hasCloudFingerprint. Where several keys are
// listed, the first present one decides, so their order is a priority.
Account Account::fromJson(const json::object &o) {
  Account a;
  // Kept as received, without trimming or the "null" rule, so the number 42 gives "42" and " 42 "
  // keeps its spaces.
  if (const value *idv = json::find(o, "id"); idv && !idv->is_null()) a.id = rawText(*idv);
  a.username = readText(o, {"name", "username"});
  a.tiktokId = readText(o, {"tkId", "tiktokId"});
  a.email = readText(o, {"email"});
  a.autograph = readText(o, {"autograph"});
  a.avatar = avatarRule(o);
  a.avatarLarger = readText(o, {"avatar_larger", "avatarLarger"});
  a.alias = readText(o, {"alias"});
  a.bioUrl = readText(o, {"bio_url", "bioUrl"});
  a.bioEmail = readText(o, {"bio", "bio_email", "bioEmail"});
  a.type = accountTypeRule(firstPresent(o, {"type", "account_type", "accountType"}));
  a.isProAccount = proAccountRule(o, a.type);
  a.usernameUpdatedAt = readDateText(o, {"username_updated_at", "usernameUpdatedAt"});
  a.nicknameUpdatedAt = readDateText(o, {"nickname_updated_at", "nicknameUpdatedAt"});
  a.isLoggedIn = loggedInRule(o);
  a.unreadCount = readInt(o, {"unread_count", "unreadCount", "unread"});
  // Assigned only when the row has a status, so the member's default survives otherwise.
  if (const QString s = readText(o, {"status"}); !s.isEmpty()) a.status = s;
  // Derived from the final status, the default included, so code that sets status must recompute
  // it.
  a.readStatusWord = statusWordOf(a.status);
  a.areaName = readText(o, {"areaName", "area_name"});
  a.areaCode = readText(o, {"areaCode", "countryCode"});
  a.labelName = readText(o, {"labelName", "label_name"});
  if (const value *pv = json::find(o, "proxy"); pv && !pv->is_null()) {
    // Uses the raw text, not the text rule: a proxy object is kept as compact JSON, and the word
    // "undefined" is kept as well.
    const QString p = rawText(*pv).trimmed();
    if (!p.isEmpty()) a.proxy = p;
  }
  // An explicit mode wins over the one derived from the proxy, even when the row has no proxy.
  if (const QString mode = readText(o, {"proxyMode"}).toLower(); !mode.isEmpty())
    a.proxyMode = mode;
  else
    a.proxyMode = a.proxy.isNull() ? QStringLiteral("disabled") : QStringLiteral("session");
  if (const QString cookie = readText(o, {"cookie"}); !cookie.isEmpty()) {
    a.hasCookie = true;
    // Only a hash of the cookie text is stored, which lets sameContent() notice a changed cookie
    // without the record holding the cookie itself. The param below is handled the same way.
    a.cookieDigest = account_json::fnv1a64(cookie.toUtf8());
  }
  if (const QString param = readText(o, {"param"}); !param.isEmpty()) {
    a.hasFingerprintParam = true;
    a.fingerprintParamDigest = account_json::fnv1a64(param.toUtf8());
  }
  a.isPinned = json::isTrueOrOne(json::find(o, "isPinned"));
  a.canViewStatistics = statisticsRule(o);
  a.sortOrder = readInt(o, {"sortOrder", "sort_order"});
  a.isDangerous = json::isTrueOrOne(json::find(o, "isDangerous"));
  // Shown as received (its own offset), never converted to the local zone.
  if (const QString t = readText(o, {"loginTime", "login_time"}); !t.isEmpty())
    a.lastLoginTime = account_json::parseIsoDateTimeAsReceived(t);
  a.lastActiveAt = account_json::readEpoch(
      firstPresent(o, {"lastActiveAt", "last_message_at_ms", "lastMessageAt", "last_active_at"}));
  a.isAiAutoReply = json::isTrueOrOne(json::find(o, "isAiAutoReply"));
  a.notificationCount = readInt(o, {"notification_count", "notificationCount"});
  a.hasFingerprint = fingerprintRule(o);
  a.hasCloudFingerprint = cloudFingerprintRule(o, a.hasFingerprint);
  a.sentMessageCount = readInt(o, {"sentMessageCount", "messageCount", "sent_message_count"});
  a.followerCount = readInt(o, {"follower_count", "followerCount", "follower"});
  a.followingCount = readInt(o, {"following", "followingCount"});
  a.videoCount = readInt(o, {"video", "postCount"});
  a.heartCount = readInt(o, {"heart"});
  a.likeCount = readInt(o, {"likeCount"});
  a.commentCount = readInt(o, {"commentCount"});
  a.viewCount = readInt(o, {"viewCount"});
  a.saveCount = readInt(o, {"saveCount"});
  a.updateTime = readText(o, {"updateTime", "updatedAt"});
  a.groupId = readText(o, {"groupId", "group_id"});
  a.revision = nextRevision();
  return a;
}

// Not an inverse of fromJson(): lastLoginTime, videoCount and heartCount are written under these
// names, while fromJson() looks for loginTime, video and heart. The revision and the two digests
// are left out.
json::object Account::toJson() const {
  object o;
  // One slot for each key written below, so the object does not grow while it is filled; raise it
  // when adding a key.
  o.reserve(45);
  o["id"] = json::str(id);
  o["username"] = json::str(username);
  o["tiktokId"] = json::str(tiktokId);
  o["email"] = optText(email);
  o["autograph"] = optText(autograph);
  o["avatar"] = optText(avatar);
  o["avatarLarger"] = optText(avatarLarger);
  o["alias"] = optText(alias);
  o["bioUrl"] = optText(bioUrl);
  o["bioEmail"] = optText(bioEmail);
  o["isProAccount"] = isProAccount;
  o["usernameUpdatedAt"] = optDate(usernameUpdatedAt);
  o["nicknameUpdatedAt"] = optDate(nicknameUpdatedAt);
  o["isLoggedIn"] = isLoggedIn;
  o["unreadCount"] = unreadCount;
  o["status"] = json::str(status);
  o["areaName"] = optText(areaName);
  o["areaCode"] = optText(areaCode);
  o["labelName"] = optText(labelName);
  o["type"] = optText(type);
  o["proxyMode"] = json::str(proxyMode);
  o["proxy"] = optText(proxy);
  // The session cookie and the fingerprint parameter are never written out.
  o["cookie"] = nullptr;
  o["fingerprintParam"] = nullptr;
  o["isPinned"] = isPinned;
  o["canViewStatistics"] = canViewStatistics;
  o["sortOrder"] = sortOrder;
  o["isDangerous"] = isDangerous;
  o["lastLoginTime"] = optDate(lastLoginTime);
  o["lastActiveAt"] = optDate(lastActiveAt);
  o["isAiAutoReply"] = isAiAutoReply;
  o["notificationCount"] = notificationCount;
  o["hasFingerprint"] = hasFingerprint;
  o["hasCloudFingerprint"] = hasCloudFingerprint;
  o["sentMessageCount"] = sentMessageCount;
  o["followerCount"] = followerCount;
  o["followingCount"] = followingCount;
  o["videoCount"] = videoCount;
  o["heartCount"] = heartCount;
  o["likeCount"] = likeCount;
  o["commentCount"] = commentCount;
  o["viewCount"] = viewCount;
  o["saveCount"] = saveCount;
  o["updateTime"] = optText(updateTime);
  o["groupId"] = optText(groupId);
  return o;
}

// Fields not set in the changes keep their values. The status cannot be changed here, so the
// copied readStatusWord still matches it.
Account Account::copyWith(const Changes &c) const {
  Account a = *this;
  if (c.unreadCount) a.unreadCount = *c.unreadCount;
  if (c.isPinned) a.isPinned = *c.isPinned;
  if (c.sortOrder) a.sortOrder = *c.sortOrder;
  if (c.lastActiveAt) a.lastActiveAt = *c.lastActiveAt;
  if (c.notificationCount) a.notificationCount = *c.notificationCount;
  // Drawn even when no field was set, so the copy never shares its number with the source.
  a.revision = nextRevision();
  return a;
}

// Narrower than isLoggedIn: loggedInRule() also accepts the statuses "active" and "limited", which
// have words of their own and are not On.
bool Account::isNormalOnline() const { return isLoggedIn && statusWord() == StatusWord::On; }

Account::StatusWord Account::statusWordOf(const QString &status) {
  static const QHash<QString, StatusWord> kWords{
      {QStringLiteral("on"), StatusWord::On},           {QStringLiteral("off"), StatusWord::Off},
      {QStringLiteral("active"), StatusWord::Active},   {QStringLiteral("limited"), StatusWord::Limited},
      {QStringLiteral("expired"), StatusWord::Expired}, {QStringLiteral("arrears"), StatusWord::Arrears},
      {QStringLiteral("ban"), StatusWord::Ban},         {QStringLiteral("banned"), StatusWord::Banned}};
  // Case and outer spaces do not matter, so " Active " gives Active. An empty or unknown status
  // gives Other.
  return kWords.value(status.trimmed().toLower(), StatusWord::Other);
}

// The revision is left out because two readings of the same row get different numbers, and
// readStatusWord because it follows from status. A field added to the record must be added here
// too, or a change in it goes unnoticed.
bool Account::sameContent(const Account &b) const {
  return id == b.id && username == b.username && tiktokId == b.tiktokId && email == b.email &&
         autograph == b.autograph && avatar == b.avatar && avatarLarger == b.avatarLarger && alias == b.alias &&
         bioUrl == b.bioUrl && bioEmail == b.bioEmail && isProAccount == b.isProAccount &&
         usernameUpdatedAt == b.usernameUpdatedAt && nicknameUpdatedAt == b.nicknameUpdatedAt &&
         isLoggedIn == b.isLoggedIn && unreadCount == b.unreadCount && status == b.status && areaName == b.areaName &&
         areaCode == b.areaCode && labelName == b.labelName && type == b.type && proxyMode == b.proxyMode &&
         proxy == b.proxy && hasCookie == b.hasCookie && cookieDigest == b.cookieDigest &&
         hasFingerprintParam == b.hasFingerprintParam && fingerprintParamDigest == b.fingerprintParamDigest &&
         isPinned == b.isPinned && canViewStatistics == b.canViewStatistics && sortOrder == b.sortOrder &&
         isDangerous == b.isDangerous && lastLoginTime == b.lastLoginTime && lastActiveAt == b.lastActiveAt &&
         isAiAutoReply == b.isAiAutoReply && notificationCount == b.notificationCount &&
         hasFingerprint == b.hasFingerprint && hasCloudFingerprint == b.hasCloudFingerprint &&
         sentMessageCount == b.sentMessageCount && followerCount == b.followerCount &&
         followingCount == b.followingCount && videoCount == b.videoCount && heartCount == b.heartCount &&
         likeCount == b.likeCount && commentCount == b.commentCount && viewCount == b.viewCount &&
         saveCount == b.saveCount && updateTime == b.updateTime && groupId == b.groupId;
}
