#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class WindowRuntime;

// The window's conversation, message and notice state. This holds what the window root
// and the sign-in holder feed it: the operator context, the notification setting and the
// bound account holder, and schedules the offline-unread recovery when they call for it.
class MessageProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("MessageProvider belongs to the window root")
  Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled NOTIFY changed)

 public:
  explicit MessageProvider(WindowRuntime &runtime);
  ~MessageProvider() override;

  // Keeps the desktop-notification setting; switching it on schedules the offline-unread
  // recovery (reason "notification_enabled"), switching it off cancels a pending retry.
  void syncNotificationSettings(bool notificationEnabled);
  // Binds the window's account holder; with accounts loaded, schedules the offline-unread
  // recovery (reason "bind_account_provider").
  void bindAccountProvider(QObject *accountProvider, bool hasAccounts = false);
  // The signed-in operator's id, or none after sign-out.
  void syncAuthContext(std::optional<qint64> operatorId);

  bool notificationsEnabled() const { return _notificationsEnabled.value_or(false); }
  QObject *boundAccountProvider() const { return _accountProvider; }
  std::optional<qint64> authUserId() const { return _authUserId; }
  quint64 authRevision() const { return _authRevision; }
  // Reasons of the offline-unread recoveries scheduled so far, oldest first.
  const QStringList &scheduledRecoveries() const { return _scheduledRecoveries; }
  bool recoveryRetryPending() const { return _recoveryRetryPending; }

 signals:
  void changed();
  void offlineUnreadRecoveryScheduled(const QString &reason);

 private:
  void scheduleOfflineUnreadRecovery(const QString &reason);

  std::optional<bool> _notificationsEnabled;
  QPointer<QObject> _accountProvider;
  std::optional<qint64> _authUserId;
  quint64 _authRevision = 0;
  QStringList _scheduledRecoveries;
  bool _recoveryRetryPending = false;
};
