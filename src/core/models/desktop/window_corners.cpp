/*
 * Computes corner radii and window shapes from sizes alone, in two separate ways. roundedRegion()
 * describes the shape in numbers and takes its radius through devicePixels(), while roundedMask()
 * builds the shape itself row by row in logical pixels.
 */
#include "core/models/desktop/window_corners.h"

#include <algorithm>
#include <cmath>

namespace window_corners {

double drawnRadius(double radius, bool maximizedOrFullScreen) {
  if (maximizedOrFullScreen || !std::isfinite(radius) || radius <= 0) return 0;
  return radius;
}

int devicePixels(double radius, double devicePixelRatio) {
  const double scale = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const double scaled = std::isfinite(radius) ? radius * scale : 0.0;
  const double rounded = std::round(scaled);  // halves away from zero
  // Clamped while still a double, since converting an out-of-range value to int is undefined.
  return int(std::clamp(rounded, double(kMinDevicePixels), double(kMaxDevicePixels)));
}

std::optional<Region> roundedRegion(const QRect &windowRect, double radius, double devicePixelRatio) {
  if (windowRect.width() <= 0 || windowRect.height() <= 0) return std::nullopt;
  return Region{windowRect.width() + 1, windowRect.height() + 1, 2 * devicePixels(radius, devicePixelRatio)};
}

QRegion roundedMask(const QSize &size, double radius) {
  if (size.isEmpty() || !std::isfinite(radius) || radius <= 0) return {};
  const double r = std::min(radius, std::min(size.width(), size.height()) / 2.0);
  const int rows = int(std::ceil(r));
  // The full-width middle. For height 5 and radius 2.5, rows is 3 and this rectangle is empty; the
  // loop covers everything.
  QRegion mask(QRect(0, rows, size.width(), size.height() - 2 * rows));
  for (int y = 0; y < rows; ++y) {
    // The circle's edge at the middle of the row, measured from the corner's centre.
    const double dy = r - (y + 0.5);
    // With radius 4, row 0 has dy 3.5 and inset round(4 - 1.94) = 2. The max() matters for tiny
    // radii: 0.2 gives dy -0.3 and a negative root.
    const int inset = int(std::lround(r - std::sqrt(std::max(0.0, r * r - dy * dy))));
    const int width = size.width() - 2 * inset;
    if (width <= 0) continue;
    mask += QRect(inset, y, width, 1);
    mask += QRect(inset, size.height() - 1 - y, width, 1);
  }
  return mask;
}

}  // namespace window_corners
