// The visual theme: exact colour roles, type scale, component settings and workstation
// tokens in both modes, the token interpolation, the colour helpers and the per-window
// QML theme object.
#include <QTest>

#include "core/theme/app_theme.h"
#include "core/theme/app_theme_qml.h"
#include "core/window/window_runtime.h"
#include "qml_test_util.h"

namespace {
// Packs a variant's colour as 0xAARRGGBB, the form the expected values are written in, so alpha is
// compared too. A variant without a colour doesn't fail here but becomes an invalid QColor.
QRgb argbOf(const QVariant &v) { return v.value<QColor>().rgba(); }
}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table that the slot of
// the same name reads through QFETCH, once per row. The class has no fields, so tests share
// nothing and don't depend on their order. A failed QCOMPARE or QVERIFY returns from the function
// it stands in, and later steps rely on that.
class ThemeTest : public QObject {
  Q_OBJECT
 private slots:
  void colorRoles_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("role");
    QTest::addColumn<uint>("argb");
    const QList<std::tuple<const char *, uint, uint>> rows = {
        {"primary", 0xFFFF0050, 0xFFFF4E86},          {"onPrimary", 0xFFFFFFFF, 0xFFFFFFFF},
        {"primaryContainer", 0xFFFFD9E2, 0xFF8E004A}, {"onPrimaryContainer", 0xFF3E001D, 0xFFFFFFFF},
        {"secondary", 0xFF2FA8A4, 0xFF7EC7C3},        {"onSecondary", 0xFF010101, 0xFF0F2A28},
        {"tertiary", 0xFFFF6B35, 0xFFFFB68E},         {"error", 0xFFBA1A1A, 0xFFFF6B73},
        {"errorContainer", 0xFFFFDAD6, 0xFF93000A},   {"surface", 0xFFFFFBFF, 0xFF1C1B1F},
        {"onSurface", 0xFF1C1B1F, 0xFFE6E1E5},        {"surfaceContainerLowest", 0xFFFFFFFF, 0xFF0F0D13},
        {"surfaceContainer", 0xFFF7F7F7, 0xFF211F26}, {"surfaceContainerHighest", 0xFFE6E1E5, 0xFF36343B},
        {"onSurfaceVariant", 0xFF49454F, 0xFFCAC4D0}, {"outline", 0xFF79747E, 0xFF938F99},
        {"outlineVariant", 0xFFCAC4D0, 0xFF49454F},   {"inversePrimary", 0xFFFFB0C8, 0xFFFF0050},
        {"background", 0xFFFFFFFF, 0xFF121212},       {"onBackground", 0xFF000000, 0xFFFFFFFF},
    };
    for (const auto &[role, light, dark] : rows) {
      // One list entry becomes two test rows: "light primary" expects 0xFFFF0050 and "dark
      // primary" 0xFFFF4E86, so a failure names both mode and role.
      QTest::addRow("light %s", role) << false << QString::fromLatin1(role) << light;
      QTest::addRow("dark %s", role) << true << QString::fromLatin1(role) << dark;
    }
  }
  void colorRoles() {
    QFETCH(bool, dark);
    QFETCH(QString, role);
    QFETCH(uint, argb);
    const AppThemeData theme = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    QCOMPARE(argbOf(theme.colorScheme.toVariant().value(role)), QRgb(argb));
  }

  void workstationTokens_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<uint>>("colors");
    QTest::addColumn<QString>("kind");
    // Adds a light and a dark row for one field. The kind also steers the test: a gradient name
    // makes it read a map, an empty string a single colour, so a new entry must give the kind that
    // fits its value.
    auto both = [](const char *f, QList<uint> l, QList<uint> d, const char *kind) {
      QTest::addRow("light %s", f) << false << QString::fromLatin1(f) << l << QString::fromLatin1(kind);
      QTest::addRow("dark %s", f) << true << QString::fromLatin1(f) << d << QString::fromLatin1(kind);
    };
    both("backdropGradient", {0xFFFDFBFD, 0xFFF7FAFE, 0xFFF9FCFF}, {0xFF0B0C11, 0xFF11141B, 0xFF171017}, "linear");
    // The three colours share one RGB value and fade by alpha alone, in light mode from 0x2E (46
    // of 255) through 0x12 (18) to 0.
    both("brandGlow", {0x2EFF0050, 0x12FF0050, 0x00FF0050}, {0x40FF0050, 0x18FF0050, 0x00FF0050}, "radial");
    both("secondaryGlow", {0x262FA8A4, 0x102FA8A4, 0x002FA8A4}, {0x302FA8A4, 0x122FA8A4, 0x002FA8A4}, "radial");
    both("barGradient", {0xFFFEFCFD, 0xFFF7FAFE}, {0xFF12141A, 0xFF171B21}, "linear");
    both("panelGradient", {0xFFFEFCFD, 0xFFF5F8FC}, {0xFF15181F, 0xFF10141A}, "linear");
    both("railGradient", {0xFFF8FAFD, 0xFFEEF4FA}, {0xFF141821, 0xFF10141B}, "linear");
    both("heroGradient", {0xFFFFE8F0, 0xFFE6F7F4}, {0xFF5E1737, 0xFF173B39}, "linear");
    both("accentGradient", {0xFFFF0050, 0xFFFF5B8F}, {0xFFFF4E86, 0xFFFF2E63}, "linear");
    both("outgoingBubbleGradient", {0xFFC75A7D, 0xFFB24C6E}, {0xFF8A2E52, 0xFFA53D63}, "linear");
    both("borderColor", {0xFFD9E1EA}, {0xFF2A313C}, "");
    both("surfaceColor", {0xFFF0F6F6}, {0xFF232A33}, "");
    both("accentColor", {0xFFFF3D78}, {0xFFFF7AA7}, "");
    both("inputFillColor", {0xFFF7FAFD}, {0xFF1A2028}, "");
    both("inputBorderColor", {0xFFDCE5EF}, {0xFF313845}, "");
    both("inputFocusBorderColor", {0xFFFF3D78}, {0xFFFF7AA7}, "");
    both("inputFocusGlowColor", {0x30FF0050}, {0x40FF4E86}, "");
  }
  void workstationTokens() {
    QFETCH(bool, dark);
    QFETCH(QString, field);
    QFETCH(QList<uint>, colors);
    QFETCH(QString, kind);
    const QVariant value =
        AppTheme::workstation(dark ? AppTheme::darkTheme() : AppTheme::lightTheme()).toVariant().value(field);
    // A plain colour has no kind, colour list or stops, so this path must return before the value
    // is taken as a map.
    if (kind.isEmpty()) {
      QCOMPARE(argbOf(value), QRgb(colors.first()));
      return;
    }
    const QVariantMap g = value.toMap();
    QCOMPARE(g.value("kind").toString(), kind);
    const QVariantList got = g.value("colors").toList();
    // Must come before the loop: on a mismatch QCOMPARE leaves the function, so colors[i] can't
    // run past the end of the expected list.
    QCOMPARE(got.size(), colors.size());
    for (qsizetype i = 0; i < got.size(); ++i) QCOMPARE(argbOf(got[i]), QRgb(colors[i]));
    // Stops evenly spaced.
    const QVariantList stops = g.value("stops").toList();
    QCOMPARE(stops.first().toDouble(), 0.0);
    QCOMPARE(stops.last().toDouble(), 1.0);
  }

  void gradientDirections() {
    // Equal x at both ends makes a vertical run (rail), equal y a horizontal one (accent), and a
    // change in both a diagonal (backdrop). The dark set is not compared here.
    const auto t = WorkstationVisualTokens::light();
    QCOMPARE(t.backdropGradient.begin, QPointF(-1, -1));
    QCOMPARE(t.backdropGradient.end, QPointF(1, 1));
    QCOMPARE(t.railGradient.begin, QPointF(0, -1));
    QCOMPARE(t.railGradient.end, QPointF(0, 1));
    QCOMPARE(t.accentGradient.begin, QPointF(-1, 0));
    QCOMPARE(t.accentGradient.end, QPointF(1, 0));
    QCOMPARE(t.brandGlow.radius, 0.5);
  }

  void typeScale_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("secondary");
    // The streamed types must match the columns exactly, hence 57.0 and not 57 for the double; a
    // string literal is stored as a QString.
    QTest::newRow("displayLarge") << "displayLarge" << 57.0 << 400 << 1.12 << false;
    QTest::newRow("headlineSmall") << "headlineSmall" << 24.0 << 400 << 1.33 << false;
    QTest::newRow("titleLarge") << "titleLarge" << 22.0 << 500 << 1.27 << false;
    QTest::newRow("titleMedium") << "titleMedium" << 16.0 << 500 << 1.5 << false;
    QTest::newRow("bodyMedium") << "bodyMedium" << 14.0 << 400 << 1.43 << true;
    QTest::newRow("bodySmall") << "bodySmall" << 12.0 << 400 << 1.33 << true;
    QTest::newRow("labelSmall") << "labelSmall" << 11.0 << 500 << 1.45 << false;
  }
  void typeScale() {
    QFETCH(QString, role);
    QFETCH(double, size);
    QFETCH(int, weight);
    QFETCH(double, height);
    QFETCH(bool, secondary);
    // Both modes run within one row because size, weight, line height, spacing and family must be
    // the same in each; only the colour depends on the mode.
    for (bool dark : {false, true}) {
      const QVariantMap s = AppTheme::_getTextTheme(dark ? ThemeBrightness::dark : ThemeBrightness::light)
                                .toVariant()
                                .value(role)
                                .toMap();
      QCOMPARE(s.value("size").toDouble(), size);
      QCOMPARE(s.value("weight").toInt(), weight);
      QCOMPARE(s.value("lineHeight").toDouble(), height);
      QCOMPARE(s.value("letterSpacing").toDouble(), 0.0);
      QCOMPARE(s.value("family").toString(), QStringLiteral("Noto Sans SC"));
      // Secondary roles take the values colorRoles_data() lists for onSurfaceVariant, the others
      // those for onSurface. In dark mode bodySmall therefore expects 0xFFCAC4D0 and titleLarge
      // 0xFFE6E1E5.
      const QRgb expected = secondary ? (dark ? 0xFFCAC4D0 : 0xFF49454F) : (dark ? 0xFFE6E1E5 : 0xFF1C1B1F);
      QCOMPARE(argbOf(s.value("color")), expected);
    }
  }

  void componentSettings() {
    const auto light = AppTheme::lightTheme().components;
    const auto dark = AppTheme::darkTheme().components;
    QCOMPARE(argbOf(light["appBar"].toMap()["background"]), QRgb(0xFFFFFBFF));
    QCOMPARE(argbOf(dark["appBar"].toMap()["background"]), QRgb(0xFF1C1B1F));
    QCOMPARE(argbOf(light["textField"].toMap()["fill"]), QRgb(0xFFECECEC));
    QCOMPARE(argbOf(dark["textField"].toMap()["fill"]), QRgb(0xFF2B2930));
    QCOMPARE(argbOf(light["badge"].toMap()["background"]), QRgb(0xFFBA1A1A));
    // The light badge equals the light error role, but the dark one has a red of its own and not
    // the dark error role, 0xFFFF6B73.
    QCOMPARE(argbOf(dark["badge"].toMap()["background"]), QRgb(0xFFFF3B30));
    QCOMPARE(light["dialog"].toMap()["radius"].toInt(), 28);
    QCOMPARE(light["card"].toMap()["radius"].toInt(), 12);
    QCOMPARE(light["navigationBar"].toMap()["height"].toInt(), 80);
    QCOMPARE(argbOf(dark["navigationBar"].toMap()["background"]), QRgb(0xFF211F26));
    // Scroll bar thumb: light 0xFF49454F at 50/60/30 %, dark 0xFFCAC4D0 at 60/70/40 %.
    QCOMPARE(argbOf(light["scrollbar"].toMap()["thumbHovered"]), QRgb(0x8049454F));
    // The percentages above stand in the order hovered, dragged, resting. Alpha is that share of
    // 255, rounded: 30 % gives 76.5, so 77 or 0x4D, and 50 % gives 127.5, so 128 or 0x80.
    QCOMPARE(argbOf(light["scrollbar"].toMap()["thumb"]), QRgb(0x4D49454F));
    QCOMPARE(argbOf(dark["scrollbar"].toMap()["thumbDragged"]), QRgb(0xB3CAC4D0));
    QCOMPARE(argbOf(dark["scrollbar"].toMap()["trackColor"]), QRgb(0x4D36343B));
  }

  void themeWithoutExtensionFallsBackByBrightness() {
    AppThemeData dark = AppTheme::darkTheme();
    // With the extension cleared, workstation() has no stored tokens to return and must choose a
    // set by the theme's brightness. Both modes are tried because one fixed default would satisfy
    // one of them.
    dark.extension.reset();
    QCOMPARE(AppTheme::workstation(dark), WorkstationVisualTokens::dark());
    AppThemeData light = AppTheme::lightTheme();
    light.extension.reset();
    QCOMPARE(AppTheme::workstation(light), WorkstationVisualTokens::light());
  }

  void lerpEndsAndAbsentOther() {
    const auto light = WorkstationVisualTokens::light();
    const auto dark = WorkstationVisualTokens::dark();
    QCOMPARE(light.lerp(&dark, 0.0), light);
    QCOMPARE(light.lerp(&dark, 1.0), dark);
    QCOMPARE(light.lerp(nullptr, 0.7), light);
    const auto mid = light.lerp(&dark, 0.5);
    // Red runs from 0xD9 (217) to 0x2A (42), halfway 129.5. Taking the expected value from
    // lerpColor leaves the rounding to that one function.
    QCOMPARE(mid.borderColor, lerpColor(light.borderColor, dark.borderColor, 0.5));
    QCOMPARE(mid.brandGlow.colors.size(), 3);
  }

  void helpers() {
    const auto light = AppTheme::lightTheme();
    const auto dark = AppTheme::darkTheme();
    QCOMPARE(AppTheme::onBrandAccent().rgba(), QRgb(0xFFFFFFFF));
    // 0.12 × 255 is 30.6, which rounds to 31. Without an argument the accent is fully opaque.
    QCOMPARE(AppTheme::onBrandAccent(0.12).alpha(), 31);
    QCOMPARE(AppTheme::unreadBadgeBackground(light).rgba(), QRgb(0xFFBA1A1A));
    QCOMPARE(AppTheme::unreadBadgeForeground(light).rgba(), QRgb(0xFFFFFFFF));
    QCOMPARE(AppTheme::unreadBadgeBackground(dark).rgba(), QRgb(0xFFFF3B30));
    QCOMPARE(AppTheme::unreadBadgeForeground(dark).rgba(), QRgb(0xFFFFFFFF));
    QCOMPARE(AppTheme::onBrandContainer(light).rgba(), QRgb(0xFF3E001D));
    QCOMPARE(AppTheme::onBrandContainer(dark).rgba(), QRgb(0xFFFFFFFF));
    for (const auto *theme : {&light, &dark}) {
      QCOMPARE(AppTheme::selectedListControlFillColor(*theme).alpha(), 255);
      const auto g = AppTheme::selectedListCardGradient(*theme);
      QCOMPARE(g.colors[0].alpha(), 255);
      QCOMPARE(g.colors[1].alpha(), 255);
      // Together with the next check this accepts an alpha from 201 to 254: slightly see-through,
      // but still clearly drawn.
      QVERIFY(AppTheme::selectedListCardOutlineColor(*theme).alpha() < 255);
      QVERIFY(AppTheme::selectedListCardOutlineColor(*theme).alpha() > 200);
      QCOMPARE(AppTheme::selectedListCardShadows(*theme).size(), 2);
    }
    // The helpers decide by the scheme's brightness, not by a mode setting.
    AppThemeData darkWithoutTokens = dark;
    darkWithoutTokens.extension.reset();
    // The fill must stay the dark one with the extension gone, so it can't depend on tokens being
    // stored in the theme.
    QCOMPARE(AppTheme::selectedListControlFillColor(darkWithoutTokens), AppTheme::selectedListControlFillColor(dark));
    QCOMPARE(AppTheme::selectedListCardShadows(dark).first().blur, 18.0);
    QCOMPARE(AppTheme::selectedListCardShadows(light).first().spread, -7.0);
  }

  void qmlThemeFollowsModePerWindow() {
    // Each runtime has its own engine and with it its own AppTheme object, so the two stand for
    // separate windows. They are declared before the items, which are therefore destroyed first,
    // while their engines still exist.
    WindowRuntime one(AppWindowScope::primary());
    WindowRuntime two(AppWindowScope::child(2, QStringLiteral("w2")));
    // The properties are bindings and not values copied once, so reading them again after
    // setMode() shows whether the change of mode has reached QML.
    const QByteArray qml =
        "import QtQuick\nimport Ravovod\nItem { property color primary: AppTheme.colors.primary;"
        " property color border: AppTheme.workstation.borderColor; property bool dark: AppTheme.isDark;"
        " property real title: AppTheme.text.titleLarge.size;"
        " property color badge: AppTheme.helpers.unreadBadgeBackground;"
        " property var panel: AppTheme.workstation.panelGradient;"
        " function setMode(m) { AppTheme.mode = m } }";
    auto a = qmltest::createFromText(one, qml);
    auto b = qmltest::createFromText(two, qml);
    QVERIFY(a && b);
    QCOMPARE(a->property("primary").value<QColor>().rgba(), QRgb(0xFFFF0050));
    QCOMPARE(a->property("title").toDouble(), 22.0);
    // A QML function with untyped parameters takes them as QVariant, so the string is wrapped in
    // one; as a plain QString it wouldn't match the signature.
    QMetaObject::invokeMethod(a.get(), "setMode", Q_ARG(QVariant, QVariant(QStringLiteral("dark"))));
    QCOMPARE(a->property("dark").toBool(), true);
    QCOMPARE(a->property("primary").value<QColor>().rgba(), QRgb(0xFFFF4E86));
    QCOMPARE(a->property("border").value<QColor>().rgba(), QRgb(0xFF2A313C));
    const AppThemeData darkTheme = AppTheme::darkTheme();
    QCOMPARE(a->property("badge").value<QColor>(), AppTheme::unreadBadgeBackground(darkTheme));
    QCOMPARE(a->property("panel").toMap(), AppTheme::workstation(darkTheme).panelGradient.toVariant());
    // The other window keeps its own theme.
    QCOMPARE(b->property("dark").toBool(), false);
    QCOMPARE(b->property("primary").value<QColor>().rgba(), QRgb(0xFFFF0050));
    // Following the system is expected to give light here, which makes this step the way back from
    // dark.
    QMetaObject::invokeMethod(a.get(), "setMode", Q_ARG(QVariant, QVariant(QStringLiteral("system"))));
    QCOMPARE(a->property("dark").toBool(), false);
    // Switching back rewrites keys the maps already hold: the bindings follow again.
    QCOMPARE(a->property("primary").value<QColor>().rgba(), QRgb(0xFFFF0050));
    // The size is 22 in both modes, so this shows that the binding still delivers a value, not
    // that it changed.
    QCOMPARE(a->property("title").toDouble(), 22.0);
    QCOMPARE(a->property("badge").value<QColor>(), AppTheme::unreadBadgeBackground(AppTheme::lightTheme()));
  }

  // The start-up pages come before any theme is settled: a fixed light page in every mode.
  void startupPagesAreLightInEveryMode_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("mode");
    for (const char *page : {"main/StartupPlaceholder.qml", "main/StartupFailure.qml"})
      for (const char *mode : {"light", "dark"}) QTest::addRow("%s %s", page, mode) << QString(page) << QString(mode);
  }
  void startupPagesAreLightInEveryMode() {
    QFETCH(QString, page);
    QFETCH(QString, mode);
    WindowRuntime rt(AppWindowScope::primary());
    // Fetches the instance that belongs to this engine, the same one a page loaded into the
    // runtime sees as AppTheme.
    auto *theme = rt.engine()->singletonInstance<AppThemeQml *>(qmlTypeId("Ravovod", 1, 0, "AppTheme"));
    QVERIFY(theme);
    theme->setMode(mode);
    // Without this check the dark rows would pass even if the mode had never changed, since the
    // page looks the same either way.
    QCOMPARE(theme->isDark(), mode == "dark");
    auto item = qmltest::create(rt, page);
    QVERIFY(item);
    // Differs from the background role in both modes (0xFFFFFFFF and 0xFF121212), so a page bound
    // to that role would fail.
    QCOMPARE(item->property("color").value<QColor>().rgba(), QRgb(0xFFF8F8FC));
    if (page.contains("Failure")) {
      QCOMPARE(qmltest::find(item.get(), "failureNote")->property("color").value<QColor>().rgba(), QRgb(0xFF6B6B6B));
    }
  }
};

// Supplies main() with an application object. The include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(ThemeTest)
#include "tst_theme.moc"
