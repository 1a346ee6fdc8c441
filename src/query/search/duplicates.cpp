/*
 * Reads the entries of two database files, reduces each cell to its lattice, groups the entries
 * whose lattices agree and whose formulas hold the same elements, and writes the groups out as
 * text. Reading comes first and fills one vector. The grouping sorts indices into that vector,
 * compares neighbours in a window and joins matching pairs in a union-find structure. Groups carry
 * only those indices, so the report must be given the same vector, unchanged.
 */
#include "query/search/duplicates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>

#include "query/entry_decoder.h"
#include "query/search/query_criteria.h"
#include "query/structure_entry.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/record_layout.h"
#include "shared/conventions/text.h"
#include "shared/formula/formula_parser.h"
#include "shared/tables/journal_code_table.h"

namespace lyrd::query {

namespace {

// Sets of entries joined so far (union by size, paths halved).
class Sets {
 public:
  explicit Sets(std::size_t n) : parent_(n), size_(n, 1) { std::iota(parent_.begin(), parent_.end(), 0); }
  // Each step points x at its grandparent and moves there. With the chain 3 -> 2 -> 1 -> 0,
  // find(3) sets the parent of 3 to 1, goes to 1 and ends at 0.
  std::size_t find(std::size_t x) {
    while (parent_[x] != x) x = parent_[x] = parent_[parent_[x]];
    return x;
  }
  // Returns the root of the joined set, which the caller needs because it keeps its per-set values
  // under the root. Only a root's size is kept up to date.
  std::size_t join(std::size_t x, std::size_t y) {
    x = find(x);
    y = find(y);
    if (x == y) return x;
    if (size_[x] < size_[y]) std::swap(x, y);
    parent_[y] = x;
    size_[x] += size_[y];
    return x;
  }

 private:
  std::vector<std::size_t> parent_, size_;
};

// How much longer the shortest lattice vector of a matching entry may be:
// each length may move by the length tolerance and the angles turn a short
// sum of two longer vectors by up to the angle tolerance.
double windowFactor(const CellTolerance& t) {
  const double l = t.lengthPercent / 100;
  const double angle = t.angleDegrees * 3.14159265358979323846 / 180;
  // With 1 % and 1 degree, l is 0.01 and angle about 0.01745, so the factor is about 1.0824 /
  // 0.9176 = 1.18. The cap of 0.9 keeps the divisor at 0.1 or more, so wide tolerances cannot make
  // it zero or negative.
  return (1 + 3 * l + 3 * angle) / (1 - std::min(0.9, 3 * l + 3 * angle));
}

}  // namespace

std::vector<DuplicateGroup> findDuplicates(const std::vector<DuplicateEntry>& entries, const CellTolerance& tolerance) {
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0);
  // Entries of the same elements become neighbours with ascending Niggli a, which the early break
  // below relies on. The index as last key makes the order, and so the result, repeatable.
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const DuplicateEntry& a = entries[x];
    const DuplicateEntry& b = entries[y];
    if (a.elements != b.elements) return a.elements < b.elements;
    if (a.lattice.niggli.a != b.lattice.niggli.a) return a.lattice.niggli.a < b.lattice.niggli.a;
    return x < y;
  });
  const double factor = windowFactor(tolerance);
  Sets sets(entries.size());
  std::vector<CellAgreement> largest(entries.size());  // by the root of each set
  // Valid at set roots only, like `largest`; -1 marks a set that no pair has joined yet.
  std::vector<double> share(entries.size(), -1);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const DuplicateEntry& one = entries[order[k]];
    std::optional<std::vector<LatticeForm>> forms;  // made when first needed
    for (std::size_t m = k + 1; m < order.size(); ++m) {
      const DuplicateEntry& other = entries[order[m]];
      // Everything further on has other elements or an a at least as long, so the scan can stop.
      // For a = 5 and a factor of 1.18, it stops beyond 5.9.
      if (other.elements != one.elements || other.lattice.niggli.a > one.lattice.niggli.a * factor) break;
      // Membership is transitive: a pair already linked through other entries is not compared, and
      // its disagreement does not enter the group's figure.
      if (sets.find(order[k]) == sets.find(order[m])) continue;
      // The Niggli cells first: entries of one structure mostly agree there.
      static const std::vector<LatticeForm> kNone;
      CellAgreement a = compareLattices(one.lattice, kNone, other.lattice, tolerance);
      if (!a.within) {
        if (!forms) forms = latticeForms(one.lattice);
        a = compareLattices(one.lattice, *forms, other.lattice, tolerance);
      } else if (a.share > 0) {
        // A match that is not exact is compared again with the other forms, whose result replaces
        // the first one; a share of 0 cannot be improved.
        if (!forms) forms = latticeForms(one.lattice);
        a = compareLattices(one.lattice, *forms, other.lattice, tolerance);
      }
      if (!a.within) continue;
      const std::size_t r1 = sets.find(order[k]), r2 = sets.find(order[m]);
      // The joined set keeps the worst of the new pair and both old sets: 0.2 joining sets at 0.4
      // and 0.7 gives 0.7. A lone entry's -1 never wins.
      CellAgreement worst = a;
      for (std::size_t r : {r1, r2})
        if (share[r] > worst.share) worst = largest[r];
      const std::size_t root = sets.join(r1, r2);
      largest[root] = worst;
      share[root] = worst.share;
    }
  }
  std::vector<DuplicateGroup> groups;
  std::vector<std::size_t> groupOf(entries.size(), static_cast<std::size_t>(-1));
  // Going through the entries by index gives ascending members and groups ordered by first member,
  // which the stable sort below keeps for equal shares.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t r = sets.find(i);
    if (share[r] < 0) continue;  // alone
    if (groupOf[r] == static_cast<std::size_t>(-1)) {
      groupOf[r] = groups.size();
      groups.push_back({{}, largest[r]});
    }
    groups[groupOf[r]].members.push_back(i);
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const DuplicateGroup& x, const DuplicateGroup& y) { return x.largest.share > y.largest.share; });
  return groups;
}

// Appends to `entries` and adds to `unread` without resetting either. On false, what was read
// before the failure stays in them.
bool readDuplicateEntries(const std::string& dataFolder, std::vector<DuplicateEntry>& entries, long& unread,
                          std::string& error) {
  SilentSink sink;
  QueryFormulaReporter reporter(sink);
  FormulaParser parser(FormulaCopy::Query, reporter);
  const JournalCodeTable journals;
  const DecodingTables tables{&journals, nullptr};
  auto owned = std::make_unique<StructureEntry>();
  StructureEntry& e = *owned;
  // Turns the collected records into one entry and clears them for the next. It does nothing when
  // no accession number was collected, as on the first change of number.
  auto finish = [&] {
    if (e.accessionNumber.empty()) return;
    const std::optional<char> lattice = entryLattice(e.spaceGroupSymbol);
    const std::optional<CellConstants> cell =
        entryCell(e.cellA, e.cellB, e.cellC, e.cellAlpha, e.cellBeta, e.cellGamma);
    std::optional<ReducedLattice> reduced;
    if (lattice && cell) reduced = reduceLattice(*cell, *lattice);
    if (!reduced) {
      ++unread;
    } else {
      DuplicateEntry d{e.accessionNumber, e.commonName, e.chemicalFormula, e.spaceGroupSymbol, *cell, *lattice,
                       *reduced, {}};
      parser.result().clear();
      reporter.setAccessionNumber(e.accessionNumber);
      parser.ChkForm(e.chemicalFormula);
      // Ascending element numbers give equal vectors for equal element sets, whatever the order or
      // amounts in the formula.
      for (int el = 1; el <= 104; ++el)
        if (parser.result().amount(el) > 0) d.elements.push_back(el);
      entries.push_back(std::move(d));
    }
    e.clear();
  };
  TextFiles files;
  for (const char* name : {"\\ORSB.txt", "\\ORSA.txt"}) {
    const int handle = files.open(dataFolder + name, OpenMode::Read, error);
    if (handle == 0) return false;
    std::string line, collecting;
    while (files.readLine(handle, line)) {
      // Eight characters of accession number and five of record code must be present, hence the
      // minimum of 13.
      if (line.empty() || line[0] == '*' || line.size() < 13) continue;
      const std::string_view acc = std::string_view(line).substr(0, 8);
      if (acc != collecting) {
        finish();
        collecting.assign(acc);
      }
      const char group = line[8];
      const std::string_view code = std::string_view(line).substr(8, 5);
      // Only what the comparison and the report need.
      if (group == 'B' || group == 'C' || code == record::CellLengths::code || code == record::CellAngles::code ||
          code == record::SpaceGroup::code)
        StoreMF(e, line, tables, sink);
    }
    // No change of number follows the last entry, so it is finished here, before the next file
    // begins.
    finish();
    files.close(handle);
  }
  return true;
}

std::string duplicatesReport(const std::vector<DuplicateEntry>& entries, const std::vector<DuplicateGroup>& groups,
                             long unread, const CellTolerance& tolerance) {
  auto number = [](double v) { return plainNumberText(static_cast<float>(v)); };
  std::string out = "Entries that are probably the same structure: reduced cells within " +
                    number(tolerance.lengthPercent) + " % on lengths and " + number(tolerance.angleDegrees) +
                    " deg on angles, formulas of the same elements\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const DuplicateGroup& group = groups[g];
    out += "\nGroup " + wholeNumberText(static_cast<long long>(g + 1)) + ": " +
           wholeNumberText(static_cast<long long>(group.members.size())) +
           " entries, largest disagreement " + fixedDecimalsText(group.largest.lengthPercent, 2) + " % on lengths, " +
           fixedDecimalsText(group.largest.angleDegrees, 2) + " deg on angles (S6 distance " +
           fixedDecimalsText(group.largest.distance, 4) + " A^2)\n";
    for (std::size_t i : group.members) {
      const DuplicateEntry& d = entries[i];
      out += "  " + d.accession + "  " + trim(d.name) + "  " + trim(d.formula) + "  " + trim(d.spaceGroup) +
             "  reduced cell " + cellText(d.lattice.niggli) + "\n";
    }
  }
  // The entry count covers only those compared; the unread ones are reported separately.
  out += "\n" + wholeNumberText(static_cast<long long>(groups.size())) + " groups among " +
         wholeNumberText(static_cast<long long>(entries.size())) + " entries";
  if (unread > 0) out += "; " + wholeNumberText(unread) + " entries without a cell and lattice that can be reduced";
  out += "\n";
  return out;
}

}  // namespace lyrd::query
