/*
 * Works out window positions and sizes from plain rectangles, without querying a screen or moving
 * a window. cascadedTopLeft() offsets the position centredTopLeft() finds. A kept place goes out
 * through formatKeptPlace(), comes back through parseKeptPlace(), and its rectangle can then be
 * fitted to the present screens by restoredGeometry(). An area need not start at (0, 0), so its
 * own x and y enter the sums.
 */
#include "core/utils/window_placement.h"

#include <algorithm>

namespace window_placement {

QPoint centredTopLeft(const QSize &size, const QRect &area) {
  const int x = area.x() + std::max(0, (area.width() - size.width()) / 2);
  const int y = area.y() + std::max(0, (area.height() - size.height()) / 2);
  return {x, y};
}

QPoint cascadedTopLeft(const QSize &size, const QRect &area, int index) {
  const QPoint middle = centredTopLeft(size, area);
  if (index <= 1) return middle;
  const int roomRight = area.x() + area.width() - (middle.x() + size.width());
  const int roomBelow = area.y() + area.height() - (middle.y() + size.height());
  // Steps are diagonal, so the smaller margin limits them. A 1200 × 800 window in a 1920 × 1040
  // area has 360 and 120 pixels left beyond it, giving 120 / 32 = 3 places forward, and likewise 3
  // backward.
  const int forward = std::max(0, std::min(roomRight, roomBelow)) / kCascadeStep;
  const int backward = std::max(0, std::min(middle.x() - area.x(), middle.y() - area.y())) / kCascadeStep;
  const int places = forward + backward;
  if (places == 0) return middle;
  const int k = (index - 2) % places;
  // With 3 places each way, indexes 2 to 4 give steps 1, 2, 3, indexes 5 to 7 give -1, -2, -3, and
  // index 8 starts again at 1.
  const int steps = k < forward ? k + 1 : -(k - forward + 1);
  return middle + QPoint(steps, steps) * kCascadeStep;
}

}  // namespace window_placement

#include <cmath>

namespace window_placement {

QSize fitInitialSize(const QPoint &origin, const QSize &size, const QRect &workArea, double scale) {
  if (!workArea.isValid()) return size;
  const double s = scale > 0 ? scale : 1.0;
  const int x0 = int(std::round(origin.x() * s));  // std::round: halves away from zero
  const int y0 = int(std::round(origin.y() * s));
  // QRect's right()/bottom() are the last pixel inside; the free width ends one past it.
  const int availableWidth = (workArea.x() + workArea.width()) - std::max(workArea.x(), x0);
  // An origin above or left of the area is measured from the area's own edge, so the remainder
  // cannot exceed the area.
  const int availableHeight = (workArea.y() + workArea.height()) - std::max(workArea.y(), y0);
  if (availableWidth <= 0 || availableHeight <= 0) return size;
  // Flooring keeps the scaled size within the space: 1000 device pixels at 1.5 give 666, which
  // take up 999. `size` must be at least 1 each way, because std::clamp needs its upper bound no
  // lower than its lower one.
  const int w = std::clamp(int(std::floor(availableWidth / s)), 1, size.width());
  const int h = std::clamp(int(std::floor(availableHeight / s)), 1, size.height());
  return {w, h};
}

Qt::Edges resizeEdgesAt(const QPoint &point, const QSize &clientSize, bool maximizedOrMinimized) {
  if (maximizedOrMinimized) return {};
  const int right = clientSize.width();
  const int bottom = clientSize.height();
  const int x = point.x();
  const int y = point.y();
  // Top is tested before bottom and left before right, so a tiny window never reports two opposite
  // edges.
  Qt::Edges edges;
  if (y < kResizeBorder)
    edges |= Qt::TopEdge;
  else if (y > bottom - kResizeBorder)
    edges |= Qt::BottomEdge;
  if (x < kResizeBorder)
    edges |= Qt::LeftEdge;
  else if (x > right - kResizeBorder)
    edges |= Qt::RightEdge;
  return edges;
}

}  // namespace window_placement

#include <QStringList>

namespace window_placement {

QString formatKeptPlace(const KeptPlace &place) {
  const QRect &r = place.normal;
  QString text = QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  if (place.maximized) text += QStringLiteral(",max");
  return text;
}

std::optional<KeptPlace> parseKeptPlace(const QString &text) {
  const QStringList parts = text.trimmed().split(QLatin1Char(','));
  // Empty pieces count too, so a trailing comma makes a fifth part, which then fails the "max"
  // test.
  if (parts.size() != 4 && parts.size() != 5) return std::nullopt;
  int values[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = parts.at(i).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
  KeptPlace place;
  place.normal = QRect(values[0], values[1], values[2], values[3]);
  if (parts.size() == 5) {
    if (parts.at(4).trimmed() != QLatin1String("max")) return std::nullopt;
    place.maximized = true;
  }
  return place;
}

std::optional<QRect> restoredGeometry(const QRect &kept, const QList<QRect> &areas, const QSize &minimum) {
  if (!kept.isValid()) return std::nullopt;
  // A window shorter than the title strip is tested by its whole height.
  const QRect strip(kept.x(), kept.y(), kept.width(), std::min(kTitleStrip, kept.height()));
  const QRect *best = nullptr;
  qint64 bestOverlap = 0;
  for (const QRect &area : areas) {
    if (!area.isValid() || !area.intersects(strip)) continue;
    const QRect common = area.intersected(kept);
    // Widened before multiplying so that a large overlap cannot overflow an int.
    const qint64 overlap = qint64(common.width()) * common.height();
    // Strictly greater, so of two equal overlaps the earlier area wins.
    if (!best || overlap > bestOverlap) {
      best = &area;
      bestOverlap = overlap;
    }
  }
  if (!best) return std::nullopt;
  const QRect &area = *best;
  // The minimum is applied last and so wins even over a smaller area.
  const int w = std::max(minimum.width(), std::min(kept.width(), area.width()));
  const int h = std::max(minimum.height(), std::min(kept.height(), area.height()));
  // Inside the area where it fits; a window larger than the area keeps its top-left corner in it.
  const int x = std::max(area.x(), std::min(kept.x(), area.x() + area.width() - w));
  // For a height of 600 in an area from 0 to 1040, a kept y of 900 moves up to 440.
  const int y = std::max(area.y(), std::min(kept.y(), area.y() + area.height() - h));
  return QRect(x, y, w, h);
}

}  // namespace window_placement
