// Acting on a message already in a conversation: recall, delete, the heart reaction and the
// appeal of a refused send.
#include <QHash>
#include <QPointer>
#include <algorithm>

#include "core/models/cs_chat_send_exception.h"
#include "core/models/message_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"

namespace {

bool okIsTrue(const json::object &reply) {
  const json::value *ok = json::find(reply, "ok");
  return ok && ok->is_bool() && ok->get_bool();
}

QString signature(const MessageReaction &r) { return r.key + QLatin1Char('|') + r.uid + QLatin1Char('|') + r.idempotentId; }

QStringList sortedSignatures(const QList<MessageReaction> &list) {
  QStringList out;
  out.reserve(list.size());
  for (const MessageReaction &r : list) out.append(signature(r));
  out.sort();
  return out;
}

bool sameReactions(const QList<MessageReaction> &a, const QList<MessageReaction> &b) {
  return a.size() == b.size() && sortedSignatures(a) == sortedSignatures(b);
}

qsizetype indexOfTrimmedId(const QList<Message> &list, const QString &id) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (list[i]->id.trimmed() == id) return i;
  return -1;
}

// The conversation with its last message replaced (none: the last message removed; the
// activity time stays then).
Conversation withLastMessage(const Conversation &c, const std::optional<Message> &latest) {
  ConversationFields f = *c;
  f.lastMessage = latest;
  if (latest) f.lastActiveTimeMs = (*latest)->timestampMs;
  return Conversation(std::move(f));
}

QString plainText(const std::exception &e) {
  static const QString prefix = QStringLiteral("Exception: ");
  QString t = exceptionText(e).trimmed();
  while (t.startsWith(prefix)) t = t.mid(prefix.size()).trimmed();
  return t;
}

}  // namespace

bool LiveChat::isHeartKey(const QString &key) {
  const QString k = key.trimmed().toLower();
  return k == kHeartKey || k == QStringLiteral("e:") + QChar(0x2764) || k == QLatin1String("e:love");
}

bool LiveChat::chatMessageMatchesAnyId(const Message &message, const QString &id) {
  const QString wanted = id.trimmed();
  return !wanted.isEmpty() && (message->id.trimmed() == wanted || message->clientMessageId.trimmed() == wanted);
}

Message LiveChat::recalledCopy(const Message &message) const {
  MessageChanges changes;
  changes.type = MessageType::recalled;
  changes.kind = QStringLiteral("recalled");
  changes.content = tr("消息已撤回");
  changes.reactions = QList<MessageReaction>();
  changes.clearFailureReason = true;
  return message.copyWith(changes);
}

// ---- recall and delete ---------------------------------------------------------------------

QCoro::Task<void> LiveChat::recallMessage(QString accountId, QString conversationId, QString messageId) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  const QString id = messageId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || id.isEmpty() || gone()) co_return;
  QPointer<MessageProvider> owner(&_facade);
  const json::object reply = co_await _facade.api().recallCSChatMessage(account, conversation, id);
  if (!owner || gone()) co_return;
  if (!okIsTrue(reply)) {
    const QString error = json::text(json::find(reply, "error")).trimmed();
    throw AppException(error.isEmpty() ? tr("撤回失败") : error);
  }
  QList<Message> *stored = cachedList(conversation);
  if (!stored) co_return;
  const qsizetype at = indexOfTrimmedId(*stored, id);
  if (at < 0) co_return;
  QList<Message> list = *stored;
  list[at] = recalledCopy(list[at]);
  _state.records.setMessages(conversation, list);
  notify();
}

QCoro::Task<void> LiveChat::deleteMessage(QString accountId, QString conversationId, QString messageId) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  const QString id = messageId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || id.isEmpty() || gone()) co_return;
  QPointer<MessageProvider> owner(&_facade);
  const json::object reply = co_await _facade.api().deleteCSChatMessage(account, conversation, id);
  if (!owner || gone()) co_return;
  if (!okIsTrue(reply)) {
    const QString error = json::text(json::find(reply, "error")).trimmed();
    throw AppException(error.isEmpty() ? tr("删除消息失败") : error);
  }
  const bool removed = applyMessageDeletedLocally(account, conversation, id);
  notify();
  if (!removed) runDetached(_facade.loadConversations(account), QStringLiteral("messages.deleteReload"));
}

bool LiveChat::applyMessageDeletedLocally(const QString &accountId, const QString &conversationId,
                                          const QString &messageId) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  const QString id = messageId.trimmed();
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  const bool isActive = active.isEmpty() || active == account;
  auto matches = [&id](const Message &m) { return LiveChat::chatMessageMatchesAnyId(m, id); };

  bool removed = false;
  if (isActive) {
    if (QList<Message> *stored = cachedList(conversation)) {
      QList<Message> list = *stored;
      removed = list.removeIf(matches) > 0;
      if (removed) {
        _state.records.setMessages(conversation, list);
        _state.records.unset(conversation, &ConversationRecord::historyLoadedAtMs,
                             &ConversationRecord::historyRefreshStartedAtMs);
      }
    }
  }
  if (auto snapshot = _state.accountCacheSnapshots.find(account); snapshot != _state.accountCacheSnapshots.end()) {
    if (ConversationRecord *held = snapshot->find(conversation); held && held->messages) {
      QList<Message> list = *held->messages;
      list.removeIf(matches);
      held->messages = list;
    }
    snapshot->unset(conversation, &ConversationRecord::historyLoadedAtMs, &ConversationRecord::historyRefreshStartedAtMs);
  }
  if (auto recent = _state.accountRecentMessages.find(account); recent != _state.accountRecentMessages.end()) {
    QList<Message> list = *recent;
    list.removeIf(matches);
    *recent = list;
  }
  if (!isActive || !removed) return false;

  std::optional<Message> latest;
  for (const Message &m : _state.records.messages(conversation))
    if (!latest || m->timestampMs > (*latest)->timestampMs) latest = m;
  auto patch = [&](QList<Conversation> &list) {
    for (Conversation &c : list) {
      if (conv::id(c) != conversation) continue;
      const QString owner = conv::accountId(c).trimmed();
      if (owner.isEmpty() || owner == account) c = withLastMessage(c, latest);
    }
    ConversationStore::sortConversationsInPlace(list);
  };
  patch(_state.conversations);
  if (auto full = _state.accountConversations.find(account); full != _state.accountConversations.end()) {
    QList<Conversation> list = *full;
    patch(list);
    *full = list;
  }
  if (_state.selectedConversation && conv::id(*_state.selectedConversation) == conversation)
    _state.selectedConversation = withLastMessage(*_state.selectedConversation, latest);
  return true;
}

// ---- heart reaction ------------------------------------------------------------------------

bool LiveChat::isMessageReactedByMe(const Message &message, const QString &accountId) const {
  const QString own = ownTikTokUid(accountId);
  if (own.isEmpty()) return false;
  return std::any_of(message.tail().reactions.cbegin(), message.tail().reactions.cend(),
                     [&own](const MessageReaction &r) { return isHeartKey(r.key) && r.uid.trimmed() == own; });
}

QCoro::Task<void> LiveChat::toggleMessageReaction(QString accountId, QString conversationId, Message message) {
  const QString conversation = conversationId.trimmed();
  const QString account = accountId.trimmed();
  const QString id = message->id.trimmed();
  if (conversation.isEmpty() || account.isEmpty() || id.isEmpty() || message->type == MessageType::recalled || gone())
    co_return;
  const QString key = conversation + QLatin1Char('|') + id;
  if (_reactionSyncsInFlight.contains(key)) co_return;
  const QList<Message> *stored = cachedList(conversation);
  if (!stored) co_return;
  const qsizetype at = indexOfTrimmedId(*stored, id);
  if (at < 0) co_return;
  const Message before = stored->at(at);

  const QString own = ownTikTokUid(account);
  bool reacted = false;
  QList<MessageReaction> optimistic;
  for (const MessageReaction &r : before.tail().reactions) {
    if (isHeartKey(r.key) && r.uid.trimmed() == own) reacted = true;
    if (own.isEmpty() || r.uid.trimmed() != own) optimistic.append(r);
  }
  if (!reacted) {
    MessageReaction heart;
    heart.key = kHeartKey;
    heart.uid = own;
    heart.createTime = nowMs() / 1000;
    optimistic.append(heart);
  }

  _reactionSyncsInFlight.insert(key);
  {
    QList<Message> list = *stored;
    MessageChanges changes;
    changes.reactions = optimistic;
    list[at] = before.copyWith(changes);
    _state.records.setMessages(conversation, list);
  }
  ++_reactionRevision;
  notify();

  QPointer<MessageProvider> owner(&_facade);
  try {
    const json::object reply = co_await _facade.api().reactToCSChatMessage(account, !reacted, conversation, id);
    if (!owner) co_return;
    if (gone()) {
      _reactionSyncsInFlight.remove(key);
      co_return;
    }
    const json::value *unknown = json::find(reply, "result_unknown");
    const bool resultUnknown = unknown && unknown->is_bool() && unknown->get_bool();
    if (!okIsTrue(reply) || resultUnknown) {
      CSChatSendException::Fields f;
      f.message = json::text(json::find(reply, "error")).trimmed();
      if (f.message.isEmpty()) f.message = tr("点赞结果待确认，请刷新会话");
      f.code = json::toInt(json::find(reply, "error_code"));
      f.resultUnknown = resultUnknown;
      throw CSChatSendException(std::move(f));
    }
    const QList<MessageReaction> confirmed = message_mapping::parseMessageReactions(json::find(reply, "reactions"));
    if (QList<Message> *now = cachedList(conversation)) {
      if (const qsizetype row = indexOfTrimmedId(*now, id); row >= 0) {
        QList<Message> list = *now;
        MessageChanges changes;
        changes.reactions = confirmed;
        list[row] = list[row].copyWith(changes);
        _state.records.setMessages(conversation, list);
        ++_reactionRevision;
        notify();
      }
    }
  } catch (...) {
    if (!owner || gone()) throw;
    _reactionSyncsInFlight.remove(key);
    if (QList<Message> *now = cachedList(conversation)) {
      if (const qsizetype row = indexOfTrimmedId(*now, id); row >= 0) {
        if (sameReactions((*now)[row].tail().reactions, optimistic)) {
          QList<Message> list = *now;
          list[row] = before;
          _state.records.setMessages(conversation, list);
        }
        ++_reactionRevision;
        notify();
      }
    }
    throw;
  }
  _reactionSyncsInFlight.remove(key);
}

QCoro::Task<void> LiveChat::refreshConversationReactions(QString accountId, QString conversationId) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || gone()) co_return;
  const QString key = QStringLiteral("reaction-sync|") + conversation;
  if (_reactionSyncsInFlight.contains(key)) co_return;
  const QString togglePrefix = conversation + QLatin1Char('|');
  for (const QString &k : std::as_const(_reactionSyncsInFlight))
    if (k.startsWith(togglePrefix)) co_return;
  _reactionSyncsInFlight.insert(key);
  const quint64 revision = _reactionRevision;
  QPointer<MessageProvider> owner(&_facade);
  json::object reply;
  try {
    reply = co_await _facade.api().getCSChatMessages(account, conversation);
  } catch (const std::exception &) {
    if (owner) _reactionSyncsInFlight.remove(key);
    co_return;
  }
  if (!owner) co_return;
  _reactionSyncsInFlight.remove(key);
  if (gone() || revision != _reactionRevision) co_return;
  const json::array *rows = json::asArray(json::find(reply, "messages"));
  QList<Message> *stored = cachedList(conversation);
  if (!rows || !stored || stored->isEmpty()) co_return;
  // The reply's rows by their message id (a later row of the same id wins, as it did when
  // each was applied in turn). The reply holds the conversation's latest messages, which sit
  // at the end of a history that may be thousands of messages long: the stored list is walked
  // once from its end, and the walk stops once every row has found its message.
  QHash<QString, const json::object *> replyRows;
  for (const json::value &entry : *rows) {
    const json::object *row = entry.if_object();
    if (!row) continue;
    const QString id = json::readString(*row, {"server_message_id", "message_id", "id"}).trimmed();
    if (!id.isEmpty()) replyRows.insert(id, row);
  }
  QList<Message> list = *stored;
  bool changed = false;
  for (qsizetype at = list.size() - 1; at >= 0 && !replyRows.isEmpty(); --at) {
    const auto found = replyRows.constFind(std::as_const(list)[at]->id.trimmed());
    if (found == replyRows.cend()) continue;
    const json::object *row = found.value();
    replyRows.erase(found);
    QList<MessageReaction> reactions = message_mapping::parseMessageReactions(json::find(*row, "reactions"));
    if (reactions.isEmpty()) reactions = message_mapping::parseMessageReactions(json::find(*row, "reactions_json"));
    if (sameReactions(std::as_const(list)[at].tail().reactions, reactions)) continue;
    MessageChanges changes;
    changes.reactions = reactions;
    list[at] = std::as_const(list)[at].copyWith(changes);
    changed = true;
  }
  if (!changed) co_return;
  _state.records.setMessages(conversation, list);
  ++_reactionRevision;
  notify();
}

// ---- appeal ------------------------------------------------------------------------------------

QCoro::Task<json::object> LiveChat::submitMessageAppeal(QString accountId, QString conversationId, QString messageId) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  const QString id = messageId.trimmed();
  if (account.isEmpty() || conversation.isEmpty() || id.isEmpty()) throw AppException(tr("申诉参数不完整"));
  const QList<Message> *stored = cachedList(conversation);
  const qsizetype at = stored ? indexOfTrimmedId(*stored, id) : -1;
  if (at < 0) throw AppException(tr("找不到该消息，请刷新会话后重试"));
  const Message row = stored->at(at);
  if (!row.canAppeal()) throw AppException(tr("该消息当前不支持申诉"));

  QPointer<MessageProvider> owner(&_facade);
  json::object reply;
  try {
    reply = co_await _facade.api().appealCSChatMessage(account, row->id, conversation, row.tail().decisionDetail,
                                                       row.tail().decisionRuleId, row->content,
                                                       int(row.tail().sendErrorCode));
  } catch (const CSChatSendException &) {
    throw;
  } catch (const std::exception &e) {
    throw CSChatSendException({.message = tr("申诉提交失败：") + plainText(e)});
  }
  if (!owner || gone()) co_return reply;
  const json::value *already = json::find(reply, "already_appealed");
  const bool alreadyAppealed = already && already->is_bool() && already->get_bool();
  if (!okIsTrue(reply) && !alreadyAppealed) {
    const json::object *info = json::asObject(json::find(reply, "error_info"));
    const json::object none;
    const json::object &inf = info ? *info : none;
    CSChatSendException::Fields f;
    f.message = json::readString(reply, {"message"}).trimmed();
    if (f.message.isEmpty()) f.message = json::readString(inf, {"meaning"}).trimmed();
    if (f.message.isEmpty()) f.message = json::readString(reply, {"status_msg"}).trimmed();
    if (f.message.isEmpty()) f.message = tr("申诉提交失败，请稍后重试");
    f.code = json::toInt(json::find(reply, "error_code"));
    if (!f.code) f.code = json::toInt(json::find(inf, "code"));
    if (!f.code) f.code = 0;
    QString name = json::readString(reply, {"error_name"}).trimmed();
    if (name.isEmpty()) name = json::readString(inf, {"name"}).trimmed();
    if (!name.isEmpty()) f.name = name;
    f.kind = json::readString(reply, {"error_kind"}).trimmed();
    if (f.kind.isEmpty()) f.kind = json::readString(inf, {"kind"}).trimmed();
    QString action = json::readString(reply, {"error_action"}).trimmed();
    if (action.isEmpty()) action = json::readString(inf, {"action"}).trimmed();
    if (!action.isEmpty()) f.action = action;
    throw CSChatSendException(std::move(f));
  }
  if (QList<Message> *now = cachedList(conversation)) {
    if (const qsizetype i = indexOfTrimmedId(*now, id); i >= 0) {
      QList<Message> list = *now;
      MessageChanges changes;
      changes.appealStatus = QStringLiteral("submitted");
      list[i] = list[i].copyWith(changes);
      _state.records.setMessages(conversation, list);
    }
  }
  notify();
  co_return reply;
}
