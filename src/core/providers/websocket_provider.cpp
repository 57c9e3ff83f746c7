/*
 * Mirrors the realtime channel for the screens: its state, a pointer to its counters and a
 * countdown in whole seconds. Two paths feed the mirror, the service's three events and a
 * repeating timer that rereads the service, so a state change whose event never arrived still
 * shows up at the next resync. On both paths, any state other than reconnecting clears the
 * countdown. The service must outlive this object, because the counters are read through the
 * pointer and dispose() unregisters the handlers from it.
 */
#include "core/providers/websocket_provider.h"

#include <cmath>

#include "core/services/api_service.h"
#include "core/services/auth_token_source.h"
#include "core/services/websocket_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {
const QString kStateChanged = QStringLiteral("connection_state_changed");
const QString kStatistics = QStringLiteral("statistics_updated");
const QString kCountdown = QStringLiteral("reconnect_countdown");

// Releases a timer later: it may be the one whose signal is running.
void dropTimer(std::unique_ptr<Timer> &timer) {
  if (!timer) return;
  timer->stop();
  // release() empties the pointer at once, so the caller can store a new timer while the old one
  // waits for the event loop to delete it.
  timer.release()->deleteLater();
}
}  // namespace

WebSocketProvider::WebSocketProvider(WindowRuntime &runtime)
    : QObject(nullptr), _runtime(runtime), _clock(runtime.clock()), _service(runtime.service<WebSocketService>()) {
  _service.on(kStateChanged, this, &WebSocketProvider::_handleConnectionStateChanged);
  _service.on(kStatistics, this, &WebSocketProvider::_handleStatisticsUpdated);
  _service.on(kCountdown, this, &WebSocketProvider::_handleReconnectCountdown);
  // Fills the mirror from the service before the first reader; no `changed` is emitted here.
  _syncCurrentState();
  _startPeriodicSync();
}

WebSocketProvider::~WebSocketProvider() { dispose(); }

// Halves round away from zero: 12.5 gives 13, 12.4 gives 12.
int WebSocketProvider::averageLatencyRounded() const { return int(std::lround(_stats->averageLatency)); }

QString WebSocketProvider::statusText() const {
  switch (_connectionState) {
    case ConnectionState::disconnected:
      return tr("已断开");
    case ConnectionState::connecting:
      return tr("连接中...");
    case ConnectionState::connected:
      return tr("已连接");
    case ConnectionState::reconnecting:
      // Can read 0 s: the countdown may run out before the service leaves the reconnecting state.
      return tr("重连中... (%1s)").arg(_reconnectCountdown);
    case ConnectionState::error:
      return tr("连接错误");
  }
  return tr("已断开");
}

QString WebSocketProvider::statusTooltip() const {
  switch (_connectionState) {
    case ConnectionState::disconnected:
      return tr("WebSocket未连接");
    case ConnectionState::connecting:
      return tr("WebSocket连接中...");
    case ConnectionState::reconnecting:
      return tr("WebSocket重连中... (%1s)").arg(_reconnectCountdown);
    case ConnectionState::error:
      return tr("WebSocket连接错误");
    case ConnectionState::connected:
      return QStringList{tr("延迟: %1ms").arg(averageLatencyRounded()), tr("已发送: %1").arg(_stats->messagesSent),
                         tr("已接收: %1").arg(_stats->messagesReceived)}
          .join(QStringLiteral(" | "));
  }
  return tr("WebSocket状态未知");
}

// The token is taken by value because the coroutine frame must keep it while suspended; a
// reference could dangle once the caller has returned.
QCoro::Task<void> WebSocketProvider::connect(QString token) {
  try {
    co_await _service.connect(token);
  } catch (const std::exception &e) {
    qCWarning(lcWs).noquote() << "WebSocket 连接失败: " + exceptionText(e);
    throw;
  }
}

QCoro::Task<void> WebSocketProvider::forceReconnect(QString token) {
  try {
    co_await _service.forceReconnect(token);
  } catch (const std::exception &e) {
    qCWarning(lcWs).noquote() << "WebSocket 强制重连失败: " + exceptionText(e);
    throw;
  }
}

// A registered AuthTokenSource decides alone, even when it yields no token; ApiService is asked
// only when there is no such source.
QCoro::Task<std::optional<QString>> WebSocketProvider::_storedToken() {
  if (AuthTokenSource *source = _runtime.find<AuthTokenSource>()) co_return co_await source->readToken();
  if (ApiService *api = _runtime.find<ApiService>()) co_return api->token();
  co_return std::nullopt;
}

void WebSocketProvider::connectWithStoredToken() {
  // The lambda captures nothing and takes the pointer as a parameter: parameters are kept in the
  // coroutine frame, whereas captures would die with the lambda when this method returns.
  auto run = [](QPointer<WebSocketProvider> self) -> QCoro::Task<void> {
    if (!self) co_return;
    const std::optional<QString> token = co_await self->_storedToken();
    // The provider may have been destroyed while the token was read, so it is tested again.
    // Without a token, or with an empty one, the action ends silently.
    if (!self || !token || token->isEmpty()) co_return;
    co_await self->connect(*token);
  };
  runDetached(run(this), QStringLiteral("WebSocketProvider.connect"));
}

void WebSocketProvider::forceReconnectWithStoredToken() {
  auto run = [](QPointer<WebSocketProvider> self) -> QCoro::Task<void> {
    if (!self) co_return;
    const std::optional<QString> token = co_await self->_storedToken();
    if (!self || !token || token->isEmpty()) co_return;
    co_await self->forceReconnect(*token);
  };
  runDetached(run(this), QStringLiteral("WebSocketProvider.forceReconnect"));
}

// Only the constructor starts the resync, so once stopped it stays off for this object's life.
void WebSocketProvider::stopSync() {
  qCDebug(lcWs) << "⏹️ 停止 WebSocket 定时同步";
  dropTimer(_syncTimer);
}

// Runs once, whether called by the owner or by the destructor. Each off() must name the same event
// and handler as its on() in the constructor, or the service would keep calling a destroyed
// object.
void WebSocketProvider::dispose() {
  if (_disposed) return;
  _disposed = true;
  qCDebug(lcWs) << "🧹 清理 WebSocketProvider";
  stopSync();
  _stopCountdown();
  _service.off(kStateChanged, this, &WebSocketProvider::_handleConnectionStateChanged);
  _service.off(kStatistics, this, &WebSocketProvider::_handleStatisticsUpdated);
  _service.off(kCountdown, this, &WebSocketProvider::_handleReconnectCountdown);
}

void WebSocketProvider::_syncCurrentState() {
  _connectionState = _service.connectionState();
  // Points at the service's own counters instead of copying them, so getters show what the service
  // holds at the moment of reading.
  _stats = &_service.stats();
  if (_connectionState != ConnectionState::reconnecting) _stopCountdown();
  qCDebug(lcWs).noquote() << "🔄 同步 WebSocket 状态: " + connection_state::text(_connectionState);
}

void WebSocketProvider::_startPeriodicSync() {
  dropTimer(_syncTimer);
  _syncTimer = _clock.createTimer();
  _syncTimer->setSingleShot(false);
  QObject::connect(_syncTimer.get(), &Timer::timeout, this, [this] {
    const ConnectionState before = _connectionState;
    const int countdown = _reconnectCountdown;
    _syncCurrentState();
    // Counter changes alone do not notify here; they have their own event. Example: a countdown of
    // 7 with the service already connected drops to 0 and emits once.
    if (before != _connectionState || countdown != _reconnectCountdown) emit changed();
  });
  _syncTimer->start(kSyncIntervalMs);
}

void WebSocketProvider::_handleConnectionStateChanged(const WSMessage &message) {
  qCDebug(lcWs).noquote() << "🔔 收到连接状态变化事件: " + QString::fromUtf8(json::serialize(message.payload));
  // The payload is only logged. The state comes from the service, so an event delivered late
  // cannot bring back an outdated state.
  _connectionState = _service.connectionState();
  _stats = &_service.stats();
  if (_connectionState != ConnectionState::reconnecting) _stopCountdown();
  qCDebug(lcWs).noquote() << "✅ 连接状态已更新: " + connection_state::text(_connectionState);
  emit changed();
}

void WebSocketProvider::_handleStatisticsUpdated(const WSMessage &) {
  _stats = &_service.stats();
  emit changed();
}

void WebSocketProvider::_handleReconnectCountdown(const WSMessage &message) {
  const json::value *delay = json::find(message.payload, "delayMs");
  // Only a positive integer starts a countdown; a missing, zero, negative or fractional delay, or
  // one sent as text, ends the running one.
  if (delay && (delay->is_int64() || delay->is_uint64()) && delay->to_number<qint64>() > 0) {
    const qint64 ms = delay->to_number<qint64>();
    // Rounds up so that a short wait never shows 0: 1 ms gives 1, 1500 ms gives 2, 3000 ms gives
    // 3.
    _reconnectCountdown = int((ms + 999) / 1000);
    _startCountdown();
  } else {
    _stopCountdown();
  }
  emit changed();
}

// Counts down from _reconnectCountdown, which the caller sets first. The previous timer is dropped
// so that two timers never decrement the same number.
void WebSocketProvider::_startCountdown() {
  dropTimer(_countdownTimer);
  if (_reconnectCountdown <= 0) {
    _reconnectCountdown = 0;
    return;
  }
  _countdownTimer = _clock.createTimer();
  _countdownTimer->setSingleShot(false);
  QObject::connect(_countdownTimer.get(), &Timer::timeout, this, [this] {
    // From 3 the ticks show 2, 1, then 0, where the timer is dropped inside its own signal; that
    // is why dropTimer defers the deletion.
    if (_reconnectCountdown > 1)
      _reconnectCountdown -= 1;
    else
      _stopCountdown();
    emit changed();
  });
  _countdownTimer->start(kCountdownTickMs);
}

// Emits nothing itself; callers notify when the screens must see the change.
void WebSocketProvider::_stopCountdown() {
  dropTimer(_countdownTimer);
  _reconnectCountdown = 0;
}
