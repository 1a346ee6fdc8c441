// The cell's metric as the checker computes it, in single precision: the six
// constants, the sines and cosines of the angles, the reciprocal angle
// alpha*, the volume and the reciprocal lengths, with fractional <->
// orthogonal conversion (X along a, Y in the a-b plane, Z along c*). Every
// stage that needs the cell's geometry takes it from here, so the numbers are
// computed once, the same way everywhere.
#pragma once
#include <array>

#include "checker/structure/coordinates.h"

namespace lyrd::checker {

struct CellMetric {
  float a = 0, b = 0, c = 0;              // ångström
  float alpha = 0, beta = 0, gamma = 0;   // degrees
  float sinAlpha = 0, cosAlpha = 0, sinBeta = 0, cosBeta = 0, sinGamma = 0, cosGamma = 0;
  float cosAlphaStar = 0, sinAlphaStar = 0;  // of the reciprocal angle alpha*
  // sqrt(1 - cos²α - cos²β - cos²γ + 2 cosα cosβ cosγ), taken in double.
  float omega = 0;
  float volume = 0;  // a b c omega' (the root taken in float, as the volume check does)
  // a*, b*, c*: sin(α)/(a omega) and so on.
  std::array<float, 3> reciprocal{};
  // The constants give a real, positive volume that the checker's single
  // precision can work with; otherwise every value above is finite (0 where
  // undefined) and no stage may divide by them.
  bool usable = false;
  // False for a cell that would give a real volume but whose lengths cannot
  // be worked with in single precision (a length whose square is no finite
  // float, 1.8e19 Å or more): distances and coordinates would overflow. Such
  // a cell is not usable either.
  bool representable = true;

  // Orthogonal coordinates of a point given as a*x, b*y, c*z (ångström along
  // the edges): the form the unit-cell stage has always computed.
  Position orthogonalOfScaled(float xt, float yt, float zt) const {
    return {xt + cosGamma * yt + cosBeta * zt, sinGamma * yt - cosAlphaStar * sinBeta * zt,
            sinAlphaStar * sinBeta * zt};
  }
  Position orthogonalize(const Fractional& f) const { return orthogonalOfScaled(a * f.x, b * f.y, c * f.z); }
  // The inverse of orthogonalize (for a usable cell).
  Fractional fractionalize(const Position& p) const {
    const float zt = p.z / (sinAlphaStar * sinBeta);
    const float yt = (p.y + cosAlphaStar * sinBeta * zt) / sinGamma;
    const float xt = p.x - cosGamma * yt - cosBeta * zt;
    return {xt / a, yt / b, zt / c};
  }
};

// The metric of the six constants (ångström and degrees), computed as the
// volume check and the unit cell have always computed it.
CellMetric cellMetric(float a, float b, float c, float alpha, float beta, float gamma);

}  // namespace lyrd::checker
