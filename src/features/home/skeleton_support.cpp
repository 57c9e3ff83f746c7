#include "features/home/skeleton_support.h"

#include "core/services/motion_preference.h"
#include "core/window/window_runtime.h"
#include "core/utils/skeleton_geometry.h"

void SkeletonSupport::componentComplete() {
  WindowRuntime *rt = WindowRuntime::fromObject(this);
  const bool disabled = rt && rt->service<MotionPreferencePort>().animationsDisabled();
  if (disabled == _disabled) return;
  _disabled = disabled;
  emit changed();
}

double SkeletonSupport::fillAlpha(bool dark) const { return skeleton_geometry::fillAlpha(dark); }
double SkeletonSupport::sweepBaseAlpha(bool dark) const { return skeleton_geometry::sweepBaseAlpha(dark); }
double SkeletonSupport::sweepHighlightAlpha(bool dark) const { return skeleton_geometry::sweepHighlightAlpha(dark); }
double SkeletonSupport::stripCardWidth(double available) const { return skeleton_geometry::stripCardWidth(available); }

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
