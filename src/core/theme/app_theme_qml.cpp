/*
 * Keeps two ready-built themes and shows QML one of them through five group objects that live as
 * long as the singleton. Changes of mode or system darkness meet in apply(), which picks light or
 * dark and pushes that theme's values into the groups. The groups are refilled, not replaced, so
 * QML can hold on to them.
 */
#include "core/theme/app_theme_qml.h"

#include <QFontInfo>
#include <algorithm>

AppThemeQml::AppThemeQml(QObject *parent)
    : QObject(parent),
      _lightTheme(AppTheme::lightTheme()),
      _darkTheme(AppTheme::darkTheme()),
      _colors(new ThemeColorsQml(this)),
      _text(new ThemeTextQml(this)),
      _components(new ThemeComponentsQml(this)),
      _workstation(new ThemeWorkstationQml(this)),
      _helpers(new ThemeHelpersQml(this)) {
  apply();
}

AppThemeQml *AppThemeQml::create(QQmlEngine *, QJSEngine *) {
  auto *theme = new AppThemeQml();
  // The object has no parent, so the engine is made its owner and deletes it.
  QJSEngine::setObjectOwnership(theme, QJSEngine::JavaScriptOwnership);
  return theme;
}

void AppThemeQml::setMode(const QString &mode) {
  const QString normalised =
      (mode == QLatin1String("light") || mode == QLatin1String("dark")) ? mode : QStringLiteral("system");
  if (normalised == _mode) return;
  _mode = normalised;
  // Sent before apply(), so a handler reading isDark here still sees the old value.
  emit modeChanged();
  apply();
}

void AppThemeQml::setSystemDark(bool dark) {
  if (dark == _systemDark) return;
  _systemDark = dark;
  emit modeChanged();
  apply();
}

void AppThemeQml::apply() {
  const bool dark = _mode == QLatin1String("dark") || (_mode == QLatin1String("system") && _systemDark);
  // Without _applied the first call would stop here when light is wanted, as _dark starts false,
  // and leave the groups unfilled.
  if (_applied && dark == _dark) return;
  _applied = true;
  // Must precede current(), which chooses by _dark.
  _dark = dark;
  const AppThemeData &theme = current();
  _colors->set(theme.colorScheme);
  _text->set(theme.textTheme);
  _components->set(theme.components);
  _workstation->set(AppTheme::workstation(theme));
  _helpers->set(AppTheme::helpers(theme));
  emit themeChanged();
}

QVariantMap AppThemeQml::themeData(bool dark) const {
  const AppThemeData &theme = dark ? _darkTheme : _lightTheme;
  return {{QStringLiteral("colors"), theme.colorScheme.toVariant()},
          {QStringLiteral("text"), theme.textTheme.toVariant()},
          {QStringLiteral("components"), theme.components},
          {QStringLiteral("workstation"), AppTheme::workstation(theme).toVariant()},
          {QStringLiteral("helpers"), AppTheme::helpers(theme)},
          {QStringLiteral("fontFamily"), theme.fontFamily}};
}

int AppThemeQml::lineHeightPx(const QFont &font, double multiple) const {
  // pixelSize() is -1 for a font sized in points; QFontInfo then gives the resolved size.
  const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  return std::max(1, qRound(multiple * size));
}
