#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>

#include "core/models/desktop/tray_menu.h"
#include "core/services/desktop/tray_service.h"

class AccountProvider;
class NotificationTapRouter;
struct NotificationTapPayload;
class Clock;
class SettingsProvider;
class SystemMonitorProvider;
class Timer;
class WebSocketProvider;
class WindowRuntime;
enum class WindowActivity;

// Where a workspace window meets the desktop: the system monitor's pace follows the window's
// state in every workspace window; in the primary window the tray icon and taskbar button
// follow the window's state holders (300 ms after the last of a burst of changes of the
// close action, the connection or the account counts; at once when the window registry
// changes), and closing "to the tray" hides the window there. One per window.
//
// The window's lifecycle connects it (attach, once the root and the window exist) and tells
// it what only the lifecycle knows:
// - tray: the menu lists the rows of the primary's window registry (MultiWindowService; every
//   change of it shows at once), or what setWindowsSource gives; setTrayCallbacks for the
//   menu's new window, per-window and batch rows and exit (without them: exit saves the
//   account badges and quits the application; the window rows do nothing);
// - visibility changed: windowActivity (the window's own events are followed already: this
//   is for changes the lifecycle makes itself, such as hiding to the tray);
// - notification tap: openNotificationTap; a click on a message the tray icon showed is
//   routed already.
class DesktopIntegration : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTrayDebounceMs = 300;

  struct Holders {
    SettingsProvider *settings = nullptr;
    AccountProvider *accounts = nullptr;
    WebSocketProvider *webSocket = nullptr;
    SystemMonitorProvider *monitor = nullptr;
  };

  explicit DesktopIntegration(WindowRuntime &runtime);
  ~DesktopIntegration() override;

  // `primary`: this window owns the tray and the taskbar button.
  void attach(QWindow *window, Holders holders, bool primary);

  void setWindowsSource(std::function<QList<TrayWindowEntry>()> source) { _windowsSource = std::move(source); }
  void registryChanged() { syncTrayNow(); }
  void setTrayCallbacks(TrayService::Callbacks callbacks);
  void windowActivity(WindowActivity activity);

  // Hides the window to the tray; false when there is no tray (the caller then minimises).
  bool closeToTray();
  bool trayAvailable() const;

  // Opens what a clicked desktop notification is about (primary window).
  void openNotificationTap(const NotificationTapPayload &payload);

  // The tray's refresh: scheduled (300 ms after the last call) or at once.
  void scheduleTraySync();
  void syncTrayNow();
  // The state the next refresh shows.
  TrayState trayState() const;

 private:
  void followWindow();
  void followPrimaryTray();
  TrayService::Callbacks defaultCallbacks();

  WindowRuntime &_runtime;
  Clock &_clock;
  QPointer<QWindow> _window;
  QPointer<SettingsProvider> _settings;
  QPointer<AccountProvider> _accounts;
  QPointer<WebSocketProvider> _webSocket;
  QPointer<SystemMonitorProvider> _monitor;
  std::unique_ptr<Timer> _trayTimer;
  std::unique_ptr<NotificationTapRouter> _taps;
  std::optional<TrayService::Callbacks> _trayCallbacks;
  std::function<QList<TrayWindowEntry>()> _windowsSource;
  QList<QMetaObject::Connection> _connections;
  QWindow::Visibility _lastVisibility = QWindow::Hidden;
  bool _primary = false;
};
