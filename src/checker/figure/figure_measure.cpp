// The distance, angle and torsion texts of the figure's measurements.
#include "checker/figure/figure_measure.h"

#include <cmath>

#include "shared/conventions/number_text.h"
#include "shared/conventions/pi.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

float squaredLength(float dx, float dy, float dz) { return dx * dx + dy * dy + dz * dz; }

float squaredDistance(const MeasuredAtom& a, const MeasuredAtom& b) {
  return squaredLength(b.x - a.x, b.y - a.y, b.z - a.z);
}

// A cell corner has an empty label and shows as its number alone, such as "(101)".
std::string name(const MeasuredAtom& a) { return a.label + "(" + wholeNumberText(a.number) + ")"; }

std::string chain(const std::vector<MeasuredAtom>& atoms) {
  std::string t;
  for (std::size_t i = 0; i < atoms.size(); ++i) t += (i ? "-" : "") + name(atoms[i]);
  return t;
}

struct Vec {
  double x, y, z;
};
// The coordinates are widened before the subtraction, so the difference is not rounded to float.
Vec minus(const MeasuredAtom& a, const MeasuredAtom& b) {
  return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
}
Vec cross(Vec u, Vec v) { return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}; }
double dot(Vec u, Vec v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

}  // namespace

// y and x are the sine and cosine of the torsion times the same positive factor, so atan2 gives
// the sign and the full range without normalising. For a = (1,0,0), b = (0,0,0), c = (0,0,1), d =
// (0,1,1), y is 1 and x is 0, which gives 90.
double torsionDegrees(const MeasuredAtom& a, const MeasuredAtom& b, const MeasuredAtom& c, const MeasuredAtom& d) {
  const Vec b1 = minus(b, a), b2 = minus(c, b), b3 = minus(d, c);
  const Vec n1 = cross(b1, b2), n2 = cross(b2, b3);
  const double len2 = std::sqrt(dot(b2, b2));
  const double y = len2 * dot(b1, n2);
  const double x = dot(n1, n2);
  if (x == 0 && y == 0) return 0;
  return std::atan2(y, x) * 180 / 3.14159265358979323846;
}

bool measurementText(const std::vector<MeasuredAtom>& p, std::string& result) {
  if (p.size() == 2) {
    const float d = std::sqrt(squaredDistance(p[0], p[1]));
    result = "Distance " + chain(p) + " = " + plainNumberText(static_cast<float>(roundDecimals(d, 3))) + " A";
    return true;
  }
  if (p.size() == 3) {
    const float t = squaredDistance(p[0], p[1]), v = squaredDistance(p[1], p[2]), r = squaredDistance(p[0], p[2]);
    // Both lengths are divisors below. The two outer atoms may coincide: r is then 0 and the angle
    // comes out as 0.
    if (t == 0 || v == 0) {
      result = " Two atoms of the angle coincide, Retry ";
      return false;
    }
    // The law of cosines at the middle atom: squared sides 1 and 1 with 2 opposite give c = 0, an
    // angle of 90 degrees.
    const float c = (t + v - r) / 2 / std::sqrt(t) / std::sqrt(v);
    float angle;
    // Near 1 or -1 the root below goes to zero, and rounding could make its argument negative.
    // Angles within about 0.81 degrees of 0 or 180 are therefore given as exactly 0 or 180.
    if (c >= 0.9999f) {
      angle = 0;
    } else if (c <= -0.9999f) {
      angle = 180;
    } else {
      // The arc cosine written with the arc tangent: c = 0.5 gives 90 - 30 = 60 degrees.
      angle = (piValue / 2 - std::atan(c / std::sqrt(1 - c * c))) * 180 / piValue;
    }
    result = "Angle " + chain(p) + " = " + plainNumberText(static_cast<float>(roundDecimals(angle, 2))) + " Deg";
    return true;
  }
  if (p.size() == 4) {
    const Vec b1 = minus(p[1], p[0]), b2 = minus(p[2], p[1]), b3 = minus(p[3], p[2]);
    const Vec n1 = cross(b1, b2), n2 = cross(b2, b3);
    // Three atoms on one line leave a plane of the torsion undefined.
    const double tiny = 1e-12;
    // Divided by the squared lengths, the squared cross product is the squared sine of the angle
    // between two bonds, so the limit means a sine of 1e-6 whatever the bond lengths. Using <=
    // also catches a bond of length zero, where both sides are 0.
    if (dot(n1, n1) <= tiny * dot(b1, b1) * dot(b2, b2) || dot(n2, n2) <= tiny * dot(b2, b2) * dot(b3, b3) ||
        dot(b2, b2) == 0) {
      result = " Three atoms of the torsion on one line, Retry ";
      return false;
    }
    const float angle = static_cast<float>(torsionDegrees(p[0], p[1], p[2], p[3]));
    result = "Torsion " + chain(p) + " = " + plainNumberText(static_cast<float>(roundDecimals(angle, 2))) + " Deg";
    return true;
  }
  result = "Input Request Error,  Please Retry ";
  return false;
}

}  // namespace lyrd::checker
