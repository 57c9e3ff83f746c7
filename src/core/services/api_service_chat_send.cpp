// Putting messages on the wire and acting on them afterwards: text and media sends, the
// outcome of a send attempt, appeal, like, recall, delete, conversation delete and the
// report entry. A transport failure of a chat write becomes a CSChatSendException that
// tells whether the attempt may already have reached the peer.
#include "core/services/api_service.h"

namespace {

// Folds a missing key and an explicit null into one nullptr, so {"error_code":null} falls through
// to the next source just like a body without that key.
const json::value *present(const json::object &map, const char *key) {
  const json::value *v = json::find(map, key);
  return (v && !v->is_null()) ? v : nullptr;
}

QString textOf(const json::value *v) { return v ? ApiService::textForm(*v) : QString(); }

// The order of the arguments is their priority. Null pointers are allowed, because textOf turns
// them into an empty text that is then passed over.
QString firstNonBlank(std::initializer_list<const json::value *> values) {
  for (const json::value *v : values) {
    const QString t = textOf(v).trimmed();
    if (!t.isEmpty()) return t;
  }
  return {};
}

}  // namespace

qint64 ApiService::parseChatAccountId(const QString &accountId) {
  // Surrounding blanks are tolerated, but the rest must be a positive decimal number: " 42 " gives
  // 42, while "", "0", "-5" and "42abc" throw.
  bool ok = false;
  const qint64 id = accountId.trimmed().toLongLong(&ok, 10);
  if (!ok || id < 1) throw AppException(QStringLiteral("account_id 无效"));
  return id;
}

CSChatSendException ApiService::csChatSendExceptionFromHttpFailure(const HttpFailure &failure, const QString &action) {
  // Stays empty when there was no response or its body was not an object. The lookups below then
  // find nothing, so they need no separate test, and an empty body is also a condition for
  // timedOut.
  json::object body;
  if (failure.response()) {
    if (const json::object *map = failure.response()->map()) body = *map;
  }
  json::object info;
  // Details may sit at the top level or nested in error_info. In the lookups below that consult
  // both, the top-level field is asked first.
  if (const json::value *v = present(body, "error_info"); v && v->is_object()) info = v->get_object();

  // No answer: a time-out, or a connection lost after the whole request was written (the
  // backend may have stored the message; it must not be sent again before a check).
  const bool timedOut = body.empty() && (failure.kind() == HttpFailureKind::sendTimeout ||
                                         failure.kind() == HttpFailureKind::receiveTimeout ||
                                         (failure.kind() == HttpFailureKind::connectionError && failure.requestSent()));

  // error may be a plain value or an object. {"error":{"message":"x"}} yields "x"; without a
  // message the object's own error member is tried, and if that is missing too the text is empty
  // and the next message source takes over.
  const json::value *error = present(body, "error");
  if (error && error->is_object()) {
    const json::value *inner = present(error->get_object(), "message");
    error = inner ? inner : present(error->get_object(), "error");
  }
  const QString errorText = textOf(error);

  // An optional keeps a reported code of 0 distinct from no code at all.
  std::optional<qint64> code;
  for (const json::value *candidate : {present(body, "error_code"), present(info, "code"), present(body, "biz_code")}) {
    if (!candidate) continue;
    bool ok = false;
    const qint64 n = textOf(candidate).toLongLong(&ok, 10);
    if (ok) code = n;
    // The first candidate present decides, even if it is not a number: with error_code "abc" and
    // biz_code 7 the code stays unset. Only missing or null candidates are skipped.
    break;
  }

  QString message;
  // Sources run from the most specific to the most general: the error text, the message, the
  // meaning from error_info and finally the general mapping of the HTTP failure, which is passed
  // an empty action.
  for (const QString &candidate : {errorText, textOf(present(body, "message")), textOf(present(info, "meaning")),
                                   resolveHttpFailureMessage(failure, QString())}) {
    if (!candidate.trimmed().isEmpty()) {
      message = candidate.trimmed();
      break;
    }
  }
  // The standard mapping without an action text starts with ": " when only the transport
  // message was left.
  if (message.startsWith(QLatin1String(": "))) message = message.mid(2).trimmed();

  CSChatSendException::Fields f;
  if (message.isEmpty() && !code) {
    f.message = action;
    return CSChatSendException(std::move(f));
  }
  // A code without any text still reaches the caller, with the action standing in as the message.
  f.message = message.isEmpty() ? action : message;
  f.code = code;
  if (const QString name = firstNonBlank({present(body, "error_name"), present(info, "name")}); !name.isEmpty())
    f.name = name;
  // Unlike the name and the action, the kind is taken by presence: a blank error_kind still wins
  // over the one in error_info, and the text is not trimmed.
  if (const json::value *kind = present(body, "error_kind")) {
    f.kind = textOf(kind);
  } else {
    f.kind = textOf(present(info, "kind"));
  }
  if (const QString next = firstNonBlank({present(body, "error_action"), present(info, "action")}); !next.isEmpty())
    f.action = next;
  // The backend's own statement has priority. The two branches cannot compete, since timedOut
  // requires an empty body and therefore no delivery_state.
  if (const json::value *state = present(body, "delivery_state")) {
    f.deliveryState = textOf(state).trimmed();
  } else if (timedOut) {
    f.deliveryState = QStringLiteral("unknown");
  }
  const json::value *unknown = json::find(body, "result_unknown");
  // Only a JSON true counts here, not "true" or 1. The flag can be set while unanswered is false:
  // the backend did reply, but said that it does not know the outcome. A time-out sets both.
  f.resultUnknown = timedOut || (unknown && unknown->is_bool() && unknown->get_bool());
  f.unanswered = timedOut;
  f.decisionRuleId = firstNonBlank({present(body, "decision_rule_id"), present(info, "decision_rule_id")});
  f.decisionDetail = firstNonBlank({present(body, "decision_detail"), present(info, "decision_detail")});
  return CSChatSendException(std::move(f));
}

namespace {

// Sends a chat write: an HTTP failure becomes a CSChatSendException, anything else
// action + ": " + its failure text.
template <class Build>
QCoro::Task<json::object> chatWrite(ApiService &api, QString action, Build build) {
  try {
    // build runs inside the try block, so an exception thrown while the request is being put
    // together is reported with the action text as well.
    ApiRequest request = build();
    HttpResponse reply = co_await api.send(std::move(request));
    co_return ApiService::replyMap(reply);
  } catch (const HttpFailure &failure) {
    // Handlers are tried in order, so this one must stay ahead of the general one, which would
    // reduce the failure to a text and lose the code and the delivery state.
    throw ApiService::csChatSendExceptionFromHttpFailure(failure, action);
  } catch (const std::exception &e) {
    throw AppException(action + QStringLiteral(": ") + ApiService::failureText(e));
  }
}

}  // namespace

QCoro::Task<json::object> ApiService::sendCSChatMessage(QString accountId, QString message, QString conversationId,
                                                        QString conversationShortId, int conversationType,
                                                        std::optional<QString> replyToMessageId,
                                                        CSChatSendOptions options) {
  // The lambda captures the parameters by reference. They live in this coroutine's frame, which
  // stays suspended until chatWrite has finished, so the co_await must remain if this call is
  // changed.
  co_return co_await chatWrite(*this, QStringLiteral("发送消息失败"), [&] {
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/tiktok-client/message/send");
    json::object body;
    // Parsed inside the lambda, so a bad account id surfaces with the action text in front. The
    // other chat writes parse it before chatWrite and let the exception out as it is.
    body["account_id"] = parseChatAccountId(accountId);
    // The message goes out exactly as given, including leading and trailing blanks and line
    // breaks.
    body["message"] = json::str(message);
    body["conversation_id"] = json::str(conversationId);
    body["conversation_short_id"] = json::str(conversationShortId);
    body["conversation_type"] = conversationType;
    // Leaves out the key when the value is missing or blank, so the backend does not receive an
    // empty id; what is sent is trimmed.
    auto optional = [&body](const char *key, const std::optional<QString> &value) {
      if (!value) return;
      if (const QString t = value->trimmed(); !t.isEmpty()) body[key] = json::str(t);
    };
    optional("client_message_id", options.clientMessageId);
    optional("reply_to_message_id", replyToMessageId);
    // The key appears only for a manual retry; an ordinary send omits it instead of sending false.
    if (options.manualRetry) body["manual_retry"] = true;
    optional("original_client_message_id", options.originalClientMessageId);
    r.json = std::move(body);
    return r;
  });
}

QCoro::Task<json::object> ApiService::getSendAttemptStatus(QString accountId, QString clientMessageId) {
  const QString action = QStringLiteral("查询发送状态失败");
  const QString account = accountId.trimmed(), clientId = clientMessageId.trimmed();
  // Both values are needed, one in the path and one in the query. The account is only tested for
  // being blank here, not parsed as a number as in the chat writes.
  if (account.isEmpty() || clientId.isEmpty())
    throw AppException(QStringLiteral("account_id 与 client_message_id 不能为空"));
  try {
    ApiRequest r;
    r.path = http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("send-attempts"),
                              http_path::pathSegment(clientId)});
    r.addQuery("account_id", account);
    HttpResponse reply = co_await send(std::move(r));
    co_return ApiService::replyMap(reply);
  } catch (const HttpFailure &failure) {
    // A 404 gets its own exception type, so a caller can tell an attempt the backend does not know
    // from a lookup that failed. The two call for different reactions before sending again.
    if (failure.status() == 404) throw SendAttemptNotFound(resolveHttpFailureMessage(failure, action));
    throw standardFailure(std::current_exception(), action);
  } catch (...) {
    throw standardFailure(std::current_exception(), action);
  }
}

QCoro::Task<json::object> ApiService::sendCSChatMedia(QString accountId, QString clientMessageId,
                                                      QString conversationId, QString type,
                                                      std::optional<QString> dataBase64,
                                                      std::optional<qint64> durationMs, std::optional<QString> url) {
  const qint64 account = parseChatAccountId(accountId);  // checked before any request
  co_return co_await chatWrite(*this, QStringLiteral("发送媒体消息失败"), [&] {
    ApiRequest r;
    r.method = "POST";
    r.media = true;
    r.path = http_path::join({QStringLiteral("cs-workstation"), QStringLiteral("chat"), QStringLiteral("conversations"),
                              http_path::pathSegment(conversationId), QStringLiteral("media")});
    json::object body;
    body["account_id"] = account;
    body["type"] = json::str(type);
    // The inline data and the url are independent: each is added when it is not empty, both may be
    // sent together, and choosing between them is left to the caller.
    if (dataBase64 && !dataBase64->isEmpty()) body["data_b64"] = json::str(*dataBase64);
    // Only presence is tested, so a duration of 0 is still sent.
    if (durationMs) body["duration_ms"] = *durationMs;
    if (url && !url->trimmed().isEmpty()) body["url"] = json::str(url->trimmed());
    if (const QString t = clientMessageId.trimmed(); !t.isEmpty()) body["client_message_id"] = json::str(t);
    r.json = std::move(body);
    return r;
  });
}

QCoro::Task<json::object> ApiService::appealCSChatMessage(QString accountId, QString clientMessageId,
                                                          QString conversationId, QString decisionDetail,
                                                          QString decisionRuleId, QString message, int statusCode,
                                                          std::optional<QString> serverMessageId) {
  const qint64 account = parseChatAccountId(accountId);  // checked before any request
  co_return co_await chatWrite(*this, QStringLiteral("提交申诉失败"), [&] {
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/cs-workstation/chat/appeal");
    json::object body;
    body["account_id"] = account;
    // These two ids are always in the body, even when blank after trimming, whereas the decision
    // fields and the server message id below are left out when blank.
    body["conversation_id"] = json::str(conversationId.trimmed());
    body["client_message_id"] = json::str(clientMessageId.trimmed());
    body["message"] = json::str(message);
    // Zero or a negative value means that there is no status code to report.
    if (statusCode > 0) body["status_code"] = statusCode;
    if (const QString t = decisionRuleId.trimmed(); !t.isEmpty()) body["decision_rule_id"] = json::str(t);
    if (const QString t = decisionDetail.trimmed(); !t.isEmpty()) body["decision_detail"] = json::str(t);
    if (serverMessageId && !serverMessageId->trimmed().isEmpty())
      body["server_message_id"] = json::str(serverMessageId->trimmed());
    r.json = std::move(body);
    return r;
  });
}

namespace {

ApiRequest messageActionRequest(const QString &path, qint64 account, const QString &conversationId,
                                std::optional<QString> messageId) {
  ApiRequest r;
  r.method = "POST";
  r.path = path;
  json::object body;
  body["account_id"] = account;
  body["conversation_id"] = json::str(conversationId.trimmed());
  // std::nullopt leaves the key out, which the conversation-wide requests rely on; a blank id, by
  // contrast, would still be sent as an empty text.
  if (messageId) body["message_id"] = json::str(messageId->trimmed());
  r.json = std::move(body);
  return r;
}

}  // namespace

QCoro::Task<json::object> ApiService::reactToCSChatMessage(QString accountId, bool add, QString conversationId,
                                                           QString messageId) {
  const qint64 account = parseChatAccountId(accountId);  // checked before any request
  co_return co_await chatWrite(*this, QStringLiteral("点赞失败"), [&] {
    ApiRequest r =
        messageActionRequest(QStringLiteral("/cs-workstation/chat/reaction"), account, conversationId, messageId);
    // This is a reference to the object that messageActionRequest has already placed in the
    // request, so the two members below extend that body. It relies on the helper always storing
    // an object there.
    json::object &body = r.json->get_object();
    // The text is "e:" followed by U+2764 and U+FE0F, the heart and the selector for its emoji
    // form. Writing them as code points keeps the value independent of the encoding of the source
    // file.
    body["reaction"] = json::str(QStringLiteral("e:") + QString::fromUcs4(U"\u2764\uFE0F"));
    // The same request serves both directions; only this flag differs.
    body["add"] = add;
    return r;
  });
}

QCoro::Task<json::object> ApiService::recallCSChatMessage(QString accountId, QString conversationId,
                                                          QString messageId) {
  const qint64 account = parseChatAccountId(accountId);  // checked before any request
  co_return co_await chatWrite(*this, QStringLiteral("撤回消息失败"), [&] {
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/cs-workstation/chat/recall");
    // Recall passes its values in the query and sends no JSON body, unlike the delete calls below,
    // so messageActionRequest does not fit here.
    r.addQuery("account_id", QString::number(account));
    r.addQuery("conversation_id", conversationId.trimmed());
    r.addQuery("message_id", messageId.trimmed());
    return r;
  });
}

QCoro::Task<json::object> ApiService::deleteCSChatMessage(QString accountId, QString conversationId,
                                                          QString messageId) {
  const qint64 account = parseChatAccountId(accountId);  // checked before any request
  co_return co_await chatWrite(*this, QStringLiteral("删除消息失败"), [&] {
    return messageActionRequest(QStringLiteral("/cs-workstation/chat/message/delete"), account, conversationId,
                                messageId);
  });
}

QCoro::Task<json::object> ApiService::deleteCSChatConversation(QString accountId, QString conversationId) {
  const qint64 account = parseChatAccountId(accountId);  // checked before any request
  co_return co_await chatWrite(*this, QStringLiteral("删除会话失败"), [&] {
    return messageActionRequest(QStringLiteral("/cs-workstation/chat/conversation/delete"), account, conversationId,
                                std::nullopt);
  });
}

QCoro::Task<json::object> ApiService::getCSChatReportContext(QString accountId, QString conversationId) {
  const qint64 account = parseChatAccountId(accountId);  // checked before any request
  // This fetches information, yet it goes through chatWrite, so its HTTP failures also arrive as
  // CSChatSendException and callers need to handle that type.
  co_return co_await chatWrite(*this, QStringLiteral("获取举报入口失败"), [&] {
    return messageActionRequest(QStringLiteral("/cs-workstation/chat/report-context"), account, conversationId,
                                std::nullopt);
  });
}
