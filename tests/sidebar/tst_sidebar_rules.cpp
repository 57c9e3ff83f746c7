// Pure rules of the account sidebar: where the detail popover goes and how big it is, the
// DM render signature, the layout thresholds of the collapsing column and the name-row
// icon rule of the cards.
#include <QTest>

#include "core/utils/popover_placement.h"
#include "features/accounts/account_sidebar/sidebar_rules.h"

// Checks the sidebar's pure functions against tables of inputs and expected results. Qt Test runs
// a method ending in _data first and then its namesake once per row, where QFETCH reads the
// columns by name, so names and types must agree between the two. widthCurve has no table and
// checks its points directly. The expected values carry the rules: a 12 px gap and a 16 px margin
// for the popover, and the exact edges at which a size or a part of the layout changes.
class SidebarRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void placement_data() {
    QTest::addColumn<QRectF>("card");
    QTest::addColumn<QSizeF>("popover");
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<QPointF>("expected");
    const QSizeF pop(360, 520);
    // Right of a sidebar card, vertically centred as far as the 16 px margins allow.
    QTest::newRow("right, clamped to top margin")
        << QRectF(12, 200, 256, 80) << pop << QSizeF(1000, 700) << QPointF(280, 16);
    QTest::newRow("right, centred") << QRectF(12, 300, 256, 80) << pop << QSizeF(1000, 1000) << QPointF(280, 80);
    // Centring would give 600 + 40 - 260 = 380, but the lowest allowed top edge is 700 - 520 - 16
    // = 164.
    QTest::newRow("right, clamped to bottom")
        << QRectF(12, 600, 256, 80) << pop << QSizeF(1000, 700) << QPointF(280, 164);
    // The right side would need 956 + 12 + 360 + 16 = 1344 px of the 1000; the left one starts at
    // 700 - 12 - 360 = 328.
    QTest::newRow("left when right lacks room")
        << QRectF(700, 300, 256, 80) << pop << QSizeF(1000, 700) << QPointF(328, 80);
    QTest::newRow("above a wide card") << QRectF(10, 600, 980, 60) << pop << QSizeF(1000, 1200) << QPointF(320, 68);
    QTest::newRow("below a wide card") << QRectF(10, 20, 980, 60) << pop << QSizeF(1000, 1200) << QPointF(320, 92);
    // Centring gives 150 - 180 = -30. The far limit, 300 - 360 - 16, is negative too, so the near
    // margin of 16 must win when the window is narrower than the popover.
    QTest::newRow("below, left clamped to margin")
        << QRectF(20, 100, 260, 40) << pop << QSizeF(300, 900) << QPointF(16, 152);
    // Nothing fits: the roomiest side, clamped.
    QTest::newRow("roomiest right") << QRectF(20, 150, 100, 60) << pop << QSizeF(500, 400) << QPointF(124, 16);
    // Left and right both have 150 px. Right clamps to 400 - 360 - 16 = 24 where left would clamp
    // to 16, so x tells which side was taken.
    QTest::newRow("tie goes right") << QRectF(150, 100, 100, 50) << pop << QSizeF(400, 300) << QPointF(24, 16);
    QTest::newRow("roomiest above") << QRectF(20, 600, 260, 40) << QSizeF(360, 620) << QSizeF(300, 700)
                                    << QPointF(16, 16);
    // A width of 488 leaves nothing over, so the test for room must accept equality.
    QTest::newRow("exact fit on the right")
        << QRectF(0, 0, 100, 100) << pop << QSizeF(100 + 12 + 360 + 16, 600) << QPointF(112, 16);
  }
  void placement() {
    QFETCH(QRectF, card);
    QFETCH(QSizeF, popover);
    QFETCH(QSizeF, window);
    QFETCH(QPointF, expected);
    QCOMPARE(popover_placement::calculateOptimalPosition(card, popover, window), expected);
  }

  void popoverSize_data() {
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("narrow") << QSizeF(599, 900) << QSizeF(300, 420);
    QTest::newRow("600 is normal") << QSizeF(600, 900) << QSizeF(360, 520);
    QTest::newRow("1400 is normal") << QSizeF(1400, 900) << QSizeF(360, 520);
    QTest::newRow("wide") << QSizeF(1401, 900) << QSizeF(400, 560);
    // Neither dimension may exceed 80 % of the window: 500 * 0.8 = 400 here, 280 by 240 in the
    // next row.
    QTest::newRow("low window limits height") << QSizeF(1000, 500) << QSizeF(360, 400);
    QTest::newRow("small window limits both") << QSizeF(350, 300) << QSizeF(280, 240);
  }
  void popoverSize() {
    QFETCH(QSizeF, window);
    QFETCH(QSizeF, expected);
    QCOMPARE(popover_placement::popoverSize(window), expected);
  }

  void dmSignature_data() {
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QByteArray>("entries");  // JSON object: id -> status map
    QTest::addColumn<QStringList>("refreshing");
    QTest::addColumn<QString>("expected");
    // An account gives ten fields split by | and closed by a semicolon. Without an entry the texts
    // stay empty, the flags read false and the count 0.
    QTest::newRow("no entry") << QStringList{"a1"} << QByteArray("{}") << QStringList{} << "a1||||false||||0|false;";
    // The number 1 counts as true for need_refresh, while the text "yes" in the next row does not.
    // The last field comes from the refreshing list, not from the entry.
    QTest::newRow("full entry, refreshing")
        << QStringList{"a1"}
        << QByteArray(
               "{\"a1\":{\"status\":\"online\",\"reason\":\"r\",\"message\":\"m\",\"need_refresh\":1,"
               "\"line1_runtime_state\":\"connected\",\"line1_credential_state\":\"ok\","
               "\"line1_last_error\":\"boom\",\"line1_connection_count\":3}}")
        << QStringList{"a1"} << "a1|online|r|m|true|connected|ok|boom|3|true;";
    QTest::newRow("need_refresh false and text")
        << QStringList{"a1", "a2"}
        << QByteArray("{\"a1\":{\"need_refresh\":false},\"a2\":{\"need_refresh\":\"yes\",\"status\":\"pending\"}}")
        << QStringList{} << "a1||||false||||0|false;a2|pending|||false||||0|false;";
    // The id has to be trimmed before both the lookup and the search in the refreshing list, or a3
    // would show neither offline nor true.
    QTest::newRow("blank id adds nothing, ids trimmed")
        << QStringList{"  ", " a3 "} << QByteArray("{\"a3\":{\"status\":\"offline\"}}") << QStringList{"a3"}
        << "a3|offline|||false||||0|true;";
  }
  void dmSignature() {
    QFETCH(QStringList, ids);
    QFETCH(QByteArray, entries);
    QFETCH(QStringList, refreshing);
    QFETCH(QString, expected);
    QList<Account> accounts;
    for (const QString &id : ids) {
      Account a;
      a.id = id;
      accounts << a;
    }
    const json::object map = json::parse(entries).as_object();
    const auto lookup = [&map](const QString &id) -> std::optional<json::object> {
      const json::object *o = json::asObject(json::find(map, id.toStdString()));
      if (!o) return std::nullopt;
      return *o;
    };
    QCOMPARE(sidebar_rules::dmRenderSignature(accounts, lookup, refreshing), expected);
  }

  void layout_data() {
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<bool>("search");
    QTest::newRow("open") << true << 280.0 << true << true << true;
    QTest::newRow("236") << true << 236.0 << true << true << true;
    // Parts give way one after another as the width shrinks: the search box below 236, the full
    // footer below 224, the full toolbar below 188.
    QTest::newRow("just under 236") << true << 235.9 << true << true << false;
    QTest::newRow("224") << true << 224.0 << true << true << false;
    QTest::newRow("223") << true << 223.0 << true << false << false;
    QTest::newRow("188") << true << 188.0 << true << false << false;
    QTest::newRow("187") << true << 187.0 << false << false << false;
    // The expanded flag outranks the width, so the compact parts are in place from the first frame
    // of folding.
    QTest::newRow("folding at full width") << false << 280.0 << false << false << false;
  }
  void layout() {
    QFETCH(bool, expanded);
    QFETCH(double, width);
    QFETCH(bool, toolbar);
    QFETCH(bool, footer);
    QFETCH(bool, search);
    const sidebar_rules::SidebarLayout l = sidebar_rules::sidebarLayout(expanded, width);
    QCOMPARE(l.fullToolbar, toolbar);
    QCOMPARE(l.fullFooter, footer);
    QCOMPARE(l.searchBox, search);
  }

  void widthCurve() {
    QCOMPARE(sidebar_rules::sidebarWidth(0), 280.0);
    QCOMPARE(sidebar_rules::sidebarWidth(1), 64.0);
    QCOMPARE(sidebar_rules::sidebarWidth(0.5), 172.0);
    // Ease-in-out: slow at both ends.
    QVERIFY(280 - sidebar_rules::sidebarWidth(0.1) < 216 * 0.1);
    // A straight line would still be 21.6 px from the end here; the eased curve must be nearer.
    QVERIFY(sidebar_rules::sidebarWidth(0.9) - 64 < 216 * 0.1);
  }

  void nameRowIcons_data() {
    QTest::addColumn<int>("icons");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("shown");
    QTest::newRow("none") << 0 << 200.0 << false;
    QTest::newRow("one at 80") << 1 << 80.0 << true;
    QTest::newRow("row under 80") << 1 << 79.0 << false;
    // 40 % of 100 is 40 px, which two icons just fill; at 99 only 39.6 px are left and they are
    // hidden.
    QTest::newRow("two at exactly 40 %") << 2 << 100.0 << true;
    QTest::newRow("two above 40 %") << 2 << 99.0 << false;
    QTest::newRow("four in a wide row") << 4 << 190.0 << true;
  }
  void nameRowIcons() {
    QFETCH(int, icons);
    QFETCH(double, width);
    QFETCH(bool, shown);
    QCOMPARE(sidebar_rules::nameRowShowsIcons(icons, width), shown);
  }
};

// The test class is declared in a .cpp file, so its moc output has to be included below. A core
// application is enough, as nothing here draws.
QTEST_GUILESS_MAIN(SidebarRulesTest)
#include "tst_sidebar_rules.moc"
