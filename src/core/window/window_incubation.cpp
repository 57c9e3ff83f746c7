/*
 * Runs a window's pending QML incubation from a single-shot timer that is armed when work appears
 * and re-armed after a slice only while work remains, so an idle window has no timer running.
 */
#include "core/window/window_incubation.h"

#include <QQuickWindow>
#include <QScreen>
#include <algorithm>

WindowIncubation *WindowIncubation::of(QQuickWindow *window) {
  if (!window) return nullptr;
  if (auto *made = window->findChild<WindowIncubation *>(QString(), Qt::FindDirectChildrenOnly)) return made;
  return new WindowIncubation(window);
}

WindowIncubation::WindowIncubation(QQuickWindow *window) : QObject(window) {
  const QScreen *screen = window->screen();
  const qreal hz = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
  // At 60 Hz this gives 16 / 3 = 5 ms. At 500 Hz 2 / 3 would be 0, so the result is held at 1.
  _sliceMs = std::max(1, int(1000.0 / hz) / 3);
  _timer.setSingleShot(true);
  _timer.setTimerType(Qt::PreciseTimer);
  _timer.setInterval(_sliceMs);
  connect(&_timer, &QTimer::timeout, this, &WindowIncubation::slice);
}

void WindowIncubation::incubatingObjectCountChanged(int count) {
  if (count > 0 && !_timer.isActive()) _timer.start();
}

void WindowIncubation::slice() {
  if (incubatingObjectCount() == 0) return;
  ++_slices;
  incubateFor(_sliceMs);
  if (incubatingObjectCount() > 0) _timer.start();
}
