#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QSystemTrayIcon;
class TrayService;
class WindowRuntime;

// One desktop toast: what the operator sees, and what it is about.
struct DesktopToast {
  QString title;
  QString body;
  qint64 badge = 0;  // the count shown with it (the conversation's unread messages)
  QString accountId;
  QString conversationId;
  QString messageId;
};
// Only QStrings and a count: a list of toasts grows by moving its memory, not by copying.
Q_DECLARE_TYPEINFO(DesktopToast, Q_RELOCATABLE_TYPE);

// The desktop's notification area. One per window (runtime.service<DesktopNotificationPort>()).
class DesktopNotificationPort {
 public:
  virtual ~DesktopNotificationPort() = default;
  // Shows the toast; false when the platform has nowhere to show it.
  virtual bool show(const DesktopToast &toast) = 0;

  // The real port: the system tray's balloon messages where a tray exists.
  static std::unique_ptr<DesktopNotificationPort> createDefault(WindowRuntime &runtime);
};

// The system tray's messages: through the window's tray icon when it has one (the primary
// window; a click on the message opens what it is about), otherwise from a tray icon of its
// own, made on the first toast. Machines without a tray (headless runs) show nothing.
class SystemDesktopNotifications final : public DesktopNotificationPort {
 public:
  SystemDesktopNotifications();
  ~SystemDesktopNotifications() override;
  bool show(const DesktopToast &toast) override;
  // The window's tray (the primary window's desktop integration sets it).
  void setTrayService(TrayService *tray);

 private:
  QPointer<QObject> _trayService;  // a TrayService
  std::unique_ptr<QSystemTrayIcon> _tray;
};

// Records every toast it was asked to show; shows nothing.
class RecordingDesktopNotifications final : public DesktopNotificationPort {
 public:
  bool show(const DesktopToast &toast) override {
    shown.append(toast);
    return showResult;
  }

  QList<DesktopToast> shown;
  bool showResult = true;
};
