// ZazIzoVIProvider: server-side credential refresh (operator and automatic), its 120 s
// guard, the refresh-needed report, and the operator's reconnect with their reconcile passes.
#include "core/providers/tiktok_dm_provider.h"
#include "core/services/api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/dm_line_rules.h"
#include "core/utils/logging.h"

// ---- operator actions -----------------------------------------------------------------------

QCoro::Task<void> ZazIzoVIProvider::refreshAccessKeyForAccount(QString accountId) {
  // An id that is empty after trimming throws AppException, and the permission check comes before
  // any state is touched. The real work is in _refreshAccessKeyInternal, which reports a failed
  // submission through the stored entry and does not throw it to this caller.
  const QString id = accountId.trimmed();
  if (id.isEmpty()) throw AppException(tr("账号 ID 不能为空"));
  _ensureAccountAllowsDMOperation(id, tr("刷新私信连接"));
  co_await _refreshAccessKeyInternal(id, tr("手动触发刷新"), true);
}

// Shows "connecting" at once, then submits the connection. An accepted submission is followed up
// by a detached reconcile pass, so the caller does not wait the 2.2 seconds or more which that
// pass takes. A rejected one ends in "connect_failed", unless the entry shows a credential state
// by then.
QCoro::Task<void> ZazIzoVIProvider::reconnectAccount(QString accountId) {
  const QString id = accountId.trimmed();
  if (id.isEmpty()) throw AppException(tr("账号 ID 不能为空"));
  _ensureAccountAllowsDMOperation(id, tr("重试连接"));
  const Token token = _token();
  _manuallyDisconnectedAccountIds.remove(id);
  // Must be read before the next line overwrites the entry with "connecting": the reconcile pass
  // falls back to this earlier entry if no newer status arrives.
  const std::optional<json::object> earlier = statusEntry(id);
  _storeEntry(id, _entry(id, QStringLiteral("connecting"), QStringLiteral("manual_reconnect"),
                         tr("正在重试连接 TikTok WebSocket")));
  _notify();
  const bool accepted = co_await _connectAccountSafely(id, true);
  // The provider can go away or change while the coroutine is suspended, so the token taken before
  // the first await is checked after each one, before members are used again.
  if (!alive(token)) co_return;
  if (accepted) {
    _startDetached(_scheduleReconnectStatusReconcile(id, earlier), "reconnectReconcile");
    co_return;
  }
  // Leaves a short time for a more exact status to arrive. If the entry then says need_refresh,
  // refreshing or credential_updated, it is kept, because a generic "connect_failed" would hide
  // what the account really needs.
  co_await _clock.sleep(250);
  if (!alive(token)) co_return;
  const QString status = _entryStatus(id);
  if (status != QLatin1String("need_refresh") && status != QLatin1String("refreshing") &&
      status != QLatin1String("credential_updated")) {
    _storeEntry(id, _entry(id, QStringLiteral("connect_failed"), QStringLiteral("manual_reconnect_submit_failed"),
                           tr("重试连接请求提交失败，请稍后重试")));
  }
  _notify();
}

void ZazIzoVIProvider::requestRefreshAccessKey(const QString &accountId) {
  // The lambda captures nothing and takes its data as parameters by value. Parameters are copied
  // into the coroutine frame, whereas captures would live in the local lambda object, which is
  // gone once this function returns. The QPointer is tested again in the handler because the
  // provider may have been destroyed during the await.
  auto run = [](QPointer<ZazIzoVIProvider> self, QString id) -> QCoro::Task<void> {
    try {
      if (self) co_await self->refreshAccessKeyForAccount(id);
    } catch (const AppException &e) {
      if (self) emit self->actionFailed(id, e.message());
    }
  };
  _startDetached(run(this, accountId), "refresh");
}

void ZazIzoVIProvider::requestReconnect(const QString &accountId) {
  // Same shape as in requestRefreshAccessKey: no captures, and the QPointer is checked before each
  // use. An AppException becomes an actionFailed signal, as no caller is waiting for the result.
  auto run = [](QPointer<ZazIzoVIProvider> self, QString id) -> QCoro::Task<void> {
    try {
      if (self) co_await self->reconnectAccount(id);
    } catch (const AppException &e) {
      if (self) emit self->actionFailed(id, e.message());
    }
  };
  _startDetached(run(this, accountId), "reconnect");
}

// ---- submitting a capture ------------------------------------------------------------------

QCoro::Task<void> ZazIzoVIProvider::_refreshAccessKeyInternal(QString accountId, QString triggerReason, bool manual) {
  if (_disposed || accountId.isEmpty()) co_return;
  const Token token = _token();
  _manuallyDisconnectedAccountIds.remove(accountId);
  const std::optional<json::object> earlier = statusEntry(accountId);
  // A second request for an account that is already refreshing stops here, before it can overwrite
  // the entry or submit another capture. The earlier entry is read above because the block below
  // replaces it.
  if (!_addRefreshing(accountId)) co_return;
  {
    json::object entry =
        _entry(accountId, QStringLiteral("refreshing"), triggerReason, tr("正在提交服务端授权采集任务"));
    entry["trigger_reason"] = json::str(triggerReason);
    _storeEntry(accountId, std::move(entry));
  }
  _notify();

  // The error text is carried out of the handler because C++ does not allow co_await inside a
  // catch block, and the failure path below has to await the report call.
  std::optional<QString> failure;
  try {
    const json::object reply = co_await _api.refreshZazIzoVIAuth(accountId, manual, triggerReason);
    if (!alive(token)) co_return;
    _lastError.reset();
    QString status =
        dm_line::hasValue(reply, "status") ? dm_line::lowerText(reply, "status") : QStringLiteral("refreshing");
    if (status.isEmpty()) status = QStringLiteral("refreshing");
    // The reply answers a capture submission, so "ready" or "pending" is stored as "queued_auth".
    // That is also one of the statuses _serverAuthGuardTimedOut turns into need_refresh; a stored
    // "ready" would be left standing after a timeout.
    if (status == QLatin1String("ready") || status == QLatin1String("pending")) status = QStringLiteral("queued_auth");
    json::object entry =
        _entry(accountId, status,
               dm_line::hasValue(reply, "reason") ? dm_line::rawText(json::find(reply, "reason")) : triggerReason,
               dm_line::hasValue(reply, "message") ? dm_line::rawText(json::find(reply, "message"))
                                                   : tr("服务端授权采集任务已提交"));
    entry["trigger_reason"] = json::str(triggerReason);
    // A paused capture waits for manual authorisation, so neither a reconcile row nor the timeout
    // guard is set up for it.
    if (status == QLatin1String("auth_paused")) {
      entry["manual_auth_required"] = true;
      _storeEntry(accountId, std::move(entry));
    } else {
      _storeEntry(accountId, std::move(entry));
      _scheduleCredentialStatusReconcile(accountId, earlier);
      _armServerAuthRefreshGuard(accountId);
    }
  } catch (const std::exception &e) {
    if (!alive(token)) co_return;
    failure = exceptionText(e);
  }

  if (failure) {
    const QString text = tr("提交服务端授权采集失败: %1").arg(*failure);
    _lastError = text;
    json::object entry = _entry(accountId, QStringLiteral("refresh_failed"), text,
                                tr("请检查服务端 Chromium、账号 Cookie、代理与网络环境"));
    entry["trigger_reason"] = json::str(triggerReason);
    _storeEntry(accountId, std::move(entry));

    auto last = _lastRefreshNeededReportAt.constFind(accountId);
    // Reports for one account are spaced by at least kRefreshNeededReportSpacingMs, counted from
    // the last successful one. The first failure has no stored time and is reported at once.
    if (last == _lastRefreshNeededReportAt.cend() || _nowMs() - *last >= kRefreshNeededReportSpacingMs) {
      std::optional<QString> reportFailure;
      try {
        co_await _api.markZazIzoVIRefreshNeeded(accountId, text);
      } catch (const std::exception &e) {
        reportFailure = exceptionText(e);
      }
      if (!alive(token)) co_return;
      if (reportFailure) {
        qCWarning(lcDmLine).noquote()
            << QStringLiteral("回传 refresh-needed 失败(账号 %1): %2").arg(accountId, *reportFailure);
      } else {
        // Stored only after success, so a failed report does not use up the interval and the next
        // failed refresh may try again.
        _lastRefreshNeededReportAt.insert(accountId, _nowMs());
      }
    }
  }

  // The status is read back from the stored entry, not remembered from above, so a change made
  // while the report was awaited is taken into account.
  _releaseServerAuthRefreshGuardIfTerminal(accountId, _entryStatus(accountId));
  _notify();
}

void ZazIzoVIProvider::_armServerAuthRefreshGuard(const QString &accountId) {
  _armRefreshGuard(accountId, GuardKind::serverAuth, kServerAuthGuardMs);
}

void ZazIzoVIProvider::_serverAuthGuardTimedOut(const QString &accountId) {
  // If the refreshing mark is already gone, the refresh ended some other way and the timeout has
  // nothing to do.
  if (!_removeRefreshing(accountId)) return;
  const QString status = _entryStatus(accountId);
  // Only an entry still in one of the capture states becomes need_refresh. Any other status means
  // the account has moved on, and it is kept; the sync below runs in both cases.
  if (status == QLatin1String("refreshing") || status == QLatin1String("queued_auth") ||
      status == QLatin1String("auth_refreshing")) {
    json::object entry = _entry(accountId, QStringLiteral("need_refresh"), QStringLiteral("server_auth_refresh_timeout"),
                                tr("服务端授权采集超时，请检查服务端日志"));
    entry["need_refresh"] = true;
    _storeEntry(accountId, std::move(entry));
  }
  _notify();
  _startDetached(_syncConnectableAndEnsureConnections(true), "guardSync");
}

// ---- reconcile passes ----------------------------------------------------------------------

ZazIzoVIProvider::ReconcileWaiters &ZazIzoVIProvider::_reconcileWaitSlot(int ms) {
  // Waits are keyed by their due time, so those that fall on the same millisecond share a slot:
  // 900 ms asked at 10000 and 500 ms asked at 10400 both land on 10900. The timer is re-armed only
  // when this slot is the earliest, since otherwise it is already set for an earlier one.
  const qint64 due = _clock.steadyMs() + ms;
  ReconcileWaiters &slot = _reconcileWaits[due];
  if (_reconcileWaits.begin()->first == due) _rearmReconcileWaitTimer();
  return slot;
}

QCoro::Task<void> ZazIzoVIProvider::_reconcileWait(int ms) {
  if (_disposed) co_return;
  std::shared_ptr<SharedDone> &passes = _reconcileWaitSlot(ms).passes;
  if (!passes) passes = std::make_shared<SharedDone>();
  // Holds its own reference across the await. The slot is moved out and erased when it falls due,
  // so the reference into it must not be used after suspension.
  const std::shared_ptr<SharedDone> waiting = passes;
  co_await SharedDone::wait(waiting);
}

// One single-shot timer serves all slots and is set for the earliest. It is created on first use
// and stopped when no slot is left.
void ZazIzoVIProvider::_rearmReconcileWaitTimer() {
  if (_reconcileWaits.empty()) {
    if (_reconcileWaitTimer) _reconcileWaitTimer->stop();
    return;
  }
  if (!_reconcileWaitTimer) {
    _reconcileWaitTimer = _clock.createTimer();
    _reconcileWaitTimer->setSingleShot(true);
    QObject::connect(_reconcileWaitTimer.get(), &Timer::timeout, this, [this] { _wakeDueReconcileWaits(); });
  }
  const qint64 wait = _reconcileWaits.begin()->first - _clock.steadyMs();
  // An overdue slot gives a negative wait, for example due 10900 at 10950 gives -50, which is
  // raised to 0 so that the timer fires as soon as possible.
  _reconcileWaitTimer->start(int(std::max<qint64>(0, wait)));
}

void ZazIzoVIProvider::_wakeDueReconcileWaits() {
  const qint64 now = _clock.steadyMs();
  // Taken out first: the woken passes resume later (queued) and may wait again, and the
  // capture rows go on to their syncs, which may end at once.
  std::vector<ReconcileWaiters> due;
  // Once disposed, every slot is taken whatever its due time, so no pass stays suspended for good;
  // each pass then decides through its own token check whether to go on.
  while (!_reconcileWaits.empty() && (_disposed || _reconcileWaits.begin()->first <= now)) {
    due.push_back(std::move(_reconcileWaits.begin()->second));
    _reconcileWaits.erase(_reconcileWaits.begin());
  }
  if (!_disposed) _rearmReconcileWaitTimer();
  for (ReconcileWaiters &waiters : due) {
    if (waiters.passes) waiters.passes->complete(true);
    // A released holder's capture rows end here.
    if (_disposed) continue;
    bool askSync = false;
    for (CredentialReconcile &row : waiters.rows) {
      // A capture row first comes due unsynced and is handed to the next sync. When it comes due
      // again marked as synced, it is finished only if its entry still looks like connecting. The
      // sync is asked for once per slot, however many rows need it.
      if (!row.synced) {
        // Goes with the waiting reconcile sync (the one asked for next, made if none).
        _waitingReconcileSyncRows.push_back(std::move(row));
        askSync = true;
      } else if (dm_line::isConnectingLikeStatus(_entryStatus(row.accountId))) {
        _startDetached(_finishCredentialStatusReconcile(std::move(row.accountId), std::move(row.earlier)),
                       "credentialReconcile");
      }
    }
    if (askSync) _askReconcileSync();
  }
}

void ZazIzoVIProvider::_scheduleCredentialStatusReconcile(const QString &accountId,
                                                          std::optional<json::object> earlier) {
  if (_disposed) return;
  // The row starts with synced false, so its first wake leads to a sync and not straight to the
  // finishing step.
  _reconcileWaitSlot(kCredentialReconcileWaitMs).rows.push_back({accountId, std::move(earlier), false});
}

QCoro::Task<void> ZazIzoVIProvider::_finishCredentialStatusReconcile(QString accountId,
                                                                    std::optional<json::object> earlier) {
  const Token token = _token();
  co_await _reconcileSync();
  if (!alive(token)) co_return;
  // The sync may have settled the status, or a new refresh may have begun and now owns the entry.
  // In either case this older pass must not write over it.
  if (!dm_line::isConnectingLikeStatus(_entryStatus(accountId)) || isRefreshing(accountId)) co_return;
  const json::object *snapshot = _findConnectableSnapshot(accountId);
  const QString snapshotStatus = snapshot ? dm_line::resolveConnectableStatus(*snapshot, _nowMs()) : QString();
  // Only a decided snapshot status is stored. A missing snapshot, a connecting-like status,
  // "ready" or "pending" goes to the fallback: with a snapshot of "ready" and an earlier entry of
  // "connected", the account returns to "connected".
  if (!snapshotStatus.isEmpty() && !dm_line::isConnectingLikeStatus(snapshotStatus) &&
      snapshotStatus != QLatin1String("ready") && snapshotStatus != QLatin1String("pending")) {
    json::object entry = _entry(accountId, snapshotStatus, dm_line::failureReasonOf(*snapshot),
                                QStringLiteral("connectable_reconcile_after_refresh"));
    const json::value *raw = json::find(*snapshot, "need_refresh");
    // A snapshot without the field stores null, which keeps "not given" distinct from false.
    entry["need_refresh"] = raw ? *raw : json::value(nullptr);
    _storeEntry(accountId, std::move(entry));
  } else {
    _storeEntry(accountId, _buildCredentialReconnectFallbackStatus(accountId, earlier));
  }
  _notify();
}

// Restores the earlier entry only if it was a working connection, with its own reason where it had
// one. Any other earlier status, or none, gives "ready".
json::object ZazIzoVIProvider::_buildCredentialReconnectFallbackStatus(
    const QString &accountId, const std::optional<json::object> &earlier) const {
  const QString earlierStatus = earlier ? dm_line::lowerText(*earlier, "status") : QString();
  if (earlierStatus == QLatin1String("connected") || earlierStatus == QLatin1String("proxy_fallback_direct")) {
    return _entry(accountId, earlierStatus,
                  dm_line::hasValue(*earlier, "reason") ? dm_line::rawText(json::find(*earlier, "reason"))
                                                        : QStringLiteral("status_reconciled_after_refresh"),
                  tr("连接状态回流延迟，已回退到最近可用状态"));
  }
  return _entry(accountId, QStringLiteral("ready"), QStringLiteral("connect_status_pending_after_refresh"),
                tr("连接任务已提交，若长时间无状态可手动重试连接"));
}

// Both status and reason must match, so a "connecting" entry with another cause does not count as
// this reconnect. A null entry gives false.
bool ZazIzoVIProvider::_isManualReconnectConnectingState(const json::object *entry) const {
  return entry && dm_line::lowerText(*entry, "status") == QLatin1String("connecting") &&
         dm_line::lowerText(*entry, "reason") == QLatin1String("manual_reconnect");
}

QCoro::Task<void> ZazIzoVIProvider::_scheduleReconnectStatusReconcile(QString accountId,
                                                                      std::optional<json::object> earlier) {
  const Token token = _token();
  // Looks the entry up afresh on each call, since the syncs in between may replace it. The
  // captured accountId is a coroutine parameter, so it lives in the frame across the awaits.
  const auto inProgress = [this, &accountId] {
    auto it = _connectionStatusByAccountId.constFind(accountId);
    return _isManualReconnectConnectingState(it == _connectionStatusByAccountId.cend() ? nullptr : &*it);
  };
  co_await _reconcileWait(900);
  if (!alive(token)) co_return;
  co_await _reconcileSync();
  if (!alive(token)) co_return;
  co_await _reconcileWait(1300);
  if (!alive(token)) co_return;
  // Skips the second sync if the entry has already left the manual reconnect state. The fallback
  // is stored only if that state also survives the second sync.
  if (!inProgress()) co_return;
  co_await _reconcileSync();
  if (!alive(token)) co_return;
  if (!inProgress()) co_return;
  _storeEntry(accountId, _buildReconnectFallbackStatus(accountId, earlier));
  _notify();
}

json::object ZazIzoVIProvider::_buildReconnectFallbackStatus(const QString &accountId,
                                                             const std::optional<json::object> &earlier) const {
  const QString earlierStatus = earlier ? dm_line::lowerText(*earlier, "status") : QString();
  // Unlike the credential fallback, this one excludes statuses instead of listing accepted ones.
  // An earlier "connected" comes back with its reason, while an earlier "connect_failed" would
  // show an outdated failure after an accepted submission and so becomes "ready".
  if (!earlierStatus.isEmpty() && earlierStatus != QLatin1String("connecting") &&
      earlierStatus != QLatin1String("connect_failed") && earlierStatus != QLatin1String("refresh_failed") &&
      earlierStatus != QLatin1String("need_refresh")) {
    return _entry(accountId, earlierStatus,
                  dm_line::hasValue(*earlier, "reason") ? dm_line::rawText(json::find(*earlier, "reason"))
                                                        : QStringLiteral("manual_reconnect_reconciled"),
                  tr("连接状态回流延迟，已回退到最近可用状态"));
  }
  return _entry(accountId, QStringLiteral("ready"), QStringLiteral("manual_reconnect_submitted"),
                tr("连接任务已提交，等待服务端状态回传"));
}
