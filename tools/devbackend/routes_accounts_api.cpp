// The operator's statistics overview, the workstation's runtime configuration and the
// backend's text generator (used for AI translation). (The account list and account
// writes live with the accounts family.)
//
//   GET  .../cs-workstation/statistics/overview?range_days=1..30
//   GET  .../cs-workstation/runtime-config
//   POST .../ai/generate-text  {"prompt", "max_tokens", "temperature"}
//
// The generator answers {"content": ...}: for a translation prompt it returns the text
// to translate marked with the target language, "[en] ..." (deterministic, no model).
// Tests make any of them fail with Server::script() on the same method and path.
#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QTimeZone>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoAccount;
using devbackend::DemoData;
using devbackend::DemoOperator;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;

namespace {

// Finds the auth object by its object name among the server's children and calls it through the
// meta-object system, so this file needs no header for it. Returns 0 when the object is absent or
// the call yields no id, and statistics() reads 0 as "no operator".
qint64 operatorIdOf(Server &server, const Request &request) {
  QObject *auth = server.findChild<QObject *>(QStringLiteral("devbackend.auth"));
  qint64 id = 0;
  if (auth) {
    // The direct connection runs the slot before invokeMethod returns, so id is filled when it is
    // read below. If the call cannot be made, id keeps its 0.
    QMetaObject::invokeMethod(auth, "operatorIdForToken", Qt::DirectConnection, Q_RETURN_ARG(qint64, id),
                              Q_ARG(QString, request.bearerToken()));
  }
  return id;
}

// Qt::ISODate drops the milliseconds and UTC adds a trailing Z, so 90000 ms ends in T00:01:30Z.
QString isoUtc(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate); }

// Picks the accounts in scope, walks their conversations once to fill the counters, day buckets
// and ranking rows, then turns these into JSON. Totals cover whole conversations whatever their
// age; range_days affects only the trend and the active accounts.
Reply statistics(Server &server, DemoData &demo, const Request &r) {
  bool ok = false;
  // A missing range_days becomes 7, while text that is not a whole number, such as "7.5", clears
  // ok and gets the 400 below.
  const int range = r.queryValue(QStringLiteral("range_days"), QStringLiteral("7")).toInt(&ok);
  if (!ok || range < 1 || range > 30) {
    return Reply::error(400, QStringLiteral("range_days 需在 1 到 30 之间"), QStringLiteral("invalid_range"));
  }
  const qint64 operatorId = operatorIdOf(server, r);
  // A null op means no operator was resolved, and then the whole demo account list is counted. An
  // operator with no bound accounts has an empty set instead and gets zeros.
  const DemoOperator *op = operatorId ? demo.operatorById(operatorId) : nullptr;
  QList<DemoAccount *> accounts;
  const QSet<qint64> bound = op ? op->boundAccountIds() : QSet<qint64>();
  // The list holds pointers into the demo data, so accounts must not be added or removed while
  // this reply is being built.
  for (DemoAccount &a : demo.accounts())
    if (!op || bound.contains(a.id)) accounts.append(&a);

  const qint64 dayMs = 24LL * 3600 * 1000;
  const qint64 now = demo.nowMs();
  // The window is range times 24 hours ending now, not a run of calendar days. With range 7 at
  // 15:00, each bucket runs from 15:00 to 15:00.
  const qint64 start = now - qint64(range) * dayMs;
  boost::json::object accountSummary;
  qint64 logged = 0, online = 0, expired = 0, arrears = 0, banned = 0, business = 0, pinned = 0, notifications = 0;
  qint64 conversationsTotal = 0, unreadConversations = 0, unreadMessages = 0, totalMessages = 0, inbound = 0;
  qint64 activeAccounts = 0;
  QList<qint64> dayTotals(range, 0), dayInbound(range, 0);
  QList<QSet<qint64>> dayActive(range);
  QHash<QString, qint64> areas;
  boost::json::array top;
  for (DemoAccount *a : std::as_const(accounts)) {
    logged += a->loggedIn ? 1 : 0;
    // Online needs both the login and the status "on", so a logged-in account with status
    // "expired" counts as logged but not online.
    online += (a->loggedIn && a->status == QLatin1String("on")) ? 1 : 0;
    expired += a->status == QLatin1String("expired") ? 1 : 0;
    arrears += a->status == QLatin1String("arrears") ? 1 : 0;
    banned += a->status == QLatin1String("ban") ? 1 : 0;
    business += a->accountType == QLatin1String("business") ? 1 : 0;
    pinned += a->pinned ? 1 : 0;
    notifications += a->notificationCount;
    // Accounts without an area share one named bucket, so the area counts add up to the number of
    // accounts.
    areas[a->areaName.isEmpty() ? QStringLiteral("未知") : a->areaName] += 1;
    const auto &conversations = demo.conversations(a->id);
    bool active = false;
    for (const auto &c : conversations) {
      ++conversationsTotal;
      unreadConversations += c.unreadCount > 0 ? 1 : 0;
      unreadMessages += c.unreadCount;
      totalMessages += c.messageCount;
      // Inbound is derived from the message count, with the odd message going to the inbound side:
      // 5 messages give 3 inbound and, by subtraction further down, 2 outbound.
      inbound += (c.messageCount + 1) / 2;
      // Only the time of the last message is known here, so a conversation adds at most one to the
      // trend, in the bucket of that message.
      if (c.lastMessageMs >= start && c.lastMessageMs <= now) {
        active = true;
        const int day = int((c.lastMessageMs - start) / dayMs);
        // A last message exactly at now gives day == range, one past the last bucket. The check
        // keeps the index inside the lists, while the account still counts as active.
        if (day >= 0 && day < range) {
          dayTotals[day] += 1;
          dayInbound[day] += c.lastMessageIsSelf ? 0 : 1;
          // A set counts an account once per bucket however many of its conversations fall there.
          // An account may appear in several buckets, so these sizes need not add up to
          // active_accounts in the summary.
          dayActive[day].insert(a->id);
        }
      }
    }
    activeAccounts += active ? 1 : 0;
    boost::json::object row;
    row["account_id"] = a->id;
    row["username"] = dj::str(a->username);
    row["nickname"] = dj::str(a->nickname);
    row["avatar"] = dj::str(a->avatar);
    row["status"] = dj::str(a->status);
    row["area_name"] = dj::str(a->areaName);
    row["is_business"] = a->accountType == QLatin1String("business");
    row["is_dangerous"] = a->status == QLatin1String("ban");
    row["is_logged"] = a->loggedIn;
    row["unread_count"] = a->unreadCount;
    row["notification_count"] = a->notificationCount;
    row["follower_count"] = a->followerCount;
    row["conversation_count"] = qint64(conversations.size());
    // One unread message weighs as much as ten notifications: 3 unread and 4 notifications score
    // 34. The value must be stored as a signed integer, because the sort reads it with as_int64,
    // which throws for other kinds.
    row["priority_score"] = a->unreadCount * 10 + a->notificationCount;
    top.push_back(std::move(row));
  }
  // The sort is stable, so accounts with equal scores keep their demo order and the cut to ten
  // rows below is repeatable.
  std::stable_sort(top.begin(), top.end(), [](const boost::json::value &x, const boost::json::value &y) {
    return x.at("priority_score").as_int64() > y.at("priority_score").as_int64();
  });
  while (top.size() > 10) top.pop_back();

  const qint64 total = accounts.size();
  // The complementary counts come from subtraction, so logged plus unlogged and online plus
  // offline each equal total. The dangerous count is the banned count, matching is_dangerous in
  // the rows.
  accountSummary = {{"total", total},
                    {"logged", logged},
                    {"unlogged", total - logged},
                    {"online", online},
                    {"offline", total - online},
                    {"expired", expired},
                    {"arrears", arrears},
                    {"banned", banned},
                    {"business", business},
                    {"ordinary", total - business},
                    {"pinned", pinned},
                    {"dangerous", banned},
                    {"unread_notifications", notifications}};
  boost::json::object messageSummary{{"total_conversations", conversationsTotal},
                                     {"unread_conversations", unreadConversations},
                                     {"unread_messages", unreadMessages},
                                     {"total_messages", totalMessages},
                                     {"inbound_messages", inbound},
                                     {"outbound_messages", totalMessages - inbound},
                                     {"active_accounts", activeAccounts}};
  boost::json::array trend;
  for (int day = 0; day < range; ++day) {
    // A bucket is labelled with the UTC date on which it starts. At 15:00 the last bucket began
    // yesterday at 15:00, so it carries yesterday's date.
    const QDate date = QDateTime::fromMSecsSinceEpoch(start + qint64(day) * dayMs, Qt::UTC).date();
    trend.push_back(boost::json::object{{"date", dj::str(date.toString(Qt::ISODate))},
                                        {"label", dj::str(date.toString(QStringLiteral("MM-dd")))},
                                        {"total_messages", dayTotals[day]},
                                        {"inbound_messages", dayInbound[day]},
                                        {"outbound_messages", dayTotals[day] - dayInbound[day]},
                                        {"active_accounts", qint64(dayActive[day].size())}});
  }
  boost::json::array areaStats;
  QStringList areaNames = areas.keys();
  // QHash returns its keys in no fixed order; sorting them keeps the reply the same from run to
  // run.
  areaNames.sort();
  for (const QString &name : areaNames) areaStats.push_back({{"area_name", dj::str(name)}, {"count", areas[name]}});

  // Both ids carry the resolved operator id, or 0 if there was none.
  boost::json::object scope{{"user_id", operatorId},
                            {"cs_account_id", operatorId},
                            {"range_days", range},
                            {"start_time", dj::str(isoUtc(start))},
                            {"end_time", dj::str(isoUtc(now))},
                            {"generated_at", dj::str(isoUtc(now))},
                            {"data_source", "devbackend"}};
  boost::json::object data{
      {"scope", scope},         {"account_summary", accountSummary}, {"message_summary", messageSummary},
      {"message_trend", trend}, {"area_stats", areaStats},           {"top_accounts", top}};
  return Reply::envelope(data);
}

// Answers from the prompt alone by cutting out two marked pieces, so equal prompts give equal
// replies. Its 400 has a bare "error" key, unlike the Reply::error used by the statistics route.
Reply generateText(const Request &r) {
  const boost::json::object body = r.jsonObject();
  const auto *prompt = body.if_contains("prompt");
  if (!prompt || !prompt->is_string() || prompt->get_string().empty()) {
    return Reply::json(400, boost::json::object{{"error", "prompt 不能为空"}});
  }
  const QString text = dj::qstr(prompt->get_string());
  // A translation prompt names the target between “翻译成“ and ”” and carries the text
  // after "待翻译文本：\n".
  QString target = QStringLiteral("译文");
  const qsizetype t = text.indexOf(QStringLiteral("翻译成“"));
  if (t >= 0) {
    const qsizetype end = text.indexOf(QStringLiteral("”"), t);
    // The opening marker is 4 characters long. For 翻译成“en” at position 0 the closing quote is at
    // 6, so mid(4, 2) gives "en". Without a closing quote the default target stays.
    if (end > t) target = text.mid(t + 4, end - t - 4);
  }
  QString source = text;
  const qsizetype s = text.indexOf(QStringLiteral("待翻译文本：\n"));
  // The marker is 7 characters long, counting the colon and the newline. Without it the whole
  // prompt is echoed as the source.
  if (s >= 0) source = text.mid(s + 7);
  source = source.trimmed();
  // The two-argument arg() replaces both places in one pass, so a "%1" or "%2" inside the text to
  // translate is left alone. total_tokens is simply the length of the source in UTF-16 units.
  return Reply::json(200, boost::json::object{{"content", dj::str(QStringLiteral("[%1] %2").arg(target, source))},
                                              {"model", "devbackend-echo"},
                                              {"usage", boost::json::object{{"total_tokens", source.size()}}}});
}

}  // namespace

DEVBACKEND_ROUTES(accounts_api) {
  // The handlers run after this function has returned, so they capture pointers by value. The
  // server and the demo data must outlive the routes.
  Server *srv = &server;
  DemoData *data = &demo;
  server.route(QStringLiteral("GET"), server.api(QStringLiteral("/cs-workstation/statistics/overview")),
               [srv, data](const Request &r) { return statistics(*srv, *data, r); });

  server.route(QStringLiteral("GET"), server.api(QStringLiteral("/cs-workstation/runtime-config")),
               [srv](const Request &) {
                 // Built anew for each request so that server_time is current; the other values
                 // are constants.
                 boost::json::object config{
                     {"chat_history", boost::json::object{{"external_api_fallback_enabled", false}}},
                     {"message_page_size", 50},
                     {"server_time", srv->nowMs()},
                     {"features", boost::json::object{{"ai_translation", true}, {"ai_auto_reply", true}}}};
                 return Reply::envelope(config);
               });

  server.route(QStringLiteral("POST"), server.api(QStringLiteral("/ai/generate-text")),
               [](const Request &r) { return generateText(r); });
}
