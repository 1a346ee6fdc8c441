// Group G: the atom sites as records: a label of element and number, unique
// in the entry, the mark of a shared site, and per site the atom record
// (kind 1), its uncertainties (2), its anisotropic parameters (3) and
// theirs (4).
#include <set>

#include "builder.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"

namespace lyrd::cif2orsdb {

using namespace record;

namespace {

// Whether the label joined from a one-letter element symbol and `number`
// reads as another element: readers of the label take its first character
// and the second too when that is a letter, in either case ("H" and "o1"
// give Ho1, holmium).
bool readsAsOtherElement(const std::string& element, const std::string& number) {
  if (element.size() != 1 || number.empty() || !isLetter(number[0])) return false;
  std::string two = element + toLowerLetter(number[0]);
  return elementNumber(two) > 0;
}

// The number with its leading letters moved behind its first digits: "o1"
// gives "1o", "A12b" gives "12Ab"; "" for a number without digits there.
std::string digitsFirst(const std::string& number) {
  std::size_t lead = 0;
  while (lead < number.size() && isLetter(number[lead])) ++lead;
  std::size_t end = lead;
  while (end < number.size() && isDigit(number[end])) ++end;
  if (end == lead) return {};
  return number.substr(lead, end - lead) + number.substr(0, lead) + number.substr(end);
}

// The numbers the site's label offers, best first: what follows the element
// in the label, else its first letter (and its last letter before the
// digits) with the digits.
std::vector<std::string> labelNumbers(const Site& s) {
  std::string plain;  // C(10) is C10
  for (char c : s.label)
    if (c != '(' && c != ')') plain += c;
  std::vector<std::string> candidates;
  bool startsWithElement = plain.size() >= s.element.size() &&
                           toLowerLetters(plain.substr(0, s.element.size())) == toLowerLetters(s.element);
  if (startsWithElement) {
    std::string rest = plain.substr(s.element.size());
    candidates.push_back(rest.empty() ? "1" : rest);
  }
  std::size_t lead = 0;
  while (lead < plain.size() && isLetter(plain[lead])) ++lead;
  std::string digits = plain.substr(lead);
  if (!startsWithElement && !plain.empty()) {
    candidates.push_back(std::string(1, toUpperLetter(plain[0])) + digits);
    if (lead > 1) candidates.push_back(std::string(1, toUpperLetter(plain[0])) + plain[lead - 1] + digits);
  }
  return candidates;
}

}  // namespace

void Builder::atoms() {
  std::vector<Site> sites = readSites();
  if (sites.empty()) return;
  if (shifted_) moveSites(sites);
  readAnisotropic(sites);
  completeDisplacements(sites);
  if (opt_.thermalAsB) displacementsAsB(sites);
  completeMultiplicities(sites);
  chooseLabels(sites);
  markSharedSites(sites);

  bool occEsd = false;
  for (Site& s : sites)
    if (atomRecords(s)) occEsd = true;
  if (occEsd) note_("occupancy", "uncertainties of the occupancies are not carried");
  if (sites.size() > 599) note_("atoms", "more than 599 sites; the query program keeps the first 599");
}

// Labels: element and number (three columns), unique in the entry. A number
// that would make the label read as another element is written to begin
// with a digit.
void Builder::chooseLabels(std::vector<Site>& sites) {
  const std::size_t width = kAtomNumber.width();
  std::set<std::string> labels;
  std::map<std::string, int> perElement;
  std::map<std::string, int> leadingNumbers;  // running numbers put before numbers without digits
  for (Site& s : sites) {
    std::string chosen;
    bool digitFirst = false;  // rewritten so as not to read as another element
    for (std::string c : labelNumbers(s)) {
      if (readsAsOtherElement(s.element, c)) {
        std::string d = digitsFirst(c);
        while (d.empty() && leadingNumbers[s.element] < 999) {
          std::string n = wholeNumberText(++leadingNumbers[s.element]) + c;
          if (n.size() > width) break;
          if (!labels.count(s.element + n)) d = n;
        }
        if (d.empty()) continue;
        c = d;
        digitFirst = true;
      }
      if (c.size() <= width && !labels.count(s.element + c)) {
        chosen = c;
        break;
      }
      digitFirst = false;
    }
    while (chosen.empty() && perElement[s.element] < 999) {
      std::string c = wholeNumberText(++perElement[s.element]);
      if (!labels.count(s.element + c)) chosen = c;
    }
    s.number = chosen;
    labels.insert(s.element + chosen);
    if (digitFirst)
      group("label numbers written to begin with a digit, as the label would read as another element",
            s.label + " -> " + s.element + chosen);
    else if (s.element + chosen != s.label)
      group("labels written as", s.label + " -> " + s.element + chosen);
  }
}

// A site that repeats the coordinates of the site before it shares it.
void Builder::markSharedSites(std::vector<Site>& sites) {
  for (std::size_t i = 1; i < sites.size(); ++i)
    if (sites[i].x.text == sites[i - 1].x.text && sites[i].y.text == sites[i - 1].y.text &&
        sites[i].z.text == sites[i - 1].z.text) {
      sites[i].shared = true;
      sharedSites_ = true;
    }
}

// The site's records; true when its occupancy has an uncertainty, which no
// record carries.
bool Builder::atomRecords(Site& s) {
  const std::string where = "atom " + s.element + s.number;
  const std::string sym = s.element.size() == 1 ? s.element + " " : s.element;
  Line l(acc_, Atom::code);
  l.put(kAtomElement, sym);
  l.put(kAtomNumber, s.number);
  if (s.shared) l.put(Atom::sharedSite, "*");
  std::array<CifNumber*, 3> xyz = {&s.x, &s.y, &s.z};
  std::array<std::string, 3> xyzEsd;
  for (std::size_t k = 0; k < 3; ++k) {
    number(l, kAtomXyz[k], *xyz[k], where + " " + "xyz"[k]);
    if (xyz[k]->present) xyzEsd[k] = esdText(*xyz[k], kAtomXyz[k].width(), where + " " + "xyz"[k]);
  }
  std::string thermalEsd;
  if (s.thermalType) {
    // Left-aligned, at most six characters: the query program keeps six.
    bool changed = false;
    std::string before = s.thermal.text;
    if (!fitNumber(s.thermal, 6, changed)) {
      note_(where + " displacement", "value " + before + " does not fit; left out");
    } else {
      if (changed)
        group("displacement values rounded to the 6 columns the query program reads",
              s.element + s.number + " " + before + " as " + s.thermal.text);
      l.put(Atom::thermalType, wholeNumberText(s.thermalType));
      l.put(Atom::thermal, s.thermal.text);
      thermalEsd = esdText(s.thermal, AtomUncertainties::thermal.width(), where + " displacement");
    }
  }
  bool occEsd = false;
  if (s.occ.present) {
    if (!s.occ.esd.empty()) occEsd = true;
    number(l, Atom::occupancy, s.occ, where + " occupancy");
  }
  if (!s.multiplicity.empty()) {
    if (s.multiplicity.size() <= Atom::multiplicity.width()) l.right(Atom::multiplicity, s.multiplicity);
    else note_(where + " multiplicity", s.multiplicity + " does not fit 3 columns; left out");
  }
  if (!s.wyckoff.empty()) {
    if (s.wyckoff.size() == 1 && isLetter(s.wyckoff[0])) l.put(Atom::wyckoff, s.wyckoff);
    else note_(where + " Wyckoff letter", "\"" + s.wyckoff + "\" is not one letter; left out");
  }
  add(l);

  if (!xyzEsd[0].empty() || !xyzEsd[1].empty() || !xyzEsd[2].empty() || !thermalEsd.empty()) {
    // The checker reads per-atom radii where the label number would stand
    // (AtomUncertainties), so it is not repeated here.
    Line e(acc_, AtomUncertainties::code);
    e.put(kAtomElement, sym);
    for (std::size_t k = 0; k < 3; ++k) e.right(kAtomXyz[k], xyzEsd[k]);
    e.put(AtomUncertainties::thermal, thermalEsd);
    add(e);
  }
  if (s.anisoType) anisotropicRecords(s, sym, where);
  return occEsd;
}

// Kind 3, and kind 4 where any of the six has an uncertainty.
void Builder::anisotropicRecords(Site& s, const std::string& sym, const std::string& where) {
  Line a(acc_, AnisotropicParameters::code);
  a.put(kAtomElement, sym);
  a.put(kAtomNumber, s.number);
  a.put(AnisotropicParameters::type, wholeNumberText(s.anisoType));
  std::array<std::string, 6> esds;
  bool anyEsd = false;
  for (std::size_t k = 0; k < 6; ++k) {
    static const char* names[6] = {"11", "22", "33", "12", "13", "23"};
    const Columns at = AnisotropicParameters::values[k];
    number(a, at, s.aniso[k], where + " aniso " + names[k]);
    if (s.aniso[k].present) esds[k] = esdText(s.aniso[k], at.width(), where + " aniso " + names[k]);
    if (!esds[k].empty()) anyEsd = true;
  }
  add(a);
  if (anyEsd) {
    Line u(acc_, AnisotropicParameters::uncertaintiesCode);
    u.put(kAtomElement, sym);
    u.put(kAtomNumber, s.number);
    u.put(AnisotropicParameters::type, wholeNumberText(s.anisoType));
    for (std::size_t k = 0; k < 6; ++k) u.right(AnisotropicParameters::values[k], esds[k]);
    add(u);
  }
}

}  // namespace lyrd::cif2orsdb
