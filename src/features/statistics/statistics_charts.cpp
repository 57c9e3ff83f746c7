/*
 * Turns chart values into pixel positions and SVG path text. Lines, areas and the hit test all
 * place their points through Plot::map, so what is drawn and what the pointer finds agree.
 * curveThrough writes the line shapes and ringSlices the ring, both formatting numbers with num.
 * No function keeps state between calls.
 */
#include "features/statistics/statistics_charts.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace statistics_charts {

namespace {

QString num(double v) {
  if (!std::isfinite(v)) v = 0;
  QString s = QString::number(v, 'f', 2);
  // Trailing zeros only make the path longer.
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

QString pt(QPointF p) { return num(p.x()) + QLatin1Char(' ') + num(p.y()); }

QList<QPointF> pointsOf(const QList<double> &values, const Plot &plot) {
  QList<QPointF> points;
  points.reserve(values.size());
  for (int i = 0; i < values.size(); ++i) points.append(plot.map(i, values.at(i)));
  return points;
}

QString curveThrough(const QList<QPointF> &p, double smoothness) {
  if (p.isEmpty()) return {};
  QString path = QStringLiteral("M ") + pt(p.first());
  if (p.size() == 1) return path + QStringLiteral(" L ") + pt(p.first());
  // Each segment's first control point continues the previous segment's tangent; its second
  // follows the tangent through the point's neighbours, scaled by the smoothness.
  QPointF carried(0, 0);
  for (int i = 1; i < p.size(); ++i) {
    const QPointF previous = p.at(i - 1);
    const QPointF current = p.at(i);
    // The last point stands in for its missing neighbour, which halves its tangent when the points
    // are evenly spaced.
    const QPointF next = p.at(i + 1 < p.size() ? i + 1 : i);
    const QPointF c1 = previous + carried;
    // With points at x 0, 10 and 20 and smoothness 0.35 this is 3.5: the control point before the
    // middle point stands at 6.5, the one after it at 13.5.
    carried = (next - previous) / 2.0 * smoothness;
    const QPointF c2 = current - carried;
    path += QStringLiteral(" C ") + pt(c1) + QLatin1Char(' ') + pt(c2) + QLatin1Char(' ') + pt(current);
  }
  return path;
}

// As y grows downwards, larger angles turn clockwise: -90 is the top, 90 the bottom.
QPointF polar(QPointF c, double radius, double degrees) {
  const double r = qDegreesToRadians(degrees);
  return {c.x() + radius * std::cos(r), c.y() + radius * std::sin(r)};
}

}  // namespace

TrendScale trendScale(qint64 largest, int pointCount) {
  TrendScale s;
  // A largest count of 100 gives 125 with steps of 31.25. For 2 it gives 2.5, and the step of
  // 0.625 is raised to 1. A negative count is taken as 0.
  s.yMax = 1.25 * double(std::max<qint64>(largest, 0));
  s.interval = std::max(s.yMax / 4.0, 1.0);
  s.xMax = pointCount > 1 ? double(pointCount - 1) : 0.0;
  return s;
}

QList<double> axisTicks(double yMax, double step) {
  QList<double> ticks;
  if (!(step > 0) || !std::isfinite(yMax) || yMax < 0) return ticks;
  for (int i = 0;; ++i) {
    const double v = i * step;
    // The small tolerance keeps the top tick when i * step rounds to just above yMax. The index
    // cap ends the loop for a tiny step, after 1001 ticks.
    if (v > yMax + 1e-9 || i > 1000) break;
    ticks.append(v);
  }
  return ticks;
}

int labelStep(int pointCount) {
  if (pointCount > 20) return 5;
  if (pointCount >= 13) return 3;
  return 1;
}

int bottomLabelIndex(double x, int pointCount) {
  if (!std::isfinite(x) || x < 0 || pointCount < 1) return -1;
  const double whole = std::trunc(x);
  // Compared before the cast, because a huge x would not fit into an int.
  if (whole > pointCount - 1) return -1;
  const int i = int(whole);
  // With 14 points the step is 3, so 0, 3, 6, 9 and 12 show, and 13 as the last point.
  if (i == 0 || i == pointCount - 1 || i % labelStep(pointCount) == 0) return i;
  return -1;
}

bool showsBottomLabel(double x, int pointCount) { return bottomLabelIndex(x, pointCount) >= 0; }

// Without a range there is nothing to divide by: a zero xMax centres the point, and a zero yMax or
// a non-finite y puts it on the bottom edge. In a box 100 high with yMax 125, y 100 lands at pixel
// 20.
QPointF Plot::map(double x, double y) const {
  const double px = xMax > 0 ? x / xMax * width : width / 2.0;
  const double fy = yMax > 0 && std::isfinite(y) ? y / yMax : 0.0;
  return {px, height - fy * height};
}

QString linePath(const QList<double> &values, const Plot &plot, double smoothness) {
  return curveThrough(pointsOf(values, plot), smoothness);
}

QString areaPath(const QList<double> &values, const Plot &plot, double smoothness) {
  const QList<QPointF> points = pointsOf(values, plot);
  if (points.isEmpty()) return {};
  return curveThrough(points, smoothness) + QStringLiteral(" L ") + num(points.last().x()) + QLatin1Char(' ') +
         num(plot.height) + QStringLiteral(" L ") + num(points.first().x()) + QLatin1Char(' ') + num(plot.height) +
         QStringLiteral(" Z");
}

int hitIndex(double px, int pointCount, const Plot &plot, double radius) {
  if (pointCount < 1 || !std::isfinite(px)) return -1;
  int best = -1;
  double bestDistance = radius;
  for (int i = 0; i < pointCount; ++i) {
    const double d = std::abs(plot.map(i, 0).x() - px);
    // A point exactly at the radius still counts, and between two equally near points the later
    // one wins.
    if (d <= bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

QList<double> tween(const QList<double> &from, const QList<double> &to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  QList<double> out = to;
  for (qsizetype i = 0; i < out.size() && i < from.size(); ++i) out[i] = from.at(i) + (to.at(i) - from.at(i)) * t;
  return out;
}

// When the total is above 0, each value gets a slice, with an empty path for zero or less, so
// slice indexes match value indexes.
QList<RingSlice> ringSlices(const QList<double> &values, QPointF c, double hole, double thickness, double gap) {
  QList<RingSlice> slices;
  double total = 0;
  for (double v : values) total += std::max(v, 0.0);
  if (total <= 0) return slices;
  const double outer = hole + thickness;
  const double middle = hole + thickness / 2.0;
  int kept = 0;
  for (double v : values) kept += v > 0 ? 1 : 0;
  // The gap is turned into an angle at the middle of the ring: 2 px at radius 87 is about 1.32
  // degrees. A lone slice has no neighbour and needs none.
  const double gapDegrees = kept > 1 ? qRadiansToDegrees(gap / middle) : 0.0;
  double start = -90;
  for (double v : values) {
    RingSlice s;
    s.startDegrees = start;
    s.sweepDegrees = v > 0 ? 360.0 * v / total : 0.0;
    start += s.sweepDegrees;
    s.label = polar(c, middle, s.startDegrees + s.sweepDegrees / 2.0);
    if (s.sweepDegrees <= 0) {
      slices.append(s);
      continue;
    }
    // An SVG arc that ends where it starts draws nothing, so a full circle has to be split.
    if (kept == 1) {
      // A full ring: two half circles out, two back in (the hole stays open by the even-odd rule).
      const QPointF o0 = polar(c, outer, -90), o1 = polar(c, outer, 90);
      const QPointF i0 = polar(c, hole, -90), i1 = polar(c, hole, 90);
      const QString R = num(outer) + QLatin1Char(' ') + num(outer);
      const QString r = num(hole) + QLatin1Char(' ') + num(hole);
      s.path = QStringLiteral("M %1 A %2 0 1 1 %3 A %2 0 1 1 %1 Z M %4 A %5 0 1 0 %6 A %5 0 1 0 %4 Z")
                   .arg(pt(o0), R, pt(o1), pt(i0), r, pt(i1));
      slices.append(s);
      continue;
    }
    // A slice narrower than the gap still shows as a sliver. The cut is shared between both ends,
    // which keeps the label centred.
    const double visible = std::max(s.sweepDegrees - gapDegrees, 0.2);
    const double a0 = s.startDegrees + (s.sweepDegrees - visible) / 2.0;
    const double a1 = a0 + visible;
    // SVG needs this flag for arcs over 180 degrees, or it would draw the shorter way round.
    const int large = visible > 180 ? 1 : 0;
    s.path = QStringLiteral("M %1 A %2 %2 0 %3 1 %4 L %5 A %6 %6 0 %3 0 %7 Z")
                 .arg(pt(polar(c, outer, a0)), num(outer), QString::number(large), pt(polar(c, outer, a1)),
                      pt(polar(c, hole, a1)), num(hole), pt(polar(c, hole, a0)));
    slices.append(s);
  }
  return slices;
}

}  // namespace statistics_charts
