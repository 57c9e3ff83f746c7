// The loading placeholders: their geometry for the widths that matter, the tints by
// brightness, and the sweep that stands still when the window system asks for no
// animations.
#include <QQuickItem>
#include <QTest>
#include <cmath>
#include <functional>

#include "core/services/motion_preference.h"
#include "core/window/window_runtime.h"
#include "qml_test_util.h"
#include "core/utils/skeleton_geometry.h"

using namespace skeleton_geometry;

namespace {
// The strict absolute tolerance of 0.01 lets the tables carry expected values rounded to two
// decimals, such as 225.33 for 676 / 3. A NaN on either side makes the comparison false, so it
// fails a check instead of slipping through.
bool near(double a, double b) { return std::abs(a - b) < 0.01; }
}  // namespace

// Qt Test runs each slot once per row of the slot named like it with _data, and QFETCH reads the
// columns by name, so a column's name and type must match in both. The first tests feed bare
// numbers to the functions of skeleton_geometry. The later ones build the QML placeholders in a
// WindowRuntime with a fixed motion preference and measure the items, often against those same
// functions, so a change to a formula has to hold in the tables and in the drawn layout together.
class SkeletonTest : public QObject {
  Q_OBJECT
 private slots:
  // In both brightnesses the sweep's highlight is fainter than its base, and the dark values are
  // the stronger ones.
  void tints_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("highlight");
    QTest::newRow("light") << false << 0.06 << 0.045 << 0.012;
    QTest::newRow("dark") << true << 0.12 << 0.08 << 0.02;
  }
  void tints() {
    QFETCH(bool, dark);
    QFETCH(double, fill);
    QFETCH(double, base);
    QFETCH(double, highlight);
    QCOMPARE(fillAlpha(dark), fill);
    QCOMPARE(sweepBaseAlpha(dark), base);
    QCOMPARE(sweepHighlightAlpha(dark), highlight);
  }

  // The three rows lie on one line, left = 2 × width × (progress − 1). With a width of 200 that
  // gives −400 at the start, −200 halfway and 0 at the end.
  void sweep_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("left");
    QTest::newRow("start: band off to the left") << 0.0 << -400.0;
    QTest::newRow("half") << 0.5 << -200.0;
    QTest::newRow("end: box's left edge at the child's") << 1.0 << 0.0;
  }
  void sweep() {
    QFETCH(double, progress);
    QFETCH(double, left);
    QCOMPARE(sweepLeft(progress, 200), left);
  }

  // The card takes 38 % of the room between a floor of 96 and a ceiling of 188: 200 gives 76 and
  // is raised to 96, 400 gives 152, 1000 gives 380 and is cut to 188. NaN compares false with any
  // bound, so its row pins down that the floor comes out and not NaN.
  void stripCards_data() {
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("width");
    QTest::newRow("narrow clamps to 96") << 200.0 << 96.0;
    QTest::newRow("38 %") << 400.0 << 152.0;
    QTest::newRow("wide clamps to 188") << 1000.0 << 188.0;
    QTest::newRow("NaN") << std::nan("") << 96.0;
  }
  void stripCards() {
    QFETCH(double, available);
    QFETCH(double, width);
    QCOMPARE(stripCardWidth(available), width);
  }

  // Main widths are shares of the bubble area, and a second bubble is 0.58 of its main one with a
  // floor of 72. Row 0 in an area of 340: 0.52 × 340 = 176.8, then 0.58 × 176.8 = 102.544. A
  // second width of 0 marks a row with a single bubble.
  void bubbles_data() {
    QTest::addColumn<double>("available");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("outgoing");
    QTest::addColumn<double>("main");
    QTest::addColumn<double>("second");
    // 500 wide: the bubble area is 340 (0.68 × 500).
    QTest::newRow("row 0") << 500.0 << 0 << false << 176.8 << 102.544;
    QTest::newRow("row 1") << 500.0 << 1 << true << 115.6 << 0.0;
    QTest::newRow("row 3 second at least 72") << 500.0 << 3 << true << 136.0 << 78.88;
    QTest::newRow("row 4") << 500.0 << 4 << false << 204.0 << 0.0;
    // 1000 wide: the area stops at 420.
    QTest::newRow("wide row 5") << 1000.0 << 5 << true << 159.6 << 0.0;
    // The area is 0.68 × 200 = 136 and the main bubble 0.4 × 136 = 54.4. Its 0.58 would be about
    // 31.6, so the floor applies and the second bubble ends up wider than the main one.
    QTest::newRow("narrow row 3: second floor 72") << 200.0 << 3 << true << 54.4 << 72.0;
    // Row indexes end at 5; index 6 gives an empty, incoming row and does not wrap round to row 0.
    QTest::newRow("out of range") << 500.0 << 6 << false << 0.0 << 0.0;
  }
  void bubbles() {
    QFETCH(double, available);
    QFETCH(int, row);
    QFETCH(bool, outgoing);
    QFETCH(double, main);
    QFETCH(double, second);
    const BubbleRow r = bubbleRow(row, available);
    QCOMPARE(r.outgoing, outgoing);
    QVERIFY2(near(r.mainWidth, main), qPrintable(QString::number(r.mainWidth)));
    QVERIFY2(near(r.secondWidth, second), qPrintable(QString::number(r.secondWidth)));
  }

  // Tiles share the width left after gaps of 12, and the height is the tile's width over the
  // ratio. For 700: three columns, (700 − 24) / 3 = 225.33, and 225.33 / 1.5 = 150.22. The ratio
  // climbs with the width from 1.15 to 1.5. At width 0 the tile must be 0, where the bare formula
  // would give (0 − 12) / 2 = −6.
  void dashboard_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<double>("tile");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("height");
    QTest::newRow("300") << 300.0 << 2 << 144.0 << 1.15 << 125.22;
    QTest::newRow("350") << 350.0 << 2 << 169.0 << 1.25 << 135.2;
    QTest::newRow("420") << 420.0 << 2 << 204.0 << 1.35 << 151.11;
    QTest::newRow("700") << 700.0 << 3 << 225.33 << 1.5 << 150.22;
    QTest::newRow("1000") << 1000.0 << 4 << 241.0 << 1.5 << 160.67;
    QTest::newRow("0") << 0.0 << 2 << 0.0 << 1.15 << 0.0;
  }
  void dashboard() {
    QFETCH(double, width);
    QFETCH(int, columns);
    QFETCH(double, tile);
    QFETCH(double, ratio);
    QFETCH(double, height);
    const DashboardGrid g = dashboardGrid(width);
    QCOMPARE(g.columns, columns);
    QVERIFY(near(g.tileWidth, tile));
    QCOMPARE(g.aspectRatio, ratio);
    QVERIFY2(near(g.tileHeight, height), qPrintable(QString::number(g.tileHeight)));
  }

  // Compactness depends on the tile, not on the grid: (352 − 12) / 2 = 170 is compact and (372 −
  // 12) / 2 = 180 is not.
  void compactTiles_data() {
    QTest::addColumn<double>("gridWidth");
    QTest::addColumn<bool>("compact");
    QTest::newRow("tile 170") << 352.0 << true;
    QTest::newRow("tile 180") << 372.0 << false;
  }
  void compactTiles() {
    QFETCH(double, gridWidth);
    QFETCH(bool, compact);
    QCOMPARE(dashboardGrid(gridWidth).compactTiles, compact);
  }

  // The neighbours 979/980 and 1179/1180 hold the breakpoints to the pixel. The hero's side card
  // is 0.34 of the width, 333.2 at 980, with a ceiling of 360, which 1100 reaches because 0.34 ×
  // 1100 = 374; its 0 below 980 means there is no side column. From 1180 two priority tiles share
  // a row with a gap of 16: (1180 − 16) / 2 = 582.
  void breakpoints_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("charts");
    QTest::addColumn<bool>("overview");
    QTest::addColumn<double>("heroSide");
    QTest::addColumn<double>("priority");
    QTest::newRow("979") << 979.0 << false << false << 0.0 << 979.0;
    QTest::newRow("980") << 980.0 << true << false << 333.2 << 980.0;
    QTest::newRow("1000") << 1000.0 << true << false << 340.0 << 1000.0;
    QTest::newRow("1100") << 1100.0 << true << true << 360.0 << 1100.0;
    QTest::newRow("1179") << 1179.0 << true << true << 360.0 << 1179.0;
    QTest::newRow("1180") << 1180.0 << true << true << 360.0 << 582.0;
    QTest::newRow("1200") << 1200.0 << true << true << 360.0 << 592.0;
  }
  void breakpoints() {
    QFETCH(double, width);
    QFETCH(bool, charts);
    QFETCH(bool, overview);
    QFETCH(double, heroSide);
    QFETCH(double, priority);
    QCOMPARE(dashboardChartsSideBySide(width), charts);
    QCOMPARE(statsOverviewSideBySide(width), overview);
    QVERIFY(near(statsHeroSideCardWidth(width), heroSide));
    QVERIFY(near(statsPriorityTileWidth(width), priority));
  }

  void summaryColumns_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    // Each breakpoint appears as its last width below and its first width at it, so a comparison
    // that is off by one pixel fails a row.
    const QList<QPair<double, int>> rows = {{759, 1},  {760, 2},  {1159, 2}, {1160, 3},
                                            {1479, 3}, {1480, 4}, {1759, 4}, {1760, 5}};
    for (const auto &[w, c] : rows) QTest::newRow(qPrintable(QString::number(w))) << w << c;
  }
  void summaryColumns() {
    QFETCH(double, width);
    QFETCH(int, columns);
    QCOMPARE(statsSummaryColumns(width), columns);
    // The cards and the gaps of 16 between them must fill the row exactly: at 1760, five columns
    // leave (1760 − 64) / 5 = 339.2 a card.
    QVERIFY(near(statsSummaryCardWidth(width), (width - (columns - 1) * 16) / columns));
  }

  // Gaps are 12. At 479 figure and bar each take the full width, and at 600 they halve it: (600 −
  // 12) / 2 = 294. At 900 the layout has four columns of (900 − 36) / 4 = 216 and the bar spans
  // two of them with their gap, 2 × 216 + 12 = 444.
  void profile_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("figure");
    QTest::addColumn<double>("bar");
    QTest::newRow("479") << 479.0 << 479.0 << 479.0;
    QTest::newRow("600") << 600.0 << 294.0 << 294.0;
    QTest::newRow("900") << 900.0 << 216.0 << 444.0;
  }
  void profile() {
    QFETCH(double, width);
    QFETCH(double, figure);
    QFETCH(double, bar);
    QCOMPARE(statsProfileWidths(width).figure, figure);
    QCOMPARE(statsProfileWidths(width).bar, bar);
  }

  // The breakpoint and the title's factor are arguments because the statistics (560, 0.34) and the
  // dashboard (420, 0.22) use different ones. Below the breakpoint radius and gap tighten to 18
  // and 18. The title is width × factor in both cases: 559 × 0.34 = 190.06.
  void panels_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("breakpoint");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("gap");
    QTest::addColumn<double>("title");
    QTest::newRow("stats 559") << 559.0 << 560.0 << 0.34 << true << 18 << 18 << 190.06;
    QTest::newRow("dashboard 419") << 419.0 << 420.0 << 0.22 << true << 18 << 18 << 92.18;
    QTest::newRow("600 wide") << 600.0 << 560.0 << 0.34 << false << 20 << 24 << 204.0;
  }
  void panels() {
    QFETCH(double, width);
    QFETCH(double, breakpoint);
    QFETCH(double, factor);
    QFETCH(bool, narrow);
    QFETCH(int, radius);
    QFETCH(int, gap);
    QFETCH(double, title);
    const PanelFrame f = panelFrame(width, breakpoint, factor);
    QCOMPARE(f.narrow, narrow);
    QCOMPARE(f.radius, radius);
    QCOMPARE(f.bodyGap, gap);
    QVERIFY(near(f.titleWidth, title));
  }

  // The flag is the inverse of the setting: animations set to false or 0 mean disabled. Blanks
  // before the key and around the equals sign must not hide it, and a text without the key leaves
  // animations on.
  void gtkSetting_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("disabled");
    QTest::newRow("false") << "[Settings]\ngtk-enable-animations=false\n" << true;
    QTest::newRow("0 with blanks") << "[Settings]\n  gtk-enable-animations = 0\n" << true;
    QTest::newRow("true") << "[Settings]\ngtk-enable-animations=true\n" << false;
    QTest::newRow("absent") << "[Settings]\ngtk-theme-name=Adwaita\n" << false;
  }
  // The settings come in as text, so the parsing is tested without touching the desktop's own
  // configuration.
  void gtkSetting() {
    QFETCH(QString, ini);
    QFETCH(bool, disabled);
    QCOMPARE(DesktopMotionPreference::disabledBySettingsText(ini), disabled);
  }

  // Reduced motion: the shapes show in their own colours and nothing runs; otherwise the
  // sweep runs and the shapes show only through it.
  void reducedMotionStandsStill_data() {
    QTest::addColumn<bool>("disabled");
    QTest::newRow("animations wanted") << false;
    QTest::newRow("reduced motion") << true;
  }
  void reducedMotionStandsStill() {
    QFETCH(bool, disabled);
    WindowRuntime rt(AppWindowScope::primary());
    // The fixed preference stands in for the window system's answer, so the result does not depend
    // on the machine running the test. It is provided before the QML is created in this runtime.
    rt.provide<MotionPreferencePort>(std::make_unique<FixedMotionPreference>(disabled));
    auto pane = qmltest::create(rt, QStringLiteral("features/home/skeletons/WorkstationChatPanelSkeleton.qml"),
                                {{"width", 600}, {"height", 500}});
    QVERIFY(pane);
    auto *shapes = qmltest::find<QQuickItem>(pane.get(), "skeletonShapes");
    auto *sweep = qmltest::find<QQuickItem>(pane.get(), "skeletonSweep");
    QVERIFY(shapes && sweep);
    // Exactly one of the two shows: the plain shapes under reduced motion, the sweep otherwise.
    QCOMPARE(shapes->isVisible(), disabled);
    QCOMPARE(sweep->isVisible(), !disabled);
    // This is the QObject parent, not the visual parentItem(); the sweep's state is read from its
    // properties.
    QObject *skeleton = shapes->parent();
    QCOMPARE(skeleton->property("animationsDisabled").toBool(), disabled);
    if (disabled) {
      // The wait gives an animation that runs by mistake the time to move progress off 0; checked
      // at once, the value would be 0 either way.
      QTest::qWait(100);
      QCOMPARE(skeleton->property("progress").toDouble(), 0.0);
    } else {
      // Progress only moves as the animation ticks, so the check is retried until it does or the
      // macro's time runs out.
      QTRY_VERIFY(skeleton->property("progress").toDouble() > 0);
    }
    // The bubble rows follow the geometry: row 1 is outgoing and 0.34 of the bubble area.
    auto *row1 = qmltest::find<QQuickItem>(pane.get(), "bubbleRow1");
    QVERIFY(row1);
    auto *main = qmltest::find<QQuickItem>(row1, "mainBubble");
    // The expected width comes from the row's own width, not from the pane's 600, so insets around
    // the rows do not disturb the comparison.
    QVERIFY(near(main->width(), bubbleRow(1, row1->width()).mainWidth));
  }

  // The screen placeholders lay out by the screens' breakpoints: the dashboard's tiles by
  // its grid (the window less the insets of 24), its charts side by side from 980; the
  // statistics' summary columns, hero side card, panels and priority tiles likewise.
  void screenPlaceholdersFollowTheirWidth_data() {
    // Less the insets, the content is 372, 852, 1232 and 1872 wide, so the first two rows stack
    // the charts and the last two set them side by side.
    QTest::addColumn<double>("window");
    QTest::newRow("narrow") << 420.0;
    QTest::newRow("tablet") << 900.0;
    QTest::newRow("desktop") << 1280.0;
    QTest::newRow("wide") << 1920.0;
  }
  void screenPlaceholdersFollowTheirWidth() {
    QFETCH(double, window);
    WindowRuntime rt(AppWindowScope::primary());
    rt.provide<MotionPreferencePort>(std::make_unique<FixedMotionPreference>(true));
    // An inset of 24 on both sides. The geometry functions take this content width, and passing
    // the window's width would move each breakpoint by 48.
    const double content = window - 48;

    auto dashboard = qmltest::create(rt, QStringLiteral("features/dashboard/WorkstationDashboardScreenSkeleton.qml"),
                                     {{"width", window}, {"height", 1200}});
    QVERIFY(dashboard);
    const DashboardGrid grid = dashboardGrid(content);
    auto *tile = qmltest::find<QQuickItem>(dashboard.get(), QStringLiteral("dashboardStatTileSkeleton"));
    QVERIFY(tile);
    QVERIFY(near(tile->width(), grid.tileWidth));
    QVERIFY(near(tile->height(), grid.tileHeight));
    // The narrow window's content of 372 gives tiles of 180, which are not compact, so even there
    // the radius is 16.
    QCOMPARE(tile->property("radius").toDouble(), grid.compactTiles ? 14.0 : 16.0);
    auto *charts = qmltest::find<QQuickItem>(dashboard.get(), QStringLiteral("dashboardChartsSkeleton"));
    QCOMPARE(charts->property("sideBySide").toBool(), dashboardChartsSideBySide(content));
    auto *region = qmltest::find<QQuickItem>(dashboard.get(), QStringLiteral("dashboardRegionChartSkeleton"));
    auto *types = qmltest::find<QQuickItem>(dashboard.get(), QStringLiteral("dashboardMessageTypeSkeleton"));
    if (dashboardChartsSideBySide(content)) {
      // The region chart has three of five shares after the gap of 16: for content of 1232, 1216 ×
      // 3 / 5 = 729.6. Equal y values then show that both charts stand in one row.
      QVERIFY(near(region->width(), (content - 16) * 3 / 5));
      QCOMPARE(types->y(), region->y());
    } else {
      QVERIFY(near(region->width(), content));
      // Stacked, the second chart must start strictly below the first one's bottom edge, so a gap
      // between them is required too.
      QVERIFY(types->y() > region->y() + region->height());
    }
    // The frame follows the panel's own width, not the window's. In the narrow window the region
    // panel is 372 wide, below 420, so it is narrow and its title is 0.22 × 372 = 81.84.
    const PanelFrame regionFrame = panelFrame(region->width(), 420, 0.22);
    QVERIFY(near(qmltest::find<QQuickItem>(region, QStringLiteral("skeletonPanelTitle"))->width(), regionFrame.titleWidth));
    QCOMPARE(region->property("narrow").toBool(), regionFrame.narrow);

    auto stats = qmltest::create(rt, QStringLiteral("features/statistics/WorkstationStatsScreenSkeleton.qml"),
                                 {{"width", window}, {"height", 2400}});
    QVERIFY(stats);
    auto *card = qmltest::find<QQuickItem>(stats.get(), QStringLiteral("statsSummaryCardSkeleton"));
    QVERIFY(near(card->width(), statsSummaryCardWidth(content)));
    QCOMPARE(qmltest::find(stats.get(), QStringLiteral("statsSummarySkeleton"))->property("columns").toInt(),
             statsSummaryColumns(content));
    auto *hero = qmltest::find<QQuickItem>(stats.get(), QStringLiteral("statsHeroSkeleton"));
    auto *side = qmltest::find<QQuickItem>(stats.get(), QStringLiteral("statsHeroSideCardSkeleton"));
    // The hero's own insets take 40 off the content before the breakpoint is applied: 1232 leaves
    // 1192 and a side card of 360, while 852 leaves 812 and gives 0.
    const double heroSide = statsHeroSideCardWidth(content - 40);
    // A result of 0 stands for stacked, and then the side card fills the hero's inner width.
    QCOMPARE(side->width(), heroSide > 0 ? heroSide : content - 40);
    QCOMPARE(hero->property("stacked").toBool(), heroSide <= 0);
    QCOMPARE(stats->property("panelsSideBySide").toBool(), statsOverviewSideBySide(content));
    auto *priority = qmltest::find<QQuickItem>(stats.get(), QStringLiteral("statsPriorityTileSkeleton"));
    // The panel around the tiles takes another 48. The desktop window leaves 1184, just past 1180,
    // so its tiles are (1184 − 16) / 2 = 584.
    QVERIFY(near(priority->width(), statsPriorityTileWidth(content - 48)));
  }

  // The statistics placeholder's gaps are the drawing's (a line, then 10, then the next; a
  // toolbar section's subtitle 18 above its pills), each priority tile holds three lines,
  // and the frames cast their shadows (panels, hero, summary cards; the dashboard's tiles).
  void screenPlaceholderGapsLinesAndShadows() {
    WindowRuntime rt(AppWindowScope::primary());
    rt.provide<MotionPreferencePort>(std::make_unique<FixedMotionPreference>(true));
    auto stats = qmltest::create(rt, QStringLiteral("features/statistics/WorkstationStatsScreenSkeleton.qml"),
                                 {{"width", 1280.0}, {"height", 2400}});
    QVERIFY(stats);
    // Mapping the lower item's origin into the upper item's coordinates works whatever parents the
    // two have. A missing item yields −1, which no expected gap equals, so a renamed line fails
    // its comparison and is never dereferenced.
    auto gap = [&](const char *above, const char *below) {
      auto *a = qmltest::find<QQuickItem>(stats.get(), QString::fromLatin1(above));
      auto *b = qmltest::find<QQuickItem>(stats.get(), QString::fromLatin1(below));
      if (!a || !b) return -1.0;
      return b->mapToItem(a, QPointF(0, 0)).y() - a->height();
    };
    QCOMPARE(gap("statsHeroTitleLine", "statsHeroTextLine"), 10.0);
    QCOMPARE(gap("statsToolbarSectionATitle", "statsToolbarSectionASubtitle"), 10.0);
    QCOMPARE(gap("statsToolbarSectionASubtitle", "statsToolbarSectionAPills"), 18.0);
    QCOMPARE(gap("statsToolbarSectionBSubtitle", "statsToolbarSectionBPills"), 18.0);
    auto *lines = qmltest::find<QQuickItem>(stats.get(), QStringLiteral("statsPriorityTileLines"));
    QVERIFY(lines);
    // childItems() counts each visual child, drawn or not; a Repeater placed directly in this item
    // would make it four.
    QCOMPARE(lines->childItems().size(), 3);
    // Three lines of 14, 11 and 11 with two gaps of 10 make 56, which leaves no room for padding.
    QCOMPARE(lines->height(), 14.0 + 10 + 11 + 10 + 11);
    // Walks the visual tree from the root and counts items by object name, so shadows nested at
    // any depth are found. The inner function is a std::function because a plain lambda cannot
    // call itself by name.
    auto shadows = [](QObject *root) {
      int n = 0;
      std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == QLatin1String("skeletonShadow")) ++n;
        for (QQuickItem *child : item->childItems()) walk(child);
      };
      walk(qobject_cast<QQuickItem *>(root));
      return n;
    };
    // Hero, five summary cards, five titled panels.
    QCOMPARE(shadows(stats.get()), 1 + 5 + 5);
    auto dashboard = qmltest::create(rt, QStringLiteral("features/dashboard/WorkstationDashboardScreenSkeleton.qml"),
                                     {{"width", 1280.0}, {"height", 1200}});
    QVERIFY(dashboard);
    // The top bar, eight tiles, two chart panels.
    QCOMPARE(shadows(dashboard.get()), 1 + 8 + 2);
  }

  // The side placeholders: the contact card form, the compact relationship deck and the
  // auto-reply review panel draw the shapes of their real views.
  void sidePlaceholders() {
    WindowRuntime rt(AppWindowScope::primary());
    rt.provide<MotionPreferencePort>(std::make_unique<FixedMotionPreference>(true));
    auto form = qmltest::create(rt, QStringLiteral("features/contact_card/WorkstationContactCardFormSkeleton.qml"),
                                {{"width", 360}});
    QVERIFY(form);
    // Only the width is set, so the form's height must come from its content: lines, fields and
    // gaps add up to 350, and the insets of 14 above and below make 378.
    QCOMPARE(qobject_cast<QQuickItem *>(form.get())->implicitHeight(),
             14.0 + (14 + 12 + 44 + 14 + 12 + 8 + 40 + 10 + 40 + 14 + 12 + 8 + 84 + 14 + 24) + 14);
    auto deck = qmltest::create(rt, QStringLiteral("features/home/tiktok_workspace/WorkstationCompactRelationshipDeckSkeleton.qml"),
                                {{"width", 360}});
    QVERIFY(deck);
    QCOMPARE(deck->property("radius").toDouble(), 18.0);
    QCOMPARE(qobject_cast<QQuickItem *>(deck.get())->implicitHeight(), 54.0);
    auto review = qmltest::create(rt, QStringLiteral("features/ai_auto_reply/WorkstationAutoReplyPanelSkeleton.qml"),
                                  {{"width", 360}, {"height", 900}});
    QVERIFY(review);
    auto *header = qmltest::find<QQuickItem>(review.get(), QStringLiteral("autoReplyPanelSkeletonHeader"));
    QVERIFY(header);
    QCOMPARE(header->x(), 12.0);
    QCOMPARE(header->y(), 10.0);
    QCOMPARE(header->height(), 10.0 + 14 + 8 + 11 + 10);
    QList<double> heights;
    // Heights are gathered parent first and then in child order, so the comparison below fixes the
    // order of the sections as well as their sizes.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
      if (item->objectName() == u"autoReplySectionSkeleton") heights << item->height();
      for (QQuickItem *child : item->childItems()) walk(child);
    };
    walk(qobject_cast<QQuickItem *>(review.get()));
    // 12 + 14 + 8 + 11 + 12, the lines of 40 with 10 between, the actions row, 12.
    QCOMPARE(heights, (QList<double>{57 + 140 + 12, 57 + 190 + 12, 57 + 240 + 12, 57 + 140 + 50 + 12}));
  }

  // The list placeholders draw the rows their owners will show: counts, heights, the unread
  // marks on the first and fourth rows, the highlighted second account, the strip's card
  // widths. Reduced motion, so the shapes themselves are what shows.
  void listPlaceholdersDrawTheirRows() {
    WindowRuntime rt(AppWindowScope::primary());
    rt.provide<MotionPreferencePort>(std::make_unique<FixedMotionPreference>(true));
    // False covers both an absent item and a hidden one, so a negated check passes in either case.
    // isVisible() also takes hidden ancestors into account.
    auto shown = [](QObject *root, const QString &name) {
      auto *item = qmltest::find<QQuickItem>(root, name);
      return item && item->isVisible();
    };

    auto compactList = qmltest::create(rt, QStringLiteral("features/chat/conversation_list/WorkstationConversationListSkeleton.qml"),
                                       {{"width", 72}, {"height", 900}, {"compact", true}});
    QVERIFY(compactList);
    for (int i = 0; i < 7; ++i) {
      auto *tile = qmltest::find<QQuickItem>(compactList.get(), QStringLiteral("conversationSkeletonTile%1").arg(i));
      QVERIFY2(tile, qPrintable(QString::number(i)));
      QCOMPARE(tile->height(), 58.0);
      // The dot is looked up inside its own tile, so the answer belongs to this row and not to
      // another one's dot of the same name.
      QCOMPARE(shown(tile, QStringLiteral("unreadDot")), i == 0 || i == 3);
    }
    // Together with the loop this fixes the count at seven: indexes 0 to 6 exist and 7 does not.
    QVERIFY(!qmltest::find(compactList.get(), QStringLiteral("conversationSkeletonTile7")));

    auto rail = qmltest::create(rt, QStringLiteral("features/accounts/account_sidebar/WorkstationAccountListSkeleton.qml"),
                                {{"width", 86}, {"height", 900}, {"expanded", false}});
    QVERIFY(rail);
    // The first card's colour is the reference: the loop expects only card 1 to differ from it, so
    // the test names no theme colour.
    const QColor low = qmltest::find(rail.get(), QStringLiteral("accountSkeletonCard0"))->property("color").value<QColor>();
    for (int i = 0; i < 6; ++i) {
      auto *card = qmltest::find<QQuickItem>(rail.get(), QStringLiteral("accountSkeletonCard%1").arg(i));
      QVERIFY(card);
      QCOMPARE(card->height(), 70.0);
      QCOMPARE(card->property("color").value<QColor>() != low, i == 1);
    }

    // The first element spells out std::pair so that the bare braces after it take the same type.
    // The widths are those of the strip card rule, here measured on the drawn card: 0.38 × 600 =
    // 228 is cut to 188.
    for (const auto &[available, card] : {std::pair{200.0, 96.0}, {400.0, 152.0}, {600.0, 188.0}}) {
      auto strip = qmltest::create(rt, QStringLiteral("features/chat/workspace/WorkstationConversationStripSkeleton.qml"),
                                   {{"width", available}, {"height", 120}});
      QVERIFY(strip);
      // Measuring the card with index 4 also requires the strip to draw at least five cards.
      QCOMPARE(qmltest::find<QQuickItem>(strip.get(), QStringLiteral("stripSkeletonCard4"))->width(), card);
    }

    auto chat = qmltest::create(rt, QStringLiteral("features/home/skeletons/WorkstationChatPanelSkeleton.qml"),
                                {{"width", 300}, {"height", 600}, {"showHeader", false}});
    QVERIFY(chat);
    QVERIFY(!shown(chat.get(), QStringLiteral("chatPanelSkeletonHeader")));
    auto *composer = qmltest::find<QQuickItem>(chat.get(), QStringLiteral("chatPanelSkeletonComposer"));
    QVERIFY(composer && composer->isVisible());
    // Insets, gaps and the box of 42 add up to 90, and hiding the header must leave the composer's
    // height alone.
    QCOMPARE(composer->height(), 12.0 + 12 + 10 + 42 + 14);
    // 300 wide, minus the insets: row 0's second bubble takes its 72 px floor.
    auto *row0 = qmltest::find<QQuickItem>(chat.get(), QStringLiteral("bubbleRow0"));
    // Even the full 300 would give only 0.68 × 300 × 0.52 × 0.58, about 61.5, so the floor decides
    // here.
    QCOMPARE(qmltest::find<QQuickItem>(row0, QStringLiteral("secondBubble"))->width(),
             bubbleRow(0, row0->width()).secondWidth);

    auto replies = qmltest::create(rt, QStringLiteral("features/home/WorkstationQuickReplyPanelSkeleton.qml"),
                                   {{"width", 360}, {"height", 900}});
    QVERIFY(replies);
    QVERIFY(qmltest::find(replies.get(), QStringLiteral("quickReplySkeletonCard3")));
    // The last index present is 3, which makes it the end of the list.
    QVERIFY(!qmltest::find(replies.get(), QStringLiteral("quickReplySkeletonCard4")));

    auto profile = qmltest::create(rt, QStringLiteral("features/chat/conversation_user_profile_card/WorkstationConversationProfileCardSkeleton.qml"),
                                   {{"width", 330}, {"showActions", false}});
    QVERIFY(profile);
    QVERIFY(!shown(profile.get(), QStringLiteral("profileCardSkeletonRefresh")));
    // With the actions switched off the card's own height is 126, so the hidden part must not
    // leave its space behind.
    QCOMPARE(qobject_cast<QQuickItem *>(profile.get())->height(), 44.0 + 12 + 24 + 12 + 34);
  }
};

// The class is declared with Q_OBJECT in a .cpp, so its moc output has to be included after it;
// without that its meta-object is undefined at link time.
QTEST_MAIN(SkeletonTest)
#include "tst_skeletons.moc"
