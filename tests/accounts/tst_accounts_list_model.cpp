// The QML account list: precise row signals for every kind of list change, never a reset
// for one change, and roles for what a card shows.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/json/json.h"
#include "core/providers/accounts_list_model.h"

namespace {
// Goes through Account::fromJson, so test records are read the same way as JSON ones. An empty id
// is allowed: repeatedIdsFallBackToReset builds two such records.
Account acc(const QString &id, qint64 unread = 0) {
  json::object o;
  o["id"] = json::str(id);
  o["name"] = json::str(QStringLiteral("user_") + id);
  o["unread_count"] = unread;
  return Account::fromJson(o);
}
QList<Account> list(const QStringList &ids) {
  QList<Account> out;
  for (const QString &id : ids) out << acc(id);
  return out;
}
// Reads the ids back through data() and IdRole, so a comparison covers the order a view would see,
// not the list that was passed in.
QStringList idsOf(const AccountsListModel &m) {
  QStringList out;
  for (int i = 0; i < m.rowCount(); ++i) out << m.data(m.index(i), AccountsListModel::IdRole).toString();
  return out;
}
// Reorders `base` to `ids` keeping each record (same revision).
QList<Account> reordered(const QList<Account> &base, const QStringList &ids) {
  QList<Account> out;
  // The outer loop sets the order. Records whose id is not named are left out, so {"a", "c", "d"}
  // taken from a, b, c, d also serves as a removal of b.
  for (const QString &id : ids)
    for (const Account &a : base)
      if (a.id == id) out << a;
  return out;
}

// Counts start when the struct is built: signals sent before that are not seen. Build it before
// the first setAccounts to count the initial insert, after it to leave that out.
struct Spies {
  explicit Spies(AccountsListModel &m)
      : inserted(&m, &QAbstractItemModel::rowsInserted),
        removed(&m, &QAbstractItemModel::rowsRemoved),
        moved(&m, &QAbstractItemModel::rowsMoved),
        changed(&m, &QAbstractItemModel::dataChanged),
        reset(&m, &QAbstractItemModel::modelReset),
        layout(&m, &QAbstractItemModel::layoutChanged) {}
  QSignalSpy inserted, removed, moved, changed, reset, layout;
};
}  // namespace

// Each test hands whole lists to setAccounts and then checks two things: the rows the model ends
// with, and which signals it sent to get there. A QAbstractItemModelTester stays attached wherever
// rows change, while Spies counts the signals by kind. Counts add up over a test unless a spy is
// cleared, so the expected numbers include earlier steps.
class AccountsListModelTest : public QObject {
  Q_OBJECT
 private slots:
  void insertsRemovesAndChanges() {
    AccountsListModel m;
    // Checks the model's own consistency on every signal, so a row signal with wrong bounds fails
    // the test even when the final order is right.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<Account> base = list({"a", "b", "c", "d"});
    Spies s(m);
    m.setAccounts(base);
    QCOMPARE(idsOf(m), (QStringList{"a", "b", "c", "d"}));
    // Four new rows arrive as one inserted range, not as four signals.
    QCOMPARE(s.inserted.count(), 1);
    QCOMPARE(s.reset.count(), 0);

    // Same records again: nothing at all.
    m.setAccounts(base);
    // The 1 is the first insert, still counted; the second call added nothing.
    QCOMPARE(s.inserted.count() + s.removed.count() + s.moved.count() + s.changed.count(), 1);

    // One badge change: one dataChanged for that row only.
    QList<Account> next = base;
    next[2] = next[2].copyWith({.unreadCount = 9});
    m.setAccounts(next);
    QCOMPARE(s.changed.count(), 1);
    QCOMPARE(s.changed.first().at(0).value<QModelIndex>().row(), 2);
    QCOMPARE(s.changed.first().at(1).value<QModelIndex>().row(), 2);
    QCOMPARE(m.data(m.index(2), AccountsListModel::UnreadCountRole).toLongLong(), 9);

    // A reload with equal content (new revisions) changes nothing visible.
    s.changed.clear();
    // Fresh records for a, b and d, but next[2] for c: a fresh c would have unread 0 instead of 9
    // and would rightly count as a change.
    m.setAccounts(list({"a", "b", "c", "d"}).mid(0, 2) + QList<Account>{next[2]} + list({"d"}));
    QCOMPARE(s.changed.count(), 0);

    // Remove one, insert one.
    m.setAccounts(reordered(next, {"a", "c", "d"}) + QList<Account>{acc("e")});
    QCOMPARE(idsOf(m), (QStringList{"a", "c", "d", "e"}));
    QCOMPARE(s.removed.count(), 1);
    // Argument 1 of rowsRemoved and rowsInserted is the first row of the range; b stood at row 1.
    QCOMPARE(s.removed.first().at(1).toInt(), 1);
    QCOMPARE(s.inserted.count(), 2);
    // With b gone the rows are 0 to 2, so e goes in at row 3. The count of 2 above includes the
    // first insert.
    QCOMPARE(s.inserted.last().at(1).toInt(), 3);
    QCOMPARE(s.reset.count(), 0);
    QCOMPARE(m.count(), 4);
  }

  void movesArePrecise_data() {
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<int>("moves");
    QTest::newRow("last to top") << QStringList{"f", "a", "b", "c", "d", "e"} << 1;
    QTest::newRow("top to last") << QStringList{"b", "c", "d", "e", "f", "a"} << 1;
    QTest::newRow("swap neighbours") << QStringList{"b", "a", "c", "d", "e", "f"} << 1;
    // The fewest moves are the rows outside the longest run already in order: a, c, d, f stay, so
    // e and b move. In "reverse" only one row can stay, which leaves 5.
    QTest::newRow("two apart") << QStringList{"a", "e", "c", "d", "b", "f"} << 2;
    QTest::newRow("reverse") << QStringList{"f", "e", "d", "c", "b", "a"} << 5;
  }
  void movesArePrecise() {
    QFETCH(QStringList, target);
    QFETCH(int, moves);
    AccountsListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<Account> base = list({"a", "b", "c", "d", "e", "f"});
    m.setAccounts(base);
    // Built after the first fill, so that insert does not count and the sum at the end can be
    // zero.
    Spies s(m);
    m.setAccounts(reordered(base, target));
    QCOMPARE(idsOf(m), target);
    QCOMPARE(s.moved.count(), moves);
    // The records are the same ones in another order, so not even dataChanged may be sent.
    QCOMPARE(s.reset.count() + s.layout.count() + s.inserted.count() + s.removed.count() + s.changed.count(), 0);
  }

  // Moving rows one by one would take 299 moves to reverse 300 rows; for that much change the
  // model sends a single layoutChanged instead.
  void wholesaleReorderIsOneLayoutChange() {
    AccountsListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList ids;
    for (int i = 0; i < 300; ++i) ids << QString::number(i);
    const QList<Account> base = list(ids);
    m.setAccounts(base);
    QPersistentModelIndex tracked(m.index(10));
    std::reverse(ids.begin(), ids.end());
    Spies s(m);
    m.setAccounts(reordered(base, ids));
    QCOMPARE(idsOf(m), ids);
    QCOMPARE(s.layout.count(), 1);
    QCOMPARE(s.moved.count() + s.reset.count(), 0);
    // Row 10 of 300 lands at 299 - 10 = 289 after the reversal.
    QCOMPARE(tracked.row(), 289);  // persistent indexes follow their rows
  }

  void repeatedIdsFallBackToReset() {
    AccountsListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Spies s(m);
    // Two records share the empty id, so an id no longer names one row and the model resets
    // instead of working out precise changes.
    m.setAccounts({acc(""), acc("")});
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(s.reset.count(), 1);
    m.setAccounts({});
    QCOMPARE(m.rowCount(), 0);
  }

  // A card's DM line values follow its account through moves and are forgotten once the
  // account leaves the list, by a precise removal or by a reset: an account that comes back
  // starts without them.
  void dmLinesFollowTheirAccountAndLeaveWithIt_data() {
    QTest::addColumn<bool>("throughReset");
    QTest::newRow("row removal") << false;
    QTest::newRow("reset (repeated ids)") << true;
  }
  void dmLinesFollowTheirAccountAndLeaveWithIt() {
    QFETCH(bool, throughReset);
    AccountsListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QList<Account> base = list({"a", "b", "c"});
    m.setAccounts(base);
    Spies s(m);
    // The visible setter reports its one row, with DmLineRole as the only changed role.
    m.setDmLine(1, AccountDmLine{.status = QStringLiteral("connected")});
    QCOMPARE(s.changed.count(), 1);
    QCOMPARE(s.changed.first().at(0).value<QModelIndex>().row(), 1);
    QCOMPARE(s.changed.first().at(1).value<QModelIndex>().row(), 1);
    QCOMPARE(s.changed.first().at(2).value<QList<int>>(), QList<int>{AccountsListModel::DmLineRole});
    m.setDmLineSilently(2,
                        std::make_shared<const AccountDmLine>(AccountDmLine{.status = QStringLiteral("connecting")}));
    // Still 1: the silent setter stored the value for row 2 without a signal.
    QCOMPARE(s.changed.count(), 1);
    QVERIFY(m.hasDmLine(2));
    QVERIFY(!m.hasDmLine(0));
    // Row 3 is past the end of three rows and reads as having no line.
    QVERIFY(!m.hasDmLine(3));

    m.setAccounts(reordered(base, {"c", "b", "a"}));
    // Rows are looked up by id because the order changed: c went from row 2 to row 0, and its line
    // had to go along.
    QCOMPARE(m.data(m.index(m.indexOfId("b")), AccountsListModel::DmLineRole).toMap().value("status").toString(),
             QStringLiteral("connected"));
    QCOMPARE(m.data(m.index(m.indexOfId("c")), AccountsListModel::DmLineRole).toMap().value("status").toString(),
             QStringLiteral("connecting"));

    if (throughReset) {
      // The repeated empty ids force the reset. Since c is in the new list it keeps its line,
      // while a and b leave.
      m.setAccounts({acc("c"), acc(""), acc("")});
      QCOMPARE(s.reset.count(), 1);
      QVERIFY(m.hasDmLine(m.indexOfId("c")));
    } else {
      m.setAccounts(reordered(base, {"c", "a"}));
      QCOMPARE(s.reset.count(), 0);
    }
    // Account b comes back with the same record as before, yet its line must be gone.
    m.setAccounts(reordered(base, {"c", "b", "a"}));
    QVERIFY(!m.hasDmLine(m.indexOfId("b")));
    QVERIFY(m.data(m.index(m.indexOfId("b")), AccountsListModel::DmLineRole).toMap().isEmpty());
    QVERIFY(m.hasDmLine(m.indexOfId("c")));
  }

  void rolesForTheCard() {
    AccountsListModel m;
    // The input mixes key styles and value types on purpose: isPinned is the number 1 and must
    // read as true, and the alias must win over the name for displayName.
    json::object o =
        json::parse(QByteArray("{\"id\":\"7\",\"name\":\"u\",\"alias\":\"Shop\",\"status\":\"on\",\"isLoggedIn\":true,"
                               "\"cookie\":\"sid=SECRET\",\"notification_count\":3,\"areaName\":\"美国\","
                               "\"lastActiveAt\":1700000000,\"isPinned\":1}"))
            .as_object();
    m.setAccounts({Account::fromJson(o)});
    const QVariantMap row = m.get(0);
    QCOMPARE(row.value("accountId").toString(), QStringLiteral("7"));
    QCOMPARE(row.value("displayName").toString(), QStringLiteral("Shop"));
    QCOMPARE(row.value("isNormalOnline").toBool(), true);
    QCOMPARE(row.value("notificationCount").toLongLong(), 3);
    // Seconds in the JSON, milliseconds in the role: 1700000000 * 1000.
    QCOMPARE(row.value("lastActiveAt").toLongLong(), 1'700'000'000'000LL);
    QCOMPARE(row.value("isPinned").toBool(), true);
    QCOMPARE(row.value("email").toString(), QString());
    // The cookie was in the input, so its text must not turn up in any role value.
    for (auto it = row.cbegin(); it != row.cend(); ++it) QVERIFY(!it.value().toString().contains("SECRET"));
    QCOMPARE(m.indexOfId("7"), 0);
    QCOMPARE(m.indexOfId("8"), -1);
  }
};

QTEST_GUILESS_MAIN(AccountsListModelTest)
#include "tst_accounts_list_model.moc"
