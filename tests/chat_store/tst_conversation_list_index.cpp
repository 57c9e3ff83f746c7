// Where a conversation list's rows are (ConversationListIndex): every answer equals a walk
// over the list as it is now, through lists made again with the same rows (new records of the
// same ids and peers, which the index takes over without building its maps again), lists
// whose rows moved or changed their id or peer, edits told to the index (a row replaced, one
// of another peer or none among them, a row appended, the rows reordered in place, rows taken
// out by place or by id) and edits it was not told of; and a list of the same records as
// another list taking that list's maps.
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <numeric>

#include "core/providers/messages/conversation_access.h"
#include "core/providers/messages/conversation_list_index.h"

namespace {

Conversation row(const QString &id, const QString &peer, const QString &name = QStringLiteral("name")) {
  ConversationFields f;
  f.id = id;
  f.accountId = QStringLiteral("1");
  f.userId = peer;
  f.userName = name;
  return Conversation(std::move(f));
}

qsizetype walkRowOf(const QList<Conversation> &list, const QString &id) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (conv::id(list.at(i)) == id) return i;
  return -1;
}

QList<qsizetype> walkRowsOfPeer(const QList<Conversation> &list, const QString &uid) {
  QList<qsizetype> rows;
  for (qsizetype i = 0; i < list.size(); ++i)
    if (conv::userId(list.at(i)).trimmed() == uid) rows.append(i);
  return rows;
}

}  // namespace

class ConversationListIndexTest : public QObject {
  Q_OBJECT
 private slots:
  void answersAsAWalkOverTheListAsItIs_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("ids");    // distinct ids the rows draw from (fewer than rows: repeats)
    QTest::addColumn<int>("peers");  // distinct peers, some with spaces around
    QTest::addColumn<quint32>("seed");
    QTest::newRow("one row") << 1 << 1 << 1 << 1u;
    QTest::newRow("ids and peers of their own") << 40 << 400 << 400 << 2u;
    QTest::newRow("repeated ids") << 60 << 20 << 30 << 3u;
    QTest::newRow("a peer with many rows") << 50 << 500 << 3 << 4u;
    QTest::newRow("a long list") << 2000 << 100000 << 2000 << 5u;
  }
  void answersAsAWalkOverTheListAsItIs() {
    QFETCH(int, rows);
    QFETCH(int, ids);
    QFETCH(int, peers);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    auto anyId = [&] { return QStringLiteral("c%1").arg(rng.bounded(ids)); };
    auto anyPeer = [&] {
      const quint32 p = rng.bounded(peers + 1);
      if (p == quint32(peers)) return QString();
      return p % 7 == 0 ? QStringLiteral(" u%1 ").arg(p) : QStringLiteral("u%1").arg(p);
    };
    QList<Conversation> list;
    for (int i = 0; i < rows; ++i) list.append(row(anyId(), anyPeer()));
    ConversationListIndex index;
    auto check = [&](const char *after) {
      for (int q = 0; q < 12; ++q) {
        const QString id = q % 3 == 0 ? anyId() : conv::id(list.at(rng.bounded(int(list.size()))));
        QVERIFY2(index.rowOf(list, id) == walkRowOf(list, id), after);
        const QString uid = q % 3 == 0 ? QStringLiteral("u%1").arg(rng.bounded(peers))
                                       : conv::userId(list.at(rng.bounded(int(list.size())))).trimmed();
        // Rows without a peer are no peer's rows: nobody asks for the empty uid.
        if (!uid.isEmpty()) QVERIFY2(index.rowsOfPeer(list, uid) == walkRowsOfPeer(list, uid), after);
      }
    };
    check("the first list");
    for (int round = 0; round < 300; ++round) {
      const qsizetype at = rng.bounded(int(list.size()));
      switch (rng.bounded(10)) {
        case 0: {  // made again: new records of the same ids and peers, some of them renamed
          QList<Conversation> again;
          for (const Conversation &c : std::as_const(list))
            again.append(rng.bounded(3) == 0 ? row(conv::id(c), conv::userId(c), QStringLiteral("renamed")) : c);
          list = again;
          check("a list made again with the same rows");
          break;
        }
        case 1: {  // made again with a row moved to the top (a new message)
          QList<Conversation> again = list;
          again.move(at, 0);
          list = again;
          check("a list made again with a row moved");
          break;
        }
        case 2: {  // made again with one row under another id, or another peer
          QList<Conversation> again = list;
          again[at] = rng.bounded(2) ? row(anyId(), conv::userId(list.at(at))) : row(conv::id(list.at(at)), anyPeer());
          list = again;
          check("a list made again with a row's id or peer changed");
          break;
        }
        case 3: {  // the peer only spaced differently: the same trimmed peer
          QList<Conversation> again = list;
          again[at] = row(conv::id(list.at(at)), QLatin1Char(' ') + conv::userId(list.at(at)).trimmed());
          list = again;
          check("a list made again with a peer spaced differently");
          break;
        }
        case 4:  // told: a row replaced
          index.replaceRow(list, at,
                           rng.bounded(2) ? row(conv::id(list.at(at)), conv::userId(list.at(at)), QStringLiteral("x"))
                                          : row(anyId(), anyPeer()));
          check("a row replaced through the index");
          break;
        case 8: {  // told: a row replaced by one of the same id under another peer, or none (a summary)
          const QString peer = rng.bounded(3) == 0 ? QString() : anyPeer();
          index.replaceRow(list, at, row(conv::id(list.at(at)), peer));
          check("a row given another peer through the index");
          break;
        }
        case 9: {  // told: the rows put in another order in place
          QList<Conversation> expected = list;
          QList<qsizetype> order(list.size());
          std::iota(order.begin(), order.end(), qsizetype(0));
          const qsizetype to = rng.bounded(3) == 0 ? 0 : rng.bounded(int(list.size()));
          if (rng.bounded(3)) {  // one row to the top (its conversation had news) or to its place
            order.move(at, to);
            expected.move(at, to);
            index.reorderRows(list, order);
          } else {  // sorted; rows of one peer keep their order
            const auto before = [](const Conversation &a, const Conversation &b) {
              return conv::userId(a).trimmed() < conv::userId(b).trimmed();
            };
            std::stable_sort(expected.begin(), expected.end(), before);
            index.sortRows(list, before);
          }
          for (qsizetype i = 0; i < list.size(); ++i)
            QVERIFY2(list.at(i).isSameInstance(expected.at(i)), "the rows in the order asked for");
          check("the rows reordered through the index");
          break;
        }
        case 5: {  // told: rows taken out in place, by their places or by their ids
          if (list.size() < 2) break;
          QSet<QString> held;
          for (const Conversation &c : std::as_const(list)) held.insert(conv::id(c));
          const bool idsOnce = held.size() == list.size();
          const quint64 built = index.builds();
          QList<Conversation> expected, expectedTaken, taken;
          // Half the time the rows taken out are asked for, in list order.
          QList<Conversation> *const takenOut = rng.bounded(2) ? &taken : nullptr;
          const int count = 1 + int(rng.bounded(quint32(std::max<qsizetype>(1, list.size() / 20))));
          if (rng.bounded(2)) {
            QList<qsizetype> places;
            for (qsizetype i = 0; i < list.size(); ++i)
              if (qsizetype(places.size()) < count && rng.bounded(quint32(list.size())) < quint32(2 * count)) {
                places.append(i);
                expectedTaken.append(list.at(i));
              } else {
                expected.append(list.at(i));
              }
            index.removeRows(list, places, takenOut);
          } else {
            // Ids held once or on several rows, and one no row holds.
            QSet<QString> ids{QStringLiteral("none")};
            for (int k = 0; k < count; ++k) ids.insert(conv::id(list.at(rng.bounded(int(list.size())))));
            for (const Conversation &c : std::as_const(list))
              (ids.contains(conv::id(c)) ? expectedTaken : expected).append(c);
            if (expected.isEmpty()) break;
            index.removeRowsWithIds(list, ids, takenOut);
          }
          QCOMPARE(list.size(), expected.size());
          for (qsizetype i = 0; i < list.size(); ++i)
            QVERIFY2(list.at(i).isSameInstance(expected.at(i)), "the other rows in their order");
          if (takenOut) {
            QCOMPARE(taken.size(), expectedTaken.size());
            for (qsizetype i = 0; i < taken.size(); ++i)
              QVERIFY2(taken.at(i).isSameInstance(expectedTaken.at(i)), "the rows taken out, in their order");
          }
          check("rows taken out through the index");
          // With every id on one row the maps followed the removal: not built again.
          if (idsOnce) QCOMPARE(index.builds(), built);
          break;
        }
        case 6:  // not told: sorted in place
          std::sort(list.begin(), list.end(),
                    [](const Conversation &a, const Conversation &b) { return conv::id(a) < conv::id(b); });
          check("a sort in place");
          break;
        case 7:  // a shorter or longer list
          if (list.size() > 1 && rng.bounded(2))
            list.removeAt(at);
          else
            list.insert(at, row(anyId(), anyPeer()));
          check("a row taken out or put in");
      }
      if (QTest::currentTestFailed()) return;
    }
  }

  // The visible list made from an account's full list with every row kept holds that list's
  // records place by place: its index takes the account index's maps instead of building
  // its own. Any other list is refused (the index left as it was, building its maps when
  // asked). Once shared, edits told to either index leave the other's answers those of a
  // walk over its own list, and neither is built again for the other's edits.
  void aListOfTheSameRowsTakesTheMapsOfAnother_data() {
    QTest::addColumn<QString>("made");
    QTest::addColumn<bool>("shared");
    QTest::newRow("every row kept") << QStringLiteral("same") << true;
    QTest::newRow("one row filtered out") << QStringLiteral("filtered") << false;
    QTest::newRow("a row an equal record of its own") << QStringLiteral("copy") << false;
    QTest::newRow("two rows swapped") << QStringLiteral("swapped") << false;
    QTest::newRow("a row more") << QStringLiteral("longer") << false;
    QTest::newRow("the full list edited behind its index") << QStringLiteral("stale") << false;
    QTest::newRow("the full list indexed after its last edit") << QStringLiteral("stale, then asked") << true;
  }
  void aListOfTheSameRowsTakesTheMapsOfAnother() {
    QFETCH(QString, made);
    QFETCH(bool, shared);
    QRandomGenerator rng(11);
    auto anyPeer = [&] { return QStringLiteral("u%1").arg(rng.bounded(300)); };
    QList<Conversation> full;
    for (int i = 0; i < 400; ++i) full.append(row(QStringLiteral("c%1").arg(i), i % 9 == 0 ? QString() : anyPeer()));
    ConversationListIndex fullIndex;
    QCOMPARE(fullIndex.rowOf(full, QStringLiteral("c0")), 0);
    if (made.startsWith(QLatin1String("stale"))) {
      full[5] = row(QStringLiteral("c5"), QStringLiteral("moved"));  // not told: the index no longer holds for it
      if (made.endsWith(QLatin1String("asked"))) QCOMPARE(fullIndex.rowOf(full, QStringLiteral("c5")), 5);
    }
    QList<Conversation> visible;
    for (const Conversation &c : std::as_const(full)) visible.append(c);  // other storage, the same records
    if (made == QLatin1String("filtered")) visible.removeAt(200);
    if (made == QLatin1String("copy")) visible[17] = row(conv::id(full.at(17)), conv::userId(full.at(17)));
    if (made == QLatin1String("swapped")) visible.swapItemsAt(3, 4);
    if (made == QLatin1String("longer")) visible.append(row(QStringLiteral("c-extra"), anyPeer()));
    ConversationListIndex visibleIndex;
    QCOMPARE(visibleIndex.shareFrom(fullIndex, full, visible), shared);
    QCOMPARE(visibleIndex.builds(), quint64(0));
    // Every id and peer the lists can hold, or a random few of them.
    auto check = [&](const char *after, bool every = false) {
      for (int q = 0; q < (every ? 600 : 40); ++q) {
        const QString id = QStringLiteral("c%1").arg(every ? q : int(rng.bounded(560)));
        const QString uid = every ? QStringLiteral("u%1").arg(q % 300) : anyPeer();
        QVERIFY2(visibleIndex.rowOf(visible, id) == walkRowOf(visible, id), after);
        QVERIFY2(visibleIndex.rowsOfPeer(visible, uid) == walkRowsOfPeer(visible, uid), after);
        QVERIFY2(fullIndex.rowOf(full, id) == walkRowOf(full, id), after);
        QVERIFY2(fullIndex.rowsOfPeer(full, uid) == walkRowsOfPeer(full, uid), after);
      }
      for (const QString &uid : {QStringLiteral("moved"), QStringLiteral("new peer")}) {
        QVERIFY2(visibleIndex.rowsOfPeer(visible, uid) == walkRowsOfPeer(visible, uid), after);
        QVERIFY2(fullIndex.rowsOfPeer(full, uid) == walkRowsOfPeer(full, uid), after);
      }
    };
    check("the lists as made", true);
    // Shared maps: the visible list's answers came without a build of its own.
    if (shared) QCOMPARE(visibleIndex.builds(), quint64(0));
    const quint64 fullBuilds = fullIndex.builds();
    const quint64 visibleBuilds = visibleIndex.builds();
    for (int round = 0; round < 60; ++round) {
      const bool onFull = rng.bounded(2);
      QList<Conversation> &list = onFull ? full : visible;
      ConversationListIndex &index = onFull ? fullIndex : visibleIndex;
      const qsizetype at = rng.bounded(int(list.size()));
      switch (rng.bounded(4)) {
        case 0:  // another id and peer in place
          index.replaceRow(list, at, row(QStringLiteral("c%1").arg(400 + round), QStringLiteral("new peer")));
          break;
        case 1:
          index.appendRow(list, row(QStringLiteral("c%1").arg(500 + round), anyPeer()));
          break;
        case 2: {
          QList<qsizetype> order(list.size());
          std::iota(order.begin(), order.end(), qsizetype(0));
          order.move(at, 0);
          index.reorderRows(list, order);
          break;
        }
        default:
          index.removeRows(list, {at});
      }
      check(onFull ? "an edit of the full list through its index" : "an edit of the visible list through its index",
            round % 10 == 9);
      if (QTest::currentTestFailed()) return;
    }
    // Told edits keep each index in step with its own list: none was built again.
    QCOMPARE(fullIndex.builds(), fullBuilds);
    QCOMPARE(visibleIndex.builds(), visibleBuilds);
  }
};

QTEST_GUILESS_MAIN(ConversationListIndexTest)
#include "tst_conversation_list_index.moc"
