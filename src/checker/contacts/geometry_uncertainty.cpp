// Distances and angles from the metric tensor, with the first derivatives of
// each with respect to the coordinates and the cell constants.
#include "checker/contacts/geometry_uncertainty.h"

#include <cmath>
#include <map>

#include "shared/conventions/number_text.h"

namespace lyrd::checker {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

Vec3d times(const Mat3d& m, const Vec3d& v) {
  Vec3d r{};
  for (std::size_t i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}
Vec3d transposedTimes(const Mat3d& m, const Vec3d& v) {
  Vec3d r{};
  for (std::size_t i = 0; i < 3; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
  return r;
}
double dot(const Vec3d& a, const Vec3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double form(const Mat3d& g, const Vec3d& u, const Vec3d& v) { return dot(u, times(g, v)); }
Vec3d minus(const Vec3d& a, const Vec3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// dG/dp for the six cell constants (angles per radian).
std::array<Mat3d, 6> metricDerivatives(const CellParameters& cell) {
  const double a = cell.value[0], b = cell.value[1], c = cell.value[2];
  const double al = cell.value[3] * kDegree, be = cell.value[4] * kDegree, ga = cell.value[5] * kDegree;
  std::array<Mat3d, 6> d{};
  d[0][0][0] = 2 * a;
  d[0][0][1] = d[0][1][0] = b * std::cos(ga);
  d[0][0][2] = d[0][2][0] = c * std::cos(be);
  d[1][1][1] = 2 * b;
  d[1][0][1] = d[1][1][0] = a * std::cos(ga);
  d[1][1][2] = d[1][2][1] = c * std::cos(al);
  d[2][2][2] = 2 * c;
  d[2][0][2] = d[2][2][0] = a * std::cos(be);
  d[2][1][2] = d[2][2][1] = b * std::cos(al);
  d[3][1][2] = d[3][2][1] = -b * c * std::sin(al);
  d[4][0][2] = d[4][2][0] = -a * c * std::sin(be);
  d[5][0][1] = d[5][1][0] = -a * b * std::sin(ga);
  return d;
}

// The cell constants' uncertainties, the angles' per radian.
double cellSu(const CellParameters& cell, std::size_t p) { return p < 3 ? cell.su[p] : cell.su[p] * kDegree; }

// Sum of (df/dp sigma(p))^2 over the coordinates: the gradient of each image
// taken back through its rotation to its asymmetric-unit atom, so that two
// images of one atom add their derivatives before squaring.
double coordinateVariance(const std::vector<Vec3d>& coordinateSu, const std::vector<std::pair<const SiteImage*, Vec3d>>& parts) {
  std::map<int, Vec3d> byParameter;
  for (const auto& [site, gradient] : parts) {
    const Vec3d g = transposedTimes(site->rotation, gradient);
    Vec3d& sum = byParameter[site->parameter];
    for (std::size_t k = 0; k < 3; ++k) sum[k] += g[k];
  }
  double variance = 0;
  for (const auto& [p, g] : byParameter) {
    if (p < 0 || static_cast<std::size_t>(p) >= coordinateSu.size()) continue;
    const Vec3d& s = coordinateSu[static_cast<std::size_t>(p)];
    for (std::size_t k = 0; k < 3; ++k) variance += g[k] * g[k] * s[k] * s[k];
  }
  return variance;
}

}  // namespace

Mat3d metricTensor(const CellParameters& cell) {
  const double a = cell.value[0], b = cell.value[1], c = cell.value[2];
  const double al = cell.value[3] * kDegree, be = cell.value[4] * kDegree, ga = cell.value[5] * kDegree;
  return {{{a * a, a * b * std::cos(ga), a * c * std::cos(be)},
           {a * b * std::cos(ga), b * b, b * c * std::cos(al)},
           {a * c * std::cos(be), b * c * std::cos(al), c * c}}};
}

ValueWithSu distanceWithSu(const CellParameters& cell, const std::vector<Vec3d>& coordinateSu, const SiteImage& a,
                           const SiteImage& b) {
  const Mat3d g = metricTensor(cell);
  const Vec3d dx = minus(b.fract, a.fract);
  const double d = std::sqrt(form(g, dx, dx));
  ValueWithSu out{d, 0};
  if (!(d > 0)) return out;
  // d(d)/d(fb) = G dx / d, d(d)/d(fa) = -G dx / d.
  Vec3d gb = times(g, dx);
  for (double& v : gb) v /= d;
  const Vec3d ga = {-gb[0], -gb[1], -gb[2]};
  double variance = coordinateVariance(coordinateSu, {{&a, ga}, {&b, gb}});
  // d(d)/dp = dx' (dG/dp) dx / 2d.
  const auto dg = metricDerivatives(cell);
  for (std::size_t p = 0; p < 6; ++p) {
    const double derivative = form(dg[p], dx, dx) / (2 * d);
    variance += derivative * derivative * cellSu(cell, p) * cellSu(cell, p);
  }
  out.su = std::sqrt(variance);
  return out;
}

ValueWithSu angleWithSu(const CellParameters& cell, const std::vector<Vec3d>& coordinateSu, const SiteImage& a,
                        const SiteImage& centre, const SiteImage& c) {
  const Mat3d g = metricTensor(cell);
  const Vec3d u = minus(a.fract, centre.fract), v = minus(c.fract, centre.fract);
  const double p = form(g, u, v), q = form(g, u, u), r = form(g, v, v);
  ValueWithSu out;
  if (!(q > 0) || !(r > 0)) return out;
  const double root = std::sqrt(q * r);
  const double cosine = std::fmax(-1.0, std::fmin(1.0, p / root));
  out.value = std::acos(cosine) / kDegree;
  const double sine = std::sqrt(1 - cosine * cosine);
  if (sine < 1e-9) return out;
  // cos = p / sqrt(q r): d(cos)/du = G v / sqrt(q r) - cos G u / q, and
  // likewise for v; the centre moves both vectors. d(angle) = -d(cos) / sin.
  const Vec3d gu = times(g, u), gv = times(g, v);
  Vec3d du{}, dv{}, dc{};
  for (std::size_t k = 0; k < 3; ++k) {
    du[k] = -(gv[k] / root - cosine * gu[k] / q) / sine;
    dv[k] = -(gu[k] / root - cosine * gv[k] / r) / sine;
    dc[k] = -(du[k] + dv[k]);
  }
  double variance = coordinateVariance(coordinateSu, {{&a, du}, {&centre, dc}, {&c, dv}});
  const auto dg = metricDerivatives(cell);
  for (std::size_t k = 0; k < 6; ++k) {
    const double dcos = form(dg[k], u, v) / root - cosine / 2 * (form(dg[k], u, u) / q + form(dg[k], v, v) / r);
    const double derivative = -dcos / sine;
    variance += derivative * derivative * cellSu(cell, k) * cellSu(cell, k);
  }
  out.value = std::acos(cosine) / kDegree;
  out.su = std::sqrt(variance) / kDegree;
  return out;
}

std::string valueSuText(double value, double su, int decimals) {
  if (!(su > 1e-15) || !std::isfinite(su)) return fixedDecimalsText(value, decimals);
  // The decimals that put the uncertainty's leading digit last, one more when
  // that digit would be 1 (the digits then run 10 to 19). The digits round
  // half away from zero, as the crystallographic tables do.
  int precision = -static_cast<int>(std::round(std::log10(su)));
  if (precision > -1) {
    double digits = su * std::pow(10.0, precision);
    if (std::floor(digits * 10 + 0.5) / 10 < 2) {
      digits *= 10;
      ++precision;
    }
    return fixedDecimalsText(value, precision) + "(" + wholeNumberText(static_cast<long long>(std::floor(digits + 0.5))) + ")";
  }
  const double unit = std::pow(10.0, -(precision + 1));
  return fixedDecimalsText(std::floor(value / unit + 0.5) * unit, 0) + "(" +
         wholeNumberText(static_cast<long long>(std::floor(su / unit + 0.5) * unit)) + ")";
}

}  // namespace lyrd::checker
