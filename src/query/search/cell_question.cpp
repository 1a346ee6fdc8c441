/*
 * Turns a typed cell and its tolerance into a reduced question, and measures how far another
 * reduced lattice lies from it. analyseCellQuestion checks the text step by step and stops at the
 * first fault with a refusal; only a question that passes them all gets its reduced lattice and
 * boundary forms. On the entry side, entryLattice and entryCell yield the letter and constants
 * that reduceLattice takes. compareLattices then sets the two reduced lattices side by side, and
 * cellHitLine words the outcome. Nothing is kept between calls: all results travel in the returned
 * structs.
 */
#include "query/search/cell_question.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::query {

namespace {

std::array<double, 6> values(const CellConstants& c) { return {c.a, c.b, c.c, c.alpha, c.beta, c.gamma}; }

// The largest disagreements of `x` from `ref`: lengths relative to `ref`'s
// (per cent), angles in degrees.
struct Disagreement {
  double lengthPercent = 0, angleDegrees = 0;
};
// The reference matters, since its lengths are the divisors and so must not be 0: 5.05 against a
// reference of 5.00 is 1 per cent off, but 5.00 against 5.05 only 0.99.
Disagreement disagreement(const CellConstants& ref, const CellConstants& x) {
  const auto r = values(ref), v = values(x);
  Disagreement d;
  for (std::size_t k = 0; k < 3; ++k) d.lengthPercent = std::max(d.lengthPercent, 100 * std::abs(v[k] - r[k]) / r[k]);
  for (std::size_t k = 3; k < 6; ++k) d.angleDegrees = std::max(d.angleDegrees, std::abs(v[k] - r[k]));
  return d;
}

// Whether `x` lies within the tolerance of `ref`, length by length first:
// most forms already fail at their first length.
bool withinTolerance(const CellConstants& ref, const CellConstants& x, const CellTolerance& t) {
  // Multiplying the reference length by the fraction avoids a division for each length; a
  // difference exactly at the limit still passes.
  const double l = t.lengthPercent / 100;
  if (std::abs(x.a - ref.a) > l * ref.a || std::abs(x.b - ref.b) > l * ref.b || std::abs(x.c - ref.c) > l * ref.c)
    return false;
  const double g = t.angleDegrees;
  return std::abs(x.alpha - ref.alpha) <= g && std::abs(x.beta - ref.beta) <= g && std::abs(x.gamma - ref.gamma) <= g;
}

// A share of 1 is just at the limit. With 1.5 per cent and 1.5 degrees allowed, disagreements of
// 0.75 and 0.3 give shares of 0.5 and 0.2, so 0.5 is returned. Both tolerances must be above 0,
// which readTolerance ensures for typed ones.
double shareOf(const Disagreement& d, const CellTolerance& t) {
  return std::max(d.lengthPercent / t.lengthPercent, d.angleDegrees / t.angleDegrees);
}

// The pieces of `text` between blanks, tabs and commas.
std::vector<std::string> pieces(std::string_view text) {
  std::vector<std::string> out;
  std::string piece;
  for (char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == ',') {
      // Runs of separators leave no empty pieces, so "5.4, 5.4" gives two.
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    } else {
      piece += ch;
    }
  }
  if (!piece.empty()) out.push_back(piece);
  return out;
}

// A whole piece read as a finite number; none when anything else is in it.
std::optional<double> wholeNumber(const std::string& piece) {
  if (piece.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(piece.c_str(), &end);
  // The whole piece must be used up, so "5.431(2)" and "90F" are refused; the finite test turns
  // away "inf", "nan" and overflowing values such as "1e999", which strtod accepts.
  if (end != piece.c_str() + piece.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

constexpr const char* kNotSearched = "; nothing was searched";
constexpr const char* kCellForm =
    " (give a b c alpha beta gamma and a lattice letter P, A, B, C, I, F or R, as 5.431 5.431 5.431 90 90 90 F)";

std::string numberText(double v) { return plainNumberText(static_cast<float>(v)); }

// The tolerance text: lengths (a "%" after it may be written), then angles
// (a degree sign may follow); one number sets the lengths only.
std::optional<CellTolerance> readTolerance(std::string_view text, std::string& why) {
  CellTolerance t;
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each symbol becomes a blank rather than vanishing, so "1.5%1.5" still splits into two
    // numbers.
    if (text[i] == '%') plain += ' ';
    else if (text.substr(i, 2) == "\xC2\xB0") plain += ' ', ++i;  // the degree sign in UTF-8
    else plain += text[i];
  }
  const std::vector<std::string> p = pieces(plain);
  // An empty text, or one with only separators and symbols, keeps both defaults.
  if (p.empty()) return t;
  std::optional<double> lengths = wholeNumber(p[0]);
  std::optional<double> angles = p.size() > 1 ? wholeNumber(p[1]) : std::optional<double>(t.angleDegrees);
  if (p.size() > 2 || !lengths || !angles) {
    why = "Error in Cell Tolerance: '" + std::string(text) +
          "' is not a tolerance (give the lengths in per cent and the angles in degrees, as 1.5%,1.5)";
    return std::nullopt;
  }
  // Both ends are excluded; a tolerance of 0 would also make shareOf divide by 0.
  if (!(*lengths > 0 && *lengths < 100)) {
    why = "Error in Cell Tolerance: the tolerance on lengths must lie above 0 and below 100 %, not " +
          numberText(*lengths) + " %";
    return std::nullopt;
  }
  if (!(*angles > 0 && *angles < 90)) {
    why = "Error in Cell Tolerance: the tolerance on angles must lie above 0 and below 90 degrees, not " +
          numberText(*angles);
    return std::nullopt;
  }
  t.lengthPercent = *lengths;
  t.angleDegrees = *angles;
  return t;
}

}  // namespace

// Both reductions must succeed, because compareLattices uses both. The Selling cell is derived by
// the same function as the cells in latticeForms, so the two can be compared parameter by
// parameter.
std::optional<ReducedLattice> reduceLattice(const CellConstants& cell, char lattice) {
  const std::optional<ReducedCell> niggli = reducedCell(cell, lattice);
  const std::optional<SellingScalars> selling = reducedSelling(cell, lattice);
  if (!niggli || !selling) return std::nullopt;
  ReducedLattice r;
  r.niggli = niggli->cell;
  r.selling = *selling;
  r.sellingCell = cellOfSelling(*selling);
  return r;
}

std::vector<LatticeForm> latticeForms(const ReducedLattice& lattice) {
  std::vector<LatticeForm> out;
  for (const SellingScalars& s : boundaryForms(lattice.selling)) out.push_back({s, cellOfSelling(s)});
  return out;
}

CellAgreement compareLattices(const ReducedLattice& one, const std::vector<LatticeForm>& formsOfOne,
                              const ReducedLattice& other, const CellTolerance& tolerance) {
  CellAgreement best;
  // Starting from infinity lets the first candidate win and leaves the share infinite, hence not
  // within, when no candidate passes.
  best.share = std::numeric_limits<double>::infinity();
  auto consider = [&](const CellConstants& ref, const CellConstants& x) {
    const Disagreement d = disagreement(ref, x);
    const double share = shareOf(d, tolerance);
    if (share < best.share) {
      best.share = share;
      best.lengthPercent = d.lengthPercent;
      best.angleDegrees = d.angleDegrees;
    }
  };
  // The question's lattice is the reference in both comparisons, so percentages refer to its
  // lengths. The quick test spares the full measurement for forms that are out of reach.
  if (withinTolerance(one.niggli, other.niggli, tolerance)) consider(one.niggli, other.niggli);
  for (const LatticeForm& f : formsOfOne)
    if (withinTolerance(f.cell, other.sellingCell, tolerance)) consider(f.cell, other.sellingCell);
  best.within = best.share <= 1;
  // Here the distance is still 0 although the lattices disagree, so callers must look at within
  // first.
  if (!best.within) return best;
  best.distance = std::numeric_limits<double>::infinity();
  // The least distance is taken over all the forms, not just the one that agreed best.
  for (const LatticeForm& f : formsOfOne) best.distance = std::min(best.distance, sellingDistance(f.selling, other.selling));
  // Without forms the loop above leaves infinity, so the two reduced vectors are compared
  // directly.
  if (formsOfOne.empty()) best.distance = sellingDistanceInAnyOrder(other.selling, one.selling);
  return best;
}

// An empty text leaves NQL at 0. A refused question has NQL 1, KHL 0 and a reason in refusal; KHL
// becomes 1 only once everything is ready for comparison.
CellQuestion analyseCellQuestion(std::string_view QL, std::string_view QLT, QuerySink& sink) {
  CellQuestion q;
  const std::string text = trim(QL);
  if (text.empty()) return q;
  q.NQL = 1;
  const std::vector<std::string> p = pieces(text);
  std::array<double, 6> v{};
  bool numbers = p.size() == 6 || p.size() == 7;
  for (std::size_t k = 0; numbers && k < 6; ++k) {
    const std::optional<double> x = wholeNumber(p[k]);
    if (x) v[k] = *x;
    else numbers = false;
  }
  if (!numbers) {
    q.refusal = "Error in Cell: '" + text + "' is not a cell" + kCellForm + kNotSearched;
    return q;
  }
  if (p.size() == 7) {
    const std::string& letter = p[6];
    // Case does not matter in the letter; a longer piece such as "Fm" becomes the null character
    // and is refused.
    const char l = letter.size() == 1 ? toUpperLetter(letter[0]) : '\0';
    if (std::string_view("PABCIFRH").find(l) == std::string_view::npos || l == '\0') {
      q.refusal = "Error in Cell: '" + letter + "' is no lattice letter" + kCellForm + kNotSearched;
      return q;
    }
    // H is accepted as another way to write R, and is stored and listed as R.
    q.lattice = l == 'H' ? 'R' : l;
  }
  // Filled before the range checks, so a refused question may hold unusable constants here.
  q.given = {v[0], v[1], v[2], v[3], v[4], v[5]};
  for (std::size_t k = 0; k < 3; ++k)
    if (!(v[k] > 0)) {
      q.refusal = "Error in Cell: the length " + p[k] + " is not above 0" + kNotSearched;
      return q;
    }
  for (std::size_t k = 3; k < 6; ++k)
    if (!(v[k] > 0 && v[k] < 180)) {
      q.refusal = "Error in Cell: the angle " + p[k] + " does not lie between 0 and 180 degrees" + kNotSearched;
      return q;
    }
  std::string why;
  const std::optional<CellTolerance> tolerance = readTolerance(trim(QLT), why);
  if (!tolerance) {
    q.refusal = why + kNotSearched;
    return q;
  }
  q.tolerance = *tolerance;
  // Angles that each lie in range can still fail together: 30 30 120 closes no cell, as the third
  // exceeds the sum of the other two.
  const std::optional<ReducedLattice> reduced = reduceLattice(q.given, q.lattice);
  if (!reduced) {
    q.refusal = "Error in Cell: the angles " + p[3] + " " + p[4] + " " + p[5] + " make no cell" + kNotSearched;
    return q;
  }
  q.reduced = *reduced;
  q.forms = latticeForms(q.reduced);
  // Listed only after the last check, so a refused question adds no lines to List1.
  sink.listLine("Reduced Cell = " + cellText(q.reduced.niggli) + "  (lattice " + std::string(1, q.lattice) + ")");
  sink.listLine("Cell Tolerance = " + numberText(q.tolerance.lengthPercent) + " % on lengths, " +
                numberText(q.tolerance.angleDegrees) + " deg on angles");
  q.KHL = 1;
  return q;
}

std::optional<char> entryLattice(std::string_view spaceGroupSymbol) {
  const std::string_view s = trimView(spaceGroupSymbol);
  if (s.empty()) return std::nullopt;
  const char l = s[0];
  // Unlike the letter of a question, this one must be a capital, and H is not taken.
  if (std::string_view("PABCIFR").find(l) == std::string_view::npos) return std::nullopt;
  // On rhombohedral axes the cell is already primitive, so "R -3 r" gives P while "R -3" stays R.
  if (l == 'R' && endsWith(s, " r")) return 'P';
  return l;
}

std::optional<CellConstants> entryCell(std::string_view a, std::string_view b, std::string_view c,
                                       std::string_view alpha, std::string_view beta, std::string_view gamma) {
  std::array<double, 6> v{};
  const std::string_view texts[] = {a, b, c, alpha, beta, gamma};
  for (std::size_t k = 0; k < 6; ++k) {
    // Read as every number of a record is read: the value ends where its
    // uncertainty in parentheses begins.
    std::size_t used = 0;
    v[k] = leadingNumber(texts[k], used);
    // One unreadable constant rejects the whole cell. Ranges are not checked here, so a zero
    // length is passed on to the caller.
    if (used == 0 || !std::isfinite(v[k])) return std::nullopt;
  }
  return CellConstants{v[0], v[1], v[2], v[3], v[4], v[5]};
}

std::string cellText(const CellConstants& c) {
  return fixedDecimalsText(c.a, 4) + " " + fixedDecimalsText(c.b, 4) + " " + fixedDecimalsText(c.c, 4) + " " +
         fixedDecimalsText(c.alpha, 3) + " " + fixedDecimalsText(c.beta, 3) + " " + fixedDecimalsText(c.gamma, 3);
}

// Meant for an agreement whose within is true; otherwise the figures do not describe a match. The
// distance is in square angstroms because Selling scalars are products of two lengths.
std::string cellHitLine(std::string_view accession, const CellAgreement& agreement) {
  return "Cell hit " + std::string(accession) + ": S6 distance = " + fixedDecimalsText(agreement.distance, 4) +
         " A^2, lengths within " + fixedDecimalsText(agreement.lengthPercent, 2) + " %, angles within " +
         fixedDecimalsText(agreement.angleDegrees, 2) + " deg";
}

}  // namespace lyrd::query
