// The reduced cell of a lattice: the Niggli cell of its primitive lattice,
// from the six cell constants and the lattice letter of the space group
// (P, A, B, C, I, F, R; an R group in hexagonal axes is reduced from its
// primitive rhombohedral lattice). Both programs use it, the query program to
// compare cells and the checker to report it, so they give the same numbers.
#pragma once
#include <array>
#include <optional>
#include <vector>

namespace lyrd {

struct CellConstants {
  double a = 0, b = 0, c = 0;
  double alpha = 0, beta = 0, gamma = 0;  // degrees
};

struct ReducedCell {
  CellConstants cell;
  // Rows of the matrix that takes the given cell's axes to the reduced cell's
  // axes (reduced a = row 0 applied to the given a, b, c), in the given cell's
  // coordinates; fractional for centred lattices.
  std::array<std::array<double, 3>, 3> fromGiven{};
};

// The Niggli cell; none when the constants make no cell or the lattice letter
// is not one of P, A, B, C, I, F, R (H is taken as R). `epsilon` is the
// reduction's tolerance relative to the cell's size.
std::optional<ReducedCell> reducedCell(const CellConstants& given, char lattice, double epsilon = 1e-5);

// The number of rotations of the lattice (inversion aside) that keep the
// reduced cell's lengths within `lengthShare` and its angles within
// `angleDegrees`: 1 triclinic, 2 monoclinic, 4 orthorhombic, 6
// rhombohedral, 8 tetragonal, 12 hexagonal, 24 cubic; 0 when there is no
// reduced cell. Twofold axes are found by their obliquity, as gemmi's
// lattice-symmetry search finds them.
int latticeRotationCount(const CellConstants& given, char lattice, double angleDegrees, double lengthShare);

// Those rotations themselves, as matrices on the given cell's fractional
// coordinates (x' = R x); not whole numbers where a rotation of the lattice
// does not keep the given cell's centring.
using LatticeRotation = std::array<std::array<double, 3>, 3>;
std::vector<LatticeRotation> latticeRotations(const CellConstants& given, char lattice, double angleDegrees,
                                              double lengthShare);
// The Selling (Delaunay) scalars of a primitive basis a, b, c and d = -(a+b+c):
// b.c, a.c, a.b, a.d, b.d, c.d in square angstroms (gemmi's SellingVector
// order). Reduced, none is positive; the four vectors are then the shortest
// that sum to zero, and every lattice has one reduced form up to the order of
// the four vectors, except on the boundaries where a scalar is 0.
using SellingScalars = std::array<double, 6>;

// The reduced Selling scalars of the primitive lattice; none when the
// constants or the lattice letter make no cell (as for reducedCell).
std::optional<SellingScalars> reducedSelling(const CellConstants& given, char lattice);

// The cell of a, b, c of a Selling form.
CellConstants cellOfSelling(const SellingScalars& s);

// The forms of the same lattice that a reduced form of a nearby lattice may
// take: the 24 orders of the four vectors, each of them also after one or two
// reflections across the boundaries of the reduction (the step that turns one
// scalar's sign), following Andrews, Bernstein and Sauter, "Selling reduction
// versus Niggli reduction for crystallographic lattices", Acta Cryst. A75
// (2019) 115-120, and their S6 distance, "A space for lattice representation
// and clustering", Acta Cryst. A75 (2019) 593-599. Duplicates are left out.
std::vector<SellingScalars> boundaryForms(const SellingScalars& reduced);

// The Euclidean distance of two Selling vectors (square angstroms).
double sellingDistance(const SellingScalars& x, const SellingScalars& y);
// The least distance of `x` from `y` in any of the 24 orders of y's vectors.
double sellingDistanceInAnyOrder(const SellingScalars& x, const SellingScalars& y);

}  // namespace lyrd
