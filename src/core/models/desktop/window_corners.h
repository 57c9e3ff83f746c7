#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>
#include <QtGlobal>
#include <optional>

// The rounded corners of the workstation's frameless windows. The window's QML draws them on
// a transparent window with the radius given here; they are square while the window is
// maximised or full screen. Where a window shape has to be cut in device pixels instead, the
// region is a rounded rectangle one pixel larger than the window with a corner ellipse of
// twice the radius in device pixels.
namespace window_corners {

inline constexpr double kWorkspaceRadius = 12;
inline constexpr double kPlayerRadius = 16;
inline constexpr int kMinDevicePixels = 1;
inline constexpr int kMaxDevicePixels = 64;

// The radius the QML draws: 0 while maximised or full screen; a radius that is not a
// positive finite number is 0.
double drawnRadius(double radius, bool maximizedOrFullScreen);

// The radius in device pixels: radius × ratio (a ratio that is not a positive finite number
// counts as 1), rounded half away from zero, kept within 1 and 64.
int devicePixels(double radius, double devicePixelRatio);

struct Region {
  int right = 0;   // width + 1
  int bottom = 0;  // height + 1
  int ellipse = 0;  // 2 × radius in device pixels
  bool operator==(const Region &) const = default;
};
// nullopt for an empty or inverted window rectangle.
std::optional<Region> roundedRegion(const QRect &windowRect, double radius, double devicePixelRatio);

// The shape of a frameless window of `size` with corners of `radius` (both logical pixels):
// the window's rectangle without what lies outside a quarter circle in each corner, as rows
// of whole pixels. Empty (no shape: the whole window) for a radius of 0 or an empty size; the
// radius is kept within half the shorter side.
QRegion roundedMask(const QSize &size, double radius);

}  // namespace window_corners
