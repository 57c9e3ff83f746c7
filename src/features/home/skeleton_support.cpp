/*
 * Supplies QML loading placeholders with sizes, opacities and the animation setting. The geometry
 * methods hold no rules of their own: they forward to skeleton_geometry, and struct results are
 * repacked as a QVariantMap. The one piece of state is _disabled, which componentComplete fills
 * when QML has finished creating the object.
 */
#include "features/home/skeleton_support.h"

#include "core/services/motion_preference.h"
#include "core/window/window_runtime.h"
#include "core/utils/skeleton_geometry.h"

void SkeletonSupport::componentComplete() {
  WindowRuntime *rt = WindowRuntime::fromObject(this);
  // Without a window runtime the setting counts as "not disabled", so the animation stays on.
  const bool disabled = rt && rt->service<MotionPreferencePort>().animationsDisabled();
  // The flag starts as false, so changed() fires just when animations turn out to be disabled.
  // Bindings evaluated before completion have already read false and need that signal to update.
  if (disabled == _disabled) return;
  _disabled = disabled;
  emit changed();
}

double SkeletonSupport::fillAlpha(bool dark) const { return skeleton_geometry::fillAlpha(dark); }
double SkeletonSupport::sweepBaseAlpha(bool dark) const { return skeleton_geometry::sweepBaseAlpha(dark); }
double SkeletonSupport::sweepHighlightAlpha(bool dark) const { return skeleton_geometry::sweepHighlightAlpha(dark); }
double SkeletonSupport::stripCardWidth(double available) const { return skeleton_geometry::stripCardWidth(available); }

// QML reads these values by key, and a key that does not match reads as undefined there, so
// renaming one means changing its QML users too.
QVariantMap SkeletonSupport::bubbleRow(int row, double available) const {
  const skeleton_geometry::BubbleRow r = skeleton_geometry::bubbleRow(row, available);
  return {{QStringLiteral("outgoing"), r.outgoing},
          {QStringLiteral("mainWidth"), r.mainWidth},
          {QStringLiteral("secondWidth"), r.secondWidth}};
}

QVariantMap SkeletonSupport::dashboardGrid(double width) const {
  const skeleton_geometry::DashboardGrid g = skeleton_geometry::dashboardGrid(width);
  return {{QStringLiteral("columns"), g.columns},
          {QStringLiteral("tileWidth"), g.tileWidth},
          {QStringLiteral("tileHeight"), g.tileHeight},
          {QStringLiteral("compactTiles"), g.compactTiles}};
}

bool SkeletonSupport::dashboardChartsSideBySide(double width) const {
  return skeleton_geometry::dashboardChartsSideBySide(width);
}

QVariantMap SkeletonSupport::panelFrame(double width, double breakpoint, double titleWidthFactor) const {
  const skeleton_geometry::PanelFrame f = skeleton_geometry::panelFrame(width, breakpoint, titleWidthFactor);
  return {{QStringLiteral("narrow"), f.narrow},
          {QStringLiteral("radius"), f.radius},
          {QStringLiteral("bodyGap"), f.bodyGap},
          {QStringLiteral("titleWidth"), f.titleWidth}};
}

// An invokable has no notify signal: a QML binding that calls it is evaluated again when a
// property used in the call, such as the width, changes.
int SkeletonSupport::statsSummaryColumns(double width) const { return skeleton_geometry::statsSummaryColumns(width); }
double SkeletonSupport::statsSummaryCardWidth(double width) const {
  return skeleton_geometry::statsSummaryCardWidth(width);
}
double SkeletonSupport::statsHeroSideCardWidth(double width) const {
  return skeleton_geometry::statsHeroSideCardWidth(width);
}
bool SkeletonSupport::statsOverviewSideBySide(double width) const {
  return skeleton_geometry::statsOverviewSideBySide(width);
}
QVariantMap SkeletonSupport::statsProfileWidths(double width) const {
  const skeleton_geometry::ProfileWidths w = skeleton_geometry::statsProfileWidths(width);
  return {{QStringLiteral("figure"), w.figure}, {QStringLiteral("bar"), w.bar}};
}
double SkeletonSupport::statsPriorityTileWidth(double width) const {
  return skeleton_geometry::statsPriorityTileWidth(width);
}
