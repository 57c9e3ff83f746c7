#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/utils/dm_line_rules.h"
#include "core/models/ws_message.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/recurring_failure_log.h"
#include "core/utils/repeated_log.h"
#include "core/utils/shared_result.h"

class AccountSource;
class ApiService;
class WebSocketService;
class WindowRuntime;

// The window's DM connection lines: for every managed TikTok account the runtime status of
// the line the backend runs for it, the backend's connectable snapshots, automatic connects
// and credential refreshes, the operator's refresh and reconnect, and the realtime events
// that report line changes. Screens read getConnectionStatusByAccountId (the view map).
//
// It runs no periodic timer: a snapshot sync is triggered by binding the account store, a
// change of the account list's DM-relevant fields (debounced, at most once per 10 s), the
// realtime channel reaching connected, the operator's actions and its own reconcile passes
// and guard timers. Every time rule reads the window clock.
//
// Background passes (reconciles, connects, refreshes) hold a liveness token: once the
// holder is disposed or destroyed they end quietly without touching it.
class ZazIzoVIProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ZazIzoVIProvider belongs to the window root")
  Q_PROPERTY(bool isSyncingConnectable READ isSyncingConnectable NOTIFY changed)
  Q_PROPERTY(QString lastError READ lastErrorText NOTIFY changed)
  Q_PROPERTY(QStringList refreshingAccountIds READ refreshingAccountIds NOTIFY changed)
  Q_PROPERTY(bool allAccountsCommercialManaged READ allAccountsCommercialManaged NOTIFY changed)
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  static constexpr int kDebounceMs = 900;
  static constexpr int kMinSyncSpacingMs = 10000;
  static constexpr int kAutoConnectSpacingMs = 30000;
  static constexpr int kAutoRefreshSpacingMs = 120000;
  static constexpr int kServerAuthGuardMs = 120000;
  static constexpr int kLine1GuardMs = 300000;
  static constexpr int kRefreshNeededReportSpacingMs = 120000;
  static constexpr int kEventReconcileDelayMs = 1800;
  // The event reconciles' shared timer wakes at most once in this long: the waits of a
  // sign-in's thousands of line events fall due a millisecond or two apart, and a wake for
  // each kept the window's thread busy for a second after the lines had settled. A wait is
  // never cut short; one falling due within this long of the last wake ends late by as much
  // at most (less than a coarse timer's 5 % of the wait would allow).
  static constexpr int kEventReconcileWakeSpacingMs = 40;
  static constexpr int kAccessKeyStableMs = 45000;
  // Automatic connects of a sync pass run this many at a time (the network manager opens
  // six connections to one host): thousands started at once would each wait in the
  // manager's queue, their connect time limits running, and time out there.
  static constexpr int kMaxParallelAutoConnects = 6;
  // Automatic credential refreshes (of a sync pass or an access-key request) run this many
  // at a time, for the same reason: a sync pass with thousands of expired lines would
  // otherwise queue thousands of submits, most of which would time out and be reported.
  static constexpr int kMaxParallelAutoRefreshes = 6;
  // The credential and manual-reconnect reconcile passes of a burst share one sync: a
  // reconcile's request joins the waiting reconcile sync, which starts once no reconcile has
  // asked for kReconcileSyncQuietMs, and at the latest kReconcileSyncMaxWaitMs after the
  // first request that waits for it. It starts after every request it serves (a pass running
  // then is not it: it is the pass after), so a reconcile judges by snapshots fetched after it
  // asked. Two thousand captures of a sign-in would otherwise keep the holder fetching and
  // walking every line back to back for as long as they run. The captures' requests come
  // a few milliseconds apart while captures are answered; the quiet time is what the last
  // capture's line waits for beyond its own 900 ms, so it is kept short.
  static constexpr int kReconcileSyncQuietMs = 150;
  // A credential capture's line is read again this long after the capture, and once more
  // this long after the reconcile sync that follows.
  static constexpr int kCredentialReconcileWaitMs = 900;
  static constexpr int kReconcileSyncMaxWaitMs = 2000;

  explicit ZazIzoVIProvider(WindowRuntime &runtime);
  ~ZazIzoVIProvider() override;

  // ---- bindings -------------------------------------------------------------------
  // The settings store; its changes need no action here (kept for the root's wiring).
  void bindSettingsProvider(QObject *settings);
  // The account store: attaches the change listener and runs a forced sync at once.
  void bindAccountProvider(AccountSource *accounts);

  // ---- reads ----------------------------------------------------------------------
  bool isSyncingConnectable() const { return _isSyncingConnectable; }
  const std::optional<QString> &lastError() const { return _lastError; }
  QString lastErrorText() const { return _lastError.value_or(QString()); }
  const QHash<QString, QVariantMap> &notificationSnapshotsByAccountId() const {
    return _notificationSnapshotsByAccountId;
  }
  // The status map of one account, or none.
  std::optional<json::object> getConnectionStatusByAccountId(const QString &accountId) const;
  // The same view's values read without making it (dm_line::ConnectionStatusFields), for
  // lists that compare a few of them for every account; good until this holder changes.
  dm_line::ConnectionStatusFields connectionStatusFieldsOf(const QString &accountId) const;
  // The same for QML (an empty map for none). `revision` is the holder's revision the caller
  // read: a binding passes it so that it is evaluated again at every change.
  Q_INVOKABLE QVariantMap connectionStatus(const QString &accountId, int revision) const;
  QStringList refreshingAccountIds() const;
  // Whether a credential refresh of the account is in progress (the refreshing set).
  bool isRefreshing(const QString &accountId) const { return _refreshingSet.contains(accountId); }
  bool allAccountsCommercialManaged() const;
  // Bumped with every notification (QML bindings re-read the status maps).
  int revision() const { return _revision; }

  // Diagnostics and tests.
  const QList<json::object> &connectableAccounts() const { return _connectableAccounts; }
  std::optional<json::object> statusEntry(const QString &accountId) const;
  std::optional<qint64> connectedStableMarker(const QString &accountId) const;
  bool hasRefreshGuard(const QString &accountId) const;
  bool isManuallyDisconnected(const QString &accountId) const {
    return _manuallyDisconnectedAccountIds.contains(accountId);
  }
  bool webSocketListenersBound() const { return _webSocketListenersBound; }
  bool isDisposed() const { return _disposed; }

  // ---- operations -----------------------------------------------------------------
  // A sync that is not forced (at most once per 10 s); never fails.
  QCoro::Task<void> ensureConnectableAccountsSnapshot();
  // The operator's refresh: fails with a ready-to-show message for an empty id or an
  // account that may not use DM operations; otherwise completes normally.
  QCoro::Task<void> refreshAccessKeyForAccount(QString accountId);
  // The operator's reconnect; fails like refreshAccessKeyForAccount.
  QCoro::Task<void> reconnectAccount(QString accountId);
  // QML: the same without waiting; a failure arrives as actionFailed.
  Q_INVOKABLE void requestEnsureSnapshot();
  Q_INVOKABLE void requestRefreshAccessKey(const QString &accountId);
  Q_INVOKABLE void requestReconnect(const QString &accountId);

  // Stops timers and listeners; background passes still waiting end without effect.
  void dispose();

 signals:
  // Emitted right before `changed`: the accounts whose status view may differ from the one
  // of the previous notice (trimmed ids), or `all` when any account's may (a new snapshot
  // list). A notice without a state change names no account.
  void accountsChanged(const QStringList &accountIds, bool all);
  void changed();
  // An operator action failed before it started (the message is ready to show).
  void actionFailed(const QString &accountId, const QString &message);

 private:
  using Token = std::weak_ptr<int>;
  // The two kinds of refresh guard: the server capture's and line 1's refresh.
  enum class GuardKind { serverAuth, line1 };
  struct RefreshGuard {
    qint64 dueAt = 0;
    quint64 seq = 0;
    GuardKind kind = GuardKind::serverAuth;
  };

  // A liveness token for a background pass; already expired once the holder is disposed.
  Token _token() const { return _disposed ? Token() : _liveness.token(); }

  // Texts and time.
  qint64 _nowMs() const;
  QString _nowIso() const;
  void _notify();
  // What the next notice reports as changed.
  void _markChanged(const QString &accountId) { _changedAccountIds.insert(accountId); }
  void _markAllChanged() { _allAccountsChanged = true; }
  // The refreshing set, in insertion order; both mark the account changed.
  bool _addRefreshing(const QString &accountId);
  bool _removeRefreshing(const QString &accountId);
  // Rebuilds the id index of the connectable snapshots after the list changed.
  void _indexSnapshots();

  // Bindings and sync (upkeep).
  void _onAccountProviderChanged();
  quint64 _buildAccountProviderDMSyncSignature() const;
  void _scheduleSyncConnectable(bool immediate);
  // A forced sync requested while one runs waits for the next one, which starts when the
  // running one ends and is shared by every request made meanwhile: the requester sees
  // snapshots fetched after its request, and a burst of requests costs one more sync.
  // A sync that is not forced is dropped while one runs.
  QCoro::Task<void> _syncConnectableAndEnsureConnections(bool force);
  QCoro::Task<void> _runSyncPass(bool force);
  QCoro::Task<void> _runFollowUpSync(std::shared_ptr<SharedDone> done);
  // A reconcile pass's forced sync: joins the waiting reconcile sync (see
  // kReconcileSyncQuietMs) and ends when that sync has ended.
  QCoro::Task<void> _reconcileSync();
  // Joins the waiting reconcile sync (made when there is none) and restarts its quiet time;
  // returns it.
  std::shared_ptr<SharedDone> _askReconcileSync();
  void _startReconcileSync();
  // A capture's reconcile until its last step: its two waits and its first sync are rows of
  // the tables below, not a suspended pass. A sign-in submits 1,500 captures and more; as
  // passes, each of their wakes (one shared sync ending, then one shared wait) resumed them
  // all in one burst of the window's thread, to find most lines settled by their own events.
  struct CredentialReconcile {
    QString accountId;
    std::optional<json::object> earlier;  // the entry before the submit
    bool synced = false;                  // its first sync has run: its wait is the second
  };
  QCoro::Task<void> _runReconcileSync(std::shared_ptr<SharedDone> done, std::vector<CredentialReconcile> rows);
  // The rest of a capture's reconcile once its second wait finds its line still connecting.
  QCoro::Task<void> _finishCredentialStatusReconcile(QString accountId, std::optional<json::object> earlier);
  // The waits of `ms` on the steady clock, of a reconcile pass (awaited) or of a capture's
  // reconcile row. They share one timer that falls due with the earliest of them, and those
  // due at the same time wake together.
  struct ReconcileWaiters {
    std::shared_ptr<SharedDone> passes;
    std::vector<CredentialReconcile> rows;
  };
  ReconcileWaiters &_reconcileWaitSlot(int ms);
  QCoro::Task<void> _reconcileWait(int ms);
  void _rearmReconcileWaitTimer();
  void _wakeDueReconcileWaits();
  // `resolved`: the snapshot's status as the running pass resolved it (else resolved now).
  bool _maybeAutoRefreshNeedCredential(const json::object &snapshot, const QString &accountId,
                                       const QString *resolved = nullptr);
  bool _shouldAutoConnect(const json::object &snapshot, const QString &accountId,
                          const QString *resolved = nullptr) const;
  // The bound store holds the account and it is not signed in and on: its automatic
  // connects and credential refreshes wait until it is.
  bool _accountKnownSignedOut(const QString &accountId) const;
  QCoro::Task<bool> _connectAccountSafely(QString accountId, bool force);
  // Automatic per-account jobs (connects, credential refreshes) wait in a queue and run a
  // few at a time; each is checked again when it starts (the account may have been unbound,
  // disconnected by hand or dealt with otherwise while it waited).
  struct AutoQueue {
    int limit = 1;
    bool (ZazIzoVIProvider::*stillWanted)(const QString &accountId) const = nullptr;
    QCoro::Task<void> (ZazIzoVIProvider::*job)(QString accountId, QString detail) = nullptr;
    const char *what = "";
    QList<QString> ids;              // in queue order
    QHash<QString, QString> detail;  // id -> what its job needs (a trigger reason)
    int running = 0;
    bool draining = false;
  };
  void _enqueue(AutoQueue &queue, const QString &accountId, const QString &detail = QString());
  void _runQueue(AutoQueue &queue);
  void _dropFromQueue(AutoQueue &queue, const QString &accountId);
  // Whether the queue's next job may start now (the limits apart).
  bool _autoJobMayStart(const AutoQueue &queue) const;
  bool _autoConnectStillWanted(const QString &accountId) const;
  bool _autoRefreshStillWanted(const QString &accountId) const;
  QCoro::Task<void> _autoConnectJob(QString accountId, QString unused);
  QCoro::Task<void> _autoRefreshJob(QString accountId, QString triggerReason);
  // Renews or drops the account's "seen connected lately" marker; true when a view of the
  // account may differ (the caller names it in the next notice).
  bool _touchConnectedStableMarker(const QString &accountId, const QString &status);
  void _releaseServerAuthRefreshGuardIfTerminal(const QString &accountId, const QString &status);
  void _clearServerAuthRefreshGuard(const QString &accountId);
  void _cancelGuardTimer(const QString &accountId);
  void _armRefreshGuard(const QString &accountId, GuardKind kind, int ms);
  void _rearmRefreshGuardTimer();
  void _runDueRefreshGuards();
  void _serverAuthGuardTimedOut(const QString &accountId);
  void _line1GuardTimedOut(const QString &accountId);
  const json::object *_findConnectableSnapshot(const QString &accountId) const;
  // What the view of the account is made of, now.
  dm_line::ViewInput _viewInputOf(const QString &accountId) const;
  QString _entryStatus(const QString &accountId) const;

  // Status view and guard.
  void _ensureAccountAllowsDMOperation(const QString &accountId, const QString &operation) const;

  // Realtime events.
  void _bindWebSocketListeners();
  void _unbindWebSocketListeners();
  void _handleAccessKeyRequiredEvent(const WSMessage &message);
  void _handleConnectionStatusEvent(const WSMessage &message);
  void _handleRefreshProgressEvent(const WSMessage &message);
  void _handleCSAccountUnbindEvent(const WSMessage &message);
  void _handleCSAccountBindingsChangedEvent(const WSMessage &message);
  void _handleWebSocketConnectionStateChanged(const WSMessage &message);
  void _armLine1Guard(const QString &accountId);
  // One reconcile pass per account at a time: the events of a burst share the pending one.
  // The waits (kEventReconcileDelayMs each) share one timer: while thousands of lines
  // connect, a timer per account made the thread's timer list thousands long, and every
  // request's timers and thread moves walk it. After a wake that timer falls due again no
  // sooner than kEventReconcileWakeSpacingMs later (see there).
  void _requestEventStatusReconcile(const QString &accountId);
  void _startDueEventReconciles();
  QCoro::Task<void> _runEventStatusReconcile(QString accountId);
  bool _clearAccountRuntimeState(const QSet<QString> &accountIds);

 public:
  // Pure helpers of the event handlers (exposed for tests).
  static json::object extractEventPayload(const WSMessage &message);
  static QSet<QString> extractBindingAccountIds(const json::object &payload);
  static bool isStrongAccessKeyRefreshRequest(const json::object &payload, const QString &reason);

 private:
  // Credential refresh and reconnect.
  QCoro::Task<void> _refreshAccessKeyInternal(QString accountId, QString triggerReason, bool manual);
  void _armServerAuthRefreshGuard(const QString &accountId);
  void _scheduleCredentialStatusReconcile(const QString &accountId, std::optional<json::object> earlier);
  json::object _buildCredentialReconnectFallbackStatus(const QString &accountId,
                                                       const std::optional<json::object> &earlier) const;
  QCoro::Task<void> _scheduleReconnectStatusReconcile(QString accountId, std::optional<json::object> earlier);
  json::object _buildReconnectFallbackStatus(const QString &accountId,
                                             const std::optional<json::object> &earlier) const;
  bool _isManualReconnectConnectingState(const json::object *entry) const;

  void _storeEntry(const QString &accountId, json::object entry);
  json::object _entry(const QString &accountId, const QString &status, const QString &reason,
                      const QString &message) const;
  void _startDetached(QCoro::Task<void> &&task, const char *what);

  WindowRuntime &_runtime;
  Clock &_clock;
  // Connect failures are paced by their reason, whichever accounts fail with it: the backend
  // refuses many accounts alike, and each of them retries every half minute. A reason is
  // logged once, reminded at a slowing pace with how many attempts failed since, and news
  // again once every account that failed with it works again or fails otherwise.
  RecurringFailureLog _connectFailureLog;
  QHash<QString, QString> _connectFailingReason;  // account id -> the reason it last failed with
  RepeatedLog _connectRecoveries;  // many accounts working again at once: one line per burst
  void _connectFailed(const QString &accountId, const QString &reason);
  void _connectWorked(const QString &accountId);
  ApiService &_api;
  WebSocketService &_webSocket;
  Liveness _liveness;

  QPointer<AccountSource> _accountProvider;
  QMetaObject::Connection _accountProviderListener;
  QPointer<QObject> _settingsProvider;
  QMetaObject::Connection _settingsProviderListener;
  bool _webSocketListenersBound = false;
  bool _isSyncingConnectable = false;
  std::optional<QString> _lastError;
  std::optional<qint64> _lastConnectableSyncAt;
  QList<json::object> _connectableAccounts;
  bool _allCommercialManaged = false;  // every snapshot managed commercially (none: false)
  // Normalised account id -> position in _connectableAccounts (the first snapshot of an id).
  QHash<QString, qsizetype> _snapshotIndexById;
  QHash<QString, json::object> _connectionStatusByAccountId;
  // Accounts whose entry the last pass made from their current snapshot, not written since,
  // that a merge of the same snapshot would give again (but for the stamp): the next pass
  // over an unchanged snapshot only restamps them, with the merge's results kept here.
  struct SettledMerge {
    QString resolved;
    QString shown;
  };
  QHash<QString, SettledMerge> _settledSnapshotMerges;
  QHash<QString, QVariantMap> _notificationSnapshotsByAccountId;
  QHash<QString, qint64> _lastRefreshNeededReportAt;
  QHash<QString, qint64> _lastAutoCredentialRefreshAt;
  quint64 _accountProviderDMSyncSignature = 0;
  // The store's full-change serial the signature was made at: a notice that changed only
  // badges (which the signature does not read) leaves it.
  std::optional<quint64> _signatureFullChangeSerial;
  bool _accountCheckQueued = false;  // a check of the store's change is queued
  mutable QHash<QString, QPair<quint64, quint64>> _accountSyncHashes;  // id -> (record revision, hash)
  QStringList _refreshingAccountIds;                                   // insertion-ordered set
  QSet<QString> _refreshingSet;                                        // the same ids, for lookups
  QSet<QString> _changedAccountIds;
  bool _allAccountsChanged = false;
  // The refresh guards (one per account, either kind): each one's due time on the steady
  // clock and the order they fall due in, under one timer that falls due with the first. A
  // timer per guard kept up to 2,000 of them in the window's timer list while captures
  // ran, and Qt walks that list on every timer start and stop and every thread move.
  QHash<QString, RefreshGuard> _refreshGuards;
  std::map<std::pair<qint64, quint64>, QString> _refreshGuardOrder;
  quint64 _refreshGuardSeq = 0;
  std::unique_ptr<Timer> _refreshGuardTimer;
  QHash<QString, qint64> _lastConnectAttemptAt;
  // Connect requests started per account: the answer of one a later request overtook is dropped.
  QHash<QString, quint64> _connectSerial;
  // Line events stored per account: a connect answer older than one of them is not applied.
  QHash<QString, quint64> _lineEventsById;
  QHash<QString, qint64> _connectedStableMarkers;
  QSet<QString> _manuallyDisconnectedAccountIds;
  QSet<QString> _eventReconcilePending;  // accounts whose event reconcile waits for its delay
  // Those waits in the order they were asked for (the same delay each: due in that order),
  // with their due time on the steady clock; the timer falls due with the first.
  std::deque<std::pair<qint64, QString>> _eventReconcileQueue;
  std::unique_ptr<Timer> _eventReconcileTimer;
  AutoQueue _autoConnects{kMaxParallelAutoConnects, &ZazIzoVIProvider::_autoConnectStillWanted,
                          &ZazIzoVIProvider::_autoConnectJob, "autoConnect"};
  AutoQueue _autoRefreshes{kMaxParallelAutoRefreshes, &ZazIzoVIProvider::_autoRefreshStillWanted,
                           &ZazIzoVIProvider::_autoRefreshJob, "autoRefresh"};
  std::shared_ptr<SharedDone> _nextForcedSync;  // the follow-up sync that waiting requests share
  std::shared_ptr<SharedDone> _waitingReconcileSync;  // the reconcile sync not yet started
  std::vector<CredentialReconcile> _waitingReconcileSyncRows;  // the capture rows it serves
  qint64 _waitingReconcileSyncSince = 0;                        // when its first request asked
  std::unique_ptr<Timer> _reconcileSyncTimer;                   // starts the waiting reconcile sync
  std::map<qint64, ReconcileWaiters> _reconcileWaits;           // due time -> its waiters
  std::unique_ptr<Timer> _reconcileWaitTimer;                   // falls due with the first
  std::unique_ptr<Timer> _syncConnectableDebounceTimer;
  int _revision = 0;
  bool _disposed = false;
};
