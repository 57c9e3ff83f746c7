// ZazIzoVIProvider: the realtime events that report DM line changes.
#include "core/models/connection_state.h"
#include "core/providers/tiktok_dm_provider.h"
#include "core/services/websocket_service.h"
#include "core/utils/dm_line_rules.h"
#include "core/utils/logging.h"

namespace {
// Binding and unbinding both use these constants, so the event type a handler is registered under
// is the same one it is removed under.
const QString kAccessKeyRequired = QStringLiteral("tiktok_dm_access_key_required");
const QString kConnectionStatus = QStringLiteral("tiktok_dm_connection_status");
const QString kRefreshProgress = QStringLiteral("dm_connection_refresh_progress");
const QString kUnbind = QStringLiteral("cs_account_unbind");
const QString kBindingsChanged = QStringLiteral("cs_account_bindings_changed");
const QString kChannelState = QStringLiteral("connection_state_changed");

// A null pointer or a value that is not an object gives one shared empty object, so callers can
// chain lookups without checking each step. The result refers into the value passed in and must
// not outlive it.
const json::object &asMap(const json::value *v) {
  static const json::object empty;
  if (v)
    if (const json::object *o = v->if_object()) return *o;
  return empty;
}

// Numbers count as true only when they equal 1, so 2 is false. Text is trimmed and compared
// without regard to case, so " Yes " is true. An absent value, null, an array or an object is
// false.
bool isTruthy(const json::value *v) {
  if (!v) return false;
  if (v->is_bool()) return v->get_bool();
  if (v->is_int64()) return v->get_int64() == 1;
  if (v->is_uint64()) return v->get_uint64() == 1;
  if (v->is_double()) return v->get_double() == 1.0;
  if (v->is_string()) {
    const QString t = json::toQString(v->get_string()).trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes");
  }
  return false;
}

// A case-sensitive substring search, so callers pass text already in lower case. A needle also
// matches inside a longer word: "401" is found in "error4012".
bool containsAnyOf(const QString &text, const QStringList &needles) {
  for (const QString &n : needles)
    if (text.contains(n)) return true;
  return false;
}

}  // namespace

// The flag turns a repeated call into a no-op, so the handlers are not registered a second time.
void ZazIzoVIProvider::_bindWebSocketListeners() {
  if (_webSocketListenersBound) return;
  _webSocket.on(kAccessKeyRequired, this, &ZazIzoVIProvider::_handleAccessKeyRequiredEvent);
  _webSocket.on(kConnectionStatus, this, &ZazIzoVIProvider::_handleConnectionStatusEvent);
  _webSocket.on(kRefreshProgress, this, &ZazIzoVIProvider::_handleRefreshProgressEvent);
  _webSocket.on(kUnbind, this, &ZazIzoVIProvider::_handleCSAccountUnbindEvent);
  _webSocket.on(kBindingsChanged, this, &ZazIzoVIProvider::_handleCSAccountBindingsChangedEvent);
  _webSocket.on(kChannelState, this, &ZazIzoVIProvider::_handleWebSocketConnectionStateChanged);
  _webSocketListenersBound = true;
}

// This list must mirror the one in _bindWebSocketListeners: the flag is cleared at the end, so a
// handler missing here would stay registered while the holder counts as unbound.
void ZazIzoVIProvider::_unbindWebSocketListeners() {
  if (!_webSocketListenersBound) return;
  _webSocket.off(kAccessKeyRequired, this, &ZazIzoVIProvider::_handleAccessKeyRequiredEvent);
  _webSocket.off(kConnectionStatus, this, &ZazIzoVIProvider::_handleConnectionStatusEvent);
  _webSocket.off(kRefreshProgress, this, &ZazIzoVIProvider::_handleRefreshProgressEvent);
  _webSocket.off(kUnbind, this, &ZazIzoVIProvider::_handleCSAccountUnbindEvent);
  _webSocket.off(kBindingsChanged, this, &ZazIzoVIProvider::_handleCSAccountBindingsChangedEvent);
  _webSocket.off(kChannelState, this, &ZazIzoVIProvider::_handleWebSocketConnectionStateChanged);
  _webSocketListenersBound = false;
}

// Events arrive flat or wrapped. A root that has its own account_id wins; otherwise a non-empty
// "payload" object is taken, so {"payload":{"account_id":"7"}} yields the inner map. With neither,
// the root comes back as it is, possibly empty, and callers must still check the id.
json::object ZazIzoVIProvider::extractEventPayload(const WSMessage &message) {
  const json::object &root = asMap(&message.payload);
  if (!root.empty() && dm_line::hasValue(root, "account_id")) return root;
  const json::object &inner = asMap(json::find(root, "payload"));
  if (!inner.empty()) return inner;
  return root;
}

// ---- channel reconnected ----------------------------------------------------------------

void ZazIzoVIProvider::_handleWebSocketConnectionStateChanged(const WSMessage &message) {
  // The state may carry a qualifier, as in "connectionstate.connected". The dot in the suffix test
  // matters: without it "disconnected" would pass as connected too.
  const QString state = dm_line::trimmedText(asMap(&message.payload), "newState").toLower();
  if (state == QLatin1String("connected") || state.endsWith(QLatin1String(".connected")))
    _scheduleSyncConnectable(true);
}

// ---- line status ------------------------------------------------------------------------

void ZazIzoVIProvider::_handleConnectionStatusEvent(const WSMessage &message) {
  const json::object payload = extractEventPayload(message);
  const QString accountId = dm_line::normalizeAccountId(json::find(payload, "account_id"));
  if (accountId.isEmpty()) return;
  // Counted before the two kinds of line part ways, so either kind of event outdates a connect
  // answer that was still on its way.
  ++_lineEventsById[accountId];

  const bool line1 = dm_line::lowerText(payload, "provider") == QLatin1String("commercial") ||
                     (dm_line::hasValue(payload, "runtime_state") && dm_line::hasValue(payload, "desired_state"));
  if (line1) {
    QString credential = dm_line::trimmedText(payload, "credential_state");
    // A missing credential state becomes "unknown", which is not among the states that ask for a
    // refresh, so an event that says nothing about the credential does not raise need_refresh.
    if (!dm_line::hasValue(payload, "credential_state")) credential = QStringLiteral("unknown");
    const bool needRefresh = credential == QLatin1String("need_refresh") || credential == QLatin1String("expired") ||
                             credential == QLatin1String("error") || credential == QLatin1String("missing");
    const QString runtimeState = dm_line::hasValue(payload, "runtime_state")
                                     ? dm_line::lowerText(payload, "runtime_state")
                                     : QStringLiteral("unknown");
    // Built from nothing rather than from the stored entry, so values of an earlier event that
    // this one lacks do not linger. _handleRefreshProgressEvent does the opposite and patches the
    // stored entry.
    json::object entry;
    entry["account_id"] = json::str(accountId);
    entry["status"] = "managed_by_commercial";
    entry["reason"] = "commercial";
    entry["message"] = json::str(dm_line::rawText(json::find(payload, "message")));
    entry["timestamp"] = json::str(
        dm_line::hasValue(payload, "occurred_at") ? dm_line::rawText(json::find(payload, "occurred_at")) : _nowIso());
    entry["need_refresh"] = needRefresh;
    entry["dm_provider"] = "commercial";
    entry["managed_by_commercial"] = true;
    entry["line1_runtime_state"] = json::str(runtimeState);
    entry["line1_desired_state"] =
        json::str(dm_line::hasValue(payload, "desired_state") ? dm_line::rawText(json::find(payload, "desired_state"))
                                                              : QStringLiteral("stopped"));
    entry["line1_credential_state"] = json::str(credential);
    entry["line1_last_error"] = json::str(dm_line::rawText(json::find(payload, "last_error")));
    entry["line1_last_reason"] = json::str(dm_line::rawText(json::find(payload, "last_reason")));
    const json::value *count = json::find(payload, "connection_count");
    // The count may come as any JSON number type and is stored as a signed integer. Fractions are
    // cut off (2.9 becomes 2), and an absent or non-numeric count stays 0.
    qint64 connectionCount = 0;
    if (count && count->is_int64()) connectionCount = count->get_int64();
    if (count && count->is_uint64()) connectionCount = qint64(count->get_uint64());
    if (count && count->is_double()) connectionCount = qint64(count->get_double());
    entry["line1_connection_count"] = connectionCount;
    if (const json::value *v = json::find(payload, "last_event_at")) entry["line1_last_event_at"] = *v;
    if (const json::value *v = json::find(payload, "connected_at")) entry["line1_connected_at"] = *v;
    _storeEntry(accountId, std::move(entry));
    _notify();
    // These two states are transitional, so the line is looked at again after the delay in case no
    // further event reports how it ended.
    if (runtimeState == QLatin1String("connecting") || runtimeState == QLatin1String("reconnecting"))
      _requestEventStatusReconcile(accountId);
    return;
  }

  const QString status = dm_line::normalizeIncomingConnectionStatus(payload);
  json::object entry;
  entry["account_id"] = json::str(accountId);
  entry["status"] = json::str(status);
  entry["reason"] = json::str(dm_line::rawText(json::find(payload, "reason")));
  entry["message"] = json::str(dm_line::rawText(json::find(payload, "message")));
  entry["timestamp"] = json::str(
      dm_line::hasValue(payload, "timestamp") ? dm_line::rawText(json::find(payload, "timestamp")) : _nowIso());
  // The event itself is not asked for the connection mode; it comes from the account's snapshot.
  // An account without a snapshot is sanitized with an empty mode.
  const json::object *snapshot = _findConnectableSnapshot(accountId);
  const QString mode = snapshot ? dm_line::lowerText(*snapshot, "connection_mode") : QString();
  json::object stored = dm_line::sanitizeProxyWarningPayload(entry, mode);
  // Read from the sanitized entry, whose reason may differ from the event's, and before the next
  // line moves that entry away.
  const QString storedReason = dm_line::lowerText(stored, "reason");
  _storeEntry(accountId, std::move(stored));

  // Only a disconnect with the reason manual_disconnect sets the mark. A disconnect for another
  // reason leaves an existing mark alone, and any other status clears it. While the mark is set,
  // _handleAccessKeyRequiredEvent ignores the account.
  if (status == QLatin1String("disconnected")) {
    if (storedReason == QLatin1String("manual_disconnect")) _manuallyDisconnectedAccountIds.insert(accountId);
  } else {
    _manuallyDisconnectedAccountIds.remove(accountId);
  }
  _releaseServerAuthRefreshGuardIfTerminal(accountId, status);
  // The marker can alter the account's view on its own, so the account has to be marked before
  // _notify sends out the gathered changes.
  if (_touchConnectedStableMarker(accountId, status)) _markChanged(accountId);
  _notify();
  if (dm_line::isConnectingLikeStatus(status)) _requestEventStatusReconcile(accountId);
}

// ---- Line 1 refresh progress -------------------------------------------------------------

void ZazIzoVIProvider::_armLine1Guard(const QString &accountId) {
  if (_refreshGuards.contains(accountId)) return;  // an existing guard (either kind) keeps running
  _armRefreshGuard(accountId, GuardKind::line1, kLine1GuardMs);
}

// Does nothing unless the account is still in the refreshing set, so a refresh that has already
// ended is not overwritten with a timeout. The failure is written over a copy of the stored entry,
// which keeps the fields not named here, such as the connection count.
void ZazIzoVIProvider::_line1GuardTimedOut(const QString &accountId) {
  if (!_removeRefreshing(accountId)) return;
  json::object entry = statusEntry(accountId).value_or(json::object{});
  entry["account_id"] = json::str(accountId);
  entry["status"] = "need_refresh";
  entry["reason"] = "line1_refresh_timeout";
  entry["message"] = json::str(tr("线路1刷新授权超时"));
  entry["timestamp"] = json::str(_nowIso());
  entry["need_refresh"] = true;
  entry["dm_provider"] = "commercial";
  entry["managed_by_commercial"] = true;
  entry["line1_credential_state"] = "need_refresh";
  entry["line1_runtime_state"] = "failed";
  entry["line1_last_error"] = json::str(tr("刷新授权超时，请重试"));
  _storeEntry(accountId, std::move(entry));
  _notify();
}

void ZazIzoVIProvider::_handleRefreshProgressEvent(const WSMessage &message) {
  const json::object payload = extractEventPayload(message);
  const QString accountId = dm_line::normalizeAccountId(json::find(payload, "account_id"));
  if (accountId.isEmpty()) return;
  const QString progress = dm_line::lowerText(payload, "status");
  QString eventText = dm_line::rawText(json::find(payload, "message"));
  // The error text stands in only when the event has no message value; each branch supplies its
  // own wording if both turn out empty.
  if (!dm_line::hasValue(payload, "message")) eventText = dm_line::rawText(json::find(payload, "error"));
  const QString eventTime =
      dm_line::hasValue(payload, "finished_at") ? dm_line::rawText(json::find(payload, "finished_at")) : _nowIso();
  json::object entry = statusEntry(accountId).value_or(json::object{});
  const auto common = [&](const char *status, const char *reason, const QString &text, bool needRefresh) {
    entry["account_id"] = json::str(accountId);
    entry["status"] = status;
    entry["reason"] = reason;
    entry["message"] = json::str(text);
    entry["timestamp"] = json::str(eventTime);
    entry["need_refresh"] = needRefresh;
    entry["dm_provider"] = "commercial";
    entry["managed_by_commercial"] = true;
  };

  if (progress == QLatin1String("queued") || progress == QLatin1String("running")) {
    _addRefreshing(accountId);
    common("refreshing", "line1_refresh", eventText.isEmpty() ? tr("线路1正在刷新授权") : eventText, false);
    entry["line1_credential_state"] = "refreshing";
    _storeEntry(accountId, std::move(entry));
    // The guard is what takes the account out of the refreshing set if no succeeded or failed
    // event ever arrives.
    _armLine1Guard(accountId);
    _notify();
  } else if (progress == QLatin1String("succeeded")) {
    // A guard left behind would block the next one, since _armLine1Guard keeps an existing guard.
    // Armed at 0 s with success at 100 s, it would time out a new refresh begun at 200 s after
    // only 100 s.
    _cancelGuardTimer(accountId);
    _removeRefreshing(accountId);
    common("connecting", "line1_refresh_succeeded", eventText.isEmpty() ? tr("授权已刷新，正在重连线路1") : eventText,
           false);
    entry["line1_credential_state"] = "ok";
    entry["line1_runtime_state"] = "connecting";
    // The entry began as a copy of the stored one, so an earlier failure's texts have to be
    // blanked explicitly or they would show beside the new state.
    entry["line1_last_error"] = "";
    entry["line1_last_reason"] = "";
    _storeEntry(accountId, std::move(entry));
    _notify();
    // "connecting" is assumed from the successful refresh, not reported by the line, so a
    // reconcile checks it against a fresh snapshot.
    _requestEventStatusReconcile(accountId);
  } else if (progress == QLatin1String("failed")) {
    _cancelGuardTimer(accountId);
    _removeRefreshing(accountId);
    common("need_refresh", "line1_refresh_failed", eventText.isEmpty() ? tr("线路1刷新授权失败") : eventText, true);
    entry["line1_credential_state"] = "need_refresh";
    entry["line1_runtime_state"] = "failed";
    // Holds the event's own text, which may be empty, whereas the message above falls back to a
    // general wording.
    entry["line1_last_error"] = json::str(eventText);
    _storeEntry(accountId, std::move(entry));
    _notify();
  }
}

// ---- event reconcile ------------------------------------------------------------------------

void ZazIzoVIProvider::_requestEventStatusReconcile(const QString &accountId) {
  if (_disposed || _eventReconcilePending.contains(accountId)) return;
  _eventReconcilePending.insert(accountId);
  // Appending keeps the queue sorted only because every wait has the same length. With differing
  // delays, _startDueEventReconciles, which looks at the front alone, would miss entries that are
  // due.
  _eventReconcileQueue.emplace_back(_clock.steadyMs() + kEventReconcileDelayMs, accountId);
  if (!_eventReconcileTimer) {
    _eventReconcileTimer = _clock.createTimer();
    _eventReconcileTimer->setSingleShot(true);
    QObject::connect(_eventReconcileTimer.get(), &Timer::timeout, this, [this] { _startDueEventReconciles(); });
  }
  // A running timer needs no restart: the new entry is the last to fall due, and the wake for the
  // earlier ones sets the timer again for whatever remains.
  if (!_eventReconcileTimer->isActive()) _eventReconcileTimer->start(kEventReconcileDelayMs);
}

void ZazIzoVIProvider::_startDueEventReconciles() {
  if (_disposed) return;
  const qint64 now = _clock.steadyMs();
  // Each one's wait ends in the order they were asked for, as their own timers would.
  while (!_eventReconcileQueue.empty() && _eventReconcileQueue.front().first <= now) {
    // The id is taken out and the entry removed before the pass starts, because a pass runs at
    // once up to its first suspension and may itself change the holder's state.
    const QString accountId = std::move(_eventReconcileQueue.front().second);
    _eventReconcileQueue.pop_front();
    // The pass's first step, without making the pass: the lines of a sign-in's jobs have
    // mostly settled by their own events when their reconciles fall due, thousands at once.
    if (!dm_line::isConnectingLikeStatus(_entryStatus(accountId))) {
      // No pass is made here, so the pending mark has to be removed by hand; left in place, it
      // would block every later reconcile of this account.
      _eventReconcilePending.remove(accountId);
      continue;
    }
    _startDetached(_runEventStatusReconcile(accountId), "eventReconcile");
    // The pass just started has already run in part and may have led to the holder's disposal,
    // after which the queue and the timer must be left alone.
    if (_disposed) return;
  }
  // If the next entry is due in 5 ms the timer is set to 40 ms, and the entries falling due
  // meanwhile are handled in that one wake; if it is due in 700 ms, it is set to 700 ms.
  if (!_eventReconcileQueue.empty())
    _eventReconcileTimer->start(
        int(std::max<qint64>(kEventReconcileWakeSpacingMs, _eventReconcileQueue.front().first - now)));
}

// Fetches fresh snapshots and, if the line still looks connecting, replaces its entry with what
// the snapshot says. The id is taken by value because the pass outlives the caller's string.
QCoro::Task<void> ZazIzoVIProvider::_runEventStatusReconcile(QString accountId) {
  const Token token = _token();
  if (!alive(token)) co_return;
  // Removed before the sync is awaited, so that an event arriving during the sync can ask for
  // another reconcile.
  _eventReconcilePending.remove(accountId);
  if (!dm_line::isConnectingLikeStatus(_entryStatus(accountId))) co_return;
  co_await _syncConnectableAndEnsureConnections(true);
  // The holder may have been disposed or destroyed during the wait, so the token is checked before
  // any member is touched. The status is then read again, since the sync or an event may have
  // settled the line.
  if (!alive(token)) co_return;
  if (!dm_line::isConnectingLikeStatus(_entryStatus(accountId))) co_return;
  // Looked up only after the wait: the pointer leads into the snapshot list, which a sync or an
  // unbind can change.
  const json::object *snapshot = _findConnectableSnapshot(accountId);
  const QString snapshotStatus = snapshot ? dm_line::resolveConnectableStatus(*snapshot, _nowMs()) : QString();
  // An empty status covers the case of no snapshot, which is what makes dereferencing the snapshot
  // below valid. A snapshot that is itself connecting, ready or pending does not tell how the
  // attempt ended, so the entry stays.
  if (snapshotStatus.isEmpty() || dm_line::isConnectingLikeStatus(snapshotStatus) ||
      snapshotStatus == QLatin1String("ready") || snapshotStatus == QLatin1String("pending"))
    co_return;
  json::object entry = _entry(accountId, snapshotStatus, dm_line::failureReasonOf(*snapshot),
                              QStringLiteral("connectable_snapshot_reconciled_after_event"));
  const json::value *raw = json::find(*snapshot, "need_refresh");
  // A snapshot without need_refresh gives an explicit null rather than false, keeping "not known"
  // apart from "not needed".
  entry["need_refresh"] = raw ? *raw : json::value(nullptr);
  _storeEntry(accountId, std::move(entry));
  _notify();
}

// ---- access-key request ---------------------------------------------------------------------

bool ZazIzoVIProvider::isStrongAccessKeyRefreshRequest(const json::object &payload, const QString &reason) {
  // The checks run from explicit to vague, and the first that decides ends the search: flags, then
  // the status, then a numeric code, then words in the texts.
  if (isTruthy(json::find(payload, "need_refresh")) || isTruthy(json::find(payload, "force_refresh")) ||
      isTruthy(json::find(payload, "strong_refresh_signal")))
    return true;
  static const QStringList strongStatuses{QStringLiteral("need_refresh"), QStringLiteral("auth_failed"),
                                          QStringLiteral("token_invalid"), QStringLiteral("token_expired"),
                                          QStringLiteral("refresh_failed")};
  if (strongStatuses.contains(dm_line::lowerText(payload, "status"))) return true;
  for (std::string_view key :
       {std::string_view("http_status"), std::string_view("status_code"), std::string_view("code")}) {
    // Only the first key that has a value is judged. With http_status 200 and code 401 the loop
    // stops at 200, and the decision passes to the texts.
    if (!dm_line::hasValue(payload, key)) continue;
    const QString code = dm_line::lowerText(payload, key);
    if (code == QLatin1String("401") || code == QLatin1String("403")) return true;
    break;
  }
  QStringList parts;
  for (std::string_view key : {std::string_view("reason"), std::string_view("message"), std::string_view("error"),
                               std::string_view("error_msg"), std::string_view("failure_reason"),
                               std::string_view("server_event_source"), std::string_view("source")}) {
    const QString t = dm_line::lowerText(payload, key);
    if (!t.isEmpty()) parts << t;
  }
  const QString joined = parts.join(QLatin1Char(' '));
  static const QStringList strongWords{
      QStringLiteral("401"),          QStringLiteral("403"),      QStringLiteral("鉴权"),    QStringLiteral("过期"),
      QStringLiteral("失效"),         QStringLiteral("无效"),     QStringLiteral("invalid"), QStringLiteral("expired"),
      QStringLiteral("unauthorized"), QStringLiteral("forbidden")};
  static const QStringList credentialWords{QStringLiteral("refresh"),    QStringLiteral("access_key"),
                                           QStringLiteral("access key"), QStringLiteral("token"),
                                           QStringLiteral("credential"), QStringLiteral("cookie")};
  // Any text in the payload decides alone, and the reason argument is not consulted. Here a
  // credential word suffices, so "please update cookie" is strong although it mentions no failure.
  if (!joined.isEmpty()) return containsAnyOf(joined, strongWords) || containsAnyOf(joined, credentialWords);
  // Reached only when the payload holds no text, so the reason may be the caller's general
  // fallback. That wording names access_key, so the credential words are not tried on it;
  // otherwise every bare event would count as strong.
  const QString r = reason.trimmed().toLower();
  if (r == QStringLiteral("服务端要求刷新 access_key") || r == QStringLiteral("服务端要求刷新 access key"))
    return false;
  return containsAnyOf(r, strongWords);
}

void ZazIzoVIProvider::_handleAccessKeyRequiredEvent(const WSMessage &message) {
  const json::object payload = extractEventPayload(message);
  const QString accountId = dm_line::normalizeAccountId(json::find(payload, "account_id"));
  if (accountId.isEmpty()) return;
  const QString reason = dm_line::hasValue(payload, "reason") ? dm_line::rawText(json::find(payload, "reason"))
                                                              : tr("服务端要求刷新 access_key");
  // A line the operator disconnected is left alone, even when the request is a strong one.
  if (_manuallyDisconnectedAccountIds.contains(accountId)) return;
  const QString current = _entryStatus(accountId);
  const bool strong = isStrongAccessKeyRefreshRequest(payload, reason);
  const std::optional<qint64> marker = connectedStableMarker(accountId);
  // With a limit of 45 s, a weak request is ignored for a connected line whose marker is 30 s old
  // and accepted when it is 50 s old. A strong request goes through in both cases.
  const bool recentlyStable = marker && _nowMs() - *marker < kAccessKeyStableMs;
  if (isRefreshing(accountId)) return;
  if (dm_line::isConnectedLikeStatus(current) && recentlyStable && !strong) return;
  json::object entry = _entry(accountId, QStringLiteral("need_refresh"), reason, tr("收到刷新凭证事件"));
  entry["force_refresh"] = strong;
  entry["strong_refresh_signal"] = strong;
  // Stored and announced before the refresh is queued, so screens can show need_refresh even while
  // the job waits for a free place.
  _storeEntry(accountId, std::move(entry));
  _notify();
  _enqueue(_autoRefreshes, accountId, reason);
}

// ---- bindings ------------------------------------------------------------------------------

void ZazIzoVIProvider::_handleCSAccountBindingsChangedEvent(const WSMessage &message) {
  const json::object &root = asMap(&message.payload);
  // Other binding changes are ignored here; only an unbind clears runtime state.
  if (dm_line::lowerText(root, "source_event") != QLatin1String("cs_account_unbind")) return;
  WSMessage forwarded;
  forwarded.type = message.type;
  forwarded.timestamp = message.timestamp;
  forwarded.id = message.id;
  // The envelope is removed here so that the unbind handler receives the same kind of payload as
  // from a direct event. Without an inner object the whole root is passed on.
  const json::object &inner = asMap(json::find(root, "payload"));
  forwarded.payload = inner.empty() ? root : inner;
  _handleCSAccountUnbindEvent(forwarded);
}

// Gathers ids from the payload itself and from its "data" and "payload" objects, one level deep.
// The set merges an id named in several places, and blank ids are left out.
QSet<QString> ZazIzoVIProvider::extractBindingAccountIds(const json::object &payload) {
  QSet<QString> ids;
  const auto add = [&](const json::value *v) {
    const QString id = dm_line::normalizeAccountId(v);
    if (!id.isEmpty()) ids.insert(id);
  };
  const auto addList = [&](const json::value *v) {
    if (!v) return;
    if (const json::array *list = v->if_array()) {
      for (const json::value &item : *list) add(&item);
      return;
    }
    if (const auto *s = v->if_string()) {
      const QString text = json::toQString(*s).trimmed();
      if (text.isEmpty()) return;
      // A list may arrive as text. "[\"1\",\"2\"]" is parsed into two ids, while "123" parses to a
      // number, not an array, and is taken whole as one id.
      const std::optional<json::value> parsed = json::tryParse(text.toUtf8());
      if (parsed && parsed->is_array()) {
        for (const json::value &item : parsed->get_array()) add(&item);
      } else {
        ids.insert(text);
      }
    }
  };
  const auto collect = [&](const json::object &map) {
    add(json::find(map, "tiktok_account_id"));
    addList(json::find(map, "tiktok_account_ids"));
    addList(json::find(map, "account_ids"));
  };
  collect(payload);
  const json::object &data = asMap(json::find(payload, "data"));
  if (!data.empty()) collect(data);
  const json::object &inner = asMap(json::find(payload, "payload"));
  if (!inner.empty()) collect(inner);
  return ids;
}

void ZazIzoVIProvider::_handleCSAccountUnbindEvent(const WSMessage &message) {
  const json::object payload = extractEventPayload(message);
  // A notice goes out only if something was removed, so an unbind of accounts unknown here causes
  // no refresh of the screens.
  if (_clearAccountRuntimeState(extractBindingAccountIds(payload))) _notify();
}

// Forgets what this holder keeps about the given accounts, and returns whether anything counted as
// changed. It does not notify; that is left to the caller.
bool ZazIzoVIProvider::_clearAccountRuntimeState(const QSet<QString> &accountIds) {
  QSet<QString> ids;
  for (const QString &id : accountIds) {
    const QString t = id.trimmed();
    if (!t.isEmpty()) ids.insert(t);
  }
  if (ids.isEmpty()) return false;
  bool changed = false;
  const qsizetype before = _connectableAccounts.size();
  _connectableAccounts.removeIf(
      [&](const json::object &s) { return ids.contains(dm_line::normalizeAccountId(json::find(s, "account_id"))); });
  if (_connectableAccounts.size() != before) {
    changed = true;
    // Removing snapshots shifts the positions of those behind them, so the id index must be
    // rebuilt before the next lookup or it would point at the wrong accounts.
    _indexSnapshots();
  }
  for (const QString &id : std::as_const(ids)) {
    _markChanged(id);
    // The |= form evaluates its right side each time, so every removal runs even after changed is
    // already true; a short-circuiting || would skip the later ones.
    changed |= _connectionStatusByAccountId.remove(id) > 0;
    _settledSnapshotMerges.remove(id);
    _notificationSnapshotsByAccountId.remove(id);
    changed |= _lastConnectAttemptAt.remove(id) > 0;
    changed |= _connectedStableMarkers.remove(id) > 0;
    changed |= _lastRefreshNeededReportAt.remove(id) > 0;
    changed |= _lastAutoCredentialRefreshAt.remove(id) > 0;
    changed |= _removeRefreshing(id);
    changed |= _manuallyDisconnectedAccountIds.remove(id);
    // Automatic jobs still waiting for the account are dropped as well, since they would otherwise
    // act for an account that is no longer bound.
    _dropFromQueue(_autoConnects, id);
    _dropFromQueue(_autoRefreshes, id);
    if (_refreshGuards.contains(id)) {
      _cancelGuardTimer(id);
      changed = true;
    }
  }
  return changed;
}
