#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/models/account.h"
#include "core/providers/account_badge_state.h"
#include "core/providers/account_source.h"

class ApiService;
class Clock;
class ScopedPrefs;
class Timer;
class WebSocketService;
class WindowRuntime;
struct WSMessage;

// The window's store of the TikTok accounts bound to the signed-in operator.
//
// It loads the account list page by page (one shared load for all callers), keeps it in
// the server's order as changed by pins and manual reordering, derives the display order
// (pinned first, the others optionally by recent activity), keeps the totals the tray and
// status bar show, and offers pinning, reordering and a server-side profile refresh.
// Badge counts (unread messages, TikTok notifications) change through the badge
// operations below: a local change beats the server's figure for 8 s, bursts are folded
// into one save and one change notice per 16 ms, and recent counts survive a restart for
// 6 h. Account events of the realtime channel reload the list (debounced 500 ms), move
// badges and report bind/unbind deltas.
//
// Everything belongs to the operator scope ("cs_workstation_account_" + operator id): a
// scope change empties the store and bumps the generation, so that results of work begun
// under the old scope are dropped.
class AccountProvider : public AccountSource {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AccountProvider belongs to the window root")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(QString error READ errorText NOTIFY changed)
  Q_PROPERTY(double totalUnreadCount READ totalUnreadCount NOTIFY changed)
  Q_PROPERTY(double totalNotificationCount READ totalNotificationCount NOTIFY changed)
  Q_PROPERTY(int loggedInCount READ loggedInCount NOTIFY changed)
  Q_PROPERTY(int accountCount READ accountCount NOTIFY changed)
  Q_PROPERTY(int bindingRevision READ bindingRevision NOTIFY changed)
  Q_PROPERTY(bool autoSortByActivity READ autoSortByActivity NOTIFY changed)
  Q_PROPERTY(bool hasAutoPriorityUnpinnedAccounts READ hasAutoPriorityUnpinnedAccounts NOTIFY changed)

 public:
  static inline const QString kScopePrefix = QStringLiteral("cs_workstation_account_");
  static inline const QString kAutoSortKey = QStringLiteral("chat_account_auto_sort_v1");
  static constexpr int kRealtimeRefreshDelayMs = 500;
  static constexpr int kSeenEventLimit = 512;

  explicit AccountProvider(WindowRuntime &runtime);
  ~AccountProvider() override;

  // ---- state ----------------------------------------------------------------------
  // The display order (pinned first, then the others by activity or store order).
  QList<Account> accounts() const override { return displayAccounts(); }
  // The same list without a copy; valid until the next change.
  const QList<Account> &displayAccounts() const;
  // The store order (server order changed by pins and reordering).
  const QList<Account> &storeAccounts() const { return _accounts; }
  std::optional<Account> getAccountById(const QString &id) const override;
  // The same record without a copy (null when none is listed); valid until the next change.
  const Account *findAccount(const QString &id) const;

  bool isLoading() const { return _isLoading; }
  const std::optional<QString> &error() const { return _error; }
  QString errorText() const { return _error.value_or(QString()); }
  qint64 totalUnreadCount() const { return _totalUnreadCount; }
  qint64 totalNotificationCount() const { return _totalNotificationCount; }
  int loggedInCount() const { return _loggedInCount; }
  int accountCount() const { return int(_accounts.size()); }
  int bindingRevision() const override { return _bindingRevision; }
  QSet<QString> lastRemovedAccountIds() const override { return _lastRemovedAccountIds; }
  bool autoSortByActivity() const { return _autoSortByActivity; }
  bool hasAutoPriorityUnpinnedAccounts() const;
  const QString &ownerScope() const { return _ownerScope; }
  quint64 scopeGeneration() const { return _scopeGeneration; }
  // Moves with every change of the list's members or their order (load, pin, reorder,
  // removal, scope change); badge and unread changes leave it.
  quint64 listSerial() const { return _orderSerial; }
  // Whether an account with exactly this id is listed.
  bool hasAccount(const QString &id) const { return _indexById.contains(id); }
  bool isDisposed() const { return _disposed; }

  // ---- change notices -------------------------------------------------------------
  // A notice of `changed` is either full (anything may have changed) or a badge notice: it
  // changed only the unread counts, notification counts and last activity of the accounts
  // badgeChangedIds() names, the display order and every other field as they were (the
  // totals follow the counts). A reader that follows every notice (changeSerial() one past
  // the one it saw) updates just those accounts on a badge notice.
  // Moves by one with every notice.
  quint64 changeSerial() const { return _changeSerial; }
  std::optional<quint64> fullChangeSerial() const override { return _fullChangeSerial; }
  bool lastNoticeWasBadges() const { return _changeSerial != _fullChangeSerial; }
  // The ids (as listed) of the accounts whose badges the latest notice changed, when it was
  // a badge notice; empty after a full one.
  const QSet<QString> &badgeChangedIds() const { return _noticeBadgeIds; }

  // ---- operations -----------------------------------------------------------------
  // Starts or joins the load; completes when it ends, never with a failure (see error()).
  QCoro::Task<void> fetchAccounts();
  Q_INVOKABLE void refresh();
  // The operator scope from the session: the operator id and whether the session holds
  // both a token and a profile.
  void syncAuthScope(std::optional<qint64> operatorId, bool signedIn);
  // Pins or unpins; rolls the order back and fails with the request's failure when the
  // backend refuses.
  QCoro::Task<void> togglePin(QString accountId);
  // Moves an unpinned account (indices among the unpinned accounts in store order); true
  // when the backend saved the new order.
  QCoro::Task<bool> reorderUnpinnedAccounts(int oldIndex, int newIndex);
  // Asks the backend to refresh the account's TikTok profile.
  QCoro::Task<void> updateAccountProfile(QString accountId);
  QCoro::Task<void> setAutoSortByActivity(bool value);
  Q_INVOKABLE void toggleAutoSort();
  // Sign-out: empties the list, badges and totals and forgets the stored badge counts.
  Q_INVOKABLE void clearAccounts();
  // Window close: stops timers and realtime handlers; later calls reach no listener.
  void dispose();

  // ---- badges ---------------------------------------------------------------------
  void updateUnreadCount(const QString &accountId, qint64 count);
  void adjustUnreadCount(const QString &accountId, qint64 delta);
  void setNotificationCount(const QString &accountId, qint64 count);
  void increaseNotificationCount(const QString &accountId);
  void markPossibleDuplicateUnreadSnapshot(const QString &accountId);
  void updateLastActiveAt(const QString &accountId, const QDateTime &time);
  // Stamps every loaded account's counts as visible now and writes the stored state.
  QCoro::Task<void> persistVisibleBadgeStateNow();
  // Stored badge entries by account id (read-only copy, for diagnostics and tests).
  QHash<QString, PersistedAccountBadgeState> persistedBadgeStates() const { return _persisted.byId(); }

 private:
  // A result that any number of coroutines await; completed once.
  class SharedDone {
   public:
    void complete();
    bool isDone() const { return _done; }
    auto operator co_await() {
      struct Awaiter {
        SharedDone *self;
        bool await_ready() const noexcept { return self->_done; }
        void await_suspend(std::coroutine_handle<> h) { self->_waiters.push_back(h); }
        void await_resume() const noexcept {}
      };
      return Awaiter{this};
    }

   private:
    bool _done = false;
    std::vector<std::coroutine_handle<>> _waiters;
  };

  // A full notice.
  void _notify();
  // The notice of the badge changes since the last notice: a badge notice unless one of them
  // (or another change meanwhile) moved the display order.
  void _notifyBadges();
  void _invalidateDisplay();
  void _adoptDisplayOrder(QList<Account> rows, QList<int> storeIndex) const;
  // Whether the unpinned account at store position `index`, shown in the display cache,
  // keeps its place there with a last activity of `activityMs`.
  bool _keepsDisplayPlace(int index, qint64 activityMs) const;
  void _recomputeTotals();
  int _indexOf(const QString &id) const;
  void _rebuildIndex();
  // A record whose badges (counts, last activity) changed: the display cache is changed in
  // place while the order stays, otherwise let go.
  void _replaceBadges(int index, Account record);

  QCoro::Task<void> _runSharedLoad(std::shared_ptr<SharedDone> done);
  QCoro::Task<void> _load();
  // `rowHasUnread` / `rowHasNotification`: whether the fetched row carried those counts.
  Account _merge(Account fetched, bool rowHasUnread, bool rowHasNotification, const Account *previous, qint64 now);

  // badges
  QCoro::Task<void> _ensurePersistedBadgeStateLoaded();
  QCoro::Task<void> _runPersistedBadgeStateLoad(std::shared_ptr<SharedDone> done, QString scope);
  void _snapshotAccount(const QString &accountId, std::optional<qint64> visibleAtMs = std::nullopt);
  void _snapshotAll(std::optional<qint64> visibleAtMs = std::nullopt);
  void _putPersisted(const PersistedAccountBadgeState &entry);
  void _removePersisted(const QString &accountId);
  QCoro::Task<void> _savePersistedBadgeState();
  void _startSave();
  void _startSpacedSave();
  void _scheduleBadgeStateNotification();
  void _onBadgeTimer();
  void _cancelBadgeTimer();
  void _clearBadgeMaps();

  // realtime
  void _bindRealtimeListeners();
  void _unbindRealtimeListeners();
  void _onRefreshEvent(const WSMessage &message);
  void _onUnreadEvent(const WSMessage &message);
  void _onNotificationEvent(const WSMessage &message);
  void _onConnectionEvent(const WSMessage &message);
  void _scheduleRealtimeRefresh();
  bool _rememberNotificationEvent(const QString &key);
  void _pruneNotificationEvents(const QSet<QString> &loadedIds);

  void _applyStoredSortPreference();
  void _restoreOrder(const QList<Account> &snapshot);

  WindowRuntime &_runtime;
  Clock &_clock;
  ApiService &_api;
  WebSocketService &_webSocket;

  QList<Account> _accounts;
  QHash<QString, int> _indexById;  // first position of each id in `_accounts`
  mutable std::optional<QList<Account>> _displayCache;
  // With the display cache: the store position of each of its rows, and the reverse.
  mutable QList<int> _displayStoreIndex;
  mutable QList<int> _displayRowOf;
  quint64 _changeSerial = 0;
  quint64 _fullChangeSerial = 0;
  // Since the last notice: the accounts whose badges changed, and whether anything else did.
  QSet<QString> _pendingBadgeIds;
  bool _pendingFullChange = false;
  QSet<QString> _noticeBadgeIds;
  bool _isLoading = false;
  std::optional<QString> _error;
  QSet<QString> _lastRemovedAccountIds;
  int _bindingRevision = 0;
  bool _realtimeListenersBound = false;
  bool _disposed = false;
  std::unique_ptr<Timer> _realtimeRefreshTimer;
  std::unique_ptr<Timer> _badgeStateNotificationTimer;
  bool _badgeStateNotificationPending = false;
  std::unique_ptr<Timer> _badgeSaveTimer;  // a save held back by kSaveSpacingMs
  qint64 _lastBadgeSaveMs = -1;
  std::shared_ptr<SharedDone> _fetchAccountsInFlight;
  // Seen notification events: key -> first time counted; `_seenOrder` oldest first.
  QHash<QString, qint64> _tiktokNotificationEventSeenAt;
  std::deque<QString> _seenOrder;
  QHash<QString, qint64> _unreadUpdatedAtMs;
  QHash<QString, qint64> _notificationUpdatedAtMs;
  QHash<QString, qint64> _duplicateUnreadSnapshotMarks;
  account_badges::StoredEntries _persisted;  // in insertion order, each with its encoded text
  std::shared_ptr<SharedDone> _persistedBadgeStateLoad;
  QString _ownerScope;
  quint64 _scopeGeneration = 0;
  // Bumped by every change of the store order (pin, reorder, load, clear, scope change):
  // a refused pin or reorder rolls back only when nothing changed the order since.
  quint64 _orderSerial = 0;
  qint64 _totalUnreadCount = 0;
  qint64 _totalNotificationCount = 0;
  int _loggedInCount = 0;
  bool _autoSortByActivity = true;
};
