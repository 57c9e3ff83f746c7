/*
 * Builds the light and dark themes and derives the colours, gradients and shadows that depend on
 * them. Each theme is assembled in a fixed order: the colour scheme and text styles come first,
 * because the component settings are computed from both, and the workstation tokens are attached
 * last. The derived helpers take a finished theme, blend its scheme colours with the tokens
 * through withAlpha() and over(), and keep no state. The toVariant() methods and helpers() flatten
 * the results into string-keyed maps, so a value reaches readers of those maps only under the key
 * written here.
 */
#include "core/theme/app_theme.h"

#include <QFontInfo>
#include <QVariantList>
#include <cmath>

namespace {

// Literals are 0xAARRGGBB. fromRgba() keeps the alpha byte, which the QColor(QRgb) constructor
// would ignore, so a literal written without its leading FF would come out fully transparent.
QColor argb(QRgb v) { return QColor::fromRgba(v); }

// The horizontal value comes first: pad(24, 16) is 24 on the left and right and 16 above and
// below.
QVariantMap pad(double h, double v) { return {{QStringLiteral("horizontal"), h}, {QStringLiteral("vertical"), v}}; }

// Keeps the order of the specs, so the tinted shadow stays ahead of the neutral one in the lists
// built below.
QVariantList shadowList(const QList<ShadowSpec> &shadows) {
  QVariantList list;
  for (const auto &s : shadows) list.append(s.toVariant());
  return list;
}

// A QColor that was never assigned is invalid; black stands in for it, so a theme built without a
// shadow role still gets usable shadows.
QColor shadowBase(const AppThemeData &theme) {
  const QColor c = theme.colorScheme.shadow;
  return c.isValid() ? c : QColor(Qt::black);
}

}  // namespace

// The list is kept by hand: a role added to the struct stays out of the map until it gets an entry
// here. Brightness is written as the word "dark" or "light", not as the enum's number.
QVariantMap AppColorScheme::toVariant() const {
  return {
      {QStringLiteral("brightness"), isDark() ? QStringLiteral("dark") : QStringLiteral("light")},
      {QStringLiteral("primary"), primary},
      {QStringLiteral("onPrimary"), onPrimary},
      {QStringLiteral("primaryContainer"), primaryContainer},
      {QStringLiteral("onPrimaryContainer"), onPrimaryContainer},
      {QStringLiteral("secondary"), secondary},
      {QStringLiteral("onSecondary"), onSecondary},
      {QStringLiteral("secondaryContainer"), secondaryContainer},
      {QStringLiteral("onSecondaryContainer"), onSecondaryContainer},
      {QStringLiteral("tertiary"), tertiary},
      {QStringLiteral("onTertiary"), onTertiary},
      {QStringLiteral("tertiaryContainer"), tertiaryContainer},
      {QStringLiteral("onTertiaryContainer"), onTertiaryContainer},
      {QStringLiteral("error"), error},
      {QStringLiteral("onError"), onError},
      {QStringLiteral("errorContainer"), errorContainer},
      {QStringLiteral("onErrorContainer"), onErrorContainer},
      {QStringLiteral("surface"), surface},
      {QStringLiteral("onSurface"), onSurface},
      {QStringLiteral("surfaceContainerLowest"), surfaceContainerLowest},
      {QStringLiteral("surfaceContainerLow"), surfaceContainerLow},
      {QStringLiteral("surfaceContainer"), surfaceContainer},
      {QStringLiteral("surfaceContainerHigh"), surfaceContainerHigh},
      {QStringLiteral("surfaceContainerHighest"), surfaceContainerHighest},
      {QStringLiteral("onSurfaceVariant"), onSurfaceVariant},
      {QStringLiteral("outline"), outline},
      {QStringLiteral("outlineVariant"), outlineVariant},
      {QStringLiteral("shadow"), shadow},
      {QStringLiteral("scrim"), scrim},
      {QStringLiteral("inverseSurface"), inverseSurface},
      {QStringLiteral("onInverseSurface"), onInverseSurface},
      {QStringLiteral("inversePrimary"), inversePrimary},
      {QStringLiteral("background"), background},
      {QStringLiteral("onBackground"), onBackground},
  };
}

// The height field is published under the key "lineHeight". It is a ratio to the size, not a
// length: size 16 with height 1.5 gives lines of 24.
QVariantMap AppTextStyle::toVariant() const {
  return {{QStringLiteral("family"), family},
          {QStringLiteral("size"), size},
          {QStringLiteral("weight"), weight},
          {QStringLiteral("lineHeight"), height},
          {QStringLiteral("letterSpacing"), letterSpacing},
          {QStringLiteral("color"), color}};
}

QVariantMap AppTextTheme::toVariant() const {
  return {{QStringLiteral("displayLarge"), displayLarge.toVariant()},
          {QStringLiteral("displayMedium"), displayMedium.toVariant()},
          {QStringLiteral("displaySmall"), displaySmall.toVariant()},
          {QStringLiteral("headlineLarge"), headlineLarge.toVariant()},
          {QStringLiteral("headlineMedium"), headlineMedium.toVariant()},
          {QStringLiteral("headlineSmall"), headlineSmall.toVariant()},
          {QStringLiteral("titleLarge"), titleLarge.toVariant()},
          {QStringLiteral("titleMedium"), titleMedium.toVariant()},
          {QStringLiteral("titleSmall"), titleSmall.toVariant()},
          {QStringLiteral("bodyLarge"), bodyLarge.toVariant()},
          {QStringLiteral("bodyMedium"), bodyMedium.toVariant()},
          {QStringLiteral("bodySmall"), bodySmall.toVariant()},
          {QStringLiteral("labelLarge"), labelLarge.toVariant()},
          {QStringLiteral("labelMedium"), labelMedium.toVariant()},
          {QStringLiteral("labelSmall"), labelSmall.toVariant()}};
}

QVariantMap ShadowSpec::toVariant() const {
  return {{QStringLiteral("color"), color},
          {QStringLiteral("dx"), dx},
          {QStringLiteral("dy"), dy},
          {QStringLiteral("blur"), blur},
          {QStringLiteral("spread"), spread}};
}

// Several of these values are written again as literals in _getTextTheme() and
// componentSettings(). Changing surface, onSurface, onSurfaceVariant or one of the
// surfaceContainer roles here does not move those copies, so they have to be edited together to
// stay equal.
AppColorScheme AppTheme::lightColorScheme() {
  AppColorScheme s;
  s.brightness = ThemeBrightness::light;
  s.primary = argb(0xFFFF0050);
  s.onPrimary = argb(0xFFFFFFFF);
  s.primaryContainer = argb(0xFFFFD9E2);
  s.onPrimaryContainer = argb(0xFF3E001D);
  s.secondary = argb(0xFF2FA8A4);
  s.onSecondary = argb(0xFF010101);
  s.secondaryContainer = argb(0xFFDFF1F0);
  s.onSecondaryContainer = argb(0xFF153735);
  s.tertiary = argb(0xFFFF6B35);
  s.onTertiary = argb(0xFFFFFFFF);
  s.tertiaryContainer = argb(0xFFFFE0B2);
  s.onTertiaryContainer = argb(0xFF2D1600);
  s.error = argb(0xFFBA1A1A);
  s.onError = argb(0xFFFFFFFF);
  s.errorContainer = argb(0xFFFFDAD6);
  s.onErrorContainer = argb(0xFF410002);
  s.surface = argb(0xFFFFFBFF);
  s.onSurface = argb(0xFF1C1B1F);
  s.surfaceContainerLowest = argb(0xFFFFFFFF);
  s.surfaceContainerLow = argb(0xFFF7F2FA);
  s.surfaceContainer = argb(0xFFF7F7F7);
  s.surfaceContainerHigh = argb(0xFFECECEC);
  s.surfaceContainerHighest = argb(0xFFE6E1E5);
  s.onSurfaceVariant = argb(0xFF49454F);
  s.outline = argb(0xFF79747E);
  s.outlineVariant = argb(0xFFCAC4D0);
  s.shadow = argb(0xFF000000);
  s.scrim = argb(0xFF000000);
  // The inverse roles mirror the other scheme: 0xFF313033 is the inverse surface here and the text
  // on the inverse surface in the dark scheme.
  s.inverseSurface = argb(0xFF313033);
  s.onInverseSurface = argb(0xFFF4EFF4);
  s.inversePrimary = argb(0xFFFFB0C8);
  s.background = argb(0xFFFFFFFF);
  s.onBackground = argb(0xFF000000);
  return s;
}

// Sets the same roles as lightColorScheme(), so neither scheme leaves one invalid; a new role
// needs a value in both.
AppColorScheme AppTheme::darkColorScheme() {
  AppColorScheme s;
  s.brightness = ThemeBrightness::dark;
  s.primary = argb(0xFFFF4E86);
  s.onPrimary = argb(0xFFFFFFFF);
  s.primaryContainer = argb(0xFF8E004A);
  s.onPrimaryContainer = argb(0xFFFFFFFF);
  s.secondary = argb(0xFF7EC7C3);
  s.onSecondary = argb(0xFF0F2A28);
  s.secondaryContainer = argb(0xFF315553);
  s.onSecondaryContainer = argb(0xFFCDEDEB);
  s.tertiary = argb(0xFFFFB68E);
  s.onTertiary = argb(0xFF4F2500);
  s.tertiaryContainer = argb(0xFF6F3800);
  s.onTertiaryContainer = argb(0xFFFFDCC5);
  s.error = argb(0xFFFF6B73);
  s.onError = argb(0xFFFFFFFF);
  s.errorContainer = argb(0xFF93000A);
  s.onErrorContainer = argb(0xFFFFDAD6);
  s.surface = argb(0xFF1C1B1F);
  s.onSurface = argb(0xFFE6E1E5);
  // The container steps get lighter from lowest to highest, from 0xFF0F0D13 up to 0xFF36343B, so a
  // higher step stands out against the dark surface.
  s.surfaceContainerLowest = argb(0xFF0F0D13);
  s.surfaceContainerLow = argb(0xFF1D1B20);
  s.surfaceContainer = argb(0xFF211F26);
  s.surfaceContainerHigh = argb(0xFF2B2930);
  s.surfaceContainerHighest = argb(0xFF36343B);
  s.onSurfaceVariant = argb(0xFFCAC4D0);
  s.outline = argb(0xFF938F99);
  s.outlineVariant = argb(0xFF49454F);
  s.shadow = argb(0xFF000000);
  s.scrim = argb(0xFF000000);
  s.inverseSurface = argb(0xFFE6E1E5);
  s.onInverseSurface = argb(0xFF313033);
  // The light scheme's primary, since an inverse surface is light in the dark theme.
  s.inversePrimary = argb(0xFFFF0050);
  s.background = argb(0xFF121212);
  s.onBackground = argb(0xFFFFFFFF);
  return s;
}

// Takes only the brightness, not a scheme: the two text colours repeat onSurface and
// onSurfaceVariant of the matching built-in scheme. A theme with other scheme colours would still
// get these.
AppTextTheme AppTheme::_getTextTheme(ThemeBrightness brightness) {
  const bool dark = brightness == ThemeBrightness::dark;
  const QColor primaryText = argb(dark ? 0xFFE6E1E5 : 0xFF1C1B1F);
  const QColor secondaryText = argb(dark ? 0xFFCAC4D0 : 0xFF49454F);
  // Fixes what all fifteen styles share, the family and zero letter spacing, so that the table
  // below differs only in size, weight, line height and colour.
  auto style = [&](double size, int weight, double height, const QColor &color) {
    AppTextStyle s;
    s.family = QString::fromLatin1(kFontFamily);
    s.size = size;
    s.weight = weight;
    s.height = height;
    s.letterSpacing = 0;
    s.color = color;
    return s;
  };
  AppTextTheme t;
  t.displayLarge = style(57, 400, 1.12, primaryText);
  t.displayMedium = style(45, 400, 1.16, primaryText);
  t.displaySmall = style(36, 400, 1.22, primaryText);
  t.headlineLarge = style(32, 400, 1.25, primaryText);
  t.headlineMedium = style(28, 400, 1.29, primaryText);
  t.headlineSmall = style(24, 400, 1.33, primaryText);
  t.titleLarge = style(22, 500, 1.27, primaryText);
  t.titleMedium = style(16, 500, 1.5, primaryText);
  t.titleSmall = style(14, 500, 1.43, primaryText);
  t.bodyLarge = style(16, 400, 1.5, primaryText);
  // bodyMedium and bodySmall are the two styles in the quieter secondary colour; bodyLarge keeps
  // the primary one. The dialog's content text takes bodyMedium and so inherits this.
  t.bodyMedium = style(14, 400, 1.43, secondaryText);
  t.bodySmall = style(12, 400, 1.33, secondaryText);
  t.labelLarge = style(14, 500, 1.43, primaryText);
  t.labelMedium = style(12, 500, 1.33, primaryText);
  t.labelSmall = style(11, 500, 1.45, primaryText);
  return t;
}

// Mixes two sources. Entries read from the scheme or the text theme follow whatever is passed in,
// while those written as a dark/light pair of literals follow only isDark(). A custom scheme
// therefore recolours the first kind and leaves the second as it is.
QVariantMap AppTheme::componentSettings(const AppColorScheme &s, const AppTextTheme &text) {
  const bool dark = s.isDark();
  // Carries no family, colour or line height, unlike a full text style; where a component needs a
  // label colour it has a separate key, as in the navigation bar and the chip.
  auto label = [](double size, int weight, double spacing) {
    return QVariantMap{
        {QStringLiteral("size"), size}, {QStringLiteral("weight"), weight}, {QStringLiteral("letterSpacing"), spacing}};
  };
  QVariantMap c;
  // The background literals equal the surface role of the two built-in schemes, so the bar blends
  // into the page until it is recoloured.
  c[QStringLiteral("appBar")] = QVariantMap{{QStringLiteral("background"), argb(dark ? 0xFF1C1B1F : 0xFFFFFBFF)},
                                            {QStringLiteral("foreground"), s.onSurface},
                                            {QStringLiteral("iconColor"), s.onSurface},
                                            {QStringLiteral("elevation"), 0},
                                            {QStringLiteral("scrolledUnderElevation"), 3},
                                            {QStringLiteral("surfaceTint"), s.primary},
                                            {QStringLiteral("centerTitle"), true},
                                            {QStringLiteral("titleStyle"), text.titleLarge.toVariant()}};
  c[QStringLiteral("card")] = QVariantMap{{QStringLiteral("radius"), 12},
                                          {QStringLiteral("elevation"), 1},
                                          {QStringLiteral("surfaceTint"), s.primary},
                                          {QStringLiteral("clip"), true}};
  // The fill equals surfaceContainerHigh of the built-in schemes. With no border when idle, the
  // fill alone marks the field; focus draws a border of 2, an error one of 1, and an error with
  // focus goes back to 2.
  c[QStringLiteral("textField")] = QVariantMap{{QStringLiteral("filled"), true},
                                               {QStringLiteral("fill"), argb(dark ? 0xFF2B2930 : 0xFFECECEC)},
                                               {QStringLiteral("padding"), 16},
                                               {QStringLiteral("radius"), 12},
                                               {QStringLiteral("idleBorderWidth"), 0},
                                               {QStringLiteral("focusedBorderColor"), s.primary},
                                               {QStringLiteral("focusedBorderWidth"), 2},
                                               {QStringLiteral("errorBorderColor"), s.error},
                                               {QStringLiteral("errorBorderWidth"), 1},
                                               {QStringLiteral("focusedErrorBorderWidth"), 2},
                                               {QStringLiteral("hintColor"), s.onSurfaceVariant},
                                               {QStringLiteral("floatingLabel"), QStringLiteral("auto")},
                                               {QStringLiteral("labelAlignment"), QStringLiteral("start")},
                                               {QStringLiteral("dense"), false}};
  c[QStringLiteral("filledButton")] = QVariantMap{{QStringLiteral("radius"), 12},
                                                  {QStringLiteral("elevation"), 0},
                                                  {QStringLiteral("padding"), pad(24, 16)},
                                                  {QStringLiteral("label"), label(14, 500, 0.1)}};
  // Only the radius is set here; padding, label and elevation have no entry, so a reader must not
  // expect the keys that filledButton has.
  c[QStringLiteral("elevatedButton")] = QVariantMap{{QStringLiteral("radius"), 12}};
  c[QStringLiteral("textButton")] = QVariantMap{{QStringLiteral("radius"), 12},
                                                {QStringLiteral("padding"), pad(16, 12)},
                                                {QStringLiteral("label"), label(14, 500, 0.1)}};
  c[QStringLiteral("floatingActionButton")] = QVariantMap{
      {QStringLiteral("radius"), 16}, {QStringLiteral("elevation"), 3}, {QStringLiteral("pressedElevation"), 6}};
  // The background equals surfaceContainer of the built-in schemes. The selected label takes the
  // stronger onSurface and the others onSurfaceVariant.
  c[QStringLiteral("navigationBar")] = QVariantMap{{QStringLiteral("height"), 80},
                                                   {QStringLiteral("background"), argb(dark ? 0xFF211F26 : 0xFFF7F7F7)},
                                                   {QStringLiteral("elevation"), 3},
                                                   {QStringLiteral("indicator"), s.secondaryContainer},
                                                   {QStringLiteral("label"), label(12, 500, 0)},
                                                   {QStringLiteral("selectedLabelColor"), s.onSurface},
                                                   {QStringLiteral("labelColor"), s.onSurfaceVariant}};
  c[QStringLiteral("listTile")] = QVariantMap{{QStringLiteral("radius"), 12}, {QStringLiteral("padding"), pad(16, 8)}};
  c[QStringLiteral("chip")] = QVariantMap{{QStringLiteral("radius"), 8},
                                          {QStringLiteral("padding"), pad(12, 8)},
                                          {QStringLiteral("label"), label(14, 500, 0)},
                                          {QStringLiteral("labelColor"), s.onSurfaceVariant},
                                          {QStringLiteral("elevation"), 0},
                                          {QStringLiteral("pressedElevation"), 1}};
  // The dark red is not the dark scheme's error colour (0xFFFF6B73) but the same literal as in
  // unreadBadgeBackground(). The light one equals the light scheme's error, which that method
  // reads from the theme. Change both places together so that badges keep one colour.
  c[QStringLiteral("badge")] = QVariantMap{{QStringLiteral("background"), argb(dark ? 0xFFFF3B30 : 0xFFBA1A1A)},
                                           {QStringLiteral("textColor"), QColor(Qt::white)},
                                           {QStringLiteral("textSize"), 10},
                                           {QStringLiteral("textWeight"), 800},
                                           {QStringLiteral("lineHeight"), 1.0},
                                           {QStringLiteral("largeSize"), 18},
                                           {QStringLiteral("padding"), pad(5, 2)}};
  c[QStringLiteral("dialog")] = QVariantMap{{QStringLiteral("radius"), 28},
                                            {QStringLiteral("elevation"), 3},
                                            {QStringLiteral("titleStyle"), text.headlineSmall.toVariant()},
                                            {QStringLiteral("contentStyle"), text.bodyMedium.toVariant()}};
  c[QStringLiteral("bottomSheet")] = QVariantMap{{QStringLiteral("topRadius"), 28},
                                                 {QStringLiteral("bottomRadius"), 0},
                                                 {QStringLiteral("elevation"), 3},
                                                 {QStringLiteral("clip"), true}};
  c[QStringLiteral("divider")] = QVariantMap{
      {QStringLiteral("color"), s.outlineVariant}, {QStringLiteral("thickness"), 1}, {QStringLiteral("space"), 1}};
  // One base colour serves the three thumb states, which differ only in opacity: in dark 0.40 at
  // rest, 0.60 hovered and 0.70 dragged; in light 0.30, 0.50 and 0.60. The rising order is what
  // makes the thumb react to the pointer.
  const QColor thumbBase = argb(dark ? 0xFFCAC4D0 : 0xFF49454F);
  c[QStringLiteral("scrollbar")] =
      QVariantMap{{QStringLiteral("alwaysShown"), false},
                  {QStringLiteral("thickness"), 6},
                  {QStringLiteral("hoverThickness"), 8},
                  {QStringLiteral("thumbRadius"), 8},
                  {QStringLiteral("crossAxisMargin"), 2},
                  {QStringLiteral("mainAxisMargin"), 4},
                  {QStringLiteral("minThumbLength"), 48},
                  {QStringLiteral("trackColor"), withAlpha(argb(dark ? 0xFF36343B : 0xFFE6E1E5), 0.30)},
                  {QStringLiteral("trackBorderColor"), QColor(Qt::transparent)},
                  {QStringLiteral("thumbHovered"), withAlpha(thumbBase, dark ? 0.60 : 0.50)},
                  {QStringLiteral("thumbDragged"), withAlpha(thumbBase, dark ? 0.70 : 0.60)},
                  {QStringLiteral("thumb"), withAlpha(thumbBase, dark ? 0.40 : 0.30)}};
  return c;
}

// The scheme and the text theme must be set before componentSettings() is called: it copies their
// values into the map, so a later change to either would not show up in the components.
AppThemeData AppTheme::lightTheme() {
  AppThemeData t;
  t.fontFamily = QString::fromLatin1(kFontFamily);
  t.colorScheme = lightColorScheme();
  t.textTheme = _getTextTheme(ThemeBrightness::light);
  t.components = componentSettings(t.colorScheme, t.textTheme);
  t.extension = WorkstationVisualTokens::light();
  return t;
}

// The brightness is named three times, in the scheme, the text theme and the tokens. They have to
// agree, because the helpers combine values from more than one of them.
AppThemeData AppTheme::darkTheme() {
  AppThemeData t;
  t.fontFamily = QString::fromLatin1(kFontFamily);
  t.colorScheme = darkColorScheme();
  t.textTheme = _getTextTheme(ThemeBrightness::dark);
  t.components = componentSettings(t.colorScheme, t.textTheme);
  t.extension = WorkstationVisualTokens::dark();
  return t;
}

// Tokens attached to the theme win; a theme without them gets the built-in set for its brightness.
// The colour helpers below go through here instead of reading the extension directly, so they work
// for both kinds of theme.
WorkstationVisualTokens AppTheme::workstation(const AppThemeData &theme) {
  if (theme.extension) return *theme.extension;
  return theme.isDark() ? WorkstationVisualTokens::dark() : WorkstationVisualTokens::light();
}

// Replaces the colour's alpha instead of multiplying it, so a colour that was already translucent
// loses its old opacity. 0.40 becomes 102 and 0.05 becomes 13 (12.75 rounded); values outside 0 to
// 1 are clamped to 0 or 255.
QColor AppTheme::withAlpha(const QColor &color, double alpha) {
  QColor c = color;
  c.setAlpha(std::clamp(int(std::lround(alpha * 255.0)), 0, 255));
  return c;
}

// Lays a translucent colour on another and returns the single colour that results. Black at alpha
// 51 (0.2) over opaque white gives 255 * 0.8 = 204 in each channel, fully opaque. The order of the
// arguments matters: swapped, the opaque white would cover the black.
QColor AppTheme::over(const QColor &top, const QColor &bottom) {
  const double at = top.alphaF();
  const double ab = bottom.alphaF();
  // The bottom shows only through what the top leaves open, so two half-opaque layers give 0.5 +
  // 0.5 * 0.5 = 0.75, and an opaque bottom always gives 1.
  const double out = at + ab * (1.0 - at);
  // Two fully transparent colours have no colour to average; returning here avoids dividing by
  // zero below.
  if (out <= 0) return QColor(0, 0, 0, 0);
  // QColor channels are not premultiplied by alpha, so each is weighted by its layer's share and
  // the sum is divided by the total opacity again. Without that division a translucent result
  // would come out too dark.
  auto ch = [&](double ct, double cb) {
    return std::clamp(int(std::lround((ct * at + cb * ab * (1.0 - at)) / out)), 0, 255);
  };
  return QColor(ch(top.red(), bottom.red()), ch(top.green(), bottom.green()), ch(top.blue(), bottom.blue()),
                std::clamp(int(std::lround(out * 255.0)), 0, 255));
}

QColor AppTheme::onBrandAccent(double alpha) { return withAlpha(QColor(Qt::white), alpha); }

// White in dark themes whatever the scheme says. In light ones the container's own text colour is
// used, with onPrimary as the fallback when that role was never set.
QColor AppTheme::onBrandContainer(const AppThemeData &theme) {
  if (theme.isDark()) return QColor(Qt::white);
  const QColor c = theme.colorScheme.onPrimaryContainer;
  return c.isValid() ? c : theme.colorScheme.onPrimary;
}

// Forms a pair with unreadBadgeBackground(): both are fixed in dark and both come from the
// scheme's error roles in light. Switching only one to another source could cost the count its
// contrast.
QColor AppTheme::unreadBadgeForeground(const AppThemeData &theme) {
  return theme.isDark() ? QColor(Qt::white) : theme.colorScheme.onError;
}

QColor AppTheme::unreadBadgeBackground(const AppThemeData &theme) {
  return theme.isDark() ? argb(0xFFFF3B30) : theme.colorScheme.error;
}

// The tint is stronger in dark (0.09, alpha 23) than in light (0.05, alpha 13).
QColor AppTheme::outgoingBubbleShadowColor(const AppThemeData &theme) {
  return withAlpha(theme.colorScheme.primary, theme.isDark() ? 0.09 : 0.05);
}

QColor AppTheme::outgoingBubbleBorderColor(const AppThemeData &theme) {
  return withAlpha(QColor(Qt::white), theme.isDark() ? 0.08 : 0.12);
}

// Blends a trace of the accent into the normal border colour, so that a selected card's outline
// stays related to the unselected one.
QColor AppTheme::selectedListCardOutlineColor(const AppThemeData &theme) {
  const auto tokens = workstation(theme);
  const bool dark = theme.isDark();
  // Both layers are translucent, so the result is too: in dark, alpha 61 over alpha 245 gives 247,
  // and a little of what lies behind the outline still shows.
  return over(withAlpha(tokens.accentColor, dark ? 0.24 : 0.14), withAlpha(tokens.borderColor, dark ? 0.96 : 0.90));
}

// Runs from a primary tint to a weaker secondary tint. Both ends are blended onto the surface
// colour first, so with an opaque surface the gradient is opaque as well and the list behind the
// card does not show through.
ThemeGradient AppTheme::selectedListCardGradient(const AppThemeData &theme) {
  const auto tokens = workstation(theme);
  const bool dark = theme.isDark();
  const QColor from = over(withAlpha(theme.colorScheme.primary, dark ? 0.22 : 0.10), tokens.surfaceColor);
  const QColor to = over(withAlpha(theme.colorScheme.secondary, dark ? 0.14 : 0.06), tokens.surfaceColor);
  // rgba() carries the alpha along; rgb() would report each stop as opaque even if the surface
  // token were translucent.
  return ThemeGradient::topLeftToBottomRight({from.rgba(), to.rgba()});
}

// Two layers: a wide one tinted with the primary colour and a tighter neutral one near the edge.
// The four numbers are dx, dy, blur and spread; the negative spread draws each shadow in, so it
// shows mainly below the card instead of as a halo around it.
QList<ShadowSpec> AppTheme::selectedListCardShadows(const AppThemeData &theme) {
  const QColor p = theme.colorScheme.primary;
  const QColor sh = shadowBase(theme);
  if (theme.isDark()) return {{withAlpha(p, 0.16), 0, 8, 18, -5}, {withAlpha(sh, 0.18), 0, 2, 8, -4}};
  return {{withAlpha(p, 0.08), 0, 6, 14, -7}, {withAlpha(sh, 0.04), 0, 2, 6, -4}};
}

// Flat counterpart of the card gradient, for a control with a single fill. The primary tint goes
// onto the surface first and the secondary onto that result; since over() depends on order,
// swapping the two steps would shift the colour.
QColor AppTheme::selectedListControlFillColor(const AppThemeData &theme) {
  const auto tokens = workstation(theme);
  const bool dark = theme.isDark();
  const QColor base = over(withAlpha(theme.colorScheme.primary, dark ? 0.18 : 0.08), tokens.surfaceColor);
  return over(withAlpha(theme.colorScheme.secondary, dark ? 0.08 : 0.04), base);
}

// The same two layers as for the cards, with smaller offsets and blurs and lower opacity, so that
// a selected control sits lower than a selected card.
QList<ShadowSpec> AppTheme::selectedListControlShadows(const AppThemeData &theme) {
  const QColor p = theme.colorScheme.primary;
  const QColor sh = shadowBase(theme);
  if (theme.isDark()) return {{withAlpha(p, 0.12), 0, 6, 14, -6}, {withAlpha(sh, 0.14), 0, 2, 6, -4}};
  return {{withAlpha(p, 0.06), 0, 4, 10, -7}, {withAlpha(sh, 0.03), 0, 2, 4, -4}};
}

// A snapshot for one theme: the values are computed on the call and do not follow later changes,
// so the map has to be built again when the theme changes. onBrandAccent appears only at its
// default opacity; other opacities need the method itself.
QVariantMap AppTheme::helpers(const AppThemeData &theme) {
  return {{QStringLiteral("onBrandAccent"), onBrandAccent()},
          {QStringLiteral("onBrandContainer"), onBrandContainer(theme)},
          {QStringLiteral("unreadBadgeForeground"), unreadBadgeForeground(theme)},
          {QStringLiteral("unreadBadgeBackground"), unreadBadgeBackground(theme)},
          {QStringLiteral("outgoingBubbleShadowColor"), outgoingBubbleShadowColor(theme)},
          {QStringLiteral("outgoingBubbleBorderColor"), outgoingBubbleBorderColor(theme)},
          {QStringLiteral("selectedListCardOutlineColor"), selectedListCardOutlineColor(theme)},
          {QStringLiteral("selectedListCardGradient"), selectedListCardGradient(theme).toVariant()},
          {QStringLiteral("selectedListCardShadows"), shadowList(selectedListCardShadows(theme))},
          {QStringLiteral("selectedListControlFillColor"), selectedListControlFillColor(theme)},
          {QStringLiteral("selectedListControlShadows"), shadowList(selectedListControlShadows(theme))}};
}

// Builds the family list in the order in which glyphs are looked up: the theme family, then the
// font the system really uses for it, then the emoji family.
QFont AppTheme::customerTextFont(int pixelSize) {
  const QString theme = QString::fromLatin1(kFontFamily);
  const QString emoji = QString::fromLatin1(kEmojiFontFamily);
  QStringList families{theme};
  // QFontInfo reports the font that was matched, not the one asked for. If the theme family is not
  // installed this is its substitute, and the list becomes theme, substitute, emoji. If it is
  // installed the names are equal and the list stays theme, emoji.
  const QString given = QFontInfo(QFont(theme)).family();
  if (!given.isEmpty() && given.compare(theme, Qt::CaseInsensitive) != 0 && given.compare(emoji, Qt::CaseInsensitive) != 0)
    families << given;
  // Must stay last: emoji fonts commonly carry digits and other plain characters too, and placed
  // ahead of the substitute they would draw those in ordinary text.
  families << emoji;
  QFont font;
  font.setFamilies(families);
  // Expects a size above 0; QFont rejects others with a warning and keeps its default size.
  font.setPixelSize(pixelSize);
  return font;
}
