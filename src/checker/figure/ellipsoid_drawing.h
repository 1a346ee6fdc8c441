// The atoms of the figure as their 50 % probability ellipsoids, as ORTEP-
// style pictures draw them: the outline of the ellipsoid's projection and its
// three principal sections (the ellipses in the planes of two principal
// axes), projected orthographically as the working points are.
#pragma once
#include <array>
#include <optional>

#include "checker/crystal_model.h"
#include "shared/toolkit/drawing.h"

namespace lyrd::checker {

// The scale of the axes at 50 % probability: the square root of the median of
// the chi-square distribution with three degrees of freedom (2.365974), so
// that the ellipsoid x U^-1 x = k^2 holds half the density.
inline constexpr double kHalfProbabilityScale = 1.5381722;

// The Cartesian U of atom a of the list: its input atom's U turned by the
// operation that made the image (R U R^T, R = A M A^-1); none where the run
// gave no parameters for it.
std::optional<SymMat3> imageU(const CrystalModel& m, int a);

// An ellipse in the picture: semi-axes rx along `angle` (radians from the x
// axis towards y) and ry across it.
struct PictureEllipse {
  double rx = 0, ry = 0, angle = 0;
};

// The ellipse of a 2 x 2 symmetric matrix S (sxx, syy, sxy): the points p
// with p S^-1 p = 1, the semi-axes the roots of S's eigenvalues.
PictureEllipse ellipseOfMatrix(double sxx, double syy, double sxy);

// The projected outline and the three principal sections of the ellipsoid
// of U (Cartesian, Å²) seen through `turn` (orthogonal axes to picture x, y
// and depth) at pixPerA pixels per ångström; the outline first. An isotropic
// U gives its outline alone.
std::vector<PictureEllipse> ellipsoidPicture(const SymMat3& u, const std::array<std::array<double, 3>, 3>& turn,
                                              double pixPerA, bool isotropic);

}  // namespace lyrd::checker
