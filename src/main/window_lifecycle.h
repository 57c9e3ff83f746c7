#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/window_registry.h"

class Timer;
class WindowRuntime;

// The lifecycle of one workspace window (primary or child; player windows have none): the
// one place where the window manager's events meet the rest of the window. Made by the
// bootstrap with the window's root, gone with it.
//
// - Close: close prevention is on for the window's life, so a native close (the desktop's
//   close, Alt+F4, the task bar, a `close` command to the primary) arrives here. A close the
//   window started itself (MultiWindowService's pass-through flag) goes through; otherwise
//   the operator's close action applies: "minimize" hides the window to the tray (minimises
//   it where the desktop has no tray) and reports it not visible and not focused, "exit"
//   asks through WindowService (role's dialog).
// - Visibility, focus and activation follow the window's events and reach the registry row
//   only when one of title, account id, account name, visible, focused or last activation
//   changed; the title is the product name (a further workspace adds " #" and its index),
//   " - " and the selected account's display name.
// - The system monitor's pace: 5000 ms while focused or restored, 30000 ms while blurred,
//   minimised or hidden (reported through visibilityChanged and the monitor hook).
// - A language chosen in another window is applied without broadcasting it again.
//
// Hook points for the desktop services (tray, notifications, system monitor), set before
// start() or at any time after:
//   "tray"               setTrayHook(): called with the tray's state (product name, close
//                        action, connected, account counts, registry) 300 ms after the last
//                        change of any of them, and at once on a registry change; primary
//                        only. The tray's own callbacks land on onCloseActionChanged(),
//                        onExitRequested() (saves the account badges, then shuts down),
//                        onCreateWorkspaceRequested(), onWindowCommandRequested() and
//                        onWindowBatchCommandRequested() ("show_all", "hide_all", "close_all";
//                        close_all saves the account badges first, as the exit path does).
//   "notification tap"   setNotificationTapHook(): called once the primary window is set up,
//                        and openFromNotification() brings the window forward and reports it
//                        before the hook opens the notice (primary only).
//   "visibility changed" the visibilityChanged(visible, focused) signal, and
//                        monitorIntervalChanged(ms) for the system monitor's pace.
class WindowLifecycle : public QObject {
  Q_OBJECT
 public:
  // What the lifecycle reads of the window's state holders (the bootstrap binds them to the
  // root's holders; tests give plain functions). Any may be empty.
  struct Sources {
    std::function<QString()> closeAction;          // "minimize" or "exit"
    std::function<bool()> settingsLoaded;
    std::function<QString()> currentAccountId;     // active account, else the selected conversation's
    std::function<QString(const QString &accountId)> accountDisplayName;  // "" when unknown
    std::function<QCoro::Task<void>()> saveBadges;  // AccountProvider::persistVisibleBadgeStateNow
    std::function<QCoro::Task<void>(QString code)> applyLocale;  // without broadcasting
    std::function<void(const QString &action)> setCloseAction;
    std::function<bool()> connected;
    std::function<int()> loggedInCount, accountCount, unreadCount, notificationCount;
  };
  struct TrayState {
    QString productName;
    QString closeAction;
    bool connected = false;
    int loggedIn = 0, accounts = 0, unread = 0, notifications = 0;
    QList<WindowRegistryEntry> windows;
  };
  using TrayHook = std::function<void(const TrayState &)>;
  using NotificationTapHook = std::function<void()>;
  static constexpr int kTraySyncDelayMs = 300;
  static constexpr int kMonitorFocusedMs = 5000;
  static constexpr int kMonitorBackgroundMs = 30000;

  WindowLifecycle(WindowRuntime &runtime, Sources sources, QObject *parent = nullptr);
  ~WindowLifecycle() override;

  // The setup, once: initialise the inter-window service, close prevention, the window
  // events, the language from other windows, a child's first show, the first report.
  QCoro::Task<void> start();
  bool ready() const { return _ready; }

  void setTrayHook(TrayHook hook) { _trayHook = std::move(hook); }
  void setNotificationTapHook(NotificationTapHook hook) { _tapHook = std::move(hook); }

  // A state holder the title, the registry row or the tray read has changed.
 public slots:
  void stateChanged();

 public:
  // Window events (the window control reports them; tests call them).
  void onWindowEvent(const QString &name);
  void onWindowFocus();
  void onWindowBlur();
  void onWindowMinimize();
  void onWindowRestore();
  void onWindowClose();

  // The tray's callbacks.
  void onCloseActionChanged(const QString &action);
  QCoro::Task<void> onExitRequested();
  QCoro::Task<void> onCreateWorkspaceRequested();
  QCoro::Task<void> onWindowCommandRequested(QString windowId, QString command);
  QCoro::Task<void> onWindowBatchCommandRequested(QString command);
  // A tapped desktop notification: the window comes forward and is reported.
  QCoro::Task<void> openFromNotification();

  bool windowVisible() const { return _visible; }
  bool windowFocused() const { return _focused; }
  qint64 lastActivatedAtMs() const { return _lastActivatedAtMs; }
  int monitorIntervalMs() const { return _monitorIntervalMs; }
  QString productName() const;
  // The product name, for a further workspace with " #" and its workspace index.
  QString windowName() const;
  // The window name, " - " and the shown account's display name when there is one.
  QString currentTitle() const;

 signals:
  void visibilityChanged(bool visible, bool focused);
  void monitorIntervalChanged(int intervalMs);
  // Asks the system monitor for a sample now (after a focus or restore).
  void monitorSampleRequested();
  // The registry row was reported (tests and the tray read it).
  void reported();

 private:
  QCoro::Task<void> setup();
  QCoro::Task<void> ensureChildWindowVisibleOnLaunch();
  QCoro::Task<void> syncRegistryState();
  QCoro::Task<void> syncWorkspaceRuntimeState();
  void scheduleTraySync();
  void syncTrayState();
  void applyTitle(const QString &title);
  void setMonitorInterval(int ms, bool sampleNow);
  void report();

  WindowRuntime &_runtime;
  QPointer<WindowRuntime> _runtimeAlive;
  Sources _sources;
  TrayHook _trayHook;
  NotificationTapHook _tapHook;
  bool _started = false;
  bool _ready = false;
  bool _visible = true;
  bool _focused = false;
  qint64 _lastActivatedAtMs = 0;
  int _monitorIntervalMs = kMonitorFocusedMs;
  std::optional<QString> _lastSignature;
  std::optional<QString> _lastAppliedTitle;
  std::unique_ptr<Timer> _trayTimer;
  QList<QMetaObject::Connection> _connections;
};
