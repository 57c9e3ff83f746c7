// The contact card form's layout rules: section contents and order, the contact mini-rows,
// two-column rows, and the widths at which the panel's parts change form.
#include <QTest>

#include "features/contact_card/contact_card_form_rules.h"

namespace form = contact_card_form;
using Def = ConversationContactCardFieldDefinition;
// rows_data() passes whole definition lists through a test table, whose cells are stored by meta
// type, so the type is declared before the first column that uses it. The macro specialises a Qt
// template and so has to stand outside the namespaces.
Q_DECLARE_METATYPE(QList<Def>)

namespace {

// A definition in one line; type "" for system fields.
Def def(const QString &key, bool system = true, const QString &type = {}, qint64 sort = 0, qint64 id = 0,
        const QString &section = QStringLiteral("basic"), bool visible = true, bool enabled = true) {
  // Members not set below keep their defaults, so a layout rule that starts to read another member
  // sees the default in these tests until a parameter is added here.
  Def d;
  d.fieldKey = key;
  d.isSystem = system;
  d.fieldType = type;
  d.sortOrder = sort;
  d.id = id;
  d.sectionKey = section;
  d.isVisible = visible;
  d.isEnabled = enabled;
  return d;
}

// Joins the keys in list order, so one string comparison checks both which fields came out and in
// what order.
QString keys(const QList<Def> &defs) {
  QStringList out;
  for (const Def &d : defs) out << d.fieldKey;
  return out.join(u',');
}

// Draws rows as text: a full row as [key], a shared row as [left|right]. The rows hold indices
// into `defs`, so this must be the same list the rows were built from.
QString rowsText(const QList<Def> &defs, bool two) {
  QStringList out;
  for (const form::Row &r : form::rows(defs, two)) {
    // A negative `right` means the half field has no partner. It is tested before the lookup
    // because at() needs a valid index; the place stays blank, as in "[region_label|]".
    if (r.full) out << QStringLiteral("[%1]").arg(defs.at(r.left).fieldKey);
    else out << QStringLiteral("[%1|%2]").arg(defs.at(r.left).fieldKey, r.right < 0 ? QString() : defs.at(r.right).fieldKey);
  }
  return out.join(QString());
}

}  // namespace

class ContactCardFormRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // Expected order for "basic": "first" leads with sort order 1. The other three tie at 5, where
  // the system field s1 goes ahead of the custom ones although its id 20 is the highest; c0 (id 3)
  // then precedes c1 (id 9), the reverse of their order in the list.
  void sectionFieldsAreFilteredAndSorted() {
    const QList<Def> defs{def("c1", false, "text", 5, 9),    def("s1", true, {}, 5, 20),
                          def("c0", false, "text", 5, 3),    def("first", true, {}, 1, 50),
                          def("hidden", true, {}, 0, 1, QStringLiteral("basic"), false),
                          def("off", true, {}, 0, 2, QStringLiteral("basic"), true, false),
                          def("other", true, {}, 0, 3, QStringLiteral("contact")),
                          def("Basic", true, {}, 0, 4, QStringLiteral("Basic")),
                          def("odd", true, {}, 0, 5, QStringLiteral("misc"))};
    // The fields "hidden" and "off" have sort order 0 and would lead if they were not filtered
    // out. The section key is matched with its letter case, so "Basic" is not "basic".
    QCOMPARE(keys(form::fieldsForSection(defs, QStringLiteral("basic"))), QStringLiteral("first,s1,c0,c1"));
    QCOMPARE(keys(form::fieldsForSection(defs, QStringLiteral("contact"))), QStringLiteral("other"));
    QVERIFY(form::fieldsForSection(defs, QStringLiteral("followup")).isEmpty());
    QCOMPARE(form::sectionKeys(), (QStringList{"basic", "contact", "opportunity", "followup"}));
  }

  void miniRows_data() {
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("arranged");
    QTest::newRow("platform value source X")
        << QStringList{"contact_platform", "contact_value", "source_channel", "x"}
        << "contact_platform,source_channel,contact_value,x";
    // In this row and the one above, source_channel and contact_value trade places so that the
    // source directly follows the platform; x keeps its position.
    QTest::newRow("source platform value X")
        << QStringList{"source_channel", "contact_platform", "contact_value", "x"}
        << "contact_value,contact_platform,source_channel,x";
    // With one of the three contact fields absent nothing moves, even though the value stands
    // before the platform.
    QTest::newRow("missing source: unchanged") << QStringList{"contact_value", "contact_platform", "x"}
                                               << "contact_value,contact_platform,x";
    QTest::newRow("one field") << QStringList{"contact_value"} << "contact_value";
  }
  void miniRows() {
    QFETCH(QStringList, order);
    QFETCH(QString, arranged);
    QList<Def> defs;
    for (const QString &k : order) defs << def(k);
    QCOMPARE(keys(form::arrangeForMiniRows(defs)), arranged);
  }

  void rows_data() {
    QTest::addColumn<QList<Def>>("defs");
    QTest::addColumn<bool>("two");
    QTest::addColumn<QString>("expected");
    // gender, age: half; card_name: full.
    QTest::newRow("A B C D") << QList<Def>{def("gender"), def("age"), def("card_name"), def("region_label")} << true
                             << "[gender|age][card_name][region_label|]";
    // With one column, half-width fields get a full row each.
    QTest::newRow("one column") << QList<Def>{def("gender"), def("age")} << false << "[gender][age]";
    // A full field never shares a row, so it closes the half-filled one before it: "[gender|]",
    // then "[tags]".
    QTest::newRow("half, full") << QList<Def>{def("gender"), def("tags")} << true << "[gender|][tags]";
    // Number, boolean and single_select are half width, text and multi_select full. So n and b
    // pair up, while s stays alone because m follows it.
    QTest::newRow("custom kinds") << QList<Def>{def("n", false, "number"), def("b", false, "boolean"),
                                                def("t", false, "text"), def("s", false, "single_select"),
                                                def("m", false, "multi_select")}
                                  << true << "[n|b][t][s|][m]";
    // The rows pair neighbours only, so the arranging has to come first: in the order platform,
    // value, source, the full-width value would separate the two halves and leave each alone in
    // its row.
    const QList<Def> contact = form::arrangeForMiniRows(
        {def("contact_platform"), def("contact_value"), def("source_channel")});
    QTest::newRow("contact section") << contact << true << "[contact_platform|source_channel][contact_value]";
  }
  void rows() {
    QFETCH(QList<Def>, defs);
    QFETCH(bool, two);
    QFETCH(QString, expected);
    QCOMPARE(rowsText(defs, two), expected);
  }

  void widthThresholds_data() {
    QTest::addColumn<QString>("rule");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("expected");
    QTest::newRow("two columns at 230") << "two" << 230.0 << true;
    QTest::newRow("one column at 229") << "two" << 229.0 << false;
    // A comparison with NaN is false, so an undefined width falls back to one column.
    QTest::newRow("two columns at NaN") << "two" << qQNaN() << false;
    QTest::newRow("save text at 244") << "saveText" << 244.0 << true;
    // The width is compared unrounded: 243.9 is still below 244.
    QTest::newRow("no save text at 243") << "saveText" << 243.9 << false;
    QTest::newRow("status line at 272") << "message" << 272.0 << true;
    QTest::newRow("no status line at 271") << "message" << 271.0 << false;
    QTest::newRow("badge inline at 282") << "inline" << 282.0 << true;
    QTest::newRow("badge below at 281") << "inline" << 281.0 << false;
    // This rule runs the other way, true below its limit. It switches at 272, the width from which
    // the status line is shown.
    QTest::newRow("narrow at 271") << "narrow" << 271.0 << true;
    QTest::newRow("not narrow at 272") << "narrow" << 272.0 << false;
    QTest::newRow("add text at 254") << "add" << 254.0 << true;
    QTest::newRow("square add at 253") << "add" << 253.0 << false;
  }
  void widthThresholds() {
    QFETCH(QString, rule);
    QFETCH(double, width);
    QFETCH(bool, expected);
    // An unmatched rule word leaves this at false, so each word used in the table needs its own
    // branch below.
    bool actual = false;
    if (rule == u"two") actual = form::twoColumns(width);
    else if (rule == u"saveText") actual = form::saveButtonHasText(width);
    else if (rule == u"message") actual = form::showsStatusMessage(width);
    else if (rule == u"inline") actual = form::summaryBadgeInline(width);
    else if (rule == u"narrow") actual = form::summaryNarrow(width);
    else if (rule == u"add") actual = form::chipAddHasText(width);
    QCOMPARE(actual, expected);
  }

  void intentChips() {
    // The -1 is an answer that cannot be a width. At 200 the result is half the width less 2; the
    // same sum at width 2 would be -1, but 0 comes back, so a tiny panel is not confused with the
    // answer for 220.
    QCOMPARE(form::intentChipWidth(220), -1.0);
    QCOMPARE(form::intentChipWidth(200), 98.0);
    QCOMPARE(form::intentChipWidth(2), 0.0);
  }
};

QTEST_GUILESS_MAIN(ContactCardFormRulesTest)
#include "tst_contact_card_form_rules.moc"
