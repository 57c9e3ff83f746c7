#pragma once

#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_connectivity.h"
#include "core/models/connection_state.h"
#include "core/models/ws_message.h"
#include "core/services/websocket_service_completion.h"
#include "core/utils/clock.h"
#include "core/utils/recent_ids.h"

class QWebSocket;
class WindowRuntime;

// The window's single WebSocket connection to the backend (path /ws on the WebSocket base,
// bearer token in the handshake) and the window's in-process event bus.
//
// It keeps itself connected (heartbeat, silent-connection detection, reconnect with
// exponential back-off and a watchdog), queues ordinary sends while offline, drops events
// it has already seen, correlates request frames with their `cs_chat_response`, counts
// traffic, measures round trips and reports its health to the app connectivity state.
// Consumers register handlers by event type with on()/off(); besides the backend's events
// three local events are published: connection_state_changed, statistics_updated and
// reconnect_countdown.
//
// Every timer runs on the window's clock.
class WebSocketService : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(const WSMessage &)>;
  // 0..999 ms added to every reconnect delay.
  using JitterSource = std::function<int()>;
  // The proxy for a connection to `url`; nullopt leaves the socket's default.
  using ProxyResolver = std::function<std::optional<QNetworkProxy>(const QUrl &url)>;

  static constexpr int kConnectWaitMs = 8000;
  static constexpr int kConfiguredHeartbeatMs = 20000;
  static constexpr int kInitialHeartbeatMs = 60000;
  static constexpr int kMinHeartbeatTimeoutMs = 15000;
  static constexpr int kMaxReconnectBaseMs = 30000;
  static constexpr int kWatchdogMs = 8000;
  static constexpr int kDefaultRequestTimeoutMs = 15000;
  static constexpr int kMaxQueue = 100;
  static constexpr int kMaxSeenIds = 10000;
  // A backlog read in one turn of the event loop (a burst the backend sent at once) is handled
  // for this long on the steady clock; the frames read after that wait in arrival order and are
  // handled over the following turns, this long each, so painting and input come in between.
  static constexpr qint64 kReceiveTurnBudgetMs = 8;
  // Frames read from the socket and not handed out yet.
  qsizetype framesWaiting() const { return qsizetype(_inbox.size()); }
  static constexpr int kLatencySamples = 10;
  static constexpr int kCloseWaitMs = 600;
  // Inbound size limits: a frame or a message (all its continuation frames) above them is
  // not taken in; QWebSocket closes the connection with 1009, which is logged, and the
  // channel reconnects as after any drop. Realtime events and request answers are a few
  // KB; these leave ample room.
  static constexpr quint64 kMaxIncomingFrameBytes = 4 * 1024 * 1024;
  static constexpr quint64 kMaxIncomingMessageBytes = 4 * 1024 * 1024;

  explicit WebSocketService(WindowRuntime &runtime);
  ~WebSocketService() override;

  // Window start-up: the WebSocket base URL (AppConfig.wsBaseUrl); the heartbeat becomes 20 s.
  void configure(const QString &baseUrl);
  QString baseUrl() const { return _baseUrl; }

  // Connects with the token; completes when the connection is up or its failure has been
  // handled. A no-op while connected or while a connect runs.
  QCoro::Task<void> connect(QString token);
  // Ends the connection for good (until the next connect). No connectivity report.
  void disconnect();
  // Drops the current connection whatever its state and connects again.
  QCoro::Task<void> forceReconnect(QString token);

  // Writes the envelope when connected, else queues it (at most 100, oldest dropped).
  void send(const QString &type, const json::value &payload);
  // Writes only when connected; never queues. True when written.
  bool sendEphemeral(const QString &type, const json::value &payload);
  // Sends a frame with a fresh id and completes with the `cs_chat_response` carrying it.
  // Fails with AppException("WebSocket 未连接"), ("WebSocket 请求超时") or the text of the
  // drop that ended the connection first.
  QCoro::Task<WSMessage> request(QString type, json::value payload, int timeoutMs = kDefaultRequestTimeoutMs);

  // Registers `handler` for `type` under (owner, key); a second registration with the same
  // owner and key is kept once. Handlers of one type run in registration order (those
  // registered with onKeeping after the others); a handler whose owner is destroyed is dropped.
  void on(const QString &type, QObject *owner, const QString &key, Handler handler);
  template <class T>
  void on(const QString &type, T *owner, void (T::*method)(const WSMessage &)) {
    on(type, owner, methodKey(method), [owner, method](const WSMessage &m) { (owner->*method)(m); });
  }
  // A handler that keeps the message (queues it for later): it is called after the handlers
  // that only look at the message, and the last such handler gets the message itself, the
  // others a copy. For the heavy events a consumer stores: the payload is not copied.
  using KeepingHandler = std::function<void(WSMessage &&)>;
  void onKeeping(const QString &type, QObject *owner, const QString &key, KeepingHandler handler);
  // Removes what on() added with the same owner and key; unknown ones are ignored. A
  // handler removed while an event is being delivered is not called any more.
  void off(const QString &type, QObject *owner, const QString &key);
  template <class T>
  void off(const QString &type, T *owner, void (T::*method)(const WSMessage &)) {
    off(type, owner, methodKey(method));
  }
  int handlerCount(const QString &type) const;

  ConnectionState connectionState() const { return _connectionState; }
  // The record itself: the mirror keeps a reference to it.
  const ConnectionStats &stats() const { return _stats; }
  bool hasToken() const { return !_token.isEmpty(); }
  int heartbeatIntervalMs() const { return _heartbeatIntervalMs; }
  int heartbeatTimeoutMs() const { return std::max(2 * _heartbeatIntervalMs, kMinHeartbeatTimeoutMs); }
  int queuedCount() const { return int(_messageQueue.size()); }
  int pendingRequestCount() const { return int(_pendingRequests.size()); }
  bool isReconnectScheduled() const;
  int reconnectRemainingMs() const;
  bool isWatchdogRunning() const;
  int reconnectAttempts() const { return _reconnectAttempts; }

  // Injection points (tests, proxy routing).
  void setJitterSource(JitterSource source) { _jitter = std::move(source); }
  void setProxyResolver(ProxyResolver resolver) { _proxyResolver = std::move(resolver); }

  // The reconnect delay (without jitter) of attempt n (1-based).
  static int reconnectBaseDelayMs(int attempt);
  // Classification of a failed handshake by its error text.
  static bool isUnauthorizedHandshakeError(const QString &text);
  static bool isDeterministicHandshakeRejection(const QString &text);

 signals:
  // Mirrors connection_state_changed for C++ listeners.
  void connectionStateChanged(ConnectionState oldState, ConnectionState newState);
  // Every report made to the window's connectivity stream (source websocket); statusCode
  // 0 means none.
  void connectivityReported(AppConnectivityState state, const QString &message, int statusCode);

 private:
  struct HandlerEntry {
    QPointer<QObject> owner;
    bool ownerWasSet = false;
    QString key;
    Handler fn;
    KeepingHandler keep;  // set instead of fn for onKeeping
    bool active = true;
    bool live() const { return active && !(ownerWasSet && !owner); }
  };
  struct Handshake;

  template <class M>
  static QString methodKey(M method) {
    static_assert(sizeof(M) <= 32);
    const auto *bytes = reinterpret_cast<const unsigned char *>(&method);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), int(sizeof(M))).toHex());
  }

  void _onMessage(QWebSocket *connection, const QString &data);
  // `arrivedAtMs` is when the socket handed the frame over (on the steady clock of the
  // heartbeat): a pong's round trip ends there, not after its wait in the inbox.
  void _handleFrame(const QString &data, qint64 arrivedAtMs);
  // Handles one frame with _handlingFrame set; false when a handler destroyed the service.
  bool _handOut(const QString &data, qint64 arrivedAtMs);
  // True once this turn's frames have taken kReceiveTurnBudgetMs (a turn begins at its first frame).
  bool _receiveTurnSpent();
  void _postInboxTurn();
  void _runInboxTurn();
  // Hands every waiting frame out now, unless a frame's handler is running (a handler that ends
  // the connection leaves the rest unread, as the socket would). The connection's end, a
  // reconnect and a missed heartbeat call it first: what was read before is handled before.
  void _deliverInboxNow();
  // Hands the waiting frames out in order: all of them, or (with a budget) until the budget
  // is spent on the steady clock, the rest in a later turn.
  void _handOutInbox(std::optional<qint64> budgetMs);
  void _onBinary(QWebSocket *connection, const QByteArray &data);
  void _onError(QWebSocket *connection, const QString &error);
  void _onDone(QWebSocket *connection);
  void _logOversizedClose(QWebSocket *connection);
  void _emit(WSMessage &&message);
  void _add(const QString &type, QObject *owner, const QString &key, Handler handler, KeepingHandler keep);
  void _emitLocal(const QString &type, json::value payload);
  void _setConnectionState(ConnectionState state);
  void _report(AppConnectivityState state, const QString &message, int statusCode = 0);

  bool _write(const WSMessage &message);
  void _queueMessage(WSMessage message);
  void _flushMessageQueue();
  void _failPendingRequests(const QString &reason);

  void _startHeartbeat();
  void _stopHeartbeatTimers();
  void _heartbeatTick();
  void _armHeartbeatTimeout(qint64 sentAt, int timeoutMs);
  void _handleHeartbeatTimeout();
  void _clearPendingHeartbeatWait();

  void _reconnect();
  void _cancelReconnect();
  void _ensureReconnectWatchdog();
  void _stopReconnectWatchdog();
  void _watchdogTick();

  // Detaches the connection's signals from this service (the "subscription").
  void _cancelSubscription(QWebSocket *connection);
  // Closes without waiting; the socket is released once closed.
  void _closeNow(QWebSocket *connection, int code);
  // Closes with 1001 and waits at most 600 ms on the clock; never throws.
  QCoro::Task<void> _closeChannelBestEffort(QPointer<QWebSocket> connection, QString context);
  void _release(QWebSocket *connection);

  WindowRuntime &_runtime;
  Clock &_clock;

  QPointer<QWebSocket> _channel;
  QString _token;
  QString _baseUrl;
  int _heartbeatIntervalMs = kInitialHeartbeatMs;
  ConnectionState _connectionState = ConnectionState::disconnected;
  int _reconnectAttempts = 0;
  bool _isManualDisconnect = false;
  bool _isConnecting = false;
  quint64 _connectGeneration = 0;

  std::unique_ptr<Timer> _reconnectTimer;
  std::unique_ptr<Timer> _heartbeatTimer;
  std::unique_ptr<Timer> _heartbeatTimeoutTimer;
  std::unique_ptr<Timer> _reconnectWatchdogTimer;

  std::deque<WSMessage> _messageQueue;
  QHash<QString, std::shared_ptr<Completion<WSMessage>>> _pendingRequests;
  QHash<QString, QList<std::shared_ptr<HandlerEntry>>> _handlers;
  ConnectionStats _stats;
  std::deque<double> _latencySamples;
  std::optional<qint64> _pendingHeartbeatSince;
  // The last kMaxSeenIds frame ids, in storage of their own (no allocation per frame).
  RecentIds _seenMessageIds{kMaxSeenIds};
  // Frames of the current channel read after the turn's budget, oldest first, with the time
  // each arrived.
  struct WaitingFrame {
    QString data;
    qint64 arrivedAtMs = 0;
  };
  std::deque<WaitingFrame> _inbox;
  bool _inboxTurnPosted = false;
  qint64 _receiveTurnStartMs = -1;  // -1: no frame handled in this turn yet
  bool _handlingFrame = false;

  JitterSource _jitter;
  ProxyResolver _proxyResolver;
};
