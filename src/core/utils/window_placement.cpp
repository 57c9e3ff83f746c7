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
  const int forward = std::max(0, std::min(roomRight, roomBelow)) / kCascadeStep;
  const int backward = std::max(0, std::min(middle.x() - area.x(), middle.y() - area.y())) / kCascadeStep;
  const int places = forward + backward;
  if (places == 0) return middle;
  const int k = (index - 2) % places;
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
  const int availableHeight = (workArea.y() + workArea.height()) - std::max(workArea.y(), y0);
  if (availableWidth <= 0 || availableHeight <= 0) return size;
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
