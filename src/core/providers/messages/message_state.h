#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <deque>
#include <list>
#include <memory>
#include <optional>

#include "core/json/json.h"
#include "core/models/chat_user_profile.h"
#include "core/models/conversation.h"
#include "core/models/conversation_groups.h"
#include "core/models/message.h"
#include "core/models/relationship_records.h"
#include "core/models/ws_message.h"
#include "core/utils/shared_result.h"

// The conversation-scoped caches: the maps that belong to the conversations of the active
// account. Switching accounts saves them as one snapshot (a shallow copy: the maps are new,
// the lists and records in them shared) and restores the target's.
struct ConversationScopedCaches {
  QHash<QString, QList<Message>> messagesByConversation;  // oldest first
  QHash<QString, json::object> conversationMeta;          // the backend row's keys the store reads
  QHash<QString, json::object> historyDiagnostics;
  QHash<QString, bool> historyExact;
  QHash<QString, int> historyPage;
  QHash<QString, bool> historyHasMore;
  QHash<QString, qint64> historyBeforeCreateTime;
  QHash<QString, qint64> historyBeforeRowId;
  QHash<QString, qint64> historyBeforeOfficialMs;
  QHash<QString, quint64> olderLoadRevision;
  QHash<QString, QString> olderError;
  QHash<QString, qint64> olderRetryAfterMs;
  QHash<QString, qint64> historyLoadedAtMs;
  QHash<QString, qint64> historyRefreshStartedAtMs;

  bool isEmpty() const { return messagesByConversation.isEmpty() && conversationMeta.isEmpty(); }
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
  ConversationScopedCaches scoped;
  QHash<QString, ConversationScopedCaches> accountCacheSnapshots;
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
  // Unsent sends kept over the last exit, by account: conversation id and row, waiting for
  // their account's chat to open.
  QHash<QString, QList<QPair<QString, Message>>> unsentSendsByAccount;
  // Conversation summaries of the batch: accounts whose unread total and the group counts
  // are computed again once, at the batch's end.
  QSet<QString> batchUnreadAccounts;
  bool batchGroupCountsDirty = false;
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
};
