/*
 * Cuts one frameless window to rounded corners with a window mask and takes that same window in
 * and out of full screen. apply() chooses the window and radius; from then on the window's state
 * and size signals keep the mask current. enterFullscreen() needs an earlier apply(), since
 * without a window it only answers false.
 */
#include "core/window/native_window_corners.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QScreen>
#include <QWindow>

#include "core/models/desktop/window_corners.h"
#include "core/window/window_runtime.h"

NativeWindowCorners::NativeWindowCorners(WindowRuntime &) {}

// Hands out the runtime's own service instead of a new object, so it is marked as C++ owned: the
// script engine must not delete it. An engine without a runtime gets null.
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
    QObject::disconnect(_widthConnection);
    QObject::disconnect(_heightConnection);
    // An empty region lifts the cut. Without this the window left behind would keep a mask that no
    // longer follows its size.
    if (_window) _window->setMask(QRegion());
    _window = window;
    if (window) {
      _stateConnection = connect(window, &QWindow::windowStateChanged, this, &NativeWindowCorners::followState);
      _widthConnection = connect(window, &QWindow::widthChanged, this, &NativeWindowCorners::updateShape);
      _heightConnection = connect(window, &QWindow::heightChanged, this, &NativeWindowCorners::updateShape);
    }
  }
  _radius = radius;
  _square = _window && (_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  updateShape();
  if (this->radius() != before) emit radiusChanged();
}

// Only a frameless window is cut: a window the desktop frames has its corners from the frame.
void NativeWindowCorners::updateShape() {
  if (!_window || !_window->flags().testFlag(Qt::FramelessWindowHint)) return;
  const QRegion shape = window_corners::roundedMask(_window->size(), radius());
  if (_window->mask() != shape) _window->setMask(shape);
}

double NativeWindowCorners::radius() const {
  return window_corners::drawnRadius(_radius, _square || isNativeFullscreen());
}

void NativeWindowCorners::followState() {
  const double before = radius();
  _square = _window && (_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  updateShape();
  if (radius() != before) emit radiusChanged();
}

bool NativeWindowCorners::enterFullscreen() {
  if (!_window) return false;
  // A second call must not save the bounds again: they would be those of the full screen, and the
  // way back would be lost.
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
  // The platform may not grant full screen, so the result is measured, with 2 pixels of tolerance:
  // on a 1920 pixel wide monitor 1918 passes, while 1917 is rolled back.
  if (covered.width() < monitor.width() - 2 || covered.height() < monitor.height() - 2) {
    exitFullscreen();
    return false;
  }
  updateShape();
  emit nativeFullscreenChanged();
  if (radius() != before) emit radiusChanged();
  return true;
}

void NativeWindowCorners::exitFullscreen() {
  // Emptying the bounds first makes isNativeFullscreen() false before showNormal() can set off
  // followState().
  const std::optional<QRect> bounds = std::exchange(_restoreBounds, std::nullopt);
  const double before = radius();
  if (_window && bounds) {
    _window->showNormal();
    _window->setGeometry(*bounds);
  }
  if (_window && !_wasTopmost) _window->setFlag(Qt::WindowStaysOnTopHint, false);
  _wasTopmost = false;
  _square = _window && (_window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  updateShape();
  if (bounds) emit nativeFullscreenChanged();
  if (radius() != before) emit radiusChanged();
}
