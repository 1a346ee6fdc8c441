// Bond lengths and angles with their standard uncertainties, propagated from
// the uncertainties of the fractional coordinates and of the cell constants
// with a diagonal covariance (every parameter independent), as validation
// programs do when the refinement's full matrix is not at hand:
//
//   sigma^2(f) = sum over parameters p of (df/dp)^2 sigma^2(p)
//
// (the first-order propagation of Cruickshank's review of errors in bond
// lengths and angles, Acta Cryst. 1960, 13, 774, written with the metric
// tensor G: d^2 = dx' G dx). The parameters are the coordinates of the
// asymmetric-unit atoms, so two images of one atom share theirs, and the six
// cell constants.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace lyrd::checker {

using Vec3d = std::array<double, 3>;
using Mat3d = std::array<Vec3d, 3>;

// a, b, c in angstrom, alpha, beta, gamma in degrees, and their uncertainties.
struct CellParameters {
  std::array<double, 6> value{};
  std::array<double, 6> su{};
};

// One end of a distance or angle: the image's fractional coordinates, the
// asymmetric-unit atom they are built from (an index into the table of
// coordinate uncertainties) and the rotation that built them.
struct SiteImage {
  Vec3d fract{};
  int parameter = 0;
  Mat3d rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

struct ValueWithSu {
  double value = 0;
  double su = 0;
};

// The metric tensor of the cell.
Mat3d metricTensor(const CellParameters& cell);

// The distance between two images, in angstrom. `coordinateSu[p]` holds the
// uncertainties of x, y, z of parameter p.
ValueWithSu distanceWithSu(const CellParameters& cell, const std::vector<Vec3d>& coordinateSu, const SiteImage& a,
                           const SiteImage& b);

// The angle a-centre-c in degrees. At 0 or 180 degrees its first derivatives
// vanish with sin(angle), and the uncertainty is left 0.
ValueWithSu angleWithSu(const CellParameters& cell, const std::vector<Vec3d>& coordinateSu, const SiteImage& a,
                        const SiteImage& centre, const SiteImage& c);

// A value with its uncertainty as crystallographers write it: the
// uncertainty in units of the last decimal, two digits when they would begin
// with 1, else one ("1.426(3)", "88.08(15)"); without an uncertainty the
// value with `decimals` decimals.
std::string valueSuText(double value, double su, int decimals);

}  // namespace lyrd::checker
