#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

#include "core/theme/app_theme.h"
#include "core/theme/theme_groups_qml.h"

// The window's theme as QML sees it: `AppTheme` is a per-engine singleton (each window has
// its own), following the theme mode the shell hands it. Values come in groups whose
// properties notify when the mode switches, so that bindings such as
// `AppTheme.colors.primary` or `AppTheme.workstation.panelGradient` follow it: colours,
// workstation tokens, helpers, the type scale and the component settings, all as typed
// objects (the QML compiler and qmllint check what reads them).
class AppThemeQml : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(AppTheme)
  QML_SINGLETON
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
  Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY modeChanged)
  Q_PROPERTY(bool isDark READ isDark NOTIFY themeChanged)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  // The colour emoji font: an emoji shown alone (the picker's cells) is drawn from it, so
  // that none falls back to a monochrome glyph of the text font.
  Q_PROPERTY(QString emojiFontFamily READ emojiFontFamily CONSTANT)
  Q_PROPERTY(ThemeColorsQml *colors READ colors CONSTANT FINAL)
  Q_PROPERTY(ThemeTextQml *text READ text CONSTANT FINAL)
  Q_PROPERTY(ThemeComponentsQml *components READ components CONSTANT FINAL)
  Q_PROPERTY(ThemeWorkstationQml *workstation READ workstation CONSTANT FINAL)
  Q_PROPERTY(ThemeHelpersQml *helpers READ helpers CONSTANT FINAL)

 public:
  explicit AppThemeQml(QObject *parent = nullptr);
  static AppThemeQml *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  QString mode() const { return _mode; }
  // "light", "dark" or "system" (anything else counts as "system").
  void setMode(const QString &mode);
  bool systemDark() const { return _systemDark; }
  void setSystemDark(bool dark);
  bool isDark() const { return _dark; }
  QString fontFamily() const { return QString::fromLatin1(AppTheme::kFontFamily); }
  QString emojiFontFamily() const { return QString::fromLatin1(AppTheme::kEmojiFontFamily); }

  ThemeColorsQml *colors() const { return _colors; }
  ThemeTextQml *text() const { return _text; }
  ThemeComponentsQml *components() const { return _components; }
  ThemeWorkstationQml *workstation() const { return _workstation; }
  ThemeHelpersQml *helpers() const { return _helpers; }

  const AppThemeData &current() const { return _dark ? _darkTheme : _lightTheme; }

  Q_INVOKABLE QColor withAlpha(const QColor &color, double alpha) const { return AppTheme::withAlpha(color, alpha); }
  Q_INVOKABLE QColor over(const QColor &top, const QColor &bottom) const { return AppTheme::over(top, bottom); }
  Q_INVOKABLE QColor onBrandAccent(double alpha = 1.0) const { return AppTheme::onBrandAccent(alpha); }
  // The fixed line height, in whole pixels, that sets lines of `font` `multiple` × its pixel
  // size apart (14 px text at 1.5: 21 px), for `lineHeightMode: Text.FixedHeight`. A fixed
  // height holds whichever font draws the line: Chinese text falls back to a font with
  // taller metrics than the primary one, so a proportional factor would spread it further.
  Q_INVOKABLE int lineHeightPx(const QFont &font, double multiple) const;
  // What customers write, in `pixelSize` (AppTheme::customerTextFont): emoji in colour.
  Q_INVOKABLE QFont customerTextFont(int pixelSize) const { return AppTheme::customerTextFont(pixelSize); }
  // The complete light or dark theme as a map (colors, text, components, workstation,
  // helpers): for tools and tests that compare both.
  Q_INVOKABLE QVariantMap themeData(bool dark) const;

 signals:
  void modeChanged();
  void themeChanged();

 private:
  void apply();

  QString _mode = QStringLiteral("system");
  bool _systemDark = false;
  bool _dark = false;
  bool _applied = false;
  AppThemeData _lightTheme;
  AppThemeData _darkTheme;
  ThemeColorsQml *_colors;
  ThemeTextQml *_text;
  ThemeComponentsQml *_components;
  ThemeWorkstationQml *_workstation;
  ThemeHelpersQml *_helpers;
};
