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

// The chat core's side of the TikTok activity notices, which live in the window's
// TikTokNoticeProvider (core/providers/tiktok_notice_provider.h): the entry points below
// record their call and hand it on to that provider when one is attached. (Workstation
// notices: WorkstationNotices; desktop alerts and the offline-unread recovery:
// DesktopAlerts.) Everything it holds belongs to the signed-in operator and is dropped by
// clearForOperatorSwitch().
class PendingWriteTask;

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

  void initializeNotificationService();
  QCoro::Task<void> loadPersistedTikTokNotifications();
  void pruneTikTokNotificationsForInactiveAccounts();
  // afterStoreNotice: the same, after a notice of the bound store (only the accounts a badge
  // notice names are looked at when nothing else changed since the last sync).
  void syncAllAccountNotificationCounts(bool afterStoreNotice = false);
  void scheduleMissingTikTokNotificationHydration(const QString &reason, bool immediate);
  // Stops the hydration timers for good (dispose).
  void stopTimers();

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

  // The local follow-ups of one replayed TikTok notice write, by its type.
  void applyReplayedNoticeWrite(const PendingWriteTask &task, const json::object &reply);

  // Forgets everything of the operator that signed out.
  void clearForOperatorSwitch();

 private:
  MessageState &_state;
  TikTokNoticeProvider *_tiktok = nullptr;
  std::optional<QString> _selectedTiktokNoticeKey;
};
