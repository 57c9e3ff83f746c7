// One workstation per user session: the first start holds the lock and listens; a second
// start hands "activate" over and the first brings its window forward; with nobody
// listening the second start gives up after 20 attempts 100 ms apart (2 s on the clock).
#include <QLocalServer>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include "main/single_instance.h"
#include "test_clock.h"

class SingleInstanceTest : public QObject {
  Q_OBJECT
 private slots:
  void secondStartActivatesTheFirst() {
    const QString name = "ravovod-test-" + QUuid::createUuid().toString(QUuid::Id128);
    TestClock clock;
    SingleInstance first(name, &clock);
    QVERIFY(first.acquire());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    SingleInstance second(name, &clock);
    QVERIFY(!second.acquire());
    QSignalSpy finished(&second, &SingleInstance::handOverFinished);
    second.handOver();
    QTRY_COMPARE(activated.count(), 1);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(second.attemptsMade(), 1);
  }

  void theLockGoesWithTheFirstInstance() {
    const QString name = "ravovod-test-" + QUuid::createUuid().toString(QUuid::Id128);
    TestClock clock;
    {
      SingleInstance first(name, &clock);
      QVERIFY(first.acquire());
    }
    SingleInstance next(name, &clock);
    QVERIFY(next.acquire());  // the first ended: the next start is the first instance now
  }

  void nobodyListeningGivesUpAfterTwentyAttempts() {
    const QString name = "ravovod-test-" + QUuid::createUuid().toString(QUuid::Id128);
    TestClock clock;
    SingleInstance second(name, &clock);
    QSignalSpy finished(&second, &SingleInstance::handOverFinished);
    second.handOver();
    for (int i = 1; i < SingleInstance::kAttempts; ++i) {
      QTRY_COMPARE(second.attemptsMade(), i);
      QTRY_COMPARE(clock.activeTimerCount(), 1);
      clock.advance(SingleInstance::kAttemptGapMs);
    }
    QTRY_COMPARE(second.attemptsMade(), SingleInstance::kAttempts);
    QTRY_COMPARE(clock.activeTimerCount(), 1);
    clock.advance(SingleInstance::kAttemptGapMs - 1);
    QCOMPARE(finished.count(), 0);
    clock.advance(1);  // the wait follows the last attempt too: 2 s in all
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
  }

  void defaultNameIsPerUserAndSession() {
    qputenv("DISPLAY", ":7");
    qunsetenv("WAYLAND_DISPLAY");
    const QString a = SingleInstance::defaultName();
    qputenv("DISPLAY", ":8");
    const QString b = SingleInstance::defaultName();
    QVERIFY(a.startsWith("ravovod-workstation-"));
    QVERIFY(a != b);
    QVERIFY(!a.contains(':'));
  }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
