#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/json/json.h"
#include "core/models/chat_user_profile.h"
#include "core/models/conversation.h"
#include "core/models/conversation_groups.h"
#include "core/models/message.h"
#include "core/models/relationship_records.h"
#include "core/models/ws_message.h"
#include "core/providers/messages/conversation_list_index.h"
#include "core/utils/shared_result.h"

// Everything the chat core holds about one conversation of the active account: its cached
// messages, the backend row's keys, its history paging and freshness. A field is unset until
// it is first stored (an empty message list is a cached empty history, unset is none cached).
struct ConversationRecord {
  std::optional<QList<Message>> messages;  // oldest first
  std::optional<json::object> meta;        // the backend row's keys the store reads (keepMeta)
  // The last history load: its diagnostics, whether it was the backend's exact history, and
  // the cursors of the next older page.
  std::optional<json::object> historyDiagnostics;
  std::optional<bool> historyExact;
  std::optional<int> historyPage;
  std::optional<bool> historyHasMore;
  std::optional<qint64> historyBeforeCreateTime;
  std::optional<qint64> historyBeforeRowId;
  std::optional<qint64> historyBeforeOfficialMs;
  // The older-page load running (the list revision it took), its last error and the time
  // before which it is not retried.
  std::optional<quint64> olderLoadRevision;
  std::optional<QString> olderError;
  std::optional<qint64> olderRetryAfterMs;
  // When the history was last stored, and when its last refresh started.
  std::optional<qint64> historyLoadedAtMs;
  std::optional<qint64> historyRefreshStartedAtMs;

  // Holds `m` as it is, its storage too (a compact meta stays compact: a move assignment
  // would copy it into the held meta's storage).
  void keepMeta(json::object m) {
    meta.reset();
    meta.emplace(std::move(m));
  }

  bool isEmpty() const {
    return !messages && !meta && !historyDiagnostics && !historyExact && !historyPage && !historyHasMore &&
           !historyBeforeCreateTime && !historyBeforeRowId && !historyBeforeOfficialMs && !olderLoadRevision &&
           !olderError && !olderRetryAfterMs && !historyLoadedAtMs && !historyRefreshStartedAtMs;
  }
};

// The records of the active account's conversations, by conversation id. Switching accounts
// saves them as one snapshot (a copy of the table that shares the records until one is
// written) and restores the target's. A record that an unset leaves empty goes; removing a
// conversation removes all it held at once.
class ConversationRecords {
 public:
  using Table = QHash<QString, ConversationRecord>;

  // The record of `id`, made when there is none.
  ConversationRecord &record(const QString &id) { return _byId[id]; }
  ConversationRecord *find(const QString &id) {
    const auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : &*it;
  }
  const ConversationRecord *find(const QString &id) const {
    const auto it = _byId.constFind(id);
    return it == _byId.cend() ? nullptr : &*it;
  }
  // The cached messages (an empty list when none are cached), and whether any list is.
  const QList<Message> &messages(const QString &id) const {
    static const QList<Message> none;
    const ConversationRecord *r = find(id);
    return r && r->messages ? *r->messages : none;
  }
  bool hasMessages(const QString &id) const {
    const ConversationRecord *r = find(id);
    return r && r->messages;
  }
  void setMessages(const QString &id, QList<Message> rows) { _byId[id].messages = std::move(rows); }
  // Gives `id` a new meta (the record is made when there is none).
  void setMeta(const QString &id, json::object meta) {
    _byId[id].keepMeta(std::move(meta));
    noteMetaWritten(id);
  }
  // For a meta changed in place through record().
  void noteMetaWritten(const QString &id) {
    // More ids than records: the walk over every meta is cheaper than the set.
    if (_groupSync.written.size() > _byId.size()) {
      _groupSync.groups.reset();
      _groupSync.written.clear();
    }
    if (_groupSync.groups) _groupSync.written.insert(id);
  }
  // What the custom-group sync last made every meta of this table agree with (its groups, and
  // whether it cleared the groups it did not know), and the metas written since: with the same
  // groups only those can disagree. No groups before the first walk over every meta.
  struct GroupSync {
    std::optional<QList<ConversationGroup>> groups;
    bool clearedMissing = false;
    QSet<QString> written;
  };
  GroupSync &groupSync() { return _groupSync; }
  // The backend row's keys: null when none are held.
  const json::object *meta(const QString &id) const {
    const ConversationRecord *r = find(id);
    return r && r->meta ? &*r->meta : nullptr;
  }
  json::object metaOrEmpty(const QString &id) const {
    const json::object *m = meta(id);
    return m ? *m : json::object();
  }
  // One field of a record, or `fallback` when the record or the field is unset.
  template <class T>
  T value(const QString &id, std::optional<T> ConversationRecord::*field,
          std::type_identity_t<T> fallback = T()) const {
    const ConversationRecord *r = find(id);
    return r && (r->*field) ? *(r->*field) : fallback;
  }
  template <class T>
  std::optional<T> get(const QString &id, std::optional<T> ConversationRecord::*field) const {
    const ConversationRecord *r = find(id);
    return r ? r->*field : std::nullopt;
  }
  template <class T>
  bool has(const QString &id, std::optional<T> ConversationRecord::*field) const {
    const ConversationRecord *r = find(id);
    return r && (r->*field).has_value();
  }
  // Unsets fields of a record; the record goes once nothing is left in it.
  template <class... T>
  void unset(const QString &id, std::optional<T> ConversationRecord::*...fields) {
    const auto it = _byId.find(id);
    if (it == _byId.end()) return;
    (((*it).*fields).reset(), ...);
    if (it->isEmpty()) _byId.erase(it);
  }
  // Unsets one field in every record (records left empty go).
  template <class T>
  void unsetAll(std::optional<T> ConversationRecord::*field) {
    for (auto it = _byId.begin(); it != _byId.end();) {
      ((*it).*field).reset();
      it = it->isEmpty() ? _byId.erase(it) : std::next(it);
    }
  }
  // The ids of the records that hold `field`, sorted.
  template <class T>
  QStringList idsWith(std::optional<T> ConversationRecord::*field) const {
    QStringList ids;
    for (auto it = _byId.cbegin(); it != _byId.cend(); ++it)
      if ((*it).*field) ids.append(it.key());
    ids.sort();
    return ids;
  }
  void remove(const QString &id) { _byId.remove(id); }
  void clear() { _byId.clear(); }
  // How many records hold a message list.
  qsizetype messageListCount() const {
    qsizetype n = 0;
    for (const ConversationRecord &r : _byId) n += r.messages ? 1 : 0;
    return n;
  }
  // No record holds messages or a meta.
  bool isEmpty() const {
    for (const ConversationRecord &r : _byId)
      if (r.messages || r.meta) return false;
    return true;
  }
  const Table &all() const { return _byId; }
  Table &all() { return _byId; }

 private:
  Table _byId;
  GroupSync _groupSync;
};

// ---- live chat: read state, viewport and incoming messages ------------------------------
// One view's report of the conversation it shows, stored whole and never changed.
struct ChatViewportSnapshot {
  bool visible = false;
  bool foreground = false;  // false whenever not visible
  QString conversationId;   // trimmed; "" when not visible
  QString accountId;        // trimmed; "" when not visible
  quint64 sequence = 0;     // the report counter when it was stored

  bool sameReport(const ChatViewportSnapshot &o) const {
    return visible == o.visible && foreground == o.foreground && conversationId == o.conversationId &&
           accountId == o.accountId;
  }
};

// A peer read receipt waiting for the messages it covers.
struct PendingChatReadReceipt {
  qint64 readCutoffSeconds = 0;  // own messages sent before this second are read; 0 = none
  QSet<QString> readMessageIds;  // trimmed, non-empty
  qint64 expiresAtMs = 0;
};

// A held placeholder of a direct message the backend cannot show yet.
struct PendingServerPlaceholder {
  QString conversationId;
  QString accountId;  // may be empty
  Message message;
};

// The read state, the chat viewport and the incoming-message pipeline of live chat. Keys of
// the form "account|conversation" are built by chat_json::pairKey.
struct LiveChatState {
  // Views' reports by source key, the report counter and the effective viewport.
  QHash<QString, ChatViewportSnapshot> viewportSnapshots;
  quint64 viewportRevision = 0;
  bool viewportVisible = false;
  bool viewportForeground = false;
  QString viewportConversationId;
  QString viewportAccountId;
  // Mark-read requests by read-request key.
  QSet<QString> markReadInFlight;
  QSet<QString> markReadRequeued;
  QHash<QString, qint64> markReadAckedAtMs;
  // When a conversation's unread count was last set to 0 here (local-read key).
  QHash<QString, qint64> recentLocalReadsMs;
  // Newest conversation-read time applied (epoch ms) and highest peer read indexes.
  QHash<QString, qint64> conversationReadCutoffMs;
  QHash<QString, qint64> peerReadIndexV2;
  QHash<QString, qint64> peerReadIndex;
  QHash<QString, PendingChatReadReceipt> pendingReadReceipts;  // by conversation id
  // Realtime chat events waiting for the batch, in arrival order (messages, typing,
  // conversation summaries, deletions, reactions), and whether the batch must notify at its
  // end.
  std::deque<WSMessage> queuedChatEvents;
  bool chatEventBatchNeedsNotify = false;
  // The last conversation list load applied per account: the backend's last-message time and
  // text of each row it brought (by "account|conversation"), and how many of the queued
  // events were received before it. Such an event whose message is not after its row's time
  // is already counted in that row's unread count; so is, however long after it, a message
  // received before the row's last message itself came in, and that last message (their
  // frames left the backend before the answer, in the order it stored them, but came in
  // after it: a list answered over HTTP overtakes them, and a slow machine reads them
  // seconds later). A row's entry stops covering frames once its last message or a newer
  // one came in; the account's next list load replaces them all.
  struct ListedLastMessage {
    qint64 atMs = 0;
    QString content;
    bool lastReceived = false;  // the row's last message came in already
  };
  QHash<QString, ListedLastMessage> listLoadLastMessageMs;
  // Times of the messages counted while a conversation list load of their account was out
  // (by "account|conversation"): an answer the backend made before such a message lacks it
  // in its row's unread count, which the message then adds again. Kept while loads are out.
  QHash<QString, QList<qint64>> countedDuringListLoad;
  // Peer messages a load brought before their realtime event and no list counted yet (see
  // LiveChat::noteLoadedBeforeEvent): conversation -> message id -> the message's time.
  // An entry goes when its event counts it or a list row made after it is applied.
  QHash<QString, QHash<QString, qint64>> loadedBeforeEvent;
  // Peer messages a load brought before their realtime event, counted by a list or not, from
  // the second of the conversation's listed last message on: conversation -> message id ->
  // the message's time. Such a message in the cache is not a received frame, so a list row
  // whose last message it is still covers the frames that follow. An entry goes when its
  // event comes in, or when a list row of a later second is applied.
  QHash<QString, QHash<QString, qint64>> loadedAheadOfFrame;
  qsizetype queuedBeforeListLoad = 0;
  QHash<QString, PendingServerPlaceholder> pendingServerPlaceholders;  // by placeholder key
  QHash<QString, qint64> noticeOnlyMessageFingerprints;               // fingerprint -> when
  // The same fingerprints in the order they were stored, with the time stored: expiry takes
  // them from the front instead of walking the whole table for every message.
  std::deque<std::pair<qint64, QString>> noticeOnlyFingerprintOrder;
  // List refreshes after a new message: last start per account (kept for the window's life).
  QHash<QString, qint64> listRefreshAfterMessageAtMs;
  QSet<QString> listRefreshAfterMessageInFlight;

  // What another active account makes meaningless; the viewport and the local reads stay.
  void clearForAccountSwitch() {
    pendingReadReceipts.clear();
    peerReadIndexV2.clear();
    peerReadIndex.clear();
    markReadInFlight.clear();
    markReadRequeued.clear();
    markReadAckedAtMs.clear();
    conversationReadCutoffMs.clear();
  }
};

// One list load in flight: the revision it took and the result its joiners await.
struct ConversationListLoadInFlight {
  quint64 revision = 0;
  std::shared_ptr<SharedDone> result;
};

// The shared state of the chat core: one per window, owned by MessageProvider and handed to
// its parts by reference. Parts read and write it directly; none keeps a copy.
//
// Revision counters guard asynchronous work: a coroutine captures the ones it depends on
// before its first co_await and, after every co_await, stops without storing or notifying
// when one of them moved or `disposed` is set.
//   authRevision       only grows; every operator switch
//   listLoadRevision   only grows; every list load and every operator switch
//   selectionRevision  grows when another conversation becomes selected; an operator
//                      switch sets it back to 0
//
// Everything below "per operator" belongs to the signed-in operator and is emptied by the
// operator switch (clearForOperatorSwitch); nothing of one operator is readable once
// another has signed in. What survives a switch is listed with its reason.
struct MessageState {
  // ---- lifecycle --------------------------------------------------------------------
  bool disposed = false;
  QString authUserId;  // as given to syncAuthContext, untrimmed; "" when signed out
  quint64 authRevision = 0;
  quint64 listLoadRevision = 0;
  quint64 selectionRevision = 0;

  // ---- runtime configuration (reloaded after a switch) -------------------------------
  bool externalHistoryFallbackEnabled = false;
  bool runtimeConfigLoaded = false;
  std::optional<qint64> runtimeConfigLoadedAtMs;

  // ---- per operator -------------------------------------------------------------------
  bool isLoading = false;
  std::optional<QString> lastError;
  // Managed accounts the backend unbound from this operator.
  QSet<QString> unboundAccountIds;
  // Conversation lists and selection.
  std::optional<QString> activeAccountId;
  std::optional<Conversation> selectedConversation;
  QList<Conversation> conversations;  // the visible list, display order
  QString visibleListAccountId;
  QString visibleListScopeKey;
  bool visibleListServerScoped = false;
  QHash<QString, ConversationListLoadInFlight> listLoadsInFlight;
  QString explicitOpenAccountId;
  QString navigationHintAccountId;
  QString navigationHintConversationId;
  QString explicitlyOpenedConversationId;
  QHash<QString, QList<Conversation>> accountConversations;  // full lists, display order
  QHash<QString, qint64> accountConversationsLoadedAtMs;
  QHash<QString, QString> lastSelectedConversationByAccount;
  // The active account's conversations, one record each (see ConversationRecords), and the
  // saved records of other accounts.
  ConversationRecords records;
  QHash<QString, ConversationRecords> accountCacheSnapshots;
  QStringList accountCacheSnapshotOrder;  // least recently used first
  QHash<QString, QList<Message>> accountRecentMessages;
  std::optional<qint64> noticeUnreadTotal;
  std::optional<qint64> noticeUnreadSystem;
  std::optional<qint64> noticeUnreadSupervisor;
  // Set by live chat while it applies a batch of realtime events.
  bool chatEventBatchActive = false;
  // Counts the batches begun: what is kept for one batch only is told apart by it.
  quint64 chatEventBatchSerial = 0;
  QSet<QString> batchDirtyAccounts;
  // Conversations that only realtime summaries brought (no list answer held them), least
  // recently touched first, as "account|conversation" keys; bounded by the store.
  std::list<QString> pushedConversationOrder;
  QHash<QString, std::list<QString>::iterator> pushedConversations;
  // What the bound let go at a batch's end: the conversations' rows taken out of the account
  // list, their meta and cached messages, out of the lists and records (nothing reads them)
  // and freed once the realtime queue has drained, a few at a time (see
  // ConversationStore::releaseLetGoConversationsSoon). Oldest first; the weight counts a row,
  // a meta and each message as one.
  struct LetGoParts {
    std::optional<json::object> meta;
    std::optional<QList<Message>> messages;
    std::optional<Conversation> row;
    qsizetype weight() const { return (meta ? 1 : 0) + (messages ? messages->size() : 0) + (row ? 1 : 0); }
  };
  std::deque<LetGoParts> letGoParts;
  qsizetype letGoWeight = 0;
  // Unsent sends kept over the last exit, by account: conversation id and row, waiting for
  // their account's chat to open.
  QHash<QString, QList<QPair<QString, Message>>> unsentSendsByAccount;
  // Conversation summaries of the batch: accounts whose unread total and the group counts
  // are computed again once, at the batch's end. The groups are counted again when a summary
  // changed a conversation's groups (batchGroupCountsDirty), or when the batch had a summary
  // and added a row to an account's list (the rows the counts walk).
  QSet<QString> batchUnreadAccounts;
  bool batchGroupCountsDirty = false;
  bool batchHadSummary = false;
  bool batchAddedAccountRows = false;
  // Read state, viewport and incoming messages (see LiveChatState).
  LiveChatState live;

  // Filter, search, pins and groups.
  QHash<QString, bool> pinOverrides;  // pin key -> pinned
  ConversationFilterSelection filterSelection;
  QString searchQuery;  // trimmed
  bool groupTreeExpanded = true;
  QHash<QString, bool> groupCollapseOverrides;
  QList<ConversationGroup> conversationGroups;
  QHash<QString, std::shared_ptr<SharedDone>> groupRefreshesInFlight;

  // Relationship panel caches by account id (summaries) and page key (member pages).
  QHash<QString, RelationshipPanelSummarySnapshot> relationshipSummaries;
  QSet<QString> relationshipSummaryLoading;
  QHash<QString, QString> relationshipSummaryErrors;
  QHash<QString, RelationshipMembersPageSnapshot> relationshipPages;
  QSet<QString> relationshipPagesLoading;
  QHash<QString, QString> relationshipPageErrors;

  // ---- kept across operator switches --------------------------------------------------
  // System counts of the active account (replaced by every refresh and recount).
  QHash<ConversationSystemGroupKey, qint64> systemGroupCounts;
  // The peer-profile cache belongs to the window, not to an operator.
  QHash<QString, ChatUserProfile> profiles;  // by uid
  QStringList profileOrder;                  // uids in insertion order
  QHash<QString, std::shared_ptr<SharedResult<std::optional<ChatUserProfile>>>> profileFetchesInFlight;
  QHash<QString, qint64> profileFetchFailedAtMs;
  QHash<QString, qint64> profileFetchedAtMs;  // last answered fetch by "account|uid"
  QSet<QString> profilesRefreshing;

  // ---- reconnect sync (live chat) -------------------------------------------------------
  // Start time of the last reconnect sync per account (a 3 s gate), whether one runs now,
  // and the reason of a request that came while it ran (handed on when it ends). Kept
  // across operator switches: a running sync clears its own flag, and the gate is per
  // account; dispose forgets all three.
  QHash<QString, qint64> connectionRecoverySyncedAtMs;
  bool connectionRecoveryRunning = false;
  std::optional<QString> queuedConnectionRecoveryReason;


  // ---- TikTok DM notices (live chat) -------------------------------------------------------
  // Notice-triggered refreshes running, and when each last started, by account "|"
  // conversation. Kept for the window's life.
  QSet<QString> noticeConversationRefreshPending;
  QHash<QString, qint64> noticeConversationRefreshedAtMs;

  // ---- lookups over the conversation lists ------------------------------------------------
  // Where the rows of the lists are (see ConversationListIndex): one index per account's full
  // list and one for the visible list. Caches only: a lookup rebuilds an index that no longer
  // matches its list, so any part may replace or edit the lists.
  mutable QHash<QString, ConversationListIndex> accountListIndexes;
  mutable ConversationListIndex visibleListIndex;
  ConversationListIndex &accountListIndex(const QString &accountId) const { return accountListIndexes[accountId]; }
  void clearListIndexes() {
    accountListIndexes.clear();
    visibleListIndex.clear();
  }
  // The row of the conversation in the account's full list (ids trimmed).
  std::optional<Conversation> findInAccountList(const QString &accountId, const QString &conversationId) const;
  // The first row with this id in the visible list.
  std::optional<Conversation> findInVisibleList(const QString &conversationId) const;
  // The selection, then the visible list, then any account's full list.
  std::optional<Conversation> findConversation(const QString &conversationId) const;
  // The account a conversation belongs to: its meta's account, the visible row's, then the
  // first account whose full list holds it; "" when none is known.
  QString accountOfConversation(const QString &conversationId) const;

  // ---- the active account's conversation records ----------------------------------------
  ConversationRecord &record(const QString &conversationId) { return records.record(conversationId); }
  ConversationRecord *findRecord(const QString &conversationId) { return records.find(conversationId); }
  const ConversationRecord *findRecord(const QString &conversationId) const { return records.find(conversationId); }
  const QList<Message> &messages(const QString &conversationId) const { return records.messages(conversationId); }
};
