#include "core/window/window_host.h"

#include <QPointer>
#include <QTimer>

WindowHost &WindowHost::instance() {
  static WindowHost *host = new WindowHost();  // lives until process exit
  return *host;
}

Translations &WindowHost::translations() {
  if (!_translations) _translations = std::make_unique<Translations>();
  return *_translations;
}

WindowRuntime *WindowHost::createWindow(const AppWindowScope &scope, Clock *clock) {
  auto runtime = std::make_unique<WindowRuntime>(scope, clock);
  WindowRuntime *raw = runtime.get();
  _entries.push_back(Entry{std::move(runtime), {}});
  emit windowCreated(raw);
  return raw;
}

void WindowHost::closeWindow(WindowRuntime *runtime) {
  for (auto it = _entries.begin(); it != _entries.end(); ++it) {
    if (it->runtime.get() != runtime) continue;
    const QString id = runtime->scope().windowId;
    std::unique_ptr<WindowRuntime> doomed = std::move(it->runtime);
    _entries.erase(it);
    doomed.reset();
    emit windowClosed(id);
    return;
  }
}

void WindowHost::closeAll() {
  while (!_entries.empty()) closeWindow(_entries.back().runtime.get());
}

WindowRuntime *WindowHost::window(const QString &windowId) const {
  for (const auto &e : _entries)
    if (e.runtime->scope().windowId == windowId) return e.runtime.get();
  return nullptr;
}

WindowRuntime *WindowHost::primary() const {
  for (const auto &e : _entries)
    if (e.runtime->scope().isPrimary()) return e.runtime.get();
  return nullptr;
}

QList<WindowRuntime *> WindowHost::windows() const {
  QList<WindowRuntime *> list;
  for (const auto &e : _entries) list.append(e.runtime.get());
  return list;
}

void WindowHost::setCallHandler(WindowRuntime *runtime, CallHandler handler) {
  for (auto &e : _entries)
    if (e.runtime.get() == runtime) e.handler = std::move(handler);
}

void WindowHost::post(const QString &targetId, const QString &method, const QVariantMap &args,
                      std::function<void(QVariant)> onReply) {
  const QVariantMap copy = args;  // the callee owns its own copy
  QTimer::singleShot(0, this, [this, targetId, method, copy, onReply] {
    for (auto &e : _entries) {
      if (e.runtime->scope().windowId != targetId || !e.handler) continue;
      QPointer<WindowHost> self(this);
      e.handler(method, copy, [self, onReply](QVariant answer) {
        if (!onReply) return;
        QTimer::singleShot(0, self, [onReply, answer] { onReply(answer); });
      });
      return;
    }
    if (onReply) onReply(QVariant());
  });
}
