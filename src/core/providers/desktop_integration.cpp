/*
 * Keeps a workspace window and the desktop in step. attach() stores the window and its state
 * holders and wires their signals; in a primary window those signals restart a debounce timer that
 * ends in syncTrayNow(), which hands trayState() to the runtime's TrayService, while a further
 * window only copies the primary tray's availability into its own WindowService. Window events
 * also go to the system monitor as activities, and notification taps go to a router. The holders
 * are weak pointers that may be null, whereas the runtime is held by reference and must outlive
 * this object.
 */
#include "core/providers/desktop_integration.h"

#include <QCoreApplication>
#include <climits>

#include "core/models/window_registry.h"
#include "core/providers/account_provider.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/system_monitor_provider.h"
#include "core/providers/websocket_provider.h"
#include "core/providers/window_notification_taps.h"
#include "core/services/desktop/notification_tap_router.h"
#include "core/services/desktop/system_monitor_service.h"
#include "core/services/multi_window_service.h"
#include "core/services/notification_service.h"
#include "core/services/window_service.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_host.h"
#include "core/window/window_runtime.h"

DesktopIntegration::DesktopIntegration(WindowRuntime &runtime)
    : _runtime(runtime), _clock(runtime.clock()), _trayTimer(runtime.clock().createTimer()) {
  // Each start gives one sync; a repeating timer would refresh the tray every 300 ms.
  _trayTimer->setSingleShot(true);
  connect(_trayTimer.get(), &Timer::timeout, this, &DesktopIntegration::syncTrayNow);
}

DesktopIntegration::~DesktopIntegration() {
  // Cut here while the members still exist: ~QObject would disconnect only after the timer and the
  // holders were destroyed.
  for (const auto &c : std::as_const(_connections)) disconnect(c);
  // Only a primary attach installs the tap handler, so a further window must not clear it.
  if (_primary)
    if (NotificationService *toasts = _runtime.find<NotificationService>()) toasts->setOnNotificationTap({});
}

void DesktopIntegration::attach(QWindow *window, Holders holders, bool primary) {
  // Attaching again replaces the earlier wiring; without this, each signal of a holder kept from
  // before would arrive twice.
  for (const auto &c : std::as_const(_connections)) disconnect(c);
  _connections.clear();
  _window = window;
  _settings = holders.settings;
  _accounts = holders.accounts;
  _webSocket = holders.webSocket;
  _monitor = holders.monitor;
  _primary = primary;
  if (_window) {
    // The starting point for followWindow(), which tells a restore by comparing with the previous
    // visibility.
    _lastVisibility = _window->visibility();
    _connections << connect(_window, &QWindow::activeChanged, this, &DesktopIntegration::followWindow);
    _connections << connect(_window, &QWindow::visibilityChanged, this, &DesktopIntegration::followWindow);
  }
  if (!_primary) {
    followPrimaryTray();
    return;
  }

  // A tray already in the runtime is reused, so attaching again makes no second icon.
  if (!_runtime.find<TrayService>()) _runtime.provide(std::make_unique<TrayService>(_clock));
  TrayService &tray = *_runtime.find<TrayService>();
  tray.setWindow(window);
  // Callbacks given to setTrayCallbacks() before this point were stored there and take effect
  // here.
  tray.initialize(_trayCallbacks ? *_trayCallbacks : defaultCallbacks());
  WindowService &windows = _runtime.service<WindowService>();
  windows.setTrayAvailable(tray.available());
  _connections << connect(&tray, &TrayService::messageClicked, this, &DesktopIntegration::openNotificationTap);
  // Toast taps of the desktop's notification service, and the toast that started the process.
  NotificationService &toasts = _runtime.service<NotificationService>();
  // The notification service keeps the handler and may outlast this object, so the handler holds a
  // weak pointer and tests it.
  QPointer<DesktopIntegration> self(this);
  toasts.setOnNotificationTap([self](NotificationTapPayload payload) -> QCoro::Task<void> {
    if (self) self->openNotificationTap(payload);
    co_return;
  });
  // Has to follow the assignment of _primary above, since openNotificationTap() drops taps while
  // that is false.
  if (const std::optional<NotificationTapPayload> launch = toasts.consumePendingTapPayload()) openNotificationTap(*launch);
  _connections << connect(&tray, &TrayService::availableChanged, this,
                          [this] { _runtime.service<WindowService>().setTrayAvailable(trayAvailable()); });
  // Every workspace window is listed in the menu: the registry's changes show at once.
  if (MultiWindowService *registry = _runtime.find<MultiWindowService>())
    _connections << connect(registry, &MultiWindowService::registryChanged, this, &DesktopIntegration::registryChanged);
  if (_settings) _connections << connect(_settings, &SettingsProvider::changed, this, &DesktopIntegration::scheduleTraySync);
  // syncTrayNow() does nothing until the settings are loaded, so this signal is what brings the
  // first sync when loading ends after attach.
  if (_settings)
    _connections << connect(_settings, &SettingsProvider::loadedChanged, this, &DesktopIntegration::scheduleTraySync);
  if (_accounts) _connections << connect(_accounts, &AccountSource::changed, this, &DesktopIntegration::scheduleTraySync);
  if (_webSocket)
    _connections << connect(_webSocket, &WebSocketProvider::changed, this, &DesktopIntegration::scheduleTraySync);
  // The menu's texts are said when it is synchronised: again in the new language.
  if (AppLocaleProvider *locale = _runtime.find<AppLocaleProvider>())
    _connections << connect(locale, &AppLocaleProvider::localeChanged, this, &DesktopIntegration::scheduleTraySync);
  scheduleTraySync();
}

// A further window has no tray of its own: it closes "to the tray" as the primary's tray
// allows (hidden where there is one, minimised where there is none).
void DesktopIntegration::followPrimaryTray() {
  WindowRuntime *primary = WindowHost::instance().primary();
  // A runtime that is itself the registered primary is not followed, and counts as having no tray
  // here.
  TrayService *tray = primary && primary != &_runtime ? primary->find<TrayService>() : nullptr;
  _runtime.service<WindowService>().setTrayAvailable(tray && tray->available());
  if (!tray) return;
  // The raw tray pointer is valid whenever the lambda runs, because the tray is the sender and its
  // connections end with it.
  _connections << connect(tray, &TrayService::availableChanged, this,
                          [this, tray] { _runtime.service<WindowService>().setTrayAvailable(tray->available()); });
}

TrayService::Callbacks DesktopIntegration::defaultCallbacks() {
  TrayService::Callbacks callbacks;
  QPointer<DesktopIntegration> self(this);
  callbacks.closeActionChanged = [self](const QString &action) {
    // The chosen action goes to the settings only; the menu picks it up through the settings'
    // changed signal and the next sync.
    if (self && self->_settings) runDetached(self->_settings->setCloseActionByName(action), QStringLiteral("tray"));
  };
  callbacks.exitRequested = [self] {
    // The exit of the tray saves the account badges and lets the settings' writes land first,
    // as the window's own exit does.
    auto exitAfterSaving = [](QPointer<AccountProvider> accounts, QPointer<SettingsProvider> settings) -> QCoro::Task<void> {
      // The pointers are coroutine parameters, not captures: parameters are copied into the
      // coroutine's frame, while captures would die with the local lambda at the first suspension.
      // Each is tested just before its use, as a holder may go while the other is awaited.
      if (accounts) co_await accounts->persistVisibleBadgeStateNow();
      if (settings) co_await settings->writesSettled();
      QCoreApplication::exit(0);
    };
    // With this object gone both pointers are null, nothing is saved, and the application still
    // exits.
    runDetached(exitAfterSaving(self ? self->_accounts : nullptr, self ? self->_settings : nullptr),
                QStringLiteral("tray"));
  };
  return callbacks;
}

// An empty close action or exit callback falls back to the default; the other three are taken as
// given, so an empty one replaces what an earlier call set.
void DesktopIntegration::setTrayCallbacks(TrayService::Callbacks callbacks) {
  TrayService::Callbacks merged = defaultCallbacks();
  if (callbacks.closeActionChanged) merged.closeActionChanged = std::move(callbacks.closeActionChanged);
  merged.exitRequested = callbacks.exitRequested ? std::move(callbacks.exitRequested) : merged.exitRequested;
  merged.createWorkspaceRequested = std::move(callbacks.createWorkspaceRequested);
  merged.windowCommandRequested = std::move(callbacks.windowCommandRequested);
  merged.batchCommandRequested = std::move(callbacks.batchCommandRequested);
  // Copied before the move below, so that a later attach() can initialize the tray with the same
  // callbacks.
  _trayCallbacks = merged;
  if (TrayService *tray = _runtime.find<TrayService>(); tray && _primary) tray->initialize(std::move(merged));
}

void DesktopIntegration::followWindow() {
  scheduleTraySync();  // this window's own row in the menu
  if (!_window || !_monitor) return;
  const QWindow::Visibility now = _window->visibility();
  // Reads the old visibility and stores the new one in one step. Going from Minimized to Windowed
  // reports Restored once; the next event finds Windowed on both sides and reports Focused or
  // Blurred.
  const QWindow::Visibility before = std::exchange(_lastVisibility, now);
  if (now == QWindow::Hidden) return windowActivity(WindowActivity::Hidden);
  if (now == QWindow::Minimized) return windowActivity(WindowActivity::Minimized);
  if (before == QWindow::Minimized || before == QWindow::Hidden) return windowActivity(WindowActivity::Restored);
  windowActivity(_window->isActive() ? WindowActivity::Focused : WindowActivity::Blurred);
}

void DesktopIntegration::openNotificationTap(const NotificationTapPayload &payload) {
  if (!_primary) return;
  // The router is made on the first tap and kept for later ones.
  if (!_taps) _taps = std::make_unique<NotificationTapRouter>(std::make_unique<WindowNotificationTapTargets>(_runtime));
  runDetached(_taps->open(payload), QStringLiteral("notification.tap"));
}

void DesktopIntegration::windowActivity(WindowActivity activity) {
  if (_monitor) _monitor->applyWindowActivity(activity);
}

bool DesktopIntegration::trayAvailable() const {
  // A further window answers from the flag that followPrimaryTray() maintains.
  if (!_primary) return _runtime.service<WindowService>().trayAvailable();
  const TrayService *tray = _runtime.find<TrayService>();
  return tray && tray->available();
}

bool DesktopIntegration::closeToTray() {
  // On false the window is left untouched, for the caller to minimise.
  if (!_window || !trayAvailable()) return false;
  _window->hide();
  windowActivity(WindowActivity::Hidden);
  return true;
}

void DesktopIntegration::scheduleTraySync() {
  if (!_primary) return;
  // Each call restarts the wait: calls at 0, 200 and 400 ms give one sync at 700 ms.
  _trayTimer->start(kTrayDebounceMs);
}

TrayState DesktopIntegration::trayState() const {
  TrayState state;
  state.appTitle = tray::fallbackTitle();
  state.closeAction = _settings ? _settings->closeActionName() : QStringLiteral("minimize");
  state.isConnected = _webSocket && _webSocket->isConnected();
  if (_accounts) {
    state.onlineSessions = _accounts->loggedInCount();
    state.totalSessions = int(_accounts->accounts().size());
    // The totals are 64-bit: 3,000,000,000 unread is shown as 2,147,483,647 rather than wrapping
    // in the cast.
    state.unreadMessages = int(std::min<qint64>(_accounts->totalUnreadCount(), INT_MAX));
    state.unreadNotifications = int(std::min<qint64>(_accounts->totalNotificationCount(), INT_MAX));
  }
  if (_windowsSource) {
    state.windows = _windowsSource();
    return state;
  }
  // The primary's registry: itself and every further workspace window.
  if (const MultiWindowService *registry = _runtime.find<MultiWindowService>();
      registry && registry->isInitialized() && registry->isPrimaryWindow() && !registry->registryEntries().isEmpty()) {
    // The entry is filled by position, so the order here must match the fields of TrayWindowEntry.
    for (const WindowRegistryEntry &e : registry->registryEntries())
      state.windows << TrayWindowEntry{e.windowId,  e.workspaceIndex, e.workspaceLabel(),   e.accountName,
                                       e.visible,   e.focused,        e.lastActivatedAtMs};
    return state;
  }
  // Until the registry is there: this window alone.
  const AppWindowScope &scope = _runtime.scope();
  // A minimised QWindow can still say isVisible(), hence the second test.
  const bool visible = _window && _window->isVisible() && _window->visibility() != QWindow::Minimized;
  WindowRegistryEntry own;
  // A temporary entry, so that the label comes from the same workspaceLabel() as the registry's
  // rows.
  own.workspaceIndex = scope.index;
  state.windows = {{scope.windowId, scope.index, own.workspaceLabel(), QString(), visible,
                    _window && _window->isActive(), 0}};
  return state;
}

void DesktopIntegration::syncTrayNow() {
  // A direct call also covers a pending scheduled sync, which would otherwise repeat it.
  _trayTimer->stop();
  if (!_primary || !_settings || !_accounts || !_webSocket || !_settings->isLoaded()) return;
  if (TrayService *tray = _runtime.find<TrayService>()) tray->syncState(trayState());
}
