#include "core/providers/tiktok_notice_provider.h"

#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <exception>
#include <vector>

#include "core/json/chat_readers.h"
#include "core/providers/account_provider.h"
#include "core/providers/messages/pending_write_task.h"
#include "core/providers/tiktok_notice_parts.h"
#include "core/services/api_service.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

struct TikTokNoticeProvider::Mutation : tiktok_notice_parts::Latch {};

// The cache writer: one write at a time; a request while one runs waits as `next` (a newer
// request replaces it), so the write that lands last holds the latest list.
struct TikTokNoticeProvider::SaveState {
  struct Snapshot {
    QString operatorId;
    QByteArray text;  // empty: remove both keys
  };
  bool queued = false;
  bool writing = false;
  std::optional<Snapshot> next;
  qint64 lastWriteAtMs = -1;  // window clock; -1: none yet
};

TikTokNoticeProvider::TikTokNoticeProvider(ApiService &api, Clock &clock, ScopedPrefs *prefs, QObject *parent)
    : QObject(parent), _api(api), _clock(clock), _prefs(prefs), _save(std::make_shared<SaveState>()) {}

TikTokNoticeProvider::~TikTokNoticeProvider() = default;

std::unique_ptr<TikTokNoticeProvider> TikTokNoticeProvider::createDefault(WindowRuntime &runtime) {
  return std::make_unique<TikTokNoticeProvider>(runtime.service<ApiService>(), runtime.clock(),
                                                &runtime.service<ScopedPrefs>());
}

void TikTokNoticeProvider::setAccountProvider(AccountProvider *accounts) { _accounts = accounts; }

qint64 TikTokNoticeProvider::nowMs() const { return _clock.nowMs(); }

void TikTokNoticeProvider::emitChanged() {
  if (!_disposed) emit changed();
}

void TikTokNoticeProvider::dispose() {
  _disposed = true;
  if (_fillInTimer) _fillInTimer->stop();
  if (_saveSpacingTimer) _saveSpacingTimer->stop();
  _syncsInFlight.clear();
}

// ---- operator switch and cache ------------------------------------------------------------

QCoro::Task<void> TikTokNoticeProvider::syncAuthContext(QString operatorId) {
  const QString op = operatorId.trimmed();
  // A save asked for under the last operator still writes that operator's list.
  if (_save->queued) {
    _save->queued = false;
    runDetached(writeCache(), QStringLiteral("notices.cache"));
  }
  _operatorId = op;
  ++_revision;
  _notices.clear();
  noticesChanged();
  _snapshots.clear();
  _snapshotOrder.clear();
  _filledIn.clear();
  _selected.reset();
  emitChanged();
  std::weak_ptr<int> alive = _alive;
  co_await loadCache();
  if (alive.expired() || _disposed || op != _operatorId) co_return;
  syncAllBadges();
  if (!op.isEmpty()) scheduleFillIn(QStringLiteral("auth_context_switched"), true);
}

QCoro::Task<void> TikTokNoticeProvider::loadCache() {
  if (!_prefs || !_prefs->isInitialized()) co_return;
  const QString op = _operatorId;
  if (op.isEmpty()) co_return;
  try {
    const QString owner = _prefs->getString(QString::fromLatin1(tiktok_notice::kCacheOwnerKey)).value_or(QString()).trimmed();
    if (!owner.isEmpty() && owner != op) co_return;  // another operator's: left as it is
    const std::optional<QString> text = _prefs->getString(QString::fromLatin1(tiktok_notice::kCacheKey));
    if (!text || text->trimmed().isEmpty()) co_return;
    if (owner.isEmpty()) {
      QPointer<ScopedPrefs> prefs(_prefs);
      co_await prefs->remove(QString::fromLatin1(tiktok_notice::kCacheKey));
      co_return;
    }
    std::optional<QList<TikTokNotice>> loaded = tiktok_notice::decodeCache(text->toUtf8());
    if (!loaded || loaded->isEmpty() || op != _operatorId) co_return;
    _notices = std::move(*loaded);
    noticesChanged();
    syncAllBadges();
    emitChanged();
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "TikTok 通知缓存未能读取:" << exceptionText(e);
  }
}

void TikTokNoticeProvider::scheduleSave() {
  if (_save->queued || _disposed) return;
  _save->queued = true;
  QTimer::singleShot(0, this, [this] { saveWhenDue(); });
}

void TikTokNoticeProvider::saveWhenDue() {
  if (!_save->queued || _disposed) return;  // written already (operator switch, flush)
  const qint64 sinceLast = _save->lastWriteAtMs < 0 ? -1 : nowMs() - _save->lastWriteAtMs;
  if (!_syncsInFlight.isEmpty() && sinceLast >= 0 && sinceLast < kCacheWriteSpacingMs) {
    if (!_saveSpacingTimer) {
      _saveSpacingTimer = _clock.createTimer();
      _saveSpacingTimer->setSingleShot(true);
      connect(_saveSpacingTimer.get(), &Timer::timeout, this, [this] { saveWhenDue(); });
    }
    if (!_saveSpacingTimer->isActive()) _saveSpacingTimer->start(int(kCacheWriteSpacingMs - sinceLast));
    return;
  }
  if (_saveSpacingTimer) _saveSpacingTimer->stop();
  _save->queued = false;
  runDetached(writeCache(), QStringLiteral("notices.cache"));
}

QCoro::Task<void> TikTokNoticeProvider::writeCache() {
  std::shared_ptr<SaveState> save = _save;
  save->lastWriteAtMs = nowMs();
  SaveState::Snapshot snapshot{_operatorId,
                               _notices.isEmpty() ? QByteArray() : tiktok_notice::encodeCache(_notices)};
  if (save->writing) {
    save->next = std::move(snapshot);
    co_return;
  }
  if (!_prefs || !_prefs->isInitialized()) co_return;
  // The window's preferences may go with the window while a write waits: each step checks.
  QPointer<ScopedPrefs> prefs(_prefs);
  std::weak_ptr<int> alive = _alive;
  save->writing = true;
  for (;;) {
    try {
      if (snapshot.text.isEmpty()) {
        co_await prefs->remove(QString::fromLatin1(tiktok_notice::kCacheKey));
        if (!prefs) break;
        co_await prefs->remove(QString::fromLatin1(tiktok_notice::kCacheOwnerKey));
      } else {
        if (!snapshot.operatorId.isEmpty()) {
          co_await prefs->setString(QString::fromLatin1(tiktok_notice::kCacheOwnerKey), snapshot.operatorId);
          if (!prefs) break;
        }
        co_await prefs->setString(QString::fromLatin1(tiktok_notice::kCacheKey), QString::fromUtf8(snapshot.text));
      }
      if (!alive.expired()) ++_cacheWrites;
    } catch (const std::exception &e) {
      qCWarning(lcMessages).noquote() << "TikTok 通知缓存未能保存:" << exceptionText(e);
    }
    if (!prefs || !save->next) break;
    snapshot = std::move(*save->next);
    save->next.reset();
  }
  save->writing = false;
}

QCoro::Task<void> TikTokNoticeProvider::flushCache() {
  if (_save->queued) {
    _save->queued = false;
    co_await writeCache();
  }
}

// ---- state --------------------------------------------------------------------------------

int TikTokNoticeProvider::unreadCount() const {
  int n = 0;
  for (const TikTokNotice &notice : _notices) n += !notice.isRead;
  return n;
}

int TikTokNoticeProvider::countFor(const QString &accountId) const {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) return count();
  int n = 0;
  for (const TikTokNotice &notice : _notices) n += notice.accountId == account;
  return n;
}

int TikTokNoticeProvider::unreadCountFor(const QString &accountId) const {
  const QString account = accountId.trimmed();
  int n = 0;
  for (const TikTokNotice &notice : _notices) n += !notice.isRead && (account.isEmpty() || notice.accountId == account);
  return n;
}

std::optional<TikTokNotice> TikTokNoticeProvider::find(const QString &noticeId, const QString &accountId) const {
  const QString id = noticeId.trimmed();
  const QString account = accountId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  for (const TikTokNotice &n : _notices)
    if (n.id == id && (account.isEmpty() || n.accountId == account)) return n;
  return std::nullopt;
}

QList<TikTokNotice> TikTokNoticeProvider::filtered(const QString &accountId, bool unreadOnly,
                                                   const QString &typeKey) const {
  const QString account = accountId.trimmed();
  const QString type = typeKey.trimmed().toLower();
  QList<TikTokNotice> out;
  for (const TikTokNotice &n : _notices) {
    if (!account.isEmpty() && n.accountId != account) continue;
    if (unreadOnly && n.isRead) continue;
    if (!type.isEmpty() && type != u"all" && n.filterKey() != type) continue;
    out.append(n);
  }
  return out;
}

std::optional<TikTokNoticeSyncSnapshot> TikTokNoticeProvider::syncSnapshot(const QString &accountId) const {
  const auto it = _snapshots.constFind(accountId.trimmed());
  if (it == _snapshots.constEnd()) return std::nullopt;
  return *it;
}

QStringList TikTokNoticeProvider::syncErrors(const QString &accountId) const {
  const QString account = accountId.trimmed();
  if (!account.isEmpty()) return _snapshots.value(account).fetchErrors;
  QStringList out;
  for (const QString &id : _snapshotOrder)
    for (const QString &e : _snapshots.value(id).fetchErrors)
      if (!out.contains(e)) out.append(e);
  return out;
}

void TikTokNoticeProvider::select(const QString &noticeId, const QString &accountId) {
  const QString id = noticeId.trimmed();
  std::optional<QString> next;
  if (!id.isEmpty()) next = chat_json::pairKey(accountId, id);
  if (next == _selected) return;
  _selected = next;
  emitChanged();
}

void TikTokNoticeProvider::clearSelectionIfGone() {
  if (!_selected) return;
  for (const TikTokNotice &n : _notices)
    if (n.selectionKey() == *_selected) return;
  _selected.reset();
}

bool TikTokNoticeProvider::upsert(const TikTokNotice &notice) {
  qsizetype at = -1;
  for (qsizetype i = 0; i < _notices.size(); ++i) {
    if (_notices.at(i).id == notice.id && _notices.at(i).accountId == notice.accountId) {
      at = i;
      break;
    }
  }
  noticesChanged();
  if (at < 0) {
    _notices.prepend(notice);
    if (_notices.size() > tiktok_notice::kListLimit) _notices.resize(tiktok_notice::kListLimit);
  } else {
    _notices[at] = notice;
  }
  clearSelectionIfGone();
  scheduleSave();
  return true;
}

// ---- badges ------------------------------------------------------------------------------

qint64 TikTokNoticeProvider::badgeOf(const QString &accountId) const {
  // Read in place: the sync after every notice of the store reads one for each account
  // with notices.
  const Account *account = _accounts ? _accounts->findAccount(accountId) : nullptr;
  return account ? account->notificationCount : 0;
}

void TikTokNoticeProvider::setBadge(const QString &accountId, qint64 count) {
  if (_accounts && !_disposed) _accounts->setNotificationCount(accountId, count);
}

void TikTokNoticeProvider::syncBadge(const QString &accountId, bool allowDecrease) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) return;
  const qint64 local = unreadCountFor(account);
  setBadge(account, allowDecrease ? local : std::max(badgeOf(account), local));
}

void TikTokNoticeProvider::syncAllBadges() {
  // What the pass reads, taken before it: its own badge changes come in the store's next
  // notice, which names them.
  if (_accounts) _badgesSynced = SeenAt{_accounts.data(), _noticesSerial, _accounts->changeSerial()};
  QHash<QString, qint64> unread;
  for (const TikTokNotice &n : _notices) unread[n.accountId] += !n.isRead;
  for (auto it = unread.cbegin(); it != unread.cend(); ++it)
    if (!it.key().isEmpty()) setBadge(it.key(), std::max(badgeOf(it.key()), it.value()));
}

void TikTokNoticeProvider::syncBadgesAfterStoreNotice() {
  if (!_accounts) return;
  const quint64 serial = _accounts->changeSerial();
  const bool sameNotices = _badgesSynced && _badgesSynced->store == _accounts.data() &&
                           _badgesSynced->notices == _noticesSerial;
  if (sameNotices && _badgesSynced->storeSerial == serial) return;  // nothing read has changed
  if (!sameNotices || _badgesSynced->storeSerial + 1 != serial || !_accounts->lastNoticeWasBadges()) {
    syncAllBadges();
    return;
  }
  // After the last pass every account's badge was at least its unread notices; the notice
  // since changed the badges of the accounts it names, and of no other.
  _badgesSynced->storeSerial = serial;
  for (const QString &id : _accounts->badgeChangedIds()) syncBadge(id, false);
}

void TikTokNoticeProvider::applyUnreadCountFromReply(const QString &accountId, const json::object &reply) {
  const QString account = accountId.trimmed();
  if (account.isEmpty() || !_accounts) return;
  if (const std::optional<qint64> count = tiktok_notice::unreadCountOf(reply)) setBadge(account, *count);
}

QSet<QString> TikTokNoticeProvider::applyUnreadCountsFromReply(const json::object &reply, const QString &accountId) {
  QSet<QString> affected;
  for (const QString &id : tiktok_notice::affectedAccountIdsOf(reply)) affected.insert(id);
  for (const auto &[id, count] : tiktok_notice::unreadCountsOf(reply)) {
    affected.insert(id);
    setBadge(id, count);
  }
  const QString account = accountId.trimmed();
  if (affected.isEmpty() && !account.isEmpty()) {
    affected.insert(account);
    applyUnreadCountFromReply(account, reply);
  }
  return affected;
}

// ---- removals and pruning ------------------------------------------------------------------

QSet<QString> TikTokNoticeProvider::removeForAccounts(const QSet<QString> &accountIds, bool notify) {
  QSet<QString> targets;
  for (const QString &id : accountIds)
    if (const QString t = id.trimmed(); !t.isEmpty()) targets.insert(t);
  if (targets.isEmpty()) return {};
  for (const QString &t : targets) {
    _snapshots.remove(t);
    _snapshotOrder.removeAll(t);
    _filledIn.remove(t);
  }
  const qsizetype removed = _notices.removeIf([&](const TikTokNotice &n) { return targets.contains(n.accountId); });
  if (removed == 0) return {};
  noticesChanged();
  clearSelectionIfGone();
  for (const QString &t : targets) syncBadge(t, true);
  scheduleSave();
  if (notify) emitChanged();
  return targets;
}

void TikTokNoticeProvider::pruneInactiveAccounts() {
  if (!_accounts || _accounts->isLoading() || _accounts->error()) return;
  // Runs after every notice of the account store. While the store's members (its list
  // serial moves with each change of them) and the notices are those of the last pass, that
  // pass stands: after a badge notice, say.
  const quint64 members = _accounts->listSerial();
  if (_pruned && _pruned->store == _accounts.data() && _pruned->storeSerial == members &&
      _pruned->notices == _noticesSerial)
    return;
  // The notices' accounts are looked up in the store's index, not the whole list walked.
  QSet<QString> stale;
  for (const TikTokNotice &n : _notices)
    if (!n.accountId.isEmpty() && !stale.contains(n.accountId) && !_accounts->hasAccount(n.accountId))
      stale.insert(n.accountId);
  if (!stale.isEmpty()) removeForAccounts(stale, true);
  _pruned = SeenAt{_accounts.data(), _noticesSerial, members};
}

QCoro::Task<void> tiktok_notice_parts::pullRemote(ApiService &api, QString account, bool force,
                                                  std::shared_ptr<Latch> latch) {
  try {
    latch->reply = co_await api.syncCSTikTokNotifications(account, force);
  } catch (...) {
    latch->error = std::current_exception();
  }
  latch->finish();
}

QString tiktok_notice_parts::failureText(const Latch &latch) {
  if (!latch.error) return QStringLiteral("同步 TikTok 通知超时");
  try {
    std::rethrow_exception(latch.error);
  } catch (const std::exception &e) {
    return exceptionText(e);
  } catch (...) {
  }
  return QStringLiteral("同步 TikTok 通知失败");
}

// ---- synchronisation ----------------------------------------------------------------------

QCoro::Task<void> TikTokNoticeProvider::syncAccount(QString accountId, SyncOptions options) {
  const QString account = accountId.trimmed();
  if (account.isEmpty() || _disposed) co_return;
  const quint64 revision = _revision;
  if (_syncsInFlight.contains(account)) co_return;
  _syncsInFlight.insert(account);
  const qint64 now = nowMs();
  if (!options.force) {
    const auto last = _syncedAt.constFind(account);
    if (last != _syncedAt.constEnd() && now - *last < kSyncThrottleMs) {
      _syncsInFlight.remove(account);
      co_return;
    }
  }
  _syncedAt.insert(account, now);
  std::weak_ptr<int> alive = _alive;
  co_await runSync(account, options, revision);
  if (alive.expired()) co_return;
  _syncsInFlight.remove(account);
  saveIfSyncsEnded();
}

void TikTokNoticeProvider::saveIfSyncsEnded() {
  // A save held back while synchronisations ran is written once the last one has ended.
  if (_syncsInFlight.isEmpty() && _save->queued) QTimer::singleShot(0, this, [this] { saveWhenDue(); });
}

QCoro::Task<std::shared_ptr<tiktok_notice_parts::Latch>> TikTokNoticeProvider::pullWithinLimit(QString account,
                                                                                                bool force) {
  auto latch = std::make_shared<tiktok_notice_parts::Latch>();
  const QPointer<Timer> limit = _clock.singleShot(kRemoteSyncLimitMs, this, [latch] {
    if (latch->done) return;
    latch->timedOut = true;
    latch->finish();
  });
  runDetached(tiktok_notice_parts::pullRemote(_api, account, force, latch), QStringLiteral("notices.sync"));
  co_await *latch;
  // A pull that answered in time leaves no timer behind: a fill-in of thousands of accounts
  // would otherwise keep one per account waiting out its 14 s.
  if (limit) {
    limit->stop();
    limit->deleteLater();
  }
  co_return latch;
}

QCoro::Task<void> TikTokNoticeProvider::runSync(QString account, SyncOptions options, quint64 revision) {
  std::weak_ptr<int> alive = _alive;
  auto stale = [&] { return alive.expired() || _disposed || revision != _revision; };
  if (options.pullRemote) {
    const std::shared_ptr<tiktok_notice_parts::Latch> latch = co_await pullWithinLimit(account, options.force);
    if (stale()) co_return;
    if (!latch->timedOut && !latch->error) {
      if (std::optional<TikTokNoticeSyncSnapshot> s = tiktok_notice::syncSnapshotOf(latch->reply, account)) {
        if (!_snapshots.contains(account)) _snapshotOrder.append(account);
        _snapshots.insert(account, std::move(*s));
        emitChanged();
      }
    } else {
      const QString failure = tiktok_notice_parts::failureText(*latch);
      TikTokNoticeSyncSnapshot s = _snapshots.value(account);
      s.fetchErrors = QStringList{failure};
      if (!_snapshots.contains(account)) _snapshotOrder.append(account);
      _snapshots.insert(account, std::move(s));
      emitChanged();
      qCInfo(lcMessages).noquote() << "TikTok notice remote sync failed (" + account + "):" << failure;
    }
  }
  try {
    // Arguments are named values: no temporaries inside the co_await expression.
    const std::optional<QString> pageAccount(account);
    const std::optional<QString> allTypes;
    json::object page = co_await _api.getCSTikTokNotificationPage(pageAccount, allTypes);
    if (stale()) co_return;
    const std::optional<qint64> unread = tiktok_notice::unreadCountOf(page);
    // The page is this sync's own: its records move into the notices made of them.
    json::value *notifications = page.if_contains("notifications");
    json::array *records = notifications ? notifications->if_array() : nullptr;
    const bool hasMore = [&] {
      const json::value *v = json::find(page, "has_more");
      return v && v->is_bool() && v->as_bool();
    }();
    if (!records || records->empty()) {
      if (!removeForAccounts({account}, false).isEmpty()) {
        syncBadge(account, options.allowBadgeDecrease);
        emitChanged();
      }
    } else {
      const qint64 now = nowMs();
      bool changed = false;
      QSet<QString> kept;
      for (json::value &record : *records) {
        json::object *o = record.if_object();
        if (!o) continue;
        std::optional<TikTokNotice> notice = tiktok_notice::fromRecord(std::move(*o), now);
        if (!notice) continue;
        // The page's notices are kept by the same id the mapping gave them.
        if (notice->accountId == account) kept.insert(notice->id);
        upsert(*notice);
        changed = true;
      }
      bool removed = false;
      if (!hasMore) {
        const qsizetype before = _notices.size();
        _notices.removeIf([&](const TikTokNotice &n) { return n.accountId == account && !kept.contains(n.id); });
        removed = _notices.size() != before;
        if (removed) {
          noticesChanged();
          clearSelectionIfGone();
          scheduleSave();
        }
      }
      if (removed || changed) {
        syncBadge(account, options.allowBadgeDecrease);
        emitChanged();
      }
    }
    // The backend's figure is applied last and wins over the local count.
    if (const qint64 count = unread.value_or(0); count >= 0) setBadge(account, count);
  } catch (const std::exception &e) {
    qCInfo(lcMessages).noquote() << "TikTok notice page failed (" + account + "):" << exceptionText(e);
  }
}

QCoro::Task<void> TikTokNoticeProvider::refresh(bool force, QString accountId) {
  QString account = accountId.trimmed();
  if (account.isEmpty() && _activeAccount) account = _activeAccount().trimmed();
  if (!account.isEmpty()) {
    SyncOptions options;
    options.force = force;
    co_await syncAccount(account, options);
    co_return;
  }
  co_await refreshAll(force);
}

QCoro::Task<void> TikTokNoticeProvider::refreshAll(bool force) {
  if (!_accounts) co_return;
  QStringList ids;
  for (const Account &a : _accounts->displayAccounts()) {
    if (ids.size() == kRefreshAllLimit) break;
    if (const QString id = a.id.trimmed(); !id.isEmpty()) ids.append(id);
  }
  SyncOptions options;
  options.force = force;
  co_await syncInGroups(std::move(ids), options);
}

void TikTokNoticeProvider::refreshAccounts(const QSet<QString> &accountIds, bool pullRemote) {
  SyncOptions options;
  options.force = true;
  options.pullRemote = pullRemote;
  for (const QString &id : accountIds)
    if (const QString t = id.trimmed(); !t.isEmpty()) runDetached(syncAccount(t, options), QStringLiteral("notices.sync"));
}

QCoro::Task<void> TikTokNoticeProvider::ensureType(QString accountId, QString typeKey) {
  const QString type = typeKey.trimmed().toLower();
  if (type.isEmpty() || type == u"all") co_return;
  const QString account = accountId.trimmed();
  const QString key = account + u'|' + type;
  if (_typeLoadsInFlight.contains(key)) co_return;
  _typeLoadsInFlight.insert(key);
  std::weak_ptr<int> alive = _alive;
  const auto last = _typeLoadedAt.constFind(key);
  if (last == _typeLoadedAt.constEnd() || nowMs() - *last >= kTypeLoadReuseMs) {
    try {
      std::optional<QString> pageAccount;
      if (!account.isEmpty()) pageAccount = account;
      const std::optional<QString> types(tiktok_notice::backendTypeQuery(type));
      const json::object page = co_await _api.getCSTikTokNotificationPage(pageAccount, types);
      if (alive.expired()) co_return;
      bool added = false;
      const qint64 now = nowMs();
      if (const json::array *records = json::asArray(json::find(page, "notifications"))) {
        for (const json::value &record : *records) {
          const json::object *o = record.if_object();
          if (!o) continue;
          if (std::optional<TikTokNotice> n = tiktok_notice::fromRecord(*o, now)) added = upsert(*n) || added;
        }
      }
      if (added) {
        std::stable_sort(_notices.begin(), _notices.end(),
                         [](const TikTokNotice &a, const TikTokNotice &b) { return a.createdAtMs > b.createdAtMs; });
        noticesChanged();
        emitChanged();
      }
      _typeLoadedAt.insert(key, nowMs());
    } catch (const std::exception &e) {
      if (alive.expired()) co_return;
      _typeLoadedAt.remove(key);
      qCInfo(lcMessages).noquote() << "TikTok notice type load failed (" + key + "):" << exceptionText(e);
    }
  }
  _typeLoadsInFlight.remove(key);
}

// ---- writes ---------------------------------------------------------------------------------

void TikTokNoticeProvider::enqueue(const PendingWriteTask &task) {
  if (_queue.enqueue) _queue.enqueue(task);
}

void TikTokNoticeProvider::dropQueued(const QString &uniqueKey) {
  if (_queue.removeByUniqueKey && !uniqueKey.isEmpty()) _queue.removeByUniqueKey(uniqueKey);
}

namespace {

QCoro::Task<void> driveMutation(TikTokNoticeProvider *self, std::weak_ptr<int> alive, QString key,
                                QCoro::Task<bool> write, std::shared_ptr<tiktok_notice_parts::Latch> latch,
                                QHash<QString, std::shared_ptr<TikTokNoticeProvider::Mutation>> *table) {
  try {
    latch->result = co_await std::move(write);
  } catch (...) {
    latch->error = std::current_exception();
  }
  if (!alive.expired() && table->value(key).get() == latch.get()) table->remove(key);
  (void)self;
  latch->finish();
}

}  // namespace

std::shared_ptr<TikTokNoticeProvider::Mutation> TikTokNoticeProvider::startMutation(const QString &key,
                                                                                  QCoro::Task<bool> write) {
  auto m = std::make_shared<Mutation>();
  _mutations.insert(key, m);
  runDetached(driveMutation(this, _alive, key, std::move(write), m, &_mutations), QStringLiteral("notices.write"));
  return m;
}

QCoro::Task<bool> TikTokNoticeProvider::awaitMutation(std::shared_ptr<Mutation> m) {
  co_await *m;
  if (m->error) std::rethrow_exception(m->error);
  co_return m->result;
}

QCoro::Task<bool> TikTokNoticeProvider::markRead(QString noticeId, QString accountId) {
  const QString id = noticeId.trimmed();
  if (id.isEmpty()) co_return false;
  const std::optional<TikTokNotice> held = find(id, accountId);
  if (!held || held->isRead) co_return false;
  const QString account = held->accountId;
  const PendingWriteTask task = PendingWriteTask::markTikTokNotificationRead(id, account, nowMs());
  const QString key = QStringLiteral("read|") + account + u'|' + id;
  std::shared_ptr<Mutation> m = _mutations.value(key);
  if (!m) m = startMutation(key, commitRead(id, account, task));
  co_return co_await awaitMutation(std::move(m));
}

QCoro::Task<bool> TikTokNoticeProvider::commitRead(QString id, QString account, PendingWriteTask task) {
  std::weak_ptr<int> alive = _alive;
  json::object reply;
  try {
    reply = co_await _api.markCSTikTokNotificationRead(id, account);
  } catch (const std::exception &e) {
    // Queued only when a later try can succeed: a write the backend refused stays refused.
    if (!alive.expired() && !dynamic_cast<const RefusedWrite *>(&e)) {
      enqueue(task);
      qCInfo(lcMessages).noquote() << "TikTok notice read failed, queued:" << exceptionText(e);
    }
    throw;
  }
  if (alive.expired() || _disposed) co_return false;
  dropQueued(task.uniqueKey());
  const bool changed = markReadLocal(id, account);
  applyUnreadCountFromReply(account, reply);
  co_return changed;
}

QCoro::Task<bool> TikTokNoticeProvider::markAllRead(QString accountId) {
  const QString account = accountId.trimmed();
  const PendingWriteTask task = PendingWriteTask::markAllTikTokNotificationsRead(account, nowMs());
  QSet<QString> keys;
  for (const TikTokNotice &n : _notices)
    if (!n.isRead && (account.isEmpty() || n.accountId == account)) keys.insert(n.selectionKey());
  const QString key = QStringLiteral("read-all|") + account;
  std::shared_ptr<Mutation> m = _mutations.value(key);
  if (!m) m = startMutation(key, commitReadAll(account, task, keys));
  co_return co_await awaitMutation(std::move(m));
}

QCoro::Task<bool> TikTokNoticeProvider::commitReadAll(QString account, PendingWriteTask task, QSet<QString> keys) {
  std::weak_ptr<int> alive = _alive;
  std::optional<QString> target;
  if (!account.isEmpty()) target = account;
  json::object reply;
  try {
    reply = co_await _api.markAllCSTikTokNotificationsRead(target);
  } catch (const std::exception &e) {
    // Queued only when a later try can succeed: a write the backend refused stays refused.
    if (!alive.expired() && !dynamic_cast<const RefusedWrite *>(&e)) {
      enqueue(task);
      qCInfo(lcMessages).noquote() << "TikTok notice read-all failed, queued:" << exceptionText(e);
    }
    throw;
  }
  if (alive.expired() || _disposed) co_return false;
  dropQueued(task.uniqueKey());
  // Only the notices that were unread when the operator asked: one that arrived since stays.
  QSet<QString> touched;
  for (TikTokNotice &n : _notices) {
    if (n.isRead || !keys.contains(n.selectionKey())) continue;
    n = n.withRead(true);
    touched.insert(n.accountId);
  }
  if (!touched.isEmpty()) {
    noticesChanged();
    for (const QString &a : touched) syncBadge(a, true);
    scheduleSave();
    emitChanged();
  }
  refreshAccounts(applyUnreadCountsFromReply(reply, account), true);
  co_return !touched.isEmpty() || json::find(reply, "count") != nullptr;
}

QCoro::Task<bool> TikTokNoticeProvider::remove(QString noticeId, QString accountId) {
  const QString id = noticeId.trimmed();
  if (id.isEmpty()) co_return false;
  const std::optional<TikTokNotice> held = find(id, accountId);
  if (!held) co_return false;
  const QString account = held->accountId;
  const PendingWriteTask task = PendingWriteTask::deleteTikTokNotification(id, account, nowMs());
  const QString key = QStringLiteral("delete|") + account + u'|' + id;
  std::shared_ptr<Mutation> m = _mutations.value(key);
  if (!m) m = startMutation(key, commitDelete(id, account, task));
  co_return co_await awaitMutation(std::move(m));
}

QCoro::Task<bool> TikTokNoticeProvider::commitDelete(QString id, QString account, PendingWriteTask task) {
  std::weak_ptr<int> alive = _alive;
  json::object reply;
  try {
    reply = co_await _api.deleteCSTikTokNotification(id, account);
  } catch (const std::exception &e) {
    // Queued only when a later try can succeed: a write the backend refused stays refused.
    if (!alive.expired() && !dynamic_cast<const RefusedWrite *>(&e)) {
      enqueue(task);
      qCInfo(lcMessages).noquote() << "TikTok notice delete failed, queued:" << exceptionText(e);
    }
    throw;
  }
  if (alive.expired() || _disposed) co_return false;
  dropQueued(task.uniqueKey());
  const bool removed = !removeLocal(id, account).isEmpty();
  applyUnreadCountFromReply(account, reply);
  co_return removed;
}

bool TikTokNoticeProvider::markReadLocal(const QString &noticeId, const QString &accountId) {
  const QString id = noticeId.trimmed();
  const QString account = accountId.trimmed();
  if (id.isEmpty()) return false;
  for (TikTokNotice &n : _notices) {
    if (n.id != id || (!account.isEmpty() && n.accountId != account)) continue;
    if (n.isRead) return false;
    n = n.withRead(true);
    noticesChanged();
    syncBadge(n.accountId, true);
    scheduleSave();
    emitChanged();
    return true;
  }
  return false;
}

QSet<QString> TikTokNoticeProvider::removeLocal(const QString &noticeId, const QString &accountId) {
  const QString id = noticeId.trimmed();
  const QString account = accountId.trimmed();
  QSet<QString> accounts;
  if (id.isEmpty()) return accounts;
  _notices.removeIf([&](const TikTokNotice &n) {
    if (n.id != id || (!account.isEmpty() && n.accountId != account)) return false;
    accounts.insert(n.accountId);
    return true;
  });
  if (accounts.isEmpty()) return accounts;
  noticesChanged();
  for (const QString &a : accounts)
    if (_selected == chat_json::pairKey(a, id)) _selected.reset();
  for (const QString &a : accounts) syncBadge(a, true);
  scheduleSave();
  emitChanged();
  return accounts;
}

// ---- realtime -----------------------------------------------------------------------------

void TikTokNoticeProvider::handleNoticeReceived(const json::object &payload) {
  if (_disposed) return;
  std::optional<TikTokNotice> notice = tiktok_notice::fromRecord(payload, nowMs());
  if (!notice) return;
  upsert(*notice);
  emitChanged();
  applyUnreadCountFromReply(notice->accountId, payload);
}

void TikTokNoticeProvider::handleStateChanged(const json::object &payload) {
  if (_disposed || payload.empty()) return;
  const QString account = chat_json::firstNonEmptyText(payload, {"account_id", "accountId"});
  const QString id = chat_json::firstNonEmptyText(payload, {"interaction_id", "id"});
  const auto flag = [&](const char *a, const char *b) {
    const json::value *v = chat_json::find(payload, a);
    return chat_json::parseBool(v) || chat_json::parseBool(chat_json::find(payload, b));
  };
  const bool markAll = chat_json::parseBool(chat_json::find(payload, "mark_all"));
  const bool deleted = flag("deleted", "is_deleted");
  const bool refreshFlag = flag("refresh", "need_refresh");
  const bool read = flag("is_read", "isRead");
  if (markAll) {
    if (!account.isEmpty()) refreshAccounts({account}, true);
  } else if (deleted && !id.isEmpty()) {
    removeLocal(id, account);
  } else if (read && !id.isEmpty()) {
    markReadLocal(id, account);
  }
  if (refreshFlag && !markAll && !account.isEmpty()) refreshAccounts({account}, false);
  if (!account.isEmpty()) applyUnreadCountFromReply(account, payload);
}
