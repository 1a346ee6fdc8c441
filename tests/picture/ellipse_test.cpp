// The ellipse primitive: where the rasterizer, the SVG and the clipping put
// an ellipse of known centre, axes and turn, near and far beyond the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>
#include <string>

#include "shared/toolkit/picture_clip.h"
#include "shared/toolkit/picture_export.h"

namespace lyrd {
namespace {

struct Ellipse {
  double cx, cy, rx, ry, angle;
  // The outline's point at parameter t.
  std::array<double, 2> at(double t) const {
    const double u = rx * std::cos(t), v = ry * std::sin(t);
    return {cx + u * std::cos(angle) - v * std::sin(angle), cy + u * std::sin(angle) + v * std::cos(angle)};
  }
  // The distance of a point from the outline, by a fine walk round it.
  double distance(double x, double y) const {
    const int n = static_cast<int>(std::clamp(8 * std::max(rx, ry), 2000.0, 2e6));
    double best = 1e300;
    for (int k = 0; k < n; ++k) {
      const auto p = at(2 * std::numbers::pi * k / n);
      best = std::min(best, std::hypot(p[0] - x, p[1] - y));
    }
    return best;
  }
};

bool painted(const RgbImage& img, int x, int y) {
  const Rgb c = img.at(x, y);
  return !(c.r == 255 && c.g == 255 && c.b == 255);
}

// Every painted pixel lies within a pixel of the outline, and every point of
// the outline inside the picture has a painted pixel within a pixel.
void expectDrawnWhereItLies(const RgbImage& img, const Ellipse& e, const std::string& what) {
  int drawn = 0, stray = 0, missing = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (painted(img, x, y)) {
        ++drawn;
        if (e.distance(x, y) > 1.0) ++stray;
      }
  for (int k = 0; k < 720; ++k) {
    const auto p = e.at(2 * std::numbers::pi * k / 720);
    if (p[0] < 1 || p[1] < 1 || p[0] > img.width - 2 || p[1] > img.height - 2) continue;
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
      for (int dx = -1; dx <= 1 && !found; ++dx)
        found = painted(img, static_cast<int>(std::lround(p[0])) + dx, static_cast<int>(std::lround(p[1])) + dy);
    if (!found) ++missing;
  }
  EXPECT_GE(drawn, 6) << what;
  EXPECT_EQ(stray, 0) << what << ": pixels off the outline";
  EXPECT_EQ(missing, 0) << what << ": outline points without a pixel";
}

TEST(EllipsePrimitive, TheRasterizerDrawsItWhereItsOutlineLies) {
  const Ellipse cases[] = {
      {100, 80, 40, 15, 30 * std::numbers::pi / 180},  // turned
      {60.4, 50.7, 25.3, 25.3, 0},                     // a circle
      {10, 10, 60, 20, -1.1},                          // cut by the picture's edges
      {100, 80, 30, 0, 0.7},                           // flat: a line through the centre
      {150, 50, 2.4, 1.2, 0.3},                        // a few pixels
  };
  for (const Ellipse& e : cases) {
    DisplayList d;
    d.ellipse(e.cx, e.cy, e.rx, e.ry, e.angle, 1);
    const RgbImage img = rasterizePicture(d, 200, 160);
    expectDrawnWhereItLies(img, e, "ellipse " + std::to_string(e.rx) + " x " + std::to_string(e.ry));
  }
}

TEST(EllipsePrimitive, AHugeEllipseDrawsOnlyItsCrossingsOfThePicture) {
  // Semi-axes of 1e11 pixels: the outline crosses the picture as a line.
  const Ellipse e{30, 1e11 + 25, 2e11, 1e11, 0};
  const EllipseInPicture shape = ellipseInPicture(e.cx, e.cy, e.rx, e.ry, e.angle, 200, 160);
  ASSERT_EQ(shape.kind, EllipseInPicture::Kind::Crossings);
  EXPECT_LE(shape.points.size(), 2u * (200 + 160));
  DisplayList d;
  d.ellipse(e.cx, e.cy, e.rx, e.ry, e.angle, 1);
  const RgbImage img = rasterizePicture(d, 200, 160);
  int drawn = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (painted(img, x, y)) {
        ++drawn;
        EXPECT_NEAR(y, 25, 1) << x;  // the top of the outline, flat over 200 pixels
      }
  EXPECT_GT(drawn, 150);

  // Holding the whole picture inside, far away, or of no finite size: nothing.
  EXPECT_EQ(ellipseInPicture(100, 80, 1e11, 5e10, 0.3, 200, 160).kind, EllipseInPicture::Kind::Nothing);
  EXPECT_EQ(ellipseInPicture(1e300, 1e300, 5, 3, 0, 200, 160).kind, EllipseInPicture::Kind::Nothing);
  EXPECT_EQ(ellipseInPicture(100, 80, 1e300, 1e300, 0, 200, 160).kind, EllipseInPicture::Kind::Nothing);
  DisplayList none;
  none.ellipse(100, 80, std::nan(""), 3, 0, 1);
  EXPECT_TRUE(none.ops().empty());
}

TEST(EllipsePrimitive, TheSvgHoldsItsCentreAxesAndTurn) {
  DisplayList d;
  d.ellipse(100, 80, 40, 15, std::numbers::pi / 6, 4);
  const std::string svg = pictureSvg(d, 200, 160);
  const std::regex element(R"re(<ellipse cx="([-0-9.e+]+)" cy="([-0-9.e+]+)" rx="([-0-9.e+]+)" ry="([-0-9.e+]+)" transform="rotate\(([-0-9.e+]+) ([-0-9.e+]+) ([-0-9.e+]+)\)" fill="none" stroke="#([0-9a-f]{6})")re");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(svg, m, element)) << svg;
  EXPECT_NEAR(std::stod(m[1]), 100, 1e-9);
  EXPECT_NEAR(std::stod(m[2]), 80, 1e-9);
  EXPECT_NEAR(std::stod(m[3]), 40, 1e-9);
  EXPECT_NEAR(std::stod(m[4]), 15, 1e-9);
  EXPECT_NEAR(std::stod(m[5]), 30, 1e-3);
  EXPECT_NEAR(std::stod(m[6]), 100, 1e-9);
  EXPECT_NEAR(std::stod(m[7]), 80, 1e-9);
  EXPECT_EQ(m[8].str(), "800000") << "palette colour 4, red";
}

}  // namespace
}  // namespace lyrd
