#include "main/window_context.h"

#include "main/zir_ada_davov.h"

WindowContext::WindowContext(WindowRuntime *runtime, QObject *parent) : QObject(parent), _runtime(runtime) {}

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
