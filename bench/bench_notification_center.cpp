// The notification centre over a large store: 30 accounts x 40 conversations (a third of
// them unread), 300 workstation notices and 200 TikTok notices. Measures the overview
// computation (run once per store change), its application to the centre's models (and how
// often the bell hears of it: only when the total moves), reading a 30-notice list reply,
// and the DM alert decision's keys (dedupe id, fingerprint).
//
// Then the title bar's bell and its dropdown on screen (offscreen), over the stand-in with
// 300 workstation notices and 200 TikTok notices of one account, through the real chat core
// and notice holder: the dropdown's opening frame (first and second time), the switch to the
// activity feed, and scrolling the feed (five pages) in 96 px steps, one frame per step; and
// the first opening of a second window's bell over the models already published (the way the
// program's start-up refresh leaves them before the operator first opens the dropdown).
// Budget: every frame under 16 ms of the GUI thread's CPU.
#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTextStream>
#include <cstdio>

#include "../tests/notifications/notices_fixture.h"
#include "bench_frames.h"
#include "bench_measure.h"
#include "bench_notice_data.h"
#include "features/notices/message_notification_state.h"
#include "qml_test_util.h"
#include "core/json/json.h"
#include "core/models/workstation_notice.h"
#include "core/providers/messages/desktop_alerts.h"
#include "core/providers/messages/notification_overview.h"
#include "core/providers/notification_center_models.h"
#include "core/utils/local_time_zone.h"

namespace {

void onScreen(QTextStream &out) {
  TestClock clock;
  notices::Window w(clock, 2);
  w.quiet();
  w.replyWith(bench::workstationNoticeList(clock.nowMs(), 300));
  w.fetch();
  bench::loadTikTokNotices(w, clock, 0, 220);
  w.quiet();

  auto window = qmltest::createFromText(
      *w.runtime, "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                  "Window { width: 460; height: 600; color: AppTheme.colors.surfaceContainerLowest\n"
                  "  property int total: 0\n"
                  "  MessageNotificationWidget { objectName: \"bellUnderTest\"; x: 410; y: 8; totalUnread: total } }");
  auto *quick = qobject_cast<QQuickWindow *>(window.get());
  bench::incubateLikeTheProgram(w.runtime->engine(), quick);
  quick->show();
  auto *centre = qmltest::find<MessageNotificationState>(window.get(), QStringLiteral("messageNotificationState"));
  centre->bind(&w.notices(), w.messages.get());
  window->setProperty("total", int(w.messages->notificationCenterModel()->totalUnread()));
  bench::FrameClock frames(quick);
  // RAVOVOD_BENCH_PUBLISHED=1: the overview is published before the first opening, as the
  // program's start-up refresh does a moment after its window shows.
  if (qEnvironmentVariableIsSet("RAVOVOD_BENCH_PUBLISHED")) notices::settled(notices::run(w.messages->refreshWithSettings(true)));
  for (int i = 0; i < 3; ++i) frames.frame([] {});
  auto *dropdown = qmltest::find(window.get(), QStringLiteral("notificationCentre"));

  // Opening runs a refresh of the notices and of the overview: they land in later frames.
  const double firstMs = frames.frame([&] { centre->toggleDropdown(); });
  const bench::FramePhases first = frames.last;
  w.quiet();
  for (int i = 0; i < 5; ++i) frames.frame([] {});
  frames.frame([&] { centre->toggleDropdown(); });
  if (!QTest::qWaitFor([&] { return !dropdown->property("visible").toBool(); }, 2'000))
    std::fprintf(stderr, "the dropdown was still open after 2 s: its second opening below is not from closed\n");
  for (int i = 0; i < 3; ++i) frames.frame([] {});
  const double secondMs = frames.frame([&] { centre->toggleDropdown(); });
  const bench::FramePhases second = frames.last;
  w.quiet();
  bench::FrameStats after;
  for (int i = 0; i < 5; ++i) after.add(frames.frame([] {}), frames);

  // The activity feed, five pages of it.
  const double feedMs = frames.frame([&] { centre->showFeed(); });
  if (!QTest::qWaitFor([&] { return !centre->feedLoading(); }, 10'000))
    std::fprintf(stderr, "the feed's first page was still loading after 10 s\n");
  for (int i = 0; i < 4 && centre->hasMore(); ++i) {
    centre->loadMore();
    if (!QTest::qWaitFor([&] { return !centre->feedLoading(); }, 10'000))
      std::fprintf(stderr, "a page of the feed was still loading after 10 s\n");
  }
  for (int i = 0; i < 5; ++i) frames.frame([] {});
  auto *list = qmltest::find<QQuickItem>(window.get(), QStringLiteral("feedList"));
  bench::FrameStats scroll;
  const qreal end = list->property("contentHeight").toReal() - list->height();
  for (qreal y = 0; y <= end; y += 96) scroll.add(frames.frame([&] { list->setProperty("contentY", y); }), frames);

  // As the program opens it: there the bell's start-up refresh publishes the overview a
  // moment after the window shows, so the dropdown's rows are made while it is closed, and
  // its first opening finds them. A second window's bell over the same (published) models.
  auto window2 = qmltest::createFromText(
      *w.runtime, "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                  "Window { width: 460; height: 600; color: AppTheme.colors.surfaceContainerLowest\n"
                  "  property int total: 0\n"
                  "  MessageNotificationWidget { objectName: \"bellUnderTest\"; x: 410; y: 8; totalUnread: total } }");
  auto *quick2 = qobject_cast<QQuickWindow *>(window2.get());
  bench::incubateLikeTheProgram(w.runtime->engine(), quick2);
  quick2->show();
  auto *centre2 = qmltest::find<MessageNotificationState>(window2.get(), QStringLiteral("messageNotificationState"));
  centre2->bind(&w.notices(), w.messages.get());
  window2->setProperty("total", int(w.messages->notificationCenterModel()->totalUnread()));
  bench::FrameClock frames2(quick2);
  w.quiet();
  for (int i = 0; i < 3; ++i) frames2.frame([] {});
  const double publishedFirstMs = frames2.frame([&] { centre2->toggleDropdown(); });
  const bench::FramePhases publishedFirst = frames2.last;
  w.quiet();

  out << "dropdown on screen (" << w.notices().count() << " TikTok notices, "
      << w.messages->notificationCenterModel()->totalUnread() << " unread in all):\n";
  out << QStringLiteral("  opening frame: first %1 ms (CPU %2, its types loaded on the way), again %3 ms (CPU %4; "
                       "polish %5, sync %6, render %7)\n")
             .arg(firstMs, 0, 'f', 2)
             .arg(first.cpu, 0, 'f', 2)
             .arg(secondMs, 0, 'f', 2)
             .arg(second.cpu, 0, 'f', 2)
             .arg(second.polish, 0, 'f', 2)
             .arg(second.sync, 0, 'f', 2)
             .arg(second.render, 0, 'f', 2);
  out << QStringLiteral("  first opening in a window whose overview was published while it was closed: %1 ms (CPU %2; "
                       "polish %3, sync %4, render %5)\n")
             .arg(publishedFirstMs, 0, 'f', 2)
             .arg(publishedFirst.cpu, 0, 'f', 2)
             .arg(publishedFirst.polish, 0, 'f', 2)
             .arg(publishedFirst.sync, 0, 'f', 2)
             .arg(publishedFirst.render, 0, 'f', 2);
  out << QStringLiteral("  switch to the feed: %1 ms (CPU %2)\n").arg(feedMs, 0, 'f', 2).arg(frames.last.cpu, 0, 'f', 2);
  out.flush();
  after.printPhases("after the opening", 1);
  std::printf("  feed scroll: %lld frames over %d rows, worst %.2f ms, mean %.2f ms, over 16 ms: %d\n",
              static_cast<long long>(scroll.ms.size()), int(list->property("count").toInt()), scroll.worst(),
              scroll.mean(), scroll.over(16.0));
  scroll.printPhases("feed scroll");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  local_time_zone::pinSystemZone();  // as the program starts
  QApplication app(argc, argv);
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
  QSignalSpy totalMoves(&model, &NotificationCenterModel::totalUnreadChanged);
  const double applyMs = bench::perPassMs(500, [&] {
    in.supervisorUnread = 110 + (flip++ % 2);
    model.apply(notification_overview::build(in));
  });
  const qsizetype movedApplies = totalMoves.size();
  // Store changes that leave the total as it is (a read notice's title, the newest TikTok
  // notice): the bell hears of none of them.
  totalMoves.clear();
  for (int i = 0; i < 500; ++i) {
    supervisor[i % supervisor.size()].title = QStringLiteral("通知 %1 改").arg(i);
    tiktok[0].actorNickname = QStringLiteral("Mia %1").arg(i);
    model.apply(notification_overview::build(in));
  }
  const qsizetype stillApplies = totalMoves.size();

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
  out << "the bell's notices: " << movedApplies << " of 500 applies that moved the total, " << stillApplies
      << " of 500 that left it\n";
  out << "30-notice list reply read: " << replyMs << " ms\n";
  out << "DM dedupe id + fingerprint: " << keysUs << " us\n";
  out.flush();
  onScreen(out);
  return 0;
}
