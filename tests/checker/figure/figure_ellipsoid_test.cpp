// Atoms drawn as their 50 % ellipsoids: the Ellipsoids 50% check box draws
// P1 of the small structure, given a U of known axes, as the outline of its
// projection and its principal sections, turned with the figure, in the
// display list, the PNG and the SVG; atoms without parameters stay circles.
#include <numbers>
#include <regex>

#include "checker/figure/ellipsoid_drawing.h"
#include "figure_fixture.h"

namespace lyrd::figuretest {
namespace {

// U of P1: principal values 0.09, 0.04 and 0.01 Å², the first two along
// the diagonals of x and y (away from P1's bonds, which run along x and y and
// would cover the sections seen edge on), the third along z.
constexpr double kU[3] = {0.09, 0.04, 0.01};
constexpr double kTilt = 45;  // degrees from x of the first axis
const SymMat3 kUCart = {(kU[0] + kU[1]) / 2, (kU[0] + kU[1]) / 2, kU[2], (kU[0] - kU[1]) / 2, 0, 0};

// A curve of the picture: points at parameter t in [0, 2 pi).
struct Curve {
  double cx, cy;
  std::array<double, 2> p, q;  // conjugate semi-diameters
  std::array<double, 2> at(double t) const {
    return {cx + p[0] * std::cos(t) + q[0] * std::sin(t), cy + p[1] * std::cos(t) + q[1] * std::sin(t)};
  }
  double distance(double x, double y) const {
    double best = 1e300;
    for (int k = 0; k < 4000; ++k) {
      const auto a = at(2 * std::numbers::pi * k / 4000);
      best = std::min(best, std::hypot(a[0] - x, a[1] - y));
    }
    return best;
  }
};

// The outline and sections of P1 at (240, 200), pixPerA pixels an ångström,
// after a turn of `degrees` about the picture's z axis.
std::vector<Curve> expectedCurves(double pixPerA, double degrees) {
  const double k = kHalfProbabilityScale * pixPerA, t = (degrees + kTilt) * std::numbers::pi / 180;
  const std::array<double, 2> ex = {std::cos(t), std::sin(t)}, ey = {-std::sin(t), std::cos(t)};
  const double a = k * std::sqrt(kU[0]), b = k * std::sqrt(kU[1]);
  const std::array<double, 2> p = {a * ex[0], a * ex[1]}, q = {b * ey[0], b * ey[1]};
  // The outline (the x-y section too), and the x-z and y-z sections seen edge on.
  return {{240, 200, p, q}, {240, 200, p, {0, 0}}, {240, 200, q, {0, 0}}};
}

class FigureEllipsoids : public FigureTest {
 protected:
  void SetUp() override {
    FigureTest::SetUp();
    for (int n = 1; n <= m.noAtom; ++n) m.atom(n).iAsym = static_cast<int16>(n <= 3 ? n : n - 2);
    m.adpCart.assign(4, std::nullopt);
    m.adpCart[1] = kUCart;
    panel.runFinished(m, reportPath().string());
  }
  // The pixels of P1's colour (cyan) in the PNG of the picture.
  RgbImage png() {
    savePng("ellipsoid.png");
    const Control& pic = form.control("Picture1");
    return rasterizePicture(picture(), pic.decl.geometry.width / kTwipsPerPixel,
                            pic.decl.geometry.height / kTwipsPerPixel);
  }
};

bool cyan(const RgbImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
  const Rgb c = img.at(x, y);
  const Rgb want = paletteColour(3);
  return c.r == want.r && c.g == want.g && c.b == want.b;
}

void expectOnCurves(const RgbImage& img, const std::vector<Curve>& curves) {
  int drawn = 0, stray = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      if (!cyan(img, x, y)) continue;
      ++drawn;
      double best = 1e300;
      for (const Curve& c : curves) best = std::min(best, c.distance(x, y));
      if (best > 1.0) {
        ++stray;
        ADD_FAILURE() << "pixel " << x << ", " << y << " is " << best << " from the curves";
      }
    }
  EXPECT_GT(drawn, 100);
  EXPECT_EQ(stray, 0) << "pixels of P1's colour off its ellipsoid";
  for (std::size_t i = 0; i < curves.size(); ++i)
    for (int k = 0; k < 360; ++k) {
      const auto p = curves[i].at(2 * std::numbers::pi * k / 360);
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
          found = cyan(img, static_cast<int>(std::lround(p[0])) + dx, static_cast<int>(std::lround(p[1])) + dy);
      EXPECT_TRUE(found) << "curve " << i << " at " << p[0] << ", " << p[1];
    }
}

TEST_F(FigureEllipsoids, TheCheckBoxDrawsTheEllipsoidWhereItsProjectionLies) {
  choose("CRYSTAL");
  const std::size_t circlesBefore = circles().size();
  ASSERT_TRUE(form.click("Check3"));
  EXPECT_TRUE(s().ellipsoids);
  // P1 is no circle now; the O and N atoms, without parameters, still are.
  EXPECT_EQ(circles().size(), circlesBefore - 1);
  const std::vector<DrawOp> ellipses = opsOf(picture(), DrawOp::Kind::Ellipse);
  ASSERT_EQ(ellipses.size(), 4u) << "the outline and three principal sections";
  const double k = kHalfProbabilityScale * 24;  // the crystal view at scale 1: 24 pixels an ångström
  EXPECT_NEAR(ellipses[0].radius, k * 0.3, 1e-4);
  EXPECT_NEAR(ellipses[0].radius2, k * 0.2, 1e-4);
  EXPECT_NEAR(ellipses[0].x1, 240, 1e-4);
  EXPECT_NEAR(ellipses[0].y1, 200, 1e-4);

  // Larger and turned by 30 degrees about z: the PNG's pixels on the curves.
  clickWith("Command2", {"4"});
  clickWith("Command5", {"30"});
  expectOnCurves(png(), expectedCurves(96, 30));

  // The SVG: the outline first, its axes and turn.
  const Control& pic = form.control("Picture1");
  const std::string svg = pictureSvg(picture(), pic.decl.geometry.width / kTwipsPerPixel,
                                     pic.decl.geometry.height / kTwipsPerPixel);
  const std::regex element(
      R"re(<ellipse cx="([-0-9.e+]+)" cy="([-0-9.e+]+)" rx="([-0-9.e+]+)" ry="([-0-9.e+]+)" transform="rotate\(([-0-9.e+]+) )re");
  std::smatch e;
  ASSERT_TRUE(std::regex_search(svg, e, element));
  EXPECT_NEAR(std::stod(e[1]), 240, 0.01);
  EXPECT_NEAR(std::stod(e[2]), 200, 0.01);
  EXPECT_NEAR(std::stod(e[3]), kHalfProbabilityScale * 96 * 0.3, 0.01);
  EXPECT_NEAR(std::stod(e[4]), kHalfProbabilityScale * 96 * 0.2, 0.01);
  EXPECT_NEAR(std::fmod(std::stod(e[5]) + 360, 180), 30 + kTilt, 0.01);

  // Unticked: circles again.
  ASSERT_TRUE(form.click("Check3"));
  EXPECT_TRUE(opsOf(picture(), DrawOp::Kind::Ellipse).empty());
}

TEST_F(FigureEllipsoids, TheTurnStartsAgainWithANewView) {
  choose("CRYSTAL");
  ASSERT_TRUE(form.click("Check3"));
  clickWith("Command5", {"90"});
  // A new view of the crystal stands where the points began: no turn.
  choose("CRYSTAL");
  const std::vector<DrawOp> ellipses = opsOf(picture(), DrawOp::Kind::Ellipse);
  ASSERT_FALSE(ellipses.empty());
  EXPECT_NEAR(std::fmod(ellipses[0].angle * 180 / std::numbers::pi + 360, 180), kTilt, 1e-6)
      << "the long axis where it began";
  EXPECT_NEAR(ellipses[0].radius, kHalfProbabilityScale * 24 * 0.3, 1e-4);
}

TEST(EllipsoidPicture, AnIsotropicAtomIsItsOutlineAloneAndAGeneralOneHasThreeSections) {
  const std::array<std::array<double, 3>, 3> none{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const auto iso = ellipsoidPicture(SymMat3{0.04, 0.04, 0.04, 0, 0, 0}, none, 10, true);
  ASSERT_EQ(iso.size(), 1u);
  EXPECT_NEAR(iso[0].rx, kHalfProbabilityScale * 2, 1e-12);
  EXPECT_NEAR(iso[0].ry, kHalfProbabilityScale * 2, 1e-12);
  // A U turned about x by 90 degrees: its y and z axes swap in the picture.
  const std::array<std::array<double, 3>, 3> aboutX{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
  const auto turned = ellipsoidPicture(SymMat3{0.09, 0.04, 0.01, 0, 0, 0}, aboutX, 10, false);
  ASSERT_EQ(turned.size(), 4u);
  EXPECT_NEAR(turned[0].rx, kHalfProbabilityScale * 10 * 0.3, 1e-9);
  EXPECT_NEAR(turned[0].ry, kHalfProbabilityScale * 10 * 0.1, 1e-9);
}

}  // namespace
}  // namespace lyrd::figuretest
