// History prefill: after a list load, the account's newest messages are attributed to its
// conversations and merged into their cached histories, so that a conversation opened next
// shows its latest messages while its own history loads.
#include <QSet>

#include "core/json/chat_readers.h"
#include "core/models/conversation_mapping.h"
#include "core/models/message_mapping.h"
#include "core/models/message_matching.h"
#include "core/models/message_merge.h"
#include "core/models/tiktok_raw_message.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/message_state.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

namespace {

// Candidate values under `keys` of a map: text forms, trimmed, non-empty, first appearance kept.
void addCandidates(QStringList &out, const json::object &map, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    const QString v = chat_json::trimmedTextOf(chat_json::find(map, key));
    if (!v.isEmpty() && !out.contains(v)) out.append(v);
  }
}

}  // namespace

// Copies the account's list now and runs the prefill from that copy after kPrefillDelayMs, so rows
// that change during the delay do not alter which conversations are considered. The revision
// travels along so that runPrefill can drop the work when a newer list load has taken over.
void HistoryLoader::scheduleConversationMessagesPrefill(const QString &accountId, int conversationCount,
                                                        quint64 listLoadRevision) {
  if (_state.disposed) return;
  record(QStringLiteral("scheduleConversationMessagesPrefill"),
         {accountId, QString::number(conversationCount), QString::number(listLoadRevision)});
  const QString account = accountId.trimmed();
  if (account.isEmpty()) return;
  // The list load stored the account's full list just before it scheduled this. The delay is
  // a timer owned by the window, so a window closed meanwhile leaves no waiting task behind.
  const QList<Conversation> conversations = _state.accountConversations.value(account);
  _facade.clock().singleShot(kPrefillDelayMs, &_facade, [this, account, conversations, listLoadRevision] {
    runDetached(runPrefill(account, conversations, listLoadRevision),
                QStringLiteral("账号会话历史预热失败(") + account + QStringLiteral(")"));
  });
}

// The parameters are taken by value because the coroutine outlives the timer callback that starts
// it; references would dangle after the first suspension.
QCoro::Task<void> HistoryLoader::runPrefill(QString accountId, QList<Conversation> conversations,
                                            quint64 listLoadRevision) {
  QPointer<MessageProvider> owner(&_facade);
  // Must come before the gate below: on an operator change it clears _prefillAtMs, so a stamp from
  // the earlier operator cannot hold back this one.
  syncOperatorScope();
  auto current = [&] { return owner && isConversationMessageLoadCurrent(accountId, QString(), listLoadRevision, std::nullopt); };
  if (!current()) co_return;
  // A repeat inside the gate is dropped, not postponed. The test is strict, so a call exactly
  // kPrefillGateMs after the stamp goes through.
  if (const auto at = _prefillAtMs.constFind(accountId); at != _prefillAtMs.constEnd() && nowMs() - *at < kPrefillGateMs)
    co_return;
  // Stamped before the request is awaited, so a second prefill that arrives while the first is
  // still waiting is stopped too. The stamp also stays when the request fails.
  _prefillAtMs.insert(accountId, nowMs());
  const int attributed = co_await prefillConversationMessagesForAccount(accountId, conversations, listLoadRevision);
  // The window may have closed during the await, so current() tests the owner again before
  // notify(). Listeners are left alone when no message found a conversation.
  if (attributed > 0 && current()) notify();
}

// Builds the lookups that resolveConversationIdForRawMessage needs, once per reply instead of once
// per message: full ids, short ids, peer uids and the uid parts of the ids. Conversations without
// an id are left out.
HistoryLoader::AttributionIndex HistoryLoader::buildAttributionIndex(const QList<Conversation> &conversations) const {
  AttributionIndex index;
  for (const Conversation &c : conversations) {
    const QString id = conv::id(c).trimmed();
    if (id.isEmpty()) continue;
    index.knownIds.insert(id);
    const json::object meta = _state.records.metaOrEmpty(id);
    const QString shortId = chat_json::trimmedTextOf(json::find(meta, "conversation_short_id"));
    // When two conversations carry the same short id, the later one in the list wins; for peers
    // below, the first one keeps the entry.
    if (!shortId.isEmpty()) index.shortIds.insert(shortId, id);
    const QString peer = conversation_mapping::resolveConversationPeerUid(
        _facade.mappingContext(), conv::accountId(c), id,
        chat_json::trimmedTextOf(json::find(meta, "participant_user_id")));
    if (!peer.isEmpty() && !index.peers.contains(peer)) index.peers.insert(peer, id);
    // A uid part shared by several ids (the account's own uid is in all of them) names none.
    for (const QString &uid : message_matching::participantCandidatesFromConversationId(id)) {
      // With ids c1 holding uids A and B, and c2 holding A and C, A ends up empty, B gives c1 and
      // C gives c2. An emptied entry stays empty, since an empty value differs from every id that
      // follows.
      const auto it = index.uidSegments.constFind(uid);
      if (it == index.uidSegments.constEnd())
        index.uidSegments.insert(uid, id);
      else if (*it != id)
        index.uidSegments.insert(uid, QString());
    }
  }
  return index;
}

// Goes from the strongest evidence to the weakest and returns at the first hit: full id, short id
// or uid part found in an id field, then the short id fields, then the people involved. An empty
// result means the message belongs to none of the indexed conversations.
QString HistoryLoader::resolveConversationIdForRawMessage(const json::object &raw, const AttributionIndex &index) {
  const chat_json::MapRef record = tiktok_raw::unwrapMessageMap(raw);
  const chat_json::MapRef conversation = chat_json::asMapIn(record, record.find("conversation"));

  QStringList ids;
  addCandidates(ids, *record, {"conversation_id", "conversationId", "cid"});
  addCandidates(ids, *conversation, {"conversation_id", "conversationId"});
  for (const QString &candidate : std::as_const(ids))
    if (index.knownIds.contains(candidate)) return candidate;
  // An id field may hold a short id instead of the full one, so the same candidates are tried
  // against the other lookups before other fields are read.
  for (const QString &candidate : std::as_const(ids))
    if (const QString byShortId = index.shortIds.value(candidate); !byShortId.isEmpty()) return byShortId;
  // QHash::value gives an empty string for an unknown uid, the same as the mark for a shared one,
  // so both fall through to the next candidate.
  for (const QString &candidate : std::as_const(ids))
    if (const QString bySegment = index.uidSegments.value(candidate); !bySegment.isEmpty()) return bySegment;

  QStringList shortIds;
  addCandidates(shortIds, *record, {"conversation_short_id", "conversationShortId", "conversation_shortid"});
  addCandidates(shortIds, *conversation, {"conversation_short_id", "conversationShortId"});
  for (const QString &candidate : std::as_const(shortIds))
    if (const QString byShortId = index.shortIds.value(candidate); !byShortId.isEmpty()) return byShortId;

  QStringList peers;
  // Sender and receiver fields are both collected because the peer can be on either side; a uid
  // that is nobody's peer finds nothing and the next is tried.
  addCandidates(peers, *record,
                {"participant_user_id", "sender_user_id", "from_user_id", "from_uid", "to_user_id", "to_uid",
                 "receiver_user_id"});
  addCandidates(peers, *chat_json::asMapIn(record, record.find("sender")), {"uid", "user_id", "id"});
  addCandidates(peers, *chat_json::asMapIn(record, record.find("receiver")), {"uid", "user_id", "id"});
  for (const QString &nested : message_matching::nestedParticipantCandidates(*record, 0))
    if (!peers.contains(nested)) peers.append(nested);
  for (const QString &candidate : std::as_const(peers))
    if (const QString byPeer = index.peers.value(candidate); !byPeer.isEmpty()) return byPeer;
  return {};
}

// Returns how many distinct messages were attributed, or 0 when the load is outdated, the request
// fails or nothing matches.
QCoro::Task<int> HistoryLoader::prefillConversationMessagesForAccount(QString accountId,
                                                                      QList<Conversation> conversations,
                                                                      quint64 listLoadRevision) {
  const QString account = accountId.trimmed();
  QPointer<MessageProvider> owner(&_facade);
  auto current = [&] { return owner && isConversationMessageLoadCurrent(account, QString(), listLoadRevision, std::nullopt); };
  if (account.isEmpty() || conversations.isEmpty() || !current()) co_return 0;
  const AttributionIndex index = buildAttributionIndex(conversations);
  if (index.knownIds.isEmpty()) co_return 0;

  json::object reply;
  try {
    reply = co_await _facade.api().getCSChatAccountRecentMessages(account, kPrefillLimit);
  } catch (const std::exception &) {
    co_return 0;  // nothing attributed, nothing changed
  }
  if (!current()) co_return 0;

  // Kept beside the hash because QHash iterates in no fixed order.
  QStringList order;                       // conversations in the order of first attribution
  QHash<QString, QList<Message>> byConversation;
  QSet<QString> attributed;
  int count = 0;
  if (const json::array *entries = json::asArray(json::find(reply, "messages"))) {
    ChatMappingContext &context = _facade.mappingContext();
    // The try encloses the whole loop: if the third of five entries throws, reading ends there,
    // but the first two are still merged below.
    try {
      for (const json::value &entry : *entries) {
        const chat_json::MapRef map = chat_json::asMap(&entry);
        if (map.empty()) continue;
        const Message message = message_mapping::mapToChatMessage(tiktok_raw::normalizeRawMessage(*map), context);
        const QString id = resolveConversationIdForRawMessage(*map, index);
        if (id.isEmpty()) continue;
        // For conversation c1 and message m1 sent at 5000 by u9 the key is "c1|m1_5000_u9"; a
        // repeat of it in the reply is neither stored nor counted.
        const QString key = id + QLatin1Char('|') + recentMessageKey(message);
        if (attributed.contains(key)) continue;
        attributed.insert(key);
        if (!byConversation.contains(id)) order.append(id);
        byConversation[id].append(message);
        ++count;
      }
    } catch (const std::exception &e) {
      qCDebug(lcMessages).noquote() << "prefill of account" << account << "stopped reading:" << exceptionText(e);
    }
  }
  // No await follows, so this one check covers all the writes down to the end.
  if (count == 0 || !current()) co_return 0;

  QList<Message> all;
  // The rows it touched go back into their accounts' lists, and the visible list is rebuilt,
  // once for the whole reply, not once per conversation (each rebuild copies, sorts and
  // filters every conversation of the account).
  QHash<QString, QList<Conversation>> touchedRows;
  for (const QString &id : std::as_const(order)) {
    const QList<Message> &added = byConversation[id];
    QList<Message> combined = _state.records.messages(id);
    // Must run before the append, while the cached rows and the newly loaded ones are still
    // separate lists.
    _links.noteLoadedBeforeEvent(account, id, combined, added);
    combined.append(added);
    const QList<Message> merged = message_merge::dedupeAndSort(combined, nowMs());
    _state.records.setMessages(id, merged);
    // The merged list is ordered oldest to newest, so its last entry becomes the row's last
    // message.
    if (!merged.isEmpty())
      if (auto touched = touchedConversationRow(id, merged.last())) touchedRows[touched->first].append(touched->second);
    all.append(added);
  }
  for (auto it = touchedRows.cbegin(); it != touchedRows.cend(); ++it) _links.putBackAccountRows(it.key(), it.value());
  QList<Message> recent = message_merge::dedupeAndSort(all, nowMs());
  // Cuts from the front to keep the newest: three messages over the limit give mid(3).
  if (recent.size() > kPrefillLimit) recent = recent.mid(recent.size() - kPrefillLimit);
  // Only this reply's messages go in, not the merged histories. No stamp is set in
  // _recentLoadedAtMs, so this write alone does not make tryLoadRecentAccountMessages treat the
  // list as fresh.
  _state.accountRecentMessages.insert(account, recent);
  co_return count;
}

// Marks the history as loaded and returns the changed row with its account, leaving the write to
// putBackAccountRows. Gives nullopt when no row or no account is known.
std::optional<std::pair<QString, Conversation>> HistoryLoader::touchedConversationRow(const QString &conversationId,
                                                                                     const Message &message) {
  if (!_state.records.messages(conversationId).isEmpty())
    _state.records.record(conversationId).historyLoadedAtMs = nowMs();
  std::optional<Conversation> row = _state.findConversation(conversationId);
  QString account = row ? conv::accountId(*row).trimmed() : QString();
  // A row without an account is discarded; once the account is resolved another way, only a row
  // from that account's own list will do.
  if (account.isEmpty()) {
    account = resolveAccountIdByConversationId(conversationId);
    row.reset();
  }
  // The account list's row replaces the one found first, because the result is put back into that
  // list.
  if (!account.isEmpty())
    if (auto baseline = _state.findInAccountList(account, conversationId)) row = baseline;
  if (!row || account.isEmpty()) return std::nullopt;
  ConversationChanges changes;
  changes.lastMessage = message;
  changes.lastActiveTimeMs = message->timestampMs;
  return std::pair{account, row->copyWith(changes)};
}
