// Choosing the general view: a search over directions of view.
#include "checker/figure/figure_general_view.h"

#include <algorithm>
#include <cmath>

namespace lyrd::checker {

namespace {

constexpr double kPi = 3.14159265358979323846;

double dot(const Vector3& u, const Vector3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
Vector3 cross(const Vector3& u, const Vector3& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
Vector3 scaled(const Vector3& u, double k) { return {u[0] * k, u[1] * k, u[2] * k}; }
Vector3 minus(const Vector3& u, const Vector3& v) { return {u[0] - v[0], u[1] - v[1], u[2] - v[2]}; }
double length(const Vector3& u) { return std::sqrt(dot(u, u)); }
Vector3 unit(const Vector3& u) {
  const double l = length(u);
  return l > 0 ? scaled(u, 1 / l) : Vector3{0, 0, 0};
}

// The angle between two lines through the origin, 0 to 90 degrees.
double lineAngle(const Vector3& u, const Vector3& v) {
  const double lu = length(u), lv = length(v);
  if (!(lu > 0) || !(lv > 0)) return 0;
  const double c = std::min(1.0, std::fabs(dot(u, v)) / (lu * lv));
  return std::acos(c) * 180 / kPi;
}

Vector3 acrossView(const Vector3& axis, const Vector3& view) { return minus(axis, scaled(view, dot(axis, view))); }

// How well a direction of view spreads the axes: the smallest angle between
// two projected axes, and (weighed double) the smallest angle between an
// axis and the direction of view, so that no axis shrinks to a point.
double spread(const Vector3& view, const std::array<Vector3, 3>& axes) {
  std::array<Vector3, 3> p;
  double steep = 90;
  for (std::size_t i = 0; i < 3; ++i) {
    p[i] = acrossView(axes[i], view);
    steep = std::min(steep, 90 - lineAngle(axes[i], view));
  }
  const double apart = std::min({lineAngle(p[0], p[1]), lineAngle(p[0], p[2]), lineAngle(p[1], p[2])});
  return std::min(apart, 2 * steep);
}

}  // namespace

double projectedAxisSeparation(const Rotation3& r, const Vector3& a, const Vector3& b, const Vector3& c) {
  auto onPicture = [&r](const Vector3& v) { return Vector3{dot(r[0], v), dot(r[1], v), 0}; };
  const Vector3 pa = onPicture(a), pb = onPicture(b), pc = onPicture(c);
  return std::min({lineAngle(pa, pb), lineAngle(pa, pc), lineAngle(pb, pc)});
}

Rotation3 generalViewRotation(const Vector3& a, const Vector3& b, const Vector3& c) {
  const std::array<Vector3, 3> axes = {unit(a), unit(b), unit(c)};
  // Directions spread evenly over a half sphere (a direction and its
  // opposite show the same projection), then a finer search about the best.
  constexpr int kDirections = 4000;
  const double golden = kPi * (3 - std::sqrt(5.0));
  Vector3 best{0, 0, 1};
  double bestSpread = -1;
  for (int i = 0; i < kDirections; ++i) {
    const double z = 1 - (i + 0.5) / kDirections;  // 1 .. 0: the upper half
    const double rho = std::sqrt(std::max(0.0, 1 - z * z));
    const Vector3 v{rho * std::cos(golden * i), rho * std::sin(golden * i), z};
    const double s = spread(v, axes);
    if (s > bestSpread) {
      bestSpread = s;
      best = v;
    }
  }
  for (double step = 0.02; step > 1e-4; step /= 2) {
    bool better = true;
    while (better) {
      better = false;
      for (int k = 0; k < 6; ++k) {
        Vector3 v = best;
        v[static_cast<std::size_t>(k / 2)] += k % 2 ? -step : step;
        v = unit(v);
        const double s = spread(v, axes);
        if (s > bestSpread) {
          bestSpread = s;
          best = v;
          better = true;
        }
      }
    }
  }
  // Depth along the view; c's projection up the picture (y runs downwards).
  const Vector3 depth = best;
  Vector3 up = unit(acrossView(axes[2], depth));
  if (length(up) == 0) up = unit(acrossView(axes[1], depth));
  const Vector3 down = scaled(up, -1);
  const Vector3 right = cross(down, depth);
  return {right, down, depth};
}

}  // namespace lyrd::checker
