// The workstation notice panel's pure rules: the copied text (line by line, both
// languages), where the delete confirmation sits, the empty states, the cards' meta text,
// the filters' mapping to the store, the full time, and the centre's preview presentation.
#include <QTest>

#include "features/notices/notice_rules.h"
#include "features/notices/workstation_notice_rules.h"
#include "test_language.h"

namespace wr = workstation_notice_rules;
using Section = NotificationCenterSectionType;

namespace {

// Sender, priority and source default to empty, which is how the rows below ask for a copy or meta
// text with those parts left out. Title, content and the rest are stored untrimmed, so any
// trimming a test sees comes from the rule it calls.
WorkstationNotificationItem wsNotice(Section section, const QString &title, const QString &content,
                                     const QString &sender = {}, const QString &priority = {},
                                     const QString &source = {}) {
  WorkstationNotificationItem n;
  n.id = QStringLiteral("wn-1");
  n.section = section;
  n.title = title;
  n.content = content;
  n.senderName = sender;
  n.priority = priority;
  n.source = source;
  // Built from a local date and time, and the copy is expected to read 09:05 again, so the
  // expectation does not depend on the machine's time zone. The single-digit month, day, hour and
  // minute make missing zero padding show up.
  n.timeMs = QDateTime(QDate(2024, 3, 7), QTime(9, 5)).toMSecsSinceEpoch();
  return n;
}

}  // namespace

// QtTest runs each private slot as a test and pairs a slot with the one of the same name plus
// "_data", calling it once per row with a fresh fetch. Renaming one half of a pair breaks the
// link. The rules are called directly with values, with no window, store or event loop involved.
class WorkstationNoticeRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void copyText_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<WorkstationNotificationItem>("item");
    QTest::addColumn<QString>("expected");
    // The title, content and sender carry outer spaces that the expected copies lack, while the
    // spaces inside the content stay. The same item serves both languages: only the labels and the
    // section name change, and the separator stays the full-width colon in English too.
    const auto full = wsNotice(Section::supervisor, QStringLiteral("  排班调整 "), QStringLiteral(" 明早 9 点到岗 "),
                               QStringLiteral(" 王主管 "), QStringLiteral("high"), QStringLiteral("cs_supervisor"));
    QTest::newRow("supervisor, every line")
        << false << full
        << QStringLiteral("排班调整\n分类：主管消息\n发送方：王主管\n时间：2024-03-07 09:05\n优先级：high\n来源：cs_supervisor\n\n明早 9 点到岗");
    QTest::newRow("supervisor, english")
        << true << full
        << QStringLiteral("排班调整\nCategory：Supervisor\nSender：王主管\nTime：2024-03-07 09:05\nPriority：high\n"
                          "Source：cs_supervisor\n\n明早 9 点到岗");
    // A title of spaces counts as empty and gets the placeholder, as does the missing content.
    // Sender, priority and source have no placeholder: their lines are dropped, so the time
    // follows the category directly.
    QTest::newRow("empty title and content")
        << false << wsNotice(Section::system, QStringLiteral("  "), QString())
        << QStringLiteral("未命名消息\n分类：系统消息\n时间：2024-03-07 09:05\n\n该消息暂未提供正文内容。");
    // A content of only spaces and a line break is also empty, so the test has to be made on the
    // trimmed text.
    QTest::newRow("empty, english")
        << true << wsNotice(Section::system, QString(), QStringLiteral(" \n "))
        << QStringLiteral("Untitled notice\nCategory：System\nTime：2024-03-07 09:05\n\n"
                          "This notice does not contain a message body yet.");
    // Markup is copied as it was written.
    QTest::newRow("markup stays text")
        << false << wsNotice(Section::system, QStringLiteral("<b>x</b>"), QStringLiteral("<img src=a>"), QString(), QString(),
                             QStringLiteral("ops"))
        << QStringLiteral("<b>x</b>\n分类：系统消息\n时间：2024-03-07 09:05\n来源：ops\n\n<img src=a>");
  }
  void copyText() {
    QFETCH(bool, english);
    QFETCH(WorkstationNotificationItem, item);
    QFETCH(QString, expected);
    // The language must be set before copyText is called, because the labels are chosen during
    // that call. The rows themselves hold finished strings, so building them earlier, in whichever
    // language, does no harm.
    const UiLanguage language(english);
    QCOMPARE(wr::copyText(item), expected);
  }

  // Title, category, sender, time, priority, source, a blank line and the content make 8 lines,
  // with the blank one at index 6. This holds only while the content is a single line. No language
  // is set here, so the Chinese label relies on Chinese being in force when the test starts.
  void fullEightLines() {
    const auto n = wsNotice(Section::supervisor, QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("s"),
                            QStringLiteral("p"), QStringLiteral("o"));
    const QStringList lines = wr::copyText(n).split(u'\n');
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.at(1), QStringLiteral("分类：主管消息"));
    QVERIFY(lines.at(6).isEmpty());
  }

  // Window 800 x 600 unless said otherwise; anchors are a 28 x 28 button.
  void popover_data() {
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<QRectF>("anchor");
    QTest::addColumn<bool>("above");
    QTest::addColumn<QRectF>("card");
    QTest::addColumn<QPointF>("arrow");
    const QSizeF win(800, 600);
    // The card is centred on the button and starts 12 px under it: the centre is 400 + 14 = 414,
    // so x is 414 - 114 = 300, and y is 10 + 28 + 12 = 50. The arrow takes the button's centre and
    // a y 6 px before the card's top, 44.
    QTest::newRow("at the very top: below") << win << QRectF(400, 10, 28, 28) << false
                                            << QRectF(300, 50, 228, 132) << QPointF(414, 44);
    // The two rows around the switch. Above needs 132 px of card plus a 12 px gap: from top 156
    // the card would start at 156 - 144 = 12, which is not enough, while 157 gives 13 and goes
    // above. The card's top must therefore be strictly more than 12.
    QTest::newRow("top 156: still below") << win << QRectF(400, 156, 28, 28) << false
                                          << QRectF(300, 196, 228, 132) << QPointF(414, 190);
    QTest::newRow("top 157: above") << win << QRectF(400, 157, 28, 28) << true
                                    << QRectF(300, 13, 228, 132) << QPointF(414, 139);
    // Above, the arrow's y is 6 px before the card's bottom edge: 16 + 132 - 6 = 142.
    QTest::newRow("above, 12 px over the button") << win << QRectF(400, 160, 28, 28) << true
                                                      << QRectF(300, 16, 228, 132) << QPointF(414, 142);
    // Under the button the card would start at 140 and end at 272 in a window 200 high. It is
    // pulled up to 200 - 132 - 12 = 56, and the arrow follows the moved card to 50 instead of
    // staying by the button.
    QTest::newRow("below, kept inside the bottom") << QSizeF(800, 200) << QRectF(400, 100, 28, 28) << false
                                                   << QRectF(300, 56, 228, 132) << QPointF(414, 50);
    // Centred on 788 the card would start at 674; the 12 px margin limits it to 800 - 228 - 12 =
    // 560. The arrow stops 18 px inside the card's right edge, at 560 + 228 - 18 = 770, so it no
    // longer points at the button's centre.
    QTest::newRow("right edge: card clamped, arrow clamped")
        << win << QRectF(780, 400, 16, 16) << true << QRectF(560, 256, 228, 132) << QPointF(770, 382);
    // The mirror case: the button's centre is 5, the card stops at x 12 and the arrow at 12 + 18 =
    // 30.
    QTest::newRow("left edge") << win << QRectF(0, 20, 10, 10) << false << QRectF(12, 42, 228, 132)
                               << QPointF(30, 36);
    // With 184 px of card in 200 px, both 12 px margins cannot hold. The left one wins, leaving 4
    // px on the right, so the lower limit has to be applied last.
    QTest::newRow("narrow window: 184 wide") << QSizeF(200, 600) << QRectF(90, 300, 20, 20) << true
                                             << QRectF(12, 156, 184, 132) << QPointF(100, 282);
    // An anchor without size is replaced by a place in the middle: x is 400 - 114 = 286, and y 136
    // is what a button with its top at 280 would give, since 280 - 12 - 132 = 136.
    QTest::newRow("no size: the window's middle") << win << QRectF() << true << QRectF(286, 136, 228, 132)
                                                  << QPointF(400, 262);
  }
  void popover() {
    QFETCH(QSizeF, window);
    QFETCH(QRectF, anchor);
    QFETCH(bool, above);
    QFETCH(QRectF, card);
    QFETCH(QPointF, arrow);
    // QFETCH finds columns by name, so these locals must be spelled as the columns are. The side,
    // the card and the arrow are compared separately, which tells a wrong side from a wrong clamp.
    const wr::PopoverPlacement p = wr::deletePopoverPlacement(window, anchor);
    QCOMPARE(p.above, above);
    QCOMPARE(p.card, card);
    QCOMPARE(p.arrow, arrow);
  }

  void emptyState_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("readFilter");
    // The rows write qint64(...) because QtTest checks each value's type against its column, and a
    // plain 3 would be an int and abort the run.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    // The total decides the title and the read filter decides the icon. With 3 notices held the
    // text speaks of no unread ones; with 0 it names the empty section, yet the icon stays "mail"
    // in both rows.
    QTest::newRow("unread, section has notices") << "supervisor" << "unread" << qint64(3) << "当前范围暂无未读消息" << "mail";
    QTest::newRow("unread, section empty") << "supervisor" << "unread" << qint64(0) << "暂无主管消息" << "mail";
    QTest::newRow("system") << "system" << "all" << qint64(0) << "暂无系统消息" << "bell";
    QTest::newRow("all") << "all" << "all" << qint64(0) << "暂无内部消息" << "bell";
    QTest::newRow("all, unread, held") << "all" << "unread" << qint64(1) << "当前范围暂无未读消息" << "mail";
  }
  void emptyState() {
    QFETCH(QString, filter);
    QFETCH(QString, readFilter);
    QFETCH(qint64, total);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    const wr::EmptyState s = wr::emptyStateOf(filter, readFilter, total);
    QCOMPARE(s.title, title);
    QCOMPARE(s.icon, icon);
    QVERIFY(!s.hint.isEmpty());
  }

  void metaText_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<WorkstationNotificationItem>("item");
    QTest::addColumn<QString>("expected");
    // The sender comes before the source: "ops" is passed here too and does not appear. Blank
    // senders fall through to the source, and with neither the section name stands alone without a
    // separator.
    QTest::newRow("sender first") << false << wsNotice(Section::supervisor, "t", "c", " 王 ", {}, "ops") << "主管 · 王";
    QTest::newRow("source without sender") << false << wsNotice(Section::system, "t", "c", "  ", {}, " ops ") << "系统 · ops";
    QTest::newRow("neither") << false << wsNotice(Section::system, "t", "c") << "系统";
    QTest::newRow("english") << true << wsNotice(Section::supervisor, "t", "c") << "Supervisor";
    QTest::newRow("tiktok") << true << wsNotice(Section::tiktok, "t", "c") << "TikTok";
    // A sender that only names the section again is not said twice.
    QTest::newRow("sender is the section, English") << true << wsNotice(Section::supervisor, "t", "c", "Supervisor")
                                                    << "Supervisor";
    QTest::newRow("sender is the section's key") << false << wsNotice(Section::supervisor, "t", "c", "supervisor")
                                                 << "主管";
    // A sender that is discarded for repeating the section behaves like a blank one, so the source
    // gets its turn.
    QTest::newRow("sender repeats, the source says more") << true
                                                          << wsNotice(Section::system, "t", "c", "System", {}, "ops")
                                                          << "System · ops";
  }
  void metaText() {
    QFETCH(bool, english);
    QFETCH(WorkstationNotificationItem, item);
    QFETCH(QString, expected);
    const UiLanguage language(english);
    QCOMPARE(wr::metaText(item), expected);
  }

  // The sender's own pill beside the section's: none when the sender only names the section
  // (the supervisor section's default sender "管理员" is "Supervisor" in English, as is the
  // section's label).
  void distinctSender_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<WorkstationNotificationItem>("item");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a person") << true << wsNotice(Section::supervisor, "t", "c", " 王 ") << "王";
    QTest::newRow("default supervisor sender, English")
        << true << wsNotice(Section::supervisor, "t", "c", "Supervisor") << "";
    QTest::newRow("system sender, Chinese") << false << wsNotice(Section::system, "t", "c", "系统") << "";
    QTest::newRow("system sender, English") << true << wsNotice(Section::system, "t", "c", "System") << "";
    // The section's key is matched regardless of letter case and in either language, not only
    // against the label being displayed.
    QTest::newRow("the section's key") << false << wsNotice(Section::supervisor, "t", "c", "SUPERVISOR") << "";
    QTest::newRow("administrator in Chinese") << false << wsNotice(Section::supervisor, "t", "c", "管理员") << "管理员";
  }
  void distinctSender() {
    QFETCH(bool, english);
    QFETCH(WorkstationNotificationItem, item);
    QFETCH(QString, expected);
    const UiLanguage language(english);
    QCOMPARE(wr::distinctSender(item), expected);
  }

  void filtersAndKeys() {
    QCOMPARE(wr::filterOfSection(QStringLiteral("supervisor")), QStringLiteral("supervisor"));
    // The section name is trimmed and its case ignored. Names with no filter of their own,
    // "tiktok" and the empty one, give "all", which storeSectionOf then turns into no section at
    // all.
    QCOMPARE(wr::filterOfSection(QStringLiteral(" System ")), QStringLiteral("system"));
    QCOMPARE(wr::filterOfSection(QStringLiteral("tiktok")), QStringLiteral("all"));
    QCOMPARE(wr::filterOfSection(QString()), QStringLiteral("all"));
    QCOMPARE(wr::storeSectionOf(QStringLiteral("all")), std::nullopt);
    QCOMPARE(wr::storeSectionOf(QStringLiteral("system")), Section::system);
    // The first argument says whether the list is empty. The panel state's test expects the same
    // format, "empty-system-unread", so a change to it has to be made in both.
    QCOMPARE(wr::contentKey(false, QStringLiteral("all"), QStringLiteral("unread")), QStringLiteral("list-all-unread"));
    QCOMPARE(wr::contentKey(true, QStringLiteral("supervisor"), QStringLiteral("all")),
             QStringLiteral("empty-supervisor-all"));
    QCOMPARE(wr::summaryText(2, 5, QStringLiteral("system")), QStringLiteral("未读 2  ·  总数 5  ·  系统消息"));
    // From here to the end of the slot the rules answer in English, so the Chinese expectations
    // have to stay above this line.
    const UiLanguage english(true);
    QCOMPARE(wr::summaryText(0, 0, QStringLiteral("all")), QStringLiteral("Unread 0  ·  Total 0  ·  Internal notices"));
  }

  void fullTimePads() {
    QCOMPARE(wr::fullTime(QDateTime(QDate(2024, 3, 7), QTime(9, 5))), QStringLiteral("2024-03-07 09:05"));
    QCOMPARE(wr::fullTime(QDateTime(QDate(999, 12, 31), QTime(23, 59))), QStringLiteral("0999-12-31 23:59"));
  }

  // The section colours: system the primary tone, supervisor the tertiary one, the rest the
  // secondary one; each with its container foreground.
  void sectionTones() {
    QCOMPARE(wr::sectionToneRole(Section::system), QStringLiteral("primary"));
    QCOMPARE(wr::sectionForegroundRole(Section::system), QStringLiteral("onPrimaryContainer"));
    QCOMPARE(wr::sectionToneRole(Section::supervisor), QStringLiteral("tertiary"));
    QCOMPARE(wr::sectionForegroundRole(Section::supervisor), QStringLiteral("onTertiaryContainer"));
    QCOMPARE(wr::sectionToneRole(Section::tiktok), QStringLiteral("secondary"));
    QCOMPARE(wr::sectionIcon(Section::system), QStringLiteral("megaphone"));
    QCOMPARE(wr::sectionIcon(Section::supervisor), QStringLiteral("supervisor"));
    QCOMPARE(wr::sectionIcon(Section::tiktok), QStringLiteral("bell_ring"));
  }

  void previewPresentation_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("color");
    QTest::newRow("like") << "tiktok" << "like" << "heart" << "error";
    QTest::newRow("comment") << "tiktok" << "comment" << "comment" << "primary";
    QTest::newRow("reply") << "tiktok" << "reply" << "reply" << "tertiary";
    QTest::newRow("mention") << "tiktok" << "mention" << "at" << "secondary";
    QTest::newRow("follow") << "tiktok" << "follow" << "person_add" << "primary";
    QTest::newRow("message") << "tiktok" << "message" << "mail_unread" << "primary";
    // A kind without its own entry gets "bell_ring" and "primary", although sectionToneRole gives
    // this section "secondary". The system row passes "like" to show that the kind counts only for
    // "tiktok".
    QTest::newRow("other kind") << "tiktok" << "share" << "bell_ring" << "primary";
    QTest::newRow("supervisor") << "supervisor" << "" << "supervisor" << "tertiary";
    QTest::newRow("system") << "system" << "like" << "megaphone" << "primary";
  }
  void previewPresentation() {
    QFETCH(QString, section);
    QFETCH(QString, kind);
    QFETCH(QString, icon);
    QFETCH(QString, color);
    QCOMPARE(notice_rules::previewIcon(section, kind), icon);
    QCOMPARE(notice_rules::previewColor(section, kind), color);
  }

  void previewMeta() {
    QCOMPARE(notice_rules::previewMeta("tiktok", " Shop ", " Mia "), QStringLiteral("Shop · Mia"));
    QCOMPARE(notice_rules::previewMeta("tiktok", "", " Mia "), QStringLiteral("Mia"));
    QCOMPARE(notice_rules::previewMeta("tiktok", " Shop ", ""), QStringLiteral("Shop"));
    // Outside "tiktok" the last argument is ignored even when filled; within it, blank parts are
    // dropped together with the separator.
    QCOMPARE(notice_rules::previewMeta("supervisor", " Shop ", "Mia"), QStringLiteral("Shop"));
  }
};

// The generated include has to follow the class, because a Q_OBJECT class defined in a .cpp file
// gets its meta-object code from there.
QTEST_MAIN(WorkstationNoticeRulesTest)
#include "tst_workstation_notice_rules.moc"
