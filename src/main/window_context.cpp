#include "main/window_context.h"

#include <QEvent>

#include "core/utils/heap_release.h"
#include "main/zir_ada_davov.h"

WindowContext::WindowContext(WindowRuntime *runtime, QObject *parent)
    : QObject(parent),
      _runtime(runtime),
      _inUseFromStart(!runtime || !runtime->scope().isChild()),
      _inUse(_inUseFromStart) {}

void WindowContext::watchForUse(QObject *window) {
  if (_inUse || !window || _watched == window) return;
  if (_watched) _watched->removeEventFilter(this);
  _watched = window;
  window->installEventFilter(this);
}

void WindowContext::releaseSoon() { heap_release::soon(); }

bool WindowContext::eventFilter(QObject *watched, QEvent *event) {
  if (watched == _watched && !_inUse) {
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
        _inUse = true;
        // Removed after this event has been delivered: not from inside the window's own
        // dispatch to its filters.
        QMetaObject::invokeMethod(
            this, [this] { if (_watched) _watched->removeEventFilter(this); }, Qt::QueuedConnection);
        emit inUseChanged();
        // What the first input allocated and freed again (the first hover over the window's
        // items, the first tips) goes back to the system as after the window's start.
        heap_release::soon();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

WindowContext *WindowContext::create(QQmlEngine *qmlEngine, QJSEngine *) {
  auto *context = new WindowContext(WindowRuntime::fromEngine(qmlEngine));
  QJSEngine::setObjectOwnership(context, QJSEngine::JavaScriptOwnership);
  return context;
}

QString WindowContext::windowId() const { return _runtime ? _runtime->scope().windowId : QString(); }
QString WindowContext::role() const {
  return _runtime ? AppWindowScope::roleName(_runtime->scope().role) : QString();
}
QString WindowContext::storageNamespace() const {
  return _runtime ? _runtime->scope().storageNamespace : QString();
}

void WindowContext::setRoot(ZirAdaDAVov *root) {
  if (_root == root) return;
  _root = root;
  emit rootChanged();
}

ZirAdaDAVov *WindowContext::root() const { return _root; }
