// picture_benchmark [REPEATS]: the time of saving a figure-like picture (480 x
// 400 pixels, 1,200 atoms as circles with labels, 2,400 bonds) as PNG and as
// SVG (the PNG time includes its rasterising), at the scale of a normal view and at scales that put nearly every
// shape far outside the picture. The saves clip every shape to the picture,
// so all rows should print times of the same order.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/toolkit/picture_export.h"

namespace {

// Atoms on a spiral around the picture's origin (240, 200), `pixPerA` pixels an ångström.
lyrd::DisplayList figure(double pixPerA) {
  lyrd::DisplayList d;
  const int atoms = 1200;
  double px = 240, py = 200;
  for (int j = 0; j < atoms; ++j) {
    const double r = 0.01 * j, t = 0.37 * j;
    const double x = pixPerA * r * std::cos(t) + 240, y = pixPerA * r * std::sin(t) + 200;
    d.setFillColour(j % 16);
    d.circle(x, y, pixPerA * 0.7 / 4, j % 16);
    d.setTextPosition(x + 10, y + 5);
    d.print("C" + std::to_string(j + 1));
    d.line(x, y, px, py);
    d.line(x, y, 240, 200);
    px = x;
    py = y;
  }
  return d;
}

double millis(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::printf("%-34s %12s %12s %12s %10s\n", "pixels per angstrom (scale x 40)", "raster ms", "PNG ms", "SVG ms",
              "SVG bytes");
  for (double pixPerA : {40.0, 4e3, 4e5, 4e7, 4e12}) {
    const lyrd::DisplayList d = figure(pixPerA);
    double raster = 1e300, png = 1e300, svg = 1e300;
    std::size_t bytes = 0;
    for (int i = 0; i < repeats; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      const lyrd::RgbImage image = lyrd::rasterizePicture(d, 480, 400);
      auto tr = std::chrono::steady_clock::now();
      const std::string p = lyrd::encodePng(image);
      auto t1 = std::chrono::steady_clock::now();
      raster = std::min(raster, millis(tr - t0));
      const std::string s = lyrd::pictureSvg(d, 480, 400);
      auto t2 = std::chrono::steady_clock::now();
      png = std::min(png, millis(t1 - t0));
      svg = std::min(svg, millis(t2 - t1));
      bytes = p.empty() ? 0 : s.size();
    }
    std::printf("%-34g %12.2f %12.2f %12.2f %10zu\n", pixPerA, raster, png, svg, bytes);
  }
  return 0;
}
