/*
 * Turns the connectivity service's events into one state for the screen, slow to report recovery
 * and quick to report trouble. An online event starts a single-shot timer whose timeout sets the
 * state, while any other event stops that timer and applies at once. Both paths meet in setState,
 * which signals real changes, until dispose ends them for good.
 */
#include "core/providers/app_connectivity_provider.h"

#include <QCoreApplication>

#include "core/services/app_connectivity_service.h"
#include "core/utils/clock.h"
#include "core/window/window_runtime.h"

AppConnectivityProvider::AppConnectivityProvider(WindowRuntime &runtime, QObject *parent)
    : QObject(parent), _runtime(runtime) {
  _onlineTimer = runtime.clock().createTimer();
  _onlineTimer->setSingleShot(true);
  connect(_onlineTimer.get(), &Timer::timeout, this, [this] { setState(AppConnectivityState::online); });
  _subscription = connect(&runtime.service<AppConnectivityService>(), &AppConnectivityService::stream, this,
                          &AppConnectivityProvider::onEvent);
}

AppConnectivityProvider::~AppConnectivityProvider() { dispose(); }

void AppConnectivityProvider::dispose() {
  // The destructor calls this again after an explicit dispose, so a second call must do nothing.
  if (_disposed) return;
  _disposed = true;
  if (_onlineTimer) _onlineTimer->stop();
  disconnect(_subscription);
}

void AppConnectivityProvider::onEvent(const AppConnectivityEvent &event) {
  if (_disposed) return;
  _lastEvent = event;
  if (event.state == AppConnectivityState::online) {
    handleOnlineSignal(event);
    return;
  }
  // Cancels a recovery still waiting; otherwise its timeout would replace this state with online.
  _onlineTimer->stop();
  setState(event.state);
}

void AppConnectivityProvider::handleOnlineSignal(const AppConnectivityEvent &event) {
  _lastEvent = event;
  // Each online event restarts the full delay.
  _onlineTimer->stop();
  _onlineTimer->start(kOnlineDelayMs);
}

void AppConnectivityProvider::setState(AppConnectivityState state) {
  if (_disposed) return;
  const QString message = _lastEvent ? _lastEvent->message : QString();
  // _lastMessage is empty until the first call, so that call signals even when the state equals
  // the initial one.
  if (state == _state && _lastMessage && *_lastMessage == message) return;
  _state = state;
  _lastMessage = message;
  emit changed();
}

QString AppConnectivityProvider::statusDetail() const {
  QString label;
  switch (_state) {
    case AppConnectivityState::online:
      label = tr("网络正常");
      break;
    case AppConnectivityState::offline:
      label = tr("网络已断开");
      break;
    case AppConnectivityState::degraded:
      label = tr("服务不可用");
      break;
    case AppConnectivityState::authInvalid:
      label = tr("登录已失效");
      break;
  }
  // Before the first event there is no source or message to add.
  if (!_lastEvent) return label;
  const QString source =
      _lastEvent->source == AppConnectivitySource::api ? QStringLiteral("API") : QStringLiteral("WebSocket");
  // The services report their outcome in the "AppConnectivity" context's words.
  const QString said = QCoreApplication::translate("AppConnectivity", _lastEvent->message.toUtf8().constData());
  return tr("%1（%2: %3）").arg(label, source, said);
}
