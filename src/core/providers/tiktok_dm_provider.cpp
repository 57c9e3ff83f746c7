// ZazIzoVIProvider: construction, bindings, the snapshot sync with its automatic connect
// and credential refresh decisions, connecting one account, the status view and the DM
// operation guard. Realtime events are in tiktok_dm_provider_events.cpp, credential
// refreshes and the operator's reconnect in tiktok_dm_provider_refresh.cpp.
#include "core/providers/tiktok_dm_provider.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <utility>

#include <qcoro/qcorotimer.h>

#include "core/providers/account_source.h"
#include "core/services/api_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/dm_line_rules.h"
#include "core/utils/logging.h"
#include "core/utils/release_off_thread.h"
#include "core/utils/stable_hash.h"
#include "core/utils/turn_budget.h"
#include "core/window/window_runtime.h"

namespace {

// A sync pass over thousands of accounts gives the event loop a turn after every slice
// of this many snapshots, so that input and painting are never held up for long.
constexpr int kSyncSlice = 256;
// And at most this much of the window clock's time a turn (on a loaded machine 256
// snapshots took some 15 to 40 ms).
constexpr int kSyncTurnBudgetMs = 8;

// Whether two objects hold the same keys and values (as operator== has them), `except`
// apart. The backend writes a list's snapshots, and this holder its entries, with their
// keys in one order: walked side by side they compare without a lookup per key (that lookup
// was a fifth of a sync pass over 10,000 snapshots). Objects whose keys do not line up are
// compared key by key.
bool sameFields(const json::object &a, const json::object &b, std::string_view except = {}) {
  if (a.size() != b.size()) return false;
  auto other = b.begin();
  for (auto field = a.begin(); field != a.end(); ++field, ++other) {
    if (field->key() != other->key()) {
      for (const auto &each : a) {
        if (!except.empty() && each.key() == except) continue;
        const json::value *found = json::find(b, each.key());
        if (!found || *found != each.value()) return false;
      }
      return true;
    }
    // Keys are unique in an object: this is the one value `b` holds for the key.
    if (!except.empty() && field->key() == except) continue;
    if (field->value() != other->value()) return false;
  }
  return true;
}

// A status entry rewritten by a sync pass carries the pass's time; only its other fields
// decide whether a screen has something new to show.
bool sameApartFromTime(const json::object &a, const json::object &b) { return sameFields(a, b, "timestamp"); }

QCoro::Task<void> yieldToEventLoop() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

}  // namespace

ZazIzoVIProvider::ZazIzoVIProvider(WindowRuntime &runtime)
    : QObject(nullptr),
      _runtime(runtime),
      _clock(runtime.clock()),
      _connectFailureLog(runtime.clock(),
                         [](const QString &, const QString &line) {
                           if (!line.isEmpty()) qCWarning(lcDmLine).noquote() << line;
                         }),
      _connectRecoveries(runtime.clock(), [](const QString &line) { qCWarning(lcDmLine).noquote() << line; }),
      _api(runtime.service<ApiService>()),
      _webSocket(runtime.service<WebSocketService>()) {
  _bindWebSocketListeners();
}

ZazIzoVIProvider::~ZazIzoVIProvider() { dispose(); }

void ZazIzoVIProvider::dispose() {
  if (_disposed) return;
  _disposed = true;
  _liveness.reset();  // background passes still waiting end quietly
  if (_syncConnectableDebounceTimer) {
    _syncConnectableDebounceTimer->stop();
    _syncConnectableDebounceTimer.release()->deleteLater();
  }
  if (_refreshGuardTimer) _refreshGuardTimer->stop();
  _refreshGuards.clear();
  _refreshGuardOrder.clear();
  if (_eventReconcileTimer) _eventReconcileTimer->stop();
  _eventReconcileQueue.clear();
  // Requests waiting for a follow-up sync end (their passes see the holder released).
  if (std::shared_ptr<SharedDone> next = std::exchange(_nextForcedSync, nullptr)) next->complete(true);
  if (_reconcileSyncTimer) _reconcileSyncTimer->stop();
  if (std::shared_ptr<SharedDone> waiting = std::exchange(_waitingReconcileSync, nullptr)) waiting->complete(true);
  _waitingReconcileSyncRows.clear();
  // Reconcile passes still waiting wake and end (they see the holder released).
  if (_reconcileWaitTimer) _reconcileWaitTimer->stop();
  _wakeDueReconcileWaits();
  _autoConnects.ids.clear();
  _autoConnects.detail.clear();
  _autoRefreshes.ids.clear();
  _autoRefreshes.detail.clear();
  QObject::disconnect(_accountProviderListener);
  QObject::disconnect(_settingsProviderListener);
  _accountProvider = nullptr;
  _settingsProvider = nullptr;
  _unbindWebSocketListeners();
}

// ---------------------------------------------------------------------------------------
// Texts, time, notification

qint64 ZazIzoVIProvider::_nowMs() const { return _clock.nowMs(); }

QString ZazIzoVIProvider::_nowIso() const { return dm_line::isoLocal(_nowMs()); }

void ZazIzoVIProvider::_notify() {
  if (_disposed) return;
  ++_revision;
  const bool all = std::exchange(_allAccountsChanged, false);
  const QSet<QString> ids = std::exchange(_changedAccountIds, {});
  emit accountsChanged(all ? QStringList() : QStringList(ids.cbegin(), ids.cend()), all);
  emit changed();
}

bool ZazIzoVIProvider::_addRefreshing(const QString &accountId) {
  if (_refreshingSet.contains(accountId)) return false;
  _refreshingSet.insert(accountId);
  _refreshingAccountIds.append(accountId);
  _markChanged(accountId);
  return true;
}

bool ZazIzoVIProvider::_removeRefreshing(const QString &accountId) {
  if (!_refreshingSet.remove(accountId)) return false;
  _refreshingAccountIds.removeAll(accountId);
  _markChanged(accountId);
  return true;
}

void ZazIzoVIProvider::_indexSnapshots() {
  _snapshotIndexById = dm_line::indexConnectableSnapshots(_connectableAccounts);
  // Read by the status bar at every notice of the accounts: answered from here, not by a walk
  // over every snapshot each time.
  _allCommercialManaged =
      !_connectableAccounts.isEmpty() &&
      std::all_of(_connectableAccounts.cbegin(), _connectableAccounts.cend(),
                  [](const json::object &s) { return dm_line::isCommercialManagedSnapshot(&s); });
}

void ZazIzoVIProvider::_startDetached(QCoro::Task<void> &&task, const char *what) {
  runDetached(std::move(task), QStringLiteral("ZazIzoVIProvider.") + QString::fromLatin1(what));
}

json::object ZazIzoVIProvider::_entry(const QString &accountId, const QString &status, const QString &reason,
                                      const QString &message) const {
  json::object e;
  e["account_id"] = json::str(accountId);
  e["status"] = json::str(status);
  e["reason"] = json::str(reason);
  e["message"] = json::str(message);
  e["timestamp"] = json::str(_nowIso());
  return e;
}

void ZazIzoVIProvider::_storeEntry(const QString &accountId, json::object entry) {
  if (accountId.isEmpty()) return;
  _connectionStatusByAccountId.emplace(accountId, std::move(entry));
  _settledSnapshotMerges.remove(accountId);
  _markChanged(accountId);
}

std::optional<json::object> ZazIzoVIProvider::statusEntry(const QString &accountId) const {
  auto it = _connectionStatusByAccountId.constFind(accountId);
  if (it == _connectionStatusByAccountId.cend()) return std::nullopt;
  return *it;
}

std::optional<qint64> ZazIzoVIProvider::connectedStableMarker(const QString &accountId) const {
  auto it = _connectedStableMarkers.constFind(accountId);
  if (it == _connectedStableMarkers.cend()) return std::nullopt;
  return *it;
}

bool ZazIzoVIProvider::hasRefreshGuard(const QString &accountId) const { return _refreshGuards.contains(accountId); }

QString ZazIzoVIProvider::_entryStatus(const QString &accountId) const {
  auto it = _connectionStatusByAccountId.constFind(accountId);
  if (it == _connectionStatusByAccountId.cend()) return {};
  return dm_line::lowerText(*it, "status");
}

const json::object *ZazIzoVIProvider::_findConnectableSnapshot(const QString &accountId) const {
  const auto it = _snapshotIndexById.constFind(accountId);
  return it == _snapshotIndexById.cend() ? nullptr : &_connectableAccounts.at(*it);
}

// ---------------------------------------------------------------------------------------
// Bindings

void ZazIzoVIProvider::bindSettingsProvider(QObject *settings) {
  if (_disposed || settings == _settingsProvider) return;
  QObject::disconnect(_settingsProviderListener);
  _settingsProvider = settings;
  _settingsProviderListener = {};
  // The settings store's changes need no action here; the binding is kept so that the
  // root's rebuild stays without effect.
}

void ZazIzoVIProvider::bindAccountProvider(AccountSource *accounts) {
  if (_disposed || accounts == _accountProvider) return;
  QObject::disconnect(_accountProviderListener);
  _accountProvider = accounts;
  _accountProviderListener = {};
  if (accounts) {
    // The store notifies inside the turn that applies its list, and the check walks every
    // account: it runs in a turn of its own, once for a burst of notices.
    _accountProviderListener = QObject::connect(accounts, &AccountSource::changed, this, [this] {
      if (std::exchange(_accountCheckQueued, true)) return;
      QMetaObject::invokeMethod(
          this,
          [this] {
            _accountCheckQueued = false;
            _onAccountProviderChanged();
          },
          Qt::QueuedConnection);
    });
  }
  _accountProviderDMSyncSignature = _buildAccountProviderDMSyncSignature();
  _signatureFullChangeSerial = accounts ? accounts->fullChangeSerial() : std::nullopt;
  _scheduleSyncConnectable(true);
}

quint64 ZazIzoVIProvider::_buildAccountProviderDMSyncSignature() const {
  if (!_accountProvider) return 0;
  const QList<Account> accounts = _accountProvider->accounts();
  QList<quint64> hashes;
  hashes.reserve(accounts.size());
  // A record's hash is kept with its revision: the store notifies on every badge change,
  // and only the records that changed are hashed again (records made by hand carry
  // revision 0 and are always hashed). The memo is made anew only when a record was hashed
  // again or the list's size moved: the notices of a badge change find every record in it.
  QHash<QString, QPair<quint64, quint64>> known;
  bool allKnown = accounts.size() == _accountSyncHashes.size();
  for (const Account &a : accounts) {
    const auto memo = _accountSyncHashes.constFind(a.id);
    if (a.revision != 0 && memo != _accountSyncHashes.cend() && memo->first == a.revision) {
      hashes.append(memo->second);
      if (!allKnown) known.insert(a.id, *memo);
      continue;
    }
    if (allKnown) {
      // The first miss: the records before it go into the new memo.
      allKnown = false;
      known.reserve(accounts.size());
      for (const Account &before : accounts) {
        if (&before == &a) break;
        known.insert(before.id, _accountSyncHashes.value(before.id));
      }
    }
    stable_hash::Fnv1a64 f;
    f.text(a.id);
    f.text(a.status);
    f.number(a.isLoggedIn ? 1 : 0);
    f.text(a.proxyMode);
    f.text(a.proxy);
    f.number(a.hasCookie ? a.cookieDigest : 0);
    f.number(a.hasFingerprintParam ? a.fingerprintParamDigest : 0);
    f.number(a.hasFingerprint ? 1 : 0);
    f.number(a.hasCloudFingerprint ? 1 : 0);
    f.text(a.updateTime);
    hashes.append(f.value());
    known.insert(a.id, {a.revision, f.value()});
  }
  if (!allKnown) _accountSyncHashes = std::move(known);
  std::sort(hashes.begin(), hashes.end());
  stable_hash::Fnv1a64 list;
  for (quint64 h : hashes) list.number(h);
  stable_hash::Fnv1a64 all;
  all.number(quint64(_accountProvider->bindingRevision()));
  all.number(quint64(accounts.size()));
  all.number(list.value());
  return all.value();
}

void ZazIzoVIProvider::_onAccountProviderChanged() {
  if (_disposed || !_accountProvider) return;
  const std::optional<quint64> serial = _accountProvider->fullChangeSerial();
  if (serial && serial == _signatureFullChangeSerial) return;
  _signatureFullChangeSerial = serial;
  const quint64 signature = _buildAccountProviderDMSyncSignature();
  if (signature == _accountProviderDMSyncSignature) return;
  _accountProviderDMSyncSignature = signature;
  _scheduleSyncConnectable(false);
}

void ZazIzoVIProvider::_scheduleSyncConnectable(bool immediate) {
  if (_disposed) return;
  if (_syncConnectableDebounceTimer) {
    _syncConnectableDebounceTimer->stop();
    _syncConnectableDebounceTimer.release()->deleteLater();
  }
  if (immediate) {
    _startDetached(_syncConnectableAndEnsureConnections(true), "sync");
    return;
  }
  _syncConnectableDebounceTimer = _clock.createTimer();
  _syncConnectableDebounceTimer->setSingleShot(true);
  QObject::connect(_syncConnectableDebounceTimer.get(), &Timer::timeout, this, [this] {
    if (_syncConnectableDebounceTimer) _syncConnectableDebounceTimer.release()->deleteLater();
    _startDetached(_syncConnectableAndEnsureConnections(false), "sync");
  });
  _syncConnectableDebounceTimer->start(kDebounceMs);
}

QCoro::Task<void> ZazIzoVIProvider::ensureConnectableAccountsSnapshot() {
  co_await _syncConnectableAndEnsureConnections(false);
}

void ZazIzoVIProvider::requestEnsureSnapshot() { _startDetached(ensureConnectableAccountsSnapshot(), "ensure"); }

// ---------------------------------------------------------------------------------------
// Snapshot sync and connection pass

QCoro::Task<void> ZazIzoVIProvider::_syncConnectableAndEnsureConnections(bool force) {
  if (_disposed) co_return;
  if (!_isSyncingConnectable) {
    co_await _runSyncPass(force);
    co_return;
  }
  if (!force) co_return;
  if (!_nextForcedSync) _nextForcedSync = std::make_shared<SharedDone>();
  const std::shared_ptr<SharedDone> next = _nextForcedSync;
  co_await SharedDone::wait(next);
}

QCoro::Task<void> ZazIzoVIProvider::_runFollowUpSync(std::shared_ptr<SharedDone> done) {
  co_await _syncConnectableAndEnsureConnections(true);
  done->complete(true);
}

QCoro::Task<void> ZazIzoVIProvider::_reconcileSync() {
  if (_disposed) co_return;
  const std::shared_ptr<SharedDone> waiting = _askReconcileSync();
  co_await SharedDone::wait(waiting);
}

std::shared_ptr<SharedDone> ZazIzoVIProvider::_askReconcileSync() {
  const qint64 now = _nowMs();
  if (!_waitingReconcileSync) {
    _waitingReconcileSync = std::make_shared<SharedDone>();
    _waitingReconcileSyncSince = now;
  }
  std::shared_ptr<SharedDone> waiting = _waitingReconcileSync;
  const qint64 wait = std::min<qint64>(kReconcileSyncQuietMs, _waitingReconcileSyncSince + kReconcileSyncMaxWaitMs - now);
  if (wait <= 0) {
    _startReconcileSync();
  } else {
    if (!_reconcileSyncTimer) {
      _reconcileSyncTimer = _clock.createTimer();
      _reconcileSyncTimer->setSingleShot(true);
      QObject::connect(_reconcileSyncTimer.get(), &Timer::timeout, this, [this] { _startReconcileSync(); });
    }
    _reconcileSyncTimer->start(int(wait));  // restarted by every request: the quiet time counts from the last
  }
  return waiting;
}

void ZazIzoVIProvider::_startReconcileSync() {
  if (_reconcileSyncTimer) _reconcileSyncTimer->stop();
  std::shared_ptr<SharedDone> waiting = std::exchange(_waitingReconcileSync, nullptr);
  std::vector<CredentialReconcile> rows = std::exchange(_waitingReconcileSyncRows, {});
  if (!waiting || _disposed) return;
  // A pass running now may have fetched before some of these requests: the forced sync
  // waits for the pass after it then.
  _startDetached(_runReconcileSync(std::move(waiting), std::move(rows)), "reconcileSync");
}

QCoro::Task<void> ZazIzoVIProvider::_runReconcileSync(std::shared_ptr<SharedDone> done,
                                                      std::vector<CredentialReconcile> rows) {
  const Token token = _token();
  co_await _runFollowUpSync(std::move(done));
  if (!alive(token) || rows.empty()) co_return;
  // The captures served wait their second wait from here, as their passes would.
  ReconcileWaiters &slot = _reconcileWaitSlot(kCredentialReconcileWaitMs);
  for (CredentialReconcile &row : rows) {
    row.synced = true;
    slot.rows.push_back(std::move(row));
  }
}

QCoro::Task<void> ZazIzoVIProvider::_runSyncPass(bool force) {
  if (!_accountProvider || _accountProvider->accounts().isEmpty()) co_return;
  if (!force && _lastConnectableSyncAt && _nowMs() - *_lastConnectableSyncAt < kMinSyncSpacingMs) co_return;

  const Token token = _token();
  _isSyncingConnectable = true;
  _notify();
  // Accounts whose snapshot or status entry this pass changes. They are named by the pass's
  // last notice only, so that notices made while it runs (realtime events during its yields)
  // stay small; when most accounts changed (the first pass) that notice claims every account.
  QSet<QString> passChanged;
  bool replaced = false;
  QElapsedTimer took;
  took.start();

  try {
    QList<json::object> fetched = co_await _api.getZazIzoVIConnectableAccounts();
    if (!alive(token)) co_return;
    QList<json::object> before = std::exchange(_connectableAccounts, std::move(fetched));
    QHash<QString, qsizetype> beforeIndex = std::exchange(_snapshotIndexById, {});
    _indexSnapshots();
    for (auto it = beforeIndex.cbegin(); it != beforeIndex.cend(); ++it)
      if (!_snapshotIndexById.contains(it.key())) {
        passChanged.insert(it.key());
        _settledSnapshotMerges.remove(it.key());
      }
    replaced = true;
    _lastConnectableSyncAt = _nowMs();
    _lastError.reset();

    const qint64 now = _nowMs();
    const QString nowIso = dm_line::isoLocal(now);
    const json::value nowStamp = json::str(nowIso);
    // A copy: an unbinding during a yield may change the list.
    const QList<json::object> snapshots = _connectableAccounts;
    TurnBudget turn(_clock, kSyncSlice, kSyncTurnBudgetMs);
    // Each snapshot's status as the pass resolved it, read again by its automatic jobs below.
    QList<QString> resolvedStatuses(snapshots.size());
    // With an id given twice (or none) the list's entries are not one per snapshot: every
    // snapshot is merged then.
    const bool reuseSettled = _snapshotIndexById.size() == snapshots.size();
    if (!reuseSettled) _settledSnapshotMerges.clear();
    for (qsizetype i = 0; i < snapshots.size(); ++i) {
      if (!turn.takeRow()) {
        co_await yieldToEventLoop();
        if (!alive(token)) co_return;
        turn.restart();
        turn.takeRow();
      }
      const json::object &snapshot = snapshots.at(i);
      const QString accountId = dm_line::normalizeAccountId(json::find(snapshot, "account_id"));
      if (accountId.isEmpty()) continue;
      const bool snapshotSame = [&] {
        const auto was = beforeIndex.constFind(accountId);
        return was != beforeIndex.cend() && sameFields(before.at(*was), snapshot);
      }();
      if (!snapshotSame) passChanged.insert(accountId);
      const auto held = _connectionStatusByAccountId.find(accountId);
      QString shown;
      if (const auto settled = _settledSnapshotMerges.constFind(accountId);
          reuseSettled && snapshotSame && settled != _settledSnapshotMerges.cend() &&
          held != _connectionStatusByAccountId.end()) {
        // The entry is the one the last pass made from this same snapshot, untouched since,
        // and a merge of it gives it again: only its stamp moves.
        (*held)["timestamp"] = nowStamp;
        resolvedStatuses[i] = settled->resolved;
        shown = settled->shown;
      } else {
        // The entry held, read in place (not copied): replaced below once it has been compared.
        const json::object *previous = held == _connectionStatusByAccountId.end() ? nullptr : &*held;
        dm_line::SnapshotMerge merge = dm_line::mergeSnapshotIntoEntry(accountId, snapshot, previous,
                                                                       connectedStableMarker(accountId), now, nowIso);
        if (!previous || !sameApartFromTime(*previous, merge.stored)) passChanged.insert(accountId);
        resolvedStatuses[i] = merge.resolved;
        shown = merge.shown;
        _connectionStatusByAccountId.emplace(accountId, std::move(merge.stored));
        if (merge.settled && reuseSettled) {
          _settledSnapshotMerges.insert(accountId, {std::move(merge.resolved), shown});
        } else {
          _settledSnapshotMerges.remove(accountId);
        }
      }
      _releaseServerAuthRefreshGuardIfTerminal(accountId, shown);
      // Named by the pass's last notice, like the entry itself.
      if (_touchConnectedStableMarker(accountId, shown)) passChanged.insert(accountId);
    }
    // The previous snapshots and their index are not read again: freeing 10,000 snapshots
    // would take a turn of the window's thread.
    releaseOffThread(std::move(before));
    releaseOffThread(std::move(beforeIndex));

    // The pass's credential refreshes go out before its connects (see _autoJobMayStart): a
    // capture is followed by its reconcile passes, a connect by nothing but its line's events.
    turn.restart();
    QStringList connects;
    for (qsizetype i = 0; i < snapshots.size(); ++i) {
      if (!turn.takeRow()) {
        co_await yieldToEventLoop();
        if (!alive(token)) co_return;
        turn.restart();
        turn.takeRow();
      }
      const json::object &snapshot = snapshots.at(i);
      const QString accountId = dm_line::normalizeAccountId(json::find(snapshot, "account_id"));
      const QString &resolved = resolvedStatuses.at(i);
      if (_maybeAutoRefreshNeedCredential(snapshot, accountId, &resolved)) continue;
      if (_shouldAutoConnect(snapshot, accountId, &resolved)) connects.append(accountId);
    }
    for (const QString &accountId : std::as_const(connects)) _enqueue(_autoConnects, accountId);
  } catch (const std::exception &e) {
    if (!alive(token)) co_return;
    _lastError = exceptionText(e);
    qCWarning(lcDmLine).noquote() << "同步 TikTok DM connectable 账号失败: " + *_lastError;
  }
  if (!alive(token)) co_return;
  qCDebug(lcDmLine).noquote()
      << QStringLiteral("connectable 同步: %1 条快照, %2 ms").arg(_connectableAccounts.size()).arg(took.elapsed());
  _isSyncingConnectable = false;
  if (replaced) {
    if (passChanged.size() * 2 > _connectableAccounts.size()) {
      _markAllChanged();
    } else {
      for (const QString &id : std::as_const(passChanged)) _markChanged(id);
    }
  }
  releaseOffThread(std::move(passChanged));
  _notify();
  if (std::shared_ptr<SharedDone> next = std::exchange(_nextForcedSync, nullptr))
    _startDetached(_runFollowUpSync(std::move(next)), "followUpSync");
}

bool ZazIzoVIProvider::_maybeAutoRefreshNeedCredential(const json::object &snapshot, const QString &accountId,
                                                       const QString *resolved) {
  if (accountId.isEmpty()) return false;
  if (dm_line::isCommercialManagedSnapshot(&snapshot)) return true;
  if (_refreshingSet.contains(accountId)) return true;
  if (_manuallyDisconnectedAccountIds.contains(accountId)) return true;
  const bool needRefresh = dm_line::isFlagSet(snapshot, "need_refresh");
  const QString status = resolved ? *resolved : dm_line::resolveConnectableStatus(snapshot, _nowMs());
  if (status == QLatin1String("auth_paused") || status == QLatin1String("auth_failed")) return true;
  if (!needRefresh && status != QLatin1String("need_refresh")) return false;
  // A capture needs the account signed in to TikTok, as the operator's refresh does.
  if (_accountKnownSignedOut(accountId)) return true;
  auto last = _lastAutoCredentialRefreshAt.constFind(accountId);
  if (last != _lastAutoCredentialRefreshAt.cend() && _nowMs() - *last < kAutoRefreshSpacingMs) return true;
  const QString trigger =
      dm_line::firstNonEmptyText({dm_line::rawText(json::find(snapshot, "failure_reason")),
                                  dm_line::rawText(json::find(snapshot, "reason")), tr("同步快照发现凭证需要刷新")});
  _lastAutoCredentialRefreshAt.insert(accountId, _nowMs());
  _enqueue(_autoRefreshes, accountId, trigger);
  return true;
}

bool ZazIzoVIProvider::_shouldAutoConnect(const json::object &snapshot, const QString &accountId,
                                          const QString *resolved) const {
  if (accountId.isEmpty()) return false;
  if (dm_line::isCommercialManagedSnapshot(&snapshot)) return false;
  if (_refreshingSet.contains(accountId) || _manuallyDisconnectedAccountIds.contains(accountId)) return false;
  if (dm_line::isFlagSet(snapshot, "need_refresh")) return false;
  static const QSet<QString> skip{QString(),
                                  QStringLiteral("pending"),
                                  QStringLiteral("need_refresh"),
                                  QStringLiteral("connecting"),
                                  QStringLiteral("reconnecting"),
                                  QStringLiteral("connected"),
                                  QStringLiteral("proxy_fallback_direct")};
  if (skip.contains(resolved ? *resolved : dm_line::resolveConnectableStatus(snapshot, _nowMs()))) return false;
  auto last = _lastConnectAttemptAt.constFind(accountId);
  if (last != _lastConnectAttemptAt.cend() && _nowMs() - *last < kAutoConnectSpacingMs) return false;
  return !_accountKnownSignedOut(accountId);
}

bool ZazIzoVIProvider::_accountKnownSignedOut(const QString &accountId) const {
  // The backend refuses the line of an account that is not signed in to TikTok: with
  // thousands of such accounts every pass sent thousands of connects it could only refuse.
  // The account's sign-in is part of the store's signature, so signing it in syncs again
  // and connects it then.
  if (!_accountProvider) return false;
  const std::optional<Account> account = _accountProvider->getAccountById(accountId);
  return account && !dm_line::accountMayUseDm(account->status, account->isLoggedIn);
}

void ZazIzoVIProvider::_enqueue(AutoQueue &queue, const QString &accountId, const QString &detail) {
  if (queue.detail.contains(accountId)) return;
  queue.detail.insert(accountId, detail);
  queue.ids.append(accountId);
  _runQueue(queue);
}

void ZazIzoVIProvider::_dropFromQueue(AutoQueue &queue, const QString &accountId) {
  if (queue.detail.remove(accountId)) queue.ids.removeOne(accountId);
}

void ZazIzoVIProvider::_runQueue(AutoQueue &queue) {
  // A job that ends at once calls back in here: the loop below goes on with the next one.
  if (queue.draining) return;
  queue.draining = true;
  const auto drained = qScopeGuard([&queue] { queue.draining = false; });
  while (!_disposed && queue.running < queue.limit && !queue.ids.isEmpty() && _autoJobMayStart(queue)) {
    const QString id = queue.ids.takeFirst();
    const QString detail = queue.detail.take(id);
    if (!(this->*queue.stillWanted)(id)) continue;
    ++queue.running;
    auto run = [](ZazIzoVIProvider *self, Token alive_, AutoQueue *q, QString accountId,
                  QString jobDetail) -> QCoro::Task<void> {
      std::exception_ptr failure;
      try {
        co_await (self->*(q->job))(std::move(accountId), std::move(jobDetail));
      } catch (...) {
        failure = std::current_exception();
      }
      if (alive(alive_)) {
        --q->running;
        self->_runQueue(*q);
      }
      if (failure) std::rethrow_exception(failure);
    };
    _startDetached(run(this, _token(), &queue, id, detail), queue.what);
  }
  // The last waiting refresh has started: the connects held behind them may go.
  if (&queue == &_autoRefreshes && queue.ids.isEmpty() && !_autoConnects.ids.isEmpty()) _runQueue(_autoConnects);
}

bool ZazIzoVIProvider::_autoJobMayStart(const AutoQueue &queue) const {
  // Connects wait while credential refreshes wait. Both go to one host over the network
  // manager's six connections, so running together each kind takes twice as long; a
  // capture's line settles only after its reconcile passes (900 ms, a snapshot sync, 900
  // ms), so the captures of a sign-in going first lets that chain run beside the connects
  // instead of after the last of them.
  return &queue != &_autoConnects || _autoRefreshes.ids.isEmpty();
}

bool ZazIzoVIProvider::_autoConnectStillWanted(const QString &accountId) const {
  const json::object *snapshot = _findConnectableSnapshot(accountId);
  return snapshot && _shouldAutoConnect(*snapshot, accountId);
}

bool ZazIzoVIProvider::_autoRefreshStillWanted(const QString &accountId) const {
  return !_refreshingSet.contains(accountId) && !_manuallyDisconnectedAccountIds.contains(accountId);
}

QCoro::Task<void> ZazIzoVIProvider::_autoConnectJob(QString accountId, QString) {
  co_await _connectAccountSafely(std::move(accountId), false);
}

QCoro::Task<void> ZazIzoVIProvider::_autoRefreshJob(QString accountId, QString triggerReason) {
  co_await _refreshAccessKeyInternal(std::move(accountId), std::move(triggerReason), false);
}

QCoro::Task<bool> ZazIzoVIProvider::_connectAccountSafely(QString accountId, bool force) {
  if (_disposed) co_return false;
  if (dm_line::isCommercialManagedSnapshot(_findConnectableSnapshot(accountId))) {
    json::object entry = _entry(accountId, QStringLiteral("managed_by_commercial"), QStringLiteral("commercial"),
                                QStringLiteral("managed_by_commercial"));
    entry["need_refresh"] = false;
    entry["dm_provider"] = "commercial";
    entry["managed_by_commercial"] = true;
    _storeEntry(accountId, std::move(entry));
    _notify();
    co_return true;
  }
  const Token token = _token();
  _manuallyDisconnectedAccountIds.remove(accountId);
  _lastConnectAttemptAt.insert(accountId, _nowMs());
  const quint64 eventsBefore = _lineEventsById.value(accountId);
  const quint64 serial = ++_connectSerial[accountId];
  try {
    const json::object reply = co_await _api.connectZazIzoVIAccount(accountId, force);
    if (!alive(token)) co_return false;
    _connectWorked(accountId);
    // A later connect of this account (a manual retry over an automatic one) says what holds.
    if (_connectSerial.value(accountId) != serial) co_return true;
    // The line reported itself while the request was out: its event is newer than this answer.
    if (_lineEventsById.value(accountId) != eventsBefore) co_return true;
    const bool alreadyActive = dm_line::isFlagSet(reply, "already_active");
    QString status = dm_line::normalizeServerConnectStatus(dm_line::rawText(json::find(reply, "status")));
    const QString message = dm_line::trimmedText(reply, "message");
    static const QSet<QString> idle{QString(),
                                    QStringLiteral("ready"),
                                    QStringLiteral("pending"),
                                    QStringLiteral("disconnected"),
                                    QStringLiteral("offline"),
                                    QStringLiteral("connect_failed"),
                                    QStringLiteral("refresh_failed")};
    if (alreadyActive && idle.contains(status)) status = QStringLiteral("connecting");
    if (!status.isEmpty()) {
      QString reason;
      QString fallback;
      if (alreadyActive) {
        reason = QStringLiteral("existing_connection");
        fallback = tr("托管连接已在运行");
      } else if (force) {
        reason = QStringLiteral("manual_reconnect");
        fallback = tr("重试连接请求已提交");
      } else {
        reason = QStringLiteral("auto_connect");
        fallback = tr("连接任务已提交");
      }
      _storeEntry(accountId, _entry(accountId, status, reason, message.isEmpty() ? fallback : message));
      if (_touchConnectedStableMarker(accountId, status)) _markChanged(accountId);
      _notify();
    }
    co_return true;
  } catch (const std::exception &e) {
    if (!alive(token)) co_return false;
    const QString reason = exceptionText(e);
    _connectFailed(accountId, reason);
    co_return false;
  }
}

void ZazIzoVIProvider::_connectFailed(const QString &accountId, const QString &reason) {
  const std::optional<QString> before =
      _connectFailingReason.contains(accountId) ? std::optional(_connectFailingReason.value(accountId)) : std::nullopt;
  _connectFailingReason.insert(accountId, reason);
  if (before && *before != reason && !_connectFailingReason.values().contains(*before))
    _connectFailureLog.cleared(*before, QString());
  _connectFailureLog.failed(reason, reason,
                            QStringLiteral("TikTok DM connect 失败(账号 %1): %2").arg(accountId, reason));
}

void ZazIzoVIProvider::_connectWorked(const QString &accountId) {
  const auto it = _connectFailingReason.constFind(accountId);
  if (it == _connectFailingReason.cend()) return;
  const QString reason = it.value();
  _connectFailingReason.erase(it);
  if (!_connectFailingReason.values().contains(reason)) _connectFailureLog.cleared(reason, QString());
  const QString line = QStringLiteral("TikTok DM connect 恢复(账号 %1)").arg(accountId);
  _connectRecoveries.report(QStringLiteral("recovered"), line);
}

bool ZazIzoVIProvider::_touchConnectedStableMarker(const QString &accountId, const QString &status) {
  if (status == QLatin1String("connected") || status == QLatin1String("proxy_fallback_direct")) {
    const std::optional<qint64> before = connectedStableMarker(accountId);
    const qint64 now = _nowMs();
    _connectedStableMarkers.insert(accountId, now);
    // A view reads the marker only as "seen connected lately": renewing a recent one changes
    // nothing a screen shows.
    return !before || now - *before > dm_line::kStickyConnectedMs;
  }
  if (status == QLatin1String("need_refresh") || status == QLatin1String("refresh_failed") ||
      status == QLatin1String("connect_failed") || status == QLatin1String("disconnected") ||
      status == QLatin1String("offline"))
    return _connectedStableMarkers.remove(accountId);
  return false;
}

void ZazIzoVIProvider::_releaseServerAuthRefreshGuardIfTerminal(const QString &accountId, const QString &status) {
  if (dm_line::isConnectingLikeStatus(status)) return;
  _clearServerAuthRefreshGuard(accountId);
}

void ZazIzoVIProvider::_cancelGuardTimer(const QString &accountId) {
  const auto it = _refreshGuards.constFind(accountId);
  if (it == _refreshGuards.cend()) return;
  const bool first = !_refreshGuardOrder.empty() && _refreshGuardOrder.begin()->second == accountId;
  _refreshGuardOrder.erase({it->dueAt, it->seq});
  _refreshGuards.erase(it);
  if (first) _rearmRefreshGuardTimer();
}

void ZazIzoVIProvider::_armRefreshGuard(const QString &accountId, GuardKind kind, int ms) {
  _cancelGuardTimer(accountId);
  RefreshGuard guard{_clock.steadyMs() + ms, ++_refreshGuardSeq, kind};
  _refreshGuardOrder.emplace(std::make_pair(guard.dueAt, guard.seq), accountId);
  _refreshGuards.insert(accountId, guard);
  if (_refreshGuardOrder.begin()->second == accountId) _rearmRefreshGuardTimer();
}

void ZazIzoVIProvider::_rearmRefreshGuardTimer() {
  if (_refreshGuardOrder.empty()) {
    if (_refreshGuardTimer) _refreshGuardTimer->stop();
    return;
  }
  if (!_refreshGuardTimer) {
    _refreshGuardTimer = _clock.createTimer();
    _refreshGuardTimer->setSingleShot(true);
    QObject::connect(_refreshGuardTimer.get(), &Timer::timeout, this, [this] { _runDueRefreshGuards(); });
  }
  const qint64 wait = _refreshGuardOrder.begin()->first.first - _clock.steadyMs();
  _refreshGuardTimer->start(int(std::max<qint64>(0, wait)));
}

void ZazIzoVIProvider::_runDueRefreshGuards() {
  if (_disposed) return;
  const qint64 now = _clock.steadyMs();
  // Due ones in the order they fall due (equal times: the order they were armed in), each
  // gone from the guards before its action runs, as a guard's own timer would have been.
  while (!_refreshGuardOrder.empty() && _refreshGuardOrder.begin()->first.first <= now) {
    const QString accountId = _refreshGuardOrder.begin()->second;
    _refreshGuardOrder.erase(_refreshGuardOrder.begin());
    const GuardKind kind = _refreshGuards.take(accountId).kind;
    if (kind == GuardKind::serverAuth)
      _serverAuthGuardTimedOut(accountId);
    else
      _line1GuardTimedOut(accountId);
    if (_disposed) return;
  }
  _rearmRefreshGuardTimer();
}

void ZazIzoVIProvider::_clearServerAuthRefreshGuard(const QString &accountId) {
  _cancelGuardTimer(accountId);
  _removeRefreshing(accountId);
}

// ---------------------------------------------------------------------------------------
// View

dm_line::ViewInput ZazIzoVIProvider::_viewInputOf(const QString &accountId) const {
  const QString id = accountId.trimmed();
  dm_line::ViewInput in;
  in.accountId = id;
  auto entry = _connectionStatusByAccountId.constFind(id);
  in.entry = entry == _connectionStatusByAccountId.cend() ? nullptr : &*entry;
  in.snapshot = _findConnectableSnapshot(id);
  in.marker = connectedStableMarker(id);
  in.refreshing = _refreshingSet.contains(id);
  in.nowMs = _nowMs();
  return in;
}

std::optional<json::object> ZazIzoVIProvider::getConnectionStatusByAccountId(const QString &accountId) const {
  return dm_line::buildConnectionStatusView(_viewInputOf(accountId));
}

dm_line::ConnectionStatusFields ZazIzoVIProvider::connectionStatusFieldsOf(const QString &accountId) const {
  return dm_line::connectionStatusFields(_viewInputOf(accountId));
}

QVariantMap ZazIzoVIProvider::connectionStatus(const QString &accountId, int) const {
  const std::optional<json::object> view = getConnectionStatusByAccountId(accountId);
  if (!view) return {};
  return json::toVariant(*view).toMap();
}

QStringList ZazIzoVIProvider::refreshingAccountIds() const { return _refreshingAccountIds; }

bool ZazIzoVIProvider::allAccountsCommercialManaged() const { return _allCommercialManaged; }

void ZazIzoVIProvider::_ensureAccountAllowsDMOperation(const QString &accountId, const QString &operation) const {
  if (!_accountProvider) {
    throw AppException(tr("账号列表尚未初始化，暂时无法%1").arg(operation));
  }
  const std::optional<Account> account = _accountProvider->getAccountById(accountId);
  if (!account) {
    throw AppException(tr("账号信息不存在，无法%1").arg(operation));
  }
  if (dm_line::accountMayUseDm(account->status, account->isLoggedIn)) return;
  throw AppException(dm_line::buildBlockedDMOperationTip(account->status, account->isLoggedIn));
}
