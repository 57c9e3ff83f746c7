// The two notice streams (TikTok activity notices per account, workstation notices for
// operators) and the title-bar notification feed.
#include "core/services/api_service.h"

namespace {

// Joins the two fixed segments and then rest, so {"sync"} gives cs-workstation,
// tiktok-notifications, sync. Callers put ids through http_path::pathSegment before passing them
// in; the fixed words go in as they are.
QString tiktokPath(const QStringList &rest = {}) {
  return http_path::join(QStringList{QStringLiteral("cs-workstation"), QStringLiteral("tiktok-notifications")} + rest);
}

// Same scheme as tiktokPath for the workstation stream; with no argument it names the list itself.
QString workstationPath(const QStringList &rest = {}) {
  return http_path::join(QStringList{QStringLiteral("cs-workstation"), QStringLiteral("notifications")} + rest);
}

}  // namespace

// Turns the accepted reply shapes into one page with four keys: notifications, total, has_more and
// unread_count. The body is taken by value because its records are moved out. A body that is not
// an object still gives all four keys, with an empty list.
json::object ApiService::normalizeTikTokNotificationPage(json::value body) {
  // The reply's own records are moved into the page, not copied: a sign-in synchronises
  // thousands of accounts, a page each.
  static const json::object kNone;
  // map is the writable view that the records are moved from; reply is a read-only view of the
  // same object, or of kNone when there is none, so the lookups further down need no null check.
  json::object *map = body.if_object();
  const json::object &reply = map ? *map : kNone;
  json::array notifications;
  // The first key that holds an array wins, even if that array is empty: {"notifications": null,
  // "rows": [a]} uses rows, while {"notifications": [], "rows": [a]} gives an empty page.
  for (const char *key : {"notifications", "list", "rows", "data"}) {
    // Without a map the iterator is a placeholder; the map test on the next line comes first, so
    // it is neither compared nor dereferenced.
    const auto found = map ? map->find(key) : json::object::iterator();
    json::array *list = map && found != map->end() ? found->value().if_array() : nullptr;
    if (!list) continue;
    for (json::value &element : *list) {
      // Elements that are not objects, and empty objects, are dropped. The total is taken from the
      // reply and not adjusted, so it can differ from the length of the list.
      const json::object *item = element.if_object();
      if (item && !item->empty()) notifications.push_back(std::move(element));
    }
    break;
  }
  // The snake_case spelling has priority; the camelCase one is looked up when the first lookup
  // finds nothing. The same goes for the unread count.
  const json::value *hasMore = json::find(reply, "has_more");
  if (!hasMore) hasMore = json::find(reply, "hasMore");
  const json::value *unread = json::find(reply, "unread_count");
  if (!unread) unread = json::find(reply, "unreadCount");
  json::object out;
  out["notifications"] = std::move(notifications);
  out["total"] = lenientInt(json::find(reply, "total"));
  out["has_more"] = parseBool(hasMore);
  out["unread_count"] = lenientInt(unread);
  return out;
}

// Fetches the first page of up to 200 records; there is no page argument, so has_more can report
// further records but this method cannot reach them.
QCoro::Task<json::object> ApiService::getCSTikTokNotificationPage(std::optional<QString> accountId,
                                                                  std::optional<QString> notificationType) {
  const QString action = QStringLiteral("获取 TikTok 通知失败");
  try {
    ApiRequest r;
    r.path = tiktokPath();
    r.addQuery("page", QStringLiteral("1"));
    r.addQuery("page_size", QStringLiteral("200"));
    r.addTrimmedQuery("account_id", accountId);
    r.addTrimmedQuery("notification_type", notificationType);
    HttpResponse reply = co_await send(std::move(r));
    co_return normalizeTikTokNotificationPage(std::move(reply.body));
  } catch (...) {
    // standardFailure returns the exception to throw, whereas throwWriteFailure in the methods
    // below throws by itself.
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::syncCSTikTokNotifications(QString accountId, bool force) {
  const QString action = QStringLiteral("同步 TikTok 通知失败");
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = tiktokPath({QStringLiteral("sync")});
    r.addTrimmedQuery("account_id", accountId);
    // The flag is sent when true; otherwise the parameter is left out rather than sent as false.
    if (force) r.addQuery("force", QStringLiteral("true"));
    HttpResponse reply = co_await send(std::move(r));
    co_return ApiService::replyMap(reply);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::markCSTikTokNotificationRead(QString notificationId, QString accountId) {
  const QString action = QStringLiteral("标记 TikTok 通知已读失败");
  const QString id = notificationId.trimmed();
  // A blank id ends here with an empty object and no request, since the id is a path segment of
  // its own.
  if (id.isEmpty()) co_return json::object();
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = tiktokPath({http_path::pathSegment(id), QStringLiteral("read")});
    r.addTrimmedQuery("account_id", accountId);
    HttpResponse reply = co_await send(std::move(r));
    co_return ApiService::replyMap(reply);
  } catch (...) {
    throwWriteFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::markAllCSTikTokNotificationsRead(std::optional<QString> accountId) {
  const QString action = QStringLiteral("全部标记 TikTok 通知已读失败");
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = tiktokPath({QStringLiteral("read-all")});
    r.addTrimmedQuery("account_id", accountId);
    HttpResponse reply = co_await send(std::move(r));
    co_return ApiService::replyMap(reply);
  } catch (...) {
    throwWriteFailure(std::current_exception(), action);
  }
}

// The account travels as a query parameter beside the id in the path. A 404 gets no special
// treatment here and goes to throwWriteFailure, unlike in deleteCSWorkstationNotification.
QCoro::Task<json::object> ApiService::deleteCSTikTokNotification(QString notificationId, QString accountId) {
  const QString action = QStringLiteral("删除 TikTok 通知失败");
  const QString id = notificationId.trimmed();
  if (id.isEmpty()) co_return json::object();
  try {
    ApiRequest r;
    r.method = "DELETE";
    r.path = tiktokPath({http_path::pathSegment(id)});
    r.addTrimmedQuery("account_id", accountId);
    HttpResponse reply = co_await send(std::move(r));
    co_return ApiService::replyMap(reply);
  } catch (...) {
    throwWriteFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::getCSWorkstationNotifications() {
  const QString action = QStringLiteral("获取客服通知失败");
  try {
    ApiRequest r;
    r.path = workstationPath();
    r.addQuery("page", QStringLiteral("1"));
    r.addQuery("page_size", QStringLiteral("30"));
    HttpResponse reply = co_await send(std::move(r));
    // Thrown inside the try, so this failure also passes through standardFailure below before it
    // reaches the caller.
    if (!reply.isMap()) throw AppException(QStringLiteral("响应格式无效"));
    co_return ApiService::replyMap(reply);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// Returns nothing, so normal completion covers three cases: the backend accepted the request, the
// id was blank, or the backend answered 404.
QCoro::Task<void> ApiService::markCSWorkstationNotificationRead(QString notificationId) {
  const QString action = QStringLiteral("标记客服通知已读失败");
  const QString id = notificationId.trimmed();
  if (id.isEmpty()) co_return;
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = workstationPath({http_path::pathSegment(id), QStringLiteral("read")});
    co_await send(std::move(r));
  } catch (const HttpFailure &failure) {
    if (failure.status() == 404) co_return;  // already read or gone on the backend
    throwWriteFailure(std::current_exception(), action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<void> ApiService::markAllCSWorkstationNotificationsRead() {
  const QString action = QStringLiteral("全部标记客服通知已读失败");
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = workstationPath({QStringLiteral("read-all")});
    co_await send(std::move(r));
  } catch (...) {
    throwWriteFailure(std::current_exception(), action);
  }
}

// Deleting the same notification twice is harmless to the caller: the 404 of the second request
// ends as a normal return.
QCoro::Task<void> ApiService::deleteCSWorkstationNotification(QString notificationId) {
  const QString action = QStringLiteral("删除内部通知失败");
  const QString id = notificationId.trimmed();
  if (id.isEmpty()) co_return;
  try {
    ApiRequest r;
    r.method = "DELETE";
    r.path = workstationPath({http_path::pathSegment(id)});
    co_await send(std::move(r));
  } catch (const HttpFailure &failure) {
    if (failure.status() == 404) co_return;  // already gone on the backend
    throwWriteFailure(std::current_exception(), action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// Fetches up to 20 entries, read ones included, because unread_only is fixed to false. The
// position in the feed is held by the caller, who passes it in as the cursor.
QCoro::Task<json::object> ApiService::getNotificationFeed(QString category, std::optional<QString> cursor) {
  const QString action = QStringLiteral("获取通知 Feed 失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/chat/feed");
    r.addQuery("limit", QStringLiteral("20"));
    r.addQuery("category", category);
    r.addQuery("unread_only", QStringLiteral("false"));
    r.addTrimmedQuery("cursor", cursor);
    HttpResponse reply = co_await send(std::move(r));
    co_return ApiService::replyMap(reply);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}
