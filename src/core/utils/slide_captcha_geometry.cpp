#include "core/utils/slide_captcha_geometry.h"

#include <algorithm>
#include <cmath>

SlideCaptchaGeometry SlideCaptchaGeometry::resolve(double boxWidth, double pictureWidth, double pictureHeight) {
  const double w = pictureWidth > 0 ? pictureWidth : boxWidth;
  const double h = pictureHeight > 0 ? pictureHeight : kBoxHeight;
  const double r = boxWidth > 0 ? boxWidth : w;
  const double s = std::min(r / w, kBoxHeight / h);
  SlideCaptchaGeometry g;
  // NaN compares false, so it falls back to 1 as well.
  g.scale = s > 0 ? s : 1;
  g.offsetX = (r - w * s) / 2;
  g.offsetY = (kBoxHeight - h * s) / 2;
  return g;
}

int SlideCaptchaGeometry::toOriginalDragX(double knobOffset) const {
  const double v = std::round(knobOffset / scale);  // std::round rounds halves away from zero
  if (!std::isfinite(v)) return 0;
  return int(std::clamp(v, -2147483648.0, 2147483647.0));
}
