// The stored form of the kept sends: each operator's group read apart, odd texts read as
// nothing, the last version's form taken over, and the groups of no known operator dropped
// once older than a week (and never a known operator's).
#include <QRegularExpression>
#include <QTest>

#include "core/providers/messages/kept_sends.h"

namespace {

// Every decode and expiry call gets this fixed time, so expected texts can embed it and no case
// depends on the wall clock.
constexpr qint64 kNow = 1'800'000'000'000;

// "owner:sends@stored_at" per group, "-" for an unknown owner, joined by " ".
QString summaryOf(const QList<kept_sends::Group> &groups) {
  // Groups are written in list order, so comparing the text also checks their order. No groups
  // give an empty text, which is what the rows expecting nothing compare with. Only the number of
  // sends appears, not their ids.
  QStringList parts;
  for (const kept_sends::Group &g : groups)
    parts << QStringLiteral("%1:%2@%3")
                 .arg(g.owner.isEmpty() ? QStringLiteral("-") : g.owner)
                 .arg(g.sends.size())
                 .arg(g.storedAtMs);
  return parts.join(QLatin1Char(' '));
}

// Builds a group directly, without decode, so the take and expiry tests don't depend on the
// reading of JSON.
kept_sends::Group groupOf(const QString &owner, qint64 storedAtMs, std::initializer_list<const char *> ids) {
  kept_sends::Group g{owner, storedAtMs, {}};
  for (const char *id : ids) g.sends.push_back(json::object{{"id", id}, {"content", "text"}});
  return g;
}

}  // namespace

class KeptSendsTest : public QObject {
  Q_OBJECT

 private slots:
  void readsEachOperatorsGroup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("nothing stored") << QString() << QString();
    QTest::addRow("not JSON") << QStringLiteral("{groups:") << QString();
    // A bare array is what decodeLegacy reads. decode wants an object with a "groups" list and
    // yields nothing here instead of guessing an owner.
    QTest::addRow("the last version's list given as the current form")
        << QStringLiteral(R"([{"id":"a","content":"x"}])") << QString();
    QTest::addRow("groups not a list") << QStringLiteral(R"({"groups":{"owner":"10001"}})") << QString();
    QTest::addRow("two operators")
        << QStringLiteral(
               R"({"groups":[{"owner":"10001","stored_at_ms":1700000000000,"sends":[{"id":"a"},{"id":"b"}]},)"
               R"({"owner":"10002","stored_at_ms":1700000000001,"sends":[{"id":"c"}]}]})")
        << QStringLiteral("10001:2@1700000000000 10002:1@1700000000001");
    // The owner comes as a JSON number and the time as a string. Both must read the same as in
    // their usual types.
    QTest::addRow("owner as a number, blanks around")
        << QStringLiteral(R"({"groups":[{"owner":10001,"stored_at_ms":"1700000000000","sends":[{"id":"a"}]}]})")
        << QStringLiteral("10001:1@1700000000000");
    // A group without an owner is still kept, and a missing time becomes kNow, so its age counts
    // from this reading.
    QTest::addRow("time missing reads as now")
        << QStringLiteral(R"({"groups":[{"owner":"","sends":[{"id":"a"}]}]})") << QStringLiteral("-:1@%1").arg(kNow);
    // kNow + 5 is cut back to kNow. This row also leaves the owner key out, which reads like an
    // empty owner.
    QTest::addRow("time ahead of the clock reads as now")
        << QStringLiteral(R"({"groups":[{"stored_at_ms":%1,"sends":[{"id":"a"}]}]})").arg(kNow + 5)
        << QStringLiteral("-:1@%1").arg(kNow);
    // Of the first group's four entries only {"id":"b"} is an object, hence one send. The group
    // with an empty list, the bare 7 and the group without "sends" all vanish.
    QTest::addRow("sends that are not objects, and empty groups, left out")
        << QStringLiteral(R"({"groups":[{"owner":"10001","stored_at_ms":5,"sends":["a",3,null,{"id":"b"}]},)"
                          R"({"owner":"10002","stored_at_ms":5,"sends":[]},7,{"owner":"10003","stored_at_ms":5}]})")
        << QStringLiteral("10001:1@5");
    // The sends are joined by id: "a" and then "a", "b" give two. The merged group takes the
    // earlier of the times 9 and 4.
    QTest::addRow("one operator twice is one group, a send once")
        << QStringLiteral(R"({"groups":[{"owner":"10001","stored_at_ms":9,"sends":[{"id":"a"}]},)"
                          R"({"owner":"10001","stored_at_ms":4,"sends":[{"id":"a"},{"id":"b"}]}]})")
        << QStringLiteral("10001:2@4");
    // The blank owner is trimmed to empty, yet the two groups are not merged and both keep their
    // "a": two unknown owners need not be the same operator.
    QTest::addRow("groups of no known operator stay apart")
        << QStringLiteral(R"({"groups":[{"owner":"","stored_at_ms":4,"sends":[{"id":"a"}]},)"
                          R"({"owner":" ","stored_at_ms":6,"sends":[{"id":"a"}]}]})")
        << QStringLiteral("-:1@4 -:1@6");
  }
  void readsEachOperatorsGroup() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // A time filled in here is written out by encode as a plain number, so the second reading must
    // give the same text.
    const QList<kept_sends::Group> groups = kept_sends::decode(text, kNow);
    QCOMPARE(summaryOf(groups), expected);
    // What is written reads back the same.
    QCOMPARE(summaryOf(kept_sends::decode(kept_sends::encode(groups), kNow)), expected);
  }

  // The older form is two separate texts, a list and an owner, with no time, so each group read
  // from it is dated kNow.
  void readsTheLastVersionsForm_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("expected");
    QTest::addRow("with its operator") << QStringLiteral(R"([{"id":"a"},{"id":"b"}])") << QStringLiteral(" 10001 ")
                                       << QStringLiteral("10001:2@%1").arg(kNow);
    // Sends without an operator are kept as an unknown owner's group rather than lost.
    QTest::addRow("without an operator") << QStringLiteral(R"([{"id":"a"}])") << QString()
                                         << QStringLiteral("-:1@%1").arg(kNow);
    // An owner alone makes no group, since there are no sends to keep.
    QTest::addRow("an operator and no list") << QString() << QStringLiteral("10001") << QString();
    QTest::addRow("not a list") << QStringLiteral(R"({"id":"a"})") << QStringLiteral("10001") << QString();
  }
  void readsTheLastVersionsForm() {
    QFETCH(QString, list);
    QFETCH(QString, owner);
    QFETCH(QString, expected);
    QCOMPARE(summaryOf(kept_sends::decodeLegacy(list, owner, kNow)), expected);
  }

  // take both returns the sends of the owner's group and removes that group from the list passed
  // in.
  void takesOneOperatorsGroupOnly() {
    QList<kept_sends::Group> groups{groupOf("10001", 1, {"a"}), groupOf("10002", 2, {"b", "c"}), groupOf("", 3, {"d"})};
    // The list does hold a group with an empty owner, but asking with an empty owner must not
    // match it. The summary below shows it still there.
    QCOMPARE(kept_sends::take(groups, QString()).size(), size_t(0));  // nobody takes the unknown's
    QCOMPARE(kept_sends::take(groups, QStringLiteral("10002")).size(), size_t(2));
    QCOMPARE(summaryOf(groups), QStringLiteral("10001:1@1 -:1@3"));
    // A second take finds nothing, so the same sends are not handed out twice.
    QCOMPARE(kept_sends::take(groups, QStringLiteral("10002")).size(), size_t(0));
  }

  void dropsUnknownOperatorsGroupsAfterAWeek_data() {
    QTest::addColumn<qint64>("age");
    QTest::addColumn<QString>("left");
    // Counts sends, not groups: the one unowned group holds "b" and "c", so dropping it gives 2.
    QTest::addColumn<int>("dropped");
    const qint64 week = kept_sends::kUnownedKeepMs;
    QTest::addRow("a day old") << qint64(24 * 3600 * 1000) << QStringLiteral("10001:1 -:2") << 0;
    // The limit is inclusive: a group goes only when its age is greater than kUnownedKeepMs.
    QTest::addRow("a week old, to the millisecond") << week << QStringLiteral("10001:1 -:2") << 0;
    QTest::addRow("a week and a millisecond") << week + 1 << QStringLiteral("10001:1") << 2;
    QTest::addRow("a year") << 365 * 24 * 3600 * 1000LL << QStringLiteral("10001:1") << 2;
  }
  void dropsUnknownOperatorsGroupsAfterAWeek() {
    QFETCH(qint64, age);
    QFETCH(QString, left);
    QFETCH(int, dropped);
    // Both groups have the same age, so only the owner can decide which one is dropped.
    QList<kept_sends::Group> groups{groupOf("10001", kNow - age, {"a"}), groupOf("", kNow - age, {"b", "c"})};
    QCOMPARE(kept_sends::unownedCount(groups), 2);
    QCOMPARE(kept_sends::dropExpiredUnowned(groups, kNow), dropped);
    QString summary = summaryOf(groups);
    // Stored times differ from row to row, so "10001:1@<time> -:2@<time>" is cut down to "10001:1
    // -:2" before comparing.
    summary.remove(QRegularExpression(QStringLiteral("@-?\\d+")));
    QCOMPARE(summary, left);
  }
};

QTEST_MAIN(KeptSendsTest)
#include "tst_kept_sends.moc"
