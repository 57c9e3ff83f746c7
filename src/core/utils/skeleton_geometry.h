#pragma once

#include <QList>

// The loading placeholders' numbers: how wide the strip cards and chat bubbles are, how the
// dashboard and statistics placeholders lay out for a width, the fill and sweep tints by
// brightness. Pure functions; the QML placeholders draw what these give.
namespace skeleton_geometry {

// Opacity of onSurface laid over the base colour: the shapes' fill (over
// surfaceContainerHighest), and the sweep's base (over surfaceContainerHighest) and
// highlight (over surface).
double fillAlpha(bool dark);
double sweepBaseAlpha(bool dark);
double sweepHighlightAlpha(bool dark);
// The sweep's gradient box (three widths wide) starts at 2·w·p − 2·w for progress p.
double sweepLeft(double progress, double width);
inline constexpr int kSweepPeriodMs = 1500;

// The compact conversation strip's card: 38 % of the width, within 96 … 188.
double stripCardWidth(double available);

// The chat pane placeholder: six rows, odd rows outgoing; rows 0 and 3 carry a second,
// smaller bubble.
struct BubbleRow {
  bool outgoing = false;
  double mainWidth = 0;
  double secondWidth = 0;  // 0: no second bubble
};
double bubbleAreaWidth(double available);
BubbleRow bubbleRow(int row, double available);

// A dashboard grid of four tiles.
struct DashboardGrid {
  int columns = 0;
  double tileWidth = 0;
  double aspectRatio = 0;
  double tileHeight = 0;
  bool compactTiles = false;  // figure tiles below 180 wide
};
DashboardGrid dashboardGrid(double width);
// The charts section: side by side (shares 3 and 2) from 980.
bool dashboardChartsSideBySide(double width);

// A titled panel: narrow below its breakpoint (radius 18 and gap 18, else 20 and 24); the
// title line is titleWidthFactor of the outer width in both forms.
struct PanelFrame {
  bool narrow = false;
  int radius = 0;
  int bodyGap = 0;
  double titleWidth = 0;
};
PanelFrame panelFrame(double width, double breakpoint, double titleWidthFactor);

// The statistics placeholder.
int statsSummaryColumns(double width);
double statsSummaryCardWidth(double width);
// The hero panel's side card: 0 when stacked (below 980), else min(0.34·W, 360).
double statsHeroSideCardWidth(double width);
bool statsOverviewSideBySide(double width);  // from 1100
struct ProfileWidths {
  double figure = 0;
  double bar = 0;
};
ProfileWidths statsProfileWidths(double width);
double statsPriorityTileWidth(double width);

}  // namespace skeleton_geometry
