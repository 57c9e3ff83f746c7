// The bounded reader (json::readBounded): a reply's named lists keep their first elements up
// to a count and a byte budget, the rest parsed but not built and counted; texts are cut at a
// character boundary; everything else is read as boost::json reads it; input that is no JSON
// document is refused.
#include <QTest>

#include "core/json/bounded_reader.h"
#include "core/json/json.h"

namespace {
// JSON written with single quotes (moc reads no raw strings).
QByteArray js(const char *text) { return QByteArray(text).replace('\'', '"'); }
}  // namespace

// Data-driven checks of json::readBounded. The `_data` slots fill a table and QTest runs the slot
// of the same name once per row: one pair compares what was kept and the summary of what was cut,
// the other expects no result at all. A last slot reads a generated list under the default limits.
class BoundedReaderTest : public QObject {
  Q_OBJECT
 private slots:
  // The values of a row are streamed in the order of these columns. The byte columns differ in
  // scope: maxListBytes is a budget for a whole named list, maxTextBytes a limit on each single
  // text.
  void readsWhatTheLimitsKeep_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<int>("maxElements");
    QTest::addColumn<int>("maxListBytes");
    QTest::addColumn<int>("maxTextBytes");
    QTest::addColumn<QByteArray>("expected");  // serialized
    QTest::addColumn<QString>("summary");
    const QStringList data{"data"};
    QTest::newRow("nothing to cut") << QByteArray(js("{'code':'success','data':[{'id':1},{'id':2}]}")) << data << 5
                                    << 1'000'000 << 1000 << QByteArray(js("{'code':'success','data':[{'id':1},{'id':2}]}"))
                                    << QString();
    // Six elements with a count of 1 leave five dropped. The nested array and object belong to the
    // second element, so they add nothing to that number, and 'after' shows that reading resumes
    // correctly behind the list.
    QTest::newRow("count: nested elements skipped whole")
        << QByteArray(js("{'data':[{'id':1,'t':'a'},{'id':2,'x':[1,{'y':'zz'}]},'s',3,null,{'id':4}],'after':true}"))
        << data << 1 << 1'000'000 << 1000 << QByteArray(js("{'data':[{'id':1,'t':'a'}],'after':true}"))
        << QStringLiteral("data: kept 1, dropped 5 (1 KB of text)");
    QTest::newRow("scalars past the count")
        << QByteArray(js("{'data':[1,2.5,'three',true,null,-4]}")) << data << 2 << 1'000'000 << 1000
        << QByteArray(js("{'data':[1,2.5E0]}")) << QStringLiteral("data: kept 2, dropped 4 (1 KB of text)");
    // The two ten-letter texts use up the 20 bytes, so the third is dropped although the count
    // allows 100. Its ten bytes are reported as 1 KB: the summary rounds up.
    QTest::newRow("bytes: the element that passes the budget is the last")
        << QByteArray(js("{'data':['aaaaaaaaaa','bbbbbbbbbb','cccccccccc']}")) << data << 100 << 20 << 1000
        << QByteArray(js("{'data':['aaaaaaaaaa','bbbbbbbbbb']}")) << QStringLiteral("data: kept 2, dropped 1 (1 KB of text)");
    // Only the list at data.recent_runs is cut to one element; data.x.recent_runs and the
    // top-level recent_runs keep all three.
    QTest::newRow("a nested path; the same name elsewhere is not bounded")
        << QByteArray(js("{'data':{'overview':{'n':1},'recent_runs':[1,2,3],'x':{'recent_runs':[1,2,3]}},'recent_runs':[1,2,3]}"))
        << QStringList{"data.recent_runs"} << 1 << 1'000'000 << 1000
        << QByteArray(js("{'data':{'overview':{'n':1},'recent_runs':[1],'x':{'recent_runs':[1,2,3]}},'recent_runs':[1,2,3]}"))
        << QStringLiteral("data.recent_runs: kept 1, dropped 2 (0 KB of text)");
    // The outer list has a single element, which fits the count of 1. The three numbers inside it
    // are not counted against that limit.
    QTest::newRow("a list inside a list element is not the named one")
        << QByteArray(js("{'data':[[1,2,3]]}")) << data << 1 << 1'000'000 << 1000 << QByteArray(js("{'data':[[1,2,3]]}"))
        << QString();
    // "é" is two bytes, "中" three: a cut never splits one.
    QTest::newRow("texts cut at a character boundary")
        << QByteArray("{\"data\":[\"abc\xc3\xa9\"],\"m\":\"\xe4\xb8\xad\xe4\xb8\xad\"}") << data << 10 << 1'000'000 << 4
        << QByteArray("{\"data\":[\"abc\"],\"m\":\"\xe4\xb8\xad\"}") << QStringLiteral("2 texts cut");
    // Keys fall under maxTextBytes as values do: eight letters with a limit of 3 leave 'abc',
    // counted as one cut text.
    QTest::newRow("a long key is cut too")
        << QByteArray(js("{'abcdefgh':1}")) << data << 10 << 1'000'000 << 3 << QByteArray(js("{'abc':1}"))
        << QStringLiteral("1 texts cut");
    QTest::newRow("an empty named list") << QByteArray(js("{'data':[]}")) << data << 0 << 0 << 10
                                         << QByteArray(js("{'data':[]}")) << QString();
    // With a count of 0 the key stays with an empty array, rather than vanishing from the object.
    QTest::newRow("no element kept") << QByteArray(js("{'data':[{'a':'x'}]}")) << data << 0 << 100 << 10
                                     << QByteArray(js("{'data':[]}")) << QStringLiteral("data: kept 0, dropped 1 (1 KB of text)");
    QTest::newRow("a top-level list is no path") << QByteArray("[1,2,3]") << data << 1 << 100 << 10
                                                 << QByteArray("[1,2,3]") << QString();
  }
  void readsWhatTheLimitsKeep() {
    QFETCH(QByteArray, input);
    QFETCH(QStringList, lists);
    QFETCH(int, maxElements);
    QFETCH(int, maxListBytes);
    QFETCH(int, maxTextBytes);
    QFETCH(QByteArray, expected);
    QFETCH(QString, summary);
    json::BoundedLimits limits;
    limits.lists = lists;
    limits.maxElements = maxElements;
    limits.maxListBytes = maxListBytes;
    limits.maxTextBytes = maxTextBytes;
    const std::optional<json::BoundedRead> read = json::readBounded(input, limits);
    QVERIFY(read);
    // The expected text is parsed and serialized again, so both sides are spelled alike and a row
    // may write 2.5 as 2.5E0.
    QCOMPARE(json::serialize(read->value), json::serialize(json::parse(expected)));
    QCOMPARE(read->summary(), summary);
  }

  void refusesWhatIsNoDocument_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArray(js("{'data':[1,2"));
    // With maxElements at 1 the second element is skipped, so this row and the bad utf-8 one prove
    // that skipped input is still checked.
    QTest::newRow("cut short in a skipped element") << QByteArray(js("{'data':[1,{'a':["));
    QTest::newRow("trailing text") << QByteArray(js("{'data':[]} x"));
    QTest::newRow("bad utf-8 in a skipped element") << QByteArray("{\"data\":[1,\"\xff\"]}");
    QTest::newRow("not json") << QByteArray("<html>");
  }
  void refusesWhatIsNoDocument() {
    QFETCH(QByteArray, input);
    json::BoundedLimits limits;
    limits.lists = {QStringLiteral("data")};
    limits.maxElements = 1;
    QVERIFY(!json::readBounded(input, limits));
  }

  // A large list costs what is kept: a hundred of a hundred thousand elements.
  void aLongListKeepsItsFirstElements() {
    QByteArray input = js("{'code':'success','data':[");
    for (int i = 0; i < 100'000; ++i) {
      if (i) input += ',';
      input += js("{'id':") + QByteArray::number(i) + js(",'suggestion_text':'") + QByteArray(200, 'x') + js("'}");
    }
    input += js("],'pagination':{'page':1}}");
    // Only the list is named; the count of 100 checked below comes from the default of
    // maxElements.
    json::BoundedLimits limits;
    limits.lists = {QStringLiteral("data")};
    const std::optional<json::BoundedRead> read = json::readBounded(input, limits);
    QVERIFY(read);
    const json::array *data = json::asArray(json::find(read->value, "data"));
    QVERIFY(data);
    QCOMPARE(int(data->size()), 100);
    // Ids start at 0, so the hundredth element kept has id 99.
    QCOMPARE(json::toInt(json::find(data->back(), "id")).value_or(-1), 99);
    QVERIFY(json::find(read->value, "pagination"));
    QCOMPARE(read->cuts.size(), 1);
    QCOMPARE(read->cuts.first().dropped, 99'900);
    // Each of the 99,900 dropped elements carries a 200-byte text, at least 19,980,000 bytes
    // together; keys may add more, hence a lower bound.
    QVERIFY(read->cuts.first().droppedBytes >= 99'900LL * 200);
  }
};

QTEST_GUILESS_MAIN(BoundedReaderTest)
#include "tst_bounded_reader.moc"
