#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/conversation.h"
#include "core/models/message.h"
#include "core/models/message_merge.h"
#include "core/providers/messages/history_load_options.h"
#include "core/providers/messages/recorded_calls.h"
#include "core/utils/shared_result.h"

class MessageProvider;
class Timer;
struct MessageState;

// The history family of the chat core: the load chain of one conversation's messages and its
// older pages.
//
// Load chain: the cache answers a load that is not forced; otherwise the realtime request
// cs_chat_get_messages (page 1 of 100) is asked, then the HTTP history (which falls back to
// its compatibility path by itself) when the channel is down, refuses, times out or answers
// without a row of this conversation. Rows of other conversations are dropped and counted.
// What was collected is merged with what the cache holds at the end (rows live chat added
// while the load waited survive), stored with its paging state, an exactness flag and a
// diagnostics record, and listeners are told. Loads with the same key (account, conversation,
// remote option, selection revision) share one run; a load made stale by a newer list load,
// another selection or disposal stores and notifies nothing.
//
// Selection: no cache loads at once; a cache older than 180 s or not exact is refreshed in
// the background, at most once per 30 s per conversation.
//
// Older pages continue from the stored cursors (never create a first page). Paging ends when
// the server stops offering more or answers with the same cursors and nothing new; a failed
// request or an empty page while more is announced blocks the next request for 2.5 s, and the
// listeners are told when the block lapses.
//
// Account recent messages (history_recent.cpp): an account's newest messages from the
// backend's recent-message endpoint, then the histories of its first conversations, then
// its interaction records (and, with the remote option, TikTok's user message bus); a
// result is reused for 2 s and identical loads in flight share one run. They only warm the
// account-level cache; no conversation's history takes a row from them. The sibling probe
// loads up to five other conversations of the account when a history stayed empty.
//
// Prefill (history_prefill.cpp): 280 ms after a list load, at most once per 3 s per account,
// the account's 20 newest messages are attributed to its conversations by exact id, short
// id, an unambiguous uid segment of the id or the peer, and merged into their histories.
//
// Remote conversation fallback (history_remote.cpp): with the remote option and the runtime
// flag on, an empty history asks the TikTok-side relays, the request inbox and the user
// message bus for rows of this conversation; only rows that belong to it are taken.
//
// Request budget: opening an empty conversation of an account whose sources are all empty
// would fan out into hundreds of requests (recent messages at two limits over several
// sources, five sibling loads that each warm the account again, the list load's probes).
// Three bounds keep it small: an account whose recent-message sources all came back empty
// is not asked again for 2 s (any limit); a load that is not forced reuses an empty history
// completed within the last 2 s; the sibling probe runs once per account and list load, its
// sibling loads read only the sibling's own history and skip siblings already loading.
class HistoryLoader : public RecordedCalls {
  Q_DECLARE_TR_FUNCTIONS(HistoryLoader)

 public:
  static constexpr int kPageSize = 100;
  static constexpr qint64 kFreshMs = 180'000;
  static constexpr qint64 kRefreshGateMs = 30'000;
  static constexpr qint64 kOlderRetryBlockMs = 2'500;
  static constexpr int kMaxAutoRetries = 2;
  static constexpr qint64 kRecentReuseMs = 2'000;
  static constexpr qint64 kEmptyHistoryReuseMs = 2'000;
  static constexpr int kRecentMaxLimit = 200;
  static constexpr int kAggregationConversations = 6;
  static constexpr int kSiblingProbeConversations = 5;
  static constexpr int kSiblingProbeRows = 20;
  static constexpr int kPrefillDelayMs = 280;
  static constexpr qint64 kPrefillGateMs = 3'000;
  static constexpr int kPrefillLimit = 20;
  static constexpr int kUserMessagePagesForRecent = 2;
  static constexpr int kUserMessagePagesForConversation = 6;
  static constexpr int kRemoteRecentLimit = 60;

  // The options of one load (see HistoryLoadOptions).
  using LoadOptions = HistoryLoadOptions;

  // The paging state read from one history reply.
  struct Pagination {
    int page = 1;
    bool hasMore = false;
    qint64 nextBeforeCreateTime = 0;
    qint64 nextBeforeRowId = 0;
    qint64 nextBeforeOfficialMs = 0;
    QString cursorKey() const;
  };

  // What the loader asks of the other parts of the chat core; the facade hands it over and
  // the loader holds no other part.
  struct Links {
    // Live chat: a load brought `loaded` into a conversation that held `cachedBefore` (see
    // LiveChat::noteLoadedBeforeEvent), and a stored history takes the read receipt that
    // waited for it.
    std::function<void(const QString &accountId, const QString &conversationId, const QList<Message> &cachedBefore,
                       const QList<Message> &loaded)>
        noteLoadedBeforeEvent;
    std::function<bool(const QString &conversationId)> applyPendingReadReceipt;
    // The store: the peers' profiles of loaded messages, a conversation's meta asked again,
    // and rows a load touched put back into their account's list (the visible list rebuilt).
    // `conversationId`: the conversation whose messages named the peers (their senders need
    // not be its peer), answered besides the peers' own conversations.
    std::function<QCoro::Task<void>(QString accountId, QStringList uids, std::function<bool()> current,
                                    QString conversationId)>
        hydrateProfiles;
    std::function<QCoro::Task<std::optional<json::object>>(QString accountId, QString conversationId)> refreshMeta;
    std::function<void(const QString &accountId, const QList<Conversation> &rows)> putBackAccountRows;
  };

  HistoryLoader(MessageProvider &facade, MessageState &state);
  ~HistoryLoader();
  void setLinks(Links links) { _links = std::move(links); }

  // ---- load chain ------------------------------------------------------------------------
  // The load-or-refresh rule of a selection.
  QCoro::Task<void> loadMessagesForConversation(Conversation conversation, QString accountId,
                                                std::optional<quint64> listLoadRevision,
                                                std::optional<quint64> selectionRevision);
  // A load of the list load's probe (not forced, no remote option unless asked).
  QCoro::Task<void> loadMessagesByConversationId(QString conversationId, std::optional<quint64> listLoadRevision,
                                                 QString accountId, bool allowRemoteFallback);
  // The load with every option. Completes when the load (or the one it joined) ends; fails
  // only with a failure no step catches.
  QCoro::Task<void> loadMessages(QString conversationId, LoadOptions options);

  bool isConversationMessageLoadCurrent(const QString &accountId, const QString &conversationId,
                                        std::optional<quint64> listLoadRevision,
                                        std::optional<quint64> selectionRevision) const;
  static QString loadKey(const QString &accountId, bool remote, const QString &conversationId,
                         std::optional<quint64> selectionRevision);
  static Pagination parsePagination(const json::object &reply, int pageToAssume);
  void refreshConversationSummaryFromHistoryLoad(const QString &conversationId, const Message &newest);
  void applyCachedProfilesToConversationMessages(const QString &conversationId);
  // The conversation's account: its meta, the visible list, then any account's full list.
  QString resolveAccountIdByConversationId(const QString &conversationId) const;

  // Opening from the relationship panel or by target: an inexact history is thrown away
  // (the operator's unsent rows kept) and the conversation's own is loaded.
  void scheduleRelationshipConversationHistoryWarmup(const QString &accountId, const QString &conversationId);
  QCoro::Task<void> ensureExactConversationHistoryLoaded(QString accountId, QString conversationId);
  bool purgeInexactConversationCacheForExplicitOpen(const QString &conversationId);

  // ---- older pages and reads -------------------------------------------------------------
  // True when the page added at least one row; never fails.
  QCoro::Task<bool> loadOlderMessages(QString conversationId);
  bool hasMoreOlderMessages(const QString &conversationId) const;
  bool isLoadingOlderMessages(const QString &conversationId) const;
  bool canRetryOlderMessages(const QString &conversationId) const;
  QString getOlderMessagesError(const QString &conversationId) const;
  bool isConversationHistoryLoading(const QString &conversationId, const QString &accountId = {}) const;
  // The cached list itself (implicitly shared): two calls without a change in between give
  // the same list instance, compared in O(1) through constData().
  QList<Message> getMessages(const QString &conversationId) const;
  QList<Message> getDisplayMessagesForConversation(const QString &accountId, const QString &conversationId) const;
  // "conversation_count", "account_total_count", "account_cached_conversations",
  // "account_fallback_count", in this order.
  QList<QPair<QString, qint64>> getMessageCacheDiagnostics(const QString &accountId,
                                                           const QString &conversationId) const;

  // ---- account recent messages (history_recent.cpp) ------------------------------------------
  // Never fails; an empty account id gives nothing without a request. Limit within 1..200.
  QCoro::Task<QList<Message>> tryLoadRecentAccountMessages(QString accountId, int limit, bool allowRemoteFallback);
  static QString recentLoadKey(const QString &accountId, bool remote, int limit);
  // id "_" time in ms "_" sender: one message delivered twice by a source counts once.
  static QString recentMessageKey(const Message &message);
  // Merges, keeps the newest `limit`, stores them as the account's recent messages with the
  // reuse stamp and returns them.
  QList<Message> rememberRecentAccountMessagesCache(const QString &accountId, int limit, const QList<Message> &messages);
  // The histories of the account's first conversations (fails when the listing fails).
  QCoro::Task<QList<Message>> tryLoadRecentAccountMessagesFromConversations(QString accountId, bool remote,
                                                                            int conversationCount, int limit);
  // Messages made from the account's DM interaction records (fails when the request fails).
  QCoro::Task<QList<Message>> tryLoadRecentAccountMessagesFromInteractions(QString accountId, int limit);
  static bool looksLikeDMInteractionAction(const QString &action);
  static bool isNotificationInteractionRecord(const json::object &record);
  // Not a notice relayed as an interaction, and a DM action or a message/DM/chat target.
  static bool isDMInteractionRecord(const json::object &record);
  // The message map of a kept interaction record (time in ms for a record without one).
  static json::object interactionMessageMap(const json::object &record, const QString &accountId, qint64 nowMs);
  // Up to five other conversations of the account loaded in turn; their newest 20 rows
  // become the account's recent messages. Adds nothing to the conversation being loaded.
  QCoro::Task<QList<Message>> probeSiblingConversationsForAccountMessages(QString accountId, QString conversationId,
                                                                         QString loadAccountId,
                                                                         std::optional<quint64> loadRevision);

  // ---- prefill (history_prefill.cpp) -------------------------------------------------------
  // After a list load: the account's full list as the load stored it is prefilled 280 ms
  // later in the background.
  void scheduleConversationMessagesPrefill(const QString &accountId, int conversationCount, quint64 listLoadRevision);
  // The number of messages attributed (0 when nothing was done).
  QCoro::Task<int> prefillConversationMessagesForAccount(QString accountId, QList<Conversation> conversations,
                                                         quint64 listLoadRevision);
  // The indexes one prefill attributes with.
  struct AttributionIndex {
    QSet<QString> knownIds;
    QHash<QString, QString> shortIds;     // short id -> conversation id (a later one wins)
    QHash<QString, QString> peers;        // peer uid -> conversation id (the first one keeps it)
    QHash<QString, QString> uidSegments;  // uid part of an id -> conversation id; "" when several share it
  };
  AttributionIndex buildAttributionIndex(const QList<Conversation> &conversations) const;
  // The conversation of a raw record, or "": an exact id, an exact short id, a uid part of
  // one conversation id only, then the peer. A conversation is never chosen because its id
  // merely contains the record's id (or the reverse).
  static QString resolveConversationIdForRawMessage(const json::object &raw, const AttributionIndex &index);
  // The conversation's row with its last message and activity time following `message`, and
  // the account whose full list holds it; nullopt when the conversation is not found. The
  // caller puts the rows back, all at once. Does not notify.
  std::optional<std::pair<QString, Conversation>> touchedConversationRow(const QString &conversationId,
                                                                         const Message &message);

  // ---- remote conversation fallback (history_remote.cpp) ------------------------------------
  // Rows of this conversation from the TikTok-side sources; appends its steps. Never fails.
  QCoro::Task<QList<Message>> tryLoadMessagesFromTikTokAPI(QString conversationId, QStringList &steps);
  QCoro::Task<QList<Message>> tryLoadMessagesFromRequestInbox(QString accountId, QString conversationId,
                                                              QString shortId, QString peerUid);
  QCoro::Task<QList<Message>> tryLoadMessagesFromUserMessageBus(QString accountId, QString conversationId,
                                                                QString shortId, QString peerUid);

  // ---- after a load ----------------------------------------------------------------------
  // Fetches the missing profiles of the rows' peers in batches of six and applies them at
  // once; stops when the load is no longer current.
  QCoro::Task<void> hydrateProfilesForMessages(QString accountId, QString conversationId,
                                               std::optional<quint64> listLoadRevision, QList<Message> messages,
                                               std::optional<quint64> selectionRevision);

  // Timers of automatic retries; every list load, selection change and operator switch
  // cancels them.
  void cancelAutoRetryTimers();
  void cancelAutoRetryTimer(const QString &conversationId);
  bool hasAutoRetryTimer(const QString &conversationId) const { return _autoRetryTimers.contains(conversationId); }

 private:
  struct LoadRun;
  QCoro::Task<void> runLoad(QString conversationId, LoadOptions options, QString accountId, bool remote, QString key,
                            std::shared_ptr<SharedDone> done);
  QCoro::Task<void> runLoadSteps(LoadRun &run);
  void finishLoad(const QString &key, const std::shared_ptr<SharedDone> &done);
  QCoro::Task<json::object> requestOverChannel(QString conversationId, QString accountId, LoadRun &run);
  QCoro::Task<std::optional<json::object>> requestOverHttp(LoadRun &run);
  int collectRows(const json::object &reply, LoadRun &run, const char *label);
  void scheduleAutoRetry(LoadRun &run);
  void noteOlderBlockEnd();
  QString stepAccountId(const QString &conversationId, bool consultMeta) const;
  QString failureDetail(const LoadRun &run) const;
  QString nowIso() const;
  qint64 nowMs() const;
  void notify();

  // Recent messages and the sibling probe.
  using MessagesResult = SharedResult<QList<Message>>;
  QCoro::Task<QList<Message>> loadRecentAccountMessagesInternal(QString accountId, bool remote, int limit);
  QCoro::Task<QList<Message>> runSiblingProbe(QString accountId, QString conversationId, QString guardAccount,
                                              std::optional<quint64> loadRevision);
  QList<Message> mapRawRecords(const json::object &reply) const;
  // The per-operator maps of this loader, emptied when another operator has signed in.
  void syncOperatorScope();
  // Prefill.
  QCoro::Task<void> runPrefill(QString accountId, QList<Conversation> conversations, quint64 listLoadRevision);

  // A completed sibling probe: its rows and when (or under which list load) it ran.
  struct ProbeMemo {
    QList<Message> rows;
    qint64 atMs = 0;
  };

  MessageProvider &_facade;
  MessageState &_state;
  Links _links;
  quint64 _operatorRevision = 0;
  QHash<QString, std::shared_ptr<MessagesResult>> _recentLoadsInFlight;  // by recentLoadKey
  QHash<QString, qint64> _recentLoadedAtMs;                              // by account
  QHash<QString, qint64> _recentEmptyAtMs;                               // by account "|" option
  QHash<QString, std::shared_ptr<MessagesResult>> _probesInFlight;       // by account "|" list load
  QHash<QString, ProbeMemo> _probeMemos;
  QHash<QString, qint64> _prefillAtMs;  // by account
  // The keys of a conversation's cached list as the last older page left it: the next page
  // is checked against them instead of merging the whole history again.
  struct HeldKeysEntry {
    const Message *data = nullptr;
    qsizetype size = 0;
    message_merge::HeldKeys keys;
  };
  QHash<QString, HeldKeysEntry> _olderHeldKeys;
  QHash<QString, std::shared_ptr<SharedDone>> _loadsInFlight;
  QHash<QString, QPointer<Timer>> _autoRetryTimers;
  QPointer<Timer> _olderBlockEnd;  // tells the listeners when the last failed page's block lapses
  QSet<QString> _olderLoading;
};
