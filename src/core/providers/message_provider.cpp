#include "core/providers/message_provider.h"

#include "core/utils/logging.h"

MessageProvider::MessageProvider(WindowRuntime &) {}

MessageProvider::~MessageProvider() = default;

void MessageProvider::syncNotificationSettings(bool notificationEnabled) {
  const bool wasOn = _notificationsEnabled.value_or(false);
  _notificationsEnabled = notificationEnabled;
  if (notificationEnabled && !wasOn) {
    scheduleOfflineUnreadRecovery(QStringLiteral("notification_enabled"));
  } else if (!notificationEnabled) {
    _recoveryRetryPending = false;
  }
}

void MessageProvider::bindAccountProvider(QObject *accountProvider, bool hasAccounts) {
  _accountProvider = accountProvider;
  if (hasAccounts) scheduleOfflineUnreadRecovery(QStringLiteral("bind_account_provider"));
}

void MessageProvider::syncAuthContext(std::optional<qint64> operatorId) {
  if (operatorId == _authUserId) return;
  _authUserId = operatorId;
  ++_authRevision;
  _recoveryRetryPending = false;
  emit changed();
}

void MessageProvider::scheduleOfflineUnreadRecovery(const QString &reason) {
  qCDebug(lcMessages).noquote() << "schedule offline-unread recovery:" << reason;
  _scheduledRecoveries.append(reason);
  _recoveryRetryPending = true;
  emit offlineUnreadRecoveryScheduled(reason);
}
