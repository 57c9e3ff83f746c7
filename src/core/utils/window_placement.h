#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace window_placement {

// Where a window of `size` goes so it sits in the middle of the screen's free `area` (the
// screen without task bars). A window larger than the area keeps its top-left corner
// inside it, so its own title bar stays reachable.
QPoint centredTopLeft(const QSize &size, const QRect &area);

}  // namespace window_placement
