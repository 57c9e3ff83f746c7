// The chat store's loose readers: each flag and integer reader on its own table, since they
// differ on purpose; epoch units, ISO texts in two time zones and the plausibility window.
#include <QTest>
#include <limits>

#include "chat_test_util.h"
#include "core/json/chat_readers.h"

using chat_test::parse;
using chat_test::ScopedTimeZone;

namespace {

// The table's value column: a JSON literal, or "<missing>" for no value at all.
struct Input {
  // The marker leaves v empty, so get() returns a null pointer. That is a different input from the
  // literal null, which parses to a JSON value.
  explicit Input(const QByteArray &text) {
    if (text != "<missing>") v = parse(text);
  }
  // The pointer refers into this object, so the Input has to outlive the reader call and any
  // reference into the value that the reader returns.
  const boost::json::value *get() const { return v ? &*v : nullptr; }
  std::optional<boost::json::value> v;
};

// The readers take the current time as an argument, so a fixed one keeps the limits in the tables
// from moving with the calendar.
constexpr qint64 kNow = 1'765'000'000'000;  // 2025-12-06T05:46:40Z
// Cannot clash with a real expectation, since a time of -1 is itself implausible and would be
// replaced by now.
constexpr qint64 kNowMarker = -1;           // "the current time" in the tables
// Fits only readers that are not expected to return this very value. The parseInt table expects
// int64 min as a real result and so marks failure with -99 instead.
constexpr qint64 kNone = std::numeric_limits<qint64>::min();  // "no value" in the tables

qint64 orNone(std::optional<qint64> v) { return v.value_or(kNone); }

}  // namespace

// Each reader has a table and a slot that wraps the row's JSON in an Input and compares one call.
// The tables overlap on purpose: the same inputs, such as 0.5, "y", "12.5" or hex text, recur with
// different results, so replacing one reader by another shows up as a failing row. The time tests
// also pin the process time zone for as long as the slot runs.
class ChatReadersTest : public QObject {
  Q_OBJECT
 private slots:
  void asMap_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("map") << J("{'a':1,'b':[2]}") << J("{'a':1,'b':[2]}");
    // After the quotes are swapped this is a JSON string whose text is an object with blanks
    // before it and a newline after it; the text is decoded a second time, and the blanks do not
    // prevent that.
    QTest::newRow("object text with blanks") << J("'  {\\'a\\':\\'x\\'}\\n'") << J("{'a':'x'}");
    // Only text holding an object is decoded into a map. A list is not unwrapped, even if its
    // single element is a map.
    QTest::newRow("array text") << J("'[{\\'a\\':1}]'") << QByteArray("{}");
    QTest::newRow("braces but not JSON") << J("'{not json}'") << QByteArray("{}");
    QTest::newRow("number text") << J("'42'") << QByteArray("{}");
    QTest::newRow("number") << QByteArray("42") << QByteArray("{}");
    QTest::newRow("list") << J("[{'a':1}]") << QByteArray("{}");
    QTest::newRow("flag") << QByteArray("true") << QByteArray("{}");
    QTest::newRow("null") << QByteArray("null") << QByteArray("{}");
    QTest::newRow("missing") << QByteArray("<missing>") << QByteArray("{}");
    QTest::newRow("empty text") << J("''") << QByteArray("{}");
    // Text nested far deeper than any payload is refused rather than recursed into.
    QByteArray deep = QByteArray(200, '[') + QByteArray(200, ']');
    // The text is well-formed, an object with 200 nested lists under "a", so only a limit on depth
    // can turn it into an empty map.
    QTest::newRow("deeply nested text") << QByteArray("\"{\\\"a\\\":" + deep + "}\"") << QByteArray("{}");
  }
  void asMap() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const Input in(input);
    const chat_json::MapRef map = chat_json::asMap(in.get());
    // Input without an object still gives an empty map to dereference, so callers need no null
    // check before looking up keys.
    QCOMPARE(json::serialize(boost::json::value(*map)), expected);
  }

  void asMapOfMapIsTheSameMap() {
    const boost::json::value v = parse(J("{'a':1}"));
    const chat_json::MapRef map = chat_json::asMap(&v);
    // Comparing addresses shows that a value which is already a map is not copied, so the
    // reference is only good while v lives.
    QVERIFY(map.get() == &v.as_object());
    // A decoded map outlives copies of the reference that decoded it.
    const boost::json::value text = parse(J("'{\\'k\\':\\'v\\'}'"));
    chat_json::MapRef copy;
    {
      const chat_json::MapRef decoded = chat_json::asMap(&text);
      // Here the map was decoded from text and exists nowhere else. The copy has to share
      // ownership of it, or the lookup below would read freed memory once decoded is gone.
      copy = decoded;
    }
    QCOMPARE(chat_json::textOf(copy.find("k")), QStringLiteral("v"));
  }

  void textOf_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text kept untrimmed") << J("' a '") << QStringLiteral(" a ");
    // Above 2^53, so going through a double would change the last digits of the id.
    QTest::newRow("19-digit id exact") << QByteArray("7312345678901234567") << QStringLiteral("7312345678901234567");
    QTest::newRow("unsigned beyond int64") << QByteArray("18446744073709551615") << QStringLiteral("18446744073709551615");
    // A whole double is written without its fraction, so an id sent as 12.0 still equals one sent
    // as 12.
    QTest::newRow("whole double") << QByteArray("12.0") << QStringLiteral("12");
    QTest::newRow("fraction") << QByteArray("12.5") << QStringLiteral("12.5");
    QTest::newRow("flag") << QByteArray("false") << QStringLiteral("false");
    QTest::newRow("null") << QByteArray("null") << QString();
    // A container comes back as its compact JSON text, not as an empty string.
    QTest::newRow("map") << J("{'a':1}") << JS("{'a':1}");
  }
  void textOf() {
    QFETCH(QByteArray, input);
    const Input in(input);
    QTEST(chat_json::textOf(in.get()), "expected");
  }

  void firstNonEmptyText() {
    // The null and the blank view are passed over, and the text found is returned trimmed, unlike
    // with textOf.
    QCOMPARE(chat_json::firstNonEmptyText({QStringView(), u"   ", u"  x  ", u"y"}), QStringLiteral("x"));
    QCOMPARE(chat_json::firstNonEmptyText({}), QString());
    const boost::json::object o = chat_test::parseObject(J("{'a':null,'b':'  ','c':0,'d':'z'}"));
    // The absent key, the null and the blank text are skipped, but the number 0 counts as the text
    // "0" and stops the search before "d".
    QCOMPARE(chat_json::firstNonEmptyText(o, {"missing", "a", "b", "c", "d"}), QStringLiteral("0"));
    QCOMPARE(chat_json::firstNonEmptyText(o, {"a", "b"}), QString());
  }

  void parseBool_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("YES") << J("'YES'") << true;
    QTest::newRow("1 with blanks") << J("' 1 '") << true;
    QTest::newRow("true text") << J("'True'") << true;
    QTest::newRow("-1") << QByteArray("-1") << true;
    // Any number other than zero is true, fractions included; parseRelationshipFlag below looks at
    // the integer part and answers false to 0.4.
    QTest::newRow("0.5") << QByteArray("0.5") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("0.0") << QByteArray("0.0") << false;
    QTest::newRow("on") << J("'on'") << false;
    QTest::newRow("t") << J("'t'") << false;
    QTest::newRow("y") << J("'y'") << false;
    // The number 2 would be true, but as text only particular words and "1" count.
    QTest::newRow("2 as text") << J("'2'") << false;
    QTest::newRow("empty text") << J("''") << false;
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("missing") << QByteArray("<missing>") << false;
    QTest::newRow("list") << QByteArray("[true]") << false;
  }
  void parseBool() {
    QFETCH(QByteArray, input);
    const Input in(input);
    QTEST(chat_json::parseBool(in.get()), "expected");
  }

  void parseRelationshipFlag_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("expected");
    // The one-letter form is accepted here while parseBool refuses it, which is a reason to keep
    // the two readers apart.
    QTest::newRow("y") << J("'y'") << true;
    QTest::newRow("Y with blanks") << J("' Y '") << true;
    QTest::newRow("yes") << J("'yes'") << true;
    QTest::newRow("2") << QByteArray("2") << true;
    QTest::newRow("0.4 has integer part 0") << QByteArray("0.4") << false;
    // The value does not fit 64 bits, so taking its integer part must not overflow into 0 or
    // undefined behaviour.
    QTest::newRow("huge number") << QByteArray("1e300") << true;
    QTest::newRow("on") << J("'on'") << false;
    QTest::newRow("null") << QByteArray("null") << false;
  }
  void parseRelationshipFlag() {
    QFETCH(QByteArray, input);
    const Input in(input);
    QTEST(chat_json::parseRelationshipFlag(in.get()), "expected");
  }

  void parseInt_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("expected");
    // Has to match the fallback passed in parseInt() below, and differs from every real result in
    // the table.
    const qint64 fb = -99;
    QTest::newRow("digits with blanks") << J("' 42 '") << qint64(42);
    QTest::newRow("minus seven") << J("'-7'") << qint64(-7);
    QTest::newRow("plus sign") << J("'+5'") << qint64(5);
    // 0x1F is 16 + 15 = 31. A sign may come before the prefix, as the next row shows, but the
    // prefix alone is not a number.
    QTest::newRow("hex") << J("'0x1F'") << qint64(31);
    QTest::newRow("negative hex") << J("'-0x10'") << qint64(-16);
    QTest::newRow("hex without digits") << J("'0x'") << fb;
    QTest::newRow("4.9 truncated") << QByteArray("4.9") << qint64(4);
    // Truncation goes towards zero: -2.9 gives -2, where rounding down would give -3.
    QTest::newRow("-2.9 truncated") << QByteArray("-2.9") << qint64(-2);
    // A fraction is dropped only from a JSON number; text with a decimal point is refused as a
    // whole.
    QTest::newRow("4.0 as text") << J("'4.0'") << fb;
    QTest::newRow("12a") << J("'12a'") << fb;
    QTest::newRow("empty text") << J("''") << fb;
    QTest::newRow("flag") << QByteArray("true") << fb;
    QTest::newRow("null") << QByteArray("null") << fb;
    QTest::newRow("missing") << QByteArray("<missing>") << fb;
    QTest::newRow("int64 max text") << J("'9223372036854775807'") << std::numeric_limits<qint64>::max();
    // The magnitude of this value is one more than int64 max, so a parser that reads the digits as
    // a positive number and then negates it would overflow here.
    QTest::newRow("int64 min text") << J("'-9223372036854775808'") << std::numeric_limits<qint64>::min();
    QTest::newRow("beyond int64 text") << J("'9223372036854775808'") << fb;
    // A number too large for the type gives the fallback and does not wrap to -1.
    QTest::newRow("beyond int64 number") << QByteArray("18446744073709551615") << fb;
    QTest::newRow("huge double") << QByteArray("1e300") << fb;
    QTest::newRow("19-digit id") << QByteArray("7312345678901234567") << qint64(7312345678901234567);
    QTest::newRow("map") << J("{'a':1}") << fb;
  }
  void parseInt() {
    QFETCH(QByteArray, input);
    const Input in(input);
    QTEST(chat_json::parseInt(in.get(), -99), "expected");
  }

  void parseDecimalInt_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("number") << QByteArray("7") << qint64(7);
    QTest::newRow("digits with blanks") << J("' -3 '") << qint64(-3);
    // Refused and not truncated, and reported as no value, so a caller can tell a malformed number
    // from a real 0.
    QTest::newRow("fraction") << QByteArray("12.5") << kNone;
    QTest::newRow("fraction text") << J("'12.5'") << kNone;
    QTest::newRow("hex is not decimal") << J("'0x1F'") << kNone;
    QTest::newRow("flag") << QByteArray("true") << kNone;
    QTest::newRow("null") << QByteArray("null") << kNone;
  }
  void parseDecimalInt() {
    QFETCH(QByteArray, input);
    const Input in(input);
    QTEST(orNone(chat_json::parseDecimalInt(in.get())), "expected");
  }

  void parseLooseCount_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("integer") << QByteArray("640") << qint64(640);
    QTest::newRow("fraction truncated") << QByteArray("12.7") << qint64(12);
    QTest::newRow("decimal text") << J("'12'") << qint64(12);
    // Text with a fraction gives 0 and not 12, although the number 12.7 is truncated to 12. As
    // failure is also 0, this reader cannot show whether a count was there.
    QTest::newRow("fraction text") << J("'12.5'") << qint64(0);
    QTest::newRow("hex text") << J("'0x10'") << qint64(0);
    QTest::newRow("flag") << QByteArray("true") << qint64(0);
    QTest::newRow("null") << QByteArray("null") << qint64(0);
  }
  void parseLooseCount() {
    QFETCH(QByteArray, input);
    const Input in(input);
    QTEST(chat_json::parseLooseCount(in.get()), "expected");
  }

  void parseProfileIntegers_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("count");    // parseProfileCount: nothing stripped
    QTest::addColumn<qint64>("lenient");  // parseProfileInt: stray characters stripped
    QTest::newRow("integer") << QByteArray("12") << qint64(12) << qint64(12);
    QTest::newRow("fraction") << QByteArray("3.9") << qint64(3) << qint64(3);
    QTest::newRow("digits text") << J("' 77 '") << qint64(77) << qint64(77);
    // The strict reader refuses the comma; the lenient one drops it and reads 1234.
    QTest::newRow("thousands separator") << J("'1,234'") << kNone << qint64(1234);
    // The suffix is dropped and not applied, so "12k" gives 12 and not 12000.
    QTest::newRow("suffix") << J("'12k'") << kNone << qint64(12);
    // After stray characters are removed a lone sign is left, which is still not a number.
    QTest::newRow("only a minus") << J("'-'") << kNone << kNone;
    QTest::newRow("letters") << J("'abc'") << kNone << kNone;
    QTest::newRow("blank") << J("'  '") << kNone << kNone;
    QTest::newRow("null") << QByteArray("null") << kNone << kNone;
  }
  void parseProfileIntegers() {
    QFETCH(QByteArray, input);
    const Input in(input);
    QTEST(orNone(chat_json::parseProfileCount(in.get())), "count");
    QTEST(orNone(chat_json::parseProfileInt(in.get())), "lenient");
  }

  void normalizeEpochTimestamp_data() {
    QTest::addColumn<qint64>("input");
    QTest::addColumn<qint64>("expected");
    // The unit is told by size alone: 1.7e9 is taken as seconds and multiplied by 1000, 1.7e15 as
    // microseconds and divided by 1000, and 1.7e18 as nanoseconds and divided by 1,000,000.
    QTest::newRow("seconds") << qint64(1'700'000'000) << qint64(1'700'000'000'000);
    QTest::newRow("milliseconds") << qint64(1'700'000'000'000) << qint64(1'700'000'000'000);
    // The result is cut to whole seconds, so the 999 ms are lost and two events within one second
    // get equal times.
    QTest::newRow("milliseconds keep whole seconds") << qint64(1'700'000'000'999) << qint64(1'700'000'000'000);
    QTest::newRow("microseconds") << qint64(1'700'000'000'000'000) << qint64(1'700'000'000'000);
    QTest::newRow("nanoseconds") << qint64(1'700'000'000'000'000'000) << qint64(1'700'000'000'000);
    QTest::newRow("zero") << qint64(0) << kNowMarker;
    QTest::newRow("negative") << qint64(-5) << kNowMarker;
    // Milliseconds of a time before September 2001 read as seconds: far ahead, so now.
    QTest::newRow("old milliseconds") << qint64(999'999'999'999) << kNowMarker;
    QTest::newRow("23 hours ahead") << (kNow / 1000 + 23 * 3600) << (kNow + 23 * 3'600'000);
    // The limit itself still counts: 86,400 s ahead is kept, while 25 hours, or 90,000 s, is
    // replaced by now.
    QTest::newRow("exactly one day ahead") << (kNow / 1000 + 86'400) << (kNow + 86'400'000);
    QTest::newRow("25 hours ahead") << (kNow / 1000 + 25 * 3600) << kNowMarker;
    // 684,800 s short of 2000-01-01 in UTC, so it falls below the lower bound.
    QTest::newRow("1999") << qint64(946'000'000) << kNowMarker;
    // Read as nanoseconds this is about 9,223,372,036 s, far beyond one day ahead; the conversion
    // has to get there without overflowing.
    QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << kNowMarker;
  }
  void normalizeEpochTimestamp() {
    QFETCH(qint64, input);
    QFETCH(qint64, expected);
    // The lower bound depends on the local zone, so the zone is fixed to keep the result the same
    // on every machine.
    const ScopedTimeZone tz("UTC");
    const qint64 got = chat_json::normalizeEpochTimestamp(input, kNow);
    QCOMPARE(got, expected == kNowMarker ? kNow : expected);
  }

  void normalizeTime_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("input");
    QTest::addColumn<qint64>("expected");
    const qint64 eightUtc = 1'709'280'000'000;  // 2024-03-01T08:00:00Z
    const qint64 hour = 3'600'000;
    // The rows are generated once per zone, so texts with their own offset must give the same time
    // in both, and texts without one must shift.
    for (const auto &[zone, offsetHours] : {std::pair<QByteArray, int>{"UTC", 0}, {"Asia/Shanghai", 8}}) {
      // A plain copy, because a lambda cannot capture a structured binding before C++20.
      const QByteArray z = zone;
      // A local time in a zone 8 hours ahead of UTC happens 8 hours earlier, hence the
      // subtractions below: 08:00 in Shanghai is 00:00 UTC, that is eightUtc - 28,800,000.
      const qint64 localShift = offsetHours * hour;
      auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s, %s", z.constData(), name) << z; };
      row("ISO with Z") << QStringLiteral("2024-03-01T08:00:00Z") << eightUtc;
      // 08:00 at +02:00 is 06:00 UTC, two hours before eightUtc. The 250 ms are kept here, unlike
      // with numeric epochs.
      row("ISO with offset and fraction") << QStringLiteral("2024-03-01T08:00:00.250+02:00")
                                          << eightUtc - 2 * hour + 250;
      row("ISO without zone is local") << QStringLiteral("2024-03-01T08:00:00") << eightUtc - localShift;
      row("blank instead of T") << QStringLiteral(" 2024-03-01 08:00:00 ") << eightUtc - localShift;
      // Eight hours back from 08:00 gives midnight, and the zone's shift then makes it local
      // midnight.
      row("date alone is local midnight") << QStringLiteral("2024-03-01") << eightUtc - 8 * hour - localShift;
      row("epoch seconds text") << QStringLiteral(" 1700000000 ") << qint64(1'700'000'000'000);
      // The hex text is the same number, 1,700,000,000, and is likewise taken as seconds.
      row("epoch hex text") << QStringLiteral("0x6553F100") << qint64(1'700'000'000'000);
      row("word") << QStringLiteral("yesterday") << kNowMarker;
      // Neither an integer nor a date, so the text is not cut at the point but replaced by now.
      row("fractional epoch") << QStringLiteral("1700000000.5") << kNowMarker;
      row("empty") << QString() << kNowMarker;
      row("blank") << QStringLiteral("   ") << kNowMarker;
      row("invalid date") << QStringLiteral("2024-13-45T99:00:00") << kNowMarker;
    }
  }
  void normalizeTime() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, input);
    QFETCH(qint64, expected);
    // Set before the reader runs, since texts without an offset are read in whatever zone is
    // current at that moment.
    const ScopedTimeZone tz(zone);
    QCOMPARE(chat_json::normalizeTime(input, kNow), expected == kNowMarker ? kNow : expected);
  }

  void year2000BoundIsLocal_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("plausible");
    const qint64 utcMidnight = 946'684'800'000;  // 2000-01-01T00:00:00Z
    const qint64 hour = 3'600'000;
    QTest::newRow("UTC at the bound") << QByteArray("UTC") << utcMidnight << true;
    QTest::newRow("UTC just before") << QByteArray("UTC") << utcMidnight - 1 << false;
    // Midnight in Shanghai comes 8 hours before midnight UTC, so this time, still 16:00 on 31
    // December 1999 in UTC, is already plausible there.
    QTest::newRow("Shanghai 8 h earlier") << QByteArray("Asia/Shanghai") << utcMidnight - 8 * hour << true;
    QTest::newRow("Shanghai before its midnight") << QByteArray("Asia/Shanghai") << utcMidnight - 8 * hour - 1
                                                   << false;
    // Four hours after midnight UTC it is 23:00 on 31 December in New York, so the bound is
    // reached only with the fifth hour in the next row.
    QTest::newRow("New York not yet") << QByteArray("America/New_York") << utcMidnight + 4 * hour << false;
    QTest::newRow("New York at its midnight") << QByteArray("America/New_York") << utcMidnight + 5 * hour << true;
    QTest::newRow("far past") << QByteArray("UTC") << qint64(0) << false;
    // The upper limit is inclusive and counted from now, so the zone has no part in it; one
    // millisecond more is refused.
    QTest::newRow("one day ahead is the limit") << QByteArray("UTC") << kNow + 86'400'000 << true;
    QTest::newRow("past the limit") << QByteArray("UTC") << kNow + 86'400'001 << false;
  }
  void year2000BoundIsLocal() {
    QFETCH(QByteArray, zone);
    QFETCH(qint64, ms);
    const ScopedTimeZone tz(zone);
    QTEST(chat_json::isPlausibleEpochMs(ms, kNow), "plausible");
  }

  void pairKey_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trimmed") << QStringLiteral(" a ") << QStringLiteral("\tb ") << QStringLiteral("a|b");
    // The separator is written even if a side is empty, so a key with a missing first id differs
    // from one with a missing second id.
    QTest::newRow("empty first") << QString() << QStringLiteral("x") << QStringLiteral("|x");
    QTest::newRow("both empty") << QString() << QString() << QStringLiteral("|");
  }
  void pairKey() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QTEST(chat_json::pairKey(a, b), "expected");
  }
};

QTEST_GUILESS_MAIN(ChatReadersTest)
#include "tst_chat_readers.moc"
