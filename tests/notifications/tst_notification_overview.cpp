// The notification centre's summary as a pure function of what the chat core holds.
#include <QSignalSpy>
#include <QTest>

#include "core/providers/messages/notification_overview.h"
#include "core/providers/notification_center_models.h"

using Section = NotificationCenterSectionType;

namespace {

Conversation conversation(const QString &account, const QString &id, qint64 unread, qint64 atMs,
                          const QString &lastText = QStringLiteral("hello")) {
  ConversationFields f;
  f.id = id;
  f.accountId = account;
  f.userName = QStringLiteral("Peer ") + id;
  f.unreadCount = unread;
  f.lastActiveTimeMs = atMs;
  if (!lastText.isNull()) {
    MessageFields m;
    m.id = id + QStringLiteral("-last");
    m.content = lastText;
    f.lastMessage = Message(std::move(m));
  }
  return Conversation(std::move(f));
}

TikTokNotice tiktok(const QString &id, qint64 atMs, bool read) {
  TikTokNotice n;
  n.id = id;
  n.accountId = QStringLiteral("a1");
  n.actionType = QStringLiteral("like");
  n.actorNickname = QStringLiteral("Mia");
  n.title = QStringLiteral("Mia liked");
  n.createdAtMs = atMs;
  n.isRead = read;
  return n;
}

WorkstationNotice workstation(const QString &id, bool read, qint64 atMs) {
  WorkstationNotice n;
  n.id = id;
  n.title = id;
  n.read = read;
  n.category = QStringLiteral("supervisor");
  n.groupKey = QStringLiteral("supervisor");
  n.timeMs = atMs;
  n.accountId = QStringLiteral("a1");
  return n;
}

struct Fixture {
  QList<Conversation> visible;
  QHash<QString, QList<Conversation>> lists;
  QList<TikTokNotice> tiktokNotices;
  QList<WorkstationNotice> supervisor, system;
  notification_overview::Inputs in() {
    notification_overview::Inputs i;
    i.visible = &visible;
    i.accountLists = &lists;
    i.accountOrder = {QStringLiteral("a1"), QStringLiteral("a2")};
    i.tiktokNotices = &tiktokNotices;
    i.supervisor = &supervisor;
    i.system = &system;
    i.accountName = [](const QString &id) { return id == QLatin1String("a1") ? QStringLiteral("Shop One") : QString(); };
    return i;
  }
};

}  // namespace

class NotificationOverviewTest : public QObject {
  Q_OBJECT

 private slots:
  void tiktokCount_data() {
    QTest::addColumn<qint64>("storeTotal");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("the account store's total is larger") << qint64(10) << qint64(10 + 2);
    QTest::newRow("the conversations' sum is larger") << qint64(4) << qint64(7 + 2);
  }
  void tiktokCount() {
    QFETCH(qint64, storeTotal);
    QFETCH(qint64, expected);
    Fixture f;
    f.lists[QStringLiteral("a1")] = {conversation("a1", "c1", 3, 100), conversation("a1", "c2", 2, 200),
                                     conversation("a1", "c3", 2, 300), conversation("a1", "c4", 0, 400)};
    f.visible = {conversation("a1", "c1", 3, 100)};  // the same conversation counts once
    notification_overview::Inputs in = f.in();
    in.accountStoreUnread = storeTotal;
    in.tiktokUnread = 2;
    const NotificationCenterOverview o = notification_overview::build(in);
    QCOMPARE(o.sections.size(), 3);
    QCOMPARE(o.sections.at(0).type, Section::tiktok);
    QCOMPARE(o.sections.at(0).unreadCount, expected);
    QCOMPARE(o.totalUnread, expected);
  }

  void noticeRowsNeverAppear() {
    Fixture f;
    f.visible = {conversation("system", "x", 4, 500), conversation("a1", "Supervisor-DEMO", 1, 600),
                 conversation("a1", "broadcast", 1, 700), conversation("a1", "real", 1, 10)};
    const QList<Conversation> collected = notification_overview::collectUnreadConversations(f.in());
    QCOMPARE(collected.size(), 1);
    QCOMPARE(collected.first()->id, QStringLiteral("real"));
  }

  void tiktokRows_data() {
    QTest::addColumn<int>("conversations");
    QTest::addColumn<int>("rows");
    QTest::newRow("five stay five") << 3 << 5;  // 3 conversations + 2 notices
    QTest::newRow("six are cut to the newest five") << 4 << 5;
    QTest::newRow("fewer stay") << 1 << 3;
  }
  void tiktokRows() {
    QFETCH(int, conversations);
    QFETCH(int, rows);
    Fixture f;
    for (int i = 0; i < conversations; ++i)
      f.lists[QStringLiteral("a1")].append(conversation("a1", QStringLiteral("c%1").arg(i), 1, 1000 + i));
    f.tiktokNotices = {tiktok("t-read", 5000, true), tiktok("t-old", 10, false)};
    const QList<NotificationCenterPreviewItem> items = notification_overview::build(f.in()).sections.at(0).items;
    QCOMPARE(items.size(), rows);
    QCOMPARE(items.first().id, QStringLiteral("t-read"));  // a read notice among the newest shows
    QVERIFY(items.first().isRead);
    QCOMPARE(items.first().senderName, QStringLiteral("Mia"));
    QCOMPARE(items.first().kind, QStringLiteral("like"));
    QCOMPARE(items.at(1).kind, QStringLiteral("message"));
    QCOMPARE(items.at(1).accountName, QStringLiteral("Shop One"));
    for (int i = 1; i < items.size(); ++i) QVERIFY(items.at(i - 1).timeMs >= items.at(i).timeMs);
  }

  void aConversationWithoutLastMessageSaysItsCount() {
    Fixture f;
    f.lists[QStringLiteral("a2")] = {conversation("a2", "c1", 4, 100, QString())};
    const auto items = notification_overview::build(f.in()).sections.at(0).items;
    QCOMPARE(items.first().content, QStringLiteral("有 4 条未读私信"));
    QCOMPARE(items.first().id, QStringLiteral("conversation:c1"));
    QCOMPARE(items.first().accountName, QString());  // an account the store does not know
  }

  void workstationSectionsShowTheirFirstThree() {
    Fixture f;
    for (int i = 0; i < 10; ++i) f.supervisor.append(workstation(QStringLiteral("s%1").arg(i), i == 0, 100 - i));
    notification_overview::Inputs in = f.in();
    in.supervisorUnread = 42;  // the store's count, not the rows'
    const NotificationCenterOverview o = notification_overview::build(in);
    const NotificationCenterSection &s = o.sections.at(1);
    QCOMPARE(s.items.size(), 3);
    QCOMPARE(s.items.first().id, QStringLiteral("s0"));
    QVERIFY(s.items.first().isRead);
    QCOMPARE(s.unreadCount, 42);
    QCOMPARE(s.items.first().conversationId, QStringLiteral("supervisor"));
    QCOMPARE(s.items.first().senderName, QString());
    QCOMPARE(s.icon, QStringLiteral("supervisor_account"));
    QCOMPARE(o.sections.at(2).titleText(), QStringLiteral("系统消息"));
  }

  // The centre's models notify only when what they show changed.
  void theModelNotifiesOnlyOnChange() {
    Fixture f;
    f.supervisor = {workstation("s1", false, 10)};
    notification_overview::Inputs in = f.in();
    in.supervisorUnread = 1;
    NotificationCenterModel model;
    QSignalSpy total(&model, &NotificationCenterModel::totalUnreadChanged);
    QSignalSpy rows(model.supervisor(), &QAbstractItemModel::rowsInserted);
    QVERIFY(model.apply(notification_overview::build(in)));
    QVERIFY(!model.apply(notification_overview::build(in)));
    QCOMPARE(total.count(), 1);
    QCOMPARE(rows.count(), 1);
    f.supervisor[0].read = true;
    in.supervisorUnread = 0;
    QSignalSpy data(model.supervisor(), &QAbstractItemModel::dataChanged);
    QVERIFY(model.apply(notification_overview::build(in)));
    QCOMPARE(data.count(), 1);
    QCOMPARE(total.count(), 2);
    QCOMPARE(model.supervisor()->unreadCount(), 0);
  }
};

QTEST_GUILESS_MAIN(NotificationOverviewTest)
#include "tst_notification_overview.moc"
