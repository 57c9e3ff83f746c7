#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "core/models/app_connectivity.h"

class Timer;
class WindowRuntime;

// Turns the window's connectivity stream into the state screens read: offline, degraded
// and authInvalid apply at once; online applies 800 ms after the last online report (so a
// flapping link does not flash the screens), unless another report comes first.
class AppConnectivityProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("AppConnectivityProvider belongs to the window root")
  Q_PROPERTY(QString state READ stateName NOTIFY changed)
  Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY changed)

 public:
  static constexpr int kOnlineDelayMs = 800;

  explicit AppConnectivityProvider(WindowRuntime &runtime, QObject *parent = nullptr);
  ~AppConnectivityProvider() override;

  AppConnectivityState state() const { return _state; }
  QString stateName() const { return appConnectivityStateName(_state); }
  // "网络正常", "网络已断开", "服务不可用" or "登录已失效", followed by the newest event's
  // source and message in full-width parentheses when there is one; in the window's language.
  QString statusDetail() const;
  const std::optional<AppConnectivityEvent> &lastEvent() const { return _lastEvent; }

  // Stops listening and cancels a pending switch to online.
  void dispose();

 signals:
  void changed();

 private:
  void onEvent(const AppConnectivityEvent &event);
  void handleOnlineSignal(const AppConnectivityEvent &event);
  void setState(AppConnectivityState state);

  WindowRuntime &_runtime;
  AppConnectivityState _state = AppConnectivityState::online;
  std::optional<AppConnectivityEvent> _lastEvent;
  std::optional<QString> _lastMessage;
  std::unique_ptr<Timer> _onlineTimer;
  QMetaObject::Connection _subscription;
  bool _disposed = false;
};
