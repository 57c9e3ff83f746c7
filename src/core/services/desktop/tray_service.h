#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "core/models/desktop/notification_tap.h"
#include "core/models/desktop/tray_click_guard.h"
#include "core/models/desktop/tray_menu.h"

class Clock;
class QWindow;
class TaskbarPort;
class TrayPort;
class TrayWindowControl;

// The primary window's tray icon and taskbar button (child and player windows never use
// them). The window's lifecycle gives it the window and its callbacks once (initialize)
// and then the state to show (syncState, 300 ms after the last of a burst of changes, at
// once when the window registry changes). A state equal to the last one sends nothing to the
// tray or the taskbar; otherwise the tooltip and the menu's rows are replaced and the taskbar
// badge follows the unread total (and flashes when it rose while the window is hidden).
//
// The service shows, hides and brings forward the primary window itself; everything else the
// menu offers (the close action, new and other workspace windows, exit) goes back to the
// lifecycle through the callbacks. Without a tray (offscreen runs, desktops without one) it
// says so once in the log, `available` stays false and the window works on: the close
// action "minimise to tray" then minimises (WindowService).
class TrayService : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool available READ available NOTIFY availableChanged)

 public:
  struct Callbacks {
    std::function<void(const QString &closeAction)> closeActionChanged;  // "minimize" or "exit"
    std::function<void()> exitRequested;  // without it the application quits
    std::function<void()> createWorkspaceRequested;
    std::function<void(const QString &windowId, const QString &command)> windowCommandRequested;
    std::function<void(const QString &batchCommand)> batchCommandRequested;  // show_all, hide_all, close_all
  };

  // The real tray and taskbar of this system.
  explicit TrayService(Clock &clock);
  TrayService(Clock &clock, std::unique_ptr<TrayPort> tray, std::unique_ptr<TaskbarPort> taskbar,
              QObject *parent = nullptr);
  ~TrayService() override;

  // The primary window the tray shows and hides (a QWindow), or a control of a test.
  void setWindow(QWindow *window);
  void setWindowControl(std::unique_ptr<TrayWindowControl> control);

  // Keeps the callbacks (an empty one keeps the earlier, except closeActionChanged, which is
  // always replaced) and, once, installs the icon with the fallback title and menu.
  void initialize(Callbacks callbacks);
  void syncState(const TrayState &state);

  // Shows a desktop message from the icon; a click on it announces `payload` (messageClicked).
  // False when there is no tray icon.
  bool showMessage(const QString &title, const QString &body, const NotificationTapPayload &payload);

  // Shows the window, restores it when minimised and gives it the focus.
  void bringWindowForward() { showMainWindow(); }
  // The icon's menu as it would be drawn now (the screenshots save it).
  QImage menuPicture() const;
  // A row of the menu chosen, as a click on it does (by its key).
  void chooseRow(const QString &key) { onRowChosen(key); }

  bool available() const { return _available; }
  bool initialized() const { return _initialized; }
  QString closeAction() const { return _closeAction; }
  TrayPort &port() const { return *_tray; }

 signals:
  void availableChanged();
  // The operator clicked the last desktop message shown from the icon.
  void messageClicked(const NotificationTapPayload &payload);

 private:
  void ensureInitialized();
  void onRowChosen(const QString &key);
  void onLeftActivation();
  void changeCloseAction(const QString &action);
  void showMainWindow();
  void syncTaskbar(int total, bool flash);
  qint64 now() const;

  Clock &_clock;
  std::unique_ptr<TrayPort> _tray;
  std::unique_ptr<TaskbarPort> _taskbar;
  std::unique_ptr<TrayWindowControl> _window;
  Callbacks _callbacks;
  NotificationTapPayload _lastMessage;
  TrayClickGuard _guard;
  std::optional<TraySnapshot> _lastSnapshot;
  QList<TrayWindowEntry> _windows;
  QString _closeAction = QStringLiteral("minimize");
  int _lastUnreadTotal = 0;
  int _lastBadgeCount = -1;
  bool _initialized = false;
  bool _available = false;
  bool _unavailableLogged = false;
};
