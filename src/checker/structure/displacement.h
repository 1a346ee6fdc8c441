// Atomic displacement parameters: the forms a file gives them in, their
// conversion to one Cartesian U, its eigenvalues and axes, and the checks a
// crystallographer makes of them (Ueq against the file's own value, positive
// definiteness, elongation, Ueq against the bonded neighbours, Hirshfeld's
// rigid-bond test). Pure computation over small values, in double precision;
// the stage that reads the model and writes the report is
// displacement_check.h.
//
// Cartesian axes are the checker's orthogonal axes (X along a, Y in the a-b
// plane, Z along c*), so that an atom's U and its orthogonal coordinates are
// in the same frame and the figure can project both alike.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/cell/reduced_cell.h"

namespace lyrd::checker {

// The forms of the six anisotropic parameters, each with the CIF's order
// 11, 22, 33, 12, 13, 23:
//   U     U^ij in Å², the exponent -2 pi^2 sum h_i h_j a*_i a*_j U^ij;
//   B     B^ij = 8 pi^2 U^ij;
//   Beta  beta^ij = 2 pi^2 a*_i a*_j U^ij, the exponent -sum h_i h_j beta^ij
//         with the cross terms twice (2 beta12 hk);
//   BetaHalf as Beta, but the cross terms written once (beta12 hk), so that
//         the off-diagonal values are twice those of Beta.
enum class AnisoForm : std::uint8_t { None, U, B, Beta, BetaHalf };
// An isotropic value or the file's equivalent of the anisotropic ones.
enum class IsoForm : std::uint8_t { None, U, B };

// What a reader found for one input atom.
struct DisplacementInput {
  AnisoForm aniso = AnisoForm::None;
  std::array<double, 6> ij{};
  IsoForm iso = IsoForm::None;
  double isoValue = 0;
  int isoDecimals = -1;  // digits after the point in the file's text (-1: not known)
};

// A symmetric 3x3 matrix as its six values 11, 22, 33, 12, 13, 23.
using SymMat3 = std::array<double, 6>;
using Mat3 = std::array<std::array<double, 3>, 3>;
using Vector3d = std::array<double, 3>;

// The orthogonalisation matrix A of the checker's axes (orthogonal = A times
// fractional), and its inverse.
Mat3 orthogonalisation(const CellConstants& cell);
Mat3 inverse(const Mat3& m);
Mat3 product(const Mat3& a, const Mat3& b);

// The Cartesian U of an input, none when it gives neither anisotropic nor
// isotropic parameters or the cell gives no real volume. Anisotropic
// parameters are taken to U* (dimensionless: U*^ij = a*_i a*_j U^ij,
// U* = beta / (2 pi^2)) and then U_cart = A U* A^T, as Grosse-Kunstleve &
// Adams, J. Appl. Cryst. 35 (2002) 477-480, eqs. 3 and 4, and Trueblood et
// al., Acta Cryst. A52 (1996) 770-781, give it; an isotropic U (or B / 8 pi^2)
// is U times the unit matrix.
std::optional<SymMat3> cartesianU(const DisplacementInput& in, const CellConstants& cell);

// R U R^T: the U of a symmetry image whose Cartesian rotation is R.
SymMat3 rotated(const SymMat3& u, const Mat3& r);
// The Cartesian rotation A M A^-1 of a fractional rotation M.
Mat3 cartesianRotation(const Mat3& fractional, const Mat3& a, const Mat3& aInverse);

// Ueq: one third of the trace of the Cartesian U.
double equivalentU(const SymMat3& u);

// Eigenvalues in ascending order, with unit eigenvectors (axes[k] belongs to
// values[k]), by cyclic Jacobi rotations to full double precision.
struct Eigen {
  Vector3d values{};
  std::array<Vector3d, 3> axes{};
};
Eigen eigenOf(const SymMat3& u);

// n U n / n n: the mean-square displacement along a direction.
double alongDirection(const SymMat3& u, const Vector3d& n);

// Hirshfeld's rigid-bond difference of a bond from A to B (Cartesian
// positions): |z_AB - z_BA|, the mean-square displacements of the two atoms
// along the bond (Hirshfeld, Acta Cryst. A32 (1976) 239-244).
double rigidBondDelta(const Vector3d& a, const SymMat3& uA, const Vector3d& b, const SymMat3& uB);

// The bound of the rigid-bond test for two element numbers: 0.001 Å² for
// bonds between atoms of the first two rows (Hirshfeld 1976 found the
// differences of careful refinements below 0.001 Å² for pairs of atoms at
// least as heavy as carbon), twice that when the heavier atom is of the third
// row, five times beyond it: the amplitudes of heavier atoms and their errors
// are larger, and a bond to a heavy atom takes absorption errors first.
double rigidBondLimit(int elementA, int elementB);

// The findings of one atom, in the order the report lists them.
enum class AdpFinding : std::uint8_t {
  UeqDiffers,           // Ueq against the file's own value, beyond its last digit
  NotPositiveDefinite,  // an eigenvalue <= 0
  Elongated,            // largest / smallest eigenvalue above kElongationLimit
  UeqHigh,              // Ueq above kNeighbourHigh times the mean of its non-H bonded neighbours
  UeqLow,               // Ueq below kNeighbourLow times that mean
};
// The finding as the JSON and the report name it.
const char* findingName(AdpFinding f);

inline constexpr double kElongationLimit = 4.0;  // max/min eigenvalue, as validation practice reports it
inline constexpr double kNeighbourHigh = 2.5;    // Ueq over the mean Ueq of the bonded non-H neighbours
inline constexpr double kNeighbourLow = 0.4;

// Whether Ueq differs from the file's value beyond the file's last digit:
// by more than one unit of it (the file's value and the parameters are both
// rounded, so a difference of one unit is the rounding's). The value is in
// the file's form (B compared as 8 pi^2 Ueq).
bool ueqDiffers(double ueq, const DisplacementInput& in);

// The largest over the smallest eigenvalue; 0 when the smallest is not positive.
double elongation(const Vector3d& ascending);

}  // namespace lyrd::checker
