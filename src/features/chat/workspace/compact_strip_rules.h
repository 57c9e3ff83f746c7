#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// The compact layout's conversation strip as pure functions: its metrics by width and text
// scale, when it overflows (arrows and fades), the arrow step, the wheel turned sideways,
// the chips' labels and where a card's profile popover goes.
namespace compact_strip {

// Below this width the workspace uses the compact layout; below kNarrowWidth the narrow set.
inline constexpr double kCompactBelow = 980;
inline constexpr double kNarrowBelow = 760;

struct Metrics {
  bool compact = false;
  double stripHeight = 114;
  double cardWidth = 170;
  double horizontalInset = 12;
  double trailingReserve = 96;
  double cardSpacing = 10;
  double cardPaddingX = 12;
  double cardPaddingY = 10;
  double avatarRadius = 14;
  double avatarGap = 8;
  double previewGap = 8;
  int previewMaxLines = 2;
  double nameFontSize = 14;
  double previewFontSize = 12;
  double previewLineHeight = 1.3;
};
// No width (unbounded) counts as wide; the scale is clamped to 1.0 .. 1.25.
Metrics resolve(std::optional<double> width, double textScale);

struct Affordance {
  bool overflows = false;
  bool canScrollBack = false;
  bool canScrollForward = false;
  bool operator==(const Affordance &) const = default;
};
// From the scroll position (none before layout): overflows past 0.5 px of extent; the
// directions only when it overflows, each with the same 0.5 px tolerance.
Affordance affordance(std::optional<double> maxExtent, double offset);

// Where an arrow step goes: max(card + gap, 58 % of the visible width), backwards
// negative, clamped to 0 .. the extent. None without a scroll position.
std::optional<double> stepTarget(std::optional<double> maxExtent, double offset, double viewport,
                                 const Metrics &metrics, bool backwards);

// Where a wheel or trackpad scroll jumps to: the horizontal delta when it is larger than
// the vertical one, else the vertical one; none when there is nothing to scroll, the delta
// is below 0.5 or the clamped target moves less than 0.5 px.
std::optional<double> wheelTarget(std::optional<double> maxExtent, double offset, double dx, double dy);

// A chip's label with its count: the number below 100, "99+" from 100 on.
QString chipLabel(const QString &label, std::optional<qint64> count);
// The search chip: "搜索: <text>" while a search is active, else "搜索" (in the UI language).
QString searchChipLabel(const QString &searchQuery);

// A card's popover: below it when it fits, else above, else beside (right, or left when
// the right side is too narrow), each kept 12 px inside the window.
QPointF popoverPosition(const QRectF &card, const QSizeF &popover, const QSizeF &window);

}  // namespace compact_strip
