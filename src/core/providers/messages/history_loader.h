#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/providers/messages/recorded_calls.h"
#include "core/utils/shared_result.h"

class Conversation;
class Message;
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
// request or an empty page while more is announced blocks the next request for 2.5 s.
//
// The account's recent messages and the prefill are not built here yet: those entry points
// record their call and fetch nothing.
class HistoryLoader : public RecordedCalls {
 public:
  static constexpr int kPageSize = 100;
  static constexpr qint64 kFreshMs = 180'000;
  static constexpr qint64 kRefreshGateMs = 30'000;
  static constexpr qint64 kOlderRetryBlockMs = 2'500;
  static constexpr int kMaxAutoRetries = 2;

  // The options of one load; an option not set keeps its default.
  struct LoadOptions {
    bool force = false;
    QString loadAccountId;
    std::optional<quint64> loadRevision;
    std::optional<quint64> selectionRevision;
    bool allowSiblingProbe = true;
    bool allowRemoteTikTokFallback = false;
    int autoRetryAttempt = 0;
  };

  // The paging state read from one history reply.
  struct Pagination {
    int page = 1;
    bool hasMore = false;
    qint64 nextBeforeCreateTime = 0;
    qint64 nextBeforeRowId = 0;
    qint64 nextBeforeOfficialMs = 0;
    QString cursorKey() const;
  };

  HistoryLoader(MessageProvider &facade, MessageState &state);
  ~HistoryLoader();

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

  // ---- not built here yet (recorded calls) -------------------------------------------------
  QCoro::Task<QList<Message>> tryLoadRecentAccountMessages(QString accountId, int limit, bool allowRemoteFallback);
  void scheduleConversationMessagesPrefill(const QString &accountId, int conversationCount, quint64 listLoadRevision);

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
  QString stepAccountId(const QString &conversationId, bool consultMeta) const;
  QString failureDetail(const LoadRun &run) const;
  QString text(const char *zh, const char *en) const;
  QString nowIso() const;
  qint64 nowMs() const;
  void notify();

  MessageProvider &_facade;
  MessageState &_state;
  QHash<QString, std::shared_ptr<SharedDone>> _loadsInFlight;
  QHash<QString, QPointer<Timer>> _autoRetryTimers;
  QSet<QString> _olderLoading;
};
