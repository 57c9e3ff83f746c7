// The queued-write record: its dedupe key, the tolerant reading of the stored form, and the
// compaction to 48 hours and 500 tasks. Pure functions: no window, no clock.
#include <QTest>

#include "core/providers/messages/pending_write_task.h"

namespace {

// Checks queued writes by building them from factories or stored JSON and comparing their keys,
// fields and order in the queue. This fixed time is passed in wherever the code needs the present,
// so ages and fallback times come out the same on every run. The table-driven tests take their
// cases from the `_data` function of the same name; the other two build their own queues or text.
constexpr qint64 kNow = 1'765'000'000'000LL;

// Reads one stored record. `kNow` is what an unreadable creation time falls back to; text that is
// not a JSON object throws.
PendingWriteTask read(const QByteArray &text) { return PendingWriteTask::fromJson(json::parse(text).as_object(), kNow); }

}  // namespace

class PendingWriteTaskTest : public QObject {
  Q_OBJECT

 private slots:
  // A key is the type name followed by the target's parts, joined with bars. What is left out
  // matters as much: the conversation read below is given account 7, yet its key has no account.
  void uniqueKeyNamesTheTarget_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // Conversation and workstation-notice ids are kept as given; account ids trimmed.
    QTest::newRow("conversation read") << PendingWriteTask::markConversationRead(" c1 ", " 7 ", kNow).uniqueKey()
                                       << "markConversationRead| c1 ";
    QTest::newRow("notice read") << PendingWriteTask::markMessageRead(" n1 ", kNow).uniqueKey()
                                 << "markMessageRead| n1 ";
    QTest::newRow("all notices read") << PendingWriteTask::markAllRead(kNow).uniqueKey() << "markAllRead";
    // Deleting trims the notice id, whereas the read key for the same " n1 " keeps its spaces.
    QTest::newRow("notice deleted") << PendingWriteTask::deleteWorkstationNotification(" n1 ", kNow).uniqueKey()
                                    << "deleteWorkstationNotification|n1";
    QTest::newRow("tiktok read") << PendingWriteTask::markTikTokNotificationRead(" n2 ", " 7 ", kNow).uniqueKey()
                                 << "markTikTokNotificationRead|7|n2";
    QTest::newRow("tiktok all, one account")
        << PendingWriteTask::markAllTikTokNotificationsRead(" 7 ", kNow).uniqueKey()
        << "markAllTikTokNotificationsRead|7";
    // A blank account trims to nothing but the bar stays, so this key differs from that of account
    // 7.
    QTest::newRow("tiktok all, no account") << PendingWriteTask::markAllTikTokNotificationsRead("  ", kNow).uniqueKey()
                                            << "markAllTikTokNotificationsRead|";
    QTest::newRow("tiktok deleted") << PendingWriteTask::deleteTikTokNotification("n3", "7", kNow).uniqueKey()
                                    << "deleteTikTokNotification|7|n3";
    // The message text is part of a send's key with its spaces intact, so sends with different
    // text to one conversation have different keys.
    QTest::newRow("stored send")
        << read(R"({"type":"sendMessage","account_id":"7","conversation_id":"c1","content":" hi "})").uniqueKey()
        << "sendMessage|7|c1| hi ";
  }
  void uniqueKeyNamesTheTarget() {
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(key, expected);
  }

  void storedFormIsReadTolerantly_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("key");
    QTest::addColumn<qint64>("createdAtMs");
    QTest::addColumn<qint64>("conversationType");
    // Reading trims the conversation id, unlike the factory, which keeps " c1 " as given. The type
    // "3" and the time arrive as text and become numbers.
    QTest::newRow("numbers as text") << QByteArray(R"({"type":"markConversationRead","conversation_id":" c1 ",
        "account_id":7,"conversation_type":"3","created_at_ms":"1764000000000"})")
                                     << "markConversationRead|c1" << 1764000000000LL << 3LL;
    QTest::newRow("missing time reads as 0") << QByteArray(R"({"type":"markAllRead"})") << "markAllRead" << 0LL << 0LL;
    // A missing time and an unreadable one differ in effect: 0 is far beyond the age limit, so
    // compaction would drop that task, while `kNow` makes this one look new.
    QTest::newRow("unreadable time reads as now")
        << QByteArray(R"({"type":"markAllRead","created_at_ms":"soon","conversation_type":"x"})") << "markAllRead"
        << kNow << 0LL;
    // "12.5" is not cut down to 12; the whole value is rejected and `kNow` is used.
    QTest::newRow("fraction is unreadable") << QByteArray(R"({"type":"markAllRead","created_at_ms":"12.5"})")
                                            << "markAllRead" << kNow << 0LL;
    // The record has no account, conversation or content, so the three parts after the type name
    // are empty.
    QTest::newRow("unknown type is a send") << QByteArray(R"({"type":"recall","created_at_ms":5})") << "sendMessage|||"
                                            << 5LL << 0LL;
    QTest::newRow("missing type is a send") << QByteArray(R"({"message_id":"n1"})") << "sendMessage|||" << 0LL << 0LL;
    QTest::newRow("ids trimmed") << QByteArray(R"({"type":"deleteTikTokNotification","message_id":" n1 ",
        "account_id":" 9 ","created_at_ms":1})")
                                 << "deleteTikTokNotification|9|n1" << 1LL << 0LL;
  }
  void storedFormIsReadTolerantly() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, key);
    QFETCH(qint64, createdAtMs);
    QFETCH(qint64, conversationType);
    const PendingWriteTask t = read(stored);
    QCOMPARE(t.uniqueKey(), key);
    QCOMPARE(t.createdAtMs(), createdAtMs);
    QCOMPARE(t.conversationType(), conversationType);
  }

  // The text is compared byte for byte, so renaming, reordering or leaving out a field fails here.
  // Empty fields are written too.
  void storedFormRoundTripsInKeyOrder() {
    const PendingWriteTask t = PendingWriteTask::markTikTokNotificationRead("n1", "7", kNow);
    const QByteArray text = json::serialize(t.toJson());
    QCOMPARE(text, QByteArray(R"({"type":"markTikTokNotificationRead","conversation_id":"","account_id":"7",)"
                              R"("conversation_short_id":"","conversation_type":0,"content":"","message_id":"n1",)"
                              R"("created_at_ms":1765000000000})"));
    const PendingWriteTask back = read(text);
    QVERIFY(back.sameTask(t));
    QCOMPARE(back.type(), PendingWriteTaskType::markTikTokNotificationRead);
    // Encoding the same task twice gives two entries: `encode` does not remove duplicates.
    QCOMPARE(pending_writes::encode({t, back}), "[" + text + "," + text + "]");
  }

  // The limit is inclusive: 172,800,000 ms is kept and one more is dropped. A negative age is a
  // task dated a minute after `kNow`, and it stays.
  void compactionDropsTasksOlderThan48Hours_data() {
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("kept");
    QTest::newRow("just created") << 0LL << true;
    QTest::newRow("exactly 48 h") << pending_writes::kMaxAgeMs << true;
    QTest::newRow("48 h and 1 ms") << pending_writes::kMaxAgeMs + 1 << false;
    QTest::newRow("from the future") << -60'000LL << true;
  }
  void compactionDropsTasksOlderThan48Hours() {
    QFETCH(qint64, age);
    QFETCH(bool, kept);
    // The second task is always fresh, so the queue never empties and the test shows that only the
    // aged task goes.
    QList<PendingWriteTask> queue{PendingWriteTask::markAllRead(kNow - age),
                                  PendingWriteTask::markMessageRead("fresh", kNow)};
    // `compact` returns true when it removed something, hence the negation.
    QCOMPARE(pending_writes::compact(queue, kNow), !kept);
    QCOMPARE(queue.size(), kept ? 2 : 1);
    QCOMPARE(queue.last().messageId(), QStringLiteral("fresh"));
  }

  void compactionKeepsTheNewest500NewestFirst() {
    // Inserted oldest first, with one old task at the end: the cut orders by time.
    QList<PendingWriteTask> queue;
    // Times run from `kNow` - 1000 for task 0 to `kNow` - 501 for task 499, so higher numbers are
    // newer and none is near the age limit.
    for (int i = 0; i < 500; ++i) queue << PendingWriteTask::markMessageRead(QString::number(i), kNow - 1000 + i);
    QVERIFY(!pending_writes::compact(queue, kNow));
    QCOMPARE(queue.first().messageId(), QStringLiteral("0"));  // 500 keep their order
    // This is task 501 and only 5 seconds old, so it can be dropped for the count but not for its
    // age.
    queue << PendingWriteTask::markMessageRead(QStringLiteral("oldest"), kNow - 5000);
    QVERIFY(pending_writes::compact(queue, kNow));
    QCOMPARE(queue.size(), pending_writes::kMaxTasks);
    // Going over the limit also reorders the queue: 499, the newest, is now first and 0 is last.
    QCOMPARE(queue.first().messageId(), QStringLiteral("499"));
    QCOMPARE(queue.last().messageId(), QStringLiteral("0"));
    for (const PendingWriteTask &t : queue) QVERIFY(t.messageId() != QLatin1String("oldest"));

    // Equal times keep their relative order when cut.
    QList<PendingWriteTask> same;
    // With equal times the sort must be stable: 0 to 500 stay in order and the cut removes 500,
    // leaving 499 last.
    for (int i = 0; i < 501; ++i) same << PendingWriteTask::markMessageRead(QString::number(i), kNow);
    QVERIFY(pending_writes::compact(same, kNow));
    QCOMPARE(same.first().messageId(), QStringLiteral("0"));
    QCOMPARE(same.last().messageId(), QStringLiteral("499"));
  }
};

// No window is opened, so an application object without GUI support is enough.
QTEST_GUILESS_MAIN(PendingWriteTaskTest)
#include "tst_pending_write_task.moc"
