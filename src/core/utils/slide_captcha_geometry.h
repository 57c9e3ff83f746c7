#pragma once

// How a slide-captcha picture is drawn in its box and how a knob offset maps back to the
// picture's own pixels. The box is W × 180 logical pixels; the picture is fitted inside it,
// keeping its proportions, and centred.
struct SlideCaptchaGeometry {
  static constexpr double kBoxHeight = 180;

  double scale = 1;    // logical pixels per picture pixel
  double offsetX = 0;  // box left edge to drawn picture left edge
  double offsetY = 0;  // box top edge to drawn picture top edge

  // `boxWidth` is W; `pictureWidth`/`pictureHeight` the picture's own size (0 or less when
  // unknown: W and 180 stand in).
  static SlideCaptchaGeometry resolve(double boxWidth, double pictureWidth, double pictureHeight);

  // A knob offset in logical pixels as picture pixels, rounded half away from zero.
  int toOriginalDragX(double knobOffset) const;
};
