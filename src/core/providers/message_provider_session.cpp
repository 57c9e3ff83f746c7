// The chat core's part of the home screen's session start: binding the realtime handlers,
// the notice refresh with the window's settings and the offline-unread recovery.
#include <exception>

#include "core/json/json.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/notice_store.h"
#include "core/services/api_service.h"
#include "core/utils/async.h"

QCoro::Task<void> MessageProvider::connectSession(QString accountId) {
  if (_state.disposed) co_return;
  _journal.append(QStringLiteral("connectSession"));
  bindRealtimeListeners();
  accountId = accountId.trimmed();
  if (!accountId.isEmpty()) co_await _store->loadConversations(accountId, false);
}

QCoro::Task<void> MessageProvider::refreshWithSettings(bool notificationEnabled) {
  if (_state.disposed) co_return;
  syncNotificationSettings(notificationEnabled);
  std::shared_ptr<SharedDone> pending = _noticeRefresh;
  if (!pending) {
    pending = std::make_shared<SharedDone>();
    _noticeRefresh = pending;
    auto run = [](QPointer<MessageProvider> self, std::shared_ptr<SharedDone> done) -> QCoro::Task<void> {
      try {
        co_await self->refreshRuntimeConfig();
        if (!self || self->_state.disposed) {
          done->complete(false);
          co_return;
        }
        const quint64 authRevision = self->_state.authRevision;
        const json::object envelope = co_await self->_api.getCSWorkstationNotifications();
        if (self && !self->_state.disposed && authRevision == self->_state.authRevision) {
          // The feed may come inside the envelope's data.
          const json::object *data = json::asObject(json::find(envelope, "data"));
          const json::object &reply = data ? *data : envelope;
          QList<json::object> system, supervisor;
          if (const json::array *list = json::asArray(json::first(reply, {"list", "notifications", "items"}))) {
            for (const json::value &v : *list) {
              const json::object *n = v.if_object();
              if (!n) continue;
              if (json::readString(*n, {"notification_type", "type"}).toLower() == u"supervisor")
                supervisor.append(*n);
              else
                system.append(*n);
            }
          }
          self->_notices->setWorkstationUnreadTotal(json::readInt(reply, {"unread_count", "unreadCount"}));
          self->_notices->setWorkstationNotices(std::move(system), std::move(supervisor));
          self->notify();
        }
        done->complete(true);
      } catch (...) {
        done->fail(std::current_exception());
      }
      if (self && self->_noticeRefresh == done) self->_noticeRefresh.reset();
    };
    runDetached(run(QPointer<MessageProvider>(this), pending), QStringLiteral("messages.refreshWithSettings"));
  }
  co_await SharedDone::wait(pending);
}

void MessageProvider::recoverOfflineUnreadMessageNotifications() {
  if (_state.disposed) return;
  _notices->scheduleOfflineUnreadRecovery(QStringLiteral("home_session_start"));
}

qint64 MessageProvider::workstationUnreadCount() const { return _notices->workstationUnreadCount(); }
