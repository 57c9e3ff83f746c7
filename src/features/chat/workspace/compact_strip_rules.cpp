/*
 * Computes the strip's metrics, scroll decisions, labels and popover position from its arguments
 * alone. `resolve` picks the metrics, whose card width and spacing then set the smallest arrow
 * step. Without an extent there is no scroll target and no affordance.
 */
#include "features/chat/workspace/compact_strip_rules.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace compact_strip {

namespace {
struct Text {
  Q_DECLARE_TR_FUNCTIONS(CompactStripRules)
};
}  // namespace

Metrics resolve(std::optional<double> width, double textScale) {
  // A NaN scale has to be replaced before the clamp, which would let it through. A scale of 2.0
  // counts as 1.25.
  const double s = std::clamp(std::isfinite(textScale) ? textScale : 1.0, 1.0, 1.25);
  Metrics m;
  if (!width || *width >= kNarrowBelow) {
    // The floor of 114 holds at scale 1.0 (106); at 1.25 the strip grows to 132.5.
    m.stripHeight = std::max(114.0, 106.0 * s);
    return m;
  }
  m.compact = true;
  m.stripHeight = std::max(94.0, 88.0 * s);
  m.cardWidth = 144;
  m.horizontalInset = 10;
  m.trailingReserve = 88;
  m.cardSpacing = 8;
  m.cardPaddingX = 10;
  m.cardPaddingY = 7;
  m.avatarRadius = 12;
  m.avatarGap = 6;
  m.previewGap = 4;
  m.previewMaxLines = 1;
  m.nameFontSize = 12.5;
  m.previewFontSize = 11;
  m.previewLineHeight = 1.2;
  return m;
}

Affordance affordance(std::optional<double> maxExtent, double offset) {
  if (!maxExtent) return {};
  Affordance a;
  a.overflows = *maxExtent > 0.5;
  if (a.overflows) {
    a.canScrollBack = offset > 0.5;
    a.canScrollForward = offset < *maxExtent - 0.5;
  }
  return a;
}

std::optional<double> stepTarget(std::optional<double> maxExtent, double offset, double viewport,
                                 const Metrics &metrics, bool backwards) {
  if (!maxExtent) return std::nullopt;
  // A narrow card needs 144 + 8 = 152: a viewport of 200 gives 116, so 152 is used, while 600
  // gives 348.
  double step = std::max(metrics.cardWidth + metrics.cardSpacing, viewport * 0.58);
  if (backwards) step = -step;
  // The inner max keeps the upper bound from dropping below 0, which `std::clamp` does not allow.
  return std::clamp(offset + step, 0.0, std::max(0.0, *maxExtent));
}

std::optional<double> wheelTarget(std::optional<double> maxExtent, double offset, double dx, double dy) {
  if (!maxExtent || *maxExtent <= 0) return std::nullopt;
  const double delta = std::abs(dx) > std::abs(dy) ? dx : dy;
  if (std::abs(delta) < 0.5) return std::nullopt;
  const double target = std::clamp(offset + delta, 0.0, *maxExtent);
  // At an end of the strip the clamp cancels the move: offset 0 with delta -30 stays at 0, so the
  // event is ignored.
  if (std::abs(target - offset) < 0.5) return std::nullopt;
  return target;
}

QString chipLabel(const QString &label, std::optional<qint64> count) {
  if (!count) return label;
  return label + QLatin1Char(' ') + (*count >= 100 ? QStringLiteral("99+") : QString::number(*count));
}

QString searchChipLabel(const QString &searchQuery) {
  const QString q = searchQuery.trimmed();
  if (q.isEmpty()) return Text::tr("搜索");
  // Trimming only decides whether a search is active; the label shows the query as typed.
  return Text::tr("搜索: %1").arg(searchQuery);
}

QPointF popoverPosition(const QRectF &card, const QSizeF &popover, const QSizeF &window) {
  const auto clampX = [&](double x) {
    const double hi = window.width() - popover.width() - 12;
    // The left margin wins when both cannot hold: a popover of 320 in a window of 300 gives `hi` =
    // -32, so x is 12.
    return std::max(12.0, std::min(x, hi));
  };
  const double below = card.y() + card.height() + 10;
  if (below + popover.height() <= window.height() - 12) return {clampX(card.x()), below};
  const double above = card.y() - popover.height() - 10;
  if (above >= 12) return {clampX(card.x()), above};
  // Beside the card the popover is centred on it vertically, then pushed back inside the margins.
  const double y = std::max(12.0, std::min(card.y() + (card.height() - popover.height()) / 2,
                                           window.height() - popover.height() - 12));
  const double right = card.x() + card.width() + 10;
  if (right + popover.width() <= window.width() - 12) return {right, y};
  return {clampX(card.x() - popover.width() - 10), y};
}

}  // namespace compact_strip
