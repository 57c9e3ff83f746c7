/*
 * Owns the windows of the process as a list of entries, each holding one runtime with its id,
 * launch argument, scope state and call handler. Opening a window adds an entry and hands the
 * runtime to the starter; closing removes the entry before the runtime is destroyed. Windows reach
 * each other by id through call() and post(), which deliver on a later event loop turn. A window
 * from openWindow() counts as pending until markScopePrepared() is called for it.
 */
#include "core/window/window_host.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "core/qml_primitives/picture_item.h"
#include "core/utils/heap_release.h"
#include "core/utils/logging.h"

WindowHost &WindowHost::instance() {
  static WindowHost *host = new WindowHost();  // lives until process exit
  return *host;
}

Translations &WindowHost::translations() {
  if (!_translations) _translations = std::make_unique<Translations>();
  return *_translations;
}

// The entry is in the list before the signals go out, so their receivers can already look the
// window up. The raw pointer stays good after the move because only ownership passes to the entry.
WindowRuntime *WindowHost::add(const QString &id, const AppWindowScope &scope, const QString &argumentText,
                               Clock *clock) {
  auto runtime = std::make_unique<WindowRuntime>(scope, clock);
  WindowRuntime *raw = runtime.get();
  _entries.push_back(Entry{id, argumentText, std::move(runtime), {}});
  emit windowCreated(raw);
  emit windowsChanged();
  return raw;
}

WindowRuntime *WindowHost::createWindow(const AppWindowScope &scope, Clock *clock) {
  return add(scope.windowId, scope, QString(), clock);
}

// Takes the next number whose id is free, since createWindow() may have used such an id already.
// If window-2 is open when the counter stands at 2, the new window becomes window-3.
QString WindowHost::openWindow(const QString &argumentText, bool hiddenAtLaunch, Clock *clock) {
  QString id;
  do {
    id = QStringLiteral("window-%1").arg(_nextWindowNumber++);
  } while (window(id));
  // Until the window prepares its scope it reads the same scope from the same argument.
  const AppWindowScope provisional = scopeOf(WindowScopeToken::fromLaunchArguments({}, id, argumentText));
  // Without a clock of its own the new window shares that of the oldest open window, so both run
  // on the same time; the system clock serves when no window is open.
  if (!clock) {
    WindowRuntime *first = _entries.empty() ? nullptr : _entries.front().runtime.get();
    clock = first ? &first->clock() : Clock::system();
  }
  WindowRuntime *runtime = add(id, provisional, argumentText, clock);
  // Set before the starter runs, so that primary() passes over this window while its scope is
  // still provisional.
  if (Entry *entry = entryOf(id)) entry->scopePending = true;
  if (_starter) _starter(*runtime, hiddenAtLaunch);
  return id;
}

void WindowHost::closeWindow(WindowRuntime *runtime) {
  for (auto it = _entries.begin(); it != _entries.end(); ++it) {
    if (it->runtime.get() != runtime) continue;
    const QString id = it->id;
    // The runtime is taken out and its entry erased before it is destroyed, so code that runs
    // during the teardown no longer finds the window in the list. The id was copied first because
    // it goes with the entry, and windowClosed can carry nothing else of the window.
    std::unique_ptr<WindowRuntime> doomed = std::move(it->runtime);
    _entries.erase(it);
    doomed.reset();
    // The pictures only this window showed are let go of by the set the windows share.
    PictureItem::dropUnshownPictures();
    // What the window alone held (its engine's types and objects, its pictures, its state)
    // is free now, but the allocator keeps it for reuse unless told otherwise: a few
    // seconds later, once what the teardown deferred has gone too, it goes back to the
    // system.
    heap_release::soon();
    emit windowClosed(id);
    emit windowsChanged();
    return;
  }
}

// For callers running inside the window's own code, which must return before the runtime is
// destroyed. If the window has gone by the next turn, nothing happens.
void WindowHost::closeWindowLater(WindowRuntime *runtime) {
  QPointer<WindowRuntime> target(runtime);
  QTimer::singleShot(0, this, [this, target] {
    if (target) closeWindow(target.data());
  });
}

// Closes the newest window first. The list is read again on each pass, so windows that go or come
// during a teardown are accounted for.
void WindowHost::closeAll() {
  while (!_entries.empty()) closeWindow(_entries.back().runtime.get());
}

WindowHost::Entry *WindowHost::entryOf(const QString &windowId) {
  for (auto &e : _entries)
    if (e.id == windowId) return &e;
  return nullptr;
}

WindowRuntime *WindowHost::window(const QString &windowId) const {
  for (const auto &e : _entries)
    if (e.id == windowId) return e.runtime.get();
  return nullptr;
}

// A window whose scope is pending or was rejected does not count, even if its role says primary,
// so this can be null while windows are open.
WindowRuntime *WindowHost::primary() const {
  for (const auto &e : _entries)
    if (e.runtime->scope().isPrimary() && !e.rejected && !e.scopePending) return e.runtime.get();
  return nullptr;
}

QList<WindowRuntime *> WindowHost::windows() const {
  QList<WindowRuntime *> list;
  for (const auto &e : _entries) list.append(e.runtime.get());
  return list;
}

QStringList WindowHost::liveWindowIds() const {
  QStringList ids;
  for (const auto &e : _entries) ids.append(e.id);
  return ids;
}

QString WindowHost::argumentText(const QString &windowId) const {
  for (const auto &e : _entries)
    if (e.id == windowId) return e.argumentText;
  return {};
}

QString WindowHost::windowIdOf(const WindowRuntime *runtime) const {
  for (const auto &e : _entries)
    if (e.runtime.get() == runtime) return e.id;
  return {};
}

bool WindowHost::isScopePending(const WindowRuntime *runtime) const {
  for (const auto &e : _entries)
    if (e.runtime.get() == runtime) return e.scopePending;
  return false;
}

// Ends the pending state either way. A rejected window stays in the list and in windows() until it
// is closed.
void WindowHost::markScopePrepared(const WindowRuntime *runtime, bool rejected) {
  for (auto &e : _entries) {
    if (e.runtime.get() != runtime) continue;
    e.scopePending = false;
    e.rejected = rejected;
  }
}

bool WindowHost::isRejected(const WindowRuntime *runtime) const {
  for (const auto &e : _entries)
    if (e.runtime.get() == runtime) return e.rejected;
  return false;
}

// A role other than child or player becomes primary, and a token without a player payload gives an
// empty map.
AppWindowScope WindowHost::scopeOf(const WindowScopeToken &token) {
  AppWindowScope scope;
  scope.windowId = token.windowId;
  scope.role = token.role == WindowRole::child    ? WindowRuntimeRole::child
               : token.role == WindowRole::player ? WindowRuntimeRole::player
                                                  : WindowRuntimeRole::primary;
  scope.storageNamespace = token.storageNamespace;
  scope.index = token.index;
  scope.sourceWindowId = token.sourceWindowId;
  scope.player = token.player.value_or(QVariantMap());
  return scope;
}

void WindowHost::setAsyncCallHandler(WindowRuntime *runtime, AsyncCallHandler handler) {
  for (auto &e : _entries)
    if (e.runtime.get() == runtime) e.handler = std::move(handler);
}

void WindowHost::setCallHandler(WindowRuntime *runtime, CallHandler handler) {
  // An empty handler is passed on as empty. Wrapped in the lambda below it would pass the check in
  // call() and then be invoked with nothing behind it.
  if (!handler) {
    setAsyncCallHandler(runtime, {});
    return;
  }
  setAsyncCallHandler(runtime, [handler](const QString &method, const QVariantMap &args, Reply reply) {
    handler(method, args, [reply](QVariant value) { reply(CallResult{true, std::move(value), {}}); });
  });
}

// The target is looked up when the call is delivered, not when it is made: a window closed in
// between gives a failed result, and one that sets its handler in time is still reached. A handler
// that never replies leaves the caller without a result.
void WindowHost::call(const QString &targetId, const QString &method, const QVariantMap &args, Reply onResult) {
  const QVariantMap copy = args;  // the callee owns its own copy
  QPointer<WindowHost> self(this);
  QTimer::singleShot(0, this, [self, targetId, method, copy, onResult] {
    if (!self) return;
    Entry *entry = self->entryOf(targetId);
    if (!entry || !entry->handler) {
      if (onResult) onResult(CallResult{false, {}, QStringLiteral("目标窗口不存在或未就绪: ") + targetId});
      return;
    }
    // The answer comes back on a later turn too, never inside the handler's stack.
    entry->handler(method, copy, [self, onResult](CallResult result) {
      if (!onResult || !self) return;
      QTimer::singleShot(0, self, [onResult, result] { onResult(result); });
    });
  });
}

// A failed call reaches the callback as an invalid QVariant, so a caller that must tell failure
// from an empty answer needs call().
void WindowHost::post(const QString &targetId, const QString &method, const QVariantMap &args,
                      std::function<void(QVariant)> onReply) {
  call(targetId, method, args, [onReply](CallResult result) {
    if (onReply) onReply(result.ok ? result.value : QVariant());
  });
}

void WindowHost::exitProcess(int code) {
  qCInfo(lcWindow) << "进程退出" << code;
  // A hook that is set replaces the real exit. Otherwise the event loop is told to end, and this
  // function still returns to its caller.
  if (_processExit) {
    _processExit(code);
    return;
  }
  QCoreApplication::exit(code);
}
