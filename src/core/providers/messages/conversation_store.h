#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/conversation.h"
#include "core/models/conversation_groups.h"
#include "core/models/conversation_request_state.h"
#include "core/models/dm_permission.h"
#include "core/models/relationship_records.h"
#include "core/providers/messages/conversation_list_index.h"
#include "core/providers/messages/history_load_options.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/clock.h"
#include "core/utils/hashed_text.h"

class MessageProvider;


// The conversation store: every managed account's conversation list, the active account's
// visible list under the operator's filter and search (pinned rows first), the selection,
// local pins, custom groups and system counts, and the peer-profile cache.
//
// Loading: one list request per load over the realtime channel (cs_chat_get_conversations),
// falling back to HTTP when the channel is down or refuses; a second, server-filtered request
// only while a filter or search is active. Identical loads in flight are shared; any other
// load makes the older one stale (listLoadRevision). Switching accounts saves the outgoing
// account's conversation records and restores the target's (at most 6 snapshots, least
// recently used evicted), and shows a list loaded at most 60 s ago without a request.
//
// Preferences (window-scoped): the filter, search, tree flag and collapse overrides under
// "<key>_<operator id>"; the pins per operator under "chat_conversation_pin_override_v1_<id>"
// with its owner key; the profile cache under "chat_user_profile_cache_v1".
//
// Opening (conversation_store_opening.cpp): selecting a conversation bumps the selection
// revision only when the selection key (account|id) changes; a debounced open loads the
// history 140 ms after the last click, of the last conversation only. Opening by target asks
// the backend to ensure the conversation (one request per account and peer in flight) and
// runs the DM-permission pre-check only before an existing conversation that never carried a
// message; the pre-check fails open. DM requests (conversation_store_requests.cpp) and the
// relationship panel (conversation_store_relationships.cpp) build on it.
//
// Every coroutine here captures the revisions it depends on before its first co_await and
// drops its result after any co_await that finds them moved or the facade disposed.
namespace chat_profile {
class PeerProfileRule;
}

class ConversationStore {
  Q_DECLARE_TR_FUNCTIONS(ConversationStore)

 public:
  static constexpr int kMinPageSize = 20;
  static constexpr int kMaxPageSize = 100;
  static constexpr qint64 kListReuseMs = 60'000;
  static constexpr int kMaxSnapshots = 6;
  // Conversations that only realtime summaries brought (a backend pushing summaries for
  // ids no list answer holds) are kept up to this many, the least recently touched going
  // first: their rows, meta and cached messages. The open conversation stays.
  static constexpr int kMaxPushedConversations = 1'000;
  // What the bound lets go inside a realtime batch (a row, a meta and each cached message
  // weighing one) waits for the queue to drain up to this weight, the oldest freed at once
  // beyond it, and is then freed in turns of at most kLetGoReleaseStepMs.
  static constexpr qsizetype kMaxLetGoWeight = 100'000;
  static constexpr int kLetGoReleaseStepMs = 2;
  static constexpr int kProfileBatch = 6;
  // Profile requests on the wire at once; the rest wait their turn here (see runProfileFetch).
  static constexpr int kProfileFetchesAtOnce = 6;
  static constexpr qint64 kProfileCooldownMs = 30'000;
  static constexpr int kProfileCacheLimit = 300;
  static constexpr qint64 kProfileCacheMaxAgeMs = 72LL * 3600 * 1000;

  static inline const QString kFilterKey = QStringLiteral("chat_conversation_filter_selection");
  static inline const QString kSearchKey = QStringLiteral("chat_conversation_search_query");
  static inline const QString kTreeKey = QStringLiteral("chat_conversation_group_tree_expanded");
  static inline const QString kCollapseKey = QStringLiteral("chat_conversation_group_collapse_overrides");
  static inline const QString kPinKey = QStringLiteral("chat_conversation_pin_override_v1");
  static inline const QString kPinOwnerKey = QStringLiteral("chat_conversation_pin_override_owner_v1");
  static inline const QString kProfileCacheKey = QStringLiteral("chat_user_profile_cache_v1");
  static constexpr int kProfileSaveSpacingMs = 1000;

  // What the store asks of the other parts of the chat core; the facade hands it over and
  // the store holds no other part.
  struct Links {
    // Live chat: typing stops, the read state around an account switch and a list load,
    // the unsent sends kept over an exit, and the reads an open makes.
    std::function<void()> stopLocalTyping;
    std::function<void()> clearRemoteTyping;
    std::function<void()> clearReadStateForAccountSwitch;
    std::function<void(const QString &accountId)> restoreUnsentSends;
    std::function<void(const QString &accountId, QList<Conversation> &rows)> noteListLoaded;
    std::function<void(const QString &accountId)> markOpenedFromAccountEntry;
    std::function<void(const QString &accountId, const QString &conversationId)> markReadAfterExplicitOpen;
    std::function<void(const QString &accountId, const QString &conversationId)> readCountedConversationOnScreen;
    std::function<Conversation(const Conversation &row)> mergeUnreadFromRecentRead;
    // The history loader.
    std::function<void()> cancelHistoryRetries;
    std::function<void(const QString &conversationId)> cancelHistoryRetry;
    std::function<QCoro::Task<void>(Conversation conversation, QString accountId,
                                    std::optional<quint64> listLoadRevision, std::optional<quint64> selectionRevision)>
        loadHistoryForConversation;
    std::function<QCoro::Task<void>(QString conversationId, std::optional<quint64> listLoadRevision, QString accountId,
                                    bool allowRemoteFallback)>
        loadHistoryById;
    std::function<QCoro::Task<void>(QString conversationId, HistoryLoadOptions options)> loadHistory;
    std::function<bool(const QString &accountId, const QString &conversationId,
                       std::optional<quint64> listLoadRevision, std::optional<quint64> selectionRevision)>
        isHistoryLoadCurrent;
    std::function<QCoro::Task<QList<Message>>(QString accountId, int limit, bool allowRemoteFallback)>
        loadRecentAccountMessages;
    std::function<void(const QString &accountId, int conversationCount, quint64 listLoadRevision)> schedulePrefill;
    std::function<void(const QString &accountId, const QString &conversationId)> scheduleHistoryWarmup;
  };

  ConversationStore(MessageProvider &facade, MessageState &state);
  void setLinks(Links links) { _links = std::move(links); }
  ~ConversationStore();

  // ---- operator switch and dispose ------------------------------------------------------
  void resetPreferencesForOperatorSwitch();
  void clearConversationStateForAuthSwitch();
  void clearInFlightForDispose();

  // ---- list loading ------------------------------------------------------------------------
  QCoro::Task<void> loadConversations(QString accountId, bool markSelectedConversationAsExplicitOpen = false,
                                      bool preserveHiddenSelectedConversation = true);
  QCoro::Task<QList<Conversation>> loadChatConversationsForAccount(QString accountId, int pageSize,
                                                                   std::optional<quint64> loadRevision,
                                                                   ConversationFilterSelection selection,
                                                                   QString searchQuery);
  bool isConversationLoadCurrent(std::optional<quint64> revision, const QString &accountId) const;
  // A realtime summary touched the conversation; `brandNew` when it made its row.
  void notePushedConversation(const QString &accountId, const QString &conversationId, bool brandNew);
  // A list answer holds these conversations: they are no longer kept only for a summary.
  void noteListedConversations(const QString &accountId, const QList<Conversation> &rows);
  // Drops the least recently touched pushed conversations beyond kMaxPushedConversations.
  // `atBatchEnd`: called at a realtime batch's end before its dirty accounts are sorted and
  // shown again; the accounts that lost rows join them instead of being shown again here.
  void evictPushedConversations(bool atBatchEnd);
  int pushedConversationCount() const;
  // The realtime queue has drained: what the bound let go is freed over the next turns.
  void releaseLetGoConversationsSoon();
  // The metas and cached messages let go and not freed yet, by weight.
  qsizetype letGoWeight() const { return _state.letGoWeight; }
  std::optional<Conversation> findConversationInAccountBaseline(const QString &accountId,
                                                                const QString &conversationId) const;
  // The selection, then the visible list, then any account's full list.
  std::optional<Conversation> findConversationById(const QString &conversationId) const;
  // The first row with this id in the visible list.
  std::optional<Conversation> findConversationInVisibleList(const QString &conversationId) const;
  QString consumeNavigationHintConversationIdForAccount(const QString &accountId);
  bool needsServerScopedConversationSnapshot() const;
  std::optional<Conversation> pickBestConversationWithCachedMessages(const QList<Conversation> &list) const;
  void syncAccountUnreadCountForAccount(const QString &accountId);
  void saveAccountChatCacheSnapshot(const QString &accountId);
  void restoreAccountChatCacheSnapshot(const QString &accountId);
  QList<Conversation> mergeConversationLists(const QList<QList<Conversation>> &lists) const;
  QList<Conversation> getAllConversationsByAccount(const QString &accountId) const;
  // Rows replaced (or added) in the account's full list in place, with its row index kept in
  // step, and the list sorted once (in a realtime batch, at the batch's end).
  // True when a row was added (a conversation the account's list did not hold).
  bool upsertConversationIntoAccountBaseline(const QString &accountId, const Conversation &conversation);
  bool upsertConversationsIntoAccountBaseline(const QString &accountId, const QList<Conversation> &conversations);
  bool upsertConversationsIntoAccountBaseline(const QString &accountId, const Conversation *rows, qsizetype count);
  QCoro::Task<std::optional<json::object>> refreshConversationMetaFromServer(QString accountId,
                                                                             QString conversationId);
  // The keys of a mapped backend row kept as the conversation's meta.
  static json::object keptMetaKeys(const json::object &meta);
  // The request key of a list load: account, view scope, preserve flag.
  QString listLoadKey(const QString &accountId, bool preserveHidden) const;

  // ---- visible list, filter, search, pins ------------------------------------------------
  static int compareConversationDisplayOrder(const Conversation &a, const Conversation &b);
  static void sortConversationsInPlace(QList<Conversation> &list);
  // The same for a list `index` indexes: the index is told of the new order (no copy of the
  // list, no maps built again).
  static void sortConversationsInPlace(QList<Conversation> &list, ConversationListIndex &index);
  QList<Conversation> filterConversationsFromSource(const QList<Conversation> &source,
                                                    std::optional<ConversationFilterSelection> selection = {},
                                                    std::optional<QString> searchQuery = {}) const;
  bool conversationMatchesSearchQuery(const Conversation &c, const QString &loweredQuery) const;
  QString buildConversationViewScopeKey() const;
  void applyVisibleConversationSnapshot(const QString &accountId, const QList<Conversation> &rows,
                                        const QString &scopeKey, bool serverScoped);
  void refreshVisibleConversationSnapshotForActiveAccount();
  void refreshVisibleConversationSnapshotForAccount(const QString &accountId, bool forceDuringRealtimeBatch = false,
                                                    const QString &preferredConversationId = {},
                                                    bool preserveHiddenSelectedConversation = true);
  void syncSelectedConversationAfterVisibleSnapshot(bool preserveHidden, const QString &preferredConversationId = {});
  std::optional<Conversation> getPreservableSelectedConversationForActiveAccount(const QString &conversationId) const;
  QList<Conversation> getFilteredConversationsByAccount(const QString &accountId) const;
  QCoro::Task<void> setConversationFilterSelection(ConversationFilterSelection selection);
  QCoro::Task<void> setConversationSearchQuery(QString query);
  QCoro::Task<void> setConversationGroupTreeExpanded(bool expanded);
  QCoro::Task<void> persistConversationGroupingState();
  void loadPersistedConversationGroupingState();
  static QString groupingStorageKey(const QString &baseKey, const QString &operatorId);
  Conversation applyLocalConversationPinState(const Conversation &c) const;
  void applyConversationPinOverridesToVisibleState();
  QCoro::Task<bool> toggleConversationPin(Conversation conversation);
  QCoro::Task<void> savePersistedConversationPinOverrides();
  void loadPersistedConversationPinOverrides();
  static QString pinKey(const QString &accountId, const QString &conversationId);

  // ---- opening and navigation --------------------------------------------------------------
  static constexpr int kOpenDebounceMs = 140;
  // "account|id" of a conversation, both trimmed; "" for none or a blank id.
  static QString buildConversationSelectionKey(const std::optional<Conversation> &conversation);
  void selectConversation(const Conversation &conversation, bool debounceLoad, bool loadMessages);
  void openConversation(const Conversation &conversation, bool debounceLoad = false, bool loadMessages = true);
  bool selectConversationById(const QString &conversationId, bool loadMessages);
  bool openConversationById(const QString &conversationId, bool loadMessages = true);
  void prepareConversationNavigationHint(const QString &accountId, const QString &conversationId);
  bool conversationHasKnownMessages(const QString &conversationId, const QString &lastMessageHint) const;
  // Never fails: a failed or empty check gives a permissive result.
  QCoro::Task<DMPermissionResult> checkRecipientDMPermission(QString accountId, QString targetUid);
  // Fails with DMPermissionBlockedException when the check refuses.
  QCoro::Task<void> ensureRecipientDMAllowed(QString accountId, QString targetUid);
  QCoro::Task<json::object> ensureConversationPayloadByTarget(ConversationTarget target);
  void upsertConversationFromPayload(const json::object &payload);
  QCoro::Task<std::optional<Conversation>> ensureConversationAvailableForAccount(QString accountId,
                                                                                 QString conversationId);
  QCoro::Task<RelationshipConversationOpenResult> ensureConversationByTargetAndOpen(ConversationTarget target);
  QCoro::Task<void> deleteConversation(Conversation conversation, std::optional<QString> accountId = {});
  void applyConversationDeletedLocally(const QString &accountId, const QString &conversationId);
  QCoro::Task<json::object> fetchConversationReportContext(QString accountId, QString conversationId);
  void scheduleConversationOpenLoad(const Conversation &conversation, quint64 selectionRevision);
  void cancelConversationOpenLoad();
  bool hasPendingOpenLoad() const;
  bool isEnsureInFlight(const QString &accountId, const QString &targetUid) const;

  // ---- DM requests ---------------------------------------------------------------------------
  std::optional<ConversationRequestActionState> getConversationRequestActionState(const QString &conversationId) const;
  QCoro::Task<std::optional<ConversationRequestActionState>> ensureConversationRequestActionState(
      QString conversationId);
  QCoro::Task<void> approveConversationRequest(QString conversationId);
  QCoro::Task<void> deleteConversationRequest(QString conversationId);
  void applyConversationRequestStateLocally(const QString &accountId, const QString &conversationId);
  void removeConversationFromLocalCaches(const QString &accountId, const QString &conversationId);

  // ---- relationship panel ---------------------------------------------------------------------
  QCoro::Task<std::optional<RelationshipPanelSummarySnapshot>> loadRelationshipSummary(QString accountId,
                                                                                      bool force = false);
  std::optional<RelationshipPanelSummarySnapshot> getRelationshipSummary(const QString &accountId) const;
  bool isRelationshipSummaryLoading(const QString &accountId) const;
  QString getRelationshipSummaryError(const QString &accountId) const;
  QCoro::Task<std::optional<RelationshipMembersPageSnapshot>> loadRelationshipMembersPage(
      QString accountId, bool force, int page, int pageSize, RelationshipPanelTab tab, QString search = {});
  std::optional<RelationshipMembersPageSnapshot> getRelationshipMembersPage(const QString &accountId, int page,
                                                                            int pageSize, const QString &search,
                                                                            RelationshipPanelTab tab) const;
  bool isRelationshipMembersLoading(const QString &accountId, int page, int pageSize, const QString &search,
                                    RelationshipPanelTab tab) const;
  std::optional<QString> getRelationshipMembersError(const QString &accountId, int pageSize, const QString &search,
                                                     RelationshipPanelTab tab) const;
  QList<RelationshipMemberSnapshot> getRelationshipMembersMergedItems(const QString &accountId, int pageSize,
                                                                      const QString &search, RelationshipPanelTab tab,
                                                                      int pageCount) const;
  QCoro::Task<void> markRelationshipVisitorsRead(QString accountId);
  QCoro::Task<RelationshipConversationOpenResult> ensureRelationshipConversationAndOpen(
      QString accountId, RelationshipMemberSnapshot member);
  QCoro::Task<json::object> ensureRelationshipConversationPayload(QString accountId, RelationshipMemberSnapshot member);
  QString requireRelationshipConversationTargetUID(const RelationshipMemberSnapshot &member) const;
  std::optional<RelationshipExistingConversationSnapshot> resolveLatestExistingConversationByTargetUid(
      const QString &accountId, const QString &uid) const;
  RelationshipExistingConversationSnapshot buildRelationshipExistingConversationSnapshotFromConversation(
      const Conversation &conversation) const;

  // ---- groups ------------------------------------------------------------------------------------
  std::optional<ConversationCustomGroupSummary> getConversationCustomGroupSummary(const QString &conversationId) const;
  QList<ConversationSystemGroupKey> getConversationSystemGroups(const QString &conversationId) const;
  QHash<ConversationSystemGroupKey, qint64> getConversationSystemGroupCounts();
  QCoro::Task<void> refreshConversationGroups(std::optional<QString> accountId = {});
  void syncConversationMetaWithConversationGroups(const QList<ConversationGroup> &groups, bool clearMissingGroups);
  void recomputeConversationCustomGroupCountsFromCache();
  void recomputeConversationSystemGroupCountsFromCache();
  // The groups of a `groups` list with the operator's local collapse state over the
  // server's, in display order; an element that is no map fails the whole list.
  QList<ConversationGroup> readConversationGroups(const json::array &list) const;
  // The system counts become those of a `system_counts` map (keys other than the three
  // system groups skipped; counts read by group_json::readInt).
  void replaceSystemGroupCounts(const json::object &counts);
  // The list filter is a custom group that is no longer among the groups.
  bool filterNamesMissingGroup() const;
  // The realtime `cs_chat_groups_updated`: the groups (and the system counts it carries)
  // replace the held ones; a filter on a group that is gone falls back to all.
  void handleCSConversationGroupsUpdated(const WSMessage &message);
  QCoro::Task<void> createConversationGroup(QString name, QString color);
  QCoro::Task<void> updateConversationGroup(QString groupId, QString name, QString color);
  QCoro::Task<void> deleteConversationGroup(QString groupId);
  QCoro::Task<void> assignConversationToGroup(Conversation conversation, QString groupId);
  QCoro::Task<void> removeConversationFromGroup(Conversation conversation, QString groupId);
  QCoro::Task<void> reorderConversationGroups(QString movedGroupId, QString targetGroupId);
  QCoro::Task<void> setConversationGroupCollapsed(QString groupId, bool collapsed);

  // ---- peer profiles -----------------------------------------------------------------------------
  void loadPersistedUserProfileCache();
  QCoro::Task<void> persistUserProfileCache();
  QCoro::Task<std::optional<ChatUserProfile>> fetchUserProfileByUID(QString accountId, QString uid,
                                                                    bool persistCache = true);
  // Stores the entries and writes them into the rows of their peers (found through the row
  // indexes) and the messages and meta of those rows' conversations and of the selected one;
  // true when something shown changed. Never notifies.
  bool applyProfilesToConversationAndMessages(const QList<QPair<QString, ChatUserProfile>> &profiles,
                                              const QString &conversationId = {});
  // The same for one peer, found through the row indexes: the rows whose peer is `uid`, and
  // the messages and meta of their conversations and of `conversationId` (the conversation
  // a new message of the peer came in, which may be in no list yet). With `onlyMessageId`,
  // of those conversations' messages only the one with that id (a new message, the rest
  // took the profile before it).
  bool applyProfileToPeer(const QString &uid, const ChatUserProfile &profile, const QString &conversationId = {},
                          const QString &onlyMessageId = {});
  QCoro::Task<void> hydrateConversationProfiles(QString accountId, QList<Conversation> rows,
                                                std::optional<quint64> listLoadRevision);
  // Fetches one peer's profile and applies it to that peer. A peer fetched within the last
  // kProfileCooldownMs is not asked again: its cached entry is applied.
  QCoro::Task<void> hydrateSingleUserProfile(QString accountId, QString uid, QString conversationId = {});
  // Its cooldown half, without a coroutine (every incoming message of a known peer comes
  // here): when the peer was fetched within kProfileCooldownMs, its cached entry is applied
  // and true returned; the notice joins the realtime batch when one is being applied.
  // False when a fetch is due (or the window is gone): hydrateSingleUserProfile asks.
  // `messageId` names the new message: the conversation's other messages took the entry
  // when it was fetched or when they came in, so only that one is ruled.
  bool applyRecentlyFetchedProfile(const QString &accountId, const QString &uid, const QString &conversationId,
                                   const QString &messageId = {});
  // Fetches the profiles of `uids` in batches of six (all of a batch at once) and applies
  // what came back in one pass, notifying once; stops, applying nothing, as soon as
  // `current` turns false before or after a batch.
  // `conversationId`: a conversation whose held messages the answers reach too (the one whose
  // history named the peers), besides each peer's own conversations.
  QCoro::Task<void> hydrateProfiles(QString accountId, QStringList uids, std::function<bool()> current,
                                    QString conversationId = {});
  // The operator's refresh of a conversation's peer: the conversation's backend row and the
  // peer's profile, each asked directly (no cooldown, no shared request); the snapshot after.
  QCoro::Task<std::optional<ChatUserProfileSnapshot>> refreshConversationUserProfile(QString accountId,
                                                                                     QString conversationId);
  bool isRefreshingProfile(const QString &accountId, const QString &uid) const;
  std::optional<ChatUserProfileSnapshot> getConversationUserProfile(const QString &conversationId) const;
  static QString profileCacheKey(const QString &accountId, const QString &uid);
  bool isConversationUserProfileLoading(const QString &accountId, const QString &conversationId) const;
  std::optional<ChatUserProfile> findUserProfileBySecUID(const QString &secUid) const;
  QString resolveConversationPeerUid(const QString &accountId, const QString &conversationId,
                                     const QString &fallbackUid) const;

 private:
  // Frees the oldest let-go parts (`weightAbove`: down to that weight; otherwise for one turn's
  // time, then asks for another turn while any are left).
  void freeLetGoParts(qsizetype weightAbove);
  void releaseLetGoStep();

  QCoro::Task<void> runListLoad(QString accountId, QString key, quint64 revision, bool preserveHidden,
                                std::shared_ptr<SharedDone> done);
  QCoro::Task<json::object> requestConversationPage(QString accountId, int pageSize,
                                                    ConversationFilterSelection selection, QString search);
  // The visible list, its descriptors and the notice unread counts, emptied.
  void clearVisibleListAndNoticeCounts();
  // After a filter or search change: the visible list rebuilt, listeners told, the list
  // loaded again for the new view.
  QCoro::Task<void> reloadForViewChange(QPointer<MessageProvider> owner);
  void finishListLoad(const QString &key, quint64 revision, const QString &accountId,
                      const std::shared_ptr<SharedDone> &done, bool notifyEnd);
  QList<Conversation> mapRows(const json::object &data, const QString &accountId);
  void warmUpConversationProfiles(const QString &accountId, const QList<Conversation> &list);
  QCoro::Task<void> prefetchConversationProfile(QString accountId, QString uid);
  QCoro::Task<void> runGroupRefresh(QString key, std::shared_ptr<SharedDone> done);
  bool isConversationGroupsRefreshCurrent(const QString &accountId) const;
  QCoro::Task<void> runProfileFetch(QString accountId, QString uid, QString key, bool persist,
                                    std::shared_ptr<SharedResult<std::optional<ChatUserProfile>>> result);
  // Stores the entry unless an equal one is stored; true when the cache changed.
  bool storeProfile(const QString &uid, const ChatUserProfile &profile);
  // The normalised pairs stored and the cache saved when that changed it.
  void storeAppliedProfiles(const QHash<QString, ChatUserProfile> &byUid);
  // The same for one pair.
  void storeAppliedProfile(const QString &uid, const ChatUserProfile &profile);
  // applyProfileToPeer after the entry is stored: `peer` trimmed and not empty.
  bool applyStoredProfileToPeer(const QString &peer, const ChatUserProfile &profile, const QString &conversationId,
                                const QString &onlyMessageId);
  // Queues a save of the profile cache unless nothing changed and the last save holds it.
  void saveAppliedProfilesIfNeeded(bool changed);
  // The rule of `profile` for peer `uid`. Inside a realtime batch nothing else runs between
  // the events, so a peer's rule (its avatar resolved through the display-URL rule) is made
  // once per batch and shared by the peer's messages in it.
  std::shared_ptr<const chat_profile::PeerProfileRule> peerProfileRule(const QString &uid,
                                                                       const ChatUserProfile &profile);
  // Asks for one save of the profile cache: after the events of this turn, and while a save
  // is being written, once more after it, at least kProfileSaveSpacingMs after the one
  // before. A flood of new peers is written about once a second, not once per profile.
  void queueProfileCacheSave();
  QCoro::Task<void> runProfileCacheSaves();
  // The peer uid a conversation's meta names.
  QString metaPeerUid(const QString &conversationId, const json::object &meta) const;
  // The meta rule of the peer's entry; true when the meta changed.
  static bool applyProfileToMeta(json::object &meta, const QString &peer, const ChatUserProfile &profile);
  // The same for the meta of the conversation `conversationId`, when it names `peer`. The
  // values the two rules read are kept while they leave the meta as it is: the peer's next
  // message a moment later, over the same values and the same entry, is not ruled again.
  bool applyProfileToPeerMeta(const QString &conversationId, json::object &meta, const QString &peer,
                              const ChatUserProfile &profile);
  // Merges `incoming` over the cached entry of `uid`, stores, applies it to rows, messages
  // and meta, starts the save and notifies when something shown changed.
  void mergeStoreAndApplyProfile(const QString &uid, const ChatUserProfile &incoming);
  QCoro::Task<void> runEnsure(ConversationTarget target, QString key, std::shared_ptr<SharedResult<json::object>> result);
  // Opens a conversation the account already has with the target: the pre-check when it never
  // carried a message, then the open by id (through a list load when it is not held).
  QCoro::Task<RelationshipConversationOpenResult> openExistingConversationByTarget(QString accountId,
                                                                                   QString conversationId,
                                                                                   QString targetUid,
                                                                                   QString lastMessageHint);
  // Opens the conversation an ensure call gave (its id from conversation_id or id).
  RelationshipConversationOpenResult openEnsuredConversation(const QString &accountId, const json::object &payload);
  std::optional<ChatUserProfile> cachedProfile(const QString &uid) const;
  void notify();
  bool alive(const QPointer<MessageProvider> &owner) const;

  // Row positions in the account's full list / the visible list (built on first use).

  MessageProvider &_facade;
  MessageState &_state;
  Links _links;
  QPointer<Timer> _openLoadTimer;
  QPointer<Timer> _letGoReleaseTimer;
  // Indexes of the full lists by account id and of the visible list: a cache behind const
  // lookups, so mutable.
  // The profile cache as last saved (shares storage with it until it changes); none before
  // the first save and after a failed one.
  std::optional<QHash<QString, ChatUserProfile>> _savedProfiles;
  bool _profileSaveQueued = false;
  bool _profileSaveRunning = false;
  qint64 _lastProfileSaveMs = -1;
  bool _profileSaveAgain = false;
  // The peer rules made in the realtime batch `_batchRulesSerial`, by peer uid.
  struct BatchRule {
    ChatUserProfile profile;
    std::shared_ptr<const chat_profile::PeerProfileRule> rule;
  };
  QHash<QString, BatchRule> _batchRules;
  quint64 _batchRulesSerial = 0;
  // The meta last left as it was by applyProfileToPeerMeta: the conversation, the peer, its
  // entry, the account's own TikTok uid and the meta's values the rules read.
  struct RuledMeta {
    QString conversationId;
    QString peer;
    ChatUserProfile profile;
    QString ownUid;
    std::array<json::value, 5> values;
  };
  std::optional<RuledMeta> _ruledMeta;
  // Single-peer hydrations waiting for their peer's profile, by "account|uid|conversation":
  // a later message of the same peer in the same conversation joins the one waiting (it
  // applies the profile to the whole conversation when the answer comes).
  QSet<HashedText> _profileHydrationsWaiting;
  // Profile requests on the wire and those waiting for a turn, oldest first. A flood of new
  // peers (a reconnect) would otherwise put hundreds of requests into the network queue at
  // once, each built up front and each one ahead of the operator's own requests to the
  // same host.
  int _profileRequestsRunning = 0;
  QList<std::shared_ptr<SharedResult<bool>>> _profileRequestTurns;
  QCoro::Task<bool> waitProfileRequestTurn();
  void endProfileRequestTurn();
  // Ends every wait for a turn without one (dispose, destruction).
  void releaseProfileRequestTurns();
  // Backend ensure calls in flight, by "account|target uid".
  QHash<QString, std::shared_ptr<SharedResult<json::object>>> _ensuresInFlight;
};
