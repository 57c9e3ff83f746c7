// The quick-replies panel's pure rules: reading a template and the list reply, filtering
// and ordering, category options, labels and accents, the recent categories, and the
// editor's values and limits.
#include <QTest>

#include "features/home/quick_replies/quick_reply_rules.h"
#include "test_language.h"

namespace qr = quick_replies;
namespace bj = boost::json;

namespace {

// Feeds plain values to the quick-reply rules and compares what comes back, with no server, window
// or panel state involved. The helpers build the input: JSON text becomes a parsed value, and
// short calls make templates that differ in just the fields a test is about. Most of the cases are
// tables in which one row stands for one kind of odd input. Where a result is a text shown to the
// operator, the interface language is set around the call, since the rules look it up when they
// run.
json::value parse(const char *text) { return bj::parse(text); }

// Builds a template directly, past the JSON reader, so that ordering and filtering can be tested
// apart from parsing. Leaving out the update time gives 1970-01-01, the same value the reader uses
// for an unreadable date, which makes such a template the oldest.
qr::Item item(qint64 id, const QString &title, const QString &category, qint64 sort = 0, qint64 used = 0,
              const QString &updated = {}, bool active = true, const QString &content = QStringLiteral("body")) {
  qr::Item i;
  i.id = id;
  i.title = title;
  i.content = content;
  i.category = category;
  i.sortOrder = sort;
  i.usageCount = used;
  i.isActive = active;
  i.updatedAt = updated.isEmpty() ? QDateTime(QDate(1970, 1, 1), QTime(0, 0)) : QDateTime::fromString(updated, Qt::ISODate);
  return i;
}

// Reduces a result to its ids in the given order, so one comparison checks both which templates
// are left and how they are sorted.
QList<qint64> ids(const QList<qr::Item> &items) {
  QList<qint64> out;
  for (const qr::Item &i : items) out << i.id;
  return out;
}

// Repeats a whole string and not a single QChar, because an emoji takes two UTF-16 units and would
// not fit into one.
QString repeat(const QString &unit, int n) {
  QString out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

}  // namespace

class QuickReplyRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // An id of 0 in a row means that the reader must reject the template. The test then stops early,
  // so the remaining columns of such a row are fillers.
  void readsATemplate_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("id");  // 0: dropped
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("active");
    QTest::addColumn<qint64>("sort");
    // The blanks around "Hi" are there for the trimming check at the end of the test; no column
    // holds the title.
    QTest::newRow("plain") << R"({"id":3,"title":" Hi ","content":"Hello","category":"售后","is_active":true,"sort_order":2})"
                           << qint64(3) << "售后" << true << qint64(2);
    // Also shows the defaults for absent fields: category 通用, active, and sort order 0.
    QTest::newRow("id as text") << R"({"id":"12","title":"a","content":"b"})" << qint64(12) << "通用" << true << qint64(0);
    // A real number is cut and not rounded, so 7.9 gives 7. The sort order may arrive as text and
    // keeps its sign.
    QTest::newRow("id as real") << R"({"id":7.9,"title":"a","content":"b","sort_order":"-3"})" << qint64(7) << "通用"
                                << true << qint64(-3);
    QTest::newRow("id 0") << R"({"id":0,"title":"a","content":"b"})" << qint64(0) << "" << true << qint64(0);
    QTest::newRow("id missing") << R"({"title":"a","content":"b"})" << qint64(0) << "" << true << qint64(0);
    // Text without a number leads to no valid id, just like a missing id or 0, and the template is
    // dropped because nothing could address it later.
    QTest::newRow("id without a number") << R"({"id":"abc","title":"a","content":"b"})" << qint64(0) << "" << true
                                         << qint64(0);
    QTest::newRow("blank title") << R"({"id":1,"title":"  ","content":"b"})" << qint64(0) << "" << true << qint64(0);
    // Title and content are both required. Null counts as blank here and must not turn into a text
    // such as "null".
    QTest::newRow("null content") << R"({"id":1,"title":"a","content":null})" << qint64(0) << "" << true << qint64(0);
    // Words are compared after trimming and without regard to case, so "OFF " reads as false. The
    // blank category falls back to 通用 as if it were absent.
    QTest::newRow("OFF with a blank") << R"({"id":1,"title":"a","content":"b","is_active":"OFF ","category":"  "})"
                                      << qint64(1) << "通用" << false << qint64(0);
    QTest::newRow("0 is false") << R"({"id":1,"title":"a","content":"b","is_active":0})" << qint64(1) << "通用" << false
                                << qint64(0);
    QTest::newRow("2 is true") << R"({"id":1,"title":"a","content":"b","is_active":2})" << qint64(1) << "通用" << true
                               << qint64(0);
    // An unknown word keeps the template active, the same default as for a missing field.
    QTest::newRow("other word") << R"({"id":1,"title":"a","content":"b","is_active":"maybe"})" << qint64(1) << "通用"
                                << true << qint64(0);
    // The number has to be readable as a whole: "1.5x" gives 0 and not the 1 at its start.
    QTest::newRow("unreadable sort") << R"({"id":1,"title":"a","content":"b","sort_order":"1.5x"})" << qint64(1)
                                     << "通用" << true << qint64(0);
  }
  void readsATemplate() {
    QFETCH(QString, json);
    QFETCH(qint64, id);
    QFETCH(QString, category);
    QFETCH(bool, active);
    QFETCH(qint64, sort);
    // The UTF-8 buffer is a temporary that lives until the end of this statement, which is long
    // enough because parsing finishes within it.
    const std::optional<qr::Item> i = qr::itemFromJson(parse(json.toUtf8().constData()));
    QCOMPARE(i.has_value(), id > 0);
    // A rejected template has nothing more to compare, and reading the empty optional below would
    // be undefined.
    if (!i) return;
    QCOMPARE(i->id, id);
    QCOMPARE(i->category, category);
    QCOMPARE(i->isActive, active);
    QCOMPARE(i->sortOrder, sort);
    QCOMPARE(i->language, QStringLiteral("auto"));
    QVERIFY(!i->title.startsWith(' ') && !i->title.endsWith(' '));
  }

  void readsTheListReply() {
    // The list mixes good templates with a number and a string, which must be skipped without
    // losing their neighbours. An unreadable date does not cost the template either; it gets the
    // 1970 default.
    const json::value body = parse(
        R"({"list":[{"id":1,"title":"a","content":"b","updated_at":"garbage"},5,"x",{"id":2,"title":"c","content":"d","usage_count":"4"}],
            "categories":["售后"," 通用 ","售后","","all",null,"A"]})");
    const qr::ListReply r = qr::readList(body.as_object());
    QCOMPARE(ids(r.items), (QList<qint64>{1, 2}));
    QCOMPARE(r.items.at(1).usageCount, qint64(4));
    QCOMPARE(r.items.at(0).updatedAt, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    // Seven entries shrink to three: 通用 is trimmed, the second 售后 is a duplicate, and the empty
    // text, "all" and null are dropped. The rest is sorted by character code, so "A" comes before
    // the Chinese names.
    QCOMPARE(r.categories, (QStringList{"A", "售后", "通用"}));
    // An unreadable list or categories counts as empty.
    const qr::ListReply none = qr::readList(parse(R"({"list":{},"categories":"x"})").as_object());
    // Both fields are present but of the wrong type, an object and a string, and each must give an
    // empty list instead of an exception.
    QVERIFY(none.items.isEmpty() && none.categories.isEmpty());
  }

  void filtersAndOrders() {
    // Template 5 leads on its sort order of -1 although it was never used. Then come 6 with 9 uses
    // and 2 with 5. Templates 3, 1 and 4 tie at 3 uses, so their dates decide: 5 January, 2
    // January, and 1970 for the undated one.
    const QList<qr::Item> items{
        item(1, "Greeting", "通用", 0, 3, "2026-01-02T00:00:00Z"),
        item(2, "Parcel", "售后", 0, 5, "2026-01-01T00:00:00Z"),
        item(3, "Later", "通用", 0, 3, "2026-01-05T00:00:00Z"),
        item(4, "Undated", "通用", 0, 3),
        item(5, "First", "售后", -1, 0, {}, true, "Where is my PARCEL"),
        item(6, "Off", "通用", 0, 9, {}, false),
    };
    // Sort order, then use (most first), then update time (newest first; unreadable last).
    QCOMPARE(ids(qr::filterItems(items, true, "all", {})), (QList<qint64>{5, 6, 2, 3, 1, 4}));
    // The second argument says whether disabled templates are included, as a manager sees them.
    // Without them just 6 disappears and the order of the others stays the same.
    QCOMPARE(ids(qr::filterItems(items, false, "all", {})), (QList<qint64>{5, 2, 3, 1, 4}));
    QCOMPARE(qr::availableCount(items, true), 6);
    QCOMPARE(qr::availableCount(items, false), 5);
    QCOMPARE(ids(qr::filterItems(items, false, "售后", {})), (QList<qint64>{5, 2}));
    // Case-blind, over title, content and category.
    QCOMPARE(ids(qr::filterItems(items, false, "all", "parcel")), (QList<qint64>{5, 2}));
    QCOMPARE(ids(qr::filterItems(items, false, "all", "售后")), (QList<qint64>{5, 2}));
    // A category no longer offered stays in effect.
    QVERIFY(qr::filterItems(items, true, "gone", {}).isEmpty());
  }

  void categoryOptionsLabelsAndAccents() {
    // Recent categories come right after "all" in their own order, provided a template still uses
    // them: 通用 and A move up, while Z is unknown and is left out. B and 售后 follow in sorted order.
    QCOMPARE(qr::displayCategories({"B", "A", "售后", "通用"}, {"通用", "Z", "A"}),
             (QStringList{"all", "通用", "A", "B", "售后"}));
    QCOMPARE(inUiLanguage(false, [&] { return qr::optionLabel("all"); }), QStringLiteral("全部"));
    QCOMPARE(inUiLanguage(true, [&] { return qr::optionLabel("all"); }), QStringLiteral("All"));
    // Built-in names are trimmed before they are looked up. In Chinese they show as they are; the
    // English lines below translate them.
    QCOMPARE(inUiLanguage(false, [&] { return qr::displayCategory(" 通用 "); }), QStringLiteral("通用"));
    QCOMPARE(inUiLanguage(true, [&] { return qr::displayCategory("通用"); }), QStringLiteral("General"));
    QCOMPARE(inUiLanguage(true, [&] { return qr::displayCategory("常用"); }), QStringLiteral("Common"));
    QCOMPARE(inUiLanguage(true, [&] { return qr::displayCategory("最近"); }), QStringLiteral("Recent"));
    QCOMPARE(inUiLanguage(true, [&] { return qr::displayCategory("内置"); }), QStringLiteral("Built-in"));
    QCOMPARE(inUiLanguage(true, [&] { return qr::displayCategory("  "); }), QStringLiteral("Uncategorized"));
    QCOMPARE(inUiLanguage(false, [&] { return qr::displayCategory(""); }), QStringLiteral("未分类"));
    // A category the operators made up has no translation and shows unchanged in both languages.
    QCOMPARE(inUiLanguage(true, [&] { return qr::displayCategory("售后"); }), QStringLiteral("售后"));
    QCOMPARE(qr::accentIndex("通用"), 4);  // amber
    QCOMPARE(qr::accentIndex(" 通用 "), 4);
    // "all" and a blank name get -1, which lies outside the range 0 to 6 of a remainder by 7 and
    // so cannot be mistaken for a real accent.
    QCOMPARE(qr::accentIndex("all"), -1);
    QCOMPARE(qr::accentIndex(" "), -1);
    // 65 is the character code of "A", and 65 % 7 = 2. Spelling out the calculation ties the
    // accent to the name, so a category keeps its colour from one start to the next.
    QCOMPARE(qr::accentIndex("A"), 65 % 7);
  }

  void restoresTheRecentCategories_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("recent");
    // Nine entries are stored. Without "all" and the empty text seven are left, and the cap of six
    // cuts off the last one, "e".
    QTest::newRow("trimmed, blanks and all dropped, six kept")
        << QStringList{" Sales ", "all", "", "售后", "a", "b", "c", "d", "e"}
        << QStringList{"Sales", "售后", "a", "b", "c", "d"};
    QTest::newRow("each once") << QStringList{"A", " A", "B", "A "} << QStringList{"A", "B"};
    // The order of the steps matters here. Capping first would keep a, a, b, c, d, e and end with
    // five names; removing duplicates first fills all six places.
    QTest::newRow("six after de-duplication") << QStringList{"a", "a", "b", "c", "d", "e", "f", "g"}
                                              << QStringList{"a", "b", "c", "d", "e", "f"};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
  }
  void restoresTheRecentCategories() {
    QFETCH(QStringList, stored);
    QFETCH(QStringList, recent);
    QCOMPARE(qr::restoreRecent(stored), recent);
  }

  void remembersCategories() {
    QStringList recent;
    // Each name goes to the front of a list that holds six, so the seventh, G, pushes out A, the
    // oldest.
    for (const char *c : {"A", "B", "C", "D", "E", "F", "G"}) recent = qr::rememberCategory(recent, QString::fromLatin1(c));
    QCOMPARE(recent, (QStringList{"G", "F", "E", "D", "C", "B"}));
    // A name already in the list is moved to the front and not added a second time, so nothing
    // falls out at the other end. It has to be trimmed before the comparison for " B " to find
    // "B".
    recent = qr::rememberCategory(recent, " B ");
    QCOMPARE(recent, (QStringList{"B", "G", "F", "E", "D", "C"}));
    // "all" and blank names hand back the list unchanged, so callers can pass on whatever was
    // selected.
    QCOMPARE(qr::rememberCategory(recent, "all"), recent);
    QCOMPARE(qr::rememberCategory(recent, "  "), recent);
  }

  // Rows come in pairs around a limit where that is useful: 120 characters pass and 121 fail, 2000
  // pass and 2001 fail. An empty error column means the values are accepted.
  void editorValuesAndLimits_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("sentSort");
    const QString emoji = QString::fromUtf8("😀");
    QTest::newRow("title 120") << repeat("t", 120) << "c" << "" << "" << "-3" << "" << -3;
    QTest::newRow("title 121") << repeat("t", 121) << "c" << "" << "" << "0" << "标题长度不能超过120个字符" << 0;
    // Each emoji is two UTF-16 units, so the title has a QString size of 240 and is still
    // accepted. Length must therefore be counted in whole characters and not with size().
    QTest::newRow("120 wide characters") << repeat(emoji, 120) << "c" << "" << "" << "12a" << "" << 0;
    // With title and content both missing, just the title's message appears: the checks stop at
    // the first failure, in the order of the fields.
    QTest::newRow("both empty") << " " << "" << "" << "" << "" << "标题不能为空" << 0;
    QTest::newRow("content empty") << "t" << "  " << "" << "" << "" << "内容不能为空" << 0;
    QTest::newRow("content 2000") << "t" << repeat("c", 2000) << "" << "" << "1.5" << "" << 0;
    QTest::newRow("content 2001") << "t" << repeat("c", 2001) << "" << "" << "" << "内容长度不能超过2000个字符" << 0;
    QTest::newRow("category 51") << "t" << "c" << repeat("k", 51) << "" << "" << "分类长度不能超过50个字符" << 0;
    QTest::newRow("language 21") << "t" << "c" << "" << repeat("l", 21) << "" << "语言标识长度不能超过20个字符" << 0;
    // Blanks around the number and a leading plus are accepted. The values "12a" and "1.5" in
    // other rows are not whole numbers and become 0 without an error.
    QTest::newRow("signed sort") << "t" << "c" << "" << "" << " +7 " << "" << 7;
  }
  void editorValuesAndLimits() {
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, category);
    QFETCH(QString, language);
    QFETCH(QString, sort);
    QFETCH(QString, error);
    QFETCH(int, sentSort);
    // Two steps, as in the editor: the raw texts are first cleaned and given defaults, then the
    // cleaned values are checked. Limits thus apply to what would be sent, not to what was typed.
    const qr::EditorValues v = qr::editorValues(title, content, category, language, sort);
    QCOMPARE(inUiLanguage(false, [&] { return qr::validate(v); }), error);
    QCOMPARE(v.sortOrder, sentSort);
    // The defaults are filled in even in rows that fail validation, because cleaning happens
    // before any check.
    if (category.trimmed().isEmpty()) QCOMPARE(v.category, QStringLiteral("通用"));
    if (language.trimmed().isEmpty()) QCOMPARE(v.language, QStringLiteral("auto"));
  }

  // Reads a few of the same refusals in English, to show that the text is chosen when the check
  // runs.
  void englishLimitTexts() {
    const UiLanguage english(true);
    QCOMPARE(qr::validate(qr::editorValues("", "", "", "", "")), QStringLiteral("Title cannot be empty."));
    QCOMPARE(qr::validate(qr::editorValues(repeat("t", 121), "c", "", "", "")),
             QStringLiteral("Title cannot exceed 120 characters."));
    QCOMPARE(qr::validate(qr::editorValues("t", "c", "", repeat("l", 21), "")),
             QStringLiteral("Language code cannot exceed 20 characters."));
  }

  void smallHelpers() {
    QCOMPARE(qr::pickFirstNonEmpty({"", "  ", " b ", "c"}), QStringLiteral("b"));
    QCOMPARE(qr::pickFirstNonEmpty({QString(), " "}), QString());
    // Just one prefix is removed per call, so a message that was wrapped twice keeps the inner
    // one.
    QCOMPARE(qr::withoutExceptionPrefix("Exception: Exception: 网络错误"), QStringLiteral("Exception: 网络错误"));
    QCOMPARE(qr::withoutExceptionPrefix("网络错误"), QStringLiteral("网络错误"));
  }
};

// Nothing here opens a window, so the variant without a GUI application is enough and the program
// can run where no display exists.
QTEST_GUILESS_MAIN(QuickReplyRulesTest)
#include "tst_quick_reply_rules.moc"
