/*
 * Computes placeholder sizes from a width alone, without state. Most functions first clean the
 * width, then pick a layout by breakpoint and share out what the gaps leave.
 */
#include "core/utils/skeleton_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace skeleton_geometry {

namespace {
// NaN, infinite and negative widths all become 0, so the breakpoints below pick their narrowest
// form.
double finite(double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; }
}  // namespace

double fillAlpha(bool dark) { return dark ? 0.12 : 0.06; }
double sweepBaseAlpha(bool dark) { return dark ? 0.08 : 0.045; }
double sweepHighlightAlpha(bool dark) { return dark ? 0.02 : 0.012; }
// Runs from two widths left of the origin at progress 0 to the origin at progress 1.
double sweepLeft(double progress, double width) { return 2 * width * progress - 2 * width; }

double stripCardWidth(double available) { return std::clamp(0.38 * finite(available), 96.0, 188.0); }

double bubbleAreaWidth(double available) { return std::min(0.68 * finite(available), 420.0); }

BubbleRow bubbleRow(int row, double available) {
  static constexpr std::array<double, 6> kFactors = {0.52, 0.34, 0.48, 0.40, 0.60, 0.38};
  BubbleRow r;
  // A row outside the table gives an empty row with zero widths.
  if (row < 0 || row >= int(kFactors.size())) return r;
  const double area = bubbleAreaWidth(available);
  r.outgoing = row % 2 == 1;
  r.mainWidth = kFactors[size_t(row)] * area;
  // For 500 available the area is 340: row 0 is 176.8 wide and its second bubble about 102.5. The
  // area caps the 72 minimum in very narrow panes.
  if (row == 0 || row == 3) r.secondWidth = std::min(std::max(0.58 * r.mainWidth, 72.0), area);
  return r;
}

DashboardGrid dashboardGrid(double width) {
  const double w = finite(width);
  DashboardGrid g;
  g.columns = w < 560 ? 2 : w < 840 ? 3 : 4;
  // Width 600 gives 3 columns and two gaps of 12, so tiles are 192 wide, with ratio 1.35 and
  // height about 142.
  g.tileWidth = std::max(0.0, (w - (g.columns - 1) * 12.0) / g.columns);
  g.aspectRatio = g.tileWidth < 150 ? 1.15 : g.tileWidth < 185 ? 1.25 : g.tileWidth < 220 ? 1.35 : 1.5;
  g.tileHeight = g.tileWidth / g.aspectRatio;
  g.compactTiles = g.tileWidth < 180;
  return g;
}

bool dashboardChartsSideBySide(double width) { return finite(width) >= 980; }

PanelFrame panelFrame(double width, double breakpoint, double titleWidthFactor) {
  PanelFrame f;
  const double w = finite(width);
  f.narrow = w < breakpoint;
  f.radius = f.narrow ? 18 : 20;
  f.bodyGap = f.narrow ? 18 : 24;
  f.titleWidth = w * titleWidthFactor;
  return f;
}

int statsSummaryColumns(double width) {
  const double w = finite(width);
  return w < 760 ? 1 : w < 1160 ? 2 : w < 1480 ? 3 : w < 1760 ? 4 : 5;
}

double statsSummaryCardWidth(double width) {
  const int columns = statsSummaryColumns(width);
  // Width 1200 gives 3 columns: 1200 less two gaps of 16, split in three, is about 389.
  return std::max(0.0, (finite(width) - (columns - 1) * 16.0) / columns);
}

double statsHeroSideCardWidth(double width) {
  const double w = finite(width);
  return w < 980 ? 0.0 : std::min(0.34 * w, 360.0);
}

bool statsOverviewSideBySide(double width) { return finite(width) >= 1100; }

ProfileWidths statsProfileWidths(double width) {
  const double w = finite(width);
  if (w < 480) return {w, w};
  const double bar = (w - 12) / 2;
  // From 820 the figures go four to a row with three gaps of 12: width 900 gives figures of 216
  // and bars of 444.
  return {w < 820 ? bar : (w - 36) / 4, bar};
}

double statsPriorityTileWidth(double width) {
  const double w = finite(width);
  return w >= 1180 ? (w - 16) / 2 : w;
}

}  // namespace skeleton_geometry
