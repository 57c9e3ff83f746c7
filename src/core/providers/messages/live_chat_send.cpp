// Text sends and their delivery reconciliation.
#include <QPointer>

#include "core/models/chat_send_failure.h"
#include "core/models/cs_chat_send_exception.h"
#include "core/models/kept_send_failure.h"
#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"

namespace {

// The 2xx reply of a send that says the message was not delivered ("rejected", "failed"),
// as the failure of the send.
CSChatSendException rejectedBy(const json::object &reply, const QString &state, const QString &error,
                               const QString &fallback) {
  // Turns a reply that arrived normally into an exception, so a rejection and a failed request end
  // in the same catch and the same row handling.
  CSChatSendException::Fields f;
  f.message = error.isEmpty() ? fallback : error;
  f.code = json::toInt(json::find(reply, "error_code"));
  // The name is set only when the reply has one; otherwise the field keeps its default.
  if (const QString name = json::text(json::find(reply, "error_name")).trimmed(); !name.isEmpty()) f.name = name;
  f.kind = json::text(json::find(reply, "error_kind")).trimmed();
  f.deliveryState = state;
  f.decisionRuleId = json::text(json::find(reply, "decision_rule_id")).trimmed();
  f.decisionDetail = json::text(json::find(reply, "decision_detail")).trimmed();
  return CSChatSendException(std::move(f));
}

// `readSendReply` also produces "failed" itself, for a reply that has no state but reports an
// error.
bool isRejectedState(const QString &state) {
  return state == QLatin1String("rejected") || state == QLatin1String("failed");
}

// Both tests are strict: a missing value, a number or the text "false" is neither true nor false
// here.
bool isFalse(const json::value *v) { return v && v->is_bool() && !v->get_bool(); }
bool isTrue(const json::value *v) { return v && v->is_bool() && v->get_bool(); }

// The error text of a reply: `error` (a text, or the `message` of an error object), else the
// `message` or `msg` text of an error envelope.
QString errorTextOf(const json::object &reply) {
  // Looks under `error` alone: `{"error":{"message":"busy"}}` gives "busy". Objects and lists that
  // remain give an empty text. A text beside the code is read by `envelopeMessageOf`.
  const json::value *error = json::find(reply, "error");
  if (const json::object *inner = json::asObject(error)) error = json::first(*inner, {"message", "error"});
  return error && !error->is_object() && !error->is_array() ? json::text(error).trimmed() : QString();
}

// The text an error envelope carries beside its code: `message` or `msg` when it is a text
// (in the send's own reply `message` is the stored message, an object).
QString envelopeMessageOf(const json::object &reply) {
  for (const char *key : {"message", "msg"}) {
    const json::value *v = json::find(reply, key);
    // An empty `message` does not end the search; `msg` is tried next.
    if (v && v->is_string()) {
      if (const QString text = json::text(v).trimmed(); !text.isEmpty()) return text;
    }
  }
  return {};
}

// An envelope code that is not success: a number other than 0 and 200, or a text other
// than those numbers, "success" and "ok".
bool failingEnvelopeCode(const json::object &reply) {
  const json::value *code = json::find(reply, "code");
  if (!code || code->is_null()) return false;
  // Compared as lower-case text, so 200, "200" and "OK" all pass, while 403 fails. A missing, null
  // or empty code counts as no failure.
  const QString text = json::text(code).trimmed().toLower();
  static const QStringList success{QString(), QStringLiteral("0"), QStringLiteral("200"), QStringLiteral("success"),
                                   QStringLiteral("ok")};
  return !success.contains(text);
}

// One sign is enough: a false flag, a failing code or an error text. `{"code":0,"error":"busy"}`
// therefore reports an error despite its code.
bool reportsError(const json::object &reply) {
  if (isFalse(json::find(reply, "ok")) || isFalse(json::find(reply, "success"))) return true;
  if (failingEnvelopeCode(reply)) return true;
  return !errorTextOf(reply).isEmpty();
}

bool namesServerMessage(const json::value *v) {
  const json::object *map = json::asObject(v);
  return map && !json::text(json::find(*map, "server_message_id")).trimmed().isEmpty();
}

// The send's own reply object: it says "ok" or names the message it stored.
bool isSendReplyObject(const json::object &reply) {
  // Recognises the reply by its content, because a 2xx body without a state or an error could
  // otherwise pass for a delivery.
  if (isTrue(json::find(reply, "ok")) || isTrue(json::find(reply, "success"))) return true;
  for (const char *key : {"server_message_id", "client_message_id", "message_id"})
    if (!json::text(json::find(reply, key)).trimmed().isEmpty()) return true;
  return namesServerMessage(json::find(reply, "body")) || namesServerMessage(json::find(reply, "message"));
}

}  // namespace

// Reduces the reply to a state the senders branch on. A state that does not confirm delivery is
// returned as it is; one that does, or is empty, is checked against the rest of the reply first.
// An empty state in the result means delivered, as with `{"ok":true}`.
LiveChat::SendReply LiveChat::readSendReply(const json::object &reply) {
  SendReply r;
  r.state = json::text(json::find(reply, "delivery_state")).trimmed().toLower();
  if (r.state.isEmpty()) r.state = json::text(json::find(reply, "status")).trimmed().toLower();
  const json::value *unknown = json::find(reply, "result_unknown");
  r.resultUnknown = unknown && unknown->is_bool() && unknown->get_bool();
  r.error = errorTextOf(reply);
  r.deliveryNotice = json::text(json::find(reply, "delivery_notice")).trimmed();
  if (!confirmsDelivery(r.state)) return r;
  if (reportsError(reply)) {
    // An error without a state is a plain failure: `{"code":403,"message":"no"}` becomes "failed"
    // with the text "no". With a state such as "sent" the reply contradicts itself, so the outcome
    // is "unknown" and the message is not offered as failed.
    r.state = r.state.isEmpty() ? QStringLiteral("failed") : QStringLiteral("unknown");
    if (r.error.isEmpty()) r.error = envelopeMessageOf(reply);
    return r;
  }
  // A body with no state, no error and no sign of a send reply, such as `{}`, proves nothing and
  // must not count as delivered.
  if (r.state.isEmpty() && !isSendReplyObject(reply)) r.state = QStringLiteral("unknown");
  return r;
}

// The empty state counts as confirmed, so a raw state has to go through `readSendReply` first,
// which replaces it when the reply does not look like a send reply.
bool LiveChat::confirmsDelivery(const QString &state) {
  return state.isEmpty() || state == QLatin1String("sent") || state == QLatin1String("delivered") ||
         state == QLatin1String("accepted");
}

// Puts a send's exception on its row: unknown when the message may have gone out, failed
// otherwise. It returns the text and the ambiguity for the caller's own error line, and leaves
// `notify()` to the caller.
LiveChat::SendFailure LiveChat::markSendFailure(const QString &conversationId, const QString &rowId,
                                                const std::exception &failure, bool withErrorFields) {
  SendFailure out;
  out.text = chat_send::humanize(failure);
  out.ambiguous = chat_send::isAmbiguous(failure);
  StatusChange change;
  change.failureReason = out.text;
  if (const auto *send = dynamic_cast<const CSChatSendException *>(&failure); send && withErrorFields) {
    if (send->code()) change.sendErrorCode = *send->code();
    change.sendErrorKind = send->kind();
    change.sendErrorName = send->name().value_or(QString());
    change.decisionRuleId = send->decisionRuleId();
    change.decisionDetail = send->decisionDetail();
  }
  const auto *send = dynamic_cast<const CSChatSendException *>(&failure);
  // Removing the row first keeps it in the list at most once, and clears an older mark when this
  // attempt ended with a definite answer.
  _unansweredSends.removeAll(rowId);
  // Remembers sends whose post ended without an answer. `reconcilePendingMessage` needs this mark
  // before it may turn a "no such send" reply into a failed row.
  if (out.ambiguous && send && send->unanswered()) {
    _unansweredSends.append(rowId);
    // When the list is over its limit the oldest mark goes; a not-found reply for that row then
    // shows an error but leaves its status alone.
    if (_unansweredSends.size() > kMaxPendingReconciles) _unansweredSends.removeFirst();
  }
  replaceLocalMessageStatus(conversationId, rowId, out.ambiguous ? MessageStatus::unknown : MessageStatus::failed,
                            change);
  return out;
}

// Shows the row at once, posts it, then settles its status. Unsettled outcomes are returned as
// pending or unknown, while blocked sends, rejections and request failures are thrown. Empty
// arguments return failed without adding a row.
QCoro::Task<MessageStatus> LiveChat::sendMessage(QString accountId, QString textIn, QString conversationId,
                                                 MessageType type, std::optional<Message> replyTo) {
  const QString conversation = conversationId.trimmed();
  const QString account = accountId.trimmed();
  const QString content = textIn.trimmed();
  if (conversation.isEmpty() || account.isEmpty() || content.isEmpty() || gone()) co_return MessageStatus::failed;
  // Cleared at the start so that a notice from an earlier send cannot be taken for this one's.
  _lastDeliveryNotice.reset();
  // Tested before the row is added, so a blocked send leaves nothing in the conversation.
  if (const std::optional<QString> blocked = sendBlockedReason(conversation)) {
    _state.lastError = *blocked;
    notify();
    throw AppException(*blocked);
  }

  Message row = optimisticRow(account, content, type);
  std::optional<QString> replyId;
  if (replyTo) {
    MessageReply quote;
    quote.messageId = (*replyTo)->id.trimmed();
    quote.senderUid = (*replyTo)->senderId.trimmed();
    quote.messageType = (*replyTo)->type == MessageType::text ? 7 : 0;
    quote.quoteText = (*replyTo)->content.trimmed();
    quote.fallbackText = quote.quoteText;
    MessageChanges changes;
    changes.replyTo = quote;
    row = row.copyWith(changes);
    // The row carries the whole quote, while the post carries just the quoted message's id.
    replyId = quote.messageId;
  }
  // The id comes from the row as stored, because the status changes below look it up by this id.
  const QString rowId = appendConversationMessage(conversation, row)->id;
  const auto [shortId, conversationType] = cachedConversationSendMeta(conversation);
  // The provider may be destroyed while the post is on its way; `owner` is tested after the wait
  // before members are touched.
  QPointer<MessageProvider> owner(&_facade);

  std::optional<MessageStatus> outcome;
  bool reload = false;
  try {
    ApiService::CSChatSendOptions options;
    // The local row's id travels as the client id, which links the backend's record of the send to
    // this row.
    options.clientMessageId = row->id;
    const json::object reply = co_await _facade.api().sendCSChatMessage(account, content, conversation, shortId,
                                                                         conversationType, replyId, options);
    if (!owner || gone()) co_return MessageStatus::unknown;
    const SendReply r = readSendReply(reply);
    // Thrown inside the try on purpose: the catch below marks the row and passes the failure on.
    if (isRejectedState(r.state)) throw rejectedBy(reply, r.state, r.error, tr("消息发送失败"));
    // `result_unknown` outweighs the state, so "sent" with that flag set still ends up here.
    if (r.state == QLatin1String("unknown") || r.resultUnknown || !confirmsDelivery(r.state)) {
      // Just a plain "pending" counts as waiting. An unfamiliar state such as "queued", or
      // "pending" with `result_unknown`, becomes unknown.
      if (r.state != QLatin1String("pending") || r.resultUnknown) {
        StatusChange change;
        change.failureReason = r.error.isEmpty() ? tr("结果待确认，请刷新核对，不要重复发送") : r.error;
        replaceLocalMessageStatus(conversation, rowId, MessageStatus::unknown, change);
        _state.lastError = tr("消息已提交但结果待确认，请刷新会话核对", "send");
        notify();
        co_return MessageStatus::unknown;
      }
      StatusChange change;
      change.failureReason = r.error.isEmpty() ? tr("等待 TikTok 服务器确认") : r.error;
      replaceLocalMessageStatus(conversation, rowId, MessageStatus::pending, change);
      notify();
      co_return MessageStatus::pending;
    }
    _lastDeliveryNotice = r.deliveryNotice.isEmpty() ? std::nullopt : std::optional<QString>(r.deliveryNotice);
    StatusChange change;
    change.clearFailureReason = true;
    change.clearSendFailure = true;
    replaceLocalMessageStatus(conversation, rowId, MessageStatus::sent, change);
    reconcileOptimisticLocalMessageAfterSend(conversation, rowId, reply);
    outcome = MessageStatus::sent;
    reload = true;
  } catch (const std::exception &e) {
    // With the provider gone the row cannot be updated, so the original exception is passed on
    // unchanged.
    if (!owner || gone()) throw;
    const SendFailure failure = markSendFailure(conversation, rowId, e, true);
    _state.lastError =
        failure.ambiguous ? tr("发送结果待确认，请刷新会话核对，不要重复发送") : tr("消息发送失败：") + failure.text;
    notify();
    // By now the row shows the failure; the exception tells the caller the text and whether the
    // message may still have been sent.
    throw KeptSendFailure(failure.text, failure.ambiguous);
  }
  // Reloads outside the try: an error while loading history must not mark a delivered message as
  // failed.
  if (reload) co_await reloadHistory(conversation, account);
  co_return *outcome;
}

// Hands the notice out once. A moved-from optional still holds a value, hence the explicit reset;
// without it a second call would find a leftover.
std::optional<QString> LiveChat::takeLastDeliveryNotice() {
  std::optional<QString> notice = std::move(_lastDeliveryNotice);
  _lastDeliveryNotice.reset();
  if (notice && notice->trimmed().isEmpty()) return std::nullopt;
  if (notice) return notice->trimmed();
  return std::nullopt;
}

// Posts an existing failed row again instead of adding a new one. Unmet conditions throw, but once
// the post has started its failures are returned as a status, unlike in `sendMessage`.
QCoro::Task<MessageStatus> LiveChat::resendFailedMessage(QString accountId, QString conversationId, QString messageId) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  const QString id = messageId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || id.isEmpty())
    throw AppException(tr("重发参数不完整，请刷新会话后重试"));
  _lastDeliveryNotice.reset();
  if (const std::optional<QString> blocked = sendBlockedReason(conversation)) {
    _state.lastError = *blocked;
    notify();
    throw AppException(*blocked);
  }
  const QList<Message> *stored = cachedList(conversation);
  if (!stored || stored->isEmpty()) throw AppException(tr("消息已不在当前会话缓存中，请刷新会话后重试"));
  // Held by value, because the cached list changes when the status is replaced below and the row
  // is still read after that.
  std::optional<Message> found;
  for (const Message &m : *stored)
    if (m->id == id) {
      found = m;
      break;
    }
  if (!found) throw AppException(tr("消息状态已变化，请刷新会话后重试"));
  const Message row = *found;
  const QString content = row->content.trimmed();
  // A row that is no longer failed is not posted. On a double click the first call sets the row to
  // sending, and the second finds that status and returns it.
  if (row->status != MessageStatus::failed || content.isEmpty()) co_return row->status;
  if (row->type != MessageType::text) throw AppException(tr("该消息类型不支持直接重发，请重新选择文件发送"));
  if (row.tail().appealStatus == QLatin1String("submitted"))
    throw AppException(tr("该消息正在申诉审核中，请等待平台处理，不要重复发送相同内容"));

  const auto [shortId, conversationType] = cachedConversationSendMeta(conversation);
  _state.lastError.reset();
  // Set before the wait, which is what makes the status check above stop a second resend.
  StatusChange sending;
  sending.clearFailureReason = true;
  replaceLocalMessageStatus(conversation, id, MessageStatus::sending, sending);
  notify();

  std::optional<QString> replyId;
  // The quote is taken from the stored row, so a resent reply still answers the same message.
  if (row.tail().replyTo && !row.tail().replyTo->messageId.trimmed().isEmpty())
    replyId = row.tail().replyTo->messageId.trimmed();
  QPointer<MessageProvider> owner(&_facade);
  try {
    ApiService::CSChatSendOptions options;
    options.manualRetry = true;
    // Names the failed row's id as the original client id, so the backend can tie this attempt to
    // the first one.
    options.originalClientMessageId = id;
    const json::object reply = co_await _facade.api().sendCSChatMessage(account, content, conversation, shortId,
                                                                         conversationType, replyId, options);
    if (!owner || gone()) co_return MessageStatus::unknown;
    const SendReply r = readSendReply(reply);
    if (isRejectedState(r.state)) throw rejectedBy(reply, r.state, r.error, tr("消息重发失败"));
    if (r.state == QLatin1String("unknown") || r.resultUnknown || !confirmsDelivery(r.state)) {
      // "pending" with `result_unknown` set counts as unknown. Both outcomes set `lastError` here,
      // whereas `sendMessage` leaves it alone for pending.
      const bool pending = r.state == QLatin1String("pending") && !r.resultUnknown;
      StatusChange change;
      if (pending) {
        change.failureReason = r.error.isEmpty() ? tr("等待 TikTok 服务器确认") : r.error;
        _state.lastError = r.error.isEmpty() ? tr("消息已提交，等待 TikTok 服务器确认") : r.error;
      } else {
        change.failureReason = r.error.isEmpty() ? tr("结果待确认，请刷新核对") : r.error;
        _state.lastError = r.error.isEmpty() ? tr("消息已提交但结果待确认，请刷新会话核对", "resend") : r.error;
      }
      const MessageStatus status = pending ? MessageStatus::pending : MessageStatus::unknown;
      replaceLocalMessageStatus(conversation, id, status, change);
      notify();
      co_return status;
    }
    _lastDeliveryNotice = r.deliveryNotice.isEmpty() ? std::nullopt : std::optional<QString>(r.deliveryNotice);
    StatusChange change;
    change.clearFailureReason = true;
    change.clearSendFailure = true;
    replaceLocalMessageStatus(conversation, id, MessageStatus::sent, change);
    reconcileOptimisticLocalMessageAfterSend(conversation, id, reply);
  } catch (const std::exception &e) {
    // Unlike `sendMessage`, this returns unknown instead of rethrowing when the provider is gone.
    if (!owner || gone()) co_return MessageStatus::unknown;
    const SendFailure failure = markSendFailure(conversation, id, e, true);
    _state.lastError =
        failure.ambiguous ? tr("重发结果待确认，请刷新会话核对，不要重复发送") : tr("消息重发失败：") + failure.text;
    notify();
    co_return failure.ambiguous ? MessageStatus::unknown : MessageStatus::failed;
  }
  // Also outside the try, so a failed reload cannot undo the sent status.
  co_await reloadHistory(conversation, account);
  if (owner && !gone()) notify();
  co_return MessageStatus::sent;
}

// Asks the backend what became of a send and brings the row in line. A failed query changes
// `lastError` but not the status, since it says nothing about the message itself.
QCoro::Task<void> LiveChat::reconcilePendingMessage(QString accountId, QString conversationId, QString messageId) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  const QString id = messageId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || id.isEmpty() || gone()) co_return;
  const QList<Message> *stored = cachedList(conversation);
  if (!stored || stored->isEmpty()) co_return;
  std::optional<Message> found;
  // The caller may pass either the row's id or its client id.
  for (const Message &m : *stored)
    if (m->id.trimmed() == id || m->clientMessageId.trimmed() == id) {
      found = m;
      break;
    }
  if (!found) co_return;
  const QString rowId = (*found)->id.trimmed().isEmpty() ? id : (*found)->id.trimmed();
  QString clientId = message_merge::clientId(*found);
  if (clientId.isEmpty()) clientId = id;
  const MessageStatus status = (*found)->status;
  const bool open = status == MessageStatus::pending || status == MessageStatus::unknown;
  // Pending and unknown rows are open questions. A failed row is asked about as well if its client
  // id is a UUID, because the backend may report it delivered after all.
  if (!open && !(status == MessageStatus::failed && message_merge::isUuidMessageId(clientId))) co_return;

  QPointer<MessageProvider> owner(&_facade);
  json::object reply;
  try {
    reply = co_await _facade.api().getSendAttemptStatus(account, clientId);
  } catch (const SendAttemptNotFound &e) {
    if (!owner || gone()) co_return;
    // The post ended without an answer and the backend has no such send: it never reached
    // the backend. The row fails and offers the resend, which reuses the client id (the
    // backend stores one message per client id, so a late copy of the first post and the
    // resend cannot both land).
    const bool unanswered = _unansweredSends.removeAll(rowId) > 0;
    // The row as it is now: the echo of a late copy may have confirmed it meanwhile.
    std::optional<MessageStatus> now;
    // Read again from the cache, since `status` dates from before the wait. It stays empty if the
    // row has gone in the meantime.
    if (const QList<Message> *rows = cachedList(conversation))
      for (const Message &m : *rows)
        if (m->id == rowId) now = m->status;
    // Both conditions are needed: the post had no answer, and the row is still undecided. A row
    // that was confirmed during the query keeps its status and just the error text is shown.
    if (unanswered && (now == MessageStatus::unknown || now == MessageStatus::pending)) {
      StatusChange change;
      change.failureReason = tr("消息未发出：后台没有这次发送的记录，可以重发");
      replaceLocalMessageStatus(conversation, rowId, MessageStatus::failed, change);
      _state.lastError = tr("消息未发出，可以重发");
      notify();
      co_return;
    }
    _state.lastError = chat_send::humanize(e);
    notify();
    co_return;
  } catch (const std::exception &e) {
    if (!owner || gone()) co_return;
    _state.lastError = chat_send::humanize(e);
    notify();
    co_return;
  }
  if (!owner || gone()) co_return;
  // The backend knows this send, so the unanswered mark no longer applies.
  _unansweredSends.removeAll(rowId);
  QString state = json::text(json::find(reply, "delivery_state")).trimmed().toLower();
  const QString plain = json::text(json::find(reply, "status")).trimmed().toLower();
  if (state.isEmpty()) state = plain;
  const QString serverId = json::text(json::find(reply, "server_message_id")).trimmed();
  const QString reason = json::text(json::find(reply, "error_message"));
  // `status` is looked at even when `delivery_state` is present: "pending" beside a status of
  // "sent" counts as delivered.
  if (state == QLatin1String("delivered") || plain == QLatin1String("sent") || plain == QLatin1String("delivered")) {
    StatusChange change;
    change.clearFailureReason = true;
    replaceLocalMessageStatus(conversation, rowId, MessageStatus::sent, change);
    // Builds a small reply in the shape of a send's own, with the id at the top and under `body`,
    // so the same reconciliation serves both paths.
    json::object ids;
    ids["server_message_id"] = json::str(serverId);
    ids["body"] = json::object{{"server_message_id", json::str(serverId)}};
    reconcileOptimisticLocalMessageAfterSend(conversation, rowId, ids);
    notify();
    co_return;
  }
  if (state == QLatin1String("rejected")) {
    StatusChange change;
    change.failureReason = reason;
    replaceLocalMessageStatus(conversation, rowId, MessageStatus::failed, change);
    notify();
    co_return;
  }
  // An undecided answer does not reopen a failed row; it would otherwise lose its failed status
  // without any new knowledge.
  if (status == MessageStatus::failed) co_return;
  StatusChange change;
  change.failureReason = reason;
  // This is already the result of a reconcile, so the status change is told not to schedule
  // another one.
  change.scheduleReconcile = false;
  replaceLocalMessageStatus(conversation, rowId,
                            state == QLatin1String("pending") ? MessageStatus::pending : MessageStatus::unknown, change);
  notify();
}

bool LiveChat::canReconcileMessage(const Message &message) { return chat_send::canReconcile(message); }
