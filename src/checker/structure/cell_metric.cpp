/*
 * Derives the trigonometric terms, volume and reciprocal lengths of a unit cell from its six
 * constants, with angles in degrees. Impossible constants raise no error: they give usable = false
 * and volume 0, and the function returns before omega and the reciprocal lengths are computed, so
 * callers must test usable first.
 */
#include "checker/structure/cell_metric.h"

#include <cmath>

#include "shared/conventions/pi.h"

namespace lyrd::checker {

CellMetric cellMetric(float a, float b, float c, float alpha, float beta, float gamma) {
  CellMetric m;
  m.a = a;
  m.b = b;
  m.c = c;
  m.alpha = alpha;
  m.beta = beta;
  m.gamma = gamma;
  float al = alpha * degToRad, be = beta * degToRad, ga = gamma * degToRad;
  m.sinAlpha = std::sin(al);
  m.cosAlpha = std::cos(al);
  m.sinBeta = std::sin(be);
  m.cosBeta = std::cos(be);
  m.sinGamma = std::sin(ga);
  m.cosGamma = std::cos(ga);
  float sbsg = m.sinGamma * m.sinBeta;
  // This is the squared volume of a cell with unit edges: about 1 for three right angles, 0.75
  // when gamma is 120. Zero or less means the angles cannot close a cell.
  float root = 1 - m.cosAlpha * m.cosAlpha - m.cosBeta * m.cosBeta - m.cosGamma * m.cosGamma +
               2 * m.cosAlpha * m.cosBeta * m.cosGamma;
  bool lengths = a > 0 && b > 0 && c > 0;
  bool angles = alpha > 0 && beta > 0 && gamma > 0 && sbsg != 0 && root > 0;
  if (sbsg != 0) {
    m.cosAlphaStar = (m.cosBeta * m.cosGamma - m.cosAlpha) / sbsg;
    float s = 1 - m.cosAlphaStar * m.cosAlphaStar;
    m.sinAlphaStar = s > 0 ? std::sqrt(s) : 0;
  }
  m.usable = lengths && angles && std::isfinite(m.cosAlphaStar) && m.sinAlphaStar > 0;
  m.volume = m.usable ? a * b * c * std::sqrt(root) : 0;
  if (!std::isfinite(m.volume) || m.volume <= 0) {
    m.volume = 0;
    m.usable = false;
  }
  // A finite volume is not enough: with a = 1e20 and b = c = 1 the volume fits a float, but a * a
  // does not.
  if (m.usable && !(std::isfinite(a * a) && std::isfinite(b * b) && std::isfinite(c * c))) {
    m.volume = 0;
    m.usable = false;
    m.representable = false;
  }
  if (!m.usable) {
    m.cosAlphaStar = 0;
    m.sinAlphaStar = 0;
    return m;
  }
  const double ca = m.cosAlpha, cb = m.cosBeta, cg = m.cosGamma;
  m.omega = static_cast<float>(std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg));
  m.reciprocal = {m.sinAlpha / (a * m.omega), m.sinBeta / (b * m.omega), m.sinGamma / (c * m.omega)};
  return m;
}

}  // namespace lyrd::checker
