/*
 * Shows toasts through the desktop's notification service over D-Bus and turns clicks on them into
 * activation callbacks. Until initialize has had a good answer from the service, showing and
 * cancelling do nothing. show sends the toast and records the result in two maps, toast id to
 * server id and back, while _groups tracks what each group has on screen and what waits.
 * Cancelling and the service's closed signal take those records out again. Other calls and signals
 * can run during each co_await, so state is looked up afresh after it.
 */
#include "core/services/dbus_toast_facility.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QPointer>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QUuid>
#include <qcoro/qcorodbuspendingcall.h>

#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

namespace {
QString uniqueConnectionName() {
  // Connecting under a name already in use returns the existing connection whatever the address,
  // so each facility needs a name of its own.
  return QStringLiteral("ravovod-toasts-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QDBusMessage call(const char *method) {
  return QDBusMessage::createMethodCall(QString::fromLatin1(DBusToastFacility::kService),
                                        QString::fromLatin1(DBusToastFacility::kPath),
                                        QString::fromLatin1(DBusToastFacility::kInterface), QString::fromLatin1(method));
}
}  // namespace

std::unique_ptr<ToastFacility> ToastFacility::createDefault(WindowRuntime &) {
  return std::make_unique<DBusToastFacility>();
}

DBusToastFacility::DBusToastFacility() : _bus(QDBusConnection::sessionBus()) {}

DBusToastFacility::DBusToastFacility(const QString &busAddress)
    : _bus(QDBusConnection::connectToBus(busAddress, uniqueConnectionName())) {
  _connectionName = _bus.name();
}

DBusToastFacility::~DBusToastFacility() {
  if (_bus.isConnected()) {
    _bus.disconnect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                    QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    _bus.disconnect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                    QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
  }
  // The name is set only for a connection opened by address. The session bus is shared by the
  // whole process and must stay open for its other users.
  if (!_connectionName.isEmpty()) QDBusConnection::disconnectFromBus(_connectionName);
}

QCoro::Task<void> DBusToastFacility::initialize(ToastIdentity identity,
                                                std::function<void(const ToastActivation &)> onActivation) {
  _identity = std::move(identity);
  _onActivation = std::move(onActivation);
  // A later call replaces the identity and the callback but subscribes to nothing again. The flag
  // is set before the bus is checked, so a failed start is not retried either.
  if (_initialized) co_return;
  _initialized = true;
  if (!_bus.isConnected()) {
    qCWarning(lcUi).noquote() << "桌面通知已关闭：没有 D-Bus 会话总线 (" << _bus.lastError().message()
                              << ")";
    co_return;
  }
  _bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
               QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
  _bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
               QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
  // The facility can be destroyed while the reply is awaited; no member may be touched after that
  // unless self is still set.
  QPointer<DBusToastFacility> self(this);
  const QDBusPendingCall pending = _bus.asyncCall(call("GetCapabilities"));
  const QDBusPendingReply<QStringList> reply = co_await pending;
  if (!self) co_return;
  if (reply.isError()) {
    qCWarning(lcUi).noquote() << "桌面通知已关闭：会话总线上没有通知服务 ("
                              << reply.error().message() << ")";
    co_return;
  }
  _available = true;
  _bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
}

QCoro::Task<void> DBusToastFacility::show(ToastContent toast) {
  if (!_available) co_return;
  const QString group = toast.groupKey;
  QString body = toast.body;
  if (!toast.accountLine.trimmed().isEmpty()) body += QLatin1Char('\n') + toast.accountLine.trimmed();
  // Escaping comes after the account line is joined on, so both parts are covered. A service
  // without markup would show the escapes as text, so it gets the body as it is.
  if (_bodyMarkup) body = body.toHtmlEscaped();
  QVariantMap hints;
  if (toast.silent)
    hints.insert(QStringLiteral("suppress-sound"), true);
  else
    hints.insert(QStringLiteral("sound-name"),
                 toast.soundName.isEmpty() ? QStringLiteral("message-new-instant") : toast.soundName);
  hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
  if (!group.isEmpty()) hints.insert(QStringLiteral("x-ravovod-group"), group);
  if (toast.badgeCount > 0) hints.insert(QStringLiteral("x-ravovod-badge"), toast.badgeCount);
  QStringList actions;
  // The list holds pairs of key and label. A toast without a payload offers no action, as a click
  // on it would have nothing to deliver.
  if (toast.payload) actions << QStringLiteral("default") << QCoreApplication::translate("NotificationService", "打开消息");
  // The toast's own notification is replaced first, else the group's, and 0 asks for a new one. If
  // toast 7 is on screen as server id 42, toast 8 of the same group has no id yet and sends 42.
  uint replaces = _serverIdByToast.value(toast.id, 0u);
  if (!replaces && !group.isEmpty()) replaces = _groups.value(group).serverId;
  // Set before the wait below, so that startShow parks newer toasts of the group meanwhile.
  if (!group.isEmpty()) _groups[group].inFlight = true;
  QDBusMessage m = call("Notify");
  // The order and types are those of the Notify signature; -1 leaves the display time to the
  // service.
  m << _identity.appName << replaces << _identity.iconPath << toast.title << body << actions << hints << qint32(-1);
  QPointer<DBusToastFacility> self(this);
  const QDBusPendingCall pending = _bus.asyncCall(m);
  const QDBusPendingReply<uint> reply = co_await pending;
  if (!self) co_return;
  std::optional<ToastContent> next;
  if (!group.isEmpty()) {
    // The flag is cleared on failure too; otherwise startShow would park every later toast of the
    // group.
    Group &g = _groups[group];
    g.inFlight = false;
    next = std::exchange(g.waiting, std::nullopt);
  }
  if (!reply.isError()) {
    const uint serverId = reply.value();
    // The toast had another notification before, say 42 and now 43. The record of 42 goes, so a
    // late signal for it finds nothing.
    if (const auto previous = _serverIdByToast.constFind(toast.id);
        previous != _serverIdByToast.constEnd() && *previous != serverId)
      forgetServerId(*previous);
    // The notification this one replaced belonged to another toast of the group: that toast
    // is no longer on screen.
    if (const auto replaced = _byServerId.constFind(serverId);
        replaced != _byServerId.constEnd() && replaced->toastId != toast.id)
      _serverIdByToast.remove(replaced->toastId);
    // Both maps must agree. Overwriting the record of a reused server id makes a click carry the
    // new toast's payload.
    _serverIdByToast.insert(toast.id, serverId);
    _byServerId.insert(serverId, {toast.id, toast.payload, group});
    if (!group.isEmpty()) _groups[group].serverId = serverId;
  }
  // The group's newest toast that waited replaces this one (or stands in its place).
  if (next) runDetached(showWaiting(std::move(*next)), QStringLiteral("toasts.group"));
  if (reply.isError()) throw AppException(QStringLiteral("桌面通知失败: ") + reply.error().message());
}

// Nobody awaits a parked toast, since startShow returned nothing for it, so its failure ends in
// the log.
QCoro::Task<void> DBusToastFacility::showWaiting(ToastContent toast) {
  try {
    co_await show(std::move(toast));
  } catch (const std::exception &e) {
    qCWarning(lcUi).noquote() << "桌面通知失败:" << exceptionText(e);
  }
}

// Drops the record by server id and clears the group's id only if it still names this
// notification. The toast's entry in _serverIdByToast is left to the caller.
void DBusToastFacility::forgetServerId(uint serverId) {
  const auto found = _byServerId.constFind(serverId);
  if (found == _byServerId.constEnd()) return;
  if (!found->groupKey.isEmpty()) {
    auto group = _groups.find(found->groupKey);
    if (group != _groups.end() && group->serverId == serverId) group->serverId = 0;
  }
  _byServerId.erase(found);
}

std::optional<QCoro::Task<void>> DBusToastFacility::startShow(ToastContent &&toast) {
  if (!_available) return std::nullopt;
  if (!toast.groupKey.isEmpty()) {
    auto group = _groups.find(toast.groupKey);
    if (group != _groups.end() && group->inFlight) {
      // A newer toast overwrites the one already waiting: of 1, 2 and 3 in a burst, 1 is sent, 2
      // is dropped and 3 follows.
      group->waiting = std::move(toast);
      return std::nullopt;
    }
  }
  return show(std::move(toast));
}

std::optional<QCoro::Task<void>> DBusToastFacility::startCancel(quint32 id) {
  if (!_available || !_serverIdByToast.contains(id)) return std::nullopt;
  return cancel(id);
}

QCoro::Task<void> DBusToastFacility::cancel(quint32 id) {
  if (!_available) co_return;
  const auto found = _serverIdByToast.constFind(id);
  if (found == _serverIdByToast.constEnd()) co_return;
  const uint serverId = *found;
  // The records go before the call, so a second cancel during the wait returns at once and the
  // closed signal finds nothing to do.
  _serverIdByToast.remove(id);
  forgetServerId(serverId);
  QDBusMessage m = call("CloseNotification");
  m << serverId;
  const QDBusPendingCall pending = _bus.asyncCall(m);
  const QDBusPendingReply<> reply = co_await pending;
  if (reply.isError()) throw AppException(QStringLiteral("关闭桌面通知失败: ") + reply.error().message());
}

void DBusToastFacility::onActionInvoked(uint serverId, const QString &actionKey) {
  const auto found = _byServerId.constFind(serverId);
  if (found == _byServerId.constEnd()) return;  // another application's notification
  if (actionKey != QLatin1String("default") || !found->payload || !_onActivation) return;
  _onActivation({found->toastId, actionKey, *found->payload});
}

void DBusToastFacility::onNotificationClosed(uint serverId, uint) {
  const auto found = _byServerId.constFind(serverId);
  if (found == _byServerId.constEnd()) return;
  // The toast may have a newer notification by now; its entry goes only if it still points to the
  // closed one.
  if (_serverIdByToast.value(found->toastId) == serverId) _serverIdByToast.remove(found->toastId);
  forgetServerId(serverId);
}
