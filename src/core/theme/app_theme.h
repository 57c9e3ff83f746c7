#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/theme/workstation_visual_tokens.h"

enum class ThemeBrightness { light, dark };

// The Material Design 3 colour roles of one theme.
struct AppColorScheme {
  ThemeBrightness brightness = ThemeBrightness::light;
  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor surface, onSurface;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
  QColor onSurfaceVariant, outline, outlineVariant, shadow, scrim;
  QColor inverseSurface, onInverseSurface, inversePrimary;
  QColor background, onBackground;

  bool isDark() const { return brightness == ThemeBrightness::dark; }
  QVariantMap toVariant() const;
  bool operator==(const AppColorScheme &) const = default;
};

struct AppTextStyle {
  QString family;
  double size = 14;
  int weight = 400;
  double height = 1.0;  // line height as a multiple of the size
  double letterSpacing = 0;
  QColor color;
  QVariantMap toVariant() const;
};

// The fifteen roles of the type scale.
struct AppTextTheme {
  AppTextStyle displayLarge, displayMedium, displaySmall;
  AppTextStyle headlineLarge, headlineMedium, headlineSmall;
  AppTextStyle titleLarge, titleMedium, titleSmall;
  AppTextStyle bodyLarge, bodyMedium, bodySmall;
  AppTextStyle labelLarge, labelMedium, labelSmall;
  QVariantMap toVariant() const;
};

struct ShadowSpec {
  QColor color;
  double dx = 0, dy = 0, blur = 0, spread = 0;
  QVariantMap toVariant() const;
  bool operator==(const ShadowSpec &) const = default;
};

// One complete theme: colours, type scale, component settings and (normally) the
// workstation token set as its extension.
struct AppThemeData {
  QString fontFamily;
  AppColorScheme colorScheme;
  AppTextTheme textTheme;
  QVariantMap components;  // per component: the settings by name
  std::optional<WorkstationVisualTokens> extension;
  bool isDark() const { return colorScheme.isDark(); }
};

// The two visual themes of the workstation and the colour helpers that list, badge and
// chat screens share. Stateless: every call builds its values anew.
class AppTheme {
 public:
  static constexpr const char *kFontFamily = "Noto Sans SC";
  static constexpr const char *kEmojiFontFamily = "Noto Color Emoji";

  // The font of what customers write (a message's text) in `pixelSize`: the theme's family,
  // the face the system gives for it, then the colour emoji font, so that every emoji comes
  // from the colour font and none from a face of the system's fallback list that draws some
  // emoji in outline (DejaVu Sans has 😂 but not 👏). The system's face is named so that the
  // text keeps its face where the theme's family is only an alias (fontconfig): otherwise
  // the emoji font, the first family found, would become the text's face.
  static QFont customerTextFont(int pixelSize);

  static AppThemeData lightTheme();
  static AppThemeData darkTheme();
  static AppColorScheme lightColorScheme();
  static AppColorScheme darkColorScheme();
  static AppTextTheme _getTextTheme(ThemeBrightness brightness);
  static QVariantMap componentSettings(const AppColorScheme &scheme, const AppTextTheme &text);

  // The tokens attached to `theme`, or the set matching its colour scheme's brightness.
  static WorkstationVisualTokens workstation(const AppThemeData &theme);

  static QColor onBrandAccent(double alpha = 1.0);
  static QColor onBrandContainer(const AppThemeData &theme);
  static QColor unreadBadgeForeground(const AppThemeData &theme);
  static QColor unreadBadgeBackground(const AppThemeData &theme);
  static QColor outgoingBubbleShadowColor(const AppThemeData &theme);
  static QColor outgoingBubbleBorderColor(const AppThemeData &theme);
  static QColor selectedListCardOutlineColor(const AppThemeData &theme);
  static ThemeGradient selectedListCardGradient(const AppThemeData &theme);
  static QList<ShadowSpec> selectedListCardShadows(const AppThemeData &theme);
  static QColor selectedListControlFillColor(const AppThemeData &theme);
  static QList<ShadowSpec> selectedListControlShadows(const AppThemeData &theme);

  // Colour helpers: `color` with its alpha replaced by `alpha` (0..1); source-over of `top`
  // on `bottom`.
  static QColor withAlpha(const QColor &color, double alpha);
  static QColor over(const QColor &top, const QColor &bottom);

  // Every helper of `theme` by name (QML reads these).
  static QVariantMap helpers(const AppThemeData &theme);
};
