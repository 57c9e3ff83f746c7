// Reading the statistics overview: every field has a default, and the scope's range, the
// times and the flags follow their own readers.
#include <QTest>

#include "core/json/json.h"
#include "core/models/cs_statistics.h"

namespace {
// The text must be a JSON object: malformed text throws, and another kind of value fails in
// as_object().
boost::json::object parse(const char *text) { return boost::json::parse(text).as_object(); }
}  // namespace

// The table tests splice each row's text into a larger JSON document. A row is therefore raw JSON,
// and a string value needs its own quotes inside the literal.
class TestStatisticsRecords : public QObject {
  Q_OBJECT

 private slots:
  // Whole numbers are taken as they are, and reals are cut toward zero, so 6.9 gives 6 and −2.5
  // gives −2. Text is trimmed and must be an integer as a whole: \" 30 \" gives 30 but \"7.5\"
  // falls back to 7. A flag is not read as 1.
  void rangeDays_data() {
    QTest::addColumn<QByteArray>("scope");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("missing") << QByteArray("{}") << qint64(7);
    QTest::newRow("null") << QByteArray(R"({"range_days":null})") << qint64(7);
    QTest::newRow("integer") << QByteArray(R"({"range_days":14})") << qint64(14);
    QTest::newRow("digits as text") << QByteArray(R"({"range_days":" 30 "})") << qint64(30);
    QTest::newRow("real truncated") << QByteArray(R"({"range_days":6.9})") << qint64(6);
    QTest::newRow("negative real") << QByteArray(R"({"range_days":-2.5})") << qint64(-2);
    QTest::newRow("text not an integer") << QByteArray(R"({"range_days":"seven"})") << qint64(7);
    QTest::newRow("fraction as text") << QByteArray(R"({"range_days":"7.5"})") << qint64(7);
    QTest::newRow("flag") << QByteArray(R"({"range_days":true})") << qint64(7);
  }
  void rangeDays() {
    QFETCH(QByteArray, scope);
    QFETCH(qint64, expected);
    // The joined bytes are a temporary that lives to the end of the full expression, so
    // constData() stays valid while parse() reads it.
    const auto o = CSStatisticsOverview::fromJson(parse(("{\"scope\":" + scope + "}").constData()));
    QCOMPARE(o.scope.rangeDays, expected);
  }

  // Blanks around a time are dropped before it is read. Blank text, text that is no time, and null
  // leave the optional empty instead of giving some default date.
  void generatedAt_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("present");
    QTest::newRow("iso") << QByteArray(R"("2026-12-17T06:00:00Z")") << true;
    QTest::newRow("iso with blanks") << QByteArray(R"("  2026-12-17T06:00:00+08:00 ")") << true;
    QTest::newRow("empty") << QByteArray(R"("")") << false;
    QTest::newRow("blank") << QByteArray(R"("   ")") << false;
    QTest::newRow("not a time") << QByteArray(R"("yesterday")") << false;
    QTest::newRow("null") << QByteArray("null") << false;
  }
  void generatedAt() {
    QFETCH(QByteArray, value);
    QFETCH(bool, present);
    const auto o = CSStatisticsOverview::fromJson(parse(("{\"scope\":{\"generated_at\":" + value + "}}").constData()));
    QCOMPARE(o.scope.generatedAt.has_value(), present);
  }

  // Text is compared without case or outer blanks, and \"y\" is not among the accepted words.
  // Numbers behave as if cut to an integer first: 0.4 and −0.9 become 0 and give false, while 2.5
  // becomes 2 and gives true.
  void businessFlag_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Yes") << QByteArray(R"("Yes")") << true;
    QTest::newRow("YES padded") << QByteArray(R"(" YES ")") << true;
    QTest::newRow("on") << QByteArray(R"("on")") << true;
    QTest::newRow("1 as text") << QByteArray(R"("1")") << true;
    QTest::newRow("number 1") << QByteArray("1") << true;
    QTest::newRow("number 2.5") << QByteArray("2.5") << true;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("no") << QByteArray(R"("no")") << false;
    QTest::newRow("number 0") << QByteArray("0") << false;
    QTest::newRow("number 0.4") << QByteArray("0.4") << false;
    QTest::newRow("number -0.9") << QByteArray("-0.9") << false;
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("y") << QByteArray(R"("y")") << false;
    QTest::newRow("map") << QByteArray("{}") << false;
  }
  void businessFlag() {
    QFETCH(QByteArray, value);
    QFETCH(bool, expected);
    const auto o =
        CSStatisticsOverview::fromJson(parse(("{\"top_accounts\":[{\"is_business\":" + value + "}]}").constData()));
    // Checked before first(), which needs a list that isn't empty.
    QCOMPARE(o.topAccounts.size(), 1);
    QCOMPARE(o.topAccounts.first().isBusiness, expected);
  }

  // Lists and maps of the wrong kind give defaults, never a failure.
  void wrongKinds() {
    const auto o = CSStatisticsOverview::fromJson(parse(R"({
      "account_summary": [1, 2],
      "message_summary": {"unread_messages": "12", "total_messages": 4.7},
      "top_accounts": {"account_id": 7},
      "area_stats": [{"area_name": " 华东 ", "count": "5"}, 3, null],
      "message_trend": [{"label": 12, "inbound_messages": "x"}]
    })"));
    boost::json::object withTextScope;
    withTextScope["scope"] = "{\"range_days\": 3}";
    // The text would give 3 if it were parsed, so the default 7 shows that it wasn't.
    QCOMPARE(CSStatisticsOverview::fromJson(withTextScope).scope.rangeDays, qint64(7));  // the JSON text of a map is no map here
    QCOMPARE(o.accountSummary.total, qint64(0));
    QCOMPARE(o.messageSummary.unreadMessages, qint64(12));
    QCOMPARE(o.messageSummary.totalMessages, qint64(4));
    // A map where a list belongs gives an empty list; it is not wrapped as a single entry.
    QVERIFY(o.topAccounts.isEmpty());
    // Elements of the wrong kind keep their place in the list, so 3 and null still count and later
    // entries don't move up.
    QCOMPARE(o.areaStats.size(), 3);
    QCOMPARE(o.areaStats.at(0).areaName, QStringLiteral("华东"));
    QCOMPARE(o.areaStats.at(0).count, qint64(5));
    QCOMPARE(o.areaStats.at(1).areaName, QString());  // an element that is no map: defaults
    QCOMPARE(o.areaStats.at(2).count, qint64(0));
    // A number is accepted as a label and turned into text, while text that is no number gives a
    // count of 0.
    QCOMPARE(o.messageTrend.first().label, QStringLiteral("12"));
    QCOMPARE(o.messageTrend.first().inboundMessages, qint64(0));

    const auto top = CSStatisticsOverview::fromJson(parse(R"({"top_accounts": ["x", {"account_id": "9", "username": null, "nickname": " 小A "}]})"));
    QCOMPARE(top.topAccounts.size(), 2);
    QCOMPARE(top.topAccounts.at(0).accountId, qint64(0));
    // The account stays at index 1 because \"x\" before it became an entry with defaults.
    QCOMPARE(top.topAccounts.at(1).accountId, qint64(9));
    QCOMPARE(top.topAccounts.at(1).username, QString());
    QCOMPARE(top.topAccounts.at(1).nickname, QStringLiteral("小A"));

    // An empty object must work like one full of wrong kinds: the range is 7, the start time is
    // unset and the lists are empty.
    const auto empty = CSStatisticsOverview::fromJson({});
    QCOMPARE(empty.scope.rangeDays, qint64(7));
    QVERIFY(!empty.scope.startTime);
    QVERIFY(empty.messageTrend.isEmpty());
  }
};

QTEST_MAIN(TestStatisticsRecords)
#include "tst_statistics_records.moc"
