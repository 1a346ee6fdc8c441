/*
 * Runs the displacement checks over the atoms of a run and writes their results to the report.
 * checkDisplacements first converts each input atom's parameters into m.adpCart, and the two later
 * passes, over bonded neighbours and over bonds, read the U values back from there, so the
 * conversion has to be complete before either starts. Its findings gather in the
 * DisplacementOutcome, which writeDisplacementSection only prints. Atoms are numbered from 1, and
 * an atom without a usable U is left out of all three passes.
 */
#include "checker/structure/displacement_check.h"

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "checker/check_run.h"

#include "shared/conventions/number_text.h"
#include "shared/conventions/report_line.h"

namespace lyrd::checker {

namespace {

bool isHydrogen(int element) { return element == 1 || element == 104; }

bool bonded(char code) { return code == 'B' || code == 'C' || code == 'M'; }

Vector3d fractional(const Atom& a) {
  return {static_cast<double>(a.fract[0]), static_cast<double>(a.fract[1]), static_cast<double>(a.fract[2])};
}

Vector3d times(const Mat3& m, const Vector3d& v) {
  Vector3d r{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 3; ++k) r[i] += m[i][k] * v[k];
  return r;
}

std::string fixed(double v, int decimals) { return fixedDecimalsText(v, decimals); }

// The finding as the report writes it, with its value where it has one.
std::string findingText(AdpFinding f, const AdpAtomOutcome& a) {
  // The ratio to the neighbours is printed from neighbourMean, which is set before UeqHigh or
  // UeqLow is added.
  std::string t = findingName(f);
  switch (f) {
    case AdpFinding::Elongated: return t + " " + fixed(a.elongation, 2);
    case AdpFinding::UeqHigh:
    case AdpFinding::UeqLow: return t + " " + fixed(a.ueq / a.neighbourMean, 2) + "x";
    default: return t;
  }
}

}  // namespace

int DisplacementOutcome::findingCount() const {
  int n = 0;
  for (const AdpAtomOutcome& a : atoms) n += static_cast<int>(a.findings.size());
  for (const AdpBondOutcome& b : bonds) n += b.flagged ? 1 : 0;
  return n;
}

bool DisplacementOutcome::anyAtomWith(AdpFinding f) const {
  for (const AdpAtomOutcome& a : atoms)
    for (AdpFinding g : a.findings)
      if (g == f) return true;
  return false;
}

bool DisplacementOutcome::anyFlaggedBond() const {
  for (const AdpBondOutcome& b : bonds)
    if (b.flagged) return true;
  return false;
}

void checkDisplacements(CheckRun& run, DisplacementOutcome& out) {
  CrystalModel& m = run.m;
  // Outcome and adpCart are both reset before the early returns, so a run that stops here leaves
  // no values of an earlier one behind.
  out = DisplacementOutcome();
  out.withoutSite = m.adpReading.unmatched;
  // Slot 0 of adpIn is not an atom, hence the size less one; an empty adpIn gives -1 and ends the
  // stage below.
  const int inputs = std::min<int>(m.noAtomAsy, static_cast<int>(m.adpIn.size()) - 1);
  m.adpCart.assign(static_cast<std::size_t>(std::max<int>(m.noAtomAsy, 0)) + 1, std::nullopt);
  if (inputs < 1) return;
  const CellConstants cell{m.cellA, m.cellB, m.cellC, m.cellAlpha, m.cellBeta, m.cellGamma};
  if (!m.cellUsable) return;

  // Each input atom's U, converted once.
  for (int n = 1; n <= inputs; ++n) {
    const DisplacementInput& in = m.adpIn[static_cast<std::size_t>(n)];
    std::optional<SymMat3> u = cartesianU(in, cell);
    if (!u) continue;
    // A value that is not finite would spoil the eigenvalues and their sorting, so the atom is
    // treated as one without parameters.
    bool finite = true;
    for (double v : *u) finite = finite && std::isfinite(v);
    if (!finite) continue;
    m.adpCart[static_cast<std::size_t>(n)] = u;
    AdpAtomOutcome a;
    a.atom = n;
    a.label = m.atom(n).label();
    a.anisotropic = in.aniso != AnisoForm::None;
    a.ueq = equivalentU(*u);
    a.eigenvalues = eigenOf(*u).values;
    a.elongation = elongation(a.eigenvalues);
    a.hasGiven = in.iso != IsoForm::None;
    a.given = in.iso == IsoForm::B ? in.isoValue / (8 * std::numbers::pi * std::numbers::pi) : in.isoValue;
    // The findings are added in the order the report lists them. Ueq is compared only for
    // anisotropic atoms, since for the others it is the given value itself.
    if (a.anisotropic && ueqDiffers(a.ueq, in)) a.findings.push_back(AdpFinding::UeqDiffers);
    // The elongation is 0 when the smallest eigenvalue is not positive, so it is judged only in
    // the other branch.
    if (!(a.eigenvalues[0] > 0)) a.findings.push_back(AdpFinding::NotPositiveDefinite);
    else if (a.anisotropic && a.elongation > kElongationLimit) a.findings.push_back(AdpFinding::Elongated);
    out.atoms.push_back(std::move(a));
  }
  out.given = !out.atoms.empty();
  if (!out.given) return;

  auto uOf = [&](int inputAtom) -> const std::optional<SymMat3>& {
    // Returns a reference into adpCart, which must not be resized while the passes below run.
    return m.adpCart[static_cast<std::size_t>(inputAtom)];
  };
  // Takes any atom of the list, an image included, and reads the element from the input atom it
  // comes from.
  auto elementOf = [&](int listAtom) { return static_cast<int>(m.atom(m.atom(listAtom).iAsym).atomElem); };

  // Ueq against the mean of the bonded non-H neighbours.
  for (AdpAtomOutcome& a : out.atoms) {
    if (isHydrogen(elementOf(a.atom)) || a.atom >= static_cast<int>(m.nb.size())) continue;
    double sum = 0;
    int count = 0;
    for (const Neighbour& nb : m.nb[static_cast<std::size_t>(a.atom)]) {
      if (nb.atom < 1 || !bonded(nb.code)) continue;
      const int q = m.atom(nb.atom).iAsym;
      if (q < 1 || q > inputs || isHydrogen(elementOf(nb.atom)) || !uOf(q)) continue;
      // An image has the Ueq of its input atom, since a rotation leaves the trace unchanged, so no
      // symmetry operation is applied here.
      sum += equivalentU(*uOf(q));
      ++count;
    }
    if (count == 0) continue;
    a.neighbourMean = sum / count;
    // With neighbours of 0.03 and 0.04 the mean is 0.035 and the upper bound 0.0875; a Ueq of 0.10
    // is high and is reported as 2.86x.
    if (a.ueq > kNeighbourHigh * a.neighbourMean) a.findings.push_back(AdpFinding::UeqHigh);
    else if (a.ueq < kNeighbourLow * a.neighbourMean) a.findings.push_back(AdpFinding::UeqLow);
  }

  // The rigid-bond test: each bond once, from the lower input atom, once
  // per distinct distance to the images of one input atom.
  const Mat3 orth = orthogonalisation(cell);
  const Mat3 deorth = inverse(orth);
  std::set<std::pair<int, long long>> seen;
  for (int n = 1; n <= inputs; ++n) {
    if (!uOf(n) || isHydrogen(elementOf(n)) || n >= static_cast<int>(m.nb.size())) continue;
    seen.clear();
    for (const Neighbour& nb : m.nb[static_cast<std::size_t>(n)]) {
      if (nb.atom < 1 || nb.code != 'B') continue;
      const Atom& image = m.atom(nb.atom);
      const int q = image.iAsym;
      // A lower q is skipped because the bond is taken from that atom's row; q equal to n stays,
      // as an atom can be bonded to its own image.
      if (q < n || q > inputs || !uOf(q) || isHydrogen(elementOf(nb.atom))) continue;
      // Distances are compared in thousandths, 1.5234 as 1523, so that equivalent bonds that
      // differ only by float rounding mostly fall together.
      const long long milli = std::llround(static_cast<double>(nb.dist) * 1000);
      if (!seen.insert({q, milli}).second) continue;
      // adpCart holds the U of the input atom, whose axes have to be turned with the symmetry
      // operation before it is compared along this bond. An inversion changes nothing, as its two
      // signs cancel.
      SymMat3 uB = *uOf(q);
      if (image.symOp >= 1 && image.symOp < static_cast<int>(m.symMat.size())) {
        Mat3 rot{};
        const auto& sm = m.symMat[static_cast<std::size_t>(image.symOp)];
        for (std::size_t r = 0; r < 3; ++r)
          for (std::size_t c = 0; c < 3; ++c) rot[r][c] = sm[r][c];
        uB = rotated(uB, cartesianRotation(rot, orth, deorth));
      }
      const Vector3d fa = fractional(m.atom(n)), fb = fractional(image);
      // The vector from A to B in ångström. Passing it with A at the origin is enough, since only
      // the direction of the bond enters the difference.
      const Vector3d d = times(orth, {fb[0] - fa[0], fb[1] - fa[1], fb[2] - fa[2]});
      AdpBondOutcome b;
      b.atomA = n;
      b.atomB = nb.atom;
      b.a = m.atom(n).label();
      b.b = image.label();
      b.distance = nb.dist;
      b.delta = rigidBondDelta({0, 0, 0}, *uOf(n), d, uB);
      b.limit = rigidBondLimit(elementOf(n), elementOf(nb.atom));
      b.flagged = b.delta > b.limit;
      out.bonds.push_back(std::move(b));
    }
  }
}

void writeDisplacementSection(CheckRun& run, const DisplacementOutcome& out) {
  // Labels without a site are enough to open the section, even when no atom has a U.
  if (run.mode == OutputMode::NoOutput || (!out.given && out.withoutSite.empty())) return;
  if (!run.openReport()) return;
  run.write(" ");
  run.write(" Displacement Parameters (U in A**2, Cartesian axes; Ueq = trace / 3)");
  run.write(ReportLine()
                .at(2, "Atom")
                .at(10, "Type")
                .at(16, "Ueq")
                .at(25, "Given")
                .at(34, "Eig.1")
                .at(43, "Eig.2")
                .at(52, "Eig.3")
                .at(61, "Max/Min")
                .at(70, "Findings"));
  for (const AdpAtomOutcome& a : out.atoms) {
    std::string findings;
    for (AdpFinding f : a.findings) findings += (findings.empty() ? "" : ", ") + findingText(f, a);
    ReportLine line;
    line.at(2, a.label)
        .at(10, a.anisotropic ? "Uani" : "Uiso")
        .at(16, fixed(a.ueq, 4))
        .at(25, a.hasGiven ? fixed(a.given, 4) : std::string("-"));
    // An isotropic atom has three equal eigenvalues, all of them its Ueq, so the columns stay
    // blank.
    if (a.anisotropic) {
      line.at(34, fixed(a.eigenvalues[0], 4)).at(43, fixed(a.eigenvalues[1], 4)).at(52, fixed(a.eigenvalues[2], 4));
      line.at(61, a.elongation > 0 ? fixed(a.elongation, 2) : std::string("-"));
    }
    if (!findings.empty()) line.at(70, findings);
    run.write(line);
  }
  for (const std::string& label : out.withoutSite) run.write(" Anisotropic parameters without an atom site: " + label);
  if (!out.bonds.empty()) {
    run.write(" ");
    run.write(" Rigid-Bond Test (Hirshfeld 1976): Delta = |z(A) - z(B)|, the mean-square displacements along the bond");
    run.write(ReportLine().at(2, "Atom A").at(10, "Atom B").at(18, "Dist").at(27, "Delta").at(36, "Limit"));
    for (const AdpBondOutcome& b : out.bonds) {
      ReportLine line;
      line.at(2, b.a).at(10, b.b).at(18, fixed(b.distance, 3)).at(27, fixed(b.delta, 4)).at(36, fixed(b.limit, 4));
      if (b.flagged) line.at(45, "flagged");
      run.write(line);
    }
  }
  // Counts the flagged bonds as well as the findings of the atoms, so it can exceed the entries in
  // the Findings column.
  run.write(" Number of Displacement Findings = " + wholeNumberText(out.findingCount()));
  run.report.close();
}

}  // namespace lyrd::checker
