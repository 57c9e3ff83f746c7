/*
 * Builds the statistics overview from one JSON object, working from the top down.
 * CSStatisticsOverview::fromJson picks out each nested object or list and hands it to the matching
 * record's fromJson, which reads its own keys through the small helpers at the top. Nothing is
 * cached or shared between calls, and the finished records hold no pointers into the JSON. The
 * figures are taken as sent: totals are not recomputed or checked against their parts.
 */
#include "core/models/cs_statistics.h"

#include "core/json/chat_readers.h"
#include "core/json/statistics_readers.h"

namespace {

using boost::json::object;
using boost::json::value;

// The pointer leads into the map itself, so it is valid only while the map lives and is not
// changed. A null result stands for a missing key and is passed straight to the parsers.
const value *at(const object &map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->value();
}

qint64 integer(const object &map, std::string_view key, qint64 fallback = 0) {
  return chat_json::parseInt(at(map, key), fallback);
}

QString text(const object &map, std::string_view key) { return chat_json::trimmedTextOf(at(map, key)); }

// Works for record types with a static fromJson that takes an object. A missing key or a value
// that is not an array gives an empty list.
template <class Record>
QList<Record> listOf(const object &map, std::string_view key) {
  QList<Record> out;
  const value *v = at(map, key);
  if (!v || !v->is_array()) return out;
  const auto &items = v->get_array();
  out.reserve(qsizetype(items.size()));
  // Entries are not filtered: one that is not an object still yields a record, filled with
  // defaults. The list therefore keeps the length and order of the array.
  for (const value &item : items) out.append(Record::fromJson(stats_json::objectOrEmpty(&item)));
  return out;
}

}  // namespace

CSStatisticsScope CSStatisticsScope::fromJson(const object &map) {
  CSStatisticsScope s;
  s.userId = integer(map, "user_id");
  s.csAccountId = integer(map, "cs_account_id");
  // The fallback of 7 repeats the member's default in the header; change both together, or an
  // absent key and a default-built scope will disagree.
  s.rangeDays = integer(map, "range_days", 7);
  // The times are optional, unlike the counters, so a missing one is not mistaken for a real
  // moment.
  s.startTime = stats_json::parseTime(at(map, "start_time"));
  s.endTime = stats_json::parseTime(at(map, "end_time"));
  s.generatedAt = stats_json::parseTime(at(map, "generated_at"));
  s.dataSource = text(map, "data_source");
  return s;
}

// Each counter is read independently, so logged and unlogged need not add up to total when the
// reply omits one of them.
CSStatisticsAccountSummary CSStatisticsAccountSummary::fromJson(const object &map) {
  CSStatisticsAccountSummary s;
  s.total = integer(map, "total");
  s.logged = integer(map, "logged");
  s.unlogged = integer(map, "unlogged");
  s.online = integer(map, "online");
  s.offline = integer(map, "offline");
  s.expired = integer(map, "expired");
  s.arrears = integer(map, "arrears");
  s.banned = integer(map, "banned");
  s.business = integer(map, "business");
  s.ordinary = integer(map, "ordinary");
  s.pinned = integer(map, "pinned");
  s.dangerous = integer(map, "dangerous");
  s.unreadNotifications = integer(map, "unread_notifications");
  return s;
}

CSStatisticsMessageSummary CSStatisticsMessageSummary::fromJson(const object &map) {
  CSStatisticsMessageSummary s;
  s.totalConversations = integer(map, "total_conversations");
  s.unreadConversations = integer(map, "unread_conversations");
  s.unreadMessages = integer(map, "unread_messages");
  s.totalMessages = integer(map, "total_messages");
  s.inboundMessages = integer(map, "inbound_messages");
  s.outboundMessages = integer(map, "outbound_messages");
  s.activeAccounts = integer(map, "active_accounts");
  return s;
}

CSStatisticsMessageTrendPoint CSStatisticsMessageTrendPoint::fromJson(const object &map) {
  CSStatisticsMessageTrendPoint p;
  // The day is kept as text and not parsed into a date, unlike the times of the scope.
  p.date = text(map, "date");
  p.label = text(map, "label");
  p.totalMessages = integer(map, "total_messages");
  p.inboundMessages = integer(map, "inbound_messages");
  p.outboundMessages = integer(map, "outbound_messages");
  p.activeAccounts = integer(map, "active_accounts");
  return p;
}

CSStatisticsAreaStat CSStatisticsAreaStat::fromJson(const object &map) {
  // Aggregate initialisation fills the members in declaration order, so reordering them in the
  // header would require the same change here.
  return {text(map, "area_name"), integer(map, "count")};
}

CSStatisticsTopAccount CSStatisticsTopAccount::fromJson(const object &map) {
  CSStatisticsTopAccount a;
  a.accountId = integer(map, "account_id");
  a.username = text(map, "username");
  a.nickname = text(map, "nickname");
  a.avatar = text(map, "avatar");
  a.status = text(map, "status");
  a.areaName = text(map, "area_name");
  a.isBusiness = stats_json::parseFlag(at(map, "is_business"));
  a.isDangerous = stats_json::parseFlag(at(map, "is_dangerous"));
  a.isLogged = stats_json::parseFlag(at(map, "is_logged"));
  a.unreadCount = integer(map, "unread_count");
  a.notificationCount = integer(map, "notification_count");
  a.followerCount = integer(map, "follower_count");
  a.conversationCount = integer(map, "conversation_count");
  a.priorityScore = integer(map, "priority_score");
  return a;
}

CSStatisticsOverview CSStatisticsOverview::fromJson(const object &map) {
  CSStatisticsOverview o;
  // An absent section goes through the same reader as an empty object, which gives it the readers'
  // fallbacks, such as a range of 7 days.
  o.scope = CSStatisticsScope::fromJson(stats_json::objectOrEmpty(at(map, "scope")));
  o.accountSummary = CSStatisticsAccountSummary::fromJson(stats_json::objectOrEmpty(at(map, "account_summary")));
  o.messageSummary = CSStatisticsMessageSummary::fromJson(stats_json::objectOrEmpty(at(map, "message_summary")));
  o.messageTrend = listOf<CSStatisticsMessageTrendPoint>(map, "message_trend");
  o.areaStats = listOf<CSStatisticsAreaStat>(map, "area_stats");
  o.topAccounts = listOf<CSStatisticsTopAccount>(map, "top_accounts");
  return o;
}
