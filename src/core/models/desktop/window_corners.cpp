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
  return int(std::clamp(rounded, double(kMinDevicePixels), double(kMaxDevicePixels)));
}

std::optional<Region> roundedRegion(const QRect &windowRect, double radius, double devicePixelRatio) {
  if (windowRect.width() <= 0 || windowRect.height() <= 0) return std::nullopt;
  return Region{windowRect.width() + 1, windowRect.height() + 1, 2 * devicePixels(radius, devicePixelRatio)};
}

}  // namespace window_corners
