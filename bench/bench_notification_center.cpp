// The notification centre over a large store: 30 accounts x 40 conversations (a third of
// them unread), 300 workstation notices and 200 TikTok notices. Measures the overview
// computation (run once per store change), its application to the centre's models, reading
// a 30-notice list reply, and the DM alert decision's keys (dedupe id, fingerprint).
#include <QCoreApplication>
#include <QTextStream>

#include "bench_measure.h"
#include "core/json/json.h"
#include "core/models/workstation_notice.h"
#include "core/providers/messages/desktop_alerts.h"
#include "core/providers/messages/notification_overview.h"
#include "core/providers/notification_center_models.h"
#include "core/utils/local_time_zone.h"

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  constexpr qint64 now = 1'765'000'000'000LL;

  QHash<QString, QList<Conversation>> lists;
  QStringList order;
  for (int a = 0; a < 30; ++a) {
    const QString account = QStringLiteral("acc-%1").arg(a);
    order.append(account);
    QList<Conversation> rows;
    for (int c = 0; c < 40; ++c) {
      ConversationFields f;
      f.id = QStringLiteral("conv-%1-%2").arg(a).arg(c);
      f.accountId = account;
      f.userName = QStringLiteral("Peer %1").arg(c);
      f.unreadCount = c % 3 == 0 ? c % 7 + 1 : 0;
      f.lastActiveTimeMs = now - qint64(a * 40 + c) * 1000;
      MessageFields m;
      m.id = f.id + QStringLiteral("-m");
      m.content = QStringLiteral("最后一条消息 %1").arg(c);
      f.lastMessage = Message(std::move(m));
      rows.append(Conversation(std::move(f)));
    }
    lists.insert(account, rows);
  }
  const QList<Conversation> visible = lists.value(QStringLiteral("acc-0"));
  QList<WorkstationNotice> supervisor, system;
  for (int i = 0; i < 300; ++i) {
    WorkstationNotice n;
    n.id = QStringLiteral("wn-%1").arg(i);
    n.title = QStringLiteral("通知 %1").arg(i);
    n.content = QStringLiteral("内容");
    n.category = i % 2 ? QStringLiteral("supervisor") : QStringLiteral("system");
    n.groupKey = n.category;
    n.read = i % 4 == 0;
    n.timeMs = now - i * 60'000;
    (i % 2 ? supervisor : system).append(n);
  }
  QList<TikTokNotice> tiktok;
  for (int i = 0; i < 200; ++i) {
    TikTokNotice n;
    n.id = QStringLiteral("tn-%1").arg(i);
    n.accountId = QStringLiteral("acc-%1").arg(i % 30);
    n.actionType = QStringLiteral("like");
    n.actorNickname = QStringLiteral("Mia");
    n.createdAtMs = now - i * 30'000;
    n.isRead = i % 2;
    tiktok.append(n);
  }
  notification_overview::Inputs in;
  in.visible = &visible;
  in.accountLists = &lists;
  in.accountOrder = order;
  in.accountStoreUnread = 500;
  in.tiktokNotices = &tiktok;
  in.tiktokUnread = 100;
  in.supervisor = &supervisor;
  in.system = &system;
  in.supervisorUnread = 110;
  in.systemUnread = 115;
  in.accountName = [](const QString &id) { return QStringLiteral("Shop ") + id; };

  const double buildMs = bench::perPassMs(500, [&] { (void)notification_overview::build(in); });
  NotificationCenterModel model;
  int flip = 0;
  const double applyMs = bench::perPassMs(500, [&] {
    in.supervisorUnread = 110 + (flip++ % 2);
    model.apply(notification_overview::build(in));
  });

  json::array list;
  for (int i = 0; i < 30; ++i)
    list.push_back(json::object{{"id", QStringLiteral("n-%1").arg(i).toStdString()},
                                {"type", i % 2 ? "supervisor" : "system"},
                                {"title", "排班通知"},
                                {"content", "请注意今日排班"},
                                {"is_read", i % 3 == 0},
                                {"created_at", now - i * 1000}});
  const json::object reply{{"notifications", list}, {"unread_count", 20}};
  const double replyMs = bench::perPassMs(2000, [&] { (void)workstation_notice::readListReply(reply, now); });

  MessageFields m;
  m.id = QStringLiteral("m-1");
  m.senderId = QStringLiteral("6900000001");
  m.content = QStringLiteral("你好，请问这个商品还有货吗？");
  m.timestampMs = now;
  const Message message(std::move(m));
  const double keysUs = bench::perPassMs(20'000, [&] {
                          (void)DesktopAlerts::buildDedupeId(QStringLiteral("acc-1"), QStringLiteral("conv-1-2"), message);
                          (void)DesktopAlerts::buildFingerprint(QStringLiteral("acc-1"), QStringLiteral("conv-1-2"), message);
                        }) * 1000.0;

  out << "overview build (30x40 conversations, 300 notices, 200 TikTok notices): " << buildMs << " ms\n";
  out << "overview build + model apply (one count changed): " << applyMs << " ms\n";
  out << "30-notice list reply read: " << replyMs << " ms\n";
  out << "DM dedupe id + fingerprint: " << keysUs << " us\n";
  return 0;
}
