// Message history: a conversation's pages (with the compatibility path), an account's
// recent messages, TikTok-side message sources with the direct-route retry, interaction
// records and the public profile of a TikTok user.
#include <QPointer>
#include <QRegularExpression>
#include <cmath>

#include "core/services/api_service.h"
#include "core/utils/logging.h"

namespace {

// Used by the fetching methods as well as by `readHistoryReply`, which throws the matching text
// when a reply carries no error of its own.
const QString kHistoryAction = QStringLiteral("获取消息历史失败");
const QString kRecentAction = QStringLiteral("获取账号最近消息失败");

// Moves the object out instead of copying it, so the source value must not be read afterwards. Any
// other kind of value gives an empty map rather than a failure.
json::object toMap(json::value &&v) {
  if (json::object *map = v.if_object()) return std::move(*map);
  return {};
}

// Gives the reply map of a request whose body must be an object, else fails with `formatText`.
json::object replyMapOr(HttpResponse &&reply, const QString &formatText) {
  // The check has to come first, because `get_object` is only meant for a value that holds an
  // object.
  if (!reply.isMap()) throw AppException(formatText);
  return std::move(reply.body.get_object());
}

// Treats a missing member and a JSON null alike, as empty text, so the result of `json::find` can
// be passed in unchecked.
QString text(const json::value *v) {
  if (!v || v->is_null()) return {};
  return ApiService::textForm(*v);
}

// Accepts a wrapped reply (success code plus `data`) or a flat one, in that order, and returns the
// object that holds the messages. `recent` chooses the error texts and which member, besides
// `messages`, marks a flat reply.
json::object readHistoryReply(const json::value &body, bool recent) {
  const json::object *reply = body.if_object();
  if (!reply)
    throw AppException(recent ? QStringLiteral("账号最近消息响应格式无效") : QStringLiteral("消息列表响应格式无效"));
  if (ApiService::isStrictSuccessCode(*reply)) {
    if (const json::object *data = json::asObject(json::find(*reply, "data"))) return *data;
  }
  // A top-level `messages` array is enough, whatever the code says; an empty array counts as well,
  // as a conversation without messages.
  if (json::asArray(json::find(*reply, "messages"))) return *reply;
  if (recent) {
    const json::value *count = json::find(*reply, "count");
    // Only null is ruled out, so `{"count": 0}` is a valid answer for an account with no recent
    // messages.
    if (count && !count->is_null()) return *reply;
  } else if (json::asObject(json::find(*reply, "pagination"))) {
    return *reply;
  }
  // Reached when no known shape matched, which includes a success code whose `data` is not an
  // object.
  const std::optional<QString> backend = ApiService::backendErrorText(*reply);
  throw AppException(backend ? *backend : (recent ? kRecentAction : kHistoryAction));
}

int clampLimit(int limit) {
  // Zero and negative limits mean the default: 0 and -5 give 80, 120 stays 120, and 500 is cut to
  // 200.
  if (limit < 1) return 80;
  return std::min(limit, 200);
}

// Recognises a storage key that no browser could load: `tos-abc/1` and `img/tos-abc/1` are keys.
// The scheme test comes first, so a full web address that merely contains `/tos-` is not taken for
// one. Case is ignored.
bool isTikTokImageKey(const QString &value) {
  const QString t = value.trimmed().toLower();
  if (t.isEmpty() || t.startsWith(QLatin1String("http://")) || t.startsWith(QLatin1String("https://"))) return false;
  return t.startsWith(QLatin1String("tos-")) || t.contains(QLatin1String("/tos-"));
}

QString firstWebAddress(const QString &text) {
  // `\S+` runs to the next whitespace and so takes closing quotes, brackets and commas along; the
  // loop below cuts them off again. The scheme is matched in lower case only.
  static const QRegularExpression pattern(QStringLiteral("https?://\\S+"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return {};
  QString url = m.captured(0);
  static const QString trailing = QStringLiteral(",;]})\"'");
  while (!url.isEmpty() && trailing.contains(url.back())) url.chop(1);
  url.replace(QStringLiteral("\\u0026"), QStringLiteral("&"));
  return url;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared by the message-side families
// ---------------------------------------------------------------------------------------

qint64 ApiService::lenientInt(const json::value *v) {
  if (!v || v->is_null()) return 0;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) return qint64(v->get_uint64());
  if (v->is_double()) {
    const double d = v->get_double();
    // Converting a double outside the 64-bit range to an integer is undefined, so NaN, infinities
    // and magnitudes above 9.2e18 (just below 2^63) give 0 first. Other fractions are cut towards
    // zero: 12.9 gives 12 and -12.9 gives -12.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return 0;
    return qint64(std::trunc(d));
  }
  bool ok = false;
  // Numbers sent as text are accepted, so " 42 " gives 42. Text such as "4.5" or "abc" fails to
  // parse and gives 0, which a caller cannot tell from a real zero.
  const qint64 n = textForm(*v).trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

// Adds two things to `sendWithDirectRetry`: the reply must be an object, and failures come out
// under `prefix`. Callers can therefore await it without a handler of their own, but they must
// check their arguments beforehand.
QCoro::Task<json::object> ApiService::sendMapWithDirectRetry(ApiRequest request, QString prefix) {
  try {
    DirectRetryResult result = co_await sendWithDirectRetry(std::move(request), prefix);
    if (!result.response.isMap()) throw AppException(prefix + QStringLiteral(": 响应格式无效"));
    co_return std::move(result.response.body.get_object());
  } catch (...) {
    throw standardFailure(std::current_exception(), prefix);
  }
}

// ---------------------------------------------------------------------------------------
// Conversation history
// ---------------------------------------------------------------------------------------

json::object ApiService::parseCSChatMessageResponse(const json::value &body) { return readHistoryReply(body, false); }

json::object ApiService::parseCSChatAccountRecentResponse(const json::value &body) {
  return readHistoryReply(body, true);
}

// Asks the path with the conversation id in it first, then the compatibility path with the id in
// the query. The second is skipped when access is refused or the service is gone; if both fail,
// one exception carries both reasons.
QCoro::Task<json::object> ApiService::getCSChatMessages(std::optional<QString> accountId, QString conversationId,
                                                        bool allowRemoteFallback,
                                                        std::optional<qint64> beforeCreateTime,
                                                        std::optional<qint64> beforeRowId,
                                                        std::optional<qint64> beforeOfficialMs) {
  const QString conversation = conversationId.trimmed();
  if (conversation.isEmpty()) throw AppException(QStringLiteral("conversationId 不能为空"));
  const QString account = accountId.value_or(QString()).trimmed();

  // Built once and used for both paths, so that the fallback asks for exactly the same page.
  QList<QPair<QString, QString>> common;
  if (!account.isEmpty()) common.append({QStringLiteral("account_id"), account});
  // The page number never changes: older messages are reached through the `before_...` cursors,
  // each call giving up to 20 messages before them.
  common.append({QStringLiteral("page"), QStringLiteral("1")});
  common.append({QStringLiteral("page_size"), QStringLiteral("20")});
  common.append({QStringLiteral("allow_remote_fallback"),
                 allowRemoteFallback ? QStringLiteral("true") : QStringLiteral("false")});
  auto cursor = [&](const char *key, const std::optional<qint64> &value) {
    // A cursor of 0 or less counts as absent, so the call then asks for the newest page.
    if (value && *value > 0) common.append({QString::fromLatin1(key), QString::number(*value)});
  };
  cursor("before_create_time", beforeCreateTime);
  cursor("before_row_id", beforeRowId);
  cursor("before_official_ms", beforeOfficialMs);

  // The window may close while the first path is asked: then the second is not tried.
  QPointer<ApiService> self(this);
  QString firstError;
  try {
    ApiRequest r;
    r.path = http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("conversations"),
                              http_path::pathSegment(conversation), QStringLiteral("messages")});
    r.query = common;
    HttpResponse reply = co_await send(std::move(r));
    // Parsing happens inside the `try`, so a reply of unknown shape or with a backend error also
    // leads to the compatibility path, not just a failed request.
    co_return parseCSChatMessageResponse(reply.body);
  } catch (const HttpFailure &failure) {
    // A refused login or permission ends the call here, with the resolved message alone. The throw
    // leaves the coroutine, since the sibling handler below does not catch it.
    if (failure.status() == 401 || failure.status() == 403) {
      throw AppException(resolveHttpFailureMessage(failure, kHistoryAction));
    }
    firstError = QStringLiteral("RESTful路径失败: ") + failureText(failure);
  } catch (const std::exception &e) {
    firstError = QStringLiteral("RESTful路径失败: ") + failureText(e);
  }
  // The coroutine may resume after the service was destroyed. The pointer must be tested before
  // the next `send`, which would use the dead object; the text thrown here is a file-level
  // constant and needs no member.
  if (!self) throw AppException(kHistoryAction);

  QString secondError;
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/chat/messages");
    // This path has no place for the id, so it goes into the query ahead of the shared parameters.
    r.query.append({QStringLiteral("conversation_id"), conversation});
    r.query.append(common);
    HttpResponse reply = co_await send(std::move(r));
    co_return parseCSChatMessageResponse(reply.body);
  } catch (const std::exception &e) {
    secondError = failureText(e);
  }
  // Joins both reasons in the order they were tried: action, `RESTful路径失败: A`, then `兼容路径失败: B`.
  throw AppException(kHistoryAction + QStringLiteral(": Exception: ") + firstError +
                     QStringLiteral(" | 兼容路径失败: ") + secondError);
}

// Works like `getCSChatMessages`, with a newer path and an older fallback, but makes no exception
// for 401 and 403: these also lead to the second attempt.
QCoro::Task<json::object> ApiService::getCSChatAccountRecentMessages(QString accountId, int limit) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) throw AppException(QStringLiteral("accountId 不能为空"));
  // Limited once before the first request, so both paths ask for the same number, between 1 and
  // 200.
  const QString limitText = QString::number(clampLimit(limit));

  QPointer<ApiService> self(this);
  QString firstError;
  try {
    ApiRequest r;
    r.path = http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("accounts"),
                              http_path::pathSegment(account), QStringLiteral("recent-messages")});
    r.addQuery("limit", limitText);
    HttpResponse reply = co_await send(std::move(r));
    // A reply that cannot be parsed counts as a failure of this path and lets the older one be
    // tried.
    co_return parseCSChatAccountRecentResponse(reply.body);
  } catch (const std::exception &e) {
    firstError = QStringLiteral("新版路径失败: ") + failureText(e);
  }
  if (!self) throw AppException(kRecentAction);  // the window closed meanwhile
  QString secondError;
  try {
    ApiRequest r;
    r.path = QStringLiteral("/cs-workstation/chat/recent-messages");
    // The older path takes the account from the query, where the newer one has it as a path
    // segment.
    r.addQuery("account_id", account);
    r.addQuery("limit", limitText);
    HttpResponse reply = co_await send(std::move(r));
    co_return parseCSChatAccountRecentResponse(reply.body);
  } catch (const std::exception &e) {
    secondError = failureText(e);
  }
  throw AppException(kRecentAction + QStringLiteral(": Exception: ") + firstError +
                     QStringLiteral(" | 兼容路径失败: ") + secondError);
}

// ---------------------------------------------------------------------------------------
// TikTok-side sources
// ---------------------------------------------------------------------------------------

QCoro::Task<json::object> ApiService::getTikTokUserMessages(QString accountId, qint64 cursor) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) throw AppException(QStringLiteral("获取 TikTok 用户消息失败: accountId 不能为空"));
  // Captures by reference, which is fine because it is called only before the first `co_await`,
  // while `account` and `cursor` live in the coroutine anyway.
  auto build = [&](const QString &path) {
    ApiRequest r;
    r.path = path;
    r.addQuery("account_id", account);
    r.addQuery("cursor", QString::number(cursor));
    return r;
  };
  const QString firstAction = QStringLiteral("tiktok-client 用户消息失败");
  const QString secondAction = QStringLiteral("accounts 用户消息失败");
  // Up to four requests follow: each path as it is, and again with the direct-route headers if its
  // failure looks like a proxy problem. Both originals are const, so a retry starts from an
  // unchanged copy.
  const ApiRequest first = build(QStringLiteral("/tiktok-client/message/user-messages"));
  const ApiRequest second = build(QStringLiteral("/accounts/messages/user-messages"));

  // First path, with its own direct-route retry.
  QString firstError;
  // Carries the decision out of the handler, because C++ does not allow `co_await` inside a
  // `catch` block.
  bool retryFirst = false;
  try {
    HttpResponse reply = co_await send(first);
    co_return replyMapOr(std::move(reply), QStringLiteral("获取 TikTok 用户消息失败: tiktok-client 响应格式无效"));
  } catch (const HttpFailure &failure) {
    firstError = resolveHttpFailureMessage(failure, firstAction);
    // The decision rests on the resolved message text, the same text that is reported later. A
    // reply of the wrong format or another non-HTTP error leaves the flag false and goes straight
    // on to the second path.
    retryFirst = looksLikeProxyFailureMessage(firstError);
  } catch (const std::exception &e) {
    firstError = firstAction + QStringLiteral(": ") + failureText(e);
  }
  if (retryFirst) {
    ApiRequest retry = first;
    retry.headers.append(directProxyOverrideHeaders());
    try {
      HttpResponse reply = co_await send(std::move(retry));
      co_return replyMapOr(std::move(reply), QStringLiteral("tiktok-client 直连重试响应格式无效"));
    } catch (const HttpFailure &failure) {
      // Added to the first reason instead of thrown, so the second path still gets its turn and
      // the final message shows both attempts.
      firstError += QStringLiteral(" | tiktok-client 直连重试失败: ") + resolveHttpFailureMessage(failure, firstAction);
    } catch (const std::exception &e) {
      firstError += QStringLiteral(" | tiktok-client 直连重试失败: ") + failureText(e);
    }
  }

  // Common start of each message thrown from here on, so no failure of the second path hides what
  // happened on the first.
  const QString head = QStringLiteral("获取 TikTok 用户消息失败: Exception: ") + firstError +
                       QStringLiteral(" | accounts 用户消息失败: ");
  QString secondMessage;
  try {
    HttpResponse reply = co_await send(second);
    co_return replyMapOr(std::move(reply), QStringLiteral("获取 TikTok 用户消息失败: 响应格式无效"));
  } catch (const HttpFailure &failure) {
    secondMessage = resolveHttpFailureMessage(failure, secondAction);
  } catch (const std::exception &e) {
    // A failure that is not an HTTP failure, a malformed reply included, ends the call without a
    // direct retry.
    throw AppException(head + failureText(e));
  }
  // Without a sign of a proxy problem the direct route is not tried. Past this line
  // `secondMessage` is set, because the other outcomes have already returned or thrown.
  if (!looksLikeProxyFailureMessage(secondMessage)) throw AppException(head + secondMessage);
  ApiRequest retry = second;
  retry.headers.append(directProxyOverrideHeaders());
  QString retryError;
  try {
    HttpResponse reply = co_await send(std::move(retry));
    co_return replyMapOr(std::move(reply), QStringLiteral("accounts 直连重试响应格式无效"));
  } catch (const HttpFailure &failure) {
    retryError = resolveHttpFailureMessage(failure, secondAction);
  } catch (const std::exception &e) {
    retryError = failureText(e);
  }
  // The last attempt failed too: the message now lists the first path with its retry, if there was
  // one, then the second path, then this retry.
  throw AppException(head + secondMessage + QStringLiteral(" | accounts 直连重试失败: ") + retryError);
}

// Searches the known places for the records and returns the first list that holds at least one
// non-empty object. The order of `candidates` is the priority, so moving an entry can change which
// list wins.
QList<json::object> ApiService::findInteractionList(const json::object &reply) {
  if (reply.empty()) return {};
  // These three must stay named locals: the table below keeps pointers to them while the loop
  // runs.
  const json::object d = asStringDynamicMap(reply.contains("data") ? reply.at("data") : json::value());
  const json::object s = asStringDynamicMap(reply.contains("result") ? reply.at("result") : json::value());
  const json::object y = asStringDynamicMap(reply.contains("payload") ? reply.at("payload") : json::value());
  const std::pair<const json::object *, const char *> candidates[] = {
      {&reply, "interactions"},
      {&d, "interactions"},
      {&d, "list"},
      {&d, "rows"},
      {&d, "records"},
      {&d, "items"},
      {&reply, "list"},
      {&reply, "rows"},
      {&reply, "records"},
      {&reply, "items"},
      {&reply, "data"},
      {&s, "interactions"},
      {&s, "list"},
      {&s, "rows"},
      {&s, "records"},
      {&y, "interactions"},
      {&y, "list"},
      {&y, "rows"},
      {&y, "records"},
  };
  for (const auto &[map, key] : candidates) {
    const json::array *list = json::asArray(json::find(*map, key));
    // A key that is missing or holds something other than an array is passed over, so `{&reply,
    // "data"}` matters only when `data` is itself the list.
    if (!list) continue;
    QList<json::object> out;
    for (const json::value &element : *list) {
      const json::object *item = element.if_object();
      // Scalars, nulls and empty objects are dropped, so the result can be shorter than the list
      // it came from.
      if (item && !item->empty()) out.append(*item);
    }
    // An empty or useless list does not end the search: `{"data": {"list": []}, "rows": [{"id":
    // 1}]}` gives the one entry of `rows`.
    if (!out.isEmpty()) return out;
  }
  return {};
}

QCoro::Task<QList<json::object>> ApiService::getTikTokInteractionsByAccount(QString accountId, int limit) {
  const QString action = QStringLiteral("获取互动记录失败");
  const QString account = accountId.trimmed();
  if (account.isEmpty()) throw AppException(action + QStringLiteral(": accountId 不能为空"));
  try {
    ApiRequest r;
    r.path = QStringLiteral("/tiktok-interactions");
    r.addQuery("account_id", account);
    r.addQuery("page", QStringLiteral("1"));
    // The limit serves as the size of page 1, the only page asked for; a limit of 0 asks for 80
    // records.
    r.addQuery("page_size", QString::number(clampLimit(limit)));
    HttpResponse reply = co_await send(std::move(r));
    // A body that is not an object becomes an empty map and so an empty list. The caller cannot
    // tell that from an account without interactions.
    co_return findInteractionList(toMap(std::move(reply.body)));
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::getTikTokConversationRequestMessages(QString accountId,
                                                                           QString conversationShortId) {
  const QString prefix = QStringLiteral("获取 TikTok 请求箱消息失败");
  const QString account = accountId.trimmed();
  const QString shortId = conversationShortId.trimmed();
  // Both ids are required after trimming, and the check comes before any request; later failures
  // get the same prefix from `sendMapWithDirectRetry`.
  if (account.isEmpty() || shortId.isEmpty()) throw AppException(prefix + QStringLiteral(": 参数不完整"));
  ApiRequest r;
  r.path = QStringLiteral("/accounts/messages/conversation-requests/messages");
  r.addQuery("account_id", account);
  r.addQuery("conversation_short_id", shortId);
  co_return co_await sendMapWithDirectRetry(std::move(r), prefix);
}

namespace {

// Shared by the two methods below, whose endpoints take the same parameters. The cursor is fixed
// at "0", so neither can page on; the ids are expected to be trimmed and checked already.
ApiRequest conversationMessagesRequest(const QString &path, const QString &account, const QString &conversation,
                                       const QString &shortId) {
  ApiRequest r;
  r.path = path;
  r.addQuery("account_id", account);
  r.addQuery("conversation_id", conversation);
  r.addQuery("conversation_short_id", shortId);
  r.addQuery("cursor", QStringLiteral("0"));
  return r;
}

}  // namespace

QCoro::Task<json::object> ApiService::getAccountConversationMessages(QString accountId, QString conversationId,
                                                                     QString conversationShortId) {
  const QString prefix = QStringLiteral("获取账号会话消息失败");
  const QString account = accountId.trimmed(), conversation = conversationId.trimmed(),
                shortId = conversationShortId.trimmed();
  // All three ids are needed: with any of them blank, the call fails before a request is built.
  if (account.isEmpty() || conversation.isEmpty() || shortId.isEmpty())
    throw AppException(prefix + QStringLiteral(": 参数不完整"));
  co_return co_await sendMapWithDirectRetry(
      conversationMessagesRequest(QStringLiteral("/accounts/messages/conversation/messages"), account, conversation,
                                  shortId),
      prefix);
}

// Differs from `getAccountConversationMessages` only in the endpoint and the error prefix, so a
// change to the parameters belongs in `conversationMessagesRequest`.
QCoro::Task<json::object> ApiService::getTikTokConversationMessages(QString accountId, QString conversationId,
                                                                    QString conversationShortId) {
  const QString prefix = QStringLiteral("获取 TikTok 会话消息失败");
  const QString account = accountId.trimmed(), conversation = conversationId.trimmed(),
                shortId = conversationShortId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || shortId.isEmpty())
    throw AppException(prefix + QStringLiteral(": 参数不完整"));
  co_return co_await sendMapWithDirectRetry(
      conversationMessagesRequest(QStringLiteral("/tiktok-client/message/conversation/messages"), account, conversation,
                                  shortId),
      prefix);
}

// ---------------------------------------------------------------------------------------
// Public profile of a TikTok user
// ---------------------------------------------------------------------------------------

QString ApiService::extractUrlFromImageField(const json::value *v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) {
    const QString trimmed = json::toQString(v->get_string()).trimmed();
    // A bare storage key cannot be shown as a picture, so it counts as no picture and the caller
    // can try its next field.
    if (isTikTokImageKey(trimmed)) return {};
    const QString url = firstWebAddress(trimmed);
    // Text around an address is stripped. Text without any address is returned trimmed, so the
    // result is not guaranteed to be a web address.
    return url.isEmpty() ? trimmed : url;
  }
  const json::object map = asStringDynamicMap(*v);
  if (map.empty()) return {};
  // The first non-blank entry of the list wins; `url` and then `uri` are tried only if the list
  // gives nothing.
  if (const json::array *list = json::asArray(json::find(map, "url_list"))) {
    for (const json::value &element : *list) {
      const QString t = text(&element).trimmed();
      if (!t.isEmpty()) return t;
    }
  }
  if (const QString url = text(json::find(map, "url")).trimmed(); !url.isEmpty()) return url;
  // Only `uri` is tested for being a storage key; entries of `url_list` and `url` are taken as
  // they are.
  if (const QString uri = text(json::find(map, "uri")).trimmed(); !uri.isEmpty() && !isTikTokImageKey(uri)) return uri;
  return {};
}

// Brings records with differing key names into one shape. An empty result means that no user id
// was found, which `readCollectUserProfile` takes as no profile.
json::object ApiService::normalizeCollectSearchUserInfo(const json::object &record) {
  auto field = [&](const char *key) -> std::optional<QString> {
    // A missing member and a null both become `nullopt`, which lets the next alternative name be
    // tried.
    const json::value *v = json::find(record, key);
    if (!v || v->is_null()) return std::nullopt;
    return textForm(*v);
  };
  const QString uid = firstNonEmptyString({field("uid"), field("user_id"), field("id")});
  if (uid.isEmpty()) return {};
  json::object out;
  out["uid"] = json::str(uid);
  out["sec_uid"] = json::str(field("sec_uid").value_or(QString()));
  out["unique_id"] = json::str(firstNonEmptyString({field("unique_id"), field("username")}));
  out["nickname"] = json::str(firstNonEmptyString({field("nickname"), field("display_name"), field("name")}));
  static const char *const pictures[] = {"avatar_168x168", "avatar_300x300", "avatar_thumb", "avatar_medium",
                                         "avatar_larger"};
  // The picture is the first usable one of `avatar`, `avatar_url` and then the sizes in the order
  // of `pictures`. A field that yields nothing, such as a storage key, does not stop the search.
  QString avatar = extractUrlFromImageField(json::find(record, "avatar"));
  if (avatar.isEmpty()) avatar = extractUrlFromImageField(json::find(record, "avatar_url"));
  for (const char *key : pictures) {
    if (!avatar.isEmpty()) break;
    avatar = extractUrlFromImageField(json::find(record, key));
  }
  out["avatar"] = json::str(avatar);
  // Every size key is written, with an empty string where the record has no usable picture, so
  // readers find the same keys in each result.
  for (const char *key : pictures) out[key] = json::str(extractUrlFromImageField(json::find(record, key)));
  for (const char *key : {"follower_count", "following_count", "aweme_count", "total_favorited", "signature",
                          "account_type", "message_chat_entry", "is_following"}) {
    const json::value *v = json::find(record, key);
    // Copied with its JSON type unchanged; a missing member becomes null, which keeps an unknown
    // follower count distinct from 0.
    out[key] = v ? *v : json::value(nullptr);
  }
  return out;
}

// Has three outcomes: a normalized profile, `nullopt` when the reply holds no usable user, and
// `UserProfileDeactivatedException` when it says that the user no longer exists.
std::optional<json::object> ApiService::readCollectUserProfile(const json::value &body, const QString &requestedUid) {
  const json::object reply = asStringDynamicMap(body);
  if (reply.empty()) return std::nullopt;
  // Read leniently, so the code is recognised as a number or as text; a missing code reads as 0.
  const qint64 statusCode = lenientInt(json::find(reply, "status_code"));
  const QString statusMsg = text(json::find(reply, "status_msg")).trimmed();
  // Either sign is enough. The message is lowered before the comparison, so the text searched for
  // must itself stay in lower case.
  if (statusCode == 2065 || statusMsg.toLower().contains(QLatin1String("user doesn't exist"))) {
    throw UserProfileDeactivatedException();
  }
  auto member = [](const json::object &map, const char *key) {
    const json::value *v = json::find(map, key);
    return v ? asStringDynamicMap(*v) : json::object();
  };
  const json::object d = member(reply, "data");
  const json::object b = member(reply, "body");
  // Looks for `user` at the top, then in `data`, then in `body`. Failing these, `data` itself is
  // taken as the record, or the whole reply if `data` is empty: `{"data": {"uid": "7"}}` works as
  // well as `{"user": {"uid": "7"}}`.
  json::object record = member(reply, "user");
  if (record.empty()) record = member(d, "user");
  if (record.empty()) record = member(b, "user");
  if (record.empty()) record = d.empty() ? reply : d;
  json::object normalized = normalizeCollectSearchUserInfo(record);
  if (normalized.empty()) return std::nullopt;
  const QString returned = text(json::find(normalized, "uid"));
  // A different id is only logged, and the profile is still returned under the id that the backend
  // gave. A caller that needs an exact match must compare `uid` itself.
  if (!returned.trimmed().isEmpty() && returned != requestedUid) {
    qCDebug(lcApi).noquote() << QStringLiteral("用户详情接口返回 UID 与请求不一致: request=") + requestedUid +
                                    QStringLiteral(", response=") + returned;
  }
  return normalized;
}

QCoro::Task<std::optional<json::object>> ApiService::getCollectUserProfileByUid(QString accountId, QString tiktokUid) {
  const QString action = QStringLiteral("根据 UID 获取用户资料失败");
  const QString account = accountId.trimmed();
  const QString uid = tiktokUid.trimmed();
  // Blank ids give `nullopt` without a request, the same answer as for a reply without a user; the
  // other fetching methods here throw instead.
  if (account.isEmpty() || uid.isEmpty()) co_return std::nullopt;
  try {
    ApiRequest r;
    r.path = QStringLiteral("/tiktok-client/user/profile");
    r.addQuery("account_id", account);
    r.addQuery("tiktok_uid", uid);
    r.addQuery("profile_mode", QStringLiteral("public"));
    HttpResponse reply = co_await send(std::move(r));
    co_return readCollectUserProfile(reply.body, uid);
  } catch (const UserProfileDeactivatedException &) {
    // This handler must stay ahead of `catch (...)`. Otherwise `standardFailure` would process the
    // exception too, and the caller could lose the type that tells a vanished user from a failed
    // request.
    throw;
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}
