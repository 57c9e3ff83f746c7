#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a hover card's detail popover goes, as pure geometry in window coordinates.
namespace popover_placement {

constexpr double kGap = 12;     // between the card and the popover
constexpr double kMargin = 16;  // between the popover and the window's edges

// The popover's size for a window: 300 × 420 under 600 px wide, 400 × 560 over 1400 px,
// 360 × 520 otherwise; then at most 80 % of the window's width and height.
QSizeF popoverSize(const QSizeF &window);

// The popover's top-left corner beside `card`: right of it when there is room, else left,
// else above, else below, else on the side with the most room, clamped to the margins.
QPointF calculateOptimalPosition(const QRectF &card, const QSizeF &popover, const QSizeF &window);

}  // namespace popover_placement
