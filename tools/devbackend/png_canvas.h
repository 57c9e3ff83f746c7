#pragma once

// A small RGBA canvas with a PNG writer (no filtering), so the stand-in draws its
// pictures (slide puzzles, demo avatars) without a GUI module.
#include <QByteArray>
#include <vector>

namespace devbackend {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 255;
};

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<Rgba> px;

  Canvas(int w, int h) : width(w), height(h), px(size_t(w) * size_t(h)) {}
  Rgba &at(int x, int y) { return px[size_t(y) * size_t(width) + size_t(x)]; }
  const Rgba &at(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
  // Mixes `c` over the pixel with `alpha` (0..1); outside the canvas nothing happens.
  void blend(int x, int y, const Rgba &c, double alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    Rgba &p = at(x, y);
    p.r = p.r * (1 - alpha) + c.r * alpha;
    p.g = p.g * (1 - alpha) + c.g * alpha;
    p.b = p.b * (1 - alpha) + c.b * alpha;
  }

  QByteArray png() const;
};

}  // namespace devbackend
