// Side panels: the operator's quick replies, the review of AI auto-reply drafts, and the
// contact card of a conversation (saved with optimistic versioning).
#include <cmath>

#include "core/json/bounded_reader.h"
#include "core/models/ai_auto_reply.h"
#include "core/services/api_service.h"
#include "core/utils/logging.h"

namespace {

// Shared by every quick-reply request here: all of their paths start from it through
// quickReplyPath.
const QString kQuickReplies = QStringLiteral("quick-replies");

// Appends `rest` after the two fixed segments: {"7", "used"} gives cs-workstation, quick-replies,
// 7, used. Without `rest` it is the collection, used to list and to create. `rest` is not passed
// through pathSegment here, so callers give numbers made by QString::number or fixed words.
QString quickReplyPath(const QStringList &rest = {}) {
  return http_path::join(QStringList{QStringLiteral("cs-workstation"), kQuickReplies} + rest);
}

// `operation` goes in as it stands, so it has to be a fixed word such as "approve-send" or
// "reject".
QString aiRunPath(qint64 runId, const QString &operation) {
  return http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("ai-auto-reply"),
                          QStringLiteral("runs"), http_path::pathSegment(QString::number(runId)), operation});
}

// The conversation id is outside text and therefore goes through pathSegment. The account is not
// part of the path: reading sends it as a query field, saving as a body field.
QString contactCardPath(const QString &conversation) {
  return http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("conversations"),
                          http_path::pathSegment(conversation), QStringLiteral("contact-card")});
}

// The review's lists are read bounded: a page keeps at most kAIRunsKept runs and
// kAIRunBytesKept bytes of them (the pages asked for hold 20 at most), each text at most what
// a run record keeps of it and a little more, so that the record still sees it was cut. A
// page of tens of megabytes costs its bytes while it is read, never a tree of every run in
// it; what was left out is logged.
constexpr qsizetype kAIRunsKept = 100;
constexpr qsizetype kAIRunBytesKept = 4 * 1024 * 1024;
// UTF-8 spends at most 3 bytes on one UTF-16 unit, so 4 bytes per unit plus 8 always reaches past
// the limit. Were the limit 100 units, 408 bytes would still hold 136 three-byte characters,
// enough to show that the text was too long.
constexpr qsizetype kAIRunTextBytes = AIRunRecord::kMaxTextUnits * 4 + 8;

// Makes the body reader that a request takes as `readBody`. `lists` names the arrays to bound by
// dotted path, "data" or "data.recent_runs". The lambda owns its copy of `lists` but keeps only
// the pointer `what`, which must outlive the request; string literals do.
std::function<json::value(const QByteArray &, const QByteArray &)> boundedRunsReader(const char *what,
                                                                                     QStringList lists) {
  return [what, lists = std::move(lists)](const QByteArray &bytes, const QByteArray &contentType) {
    // A declared type without "json" in it goes to the ordinary decoder. A missing type is still
    // tried as JSON, and "Application/JSON; charset=utf-8" counts because the test is a
    // lower-cased substring match.
    const bool saysJson = contentType.toLower().contains("json");
    if (!saysJson && !contentType.isEmpty()) return HttpClient::decodeBody(bytes, contentType);
    json::BoundedLimits limits;
    limits.lists = lists;
    limits.maxElements = kAIRunsKept;
    limits.maxListBytes = kAIRunBytesKept;
    limits.maxTextBytes = kAIRunTextBytes;
    // When the bounded read gives nothing, the same bytes go to the ordinary decoder, so such a
    // body ends as it would without bounds.
    std::optional<json::BoundedRead> read = json::readBounded(bytes, limits);
    if (!read) return HttpClient::decodeBody(bytes, contentType);
    // A reply that fitted leaves no log line. The size is rounded up to whole KB: 2049 bytes are
    // logged as 3.
    if (!read->cuts.isEmpty() || read->textsCut > 0) {
      qCWarning(lcApi).noquote() << QStringLiteral("%1: reply of %2 KB cut to bounds: %3")
                                        .arg(QLatin1String(what))
                                        .arg((bytes.size() + 1023) / 1024)
                                        .arg(read->summary());
    }
    // The value is a member of `read`, not a local of its own, so without std::move the whole tree
    // would be copied on return.
    return std::move(read->value);
  };
}

// `code`, trimmed and lower-cased, is "success".
bool isSuccess(const json::object &reply) {
  // An absent or null `code` is not success, and textForm is not asked about a null.
  const json::value *code = json::find(reply, "code");
  return code && !code->is_null() && ApiService::textForm(*code).trimmed().toLower() == QLatin1String("success");
}

// The refusal of a reply without success: `message`, else `error`, else the action text.
AppException refusal(const json::object &reply, const QString &action) {
  // Only builds the exception. The callers throw it inside their try block, so a refusal passes
  // through standardFailure with the action text, just as a failed request does.
  return AppException(ApiService::backendErrorText(reply).value_or(action));
}

// A missing `data` becomes an empty object, so a success reply without data is no error for the
// callers that use this.
json::object dataMap(const json::object &reply) {
  const json::value *data = json::find(reply, "data");
  return data ? ApiService::asStringDynamicMap(*data) : json::object();
}

// Writes only the fields that are set. A set field goes out even when it is empty, false or 0,
// while an unset one leaves no key, which lets an update name just what it changes.
json::object quickReplyBody(const ApiService::CSQuickReplyUpdate &u) {
  json::object body;
  if (u.title) body["title"] = json::str(*u.title);
  if (u.content) body["content"] = json::str(*u.content);
  if (u.category) body["category"] = json::str(*u.category);
  if (u.language) body["language"] = json::str(*u.language);
  if (u.isActive) body["is_active"] = *u.isActive;
  if (u.sortOrder) body["sort_order"] = *u.sortOrder;
  return body;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Quick replies
// ---------------------------------------------------------------------------------------

QCoro::Task<json::object> ApiService::getCSQuickReplies() {
  const QString action = QStringLiteral("获取快捷回复失败");
  try {
    ApiRequest r;
    r.path = quickReplyPath();
    r.addQuery("category", QStringLiteral("all"));
    r.addQuery("active_only", QStringLiteral("true"));
    r.addQuery("page", QStringLiteral("1"));
    // This one request for page 1 is the whole load; no later page is asked for.
    r.addQuery("page_size", QStringLiteral("200"));
    HttpResponse reply = co_await send(std::move(r));
    const json::object map = ensureResponseMap(reply.body, action);
    // On success an object under `data` is the result. When `data` is missing or of another kind,
    // control falls to the `list` test below instead of refusing at once.
    if (isSuccess(map)) {
      if (const json::object *data = json::asObject(json::find(map, "data"))) co_return *data;
    }
    // A top-level `list` is accepted whatever `code` says, and the whole reply is returned, not
    // the bare list.
    if (json::asArray(json::find(map, "list"))) co_return map;
    throw refusal(map, action);
  } catch (...) {
    // Catches the refusal thrown above as well as what send throws, so the caller sees both in the
    // form standardFailure gives them.
    throw standardFailure(std::current_exception(), action);
  }
}

// Every argument fills its field, so all six keys are sent. Returns the reply's `data`, or an
// empty map when a success reply has none.
QCoro::Task<json::object> ApiService::createCSQuickReply(QString category, QString content, bool isActive,
                                                         QString language, int sortOrder, QString title) {
  const QString action = QStringLiteral("创建快捷回复失败");
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = quickReplyPath();
    // The values are matched to the fields of CSQuickReplyUpdate by position. Four of them are
    // strings, so a swapped pair would compile and land under the wrong keys.
    r.json = quickReplyBody({category, content, isActive, language, sortOrder, title});
    HttpResponse reply = co_await send(std::move(r));
    const json::object map = ensureResponseMap(reply.body, action);
    if (!isSuccess(map)) throw refusal(map, action);
    co_return dataMap(map);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// Both argument checks stand before the try, so their messages reach the caller unchanged by
// standardFailure and no request is made.
QCoro::Task<json::object> ApiService::updateCSQuickReply(qint64 id, CSQuickReplyUpdate update) {
  const QString action = QStringLiteral("更新快捷回复失败");
  if (id < 1) throw AppException(action + QStringLiteral(": id 无效"));
  json::object body = quickReplyBody(update);
  // An update with no field set yields an empty body and is refused here rather than sent as a PUT
  // that changes nothing.
  if (body.empty()) throw AppException(action + QStringLiteral(": 没有可更新字段"));
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = quickReplyPath({QString::number(id)});
    r.json = std::move(body);
    HttpResponse reply = co_await send(std::move(r));
    const json::object map = ensureResponseMap(reply.body, action);
    if (!isSuccess(map)) throw refusal(map, action);
    co_return dataMap(map);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// The reply body is not looked at: once send returns without throwing, the deletion counts as
// done.
QCoro::Task<void> ApiService::deleteCSQuickReply(qint64 id) {
  const QString action = QStringLiteral("删除快捷回复失败");
  if (id < 1) throw AppException(action + QStringLiteral(": id 无效"));
  try {
    ApiRequest r;
    r.method = "DELETE";
    r.path = quickReplyPath({QString::number(id)});
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// Ends normally in every case: an id below 1 returns without a request and a failed request is
// swallowed. Callers can await it without a try block of their own.
QCoro::Task<void> ApiService::markCSQuickReplyUsed(qint64 id) {
  if (id < 1) co_return;
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = quickReplyPath({QString::number(id), QStringLiteral("used")});
    co_await send(std::move(r));
  } catch (...) {
    // A lost use report changes nothing the operator sees.
  }
}

// Returns how many replies the backend says it changed. An empty id list returns 0 without a
// request.
QCoro::Task<qint64> ApiService::batchUpdateCSQuickReplyStatus(QList<qint64> ids, bool isActive) {
  const QString action = QStringLiteral("批量更新快捷回复状态失败");
  if (ids.isEmpty()) co_return 0;
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = quickReplyPath({QStringLiteral("batch-status")});
    json::array list;
    // std::as_const keeps the range loop from detaching the implicitly shared list.
    for (qint64 id : std::as_const(ids)) list.push_back(id);
    r.json = json::object{{"ids", std::move(list)}, {"is_active", isActive}};
    HttpResponse reply = co_await send(std::move(r));
    const json::object map = ensureResponseMap(reply.body, action);
    if (!isSuccess(map)) throw refusal(map, action);
    const json::object data = dataMap(map);
    // The count may arrive as a signed, unsigned or floating number; 3.9 becomes 3. When it is
    // absent or not a number the result is 0 although the call succeeded, so 0 does not mean
    // failure.
    const json::value *affected = json::find(data, "affected");
    if (!affected) co_return 0;
    if (affected->is_int64()) co_return affected->get_int64();
    if (affected->is_uint64()) co_return qint64(affected->get_uint64());
    // Converting NaN or infinity to an integer is undefined, so only finite values get to the
    // cast.
    if (affected->is_double() && std::isfinite(affected->get_double()))
      co_return qint64(std::trunc(affected->get_double()));
    co_return 0;
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// ---------------------------------------------------------------------------------------
// AI auto-reply review
// ---------------------------------------------------------------------------------------

QCoro::Task<json::object> ApiService::getCSAIAutoReplyRuntimeSummary(std::optional<QString> accountId) {
  const QString action = QStringLiteral("获取 AI 自动回复总览失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/chat/ai-auto-reply/runtime-summary");
    // A blank account counts as none and the parameter is left out. The trimmed text serves only
    // this test; the id is sent as it was given.
    if (accountId && !accountId->trimmed().isEmpty()) r.addQuery("account_id", *accountId);
    // Here the runs sit inside the `data` object, hence the dotted path. The reader has to be set
    // before the request is moved into send.
    r.readBody = boundedRunsReader("ai-auto-reply runtime-summary", {QStringLiteral("data.recent_runs")});
    HttpResponse reply = co_await send(std::move(r));
    co_return dataMap(ensureResponseMap(std::move(reply.body), action));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::getCSAIAutoReplyPendingRuns(std::optional<QString> accountId, int pageSize,
                                                                  std::optional<QString> conversationId) {
  const QString action = QStringLiteral("获取待审核 AI 建议失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/chat/ai-auto-reply/runs/pending");
    if (accountId && !accountId->trimmed().isEmpty()) r.addQuery("account_id", *accountId);
    if (conversationId && !conversationId->trimmed().isEmpty()) r.addQuery("conversation_id", *conversationId);
    r.addQuery("page", QStringLiteral("1"));
    // The size goes out as given, while the reader keeps at most kAIRunsKept runs: asking for 150
    // can yield no more than 100.
    r.addQuery("page_size", QString::number(pageSize));
    r.readBody = boundedRunsReader("ai-auto-reply runs/pending", {QStringLiteral("data")});
    HttpResponse reply = co_await send(std::move(r));
    // Moved and kept non-const so that the run array can be moved out below instead of copied.
    json::object map = ensureResponseMap(std::move(reply.body), action);
    json::object out;
    json::value *data = map.if_contains("data");
    // The result always has both keys, `data` as an array and `pagination` as an object. A missing
    // or non-array `data` becomes an empty array, so callers need no check for the keys.
    out["data"] = data && data->is_array() ? std::move(data->as_array()) : json::array();
    const json::value *pagination = json::find(map, "pagination");
    out["pagination"] = pagination ? asStringDynamicMap(*pagination) : json::object();
    co_return out;
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// `final_text` is always sent, trimmed, and `review_note` only when it is not blank. Returning
// without an exception is the only sign of success; the reply body is not read.
QCoro::Task<void> ApiService::approveCSAIAutoReplyRun(QString finalText, QString reviewNote, qint64 runId) {
  const QString action = QStringLiteral("采纳 AI 建议失败");
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = aiRunPath(runId, QStringLiteral("approve-send"));
    json::object body;
    body["final_text"] = json::str(finalText.trimmed());
    if (const QString note = reviewNote.trimmed(); !note.isEmpty()) body["review_note"] = json::str(note);
    r.json = std::move(body);
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// A blank note is left out, so a rejection without a reason sends an empty JSON object as its
// body.
QCoro::Task<void> ApiService::rejectCSAIAutoReplyRun(QString reviewNote, qint64 runId) {
  const QString action = QStringLiteral("驳回 AI 建议失败");
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = aiRunPath(runId, QStringLiteral("reject"));
    json::object body;
    if (const QString note = reviewNote.trimmed(); !note.isEmpty()) body["review_note"] = json::str(note);
    r.json = std::move(body);
    co_await send(std::move(r));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// ---------------------------------------------------------------------------------------
// Contact cards
// ---------------------------------------------------------------------------------------

QCoro::Task<json::object> ApiService::getConversationContactCard(QString accountId, QString conversationId) {
  const QString action = QStringLiteral("获取名片失败");
  const QString account = accountId.trimmed(), conversation = conversationId.trimmed();
  // Checked on the trimmed texts that are then sent. A blank conversation would leave the path
  // without its id segment.
  if (account.isEmpty() || conversation.isEmpty())
    throw AppException(action + QStringLiteral(": 会话或账号参数不能为空"));
  try {
    ApiRequest r;
    r.path = contactCardPath(conversation);
    r.addQuery("account_id", account);
    HttpResponse reply = co_await send(std::move(r));
    // Returns the whole reply map, not just its `data` as the quick-reply methods do.
    co_return ensureResponseMap(reply.body, action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// `version` tells the backend which state of the card the draft was based on. When it answers 409
// with its `latest` card, the caller gets that card in a ConversationContactCardConflictException;
// other failures arrive as ordinary errors.
QCoro::Task<json::object> ApiService::saveConversationContactCard(QString accountId, QString conversationId,
                                                                  json::object draft, qint64 version) {
  const QString action = QStringLiteral("保存名片失败");
  const QString account = accountId.trimmed(), conversation = conversationId.trimmed();
  if (account.isEmpty() || conversation.isEmpty())
    throw AppException(action + QStringLiteral(": 会话或账号参数不能为空"));
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = contactCardPath(conversation);
    json::object body;
    body["account_id"] = json::str(account);
    // A negative version is sent as 0, so -1 and 0 look the same to the backend.
    body["version"] = version < 0 ? 0 : version;
    // The draft is written last, so a draft key named `account_id` or `version` replaces the value
    // set above. The values are moved out, which is fine because `draft` is this call's own copy.
    for (auto &entry : draft) body[entry.key()] = std::move(entry.value());
    r.json = std::move(body);
    HttpResponse reply = co_await send(std::move(r));
    co_return ensureResponseMap(reply.body, action);
  } catch (const HttpFailure &failure) {
    // A conflict needs all three: status 409, a reply object, and an object under `latest`. A 409
    // without the card falls through to the plain message below.
    if (failure.status() == 409 && failure.response()) {
      if (const json::object *body = failure.response()->map()) {
        if (const json::object *latest = json::asObject(json::find(*body, "latest"))) {
          // An exception thrown inside a handler is not caught by the catch (...) beside it, so
          // this type reaches the caller intact.
          throw ConversationContactCardConflictException(*latest);
        }
      }
    }
    throw AppException(resolveHttpFailureMessage(failure, action));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}
