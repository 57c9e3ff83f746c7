/*
 * Holds the theme values that QML binds to and signals when a switch really alters them. Each
 * set() compares the incoming values with the stored ones, stores them and then emits changed(),
 * so handlers read the new state. The text group has no comparison of its own: it hands each role
 * to a style object that does this for itself.
 */
#include "core/theme/theme_groups_qml.h"

#include <type_traits>

void ThemeColorsQml::set(const AppColorScheme &scheme) {
  // Brightness takes part in the comparison, so two schemes with equal colours but different
  // brightness still signal.
  if (scheme == _s) return;
  _s = scheme;
  emit changed();
}

QString ThemeColorsQml::brightness() const {
  return _s.isDark() ? QStringLiteral("dark") : QStringLiteral("light");
}

void ThemeWorkstationQml::set(const WorkstationVisualTokens &tokens) {
  if (tokens == _t) return;
  _t = tokens;
  // The converted gradients are stored beside the tokens and must be renewed with them before
  // changed(); one left out here would keep the previous theme's value.
  _backdropGradient = tokens.backdropGradient.toVariant();
  _brandGlow = tokens.brandGlow.toVariant();
  _secondaryGlow = tokens.secondaryGlow.toVariant();
  _barGradient = tokens.barGradient.toVariant();
  _panelGradient = tokens.panelGradient.toVariant();
  _railGradient = tokens.railGradient.toVariant();
  _heroGradient = tokens.heroGradient.toVariant();
  _accentGradient = tokens.accentGradient.toVariant();
  _outgoingBubbleGradient = tokens.outgoingBubbleGradient.toVariant();
  emit changed();
}

void ThemeHelpersQml::set(const QVariantMap &helpers) {
  bool differs = false;
  // Reads one entry as the type of its field. The field arrives as a reference, which decay strips
  // to name the value type. A missing or misspelt name gives a default value, such as an invalid
  // QColor, without any error.
  auto take = [&](auto &field, const char *name) {
    using Field = std::decay_t<decltype(field)>;
    const Field value = helpers.value(QLatin1String(name)).template value<Field>();
    if (value == field) return;
    field = value;
    differs = true;
  };
  take(_onBrandAccent, "onBrandAccent");
  take(_onBrandContainer, "onBrandContainer");
  take(_unreadBadgeForeground, "unreadBadgeForeground");
  take(_unreadBadgeBackground, "unreadBadgeBackground");
  take(_outgoingBubbleShadowColor, "outgoingBubbleShadowColor");
  take(_outgoingBubbleBorderColor, "outgoingBubbleBorderColor");
  take(_selectedListCardOutlineColor, "selectedListCardOutlineColor");
  take(_selectedListControlFillColor, "selectedListControlFillColor");
  take(_selectedListCardGradient, "selectedListCardGradient");
  take(_selectedListCardShadows, "selectedListCardShadows");
  take(_selectedListControlShadows, "selectedListControlShadows");
  // One signal covers all the fields, sent once the last is stored, so no handler sees a mix of
  // two themes' helpers.
  if (differs) emit changed();
}

void ThemeTextStyleQml::set(const AppTextStyle &style) {
  // AppTextStyle has no operator==, so its fields are compared one by one. A field added there
  // must be added here too, or a change in it alone would be dropped.
  if (style.family == _s.family && style.size == _s.size && style.weight == _s.weight &&
      style.height == _s.height && style.letterSpacing == _s.letterSpacing && style.color == _s.color)
    return;
  _s = style;
  emit changed();
}

// The style objects are children of this group and are deleted with it; set() changes their
// contents, never the pointers.
ThemeTextQml::ThemeTextQml(QObject *parent)
    : QObject(parent),
      _displayLarge(new ThemeTextStyleQml(this)),
      _displayMedium(new ThemeTextStyleQml(this)),
      _displaySmall(new ThemeTextStyleQml(this)),
      _headlineLarge(new ThemeTextStyleQml(this)),
      _headlineMedium(new ThemeTextStyleQml(this)),
      _headlineSmall(new ThemeTextStyleQml(this)),
      _titleLarge(new ThemeTextStyleQml(this)),
      _titleMedium(new ThemeTextStyleQml(this)),
      _titleSmall(new ThemeTextStyleQml(this)),
      _bodyLarge(new ThemeTextStyleQml(this)),
      _bodyMedium(new ThemeTextStyleQml(this)),
      _bodySmall(new ThemeTextStyleQml(this)),
      _labelLarge(new ThemeTextStyleQml(this)),
      _labelMedium(new ThemeTextStyleQml(this)),
      _labelSmall(new ThemeTextStyleQml(this)) {}

// A role that is equal in both themes stays silent while its neighbours signal.
void ThemeTextQml::set(const AppTextTheme &theme) {
  _displayLarge->set(theme.displayLarge);
  _displayMedium->set(theme.displayMedium);
  _displaySmall->set(theme.displaySmall);
  _headlineLarge->set(theme.headlineLarge);
  _headlineMedium->set(theme.headlineMedium);
  _headlineSmall->set(theme.headlineSmall);
  _titleLarge->set(theme.titleLarge);
  _titleMedium->set(theme.titleMedium);
  _titleSmall->set(theme.titleSmall);
  _bodyLarge->set(theme.bodyLarge);
  _bodyMedium->set(theme.bodyMedium);
  _bodySmall->set(theme.bodySmall);
  _labelLarge->set(theme.labelLarge);
  _labelMedium->set(theme.labelMedium);
  _labelSmall->set(theme.labelSmall);
}

void ThemeComponentsQml::set(const QVariantMap &components) {
  // Only the scrollbar settings are taken, so changes to other components send no signal; a
  // missing entry reads as an empty map.
  const QVariantMap scrollbar = components.value(QStringLiteral("scrollbar")).toMap();
  if (scrollbar == _scrollbar) return;
  _scrollbar = scrollbar;
  emit changed();
}
