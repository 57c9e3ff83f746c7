#include "core/providers/messages/notice_store.h"

#include "core/json/chat_readers.h"
#include "core/models/ws_message.h"
#include "core/providers/tiktok_notice_provider.h"
#include "core/utils/async.h"
#include "core/providers/messages/message_state.h"
#include "core/providers/messages/pending_write_task.h"
#include "core/utils/logging.h"

void NoticeStore::initializeNotificationService() { record(QStringLiteral("initializeNotificationService")); }

QCoro::Task<void> NoticeStore::loadPersistedTikTokNotifications() {
  record(QStringLiteral("loadPersistedTikTokNotifications"),
         {_state.authUserId.isEmpty() ? QStringLiteral("-") : _state.authUserId});
  if (_tiktok && _tiktok->operatorId() != _state.authUserId.trimmed())
    co_await _tiktok->syncAuthContext(_state.authUserId);
}

void NoticeStore::pruneTikTokNotificationsForInactiveAccounts() {
  record(QStringLiteral("pruneTikTokNotificationsForInactiveAccounts"));
  if (_tiktok) _tiktok->pruneInactiveAccounts();
}

void NoticeStore::syncAllAccountNotificationCounts(bool afterStoreNotice) {
  record(QStringLiteral("syncAllAccountNotificationCounts"));
  if (!_tiktok) return;
  if (afterStoreNotice)
    _tiktok->syncBadgesAfterStoreNotice();
  else
    _tiktok->syncAllBadges();
}

void NoticeStore::setAccountProvider(AccountProvider *accounts) {
  if (_tiktok) _tiktok->setAccountProvider(accounts);
}

void NoticeStore::handleTikTokNotificationReceived(const WSMessage &message) {
  if (_state.disposed) return;
  if (_tiktok) _tiktok->handleNoticeReceived(message.payloadObject());
}

void NoticeStore::handleTikTokNotificationStateChanged(const WSMessage &message) {
  if (_state.disposed) return;
  record(QStringLiteral("handleTikTokNotificationStateChanged"));
  if (_tiktok) _tiktok->handleStateChanged(message.payloadObject());
}

void NoticeStore::scheduleMissingTikTokNotificationHydration(const QString &reason, bool immediate) {
  if (_state.disposed) return;
  record(QStringLiteral("scheduleMissingTikTokNotificationHydration"),
         {reason, immediate ? QStringLiteral("immediate") : QStringLiteral("debounced")});
  if (_tiktok) _tiktok->scheduleFillIn(reason, immediate);
}

void NoticeStore::stopTimers() {
  if (_tiktok) _tiktok->dispose();
}

void NoticeStore::markTikTokNotificationReadLocal(const QString &noticeId, const QString &accountId) {
  record(QStringLiteral("markTikTokNotificationReadLocal"), {noticeId, accountId});
  if (_tiktok) _tiktok->markReadLocal(noticeId, accountId);
}

void NoticeStore::removeTikTokNotificationLocal(const QString &noticeId, const QString &accountId) {
  record(QStringLiteral("removeTikTokNotificationLocal"), {noticeId, accountId});
  if (_tiktok) _tiktok->removeLocal(noticeId, accountId);
}

void NoticeStore::applyTikTokNotificationUnreadCountFromResponse(const QString &accountId,
                                                                 const json::object &reply) {
  record(QStringLiteral("applyTikTokNotificationUnreadCountFromResponse"), {accountId});
  if (_tiktok) _tiktok->applyUnreadCountFromReply(accountId, reply);
}

QSet<QString> NoticeStore::applyTikTokNotificationUnreadCountsFromResponse(const json::object &reply,
                                                                           const QString &accountId) {
  QSet<QString> affected;
  if (_tiktok) {
    affected = _tiktok->applyUnreadCountsFromReply(reply, accountId);
    QStringList sorted(affected.begin(), affected.end());
    sorted.sort();
    record(QStringLiteral("applyTikTokNotificationUnreadCountsFromResponse"), sorted);
    return affected;
  }
  const chat_json::ListRef ids =
      chat_json::asList(chat_json::firstPresent(reply, {"affected_account_ids", "affectedAccountIds"}));
  for (const json::value &id : *ids) {
    const QString text = chat_json::trimmedTextOf(&id);
    if (!text.isEmpty()) affected.insert(text);
  }
  if (affected.isEmpty() && !accountId.trimmed().isEmpty()) affected.insert(accountId.trimmed());
  QStringList sorted(affected.begin(), affected.end());
  sorted.sort();
  record(QStringLiteral("applyTikTokNotificationUnreadCountsFromResponse"), sorted);
  return affected;
}

void NoticeStore::syncTikTokNotificationsForAccount(const QString &accountId, bool force, bool pullRemote) {
  if (_state.disposed) return;
  record(QStringLiteral("syncTikTokNotificationsForAccount"),
         {accountId, force ? QStringLiteral("force") : QStringLiteral("-"),
          pullRemote ? QStringLiteral("pull") : QStringLiteral("-")});
  if (!_tiktok) return;
  TikTokNoticeProvider::SyncOptions options;
  options.force = force;
  options.pullRemote = pullRemote;
  runDetached(_tiktok->syncAccount(accountId, options), QStringLiteral("notices.sync"));
}

void NoticeStore::removeTikTokNotificationsForAccounts(const QSet<QString> &accountIds, bool notify) {
  if (_state.disposed || accountIds.isEmpty()) return;
  QStringList sorted(accountIds.begin(), accountIds.end());
  sorted.sort();
  sorted.append(notify ? QStringLiteral("notify") : QStringLiteral("-"));
  record(QStringLiteral("removeTikTokNotificationsForAccounts"), sorted);
  if (_tiktok) _tiktok->removeForAccounts(accountIds, notify);
}

void NoticeStore::clearForOperatorSwitch() {
  _selectedTiktokNoticeKey.reset();
  record(QStringLiteral("clearForOperatorSwitch"));
}

void NoticeStore::applyReplayedNoticeWrite(const PendingWriteTask &task, const json::object &reply) {
  using Type = PendingWriteTaskType;
  switch (task.type()) {
    case Type::markTikTokNotificationRead:
      markTikTokNotificationReadLocal(task.messageId(), task.accountId());
      applyTikTokNotificationUnreadCountFromResponse(task.accountId(), reply);
      return;
    case Type::markAllTikTokNotificationsRead:
      for (const QString &id : applyTikTokNotificationUnreadCountsFromResponse(reply, task.accountId()))
        if (!id.trimmed().isEmpty()) syncTikTokNotificationsForAccount(id.trimmed(), true, true);
      return;
    case Type::deleteTikTokNotification:
      removeTikTokNotificationLocal(task.messageId(), task.accountId());
      applyTikTokNotificationUnreadCountFromResponse(task.accountId(), reply);
      return;
    default:
      return;
  }
}
