// Three-vectors of single-precision coordinates: Fractional (in units of the
// cell edges) and Position (orthogonal, in ångström), distinct types so that
// one is never passed for the other. Each reads as x, y, z or by index 0..2.
// The arithmetic is the plain component-wise one in float, in the order
// written, so code that moves to these types computes the same bits.
#pragma once
#include <cmath>
#include <cstddef>

namespace lyrd::checker {

template <typename Kind>
struct Vec3 {
  float x = 0, y = 0, z = 0;

  float& operator[](std::size_t i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](std::size_t i) const { return i == 0 ? x : (i == 1 ? y : z); }
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float f) const { return {x * f, y * f, z * f}; }
  bool operator==(const Vec3&) const = default;
};

struct FractionalKind;
struct PositionKind;
using Fractional = Vec3<FractionalKind>;
using Position = Vec3<PositionKind>;

template <typename Kind>
float dot(const Vec3<Kind>& a, const Vec3<Kind>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The length of an orthogonal vector, as the distance stages take it.
inline float length(const Position& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

}  // namespace lyrd::checker
