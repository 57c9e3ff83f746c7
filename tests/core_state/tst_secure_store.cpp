// The secure-storage port: results reach the caller, failures stay distinct, a step that
// never answers ends at its time limit and its late answer is ignored.
#include <QRegularExpression>
#include <QTest>

#include "core/services/secure_store.h"
#include "core/utils/async.h"
#include "test_clock.h"

namespace {
// Runs `task` detached and stores its result.
void collect(QCoro::Task<SecureResult> &&task, std::optional<SecureResult> &out) {
  runDetached(
      [](QCoro::Task<SecureResult> t, std::optional<SecureResult> *o) -> QCoro::Task<void> {
        *o = co_await std::move(t);
      }(std::move(task), &out),
      QStringLiteral("test"));
}
}  // namespace

class SecureStoreTest : public QObject {
  Q_OBJECT
 private slots:
  void writeReadRemoveRoundTrip() {
    TestClock clock;
    MemorySecureStore store(clock);
    std::optional<SecureResult> r;
    collect(store.write("k", "secret"), r);
    QVERIFY(!r);  // answered on the event loop, like a platform store
    QTRY_VERIFY(r);
    QVERIFY(r->ok());
    r.reset();
    collect(store.read("k"), r);
    QTRY_VERIFY(r);
    QVERIFY(r->ok());
    QCOMPARE(r->value, QStringLiteral("secret"));
    r.reset();
    collect(store.remove("k"), r);
    QTRY_VERIFY(r);
    QVERIFY(r->ok());
    r.reset();
    collect(store.read("k"), r);
    QTRY_VERIFY(r);
    QVERIFY(r->notFound());
    QVERIFY(r->reached());
    QCOMPARE(store.count(MemorySecureStore::Op::Read, "k"), 2);
  }

  void failuresAreDistinct_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("no backend") << int(SecureStatus::NoBackend);
    QTest::newRow("denied") << int(SecureStatus::AccessDenied);
    QTest::newRow("other") << int(SecureStatus::Failed);
  }
  void failuresAreDistinct() {
    QFETCH(int, status);
    TestClock clock;
    MemorySecureStore store(clock);
    store.setImmediate(true);
    store.put("k", "v");
    store.setFailure(MemorySecureStore::Op::Read, SecureStatus(status));
    std::optional<SecureResult> r;
    collect(store.read("k"), r);
    QVERIFY(r);
    QCOMPARE(int(r->status), status);
    QVERIFY(!r->reached());
    QVERIFY(r->value.isEmpty());
  }

  // Without a usable keyring every key fails at every step: one line says so for all of
  // them, for the store's life: no secret service ("no backend"), and a secret service that
  // answers every step with the same failure ("Unknown error", a keyring without its login
  // collection), over many minutes of reads, writes and removals.
  void noKeyringIsSaidOnce_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("no backend") << int(SecureStatus::NoBackend);
    QTest::newRow("keyring fails every step") << int(SecureStatus::Failed);
  }
  void noKeyringIsSaidOnce() {
    QFETCH(int, status);
    TestClock clock;
    MemorySecureStore store(clock);
    store.setImmediate(true);
    store.setFailure(MemorySecureStore::Op::Read, SecureStatus(status));
    store.setFailure(MemorySecureStore::Op::Write, SecureStatus(status));
    store.setFailure(MemorySecureStore::Op::Remove, SecureStatus(status));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^安全存储: 没有可用的密钥环.*本次会话的密钥只保存在内存中$"));
    QTest::failOnWarning(QRegularExpression(".*"));
    QVERIFY(!store.saidUnusable());
    std::optional<SecureResult> r;
    for (int i = 0; i < 10; ++i) {
      collect(store.read(QStringLiteral("key%1").arg(i)), r);
      collect(store.write(QStringLiteral("key%1").arg(i), "v"), r);
      collect(store.remove(QStringLiteral("key%1").arg(i)), r);
      clock.advance(61'000);
    }
    collect(store.read("another"), r);
    QCOMPARE(int(r->status), status);
    QVERIFY(store.saidUnusable());
  }

  // A refusal is the same failure whatever the key: one line for a burst over many keys.
  void refusalsOverManyKeysAreOneBurst() {
    TestClock clock;
    MemorySecureStore store(clock);
    store.setImmediate(true);
    store.setFailure(MemorySecureStore::Op::Read, SecureStatus::AccessDenied);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^安全存储操作失败: key0 access_denied"));
    QTest::failOnWarning(QRegularExpression(".*"));
    std::optional<SecureResult> r;
    for (int i = 0; i < 10; ++i) collect(store.read(QStringLiteral("key%1").arg(i)), r);
    QCOMPARE(r->status, SecureStatus::AccessDenied);
    QVERIFY(!store.saidUnusable());
  }

  void hangingStepTimesOutAndLateAnswerIsIgnored() {
    TestClock clock;
    MemorySecureStore store(clock);
    store.setHang(MemorySecureStore::Op::Write, true);
    std::optional<SecureResult> r;
    collect(store.write("k", "v", 3000), r);
    clock.advance(2999);
    QVERIFY(!r);
    clock.advance(1);
    QVERIFY(r);
    QCOMPARE(r->status, SecureStatus::TimedOut);
    QCOMPARE(store.hangingCount(), 1);
    store.releaseHanging(SecureResult::success());  // the platform answers late
    QCOMPARE(r->status, SecureStatus::TimedOut);
  }

  void answerBeforeLimitWins() {
    TestClock clock;
    MemorySecureStore store(clock);
    store.put("k", "v");
    std::optional<SecureResult> r;
    collect(store.read("k", 3000), r);
    QTRY_VERIFY(r);
    QVERIFY(r->ok());
    clock.advance(5000);
    QVERIFY(r->ok());
  }
};

QTEST_GUILESS_MAIN(SecureStoreTest)
#include "tst_secure_store.moc"
