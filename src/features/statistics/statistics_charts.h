#pragma once

#include <QList>
#include <QPointF>
#include <QString>

// Geometry of the statistics screen's charts, in item pixels, for Qt Quick Shapes: the
// status ring, the two line charts (message trend, resource monitor) with their filled
// areas, their axes and the trend's hover hit test. Pure functions; the view models call
// them when the data or the plot size changes.
namespace statistics_charts {

// ---- line charts -------------------------------------------------------------------

// The message trend's scale for the largest count m and n points: y from 0 to 1.25 m, grid
// and axis step max(1.25 m / 4, 1); x from 0 to n − 1 (0 for a single point).
struct TrendScale {
  double yMax = 0;
  double interval = 1;
  double xMax = 0;
  bool operator==(const TrendScale &) const = default;
};
TrendScale trendScale(qint64 largest, int pointCount);

// The values at which grid lines and left-axis labels stand: 0, step, 2 step … up to yMax.
QList<double> axisTicks(double yMax, double step);

// Bottom-axis label thinning: 5 above 20 points, 3 from 13 to 20, 1 up to 12.
int labelStep(int pointCount);
// Whether the label at position x shows: i = integer part of x within 0 … n − 1, and i is
// 0, n − 1 or a multiple of the step. A position below 0 or at n and beyond shows nothing.
bool showsBottomLabel(double x, int pointCount);
// The point index whose label stands at x, or −1 (the same rule).
int bottomLabelIndex(double x, int pointCount);

// A plot: the value box mapped onto a pixel box (y grows downwards).
struct Plot {
  double width = 0;
  double height = 0;
  double xMax = 0;  // x runs from 0 to xMax (a single point sits in the middle)
  double yMax = 1;  // y runs from 0 to yMax
  QPointF map(double x, double y) const;
};

// A curved line through the points (x = index) as an SVG path, smoothed like a
// Catmull-Rom-style spline with the given smoothness (0.35 on this screen); one point
// gives a zero-length segment (a dot with round caps). Empty without points.
QString linePath(const QList<double> &values, const Plot &plot, double smoothness = 0.35);
// The same line closed down to the x axis: the filled area under it.
QString areaPath(const QList<double> &values, const Plot &plot, double smoothness = 0.35);

// The values `t` (0 … 1) of the way from `from` to `to`, index by index, for a chart's
// 150 ms change: an index `from` lacks stands at its `to` value at once.
QList<double> tween(const QList<double> &from, const QList<double> &to, double t);

// The index of the point nearest to pixel x within `radius` px, or −1.
int hitIndex(double px, int pointCount, const Plot &plot, double radius = 10);

// ---- ring chart --------------------------------------------------------------------

struct RingSlice {
  double startDegrees = 0;  // clockwise from 3 o'clock; the first slice starts at −90 (top)
  double sweepDegrees = 0;
  QString path;    // the slice as an SVG path around the centre (cx, cy)
  QPointF label;   // where its percent title stands: half-way along the slice
  bool operator==(const RingSlice &) const = default;
};
// Slices for the values (all above 0) around (cx, cy): inner radius `hole`, ring width
// `thickness`, `gap` px between neighbours. A single value makes a full ring.
QList<RingSlice> ringSlices(const QList<double> &values, QPointF centre, double hole = 54, double thickness = 66,
                            double gap = 2);

}  // namespace statistics_charts
