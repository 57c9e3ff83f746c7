// The conversation list model applies a list of the rows it holds in another order (rows
// moved to the top as new records, as a realtime slice leaves the list) without indexing
// every key: the signals it sends, in order, and the rows it ends with equal those of the
// general way (a model of the same rows that knows no record identities), for moves few
// enough to be single moves, many enough for one layout change, and lists that are no such
// order (a key twice, a new key, a record twice); a view that follows the signals ends with
// the rows as they are.
#include <QRandomGenerator>
#include <QTest>

#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_list_model.h"
#include "test_clock.h"

namespace {

Conversation listRow(int n) {
  ConversationFields f;
  f.id = QStringLiteral("0:1:%1:42").arg(n);
  f.accountId = QStringLiteral("1");
  f.userId = QString::number(n);
  f.userName = QStringLiteral("peer %1").arg(n);
  f.unreadCount = n % 3;
  return Conversation(std::move(f));
}

// The general way: the same model with no record identity to match rows by.
class GeneralWayModel : public ConversationListModel {
 public:
  using ConversationListModel::ConversationListModel;

 protected:
  bool sameRecord(const Conversation &, const Conversation &) const override { return false; }
  const void *recordIdentity(const Conversation &) const override { return nullptr; }
};

QString idAt(const QAbstractItemModel &m, int row) {
  return m.data(m.index(row, 0), ConversationListModel::ConversationIdRole).toString();
}

QStringList idsOf(const QAbstractItemModel &m) {
  QStringList ids;
  for (int r = 0; r < m.rowCount(); ++r) ids << idAt(m, r);
  return ids;
}

// Every signal a view acts on, with its rows, in order; and the ids a view holds, read when a
// row comes in or is announced changed and moved along with the moves (as a list view's rows).
struct SignalLog {
  QStringList lines;
  QStringList shown;
  explicit SignalLog(QAbstractItemModel &m) : shown(idsOf(m)) {
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, &m, [this, &m](const QModelIndex &, int a, int b) {
      for (int r = a; r <= b; ++r) shown.insert(r, idAt(m, r));
      lines << QStringLiteral("insert %1-%2").arg(a).arg(b);
    });
    QObject::connect(&m, &QAbstractItemModel::rowsRemoved, &m, [this](const QModelIndex &, int a, int b) {
      shown.remove(a, b - a + 1);
      lines << QStringLiteral("remove %1-%2").arg(a).arg(b);
    });
    QObject::connect(&m, &QAbstractItemModel::rowsMoved, &m,
                     [this](const QModelIndex &, int a, int b, const QModelIndex &, int to) {
                       const QStringList moving = shown.mid(a, b - a + 1);
                       shown.remove(a, b - a + 1);
                       const int at = to > a ? to - int(moving.size()) : to;
                       for (int k = 0; k < moving.size(); ++k) shown.insert(at + k, moving.at(k));
                       lines << QStringLiteral("move %1-%2 to %3").arg(a).arg(b).arg(to);
                     });
    QObject::connect(&m, &QAbstractItemModel::dataChanged, &m, [this, &m](const QModelIndex &a, const QModelIndex &b) {
      for (int r = a.row(); r <= b.row(); ++r) shown[r] = idAt(m, r);
      lines << QStringLiteral("change %1-%2").arg(a.row()).arg(b.row());
    });
    QObject::connect(&m, &QAbstractItemModel::layoutChanged, &m, [this, &m] {
      shown = idsOf(m);
      lines << QStringLiteral("layout");
    });
    QObject::connect(&m, &QAbstractItemModel::modelReset, &m, [this, &m] {
      shown = idsOf(m);
      lines << QStringLiteral("reset");
    });
  }
};

}  // namespace

class ConversationListModelTest : public QObject {
  Q_OBJECT
 private slots:
  void aReorderedListGivesTheSignalsOfTheGeneralWay_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("moved");  // rows taken out and put at the top or anywhere, per round
    QTest::addColumn<QString>("odd");  // what else the next list holds
    QTest::addColumn<quint32>("seed");
    QTest::newRow("two rows swapped") << 2 << 1 << "" << 1u;
    QTest::newRow("a few rows moved: single moves") << 300 << 12 << "" << 2u;
    QTest::newRow("a slice's rows to the top: one layout change") << 2000 << 240 << "" << 3u;
    QTest::newRow("all rows shuffled") << 120 << 120 << "" << 4u;
    QTest::newRow("a key twice") << 200 << 20 << "key twice" << 5u;
    QTest::newRow("a record twice") << 200 << 20 << "record twice" << 6u;
    QTest::newRow("a new key in place of a held one") << 200 << 20 << "new key" << 7u;
  }
  void aReorderedListGivesTheSignalsOfTheGeneralWay() {
    QFETCH(int, rows);
    QFETCH(int, moved);
    QFETCH(QString, odd);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    TestClock clock;
    ConversationListModel model(clock);
    GeneralWayModel general(clock);
    QList<Conversation> list;
    for (int i = 0; i < rows; ++i) list.append(listRow(i));
    auto apply = [&](const QList<Conversation> &next) {
      model.schedule(next);
      general.schedule(next);
      model.flush();
      general.flush();
    };
    apply(list);
    SignalLog seen(model), expected(general);
    int fresh = rows;
    for (int round = 0; round < 6; ++round) {
      seen.lines.clear();
      expected.lines.clear();
      QList<Conversation> next = list;
      for (int k = 0; k < moved; ++k) {
        const qsizetype from = rng.bounded(int(next.size()));
        Conversation row = next.takeAt(from);
        if (rng.bounded(3)) row = row.copyWith({.userName = QStringLiteral("renamed %1").arg(round)});
        next.insert(rng.bounded(2) ? 0 : rng.bounded(int(next.size()) + 1), row);
      }
      const qsizetype at = rng.bounded(int(next.size()));
      if (odd == QLatin1String("key twice"))
        next[at] = next.at((at + 1) % next.size()).copyWith({.unreadCount = 9});
      else if (odd == QLatin1String("record twice"))
        next[at] = next.at((at + 1) % next.size());
      else if (odd == QLatin1String("new key"))
        next[at] = listRow(fresh++);
      apply(next);
      QCOMPARE(seen.lines, expected.lines);
      QCOMPARE(idsOf(model), idsOf(general));
      QCOMPARE(seen.shown, idsOf(model));  // the moves lead a view to the rows as they are
      QCOMPARE(model.unreadTotal(), general.unreadTotal());
      // The rows shown are those of the list, record by record.
      for (int r = 0; r < model.count(); ++r) QVERIFY(model.at(r).isSameInstance(general.at(r)));
      if (odd.isEmpty()) QCOMPARE(idsOf(model).size(), rows);
      list = next;
    }
  }
};

QTEST_GUILESS_MAIN(ConversationListModelTest)
#include "tst_conversation_list_model.moc"
