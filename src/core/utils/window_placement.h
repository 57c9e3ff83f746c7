#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace window_placement {

// Where a window of `size` goes so it sits in the middle of the screen's free `area` (the
// screen without task bars). A window larger than the area keeps its top-left corner
// inside it, so its own title bar stays reachable.
QPoint centredTopLeft(const QSize &size, const QRect &area);

// Where the workspace window of `index` (1 the primary, 2..10 the further ones) goes so the
// windows cascade instead of covering each other exactly: the primary in the middle, each
// further one a step of kCascadeStep right and down from it while the area has room, then
// steps up and left of the middle, and round again. A window too large to move keeps the
// middle.
QPoint cascadedTopLeft(const QSize &size, const QRect &area, int index);
inline constexpr int kCascadeStep = 32;

}  // namespace window_placement

namespace window_placement {

// The main window's first size in logical pixels: `size` (1200 × 800) fitted to the free
// area of the screen that holds `origin` (logical (10, 10)), where `workArea` is in device
// pixels and `scale` the screen's device pixels per logical pixel (0 or less counts as 1).
// The origin is scaled and rounded half away from zero; what is left right and below it,
// divided by the scale and floored, bounds the size (at least 1); an empty remainder keeps
// `size`.
QSize fitInitialSize(const QPoint &origin, const QSize &size, const QRect &workArea, double scale);

// The frameless window's sizing borders: the edges a press at `point` (client coordinates)
// in a client area of `clientSize` starts a system resize with; 8 px wide, corners where two
// meet; none inside, and none at all while the window is maximised or minimised.
Qt::Edges resizeEdgesAt(const QPoint &point, const QSize &clientSize, bool maximizedOrMinimized);
inline constexpr int kResizeBorder = 8;

}  // namespace window_placement

namespace window_placement {

// A window's kept place, as stored: "x,y,width,height" of its normal (not maximised)
// geometry in logical pixels, then ",max" when it was maximised.
struct KeptPlace {
  QRect normal;
  bool maximized = false;
};
QString formatKeptPlace(const KeptPlace &place);
// None for anything but four integers (a positive width and height) and an optional "max".
std::optional<KeptPlace> parseKeptPlace(const QString &text);

// Where a kept geometry goes on the screens there are now (their free `areas`): in the area
// that holds most of it, moved just enough that it lies inside the area and at most as large
// as the area, but never below `minimum`; none when no area overlaps its top strip (the
// title bar, 40 px), so that a window kept on a screen that is gone starts centred instead.
std::optional<QRect> restoredGeometry(const QRect &kept, const QList<QRect> &areas, const QSize &minimum);
inline constexpr int kTitleStrip = 40;

}  // namespace window_placement
