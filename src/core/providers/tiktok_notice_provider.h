#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/tiktok_notice.h"
#include "core/providers/messages/pending_write_task.h"

namespace tiktok_notice_parts {
struct Latch;
}

class AccountProvider;
class ApiService;
class Clock;
class ScopedPrefs;
class Timer;
class WindowRuntime;

// The window's TikTok activity notices (records and rules in core/models/tiktok_notice.h)
// and the notification badge of every managed account. One per window
// (runtime.service<TikTokNoticeProvider>()); the chat core (MessageProvider) hands it the
// operator switch, the bound account store, the offline write queue, the realtime events
// and the replays, and the notice screens read and drive it through the API below.
//
// What it keeps:
// - One list of notices of all accounts, at most 200: a notice seen first goes to the front,
//   one seen again is replaced where it stands (the incoming copy wins, read flag included).
//   It is sorted newest first only after the cache is loaded and after a per-type load.
// - Per operator, a cache in the window's preferences (tiktok_notice::kCacheKey with its
//   owner key): loaded after an operator switch (another operator's cache is neither read
//   nor removed; one without owner is removed), written after changes, coalesced: a burst
//   of changes leads to one write of the list as it is then; an empty list removes both keys.
//   While synchronisations run, the cache is written at most once per kCacheWriteSpacingMs
//   (window clock), and at once when the last of them ends: a fill-in of thousands of
//   accounts would otherwise encode and store the whole list after every account.
// - Per account, the outcome of its last remote sync (inbox count, cells, fetch errors).
//
// Synchronising an account (syncAccount): at most one at a time per account (a second call
// returns at once); unforced calls within 10 s of the last start do nothing; the remote
// pull (POST .../sync) is limited to 14 s and a failure only lands in the account's snapshot;
// then the first page (200) is read and merged. When the page says it is complete, notices
// of the account that the page does not hold go. The page's unread count is applied to the
// badge last: the backend's figure wins. Results that arrive after an operator switch are
// dropped. refreshAll() synchronises the first 20 displayed accounts, six at a time, as the
// fill-in does its accounts. A fill-in asked for while one is at work hands its accounts to
// the lanes at work (an account already waiting there is not added twice): fill-ins
// together never run more than six synchronisations at a time. When more accounts are due
// than the list has places (200), the list cannot hold one notice of each: the fill-in then
// asks once for all of them (the remote pull without an account, whose reply names every
// account, and the first page of every account's notices, the newest 200), instead of two
// requests an account whose notices would push one another out. An account a fill-in has
// covered is not due again while its badge stays at or under what it was then (the list's
// cap, not the backend, took its notices); a new operator starts over.
//
// Badges: a local recount (unread notices held for the account) lowers a badge only where
// that is allowed (after a local read or removal, a reconciliation, an explicit sync);
// the counts the backend reports (page, write replies, realtime events) are applied as they
// are. Nothing else sets a badge.
//
// Writes (markRead, markAllRead, remove) go to the backend first: the list and the badges
// change only after a 2xx reply. Identical writes asked for while one runs share it (one
// request). A failed write is queued once per key in the offline write queue (the write
// queue port), and its replay (MessageProvider's queue) applies the local follow-ups below.
//
// Realtime: handleNoticeReceived() takes a notice event that the chat core did not turn
// into a chat message (direct messages never become notices); handleStateChanged() applies
// read, deleted, mark_all, refresh and unread_count.
//
// Every failure of a write reaches the caller as a ready-to-show text (AppException);
// syncs and loads never fail (they log).
class TikTokNoticeProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("one per window")
  Q_PROPERTY(int count READ count NOTIFY changed FINAL)
  Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed FINAL)
  Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY changed FINAL)

 public:
  static constexpr int kSyncThrottleMs = 10'000;
  static constexpr int kRemoteSyncLimitMs = 14'000;
  static constexpr int kTypeLoadReuseMs = 15'000;
  static constexpr int kFillInDebounceMs = 250;
  // Synchronisations a fill-in keeps in flight. They wait on round trips, not on this
  // thread: six (as many connections as the network manager opens to one host) fill in
  // 10,000 accounts about a third faster than four.
  static constexpr int kFillInLanes = 6;
  // A refresh of every account synchronises them in groups of this many: a group starts
  // together, the next one when all of it is done.
  static constexpr int kRefreshGroupSize = 4;
  // A refresh of every account reaches this many of them, in the displayed order.
  static constexpr int kRefreshAllLimit = 20;
  static constexpr int kCacheWriteSpacingMs = 1000;

  struct SyncOptions {
    bool allowBadgeDecrease = true;
    bool force = false;
    bool pullRemote = true;
  };
  // Where failed writes go and successful ones are cleared (the chat core's offline queue).
  struct WriteQueuePort {
    std::function<void(const PendingWriteTask &)> enqueue;
    std::function<void(const QString &uniqueKey)> removeByUniqueKey;
  };

  TikTokNoticeProvider(ApiService &api, Clock &clock, ScopedPrefs *prefs, QObject *parent = nullptr);
  ~TikTokNoticeProvider() override;
  static std::unique_ptr<TikTokNoticeProvider> createDefault(WindowRuntime &runtime);

  // ---- wiring (the chat core) -------------------------------------------------------------
  // The account store whose badges this sets and whose displayed accounts it prunes by and
  // refreshes (may be null). The chat core binds it and, at each change of the store, calls
  // pruneInactiveAccounts() and scheduleFillIn("account_provider_changed", false).
  void setAccountProvider(AccountProvider *accounts);
  void setWriteQueue(WriteQueuePort port) { _queue = std::move(port); }
  // The account whose notices refresh(false) means when none is given.
  void setActiveAccountSource(std::function<QString()> source) { _activeAccount = std::move(source); }
  // The signed-in operator changed (empty: signed out): everything of the last one is
  // dropped, running work is made stale, the operator's cache is loaded, badges raised
  // from it and, for an operator, the fill-in runs. Completes when the cache is loaded.
  QCoro::Task<void> syncAuthContext(QString operatorId);
  // The window closes: timers stop, nothing changes any more.
  void dispose();

  // ---- state -------------------------------------------------------------------------------
  const QList<TikTokNotice> &notices() const { return _notices; }
  int count() const { return int(_notices.size()); }
  int unreadCount() const;
  // Of one account (trimmed; empty: of all).
  Q_INVOKABLE int countFor(const QString &accountId) const;
  Q_INVOKABLE int unreadCountFor(const QString &accountId) const;
  std::optional<TikTokNotice> find(const QString &noticeId, const QString &accountId = {}) const;
  // Stored order; account empty = all; unreadOnly; typeKey empty/"all" = every type, else
  // compared with the notice's filterKey (trimmed, lower-cased).
  QList<TikTokNotice> filtered(const QString &accountId, bool unreadOnly, const QString &typeKey = {}) const;
  std::optional<TikTokNoticeSyncSnapshot> syncSnapshot(const QString &accountId) const;
  // Of one account, or (empty) of every account in the order they first reported, each once.
  QStringList syncErrors(const QString &accountId = {}) const;
  QString selectedKey() const { return _selected.value_or(QString()); }
  // Selects by id and account (not checked against the list); an empty id clears.
  Q_INVOKABLE void select(const QString &noticeId, const QString &accountId = {});
  QString operatorId() const { return _operatorId; }
  // Accounts whose synchronisation runs now.
  int syncsRunning() const { return int(_syncsInFlight.size()); }

  // ---- synchronisation ----------------------------------------------------------------------
  QCoro::Task<void> syncAccount(QString accountId, SyncOptions options);
  QCoro::Task<void> syncAccount(QString accountId) { return syncAccount(std::move(accountId), SyncOptions()); }
  // One account (given, else the active one), or every displayed account six at a time.
  QCoro::Task<void> refresh(bool force, QString accountId = {});
  QCoro::Task<void> refreshAll(bool force);
  // Starts a forced sync of each account without waiting.
  void refreshAccounts(const QSet<QString> &accountIds, bool pullRemote = true);
  // Loads one type for an account (empty: all accounts); at most once per 15 s per key.
  QCoro::Task<void> ensureType(QString accountId, QString typeKey);

  // ---- writes --------------------------------------------------------------------------------
  // True when the held notice became read; false (no request) when it is not held or read.
  QCoro::Task<bool> markRead(QString noticeId, QString accountId = {});
  // Account empty: all accounts. True when held notices became read or the reply has `count`.
  QCoro::Task<bool> markAllRead(QString accountId = {});
  // True when the held notice was removed; false (no request) when it is not held.
  QCoro::Task<bool> remove(QString noticeId, QString accountId = {});

  // ---- local follow-ups (realtime events, queue replays) --------------------------------------
  bool markReadLocal(const QString &noticeId, const QString &accountId);
  QSet<QString> removeLocal(const QString &noticeId, const QString &accountId);
  void applyUnreadCountFromReply(const QString &accountId, const json::object &reply);
  // The accounts the read-all reply names (given account when it names none).
  QSet<QString> applyUnreadCountsFromReply(const json::object &reply, const QString &accountId);
  QSet<QString> removeForAccounts(const QSet<QString> &accountIds, bool notify = true);
  // Drops the notices of accounts the store no longer lists. Nothing to do (and nothing
  // walked) while neither the store's members nor the notices changed since the last pass.
  void pruneInactiveAccounts();
  void syncAllBadges();
  // syncAllBadges() after a notice of the store: where that notice is a badge notice that
  // follows the last sync and no notice changed since, only the accounts it names can have
  // a badge below their unread notices, and only they are looked at.
  void syncBadgesAfterStoreNotice();
  void syncBadge(const QString &accountId, bool allowDecrease = true);
  // Reason as in the logs; immediate runs now, else after 250 ms (a burst runs once).
  void scheduleFillIn(const QString &reason, bool immediate);

  // ---- realtime ------------------------------------------------------------------------------
  void handleNoticeReceived(const json::object &payload);
  void handleStateChanged(const json::object &payload);

  // Writes the cache now if a save is pending (tests, window close).
  QCoro::Task<void> flushCache();
  int cacheWrites() const { return _cacheWrites; }

 signals:
  void changed();

 public:
  struct Mutation;

 private:
  struct SaveState;

  bool upsert(const TikTokNotice &notice);
  void emitChanged();
  void clearSelectionIfGone();
  void scheduleSave();
  // Writes a queued save now, or (synchronisations running, the last write recent) when the
  // spacing has passed.
  void saveWhenDue();
  // Writes a held-back save once no synchronisation runs any more.
  void saveIfSyncsEnded();
  QCoro::Task<void> writeCache();
  QCoro::Task<void> loadCache();
  QCoro::Task<void> runSync(QString account, SyncOptions options, quint64 revision);
  QCoro::Task<void> fillIn(QString reason);
  // More accounts due than the list has places: one remote pull and one page for all of them
  // (the pull's reply names every account; the page is every account's newest).
  QCoro::Task<void> fillInTogether(QStringList due);
  QCoro::Task<void> readTogether(QSet<QString> accounts, quint64 revision);
  // One remote pull (every account's when the account is empty), ended by its reply or by
  // the pull's time limit, whichever comes first. Touches no member once it has waited.
  QCoro::Task<std::shared_ptr<tiktok_notice_parts::Latch>> pullWithinLimit(QString account, bool force);
  // After a fill-in's sync of the account: it counts as filled in at its badge unless it is
  // still due (the page failed, say).
  void noteFilledIn(const QString &accountId);
  // The fill-in's queue: kFillInLanes lanes, each taking the next account as soon as its
  // last one has ended.
  struct SyncQueue;
  QCoro::Task<void> syncInGroups(QStringList ids, SyncOptions options);
  QCoro::Task<void> runQueue(std::shared_ptr<SyncQueue> queue);
  void addLanes(const std::shared_ptr<SyncQueue> &queue);
  QCoro::Task<void> syncLane(std::shared_ptr<SyncQueue> queue);
  std::shared_ptr<Mutation> startMutation(const QString &key, QCoro::Task<bool> write);
  static QCoro::Task<bool> awaitMutation(std::shared_ptr<Mutation> m);
  QCoro::Task<bool> commitRead(QString id, QString account, PendingWriteTask task);
  QCoro::Task<bool> commitReadAll(QString account, PendingWriteTask task, QSet<QString> keys);
  QCoro::Task<bool> commitDelete(QString id, QString account, PendingWriteTask task);
  void enqueue(const PendingWriteTask &task);
  void dropQueued(const QString &uniqueKey);
  void setBadge(const QString &accountId, qint64 count);
  qint64 badgeOf(const QString &accountId) const;
  qint64 nowMs() const;

  ApiService &_api;
  Clock &_clock;
  ScopedPrefs *_prefs;
  QPointer<AccountProvider> _accounts;
  WriteQueuePort _queue;
  std::function<QString()> _activeAccount;

  QString _operatorId;
  quint64 _revision = 0;
  bool _disposed = false;
  QList<TikTokNotice> _notices;
  // Moves with every change of _notices (members, read state, order).
  quint64 _noticesSerial = 0;
  void noticesChanged() { ++_noticesSerial; }
  // What the last full badge sync and the last prune saw: the notices' serial and the
  // store's change serial (prune: its list serial), of that store.
  struct SeenAt {
    const AccountProvider *store = nullptr;
    quint64 notices = 0;
    quint64 storeSerial = 0;
  };
  std::optional<SeenAt> _badgesSynced;
  std::optional<SeenAt> _pruned;
  std::optional<QString> _selected;
  QHash<QString, TikTokNoticeSyncSnapshot> _snapshots;
  QStringList _snapshotOrder;
  QSet<QString> _syncsInFlight;
  QHash<QString, qint64> _syncedAt;
  QSet<QString> _typeLoadsInFlight;
  QHash<QString, qint64> _typeLoadedAt;
  QHash<QString, std::shared_ptr<Mutation>> _mutations;
  std::unique_ptr<Timer> _fillInTimer;
  QString _fillInReason;
  // The fill-in at work, while its lanes run: a fill-in asked for meanwhile adds to it.
  std::shared_ptr<SyncQueue> _fillInQueue;
  // Accounts a fill-in of this operator covered, with the badge they had then: not due again
  // until the badge rises above it.
  QHash<QString, qint64> _filledIn;
  std::shared_ptr<SaveState> _save;
  std::unique_ptr<Timer> _saveSpacingTimer;
  int _cacheWrites = 0;
  std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
