// The workstation notice store against the stand-in: the fetch (sections, counts, stable ids,
// a failing fetch), the notice rows of the conversation list, and the notice writes.
#include <QTest>

#include "notices_fixture.h"

using notices::notice;
using notices::Window;
using Section = NotificationCenterSectionType;
namespace bj = boost::json;
using chatstore::run;
using chatstore::settled;

class WorkstationNoticesTest : public QObject {
  Q_OBJECT

 private slots:
  void sectionsAndCounts_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("supervisor");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("supervisorUnread");
    QTest::addColumn<qint64>("systemUnread");
    // The server's total alone: the section counts are set to 0, not counted.
    QTest::newRow("data list, unread_count 3")
        << QByteArray(R"({"data":[{"id":"a","type":"supervisor"},{"id":"b","type":"alert"}],"unread_count":3})")
        << QStringList{"a"} << QStringList{"b"} << qint64(3) << qint64(0) << qint64(0);
    QTest::newRow("negative counts are counted")
        << QByteArray(R"({"notifications":[{"id":"a","type":"x"},{"id":"b","status":"READ"},{"id":"c"}],)"
                      R"("unread_count":-1,"system_unread_count":-1,"supervisor_unread_count":-1})")
        << QStringList{} << QStringList{"a", "b", "c"} << qint64(2) << qint64(0) << qint64(2);
    QTest::newRow("source decides before type")
        << QByteArray(R"({"list":[{"id":"a","type":"alert","source":"owner_management"},)"
                      R"({"id":"b","type":"Team-BROADCAST"},{"id":"c","metadata":{"source":"cs_supervisor"}}],)"
                      R"("unreadCount":5,"supervisorUnreadCount":2,"systemUnreadCount":1})")
        << QStringList{"a", "b", "c"} << QStringList{} << qint64(5) << qint64(2) << qint64(1);
    QTest::newRow("list key holding no list")
        << QByteArray(R"({"notifications":"none","unread_count":4})") << QStringList{} << QStringList{}
        << qint64(4) << qint64(0) << qint64(0);
  }
  void sectionsAndCounts() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, supervisor);
    QFETCH(QStringList, system);
    QFETCH(qint64, total);
    QFETCH(qint64, supervisorUnread);
    QFETCH(qint64, systemUnread);
    TestClock clock;
    Window w(clock);
    w.replyWith(bj::parse(body.toStdString()).as_object());
    QVERIFY(w.fetch());
    QStringList sup = w.ids(Section::supervisor), sys = w.ids(Section::system);
    sup.sort();
    sys.sort();
    QCOMPARE(sup, supervisor);
    QCOMPARE(sys, system);
    QCOMPARE(w.unread(), total);
    QCOMPARE(w.unread(Section::tiktok), total);
    QCOMPARE(w.unread(Section::supervisor), supervisorUnread);
    QCOMPARE(w.unread(Section::system), systemUnread);
    QCOMPARE(w.messages->workstationUnreadCount(), total);
    QVERIFY(w.messages->workstationNoticesError().isEmpty());
  }

  void theStandInsEnvelopeIsRead() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.fetch());
    QCOMPARE(w.ids(std::nullopt).size(), 5);
    QCOMPARE(w.unread(), 2);
    const auto item = w.messages->getWorkstationNotificationById(QStringLiteral(" wn-1 "));
    QVERIFY(item);
    QCOMPARE(item->section, Section::supervisor);
    QCOMPARE(item->senderName, QStringLiteral("管理员"));
    QCOMPARE(w.messages->workstationNoticeModel()->count(), 5);
  }

  // A notice without id keeps one id on every fetch (a hash of what it says), and two
  // notices of the same moment do not share it; nothing toasts again on the next fetch.
  void noticesWithoutIdKeepTheirIds() {
    TestClock clock;
    Window w(clock);
    const bj::object body{{"notifications", bj::array{bj::object{{"title", "排班"}, {"content", "早班"}, {"created_at", 1'765'000'000'000LL}},
                                                      bj::object{{"title", "排班"}, {"content", "晚班"}, {"created_at", 1'765'000'000'000LL}}}},
                          {"unread_count", -1}};
    w.replyWith(body);
    QVERIFY(w.fetch());
    const QStringList first = w.ids(std::nullopt);
    QCOMPARE(first.size(), 2);
    QVERIFY(first.at(0) != first.at(1));
    QVERIFY(first.at(0).startsWith(QLatin1String("auto-")));
    clock.advance(25'000);
    QVERIFY(w.fetch());
    QCOMPARE(w.ids(std::nullopt), first);
    QTest::qWait(20);
    QCOMPARE(w.toastCount(), 0);
  }

  // A failing fetch blanks nothing: the lists and counts stay and the reason is shown; the
  // next good fetch raises no toast for what was there all along.
  void aFailedFetchKeepsWhatWasShown() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.fetch());
    const QStringList before = w.ids(std::nullopt);
    QSignalSpy status(w.messages.get(), &MessageProvider::workstationNoticesStatusChanged);
    w.failList();
    QVERIFY(w.fetch());
    QCOMPARE(w.ids(std::nullopt), before);
    QCOMPARE(w.unread(), 2);
    QVERIFY2(w.messages->workstationNoticesError().contains(QStringLiteral("通知服务繁忙")),
             qPrintable(w.messages->workstationNoticesError()));
    QVERIFY(status.count() >= 1);
    w.server.clearScripts();
    QVERIFY(w.fetch());
    QVERIFY(w.messages->workstationNoticesError().isEmpty());
    QTest::qWait(20);
    QCOMPARE(w.toastCount(), 0);
  }

  // The first successful fetch counts as seen even when an earlier one failed.
  void aFirstFetchThatFailedDoesNotMakeTheNextOneToast() {
    TestClock clock;
    Window w(clock);
    w.failList();
    QVERIFY(w.fetch());
    QVERIFY(w.ids(std::nullopt).isEmpty());
    w.server.clearScripts();
    QVERIFY(w.fetch());
    QCOMPARE(w.ids(std::nullopt).size(), 5);
    QTest::qWait(20);
    QCOMPARE(w.toastCount(), 0);
  }

  void aNoticeNewBetweenFetchesToastsOnce() {
    TestClock clock;
    Window w(clock);
    w.replyWith(bj::object{{"notifications", bj::array{notice("n1", "system", "旧通知")}}, {"unread_count", -1}});
    QVERIFY(w.fetch());
    w.replyWith(bj::object{{"notifications", bj::array{notice("n2", "supervisor", "新通知"), notice("n1", "system", "旧通知")}},
                           {"unread_count", -1}});
    QVERIFY(w.fetch());
    QTRY_COMPARE(w.toastCount(), 1);
    const ToastContent &t = w.toasts->shown.first();
    QCOMPARE(t.title, QStringLiteral("新通知"));
    QCOMPARE(NotificationTapPayload::fromRaw(*t.payload)->category, QStringLiteral("supervisor"));
    QVERIFY(w.fetch());
    QTest::qWait(20);
    QCOMPARE(w.toastCount(), 1);
  }

  void withoutNoticesOrAccountTheListHoldsTheWelcomeRow() {
    TestClock clock;
    Window w(clock);
    w.replyWith(bj::object{{"notifications", bj::array()}});
    QVERIFY(w.fetch());
    const QList<Conversation> &rows = w.messages->state().conversations;
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first()->id, QStringLiteral("system-demo"));
    QCOMPARE((*rows.first()->lastMessage)->content, QStringLiteral("欢迎使用Ravovod客服工作台！"));
    // With notices: one row per group, the unread ones counted.
    w.replyWith(bj::object{{"notifications", bj::array{notice("a", "system", "一"), notice("b", "supervisor", "二", true)}}});
    QVERIFY(w.fetch());
    QCOMPARE(w.messages->state().conversations.size(), 2);
  }

  void markingOneNoticeRead_data() {
    QTest::addColumn<int>("status");  // the backend's answer to the read request
    QTest::addColumn<int>("queued");
    QTest::newRow("accepted") << 200 << 0;
    QTest::newRow("not found counts as done") << 404 << 0;
    QTest::newRow("failed: queued, read locally all the same") << 500 << 1;
    // Refused by the backend itself: sent again it would be refused again, so not queued.
    QTest::newRow("forbidden: not queued") << 403 << 0;
    QTest::newRow("bad request: not queued") << 400 << 0;
    // A time-out or the pace is no refusal of the write: queued.
    QTest::newRow("request time-out: queued") << 408 << 1;
    QTest::newRow("too many requests: queued") << 429 << 1;
  }
  void markingOneNoticeRead() {
    QFETCH(int, status);
    QFETCH(int, queued);
    TestClock clock;
    Window w(clock);
    QVERIFY(w.fetch());
    if (status != 200)
      w.server.script(QStringLiteral("PUT"), w.server.api(Window::listPath() + QStringLiteral("/wn-1/read")),
                      devbackend::Reply::error(status, QStringLiteral("失败")), 1);
    QVERIFY(settled(run(w.messages->markMessageRead(QStringLiteral("wn-1")))));
    QCOMPARE(w.requestsTo(QStringLiteral("PUT"), QStringLiteral("/wn-1/read")), 1);
    QVERIFY(w.messages->getWorkstationNotificationById(QStringLiteral("wn-1"))->isRead);
    QCOMPARE(w.unread(), 1);
    QCOMPARE(w.queued(QStringLiteral("markMessageRead")), queued);
    // Already read: the counts stay.
    QVERIFY(settled(run(w.messages->markMessageRead(QStringLiteral("wn-1")))));
    QCOMPARE(w.unread(), 1);
    // Neither a notice nor a conversation: nothing is sent.
    QVERIFY(settled(run(w.messages->markMessageRead(QStringLiteral("nothing")))));
    QCOMPARE(w.requestsTo(QStringLiteral("PUT"), QStringLiteral("/nothing/read")), 0);
  }

  void markingASectionAndEverythingRead() {
    TestClock clock;
    Window w(clock);
    w.replyWith(bj::object{{"notifications", bj::array{notice("s1", "supervisor", "一"), notice("s2", "supervisor", "二"),
                                                       notice("y1", "system", "三")}},
                           {"unread_count", 3}, {"supervisor_unread_count", 2}, {"system_unread_count", 1}});
    QVERIFY(w.fetch());
    w.server.script(QStringLiteral("PUT"), w.server.api(Window::listPath() + QStringLiteral("/s1/read")),
                    devbackend::Reply::error(500, QStringLiteral("失败")), 1);
    QVERIFY(settled(run(w.messages->markInternalNotificationsRead(Section::supervisor))));
    QCOMPARE(w.unread(Section::supervisor), 0);
    QCOMPARE(w.unread(), 1);
    QCOMPARE(w.queued(QStringLiteral("markMessageRead")), 2);  // every id of the section
    // Nothing unread in the section: nothing sent, nothing notified.
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    QVERIFY(settled(run(w.messages->markInternalNotificationsRead(Section::supervisor))));
    QCOMPARE(changed.count(), 0);
    w.server.script(QStringLiteral("POST"), w.server.api(Window::listPath() + QStringLiteral("/read-all")),
                    devbackend::Reply::error(500, QStringLiteral("失败")), 1);
    QVERIFY(settled(run(w.messages->markAllRead())));
    QCOMPARE(w.unread(), 0);
    QCOMPARE(w.unread(Section::system), 0);
    QCOMPARE(w.queued(QStringLiteral("markAllRead")), 1);
  }

  void deletingIsLocalFirst() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.fetch());
    w.server.script(QStringLiteral("DELETE"), w.server.api(Window::listPath() + QStringLiteral("/wn-2")),
                    devbackend::Reply::error(500, QStringLiteral("失败")), 1);
    w.messages->removeWorkstationNotification(QStringLiteral("wn-2"));
    QVERIFY(!w.messages->getWorkstationNotificationById(QStringLiteral("wn-2")));  // gone before the answer
    QCOMPARE(w.unread(), 1);
    // The failed delete is queued; the window coming online (its connection may come up
    // only now on a slow machine) replays it at once, and the backend then takes it.
    QTRY_VERIFY(w.queued(QStringLiteral("deleteWorkstationNotification")) == 1 ||
                w.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/wn-2")) == 2);
    w.messages->removeWorkstationNotification(QStringLiteral("not-held"));
    QCOMPARE(w.unread(), 1);
    QTest::qWait(20);
    QCOMPARE(w.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/not-held")), 0);
    // 404: already gone on the backend, nothing queued.
    w.messages->removeWorkstationNotification(QStringLiteral("wn-1"));
    w.server.script(QStringLiteral("DELETE"), w.server.api(Window::listPath() + QStringLiteral("/wn-1")),
                    devbackend::Reply::error(404, QStringLiteral("不存在")), 1);
    QTRY_COMPARE(w.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/wn-1")), 1);
    QTest::qWait(20);
    for (const PendingWriteTask &t : w.messages->writeQueue().tasks())
      QVERIFY(t.messageId() != QLatin1String("wn-1"));  // (the queue may have replayed wn-2 by now)
  }

  void theListModelsFollowTheStore() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.fetch());
    WorkstationNoticeListModel *all = w.messages->workstationNoticeModel();
    QSignalSpy removed(all, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(all, &QAbstractItemModel::modelReset);
    QCOMPARE(w.messages->supervisorNoticeModel()->count(), 5);
    w.messages->removeWorkstationNotification(QStringLiteral("wn-3"));
    QCOMPARE(all->count(), 4);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(reset.count(), 0);
  }
};

QTEST_GUILESS_MAIN(WorkstationNoticesTest)
#include "tst_workstation_notices.moc"
