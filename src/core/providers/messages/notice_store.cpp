#include "core/providers/messages/notice_store.h"

#include "core/providers/messages/message_state.h"
#include "core/utils/logging.h"

void NoticeStore::syncNotificationSettings(bool notificationEnabled) {
  const bool wasOn = _notificationsEnabled.value_or(false);
  _notificationsEnabled = notificationEnabled;
  if (notificationEnabled && !wasOn) {
    scheduleOfflineUnreadRecovery(QStringLiteral("notification_enabled"));
  } else if (!notificationEnabled) {
    _recoveryRetryPending = false;
  }
}

void NoticeStore::initializeNotificationService() { record(QStringLiteral("initializeNotificationService")); }

QCoro::Task<void> NoticeStore::loadPersistedTikTokNotifications() {
  record(QStringLiteral("loadPersistedTikTokNotifications"),
         {_state.authUserId.isEmpty() ? QStringLiteral("-") : _state.authUserId});
  co_return;
}

void NoticeStore::pruneTikTokNotificationsForInactiveAccounts() {
  record(QStringLiteral("pruneTikTokNotificationsForInactiveAccounts"));
}

void NoticeStore::syncAllAccountNotificationCounts() { record(QStringLiteral("syncAllAccountNotificationCounts")); }

void NoticeStore::scheduleMissingTikTokNotificationHydration(const QString &reason, bool immediate) {
  if (_state.disposed) return;
  record(QStringLiteral("scheduleMissingTikTokNotificationHydration"),
         {reason, immediate ? QStringLiteral("immediate") : QStringLiteral("debounced")});
}

void NoticeStore::scheduleOfflineUnreadRecovery(const QString &reason) {
  if (_state.disposed) return;
  qCDebug(lcMessages).noquote() << "schedule offline-unread recovery:" << reason;
  _scheduledRecoveries.append(reason);
  _recoveryRetryPending = true;
  if (_observer) _observer(reason);
}

void NoticeStore::stopTimers() { _recoveryRetryPending = false; }

void NoticeStore::setWorkstationNotices(QList<json::object> system, QList<json::object> supervisor) {
  _systemNotices = std::move(system);
  _supervisorNotices = std::move(supervisor);
  _noticesFetchedOnce = true;
}

void NoticeStore::clearForOperatorSwitch() {
  _recoveryRetryPending = false;
  _selectedTiktokNoticeKey.reset();
  _systemNotices.clear();
  _supervisorNotices.clear();
  _noticesFetchedOnce = false;
  record(QStringLiteral("clearForOperatorSwitch"));
}
