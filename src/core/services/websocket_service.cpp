/*
 * Keeps one token-authenticated WebSocket session alive and passes its JSON frames to handlers or
 * waiting requests. connect() opens a socket and awaits its handshake; success starts the
 * heartbeat and flushes queued messages, failure is classified to decide whether _reconnect()
 * follows. Frames run from _onMessage(), through _inbox when the turn is spent, to _handleFrame().
 * _channel names the connection in force and stale callbacks are ignored by comparing with it,
 * while _connectGeneration tells a suspended connect() that it was superseded. Signals and
 * handlers can destroy the service, hence the QPointer checks after them.
 */
#include "core/services/websocket_service.h"

#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslError>
#include <QUuid>
#include <QWebSocket>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/config/app_config.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

const QString kResponseType = QStringLiteral("cs_chat_response");
const QString kPongType = QStringLiteral("pong");
const QString kPingType = QStringLiteral("ping");

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
// Qt 6.5 introduced errorOccurred in place of the overloaded error signal; the alias lets the
// connections below be written once.
constexpr auto kSocketErrorSignal = &QWebSocket::errorOccurred;
#else
constexpr auto kSocketErrorSignal = qOverload<QAbstractSocket::SocketError>(&QWebSocket::error);
#endif

AppException stateError(const QString &text) { return AppException(text); }

// The text of a failed handshake, completed so that the refusal classification can read
// it: Qt 6.4 names the HTTP status of a refused upgrade except for 400, and reports TLS
// failures in words of its own.
QString handshakeFailureText(QString text, QAbstractSocket::SocketError code, const QString &tlsText) {
  // The added wording is the form isDeterministicHandshakeRejection() matches, so a refusal with
  // 400 ends the automatic retries instead of looking like a network failure.
  if (text.contains(QLatin1String("Unknown error condition encountered"), Qt::CaseInsensitive) ||
      text.contains(QLatin1String("Server requests a version that we don't support"), Qt::CaseInsensitive))
    text += QStringLiteral(" (HTTP status code: 400)");
  if (code == QAbstractSocket::SslHandshakeFailedError &&
      text.contains(QLatin1String("wrong version number"), Qt::CaseInsensitive))
    text += QStringLiteral(" (WRONG_VERSION_NUMBER)");
  // The TLS text carries the CERTIFICATE_VERIFY_FAILED marker set in connect(), which makes the
  // combined text count as a deterministic rejection.
  if (!tlsText.isEmpty()) text = tlsText + QStringLiteral(" | ") + text;
  return text;
}

}  // namespace

// The handshake of one connection: settled once by whichever comes first (ready, error,
// closed, or the 8 s wait); afterwards the connection's signals go to the stream callbacks.
struct WebSocketService::Handshake {
  Completion<std::optional<QString>> done;  // nullopt = ready, else the failure text
  bool settled = false;
  bool ready = false;  // the upgrade was accepted
  QString tlsText;

  // One failure often raises several signals, for example an error followed by disconnected; the
  // first one decides and the later ones are ignored.
  void settle(std::optional<QString> failure) {
    if (settled) return;
    settled = true;
    done.complete(std::move(failure));
  }
};

WebSocketService::WebSocketService(WindowRuntime &runtime)
    : QObject(nullptr), _runtime(runtime), _clock(runtime.clock()) {
  _baseUrl = runtime.service<AppConfig>().wsBaseUrl();
  // Spreads reconnects by the millisecond part of the clock: a time ending in 345 ms gives 345.
  // _reconnect() clamps whatever this function returns to 0..999.
  _jitter = [this] { return int(_clock.nowMs() % 1000); };
}

// The subscription is cancelled before abort(), which can emit disconnected at once and would then
// enter _onDone() during destruction. The socket itself is a child of the service and is deleted
// with it.
WebSocketService::~WebSocketService() {
  _isManualDisconnect = true;
  ++_connectGeneration;
  _stopHeartbeatTimers();
  _cancelReconnect();
  _stopReconnectWatchdog();
  _failPendingRequests(QStringLiteral("WebSocket 已断开"));
  if (QWebSocket *connection = _channel) {
    _cancelSubscription(connection);
    connection->abort();
  }
  _channel = nullptr;
  _handlers.clear();
}

void WebSocketService::configure(const QString &baseUrl) {
  _baseUrl = baseUrl;
  while (_baseUrl.endsWith(QLatin1Char('/'))) _baseUrl.chop(1);
  _heartbeatIntervalMs = kConfiguredHeartbeatMs;
}

// ---------------------------------------------------------------------------------------
// Handshake classification

bool WebSocketService::isUnauthorizedHandshakeError(const QString &text) {
  // Accepts forms such as "HTTP status code: 401" and "status=401"; the closing word boundary
  // keeps a longer number like 4010 from matching.
  static const QRegularExpression pattern(QStringLiteral(R"(\b(?:http\s+)?status\s*(?:code)?\s*[:=]?\s*401\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern.match(text).hasMatch();
}

// Covers 400, 403 and 404 plus the two TLS markers. 401 is left out because connect() tests for it
// first and reports it differently; a status such as 503 matches neither pattern and is retried.
bool WebSocketService::isDeterministicHandshakeRejection(const QString &text) {
  static const QRegularExpression pattern(
      QStringLiteral(
          R"(\b(?:http\s+)?status\s*(?:code)?\s*[:=]?\s*40[034]\b|CERTIFICATE_VERIFY_FAILED|WRONG_VERSION_NUMBER)"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern.match(text).hasMatch();
}

// Doubles the delay per attempt: 1000, 2000, 4000 ms and so on, cut at kMaxReconnectBaseMs. The
// exponent stops at 6 (64000 ms before the cut), so a long outage cannot overflow the shift, and
// an attempt below 1 counts as the first.
int WebSocketService::reconnectBaseDelayMs(int attempt) {
  const int n = std::max(1, attempt);
  const int exponent = n > 7 ? 6 : n - 1;
  return std::min(1000 * (1 << exponent), kMaxReconnectBaseMs);
}

// ---------------------------------------------------------------------------------------
// Connect, disconnect, force reconnect

QCoro::Task<void> WebSocketService::connect(QString token) {
  // A call made while a connection is up or under way is ignored together with its token. To
  // switch tokens on a live session, forceReconnect() clears these conditions first.
  if ((_channel && _connectionState == ConnectionState::connected) || _isConnecting ||
      _connectionState == ConnectionState::connecting)
    co_return;

  // The coroutine can resume after the service is gone, so this pointer is tested before members
  // are touched after a wait or an emitted signal.
  QPointer<WebSocketService> self(this);
  _token = token;
  _isManualDisconnect = false;
  _ensureReconnectWatchdog();
  _isConnecting = true;
  _cancelReconnect();
  _setConnectionState(ConnectionState::connecting);
  if (!self || _isManualDisconnect) co_return;  // a handler ended the session meanwhile
  // Taken after the state handlers have run. Any later disconnect() or forceReconnect() raises the
  // counter, and the comparisons below then recognise this attempt as outdated.
  const quint64 generation = ++_connectGeneration;

  // A previous connection that is still attached is detached and closed (what it had read is
  // handed out first).
  _deliverInboxNow();
  if (!self) co_return;
  if (QWebSocket *previous = _channel) {
    _channel = nullptr;
    _cancelSubscription(previous);
    _closeNow(previous, QWebSocketProtocol::CloseCodeGoingAway);
  }

  QPointer<QWebSocket> socket;
  // Shared between this coroutine and the socket's lambdas, because the stream lambdas still read
  // `ready` long after the wait has ended.
  auto handshake = std::make_shared<Handshake>();
  std::unique_ptr<Timer> wait = _clock.createTimer();
  std::optional<QString> failure;
  try {
    // An unusable address throws into the catch below and so takes the same failure path as a
    // refused handshake. User info is cut from the text because that text is logged.
    const QUrl url(_baseUrl + QStringLiteral("/ws"));
    if (!url.isValid() || (url.scheme() != QLatin1String("ws") && url.scheme() != QLatin1String("wss")))
      throw AppException(QStringLiteral("WebSocket 地址无效: ") + url.toString(QUrl::RemoveUserInfo));

    auto *created = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket = created;
    // Bounds what a peer can make the socket buffer. Going over a limit closes the connection with
    // the code that _logOversizedClose() looks for.
    created->setMaxAllowedIncomingFrameSize(kMaxIncomingFrameBytes);
    created->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    // The proxy is chosen per connection, before open: an injected resolver, else the
    // window's proxy routing when it runs (loopback and private hosts go direct).
    if (_proxyResolver) {
      // An empty result from the resolver leaves the socket's own proxy setting untouched; the
      // window's routing is not consulted in that case.
      if (const std::optional<QNetworkProxy> proxy = _proxyResolver(url)) created->setProxy(*proxy);
    } else if (const auto *routing = _runtime.find<DesktopResourceProxyService>()) {
      created->setProxy(routing->proxyFor(url));
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
    // Set before open(), so that disconnect() or forceReconnect() can find and close the socket
    // while its handshake is still running.
    _channel = created;

    QObject::connect(created, &QWebSocket::textMessageReceived, this,
                     [this, created](const QString &text) { _onMessage(created, text); });
    QObject::connect(created, &QWebSocket::binaryMessageReceived, this,
                     [this, created](const QByteArray &data) { _onBinary(created, data); });
    // Handshake phase: these connections live as long as the wait (context `wait`), so a
    // disconnect that detaches the stream callbacks still ends the wait.
    Timer *phase = wait.get();
    QObject::connect(created, &QWebSocket::connected, phase, [handshake] {
      handshake->ready = true;
      handshake->settle(std::nullopt);
    });
    // The errors are only recorded, not ignored, so Qt goes on to fail the handshake; the error
    // signal that follows then picks up this text.
    QObject::connect(created, &QWebSocket::sslErrors, phase, [handshake](const QList<QSslError> &errors) {
      QStringList texts;
      for (const QSslError &e : errors) texts << e.errorString();
      handshake->tlsText = QStringLiteral("CERTIFICATE_VERIFY_FAILED: ") + texts.join(QStringLiteral("; "));
    });
    QObject::connect(created, kSocketErrorSignal, phase, [created, handshake](QAbstractSocket::SocketError code) {
      handshake->settle(handshakeFailureText(created->errorString(), code, handshake->tlsText));
    });
    QObject::connect(created, &QWebSocket::disconnected, phase, [handshake] {
      handshake->settle(handshakeFailureText(QStringLiteral("WebSocket 握手期间连接已关闭"),
                                             QAbstractSocket::RemoteHostClosedError, handshake->tlsText));
    });
    QObject::connect(created, &QObject::destroyed, phase,
                     [handshake] { handshake->settle(QStringLiteral("WebSocket 握手期间连接已释放")); });
    // Stream phase: only once the handshake went through.
    QObject::connect(created, kSocketErrorSignal, this, [this, created, handshake](QAbstractSocket::SocketError) {
      // Before `ready` a failure belongs to the coroutine waiting above. Handling it here too
      // would tear down and reschedule the same attempt twice.
      if (handshake->ready) _onError(created, created->errorString());
    });
    QObject::connect(created, &QWebSocket::disconnected, this, [this, created, handshake] {
      if (handshake->ready) _onDone(created);
    });

    wait->setSingleShot(true);
    QObject::connect(wait.get(), &Timer::timeout, wait.get(), [handshake] {
      handshake->settle(QStringLiteral("WebSocket 连接超时（%1 ms）").arg(kConnectWaitMs));
    });
    // Started before open(), so name lookup, TCP, TLS and the upgrade together share
    // kConnectWaitMs.
    wait->start(kConnectWaitMs);
    created->open(request);
    failure = co_await handshake->done;
  } catch (const std::exception &e) {
    failure = exceptionText(e);
  }
  // Destroying the timer also drops the handshake-phase connections, since it is their context
  // object.
  wait.reset();
  if (!self) co_return;

  // A disconnect or a forced reconnect came in during the wait, or the connection already
  // went away again: it is no longer wanted, even when its handshake went through.
  if (generation != _connectGeneration || _isManualDisconnect || (!failure && (!socket || _channel != socket))) {
    if (socket) {
      _cancelSubscription(socket);
      if (_channel == socket) _channel = nullptr;
      _closeNow(socket, QWebSocketProtocol::CloseCodeNormal);
    }
    // Under a newer generation the flag belongs to another attempt, and clearing it would let a
    // second connect() run beside that one.
    if (generation == _connectGeneration) _isConnecting = false;
    if (_isManualDisconnect) _setConnectionState(ConnectionState::disconnected);
    co_return;
  }

  if (!failure) {
    _setConnectionState(ConnectionState::connected);
    if (!self) co_return;
    // A handler of the connected state may have called disconnect() or forceReconnect(); that call
    // now owns the flags and the channel, so nothing more is changed here.
    if (generation != _connectGeneration) co_return;
    _isConnecting = false;
    // The next outage starts again with the shortest delay.
    _reconnectAttempts = 0;
    _stats.connectedAt = _clock.nowMs();
    _clearPendingHeartbeatWait();
    _report(AppConnectivityState::online, QStringLiteral("WebSocket 已连接"));
    _startHeartbeat();
    // Sends what send() put aside while there was no connection.
    _flushMessageQueue();
    co_return;
  }

  const QString text = *failure;
  const bool unauthorized = isUnauthorizedHandshakeError(text);
  // 401 is separated from the other refusals because it concerns the token: it is reported as
  // authInvalid and asks for a new login.
  const bool deterministic = !unauthorized && isDeterministicHandshakeRejection(text);
  qCWarning(lcWs).noquote() << "WebSocket 握手失败:" << text;

  // Detached first, so that closing the socket does not reach the stream callbacks.
  if (socket) _cancelSubscription(socket);
  // May take up to kCloseWaitMs. _isConnecting stays true meanwhile, which keeps other connect()
  // calls and the watchdog out until the clean-up is over.
  co_await _closeChannelBestEffort(socket, QStringLiteral("连接失败后清理握手中的 WebSocket"));
  if (!self) co_return;
  if (socket && _channel == socket) _channel = nullptr;
  if (generation != _connectGeneration) co_return;  // superseded during the clean-up
  _isConnecting = false;

  if (_isManualDisconnect) {
    _setConnectionState(ConnectionState::disconnected);
    co_return;
  }
  _setConnectionState(ConnectionState::error);
  // A handler of the error state may already have started another attempt; reporting or
  // rescheduling for this one would then interfere with it.
  if (!self || generation != _connectGeneration) co_return;
  if (unauthorized) {
    _cancelReconnect();
    _report(AppConnectivityState::authInvalid, QStringLiteral("WebSocket 握手鉴权失败，请重新登录"), 401);
  } else if (deterministic) {
    _cancelReconnect();
    // Cancelling the timer alone would not be enough, since the watchdog also reconnects from the
    // error state. A later connect() or forceReconnect() starts it again.
    _stopReconnectWatchdog();
    _report(AppConnectivityState::degraded, QStringLiteral("WebSocket 被服务端拒绝，已停止自动重连"));
  } else {
    _report(AppConnectivityState::offline, QStringLiteral("WebSocket 握手失败"));
    if (self) _reconnect();
  }
}

// Ends the session for good: waiting frames are delivered, requests fail, and token, queue and
// seen ids are cleared. Registered handlers stay, so a later connect() finds them in place. Called
// from inside a frame's handler, it drops the waiting frames instead of delivering them.
void WebSocketService::disconnect() {
  QPointer<WebSocketService> self(this);
  _deliverInboxNow();
  if (!self) return;
  // Set before the teardown, because _reconnect(), the watchdog and the heartbeat timeout all
  // return early on it.
  _isManualDisconnect = true;
  _stopHeartbeatTimers();
  _cancelReconnect();
  _clearPendingHeartbeatWait();
  _failPendingRequests(QStringLiteral("WebSocket 已断开"));
  _stopReconnectWatchdog();
  // A connect waiting for its handshake is superseded; it closes its own connection.
  ++_connectGeneration;
  _isConnecting = false;
  if (QWebSocket *connection = _channel) {
    _channel = nullptr;
    _cancelSubscription(connection);
    _closeNow(connection, QWebSocketProtocol::CloseCodeNormal);
  }
  _token.clear();
  _messageQueue.clear();
  // Ids belong to the session; keeping them could make messages of the next login look like
  // repeats.
  _seenMessageIds.clear();
  _latencySamples.clear();
  _setConnectionState(ConnectionState::disconnected);
}

// Replaces the connection but keeps the session. Unlike disconnect(), it leaves the message queue
// and the seen ids alone, so queued messages go out on the new connection and repeated messages
// are still recognised.
QCoro::Task<void> WebSocketService::forceReconnect(QString token) {
  QPointer<WebSocketService> self(this);
  _deliverInboxNow();
  if (!self) co_return;
  _token = token;
  _isManualDisconnect = false;
  _ensureReconnectWatchdog();
  _cancelReconnect();
  _stopHeartbeatTimers();
  _clearPendingHeartbeatWait();
  _failPendingRequests(QStringLiteral("WebSocket 正在强制重连"));
  QPointer<QWebSocket> old = _channel;
  _channel = nullptr;
  // A connect still waiting for its handshake is superseded by this one.
  ++_connectGeneration;
  // Must be cleared here, or connect() below would return at its first test. The superseded
  // attempt sees the new generation and leaves the flag alone.
  _isConnecting = false;
  if (old) _cancelSubscription(old);
  // Runs detached so the new connection does not wait for the old peer to finish closing; `old` is
  // a QPointer and may already be null.
  runDetached(_closeChannelBestEffort(old, QStringLiteral("强制重连时关闭旧 WebSocket 连接")),
              QStringLiteral("WebSocketService.forceReconnect"));
  // Leaves the connected or connecting state, which connect() would otherwise take as a reason to
  // do nothing.
  _setConnectionState(ConnectionState::disconnected);
  if (!self) co_return;
  co_await connect(token);
}

// ---------------------------------------------------------------------------------------
// Stream callbacks

void WebSocketService::_onBinary(QWebSocket *connection, const QByteArray &data) {
  if (connection != _channel) {
    qCDebug(lcWs) << "忽略陈旧 WebSocket 连接的消息回调";
    return;
  }
  // A binary frame is logged and dropped while the connection stays up. It does not count as an
  // answer to a pending ping.
  qCWarning(lcWs).noquote() << QStringLiteral("❌ WebSocket 消息解析失败: %1 (数据长度=%2)")
                                   .arg(QStringLiteral("Exception: WebSocket 消息不是文本"))
                                   .arg(data.size());
}

void WebSocketService::_onMessage(QWebSocket *connection, const QString &data) {
  if (connection != _channel) {
    qCDebug(lcWs) << "忽略陈旧 WebSocket 连接的消息回调";
    return;
  }
  // The socket hands out every frame it has read in one go: a burst of thousands would hold
  // the window for as long as they take. Past the turn's budget they wait, and once frames
  // wait, every later one waits behind them, so the order stays the order of arrival.
  const qint64 arrivedAtMs = _clock.steadyMs();
  // Once a frame waits, the budget is no longer asked: a new frame joins the queue even when a
  // fresh turn has begun, because handing it out directly would let it overtake.
  if (!_inbox.empty() || _receiveTurnSpent()) {
    _inbox.push_back({data, arrivedAtMs});
    _postInboxTurn();
    return;
  }
  _handOut(data, arrivedAtMs);
}

// Measures from the first frame of an event-loop turn, with -1 meaning that no turn is open. The
// first frame opens the turn and always passes; later ones pass until kReceiveTurnBudgetMs has
// elapsed, the exact limit already counting as spent.
bool WebSocketService::_receiveTurnSpent() {
  const qint64 now = _clock.steadyMs();
  if (_receiveTurnStartMs < 0) {
    _receiveTurnStartMs = now;
    // Posted events run once the current turn is over: the next frames begin a new turn.
    QMetaObject::invokeMethod(this, [this] { _receiveTurnStartMs = -1; }, Qt::QueuedConnection);
    return false;
  }
  return now - _receiveTurnStartMs >= kReceiveTurnBudgetMs;
}

void WebSocketService::_postInboxTurn() {
  // At most one run is posted at a time, however many frames arrive before it starts.
  if (std::exchange(_inboxTurnPosted, true)) return;
  QMetaObject::invokeMethod(this, [this] { _runInboxTurn(); }, Qt::QueuedConnection);
}

void WebSocketService::_runInboxTurn() {
  // Reset before delivery, so that a run which exhausts its budget can post the next one.
  _inboxTurnPosted = false;
  _handOutInbox(kReceiveTurnBudgetMs);
}

// Empties the inbox without a time limit. Callers use it just before they give up a connection, so
// that frames already read are not lost with it.
void WebSocketService::_deliverInboxNow() {
  if (_handlingFrame) {
    // Called from within a handler, delivery would start a later frame before the current one is
    // finished, so the waiting frames are discarded instead.
    _inbox.clear();
    return;
  }
  _handOutInbox(std::nullopt);
}

void WebSocketService::_handOutInbox(std::optional<qint64> budgetMs) {
  const qint64 start = _clock.steadyMs();
  for (int handled = 0; !_inbox.empty(); ++handled) {
    // At least one frame is handled per run, even when the budget is zero, so the inbox keeps
    // shrinking. Without a budget the loop runs until it is empty.
    if (budgetMs && handled > 0 && _clock.steadyMs() - start >= *budgetMs) {
      _postInboxTurn();
      return;
    }
    // Taken out before it is handled, because its handler may call disconnect() and clear the
    // inbox under the loop.
    const WaitingFrame frame = std::move(_inbox.front());
    _inbox.pop_front();
    if (!_handOut(frame.data, frame.arrivedAtMs)) return;
  }
}

// Returns false when a handler destroyed the service, and the caller must then leave without
// touching a member. _handlingFrame is what lets _deliverInboxNow() notice that it was called from
// inside a handler.
bool WebSocketService::_handOut(const QString &data, qint64 arrivedAtMs) {
  QPointer<WebSocketService> self(this);
  _handlingFrame = true;
  _handleFrame(data, arrivedAtMs);
  if (!self) return false;
  _handlingFrame = false;
  return true;
}

void WebSocketService::_handleFrame(const QString &data, qint64 arrivedAtMs) {
  WSMessage message;
  try {
    json::value decoded = json::parse(data.toUtf8(), QStringLiteral("WebSocket 消息"));
    json::object *object = decoded.if_object();
    if (!object) throw AppException(QStringLiteral("WebSocket 消息不是 JSON 对象"));
    // The payload is taken out of the decoded frame, which is dropped right after, instead
    // of being copied into the message.
    const auto payload = object->find("payload");
    // fromJson() reads the frame while its payload has been moved out; the payload is put into the
    // message only afterwards.
    json::value taken;
    if (payload != object->end()) taken = std::move(payload->value());
    message = WSMessage::fromJson(*object, _clock.nowMs());
    if (payload != object->end()) message.payload = std::move(taken);
  } catch (const std::exception &e) {
    // A frame that cannot be decoded costs only itself: it is logged and the connection stays
    // open.
    qCWarning(lcWs).noquote()
        << QStringLiteral("❌ WebSocket 消息解析失败: %1 (数据长度=%2)").arg(exceptionText(e)).arg(data.size());
    return;
  }

  // Answers end here, before the duplicate check, the counters, the heartbeat logic and the
  // handlers. One that comes after its request has timed out finds no entry and is dropped.
  if (message.type == kResponseType && message.id) {
    // take() removes the entry along with reading it, so a second answer with the same id finds
    // nothing.
    if (auto pending = _pendingRequests.take(*message.id)) {
      // The answer goes to its request as it is (a list page holds its rows): not copied.
      if (!pending->isDone()) pending->complete(std::move(message));
    }
    return;
  }

  // A repeated id stops before the counters and the handlers. Messages without an id cannot be
  // recognised as repeats and pass.
  if (message.id && _seenMessageIds.remember(*message.id)) return;
  _stats.messagesReceived += 1;

  if (message.type == kPongType && _pendingHeartbeatSince) {
    // The round trip: from the ping to the pong's arrival, without the time the pong then
    // waited behind other frames.
    const double sample = double(std::max<qint64>(0, arrivedAtMs - *_pendingHeartbeatSince));
    _clearPendingHeartbeatWait();
    _latencySamples.push_back(sample);
    while (int(_latencySamples.size()) > kLatencySamples) _latencySamples.pop_front();
    // The average covers only the kept samples and is recomputed from them each time: 100 and 140
    // give 120.
    double sum = 0;
    for (double s : _latencySamples) sum += s;
    _stats.averageLatency = sum / double(_latencySamples.size());
    _emitLocal(QStringLiteral("statistics_updated"), _stats.toJson());
  } else if (_pendingHeartbeatSince) {
    // Any other message that gets this far proves the peer is alive too, so it ends the wait, but
    // it yields no latency sample.
    _clearPendingHeartbeatWait();
  }
  // A pong is passed on to handlers registered for its type like any other message.
  _emit(std::move(message));
}

void WebSocketService::_logOversizedClose(QWebSocket *connection) {
  if (connection->closeCode() != QWebSocketProtocol::CloseCodeTooMuchData) return;
  qCWarning(lcWs).noquote() << QStringLiteral("❌ WebSocket 收到超过上限的帧或消息（帧 %1 字节、消息 %2 字节），已丢弃并断开: %3")
                                   .arg(kMaxIncomingFrameBytes)
                                   .arg(kMaxIncomingMessageBytes)
                                   .arg(connection->closeReason());
}

// Handles the loss of an established connection. Waiting frames are delivered while it is still
// the current channel; then it is detached, open requests fail, the new state is published and a
// reconnect is scheduled.
void WebSocketService::_onDone(QWebSocket *connection) {
  if (connection != _channel) {
    qCDebug(lcWs) << "忽略陈旧 WebSocket 连接的关闭回调";
    return;
  }
  QPointer<WebSocketService> guard(this);
  _deliverInboxNow();
  if (!guard || connection != _channel) return;  // a handler ended or replaced the connection
  _logOversizedClose(connection);
  if (_isManualDisconnect) {
    _setConnectionState(ConnectionState::disconnected);
    return;
  }
  QPointer<WebSocketService> self(this);
  _stopHeartbeatTimers();
  _clearPendingHeartbeatWait();
  // Cleared before any listener runs, so a send() from one of them goes to the queue and not to
  // the closing socket.
  _channel = nullptr;
  _cancelSubscription(connection);
  _closeNow(connection, QWebSocketProtocol::CloseCodeNormal);
  // An answer could only have come over the connection that is gone, so the callers are told now
  // instead of waiting for their timeouts.
  _failPendingRequests(QStringLiteral("WebSocket 连接已关闭"));
  _setConnectionState(ConnectionState::disconnected);
  if (!self) return;
  _report(AppConnectivityState::offline, QStringLiteral("WebSocket 连接断开"));
  if (self) _reconnect();
}

// Follows the same path as _onDone() but ends in the error state. An error is usually followed by
// disconnected; with the subscription cancelled and _channel cleared, that second signal does not
// schedule another reconnect.
void WebSocketService::_onError(QWebSocket *connection, const QString &error) {
  if (connection != _channel) {
    qCDebug(lcWs).noquote() << "忽略陈旧 WebSocket 连接的错误回调: " + error;
    return;
  }
  QPointer<WebSocketService> self(this);
  _deliverInboxNow();
  if (!self || connection != _channel) return;  // a handler ended or replaced the connection
  if (_isManualDisconnect) return;
  _logOversizedClose(connection);
  qCWarning(lcWs).noquote() << "WebSocket 连接错误:" << error;
  _stopHeartbeatTimers();
  _clearPendingHeartbeatWait();
  _channel = nullptr;
  _cancelSubscription(connection);
  _closeNow(connection, QWebSocketProtocol::CloseCodeNormal);
  _failPendingRequests(QStringLiteral("WebSocket 连接错误"));
  _setConnectionState(ConnectionState::error);
  if (!self) return;
  _report(AppConnectivityState::offline, QStringLiteral("WebSocket 连接错误"));
  if (self) _reconnect();
}

// ---------------------------------------------------------------------------------------
// Handlers and delivery

void WebSocketService::on(const QString &type, QObject *owner, const QString &key, Handler handler) {
  _add(type, owner, key, std::move(handler), {});
}

void WebSocketService::onKeeping(const QString &type, QObject *owner, const QString &key, KeepingHandler handler) {
  _add(type, owner, key, {}, std::move(handler));
}

// Either `handler` or `keep` is filled, never both, and _emit() tells the two kinds apart by
// `keep`.
void WebSocketService::_add(const QString &type, QObject *owner, const QString &key, Handler handler,
                            KeepingHandler keep) {
  auto &list = _handlers[type];
  // Removes entries whose owner was destroyed without calling off(), so the list does not grow
  // with dead registrations.
  list.removeIf([](const std::shared_ptr<HandlerEntry> &e) { return !e->live(); });
  for (const auto &entry : list) {
    // The first registration for an owner and key wins and the new callable is discarded;
    // replacing a handler takes an off() before the new registration.
    if (entry->owner == owner && entry->key == key) return;
  }
  auto entry = std::make_shared<HandlerEntry>();
  entry->owner = owner;
  // Needed to tell a handler registered without an owner from one whose owner has since been
  // destroyed, as `owner` reads null in both cases.
  entry->ownerWasSet = owner != nullptr;
  entry->key = key;
  entry->fn = std::move(handler);
  entry->keep = std::move(keep);
  list.append(std::move(entry));
}

void WebSocketService::off(const QString &type, QObject *owner, const QString &key) {
  auto it = _handlers.find(type);
  if (it == _handlers.end()) return;
  it->removeIf([&](const std::shared_ptr<HandlerEntry> &e) {
    if (e->owner == owner && e->key == key) {
      // Marks the shared entry itself, since a snapshot in _emit() may still hold it after it has
      // left this list.
      e->active = false;
      return true;
    }
    return false;
  });
  if (it->isEmpty()) _handlers.erase(it);
}

// Leaves dead entries in the list but does not count them, so the result can be smaller than the
// stored list.
int WebSocketService::handlerCount(const QString &type) const {
  int n = 0;
  for (const auto &e : _handlers.value(type))
    if (e->active && (!e->ownerWasSet || e->owner)) ++n;
  return n;
}

void WebSocketService::_emit(WSMessage &&message) {
  auto it = _handlers.constFind(message.type);
  if (it == _handlers.cend() || it->isEmpty()) return;
  // Delivery runs over a copy: a handler may register or remove handlers meanwhile.
  const QList<std::shared_ptr<HandlerEntry>> snapshot = *it;
  QPointer<WebSocketService> self(this);
  // An exception from one handler is logged here and does not keep the message from the handlers
  // after it.
  auto deliver = [](const auto &call) {
    try {
      call();
    } catch (const std::exception &e) {
      qCWarning(lcWs).noquote() << "❌ 事件处理器错误: " + exceptionText(e);
    } catch (...) {
      qCWarning(lcWs).noquote() << "❌ 事件处理器错误: unknown";
    }
  };
  // Those that only look first, then those that keep it: the last of these takes it.
  for (const auto &entry : snapshot) {
    if (!self) return;
    if (entry->keep || !entry->live()) continue;
    deliver([&] { entry->fn(message); });
  }
  for (qsizetype i = 0; i < snapshot.size(); ++i) {
    if (!self) return;
    const auto &entry = snapshot.at(i);
    if (!entry->keep || !entry->live()) continue;
    // Looked up afresh at each step, because an earlier handler may have removed a later one. With
    // keepers A, B and C, A and B get copies and C the original; if A removes C, B becomes the
    // last and takes it.
    const bool last = std::none_of(snapshot.cbegin() + i + 1, snapshot.cend(),
                                   [](const std::shared_ptr<HandlerEntry> &e) { return e->keep && e->live(); });
    if (last) {
      deliver([&] { entry->keep(std::move(message)); });
      return;
    }
    deliver([&] { entry->keep(WSMessage(message)); });
  }
}

// Sends the service's own events through the same handler table as received messages, but without
// the duplicate check or the received counter.
void WebSocketService::_emitLocal(const QString &type, json::value payload) {
  WSMessage message;
  message.type = type;
  message.payload = std::move(payload);
  message.timestamp = _clock.nowMs();
  _emit(std::move(message));
}

// Setting the current state again does nothing, so listeners hear of real changes only. The member
// is updated before the signal, which lets a listener read the new value. Listeners may destroy
// the service or start another connection, so callers that go on must check for that.
void WebSocketService::_setConnectionState(ConnectionState state) {
  if (state == _connectionState) return;
  const ConnectionState old = _connectionState;
  _connectionState = state;
  QPointer<WebSocketService> self(this);
  emit connectionStateChanged(old, state);
  if (!self) return;
  json::object payload;
  payload["oldState"] = json::str(connection_state::text(old));
  // Built from the argument and not from the member, which a listener of the signal above may have
  // changed already.
  payload["newState"] = json::str(connection_state::text(state));
  _emitLocal(QStringLiteral("connection_state_changed"), std::move(payload));
}

// A status code of 0 means none and reaches the connectivity service as an empty optional, while
// the signal carries the plain 0.
void WebSocketService::_report(AppConnectivityState state, const QString &message, int statusCode) {
  _runtime.service<AppConnectivityService>().reportState(message, AppConnectivitySource::websocket, state,
                                                         statusCode ? std::optional<int>(statusCode) : std::nullopt);
  emit connectivityReported(state, message, statusCode);
}

// ---------------------------------------------------------------------------------------
// Send, queue, request

bool WebSocketService::_write(const WSMessage &message) {
  // The socket's own state is asked as well, because it can already be closing before its signal
  // has updated _connectionState.
  if (!_channel || _channel->state() != QAbstractSocket::ConnectedState) return false;
  _channel->sendTextMessage(QString::fromUtf8(message.toText()));
  return true;
}

// Writes at once when connected and otherwise queues the message for the next successful
// connect(). The timestamp is that of this call, so a delayed message still shows when it was
// created.
void WebSocketService::send(const QString &type, const json::value &payload) {
  WSMessage message;
  message.type = type;
  message.payload = payload;
  message.timestamp = _clock.nowMs();
  if (_connectionState == ConnectionState::connected && _channel) {
    if (_write(message)) {
      _stats.messagesSent += 1;
      return;
    }
  }
  _queueMessage(std::move(message));
}

// The counterpart of send() that does not queue: false means nothing was sent, and nothing will
// follow later.
bool WebSocketService::sendEphemeral(const QString &type, const json::value &payload) {
  if (_connectionState != ConnectionState::connected || !_channel) return false;
  WSMessage message;
  message.type = type;
  message.payload = payload;
  message.timestamp = _clock.nowMs();
  if (!_write(message)) return false;
  _stats.messagesSent += 1;
  return true;
}

// A full queue gives up its oldest messages to make room, so the newest kMaxQueue messages survive
// a long outage.
void WebSocketService::_queueMessage(WSMessage message) {
  while (int(_messageQueue.size()) >= kMaxQueue) _messageQueue.pop_front();
  _messageQueue.push_back(std::move(message));
}

void WebSocketService::_flushMessageQueue() {
  if (_messageQueue.empty()) return;
  std::deque<WSMessage> queued;
  // Moved out first, so the loop works on a fixed set and the member is free to take new messages.
  queued.swap(_messageQueue);
  for (const WSMessage &message : queued) {
    if (_write(message)) _stats.messagesSent += 1;
  }
}

// Sends a message with a fresh id and suspends until the answer, the timeout or the loss of the
// connection. Requests are not queued: without a connection it throws at once.
QCoro::Task<WSMessage> WebSocketService::request(QString type, json::value payload, int timeoutMs) {
  if (_connectionState != ConnectionState::connected || !_channel) throw stateError(QStringLiteral("WebSocket 未连接"));
  QPointer<WebSocketService> self(this);
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  auto completion = std::make_shared<Completion<WSMessage>>();
  // Registered before the frame is written, so an answer finds its entry however soon it comes.
  _pendingRequests.insert(id, completion);

  std::unique_ptr<Timer> timer = _clock.createTimer();
  timer->setSingleShot(true);
  // The lambda holds the completion itself and reaches the service through the guarded pointer, so
  // the timeout reaches the caller even when the service is gone.
  QObject::connect(timer.get(), &Timer::timeout, timer.get(), [self, id, completion] {
    if (self) {
      auto it = self->_pendingRequests.find(id);
      if (it != self->_pendingRequests.end() && it.value() == completion) self->_pendingRequests.erase(it);
    }
    if (!completion->isDone())
      completion->fail(std::make_exception_ptr(AppException(QStringLiteral("WebSocket 请求超时"))));
  });
  // A negative timeout is treated as 0 and fires at the next opportunity.
  timer->start(std::max(0, timeoutMs));

  WSMessage frame;
  frame.type = type;
  frame.payload = std::move(payload);
  frame.timestamp = _clock.nowMs();
  frame.id = id;
  if (!_write(frame)) {
    // Without this the entry would stay behind for an id that was never sent.
    _pendingRequests.remove(id);
    throw stateError(QStringLiteral("WebSocket 未连接"));
  }
  _stats.messagesSent += 1;

  // The exception is carried out of the catch block, so the timer is released the same way for
  // success and failure.
  std::exception_ptr failure;
  std::optional<WSMessage> reply;
  try {
    reply = co_await *completion;
  } catch (...) {
    failure = std::current_exception();
  }
  timer.reset();
  if (failure) {
    // The entry may already have been removed by the timeout or by _failPendingRequests(); the
    // lookup makes a second removal harmless.
    if (self) {
      auto it = self->_pendingRequests.find(id);
      if (it != self->_pendingRequests.end() && it.value() == completion) self->_pendingRequests.erase(it);
    }
    std::rethrow_exception(failure);
  }
  co_return std::move(*reply);
}

void WebSocketService::_failPendingRequests(const QString &reason) {
  if (_pendingRequests.isEmpty()) return;
  // The table is emptied before the callers are failed, so a request made in response goes into a
  // fresh table and is not caught by this loop.
  const auto pending = std::exchange(_pendingRequests, {});
  for (const auto &completion : pending) {
    if (!completion->isDone()) completion->fail(std::make_exception_ptr(stateError(reason)));
  }
}

// ---------------------------------------------------------------------------------------
// Heartbeat

void WebSocketService::_startHeartbeat() {
  // Stops timers left from an earlier connection, so that two heartbeats do not run side by side.
  // The first ping goes out after a full interval, not at once.
  _stopHeartbeatTimers();
  _heartbeatTimer = _clock.createTimer();
  _heartbeatTimer->setSingleShot(false);
  QObject::connect(_heartbeatTimer.get(), &Timer::timeout, this, [this] { _heartbeatTick(); });
  _heartbeatTimer->start(_heartbeatIntervalMs);
}

void WebSocketService::_stopHeartbeatTimers() {
  // Released later: either may be the timer whose signal is running.
  for (std::unique_ptr<Timer> *timer : {&_heartbeatTimer, &_heartbeatTimeoutTimer}) {
    if (!*timer) continue;
    (*timer)->stop();
    // Ownership passes from the unique_ptr to the event loop; the member is null from here on.
    timer->release()->deleteLater();
  }
}

void WebSocketService::_heartbeatTick() {
  if (_connectionState != ConnectionState::connected) return;
  // While a ping is unanswered no second one is sent, so the pending start time and its timeout
  // keep belonging to the same ping.
  if (_pendingHeartbeatSince) return;
  // The round trip is timed on the steady clock (a jump of the system's clock is no
  // latency); the ping carries the wall time, as the backend expects.
  const qint64 sentAt = _clock.steadyMs();
  // Recorded before the ping is sent, so the measured round trip includes the sending.
  _pendingHeartbeatSince = sentAt;
  _armHeartbeatTimeout(sentAt, heartbeatTimeoutMs());
  json::object payload;
  payload["timestamp"] = _clock.nowMs();
  send(kPingType, payload);
}

// `sentAt` identifies the ping this timeout belongs to; a timer left from an earlier ping is
// replaced first.
void WebSocketService::_armHeartbeatTimeout(qint64 sentAt, int timeoutMs) {
  if (_heartbeatTimeoutTimer) {
    _heartbeatTimeoutTimer->stop();
    _heartbeatTimeoutTimer.release()->deleteLater();
  }
  _heartbeatTimeoutTimer = _clock.createTimer();
  _heartbeatTimeoutTimer->setSingleShot(true);
  QObject::connect(_heartbeatTimeoutTimer.get(), &Timer::timeout, this, [this, sentAt] {
    if (_isManualDisconnect || _connectionState != ConnectionState::connected) return;
    // Without a pending ping, or with a newer one, this timeout is outdated and must not close the
    // connection.
    if (!_pendingHeartbeatSince || *_pendingHeartbeatSince != sentAt) return;
    // Frames read but still waiting answer the ping as well.
    QPointer<WebSocketService> self(this);
    _deliverInboxNow();
    if (!self || _isManualDisconnect || _connectionState != ConnectionState::connected) return;
    // The frames just delivered may have included the pong, or any other message that ends the
    // wait; the connection is then kept.
    if (!_pendingHeartbeatSince || *_pendingHeartbeatSince != sentAt) return;
    // The timer that is firing must not be destroyed inside its own signal.
    if (_heartbeatTimeoutTimer) _heartbeatTimeoutTimer.release()->deleteLater();
    _handleHeartbeatTimeout();
  });
  _heartbeatTimeoutTimer->start(timeoutMs);
}

// The timer is only stopped, not deleted, since this can run while that timer's own signal is
// being handled; the next _armHeartbeatTimeout() replaces it.
void WebSocketService::_clearPendingHeartbeatWait() {
  _pendingHeartbeatSince.reset();
  if (_heartbeatTimeoutTimer) _heartbeatTimeoutTimer->stop();
}

// Treats a peer that stays silent as lost although the socket still counts as open: the connection
// is given up, open requests fail and a reconnect is scheduled, in the same order as in _onDone().
void WebSocketService::_handleHeartbeatTimeout() {
  if (_isManualDisconnect) return;
  QPointer<WebSocketService> self(this);
  qCWarning(lcWs) << "WebSocket 心跳超时";
  _stopHeartbeatTimers();
  _clearPendingHeartbeatWait();
  _failPendingRequests(QStringLiteral("WebSocket 心跳超时"));
  if (QWebSocket *connection = _channel) {
    _channel = nullptr;
    _cancelSubscription(connection);
    _closeNow(connection, QWebSocketProtocol::CloseCodeGoingAway);
  }
  _setConnectionState(ConnectionState::disconnected);
  if (!self) return;
  _report(AppConnectivityState::offline, QStringLiteral("WebSocket 心跳超时"));
  if (self) _reconnect();
}

// ---------------------------------------------------------------------------------------
// Reconnect and watchdog

bool WebSocketService::isReconnectScheduled() const { return _reconnectTimer && _reconnectTimer->isActive(); }

// Gives -1 when no reconnect timer exists.
int WebSocketService::reconnectRemainingMs() const { return _reconnectTimer ? _reconnectTimer->remainingMs() : -1; }

bool WebSocketService::isWatchdogRunning() const {
  return _reconnectWatchdogTimer && _reconnectWatchdogTimer->isActive();
}

void WebSocketService::_cancelReconnect() {
  if (!_reconnectTimer) return;
  _reconnectTimer->stop();
  _reconnectTimer.release()->deleteLater();
}

// Schedules one attempt and does not connect itself. It does nothing after a manual disconnect,
// without a token or when an attempt is already scheduled, so several failure paths may call it
// for the same outage.
void WebSocketService::_reconnect() {
  if (_isManualDisconnect || _token.isEmpty() || isReconnectScheduled()) return;
  QPointer<WebSocketService> self(this);
  // Keeps rising until a handshake succeeds, which is what lengthens the delay from one failure to
  // the next.
  _reconnectAttempts += 1;
  _stats.reconnectCount += 1;
  _setConnectionState(ConnectionState::reconnecting);
  if (!self) return;
  // An injected jitter outside the range cannot shorten the base delay or add a full second to it.
  const int jitter = std::clamp(_jitter ? _jitter() : 0, 0, 999);
  // The third attempt with a jitter of 250 waits 4000 + 250 = 4250 ms, provided the base is within
  // kMaxReconnectBaseMs.
  const int delay = reconnectBaseDelayMs(_reconnectAttempts) + jitter;
  json::object payload;
  payload["delayMs"] = delay;
  _emitLocal(QStringLiteral("reconnect_countdown"), std::move(payload));
  // A countdown handler may have destroyed the service or scheduled a reconnect itself; a second
  // timer would overwrite the first.
  if (!self || isReconnectScheduled()) return;

  _reconnectTimer = _clock.createTimer();
  _reconnectTimer->setSingleShot(true);
  QObject::connect(_reconnectTimer.get(), &Timer::timeout, this, [this] {
    // Released at the start, so isReconnectScheduled() turns false and a failed attempt can
    // schedule the next one.
    if (_reconnectTimer) _reconnectTimer.release()->deleteLater();
    // Things may have changed during the delay, for instance through a connect() made by the
    // caller.
    if (_isManualDisconnect || _token.isEmpty() || _isConnecting || _connectionState == ConnectionState::connected ||
        _connectionState == ConnectionState::connecting)
      return;
    // Service and token are passed as parameters, not captured: parameters are copied into the
    // coroutine frame, while the lambda object is gone once this slot returns and the coroutine
    // may still be suspended.
    auto attempt = [](QPointer<WebSocketService> service, QString token) -> QCoro::Task<void> {
      try {
        if (service) co_await service->connect(token);
      } catch (const std::exception &e) {
        qCWarning(lcWs).noquote() << "WebSocket 定时重连触发异常: " + exceptionText(e);
      }
    };
    runDetached(attempt(this, _token), QStringLiteral("WebSocketService.reconnect"));
  });
  _reconnectTimer->start(delay);
}

// Called from connect() and forceReconnect(); a watchdog that already runs keeps its rhythm.
void WebSocketService::_ensureReconnectWatchdog() {
  if (isWatchdogRunning()) return;
  _reconnectWatchdogTimer = _clock.createTimer();
  _reconnectWatchdogTimer->setSingleShot(false);
  QObject::connect(_reconnectWatchdogTimer.get(), &Timer::timeout, this, [this] { _watchdogTick(); });
  _reconnectWatchdogTimer->start(kWatchdogMs);
}

void WebSocketService::_stopReconnectWatchdog() {
  if (!_reconnectWatchdogTimer) return;
  _reconnectWatchdogTimer->stop();
  _reconnectWatchdogTimer.release()->deleteLater();
}

// A safety net for a session that should be connected but has neither an attempt running nor one
// scheduled, for example when a state handler made _reconnect() return early.
void WebSocketService::_watchdogTick() {
  if (_isManualDisconnect || _token.isEmpty() || _isConnecting || isReconnectScheduled()) return;
  // Connected and connecting are left alone; the other states, with no timer pending, mean that
  // nothing else would bring the connection back.
  if (_connectionState != ConnectionState::disconnected && _connectionState != ConnectionState::error &&
      _connectionState != ConnectionState::reconnecting)
    return;
  qCDebug(lcWs).noquote() << "WebSocket reconnect watchdog 触发补偿: state=" +
                                 connection_state::text(_connectionState) + ", tokenReady=true";
  _reconnect();
}

// ---------------------------------------------------------------------------------------
// Closing connections

void WebSocketService::_cancelSubscription(QWebSocket *connection) {
  // Removes only the connections whose receiver is the service. Those bound to the handshake timer
  // or to the socket itself stay, so a pending wait and a delayed deletion still complete.
  if (connection) QObject::disconnect(connection, nullptr, this, nullptr);
}

void WebSocketService::_release(QWebSocket *connection) {
  if (connection) connection->deleteLater();
}

void WebSocketService::_closeNow(QWebSocket *connection, int code) {
  if (!connection) return;
  // A socket that is already unconnected will not emit disconnected again, so waiting for that
  // signal would only delay its release.
  if (connection->state() == QAbstractSocket::UnconnectedState) {
    _release(connection);
    return;
  }
  // The socket is its own receiver here, so the deletion does not depend on the service's
  // subscriptions.
  QObject::connect(connection, &QWebSocket::disconnected, connection, &QObject::deleteLater);
  connection->close(QWebSocketProtocol::CloseCode(code));
  // A peer that never completes the closing handshake does not keep the socket forever.
  _clock.singleShot(2000, connection, [connection] {
    connection->abort();
    connection->deleteLater();
  });
}

// Closes a connection and waits at most kCloseWaitMs for it. The arguments are taken by value
// because the coroutine can outlive the caller's variables, and the QPointer shows whether the
// socket was deleted meanwhile.
QCoro::Task<void> WebSocketService::_closeChannelBestEffort(QPointer<QWebSocket> connection, QString context) {
  if (!connection) co_return;
  if (connection->state() == QAbstractSocket::UnconnectedState) {
    connection->deleteLater();
    co_return;
  }
  Completion<bool> closed;
  std::unique_ptr<Timer> timer = _clock.createTimer();
  timer->setSingleShot(true);
  // With the timer as context, resetting it after the wait also removes this connection.
  QObject::connect(connection, &QWebSocket::disconnected, timer.get(), [closed] { closed.complete(true); });
  QObject::connect(timer.get(), &Timer::timeout, timer.get(), [closed] { closed.complete(false); });
  timer->start(kCloseWaitMs);
  connection->close(QWebSocketProtocol::CloseCodeGoingAway);
  // close() may finish without waiting for the peer; the result is then set here, so the coroutine
  // does not depend on the timer.
  if (connection && connection->state() == QAbstractSocket::UnconnectedState) closed.complete(true);
  const bool done = co_await closed;
  timer.reset();
  if (!done) qCDebug(lcWs).noquote() << context + QStringLiteral(" 超时，已跳过等待旧连接关闭完成");
  if (connection) {
    // Only a close that timed out is cut off hard; one that completed needs nothing but its
    // deletion.
    if (!done) connection->abort();
    connection->deleteLater();
  }
}
