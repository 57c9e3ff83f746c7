// The backend-held DM lines of the managed accounts: which accounts can connect, asking
// the backend to connect one, submitting a server-side authorization capture, and
// reporting that a line needs a refresh.
#include "core/services/api_service.h"

#include <memory>

#include "core/json/compact_object.h"
#include "core/services/http_client.h"

namespace {

// POST /tiktok-dm/accounts/<id>/<operation>
QString accountOperationPath(const QString &accountId, const QString &operation) {
  return http_path::join(
      {QStringLiteral("tiktok-dm"), QStringLiteral("accounts"), http_path::pathSegment(accountId), operation});
}

// The reply of a connect or a refresh submit: `data` when it is a map, else the body.
json::object dataOrBody(json::object body) {
  if (auto it = body.find("data"); it != body.end()) {
    if (json::object *data = it->value().if_object()) return std::move(*data);
  }
  return body;
}

// The connectable list is held until the next sync, one snapshot per account: each is taken
// out of the decoded reply as a compact copy (one block, see compact_object.h), on the
// worker that decodes a long list, so that the window's thread neither copies them nor
// holds the parser's many small pieces. The reply keeps `data` as an empty list then.
struct ConnectableSnapshots {
  QList<json::object> objects;
  bool taken = false;
};

ApiRequest::BodyReader connectableSnapshotsReader(std::shared_ptr<ConnectableSnapshots> out) {
  return [out = std::move(out)](const QByteArray &bytes, const QByteArray &contentType) {
    json::value body = HttpClient::decodeBody(bytes, contentType);
    out->objects.clear();
    out->taken = false;
    json::object *map = body.if_object();
    auto data = map ? map->find("data") : json::object::iterator{};
    json::array *list = map && data != map->end() ? data->value().if_array() : nullptr;
    if (!list) return body;
    out->objects.reserve(qsizetype(list->size()));
    for (const json::value &item : *list)
      if (const json::object *snapshot = item.if_object()) out->objects.append(json::compactCopy(*snapshot));
    list->clear();
    out->taken = true;
    return body;
  };
}

}  // namespace

QCoro::Task<QList<json::object>> ApiService::getZazIzoVIConnectableAccounts() {
  const QString action = QStringLiteral("获取 TikTok DM 可连接账号失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/tiktok-dm/accounts/connectable");
    const auto snapshots = std::make_shared<ConnectableSnapshots>();
    r.readBody = connectableSnapshotsReader(snapshots);
    HttpResponse reply = co_await send(std::move(r));
    json::object body = ensureResponseMap(std::move(reply.body), action);
    json::array *data = body.contains("data") ? body["data"].if_array() : nullptr;
    if (!data) throw AppException(action + QStringLiteral(": data 字段格式无效"));
    if (snapshots->taken) co_return std::move(snapshots->objects);
    QList<json::object> out;
    out.reserve(qsizetype(data->size()));
    for (json::value &item : *data) {
      if (json::object *map = item.if_object()) out.append(std::move(*map));
    }
    co_return out;
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::connectZazIzoVIAccount(QString accountId, bool force) {
  const QString action = QStringLiteral("启动 TikTok DM 连接失败");
  const QString id = accountId.trimmed();
  if (id.isEmpty()) throw AppException(action + QStringLiteral(": accountId 不能为空"));
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = accountOperationPath(id, QStringLiteral("connect"));
    json::object body;
    if (force) body["force"] = true;
    r.json = std::move(body);
    HttpResponse reply = co_await send(std::move(r));
    co_return dataOrBody(ensureResponseMap(reply.body, action));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::refreshZazIzoVIAuth(QString accountId, bool manual, QString reason) {
  const QString action = QStringLiteral("提交 TikTok DM 服务端授权采集失败");
  const QString id = accountId.trimmed();
  if (id.isEmpty()) throw AppException(action + QStringLiteral(": accountId 不能为空"));
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = accountOperationPath(id, QStringLiteral("refresh-auth"));
    json::object body;
    if (const QString trimmed = reason.trimmed(); !trimmed.isEmpty()) body["reason"] = json::str(trimmed);
    if (manual) body["manual"] = true;
    r.json = std::move(body);
    HttpResponse reply = co_await send(std::move(r));
    co_return dataOrBody(ensureResponseMap(reply.body, action));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<void> ApiService::markZazIzoVIRefreshNeeded(QString accountId, QString reason) {
  const QString action = QStringLiteral("标记 TikTok DM 需要刷新失败");
  const QString id = accountId.trimmed();
  if (id.isEmpty()) throw AppException(action + QStringLiteral(": accountId 不能为空"));
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = accountOperationPath(id, QStringLiteral("refresh-needed"));
    json::object body;
    if (const QString trimmed = reason.trimmed(); !trimmed.isEmpty()) body["reason"] = json::str(trimmed);
    r.json = std::move(body);
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}
