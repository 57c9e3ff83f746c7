// The session list model's change from one filtered list to the next: the merge of two
// lists in list order into removed and inserted runs (against the plain set difference),
// and the model applying it through its row signals (checked by Qt's model tester): small
// changes as runs, large ones in place, a pin as a move.
#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "core/providers/session_list_model.h"

namespace {

using keyed_list::Run;

// Applies `diff` to `held` the way the model does: removed runs back to front, then the
// inserted rows of `next` front to back at their places.
QList<int> applied(QList<int> held, const QList<int> &next, const keyed_list::OrderedDiff &diff) {
  for (qsizetype r = diff.removed.size() - 1; r >= 0; --r) held.remove(diff.removed.at(r).first, diff.removed.at(r).count);
  for (const Run &run : diff.inserted)
    for (int k = run.first; k < run.first + run.count; ++k) held.insert(k, next.at(k));
  return held;
}

// The rows of `runs` (positions in `rows`).
QList<int> rowsOf(const QList<int> &rows, const QList<Run> &runs) {
  QList<int> out;
  for (const Run &run : runs)
    for (int k = run.first; k < run.first + run.count; ++k) out << rows.at(k);
  return out;
}

// What the runs must hold: the rows of `a` not in `b`, in order.
QList<int> missingFrom(const QList<int> &a, const QList<int> &b) {
  QList<int> out;
  for (int v : a)
    if (!b.contains(v)) out << v;
  return out;
}

bool before(int a, int b) { return a < b; }

// Runs are separate (a run never starts where the one before ended) and ascending.
bool separateRuns(const QList<Run> &runs) {
  for (qsizetype i = 1; i < runs.size(); ++i)
    if (runs.at(i).first <= runs.at(i - 1).first + runs.at(i - 1).count) return false;
  for (const Run &run : runs)
    if (run.count < 1) return false;
  return true;
}

Session session(qint64 id, bool pinned = false) {
  Session s;
  s.id = id;
  s.name = QStringLiteral("s%1").arg(id);
  if (pinned) s.isPinned = true;
  return s;
}

// Shows `sessions` as the store does, each in a row of its own.
void setRows(SessionListModel &model, const QList<Session> &sessions) {
  QList<SessionRow> rows;
  rows.reserve(sessions.size());
  for (const Session &s : sessions) rows.append(SessionRow(s));
  model.setSharedRows(rows);
}

QList<Session> sessions(const QList<qint64> &ids) {
  QList<Session> out;
  for (qint64 id : ids) out << session(id);
  return out;
}

QList<qint64> idsOf(const SessionListModel &model) {
  QList<qint64> ids;
  for (const Session &s : model.rows()) ids << s.id;
  return ids;
}

}  // namespace

class TestSessionListDiff : public QObject {
  Q_OBJECT

 private slots:
  void orderedDiff_data() {
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<QList<int>>("next");
    QTest::addColumn<int>("runs");
    QTest::newRow("same") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << 0;
    QTest::newRow("from nothing") << QList<int>{} << QList<int>{1, 2} << 1;
    QTest::newRow("to nothing") << QList<int>{1, 2} << QList<int>{} << 1;
    QTest::newRow("scattered rows leave") << QList<int>{1, 2, 3, 4, 5, 6, 7} << QList<int>{2, 4, 7} << 3;
    QTest::newRow("scattered rows come back") << QList<int>{2, 4, 7} << QList<int>{1, 2, 3, 4, 5, 6, 7} << 3;
    QTest::newRow("first and last leave") << QList<int>{1, 2, 3, 4} << QList<int>{2, 3} << 2;
    QTest::newRow("nothing shared") << QList<int>{1, 3, 5} << QList<int>{2, 4, 6} << 2;
    QTest::newRow("the held end after the next") << QList<int>{1, 5, 6, 7} << QList<int>{1, 2} << 2;
    QTest::newRow("one swapped for its neighbour") << QList<int>{1, 2, 4} << QList<int>{1, 3, 4} << 2;
    QTest::newRow("a run leaves, another comes") << QList<int>{1, 2, 3, 8, 9} << QList<int>{1, 5, 6, 7, 9} << 2;
    QTest::newRow("all after the held") << QList<int>{1, 2} << QList<int>{1, 2, 3, 4} << 1;
  }
  // The runs turn the held list into the next one, hold exactly the rows only one side
  // has, and are as few as the change allows (neighbouring rows join one run).
  void orderedDiff() {
    QFETCH(QList<int>, held);
    QFETCH(QList<int>, next);
    const keyed_list::OrderedDiff diff = keyed_list::orderedDiff(held, next, before);
    QCOMPARE(applied(held, next, diff), next);
    QCOMPARE(rowsOf(held, diff.removed), missingFrom(held, next));
    QCOMPARE(rowsOf(next, diff.inserted), missingFrom(next, held));
    QVERIFY(separateRuns(diff.removed));
    QVERIFY(separateRuns(diff.inserted));
    QTEST(int(diff.runs()), "runs");
  }

  // Random subsets of one ordered list, against the plain set difference.
  void orderedDiffOfRandomSubsets() {
    QRandomGenerator rng(54);
    for (int round = 0; round < 300; ++round) {
      QList<int> held, next;
      for (int v = 0; v < 60; ++v) {
        if (rng.bounded(3) != 0) held << v;
        if (rng.bounded(3) != 0) next << v;
      }
      const keyed_list::OrderedDiff diff = keyed_list::orderedDiff(held, next, before);
      QCOMPARE(applied(held, next, diff), next);
      QCOMPARE(rowsOf(held, diff.removed), missingFrom(held, next));
      QCOMPARE(rowsOf(next, diff.inserted), missingFrom(next, held));
    }
  }

  void isOrdered_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("ordered");
    QTest::newRow("empty") << QList<int>{} << true;
    QTest::newRow("ascending") << QList<int>{1, 4, 9} << true;
    QTest::newRow("a repeated key") << QList<int>{1, 4, 4} << false;
    QTest::newRow("out of order") << QList<int>{1, 9, 4} << false;
  }
  void isOrdered() {
    QFETCH(QList<int>, rows);
    QTEST(keyed_list::isOrdered(rows, before), "ordered");
  }

  // A few rows that leave and come back are row removals and insertions; the rows that
  // stay keep their places; nothing is reset.
  void smallChangesAreRuns() {
    SessionListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    setRows(model, sessions({1, 2, 3, 4, 5, 6, 7, 8}));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy count(&model, &SessionListModel::countChanged);
    const QPersistentModelIndex six = model.index(5);
    setRows(model, sessions({2, 3, 6, 7, 9}));
    QCOMPARE(idsOf(model), (QList<qint64>{2, 3, 6, 7, 9}));
    QCOMPARE(removed.count(), 3);  // 8, 4 and 5, 1
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(count.count(), 1);
    QCOMPARE(six.row(), 2);
    QCOMPARE(six.data(SessionListModel::SessionIdRole).toLongLong(), 6);
  }

  // A change of more runs than the model applies one by one, or one that keeps no row: the
  // rows change in place (one dataChanged from the first differing position to the last),
  // and the difference in length goes or comes at the end.
  void largeChangesReplaceRowsInPlace() {
    SessionListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<qint64> all, odd, fromThird;
    for (qint64 id = 1; id <= 200; ++id) {
      all << id;
      if (id % 2) odd << id;
      if (id >= 3 && id % 2) fromThird << id;
    }
    setRows(model, sessions(all));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy count(&model, &SessionListModel::countChanged);
    auto check = [&](const QList<qint64> &next, int changedFirst, int changedLast, int removedRows, int insertedRows) {
      removed.clear();
      inserted.clear();
      changed.clear();
      count.clear();
      const qsizetype held = model.count();
      setRows(model, sessions(next));
      QCOMPARE(idsOf(model), next);
      QCOMPARE(changed.count(), 1);
      QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), changedFirst);
      QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), changedLast);
      QCOMPARE(removed.count(), removedRows ? 1 : 0);
      if (removedRows) {
        QCOMPARE(removed.at(0).at(1).toInt(), int(next.size()));
        QCOMPARE(removed.at(0).at(2).toInt(), int(held) - 1);
      }
      QCOMPARE(inserted.count(), insertedRows ? 1 : 0);
      if (insertedRows) {
        QCOMPARE(inserted.at(0).at(1).toInt(), int(held));
        QCOMPARE(inserted.at(0).at(2).toInt(), int(next.size()) - 1);
      }
      QCOMPARE(count.count(), held != next.size() ? 1 : 0);
      QCOMPARE(reset.count(), 0);
    };
    check(odd, 1, 99, 100, 0);  // row 0 (id 1) is the same
    check(all, 1, 99, 0, 100);
    check(fromThird, 0, 98, 101, 0);  // every row differs
    check(all, 0, 98, 0, 101);
    // Two disjoint lists are two runs only, and still change in place.
    QList<qint64> low, high;
    for (qint64 id = 1; id <= 200; ++id) (id <= 120 ? low : high) << id;
    setRows(model, sessions(low));
    check(high, 0, 79, 40, 0);
    check(low, 0, 79, 0, 40);
    setRows(model, {});
    QCOMPARE(model.count(), 0);
  }

  // The store's rows are shared, not copied: after every kind of change (runs, in place
  // shrinking and growing) the model holds the very records handed in; a row whose record
  // is the one held, or an equal one, needs no dataChanged, a changed one does.
  void sharedRowsAreHandedOn() {
    SessionListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<SessionRow> all, odd, fewer;
    for (qint64 id = 1; id <= 40; ++id) {
      all << SessionRow(session(id));
      if (id % 2) odd << all.last();
      if (id != 3 && id != 30) fewer << all.last();
    }
    auto holds = [&](const QList<SessionRow> &rows) {
      if (model.rows().size() != rows.size()) return false;
      for (qsizetype i = 0; i < rows.size(); ++i)
        if (model.at(int(i)).session != rows.at(i).session) return false;
      return true;
    };
    for (const QList<SessionRow> &rows : {all, odd, all, fewer, all}) {
      model.setSharedRows(rows);
      QVERIFY(holds(rows));
    }
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setSharedRows(all);
    QList<SessionRow> next = all;
    next[5] = SessionRow(session(6));  // another record, the same content
    model.setSharedRows(next);
    QCOMPARE(changed.count(), 0);
    Session renamed = session(8);
    renamed.alias = QStringLiteral("eight");
    next[7] = SessionRow(renamed);
    model.setSharedRows(next);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 7);
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 7);
    QCOMPARE(model.data(model.index(7), SessionListModel::DisplayNameRole).toString(), QStringLiteral("eight"));
  }

  // A pin takes the row to the top: one move, the card's content updated.
  void pinMovesTheRow() {
    SessionListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    setRows(model, sessions({1, 2, 3}));
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QList<Session> next{session(3, true), session(1), session(2)};
    setRows(model, next);
    QCOMPARE(idsOf(model), (QList<qint64>{3, 1, 2}));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(removed.count(), 0);
    QVERIFY(model.data(model.index(0), SessionListModel::PinnedRole).toBool());
  }

  // A changed record in place (a reload) is a dataChanged of its row only.
  void changedContentIsDataChanged() {
    SessionListModel model;
    setRows(model, sessions({1, 2, 3}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QList<Session> next = sessions({1, 2, 3, 4});
    next[1].name = QStringLiteral("renamed");
    setRows(model, next);
    QCOMPARE(idsOf(model), (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    QCOMPARE(model.data(model.index(1), SessionListModel::DisplayNameRole).toString(), QStringLiteral("renamed"));
  }
};

QTEST_GUILESS_MAIN(TestSessionListDiff)
#include "tst_session_list_diff.moc"
