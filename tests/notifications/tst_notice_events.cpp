// Realtime notice events pushed by the stand-in over the window's channel: where each lands,
// what a repeated id does, the state events, the system notices made of account-sync and
// security events, and the section cap.
#include <QTest>

#include "notices_fixture.h"

using notices::notice;
using notices::Window;
using Section = NotificationCenterSectionType;
namespace bj = boost::json;
using chatstore::run;
using chatstore::settled;

namespace {

// A window whose channel is up and whose first, empty notice list has been fetched. Tests
// therefore start with no notices, zero counts and one list request already on record. Failures
// end the process, since a QVERIFY would merely leave the constructor and let the test go on.
struct Live : Window {
  explicit Live(TestClock &clock) : Window(clock) {
    if (!connectChannel()) qFatal("channel did not connect");
    replyWith(bj::object{{"notifications", bj::array()}, {"unread_count", 0}, {"supervisor_unread_count", 0},
                         {"system_unread_count", 0}});
    if (!fetch()) qFatal("fetch did not end");
  }
  // Pushes one event and waits until the chat core took it (a probe registered after the
  // chat core's handler sees it after that handler ran).
  void push(const QString &type, const bj::value &payload, const QString &id = {}) {
    int seen = 0;
    QObject probe;
    // Added anew for each push and removed before returning, because the handler refers to locals
    // of this call.
    ws().on(type, &probe, QStringLiteral("probe"), [&](const WSMessage &) { ++seen; });
    server.pushEvent(type, payload, -1, id);
    if (!QTest::qWaitFor([&] { return seen > 0; }, 5000)) qFatal("event lost");
    ws().off(type, &probe, QStringLiteral("probe"));
  }
};

}  // namespace

class NoticeEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void whereANoticeLands_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    // The event name decides here: new_message goes to the supervisor section although its own
    // type says system. Without a title the notice gets the general one.
    QTest::newRow("new_message with type system") << "new_message" << QByteArray(R"({"id":"e1","type":"system","content":"c"})")
                                                  << "supervisor" << "系统消息" << "c";
    QTest::newRow("notification from cs_supervisor")
        << "notification" << QByteArray(R"({"id":"e1","source":"cs_supervisor","title":"T"})") << "supervisor" << "T" << "";
    // The fields are read from the nested "data" object, and "text" serves as the content.
    QTest::newRow("notification of a broadcast type")
        << "system_notification" << QByteArray(R"({"data":{"id":"e1","type":"team_broadcast","text":"x"}})")
        << "supervisor" << "系统消息" << "x";
    // The whole payload is a JSON string, which becomes the content. It has no id of its own, so
    // the notice takes the envelope's.
    QTest::newRow("plain text") << "notification" << QByteArray(R"("系统维护")") << "system" << "系统消息"
                                << "系统维护";
    QTest::newRow("workstation notification") << "cs_workstation_notification"
                                              << QByteArray(R"({"id":"e1","title":"<b>x</b>","body":"b"})")
                                              << "system" << "<b>x</b>" << "b";
  }
  void whereANoticeLands() {
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, section);
    QFETCH(QString, title);
    QFETCH(QString, content);
    TestClock clock;
    Live w(clock);
    // Every row is sent with the envelope id e1, so the id check below holds for the plain text
    // too.
    w.push(type, bj::parse(payload.toStdString()), QStringLiteral("e1"));
    const QList<WorkstationNotificationItem> items = w.messages->getWorkstationNotifications();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().id, QStringLiteral("e1"));
    QCOMPARE(items.first().sectionName(), section);
    QCOMPARE(items.first().title, title);
    QCOMPARE(items.first().content, content);
    QCOMPARE(w.unread(), 1);
    QCOMPARE(w.unread(*notification_center::sectionFromName(section)), 1);
    // The toast may come after the event handler has finished, so it is waited for, while the list
    // and the counts are checked directly.
    QTRY_COMPARE(w.toastCount(), 1);  // an unread pushed notice alerts once
    QCOMPARE(w.toasts->shown.first().title, title);  // plain text: the toast carries it as written
  }

  // A list reply made before a notice that came in real time while it was on its way does
  // not drop that notice (its toast has been raised); a notice the list no longer holds that
  // came before the request is replaced with the rest.
  void aNoticeThatCameDuringAFetchOutlivesItsReply() {
    TestClock clock;
    Live w(clock);
    w.push(QStringLiteral("cs_workstation_notification"), bj::object{{"id", "e-before"}, {"title", "早"}});
    w.server.clearScripts();
    // The delay keeps the reply under way long enough for a notice to be pushed in between. The
    // script answers once.
    w.server.script(QStringLiteral("GET"), w.server.api(Window::listPath()),
                    devbackend::Reply::json(200, bj::object{{"notifications", bj::array{notice("n-1", "system", "列表")}},
                                                            {"unread_count", -1}})
                        .withDelay(150),
                    1);
    // Started but not awaited, since the push has to happen while the request is open.
    auto fetching = run(w.messages->fetchMessages(AppSettings()));
    // The first request was made by Live. Seeing the second proves that the fetch has reached the
    // server before e-during is pushed; without this the notice could count as older than the
    // request.
    QTRY_COMPARE(w.requestsTo(QStringLiteral("GET"), QString()), 2);
    w.push(QStringLiteral("cs_workstation_notification"), bj::object{{"id", "e-during"}, {"title", "排班调整"}});
    QVERIFY(settled(fetching));
    // e-before came ahead of the request and is not in the reply, so it goes. e-during stays,
    // listed ahead of the fetched n-1.
    QCOMPARE(w.ids(std::nullopt), (QStringList{QStringLiteral("e-during"), QStringLiteral("n-1")}));
    QVERIFY(!w.messages->getWorkstationNotificationById(QStringLiteral("e-during"))->isRead);
  }

  void aNoticeOnceReadStaysRead() {
    TestClock clock;
    Live w(clock);
    w.push(QStringLiteral("notification"), bj::object{{"id", "n1"}, {"is_read", true}});
    // The same id again, now marked unread: the new content is taken over, but the read mark is
    // kept.
    w.push(QStringLiteral("notification"), bj::object{{"id", "n1"}, {"is_read", false}, {"content", "again"}});
    QVERIFY(w.messages->getWorkstationNotificationById(QStringLiteral("n1"))->isRead);
    QCOMPARE(w.messages->getWorkstationNotificationById(QStringLiteral("n1"))->content, QStringLiteral("again"));
    QCOMPARE(w.unread(), 0);
    QTest::qWait(20);
    // Neither push alerts: the first arrived read, and the second belongs to a notice already
    // read. The short wait gives a late toast the chance to appear.
    QCOMPARE(w.toastCount(), 0);
  }

  void stateEvents() {
    TestClock clock;
    Live w(clock);
    // One notice for each section: notification lands in system, new_message in supervisor, which
    // gives the total of 2.
    w.push(QStringLiteral("notification"), bj::object{{"id", "n1"}});
    w.push(QStringLiteral("new_message"), bj::object{{"id", "n2"}});
    QCOMPARE(w.unread(), 2);
    // The server's total alone: the section counts stay.
    w.push(QStringLiteral("cs_workstation_notification_state_changed"), bj::object{{"unread_count", 5}});
    // The server's number replaces the total even though only two notices are held.
    QCOMPARE(w.unread(), 5);
    QCOMPARE(w.unread(Section::system), 1);
    w.push(QStringLiteral("cs_workstation_notification_state_changed"), bj::object{{"id", "n1"}, {"is_read", true}});
    QVERIFY(w.messages->getWorkstationNotificationById(QStringLiteral("n1"))->isRead);
    QCOMPARE(w.unread(), 5);  // state events never lower the counts themselves
    // Created after the earlier pushes, so it counts only what the next event causes. Removing an
    // unknown id must not signal a change.
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    w.push(QStringLiteral("cs_workstation_notification_state_changed"), bj::object{{"id", "gone"}, {"deleted", true}});
    QCOMPARE(changed.count(), 0);
    // The tolerant form of the event: the payload is JSON text inside a string, the id is called
    // notification_id and the flag is the text "true".
    w.push(QStringLiteral("cs_workstation_notification_state_changed"),
           bj::string(R"({"notification_id":"n2","is_deleted":"true"})"));
    QVERIFY(!w.messages->getWorkstationNotificationById(QStringLiteral("n2")));
    // n1 is read and n2 is gone by now, so a fresh unread notice is needed for mark_all to have an
    // effect.
    w.push(QStringLiteral("notification"), bj::object{{"id", "n3"}});
    w.push(QStringLiteral("cs_workstation_notification_state_changed"),
           bj::object{{"mark_all", 1}, {"unread_count", 0}, {"system_unread_count", 0}, {"supervisor_unread_count", 0}});
    for (const auto &item : w.messages->getWorkstationNotifications()) QVERIFY(item.isRead);
    QCOMPARE(w.unread(), 0);
  }

  void accountSyncAndSecurityEventsBecomeSystemNotices_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("defaultContent");
    QTest::newRow("sync") << "cs_account_sync_error" << "账号同步状态" << "客服账号数据同步状态已更新";
    QTest::newRow("security") << "cs_login_blocked" << "客服安全提醒" << "客服安全策略或账号状态已更新";
  }
  void accountSyncAndSecurityEventsBecomeSystemNotices() {
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, defaultContent);
    TestClock clock;
    Live w(clock);
    // The payload's own type says supervisor, yet the notice must stay in the system section; the
    // last check of this test covers that.
    w.push(type, bj::object{{"account_id", 9}, {"binding_id", 3}, {"type", "supervisor"}});
    // Falls together with the first event because the clock stands still. The one notice left
    // shows the later data: the reason as content and the username as sender.
    w.push(type, bj::object{{"account_id", 9}, {"binding_id", 3}, {"reason", "IP 不在白名单"}, {"username", "ops"}});
    // Same type, account and binding in the same millisecond without an envelope id: one notice.
    const QList<WorkstationNotificationItem> items = w.messages->getWorkstationNotifications(Section::system);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().title, title);
    QCOMPARE(items.first().content, QStringLiteral("IP 不在白名单"));
    QCOMPARE(items.first().senderName, QStringLiteral("ops"));
    // One millisecond later, and without a binding, the event makes a second notice. It comes
    // first in the list and, having no reason, shows the default content.
    clock.advance(1);
    w.push(type, bj::object{{"account_id", 9}});
    QCOMPARE(w.messages->getWorkstationNotifications(Section::system).first().content, defaultContent);
    QVERIFY(w.messages->getWorkstationNotifications(Section::supervisor).isEmpty());
  }

  // Fills the system section to its cap of 300 and pushes one more notice, first with nothing read
  // and then with two read.
  void theCapDropsOnlyReadNotices() {
    TestClock clock;
    Live w(clock);
    QList<WorkstationNotice> held;
    for (int i = 0; i < 300; ++i) {
      WorkstationNotice n;
      n.id = QStringLiteral("u%1").arg(i);
      n.category = QStringLiteral("system");
      // Times run backwards: u0 is the newest at one second ago and u299 the oldest, 299 ms before
      // it.
      n.timeMs = clock.nowMs() - 1000 - i;
      held.append(n);
    }
    w.store().setNotices({}, held);
    w.push(QStringLiteral("notification"), bj::object{{"id", "new1"}});
    // The cap gives way when all are unread: 300 + 1 stay, so no unread notice is lost.
    QCOMPARE(w.store().systemNotices().size(), 301);  // nothing read to drop
    held[299].read = true;  // the oldest
    held[10].read = true;
    // Setting the list again replaces what was held, new1 included, so the count is back at 300
    // before new2 arrives.
    w.store().setNotices({}, held);
    w.push(QStringLiteral("notification"), bj::object{{"id", "new2"}});
    QCOMPARE(w.store().systemNotices().size(), 300);
    // One notice has to go to get from 301 to 300. Both u10 and u299 are read, and the older one
    // is dropped.
    QVERIFY(!w.messages->getWorkstationNotificationById(QStringLiteral("u299")));
    QVERIFY(w.messages->getWorkstationNotificationById(QStringLiteral("u10")));
  }
};

QTEST_GUILESS_MAIN(NoticeEventsTest)
#include "tst_notice_events.moc"
