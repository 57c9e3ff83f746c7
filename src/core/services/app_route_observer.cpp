/*
 * Stores the new route before emitting, so directly connected slots read it.
 */
#include "core/services/app_route_observer.h"

AppRouteObserver::AppRouteObserver(WindowRuntime &) {}

void AppRouteObserver::didReplace(const QString &from, const QString &to) {
  _current = to;
  emit routeChanged(from, to);
}
