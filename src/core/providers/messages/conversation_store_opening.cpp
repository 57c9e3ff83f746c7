// The conversation store: selecting and opening conversations, the debounced history load,
// the navigation hint, opening by target (backend ensure, DM-permission pre-check), deleting
// a conversation and the report context.
#include <QPointer>

#include "core/json/chat_readers.h"
#include "core/models/chat_profile_rules.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_store.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/heap_release.h"
#include "core/utils/logging.h"

namespace {

// What a coroutine throws when its window went away while it waited; nobody sees it.
[[noreturn]] void throwDisposed() { throw AppException(QStringLiteral("disposed")); }

// Takes conversation_id first and turns to id when that has no text, so a payload of {"id": "7"}
// gives "7". Both callers treat an empty answer as a failed ensure and throw.
QString conversationIdOf(const json::object &payload) {
  return chat_json::firstNonEmptyText(payload, {"conversation_id", "id"});
}

}  // namespace

// Searches the list held for one account, not the visible list. runEnsure and
// ensureConversationAvailableForAccount rely on this after an upsert, to check that the row really
// landed under the account they asked for.
std::optional<Conversation> ConversationStore::findConversationInAccountBaseline(const QString &accountId,
                                                                                const QString &conversationId) const {
  return _state.findInAccountList(accountId, conversationId);
}

std::optional<Conversation> ConversationStore::findConversationInVisibleList(const QString &conversationId) const {
  return _state.findInVisibleList(conversationId);
}

// ---- selection ------------------------------------------------------------------------------------

QString ConversationStore::buildConversationSelectionKey(const std::optional<Conversation> &conversation) {
  // Builds "account|id" from the trimmed parts, so the same id under two accounts makes two
  // different selections. A missing conversation or a blank id gives an empty key, while a blank
  // account still gives a usable one, such as "|42".
  if (!conversation) return {};
  const QString id = conv::id(*conversation).trimmed();
  if (id.isEmpty()) return {};
  return conv::accountId(*conversation).trimmed() + QLatin1Char('|') + id;
}

// Replaces the selection, tells the listeners, and then takes one of three ways: no load, a load
// after the debounce, or a load at once. Neither load is waited for here, so the caller returns
// before the history is there.
void ConversationStore::selectConversation(const Conversation &conversation, bool debounceLoad, bool loadMessages) {
  MessageState &s = _state;
  const QString oldKey = buildConversationSelectionKey(s.selectedConversation);
  s.selectedConversation = conversation;
  const QString account = conv::accountId(conversation).trimmed();
  const QString id = conv::id(conversation).trimmed();
  if (!account.isEmpty() && !id.isEmpty()) s.lastSelectedConversationByAccount.insert(account, id);
  // The row has been replaced already, so the old key had to be taken before it. Selecting the
  // same conversation again with a fresher row keeps the revision, and with it the loads, retries
  // and typing state that belong to this selection.
  if (buildConversationSelectionKey(conversation) != oldKey) {
    ++s.selectionRevision;
    _links.cancelHistoryRetries();
    _links.stopLocalTyping();
  }
  // Read before notify(): should a listener select another conversation during that call, the load
  // started below still carries the number of its own selection and can be told from a current
  // one.
  const quint64 revision = s.selectionRevision;
  s.lastError.reset();
  notify();
  // A timer left by an earlier selection has to go here. Its own key check drops it when another
  // conversation is selected by then, but a timer for this same conversation would pass that check
  // and load the history the caller declined.
  if (!loadMessages) {
    cancelConversationOpenLoad();
    return;
  }
  if (debounceLoad) {
    scheduleConversationOpenLoad(conversation, revision);
    return;
  }
  // The row's own account comes first; the active account serves only a row that names none.
  const QString loadAccount = chat_json::firstNonEmptyText({account, s.activeAccountId.value_or(QString())});
  runDetached(_links.loadHistoryForConversation(conversation, loadAccount, std::nullopt, revision),
              QStringLiteral("messages.history"));
}

// Selecting alone does not mark a conversation read, opening does. The explicit id is set before
// the selection, because selectConversation notifies and whoever reacts to that should already
// find the conversation recorded as opened.
void ConversationStore::openConversation(const Conversation &conversation, bool debounceLoad, bool loadMessages) {
  _state.explicitlyOpenedConversationId = conv::id(conversation).trimmed();
  selectConversation(conversation, debounceLoad, loadMessages);
  _links.markReadAfterExplicitOpen(conv::accountId(conversation).trimmed(),
                                                              conv::id(conversation).trimmed());
}

// Returns false for a blank or unknown id and leaves the current selection as it was. A found row
// is selected without the debounce, so with loadMessages set its history load starts at once.
bool ConversationStore::selectConversationById(const QString &conversationId, bool loadMessages) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return false;
  const std::optional<Conversation> found = findConversationById(id);
  if (!found) return false;
  selectConversation(*found, false, loadMessages);
  return true;
}

bool ConversationStore::openConversationById(const QString &conversationId, bool loadMessages) {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return false;
  // The explicit id must be in place before the selection notifies, so it is set on trust and put
  // back when the id cannot be found. A failed open therefore leaves both the selection and the
  // explicitly opened id unchanged.
  const QString previous = _state.explicitlyOpenedConversationId;
  _state.explicitlyOpenedConversationId = id;
  if (!selectConversationById(id, loadMessages)) {
    _state.explicitlyOpenedConversationId = previous;
    return false;
  }
  // Looked up again, since the selection has notified in between and the lists may have changed.
  // If the row is gone by now, the read mark goes out with an empty account and the id alone.
  const std::optional<Conversation> found = findConversationById(id);
  _links.markReadAfterExplicitOpen(found ? conv::accountId(*found).trimmed() : QString(),
                                                              id);
  return true;
}

// Keeps one pending load at a time: each call cancels the one before it, even when the new
// conversation has no usable key. Clicking through A, B and C faster than kOpenDebounceMs
// therefore loads the history of C alone.
void ConversationStore::scheduleConversationOpenLoad(const Conversation &conversation, quint64 selectionRevision) {
  cancelConversationOpenLoad();
  const QString key = buildConversationSelectionKey(conversation);
  if (key.isEmpty()) return;
  _openLoadTimer = _facade.clock().singleShot(kOpenDebounceMs, &_facade, [this, conversation, key, selectionRevision] {
    // Cleared first, so hasPendingOpenLoad() answers false from here on and a later cancel does
    // not reach for a timer that has fired.
    _openLoadTimer = nullptr;
    if (_state.disposed || buildConversationSelectionKey(_state.selectedConversation) != key) return;
    const QString account = chat_json::firstNonEmptyText(
        {conv::accountId(conversation), _state.activeAccountId.value_or(QString())});
    // The key compared above cannot tell a selection from a later return to the same conversation:
    // after A, B, A it matches again. The selection revision passed along here differs in that
    // case, since each change of key raised it.
    if (!_links.isHistoryLoadCurrent(account, conv::id(conversation).trimmed(), std::nullopt, selectionRevision))
      return;
    runDetached(_links.loadHistoryForConversation(conversation, account, std::nullopt, selectionRevision),
                QStringLiteral("messages.history"));
  });
}

void ConversationStore::cancelConversationOpenLoad() {
  // The member is emptied before the timer is touched, so no other method can meet a timer that is
  // being stopped. deleteLater leaves the deletion to the event loop, which holds even if the
  // cancel comes from within a timer's own call.
  const QPointer<Timer> timer = std::exchange(_openLoadTimer, nullptr);
  if (timer) {
    timer->stop();
    timer->deleteLater();
  }
}

bool ConversationStore::hasPendingOpenLoad() const { return !_openLoadTimer.isNull(); }

// Account and id are stored as a pair or not at all: with either one blank, the earlier hint
// stays. Deleting the hinted conversation from the active account clears both fields again.
void ConversationStore::prepareConversationNavigationHint(const QString &accountId, const QString &conversationId) {
  const QString account = accountId.trimmed(), id = conversationId.trimmed();
  if (account.isEmpty() || id.isEmpty()) return;
  _state.navigationHintAccountId = account;
  _state.navigationHintConversationId = id;
}

// Accepts any one of three signs of an earlier exchange: cached messages, a last message on the
// row, or the hint handed in by the caller. openExistingConversationByTarget skips the permission
// check when this is true, so a blank id has to answer false.
bool ConversationStore::conversationHasKnownMessages(const QString &conversationId,
                                                     const QString &lastMessageHint) const {
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return false;
  if (!_state.records.messages(id).isEmpty()) return true;
  if (const auto found = findConversationById(id); found && !conv::lastMessageContent(*found).trimmed().isEmpty())
    return true;
  return !lastMessageHint.trimmed().isEmpty();
}

// ---- DM-permission pre-check ---------------------------------------------------------------------

QCoro::Task<DMPermissionResult> ConversationStore::checkRecipientDMPermission(QString accountId, QString targetUid) {
  // The check is advisory, so each way it can fail ends in an unknown result instead of an
  // exception: a blank parameter, an empty reply, or a request that throws. Callers must look at
  // `unknown` as well as `canDm`.
  accountId = accountId.trimmed();
  targetUid = targetUid.trimmed();
  if (accountId.isEmpty() || targetUid.isEmpty())
    co_return DMPermissionResult::unknownResult(QStringLiteral("私信权限预检参数不完整，已跳过预检"));
  try {
    const json::object data = co_await _facade.api().checkCSRecipientDMPermission(accountId, targetUid);
    if (data.empty()) co_return DMPermissionResult::unknownResult(QStringLiteral("私信权限预检无返回，已跳过预检"));
    co_return DMPermissionResult::fromJson(data);
  } catch (const std::exception &e) {
    qCDebug(lcMessages).noquote() << QStringLiteral("私信权限预检失败(") + accountId + QLatin1Char('/') + targetUid +
                                         QStringLiteral("): ") + exceptionText(e);
  }
  // Reached only after a caught exception, as the paths inside the try block return by themselves.
  co_return DMPermissionResult::unknownResult();
}

// Only a definite refusal throws. With canDm false and unknown true, which is what a failed
// request may leave, the caller goes on, so an outage of the check does not stop people from
// opening conversations.
QCoro::Task<void> ConversationStore::ensureRecipientDMAllowed(QString accountId, QString targetUid) {
  const DMPermissionResult result = co_await checkRecipientDMPermission(std::move(accountId), std::move(targetUid));
  if (result.canDm || result.unknown) co_return;
  throw DMPermissionBlockedException(result);
}

// ---- ensure on the backend ----------------------------------------------------------------------

bool ConversationStore::isEnsureInFlight(const QString &accountId, const QString &targetUid) const {
  return _ensuresInFlight.contains(chat_json::pairKey(accountId, targetUid));
}

QCoro::Task<json::object> ConversationStore::ensureConversationPayloadByTarget(ConversationTarget target) {
  target.accountId = target.accountId.trimmed();
  target.targetUid = target.targetUid.trimmed();
  if (target.accountId.isEmpty()) throw AppException(tr("accountId 不能为空"));
  if (target.targetUid.isEmpty()) throw AppException(tr("目标用户 UID 不能为空"));
  const QString key = chat_json::pairKey(target.accountId, target.targetUid);
  std::shared_ptr<SharedResult<json::object>> pending = _ensuresInFlight.value(key);
  // Requests for the same account and uid share one backend call. A second caller joins the first
  // one's result, and the avatar, nickname and other optional fields of its own target are then
  // not sent.
  if (!pending) {
    pending = std::make_shared<SharedResult<json::object>>();
    // Entered before the coroutine starts, because runEnsure removes the entry itself when it
    // ends. Were it to end without suspending, an insert made afterwards would leave a finished
    // result in the table for later callers to pick up.
    _ensuresInFlight.insert(key, pending);
    runDetached(runEnsure(std::move(target), key, pending), QStringLiteral("messages.ensure"));
  }
  co_return co_await SharedResult<json::object>::wait(pending);
}

// Does the work behind a shared ensure and must settle `result` on each way out, or the callers
// waiting on it would never resume. For that reason errors are caught and handed over instead of
// leaving this detached coroutine.
QCoro::Task<void> ConversationStore::runEnsure(ConversationTarget target, QString key,
                                               std::shared_ptr<SharedResult<json::object>> result) {
  QPointer<MessageProvider> owner(&_facade);
  const quint64 authRevision = _state.authRevision;
  // Optional fields go out trimmed, and one holding only blanks becomes nullopt: "  " is left out
  // of the request, " shop " is sent as "shop".
  const auto given = [](const QString &v) {
    const QString t = v.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
  };
  ApiService::CSEnsureConversationRequest request{target.accountId, target.targetUid,  given(target.avatar),
                                                  given(target.entrySource), given(target.nickname),
                                                  given(target.secUid), given(target.uniqueId)};
  try {
    const json::object data = co_await _facade.api().ensureCSConversation(std::move(request));
    // A reply for the previous operator is not taken into the next one's lists.
    if (!alive(owner) || authRevision != _state.authRevision) throwDisposed();
    const chat_json::MapRef conversation = chat_json::asMap(chat_json::find(data, "conversation"));
    if (conversation.empty()) throw AppException(tr("创建会话成功，但未返回会话数据"));
    const QString id = conversationIdOf(*conversation);
    if (id.isEmpty()) throw AppException(tr("创建会话结果缺少 conversation_id"));
    // The row takes the account that was asked for, whatever the reply says. `created` stands
    // beside the conversation in the reply, so it is copied into the payload, where
    // openEnsuredConversation reads it.
    json::object copy = *conversation;
    copy["account_id"] = json::str(target.accountId);
    copy["created"] = chat_json::parseBool(chat_json::find(data, "created"));
    upsertConversationFromPayload(copy);
    // The upsert files the row under the account its mapping yields, so its arrival in the target
    // account is checked. If it is not there, the conversation is asked for once more, and only a
    // second miss fails the ensure.
    if (!findConversationInAccountBaseline(target.accountId, id)) {
      const std::optional<Conversation> found = co_await ensureConversationAvailableForAccount(target.accountId, id);
      if (!alive(owner)) throwDisposed();
      if (!found) throw AppException(tr("创建会话成功，但本地未能接管新会话快照"));
    }
    // Removes the entry only while it is still this call's own; a newer ensure registered under
    // the same key must stay. It goes before complete(), so a caller resumed by the result does
    // not find the finished one still listed.
    if (_ensuresInFlight.value(key) == result) _ensuresInFlight.remove(key);
    result->complete(std::move(copy));
  } catch (...) {
    // `owner` is tested first because the failure may have come from the window going away, and
    // the table would be gone with it. The shared result lives apart from the store, so fail()
    // reaches the waiters either way.
    if (owner && _ensuresInFlight.value(key) == result) _ensuresInFlight.remove(key);
    result->fail(std::current_exception());
  }
}

// Turns one payload into a list row and a merged meta, stores both, and refreshes whatever is
// derived from them. A payload that maps to no id changes nothing in the lists or records.
void ConversationStore::upsertConversationFromPayload(const json::object &payload) {
  MessageState &s = _state;
  ChatMappingContext &context = _facade.mappingContext();
  Conversation row = conversation_mapping::mapToConversation(payload, s.activeAccountId.value_or(QString()), context);
  const QString id = conv::id(row);
  if (id.isEmpty()) return;
  row = applyLocalConversationPinState(_links.mergeUnreadFromRecentRead(row));

  // The meta held is taken to merge into (it is replaced below; the normalising step reads no
  // record), not copied.
  ConversationRecord &record = s.records.record(id);
  const bool metaHeld = record.meta.has_value();
  json::object merged = metaHeld ? std::move(*record.meta) : json::object();
  // Room for the payload's keys and, in a meta not held before, the five the normalising step
  // writes (a held meta holds them already): the table is made once, not grown key by key.
  merged.reserve(merged.size() + payload.size() + (metaHeld ? 0 : 5));
  // The group counts read these keys of the meta, which only a payload that holds one of them
  // changes (the keys the payload lacks stay as they were).
  bool groupsChanged = false;
  // Compared before the merge below overwrites the held values. With custom_group held as "a", a
  // payload bringing "a" changes nothing, while one bringing "b", or a key not held before, marks
  // the counts as stale.
  for (const char *key : {"system_groups", "custom_group"})
    if (const json::value *given = payload.if_contains(key)) {
      const json::value *held = merged.if_contains(key);
      groupsChanged = groupsChanged || !held || *held != *given;
    }
  // A payload whose relation is absent or null keeps the one held (one it lacks leaves the held
  // one in place as it is).
  if (const json::value *given = payload.if_contains("follower_relation")) {
    const json::value *previousRelation = chat_json::find(merged, "follower_relation");
    // A copy, not the pointer: the loop below writes into the same object and may replace the
    // value or move the table. With "friend" held and a null in the payload, the loop writes the
    // null and the next step puts "friend" back.
    const json::value keptRelation = previousRelation ? *previousRelation : json::value();
    for (const auto &entry : payload) merged[entry.key()] = entry.value();
    if (!chat_json::isPresent(given) && !keptRelation.is_null()) merged["follower_relation"] = keptRelation;
  } else {
    for (const auto &entry : payload) merged[entry.key()] = entry.value();
  }
  record.keepMeta(keptMetaKeys(conversation_mapping::normalizeConversationMetaSnapshot(row, std::move(merged), context)));
  s.records.noteMetaWritten(id);

  const QString account = conv::accountId(row).trimmed();
  if (_state.chatEventBatchActive) {
    // A realtime batch totals and counts once at its end, whatever number of summaries it had
    // (the groups only when they may have changed: see MessageState).
    if (!account.isEmpty()) {
      upsertConversationIntoAccountBaseline(account, row);
      _state.batchUnreadAccounts.insert(account);
      refreshVisibleConversationSnapshotForAccount(account);
    }
    _state.batchHadSummary = true;
    if (groupsChanged) _state.batchGroupCountsDirty = true;
  } else {
    if (!account.isEmpty()) {
      upsertConversationIntoAccountBaseline(account, row);
      syncAccountUnreadCountForAccount(account);
      refreshVisibleConversationSnapshotForAccount(account);
    }
    // Outside a batch both counts are made again for each payload, whether or not its group keys
    // changed; groupsChanged matters to the batch alone.
    recomputeConversationSystemGroupCountsFromCache();
    recomputeConversationCustomGroupCountsFromCache();
  }

  // A row with a placeholder name or no avatar asks for its peer's profile. Repeated upserts of
  // such a row are cheap, since hydrateSingleUserProfile holds back a peer fetched moments ago and
  // lets one waiter serve the conversation.
  const QString peer = conv::userId(row).trimmed();
  if (!peer.isEmpty() && !account.isEmpty() &&
      (chat_profile::isPlaceholderName(conv::userName(row), peer) || conv::userAvatar(row).trimmed().isEmpty()))
    runDetached(hydrateSingleUserProfile(account, peer, id), QStringLiteral("messages.profile"));
}

QCoro::Task<std::optional<Conversation>> ConversationStore::ensureConversationAvailableForAccount(
    QString accountId, QString conversationId) {
  accountId = accountId.trimmed();
  conversationId = conversationId.trimmed();
  if (accountId.isEmpty() || conversationId.isEmpty()) co_return std::nullopt;
  // The local list answers first, so the server is asked only for a conversation the account
  // lacks. A reply without meta gives nullopt, not an error, and the caller decides what a miss
  // means.
  if (auto found = findConversationInAccountBaseline(accountId, conversationId)) co_return found;
  QPointer<MessageProvider> owner(&_facade);
  const std::optional<json::object> meta = co_await refreshConversationMetaFromServer(accountId, conversationId);
  if (!alive(owner) || !meta || meta->empty()) co_return std::nullopt;
  upsertConversationFromPayload(*meta);
  // Looked up again instead of trusting the upsert, as the payload may name another account or id
  // than the one requested.
  const std::optional<Conversation> found = findConversationInAccountBaseline(accountId, conversationId);
  if (found) refreshVisibleConversationSnapshotForAccount(accountId, false, conversationId);
  co_return found;
}

// ---- opening by target -------------------------------------------------------------------------

QCoro::Task<RelationshipConversationOpenResult> ConversationStore::ensureConversationByTargetAndOpen(
    ConversationTarget target) {
  target.accountId = target.accountId.trimmed();
  target.targetUid = target.targetUid.trimmed();
  if (target.accountId.isEmpty()) throw AppException(tr("accountId 不能为空"));
  if (target.targetUid.isEmpty()) throw AppException(tr("目标用户 UID 不能为空"));
  // A conversation already held with this peer is opened directly, without an ensure. The
  // permission check belongs to that path alone: a conversation obtained through the ensure below
  // is opened without calling ensureRecipientDMAllowed.
  if (const auto existing = resolveLatestExistingConversationByTargetUid(target.accountId, target.targetUid);
      existing && !existing->conversationId.isEmpty())
    co_return co_await openExistingConversationByTarget(target.accountId, existing->conversationId, target.targetUid,
                                                        existing->lastMessage);
  QPointer<MessageProvider> owner(&_facade);
  // Copied out now because `target` is moved into the ensure on the next step and must not be read
  // after it.
  const QString account = target.accountId;
  const json::object payload = co_await ensureConversationPayloadByTarget(std::move(target));
  if (!alive(owner)) throwDisposed();
  co_return openEnsuredConversation(account, payload);
}

QCoro::Task<RelationshipConversationOpenResult> ConversationStore::openExistingConversationByTarget(
    QString accountId, QString conversationId, QString targetUid, QString lastMessageHint) {
  QPointer<MessageProvider> owner(&_facade);
  // A conversation with earlier messages skips the permission check. For an empty one the check
  // may throw DMPermissionBlockedException, and since it runs before the open, a refusal leaves
  // the selection untouched.
  if (!conversationHasKnownMessages(conversationId, lastMessageHint)) {
    co_await ensureRecipientDMAllowed(accountId, targetUid);
    if (!alive(owner)) throwDisposed();
  }
  // If the id is in no list yet, the whole list is loaded, then this one conversation is asked
  // for, and the open is tried once more. The hint is set ahead of these waits so that it is in
  // place while the list loads. Both attempts pass false, leaving the history to the warm-up.
  if (!openConversationById(conversationId, false)) {
    prepareConversationNavigationHint(accountId, conversationId);
    co_await loadConversations(accountId);
    if (!alive(owner)) throwDisposed();
    co_await ensureConversationAvailableForAccount(accountId, conversationId);
    if (!alive(owner)) throwDisposed();
    if (!openConversationById(conversationId, false)) throw AppException(tr("未能定位已有会话"));
  }
  _links.scheduleHistoryWarmup(accountId, conversationId);
  co_return RelationshipConversationOpenResult{conversationId, false};
}

// Runs without waiting, so the row must already be in the lists; runEnsure has put it there before
// its payload is handed out. An id that cannot be opened is therefore an error here and not a
// reason to load again.
RelationshipConversationOpenResult ConversationStore::openEnsuredConversation(const QString &accountId,
                                                                              const json::object &payload) {
  const QString id = conversationIdOf(payload);
  if (id.isEmpty()) throw AppException(tr("创建会话结果缺少 conversation_id"));
  prepareConversationNavigationHint(accountId, id);
  if (!openConversationById(id, false)) throw AppException(tr("创建会话成功，但未能定位到新会话"));
  _links.scheduleHistoryWarmup(accountId, id);
  return {id, chat_json::parseBool(chat_json::find(payload, "created"))};
}

// ---- deleting ---------------------------------------------------------------------------------------

QCoro::Task<void> ConversationStore::deleteConversation(Conversation conversation, std::optional<QString> accountId) {
  const QString id = conv::id(conversation).trimmed();
  // The row's own account wins over the parameter, and the active account comes last. If none of
  // them has text, nothing is sent and the call ends quietly.
  const QString account = chat_json::firstNonEmptyText(
      {conv::accountId(conversation), accountId.value_or(QString()), _state.activeAccountId.value_or(QString())});
  if (id.isEmpty() || account.isEmpty()) co_return;
  QPointer<MessageProvider> owner(&_facade);
  const json::object reply = co_await _facade.api().deleteCSChatConversation(account, id);
  if (!alive(owner)) co_return;
  const json::value *ok = chat_json::find(reply, "ok");
  // Strict on purpose of the delete: a missing `ok`, a number 1 or the text "true" all count as
  // failure. The local copy is removed only after a real boolean true, so a refused delete leaves
  // the conversation in place.
  if (!ok || !ok->is_bool() || !ok->get_bool()) {
    const QString error = chat_json::trimmedTextOf(chat_json::find(reply, "error"));
    throw AppException(!error.isEmpty() ? error : tr("删除会话失败"));
  }
  applyConversationDeletedLocally(account, id);
  notify();
}

// Works in two layers: the account's own list and saved snapshot are cleaned for whichever account
// is named, while the visible list, records, selection and hints are touched only if that account
// is the one shown.
void ConversationStore::applyConversationDeletedLocally(const QString &accountId, const QString &conversationId) {
  MessageState &s = _state;
  const QString account = accountId.trimmed();
  const QString id = conversationId.trimmed();
  if (id.isEmpty()) return;
  const QString active = s.activeAccountId.value_or(QString()).trimmed();
  // With no active account set, the deletion is treated as concerning the visible state too.
  const bool isActive = active.isEmpty() || active == account;
  // A row that names no account matches by id alone; a row of another account with the same id is
  // spared.
  const auto matches = [&](const Conversation &c) {
    const QString owner = conv::accountId(c).trimmed();
    return conv::id(c) == id && (owner.isEmpty() || owner == account);
  };

  if (auto it = s.accountConversations.find(account); it != s.accountConversations.end()) it->removeIf(matches);
  s.accountRecentMessages.remove(account);

  if (isActive) {
    s.conversations.removeIf(matches);
    s.records.unset(id, &ConversationRecord::messages, &ConversationRecord::historyLoadedAtMs,
                    &ConversationRecord::historyRefreshStartedAtMs, &ConversationRecord::historyExact,
                    &ConversationRecord::historyDiagnostics);
    _links.cancelHistoryRetry(id);
  }

  // The account's saved snapshot forgets the conversation's history (its meta and the
  // diagnostics of its last load stay).
  if (auto snap = s.accountCacheSnapshots.find(account); snap != s.accountCacheSnapshots.end()) {
    using R = ConversationRecord;
    snap->unset(id, &R::messages, &R::historyExact, &R::historyPage, &R::historyHasMore, &R::historyBeforeCreateTime,
                &R::historyBeforeRowId, &R::historyBeforeOfficialMs, &R::olderLoadRevision, &R::olderError,
                &R::olderRetryAfterMs, &R::historyLoadedAtMs, &R::historyRefreshStartedAtMs);
  }
  if (!isActive) return;

  // Chosen after the visible list has lost the deleted row, so the replacement cannot be that row
  // again.
  if (s.selectedConversation && conv::id(*s.selectedConversation).trimmed() == id)
    s.selectedConversation = conversation_mapping::pickFirstSelectableConversation(s.conversations);
  if (s.lastSelectedConversationByAccount.value(account) == id) s.lastSelectedConversationByAccount.remove(account);
  if (s.explicitlyOpenedConversationId == id) s.explicitlyOpenedConversationId.clear();
  if (s.navigationHintConversationId == id) {
    s.navigationHintAccountId.clear();
    s.navigationHintConversationId.clear();
  }
  recomputeConversationSystemGroupCountsFromCache();
  recomputeConversationCustomGroupCountsFromCache();
}

QCoro::Task<json::object> ConversationStore::fetchConversationReportContext(QString accountId,
                                                                           QString conversationId) {
  accountId = accountId.trimmed();
  conversationId = conversationId.trimmed();
  if (accountId.isEmpty() || conversationId.isEmpty()) throw AppException(tr("举报参数不完整"));
  co_return co_await _facade.api().getCSChatReportContext(accountId, conversationId);
}

// ---- conversations only realtime summaries brought ------------------------------------------

void ConversationStore::notePushedConversation(const QString &accountId, const QString &conversationId,
                                               bool brandNew) {
  // Pushed conversations form a list ordered from oldest touched to newest, with a hash from key
  // to list position. With a, b, c held, touching a gives b, c, a. The splice moves the node
  // itself, so the positions stored in the hash stay valid.
  const QString key = chat_json::pairKey(accountId.trimmed(), conversationId.trimmed());
  auto &order = _state.pushedConversationOrder;
  if (const auto held = _state.pushedConversations.find(key); held != _state.pushedConversations.end()) {
    order.splice(order.end(), order, *held);  // touched: now the most recent
    return;
  }
  if (!brandNew) return;  // a listed conversation is not counted
  order.push_back(key);
  _state.pushedConversations.insert(key, std::prev(order.end()));
  // During a batch the limit may be exceeded for a while; the count is brought down at the batch's
  // end instead of after each event.
  if (!_state.chatEventBatchActive) evictPushedConversations(false);
}

void ConversationStore::noteListedConversations(const QString &accountId, const QList<Conversation> &rows) {
  if (_state.pushedConversations.isEmpty()) return;
  const QString account = accountId.trimmed();
  // A conversation the server's list contains stops being a candidate for eviction; its row and
  // messages are not touched. The list node is erased before the hash entry, because the entry
  // holds the position needed to find it.
  for (const Conversation &row : rows) {
    const auto held = _state.pushedConversations.find(chat_json::pairKey(account, conv::id(row)));
    if (held == _state.pushedConversations.end()) continue;
    _state.pushedConversationOrder.erase(*held);
    _state.pushedConversations.erase(held);
  }
}

int ConversationStore::pushedConversationCount() const { return int(_state.pushedConversations.size()); }

// Brings the tracked conversations back to kMaxPushedConversations, starting with the one
// untouched longest. It first collects the ids per account, then cleans each account once, so
// dropping many conversations of one account walks its list a single time.
void ConversationStore::evictPushedConversations(bool atBatchEnd) {
  auto &order = _state.pushedConversationOrder;
  if (qsizetype(order.size()) <= kMaxPushedConversations) return;
  const QString selected = _state.selectedConversation ? conv::id(*_state.selectedConversation) : QString();
  QHash<QString, QSet<QString>> goneByAccount;
  auto it = order.begin();
  while (qsizetype(order.size()) > kMaxPushedConversations && it != order.end()) {
    // Splits the key at its first bar: "acc|42" gives account "acc" and id "42". A key without a
    // bar is taken as an id with no account.
    const qsizetype bar = it->indexOf(QLatin1Char('|'));
    const QString account = bar < 0 ? QString() : it->left(bar);
    const QString id = bar < 0 ? *it : it->mid(bar + 1);
    if (id == selected) {
      ++it;  // the open conversation stays, whatever its age
      continue;
    }
    goneByAccount[account].insert(id);
    // The hash entry goes first, because its key is read from the list node that the next step
    // destroys.
    _state.pushedConversations.remove(*it);
    it = order.erase(it);
  }
  for (auto gone = goneByAccount.cbegin(); gone != goneByAccount.cend(); ++gone) {
    const QSet<QString> &ids = gone.value();
    // Out of the account's list in place, its index following (no copy of the list, no maps
    // built again for the next lookup).
    const auto list = _state.accountConversations.find(gone.key());
    if (list != _state.accountConversations.end()) {
      // Inside a batch the rows go with the rest that is freed after the flood (the list model
      // lets go of its own references when it is updated).
      QList<Conversation> taken;
      _state.accountListIndex(gone.key()).removeRowsWithIds(*list, ids, atBatchEnd ? &taken : nullptr);
      for (Conversation &row : taken) {
        _state.letGoParts.push_back({std::nullopt, std::nullopt, std::move(row)});
        _state.letGoWeight += _state.letGoParts.back().weight();
      }
    }
    // The visible list and the records are cleaned only for the active account; for another
    // account just its own list loses the rows.
    if (gone.key() == _state.activeAccountId.value_or(QString()).trimmed()) {
      // At a batch's end a visible list that is not the server's answer is made again from the
      // account's list right after; only one it is merged with needs the rows taken out here.
      if (!atBatchEnd || _state.visibleListServerScoped || list == _state.accountConversations.end())
        _state.conversations.removeIf([&ids](const Conversation &c) { return ids.contains(conv::id(c)); });
      for (const QString &id : ids) {
        // Inside a batch the meta and cached messages are put aside to be freed after the
        // flood (freeing them here, cold, held the slices that let go).
        if (ConversationRecord *record = atBatchEnd ? _state.records.find(id) : nullptr;
            record && (record->meta || record->messages)) {
          _state.letGoParts.push_back({std::exchange(record->meta, std::nullopt),
                                       std::exchange(record->messages, std::nullopt), std::nullopt});
          _state.letGoWeight += _state.letGoParts.back().weight();
        }
        // Also runs after the parts were put aside above, since the load time must go too: left
        // behind, it would speak of a history that is no longer held.
        _state.records.unset(id, &ConversationRecord::meta, &ConversationRecord::messages,
                             &ConversationRecord::historyLoadedAtMs);
      }
    }
    // At a batch's end the account joins the batch's dirty accounts, which are sorted and
    // shown again right after: the visible list is made once, from the sorted list.
    if (atBatchEnd)
      _state.batchDirtyAccounts.insert(gone.key());
    else
      refreshVisibleConversationSnapshotForAccount(gone.key());
  }
  // Keeps the parts put aside from piling up: above the limit the oldest are freed right here,
  // without waiting for the timed release.
  if (_state.letGoWeight > kMaxLetGoWeight) freeLetGoParts(kMaxLetGoWeight);
}

// Frees from the oldest part on, under one of two limits. With weightAbove at zero or more it
// stops once the weight is no higher: parts of 5, 4 and 3 with a limit of 6 go 12, 7, 3 and stop.
// With a negative value it stops when kLetGoReleaseStepMs has passed.
void ConversationStore::freeLetGoParts(qsizetype weightAbove) {
  auto &parts = _state.letGoParts;
  const qint64 start = _facade.clock().steadyMs();
  while (!parts.empty()) {
    if (weightAbove >= 0 ? _state.letGoWeight <= weightAbove
                         : _facade.clock().steadyMs() - start >= kLetGoReleaseStepMs)
      break;
    // The weight is read before the part is popped, and has to equal what was added when it was
    // put aside, or the running total would drift. The reset to zero once the queue is empty
    // clears any such remainder.
    _state.letGoWeight -= parts.front().weight();
    parts.pop_front();
  }
  if (parts.empty()) _state.letGoWeight = 0;
  // The small blocks just freed are merged in this turn, not all at once in a later one.
  heap_release::mergeFreedBlocks();
}

// One timer at a time is enough, as each step asks for the next while parts remain. The delay of
// zero lets the event loop handle other work between the steps.
void ConversationStore::releaseLetGoConversationsSoon() {
  if (_state.letGoParts.empty() || _letGoReleaseTimer) return;
  _letGoReleaseTimer = _facade.clock().singleShot(0, &_facade, [this] { releaseLetGoStep(); });
}

void ConversationStore::releaseLetGoStep() {
  // Must be cleared before the call at the end: releaseLetGoConversationsSoon returns early while
  // a timer is held, and the chain would stop with parts still waiting.
  _letGoReleaseTimer = nullptr;
  freeLetGoParts(-1);
  releaseLetGoConversationsSoon();
}
