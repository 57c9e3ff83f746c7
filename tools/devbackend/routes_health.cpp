// Health and placeholder endpoints: what lets a freshly started workstation see that the
// backend is there before anything else is installed.
#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/route_registry.h"
#include "devbackend/server.h"

using devbackend::Reply;
using devbackend::Request;

DEVBACKEND_ROUTES(health) {
  auto health = [&server](const Request &) {
    boost::json::object data;
    data["status"] = "ok";
    data["service"] = "devbackend";
    data["time"] = server.nowMs();
    return Reply::envelope(data, QStringLiteral("success"), QStringLiteral("ok"));
  };
  server.route(QStringLiteral("GET"), server.api(QStringLiteral("/health")), health);
  server.route(QStringLiteral("HEAD"), server.api(QStringLiteral("/health")), health);

  server.route(QStringLiteral("GET"), QStringLiteral("/"), [&server](const Request &) {
    return Reply::raw(200, "devbackend: local stand-in of the workstation backend\nREST: " +
                               server.api(QString()).toUtf8() + "/...\nWebSocket: " + server.wsPath().toUtf8() + "\n");
  });
}
