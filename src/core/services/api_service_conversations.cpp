// An account's conversation list, the read mark, the operator's custom groups, starting a
// conversation with a TikTok user and the request-box actions (approve, delete).
#include "core/services/api_service.h"

namespace {

// Appends `rest` to the fixed segments `cs-workstation`, `chat`, `groups`. With no argument the
// path names the whole collection (list, create); `{"7", "members"}` names the members of group 7.
// Segments are joined as given, so a caller puts an id through `http_path::pathSegment` first.
QString groupsPath(const QStringList &rest = {}) {
  QStringList segments{QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("groups")};
  segments += rest;
  return http_path::join(segments);
}

// The account id of the request-box actions: a whole number of at least 1.
std::optional<qint64> positiveAccountId(const QString &accountId) {
  bool ok = false;
  // `ok` turns false for empty text, for anything but a whole number and for a value outside the
  // 64-bit range. So " 42 " gives 42, while "", "12a", "0" and "-3" all give `nullopt`.
  const qint64 id = accountId.trimmed().toLongLong(&ok);
  if (!ok || id < 1) return std::nullopt;
  return id;
}

}  // namespace

// Returns a copy of the reply's `data` object, because `map` only points into `reply`, which dies
// with the coroutine. The page numbers are sent as given, without a range check here.
QCoro::Task<json::object> ApiService::getCSChatConversations(QString accountId, int page, int pageSize,
                                                             CSConversationListQuery filter) {
  const QString action = QStringLiteral("获取会话列表失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/chat/conversations");
    r.addQuery("page", QString::number(page));
    r.addQuery("page_size", QString::number(pageSize));
    r.addTrimmedQuery("account_id", accountId);
    r.addTrimmedQuery("search", filter.search);
    r.addTrimmedQuery("group_filter_type", filter.groupFilterType);
    r.addTrimmedQuery("system_group_key", filter.systemGroupKey);
    r.addTrimmedQuery("custom_group_id", filter.customGroupId);
    HttpResponse reply = co_await send(std::move(r));
    const json::object *map = reply.map();
    if (!map) throw AppException(QStringLiteral("会话列表响应格式无效"));
    // Both a strict success code and an object under `data` are needed. A success reply whose
    // `data` is missing or is a list falls through to the throw, which prefers the backend's own
    // text over the general one.
    if (isStrictSuccessCode(*map)) {
      if (const json::object *data = json::asObject(json::find(*map, "data"))) co_return *data;
    }
    throw AppException(backendErrorText(*map).value_or(action));
  } catch (const std::exception &e) {
    // Every failure (HTTP failures included) is action + ": " + its failure text.
    throw AppException(action + QStringLiteral(": ") + failureText(e));
  }
}

// The conversation id enters the path untrimmed, unlike the ids of the group methods below, so the
// caller must pass it exactly as the backend gave it.
QCoro::Task<void> ApiService::markCSConversationRead(QString conversationId, QString accountId) {
  const QString action = QStringLiteral("标记会话已读失败");
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("conversations"),
                              http_path::pathSegment(conversationId), QStringLiteral("read")});
    r.addTrimmedQuery("account_id", accountId);
    // The reply is dropped: the mark counts as set whenever `send` returns without throwing.
    co_await send(std::move(r));
  } catch (const std::exception &e) {
    throw AppException(action + QStringLiteral(": ") + failureText(e));
  }
}

QCoro::Task<json::object> ApiService::getCSConversationGroups(std::optional<QString> accountId) {
  const QString action = QStringLiteral("获取会话分组失败");
  try {
    ApiRequest r;
    r.path = groupsPath();
    r.addTrimmedQuery("account_id", accountId);
    HttpResponse reply = co_await send(std::move(r));
    // No success code is checked here; the caller gets whatever `memberMap` finds under `data`.
    co_return ApiService::memberMap(asStringDynamicMap(reply.body), "data");
  } catch (...) {
    // `std::current_exception()` has to be taken inside the handler. `standardFailure` turns it,
    // together with the action text, into the exception that the caller sees; the other group
    // methods share this pattern.
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::createCSConversationGroup(QString color, QString name) {
  const QString action = QStringLiteral("创建会话分组失败");
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = groupsPath();
    json::object body;
    body["name"] = json::str(name.trimmed());
    // A blank colour leaves the key out altogether, so color "  " and name " VIP " send only
    // `{"name": "VIP"}`. The name is sent even when it is empty after trimming.
    if (const QString c = color.trimmed(); !c.isEmpty()) body["color"] = json::str(c);
    r.json = std::move(body);
    HttpResponse reply = co_await send(std::move(r));
    const json::object map = asStringDynamicMap(reply.body);
    // Success is judged by a non-empty `data.group`, not by the reply's code: `{"data": {"group":
    // {"id": 7}}}` returns `{"id": 7}`. Any other reply becomes a failure with the backend's text,
    // or with the fixed one if there is none.
    json::object group = ApiService::memberMap(ApiService::memberMap(map, "data"), "group");
    if (!group.empty()) co_return group;
    const std::optional<QString> backend = backendErrorText(map);
    throw AppException(backend ? *backend : QStringLiteral("创建分组失败"));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// A partial update: an argument that is `nullopt` leaves its key out of the body. An empty colour
// that was given is still sent as "", unlike in `createCSConversationGroup`, where a blank colour
// is omitted.
QCoro::Task<void> ApiService::updateCSConversationGroup(QString groupId, std::optional<QString> name,
                                                        std::optional<QString> color, std::optional<bool> isCollapsed) {
  const QString action = QStringLiteral("更新会话分组失败");
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = groupsPath({http_path::pathSegment(groupId.trimmed())});
    json::object body;
    if (name) body["name"] = json::str(name->trimmed());
    if (color) body["color"] = json::str(color->trimmed());
    // The test is for presence, not for the value, so `false` is sent too and can expand a
    // collapsed group.
    if (isCollapsed) body["is_collapsed"] = *isCollapsed;
    r.json = std::move(body);
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// Only the trimmed id in the path tells which group goes; there is no body, and the reply is not
// read.
QCoro::Task<void> ApiService::deleteCSConversationGroup(QString groupId) {
  const QString action = QStringLiteral("删除会话分组失败");
  try {
    ApiRequest r;
    r.method = "DELETE";
    r.path = groupsPath({http_path::pathSegment(groupId.trimmed())});
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<void> ApiService::reorderCSConversationGroups(json::array groups) {
  const QString action = QStringLiteral("更新会话分组顺序失败");
  try {
    ApiRequest r;
    r.method = "PUT";
    // The fixed word takes the place that a group id has in `updateCSConversationGroup`, and both
    // are PUT requests; only this segment tells the two apart.
    r.path = groupsPath({QStringLiteral("reorder")});
    // The array is moved in unchecked, so the caller is responsible for the form and the order of
    // its elements.
    r.json = json::object{{"groups", std::move(groups)}};
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// As with the reorder, `members` goes out exactly as the caller built it; only the group id is
// trimmed.
QCoro::Task<void> ApiService::assignCSConversationGroupMembers(QString groupId, json::array members) {
  const QString action = QStringLiteral("设置会话分组失败");
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = groupsPath({http_path::pathSegment(groupId.trimmed()), QStringLiteral("members")});
    r.json = json::object{{"members", std::move(members)}};
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<void> ApiService::removeCSConversationGroupMember(QString accountId, QString conversationId,
                                                              QString groupId) {
  const QString action = QStringLiteral("移出会话分组失败");
  try {
    ApiRequest r;
    r.method = "DELETE";
    r.path = groupsPath({http_path::pathSegment(groupId.trimmed()), QStringLiteral("members"),
                         http_path::pathSegment(conversationId.trimmed())});
    // The request has no body, so the account that the conversation belongs to travels in the
    // query, next to the group and conversation ids in the path.
    r.addQuery("account_id", accountId.trimmed());
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

namespace {

// The request of ensureCSConversation once its arguments are checked: the account id and
// the body, built outside the coroutine.
QCoro::Task<json::object> ensureConversationRequest(ApiService &api, ApiRequest r) {
  const QString action = QStringLiteral("确保会话失败");
  try {
    HttpResponse reply = co_await api.send(std::move(r));
    const json::object map = ApiService::asStringDynamicMap(reply.body);
    json::object data = ApiService::memberMap(map, "data");
    // A non-empty `data` is the sole sign of success; the code in the reply is not consulted. The
    // exception below passes through the `catch (...)` handler.
    if (!data.empty()) co_return data;
    throw AppException(ApiService::backendErrorText(map).value_or(action));
  } catch (const HttpFailure &failure) {
    json::object permission;
    // A 409 can carry the reason why the user may not be messaged. The response pointer is tested
    // first because a failure may come without one. If `dm_permission` is absent or empty, the
    // failure is reported like any other status.
    if (failure.status() == 409 && failure.response())
      permission = ApiService::memberMap(ApiService::asStringDynamicMap(failure.response()->body), "dm_permission");
    // An exception thrown in one handler is not caught by its sibling, so this type reaches the
    // caller unwrapped and can be told apart from a plain `AppException`.
    if (!permission.empty()) throw DMPermissionBlockedException(DMPermissionResult::fromJson(permission));
    throw AppException(ApiService::resolveHttpFailureMessage(failure, action));
  } catch (...) {
    throw ApiService::standardFailure(std::current_exception(), action);
  }
}

}  // namespace

// Not a coroutine itself: it checks the arguments and builds the request during the call, then
// hands back the task of `ensureConversationRequest`.
QCoro::Task<json::object> ApiService::ensureCSConversation(CSEnsureConversationRequest request) {
  const QString account = request.accountId.trimmed();
  const QString userId = request.toUserId.trimmed();
  if (account.isEmpty() || userId.isEmpty()) {
    // Throwing directly would make the call itself throw; the small coroutine stores the exception
    // in its task, so it surfaces on `co_await` like every other failure. The message is a
    // by-value parameter, not a capture, because the lambda object is gone once this statement
    // ends.
    return [](QString message) -> QCoro::Task<json::object> {
      throw AppException(message);
      // Never reached, but without a `co_` keyword the lambda would be an ordinary function and
      // the throw would escape at the call.
      co_return json::object();
    }(QStringLiteral("建会话参数不完整"));
  }
  ApiRequest r;
  r.method = "POST";
  r.path =
      http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("accounts"),
                       http_path::pathSegment(account), QStringLiteral("conversations"), QStringLiteral("ensure")});
  json::object body;
  body["to_user_id"] = json::str(userId);
  // Absent and blank values are both left out of the body: " shop " is sent as "shop", "  " not at
  // all.
  auto optional = [&body](const char *key, const std::optional<QString> &value) {
    if (!value) return;
    if (const QString t = value->trimmed(); !t.isEmpty()) body[key] = json::str(t);
  };
  optional("sec_uid", request.secUid);
  optional("unique_id", request.uniqueId);
  optional("nickname", request.nickname);
  optional("avatar", request.avatar);
  optional("entry_source", request.entrySource);
  r.json = std::move(body);
  return ensureConversationRequest(*this, std::move(r));
}

QCoro::Task<json::object> ApiService::approveConversationRequest(QString accountId, QString conversationId,
                                                                 QString secUid, QString userId) {
  const QString prefix = QStringLiteral("批准消息请求失败");
  const std::optional<qint64> account = positiveAccountId(accountId);
  // As this is a coroutine, the exception reaches the caller on `co_await`. It is thrown before a
  // request exists, so nothing has been sent.
  if (!account) throw AppException(prefix + QStringLiteral(": account_id 无效"));
  const QString conversation = conversationId.trimmed(), sec = secUid.trimmed(), user = userId.trimmed();
  if (conversation.isEmpty() || sec.isEmpty() || user.isEmpty())
    throw AppException(prefix + QStringLiteral(": 参数不完整"));
  ApiRequest r;
  r.method = "POST";
  r.path = QStringLiteral("/accounts/messages/conversation-requests/approve");
  json::object body;
  // Sent as a JSON number, whereas the other ids stay strings; this is why the text was parsed
  // first.
  body["account_id"] = *account;
  body["to_user_id"] = json::str(user);
  body["sec_to_user_id"] = json::str(sec);
  body["conversation_id"] = json::str(conversation);
  r.json = std::move(body);
  // No handler is needed here, since `sendMapWithDirectRetry` already reports failures under
  // `prefix`. The reply map is returned whole, and any code in it is left to the caller.
  co_return co_await sendMapWithDirectRetry(std::move(r), prefix);
}

// Follows the same steps as the approval, but identifies the request by conversation id plus short
// id instead of by the user's ids. Both must be non-blank.
QCoro::Task<json::object> ApiService::deleteConversationRequest(QString accountId, QString conversationId,
                                                                QString conversationShortId) {
  const QString prefix = QStringLiteral("删除消息请求失败");
  const std::optional<qint64> account = positiveAccountId(accountId);
  if (!account) throw AppException(prefix + QStringLiteral(": account_id 无效"));
  const QString conversation = conversationId.trimmed(), shortId = conversationShortId.trimmed();
  if (conversation.isEmpty() || shortId.isEmpty()) throw AppException(prefix + QStringLiteral(": 参数不完整"));
  ApiRequest r;
  r.method = "POST";
  r.path = QStringLiteral("/accounts/messages/conversation-requests/delete");
  json::object body;
  body["account_id"] = *account;
  body["conversation_id"] = json::str(conversation);
  body["conversation_short_id"] = json::str(shortId);
  r.json = std::move(body);
  co_return co_await sendMapWithDirectRetry(std::move(r), prefix);
}
