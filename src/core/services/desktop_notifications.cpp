/*
 * Shows a toast through one of two icons: that of the window's tray service while it is available,
 * otherwise a private one that is created once and kept for later toasts.
 */
#include "core/services/desktop_notifications.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include "core/services/desktop/tray_service.h"

std::unique_ptr<DesktopNotificationPort> DesktopNotificationPort::createDefault(WindowRuntime &) {
  return std::make_unique<SystemDesktopNotifications>();
}

SystemDesktopNotifications::SystemDesktopNotifications() = default;

void SystemDesktopNotifications::setTrayService(TrayService *tray) { _trayService = tray; }
SystemDesktopNotifications::~SystemDesktopNotifications() = default;

bool SystemDesktopNotifications::show(const DesktopToast &toast) {
  // The QPointer becomes null when the service is destroyed, and toasts then take the private
  // icon.
  if (auto *tray = qobject_cast<TrayService *>(_trayService.data()); tray && tray->available()) {
    const NotificationTapPayload payload{toast.messageId, toast.conversationId, QString(), toast.accountId,
                                         QStringLiteral("message")};
    // The service's answer is final: a message it refuses is not tried again on the private icon.
    return tray->showMessage(toast.title, toast.body, payload);
  }
  // A tray icon needs a QApplication and a tray (an offscreen or bare session has none).
  if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !QSystemTrayIcon::isSystemTrayAvailable())
    return false;
  if (!_tray) {
    _tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
    _tray->show();
  }
  _tray->showMessage(toast.title, toast.body, QSystemTrayIcon::Information);
  return true;
}
