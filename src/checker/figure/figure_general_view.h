// The general view of the figure: an orientation in which no two cell axes
// project onto each other, found by trying directions of view all over the
// sphere and keeping the one whose projected axes lie farthest apart.
#pragma once
#include <array>

namespace lyrd::checker {

using Vector3 = std::array<double, 3>;
// Rows: the picture's x (to the right), y (downwards) and depth directions,
// in the frame of the vectors given.
using Rotation3 = std::array<Vector3, 3>;

// The smallest angle the general view guarantees between the projections
// of two cell axes, taken as lines (0 to 90 degrees); the tests hold every
// sample cell to it.
inline constexpr double kGeneralViewMinimumDegrees = 30;

// The general view of the cell axes a, b, c: the depth direction that
// spreads their projections most (the smallest angle between two projected
// axes as large as it can be, none of them foreshortened to a point), turned
// so that c points up the picture. A proper rotation (no mirror image).
Rotation3 generalViewRotation(const Vector3& a, const Vector3& b, const Vector3& c);

// The smallest angle, in degrees from 0 to 90, between the projections of
// two of the axes onto the picture of `r` (0 when an axis projects onto a point).
double projectedAxisSeparation(const Rotation3& r, const Vector3& a, const Vector3& b, const Vector3& c);

}  // namespace lyrd::checker
