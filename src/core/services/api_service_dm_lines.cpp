// The backend-held DM lines of the managed accounts: which accounts can connect, asking
// the backend to connect one, submitting a server-side authorization capture, and
// reporting that a line needs a refresh.
#include "core/services/api_service.h"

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

}  // namespace

QCoro::Task<QList<json::object>> ApiService::getZazIzoVIConnectableAccounts() {
  const QString action = QStringLiteral("获取 TikTok DM 可连接账号失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/tiktok-dm/accounts/connectable");
    HttpResponse reply = co_await send(std::move(r));
    json::object body = ensureResponseMap(std::move(reply.body), action);
    json::array *data = body.contains("data") ? body["data"].if_array() : nullptr;
    if (!data) throw AppException(action + QStringLiteral(": data 字段格式无效"));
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
