#include "core/window/native_window_corners.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QScreen>
#include <QWindow>

#include "core/models/desktop/window_corners.h"
#include "core/window/window_runtime.h"

NativeWindowCorners::NativeWindowCorners(WindowRuntime &) {}

NativeWindowCorners *NativeWindowCorners::create(QQmlEngine *qmlEngine, QJSEngine *) {
  WindowRuntime *runtime = WindowRuntime::fromEngine(qmlEngine);
  if (!runtime) return nullptr;
  auto *service = &runtime->service<NativeWindowCorners>();
  QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
  return service;
}

void NativeWindowCorners::apply(QWindow *window, double radius) {
  const double before = this->radius();
  if (window != _window) {
    QObject::disconnect(_stateConnection);
    _window = window;
    if (window)
      _stateConnection = connect(window, &QWindow::windowStateChanged, this, &NativeWindowCorners::followState);
  }
  _radius = radius;
  _square = _window && (_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  if (this->radius() != before) emit radiusChanged();
}

double NativeWindowCorners::radius() const {
  return window_corners::drawnRadius(_radius, _square || isNativeFullscreen());
}

void NativeWindowCorners::followState() {
  const double before = radius();
  _square = _window && (_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  if (radius() != before) emit radiusChanged();
}

bool NativeWindowCorners::enterFullscreen() {
  if (!_window) return false;
  if (_restoreBounds) return true;
  const double before = radius();
  _restoreBounds = _window->geometry();
  _wasTopmost = _window->flags().testFlag(Qt::WindowStaysOnTopHint);
  QScreen *screen = _window->screen();
  if (!screen) {
    _restoreBounds.reset();
    return false;
  }
  _window->setFlag(Qt::WindowStaysOnTopHint, true);
  _window->showFullScreen();
  const QRect covered = _window->geometry();
  const QRect monitor = screen->geometry();
  if (covered.width() < monitor.width() - 2 || covered.height() < monitor.height() - 2) {
    exitFullscreen();
    return false;
  }
  emit nativeFullscreenChanged();
  if (radius() != before) emit radiusChanged();
  return true;
}

void NativeWindowCorners::exitFullscreen() {
  const std::optional<QRect> bounds = std::exchange(_restoreBounds, std::nullopt);
  const double before = radius();
  if (_window && bounds) {
    _window->showNormal();
    _window->setGeometry(*bounds);
  }
  if (_window && !_wasTopmost) _window->setFlag(Qt::WindowStaysOnTopHint, false);
  _wasTopmost = false;
  _square = _window && (_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  if (bounds) emit nativeFullscreenChanged();
  if (radius() != before) emit radiusChanged();
}
