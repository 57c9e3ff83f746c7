#include "core/navigation/app_navigator.h"

#include "core/services/app_route_observer.h"
#include "core/window/window_runtime.h"

AppNavigator::AppNavigator(WindowRuntime &runtime) : _runtime(runtime) {}

AppNavigator *AppNavigator::create(QQmlEngine *qmlEngine, QJSEngine *) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  if (!runtime) return nullptr;
  AppNavigator *navigator = &runtime->service<AppNavigator>();
  QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
  return navigator;
}

AppNavigator &AppNavigator::of(WindowRuntime &runtime) { return runtime.service<AppNavigator>(); }

void AppNavigator::replaceAll(const QString &screen, const QVariantMap &properties) {
  emit replaceAllRequested(screen, properties);
}

void AppNavigator::prepare(const QString &screen) { emit prepareRequested(screen); }

void AppNavigator::setCurrentScreen(const QString &screen) {
  if (screen == _currentScreen) return;
  const QString previous = _currentScreen;
  _currentScreen = screen;
  emit currentScreenChanged();
  _runtime.service<AppRouteObserver>().didReplace(previous, screen);
}
