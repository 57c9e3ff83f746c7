#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QSizeF>
#include <QPointF>
#include <QVariantMap>

// A gradient as the theme describes it: stops evenly spaced unless given, begin and end in
// alignment coordinates (-1..1 over the painted box), radial ones centred with radius 0.5
// of the box's shorter side. Every gradient clamps at its ends.
struct ThemeGradient {
  enum class Kind { linear, radial };
  Kind kind = Kind::linear;
  QList<QColor> colors;
  QList<double> stops;  // one per colour
  QPointF begin{-1, -1};
  QPointF end{1, 1};
  double radius = 0.5;

  static ThemeGradient linear(QPointF begin, QPointF end, const QList<QRgb> &argb);
  static ThemeGradient radial(const QList<QRgb> &argb);
  static ThemeGradient topLeftToBottomRight(const QList<QRgb> &argb) { return linear({-1, -1}, {1, 1}, argb); }
  static ThemeGradient topToBottom(const QList<QRgb> &argb) { return linear({0, -1}, {0, 1}, argb); }
  static ThemeGradient leftToRight(const QList<QRgb> &argb) { return linear({-1, 0}, {1, 0}, argb); }

  // Stop-by-stop interpolation when kind and stop count match; otherwise the nearer end.
  static ThemeGradient lerp(const ThemeGradient &a, const ThemeGradient &b, double t);

  // The form QML painters read: kind ("linear"/"radial"), colors, stops, x1/y1/x2/y2
  // (alignment coordinates) and radius.
  QVariantMap toVariant() const;
  // That form read back, as C++ hands it or as a binding hands on a script object (an inline
  // map written in QML): a kind other than "radial" is linear, a point left out is 0, a
  // radius left out 0.5; colours and stops as listed, however many. Anything that is not a
  // map (null, undefined) reads as a gradient of no colours.
  static ThemeGradient fromVariant(const QVariant &value);

  // A linear gradient's line over a box of `size`: from `begin` to `end`, the box spanning
  // -1 … 1 on both axes (stops left for the painter to set).
  QLinearGradient linearOver(QSizeF size) const {
    const qreal w = size.width(), h = size.height();
    return QLinearGradient((begin.x() + 1) / 2 * w, (begin.y() + 1) / 2 * h, (end.x() + 1) / 2 * w,
                           (end.y() + 1) / 2 * h);
  }

  bool operator==(const ThemeGradient &other) const = default;
};

// Linear interpolation of the four channels, rounded.
QColor lerpColor(const QColor &a, const QColor &b, double t);

// The branded desktop look of one theme: nine gradients and seven colours.
struct WorkstationVisualTokens {
  ThemeGradient backdropGradient;
  ThemeGradient brandGlow;
  ThemeGradient secondaryGlow;
  ThemeGradient barGradient;
  ThemeGradient panelGradient;
  ThemeGradient railGradient;
  ThemeGradient heroGradient;
  ThemeGradient accentGradient;
  ThemeGradient outgoingBubbleGradient;
  QColor borderColor;
  QColor surfaceColor;
  QColor accentColor;
  QColor inputFillColor;
  QColor inputBorderColor;
  QColor inputFocusBorderColor;
  QColor inputFocusGlowColor;

  static WorkstationVisualTokens light();
  static WorkstationVisualTokens dark();

  // Field-by-field interpolation towards `other`; without `other` this set unchanged.
  WorkstationVisualTokens lerp(const WorkstationVisualTokens *other, double t) const;

  // Every field by name (gradients as ThemeGradient::toVariant, colours as QColor).
  QVariantMap toVariant() const;

  bool operator==(const WorkstationVisualTokens &other) const = default;
};
