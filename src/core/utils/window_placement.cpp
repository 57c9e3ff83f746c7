#include "core/utils/window_placement.h"

#include <algorithm>

namespace window_placement {

QPoint centredTopLeft(const QSize &size, const QRect &area) {
  const int x = area.x() + std::max(0, (area.width() - size.width()) / 2);
  const int y = area.y() + std::max(0, (area.height() - size.height()) / 2);
  return {x, y};
}

}  // namespace window_placement
