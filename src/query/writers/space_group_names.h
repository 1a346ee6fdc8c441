// The Hall symbol and the full Hermann-Mauguin symbol with its setting of
// every key of SPGR.txt (a normalised symbol with its setting word), for the
// CIF items that readers take the group from when they do not read the
// operator list. Generated with SPGR.txt by tools/make_spgr.py.
#pragma once
#include <string_view>

namespace lyrd::query {

struct SpaceGroupNames {
  std::string_view key;             // "Fd-3m C"
  std::string_view hall;            // "-F 4vw 2vw 3"
  std::string_view hermannMauguin;  // "F d -3 m :2"
};

// The names of the key `symbol` (blanks at both ends ignored); null when
// SPGR.txt has no such key.
const SpaceGroupNames* spaceGroupNames(std::string_view symbol);

}  // namespace lyrd::query
