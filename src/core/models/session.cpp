/*
 * Turns rows of the account list into session records, then decides which of them a list shows, in
 * what order and with what counts. Reading a row also derives the sign-in flag and a joined
 * lower-case search text, and filtering and counting work from those instead of the row. Filtering
 * has two steps: an order of positions is made first, then a pass keeps the positions that match.
 * One order can therefore serve many searches, until the sessions or their pins change.
 */
#include "core/models/session.h"

#include <QStringMatcher>
#include <algorithm>

#include "core/json/session_readers.h"

namespace sj = session_json;

namespace {

// The keys are alternatives tried in the order given, for example areaName before area_name. When
// no text can be read the result is a null QString, which textValue writes back as JSON null.
QString textOrNone(const json::object &row, std::initializer_list<std::string_view> keys) {
  return sj::readNullableText(sj::firstNonNull(row, keys)).value_or(QString());
}

std::optional<qint64> intOrNone(const json::object &row, std::initializer_list<std::string_view> keys) {
  return sj::readNullableInt(sj::firstNonNull(row, keys));
}

std::optional<bool> boolOrNone(const json::object &row, std::initializer_list<std::string_view> keys) {
  return sj::readNullableBool(sj::firstNonNull(row, keys));
}

json::value textValue(const QString &s) { return s.isEmpty() ? json::value(nullptr) : json::str(s); }
// Keeps a known zero apart from an unknown count: 0 is written as 0, an absent value as null.
json::value intValue(const std::optional<qint64> &v) { return v ? json::value(*v) : json::value(nullptr); }
json::value boolValue(const std::optional<bool> &v) { return v ? json::value(*v) : json::value(nullptr); }

}  // namespace

Session Session::fromJson(const json::object &row) {
  Session s;
  s.id = sj::readId(sj::firstNonNull(row, {"id"}));
  s.name = sj::textOf(sj::firstNonNull(row, {"name", "username"}));
  s.alias = textOrNone(row, {"alias"});
  s.tkId = textOrNone(row, {"tkId", "tiktokId"});
  s.email = textOrNone(row, {"email"});
  s.autograph = textOrNone(row, {"autograph"});
  s.areaName = textOrNone(row, {"areaName", "area_name"});
  s.labelName = textOrNone(row, {"labelName", "label_name"});
  const QString status = textOrNone(row, {"status"});
  // A row without a status becomes "off", so the exact comparisons in the status filter and in
  // count() put it with the offline sessions.
  s.status = status.isEmpty() ? QStringLiteral("off") : status;
  s.type = textOrNone(row, {"type"});
  s.avatarUrl = textOrNone(row, {"avatarPath", "avatar_path"});
  // A separate lookup and not a third key above: it also runs when the path is present but reads
  // as empty, not only when it is null.
  if (s.avatarUrl.isEmpty()) s.avatarUrl = textOrNone(row, {"avatar"});
  s.follower = intOrNone(row, {"follower"});
  s.following = intOrNone(row, {"following"});
  s.video = intOrNone(row, {"video"});
  s.heart = intOrNone(row, {"heart"});
  s.likeCount = intOrNone(row, {"likeCount", "like_count"});
  s.messageCount = intOrNone(row, {"messageCount", "message_count"});
  s.commentCount = intOrNone(row, {"commentCount", "comment_count"});
  s.viewCount = intOrNone(row, {"viewCount", "view_count"});
  s.saveCount = intOrNone(row, {"saveCount", "save_count"});
  s.proxyMode = textOrNone(row, {"proxyMode", "proxy_mode"});
  s.proxyAddress = textOrNone(row, {"proxy"});
  s.hasFingerprint = boolOrNone(row, {"hasFingerprint", "has_fingerprint"});
  s.isPinned = boolOrNone(row, {"isPinned", "is_pinned"});
  s.updateTime = textOrNone(row, {"updateTime", "updatedAt"});
  // The cookie is looked at here and dropped with the row.
  s.isLoggedIn = session_rules::isLoggedInParam(textOrNone(row, {"param"}));
  // Has to come after name, alias, e-mail and area are set, because the search text is built from
  // their values at this moment.
  s.updateSearchKey();
  return s;
}

void Session::updateSearchKey() {
  const QChar sep(kSearchSeparator);
  searchLower = name.toLower() + sep + alias.toLower() + sep + email.toLower() + sep + areaName.toLower();
}

// Not the mirror of fromJson: keys such as avatar_url, proxy_address and tk_id are not among those
// fromJson looks up, and the sign-in flag is left out. Name and status are written as texts even
// when empty.
json::object Session::toJson() const {
  json::object o;
  o["id"] = id;
  o["name"] = json::str(name);
  o["alias"] = textValue(alias);
  o["tk_id"] = textValue(tkId);
  o["email"] = textValue(email);
  o["autograph"] = textValue(autograph);
  o["area_name"] = textValue(areaName);
  o["label_name"] = textValue(labelName);
  o["status"] = json::str(status);
  o["type"] = textValue(type);
  o["avatar_url"] = textValue(avatarUrl);
  o["follower"] = intValue(follower);
  o["following"] = intValue(following);
  o["video"] = intValue(video);
  o["heart"] = intValue(heart);
  o["like_count"] = intValue(likeCount);
  o["message_count"] = intValue(messageCount);
  o["comment_count"] = intValue(commentCount);
  o["view_count"] = intValue(viewCount);
  o["save_count"] = intValue(saveCount);
  o["proxy_mode"] = textValue(proxyMode);
  o["proxy_address"] = textValue(proxyAddress);
  o["has_fingerprint"] = boolValue(hasFingerprint);
  o["is_pinned"] = boolValue(isPinned);
  o["update_time"] = textValue(updateTime);
  return o;
}

// The search text stays valid in the copy because the pin is not part of it. The place in the list
// does depend on the pin, so an order computed before the change no longer fits.
Session Session::copyWith(bool pinned) const {
  Session s = *this;
  s.isPinned = pinned;
  return s;
}

// The length 15 is the 4 letters of "user" plus 11 digits, so "User12345678901" matches and
// "user1234" does not. The size test comes first, which keeps begin() + 4 inside the text. The
// range '0' to '9' is used because QChar::isDigit would also accept digits of other scripts.
bool Session::isAliasSuspicious() const {
  const QString a = alias.trimmed();
  if (a.size() != 15 || !a.startsWith(QLatin1String("user"), Qt::CaseInsensitive)) return false;
  return std::all_of(a.begin() + 4, a.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString Session::typeKey() const {
  if (type.isEmpty() || type == QLatin1String("personal")) return QStringLiteral("ordinary");
  return type;
}

namespace session_rules {

StatusTagInfo statusTagInfo(const QString &status) {
  if (status == QLatin1String("on")) return {QStringLiteral("success"), QStringLiteral("在线")};
  if (status == QLatin1String("off")) return {QStringLiteral("info"), QStringLiteral("离线")};
  if (status == QLatin1String("expired")) return {QStringLiteral("warning"), QStringLiteral("已过期")};
  if (status == QLatin1String("arrears")) return {QStringLiteral("error"), QStringLiteral("欠费")};
  if (status == QLatin1String("ban")) return {QStringLiteral("error"), QStringLiteral("已封禁")};
  return {QStringLiteral("info"), QStringLiteral("未知")};
}

AccountTypeInfo accountTypeInfo(const QString &type) {
  if (type == QLatin1String("business")) return {QStringLiteral("business"), QStringLiteral("企业账号")};
  return {QStringLiteral("ordinary"), QStringLiteral("普通账号")};
}

// A test of the text's shape only; it does not tell whether the sign-in is still accepted. The
// word is matched with its letter case, and 51 characters is the shortest length that passes.
bool isLoggedInParam(const QString &param) {
  return !param.isEmpty() && param.contains(QLatin1String("cookie")) && param.size() > 50;
}

bool hasActiveFilter(const Filters &f) { return activeFilterCount(f) > 0; }

// Each condition adds 0 or 1, so "logged" with a search text gives 2. A status filter counts as
// soon as it holds a value, whatever the text is.
int activeFilterCount(const Filters &f) {
  return int(f.filterType != QLatin1String("all")) + int(f.statusFilter.has_value()) +
         int(f.accountTypeFilter != QLatin1String("all")) + int(!f.searchText.isEmpty());
}

namespace {

// The filters read once for a pass over many sessions.
struct Matcher {
  enum class Kind { All, Logged, Unlogged, Opened };
  Kind kind = Kind::All;
  // The filters, the lower-cased query and the opened ids are held by reference, so they must
  // outlive the matcher. It is meant to live for one pass only.
  const Filters &f;
  const QString &queryLower;
  const QSet<qint64> &opened;
  bool anyType;
  bool search;
  // A query holding the separator would match across two fields of the joined text: it is
  // compared field by field instead.
  bool joined;
  // The query and its lower case, prepared once for the pass: a search over thousands of
  // sessions that is not narrowing the shown ones (a letter deleted) looks in every
  // session's texts, and a plain `contains` sets up its search again for each one.
  QStringMatcher typed;
  QStringMatcher lowered;

  Matcher(const Filters &filters, const QString &q, const QSet<qint64> &openedIds)
      : f(filters), queryLower(q), opened(openedIds), typed(filters.searchText), lowered(q) {
    // The filter word is turned into an enum once, so that the pass compares no strings for it. A
    // word that is none of the three leaves the kind at All.
    if (f.filterType == QLatin1String("logged"))
      kind = Kind::Logged;
    else if (f.filterType == QLatin1String("unlogged"))
      kind = Kind::Unlogged;
    else if (f.filterType == QLatin1String("opened"))
      kind = Kind::Opened;
    anyType = f.accountTypeFilter == QLatin1String("all");
    search = !f.searchText.isEmpty();
    joined = !queryLower.contains(QChar(Session::kSearchSeparator));
  }

  // The tests are joined by "and", and the cheap ones come first, so the text search runs only for
  // sessions that passed the others.
  bool operator()(const Session &s) const {
    switch (kind) {
      case Kind::Logged:
        if (!s.isLoggedIn) return false;
        break;
      case Kind::Unlogged:
        if (s.isLoggedIn) return false;
        break;
      case Kind::Opened:
        if (!opened.contains(s.id)) return false;
        break;
      case Kind::All:
        break;
    }
    if (f.statusFilter && s.status != *f.statusFilter) return false;
    if (!anyType && s.typeKey() != f.accountTypeFilter) return false;
    if (!search) return true;
    // The TikTok id keeps its letter case. Absent fields are empty texts, which contain no
    // non-empty query.
    if (typed.indexIn(s.tkId) >= 0) return true;
    if (joined) return lowered.indexIn(s.searchLower) >= 0;
    // Reached only when the query itself holds the separator. Each field is lower-cased here
    // again, which is slower but cannot match across a field boundary.
    return s.name.toLower().contains(queryLower) || s.alias.toLower().contains(queryLower) ||
           s.email.toLower().contains(queryLower) || s.areaName.toLower().contains(queryLower);
  }
};

}  // namespace

// Prepares a matcher for a single session; a loop over a list is better served by filterPositions,
// which prepares it once. `q` must be the lower case of f.searchText, since both are searched.
bool matches(const Session &s, const Filters &f, const QString &q, const QSet<qint64> &opened) {
  return Matcher(f, q, opened)(s);
}

// Sorts positions and leaves the sessions where they are. For ids 5, 2 and 9 with only 9 pinned,
// the start 0, 1, 2 becomes 2, 1, 0.
QList<qsizetype> listOrder(const QList<Session> &sessions) {
  QList<qsizetype> order(sessions.size());
  for (qsizetype i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&sessions](qsizetype a, qsizetype b) { return listsBefore(sessions.at(a), sessions.at(b)); });
  return order;
}

// `order` may be a full list order or the result of an earlier, wider pass. Its positions must
// belong to this very list, as they are used as indexes without a check. With order 2, 1, 0 and
// the session at 1 failing, the result is 2, 0.
QList<qsizetype> filterPositions(const QList<Session> &sessions, const QList<qsizetype> &order, const Filters &f,
                                 const QSet<qint64> &opened) {
  // Kept in a named variable because the matcher refers to it during the whole loop.
  const QString q = f.searchText.toLower();
  const Matcher match(f, q, opened);
  QList<qsizetype> out;
  out.reserve(order.size());
  for (qsizetype at : order)
    if (match(sessions.at(at))) out.append(at);
  return out;
}

QList<Session> filter(const QList<Session> &sessions, const Filters &f, const QSet<qint64> &opened) {
  const QList<qsizetype> positions = filterPositions(sessions, listOrder(sessions), f, opened);
  QList<Session> out;
  out.reserve(positions.size());
  for (qsizetype at : positions) out.append(sessions.at(at));
  return out;
}

// The search is compared as typed because the TikTok id is matched with its letter case: going
// from "ann" to "anna" narrows, from "Ann" to "anna" does not. An empty wider search is contained
// in every text. The opened ids and the sessions are not compared, so an earlier result can be
// reused only while both are unchanged.
bool narrows(const Filters &narrower, const Filters &wider) {
  return narrower.filterType == wider.filterType && narrower.statusFilter == wider.statusFilter &&
         narrower.accountTypeFilter == wider.accountTypeFilter && narrower.searchText.contains(wider.searchText) &&
         narrower.searchText.toLower().contains(wider.searchText.toLower());
}

// The index in kCountedStatuses is also the index in `statuses`, so the two must stay in the same
// order. A key outside that list gives 0.
int Counts::status(const QString &key) const {
  for (std::size_t i = 0; i < kCountedStatuses.size(); ++i)
    if (key == QLatin1String(kCountedStatuses[i])) return statuses[i];
  return 0;
}

// Ordinary takes every session that is not business, so the two add up to the total. A status
// outside kCountedStatuses raises no slot, so the status counts can add up to less.
Counts count(const QList<Session> &sessions) {
  Counts c;
  c.total = int(sessions.size());
  for (const Session &s : sessions) {
    if (s.isLoggedIn) ++c.logged;
    if (s.typeKey() == QLatin1String("business"))
      ++c.business;
    else
      ++c.ordinary;
    for (std::size_t i = 0; i < kCountedStatuses.size(); ++i) {
      if (s.status == QLatin1String(kCountedStatuses[i])) {
        ++c.statuses[i];
        break;
      }
    }
  }
  c.unlogged = c.total - c.logged;
  return c;
}

}  // namespace session_rules
