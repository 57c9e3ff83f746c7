/*
 * Sizes a popover for its window and places it beside a card. The sides are tried in the order
 * right, left, above, below, and the first with enough room wins; failing that, the roomiest is
 * taken and the position is pushed back inside the window. Along the other axis the popover is
 * centred on the card, within the margins.
 */
#include "core/utils/popover_placement.h"

#include <algorithm>

namespace popover_placement {

namespace {
// Limits to [lo, hi]; a window too small for the margins keeps the lower bound.
double clampTo(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

QSizeF popoverSize(const QSizeF &window) {
  QSizeF size(360, 520);
  if (window.width() < 600)
    size = QSizeF(300, 420);
  else if (window.width() > 1400)
    size = QSizeF(400, 560);
  // The 80 % cap works on each side separately: a 400 x 500 window starts from 300 x 420 and gets
  // 300 x 400.
  return QSizeF(std::min(size.width(), window.width() * 0.8), std::min(size.height(), window.height() * 0.8));
}

QPointF calculateOptimalPosition(const QRectF &card, const QSizeF &popover, const QSizeF &window) {
  const double x = card.x(), y = card.y(), w = card.width(), h = card.height();
  const double pw = popover.width(), ph = popover.height();
  const double W = window.width(), H = window.height();

  // Room left on each side once the gap to the card is taken off; negative when the card lies too
  // near that edge or beyond it.
  const double spaceRight = W - (x + w + kGap);
  const double spaceLeft = x - kGap;
  const double spaceAbove = y - kGap;
  const double spaceBelow = H - (y + h + kGap);

  const double centredTop = y + (h - ph) / 2;
  const double centredLeft = x + (w - pw) / 2;
  const double topLimit = H - ph - kMargin;
  const double leftLimit = W - pw - kMargin;
  const double clampedTop = clampTo(centredTop, kMargin, topLimit);
  const double clampedLeft = clampTo(centredLeft, kMargin, leftLimit);

  // The gap is already deducted, so only the margin at the window's edge is added to the popover's
  // own size.
  if (spaceRight >= pw + kMargin) return {x + w + kGap, clampedTop};
  if (spaceLeft >= pw + kMargin) return {x - pw - kGap, clampedTop};
  if (spaceAbove >= ph + kMargin) return {clampedLeft, y - ph - kGap};
  if (spaceBelow >= ph + kMargin) return {clampedLeft, y + h + kGap};

  // No side fits: the roomiest one, ties going right, left, above, below.
  const double spaces[4] = {spaceRight, spaceLeft, spaceAbove, spaceBelow};
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (spaces[i] > spaces[best]) best = i;
  switch (best) {
    case 0:
      // Clamped along this axis too, which may move the popover over the card: staying inside the
      // window matters more than keeping the gap.
      return {clampTo(x + w + kGap, kMargin, leftLimit), clampedTop};
    case 1:
      return {clampTo(x - pw - kGap, kMargin, leftLimit), clampedTop};
    case 2:
      return {clampedLeft, clampTo(y - ph - kGap, kMargin, topLimit)};
    default:
      return {clampedLeft, clampTo(y + h + kGap, kMargin, topLimit)};
  }
}

}  // namespace popover_placement
