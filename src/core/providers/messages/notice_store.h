#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/providers/messages/recorded_calls.h"

struct MessageState;
struct WSMessage;
class AccountProvider;
class TikTokNoticeProvider;

// The notice family of the chat core: TikTok activity notices per account, the workstation
// notice feed, desktop toasts and the offline-unread recovery. It keeps the notification
// setting and schedules the offline-unread recovery. The TikTok activity notices live in
// the window's TikTokNoticeProvider (core/providers/tiktok_notice_provider.h): the entry
// points below record their call and hand it on to that provider when one is attached;
// the rest record their calls until the notice family is built on them. Everything it holds belongs to
// the signed-in operator and is dropped by clearForOperatorSwitch().
class NoticeStore : public RecordedCalls {
 public:
  explicit NoticeStore(MessageState &state) : _state(state) {}

  // The window's TikTok notices (null: the calls are only recorded).
  void attachTikTokNotices(TikTokNoticeProvider *provider) { _tiktok = provider; }
  TikTokNoticeProvider *tiktokNotices() const { return _tiktok; }
  void setAccountProvider(AccountProvider *accounts);
  // A notice event that the live chat did not take as a direct message.
  void handleTikTokNotificationReceived(const WSMessage &message);
  void handleTikTokNotificationStateChanged(const WSMessage &message);

  // Called with the reason whenever a recovery is scheduled.
  void setRecoveryObserver(std::function<void(const QString &)> observer) { _observer = std::move(observer); }

  // Keeps the desktop-notification setting; switching it on schedules the offline-unread
  // recovery ("notification_enabled"), switching it off cancels a pending retry.
  void syncNotificationSettings(bool notificationEnabled);
  bool notificationsEnabled() const { return _notificationsEnabled.value_or(false); }

  void initializeNotificationService();
  QCoro::Task<void> loadPersistedTikTokNotifications();
  void pruneTikTokNotificationsForInactiveAccounts();
  void syncAllAccountNotificationCounts();
  void scheduleMissingTikTokNotificationHydration(const QString &reason, bool immediate);
  void scheduleOfflineUnreadRecovery(const QString &reason);
  // Stops the recovery and hydration timers for good (dispose).
  void stopTimers();

  // Reasons of the offline-unread recoveries scheduled so far, oldest first.
  const QStringList &scheduledRecoveries() const { return _scheduledRecoveries; }
  bool recoveryRetryPending() const { return _recoveryRetryPending; }

  // The workstation notice feed of the signed-in operator.
  const QList<json::object> &systemNotices() const { return _systemNotices; }
  const QList<json::object> &supervisorNotices() const { return _supervisorNotices; }
  // Unread workstation notices of both sections; a total the server reported wins.
  qint64 workstationUnreadCount() const;
  void setWorkstationUnreadTotal(std::optional<qint64> total) { _workstationUnreadTotal = total; }
  void setWorkstationNotices(QList<json::object> system, QList<json::object> supervisor);
  bool noticesFetchedOnce() const { return _noticesFetchedOnce; }
  const std::optional<QString> &selectedTiktokNoticeKey() const { return _selectedTiktokNoticeKey; }
  void selectTiktokNotice(std::optional<QString> key) { _selectedTiktokNoticeKey = std::move(key); }

  // The local follow-ups of a TikTok notice write that reached the backend (the offline
  // write queue runs them after a replayed write). Until the notice family keeps its
  // notices here, they record their call.
  void markTikTokNotificationReadLocal(const QString &noticeId, const QString &accountId);
  void removeTikTokNotificationLocal(const QString &noticeId, const QString &accountId);
  void applyTikTokNotificationUnreadCountFromResponse(const QString &accountId, const json::object &reply);
  // Applies the per-account counts of a mark-all reply and answers the accounts it names:
  // the trimmed, non-empty `affected_account_ids` (or `affectedAccountIds`); when it names
  // none, the given account when that is not blank.
  QSet<QString> applyTikTokNotificationUnreadCountsFromResponse(const json::object &reply, const QString &accountId);
  void syncTikTokNotificationsForAccount(const QString &accountId, bool force, bool pullRemote);
  // The accounts were unbound from the operator: their notices and sync state go.
  void removeTikTokNotificationsForAccounts(const QSet<QString> &accountIds, bool notify);

  // Forgets everything of the operator that signed out, the workstation notice lists
  // included (they name another operator's notices).
  void clearForOperatorSwitch();

 private:
  MessageState &_state;
  TikTokNoticeProvider *_tiktok = nullptr;
  std::function<void(const QString &)> _observer;
  std::optional<bool> _notificationsEnabled;
  QStringList _scheduledRecoveries;
  bool _recoveryRetryPending = false;
  QList<json::object> _systemNotices;
  QList<json::object> _supervisorNotices;
  std::optional<qint64> _workstationUnreadTotal;
  bool _noticesFetchedOnce = false;
  std::optional<QString> _selectedTiktokNoticeKey;
};
