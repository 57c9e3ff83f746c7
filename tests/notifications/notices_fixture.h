#pragma once

// A signed-in window for the workstation notice suites: the stand-in with a few demo
// accounts, the chat core bound to the account store, desktop alerts on with toasts
// recorded, and helpers that script the notice list reply and push notice events.
#include <QTest>

#include "../notice/notice_fixture.h"
#include "core/models/desktop/notification_tap.h"
#include "core/providers/messages/desktop_alerts.h"
#include "core/providers/messages/workstation_notices.h"
#include "core/providers/messages/write_queue.h"
#include "devbackend/reply.h"

namespace notices {

namespace bj = boost::json;
using chatstore::run;
using chatstore::settled;

struct Window : noticetest::Window {
  explicit Window(TestClock &clock, int accountCount = 4, bool signIn = true)
      : noticetest::Window(clock, accountCount, signIn) {
    AppSettings settings;
    messages->syncNotificationSettings(settings);
  }

  static QString listPath() { return QStringLiteral("/cs-workstation/notifications"); }
  // The next notice list replies answer with `body` (top-level form, no envelope).
  void replyWith(const bj::object &body, int times = -1) {
    server.clearScripts();
    server.script(QStringLiteral("GET"), server.api(listPath()), devbackend::Reply::json(200, body), times);
  }
  void failList(int status = 500, int times = -1) {
    server.clearScripts();
    server.script(QStringLiteral("GET"), server.api(listPath()),
                  devbackend::Reply::error(status, QStringLiteral("通知服务繁忙")), times);
  }
  bool fetch() { return settled(run(messages->fetchMessages(AppSettings()))); }
  WorkstationNotices &store() { return messages->workstationNoticeStore(); }
  QStringList ids(std::optional<NotificationCenterSectionType> section) {
    QStringList out;
    for (const auto &item : messages->getWorkstationNotifications(section)) out.append(item.id);
    return out;
  }
  qint64 unread(std::optional<NotificationCenterSectionType> section = std::nullopt) {
    return messages->getWorkstationNotificationUnreadCount(section);
  }
  // Toasts other than the "while away" ones of the offline-unread recovery.
  int toastCount() const {
    int n = 0;
    for (const ToastContent &t : toasts->shown)
      n += !t.payload || !t.payload->startsWith(QLatin1String("offline-cs-chat:"));
    return n;
  }
  int queued(const QString &kind) {
    int n = 0;
    for (const PendingWriteTask &t : messages->writeQueue().tasks()) n += pendingWriteTaskTypeName(t.type()) == kind;
    return n;
  }
  int requestsTo(const QString &method, const QString &rest) const {
    return server.requestsTo(server.api(listPath() + rest), method).size();
  }
};

inline bj::object notice(const char *id, const char *type, const char *title, bool read = false, qint64 atMs = 0) {
  bj::object o{{"id", id}, {"type", type}, {"title", title}, {"content", "内容"}, {"is_read", read}};
  if (atMs) o["created_at"] = atMs;
  return o;
}

}  // namespace notices
