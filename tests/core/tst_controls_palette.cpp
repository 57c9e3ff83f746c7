// The palette Qt's own controls take in our windows (the pickers' file dialog): every text
// of theirs readable on the ground it is drawn on, in both themes, the selected row's above
// all (Qt draws it as a light tint of the highlight, so a text meant for a full highlight,
// white, vanished on it).
#include <QTest>
#include <cmath>

#include "colour_contrast.h"
#include "core/theme/controls_palette.h"

namespace {

// Qt's Color.blend: `a` moved towards `b` by `f`.
QColor blend(const QColor &a, const QColor &b, double f) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                          float(a.blueF() + (b.blueF() - a.blueF()) * f));
}

}  // namespace

class ControlsPaletteTest : public QObject {
  Q_OBJECT
 private slots:
  void everyTextIsReadableOnItsGround_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("ground");
    QTest::addColumn<int>("tint");  // the highlight over the ground, in percent
    const struct {
      const char *name;
      QPalette::ColorRole text, ground;
      int tint;
    } cases[] = {
        {"selected row", QPalette::HighlightedText, QPalette::Light, 15},
        {"selected row, pressed", QPalette::HighlightedText, QPalette::Midlight, 15},
        {"row", QPalette::Text, QPalette::Window, 0},
        {"row under focus", QPalette::Text, QPalette::Light, 15},
        {"header and footer", QPalette::WindowText, QPalette::Light, 0},
        {"field", QPalette::Text, QPalette::Base, 0},
        {"button", QPalette::ButtonText, QPalette::Button, 0},
        {"highlighted button", QPalette::BrightText, QPalette::Dark, 0},
        {"placeholder", QPalette::PlaceholderText, QPalette::Base, 0},
        {"tooltip", QPalette::ToolTipText, QPalette::ToolTipBase, 0},
    };
    for (bool dark : {false, true})
      for (const auto &c : cases)
        QTest::addRow("%s, %s", dark ? "dark" : "light", c.name) << dark << int(c.text) << int(c.ground) << c.tint;
  }
  void everyTextIsReadableOnItsGround() {
    QFETCH(bool, dark);
    QFETCH(int, text);
    QFETCH(int, ground);
    QFETCH(int, tint);
    const QPalette p =
        controls_palette::forScheme(dark ? AppTheme::darkColorScheme() : AppTheme::lightColorScheme());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
      const QColor fore = p.color(group, QPalette::ColorRole(text));
      const QColor back =
          blend(p.color(group, QPalette::ColorRole(ground)), p.color(group, QPalette::Highlight), tint / 100.0);
      QVERIFY2(colourContrast(fore, back) >= 4.5,
               qPrintable(QStringLiteral("%1 on %2: %3").arg(fore.name(), back.name()).arg(colourContrast(fore, back))));
    }
  }
};

QTEST_GUILESS_MAIN(ControlsPaletteTest)
#include "tst_controls_palette.moc"
