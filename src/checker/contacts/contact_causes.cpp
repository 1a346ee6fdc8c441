// Causes of warning contacts.
#include "checker/contacts/contact_causes.h"

#include <algorithm>

namespace lyrd::checker {

// Picks one cause for a close pair from the facts gathered about it, gives that cause its report
// name, and counts the bonds between two atoms by walking outwards through their bonded
// neighbours.
const char* causeName(ContactCause cause) {
  switch (cause) {
    case ContactCause::HydrogenBond: return "hydrogen-bond";
    case ContactCause::OneThree: return "1-3";
    case ContactCause::OneFour: return "1-4";
    case ContactCause::PartialSite: return "partial-site";
    case ContactCause::MixedSite: return "mixed-site";
    case ContactCause::HydrogenNotPlaced: return "hydrogen-not-placed";
    case ContactCause::Unexplained: break;
  }
  return "unexplained";
}

// The first test that holds decides, so a pair with bondsApart 2 on a partly occupied site comes
// out as 1-3.
ContactCause contactCause(const ContactFacts& facts) {
  if (facts.hydrogenBond) return ContactCause::HydrogenBond;
  if (facts.mixedSite) return ContactCause::MixedSite;
  if (facts.bondsApart == 2) return ContactCause::OneThree;
  if (facts.bondsApart == 3) return ContactCause::OneFour;
  if (facts.partialSite) return ContactCause::PartialSite;
  if (facts.hydrogenNotPlaced) return ContactCause::HydrogenNotPlaced;
  return ContactCause::Unexplained;
}

int bondsBetween(const std::vector<std::vector<int>>& bonds, int from, int to, int most) {
  const auto size = static_cast<int>(bonds.size());
  // An index outside the list, or the same atom twice, gives the same 0 as a pair with no path.
  if (from < 0 || to < 0 || from >= size || to >= size || from == to) return 0;
  // Breadth first, ring by ring, over the few atoms within `most` bonds.
  std::vector<int> seen{from}, ring{from};
  for (int depth = 1; depth <= most; ++depth) {
    std::vector<int> next;
    for (int n : ring)
      for (int k : bonds[static_cast<std::size_t>(n)]) {
        // Skipping atoms already met stops closed loops of bonds from being walked again.
        if (k < 0 || k >= size || std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
        if (k == to) return depth;
        seen.push_back(k);
        next.push_back(k);
      }
    ring = std::move(next);
  }
  return 0;
}

}  // namespace lyrd::checker
