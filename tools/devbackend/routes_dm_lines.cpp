// The DM connection lines the backend runs for the managed accounts (REST side; the
// realtime events that follow a connect or refresh come from the ws_dm_lines family).
//
//   GET  .../tiktok-dm/accounts/connectable           the operator's accounts with their line state
//   POST .../tiktok-dm/accounts/:id/connect           {"force"?: true}
//   POST .../tiktok-dm/accounts/:id/refresh-auth      {"reason"?, "manual"?}
//   POST .../tiktok-dm/accounts/:id/refresh-needed    {"reason"?}
//
// Line states start deterministic from the demo accounts (a few need a refresh, a few
// are disconnected, accounts not signed in to TikTok are offline) and follow the writes.
// In-process, the QObject child of the server named "devbackend.dm_lines_rest" has
// setLineStatus(accountId, status, needRefresh) for tests.
// Tests make any endpoint fail with Server::script() on the same method and path.
#include <QDateTime>
#include <QHash>
#include <chrono>
#include <cstdio>
#include <QMetaObject>
#include <QObject>
#include <QTimeZone>
#include <variant>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoAccount;
using devbackend::DemoData;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;

namespace {

// A UTC time as QDateTime's Qt::ISODateWithMs writes it ("2026-12-26T09:15:38.490Z"), made
// without a QDateTime: a list of 10,000 lines has 50,000 of them, and making each through
// QDateTime took most of the list's time.
boost::json::string isoUtcMillis(qint64 ms) {
  using namespace std::chrono;
  // The time is split into whole days and the rest of the day. Rounding down with floor keeps the
  // rest non-negative even for times before 1970. For example, 90,061,001 ms is day 1 plus
  // 3,661,001 ms, which prints as 1970-01-02T01:01:01.001Z.
  const sys_time<milliseconds> at{milliseconds{ms}};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{at - day};
  char text[40];
  // snprintf returns the number of characters written, 24 for a four-digit year, and that count
  // becomes the string's length. The buffer must stay larger than the longest output for this to
  // hold.
  const int n = std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                              unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                              int(time.minutes().count()), int(time.seconds().count()),
                              int(time.subseconds().count()));
  return boost::json::string(text, std::size_t(n));
}

// What is remembered of one account's line. A time of 0 means it has not happened, and snapshot()
// sends it as null.
struct LineState {
  QString status;
  // Kept apart from the status because setLineStatus() can set the two independently; the
  // credential state in the list follows this flag, not the status.
  bool needRefresh = false;
  // Why the line is down, while the next field says why a refresh is wanted. Either is sent as
  // null when empty.
  QString failureReason;
  QString reason;
  qint64 lastConnectedMs = 0;
  qint64 lastHeartbeatMs = 0;
  qint64 refreshedMs = 0;
  qint64 updatedMs = 0;
};

// Holds the line state behind the four endpoints. Lines are created on first use by state(), the
// POST handlers change them and snapshot() turns them into rows. As a Q_OBJECT class inside a
// .cpp, it needs the .moc include at the end of the file.
class DmLineRegistry : public QObject {
  Q_OBJECT
 public:
  DmLineRegistry(Server &server, DemoData &demo) : QObject(&server), _server(server), _demo(demo) {
    setObjectName(QStringLiteral("devbackend.dm_lines_rest"));
  }

  // Callable by name through the meta-object system. An unknown account is refused before state()
  // is reached, so no line is made for it.
  Q_INVOKABLE bool setLineStatus(qint64 accountId, const QString &status, bool needRefresh) {
    if (!_demo.account(accountId)) return false;
    LineState &line = state(accountId);
    line.status = status;
    line.needRefresh = needRefresh;
    line.updatedMs = _server.nowMs();
    return true;
  }

  // Returns the account's line, creating it from the demo data on first use. Use the reference
  // before asking for another account's line, because an insert into the QHash can move its
  // entries.
  LineState &state(qint64 accountId) {
    auto it = _lines.find(accountId);
    if (it != _lines.end()) return *it;
    const DemoAccount *a = _demo.account(accountId);
    LineState line;
    const qint64 now = _demo.nowMs();
    if (a && !a->loggedIn) {
      line.status = QStringLiteral("offline");
      line.failureReason = QStringLiteral("account_not_logged_in");
    } else if (a && a->index % 5 == 3) {
      line.status = QStringLiteral("need_refresh");
      line.needRefresh = true;
      line.reason = QStringLiteral("access_key expired");
    } else if (a && a->index % 7 == 5) {
      line.status = QStringLiteral("disconnected");
      line.failureReason = QStringLiteral("heartbeat_timeout");
    } else {
      line.status = QStringLiteral("connected");
      // A healthy line starts as connected an hour ago, with a heartbeat 20 seconds old.
      line.lastConnectedMs = now - 3'600'000;
      line.lastHeartbeatMs = now - 20'000;
    }
    line.updatedMs = now;
    return *_lines.insert(accountId, line);
  }

  // Asks the auth object, found by name at each call, which operator holds the request's token.
  // Going through the meta-object keeps this file free of that class's header. The id stays 0 when
  // there is no such object.
  qint64 operatorOf(const Request &request) const {
    QObject *auth = _server.findChild<QObject *>(QStringLiteral("devbackend.auth"));
    qint64 id = 0;
    if (auth) {
      // The direct connection runs the call at once in this thread, so the id is filled in before
      // the return below.
      QMetaObject::invokeMethod(auth, "operatorIdForToken", Qt::DirectConnection, Q_RETURN_ARG(qint64, id),
                                Q_ARG(QString, request.bearerToken()));
    }
    return id;
  }

  // Builds one row of the list. It is not const because reading an account's state may create its
  // line.
  boost::json::object snapshot(const DemoAccount &a) {
    const LineState &line = state(a.id);
    auto time = [](qint64 ms) -> boost::json::value {
      if (ms <= 0) return nullptr;
      return isoUtcMillis(ms);
    };
    boost::json::object o;
    // Room for all the fields at once, so the object does not regrow while it is filled for each
    // of many rows.
    o.reserve(19);
    o["account_id"] = dj::str(QString::number(a.id));
    o["username"] = dj::str(a.username);
    // The same status goes out under three keys; keep them equal when changing one.
    o["connection_status"] = dj::str(line.status);
    o["credential_state"] = line.needRefresh ? "need_refresh" : "ready";
    o["dm_status"] = dj::str(line.status);
    o["status"] = dj::str(line.status);
    o["need_refresh"] = line.needRefresh;
    o["failure_reason"] = line.failureReason.isEmpty() ? boost::json::value(nullptr) : dj::str(line.failureReason);
    o["reason"] = line.reason.isEmpty() ? boost::json::value(nullptr) : dj::str(line.reason);
    o["last_connected_at"] = time(line.lastConnectedMs);
    o["last_heartbeat_at"] = time(line.lastHeartbeatMs);
    o["last_message_at"] = time(a.lastActiveMs);
    o["refreshed_at"] = time(line.refreshedMs);
    o["credential_updated_at"] = time(line.refreshedMs);
    o["updated_at"] = time(line.updatedMs);
    o["managed_by_commercial"] = false;
    o["dm_provider"] = "self";
    o["connection_mode"] = a.proxyMode == QLatin1String("disabled") ? "direct" : "proxy";
    return o;
  }

  Reply connectable(const Request &r) {
    const auto *op = _demo.operatorById(operatorOf(r));
    boost::json::array rows;
    // Fetched once before the loop, so each account costs one set lookup. Without a known operator
    // the set stays empty and the filter is skipped.
    const QSet<qint64> bound = op ? op->boundAccountIds() : QSet<qint64>();
    for (const DemoAccount &a : _demo.accounts())
      if (!op || bound.contains(a.id)) rows.push_back(snapshot(a));
    return Reply::envelope(std::move(rows));
  }

  // The account named in the path, or the failure reply.
  std::variant<DemoAccount *, Reply> target(const Request &r) {
    // An id that is not a number ends in the same 404 as an unknown account.
    bool ok = false;
    const qint64 id = r.param(QStringLiteral("id")).trimmed().toLongLong(&ok);
    DemoAccount *a = ok ? _demo.account(id) : nullptr;
    if (!a)
      return Reply::json(404, boost::json::object{{"code", 404}, {"message", "账号不存在"}, {"error", "账号不存在"}});
    const auto *op = _demo.operatorById(operatorOf(r));
    // Reached only for an existing account, so 403 means that it is there but not among this
    // operator's.
    if (op && !op->accountIds.contains(a->id)) {
      return Reply::json(
          403, boost::json::object{{"code", 403}, {"message", "无权操作该账号"}, {"error", "无权操作该账号"}});
    }
    return a;
  }

  Reply connect(const Request &r) {
    auto t = target(r);
    if (auto *reply = std::get_if<Reply>(&t)) return *reply;
    DemoAccount *a = std::get<DemoAccount *>(t);
    LineState &line = state(a->id);
    const bool force = r.jsonObject().contains("force");
    // Tested before the line's status, so a signed-out account gets 409 whatever its line says.
    if (!a->loggedIn) {
      return Reply::json(409, boost::json::object{{"code", 409}, {"error", "账号未登录 TikTok，无法连接"}});
    }
    if (line.status == QLatin1String("connected") && !force) {
      return Reply::envelope(boost::json::object{{"already_active", true},
                                                 {"status", "connected"},
                                                 {"message", "连接已在运行"},
                                                 {"account_id", dj::str(QString::number(a->id))}});
    }
    // The line is stored as connected at once, although the reply says connecting; the next list
    // already shows it connected.
    line.status = QStringLiteral("connected");
    line.failureReason.clear();
    line.lastConnectedMs = _server.nowMs();
    // One clock reading serves all three times, so they are equal after a connect.
    line.lastHeartbeatMs = line.lastConnectedMs;
    line.updatedMs = line.lastConnectedMs;
    return Reply::envelope(boost::json::object{{"already_active", false},
                                               {"status", "connecting"},
                                               {"message", force ? "已提交强制重连" : "已提交连接请求"},
                                               {"account_id", dj::str(QString::number(a->id))}});
  }

  // Completes the refresh immediately: the line is connected and its need for a refresh is gone by
  // the time the reply says queued.
  Reply refreshAuth(const Request &r) {
    auto t = target(r);
    if (auto *reply = std::get_if<Reply>(&t)) return *reply;
    DemoAccount *a = std::get<DemoAccount *>(t);
    const boost::json::object body = r.jsonObject();
    const auto *reasonValue = body.if_contains("reason");
    // This reason is only echoed in the reply; the one stored on the line is cleared below.
    const QString reason = reasonValue ? dj::text(*reasonValue) : QStringLiteral("manual_refresh");
    LineState &line = state(a->id);
    line.status = QStringLiteral("connected");
    line.needRefresh = false;
    line.reason.clear();
    line.refreshedMs = _server.nowMs();
    line.updatedMs = line.refreshedMs;
    return Reply::envelope(boost::json::object{{"status", "queued_auth"},
                                               {"reason", dj::str(reason)},
                                               {"manual", body.contains("manual")},
                                               {"message", "已提交服务端授权采集"}});
  }

  // The counterpart of refreshAuth(): it marks the line and keeps the reason, which the list shows
  // until a refresh clears it.
  Reply refreshNeeded(const Request &r) {
    auto t = target(r);
    if (auto *reply = std::get_if<Reply>(&t)) return *reply;
    DemoAccount *a = std::get<DemoAccount *>(t);
    const boost::json::object body = r.jsonObject();
    const auto *reasonValue = body.if_contains("reason");
    LineState &line = state(a->id);
    line.status = QStringLiteral("need_refresh");
    line.needRefresh = true;
    line.reason = reasonValue ? dj::text(*reasonValue) : QStringLiteral("client_reported");
    line.updatedMs = _server.nowMs();
    return Reply::envelope(
        boost::json::object{{"account_id", dj::str(QString::number(a->id))}, {"need_refresh", true}});
  }

 private:
  Server &_server;
  DemoData &_demo;
  // Holds only accounts whose state has been asked for; a missing entry means the starting state
  // still applies.
  QHash<qint64, LineState> _lines;
};

}  // namespace

DEVBACKEND_ROUTES(dm_lines) {
  // The server is the parent and deletes the registry, so the handlers below can capture the bare
  // pointer.
  auto *lines = new DmLineRegistry(server, demo);
  const QString base = QStringLiteral("/tiktok-dm/accounts");
  server.route(QStringLiteral("GET"), server.api(base + QStringLiteral("/connectable")),
               [lines](const Request &r) { return lines->connectable(r); });
  server.route(QStringLiteral("POST"), server.api(base + QStringLiteral("/:id/connect")),
               [lines](const Request &r) { return lines->connect(r); });
  server.route(QStringLiteral("POST"), server.api(base + QStringLiteral("/:id/refresh-auth")),
               [lines](const Request &r) { return lines->refreshAuth(r); });
  server.route(QStringLiteral("POST"), server.api(base + QStringLiteral("/:id/refresh-needed")),
               [lines](const Request &r) { return lines->refreshNeeded(r); });
}

#include "routes_dm_lines.moc"
