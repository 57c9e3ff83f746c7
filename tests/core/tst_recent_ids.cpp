// The realtime channel's memory of the last frame ids (RecentIds) against the plain model it
// replaced: a set of the ids and their order, the oldest dropped once full.
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <deque>

#include "core/utils/recent_ids.h"

namespace {

// The set and order the channel kept before.
struct Model {
  int capacity;
  QSet<QString> set;
  std::deque<QString> order;
  bool remember(const QString &id) {
    if (set.contains(id)) return true;
    set.insert(id);
    order.push_back(id);
    while (int(order.size()) > capacity) {
      set.remove(order.front());
      order.pop_front();
    }
    return false;
  }
};

}  // namespace

class RecentIdsTest : public QObject {
  Q_OBJECT
 private slots:
  void agreesWithTheSetOverRandomIds_data() {
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("distinct");  // how many different ids the sequence draws from
    QTest::addColumn<int>("longEvery");  // every n-th id longer than a slot (0: none)
    QTest::addColumn<int>("clearEvery");  // clear every n steps (0: never)
    // Small capacities make a table of 16 positions: long probe runs that wrap around its
    // end, so that removing the oldest moves entries back across the wrap.
    QTest::newRow("one id") << 1 << 4 << 0 << 0;
    QTest::newRow("three, many repeats") << 3 << 6 << 0 << 0;
    QTest::newRow("seven, a full small table") << 7 << 12 << 3 << 0;
    QTest::newRow("eight, wider draw") << 8 << 40 << 0 << 0;
    QTest::newRow("hundred, mostly new") << 100 << 5000 << 7 << 0;
    QTest::newRow("hundred, mostly repeats") << 100 << 130 << 5 << 0;
    QTest::newRow("cleared now and then") << 10 << 30 << 4 << 97;
    QTest::newRow("the channel's size") << 10'000 << 30'000 << 50 << 0;
  }
  void agreesWithTheSetOverRandomIds() {
    QFETCH(int, capacity);
    QFETCH(int, distinct);
    QFETCH(int, longEvery);
    QFETCH(int, clearEvery);
    QRandomGenerator random(quint32(capacity * 7919 + distinct));
    RecentIds ids(capacity);
    Model model{capacity, {}, {}};
    const int steps = std::max(4'000, capacity * 5);
    for (int step = 0; step < steps; ++step) {
      if (clearEvery > 0 && step % clearEvery == clearEvery - 1) {
        ids.clear();
        model.set.clear();
        model.order.clear();
      }
      const int n = int(random.bounded(distinct));
      QString id = QString::number(n);
      if (longEvery > 0 && n % longEvery == 0)
        // Longer than a slot and alike in what a slot holds: the rest of the text tells them apart.
        id = QString(RecentIds::kInlineUnits, u'x') + id;
      if (n % 11 == 0) id.prepend(QStringLiteral("伊"));  // outside Latin-1
      const bool expected = model.remember(id);
      QCOMPARE(ids.remember(id), expected);
      QCOMPARE(ids.size(), int(model.order.size()));
    }
    // Every id of the draw is known to both alike, and asking changes nothing.
    for (int n = 0; n < std::min(distinct, 2'000); ++n)
      for (const QString &id : {QString::number(n), QString(RecentIds::kInlineUnits, u'x') + QString::number(n),
                                QStringLiteral("伊") + QString::number(n)})
        QCOMPARE(ids.contains(id), model.set.contains(id));
    QCOMPARE(ids.size(), int(model.order.size()));
  }

  void emptyAndSlotLengthIdsAreIdsLikeAnyOther() {
    RecentIds ids(2);
    const QString slotLong(RecentIds::kInlineUnits, u'a');
    const QString oneMore = slotLong + QLatin1Char('a');
    QVERIFY(!ids.remember(u""));
    QVERIFY(ids.remember(u""));
    QVERIFY(!ids.remember(slotLong));
    QVERIFY(!ids.contains(oneMore));  // the same slot text, one unit longer
    QVERIFY(!ids.remember(oneMore));  // the empty id goes
    QVERIFY(!ids.contains(u""));
    QVERIFY(ids.contains(slotLong) && ids.contains(oneMore));
    QVERIFY(!ids.contains(slotLong.left(RecentIds::kInlineUnits - 1)));
  }
};

QTEST_GUILESS_MAIN(RecentIdsTest)
#include "tst_recent_ids.moc"
