// The compact strip's rules: metrics by width and text scale, arrows and fades only when it
// overflows, the arrow step, the wheel turned sideways, the chip labels and where a card's
// profile popover goes.
#include <QTest>

#include "features/chat/workspace/compact_strip_rules.h"
#include "test_language.h"

using namespace compact_strip;

// Checks the strip's rules as plain functions, with numbers in and numbers out and no window. Data
// rows use an empty std::optional for a width without bound, a strip not laid out yet or a wheel
// that moves nothing, so the type is declared to Qt's meta-type system, through which addColumn
// and QFETCH pass their values. The declaration must stand at global scope and before its first
// use as a column type.
Q_DECLARE_METATYPE(std::optional<double>)

class CompactStripRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void metricsFollowWidthAndTextScale_data() {
    QTest::addColumn<std::optional<double>>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<double>("stripHeight");
    QTest::addColumn<double>("cardWidth");
    QTest::addColumn<int>("previewLines");
    QTest::newRow("759 is narrow") << std::optional<double>(759) << 1.0 << true << 94.0 << 144.0 << 1;
    // The boundary itself belongs to the wide set: 759 is narrow, 760 is not.
    QTest::newRow("760 is wide") << std::optional<double>(760) << 1.0 << false << 114.0 << 170.0 << 2;
    QTest::newRow("979 is still compact, wide set") << std::optional<double>(979) << 1.0 << false << 114.0 << 170.0 << 2;
    QTest::newRow("unbounded counts as wide") << std::optional<double>() << 1.0 << false << 114.0 << 170.0 << 2;
    // The height grows with the text scale while the card's width doesn't: 106 * 1.25 = 132.5. At
    // scale 1 the expected height is 114, not 106, so a minimum applies there.
    QTest::newRow("wide at 1.25") << std::optional<double>(900) << 1.25 << false << 132.5 << 170.0 << 2;
    // The narrow set works the same way with its own numbers: 88 * 1.25 = 110, against 94 at scale
    // 1.
    QTest::newRow("narrow at 1.25") << std::optional<double>(500) << 1.25 << true << 110.0 << 144.0 << 1;
    // The scale is capped at 1.25; uncapped, 106 * 2 would give 212.
    QTest::newRow("2.0 counts as 1.25") << std::optional<double>(900) << 2.0 << false << 132.5 << 170.0 << 2;
    QTest::newRow("below 1 counts as 1") << std::optional<double>(500) << 0.8 << true << 94.0 << 144.0 << 1;
    QTest::newRow("1.1 wide keeps the floor") << std::optional<double>(900) << 1.1 << false << 116.6 << 170.0 << 2;
  }
  void metricsFollowWidthAndTextScale() {
    QFETCH(std::optional<double>, width);
    QFETCH(double, scale);
    QFETCH(bool, narrow);
    QFETCH(double, stripHeight);
    QFETCH(double, cardWidth);
    QFETCH(int, previewLines);
    const Metrics m = resolve(width, scale);
    // The compact field means the narrow set, not the compact layout: at 979 the layout is still
    // compact, yet this must be false.
    QCOMPARE(m.compact, narrow);
    // Products such as 106 * 1.1 aren't exact in binary, so the height gets a small tolerance, and
    // a failure prints the computed value.
    QVERIFY2(qAbs(m.stripHeight - stripHeight) < 1e-9, qPrintable(QString::number(m.stripHeight)));
    QCOMPARE(m.cardWidth, cardWidth);
    QCOMPARE(m.previewMaxLines, previewLines);
    // The remaining metrics depend on the set alone and not on the scale, so they are derived from
    // narrow instead of having columns.
    QCOMPARE(m.cardSpacing, narrow ? 8.0 : 10.0);
    QCOMPARE(m.trailingReserve, narrow ? 88.0 : 96.0);
    QCOMPARE(m.horizontalInset, narrow ? 10.0 : 12.0);
    QCOMPARE(m.nameFontSize, narrow ? 12.5 : 14.0);
    QCOMPARE(m.previewLineHeight, narrow ? 1.2 : 1.3);
  }

  void arrowsAndFadesOnlyWhenItOverflows_data() {
    QTest::addColumn<std::optional<double>>("extent");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("forward");
    QTest::newRow("not laid out") << std::optional<double>() << 0.0 << false << false << false;
    QTest::newRow("fits exactly") << std::optional<double>(0) << 0.0 << false << false << false;
    // An overflow needs more than 0.5, so rounding in the layout doesn't bring up arrows for cards
    // that fit.
    QTest::newRow("half a pixel over still fits") << std::optional<double>(0.5) << 0.0 << false << false << false;
    QTest::newRow("at the start") << std::optional<double>(300) << 0.0 << true << false << true;
    QTest::newRow("0.4 counts as the start") << std::optional<double>(300) << 0.4 << true << false << true;
    QTest::newRow("in the middle") << std::optional<double>(300) << 120.0 << true << true << true;
    // 300 - 299.6 leaves 0.4, which is within the half pixel of tolerance, so forward goes while
    // back stays.
    QTest::newRow("0.4 from the end counts as the end") << std::optional<double>(300) << 299.6 << true << true << false;
    QTest::newRow("at the end") << std::optional<double>(300) << 300.0 << true << true << false;
  }
  void arrowsAndFadesOnlyWhenItOverflows() {
    QFETCH(std::optional<double>, extent);
    QFETCH(double, offset);
    QFETCH(bool, overflows);
    QFETCH(bool, back);
    QFETCH(bool, forward);
    const Affordance a = affordance(extent, offset);
    QCOMPARE(a.overflows, overflows);
    QCOMPARE(a.canScrollBack, back);
    QCOMPARE(a.canScrollForward, forward);
  }

  void anArrowStepIsACardOrMostOfTheView_data() {
    QTest::addColumn<double>("width");  // the workspace width choosing the metrics
    QTest::addColumn<double>("viewport");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("extent");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<double>("target");
    // The step is the larger of 58 % of the viewport and one card with its gap: 0.58 * 400 = 232
    // beats 170 + 10 = 180.
    QTest::newRow("58 % of 400") << 900.0 << 400.0 << 0.0 << 1000.0 << false << 232.0;
    // 0.58 * 250 = 145 is less than 180, so the step is a whole card and its gap.
    QTest::newRow("a card and its gap beat 58 % of 250") << 900.0 << 250.0 << 0.0 << 1000.0 << false << 180.0;
    // The narrow set has 144 + 8 = 152, which beats 0.58 * 200 = 116; from 100 the target is 252.
    QTest::newRow("narrow card and gap") << 500.0 << 200.0 << 100.0 << 1000.0 << false << 252.0;
    QTest::newRow("back") << 900.0 << 400.0 << 500.0 << 1000.0 << true << 268.0;
    // 900 + 232 = 1132 is cut to the extent, and in the next row 100 - 232 = -132 is raised to 0.
    QTest::newRow("clamped at the end") << 900.0 << 400.0 << 900.0 << 1000.0 << false << 1000.0;
    QTest::newRow("clamped at the start") << 900.0 << 400.0 << 100.0 << 1000.0 << true << 0.0;
  }
  void anArrowStepIsACardOrMostOfTheView() {
    QFETCH(double, width);
    QFETCH(double, viewport);
    QFETCH(double, offset);
    QFETCH(double, extent);
    QFETCH(bool, backwards);
    QFETCH(double, target);
    const auto t = stepTarget(extent, offset, viewport, resolve(width, 1.0), backwards);
    QVERIFY(t);
    QVERIFY2(qAbs(*t - target) < 1e-9, qPrintable(QString::number(*t)));
    // Without an extent there is no target, whatever the other arguments are; callers have to
    // handle the empty result.
    QVERIFY(!stepTarget(std::nullopt, offset, viewport, resolve(width, 1.0), backwards));
  }

  void theWheelScrollsSideways_data() {
    QTest::addColumn<std::optional<double>>("extent");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<std::optional<double>>("target");
    using O = std::optional<double>;
    // A positive delta means towards the end here. Qt's angle delta has the opposite sign for a
    // notch down, so the caller must turn it round before it gets here.
    QTest::newRow("vertical 100 moves to the end by 100") << O(500) << 0.0 << 0.0 << 100.0 << O(100);
    QTest::newRow("horizontal 30 beats vertical 10") << O(500) << 50.0 << 30.0 << 10.0 << O(80);
    // Both deltas have size 20, and the vertical one is used: 50 + 20 = 70, where the horizontal
    // one would give 30.
    QTest::newRow("vertical wins a tie") << O(500) << 50.0 << -20.0 << 20.0 << O(70);
    QTest::newRow("backwards") << O(500) << 50.0 << 0.0 << -20.0 << O(30);
    // An empty target says that nothing moves, which differs from a target equal to the offset.
    QTest::newRow("0.3 does nothing") << O(500) << 50.0 << 0.0 << 0.3 << O();
    QTest::newRow("clamped at the end") << O(500) << 450.0 << 0.0 << 100.0 << O(500);
    // The clamped target, 500, is where the strip already stands, so the result is empty. The row
    // above moves from 450 to the same place and does get a target.
    QTest::newRow("already at the end") << O(500) << 500.0 << 0.0 << 100.0 << O();
    QTest::newRow("already at the start") << O(500) << 0.0 << 0.0 << -100.0 << O();
    QTest::newRow("nothing to scroll") << O(0) << 0.0 << 0.0 << 100.0 << O();
    QTest::newRow("not laid out") << O() << 0.0 << 0.0 << 100.0 << O();
  }
  void theWheelScrollsSideways() {
    QFETCH(std::optional<double>, extent);
    QFETCH(double, offset);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(std::optional<double>, target);
    // An empty optional equals just another empty one, so this checks both whether there is a
    // target and its value. The values compare exactly, which works because the rows use whole
    // numbers.
    QCOMPARE(wheelTarget(extent, offset, dx, dy), target);
  }

  void chipLabels() {
    QCOMPARE(chipLabel(QStringLiteral("未读"), 99), QStringLiteral("未读 99"));
    QCOMPARE(chipLabel(QStringLiteral("未读"), 100), QStringLiteral("未读 99+"));
    // A count of zero is still written; the number is left out when the count is unknown, as in
    // the next line.
    QCOMPARE(chipLabel(QStringLiteral("未读"), 0), QStringLiteral("未读 0"));
    QCOMPARE(chipLabel(QStringLiteral("未读"), std::nullopt), QStringLiteral("未读"));
    // A search text of blanks counts as no search, so the chip keeps its bare title.
    QCOMPARE(searchChipLabel(QStringLiteral(" ")), QStringLiteral("搜索"));
    QCOMPARE(searchChipLabel(QStringLiteral("abc")), QStringLiteral("搜索: abc"));
    // The call is wrapped in a lambda because the language is looked up while the label is made; a
    // label made beforehand would be Chinese.
    QCOMPARE(inUiLanguage(true, [&] { return searchChipLabel(QString()); }), QStringLiteral("Search"));
    QCOMPARE(inUiLanguage(true, [&] { return searchChipLabel(QStringLiteral("abc")); }), QStringLiteral("Search: abc"));
  }

  void thePopoverGoesBelowAboveOrBeside_data() {
    QTest::addColumn<QRectF>("card");
    QTest::addColumn<QSizeF>("popover");
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<QPointF>("expected");
    const QSizeF p(360, 328);
    // Below means 10 px under the card, at its left edge: y = 80 + 94 + 10 = 184.
    QTest::newRow("below") << QRectF(100, 80, 170, 94) << p << QSizeF(900, 800) << QPointF(100, 184);
    // 184 + 328 + 12 px of margin = 524, exactly the window's height, so an exact fit still goes
    // below.
    QTest::newRow("below, fits to the pixel") << QRectF(100, 80, 170, 94) << p << QSizeF(900, 524) << QPointF(100, 184);
    // Below would start at 704 and end at 1032, past the window, so it goes above: 600 - 10 - 328
    // = 262.
    QTest::newRow("above near the bottom") << QRectF(100, 600, 170, 94) << p << QSizeF(900, 800) << QPointF(100, 262);
    // The right margin is 12 as well: x is at most 900 - 12 - 360 = 528.
    QTest::newRow("below, pushed in from the right") << QRectF(700, 80, 170, 94) << p << QSizeF(900, 800)
                                                      << QPointF(528, 184);
    QTest::newRow("below, kept 12 from the left") << QRectF(4, 80, 170, 94) << p << QSizeF(900, 800)
                                                   << QPointF(12, 184);
    // Neither 254 + 328 nor 150 - 10 - 328 fits into 500, so it goes beside the card: x = 270 + 10
    // = 280, and y centres it on the card, 150 + 47 - 164 = 33.
    QTest::newRow("beside, right, too short for both") << QRectF(100, 150, 170, 94) << p << QSizeF(900, 500)
                                                        << QPointF(280, 33);
    // On the right it would end at 680 + 360 = 1040, so it goes left: 500 - 10 - 360 = 130.
    QTest::newRow("beside, left when the right is narrow") << QRectF(500, 150, 170, 94) << p << QSizeF(900, 500)
                                                            << QPointF(130, 33);
    // Centring gives 10 + 20 - 164 = -134, which is raised to the margin of 12.
    QTest::newRow("beside, clamped into the window") << QRectF(100, 10, 170, 40) << p << QSizeF(900, 390)
                                                      << QPointF(280, 12);
    // The position follows the popover's actual height: 184 + 96 + 12 = 292 just fits below.
    QTest::newRow("small popover without profile") << QRectF(100, 80, 170, 94) << QSizeF(360, 96) << QSizeF(900, 292)
                                                   << QPointF(100, 184);
  }
  void thePopoverGoesBelowAboveOrBeside() {
    QFETCH(QRectF, card);
    QFETCH(QSizeF, popover);
    QFETCH(QSizeF, window);
    QFETCH(QPointF, expected);
    QCOMPARE(popoverPosition(card, popover, window), expected);
  }
};

QTEST_GUILESS_MAIN(CompactStripRulesTest)
#include "tst_compact_strip_rules.moc"
