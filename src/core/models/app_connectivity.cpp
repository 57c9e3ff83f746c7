/*
 * Turns connectivity states and sources into fixed names spelled like their enumerators.
 */
#include "core/models/app_connectivity.h"

QString appConnectivityStateName(AppConnectivityState state) {
  switch (state) {
    case AppConnectivityState::online:
      return QStringLiteral("online");
    case AppConnectivityState::offline:
      return QStringLiteral("offline");
    case AppConnectivityState::degraded:
      return QStringLiteral("degraded");
    case AppConnectivityState::authInvalid:
      return QStringLiteral("authInvalid");
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // about a state the switch lacks.
  return QStringLiteral("online");
}

QString appConnectivitySourceName(AppConnectivitySource source) {
  return source == AppConnectivitySource::api ? QStringLiteral("api") : QStringLiteral("websocket");
}
