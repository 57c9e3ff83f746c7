/*
 * Answers which row a conversation id has, and which account it belongs to, from the lists and
 * records held in memory. Ids are trimmed first, and a blank one finds nothing. Row positions come
 * from mutable index caches, so even these const lookups can write to shared state. Rows are
 * returned as copies, so editing a result leaves the lists unchanged.
 */
#include "core/providers/messages/message_state.h"

#include "core/providers/messages/conversation_access.h"

std::optional<Conversation> MessageState::findInAccountList(const QString &accountId,
                                                            const QString &conversationId) const {
  const QString account = accountId.trimmed();
  const QString id = conversationId.trimmed();
  if (account.isEmpty() || id.isEmpty()) return std::nullopt;
  const auto list = accountConversations.constFind(account);
  if (list == accountConversations.cend()) {
    accountListIndexes.remove(account);  // the list is gone: let go of the copy it held
    return std::nullopt;
  }
  // Looked up only after the list is known to exist, because accountListIndex adds an entry for
  // whatever key it is given.
  const qsizetype at = accountListIndex(account).rowOf(*list, id);
  if (at < 0) return std::nullopt;
  return list->at(at);
}

std::optional<Conversation> MessageState::findInVisibleList(const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  const qsizetype at = visibleListIndex.rowOf(conversations, id);
  if (at < 0) return std::nullopt;
  return conversations.at(at);
}

std::optional<Conversation> MessageState::findConversation(const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  if (selectedConversation && conv::id(*selectedConversation).trimmed() == id) return selectedConversation;
  if (auto row = findInVisibleList(id)) return row;
  // QHash order is unspecified, so if two accounts hold the id, either row may be returned.
  for (auto list = accountConversations.cbegin(); list != accountConversations.cend(); ++list)
    if (const qsizetype at = accountListIndex(list.key()).rowOf(*list, id); at >= 0) return list->at(at);
  return std::nullopt;
}

QString MessageState::accountOfConversation(const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return {};
  // A meta with a blank account_id does not end the search; the rows are tried next. The selection
  // is not consulted here, unlike in findConversation.
  if (const json::object *meta = records.meta(id)) {
    const QString account = json::text(json::find(*meta, "account_id")).trimmed();
    if (!account.isEmpty()) return account;
  }
  if (auto row = findInVisibleList(id)) {
    const QString account = conv::accountId(*row).trimmed();
    if (!account.isEmpty()) return account;
  }
  for (auto it = accountConversations.cbegin(); it != accountConversations.cend(); ++it)
    if (findInAccountList(it.key(), id)) return it.key().trimmed();
  return {};
}
