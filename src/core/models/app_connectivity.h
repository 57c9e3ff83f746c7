#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <optional>

// The app-wide view of whether the backend can be reached.
enum class AppConnectivityState { online, offline, degraded, authInvalid };
// Who observed it: the REST client (and the captcha client) or the realtime channel.
enum class AppConnectivitySource { api, websocket };

QString appConnectivityStateName(AppConnectivityState state);
QString appConnectivitySourceName(AppConnectivitySource source);

// One observation published on the window's connectivity stream.
struct AppConnectivityEvent {
  AppConnectivityState state = AppConnectivityState::online;
  AppConnectivitySource source = AppConnectivitySource::api;
  QString message;                // short Chinese description, e.g. "连接超时"
  std::optional<int> statusCode;  // the HTTP status when there is one
  QDateTime timestamp;            // local time when the event was made
};

Q_DECLARE_METATYPE(AppConnectivityEvent)
