// The direct-message text inside TikTok DM notices: the two fragment shapes scanned in
// linear time (hostile peer text included), the JSON fragment decoding, the depth-first
// search through maps, lists and JSON texts, and the chat record a notice becomes.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include "core/json/iso_time.h"
#include "core/utils/account_realtime.h"
#include "core/utils/dm_notice_text.h"

namespace {

using namespace dm_notice_text;

// The literal must hold a JSON object at its top level, since the parsed value is taken as an
// object with no check here.
json::object obj(const char *text) { return json::parse(QByteArray(text)).get_object(); }

// Gives a missing match a word of its own, because an empty string is a real result: the row
// "empty value" expects a match of length zero, which must not pass for no match.
QString opt(const std::optional<QString> &v) { return v ? *v : QStringLiteral("<none>"); }

}  // namespace

// Works from the inside out: first the two scanners on raw text, then the decoding of what they
// capture, then the search that walks parsed values and falls back on the scanners, and last the
// record built from a whole notice. Most tests are tables, a _data slot feeding the slot of the
// same name. A change in the scanners can therefore show up in the later tables too, so read the
// first failing one first.
class DmNoticeTextTest : public QObject {
  Q_OBJECT

 private slots:
  // Forward means aweType stands before text, reverse means text stands first. Both columns hold
  // the captured value as it was written, with its escapes still in place; decoding is a separate
  // step with its own table.
  void fragmentShapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("forward");
    QTest::addColumn<QString>("reverse");
    QTest::newRow("plain JSON") << "{\"aweType\":0,\"text\":\"hi\"}" << "hi" << "<none>";
    QTest::newRow("escaped once") << "{\\\"aweType\\\":0,\\\"text\\\":\\\"hi\\\"}" << "hi" << "<none>";
    QTest::newRow("blanks around colons and comma") << "\"aweType\" :\t0 ,\n \"text\" : \"hi\"" << "hi" << "<none>";
    QTest::newRow("aweType other than 0") << "{\"aweType\":1,\"text\":\"hi\"}" << "<none>" << "<none>";
    QTest::newRow("reverse order") << "{\"text\":\"hi\",\"aweType\":0}" << "<none>" << "hi";
    // The backslash and the quote after it are taken as a pair, so the value runs on to the bare
    // quote after b and keeps the backslash.
    QTest::newRow("escaped quote inside the value") << "\"text\":\"a\\\"b\",\"aweType\":0" << "<none>" << "a\\\"b";
    QTest::newRow("a bare quote ends the value") << "\"aweType\":0,\"text\":\"ab\"cd\"" << "ab" << "<none>";
    // The value would end at the quote after ab, but the reverse shape needs a comma next and
    // finds cd. The forward shape has nothing after its closing quote to check, so the row above
    // still matches.
    QTest::newRow("a bare quote before the tail fails the reverse shape")
        << "\"text\":\"ab\"cd\",\"aweType\":0" << "<none>" << "<none>";
    // Read as a pair, the last backslash and quote leave the value unclosed. The match then gives
    // the pair back and takes it as an escaped closing quote, which leaves just a.
    QTest::newRow("escaped closing quote at the end") << "\"aweType\":0,\"text\":\"a\\\"" << "a" << "<none>";
    // Two backslashes and the character after them count as one unit, so the quote before y is
    // swallowed and the value ends at the last quote.
    QTest::newRow("two backslashes take the next character") << "\"aweType\":0,\"text\":\"x\\\\\"y\"" << "x\\\\\"y"
                                                              << "<none>";
    QTest::newRow("the first matching start wins")
        << "\"aweType\":0,\"text\":\"one\" \"aweType\":0,\"text\":\"two\"" << "one" << "<none>";
    // The first start has the number 5 where an opening quote must stand, so the scan has to go on
    // from there and not give up.
    QTest::newRow("a start that fails gives way to a later one")
        << "\"aweType\":0,\"text\":5 \"aweType\":0,\"text\":\"two\"" << "two" << "<none>";
    // The letters text do occur inside context, but no quote stands directly before them.
    QTest::newRow("key inside another word") << "\"context\":\"x\",\"aweType\":0" << "<none>" << "<none>";
    QTest::newRow("empty value") << "\"text\":\"\",\"aweType\":0" << "<none>" << "";
  }
  void fragmentShapes() {
    QFETCH(QString, text);
    QFETCH(QString, forward);
    QFETCH(QString, reverse);
    QCOMPARE(opt(matchForward(text)), forward);
    QCOMPARE(opt(matchReverse(text)), reverse);
  }

  // Peer-written text that makes a backtracking pattern take exponential time: every one
  // of these ends at once and finds nothing (or the one value that is there).
  void hostileTextIsScannedInLinearTime_data() {
    // A run of backslashes can be split into units of two or three characters in a number of ways
    // that grows exponentially with its length, and a pattern that finds no closing quote tries
    // them all. The other rows aim at repeated work: many possible closing quotes, or many starts
    // that each invite a fresh scan of the rest.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("forward");
    QTest::addColumn<QString>("reverse");
    const QString backslashes(100'000, QLatin1Char('\\'));
    QTest::newRow("100,000 backslashes in an unclosed value")
        << QStringLiteral("\"aweType\":0,\"text\":\"") + backslashes << "<none>" << "<none>";
    // The tail is complete up to its last character, a 1 where the shape needs 0, so the failure
    // shows after the whole run has been read.
    QTest::newRow("100,000 backslashes before a reverse tail that never comes")
        << QStringLiteral("\"text\":\"") + backslashes + QStringLiteral("\" , \"aweType\":1") << "<none>" << "<none>";
    QString quotes;
    for (int i = 0; i < 50'000; ++i) quotes += QStringLiteral("\\\"");
    QTest::newRow("50,000 escaped quotes") << QStringLiteral("\"text\":\"") + quotes << "<none>" << "<none>";
    QString nested;
    for (int i = 0; i < 20'000; ++i) nested += QStringLiteral("{\\\"text\\\":\\\"");
    QTest::newRow("20,000 nested escaped openings") << nested << "<none>" << "<none>";
    QString starts;
    for (int i = 0; i < 10'000; ++i) starts += QStringLiteral("\"aweType\" : 0 , \"text\" : 5,");
    QTest::newRow("10,000 starts that fail late") << starts << "<none>" << "<none>";
    // The filler is exactly kMaxScannedChars long, so the fragment begins at the first character
    // beyond the limit and has to be missed.
    const QString far = QString(kMaxScannedChars, QLatin1Char('x')) + QStringLiteral("\"aweType\":0,\"text\":\"hi\"");
    QTest::newRow("a fragment past the scanned length") << far << "<none>" << "<none>";
    const QString near = QStringLiteral("\"aweType\":0,\"text\":\"hi\"") + QString(200'000, QLatin1Char('\\'));
    QTest::newRow("a fragment before a long tail") << near << "hi" << "<none>";
  }
  void hostileTextIsScannedInLinearTime() {
    QFETCH(QString, text);
    QFETCH(QString, forward);
    QFETCH(QString, reverse);
    QCOMPARE(opt(matchForward(text)), forward);
    QCOMPARE(opt(matchReverse(text)), reverse);
    // The same input reaches the scanner through the search and the account store's check.
    const QString expected = forward != QLatin1String("<none>") ? forward : QString();
    // The forward value alone decides here, as no row of this table expects a reverse match. A row
    // with no match becomes an empty text, and the account store must then say that this is no
    // direct message.
    QCOMPARE(extractDirectDMTextFromAny(json::str(text)), expected);
    QCOMPARE(account_realtime::looksLikeDirectMessage(json::str(text)), !expected.isEmpty());
  }

  // Against the backtracking pattern on short random texts (where it is cheap), the scanner
  // finds the same first match and the same value.
  void sameResultAsTheBacktrackingPattern() {
    // The optional backslash before each quote lets one pattern take plain and once-escaped JSON.
    // Group 1 is the value, built from units tried in this order: two backslashes and a character,
    // one backslash and a character, any other character but a quote.
    const QRegularExpression forward(QStringLiteral(
        "(?:\\\\?\")aweType(?:\\\\?\")\\s*:\\s*0\\s*,\\s*(?:\\\\?\")text(?:\\\\?\")\\s*:\\s*(?:\\\\?\")"
        "((?:\\\\\\\\.|\\\\.|[^\"\\\\])*)(?:\\\\?\")"));
    const QRegularExpression reverse(QStringLiteral(
        "(?:\\\\?\")text(?:\\\\?\")\\s*:\\s*(?:\\\\?\")((?:\\\\\\\\.|\\\\.|[^\"\\\\])*)(?:\\\\?\")"
        "\\s*,\\s*(?:\\\\?\")aweType(?:\\\\?\")\\s*:\\s*0"));
    QVERIFY(forward.isValid() && reverse.isValid());
    // Pieces of both shapes are mixed with single quotes, backslashes and blanks, so that random
    // joins often come close to a match or break one in the middle.
    const QStringList pieces{"\"aweType\":0,", "\\\"aweType\\\":0,", "\"text\":\"", "\\\"text\\\":\\\"",
                             ",\"aweType\":0", "\"", "\\", "\\\"", "a", " ", ":", ",", "0", "x\\\\"};
    // The fixed seed gives the same texts on every run, so a mismatch can be repeated.
    QRandomGenerator rng(20261215);
    for (int round = 0; round < 20'000; ++round) {
      QString text;
      // From 1 to 10 pieces, short enough for the backtracking pattern to stay quick.
      const int parts = 1 + int(rng.bounded(10));
      for (int i = 0; i < parts; ++i) text += pieces.at(int(rng.bounded(qsizetype(pieces.size()))));
      const auto f = forward.match(text);
      const auto r = reverse.match(text);
      QCOMPARE(opt(matchForward(text)), f.hasMatch() ? f.captured(1) : QStringLiteral("<none>"));
      QCOMPARE(opt(matchReverse(text)), r.hasMatch() ? r.captured(1) : QStringLiteral("<none>"));
    }
  }

  void fragmentDecoding_data() {
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("plain");
    QTest::newRow("blank") << "   " << "";
    // The decoded line break at the end is gone from the result, so blanks are trimmed after
    // decoding as well as before.
    QTest::newRow("JSON escapes") << " hi \\\"there\\\" \\u4f60\\n" << "hi \"there\" \u4f60";
    // \q is no JSON escape, so the fragment cannot be decoded as JSON. The fallback undoes escaped
    // quotes and double backslashes and leaves \q as it is.
    QTest::newRow("not a valid JSON body: plain unescaping") << "a\\\"b\\\\c\\q" << "a\"b\\c\\q";
    // Pins the fallback's result: one backslash stays before the quote. Halving the backslashes
    // first and then undoing escaped quotes would eat that one too and give x"y.
    QTest::newRow("a bare quote inside") << "x\\\\\"y" << "x\\\"y";
  }
  void fragmentDecoding() {
    QFETCH(QString, fragment);
    QFETCH(QString, plain);
    QCOMPARE(decodeJSONStringFragment(fragment), plain);
  }

  // The text as given comes first, and an unescaped form follows when it differs.
  void candidatesOfAText() {
    QCOMPARE(stringCandidates(QStringLiteral("plain")), QStringList{"plain"});
    QCOMPARE(stringCandidates(QStringLiteral("a\\\"b")), (QStringList{"a\\\"b", "a\"b"}));
  }

  void directTextAnywhere_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("a map with aweType 0") << "{\"aweType\":0,\"text\":\"  hi  \"}" << "hi";
    QTest::newRow("aweType as text") << "{\"aweType\":\"0\",\"text\":\"hi\"}" << "hi";
    QTest::newRow("aweType 0 with a blank text searches on")
        << "{\"aweType\":0,\"text\":\"  \",\"more\":{\"aweType\":0,\"text\":\"inner\"}}" << "inner";
    // Two layers of JSON lie around the answer: extra is a string that is parsed in its turn, and
    // its text still holds escaped quotes and a double backslash to decode.
    QTest::newRow("another aweType: its text is not taken, its values are searched")
        << "{\"aweType\":1,\"text\":\"no\",\"extra\":\"{\\\"aweType\\\":0,\\\"text\\\":\\\"yes \\\\\\\"q\\\\\\\" \\\\\\\\ b\\\"}\"}"
        << "yes \"q\" \\ b";
    QTest::newRow("a list, in order") << "[{\"aweType\":1,\"text\":\"no\"},{\"aweType\":0,\"text\":\"a\"},{\"aweType\":0,\"text\":\"b\"}]"
                                      << "a";
    QTest::newRow("a JSON text is searched as JSON only")
        << "{\"raw\":\"{\\\"text\\\":\\\"x\\\",\\\"aweType\\\":1}\",\"later\":{\"aweType\":0,\"text\":\"later\"}}" << "later";
    // The word oops makes the string invalid as JSON, so the forward scanner gets it and finds the
    // value before the broken part.
    QTest::newRow("a broken JSON text is scanned") << "{\"raw\":\"{\\\"aweType\\\":0,\\\"text\\\":\\\"scanned\\\", oops\"}"
                                                   << "scanned";
    // After the outer parse, content starts with payload= and still has a backslash before each
    // inner quote. It is no JSON, so the scanner's escaped form has to match.
    QTest::newRow("escaped once more inside a text")
        << "{\"content\":\"payload={\\\\\\\"aweType\\\\\\\":0,\\\\\\\"text\\\\\\\":\\\\\\\"deep\\\\\\\"}\"}" << "deep";
    QTest::newRow("nothing") << "{\"text\":\"no aweType\",\"n\":5,\"b\":true,\"z\":null}" << "";
  }
  void directTextAnywhere() {
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(extractDirectDMTextFromAny(json::parse(value.toUtf8())), text);
  }

  void deepNestingStops() {
    // Lists nested far beyond the depth limit: no text, and no deep recursion.
    auto nested = [](int depth) {
      // The value is built by hand from the inside out, because parsed JSON may nest just 32 deep.
      // Moving it into each new list avoids copying the whole nest at every level.
      json::value v = json::object{{"aweType", 0}, {"text", "bottom"}};
      for (int i = 0; i < depth; ++i) {
        json::array outer;
        outer.push_back(std::move(v));
        v = std::move(outer);
      }
      return v;
    };
    QCOMPARE(extractDirectDMTextFromAny(nested(10'000)), QString());
    QCOMPARE(extractDirectDMTextFromAny(nested(5)), QStringLiteral("bottom"));
  }

  // ---- the chat record of a notice ------------------------------------------------------------

  void chatRecordOfANotice_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("content");
    // The id joins conversation, sender, time in seconds and text. Here " c1 " is trimmed and
    // 1765000000123 milliseconds become 1765000000.
    QTest::newRow("fields of the payload")
        << "{\"conversation_id\":\" c1 \",\"sender_user_id\":\"u1\",\"account_id\":\"7\",\"created_at\":1765000000123,\n"
        "               \"raw\":{\"aweType\":0,\"text\":\" hello \"}}"
        << "fallback:notice-dm:c1:u1:1765000000:hello" << "7" << "u1" << "hello";
    // The same fields under other names, one JSON text inside another. The ten-digit time is
    // already in seconds and is not divided, and the numeric account 8 is read as text.
    QTest::newRow("fields of the raw record, raw as JSON text")
        << "{\"raw\":\"{\\\"notification_conversation_id\\\":\\\"c2\\\",\\\"content_sender_id\\\":\\\"u2\\\",\\\"account_id\\\":8,\\\"notification_timestamp\\\":\\\"1765000001\\\",\\\"content\\\":\\\"{\\\\\\\"aweType\\\\\\\":0,\\\\\\\"text\\\\\\\":\\\\\\\"hey\\\\\\\"}\\\"}\"}"
        << "fallback:notice-dm:c2:u2:1765000001:hey" << "8" << "u2" << "hey";
    // u3 wins although the payload and the raw record name the sender by different keys. With no
    // time in either, the id takes the test's now, 1765000000500, cut to seconds.
    QTest::newRow("payload values win over raw ones")
        << "{\"conversation_id\":\"c3\",\"actor_user_id\":\"u3\",\"raw\":{\"conversation_id\":\"cX\",\"sender_id\":\"uX\",\"text\":\"old\",\"aweType\":1},\n"
        "               \"text\":\"new\",\"aweType\":0}"
        << "fallback:notice-dm:c3:u3:1765000000:new" << "" << "u3" << "new";
  }
  void chatRecordOfANotice() {
    QFETCH(QString, payload);
    QFETCH(QString, id);
    QFETCH(QString, account);
    QFETCH(QString, sender);
    QFETCH(QString, content);
    const qint64 now = 1'765'000'000'500;
    const auto record = chatRecordFromNotice(json::parse(payload.toUtf8()).get_object(), now);
    QVERIFY(record);
    QCOMPARE(json::text(json::find(*record, "id")), id);
    QVERIFY(json::text(json::find(*record, "id")).startsWith(kFallbackIdPrefix));
    const json::value *acc = json::find(*record, "account_id");
    // An empty account column means that the key is present and holds null; a missing key fails
    // the test.
    QCOMPARE(account.isEmpty() ? acc && acc->is_null() : json::text(acc) == account, true);
    QCOMPARE(json::text(json::find(*record, "sender_user_id")), sender);
    QCOMPARE(json::text(json::find(*record, "content")), content);
    QCOMPARE(json::toInt(json::find(*record, "message_type")), std::optional<qint64>(7));
    QCOMPARE(json::toBool(json::find(*record, "is_self")), std::optional<bool>(false));
    QCOMPARE(json::toInt(json::find(*record, "status")), std::optional<qint64>(1));
  }

  void timestampOfTheRecord() {
    const qint64 now = 1'765'000'000'500;
    auto record = chatRecordFromNotice(obj("{\"conversation_id\":\"c\",\"created_at\":\"2025-12-06T05:46:40Z\",\n"
        "                                               \"raw\":{\"aweType\":0,\"text\":\"t\"}}"),
                                       now);
    // This is the same second as now, but it comes out in the UTC form it came in, not as local
    // time.
    QCOMPARE(json::text(json::find(*record, "timestamp")), QStringLiteral("2025-12-06T05:46:40Z"));
    record = chatRecordFromNotice(obj("{\"conversation_id\":\"c\",\"raw\":{\"aweType\":0,\"text\":\"t\"}}"), now);
    QCOMPARE(json::text(json::find(*record, "timestamp")),
             json::formatLocalIso(QDateTime::fromMSecsSinceEpoch(now)));
    // With no sender the id keeps an empty place between two colons, so the other parts do not
    // shift.
    QCOMPARE(json::text(json::find(*record, "id")), QStringLiteral("fallback:notice-dm:c::1765000000:t"));
  }

  void noticesWithoutARecord_data() {
    QTest::addColumn<QString>("payload");
    QTest::newRow("empty") << "{}";
    QTest::newRow("no conversation") << "{\"raw\":{\"aweType\":0,\"text\":\"hi\"}}";
    QTest::newRow("no direct text") << "{\"conversation_id\":\"c\",\"raw\":{\"aweType\":3,\"text\":\"liked your video\"}}";
    // target_id is not accepted in place of a conversation id, even when the direct text is there.
    QTest::newRow("conversation only as target") << "{\"target_id\":\"c\",\"raw\":{\"aweType\":0,\"text\":\"hi\"}}";
  }
  void noticesWithoutARecord() {
    QFETCH(QString, payload);
    QVERIFY(!chatRecordFromNotice(json::parse(payload.toUtf8()).get_object(), 0));
  }
};

QTEST_MAIN(DmNoticeTextTest)
#include "tst_dm_notice_text.moc"
