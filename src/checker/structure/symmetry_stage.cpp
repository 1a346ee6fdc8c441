/*
 * Judges the symmetry of a built crystal model and writes the result to the lists and the report.
 * The helpers turn the model into operations, names, axes and sites. checkSymmetry passes the
 * operations through a verdict and compares the cell's metric with the lattice of the group. It
 * asks spglib for further symmetry only after a cheaper test says that some exists. Findings
 * gather in the SymmetryOutcome in the order the steps run, and the first one gives the outcome
 * its short name.
 */
#include "checker/structure/symmetry_stage.h"

#include "checker/check_run.h"

#include <cmath>
#include <map>
#include <tuple>

#include "checker/structure/operation_verdict.h"
#include "checker/structure/spglib_symmetry.h"
#include "checker/structure/symmetry_check.h"
#include "shared/cif/operation_group.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/pi.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

const char* findingKindName(SymmetryFindingKind kind) {
  switch (kind) {
    case SymmetryFindingKind::OperationsNotAGroup: return "operations-not-a-group";
    case SymmetryFindingKind::OperationsAgainstName: return "operations-against-name";
    case SymmetryFindingKind::MissedSymmetry: return "missed-symmetry";
    case SymmetryFindingKind::MetricSymmetry: return "metric-symmetry";
    case SymmetryFindingKind::SettingGuessed: return "setting-guessed";
    case SymmetryFindingKind::NameNotUnderstood: return "name-not-understood";
  }
  // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
  // when a new kind lacks a name.
  return "";
}

// k indexes the six constants unchecked, so it must lie in 0 to 5.
std::string reducedCellText(const SymmetryOutcome& s, std::size_t k) {
  return plainNumberText(static_cast<float>(roundDecimals(s.reducedCell[k], k < 3 ? 4 : 3)));
}

// The order in which findings are added decides this name. An outcome whose stage never ran has no
// findings either and also reads "consistent", so look at checked first.
std::string SymmetryOutcome::shortName() const {
  return findings.empty() ? std::string("consistent") : std::string(findingKindName(findings.front().kind));
}

namespace {

// The model's operations (1..noEquivPos) as gemmi operations: rotations of
// whole numbers, translations to the nearest 1/24.
std::vector<gemmi::Op> modelOperations(const CrystalModel& m) {
  std::vector<gemmi::Op> ops;
  // symMat and symVec count from 1, so operation k lands at index k - 1 of the result. The second
  // bound keeps a large count from reading past the tables.
  for (int k = 1; k <= m.noEquivPos && k <= kMaxEquivPos; ++k) {
    gemmi::Op op;
    const auto& mat = m.symMat[static_cast<std::size_t>(k)];
    const auto& vec = m.symVec[static_cast<std::size_t>(k)];
    for (std::size_t r = 0; r < 3; ++r) {
      // gemmi stores rotation entries as multiples of DEN, which is 24, so a matrix entry of -1
      // becomes -24.
      for (std::size_t c = 0; c < 3; ++c) op.rot[r][c] = static_cast<int>(std::lround(mat[r][c])) * gemmi::Op::DEN;
      const double t = static_cast<double>(vec[r]);
      // Taking off the floor folds the translation into one cell: -1/3 gives -8 + 24 = 16. A value
      // just below 1, such as 0.999, rounds to 24, which the remainder turns into 0. A value that
      // is not finite counts as 0, since it cannot be rounded.
      op.tran[r] = std::isfinite(t) ? static_cast<int>(std::lround(t * gemmi::Op::DEN - std::floor(t) * gemmi::Op::DEN)) % gemmi::Op::DEN : 0;
    }
    ops.push_back(op);
  }
  return ops;
}

// The lattice letter of the cell the expansion used: R only on hexagonal axes.
char centringLetter(const CrystalModel& m) {
  const char l = m.latticeType.empty() ? 'P' : m.latticeType[0];
  // On rhombohedral axes the cell is primitive, so R without the hexagonal key counts as P and
  // brings no centring translations.
  if (l == 'R') return m.keySG == "h" || m.keySG == "H" ? 'R' : 'P';
  return std::string("ABCIF").find(l) != std::string::npos ? l : 'P';
}

// An H-M name gemmi reads, from the checker's symbol and its setting key.
std::string nameOfSymbol(const CrystalModel& m) {
  std::string s = m.spaceGroup;
  for (const char* key : {" N", " C", " h", " r", " H", " R"}) {
    const std::string k = key;
    if (s.size() > k.size() && s.compare(s.size() - k.size(), k.size(), k) == 0) {
      // The setting key becomes gemmi's suffix: "R -3 m h" turns into "R -3 m:H", and a final " C"
      // into ":2" for the second origin choice.
      s.resize(s.size() - k.size());
      const char c = k[1];
      s += c == 'N' ? ":1" : c == 'C' ? ":2" : (c == 'h' || c == 'H') ? ":H" : ":R";
      break;
    }
  }
  return s;
}

std::string fractionText(double v) {
  const long n = std::lround(v * 24);
  if (n == 0) return "0";
  long num = n < 0 ? -n : n, den = 24;
  // Counting down makes the first common divisor the greatest one, so a single division is enough:
  // 0.5 gives 12/24, is divided by 12 and reads "1/2". Whole numbers end with a denominator of 1
  // and are written without it.
  for (long g = 24; g > 1; --g)
    if (num % g == 0 && den % g == 0) {
      num /= g;
      den /= g;
    }
  return (n < 0 ? "-" : "") + std::to_string(num) + (den == 1 ? "" : "/" + std::to_string(den));
}

// The cell's axes in orthogonal ångström coordinates: a along x, b in the x-y plane.
std::array<std::array<double, 3>, 3> cellAxes(const CrystalModel& m) {
  const double a = m.cellA, b = m.cellB, c = m.cellC;
  const double ca = std::cos(m.cellAlpha * degToRad), cb = std::cos(m.cellBeta * degToRad);
  const double cg = std::cos(m.cellGamma * degToRad), sg = std::sin(m.cellGamma * degToRad);
  // Divides by the sine of gamma, so the cell must have a real volume; the caller checks
  // cellUsable first.
  const double cx = c * cb, cy = c * (ca - cb * cg) / sg;
  // The clamp keeps a rounding error in a nearly flat cell from giving the root of a negative
  // number.
  const double cz = std::sqrt(std::max(0.0, c * c - cx * cx - cy * cy));
  return {{{a, 0, 0}, {b * cg, b * sg, 0}, {cx, cy, cz}}};
}

// The sites of the cell for spglib: hydrogen and deuterium left out, each
// other site typed by its element (its label's element part when unknown)
// and its occupancy.
std::vector<SpglibSite> cellSites(const CrystalModel& m, const CheckRun& run) {
  std::map<std::tuple<int, long, std::string>, int> types;
  std::vector<SpglibSite> sites;
  for (int i = 1; i <= m.noAtomCell; ++i) {
    const Atom& a = m.atom(i);
    const ElementData* el = run.element(a.atomElem);
    if (el && (el->elemSymbol == "H" || el->elemSymbol == "D")) continue;
    // Occupancies are compared in thousandths, so 0.3333 and 0.3334 both give 333 and share a
    // type, while 0.5 of the same element is another type.
    const auto key = std::make_tuple(static_cast<int>(a.atomElem), std::lround(a.occ * 1000),
                                     a.atomElem == 0 ? a.labelEl : std::string());
    // emplace leaves an existing key alone and returns its number; a new key gets the next number,
    // starting from 1.
    const int type = types.emplace(key, static_cast<int>(types.size()) + 1).first->second;
    SpglibSite s;
    for (std::size_t r = 0; r < 3; ++r) s.fract[r] = a.fract[r];
    s.type = type;
    sites.push_back(s);
  }
  return sites;
}

}  // namespace

// Constructor and destructor are defined here because the header only declares
// OperationVerdictMemo, and unique_ptr needs the complete type to delete it.
SymmetryMemory::SymmetryMemory() : verdicts_(std::make_unique<OperationVerdictMemo>()) {}
SymmetryMemory::~SymmetryMemory() = default;

void checkSymmetry(CheckRun& run, SymmetryOutcome& out, SymmetryMemory* memory) {
  CrystalModel& m = run.m;
  out = SymmetryOutcome();
  out.checked = true;
  // The reader's findings go in first, so they take precedence over the ones found here when the
  // short name is chosen.
  out.findings = m.symmetryInput.findings;
  auto add = [&out](SymmetryFindingKind kind, std::string text) { out.findings.push_back({kind, std::move(text)}); };

  const std::vector<gemmi::Op> listed = modelOperations(m);
  const char lattice = centringLetter(m);
  GivenNames names;
  names.alpha = m.cellAlpha;
  names.gamma = m.cellGamma;
  if (m.symmetryInput.listJudged) {
    names.hall = m.symmetryInput.hall;
    names.hm = m.symmetryInput.hm;
    // A number outside 1 to 230 becomes 0, which GivenNames takes as no number given.
    const double n = leadingNumber(m.symmetryInput.number);
    names.number = n >= 1 && n <= 230 ? static_cast<int>(n) : 0;
  } else {
    names.hm = nameOfSymbol(m);
    names.number = m.spaceGroupNo >= 1 && m.spaceGroupNo <= 230 ? m.spaceGroupNo : 0;
  }
  // The list as a group, in the cell, and against the names.
  OperationVerdict fresh;
  // fresh is declared outside the condition because verdict refers to it for the rest of the
  // function when there is no memory.
  if (!memory) fresh = operationVerdict(listed, lattice, names);
  const OperationVerdict& verdict = memory ? memory->verdicts().verdict(listed, lattice, names) : fresh;
  const bool group = verdict.group();
  // A list the reader has already judged gets no second finding here.
  if (verdict.listed && !group && !m.symmetryInput.listJudged)
    add(SymmetryFindingKind::OperationsNotAGroup,
        "The " + wholeNumberText(static_cast<long long>(listed.size())) +
            " operations do not form a group: " + verdict.check.problem +
            "; the cell is built from the list as given, not closed");
  const std::vector<gemmi::Op>& full = verdict.full;
  const std::optional<GroupName>& formed = verdict.formed;
  if (group) {
    out.groupNumber = formed && formed->sg ? formed->sg->number : 0;
    out.cellOperations = static_cast<int>(full.size());
    if (!verdict.againstNames.empty()) {
      std::string against = verdict.againstNames;
      // Clearing this bit makes an ASCII small letter a capital, 't' (0x74) to 'T' (0x54), so the
      // text must begin with a letter.
      against[0] = static_cast<char>(against[0] & ~0x20);
      add(SymmetryFindingKind::OperationsAgainstName, against);
    }
  }

  // The reduced cell and the metric's symmetry.
  const CellConstants cell{m.cellA, m.cellB, m.cellC, m.cellAlpha, m.cellBeta, m.cellGamma};
  const char reductionLattice = m.latticeType == "R" ? 'R' : lattice;
  std::optional<ReducedCell> reduced = m.cellUsable ? reducedCell(cell, reductionLattice) : std::nullopt;
  std::string reducedText, axesText;
  if (reduced) {
    const CellConstants& r = reduced->cell;
    out.hasReducedCell = true;
    out.reducedCell = {r.a, r.b, r.c, r.alpha, r.beta, r.gamma};
    for (std::size_t k = 0; k < 6; ++k) reducedText += (k ? " " : "") + reducedCellText(out, k);
    for (std::size_t j = 0; j < 3; ++j) {
      axesText += j ? " " : "";
      axesText += "(";
      for (std::size_t i = 0; i < 3; ++i) axesText += (i ? ", " : "") + fractionText(reduced->fromGiven[j][i]);
      axesText += ")";
    }
    // The group formed by the operations goes before the model's own number, which serves only
    // when no tabulated group was found.
    const int number = formed && formed->sg ? formed->sg->number : m.spaceGroupNo;
    const char groupLattice = formed && formed->sg ? formed->sg->centring_type() : reductionLattice;
    const auto groupSystem = latticeSystemOfGroup(number, groupLattice);
    // The default limits of 1 degree and 0.005 apply here, and the finding below repeats them as
    // words; change both together.
    const auto metric = metricLatticeSystem(cell, reductionLattice);
    // Only a strictly higher order is reported, and only when the operations form a group, since
    // otherwise there is no lattice to compare with.
    if (group && groupSystem && metric && latticeOrder(*metric) > latticeOrder(*groupSystem))
      add(SymmetryFindingKind::MetricSymmetry,
          std::string("The metric of the cell is ") + latticeSystemName(*metric) +
              " within 1 degree and 0.5 %, higher than the " + latticeSystemName(*groupSystem) + " lattice of " +
              (formed && formed->sg ? formed->sg->xhm() : m.spaceGroup));
  }

  // Symmetry beyond the operations.
  if (group && m.cellUsable && m.noAtomCell > 0) {
    const std::vector<SpglibSite> sites = cellSites(m, run);
    const auto axes = cellAxes(m);
    const int have = static_cast<int>(full.size());
    // spglib is asked only when a rotation of the lattice (its metric taken
    // loosely, as spglib's tolerance may) that the group lacks, or a
    // translation within the cell, maps the structure onto itself: that
    // test costs a fraction of spglib's search and almost always says no.
    std::vector<SiteRotation> candidates = {SiteRotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
    // The limits are wider than those of the metric finding above, so a slightly distorted cell
    // still offers its rotations to the test.
    for (const LatticeRotation& r : latticeRotations(cell, reductionLattice, 3.0, 0.02))
      for (double sign : {1.0, -1.0}) {
        gemmi::Op::Rot whole{};
        bool integral = true;
        SiteRotation turn{};
        for (std::size_t i = 0; i < 3; ++i)
          for (std::size_t j = 0; j < 3; ++j) {
            // Each rotation is also tried with its sign reversed, because a structure may have the
            // rotation combined with inversion without having the rotation itself.
            turn[i][j] = sign * r[i][j];
            const double v = std::round(turn[i][j]);
            integral = integral && std::fabs(turn[i][j] - v) < 1e-6;
            whole[i][j] = static_cast<int>(v) * gemmi::Op::DEN;
          }
        // In a centred cell a lattice rotation can have fractional entries on the given axes. It
        // has no whole matrix to look up, so it is tested as one the group lacks.
        if (!integral || !verdict.hasRotation(whole)) candidates.push_back(turn);
      }
    const bool searched =
        mapsOntoItself(axes, sites, candidates, verdict.pureTranslations, kMissedSymmetryTolerances[1]);
    // The wider tolerance first: what the narrower one finds it finds too.
    // The group is named only when it has more operations.
    std::optional<SpglibGroup> wide;
    if (searched && spglibOperationCount(axes, sites, kMissedSymmetryTolerances[1]) > have)
      wide = spglibGroup(axes, sites, kMissedSymmetryTolerances[1]);
    // The group search is compared with the count again, since it may return nothing.
    if (wide && wide->operations > have) {
      std::optional<SpglibGroup> narrow;
      if (spglibOperationCount(axes, sites, kMissedSymmetryTolerances[0]) > have)
        narrow = spglibGroup(axes, sites, kMissedSymmetryTolerances[0]);
      // The narrow result is preferred when it also exceeds the file's operations. With 4 in the
      // file, 8 at the wide tolerance and 4 at the narrow one, the finding reports the 8 at 0.1 Å.
      const bool atNarrow = narrow && narrow->operations > have;
      const SpglibGroup& g = atNarrow ? *narrow : *wide;
      add(SymmetryFindingKind::MissedSymmetry,
          "Possible higher symmetry: spglib finds " + g.symbol + " (No. " + std::to_string(g.number) + ", " +
              std::to_string(g.operations) + " operations in the cell) at " +
              (atNarrow ? std::string("0.01") : std::string("0.1")) + " A, where the file gives " +
              std::to_string(have) + " operations (" + (formed && formed->sg ? formed->sg->xhm() : m.spaceGroup) +
              ")");
    }
  }

  if (reduced) {
    run.list1("Reduced Cell (Niggli) = " + reducedText);
    run.list1("Reduced Cell Axes from a, b, c = " + axesText);
  }
  // The lists are written before the report is opened, so they get the results even when it cannot
  // be opened.
  for (const SymmetryFinding& f : out.findings) run.list2(std::string("Symmetry: ") + f.text);

  if (!run.openReport()) return;
  run.write(" ");
  run.write(" Symmetry Check");
  if (reduced) {
    run.write("    Reduced Cell (Niggli) = " + reducedText);
    run.write("    Reduced Cell Axes from a, b, c = " + axesText);
  }
  if (out.findings.empty()) run.write("    Symmetry Consistent");
  for (const SymmetryFinding& f : out.findings) run.write(std::string("    ") + findingKindName(f.kind) + ": " + f.text);
  run.report.close();
}

}  // namespace lyrd::checker
