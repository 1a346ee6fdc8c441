// The hydrogen-bond rule, the one a structure viewer applies by default:
// a hydrogen atom bonded to a donor N, O, F, S or Cl, an acceptor N, O, F,
// S, Cl, Br or I, the H...A distance below the sum of the two van der Waals
// radii, and the D-H...A angle above kMinHydrogenBondAngle.
//
// The radii are a compiled table: Bondi 1964 (J. Phys. Chem. 68, 441) for
// the donors and acceptors, Rowland & Taylor 1996 (J. Phys. Chem. 100, 7384)
// for H (1.10, where Bondi gives 1.20). They belong to the rule, not to the
// element data a user may tune: ATMDAT2.txt's van der Waals column (Bondi's
// 1.20 for H) stays what the contact classes use.
#pragma once
#include <string>

namespace lyrd::checker {

// The lowest D-H...A angle, in degrees: the bound of the validation programs'
// hydrogen-bond search (Spek, Acta Cryst. 2009, D65, 148), below every
// published hydrogen bond of the sample files (the lowest is 119.1).
inline constexpr double kMinHydrogenBondAngle = 100.0;

// The rule's van der Waals radius of an element number (H and D 1.10); 0 for
// an element the rule does not name.
double hydrogenBondRadius(int element);

bool isHydrogen(int element);         // H or D (1, 104)
bool isDonorElement(int element);     // N O F S Cl
bool isAcceptorElement(int element);  // N O F S Cl Br I

// One D-H...A geometry as the rule judges it.
struct HydrogenBondGeometry {
  int donor = 0, acceptor = 0;  // element numbers
  double ha = 0;                // H...A in angstrom
  double angle = 0;             // D-H...A in degrees
};

// Whether the geometry is a hydrogen bond by the rule.
bool isHydrogenBond(const HydrogenBondGeometry& g);

// The shortest donor...acceptor distance of a hydrogen bond: below the
// shortest known, F-H-F of the hydrogendifluoride ion (2.26) and the
// symmetric O-H-O bonds (about 2.4), a contact is no hydrogen bond.
inline constexpr double kMinDonorAcceptorDistance = 2.2;

// Whether two atoms (element numbers) at `distance` can be the donor and
// acceptor of a hydrogen bond whose H is not in the model: both N, O, F, S
// or Cl, from kMinDonorAcceptorDistance to below the sum of their radii.
bool isUnplacedHydrogenBond(int element1, int element2, double distance);

// The rule in words, for the report's heading.
std::string hydrogenBondRuleText();

}  // namespace lyrd::checker
