#pragma once

#include <QRect>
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

}  // namespace window_corners
