// The conversation store: DM requests. A conversation a TikTok user opened that the account
// has not accepted yet carries "is_request" true and "is_approved" false in its meta; the
// operator approves or deletes it. The context the backend needs comes from the meta, and
// from the conversation's backend row when the meta lacks it.
#include <QPointer>

#include "core/json/chat_readers.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"

// Approves or deletes a pending message request and then brings the local state into line with the
// backend. Both actions first obtain an action state, which is built from the cached meta, with a
// fetch of the conversation's row only when that state offers no action. The backend call comes
// next, the local caches change only after it has returned, and a list reload follows whose
// failure is merely logged. Each coroutine holds a QPointer to the provider and checks it after a
// wait before it touches the store again.
std::optional<ConversationRequestActionState> ConversationStore::getConversationRequestActionState(
    const QString &conversationId) const {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  return ConversationRequestActionState::build(id, _state.records.metaOrEmpty(id),
                                               _state.accountOfConversation(id));
}

QCoro::Task<std::optional<ConversationRequestActionState>> ConversationStore::ensureConversationRequestActionState(
    QString conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) co_return std::nullopt;
  const std::optional<ConversationRequestActionState> known = getConversationRequestActionState(id);
  if (known && known->hasAvailableAction()) co_return known;
  QString selectedAccount;
  if (_state.selectedConversation && conv::id(*_state.selectedConversation).trimmed() == id)
    selectedAccount = conv::accountId(*_state.selectedConversation);
  // The fetch needs an account. The one in the known state wins, then the one the store finds for
  // the id, and last the account of the selected row, which counts only when that row is this very
  // conversation.
  const QString account = chat_json::firstNonEmptyText(
      {known ? known->accountId : QString(), _state.accountOfConversation(id),
       selectedAccount});
  // Without an account nothing can be fetched, so the caller gets the state as it was, possibly
  // one with no available action.
  if (account.isEmpty()) co_return known;
  QPointer<MessageProvider> owner(&_facade);
  const std::optional<json::object> row = co_await refreshConversationMetaFromServer(account, id);
  if (!alive(owner)) co_return known;
  // The row has to be merged into the store before the state is built a second time, because that
  // build reads the store and not the row. An absent or empty row changes nothing.
  if (row && !row->empty()) upsertConversationFromPayload(*row);
  const std::optional<ConversationRequestActionState> fetched = getConversationRequestActionState(id);
  co_return fetched ? fetched : known;
}

// Throws an AppException when no approvable state can be had, and lets an error of the API call
// reach the caller with the local flags unchanged. After the backend call has succeeded, failures
// of the two reloads no longer count as a failed approval.
QCoro::Task<void> ConversationStore::approveConversationRequest(QString conversationId) {
  QPointer<MessageProvider> owner(&_facade);
  const std::optional<ConversationRequestActionState> state =
      co_await ensureConversationRequestActionState(std::move(conversationId));
  if (!alive(owner)) co_return;
  if (!state || !state->canApprove())
    throw AppException(tr("当前会话缺少可批准的消息请求上下文，请先刷新会话列表后重试"));
  co_await _facade.api().approveConversationRequest(state->accountId, state->conversationId, state->participantSecUid,
                                                    state->participantUserId);
  if (!alive(owner)) co_return;
  // The flags change and listeners are told before the reloads start, so the approval shows
  // without waiting for the network.
  applyConversationRequestStateLocally(state->accountId, state->conversationId);
  notify();
  try {
    co_await loadConversations(state->accountId);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "list reload after an approval failed:" << exceptionText(e);
  }
  if (!alive(owner)) co_return;
  HistoryLoadOptions options;
  options.force = true;
  options.loadAccountId = state->accountId;
  try {
    QCoro::Task<void> load = _links.loadHistory(state->conversationId, options);
    co_await std::move(load);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "history reload after an approval failed:" << exceptionText(e);
  }
}

// The request flags live only in the meta (the row has no field for them), so the meta is
// changed in place; the row stays as it is.
void ConversationStore::applyConversationRequestStateLocally(const QString &accountId, const QString &conversationId) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return;
  ConversationRecord *held = _state.findRecord(id);
  // Only a meta that already has content is changed; a conversation without one does not get a
  // meta made of nothing but these four keys.
  if (!held || !held->meta || held->meta->empty()) return;
  json::object *meta = &*held->meta;
  (*meta)["account_id"] = json::str(accountId.trimmed());
  (*meta)["conversation_id"] = json::str(id);
  (*meta)["is_request"] = false;
  (*meta)["is_approved"] = true;
  // The counts come after the flag change so that they are worked out from the updated cache.
  recomputeConversationSystemGroupCountsFromCache();
  recomputeConversationCustomGroupCountsFromCache();
}

// Follows the same order as the approval, but drops the conversation from the caches instead of
// changing its flags. A failed API call leaves the caches as they were.
QCoro::Task<void> ConversationStore::deleteConversationRequest(QString conversationId) {
  QPointer<MessageProvider> owner(&_facade);
  const std::optional<ConversationRequestActionState> state =
      co_await ensureConversationRequestActionState(std::move(conversationId));
  if (!alive(owner)) co_return;
  if (!state || !state->canDelete())
    throw AppException(tr("当前会话缺少可删除的消息请求上下文，请先刷新会话列表后重试"));
  co_await _facade.api().deleteConversationRequest(state->accountId, state->conversationId,
                                                   state->conversationShortId);
  if (!alive(owner)) co_return;
  removeConversationFromLocalCaches(state->accountId, state->conversationId);
  notify();
  try {
    co_await loadConversations(state->accountId);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << "list reload after a request deletion failed:" << exceptionText(e);
  }
}

void ConversationStore::removeConversationFromLocalCaches(const QString &accountId, const QString &conversationId) {
  MessageState &s = _state;
  const QString account = accountId.trimmed();
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return;
  // Read before the caches change, because the refresh further down may already move the selection
  // to another row.
  const bool wasSelected = s.selectedConversation && conv::id(*s.selectedConversation).trimmed() == id;
  s.records.unset(id, &ConversationRecord::messages, &ConversationRecord::meta);
  // With a blank account the row lists are left alone, yet the cached messages and meta are gone
  // and the selection and counts are still brought up to date.
  if (!account.isEmpty()) {
    QList<Conversation> rows = s.accountConversations.value(account);
    rows.removeIf([&id](const Conversation &c) { return conv::id(c).trimmed() == id; });
    s.accountConversations.insert(account, rows);
    syncAccountUnreadCountForAccount(account);
    refreshVisibleConversationSnapshotForAccount(account);
  }
  // The first row of the active account's filtered list takes over, or the first visible row when
  // no account is active; an empty list clears the selection.
  if (wasSelected) {
    const QString active = s.activeAccountId.value_or(QString()).trimmed();
    const QList<Conversation> rows = active.isEmpty() ? s.conversations : getFilteredConversationsByAccount(active);
    s.selectedConversation = rows.isEmpty() ? std::nullopt : std::optional<Conversation>(rows.first());
  }
  recomputeConversationSystemGroupCountsFromCache();
  recomputeConversationCustomGroupCountsFromCache();
}
