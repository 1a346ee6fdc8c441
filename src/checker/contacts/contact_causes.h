// The likely cause of a warning contact, from what the structure tells of
// the pair: a hydrogen bond, atoms two or three bonds apart in the bonded
// network (polyhedron edges, ring para atoms), a partly occupied or
// disordered site, co-sited atoms of a mixed site, the donor and acceptor of
// a hydrogen bond whose H the atom list does not place; else unexplained.
#pragma once
#include <cstdint>
#include <vector>

namespace lyrd::checker {

enum class ContactCause : std::uint8_t {
  HydrogenBond,
  OneThree,
  OneFour,
  PartialSite,
  MixedSite,
  HydrogenNotPlaced,
  Unexplained
};

// The name scripts read: hydrogen-bond, 1-3, 1-4, partial-site, mixed-site,
// hydrogen-not-placed, unexplained.
const char* causeName(ContactCause cause);

// Two sites closer than this, of different elements, share one place: a
// mixed site written as two atoms (no real bond is this short).
inline constexpr double kMixedSiteDistance = 0.5;

struct ContactFacts {
  bool hydrogenBond = false;  // the pair is H...A or D...A of a hydrogen bond
  int bondsApart = 0;         // the fewest bonds between the two (0: more than three or none)
  bool partialSite = false;   // either site occupied below 1 or in a disorder group
  bool mixedSite = false;     // different elements closer than kMixedSiteDistance
  // A donor and an acceptor at hydrogen-bond distance (isUnplacedHydrogenBond)
  // in a structure whose formula holds hydrogen its atom list does not place.
  bool hydrogenNotPlaced = false;
};

// The first cause that applies, in the order hydrogen bond, mixed site, 1-3,
// 1-4, partial site, hydrogen not placed.
ContactCause contactCause(const ContactFacts& facts);

// The fewest bonds between `from` and `to` along `bonds` (bonds[n] the
// atoms bonded to n), up to `most`; 0 when they are further apart.
int bondsBetween(const std::vector<std::vector<int>>& bonds, int from, int to, int most);

}  // namespace lyrd::checker
