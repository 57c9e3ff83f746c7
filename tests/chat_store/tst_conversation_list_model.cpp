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
#include "list_model_signals.h"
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

using listsignals::BesideTheGeneralWay;
using listsignals::expectTheGeneralWay;
using listsignals::idsOf;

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
    QList<Conversation> list;
    for (int i = 0; i < rows; ++i) list.append(listRow(i));
    BesideTheGeneralWay models(clock, list);
    int fresh = rows;
    for (int round = 0; round < 6; ++round) {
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
      models.apply(next);
      expectTheGeneralWay(models);
      if (QTest::currentTestFailed()) return;
      if (odd.isEmpty()) QCOMPARE(idsOf(models.model).size(), rows);
      list = next;
    }
  }

  // Held rows gone and rows of new keys put in among the others (a list at its bound after a
  // slice: the rows over it let go, the slice's new conversations in), with rows moved and
  // changed besides: the signals, rows and records of the general way; lists that hold a key
  // twice that way (a new key twice, a held row's key on a new record beside the held one)
  // are the general way's too.
  void aListWithRowsGoneAndNewGivesTheSignalsOfTheGeneralWay_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("gone");     // held rows left out, per round
    QTest::addColumn<int>("added");    // rows of new keys put in anywhere, per round
    QTest::addColumn<int>("moved");    // held rows moved, per round
    QTest::addColumn<QString>("odd");  // what else the next list holds
    QTest::addColumn<quint32>("seed");
    QTest::newRow("a list at its bound: a slice's worth gone and new") << 1100 << 240 << 240 << 0 << "" << 11u;
    QTest::newRow("rows gone only") << 300 << 30 << 0 << 0 << "" << 12u;
    QTest::newRow("new rows only, among the held ones") << 300 << 0 << 30 << 0 << "" << 13u;
    QTest::newRow("gone, new and a few moved: single moves") << 400 << 20 << 20 << 12 << "" << 14u;
    QTest::newRow("gone, new and many moved: one layout change") << 2000 << 240 << 240 << 240 << "" << 15u;
    QTest::newRow("every held row gone, new ones in") << 50 << 50 << 30 << 0 << "" << 16u;
    QTest::newRow("a row gone comes back as a new record") << 200 << 10 << 10 << 5 << "back" << 17u;
    QTest::newRow("a new key twice") << 200 << 10 << 10 << 5 << "new twice" << 18u;
    QTest::newRow("a held row's key on a new record beside it") << 200 << 10 << 10 << 5 << "held twice" << 19u;
    QTest::newRow("a held record twice") << 200 << 10 << 10 << 5 << "record twice" << 20u;
  }
  void aListWithRowsGoneAndNewGivesTheSignalsOfTheGeneralWay() {
    QFETCH(int, rows);
    QFETCH(int, gone);
    QFETCH(int, added);
    QFETCH(int, moved);
    QFETCH(QString, odd);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    TestClock clock;
    QList<Conversation> list;
    for (int i = 0; i < rows; ++i) list.append(listRow(i));
    BesideTheGeneralWay models(clock, list);
    int fresh = rows;
    for (int round = 0; round < 6; ++round) {
      QList<Conversation> next = list;
      QList<Conversation> left;
      for (int k = 0; k < gone && !next.isEmpty(); ++k) left.append(next.takeAt(rng.bounded(int(next.size()))));
      for (int k = 0; k < moved && next.size() > 1; ++k) {
        Conversation row = next.takeAt(rng.bounded(int(next.size())));
        next.insert(rng.bounded(int(next.size()) + 1), row);
      }
      for (int k = 0; k < next.size() / 5; ++k) {
        const qsizetype at = rng.bounded(int(next.size()));
        next[at] = next.at(at).copyWith({.unreadCount = round + k % 4});
      }
      for (int k = 0; k < added; ++k) next.insert(rng.bounded(int(next.size()) + 1), listRow(fresh++));
      if (next.isEmpty()) next.append(listRow(fresh++));
      const qsizetype at = rng.bounded(int(next.size()) + 1);
      if (odd == QLatin1String("back") && !left.isEmpty())
        next.insert(at, left.constFirst().copyWith({.userName = QStringLiteral("back %1").arg(round)}));
      else if (odd == QLatin1String("new twice"))
        next.insert(at, listRow(fresh - 1));  // the key of the round's last new row, another record
      else if (odd == QLatin1String("held twice")) {
        // A held record kept as it is, and a new record of its key.
        qsizetype kept = at % next.size();
        const auto held = [&](const Conversation &c) {
          return std::any_of(list.cbegin(), list.cend(), [&c](const Conversation &h) { return h.isSameInstance(c); });
        };
        while (!held(next.at(kept))) kept = (kept + 1) % next.size();
        next.insert(at, next.at(kept).copyWith({.unreadCount = 7}));
      }
      else if (odd == QLatin1String("record twice") && !next.isEmpty())
        next.insert(at, next.at(at % next.size()));
      models.apply(next);
      expectTheGeneralWay(models);
      if (QTest::currentTestFailed()) return;
      list = next;
    }
  }
};

QTEST_GUILESS_MAIN(ConversationListModelTest)
#include "tst_conversation_list_model.moc"
