#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

#include "core/services/toast_facility.h"

// Toasts through the desktop's notification service, org.freedesktop.Notifications, on the
// session bus (or the bus at a given address): Notify (its server id kept per toast id, so
// showing an id again replaces that notification), CloseNotification, the "default" action
// (a click on the toast) as the activation with the toast's payload, and NotificationClosed
// (the toast is forgotten). Every call is asynchronous.
//
// A toast with a group key (a conversation's, when grouping is on) replaces the group's
// notification on screen in place instead of adding one more: the desktop keeps one bubble
// per conversation. While a group's Notify is under way, a newer toast of that group waits
// and only the newest one goes out when it returns (a burst is one replacement, not one
// bubble per message). The replaced toast's own id no longer names anything on screen, so
// cancelling it closes nothing.
//
// The body is escaped when the service announces "body-markup"; the title never is (the
// specification has it plain). A window without a session bus, or whose bus has no
// notification service, logs one line at initialisation and shows nothing.
class DBusToastFacility final : public QObject, public ToastFacility {
  Q_OBJECT
 public:
  static constexpr const char *kService = "org.freedesktop.Notifications";
  static constexpr const char *kPath = "/org/freedesktop/Notifications";
  static constexpr const char *kInterface = "org.freedesktop.Notifications";

  // The session bus.
  DBusToastFacility();
  // A bus by its address (tests start a private one).
  explicit DBusToastFacility(const QString &busAddress);
  ~DBusToastFacility() override;

  QCoro::Task<void> initialize(ToastIdentity identity,
                               std::function<void(const ToastActivation &)> onActivation) override;
  QCoro::Task<void> show(ToastContent toast) override;
  QCoro::Task<void> cancel(quint32 id) override;
  // At once where there is nothing to call (no notification service, a toast not shown).
  std::optional<QCoro::Task<void>> startShow(ToastContent &&toast) override;
  std::optional<QCoro::Task<void>> startCancel(quint32 id) override;
  std::optional<ToastActivation> launchActivation() override { return std::nullopt; }

  // The bus answered and a notification service is there.
  bool available() const { return _available; }
  bool bodyMarkup() const { return _bodyMarkup; }

 private slots:
  void onActionInvoked(uint serverId, const QString &actionKey);
  void onNotificationClosed(uint serverId, uint reason);

 private:
  QDBusConnection _bus;
  QString _connectionName;
  ToastIdentity _identity;
  std::function<void(const ToastActivation &)> _onActivation;
  bool _initialized = false;
  bool _available = false;
  bool _bodyMarkup = false;
  QCoro::Task<void> showWaiting(ToastContent toast);
  void forgetServerId(uint serverId);

  QHash<quint32, uint> _serverIdByToast;
  struct Shown {
    quint32 toastId = 0;
    std::optional<QString> payload;
    QString groupKey;
  };
  QHash<uint, Shown> _byServerId;
  struct Group {
    uint serverId = 0;  // the group's notification on screen; 0: none
    bool inFlight = false;
    std::optional<ToastContent> waiting;  // the newest toast that came while one was under way
  };
  QHash<QString, Group> _groups;
};
