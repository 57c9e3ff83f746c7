// The fill-in of the TikTok notice provider: the accounts whose badge says they have
// notices the list does not hold, read one by one (a few at a time) or, when more of them
// are due than the list has places, all together.
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "core/providers/account_provider.h"
#include "core/providers/tiktok_notice_parts.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"

// ---- fill-in -------------------------------------------------------------------------------

void TikTokNoticeProvider::scheduleFillIn(const QString &reason, bool immediate) {
  // The count, not the display list: this runs after every notice of the account store, and
  // the display order is made anew after each of its changes.
  if (_disposed || !_accounts || _accounts->accountCount() == 0) return;
  if (_fillInTimer) _fillInTimer->stop();
  if (immediate) {
    runDetached(fillIn(reason), QStringLiteral("notices.fillIn"));
    return;
  }
  if (!_fillInTimer) {
    _fillInTimer = _clock.createTimer();
    _fillInTimer->setSingleShot(true);
    connect(_fillInTimer.get(), &Timer::timeout, this, [this] {
      if (!_disposed) runDetached(fillIn(_fillInReason), QStringLiteral("notices.fillIn"));
    });
  }
  _fillInReason = reason;
  _fillInTimer->start(kFillInDebounceMs);
}

QCoro::Task<void> TikTokNoticeProvider::fillIn(QString reason) {
  if (!_accounts) co_return;
  QHash<QString, QPair<int, int>> held;  // account -> (stored, unread)
  for (const TikTokNotice &n : _notices) {
    QPair<int, int> &c = held[n.accountId];
    ++c.first;
    c.second += !n.isRead;
  }
  QStringList due;
  for (const Account &a : _accounts->displayAccounts()) {
    const QString id = a.id.trimmed();
    const QPair<int, int> c = held.value(id);
    if (id.isEmpty() || !tiktok_notice::needsFillIn(a.notificationCount, c.first, c.second)) continue;
    // Filled in already at this badge: its notices left the list for others (the list keeps
    // 200 of every account's), and reading them again would only push those out. Every
    // change of the account store asks for a fill-in; thousands of accounts were read again
    // at each one.
    if (const auto f = _filledIn.constFind(id); f != _filledIn.cend() && a.notificationCount <= *f) continue;
    due.append(id);
  }
  if (due.isEmpty()) co_return;
  qCDebug(lcMessages).noquote() << "TikTok notice fill-in" << reason << due.size() << "accounts";
  if (due.size() > tiktok_notice::kListLimit) {
    co_await fillInTogether(std::move(due));
    co_return;
  }
  if (_fillInQueue && _fillInQueue->revision == _revision) {
    // One at work already (the account store changes often while accounts fill in): its
    // lanes take these too, instead of as many lanes again beside them.
    const std::shared_ptr<SyncQueue> queue = _fillInQueue;
    for (const QString &id : std::as_const(due)) {
      if (queue->waiting.contains(id)) continue;
      queue->ids.append(id);
      queue->waiting.insert(id);
    }
    addLanes(queue);
    co_return;
  }
  auto queue = std::make_shared<SyncQueue>();
  queue->options.allowBadgeDecrease = false;
  queue->revision = _revision;
  queue->ids = std::move(due);
  queue->waiting = QSet<QString>(queue->ids.cbegin(), queue->ids.cend());
  _fillInQueue = queue;
  // A few at a time, as a refresh of every account: started all at once, hundreds of
  // accounts with badges held the window in one turn (a request and a time limit each) and
  // sent the backend hundreds of requests together.
  co_await runQueue(queue);
}

void TikTokNoticeProvider::noteFilledIn(const QString &accountId) {
  const qint64 badge = badgeOf(accountId);
  if (!tiktok_notice::needsFillIn(badge, countFor(accountId), unreadCountFor(accountId)))
    _filledIn.insert(accountId, badge);
}

QCoro::Task<void> TikTokNoticeProvider::fillInTogether(QStringList due) {
  const quint64 revision = _revision;
  const qint64 now = nowMs();
  // As for one account: an account whose sync runs, or ran less than 10 s ago, is left out.
  QStringList ids;
  for (const QString &id : std::as_const(due)) {
    if (_syncsInFlight.contains(id)) continue;
    const auto last = _syncedAt.constFind(id);
    if (last != _syncedAt.cend() && now - *last < kSyncThrottleMs) continue;
    ids.append(id);
  }
  if (ids.isEmpty()) co_return;
  for (const QString &id : std::as_const(ids)) {
    _syncsInFlight.insert(id);
    _syncedAt.insert(id, now);
  }
  std::weak_ptr<int> alive = _alive;
  co_await readTogether(QSet<QString>(ids.cbegin(), ids.cend()), revision);
  if (alive.expired()) co_return;
  for (const QString &id : std::as_const(ids)) _syncsInFlight.remove(id);
  if (!_disposed && revision == _revision)
    for (const QString &id : std::as_const(ids)) _filledIn.insert(id, badgeOf(id));
  saveIfSyncsEnded();
}

QCoro::Task<void> TikTokNoticeProvider::readTogether(QSet<QString> accounts, quint64 revision) {
  std::weak_ptr<int> alive = _alive;
  auto stale = [&] { return alive.expired() || _disposed || revision != _revision; };
  // One remote pull for every account: its reply names each one with its counts and cells.
  auto latch = std::make_shared<tiktok_notice_parts::Latch>();
  const QPointer<Timer> limit = _clock.singleShot(kRemoteSyncLimitMs, this, [latch] {
    if (latch->done) return;
    latch->timedOut = true;
    latch->finish();
  });
  runDetached(tiktok_notice_parts::pullRemote(_api, QString(), false, latch), QStringLiteral("notices.sync"));
  co_await *latch;
  if (limit) {
    limit->stop();
    limit->deleteLater();
  }
  if (stale()) co_return;
  if (!latch->timedOut && !latch->error) {
    QHash<QString, TikTokNoticeSyncSnapshot> found = tiktok_notice::syncSnapshotsOf(latch->reply, accounts);
    for (auto it = found.begin(); it != found.end(); ++it) {
      if (!_snapshots.contains(it.key())) _snapshotOrder.append(it.key());
      _snapshots.insert(it.key(), std::move(it.value()));
    }
  } else {
    const QString failure = tiktok_notice_parts::failureText(*latch);
    for (const QString &id : std::as_const(accounts)) {
      TikTokNoticeSyncSnapshot s = _snapshots.value(id);
      s.fetchErrors = QStringList{failure};
      if (!_snapshots.contains(id)) _snapshotOrder.append(id);
      _snapshots.insert(id, std::move(s));
    }
    qCInfo(lcMessages).noquote() << "TikTok notice remote sync failed (" << accounts.size() << "accounts):" << failure;
  }
  emitChanged();
  // Then the first page of every account's notices together: the newest, as many as the
  // list holds.
  try {
    const std::optional<QString> allAccounts;
    const std::optional<QString> allTypes;
    json::object page = co_await _api.getCSTikTokNotificationPage(allAccounts, allTypes);
    if (stale()) co_return;
    json::value *notifications = page.if_contains("notifications");
    json::array *records = notifications ? notifications->if_array() : nullptr;
    const json::value *more = json::find(page, "has_more");
    const bool hasMore = more && more->is_bool() && more->as_bool();
    const qint64 now = nowMs();
    QSet<QString> touched;
    QHash<QString, QSet<QString>> kept;
    QHash<QString, qint64> unread;
    if (records) {
      for (json::value &record : *records) {
        json::object *o = record.if_object();
        if (!o) continue;
        std::optional<TikTokNotice> notice = tiktok_notice::fromRecord(std::move(*o), now);
        if (!notice) continue;
        touched.insert(notice->accountId);
        kept[notice->accountId].insert(notice->id);
        unread[notice->accountId] += !notice->isRead;
        upsert(*notice);
      }
    }
    if (!hasMore) {
      // The page holds every account's notices: what it lacks of these accounts is gone, and
      // each one's unread count is on it (the backend's figure wins).
      const qsizetype removed = _notices.removeIf([&](const TikTokNotice &n) {
        return accounts.contains(n.accountId) && !kept.value(n.accountId).contains(n.id);
      });
      if (removed > 0) {
        clearSelectionIfGone();
        scheduleSave();
      }
      for (const QString &id : std::as_const(accounts)) setBadge(id, unread.value(id));
    } else {
      for (const QString &id : std::as_const(touched))
        if (accounts.contains(id)) syncBadge(id, false);
    }
    emitChanged();
  } catch (const std::exception &e) {
    qCInfo(lcMessages).noquote() << "TikTok notice page of every account failed:" << exceptionText(e);
  }
}

QCoro::Task<void> TikTokNoticeProvider::syncInGroups(QStringList ids, SyncOptions options) {
  std::weak_ptr<int> alive = _alive;
  for (qsizetype at = 0; at < ids.size(); at += kRefreshGroupSize) {
    std::vector<QCoro::Task<void>> group;
    for (qsizetype i = at; i < std::min(ids.size(), at + kRefreshGroupSize); ++i)
      group.push_back(syncAccount(ids.at(i), options));
    for (QCoro::Task<void> &sync : group) co_await std::move(sync);
    if (alive.expired() || _disposed) co_return;
  }
}

QCoro::Task<void> TikTokNoticeProvider::runQueue(std::shared_ptr<SyncQueue> queue) {
  // Lanes rather than groups that wait for their slowest: six stay in flight throughout.
  addLanes(queue);
  if (queue->lanes == 0) queue->ended.finish();
  co_await queue->ended;
}

void TikTokNoticeProvider::addLanes(const std::shared_ptr<SyncQueue> &queue) {
  while (queue->lanes < kFillInLanes && queue->next + queue->lanes < queue->ids.size()) {
    ++queue->lanes;
    runDetached(syncLane(queue), QStringLiteral("notices.sync"));
  }
}

QCoro::Task<void> TikTokNoticeProvider::syncLane(std::shared_ptr<SyncQueue> queue) {
  std::weak_ptr<int> alive = _alive;
  while (queue->next < queue->ids.size()) {
    const QString id = queue->ids.at(queue->next++);
    queue->waiting.remove(id);
    co_await syncAccount(id, queue->options);
    if (alive.expired() || _disposed) break;
    if (queue->revision == _revision) noteFilledIn(id);
  }
  if (--queue->lanes > 0) co_return;
  // The last lane: nothing is added to this run any more.
  if (!alive.expired() && _fillInQueue == queue) _fillInQueue.reset();
  queue->ended.finish();
}
