#include "core/theme/theme_groups_qml.h"

#include <type_traits>

void ThemeColorsQml::set(const AppColorScheme &scheme) {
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
  if (differs) emit changed();
}
