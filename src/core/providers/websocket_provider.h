#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/models/connection_state.h"
#include "core/models/ws_message.h"
#include "core/utils/clock.h"

class WebSocketService;
class WindowRuntime;

// The observable mirror of the window's realtime channel: its state and counters, a
// reconnect countdown in whole seconds, a short status text and a tooltip. Screens read it;
// the home screen connects and force-reconnects the channel through it.
class WebSocketProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("WebSocketProvider belongs to the window root")
  Q_PROPERTY(QString connectionState READ connectionStateName NOTIFY changed)
  Q_PROPERTY(bool connected READ isConnected NOTIFY changed)
  Q_PROPERTY(int reconnectCountdown READ reconnectCountdown NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(QString statusTooltip READ statusTooltip NOTIFY changed)
  Q_PROPERTY(int messagesSent READ messagesSent NOTIFY changed)
  Q_PROPERTY(int messagesReceived READ messagesReceived NOTIFY changed)
  Q_PROPERTY(int averageLatency READ averageLatencyRounded NOTIFY changed)

 public:
  static constexpr int kSyncIntervalMs = 5000;
  static constexpr int kCountdownTickMs = 1000;

  explicit WebSocketProvider(WindowRuntime &runtime);
  ~WebSocketProvider() override;

  ConnectionState connectionState() const { return _connectionState; }
  QString connectionStateName() const { return connection_state::name(_connectionState); }
  bool isConnected() const { return _connectionState == ConnectionState::connected; }
  const ConnectionStats &stats() const { return *_stats; }
  int reconnectCountdown() const { return _reconnectCountdown; }
  QString statusText() const;
  QString statusTooltip() const;
  int messagesSent() const { return _stats->messagesSent; }
  int messagesReceived() const { return _stats->messagesReceived; }
  int averageLatencyRounded() const;

  // Forwarded to the channel; a failure is logged and passed on.
  QCoro::Task<void> connect(QString token);
  QCoro::Task<void> forceReconnect(QString token);
  // Screens: the same with the window's stored token (the token never reaches QML).
  Q_INVOKABLE void connectWithStoredToken();
  Q_INVOKABLE void forceReconnectWithStoredToken();

  // Stops the 5 s resync (before sign-out); events still reach the mirror.
  Q_INVOKABLE void stopSync();
  // Stops everything and removes the channel handlers.
  void dispose();
  bool isSyncRunning() const { return _syncTimer != nullptr; }

 signals:
  void changed();

 private:
  void _syncCurrentState();
  void _startPeriodicSync();
  void _handleConnectionStateChanged(const WSMessage &message);
  void _handleStatisticsUpdated(const WSMessage &message);
  void _handleReconnectCountdown(const WSMessage &message);
  void _startCountdown();
  void _stopCountdown();
  QCoro::Task<std::optional<QString>> _storedToken();

  WindowRuntime &_runtime;
  Clock &_clock;
  WebSocketService &_service;
  ConnectionState _connectionState = ConnectionState::disconnected;
  ConnectionStats _ownStats;
  const ConnectionStats *_stats = &_ownStats;
  int _reconnectCountdown = 0;
  std::unique_ptr<Timer> _syncTimer;
  std::unique_ptr<Timer> _countdownTimer;
  bool _disposed = false;
};
