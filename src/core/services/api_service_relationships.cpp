// The relationship panel of an account (followers, following, mutuals, visitors), the
// search for TikTok users to talk to, following one, and the DM-permission pre-check.
#include "core/services/api_service.h"

namespace {

// Takes one operation segment and puts it in unescaped, so it must be a fixed word; the account is
// passed through pathSegment.
QString accountPath(const QString &account, const QString &operation) {
  return http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("accounts"),
                          http_path::pathSegment(account), operation});
}

// Data-or-refuse: the reply's non-empty `data`, whatever `code` says; else a refusal with
// the backend error text or the action text.
json::object dataOrRefuse(const json::value &body, const QString &action) {
  const json::object reply = ApiService::asStringDynamicMap(body);
  json::object data = ApiService::memberMap(reply, "data");
  // An empty `data` object is treated like a missing one, so a caller never receives an empty map
  // from here.
  if (!data.empty()) return data;
  throw AppException(ApiService::backendErrorText(reply).value_or(action));
}

// Absent, null and blank members all give an empty string, which leaves callers a single isEmpty
// test. Other values are turned into text by textForm first.
QString textOf(const json::object &map, const char *key) {
  const json::value *v = json::find(map, key);
  if (!v || v->is_null()) return {};
  return ApiService::textForm(*v).trimmed();
}

}  // namespace

// Corrects paging and tab values that are out of range instead of refusing them; only a blank
// account is an error.
QCoro::Task<json::object> ApiService::getCSAccountRelationshipMembers(QString accountId, int page, int pageSize,
                                                                      QString search, QString tab) {
  const QString action = QStringLiteral("获取关系列表失败");
  const QString account = accountId.trimmed();
  if (account.isEmpty()) throw AppException(QStringLiteral("accountId 不能为空"));
  try {
    ApiRequest r;
    r.path = accountPath(account, QStringLiteral("relationship-members"));
    const QString t = tab.trimmed();
    r.addQuery("tab", t.isEmpty() ? QStringLiteral("followers") : t);
    // Pages count from 1, so 0 and negative numbers ask for the first page.
    r.addQuery("page", QString::number(page < 1 ? 1 : page));
    // Below 1 means the default, not the minimum: 0 becomes 20, 1 stays 1, and 250 is capped at
    // 100.
    r.addQuery("page_size", QString::number(pageSize < 1 ? 20 : std::min(pageSize, 100)));
    if (const QString s = search.trimmed(); !s.isEmpty()) r.addQuery("search", s);
    HttpResponse reply = co_await send(std::move(r));
    // The refusal is thrown inside the try, so it goes through standardFailure like a failed
    // request.
    co_return dataOrRefuse(reply.body, action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// A reply whose `data` is missing or empty counts as a failure here, since dataOrRefuse does not
// let an empty summary through.
QCoro::Task<json::object> ApiService::getCSAccountRelationshipSummary(QString accountId) {
  const QString action = QStringLiteral("获取关系摘要失败");
  const QString account = accountId.trimmed();
  if (account.isEmpty()) throw AppException(QStringLiteral("accountId 不能为空"));
  try {
    ApiRequest r;
    r.path = accountPath(account, QStringLiteral("relationship-summary"));
    HttpResponse reply = co_await send(std::move(r));
    co_return dataOrRefuse(reply.body, action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// More lenient than the two reads above: it does not refuse a reply without data.
QCoro::Task<json::object> ApiService::markCSVisitorsRead(QString accountId) {
  const QString action = QStringLiteral("标记访客已读失败");
  const QString account = accountId.trimmed();
  if (account.isEmpty()) throw AppException(QStringLiteral("accountId 不能为空"));
  try {
    ApiRequest r;
    r.method = "POST";
    // Written out because accountPath takes one segment after the account and this path needs two.
    r.path = http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("accounts"),
                              http_path::pathSegment(account), QStringLiteral("visitors"), QStringLiteral("read")});
    HttpResponse reply = co_await send(std::move(r));
    json::object map = asStringDynamicMap(reply.body);
    json::object data = ApiService::memberMap(map, "data");
    // With a missing or empty `data` the whole reply is the result: {"code": "success"} comes back
    // as it is.
    co_return data.empty() ? map : data;
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// Takes the page fields from a non-empty `data` object or, failing that, from the reply itself.
// Entries that are no object, are empty or have no id are dropped, and a missing list gives no
// candidates rather than an error.
ApiService::CSConversationSearchResult ApiService::readSearchReply(const json::value &body) {
  json::object page = asStringDynamicMap(body);
  if (json::object data = ApiService::memberMap(page, "data"); !data.empty()) page = std::move(data);
  CSConversationSearchResult out;
  if (const json::array *list = json::asArray(json::find(page, "list"))) {
    for (const json::value &element : *list) {
      const json::object *item = element.if_object();
      if (!item || item->empty()) continue;
      // The first non-blank id wins: with a blank `uid` and `user_id` 42, the result is 42 and
      // `id` is not used.
      const QString uid = firstNonEmptyString({textOf(*item, "uid"), textOf(*item, "user_id"), textOf(*item, "id")});
      // followCSConversationCandidate refuses a candidate without an id, so one is not offered.
      if (uid.isEmpty()) continue;
      json::object candidate = *item;
      // Stores the chosen id under `uid`, so every candidate returned has it there. The entry is
      // copied first because the list is read through a const pointer.
      candidate["uid"] = json::str(uid);
      out.candidates.append(std::move(candidate));
    }
  }
  out.hasMore = toBoolValue(json::find(page, "has_more"));
  // The backend's own offset is used, not the number of candidates kept: of 20 entries with 2
  // dropped only 18 remain, and counting those would ask for some entries twice.
  out.nextOffset = lenientInt(json::find(page, "next_offset"));
  return out;
}

QCoro::Task<ApiService::CSConversationSearchResult> ApiService::searchCSConversationCandidates(QString accountId,
                                                                                               QString keyword,
                                                                                               int offset) {
  const QString action = QStringLiteral("搜索用户失败");
  const QString account = accountId.trimmed();
  const QString words = keyword.trimmed();
  if (account.isEmpty() || words.isEmpty()) throw AppException(QStringLiteral("搜索参数不完整"));
  try {
    ApiRequest r;
    r.path = accountPath(account, QStringLiteral("search-users"));
    r.addQuery("keyword", words);
    r.addQuery("count", QStringLiteral("20"));
    // A negative offset is sent as 0. The next page is asked for with the `nextOffset` of the
    // previous result.
    r.addQuery("offset", QString::number(std::max(offset, 0)));
    HttpResponse reply = co_await send(std::move(r));
    co_return readSearchReply(reply.body);
  } catch (const HttpFailure &failure) {
    // A cancelled search is rethrown with its type, so the caller can tell it from one that
    // failed. Other HTTP failures become an AppException with a readable message.
    if (failure.kind() == HttpFailureKind::cancel) throw;
    throw AppException(resolveHttpFailureMessage(failure, action));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// Accepts a raw backend entry as well as a candidate from readSearchReply, because the id is
// looked up under the same three names in the same order.
QCoro::Task<ApiService::CSConversationCandidateFollowResult> ApiService::followCSConversationCandidate(
    QString accountId, json::object candidate) {
  const QString action = QStringLiteral("关注用户失败");
  const QString account = accountId.trimmed();
  const QString uid =
      firstNonEmptyString({textOf(candidate, "uid"), textOf(candidate, "user_id"), textOf(candidate, "id")});
  if (account.isEmpty() || uid.isEmpty()) throw AppException(QStringLiteral("关注参数不完整"));
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = accountPath(account, QStringLiteral("follow"));
    json::object body;
    body["target_user_id"] = json::str(uid);
    // Each key is sent even when the candidate lacks it; a missing text goes out as an empty
    // string.
    for (const char *key : {"sec_uid", "unique_id", "nickname", "avatar"})
      body[key] = json::str(textOf(candidate, key));
    for (const char *key : {"follower_count", "following_count", "aweme_count", "total_favorited"}) {
      body[key] = lenientInt(json::find(candidate, key));
    }
    body["signature"] = json::str(textOf(candidate, "signature"));
    body["region"] = json::str(textOf(candidate, "region"));
    body["verification_type"] = lenientInt(json::find(candidate, "verification_type"));
    r.json = std::move(body);
    HttpResponse reply = co_await send(std::move(r));
    json::object map = asStringDynamicMap(reply.body);
    json::object data = ApiService::memberMap(map, "data");
    // Refers to one of two locals without copying, so both have to stay unchanged while `source`
    // is read.
    const json::object &source = data.empty() ? map : data;
    CSConversationCandidateFollowResult out;
    out.alreadyFollowing = toBoolValue(json::find(source, "already_following"));
    out.followerRelation = ApiService::memberMap(source, "follower_relation");
    co_return out;
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// Has no try block, so a failure of send reaches the caller in its own type instead of as one made
// by standardFailure. Nor is a reply without usable `data` refused.
QCoro::Task<json::object> ApiService::checkCSRecipientDMPermission(QString accountId, QString toUserId) {
  const QString account = accountId.trimmed();
  const QString user = toUserId.trimmed();
  if (account.isEmpty() || user.isEmpty()) throw AppException(QStringLiteral("私信权限预检参数不完整"));
  ApiRequest r;
  r.path = accountPath(account, QStringLiteral("dm-permission"));
  r.addQuery("to_user_id", user);
  HttpResponse reply = co_await send(std::move(r));
  co_return ApiService::memberMap(asStringDynamicMap(reply.body), "data");
}
