/*
 * Drives one QWindow through QWindowControl and imitates it with RecordingWindowControl. Commands
 * go straight to the bound window, while its state, activity, visibility and close events come
 * back as signals through the connections and the event filter that bind() installs. Before bind()
 * there is no window: setTitle() and setAlwaysOnTop() then throw, while the show, size and close
 * calls do nothing. The recording class replaces the window with plain flags and emits only the
 * show, hide and close signals.
 */
#include "core/services/window_control.h"

#include <QCloseEvent>
#include <QEvent>
#include <QWindow>

#include "core/utils/app_exception.h"

void showKeepingState(QWindow *window) {
  if (!window) return;
  const Qt::WindowStates states = window->windowStates();
  // Only the minimised bit is cleared, and before the window is shown: Maximized | Minimized
  // becomes Maximized.
  if (states & Qt::WindowMinimized) window->setWindowStates(states & ~Qt::WindowMinimized);
  window->setVisible(true);
}

std::unique_ptr<WindowControl> WindowControl::createDefault(WindowRuntime &) {
  return std::make_unique<QWindowControl>();
}

void QWindowControl::bind(QWindow *window) {
  if (_window == window) return;
  if (_window) _window->removeEventFilter(this);
  _window = window;
  if (!window) return;
  window->installEventFilter(this);
  // Seeded from the window itself, so one bound while minimised reports restored() on its next
  // change to another state.
  _wasMinimized = window->windowStates() & Qt::WindowMinimized;
  // Only crossings into or out of the minimised state are reported: normal to maximised emits
  // nothing, maximised to minimised emits minimized(), and the way back emits restored().
  connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
    const bool nowMinimized = state == Qt::WindowMinimized;
    if (nowMinimized && !_wasMinimized) emit minimized();
    if (!nowMinimized && _wasMinimized) emit restored();
    _wasMinimized = nowMinimized;
  });
  connect(window, &QWindow::activeChanged, this, [this] {
    if (!_window) return;
    if (_window->isActive())
      emit focused();
    else
      emit blurred();
  });
}

QWindow *QWindowControl::window() const { return _window.data(); }

bool QWindowControl::eventFilter(QObject *watched, QEvent *event) {
  if (watched != _window) return false;
  switch (event->type()) {
    case QEvent::Close:
      if (_closePrevented) {
        // ignore() tells the platform that the close was refused; returning true keeps the event
        // from the window itself.
        event->ignore();
        emit closeRequested();
        return true;
      }
      // The filter runs ahead of the window's own handling, so closed() is emitted while the
      // QWindow still exists.
      emit closed();
      return false;
    case QEvent::Show:
      emit windowEvent(QStringLiteral("show"));
      return false;
    case QEvent::Hide:
      emit windowEvent(QStringLiteral("hide"));
      return false;
    default:
      return false;
  }
}

void QWindowControl::show() { showKeepingState(_window); }
void QWindowControl::hide() {
  if (_window) _window->hide();
}
void QWindowControl::focus() {
  if (!_window) return;
  _window->raise();
  _window->requestActivate();
}
void QWindowControl::restore() {
  if (_window && (_window->windowStates() & Qt::WindowMinimized)) showKeepingState(_window);
}
void QWindowControl::minimize() {
  // The state it had stays with it (showMinimized() would drop a maximised window's state):
  // brought back, it is maximised again.
  if (_window) _window->setWindowStates(_window->windowStates() | Qt::WindowMinimized);
}
void QWindowControl::maximize() {
  if (_window) _window->showMaximized();
}
void QWindowControl::setAlwaysOnTop(bool onTop) {
  if (!_window) throw AppException(QStringLiteral("window not available"));
  // Changing the flags of a shown window re-creates its native window: keep it shown.
  const bool wasVisible = _window->isVisible();
  _window->setFlag(Qt::WindowStaysOnTopHint, onTop);
  if (wasVisible && !_window->isVisible()) showKeepingState(_window);
}
void QWindowControl::close() {
  if (_window) _window->close();
}
bool QWindowControl::isVisible() const {
  // QWindow goes on counting a minimised window as visible; here it does not count.
  return _window && _window->isVisible() && !(_window->windowStates() & Qt::WindowMinimized);
}
bool QWindowControl::isMinimized() const { return _window && (_window->windowStates() & Qt::WindowMinimized); }
bool QWindowControl::isMaximized() const { return _window && (_window->windowStates() & Qt::WindowMaximized); }
bool QWindowControl::isFocused() const { return _window && _window->isActive(); }
void QWindowControl::setTitle(const QString &title) {
  if (!_window) throw AppException(QStringLiteral("窗口不存在"));
  _window->setTitle(title);
}
void QWindowControl::setSizeLimits(const QSize &minimum, const QSize &maximum) {
  if (!_window) return;
  _window->setMinimumSize(minimum);
  _window->setMaximumSize(maximum);
}

// Each call is recorded, but the event is emitted only on a change: two show() calls on a hidden
// window give two entries and one event.
void RecordingWindowControl::show() {
  calls << QStringLiteral("show");
  const bool was = visible;
  visible = true;
  if (!was) emit windowEvent(QStringLiteral("show"));
}
void RecordingWindowControl::hide() {
  calls << QStringLiteral("hide");
  const bool was = visible;
  visible = false;
  focusedState = false;
  if (was) emit windowEvent(QStringLiteral("hide"));
}
void RecordingWindowControl::focus() {
  calls << QStringLiteral("focus");
  focusedState = true;
}
void RecordingWindowControl::restore() {
  calls << QStringLiteral("restore");
  minimizedState = false;
}
void RecordingWindowControl::minimize() {
  calls << QStringLiteral("minimize");
  minimizedState = true;
}
void RecordingWindowControl::maximize() {
  calls << QStringLiteral("maximize");
  maximizedState = true;
}
void RecordingWindowControl::close() {
  calls << QStringLiteral("close");
  nativeClose();
}
void RecordingWindowControl::setTitle(const QString &t) {
  // Throws before anything is stored, so a refused title leaves both title and calls as they were.
  if (failTitle) throw AppException(QStringLiteral("title refused"));
  title = t;
  calls << QStringLiteral("title:") + t;
}
void RecordingWindowControl::setAlwaysOnTop(bool onTop) {
  if (!failAlwaysOnTop.isEmpty()) throw AppException(failAlwaysOnTop);
  alwaysOnTop = onTop;
  calls << (onTop ? QStringLiteral("onTop:true") : QStringLiteral("onTop:false"));
}
// Records nothing itself: calls holds "close" only when close() was the way in.
void RecordingWindowControl::nativeClose() {
  if (prevented) {
    emit closeRequested();
    return;
  }
  isClosed = true;
  visible = false;
  emit closed();
}
