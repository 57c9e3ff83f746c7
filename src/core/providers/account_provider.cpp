#include "core/providers/account_provider.h"

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>

#include <qcoro/qcorofuture.h>

#include "core/models/ws_message.h"
#include "core/services/api_service.h"
#include "core/services/scoped_prefs.h"
#include "core/services/websocket_service.h"
#include "core/utils/account_realtime.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/utils/release_off_thread.h"
#include "core/window/window_runtime.h"

using account_badges::kRecentLocalChangeMs;
using account_badges::kStoredLifetimeMs;

namespace {

QString failureMessage(const std::exception &e) {
  if (const auto *app = dynamic_cast<const AppException *>(&e)) return app->message();
  return QString::fromUtf8(e.what());
}

bool hasAnyKey(const json::object &row, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const json::value *v = json::find(row, key);
    if (v && !v->is_null()) return true;
  }
  return false;
}

// A fetched row read into a record, with what the merge needs to know of the row itself.
struct FetchedAccount {
  Account account;
  bool rowHasUnread = false;
  bool rowHasNotification = false;
};

struct FetchedAccounts {
  QList<FetchedAccount> accounts;
  int skipped = 0;
};

// Reads every row of the list; pure, so it may run on a worker thread.
FetchedAccounts readAccountRows(const json::array &rows) {
  FetchedAccounts out;
  out.accounts.reserve(qsizetype(rows.size()));
  static const json::object kEmpty;
  for (const json::value &item : rows) {
    const json::object &row = item.is_object() ? item.get_object() : kEmpty;
    try {
      out.accounts.append({Account::fromJson(row), hasAnyKey(row, {"unread_count", "unreadCount", "unread"}),
                           hasAnyKey(row, {"notification_count", "notificationCount"})});
    } catch (const std::exception &e) {
      ++out.skipped;
      qCWarning(lcAccounts).noquote() << "跳过无法解析的账号数据:" << failureMessage(e);
    }
  }
  return out;
}

// From this many rows on, reading them would hold up input and painting for a noticeable
// time: they are read on a worker thread.
constexpr size_t kRowsReadOffThread = 500;

}  // namespace

void AccountProvider::_invalidateDisplay() {
  _pendingFullChange = true;
  _displayStoreIndex.clear();
  _displayRowOf.clear();
  if (!_displayCache) return;
  if (_displayCache->size() >= qsizetype(kRowsReadOffThread)) releaseOffThread(std::move(*_displayCache));
  _displayCache.reset();
}

// ---- SharedDone ---------------------------------------------------------------------

void AccountProvider::SharedDone::complete() {
  if (_done) return;
  _done = true;
  auto waiters = std::move(_waiters);
  _waiters.clear();
  for (auto handle : waiters)
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

// ---- construction -------------------------------------------------------------------

AccountProvider::AccountProvider(WindowRuntime &runtime)
    : AccountSource(nullptr),
      _runtime(runtime),
      _clock(runtime.clock()),
      _api(runtime.service<ApiService>()),
      _webSocket(runtime.service<WebSocketService>()) {
  // Created before this store so that it outlives every write this store starts.
  runtime.service<ScopedPrefs>();
  _realtimeRefreshTimer = _clock.createTimer();
  _realtimeRefreshTimer->setSingleShot(true);
  connect(_realtimeRefreshTimer.get(), &Timer::timeout, this, [this] {
    if (_disposed) return;
    runDetached(fetchAccounts(), QString::fromUtf8("AccountProvider.realtimeRefresh"));
  });
  _badgeStateNotificationTimer = _clock.createTimer();
  _badgeStateNotificationTimer->setSingleShot(true);
  connect(_badgeStateNotificationTimer.get(), &Timer::timeout, this, [this] { _onBadgeTimer(); });
  _badgeSaveTimer = _clock.createTimer();
  _badgeSaveTimer->setSingleShot(true);
  connect(_badgeSaveTimer.get(), &Timer::timeout, this, [this] {
    if (_disposed) return;
    _lastBadgeSaveMs = _clock.nowMs();
    _startSave();
  });
  _bindRealtimeListeners();
  _applyStoredSortPreference();
}

AccountProvider::~AccountProvider() {
  if (!_disposed) dispose();
}

void AccountProvider::dispose() {
  if (_disposed) return;
  _disposed = true;
  _realtimeRefreshTimer->stop();
  _cancelBadgeTimer();
  _unbindRealtimeListeners();
}

void AccountProvider::_notify() {
  if (_disposed) return;
  _fullChangeSerial = ++_changeSerial;
  _pendingBadgeIds.clear();
  _pendingFullChange = false;
  _noticeBadgeIds.clear();
  emit changed();
}

void AccountProvider::_notifyBadges() {
  if (_disposed) return;
  if (_pendingFullChange) {
    _notify();
    return;
  }
  ++_changeSerial;
  _noticeBadgeIds = std::exchange(_pendingBadgeIds, {});
  emit changed();
}

// ---- list helpers -------------------------------------------------------------------

int AccountProvider::_indexOf(const QString &id) const { return _indexById.value(id, -1); }

void AccountProvider::_rebuildIndex() {
  _indexById.clear();
  _indexById.reserve(_accounts.size());
  for (int i = 0; i < _accounts.size(); ++i) {
    if (!_indexById.contains(_accounts.at(i).id)) _indexById.insert(_accounts.at(i).id, i);
  }
}

void AccountProvider::_replaceBadges(int index, Account record) {
  const Account &held = _accounts.at(index);
  const bool keepsOrder =
      held.isPinned == record.isPinned &&
      (!_autoSortByActivity || record.isPinned || held.lastActiveMs() == record.lastActiveMs() ||
       _keepsDisplayPlace(index, record.lastActiveMs()));
  if (!keepsOrder) {
    _accounts[index] = std::move(record);
    _invalidateDisplay();
    return;
  }
  _pendingBadgeIds.insert(record.id);
  if (_displayCache && index < _displayRowOf.size()) (*_displayCache)[_displayRowOf.at(index)] = record;
  _accounts[index] = std::move(record);
}

bool AccountProvider::_keepsDisplayPlace(int index, qint64 activityMs) const {
  if (!_displayCache || index >= _displayRowOf.size()) return false;
  // Unpinned rows: latest activity first, equal activity in store order.
  const auto before = [](int a, qint64 activityA, int b, qint64 activityB) {
    return activityA > activityB || (activityA == activityB && a < b);
  };
  const int row = _displayRowOf.at(index);
  if (row > 0) {
    const int previous = _displayStoreIndex.at(row - 1);
    const Account &p = _accounts.at(previous);
    if (!p.isPinned && !before(previous, p.lastActiveMs(), index, activityMs)) return false;
  }
  if (row + 1 < _displayStoreIndex.size()) {
    const int next = _displayStoreIndex.at(row + 1);
    if (!before(index, activityMs, next, _accounts.at(next).lastActiveMs())) return false;
  }
  return true;
}

void AccountProvider::_recomputeTotals() {
  _invalidateDisplay();
  qint64 unread = 0, notifications = 0;
  int loggedIn = 0;
  for (const Account &a : std::as_const(_accounts)) {
    unread += a.unreadCount;
    notifications += a.notificationCount;
    if (a.isLoggedIn) ++loggedIn;
  }
  _totalUnreadCount = unread;
  _totalNotificationCount = notifications;
  _loggedInCount = loggedIn;
}

namespace {

// The accounts in display order, with the store position of each row.
struct DisplayOrder {
  QList<Account> rows;
  QList<int> storeIndex;
};

// Pinned accounts first, then the others (by activity, latest first, when `byActivity`);
// equal keys keep the store order. A list already in that order is shared, not copied.
DisplayOrder inDisplayOrder(const QList<Account> &accounts, bool byActivity) {
  // Sort positions, not records: a record is large and copied once at the end.
  QList<int> pinned, unpinned;
  QList<qint64> activity(accounts.size(), 0);
  for (int i = 0; i < accounts.size(); ++i) {
    const Account &a = accounts.at(i);
    (a.isPinned ? pinned : unpinned).append(i);
    activity[i] = a.lastActiveMs();
  }
  if (byActivity) {
    // Stable: equal activity keeps the store order (the position tie-break).
    std::stable_sort(unpinned.begin(), unpinned.end(),
                     [&activity](int a, int b) { return activity.at(a) > activity.at(b); });
  }
  bool inOrder = true;
  for (int k = 0; inOrder && k < pinned.size(); ++k) inOrder = pinned.at(k) == k;
  for (int k = 0; inOrder && k < unpinned.size(); ++k) inOrder = unpinned.at(k) == int(pinned.size()) + k;
  DisplayOrder out;
  out.storeIndex = std::move(pinned);
  out.storeIndex.append(unpinned);
  if (inOrder) {
    out.rows = accounts;
    return out;
  }
  out.rows.reserve(accounts.size());
  for (int i : std::as_const(out.storeIndex)) out.rows.append(accounts.at(i));
  return out;
}

}  // namespace

void AccountProvider::_adoptDisplayOrder(QList<Account> rows, QList<int> storeIndex) const {
  _displayCache = std::move(rows);
  _displayStoreIndex = std::move(storeIndex);
  _displayRowOf = QList<int>(_displayStoreIndex.size(), 0);
  for (int row = 0; row < _displayStoreIndex.size(); ++row) _displayRowOf[_displayStoreIndex.at(row)] = row;
}

const QList<Account> &AccountProvider::displayAccounts() const {
  if (!_displayCache) {
    DisplayOrder order = inDisplayOrder(_accounts, _autoSortByActivity);
    _adoptDisplayOrder(std::move(order.rows), std::move(order.storeIndex));
  }
  return *_displayCache;
}

std::optional<Account> AccountProvider::getAccountById(const QString &id) const {
  const int index = _indexOf(id);
  if (index < 0) return std::nullopt;
  return _accounts.at(index);
}

const Account *AccountProvider::findAccount(const QString &id) const {
  const int index = _indexOf(id);
  return index < 0 ? nullptr : &_accounts.at(index);
}

bool AccountProvider::hasAutoPriorityUnpinnedAccounts() const {
  if (!_autoSortByActivity) return false;
  for (const Account &a : std::as_const(_accounts))
    if (!a.isPinned && a.lastActiveMs() > 0) return true;
  return false;
}

// ---- scope --------------------------------------------------------------------------

void AccountProvider::syncAuthScope(std::optional<qint64> operatorId, bool signedIn) {
  const QString scope =
      (!signedIn || !operatorId || *operatorId < 1) ? QString() : kScopePrefix + QString::number(*operatorId);
  if (scope == _ownerScope) return;
  // A save held back by the spacing is the leaving operator's: it is written now, under
  // that operator's scope (the save reads its state before it first waits).
  if (_badgeSaveTimer->isActive()) _startSave();
  _cancelBadgeTimer();
  const bool heldAnything = !_accounts.isEmpty() || !_persisted.isEmpty() || _totalUnreadCount != 0 ||
                            _totalNotificationCount != 0 || _loggedInCount != 0 || _error.has_value() || _isLoading;
  _ownerScope = scope;
  ++_scopeGeneration;
  ++_orderSerial;
  _fetchAccountsInFlight.reset();
  _persistedBadgeStateLoad.reset();
  _accounts.clear();
  _rebuildIndex();
  _error.reset();
  _isLoading = false;
  _lastRemovedAccountIds.clear();
  _bindingRevision = 0;
  _clearBadgeMaps();
  _totalUnreadCount = 0;
  _totalNotificationCount = 0;
  _loggedInCount = 0;
  _invalidateDisplay();
  qCInfo(lcAccounts).noquote() << "账号作用域切换:" << (scope.isEmpty() ? QString::fromUtf8("<signed out>") : scope);
  if (heldAnything && !_disposed) {
    QPointer<AccountProvider> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self) self->_notify();
        },
        Qt::QueuedConnection);
  }
}

void AccountProvider::_clearBadgeMaps() {
  _tiktokNotificationEventSeenAt.clear();
  _seenOrder.clear();
  _unreadUpdatedAtMs.clear();
  _notificationUpdatedAtMs.clear();
  _duplicateUnreadSnapshotMarks.clear();
  _persisted.clear();
}

void AccountProvider::clearAccounts() {
  _cancelBadgeTimer();
  _accounts.clear();
  _rebuildIndex();
  ++_orderSerial;
  _invalidateDisplay();
  _error.reset();
  _clearBadgeMaps();
  _totalUnreadCount = 0;
  _totalNotificationCount = 0;
  _loggedInCount = 0;
  _startSave();
  _notify();
}

// ---- load ---------------------------------------------------------------------------

void AccountProvider::refresh() { runDetached(fetchAccounts(), QString::fromUtf8("AccountProvider.refresh")); }

QCoro::Task<void> AccountProvider::fetchAccounts() {
  if (_disposed || _ownerScope.isEmpty()) co_return;
  if (!_fetchAccountsInFlight) {
    auto done = std::make_shared<SharedDone>();
    _fetchAccountsInFlight = done;
    runDetached(_runSharedLoad(done), QString::fromUtf8("AccountProvider.fetchAccounts"));
  }
  std::shared_ptr<SharedDone> shared = _fetchAccountsInFlight;
  if (shared) co_await *shared;
}

QCoro::Task<void> AccountProvider::_runSharedLoad(std::shared_ptr<SharedDone> done) {
  QPointer<AccountProvider> self(this);
  try {
    co_await _load();
  } catch (const std::exception &e) {
    qCWarning(lcAccounts).noquote() << "账号加载异常:" << failureMessage(e);
  }
  if (self && self->_fetchAccountsInFlight == done) self->_fetchAccountsInFlight.reset();
  done->complete();
}

QCoro::Task<void> AccountProvider::_load() {
  QPointer<AccountProvider> self(this);
  if (_disposed || _ownerScope.isEmpty()) co_return;
  const QString scope = _ownerScope;
  const quint64 generation = _scopeGeneration;
  auto current = [&] {
    return self && !self->_disposed && self->_scopeGeneration == generation && self->_ownerScope == scope;
  };

  co_await _ensurePersistedBadgeStateLoaded();
  if (!current()) co_return;

  _isLoading = true;
  _error.reset();
  _notify();

  std::optional<QString> failure;
  try {
    json::array rows = co_await _api.getAccounts();
    const size_t rowCount = rows.size();
    FetchedAccounts fetched;
    if (current() && rowCount >= kRowsReadOffThread) {
      // Behind a pointer: awaiting a future copies its result.
      auto read = [taken = std::move(rows)] { return std::make_shared<FetchedAccounts>(readAccountRows(taken)); };
      QFuture<std::shared_ptr<FetchedAccounts>> reading = QtConcurrent::run(std::move(read));
      const std::shared_ptr<FetchedAccounts> readRows = co_await reading;
      fetched = std::move(*readRows);
    } else if (current()) {
      fetched = readAccountRows(rows);
    }
    // Merged with what is held now, in one turn: a badge change made while the rows were
    // read is kept.
    if (current()) {
      const qint64 now = _clock.nowMs();
      QHash<QString, int> previousIndex;
      previousIndex.reserve(_accounts.size());
      for (int i = 0; i < _accounts.size(); ++i) previousIndex.insert(_accounts.at(i).id, i);  // later wins

      QList<Account> next;
      next.reserve(fetched.accounts.size());
      const int skipped = fetched.skipped;
      for (FetchedAccount &f : fetched.accounts) {
        const int p = previousIndex.value(f.account.id, -1);
        next.append(_merge(std::move(f.account), f.rowHasUnread, f.rowHasNotification,
                           p >= 0 ? &_accounts.at(p) : nullptr, now));
      }
      if (next.isEmpty() && rowCount > 0)
        throw AppException(QString::fromUtf8("账号列表解析失败：%1 条数据均无法识别").arg(rowCount));
      if (skipped > 0) qCWarning(lcAccounts).noquote() << "账号列表中" << skipped << "条数据无法识别，已跳过";

      QList<Account> previous = std::exchange(_accounts, std::move(next));
      if (previous.size() >= qsizetype(kRowsReadOffThread)) releaseOffThread(std::move(previous));
      _rebuildIndex();
      ++_orderSerial;

      QSet<QString> loadedIds;
      for (const Account &a : std::as_const(_accounts)) {
        const QString id = a.id.trimmed();
        if (!id.isEmpty()) loadedIds.insert(id);
      }
      for (const QString &id : _persisted.ids())
        if (!loadedIds.contains(id)) _removePersisted(id);
      for (auto it = _unreadUpdatedAtMs.begin(); it != _unreadUpdatedAtMs.end();)
        it = _indexById.contains(it.key()) ? std::next(it) : _unreadUpdatedAtMs.erase(it);
      for (auto it = _notificationUpdatedAtMs.begin(); it != _notificationUpdatedAtMs.end();)
        it = _indexById.contains(it.key()) ? std::next(it) : _notificationUpdatedAtMs.erase(it);
      _pruneNotificationEvents(loadedIds);
      _snapshotAll();
      _startSave();

      _error.reset();
      _recomputeTotals();
      qCDebug(lcAccounts).noquote() << "账号列表已加载:" << _accounts.size();

      // A large list's copy in display order (every record copied) is made off the window's
      // thread before the list is announced. It is kept only when nothing changed the list
      // or the order meanwhile; otherwise the next reader orders the list as usual.
      if (_accounts.size() >= qsizetype(kRowsReadOffThread)) {
        QList<Account> snapshot = _accounts;  // shared: any change meanwhile detaches
        const bool byActivity = _autoSortByActivity;
        auto order = [snapshot, byActivity] {
          return std::make_shared<DisplayOrder>(inDisplayOrder(snapshot, byActivity));
        };
        QFuture<std::shared_ptr<DisplayOrder>> ordering = QtConcurrent::run(std::move(order));
        const std::shared_ptr<DisplayOrder> ordered = co_await ordering;
        if (current() && !_displayCache && _autoSortByActivity == byActivity &&
            _accounts.constData() == snapshot.constData() && _accounts.size() == snapshot.size())
          _adoptDisplayOrder(std::move(ordered->rows), std::move(ordered->storeIndex));
        else
          releaseOffThread(std::move(ordered->rows));
        // The list as it was, if a change replaced it meanwhile, and a copy nobody took.
        releaseOffThread(std::move(snapshot));
      }
    }
  } catch (const std::exception &e) {
    failure = failureMessage(e);
  }
  if (failure && current()) {
    _error = *failure;
    qCWarning(lcAccounts).noquote() << "加载账号列表失败:" << *failure;
  }
  if (self && self->_scopeGeneration == generation && self->_ownerScope == scope) {
    _isLoading = false;
    _notify();
  }
}

Account AccountProvider::_merge(Account f, bool rowHasUnread, bool rowHasNotification, const Account *p, qint64 now) {
  if (!p) {
    const PersistedAccountBadgeState *stored = _persisted.find(f.id);
    if (!stored) return f;
    const PersistedAccountBadgeState &e = *stored;
    auto fresh = [now](qint64 visibleAt) {
      return visibleAt > 0 && now - visibleAt >= 0 && now - visibleAt <= kStoredLifetimeMs;
    };
    if (e.unreadCount > 0 && f.unreadCount < e.unreadCount && (!rowHasUnread || fresh(e.unreadVisibleAtMs))) {
      f.unreadCount = e.unreadCount;
      _unreadUpdatedAtMs.insert(f.id, now);
    }
    if (e.notificationCount > 0 && f.notificationCount < e.notificationCount &&
        (!rowHasNotification || fresh(e.notificationVisibleAtMs))) {
      f.notificationCount = e.notificationCount;
      _notificationUpdatedAtMs.insert(f.id, now);
    }
    return f;
  }
  if (p->lastActiveAt && (!f.lastActiveAt || *f.lastActiveAt < *p->lastActiveAt)) f.lastActiveAt = p->lastActiveAt;
  auto recent = [now](const QHash<QString, qint64> &stamps, const QString &id) {
    auto it = stamps.constFind(id);
    return it != stamps.constEnd() && now - *it <= kRecentLocalChangeMs;
  };
  if (!rowHasUnread || (p->unreadCount != f.unreadCount && recent(_unreadUpdatedAtMs, f.id)))
    f.unreadCount = p->unreadCount;
  if (f.notificationCount < p->notificationCount && (!rowHasNotification || recent(_notificationUpdatedAtMs, f.id)))
    f.notificationCount = p->notificationCount;
  return f;
}

// ---- pin, reorder, profile, sort ----------------------------------------------------

QCoro::Task<void> AccountProvider::togglePin(QString accountId) {
  QPointer<AccountProvider> self(this);
  int index = -1;
  for (int i = 0; i < _accounts.size(); ++i)
    if (_accounts.at(i).id == accountId) {
      index = i;
      break;
    }
  if (index < 0) co_return;
  const QList<Account> snapshot = _accounts;
  const QString scope = _ownerScope;
  const quint64 generation = _scopeGeneration;

  Account record = _accounts.at(index).copyWith({.isPinned = !_accounts.at(index).isPinned});
  const bool newState = record.isPinned;
  _accounts.removeAt(index);
  int insertAt = int(_accounts.size());
  for (int i = 0; i < _accounts.size(); ++i)
    if (!_accounts.at(i).isPinned) {
      insertAt = i;
      break;
    }
  _accounts.insert(insertAt, std::move(record));
  qint64 next = 1;
  for (int i = 0; i < _accounts.size(); ++i) {
    const qint64 order = _accounts.at(i).isPinned ? 0 : next++;
    if (_accounts.at(i).sortOrder != order) _accounts[i] = _accounts.at(i).copyWith({.sortOrder = order});
  }
  _rebuildIndex();
  _recomputeTotals();
  const quint64 serial = ++_orderSerial;
  _notify();

  std::exception_ptr failure;
  try {
    co_await _api.updateAccountPin(accountId, newState);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // Roll back only while nothing replaced this change: same operator scope and
  // generation, and no later pin, reorder, load or clear.
  if (self && scope == _ownerScope && generation == _scopeGeneration && serial == _orderSerial) {
    _restoreOrder(snapshot);
    _notify();
  } else if (self && scope == _ownerScope && generation == _scopeGeneration) {
    // A later change superseded this one: keep it, and reload to match the backend.
    qCInfo(lcAccounts).noquote() << "顶置失败，但账号列表已变化，不再回滚，稍后重新加载";
    _scheduleRealtimeRefresh();
  }
  std::rethrow_exception(failure);
}

QCoro::Task<bool> AccountProvider::reorderUnpinnedAccounts(int oldIndex, int newIndex) {
  QPointer<AccountProvider> self(this);
  QList<Account> pinned, unpinned;
  for (const Account &a : std::as_const(_accounts)) (a.isPinned ? pinned : unpinned).append(a);
  const int n = int(unpinned.size());
  if (oldIndex < 0 || oldIndex >= n || newIndex < 0 || newIndex >= n) co_return false;
  QList<Account> snapshot = pinned;
  snapshot.append(unpinned);
  const QString scope = _ownerScope;
  const quint64 generation = _scopeGeneration;

  Account moved = unpinned.takeAt(oldIndex);
  unpinned.insert(newIndex, std::move(moved));
  QStringList ids;
  ids.reserve(n);
  for (int i = 0; i < n; ++i) {
    if (unpinned.at(i).sortOrder != i + 1) unpinned[i] = unpinned.at(i).copyWith({.sortOrder = i + 1});
    ids << unpinned.at(i).id;
  }
  _accounts = pinned + unpinned;
  _rebuildIndex();
  _recomputeTotals();
  const quint64 serial = ++_orderSerial;
  _notify();

  bool saved = false;
  try {
    co_await _api.updateAccountOrder(ids);
    saved = true;
  } catch (const std::exception &e) {
    qCWarning(lcAccounts).noquote() << "保存账号排序失败:" << failureMessage(e);
  }
  if (saved) co_return true;
  if (self && scope == _ownerScope && generation == _scopeGeneration) {
    if (serial == _orderSerial) {
      _restoreOrder(snapshot);
      _notify();
    } else {
      _scheduleRealtimeRefresh();  // superseded: keep the later change, reload to match
    }
  }
  co_return false;
}

void AccountProvider::_restoreOrder(const QList<Account> &snapshot) {
  // The order, pins and sort numbers come back from the snapshot; every other field keeps
  // its current value, so badge changes made while the request ran are not lost.
  QHash<QString, QList<int>> positions;
  for (int i = 0; i < _accounts.size(); ++i) positions[_accounts.at(i).id].append(i);
  QList<Account> restored;
  restored.reserve(snapshot.size());
  for (const Account &s : snapshot) {
    auto it = positions.find(s.id);
    if (it == positions.end() || it->isEmpty()) {
      restored.append(s);
      continue;
    }
    Account current = _accounts.at(it->takeFirst());
    if (current.isPinned != s.isPinned || current.sortOrder != s.sortOrder)
      current = current.copyWith({.isPinned = s.isPinned, .sortOrder = s.sortOrder});
    restored.append(std::move(current));
  }
  _accounts = std::move(restored);
  _rebuildIndex();
  ++_orderSerial;
  _recomputeTotals();
}

QCoro::Task<void> AccountProvider::updateAccountProfile(QString accountId) {
  bool ok = false;
  const qint64 id = accountId.trimmed().toLongLong(&ok);
  if (!ok || id < 1) throw AppException(QString::fromUtf8("账号 ID 无效，无法更新资料"));
  QList<qint64> ids;
  ids.append(id);
  co_await _api.updateAccountProfiles(ids);
  qCInfo(lcAccounts).noquote() << "已提交账号资料更新任务:" << id;
}

QCoro::Task<void> AccountProvider::setAutoSortByActivity(bool value) {
  if (_disposed || value == _autoSortByActivity) co_return;
  _autoSortByActivity = value;
  _invalidateDisplay();
  _notify();
  try {
    co_await _runtime.service<ScopedPrefs>().setBool(kAutoSortKey, value);
  } catch (const std::exception &e) {
    qCWarning(lcAccounts).noquote() << "保存账号排序偏好失败:" << failureMessage(e);
  }
}

void AccountProvider::toggleAutoSort() {
  runDetached(setAutoSortByActivity(!_autoSortByActivity), QString::fromUtf8("AccountProvider.toggleAutoSort"));
}

void AccountProvider::_applyStoredSortPreference() {
  try {
    const ScopedPrefs &prefs = _runtime.service<ScopedPrefs>();
    std::optional<bool> stored = prefs.getBool(kAutoSortKey);
    if (!stored) {
      // Older builds wrote the flag as text.
      const std::optional<QString> text = prefs.getString(kAutoSortKey);
      if (text && text->trimmed() == QLatin1String("true")) stored = true;
      if (text && text->trimmed() == QLatin1String("false")) stored = false;
    }
    if (stored && *stored != _autoSortByActivity) {
      _autoSortByActivity = *stored;
      _invalidateDisplay();
      _notify();
    }
  } catch (const std::exception &e) {
    qCDebug(lcAccounts).noquote() << "读取账号排序偏好失败:" << failureMessage(e);
  }
}

// ---- badges -------------------------------------------------------------------------

void AccountProvider::updateUnreadCount(const QString &accountIdIn, qint64 count) {
  const QString accountId = accountIdIn.trimmed();
  if (accountId.isEmpty()) return;
  const int index = _indexOf(accountId);
  if (index < 0) return;
  if (count < 0) count = 0;
  const qint64 now = _clock.nowMs();
  const qint64 old = _accounts.at(index).unreadCount;
  if (count == old + 1) {
    auto mark = _duplicateUnreadSnapshotMarks.constFind(accountId);
    if (mark != _duplicateUnreadSnapshotMarks.constEnd()) {
      if (now - *mark <= kRecentLocalChangeMs) return;  // the same message counted twice
      _duplicateUnreadSnapshotMarks.remove(accountId);
    }
  }
  _unreadUpdatedAtMs.insert(accountId, now);
  _replaceBadges(index, _accounts.at(index).copyWith({.unreadCount = count}));
  _totalUnreadCount = std::max<qint64>(0, _totalUnreadCount + count - old);
  _snapshotAccount(accountId, now);
  _scheduleBadgeStateNotification();
}

void AccountProvider::adjustUnreadCount(const QString &accountIdIn, qint64 delta) {
  const QString accountId = accountIdIn.trimmed();
  if (accountId.isEmpty() || delta == 0) return;
  const int index = _indexOf(accountId);
  if (index < 0) return;
  const qint64 now = _clock.nowMs();
  const qint64 old = _accounts.at(index).unreadCount;
  const qint64 next = std::max<qint64>(0, old + delta);
  _unreadUpdatedAtMs.insert(accountId, now);
  _replaceBadges(index, _accounts.at(index).copyWith({.unreadCount = next}));
  _totalUnreadCount = std::max<qint64>(0, _totalUnreadCount + next - old);
  _snapshotAccount(accountId, now);
  _scheduleBadgeStateNotification();
}

void AccountProvider::setNotificationCount(const QString &accountIdIn, qint64 count) {
  const QString accountId = accountIdIn.trimmed();
  if (accountId.isEmpty()) return;
  const int index = _indexOf(accountId);
  if (index < 0) return;
  if (count < 0) count = 0;
  const qint64 old = _accounts.at(index).notificationCount;
  if (count == old) return;
  const qint64 now = _clock.nowMs();
  _notificationUpdatedAtMs.insert(accountId, now);
  _replaceBadges(index, _accounts.at(index).copyWith({.notificationCount = count}));
  _totalNotificationCount = std::max<qint64>(0, _totalNotificationCount + count - old);
  _snapshotAccount(accountId, now);
  _scheduleBadgeStateNotification();
}

void AccountProvider::increaseNotificationCount(const QString &accountIdIn) {
  const QString accountId = accountIdIn.trimmed();
  if (accountId.isEmpty()) return;
  const int index = _indexOf(accountId);
  if (index < 0) return;
  const qint64 now = _clock.nowMs();
  _notificationUpdatedAtMs.insert(accountId, now);
  _replaceBadges(index, _accounts.at(index).copyWith({.notificationCount = _accounts.at(index).notificationCount + 1}));
  _totalNotificationCount = std::max<qint64>(0, _totalNotificationCount + 1);
  _snapshotAccount(accountId, now);
  _scheduleBadgeStateNotification();
}

void AccountProvider::markPossibleDuplicateUnreadSnapshot(const QString &accountIdIn) {
  const QString accountId = accountIdIn.trimmed();
  if (accountId.isEmpty()) return;
  _duplicateUnreadSnapshotMarks.insert(accountId, _clock.nowMs());
}

void AccountProvider::updateLastActiveAt(const QString &accountIdIn, const QDateTime &time) {
  const QString accountId = accountIdIn.trimmed();
  if (accountId.isEmpty() || !time.isValid() || time.toMSecsSinceEpoch() <= 0) return;
  const int index = _indexOf(accountId);
  if (index < 0) return;
  const Account &a = _accounts.at(index);
  if (a.lastActiveAt && !(*a.lastActiveAt < time)) return;
  _replaceBadges(index, a.copyWith({.lastActiveAt = time.toUTC()}));
  _scheduleBadgeStateNotification();
}

void AccountProvider::_scheduleBadgeStateNotification() {
  if (_disposed) return;
  _badgeStateNotificationPending = true;
  if (!_badgeStateNotificationTimer->isActive())
    _badgeStateNotificationTimer->start(account_badges::kSaveAndNotifyDelayMs);
}

void AccountProvider::_onBadgeTimer() {
  if (!_badgeStateNotificationPending || _disposed) return;
  _badgeStateNotificationPending = false;
  _startSpacedSave();
  _notifyBadges();
}

void AccountProvider::_startSpacedSave() {
  const qint64 now = _clock.nowMs();
  const qint64 wait = _lastBadgeSaveMs < 0 ? 0 : _lastBadgeSaveMs + account_badges::kSaveSpacingMs - now;
  if (wait <= 0) {
    _badgeSaveTimer->stop();
    _lastBadgeSaveMs = now;
    _startSave();
    return;
  }
  if (!_badgeSaveTimer->isActive()) _badgeSaveTimer->start(int(wait));
}

void AccountProvider::_cancelBadgeTimer() {
  _badgeStateNotificationTimer->stop();
  _badgeStateNotificationPending = false;
  _badgeSaveTimer->stop();
}

void AccountProvider::_putPersisted(const PersistedAccountBadgeState &entry) { _persisted.put(entry); }

void AccountProvider::_removePersisted(const QString &accountId) { _persisted.remove(accountId); }

void AccountProvider::_snapshotAccount(const QString &accountId, std::optional<qint64> visibleAtMs) {
  const int index = _indexOf(accountId);
  if (index < 0) {
    _removePersisted(accountId);
    return;
  }
  const Account &a = _accounts.at(index);
  const qint64 visible = visibleAtMs.value_or(_clock.nowMs());
  const PersistedAccountBadgeState *stored = _persisted.find(accountId);
  const bool hasStored = stored != nullptr;
  const qint64 unreadStamp = _unreadUpdatedAtMs.value(accountId, hasStored ? stored->unreadUpdatedAtMs : 0);
  const qint64 notificationStamp =
      _notificationUpdatedAtMs.value(accountId, hasStored ? stored->notificationUpdatedAtMs : 0);

  PersistedAccountBadgeState e;
  e.accountId = accountId;
  if (a.unreadCount >= 1 && unreadStamp >= 1) {
    e.unreadCount = a.unreadCount;
    e.unreadUpdatedAtMs = unreadStamp;
    e.unreadVisibleAtMs = visible;
  }
  if (a.notificationCount >= 1 && notificationStamp >= 1) {
    e.notificationCount = a.notificationCount;
    e.notificationUpdatedAtMs = notificationStamp;
    e.notificationVisibleAtMs = visible;
  }
  if (e.unreadCount > 0 || e.notificationCount > 0)
    _putPersisted(e);
  else
    _removePersisted(accountId);
}

void AccountProvider::_snapshotAll(std::optional<qint64> visibleAtMs) {
  for (int i = 0; i < _accounts.size(); ++i) {
    const QString &id = _accounts.at(i).id;
    if (_indexOf(id) == i) _snapshotAccount(id, visibleAtMs);
  }
}

void AccountProvider::_startSave() {
  runDetached(_savePersistedBadgeState(), QString::fromUtf8("AccountProvider.saveBadgeState"));
}

QCoro::Task<void> AccountProvider::_savePersistedBadgeState() {
  QPointer<AccountProvider> self(this);
  try {
    ScopedPrefs &prefs = _runtime.service<ScopedPrefs>();
    QPointer<ScopedPrefs> prefsAlive(&prefs);
    // The state as it is when the save starts: an operator switch while it waits does not
    // put the next operator's (empty) state in its place. Only the entries changed since the
    // last save are encoded again.
    const QString text = _ownerScope.isEmpty() ? QString() : _persisted.text(_ownerScope, _clock.nowMs());
    co_await prefs.remove(account_badges::kLegacyStateKey);
    if (!self || !prefsAlive) co_return;
    // One awaited task (no co_await inside branches).
    QCoro::Task<bool> write =
        text.isEmpty() ? prefs.remove(account_badges::kStateKey) : prefs.setString(account_badges::kStateKey, text);
    co_await std::move(write);
  } catch (const std::exception &e) {
    qCWarning(lcAccounts).noquote() << "保存账号角标状态失败:" << failureMessage(e);
  }
}

QCoro::Task<void> AccountProvider::persistVisibleBadgeStateNow() {
  if (_ownerScope.isEmpty() || _accounts.isEmpty()) co_return;
  _snapshotAll(_clock.nowMs());
  co_await _savePersistedBadgeState();
}

QCoro::Task<void> AccountProvider::_ensurePersistedBadgeStateLoaded() {
  if (!_persistedBadgeStateLoad) {
    auto done = std::make_shared<SharedDone>();
    _persistedBadgeStateLoad = done;
    runDetached(_runPersistedBadgeStateLoad(done, _ownerScope), QString::fromUtf8("AccountProvider.loadBadgeState"));
  }
  std::shared_ptr<SharedDone> shared = _persistedBadgeStateLoad;
  if (shared) co_await *shared;
}

QCoro::Task<void> AccountProvider::_runPersistedBadgeStateLoad(std::shared_ptr<SharedDone> done, QString scope) {
  QPointer<AccountProvider> self(this);
  const quint64 generation = _scopeGeneration;
  if (scope.isEmpty()) {
    _persisted.clear();
    done->complete();
    co_return;
  }
  ScopedPrefs &prefs = _runtime.service<ScopedPrefs>();
  QPointer<ScopedPrefs> prefsAlive(&prefs);
  try {
    co_await prefs.remove(account_badges::kLegacyStateKey);
  } catch (const std::exception &e) {
    qCWarning(lcAccounts).noquote() << "移除旧版账号角标状态失败:" << failureMessage(e);
  }
  try {
    const std::optional<QString> text =
        (self && prefsAlive) ? prefs.getString(account_badges::kStateKey) : std::optional<QString>();
    const auto entries = text ? account_badges::decodeStoredState(*text, scope, _clock.nowMs())
                              : std::optional<QList<PersistedAccountBadgeState>>();
    // Installed only while the scope it was read for is still the store's.
    if (entries && self && _ownerScope == scope && _scopeGeneration == generation) {
      _persisted.clear();
      for (const auto &e : *entries) _putPersisted(e);
      qCDebug(lcAccounts).noquote() << "已恢复账号角标状态:" << entries->size();
    }
  } catch (const std::exception &e) {
    qCWarning(lcAccounts).noquote() << "读取账号角标状态失败:" << failureMessage(e);
  }
  done->complete();
}

// ---- realtime -----------------------------------------------------------------------

void AccountProvider::_bindRealtimeListeners() {
  if (_realtimeListenersBound) return;
  _realtimeListenersBound = true;
  for (const QString &type : account_realtime::handledEventTypes()) {
    WebSocketService::Handler handler;
    if (type == QLatin1String("cs_account_unread_updated"))
      handler = [this](const WSMessage &m) { _onUnreadEvent(m); };
    else if (type == QLatin1String("tiktok_dm_notification_received"))
      handler = [this](const WSMessage &m) { _onNotificationEvent(m); };
    else if (type == QLatin1String("connection_state_changed"))
      handler = [this](const WSMessage &m) { _onConnectionEvent(m); };
    else
      handler = [this](const WSMessage &m) { _onRefreshEvent(m); };
    _webSocket.on(type, this, QString::fromUtf8("AccountProvider"), std::move(handler));
  }
}

void AccountProvider::_unbindRealtimeListeners() {
  if (!_realtimeListenersBound) return;
  _realtimeListenersBound = false;
  for (const QString &type : account_realtime::handledEventTypes())
    _webSocket.off(type, this, QString::fromUtf8("AccountProvider"));
}

void AccountProvider::_scheduleRealtimeRefresh() {
  if (_disposed) return;
  _realtimeRefreshTimer->stop();
  _realtimeRefreshTimer->start(kRealtimeRefreshDelayMs);
}

void AccountProvider::_onRefreshEvent(const WSMessage &message) {
  if (_disposed) return;
  qCDebug(lcAccounts).noquote() << "收到账号事件:" << message.type;
  const auto delta = account_realtime::readBindingDelta(message.type, message.payloadObject());
  if (delta.kind != account_realtime::BindingDelta::None) {
    if (delta.kind == account_realtime::BindingDelta::Unbind)
      _lastRemovedAccountIds = QSet<QString>(delta.accountIds.begin(), delta.accountIds.end());
    else
      _lastRemovedAccountIds.clear();
    ++_bindingRevision;
    _notify();
  }
  _scheduleRealtimeRefresh();
}

void AccountProvider::_onUnreadEvent(const WSMessage &message) {
  if (_disposed) return;
  const json::object &payload = message.payloadObject();
  const QString accountId = json::text(json::find(payload, "account_id"));
  if (accountId.isEmpty()) return;
  updateUnreadCount(accountId, account_realtime::readCount(json::find(payload, "unread_count")));
}

void AccountProvider::_onNotificationEvent(const WSMessage &message) {
  if (_disposed) return;
  const json::object &payload = message.payloadObject();
  if (account_realtime::looksLikeDirectMessage(json::value(payload))) return;  // counted as unread, not here
  const QString accountId = json::text(json::find(payload, "account_id"));
  if (accountId.isEmpty()) return;
  const QString key = account_realtime::notificationEventKey(accountId, payload);
  const bool isNew = key.isEmpty() || _rememberNotificationEvent(key);
  const json::value *count = json::find(payload, "unread_count");
  if (!count || count->is_null()) count = json::find(payload, "unreadCount");
  if (count && !count->is_null()) {
    setNotificationCount(accountId, account_realtime::readCount(count));
  } else if (isNew && !account_realtime::isTruthy(json::find(payload, "duplicate_refresh"))) {
    increaseNotificationCount(accountId);
  }
}

void AccountProvider::_onConnectionEvent(const WSMessage &message) {
  if (_disposed) return;
  if (!account_realtime::isConnectedState(json::find(message.payloadObject(), "newState"))) return;
  qCInfo(lcAccounts).noquote() << "实时通道已连接，刷新账号列表";
  _scheduleRealtimeRefresh();
}

bool AccountProvider::_rememberNotificationEvent(const QString &key) {
  if (_tiktokNotificationEventSeenAt.contains(key)) return false;
  _tiktokNotificationEventSeenAt.insert(key, _clock.nowMs());
  _seenOrder.push_back(key);
  while (_tiktokNotificationEventSeenAt.size() > kSeenEventLimit && !_seenOrder.empty()) {
    _tiktokNotificationEventSeenAt.remove(_seenOrder.front());
    _seenOrder.pop_front();
  }
  return true;
}

void AccountProvider::_pruneNotificationEvents(const QSet<QString> &loadedIds) {
  std::deque<QString> kept;
  for (const QString &key : _seenOrder) {
    const int bar = key.indexOf(QLatin1Char('|'));
    if (bar > 0 && loadedIds.contains(key.left(bar)))
      kept.push_back(key);
    else
      _tiktokNotificationEventSeenAt.remove(key);
  }
  _seenOrder = std::move(kept);
}
