/*
 * Fetches the account rows through the API service and converts them to sessions in reply order,
 * logging and rethrowing any standard exception, while a pin request is merely logged.
 */
#include "core/services/session_service.h"

#include <QCoreApplication>

#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"

SessionService::SessionService(ApiService &api) : _api(api) {}

QCoro::Task<QList<Session>> SessionService::getSessions() {
  try {
    const json::array rows = co_await _api.getAccounts();
    QList<Session> sessions;
    sessions.reserve(qsizetype(rows.size()));
    for (const json::value &row : rows) {
      // One malformed row fails the whole load, so callers do not get a partial list.
      if (!row.is_object()) throw AppException(QCoreApplication::translate("SessionService", "获取会话列表失败: 账号数据格式错误"));
      sessions.append(Session::fromJson(row.get_object()));
    }
    co_return sessions;
  } catch (const std::exception &e) {
    qCWarning(lcAccounts).noquote() << "获取会话列表失败:" << exceptionText(e);
    throw;
  }
}

QCoro::Task<void> SessionService::togglePin(qint64 sessionId, bool pinned) {
  qCDebug(lcAccounts) << "会话顶置仅保存在本地:" << sessionId << pinned;
  co_return;
}
