// The custom groups' rules: the order after a group is dropped on another, how a colour is
// written and read back (for drawing and for the editor), the name length as a person
// counts it, and the texts of the section, the rows, the drop zone and the toasts.
#include <QTest>

#include "features/chat/conversation_list/conversation_group_rules.h"
#include "test_language.h"

using namespace conv_groups;

namespace {

// Checks the custom groups' rules as plain functions, by value and without a window. For the
// moves, a data row names groups by id alone: this helper builds full groups from the ids, the
// rule reorders them, and idsOf reduces the result to ids again for comparison. The values filled
// in here are chosen so that the test can recognise each group afterwards. The colour, name and
// text checks need no groups, and the menu check makes its own.
QList<ConversationGroup> groups(const QStringList &ids) {
  QList<ConversationGroup> out;
  for (int i = 0; i < ids.size(); ++i) {
    ConversationGroup g;
    g.id = ids.at(i);
    g.name = QStringLiteral("G") + ids.at(i);
    // Steps of ten differ from the 1, 2, 3 that a move must write, so a move that forgot to
    // renumber would be noticed.
    g.sortOrder = (i + 1) * 10;
    // The count is the group's place in the starting order, which lets the move test trace it
    // after the reordering.
    g.count = i;
    out << g;
  }
  return out;
}

QStringList idsOf(const QList<ConversationGroup> &list) {
  QStringList out;
  for (const ConversationGroup &g : list) out << g.id;
  return out;
}

}  // namespace

class GroupRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void aDroppedGroupTakesTheTargetsPlace_data() {
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("expected");  // empty: no change
    const QStringList abc{"1", "2", "3"};
    // The moved group gets the index the target had before the move: 1 is taken out, leaving 2, 3,
    // and is put back at index 2. It thus lands after the target when moving down.
    QTest::newRow("first onto third") << abc << "1" << "3" << QStringList{"2", "3", "1"};
    // Moving up, the same rule puts it before the target: 3 goes to index 0 and pushes 1 and 2
    // back.
    QTest::newRow("third onto first") << abc << "3" << "1" << QStringList{"3", "1", "2"};
    QTest::newRow("first onto second") << abc << "1" << "2" << QStringList{"2", "1", "3"};
    QTest::newRow("second onto first") << abc << "2" << "1" << QStringList{"2", "1", "3"};
    // 2 leaves 1, 3, 4, 5 and goes in at index 3, the old place of 4.
    QTest::newRow("middle of five down") << QStringList{"1", "2", "3", "4", "5"} << "2" << "4"
                                          << QStringList{"1", "3", "4", "2", "5"};
    // Blanks and tabs around either id are ignored when looking for the group.
    QTest::newRow("ids with blanks") << abc << " 1 " << "3\t" << QStringList{"2", "3", "1"};
    QTest::newRow("onto itself") << abc << "2" << "2" << QStringList{};
    QTest::newRow("unknown moved") << abc << "9" << "1" << QStringList{};
    QTest::newRow("unknown target") << abc << "1" << "9" << QStringList{};
    QTest::newRow("blank") << abc << "" << "1" << QStringList{};
  }
  void aDroppedGroupTakesTheTargetsPlace() {
    QFETCH(QStringList, start);
    QFETCH(QString, moved);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    const auto next = conversationGroupsAfterMove(groups(start), moved, target);
    // An empty list stands for no result at all. That is unambiguous because the starting lists
    // here have groups, and a move neither adds nor drops one.
    if (expected.isEmpty()) {
      QVERIFY(!next);
      return;
    }
    QVERIFY(next);
    QCOMPARE(idsOf(*next), expected);
    // Renumbered 1, 2, 3... in the new order; names and counts travel with their group.
    for (int i = 0; i < next->size(); ++i) {
      // After 1 is dropped on 3, the order 2, 3, 1 must carry sort orders 1, 2, 3 and counts 1, 2,
      // 0. The casts are there because QCOMPARE wants both sides to have the same type.
      QCOMPARE(next->at(i).sortOrder, qint64(i + 1));
      QCOMPARE(next->at(i).name, QStringLiteral("G") + next->at(i).id);
      QCOMPARE(next->at(i).count, qint64(start.indexOf(next->at(i).id)));
    }
  }

  void aColourIsWrittenAsRRGGBB_data() {
    QTest::addColumn<quint32>("argb");
    QTest::addColumn<QString>("text");
    QTest::newRow("first palette colour") << 0xFF5B8FF9u << "#5B8FF9";
    // Just the low 24 bits are written, so colours that differ in alpha alone give the same text.
    QTest::newRow("alpha dropped") << 0x805B8FF9u << "#5B8FF9";
    QTest::newRow("padded") << 0xFF00000Au << "#00000A";
    QTest::newRow("black") << 0xFF000000u << "#000000";
    QTest::newRow("transparent digits") << 0x00000ABCu << "#000ABC";
  }
  void aColourIsWrittenAsRRGGBB() {
    QFETCH(quint32, argb);
    QFETCH(QString, text);
    QCOMPARE(formatColor(argb), text);
    // Checks the form separately from the value: a hash and exactly six upper case digits, padded
    // with zeros.
    QVERIFY(QRegularExpression(QStringLiteral("^#[0-9A-F]{6}$")).match(formatColor(argb)).hasMatch());
  }

  void aColourTextIsReadForDrawingAndForTheEditor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("display");
    QTest::addColumn<quint32>("editor");
    QTest::newRow("upper case") << "#5B8FF9" << 0xFF5B8FF9u << 0xFF5B8FF9u;
    QTest::newRow("lower case") << "#36cfc9" << 0xFF36CFC9u << 0xFF36CFC9u;
    // Six digits carry no alpha, so both readers add FF; eight digits, as in the next row, bring
    // theirs in front.
    QTest::newRow("no hash, blanks") << "  73D13D " << 0xFF73D13Du << 0xFF73D13Du;
    QTest::newRow("eight digits, half alpha") << "#805B8FF9" << 0x805B8FF9u << 0x805B8FF9u;
    // The hash is removed wherever it stands, not just at the start, which leaves 805B8FF9.
    QTest::newRow("hash inside") << "80#5B8FF9" << 0x805B8FF9u << 0x805B8FF9u;
    // The two readers part here. Drawing accepts six or eight digits and falls back to the default
    // colour, while the editor takes the number as it is, 0x00000ABC, with zero alpha and no
    // doubling of digits.
    QTest::newRow("three digits") << "#ABC" << 0xFF5B8FF9u << 0x00000ABCu;
    QTest::newRow("empty") << "" << 0xFF5B8FF9u << 0xFF5B8FF9u;
    QTest::newRow("not hex") << "#GGHHII" << 0xFF5B8FF9u << 0xFF5B8FF9u;
    QTest::newRow("a name") << "red" << 0xFF5B8FF9u << 0xFF5B8FF9u;
    // Ten digits make a 40-bit number; the editor drops the top 8 bits, 12, and keeps 805B8FF9.
    QTest::newRow("ten digits: low 32 bits in the editor") << "#12805B8FF9" << 0xFF5B8FF9u << 0x805B8FF9u;
    // Twenty digits need 80 bits, more than a 64-bit integer holds, so the editor falls back to
    // the default as well.
    QTest::newRow("too long to read") << "#11112222333344445555" << 0xFF5B8FF9u << 0xFF5B8FF9u;
  }
  void aColourTextIsReadForDrawingAndForTheEditor() {
    QFETCH(QString, text);
    QFETCH(quint32, display);
    QFETCH(quint32, editor);
    QCOMPARE(parseDisplayColor(text), display);
    QCOMPARE(parseEditorColor(text), editor);
  }

  void theEditorsReadingRoundTripsThroughWriting_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    QTest::newRow("a colour outside the palette") << "#1A2B3C" << "#1A2B3C";
    QTest::newRow("lower case") << "#36cfc9" << "#36CFC9";
    // Opening and saving a group loses its alpha, because the editor reads it but the written form
    // has no room for it.
    QTest::newRow("half transparent") << "#805B8FF9" << "#5B8FF9";
    // The editor reads 0x00000ABC, and writing pads that to six digits, so the text changes
    // although nobody picked another colour.
    QTest::newRow("three digits end up at the end") << "#ABC" << "#000ABC";
  }
  void theEditorsReadingRoundTripsThroughWriting() {
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    QCOMPARE(formatColor(parseEditorColor(stored)), saved);
  }

  void theNameLimitCountsWhatAPersonSees_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("cutTo3");
    QTest::newRow("ascii") << "VIP leads" << 9 << "VIP";
    QTest::newRow("CJK") << QStringLiteral("高意向客户") << 5 << QStringLiteral("高意向");
    QTest::newRow("emoji outside the BMP") << QStringLiteral("😀😀😀😀") << 4 << QStringLiteral("😀😀😀");
    // Each thumb with its skin tone is two code points and four UTF-16 units but counts as one, so
    // the text has length 3 and stays whole.
    QTest::newRow("skin tone modifier") << QStringLiteral("👍🏽a👍🏽") << 3 << QStringLiteral("👍🏽a👍🏽");
    // Four people joined by three zero-width joiners take 11 UTF-16 units and count as one; a cut
    // inside would split the family.
    QTest::newRow("family sequence") << QStringLiteral("👨‍👩‍👧‍👦xy") << 3 << QStringLiteral("👨‍👩‍👧‍👦xy");
    QTest::newRow("flag") << QStringLiteral("🇨🇳🇺🇸ab") << 4 << QStringLiteral("🇨🇳🇺🇸a");
    // A letter and its combining accent count as one, so a cut to 3 keeps six UTF-16 units and no
    // accent loses its letter.
    QTest::newRow("combining accent") << QStringLiteral("e\u0301e\u0301e\u0301e") << 4
                                      << QStringLiteral("e\u0301e\u0301e\u0301");
    QTest::newRow("empty") << "" << 0 << "";
  }
  void theNameLimitCountsWhatAPersonSees() {
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, cutTo3);
    QCOMPARE(visibleLength(text), length);
    QCOMPARE(truncateVisible(text, 3), cutTo3);
  }

  void twentyFourEmojiFitWhereUtf16UnitsWouldNot() {
    QString name;
    for (int i = 0; i < 24; ++i) name += QStringLiteral("🙂");
    QCOMPARE(name.size(), 48);
    QCOMPARE(visibleLength(name), kNameMaxLength);
    // Without a second argument the cut uses the name limit: 24 emoji pass unchanged, and the 25th
    // character added below is dropped.
    QCOMPARE(truncateVisible(name), name);
    QCOMPARE(truncateVisible(name + QStringLiteral("多")), name);
  }

  void sectionRowAndZoneTexts() {
    QCOMPARE(sectionTitle(true), QStringLiteral("自定义分组 · 已展开"));
    QCOMPARE(sectionTitle(false), QStringLiteral("自定义分组 · 已收起"));
    QCOMPARE(inUiLanguage(true, [&] { return sectionTitle(true); }), QStringLiteral("Groups · Expanded"));
    QCOMPARE(inUiLanguage(true, [&] { return sectionTitle(false); }), QStringLiteral("Groups · Collapsed"));
    // The flag has the opposite sense to the one above: true means collapsed for a row but
    // expanded for the section title.
    QCOMPARE(rowTitle(QStringLiteral("VIP"), true), QStringLiteral("VIP · 已收起"));
    QCOMPARE(inUiLanguage(true, [&] { return rowTitle(QStringLiteral("VIP"), false); }),
             QStringLiteral("VIP · Expanded"));
    QCOMPARE(rowCount(0), QStringLiteral("0"));
    QCOMPARE(rowCount(99), QStringLiteral("99"));
    QCOMPARE(rowCount(150), QStringLiteral("99+"));

    QCOMPARE(dropZoneTexts(true, QStringLiteral("VIP")).title, QStringLiteral("松开鼠标，将会话移出“VIP”"));
    // The title is read after the language switch has ended and must still be English, so the
    // texts are settled when they are made, not when they are read.
    QCOMPARE(inUiLanguage(true, [&] { return dropZoneTexts(true, QStringLiteral("VIP")); }).title,
             QStringLiteral("Release to remove the conversation from \"VIP\""));
    // Without a group name the release title puts a general word between the quotes. movedToast
    // differs: it drops the quotes and uses another sentence.
    QCOMPARE(dropZoneTexts(true, std::nullopt).title, QStringLiteral("松开鼠标，将会话移出“当前分组”"));
    QCOMPARE(inUiLanguage(true, [&] { return dropZoneTexts(true, std::nullopt); }).title,
             QStringLiteral("Release to remove the conversation from \"Current group\""));
    QCOMPARE(dropZoneTexts(true, std::nullopt).note, QStringLiteral("不会删除会话，只会取消自定义分组归属"));
    QCOMPARE(dropZoneTexts(false, std::nullopt).title, QStringLiteral("将已分组会话拖到这里，可移出分组"));
    QCOMPARE(dropZoneTexts(false, std::nullopt).note, QStringLiteral("也可右键会话，选择“从当前分组移出”"));
    QCOMPARE(inUiLanguage(true, [&] { return dropZoneTexts(false, std::nullopt); }).note,
             QStringLiteral("Or right-click the conversation and choose \"Remove from current group\"."));

    QCOMPARE(movedToast(QStringLiteral("VIP")), QStringLiteral("会话已移动到“VIP”"));
    QCOMPARE(inUiLanguage(true, [&] { return movedToast(QStringLiteral("VIP")); }),
             QStringLiteral("Conversation moved to \"VIP\""));
    QCOMPARE(movedToast(std::nullopt), QStringLiteral("会话已移动到分组"));
    QCOMPARE(inUiLanguage(true, [&] { return movedToast(std::nullopt); }),
             QStringLiteral("Conversation moved to the group"));
    QCOMPARE(removedToast(QStringLiteral("VIP")), QStringLiteral("会话已从“VIP”移出"));
    QCOMPARE(inUiLanguage(true, [&] { return removedToast(QStringLiteral("VIP")); }),
             QStringLiteral("Conversation removed from \"VIP\""));
  }

  void theGroupMenuFollowsTheCollapsedState() {
    ConversationGroup g;
    g.id = QStringLiteral("1");
    const auto open = groupMenu(g);
    // Checked before the items are read, since QList::at requires a valid index.
    QCOMPARE(open.size(), 3);
    QCOMPARE(open.at(0).title, QStringLiteral("重命名与改色"));
    // The middle entry offers the opposite of the group's current state, and its id changes along
    // with its title. Code that handles the choice has to know both collapse and expand.
    QCOMPARE(open.at(1).id, QStringLiteral("collapse"));
    QCOMPARE(open.at(1).title, QStringLiteral("收起分组"));
    QCOMPARE(open.at(2).title, QStringLiteral("删除分组"));
    QCOMPARE(open.at(2).tone, QStringLiteral("error"));
    g.isCollapsed = true;
    const auto folded = inUiLanguage(true, [&] { return groupMenu(g); });
    QCOMPARE(folded.at(0).title, QStringLiteral("Rename and recolor"));
    QCOMPARE(folded.at(1).id, QStringLiteral("expand"));
    QCOMPARE(folded.at(1).title, QStringLiteral("Expand group"));
    QCOMPARE(folded.at(2).title, QStringLiteral("Delete group"));
  }
};

// The rules need no window, so a plain core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(GroupRulesTest)
#include "tst_group_rules.moc"
