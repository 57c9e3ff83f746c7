// A turn's share of a long walk: rows taken until the row cap or the time bound, at least
// one, on the test clock moved by each row's cost.
#include <QTest>

#include "core/utils/turn_budget.h"
#include "test_clock.h"

class TurnBudgetTest : public QObject {
  Q_OBJECT
 private slots:
  void rowsTakenInATurn_data() {
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("budgetMs");
    QTest::addColumn<QList<int>>("rowMs");  // each row's cost on the clock, the last repeated
    QTest::addColumn<int>("taken");
    QTest::newRow("clock standing still: the row cap") << 200 << 8 << QList<int>{0} << 200;
    QTest::newRow("1 ms a row: the time bound") << 200 << 8 << QList<int>{1} << 8;
    QTest::newRow("5 ms a row") << 200 << 8 << QList<int>{5} << 2;
    QTest::newRow("7 then 1 ms") << 200 << 8 << QList<int>{7, 1} << 2;
    QTest::newRow("one slow row goes alone") << 200 << 8 << QList<int>{50} << 1;
    QTest::newRow("the cap first") << 3 << 8 << QList<int>{1} << 3;
    QTest::newRow("a cap of one row") << 1 << 8 << QList<int>{0} << 1;
    QTest::newRow("no time: still the first row") << 200 << 0 << QList<int>{0} << 1;
    QTest::newRow("slow rows after quick ones") << 200 << 8 << QList<int>{0, 0, 0, 20} << 4;
  }
  void rowsTakenInATurn() {
    QFETCH(int, maxRows);
    QFETCH(int, budgetMs);
    QFETCH(QList<int>, rowMs);
    TestClock clock;
    TurnBudget turn(clock, maxRows, budgetMs);
    for (int turnNo = 0; turnNo < 2; ++turnNo) {  // a restarted turn counts afresh
      if (turnNo == 1) {
        clock.setNow(clock.nowMs() + 1000);
        turn.restart();
      }
      int taken = 0;
      while (taken < 10'000 && turn.takeRow()) {
        clock.setNow(clock.nowMs() + rowMs.at(std::min<qsizetype>(taken, rowMs.size() - 1)));
        ++taken;
      }
      QTEST(taken, "taken");
      QCOMPARE(turn.taken(), qsizetype(taken));
      QVERIFY(!turn.takeRow());  // a spent turn stays spent
    }
  }
};

QTEST_GUILESS_MAIN(TurnBudgetTest)
#include "tst_turn_budget.moc"
