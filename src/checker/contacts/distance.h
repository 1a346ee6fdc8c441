// Distances and bond checks: every atom's neighbours sorted by distance, the
// representative images of the input atoms, the contact codes of every
// neighbour pair, the contacts two bonds apart, and the short-bond and
// warning lists of the input atoms.
//
// Contact codes (Neighbour::code): 'B' bond, 'C' cation-anion bond, 'M'
// metal-metal bond, 'V' van der Waals contact, 'W' warning contact, 'E' short
// bond, 'D' short pair of sites that share one place, 'S' two atoms bonded
// to a common atom; 0 for none.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>

#include "checker/check_run.h"

namespace lyrd::checker {

// The whole distance stage of a run, after the unit cell and its
// surroundings: DistCalc, RepAtm, NatATM, then the classification, the
// second-neighbour check and the two contact lists.
void Distance(CheckRun& run);

// Every atom's row of neighbours within dmax, nearest first (equal distances
// by atom number), at most kMaxNeighbours; codes emptied.
void DistCalc(CheckRun& run);

// DistCalc measures each pair of atoms once for both rows, holding the pairs
// found, unless that means measuring more than this many pairs (a dense cell
// with thousands of neighbours an atom): then it finds the rows atom by atom,
// holding one row at a time. Either way gives the same rows.
inline constexpr double kMaxHeldPairs = 4e6;
void DistCalc(CheckRun& run, double maxHeldPairs);

// Picks for every input atom its representative image among the unit-cell
// atoms (repFlag "R"), and points every atom's repAtom at the representative
// of its input atom.
void RepAtm(CheckRun& run);

// Sets the contact code, DMin and DVW of every neighbour pair.
void DistCheck(CheckRun& run);

// Turns into 'S' the codes of atoms bonded to a common atom that are closer
// than their van der Waals sum (bonds 'B' and 'C' stay).
void DistCheck2(CheckRun& run);

// The pair type "k1-k2" of two bonding classes 0..4. A class outside 0..4
// gives "4-4", a pair that is not classified.
void BondCases(int kn1, int kn2, std::string& BTP);

// What the building of the two contact lists remembers: the entries held
// (pair of input atoms and distance) and whether a full list was reported.
struct ContactIndex {
  std::unordered_set<std::uint64_t> shortSeen, warnSeen;
  bool shortFull = false, warnFull = false;
};

// Add the pair of atoms IA, IB (atom numbers) with distance DST and its limit
// to the short-bond and the warning list of the model. A pair of input atoms
// is kept once per distinct distance, whichever images met and in either
// order; a full list (kMaxContacts entries) takes no more and says so once,
// in List2 and the error list.
void ShortBond(CheckRun& run, ContactIndex& index, int IA, int IB, float DST, float DMin);
void WarnCntct(CheckRun& run, ContactIndex& index, int IA, int IB, float DST, float DMin);

// The messages of a full contact list.
inline constexpr const char* kShortBondsFull = "Too many Short Bonds: the list stops at 2000";
inline constexpr const char* kWarnContactsFull = "Too many Warning Contacts: the list stops at 2000";

// The rows as DistCalc defines them, by comparing every pair and inserting
// into sorted rows; the reference that the grid search of DistCalc matches
// row for row, and the way taken when a coordinate is not a finite number.
void DistCalcAllPairs(CheckRun& run);

}  // namespace lyrd::checker
