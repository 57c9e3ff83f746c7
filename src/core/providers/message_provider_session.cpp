// The chat core's part of the home screen's session start (binding the realtime handlers,
// the notice refresh with the window's settings, the offline-unread recovery) and the
// facade of the workstation notices and desktop alerts.
#include <exception>

#include "core/json/json.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/desktop_alerts.h"
#include "core/providers/messages/notice_store.h"
#include "core/providers/messages/workstation_notices.h"
#include "core/services/api_service.h"
#include "core/services/notification_service.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

using Section = NotificationCenterSectionType;

// Binds the realtime handlers before the load, so they are already in place while the load is
// suspended. An account id of blanks only, such as "  ", trims to empty: the handlers are still
// bound, but no conversations are loaded.
QCoro::Task<void> MessageProvider::connectSession(QString accountId) {
  if (_state.disposed) co_return;
  _journal.append(QStringLiteral("connectSession"));
  bindRealtimeListeners();
  accountId = accountId.trimmed();
  if (!accountId.isEmpty()) co_await _store->loadConversations(accountId, false);
}

QCoro::Task<void> MessageProvider::refreshWithSettings(bool notificationEnabled) {
  // Starts from the settings the alerts hold, or from defaults when they hold none, and overrides
  // only the notification flag before passing on to the full overload.
  AppSettings settings = _alerts->settings().value_or(AppSettings());
  settings.notificationEnabled = notificationEnabled;
  co_await refreshWithSettings(std::move(settings));
}

// Overlapping calls share one run. Each call first syncs its own settings, but a call that joins a
// running refresh does not restart it: the fetch goes on with the settings of the call that
// started it.
QCoro::Task<void> MessageProvider::refreshWithSettings(AppSettings settings) {
  if (_state.disposed) co_return;
  syncNotificationSettings(settings);
  // The local copy keeps the SharedDone alive for the wait below, since the run may reset
  // _noticeRefresh before this call gets there.
  std::shared_ptr<SharedDone> pending = _noticeRefresh;
  if (!pending) {
    pending = std::make_shared<SharedDone>();
    // Stored before the run starts. QCoro tasks begin executing when called, so a run that
    // finished without suspending would otherwise clear the member first and leave a finished
    // refresh stored afterwards.
    _noticeRefresh = pending;
    // Captures nothing and takes its state as parameters, which are kept in the coroutine frame;
    // captures would belong to the closure, which is gone once this block ends.
    auto run = [](QPointer<MessageProvider> self, std::shared_ptr<SharedDone> done,
                  AppSettings settings) -> QCoro::Task<void> {
      // The runtime configuration and the notices load side by side.
      std::exception_ptr failure;
      // Turns a throw into a stored error, so one failing load doesn't keep the run from awaiting
      // the other. The pointer stays valid because the run awaits both tasks before its frame,
      // which holds the error, ends.
      auto guarded = [](QCoro::Task<void> task, std::exception_ptr *out) -> QCoro::Task<void> {
        try {
          co_await std::move(task);
        } catch (...) {
          // Only the first failure in time is kept; if both loads fail, the later error is
          // dropped.
          if (!*out) *out = std::current_exception();
        }
      };
      // Both tasks are created before either is awaited, and that is what makes them overlap;
      // awaiting each as it is created would run them in sequence.
      auto config = guarded(self->refreshRuntimeConfig(), &failure);
      auto notices = guarded(self->_workstation->fetchMessages(settings), &failure);
      co_await std::move(config);
      co_await std::move(notices);
      if (failure) done->fail(failure);
      else done->complete(true);
      // The provider may be gone by now, hence the QPointer test. The comparison makes the run
      // clear only its own entry, after which the next call starts a new refresh.
      if (self && self->_noticeRefresh == done) self->_noticeRefresh.reset();
    };
    runDetached(run(QPointer<MessageProvider>(this), pending, std::move(settings)),
                QStringLiteral("messages.refreshWithSettings"));
  }
  co_await SharedDone::wait(pending);
}

QCoro::Task<void> MessageProvider::recoverOfflineUnreadMessageNotifications(AppSettings settings) {
  if (_state.disposed) co_return;
  co_await _alerts->recoverOfflineUnreadMessageNotifications(std::move(settings));
}

void MessageProvider::recoverOfflineUnreadMessageNotifications() {
  // Does nothing without settings, unlike the refresh, which falls back to defaults.
  if (_state.disposed || !_alerts->settings()) return;
  runDetached(_alerts->recoverOfflineUnreadMessageNotifications(*_alerts->settings()),
              QStringLiteral("messages.offlineRecovery"));
}

NotificationService &MessageProvider::notificationService() { return _runtime.service<NotificationService>(); }

// ---- workstation notices -----------------------------------------------------------------------------

qint64 MessageProvider::workstationUnreadCount() const { return _workstation->unreadCount(std::nullopt); }
qint64 MessageProvider::supervisorUnreadCount() const { return _workstation->unreadCount(Section::supervisor); }
qint64 MessageProvider::systemUnreadCount() const { return _workstation->unreadCount(Section::system); }
QString MessageProvider::workstationNoticesError() const { return _workstation->error(); }
bool MessageProvider::workstationNoticesLoading() const { return _workstation->isFetching(); }

QCoro::Task<void> MessageProvider::fetchMessages(AppSettings settings) {
  return _workstation->fetchMessages(std::move(settings));
}

QList<WorkstationNotificationItem> MessageProvider::getWorkstationNotifications(
    std::optional<NotificationCenterSectionType> sectionType) const {
  return _workstation->items(sectionType);
}

std::optional<WorkstationNotificationItem> MessageProvider::getWorkstationNotificationById(const QString &id) const {
  return _workstation->itemById(id);
}

qint64 MessageProvider::getWorkstationNotificationUnreadCount(
    std::optional<NotificationCenterSectionType> sectionType) const {
  // The tiktok section is counted as if no section were given, so it yields the same number as
  // workstationUnreadCount; other sections pass through unchanged.
  return _workstation->unreadCount(sectionType == Section::tiktok ? std::nullopt : sectionType);
}

QCoro::Task<void> MessageProvider::markMessageRead(QString id) { return _workstation->markMessageRead(std::move(id)); }

QCoro::Task<void> MessageProvider::markInternalNotificationsRead(std::optional<NotificationCenterSectionType> section) {
  return _workstation->markInternalNotificationsRead(section);
}

QCoro::Task<void> MessageProvider::markAllRead() { return _workstation->markAllRead(); }

void MessageProvider::removeWorkstationNotification(const QString &id) { _workstation->removeWorkstationNotification(id); }

QCoro::Task<bool> MessageProvider::openConversationForMessageNotification(std::optional<QString> accountId,
                                                                           QString conversationId,
                                                                           QString messageId) {
  return _workstation->openConversationForMessageNotification(std::move(accountId), std::move(conversationId),
                                                             std::move(messageId));
}

// ---- QML entry points ----------------------------------------------------------------------------------

void MessageProvider::refreshNotices() {
  runDetached(
      [](QPointer<MessageProvider> self) -> QCoro::Task<void> {
        if (!self) co_return;
        try {
          QCoro::Task<void> refresh = self->refreshWithSettings(self->_alerts->settings().value_or(AppSettings()));
          co_await std::move(refresh);
        } catch (const std::exception &e) {
          // Nobody awaits this task, so a failed refresh is reported in the log only.
          qCWarning(lcMessages).noquote() << "刷新通知失败:" << exceptionText(e);
        }
      }(QPointer<MessageProvider>(this)),
      QStringLiteral("messages.refreshNotices"));
}

WorkstationNotificationItem MessageProvider::workstationNotice(const QString &id) const {
  // An unknown id gives a default-constructed item, so QML receives a plain value instead of an
  // optional.
  return _workstation->itemById(id).value_or(WorkstationNotificationItem());
}

qint64 MessageProvider::workstationUnreadFor(const QString &section) const {
  return getWorkstationNotificationUnreadCount(notification_center::sectionFromName(section));
}

void MessageProvider::markNoticeRead(const QString &id) {
  runDetached(_workstation->markMessageRead(id), QStringLiteral("messages.markNoticeRead"));
}

void MessageProvider::markNoticeSectionRead(const QString &section) {
  const std::optional<Section> type = notification_center::sectionFromName(section);
  // A non-blank name that matches no section stops here; otherwise a misspelt name would go on as
  // a request without a section.
  if (!section.trimmed().isEmpty() && !type) return;
  runDetached(_workstation->markInternalNotificationsRead(type), QStringLiteral("messages.markSectionRead"));
}

void MessageProvider::markAllNoticesRead() {
  runDetached(_workstation->markAllRead(), QStringLiteral("messages.markAllRead"));
}

void MessageProvider::removeNotice(const QString &id) { _workstation->removeWorkstationNotification(id); }

void MessageProvider::openMessageNotification(const QString &accountId, const QString &conversationId,
                                              const QString &messageId) {
  // The ids are taken by value into the coroutine, because the caller's references may end as soon
  // as this function returns.
  runDetached(
      [](QPointer<MessageProvider> self, QString account, QString conversation, QString message) -> QCoro::Task<void> {
        if (!self) co_return;
        try {
          std::optional<QString> accountArg;
          // A blank account becomes "not given"; any other value is passed on untrimmed.
          if (!account.trimmed().isEmpty()) accountArg = account;
          QCoro::Task<bool> open = self->openConversationForMessageNotification(accountArg, conversation, message);
          co_await std::move(open);
        } catch (const std::exception &e) {
          qCWarning(lcMessages).noquote() << "打开通知对应的会话失败:" << exceptionText(e);
        }
      }(QPointer<MessageProvider>(this), accountId, conversationId, messageId),
      QStringLiteral("messages.openNotification"));
}
