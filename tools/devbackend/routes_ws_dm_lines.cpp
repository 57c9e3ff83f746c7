// DM connection line events over the WebSocket, as the backend pushes them while it runs
// the lines of the managed accounts.
//
// A request to an account's line (connect, refresh-auth) is answered by the REST family
// of the DM line endpoints; this family watches those requests and then pushes what the
// backend would report afterwards to every connection:
//   POST .../tiktok-dm/accounts/:id/connect       "tiktok_dm_connection_status" connecting,
//                                                  then connected
//   POST .../tiktok-dm/accounts/:id/refresh-auth  "tiktok_dm_connection_status" credential_updated,
//                                                  then connected
//   POST .../tiktok-dm/accounts/:id/refresh-needed "tiktok_dm_access_key_required"
//
// Control endpoint for manual runs and tests (outside the API prefix):
//   POST /__dev/dm-lines/events   {"type": "...", "payload": {...}}   pushes any event
// In-process, the QObject child of the server named "devbackend.dm_lines" has the same
// control and the property "eventDelayMs" (default 300) that spaces the pushed events.
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::DemoData;
using devbackend::Reply;
using devbackend::Request;
using devbackend::Server;
namespace dj = devbackend::json;

namespace {

class DmLineEvents : public QObject {
  Q_OBJECT
  Q_PROPERTY(int eventDelayMs MEMBER _delayMs)
 public:
  explicit DmLineEvents(Server &server) : QObject(&server), _server(server) {
    setObjectName(QStringLiteral("devbackend.dm_lines"));
  }

  Q_INVOKABLE int pushEvent(const QString &type, const QByteArray &payloadJson) {
    auto payload = dj::parse(payloadJson);
    return _server.pushEvent(type, payload ? *payload : boost::json::value(boost::json::object{}));
  }

  void pushStatusLater(int steps, const QString &accountId, const QString &status, const QString &reason,
                       const QString &message) {
    boost::json::object payload;
    payload["account_id"] = dj::str(accountId);
    payload["status"] = dj::str(status);
    payload["reason"] = dj::str(reason);
    payload["message"] = dj::str(message);
    pushLater(steps, QStringLiteral("tiktok_dm_connection_status"), payload);
  }

  void pushLater(int steps, const QString &type, const boost::json::object &payload) {
    QPointer<DmLineEvents> self(this);
    QTimer::singleShot(std::max(0, _delayMs) * steps, this, [self, type, payload] {
      if (self) self->_server.pushEvent(type, payload);
    });
  }

  // Watches the line requests (a filter: it never answers them itself).
  void observe(const Request &request) {
    static const QRegularExpression linePath(QStringLiteral(R"(/tiktok-dm/accounts/([^/]+)/([a-z-]+)$)"));
    if (request.method != QLatin1String("POST") || !request.path.startsWith(_server.apiPrefix())) return;
    const QRegularExpressionMatch m = linePath.match(request.path);
    if (!m.hasMatch()) return;
    const QString accountId = m.captured(1).trimmed();
    const QString op = m.captured(2);
    if (accountId.isEmpty()) return;
    if (op == QLatin1String("connect")) {
      const bool force = request.jsonObject().contains("force");
      pushStatusLater(1, accountId, QStringLiteral("connecting"),
                      force ? QStringLiteral("manual_reconnect") : QStringLiteral("auto_connect"),
                      QStringLiteral("TikTok WebSocket 连接中"));
      pushStatusLater(3, accountId, QStringLiteral("connected"), QString(), QStringLiteral("TikTok WebSocket 已连接"));
    } else if (op == QLatin1String("refresh-auth")) {
      pushStatusLater(2, accountId, QStringLiteral("credential_updated"), QStringLiteral("credential_refreshed"),
                      QStringLiteral("凭证已更新，正在重连"));
      pushStatusLater(4, accountId, QStringLiteral("connected"), QString(), QStringLiteral("TikTok WebSocket 已连接"));
    } else if (op == QLatin1String("refresh-needed")) {
      boost::json::object payload;
      payload["account_id"] = dj::str(accountId);
      payload["reason"] = dj::str(QStringLiteral("access_key expired"));
      payload["need_refresh"] = true;
      pushLater(1, QStringLiteral("tiktok_dm_access_key_required"), payload);
    }
  }

 private:
  Server &_server;
  int _delayMs = 300;
};

}  // namespace

DEVBACKEND_ROUTES(ws_dm_lines) {
  auto *events = new DmLineEvents(server);
  QPointer<DmLineEvents> guard(events);
  server.addFilter(QStringLiteral("ws_dm_line_events"), [guard](const Request &request) -> std::optional<Reply> {
    if (guard) guard->observe(request);
    return std::nullopt;
  });
  server.route(QStringLiteral("POST"), QStringLiteral("/__dev/dm-lines/events"), [guard](const Request &request) {
    const boost::json::object body = request.jsonObject();
    const auto *type = body.if_contains("type");
    if (!guard || !type || !type->is_string()) return Reply::error(400, QStringLiteral("type 不能为空"));
    const auto *payload = body.if_contains("payload");
    const int delivered =
        guard->pushEvent(dj::qstr(type->get_string()), payload ? dj::serialize(*payload) : QByteArray("{}"));
    boost::json::object data;
    data["delivered"] = delivered;
    return Reply::envelope(data);
  });
}

#include "routes_ws_dm_lines.moc"
