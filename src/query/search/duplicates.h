// Entries that are probably the same structure: reduced cells that agree
// within the cell tolerance (as a cell question compares them) and formulas
// of the same elements. The entries are sorted on their elements and the
// shortest vector of their lattice (the Niggli a, which no setting changes
// and which moves little when the cell moves little), and each is compared
// only with the entries after it whose shortest vector lies within a window
// wide enough for the tolerance: about n log n for a database whose entries
// are mostly different, not n squared.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "query/search/cell_question.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::query {

struct DuplicateEntry {
  std::string accession, name, formula, spaceGroup;
  CellConstants cell;        // as the entry gives it
  char latticeLetter = 'P';  // of its space group (P for R on rhombohedral axes)
  ReducedLattice lattice;
  std::vector<int> elements;  // element numbers with an amount above 0, ascending
};

struct DuplicateGroup {
  std::vector<std::size_t> members;  // indices into the entries, in file order
  // The largest disagreement among the pairs that joined the group.
  CellAgreement largest;
};

// The groups of two entries or more, the largest disagreement first (the
// groups of equal disagreement in the order of their first entry).
std::vector<DuplicateGroup> findDuplicates(const std::vector<DuplicateEntry>& entries, const CellTolerance& tolerance);

// The entries of both database files of `dataFolder` (ORSB.txt, then ORSA.txt,
// as GO reads them) with a cell, a lattice letter and a formula; `unread`
// counts the entries left out (no cell, or none that makes a lattice). False,
// with `error`, when a file cannot be read.
bool readDuplicateEntries(const std::string& dataFolder, std::vector<DuplicateEntry>& entries, long& unread,
                          std::string& error);

// The report of the groups: one block a group, each entry with its number,
// name, formula, space group and reduced cell.
std::string duplicatesReport(const std::vector<DuplicateEntry>& entries, const std::vector<DuplicateGroup>& groups,
                             long unread, const CellTolerance& tolerance);

}  // namespace lyrd::query
