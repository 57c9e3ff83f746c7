/*
 * Ties one workspace window's native events to its registry row, its title, the tray and the
 * monitor pace. start() runs setup() once, which subscribes to the window control; from then on
 * the event handlers edit the shared _visible, _focused and _lastActivatedAtMs, and report()
 * signals them and sends the row through syncRegistryState(). Tray state takes its own path:
 * scheduleTraySync() delays it, while a registry change calls syncTrayState() directly. Coroutines
 * that go on after a suspension hold a QPointer to this and test it first, because the object can
 * be destroyed while they wait.
 */
#include "main/window_lifecycle.h"

#include "core/services/multi_window_service.h"
#include "core/services/startup_task_runner.h"
#include "core/services/window_control.h"
#include "core/services/window_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {
constexpr int kChildStepLimitMs = 3000;
// Waited between restore() and focus() when a child window is first shown.
constexpr int kChildFocusDelayMs = 120;
}  // namespace

// The activation time starts at the current clock value, so the first registry row carries a real
// time and not 0. _runtimeAlive stands beside the reference so that the destructor can tell
// whether the runtime still exists.
WindowLifecycle::WindowLifecycle(WindowRuntime &runtime, Sources sources, QObject *parent)
    : QObject(parent),
      _runtime(runtime),
      _runtimeAlive(&runtime),
      _sources(std::move(sources)),
      _lastActivatedAtMs(runtime.clock().nowMs()) {}

WindowLifecycle::~WindowLifecycle() {
  for (const auto &c : _connections) disconnect(c);
  if (_trayTimer) _trayTimer->stop();
  // _runtime is a bare reference, so _runtimeAlive has to be tested before anything is asked of
  // it.
  if (_ready && _runtimeAlive) {
    // The window's close goes back to the plain window behaviour.
    if (auto *control = _runtime.find<WindowControl>()) control->setClosePrevented(false);
  }
}

QString WindowLifecycle::productName() const { return MultiWindowService::defaultWindowTitle(); }

// Read from the sources on each call, so nothing here can go stale. An id " 42 " is trimmed to
// "42" and looked up; a display name "Anna" gives the product name followed by " - Anna". A
// missing source, an empty id or a blank name leaves the product name alone.
QString WindowLifecycle::currentTitle() const {
  const QString id = _sources.currentAccountId ? _sources.currentAccountId().trimmed() : QString();
  const QString name =
      !id.isEmpty() && _sources.accountDisplayName ? _sources.accountDisplayName(id).trimmed() : QString();
  return name.isEmpty() ? productName() : productName() + QStringLiteral(" - ") + name;
}

// _started is set before the first suspension, so a second call returns at once even while setup()
// is still running. A failed setup is logged and not tried again: _started stays true and ready()
// stays false.
QCoro::Task<void> WindowLifecycle::start() {
  if (_started) co_return;
  _started = true;
  QPointer<WindowLifecycle> self(this);
  try {
    co_await setup();
  } catch (const std::exception &e) {
    if (!self) co_return;
    qCWarning(lcWindow).noquote() << "窗口生命周期初始化失败: " + exceptionText(e);
    co_return;
  }
  if (!self) co_return;
  // Reached only when setup() did not throw, so the hook can count on a window that is set up.
  if (_runtime.scope().isPrimary() && _tapHook) _tapHook();
}

// The order matters: the inter-window service is initialised before the window events that use it
// are connected, a child is shown before its first row is written, and _ready comes last.
QCoro::Task<void> WindowLifecycle::setup() {
  QPointer<WindowLifecycle> self(this);
  MultiWindowService &windows = _runtime.service<MultiWindowService>();
  // A named local, never a lambda written inside the co_await (GCC 12 destroys those twice).
  std::function<void()> onRegistryChanged = [self] {
    // The service keeps this callback, which may be called after the lifecycle is gone, hence the
    // QPointer and not a plain this.
    if (self) self->syncTrayState();
  };
  co_await windows.initialize(std::move(onRegistryChanged));
  if (!self) co_return;
  WindowControl &control = _runtime.service<WindowControl>();
  control.setClosePrevented(true);
  // The connections are collected so that the destructor can cut them before the members go.
  _connections << connect(&control, &WindowControl::windowEvent, this, &WindowLifecycle::onWindowEvent)
               << connect(&control, &WindowControl::focused, this, &WindowLifecycle::onWindowFocus)
               << connect(&control, &WindowControl::blurred, this, &WindowLifecycle::onWindowBlur)
               << connect(&control, &WindowControl::minimized, this, &WindowLifecycle::onWindowMinimize)
               << connect(&control, &WindowControl::restored, this, &WindowLifecycle::onWindowRestore)
               << connect(&control, &WindowControl::closeRequested, this, &WindowLifecycle::onWindowClose);
  // A language chosen in another window: the locale holder applies it (without a new
  // broadcast); the title and the registry row follow once it has.
  _connections << connect(
      &windows, &MultiWindowService::localeSynced, this,
      [this](const QString &code) {
        if (_sources.applyLocale) runDetached(_sources.applyLocale(code), QStringLiteral("lifecycle.locale"));
        applyTitle(productName());
        runDetached(syncWorkspaceRuntimeState(), QStringLiteral("lifecycle.locale"));
      },
      Qt::QueuedConnection);
  co_await ensureChildWindowVisibleOnLaunch();
  if (!self) co_return;
  // A child has had its flags set by ensureChildWindowVisibleOnLaunch(); any other window takes
  // them from the control, since events before the connections above were not seen.
  if (!_runtime.scope().isChild()) {
    _visible = control.isVisible();
    _focused = control.isFocused();
  }
  co_await syncRegistryState();
  if (!self) co_return;
  // Opens the gate in stateChanged(). Changes before this point need no report of their own up to
  // the first row, which reads the sources afresh.
  _ready = true;
  scheduleTraySync();
}

// Shows, restores and focuses a child window in that order, with the show step run under a limit
// of 3000 ms. A failing focus() is only logged, and the window still counts as visible and focused
// afterwards.
QCoro::Task<void> WindowLifecycle::ensureChildWindowVisibleOnLaunch() {
  if (!_runtime.scope().isChild()) co_return;
  QPointer<WindowLifecycle> self(this);
  qCDebug(lcWindow) << "🪟[ChildWindow] launch visibility fallback begin";
  // The control can disappear during either wait below, so it is held weakly and tested again
  // after each one.
  QPointer<WindowControl> control(&_runtime.service<WindowControl>());
  // A coroutine lambda reads its captures from the closure object, not from its own frame. Keeping
  // showStep as a named local holds that closure alive until run() has finished.
  const StartupTaskRunner::Task showStep = [control]() -> QCoro::Task<void> {
    if (!control) throw AppException(QStringLiteral("窗口不存在"));
    control->show();
    co_return;
  };
  co_await StartupTaskRunner::run(_runtime.clock(), QStringLiteral("子窗口显示补偿"), showStep, kChildStepLimitMs);
  if (!self || !control) co_return;
  control->restore();
  co_await _runtime.clock().sleep(kChildFocusDelayMs);
  if (!self || !control) co_return;
  try {
    control->focus();
  } catch (const std::exception &e) {
    qCDebug(lcWindow).noquote() << "🪟[ChildWindow] windowManager.focus failed: " + exceptionText(e);
  }
  // Set directly instead of waiting for window events, so the first row that setup() sends already
  // shows the child as visible and focused.
  _visible = true;
  _focused = true;
  _lastActivatedAtMs = _runtime.clock().nowMs();
  qCDebug(lcWindow) << "🪟[ChildWindow] launch visibility fallback done";
}

// Sends the row only when its signature differs from the last one sent. With the other fields
// equal, an activation time going from 1000 to 2000 is enough to send it; a repeated call with six
// equal values returns without touching the title or emitting reported().
QCoro::Task<void> WindowLifecycle::syncRegistryState() {
  QPointer<WindowLifecycle> self(this);
  const QString accountId = _sources.currentAccountId ? _sources.currentAccountId().trimmed() : QString();
  const QString name =
      !accountId.isEmpty() && _sources.accountDisplayName ? _sources.accountDisplayName(accountId).trimmed() : QString();
  const QString title = name.isEmpty() ? productName() : productName() + QStringLiteral(" - ") + name;
  const QString signature = QStringList{title,
                                        accountId,
                                        name,
                                        _visible ? QStringLiteral("true") : QStringLiteral("false"),
                                        _focused ? QStringLiteral("true") : QStringLiteral("false"),
                                        QString::number(_lastActivatedAtMs)}
                                .join(QLatin1Char('|'));
  if (_lastSignature == signature) co_return;
  // Stored before the suspension, so a second call arriving meanwhile with the same values stops
  // at the test above instead of sending the row twice.
  _lastSignature = signature;
  MultiWindowService::RowUpdate update;
  update.title = title;
  update.accountId = accountId;
  update.accountName = name;
  update.visible = _visible;
  update.focused = _focused;
  update.lastActivatedAtMs = _lastActivatedAtMs;
  co_await _runtime.service<MultiWindowService>().syncRegistryEntry(update);
  if (!self) co_return;
  applyTitle(title);
  emit reported();
}

// _lastAppliedTitle starts without a value, so the first title goes through even if it is empty;
// an unchanged one costs no call to the window control.
void WindowLifecycle::applyTitle(const QString &title) {
  if (_lastAppliedTitle == title) return;
  _lastAppliedTitle = title;
  try {
    _runtime.service<WindowControl>().setTitle(title);
  } catch (const std::exception &) {
    _lastAppliedTitle.reset();  // tried again at the next report
  }
}

// The row goes first because the tray state carries the registry entries, and the tray should be
// built from the updated ones.
QCoro::Task<void> WindowLifecycle::syncWorkspaceRuntimeState() {
  QPointer<WindowLifecycle> self(this);
  co_await syncRegistryState();
  if (!self) co_return;
  scheduleTraySync();
}

void WindowLifecycle::stateChanged() {
  if (!_ready) return;
  runDetached(syncWorkspaceRuntimeState(), QStringLiteral("lifecycle.state"));
}

// Restarting the single-shot timer folds a burst of changes into one tray update: calls at 0, 100
// and 200 ms lead to one syncTrayState() at 500 ms.
void WindowLifecycle::scheduleTraySync() {
  if (!_runtime.scope().isPrimary()) return;
  if (!_trayTimer) {
    _trayTimer = _runtime.clock().createTimer();
    _trayTimer->setSingleShot(true);
    connect(_trayTimer.get(), &Timer::timeout, this, &WindowLifecycle::syncTrayState);
  }
  _trayTimer->stop();
  _trayTimer->start(kTraySyncDelayMs);
}

void WindowLifecycle::syncTrayState() {
  if (!_trayHook || !_runtime.scope().isPrimary()) return;
  // The close action comes from the settings, so the tray is not told anything until they are
  // loaded. Without a settingsLoaded source they count as loaded.
  if (_sources.settingsLoaded && !_sources.settingsLoaded()) return;
  TrayState state;
  state.productName = productName();
  // Only an exact "exit" is passed on; an empty or unknown value becomes "minimize", so the hook
  // sees just these two.
  state.closeAction = _sources.closeAction && _sources.closeAction() == QLatin1String("exit") ? QStringLiteral("exit")
                                                                                             : QStringLiteral("minimize");
  state.connected = _sources.connected && _sources.connected();
  state.loggedIn = _sources.loggedInCount ? _sources.loggedInCount() : 0;
  state.accounts = _sources.accountCount ? _sources.accountCount() : 0;
  state.unread = _sources.unreadCount ? _sources.unreadCount() : 0;
  state.notifications = _sources.notificationCount ? _sources.notificationCount() : 0;
  state.windows = _runtime.service<MultiWindowService>().registryEntries();
  try {
    _trayHook(state);
  } catch (const std::exception &e) {
    qCWarning(lcWindow).noquote() << "托盘状态同步失败: " + exceptionText(e);
  }
}

// The pace is signalled only when it changes, the sample whenever it is asked for. As the pace
// starts at 5000 ms, a first focus emits only the sample request; a blur then signals 30000, and
// the next focus signals 5000 and asks for a sample.
void WindowLifecycle::setMonitorInterval(int ms, bool sampleNow) {
  if (_monitorIntervalMs != ms) {
    _monitorIntervalMs = ms;
    emit monitorIntervalChanged(ms);
  }
  if (sampleNow) emit monitorSampleRequested();
}

// The signal goes out on each call, even with unchanged flags, while the row is filtered by its
// signature.
void WindowLifecycle::report() {
  emit visibilityChanged(_visible, _focused);
  runDetached(syncRegistryState(), QStringLiteral("lifecycle.report"));
}

// A shown window is not taken as focused; that waits for the focus event. A hidden one loses both
// flags. Other event names return without a report.
void WindowLifecycle::onWindowEvent(const QString &name) {
  if (name == QLatin1String("show")) {
    _visible = true;
    _lastActivatedAtMs = _runtime.clock().nowMs();
  } else if (name == QLatin1String("hide")) {
    _visible = false;
    _focused = false;
  } else {
    return;
  }
  report();
}

void WindowLifecycle::onWindowFocus() {
  _visible = true;
  _focused = true;
  _lastActivatedAtMs = _runtime.clock().nowMs();
  setMonitorInterval(kMonitorFocusedMs, true);
  report();
}

// _focused is left as it was, because being restored does not prove that the window has the focus.
void WindowLifecycle::onWindowRestore() {
  _visible = true;
  _lastActivatedAtMs = _runtime.clock().nowMs();
  setMonitorInterval(kMonitorFocusedMs, true);
  report();
}

// A blurred window may still be on screen, so _visible stays, and the activation time keeps the
// moment it was last used.
void WindowLifecycle::onWindowBlur() {
  _focused = false;
  setMonitorInterval(kMonitorBackgroundMs, false);
  report();
}

void WindowLifecycle::onWindowMinimize() {
  _visible = false;
  _focused = false;
  setMonitorInterval(kMonitorBackgroundMs, false);
  report();
}

// Runs when the prevented native close arrives, so the window stays open unless something here
// acts. The operator's choice is first weighed against whether a tray is available, and "minimize"
// stands in when there is no source for it.
void WindowLifecycle::onWindowClose() {
  MultiWindowService &windows = _runtime.service<MultiWindowService>();
  if (windows.consumeNativeClosePassThrough()) return;  // the window is closing itself
  WindowService &service = _runtime.service<WindowService>();
  const QString chosen = _sources.closeAction ? _sources.closeAction() : QStringLiteral("minimize");
  if (WindowService::effectiveCloseAction(chosen, service.trayAvailable()) == QLatin1String("minimize")) {
    // The flags change before minimize() and hide(), so events those calls raise find the final
    // values and build the same signature, which keeps the row from being sent again.
    _visible = false;
    _focused = false;
    setMonitorInterval(kMonitorBackgroundMs, false);
    // As the title bar's close does: to the tray, or to the taskbar where there is no tray
    // (a hidden window without a tray icon could not be brought back).
    WindowControl &control = _runtime.service<WindowControl>();
    control.minimize();
    if (service.trayAvailable()) control.hide();
    report();
    return;
  }
  runDetached(service.close(QStringLiteral("exit"), true), QStringLiteral("lifecycle.close"));
}

void WindowLifecycle::onCloseActionChanged(const QString &action) {
  if (_sources.setCloseAction)
    _sources.setCloseAction(action == QLatin1String("exit") ? QStringLiteral("exit") : QStringLiteral("minimize"));
}

// The save is awaited before the shutdown starts, since nothing of this window can be relied on
// after it.
QCoro::Task<void> WindowLifecycle::onExitRequested() {
  QPointer<WindowLifecycle> self(this);
  if (_sources.saveBadges) co_await _sources.saveBadges();
  if (!self) co_return;
  co_await _runtime.service<MultiWindowService>().shutdownPrimaryApplication();
}

QCoro::Task<void> WindowLifecycle::onCreateWorkspaceRequested() {
  co_await _runtime.service<MultiWindowService>().createWorkspaceWindow();
}

// The strings are taken by value: they live in the coroutine's frame and stay valid after the
// caller's own copies are gone.
QCoro::Task<void> WindowLifecycle::onWindowCommandRequested(QString windowId, QString command) {
  co_await _runtime.service<MultiWindowService>().executeWindowCommand(windowId, command);
}

// An unknown command falls through all branches and does nothing.
QCoro::Task<void> WindowLifecycle::onWindowBatchCommandRequested(QString command) {
  QPointer<WindowLifecycle> self(this);
  MultiWindowService &windows = _runtime.service<MultiWindowService>();
  if (command == QLatin1String("show_all")) {
    co_await windows.showAll();
  } else if (command == QLatin1String("hide_all")) {
    co_await windows.hideAll();
  } else if (command == QLatin1String("close_all")) {
    // The badges are saved as on every other way out of the application.
    if (_sources.saveBadges) co_await _sources.saveBadges();
    if (!self) co_return;
    co_await windows.closeAll();
  }
}

// Does the work of report() in place so that the row can be awaited: whoever awaits this goes on
// only after the row has been dealt with. The QPointer is declared outside the try because the
// handler needs it too.
QCoro::Task<void> WindowLifecycle::openFromNotification() {
  QPointer<WindowLifecycle> self(this);
  try {
    WindowControl &control = _runtime.service<WindowControl>();
    control.show();
    control.focus();
    _visible = true;
    _focused = true;
    _lastActivatedAtMs = _runtime.clock().nowMs();
    emit visibilityChanged(_visible, _focused);
    co_await syncRegistryState();
  } catch (const std::exception &e) {
    if (self) qCDebug(lcWindow).noquote() << "通知点击时恢复窗口失败: " + exceptionText(e);
  }
}
