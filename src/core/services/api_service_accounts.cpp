// The operator's managed TikTok accounts, the statistics overview, the workstation's
// runtime configuration and the backend's AI translation.
#include <QPointer>
#include <QRegularExpression>

#include "core/services/api_service.h"
#include "core/utils/logging.h"

namespace {

// An integer read the tolerant way: integers unchanged, reals truncated, texts parsed;
// anything else 0.
qint64 looseInt(const json::value *v) {
  // A null pointer reads as 0, so callers can pass the result of json::find straight in without
  // first testing whether the key exists.
  if (!v) return 0;
  if (v->is_int64()) return v->get_int64();
  // The cap comes before the cast: 18446744073709551615 becomes 9223372036854775807. Cast directly
  // it would turn into -1, and applyAccountPage would take such a total for a missing one.
  if (v->is_uint64()) return qint64(std::min<quint64>(v->get_uint64(), quint64(std::numeric_limits<qint64>::max())));
  if (v->is_double()) {
    const double d = v->get_double();
    return std::isfinite(d) ? qint64(d) : 0;
  }
  if (const auto *s = v->if_string()) {
    bool ok = false;
    // The whole trimmed text must be a decimal integer: " 42 " gives 42, but "42.5" fails to parse
    // and gives 0, although the JSON number 42.5 gives 42.
    const qint64 n = json::toQString(*s).trimmed().toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Account list
// ---------------------------------------------------------------------------------------

bool ApiService::applyAccountPage(AccountPageState &state, json::object &reply, int page) {
  // Merges one reply into state and returns true when paging is finished, false when the caller
  // should request page + 1. The reply is consumed: its items are moved into state.collected, so
  // it must not be read for account data afterwards.
  const QString fallback = QStringLiteral("获取账号列表失败");
  // The code is checked before state is touched, so a refused page adds nothing. The backend's own
  // text is preferred; a missing or blank one is replaced by the fallback.
  if (!isStrictSuccessCode(reply)) {
    const std::optional<QString> text = backendErrorText(reply);
    throw AppException(text && !text->trimmed().isEmpty() ? *text : fallback);
  }
  json::array items;
  // A missing or null data member counts as an empty page and ends the paging below, while data of
  // another type is an error.
  if (auto it = reply.find("data"); it != reply.end() && !it->value().is_null()) {
    json::array *data = it->value().if_array();
    if (!data) throw AppException(QStringLiteral("账号列表 data 字段格式无效"));
    items = std::move(*data);  // steals the page's storage: no copy
  }
  // Two counts are kept on purpose: pageItems is what the backend delivered, appended is what
  // survived the duplicate check. The stop conditions below need both.
  const qsizetype pageItems = qsizetype(items.size());
  int appended = 0;
  state.collected.reserve(state.collected.size() + items.size());
  for (json::value &item : items) {
    QString key;
    if (const json::object *map = item.if_object()) {
      const json::value *id = json::find(*map, "id");
      if (id && !id->is_null()) key = textForm(*id).trimmed();
    }
    // Items that are not objects, or whose id is missing, null or blank, leave key empty. They
    // skip the duplicate check and are kept, since nothing identifies them.
    if (!key.isEmpty()) {
      // seenIds lives in state, so repeats are caught across pages as well as within one, and the
      // first copy wins. This happens, for example, when an account slides from page 1 to page 2
      // between two requests.
      if (state.seenIds.contains(key)) continue;
      state.seenIds.insert(key);
    }
    state.collected.push_back(std::move(item));
    ++appended;
  }

  const json::object *pagination = json::asObject(json::find(reply, "pagination"));
  qint64 total = pagination ? looseInt(json::find(*pagination, "total")) : 0;
  // Without a usable total, the number collected so far stands in for it, which makes the total
  // check below succeed at once. A first page of 50 items without pagination gives total = 50, and
  // 50 >= 50 ends the paging after one request.
  if (total < 1) total = qint64(state.collected.size());
  qint64 declaredSize = pagination ? looseInt(json::find(*pagination, "page_size")) : 0;
  // The declared size feeds only the log message further down. Falling back to pageItems makes
  // that comparison false, so nothing is logged when no size was declared.
  if (declaredSize < 1) declaredSize = pageItems;

  // An empty page ends the paging whatever total says; otherwise a total higher than the backend
  // can deliver would keep requests going up to the page limit.
  if (pageItems == 0) return true;
  // Covers a backend that keeps answering with the same page: the second copy holds only known
  // ids, appended stays 0 and the loop ends.
  if (appended == 0) {
    qCDebug(lcApi).noquote() << QStringLiteral("账号分页第 %1 页没有新增账号，停止继续翻页").arg(page);
    return true;
  }
  // With total = 120 and pages of 50, the counts 50 and 100 continue and 120 stops. Dropped
  // duplicates do not count, so a list with repeats may need one more request, which then ends on
  // one of the two checks above.
  if (qint64(state.collected.size()) >= total) return true;
  // Reaching the limit is not an error: the caller receives what has been collected up to and
  // including this page.
  if (page >= kAccountPageLimit) {
    qCDebug(lcApi).noquote() << QStringLiteral("账号分页超过 200 页保护上限，停止继续拉取");
    return true;
  }
  // A short page is logged but does not end the paging. If page_size says 100, 80 items arrive and
  // total is 150, the next page is still requested.
  if (declaredSize > 0 && pageItems < declaredSize) {
    qCDebug(lcApi).noquote() << QStringLiteral(
                                    "账号分页第 %1 页实际返回 %2 条，小于声明 page_size=%3；继续按 total 翻页")
                                    .arg(page)
                                    .arg(pageItems)
                                    .arg(declaredSize);
  }
  return false;
}

QCoro::Task<json::array> ApiService::getAccounts() {
  const QString action = QStringLiteral("获取账号列表失败");
  try {
    // The state belongs to this call, so overlapping calls do not mix their pages. If a later page
    // fails, the pages already collected are dropped with it and the caller gets an exception, not
    // a partial list.
    AccountPageState state;
    for (int page = 1;; ++page) {
      ApiRequest r;
      r.path = QStringLiteral("/cs-workstation/tiktok-account-list");
      r.query = {{QStringLiteral("page"), QString::number(page)},
                 {QStringLiteral("page_size"), QString::number(kAccountPageSize)}};
      HttpResponse reply = co_await send(std::move(r));
      json::object *map = reply.body.if_object();
      if (!map) throw AppException(action);
      // map points into reply.body, which stays alive for the whole iteration; applyAccountPage
      // moves the items out before the reply is destroyed.
      if (applyAccountPage(state, *map, page)) co_return std::move(state.collected);
    }
  } catch (...) {
    // Every failure, HTTP failures included, carries the action text and its own text.
    try {
      // Rethrowing inside a nested try gives access to the exception as std::exception. Anything
      // not derived from it leaves this method unchanged.
      std::rethrow_exception(std::current_exception());
    } catch (const std::exception &e) {
      throw AppException(action + QStringLiteral(": ") + failureText(e));
    }
  }
}

// ---------------------------------------------------------------------------------------
// Account writes
// ---------------------------------------------------------------------------------------

QCoro::Task<void> ApiService::updateAccountPin(QString accountId, bool pinned) {
  const QString fallback = QStringLiteral("更新账号顶置状态失败");
  try {
    ApiRequest r;
    r.method = "PUT";
    r.path = http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("accounts"),
                              http_path::pathSegment(accountId), QStringLiteral("pin")});
    // The body names the wanted state instead of asking for a toggle, so repeating the call asks
    // for the same result.
    r.json = json::object{{"is_pinned", pinned}};
    const HttpResponse reply = co_await send(std::move(r));
    // The reply is checked inside the try block, so a refusal in the body takes the same route
    // through inlineFailure as a failed request.
    ApiService::checkWriteReply(reply, fallback);
  } catch (...) {
    throw inlineFailure(std::current_exception(), fallback, QStringLiteral("网络连接失败"));
  }
}

QCoro::Task<void> ApiService::updateAccountOrder(QStringList accountIds) {
  const QString fallback = QStringLiteral("更新账号排序失败");
  try {
    json::array ids;
    ids.reserve(size_t(accountIds.size()));
    // The position in the array is the information being sent, so the ids go out in the given
    // order, as texts, without trimming or removing repeats. std::as_const keeps the loop from
    // detaching the Qt list.
    for (const QString &id : std::as_const(accountIds)) ids.push_back(json::str(id));
    ApiRequest r;
    r.method = "PUT";
    r.path = QStringLiteral("/cs-workstation/accounts/order");
    r.json = json::object{{"account_ids", std::move(ids)}};
    const HttpResponse reply = co_await send(std::move(r));
    ApiService::checkWriteReply(reply, fallback);
  } catch (...) {
    throw inlineFailure(std::current_exception(), fallback, QStringLiteral("网络连接失败"));
  }
}

QCoro::Task<void> ApiService::updateAccountProfiles(QList<qint64> accountIds) {
  const QString action = QStringLiteral("更新账号资料失败");
  // Thrown before the try block, so this text, which already carries the action, does not pass
  // through standardFailure.
  if (accountIds.isEmpty()) throw AppException(action + QStringLiteral(": 账号ID不能为空"));
  try {
    json::array ids;
    for (qint64 id : std::as_const(accountIds)) ids.push_back(id);
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/tiktok/api/online/user/update");
    // The request body is the bare array, for example [11,22], not an object with a named member
    // as in updateAccountOrder.
    r.json = std::move(ids);
    const HttpResponse reply = co_await send(std::move(r));
    const json::object map = ensureResponseMap(reply.body, action);
    // An explicit refusal must be looked for first, because the tests below are lenient and could
    // accept the same body on the strength of its message.
    if (const std::optional<QString> refusal = bodyRefusal(map)) {
      throw AppException(refusal->trimmed().isEmpty() ? action : *refusal);
    }
    if (isBroadSuccessCode(map)) co_return;
    const json::value *message = json::find(map, "message");
    // When the code is not recognised as success, HTTP 200 with a non-null message is enough. The
    // message's content is not examined here.
    if (reply.status == 200 && message && !message->is_null()) co_return;
    const std::optional<QString> text = backendErrorText(map);
    throw AppException(text && !text->trimmed().isEmpty() ? *text : action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::batchUpdateTikTokAccountProfile(QString accountId, json::array updates) {
  const QString action = QStringLiteral("编辑账号资料失败");
  const QString id = accountId.trimmed();
  if (id.isEmpty()) throw AppException(action + QStringLiteral(": 账号ID不能为空"));
  if (updates.empty()) throw AppException(action + QStringLiteral(": 没有需要更新的内容"));
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = http_path::join(
        {QStringLiteral("accounts"), http_path::pathSegment(id), QStringLiteral("profile"), QStringLiteral("batch")});
    r.json = json::object{{"updates", std::move(updates)}};
    const HttpResponse reply = co_await send(std::move(r));
    co_return ensureResponseMap(reply.body, action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::uploadTikTokAccountAvatar(QString accountId, QString filePath) {
  const QString action = QStringLiteral("上传账号头像失败");
  const QString id = accountId.trimmed();
  if (id.isEmpty()) throw AppException(action + QStringLiteral(": 账号ID不能为空"));
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = http_path::join({QStringLiteral("accounts"), http_path::pathSegment(id), QStringLiteral("avatar")});
    r.media = true;
    // The field carries the path and the file name; this method does not open the file itself.
    r.multipart.append(ApiMultipartField{QStringLiteral("file"), {}, filePath, fileNameOfPath(filePath), {}});
    const HttpResponse reply = co_await send(std::move(r));
    co_return ensureResponseMap(reply.body, action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// ---------------------------------------------------------------------------------------
// Statistics, runtime configuration
// ---------------------------------------------------------------------------------------

QCoro::Task<json::object> ApiService::getCSStatisticsOverview(int rangeDays) {
  const QString action = QStringLiteral("获取统计总览失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/statistics/overview");
    // Out-of-range requests are adjusted silently: 0 becomes 1 and 90 becomes 30, so a caller must
    // not assume that the answer covers the days it asked for.
    r.query = {{QStringLiteral("range_days"), QString::number(std::clamp(rangeDays, 1, 30))}};
    HttpResponse reply = co_await send(std::move(r));
    json::object *map = reply.body.if_object();
    if (!map) throw AppException(QStringLiteral("统计总览响应格式无效"));
    // contains is tested first because operator[] on a JSON object inserts a null member when the
    // key is missing. Without a data object the reply is treated as a failure.
    if (json::object *data = map->contains("data") ? (*map)["data"].if_object() : nullptr) {
      co_return std::move(*data);
    }
    const std::optional<QString> text = backendErrorText(*map);
    throw AppException(text && !text->trimmed().isEmpty() ? *text : action);
  } catch (...) {
    try {
      std::rethrow_exception(std::current_exception());
    } catch (const std::exception &e) {
      throw AppException(action + QStringLiteral(": ") + failureText(e));
    }
  }
}

QCoro::Task<json::object> ApiService::getCSWorkstationRuntimeConfig() {
  const QString action = QStringLiteral("获取运行时配置失败");
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/runtime-config");
    HttpResponse reply = co_await send(std::move(r));
    json::object map = asStringDynamicMap(reply.body);
    // Both shapes are accepted: {"data":{"a":1}} and {"a":1} each yield {"a":1}. If data is
    // present but not an object, the whole map is returned with it.
    if (json::object *data = map.contains("data") ? map["data"].if_object() : nullptr) co_return std::move(*data);
    co_return map;
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

// ---------------------------------------------------------------------------------------
// AI translation
// ---------------------------------------------------------------------------------------

QString ApiService::aiTranslationPrompt(const QString &sourceLabel, const QString &text, const QString &targetLabel) {
  // The parts are joined with + and not with arg(), so a "%1" inside the customer's text stays as
  // it is. The text comes last, after its heading, with the rules ahead of it.
  return QStringLiteral("你是 TikTok 跨境客服工作台中的专业翻译助手。\n") +
         QStringLiteral("请将下面的客户沟通文本从“") + sourceLabel + QStringLiteral("”翻译成“") + targetLabel +
         QStringLiteral("”。\n\n") + QStringLiteral("要求：\n") +
         QStringLiteral("1. 只输出译文，不要解释、不要补充说明、不要添加引号。\n") +
         QStringLiteral("2. 保留订单号、链接、金额、品牌名、用户名、表情符号和换行。\n") +
         QStringLiteral("3. 语气自然、礼貌、适合客服沟通。\n") +
         QStringLiteral("4. 如果原文已经是目标语言，请直接返回原文。\n\n") + QStringLiteral("待翻译文本：\n") + text +
         QStringLiteral("\n");
}

QString ApiService::sanitizeAITranslation(const QString &content) {
  static const QRegularExpression openingFence(QStringLiteral("^```[a-zA-Z]*\\s*"));
  static const QRegularExpression closingFence(QStringLiteral("\\s*```$"));
  QString out = content.trimmed();
  // The closing fence is removed only if the text also opened with one. "```text\nHello\n```"
  // loses the marker, the language tag and the line breaks around it, leaving "Hello".
  if (out.startsWith(QLatin1String("```"))) {
    out.remove(openingFence);
    out.remove(closingFence);
  }
  // The size test matters for a lone quote character, which both starts and ends with itself and
  // would otherwise be stripped to nothing.
  const bool straight = out.size() >= 2 && out.startsWith(QLatin1Char('"')) && out.endsWith(QLatin1Char('"'));
  const bool curly = out.size() >= 2 && out.startsWith(QChar(0x201C)) && out.endsWith(QChar(0x201D));
  // One matching outer pair is removed; a straight quote paired with a curly one stays.
  if (straight || curly) out = out.mid(1, out.size() - 2).trimmed();
  return out.trimmed();
}

QCoro::Task<QString> ApiService::generateAITranslation(QString sourceLanguageLabel, QString text,
                                                       QString targetLanguageLabel) {
  const QString action = QStringLiteral("AI 翻译失败");
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) throw AppException(action + QStringLiteral(": 翻译内容不能为空"));
  try {
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/ai/generate-text");
    r.json = json::object{{"prompt", json::str(aiTranslationPrompt(sourceLanguageLabel, trimmed, targetLanguageLabel))},
                          {"max_tokens", 1200},
                          {"temperature", 0.2}};
    const HttpResponse reply = co_await send(std::move(r));
    const json::object map = ensureResponseMap(reply.body, action);
    const json::value *content = json::find(map, "content");
    // A missing, null or blank content all end up as an empty string and so share the error below.
    const QString contentText = content && !content->is_null() ? textForm(*content).trimmed() : QString();
    if (contentText.isEmpty()) throw AppException(action + QStringLiteral(": 服务端未返回译文"));
    co_return sanitizeAITranslation(contentText);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}
