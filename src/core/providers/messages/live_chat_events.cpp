// The realtime chat events besides new messages, reads and typing: reactions, groups,
// deleted conversations and messages, recalls, account unread totals and conversation
// summaries (see the section comment in live_chat.h).
#include <QDateTime>

#include "core/json/chat_readers.h"
#include "core/models/message_mapping.h"
#include "core/providers/account_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

namespace {

QString activeAccountOf(const MessageState &s) { return s.activeAccountId.value_or(QString()).trimmed(); }

QString conversationIdOf(const json::object &p) { return chat_json::firstNonEmptyText(p, {"conversation_id", "conversationId"}); }

QString accountIdOf(const json::object &p) { return chat_json::firstNonEmptyText(p, {"account_id", "accountId"}); }

QString messageIdOf(const json::object &p, bool withClientIds) {
  return withClientIds ? chat_json::firstNonEmptyText(
                             p, {"server_message_id", "message_id", "messageId", "client_message_id", "clientMessageId"})
                       : chat_json::firstNonEmptyText(p, {"server_message_id", "message_id", "messageId"});
}

// The first cached row that the id names (by id or client id), or -1.
qsizetype indexOfMatchingRow(const QList<Message> *rows, const QString &id) {
  for (qsizetype i = 0; rows && i < rows->size(); ++i)
    if (LiveChat::chatMessageMatchesAnyId(rows->at(i), id)) return i;
  return -1;
}

}  // namespace

bool LiveChat::leaveToInactiveAccount(const QString &accountId, const QString &conversationId) {
  const QString active = activeAccountOf(_state);
  const QString account = accountId.trimmed();
  if (account.isEmpty() || active.isEmpty() || account == active) return false;
  invalidateInactiveAccountChatCache(account, conversationId);
  return true;
}

// ---- reactions ---------------------------------------------------------------------------------

void LiveChat::handleCSChatMessageReaction(const WSMessage &message) {
  if (gone()) return;
  const json::object &p = message.payloadObject();
  if (p.empty()) return;
  const QString conversation = conversationIdOf(p);
  const QString id = messageIdOf(p, true);
  if (conversation.isEmpty() || id.isEmpty()) return;
  if (leaveToInactiveAccount(accountIdOf(p), conversation)) return;
  const QList<Message> *stored = cachedList(conversation);
  const qsizetype at = indexOfMatchingRow(stored, id);
  if (at < 0) return;  // nothing is loaded for a message that is not cached
  MessageChanges changes;
  changes.reactions = message_mapping::parseMessageReactions(
      chat_json::firstPresent(p, {"reactions", "reactions_json", "reaction_list"}));
  QList<Message> list = *stored;
  list[at] = list[at].copyWith(changes);
  _state.records.setMessages(conversation, list);
  ++_reactionRevision;
  notifyOrDeferToBatch();
}

// ---- deleted conversations and messages ---------------------------------------------------------

void LiveChat::handleCSChatConversationDeleted(const WSMessage &message) {
  if (gone()) return;
  const json::object &p = message.payloadObject();
  const QString conversation = conversationIdOf(p);
  const QString account = accountIdOf(p);
  if (conversation.isEmpty() || account.isEmpty()) return;
  _links.applyConversationDeleted(account, conversation);
  notifyOrDeferToBatch();
}

void LiveChat::handleCSChatMessageDeleted(const WSMessage &message) {
  if (gone()) return;
  const json::object &p = message.payloadObject();
  const QString conversation = conversationIdOf(p);
  const QString id = messageIdOf(p, false);
  const QString account = accountIdOf(p);
  if (conversation.isEmpty() || id.isEmpty() || account.isEmpty()) return;
  if (!applyMessageDeletedLocally(account, conversation, id)) {
    const QString active = activeAccountOf(_state);
    if (active.isEmpty() || active == account)
      runDetached(_facade.loadConversations(account), QStringLiteral("messages.deletedEvent"));
    else
      invalidateInactiveAccountChatCache(account, conversation);
  }
  notifyOrDeferToBatch();
}

// ---- recalls -----------------------------------------------------------------------------------

void LiveChat::patchRecalledPreview(QList<Conversation> &list, const QString &conversationId,
                                    const QString &messageId, const Message &recalled,
                                    const QString &activeAccountId) const {
  for (Conversation &c : list) {
    const QString owner = conv::accountId(c).trimmed();
    if (conv::id(c).trimmed() != conversationId ||
        !(owner.isEmpty() || activeAccountId.isEmpty() || owner == activeAccountId))
      continue;
    if (c->lastMessage && chatMessageMatchesAnyId(*c->lastMessage, messageId)) {
      ConversationChanges changes;
      changes.lastMessage = recalled;
      c = c.copyWith(changes);
    }
    return;
  }
}

void LiveChat::handleCSChatMessageRecalled(const WSMessage &message) {
  if (gone()) return;
  const json::object &p = message.payloadObject();
  if (p.empty()) return;
  const QString conversation = conversationIdOf(p);
  const QString id = messageIdOf(p, true);
  if (conversation.isEmpty() || id.isEmpty()) return;
  QString account = accountIdOf(p);
  if (leaveToInactiveAccount(account, conversation)) return;
  const QString active = activeAccountOf(_state);
  if (account.isEmpty()) account = active;

  const QList<Message> *stored = cachedList(conversation);
  const qsizetype at = indexOfMatchingRow(stored, id);
  if (at < 0) {
    if (!account.isEmpty())
      runDetached(_facade.loadConversations(account), QStringLiteral("messages.recalledEvent"));
    return;
  }
  QList<Message> list = *stored;
  const Message recalled = recalledCopy(list[at]);
  list[at] = recalled;
  _state.records.setMessages(conversation, list);

  patchRecalledPreview(_state.conversations, conversation, id, recalled, active);
  if (auto full = _state.accountConversations.find(active); full != _state.accountConversations.end()) {
    QList<Conversation> rows = *full;
    patchRecalledPreview(rows, conversation, id, recalled, active);
    *full = rows;
  }
  if (_state.selectedConversation && conv::id(*_state.selectedConversation).trimmed() == conversation &&
      (*_state.selectedConversation)->lastMessage &&
      chatMessageMatchesAnyId(*(*_state.selectedConversation)->lastMessage, id)) {
    ConversationChanges changes;
    changes.lastMessage = recalled;
    _state.selectedConversation = _state.selectedConversation->copyWith(changes);
  }
  notify();
}

// ---- account unread totals ---------------------------------------------------------------------

void LiveChat::handleCSAccountUnreadUpdated(const WSMessage &message) {
  if (gone()) return;
  const json::object &p = message.payloadObject();
  const QString account = accountIdOf(p);
  const json::value *countValue =
      chat_json::firstPresent(p, {"account_unread_count", "accountUnreadCount", "unread_count", "unreadCount"});
  if (p.empty() || account.isEmpty() || !countValue) return;
  const qint64 count = chat_json::parseInt(countValue, -1);
  if (count < 0) return;  // an unreadable count changes nothing
  const QString active = activeAccountOf(_state);
  if (!active.isEmpty() && active != account) invalidateInactiveAccountChatCache(account, {});
  AccountProvider *accounts = _facade.boundAccountProvider();
  if (!accounts) return;
  accounts->updateUnreadCount(account, count);
  const qint64 last = chat_json::parseInt(chat_json::firstPresent(p, {"last_message_at_ms", "lastMessageAt"}), 0);
  if (last > 0) accounts->updateLastActiveAt(account, QDateTime::fromMSecsSinceEpoch(last));
}

// ---- conversation summaries ---------------------------------------------------------------------

void LiveChat::handleCSConversationUpdated(const WSMessage &message) {
  if (gone()) return;
  const json::object &p = message.payloadObject();
  const json::value *wrapped = json::find(p, "conversation");
  const chat_json::MapRef record = wrapped ? chat_json::asMap(wrapped) : chat_json::MapRef(&p);
  if (record.empty()) return;
  const QString conversation = chat_json::firstNonEmptyText(
      {chat_json::textOf(record.find("conversation_id")), chat_json::textOf(json::find(p, "conversation_id")),
       chat_json::textOf(record.find("conversationId")), chat_json::textOf(json::find(p, "conversationId"))});
  if (conversation.isEmpty()) {
    qCDebug(lcMessages).noquote() << "丢弃会话摘要实时事件：conversation_id 为空，event=" + message.type;
    return;
  }
  QString account = chat_json::firstNonEmptyText(
      {chat_json::textOf(record.find("account_id")), chat_json::textOf(json::find(p, "account_id")),
       chat_json::textOf(record.find("accountId")), chat_json::textOf(json::find(p, "accountId"))});
  if (account.isEmpty()) account = _state.accountOfConversation(conversation).trimmed();
  if (leaveToInactiveAccount(account, conversation)) return;
  const QString active = activeAccountOf(_state);
  if (!active.isEmpty() && account.isEmpty() &&
      !hasCachedConversationForAccount(active, conversation) &&
      _facade.selectedConversationId().trimmed() != conversation)
    return;  // a summary creates no conversation that is neither cached nor open
  json::object copy = *record;
  copy["conversation_id"] = json::str(conversation);
  if (!account.isEmpty()) copy["account_id"] = json::str(account);
  const bool listed = account.isEmpty() || _state.findInAccountList(account, conversation).has_value();
  _links.upsertConversationFromPayload(copy);
  // A row only summaries brought is kept in a bounded, least recently used set.
  if (!account.isEmpty()) _links.notePushedConversation(account, conversation, !listed);
  notifyOrDeferToBatch();
}
