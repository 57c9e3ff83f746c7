// The notification centre's summary as a pure function of what the chat core holds.
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "core/models/conversation_mapping.h"
#include "core/providers/messages/notification_overview.h"
#include "core/providers/notification_center_models.h"

using Section = NotificationCenterSectionType;

namespace {

// The peer name and the last message's id are derived from the id. A null lastText gives a
// conversation without a last message; a text that is not null, blank or otherwise, gives one with
// that text as its content.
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

// The notices belong to a1 and carry no content, conversation id or actor user id, so a preview
// row made from one takes its sender from the nickname.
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

// The title repeats the id, and groupKey is what the section test expects back as the preview
// row's conversation id.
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

// Owns the lists that Inputs merely points to. The fixture must therefore outlive the Inputs taken
// from it, and a later change to a list is seen through an Inputs taken earlier;
// theModelNotifiesOnlyOnChange relies on that.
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
    // Knows one account. Any other id gets a null name, which stands for an account the store does
    // not hold.
    i.accountName = [](const QString &id) { return id == QLatin1String("a1") ? QStringLiteral("Shop One") : QString(); };
    return i;
  }
};

// The TikTok section as every unread row makes it: the rows kept by their key text
// ("account|id", the latest activity winning), all sorted by activity, every one of them and
// every notice made into a preview row, those sorted by time and the newest five kept.
NotificationCenterSection everyRowSection(const notification_overview::Inputs &in) {
  // Maps a key text to the row's place in kept, so that a later record of the same conversation
  // can replace the earlier one where it stands.
  QHash<QString, int> index;
  QList<Conversation> kept;
  // The order of the collect calls matters. A conversation takes its place in kept when its key is
  // first seen, and the stable sort further down keeps that place among rows of equal time. The
  // visible list goes first, then the account lists.
  auto collect = [&](const QList<Conversation> &list) {
    for (const Conversation &c : list) {
      if (c->unreadCount < 1 || conversation_mapping::isSyntheticNotificationConversation(c->accountId, c->id)) continue;
      // The account is trimmed, so " a1" and "a1" meet. Bars are not escaped: account "a1|b" with
      // id "c4" and account "a1" with id "b|c4" both give "a1|b|c4" and count as one row.
      const QString key = c->accountId.trimmed() + QLatin1Char('|') + c->id;
      if (const auto found = index.constFind(key); found == index.constEnd()) {
        index.insert(key, int(kept.size()));
        kept.append(c);
      } else if (c->lastActiveTimeMs > kept.at(*found)->lastActiveTimeMs) {
        // The comparison is strict, so at equal times the record met first stays, with its unread
        // count and texts. Of three records at 1003, 1005 and 1005, the second replaces the first
        // and the third is dropped.
        kept[*found] = c;
      }
    }
  };
  collect(*in.visible);
  QStringList order;
  for (const QString &id : in.accountOrder)
    if (in.accountLists->contains(id) && !order.contains(id)) order.append(id);
  QStringList rest;
  // A hash has no fixed iteration order, so the lists that the account order leaves out are sorted
  // by account id to give one defined sequence. In the random test a9 is such a list, read after
  // a1 and a2.
  for (auto it = in.accountLists->cbegin(); it != in.accountLists->cend(); ++it)
    if (!order.contains(it.key())) rest.append(it.key());
  rest.sort();
  for (const QString &id : order + rest) collect(in.accountLists->value(id));
  std::stable_sort(kept.begin(), kept.end(), [](const Conversation &a, const Conversation &b) {
    return a->lastActiveTimeMs > b->lastActiveTimeMs;
  });
  NotificationCenterSection section;
  qint64 sum = 0;
  for (const Conversation &c : std::as_const(kept)) sum += c->unreadCount;
  // The larger of the two totals counts, and the notices' unread is added afterwards. A sum of 7
  // with 2 unread notices gives 9 against a store total of 4, and 12 against a store total of 10.
  section.unreadCount = std::max(sum, in.accountStoreUnread) + in.tiktokUnread;
  for (const Conversation &c : std::as_const(kept)) {
    NotificationCenterPreviewItem p;
    p.id = QStringLiteral("conversation:") + c->id;
    const QString peer = c->userName.trimmed();
    p.title = peer.isEmpty() ? notification_overview::Texts::tr("TikTok 私信") : peer;
    // The text falls back in steps: the last message's content, its title if the content is blank,
    // then the sentence with the unread count if both are blank or there is no last message.
    QString content = c->lastMessage ? (*c->lastMessage)->content : QString();
    if (content.trimmed().isEmpty() && c->lastMessage) content = (*c->lastMessage)->title;
    if (content.trimmed().isEmpty()) content = notification_overview::Texts::tr("有 %1 条未读私信").arg(c->unreadCount);
    p.content = content;
    p.accountId = c->accountId.trimmed();
    p.accountName = in.accountName(p.accountId);
    p.conversationId = c->id;
    p.senderName = peer;
    p.kind = QStringLiteral("message");
    p.timeMs = c->lastActiveTimeMs;
    section.items.append(p);
  }
  // Notices go in after the conversations, so the stable sort leaves a conversation ahead of a
  // notice with the same time.
  for (const TikTokNotice &n : *in.tiktokNotices) {
    NotificationCenterPreviewItem p;
    p.id = n.id;
    p.title = n.title;
    p.content = n.content;
    p.accountId = n.accountId;
    p.accountName = in.accountName(n.accountId);
    p.conversationId = n.conversationId;
    p.senderName = n.actorNickname.trimmed().isEmpty() ? n.actorUserId : n.actorNickname;
    p.kind = n.actionType;
    p.timeMs = n.createdAtMs;
    p.isRead = n.isRead;
    section.items.append(p);
  }
  std::stable_sort(section.items.begin(), section.items.end(),
                   [](const NotificationCenterPreviewItem &a, const NotificationCenterPreviewItem &b) {
                     return a.timeMs > b.timeMs;
                   });
  // The cut follows the sort, so the oldest rows go. The size check is needed because resize would
  // fill a shorter list up with default rows.
  if (section.items.size() > notification_overview::kTikTokPreviewRows)
    section.items.resize(notification_overview::kTikTokPreviewRows);
  return section;
}

}  // namespace

// Checks build() in two ways: against fixed numbers for small lists made by hand, and against
// everyRowSection for random ones.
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
    // c1, c2 and c3 give 3 + 2 + 2 = 7, and c4 without unread adds nothing. Were the visible copy
    // of c1 counted again, the sum would be 10 and the row with store total 4 would get 12 where
    // it expects 9.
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

  // The TikTok section (its count and preview rows, field by field) equals the one every
  // unread row makes when sorted and made into a preview row, for lists with many equal times,
  // the same conversation in several lists with other times or the same, accounts spaced
  // differently, accounts and ids with bars whose key texts meet, notice rows, notices with the
  // conversations' times, and fewer rows than the preview shows.
  void theTikTokSectionIsThatOfEveryRowMade_data() {
    QTest::addColumn<int>("rows");     // per list
    QTest::addColumn<int>("times");    // distinct activity times the rows draw from
    QTest::addColumn<int>("notices");  // TikTok notices
    QTest::addColumn<QString>("odd");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("byRank");  // the account order given as ranks
    for (const bool byRank : {false, true}) {
      // Returns a pointer because the row object cannot be copied; the caller streams the columns
      // into it. The joined name is a temporary, which is enough since newRow keeps its own copy.
      const auto row = [byRank](const char *name) {
        return &QTest::newRow(byRank ? qPrintable(QString::fromLatin1(name) + QStringLiteral(", by rank")) : name);
      };
      *row("a thousand unread over few times") << 1000 << 7 << 6 << "" << 41u << byRank;
      *row("times of their own") << 300 << 100000 << 3 << "" << 42u << byRank;
      *row("fewer rows than the preview shows") << 2 << 3 << 1 << "" << 43u << byRank;
      *row("no notices, one time for all") << 200 << 1 << 0 << "" << 44u << byRank;
      *row("accounts spaced differently") << 200 << 5 << 4 << "spaced" << 45u << byRank;
      *row("bars in accounts and ids") << 200 << 5 << 4 << "bars" << 46u << byRank;
      *row("notice rows among them") << 200 << 5 << 4 << "notice rows" << 47u << byRank;
      *row("records shared between the lists") << 300 << 6 << 2 << "shared" << 48u << byRank;
      *row("records shared, bars in accounts and ids") << 200 << 4 << 2 << "shared bars" << 49u << byRank;
    }
  }
  void theTikTokSectionIsThatOfEveryRowMade() {
    QFETCH(int, rows);
    QFETCH(int, times);
    QFETCH(int, notices);
    QFETCH(QString, odd);
    QFETCH(quint32, seed);
    // With a fixed seed for each data row the same random sequence comes on each run, so a
    // mismatch can be repeated.
    QRandomGenerator rng(seed);
    Fixture f;
    const bool bars = odd.contains(QLatin1String("bars"));
    // " a1" meets "a1" once trimmed, and "a1|b" meets those ids under "a1" that begin with "b|".
    const QStringList accounts = odd == QLatin1String("spaced") ? QStringList{"a1", " a1", "a2 ", "a3"}
                                 : bars                         ? QStringList{"a1", "a1|b", "a2"}
                                                                : QStringList{"a1", "a2", "a3"};
    // n is the row's number in its list and picks the odd cases: each fourth row has no last
    // message, each fifth no user name, and the bars and notice ids come in where the data row
    // asks for them. Unread runs from 0 to 2, so some rows must be left out, and ids are drawn
    // from a range of `rows` values, so keys repeat.
    auto anyRow = [&](int n) {
      const QString account = accounts.at(rng.bounded(int(accounts.size())));
      QString id = QStringLiteral("c%1").arg(rng.bounded(quint32(rows)));
      if (bars && n % 3 == 0) id = QStringLiteral("b|") + id;
      if (odd == QLatin1String("notice rows") && n % 9 == 0) id = QStringLiteral("supervisor");
      Conversation c = conversation(account, id, qint64(rng.bounded(3u)), 1000 + rng.bounded(quint32(times)),
                                    n % 4 == 0 ? QString() : QStringLiteral("text %1").arg(n));
      return n % 5 == 0 ? c.copyWith({.userName = QString()}) : c;
    };
    // With records shared, a row is often a record of an earlier row (of the visible list, or
    // of its own list), as the visible list holds the account lists' records; the other rows
    // are records of their own, with keys and times that meet the shared ones'.
    const bool shared = odd.startsWith(QLatin1String("shared"));
    // The draw picks an earlier record two times in three. Without sharing, or with an empty
    // source list, the condition stops before that draw and a new row is made.
    auto sharedOr = [&](const QList<Conversation> &from, int n) {
      return shared && !from.isEmpty() && rng.bounded(3u) != 0 ? from.at(rng.bounded(int(from.size()))) : anyRow(n);
    };
    for (int i = 0; i < rows; ++i) f.visible.append(sharedOr(f.visible, i));
    // a9 is not in the fixture's account order, so its list takes the path for accounts left over.
    // The key of a list says nothing about its rows: their accountId is drawn separately.
    for (const QString &account : {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a9")})
      for (int i = 0; i < rows; ++i)
        f.lists[account].append(sharedOr(rng.bounded(2u) ? f.visible : f.lists[account], i));
    for (int i = 0; i < notices; ++i)
      f.tiktokNotices.append(tiktok(QStringLiteral("t%1").arg(i), 1000 + rng.bounded(quint32(times)), i % 2 == 0));
    notification_overview::Inputs in = f.in();
    in.accountStoreUnread = 3;
    in.tiktokUnread = 2;
    const NotificationCenterSection expected = everyRowSection(in);
    // The order given as the accounts' ranks gives the same section.
    QFETCH(bool, byRank);
    QHash<QString, int> rank;
    for (int i = 0; i < in.accountOrder.size(); ++i)
      if (!rank.contains(in.accountOrder.at(i))) rank.insert(in.accountOrder.at(i), i);
    // With the order cleared, the rank table is the one source of it; expected has been made from
    // the list by then. Inputs keeps a pointer, so rank must live until the last call that uses
    // in.
    if (byRank) {
      in.accountOrder.clear();
      in.accountRank = &rank;
    }
    const NotificationCenterSection made = notification_overview::build(in).sections.at(0);
    QCOMPARE(made.unreadCount, expected.unreadCount);
    QCOMPARE(made.items.size(), expected.items.size());
    for (int i = 0; i < made.items.size(); ++i) {
      const NotificationCenterPreviewItem &a = made.items.at(i), &b = expected.items.at(i);
      QCOMPARE(a.id, b.id);
      QCOMPARE(a.title, b.title);
      QCOMPARE(a.content, b.content);
      QCOMPARE(a.accountId, b.accountId);
      QCOMPARE(a.accountName, b.accountName);
      QCOMPARE(a.conversationId, b.conversationId);
      QCOMPARE(a.senderName, b.senderName);
      QCOMPARE(a.kind, b.kind);
      QCOMPARE(a.timeMs, b.timeMs);
      QCOMPARE(a.isRead, b.isRead);
      // everyRowSection leaves sectionType unset, so this field is held against the constant
      // instead.
      QCOMPARE(a.sectionType, Section::tiktok);
    }
    // The sorted collection is the one the section was made of.
    const QList<Conversation> collected = notification_overview::collectUnreadConversations(in);
    qint64 sum = 0;
    for (const Conversation &c : collected) sum += c->unreadCount;
    QCOMPARE(std::max(sum, in.accountStoreUnread) + in.tiktokUnread, expected.unreadCount);
    for (qsizetype i = 1; i < collected.size(); ++i)
      QVERIFY(collected.at(i - 1)->lastActiveTimeMs >= collected.at(i)->lastActiveTimeMs);
  }

  void noticeRowsNeverAppear() {
    Fixture f;
    // The three notice rows differ in kind: one by its account, one by an id in mixed case with a
    // suffix, one by a plain id. Each is newer than the real row at 10, so one let through would
    // also come first.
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
    // t-read at 5000 is newer than the conversations, which start at 1000, and t-old at 10 is
    // older. Four conversations make six rows and t-old is the one cut; with three, all five stay.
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
    // The null text leaves the last message out, so the row falls back to the count sentence with
    // 4 filled in.
    f.lists[QStringLiteral("a2")] = {conversation("a2", "c1", 4, 100, QString())};
    const auto items = notification_overview::build(f.in()).sections.at(0).items;
    QCOMPARE(items.first().content, QStringLiteral("有 4 条未读私信"));
    QCOMPARE(items.first().id, QStringLiteral("conversation:c1"));
    QCOMPARE(items.first().accountName, QString());  // an account the store does not know
  }

  void workstationSectionsShowTheirFirstThree() {
    Fixture f;
    // s0 is read and the other nine are not, so a count taken from the rows would give 9 and not
    // the 42 set below.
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
    // in points at f.supervisor, so the change to its first notice further down reaches build()
    // without a new Inputs. supervisorUnread is a plain value and has to be set along with it.
    notification_overview::Inputs in = f.in();
    in.supervisorUnread = 1;
    NotificationCenterModel model;
    QSignalSpy total(&model, &NotificationCenterModel::totalUnreadChanged);
    QSignalSpy rows(model.supervisor(), &QAbstractItemModel::rowsInserted);
    QVERIFY(model.apply(notification_overview::build(in)));
    // Applying an equal overview again returns false and emits nothing, which the two counts of 1
    // below confirm.
    QVERIFY(!model.apply(notification_overview::build(in)));
    QCOMPARE(total.count(), 1);
    QCOMPARE(rows.count(), 1);
    f.supervisor[0].read = true;
    in.supervisorUnread = 0;
    // Set up after the first apply, so it counts just the update of the existing row. The unread
    // total falls from 1 to 0 in the same step, hence the second totalUnreadChanged.
    QSignalSpy data(model.supervisor(), &QAbstractItemModel::dataChanged);
    QVERIFY(model.apply(notification_overview::build(in)));
    QCOMPARE(data.count(), 1);
    QCOMPARE(total.count(), 2);
    QCOMPARE(model.supervisor()->unreadCount(), 0);
  }
};

// Runs under a QCoreApplication, without a GUI. The moc include that follows is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(NotificationOverviewTest)
#include "tst_notification_overview.moc"
