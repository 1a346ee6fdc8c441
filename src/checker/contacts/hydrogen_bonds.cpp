// The hydrogen-bond rule and its radii.
#include "checker/contacts/hydrogen_bonds.h"

#include <array>
#include <utility>

#include "shared/conventions/number_text.h"

namespace lyrd::checker {

namespace {

// Element number and radius in angstrom.
constexpr std::array<std::pair<int, double>, 10> kRadii = {{
    {1, 1.10},    // H, Rowland & Taylor
    {104, 1.10},  // D, as H
    {7, 1.55},    // N
    {8, 1.52},    // O
    {9, 1.47},    // F
    {16, 1.80},   // S
    {17, 1.75},   // Cl
    {35, 1.85},   // Br
    {53, 1.98},   // I
    {0, 0},
}};

}  // namespace

double hydrogenBondRadius(int element) {
  for (const auto& [z, r] : kRadii)
    if (z == element && z != 0) return r;
  // An element outside the table would add nothing to a radius sum, so the two bond tests below
  // check the element class first. Each element they let through has a row in the table.
  return 0;
}

bool isHydrogen(int element) { return element == 1 || element == 104; }

bool isDonorElement(int element) {
  return element == 7 || element == 8 || element == 9 || element == 16 || element == 17;
}

bool isAcceptorElement(int element) { return isDonorElement(element) || element == 35 || element == 53; }

bool isHydrogenBond(const HydrogenBondGeometry& g) {
  if (!isDonorElement(g.donor) || !isAcceptorElement(g.acceptor)) return false;
  // The H radius is used for D as well. With an O acceptor the limit is 1.10 + 1.52 = 2.62
  // angstrom; a contact at the limit, or an angle of exactly 100 degrees, is refused.
  return g.ha < hydrogenBondRadius(1) + hydrogenBondRadius(g.acceptor) && g.angle > kMinHydrogenBondAngle;
}

bool isUnplacedHydrogenBond(int element1, int element2, double distance) {
  if (!isDonorElement(element1) || !isDonorElement(element2)) return false;
  return distance >= kMinDonorAcceptorDistance &&
         distance < hydrogenBondRadius(element1) + hydrogenBondRadius(element2);
}

std::string hydrogenBondRuleText() {
  return "H bonded to N, O, F, S or Cl; A one of N, O, F, S, Cl, Br, I; H...A below the sum of the van der Waals "
         "radii (Bondi 1964, H 1.10 Rowland & Taylor 1996); D-H...A above " +
         wholeNumberText(static_cast<long long>(kMinHydrogenBondAngle)) + " degrees";
}

}  // namespace lyrd::checker
