/*
 * Builds the light and dark token sets, blends two sets into one, and converts gradients to and
 * from the map that QML painters read. The token sets are made with the ThemeGradient factories,
 * which turn 0xAARRGGBB numbers into colours and space the stops evenly. Blending goes field by
 * field and ends in lerpColor and lerpDouble; t is meant to run from 0 to 1, and only the colour
 * channels are clamped. ThemeGradient's toVariant and fromVariant use the same keys, so a key
 * renamed in one must be renamed in the other. Every function returns a new value and leaves its
 * inputs alone.
 */
#include "core/theme/workstation_visual_tokens.h"

#include <QJSValue>
#include <QVariantList>
#include <cmath>

namespace {

// fromRgba keeps the top byte as alpha, which building a QColor directly from a QRgb would drop.
// For example 0x2EFF0050 becomes red 255, green 0, blue 80 with alpha 46.
QList<QColor> colorsOf(const QList<QRgb> &argb) {
  QList<QColor> list;
  list.reserve(argb.size());
  for (QRgb v : argb) list.append(QColor::fromRgba(v));
  return list;
}

// Spreads the stops from 0 to 1 with both ends included: three colours give 0, 0.5 and 1.
QList<double> evenStops(qsizetype count) {
  QList<double> stops;
  // A single colour would make the formula below divide 0 by 0, so its stop is fixed at 0. A count
  // of 0 passes this line, skips the loop and gives an empty list.
  if (count == 1) return {0.0};
  for (qsizetype i = 0; i < count; ++i) stops.append(double(i) / double(count - 1));
  return stops;
}

// Not clamped: a t outside 0..1 continues the line beyond a or b.
double lerpDouble(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

// Blends red, green, blue and alpha independently as 8-bit values. Halfway between red 217 and red
// 42 lies 129.5, which rounds to 130.
QColor lerpColor(const QColor &a, const QColor &b, double t) {
  // The clamp matters when t leaves 0..1: going from 217 to 42 with t = 1.5 gives about -46, and
  // QColor turns invalid if a channel is out of range. Here the channel stops at 0.
  auto channel = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()),
                channel(a.alpha(), b.alpha()));
}

ThemeGradient ThemeGradient::linear(QPointF begin, QPointF end, const QList<QRgb> &argb) {
  ThemeGradient g;
  g.kind = Kind::linear;
  g.colors = colorsOf(argb);
  g.stops = evenStops(argb.size());
  g.begin = begin;
  g.end = end;
  return g;
}

// Sets both points to the centre, overriding the struct's corner defaults. They have no part in
// the radial blend, but they are compared by operator== and exported by toVariant.
ThemeGradient ThemeGradient::radial(const QList<QRgb> &argb) {
  ThemeGradient g;
  g.kind = Kind::radial;
  g.colors = colorsOf(argb);
  g.stops = evenStops(argb.size());
  g.begin = {0, 0};
  g.end = {0, 0};
  g.radius = 0.5;
  return g;
}

ThemeGradient ThemeGradient::lerp(const ThemeGradient &a, const ThemeGradient &b, double t) {
  // Gradients of different shape have no matching stops to blend, so the result switches at the
  // midpoint: a for t = 0.49, b from t = 0.5. Colours and stops are checked separately because
  // fromVariant accepts lists of unequal length, and the loops below index b by the sizes of a.
  if (a.kind != b.kind || a.colors.size() != b.colors.size() || a.stops.size() != b.stops.size())
    return t < 0.5 ? a : b;
  // Starting from a copy of a supplies the kind and whatever the branch below leaves alone: the
  // radius of a linear gradient, the two points of a radial one.
  ThemeGradient g = a;
  for (qsizetype i = 0; i < g.colors.size(); ++i) g.colors[i] = lerpColor(a.colors[i], b.colors[i], t);
  for (qsizetype i = 0; i < g.stops.size(); ++i) g.stops[i] = lerpDouble(a.stops[i], b.stops[i], t);
  if (a.kind == Kind::linear) {
    g.begin = QPointF(lerpDouble(a.begin.x(), b.begin.x(), t), lerpDouble(a.begin.y(), b.begin.y(), t));
    g.end = QPointF(lerpDouble(a.end.x(), b.end.x(), t), lerpDouble(a.end.y(), b.end.y(), t));
  } else {
    g.radius = lerpDouble(a.radius, b.radius, t);
  }
  return g;
}

// Writes every key for both kinds, so a reader finds points and radius without checking the kind
// first.
QVariantMap ThemeGradient::toVariant() const {
  QVariantList colorList, stopList;
  for (const QColor &c : colors) colorList.append(c);
  for (double s : stops) stopList.append(s);
  return {{QStringLiteral("kind"), kind == Kind::linear ? QStringLiteral("linear") : QStringLiteral("radial")},
          {QStringLiteral("colors"), colorList},
          {QStringLiteral("stops"), stopList},
          {QStringLiteral("x1"), begin.x()},
          {QStringLiteral("y1"), begin.y()},
          {QStringLiteral("x2"), end.x()},
          {QStringLiteral("y2"), end.y()},
          {QStringLiteral("radius"), radius}};
}

ThemeGradient ThemeGradient::fromVariant(const QVariant &value) {
  // A map written inline in QML may arrive wrapped in a QJSValue and is unwrapped first; a plain
  // variant is converted directly.
  const QVariantMap map = value.metaType() == QMetaType::fromType<QJSValue>()
                              ? value.value<QJSValue>().toVariant().toMap()
                              : value.toMap();
  ThemeGradient g;
  g.kind = map.value(QStringLiteral("kind")).toString() == QLatin1String("radial") ? Kind::radial : Kind::linear;
  for (const QVariant &c : map.value(QStringLiteral("colors")).toList()) g.colors.append(c.value<QColor>());
  for (const QVariant &s : map.value(QStringLiteral("stops")).toList()) g.stops.append(s.toDouble());
  g.begin = QPointF(map.value(QStringLiteral("x1")).toReal(), map.value(QStringLiteral("y1")).toReal());
  g.end = QPointF(map.value(QStringLiteral("x2")).toReal(), map.value(QStringLiteral("y2")).toReal());
  // Tested for presence because toReal() on a missing entry would give 0 in place of the default
  // 0.5. A radius given as 0 is kept.
  const QVariant radius = map.value(QStringLiteral("radius"));
  g.radius = radius.isValid() ? radius.toReal() : 0.5;
  return g;
}

WorkstationVisualTokens WorkstationVisualTokens::light() {
  WorkstationVisualTokens t;
  t.backdropGradient = ThemeGradient::topLeftToBottomRight({0xFFFDFBFD, 0xFFF7FAFE, 0xFFF9FCFF});
  // The glows repeat one colour with falling alpha (0x2E, 0x12, 0x00), so they fade out at the rim
  // without shifting in hue.
  t.brandGlow = ThemeGradient::radial({0x2EFF0050, 0x12FF0050, 0x00FF0050});
  t.secondaryGlow = ThemeGradient::radial({0x262FA8A4, 0x102FA8A4, 0x002FA8A4});
  t.barGradient = ThemeGradient::topLeftToBottomRight({0xFFFEFCFD, 0xFFF7FAFE});
  t.panelGradient = ThemeGradient::topLeftToBottomRight({0xFFFEFCFD, 0xFFF5F8FC});
  t.railGradient = ThemeGradient::topToBottom({0xFFF8FAFD, 0xFFEEF4FA});
  t.heroGradient = ThemeGradient::topLeftToBottomRight({0xFFFFE8F0, 0xFFE6F7F4});
  t.accentGradient = ThemeGradient::leftToRight({0xFFFF0050, 0xFFFF5B8F});
  t.outgoingBubbleGradient = ThemeGradient::topLeftToBottomRight({0xFFC75A7D, 0xFFB24C6E});
  t.borderColor = QColor::fromRgba(0xFFD9E1EA);
  t.surfaceColor = QColor::fromRgba(0xFFF0F6F6);
  t.accentColor = QColor::fromRgba(0xFFFF3D78);
  t.inputFillColor = QColor::fromRgba(0xFFF7FAFD);
  t.inputBorderColor = QColor::fromRgba(0xFFDCE5EF);
  t.inputFocusBorderColor = QColor::fromRgba(0xFFFF3D78);
  t.inputFocusGlowColor = QColor::fromRgba(0x30FF0050);
  return t;
}

// Uses the same kind and number of colours as light() for each gradient, so that lerp can blend
// the two sets smoothly. A colour added to a gradient in only one set would make that gradient
// jump at t = 0.5.
WorkstationVisualTokens WorkstationVisualTokens::dark() {
  WorkstationVisualTokens t;
  t.backdropGradient = ThemeGradient::topLeftToBottomRight({0xFF0B0C11, 0xFF11141B, 0xFF171017});
  t.brandGlow = ThemeGradient::radial({0x40FF0050, 0x18FF0050, 0x00FF0050});
  t.secondaryGlow = ThemeGradient::radial({0x302FA8A4, 0x122FA8A4, 0x002FA8A4});
  t.barGradient = ThemeGradient::topLeftToBottomRight({0xFF12141A, 0xFF171B21});
  t.panelGradient = ThemeGradient::topLeftToBottomRight({0xFF15181F, 0xFF10141A});
  t.railGradient = ThemeGradient::topToBottom({0xFF141821, 0xFF10141B});
  t.heroGradient = ThemeGradient::topLeftToBottomRight({0xFF5E1737, 0xFF173B39});
  t.accentGradient = ThemeGradient::leftToRight({0xFFFF4E86, 0xFFFF2E63});
  t.outgoingBubbleGradient = ThemeGradient::topLeftToBottomRight({0xFF8A2E52, 0xFFA53D63});
  t.borderColor = QColor::fromRgba(0xFF2A313C);
  t.surfaceColor = QColor::fromRgba(0xFF232A33);
  t.accentColor = QColor::fromRgba(0xFFFF7AA7);
  t.inputFillColor = QColor::fromRgba(0xFF1A2028);
  t.inputBorderColor = QColor::fromRgba(0xFF313845);
  t.inputFocusBorderColor = QColor::fromRgba(0xFFFF7AA7);
  t.inputFocusGlowColor = QColor::fromRgba(0x40FF4E86);
  return t;
}

WorkstationVisualTokens WorkstationVisualTokens::lerp(const WorkstationVisualTokens *other, double t) const {
  // Without a target the set comes back unchanged whatever t is, even at 1.
  if (!other) return *this;
  // Starts from defaults and not from a copy of this set, so a field added to the struct has to be
  // added below as well or it is lost in the blend.
  WorkstationVisualTokens r;
  r.backdropGradient = ThemeGradient::lerp(backdropGradient, other->backdropGradient, t);
  r.brandGlow = ThemeGradient::lerp(brandGlow, other->brandGlow, t);
  r.secondaryGlow = ThemeGradient::lerp(secondaryGlow, other->secondaryGlow, t);
  r.barGradient = ThemeGradient::lerp(barGradient, other->barGradient, t);
  r.panelGradient = ThemeGradient::lerp(panelGradient, other->panelGradient, t);
  r.railGradient = ThemeGradient::lerp(railGradient, other->railGradient, t);
  r.heroGradient = ThemeGradient::lerp(heroGradient, other->heroGradient, t);
  r.accentGradient = ThemeGradient::lerp(accentGradient, other->accentGradient, t);
  r.outgoingBubbleGradient = ThemeGradient::lerp(outgoingBubbleGradient, other->outgoingBubbleGradient, t);
  r.borderColor = lerpColor(borderColor, other->borderColor, t);
  r.surfaceColor = lerpColor(surfaceColor, other->surfaceColor, t);
  r.accentColor = lerpColor(accentColor, other->accentColor, t);
  r.inputFillColor = lerpColor(inputFillColor, other->inputFillColor, t);
  r.inputBorderColor = lerpColor(inputBorderColor, other->inputBorderColor, t);
  r.inputFocusBorderColor = lerpColor(inputFocusBorderColor, other->inputFocusBorderColor, t);
  r.inputFocusGlowColor = lerpColor(inputFocusGlowColor, other->inputFocusGlowColor, t);
  return r;
}

// The keys are the same names that ThemeWorkstationQml gives its properties.
QVariantMap WorkstationVisualTokens::toVariant() const {
  return {{QStringLiteral("backdropGradient"), backdropGradient.toVariant()},
          {QStringLiteral("brandGlow"), brandGlow.toVariant()},
          {QStringLiteral("secondaryGlow"), secondaryGlow.toVariant()},
          {QStringLiteral("barGradient"), barGradient.toVariant()},
          {QStringLiteral("panelGradient"), panelGradient.toVariant()},
          {QStringLiteral("railGradient"), railGradient.toVariant()},
          {QStringLiteral("heroGradient"), heroGradient.toVariant()},
          {QStringLiteral("accentGradient"), accentGradient.toVariant()},
          {QStringLiteral("outgoingBubbleGradient"), outgoingBubbleGradient.toVariant()},
          {QStringLiteral("borderColor"), borderColor},
          {QStringLiteral("surfaceColor"), surfaceColor},
          {QStringLiteral("accentColor"), accentColor},
          {QStringLiteral("inputFillColor"), inputFillColor},
          {QStringLiteral("inputBorderColor"), inputBorderColor},
          {QStringLiteral("inputFocusBorderColor"), inputFocusBorderColor},
          {QStringLiteral("inputFocusGlowColor"), inputFocusGlowColor}};
}
