// The atom sites of the CIF, read and completed before they are written:
// moved to the tabulated origin, with their anisotropic parameters, an
// equivalent U where only those are given, B on request and the
// multiplicities the CIF leaves out.
#include <gemmi/cif.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "builder.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/pi.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"

namespace lyrd::cif2orsdb {

namespace cif = gemmi::cif;

namespace {

constexpr double kEightPiSquared = 8 * kProgramPi * kProgramPi;  // the query program's B = 8 pi^2 U
// Degrees to radians for the importer's own geometry, in full precision.
constexpr double kDegree = std::numbers::pi / 180.0;

// The element symbol at the start of a text ("Fe2+", "CL1", "O"), or "".
std::string elementAtStart(const std::string& s) {
  if (s.empty() || !isLetter(s[0])) return {};
  std::string one(1, toUpperLetter(s[0]));
  if (s.size() > 1 && isLetter(s[1])) {
    std::string two = one + toLowerLetter(s[1]);
    // A second letter that is small, or a capital after a capital (CL1).
    if (elementNumber(two) > 0 && (isLowerLetter(s[1]) || isUpperLetter(s[0]))) return two;
  }
  return elementNumber(one) > 0 ? one : std::string();
}

double reciprocalLength(const std::array<double, 6>& c, int axis) {
  const double d = kDegree;
  double ca = std::cos(c[3] * d), cb = std::cos(c[4] * d), cg = std::cos(c[5] * d);
  double v = c[0] * c[1] * c[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  double s[3] = {std::sin(c[3] * d), std::sin(c[4] * d), std::sin(c[5] * d)};
  double len[3] = {c[1] * c[2] * s[0] / v, c[0] * c[2] * s[1] / v, c[0] * c[1] * s[2] / v};
  return len[axis];
}

// Ueq = 1/3 sum Uij a*_i a*_j a_i.a_j
double equivalentU(const std::array<double, 6>& u, const std::array<double, 6>& c) {
  const double d = kDegree;
  double a[3] = {c[0], c[1], c[2]};
  double cosines[3] = {std::cos(c[3] * d), std::cos(c[4] * d), std::cos(c[5] * d)};  // (b,c), (a,c), (a,b)
  double U[3][3] = {{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}};
  double sum = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double dot = i == j ? a[i] * a[i] : a[i] * a[j] * cosines[3 - i - j];
      sum += U[i][j] * reciprocalLength(c, i) * reciprocalLength(c, j) * dot;
    }
  return sum / 3;
}

// The number times `factor`, written with `decimalsLess` places fewer.
CifNumber scaled(const CifNumber& n, double factor, int decimalsLess) {
  CifNumber m = n;
  if (!n.present) return m;
  int dec = std::max(0, n.decimals - decimalsLess);
  m.value = n.value * factor;
  m.text = decimalsText(m.value, dec);
  m.decimals = dec;
  if (!n.esd.empty() && dec > 0) {
    double e = leadingNumber(n.esd) * factor * std::pow(10.0, dec);
    long long units = std::max<long long>(1, roundHalfEven(e));
    std::string digits = std::to_string(units);
    if (static_cast<int>(digits.size()) > dec) {
      m.esd.clear();
      m.esdTooLarge = true;
    } else {
      m.esd = "0." + std::string(static_cast<std::size_t>(dec) - digits.size(), '0') + digits;
    }
  } else {
    m.esd.clear();
  }
  return m;
}

// The displacement value of a site and its type, U or B: the type the CIF
// gives, where it gives one, decides over the tag the value stands under.
// Returns the note on a value so taken as the other, or "".
std::string readDisplacement(Site& s, const cif::Table::Row& row, const std::string& adp) {
  std::string adpLow = toLowerLetters(adp);
  bool anisoAdp = startsWith(adpLow, "uani") || startsWith(adpLow, "bani");
  std::string takenAsOther;
  if (row.has2(6) || row.has2(7)) {
    s.thermal = parseCifNumber(cif::as_string(row[row.has2(6) ? 6 : 7]));
    bool b = startsWith(adpLow, "b");
    if (b) takenAsOther = "values under the U tag marked " + adp + ", taken as B";
    s.thermalType = b ? (anisoAdp ? 4 : 3) : (anisoAdp ? 2 : 1);
  } else if (row.has2(8)) {
    s.thermal = parseCifNumber(cif::as_string(row[8]));
    bool u = startsWith(adpLow, "u");
    if (u) takenAsOther = "values under the B tag marked " + adp + ", taken as U";
    s.thermalType = u ? (anisoAdp ? 2 : 1) : (anisoAdp ? 4 : 3);
  }
  if (!s.thermal.present) s.thermalType = 0;
  return takenAsOther;
}

}  // namespace

std::vector<Site> Builder::readSites() {
  cif::Table t = b_.find("_atom_site_", {"label", "fract_x", "fract_y", "fract_z", "?type_symbol", "?occupancy",
                                         "?u_iso_or_equiv", "?uiso_or_equiv", "?b_iso_or_equiv", "?adp_type",
                                         "?thermal_displace_type", "?symmetry_multiplicity",
                                         "?site_symmetry_multiplicity", "?wyckoff_symbol"});
  std::vector<Site> sites;
  std::map<std::string, int> waterNotes;
  for (int i = 0; i < static_cast<int>(t.length()); ++i) {
    cif::Table::Row row = t[i];
    Site s;
    s.label = cif::as_string(row[0]);
    s.x = parseCifNumber(cif::as_string(row[1]));
    s.y = parseCifNumber(cif::as_string(row[2]));
    s.z = parseCifNumber(cif::as_string(row[3]));
    std::string type = row.has2(4) ? cif::as_string(row[4]) : "";
    s.element = elementAtStart(type);
    if (s.element.empty()) s.element = elementAtStart(s.label);
    std::string lowLabel = toLowerLetters(s.label);
    if (type.empty() && (startsWith(lowLabel, "wat") || startsWith(lowLabel, "ow"))) {
      s.element = "O";  // water oxygen, as mineral databases label it
      ++waterNotes[s.label];
    }
    if (s.element.empty()) {
      note_("atom " + (s.label.empty() || s.label == "." ? std::string("without a label") : s.label),
            "no element found in its label or type; the site is left out");
      continue;
    }
    if (row.has2(5)) s.occ = parseCifNumber(cif::as_string(row[5]));
    std::string adp = row.has2(9) ? cif::as_string(row[9]) : row.has2(10) ? cif::as_string(row[10]) : "";
    std::string takenAsOther = readDisplacement(s, row, adp);
    if (!takenAsOther.empty()) group(takenAsOther, s.label);
    if (row.has2(11)) s.multiplicity = cif::as_string(row[11]);
    else if (row.has2(12)) s.multiplicity = cif::as_string(row[12]);
    if (row.has2(13)) s.wyckoff = cif::as_string(row[13]);
    sites.push_back(std::move(s));
  }
  for (const auto& [label, n] : waterNotes) group("element O taken for the water sites", label);
  return sites;
}

// Coordinates moved to the tabulated origin: written with the places of
// the CIF, or more where the shift needs them (exact for halves, quarters
// and eighths, five places otherwise).
void Builder::moveSites(std::vector<Site>& sites) {
  bool wyckoff = false;
  for (Site& s : sites) {
    std::array<CifNumber*, 3> xyz = {&s.x, &s.y, &s.z};
    for (std::size_t k = 0; k < 3; ++k) {
      CifNumber& n = *xyz[k];
      if (!n.present || shift_[k] == 0) continue;
      int places = 5;
      for (int p = 0, scale = 1; p <= 3; ++p, scale *= 10)
        if (shift_[k] * scale % gemmi::Op::DEN == 0) {
          places = p;
          break;
        }
      n.decimals = std::max(n.decimals, places);
      n.value += static_cast<double>(shift_[k]) / gemmi::Op::DEN;
      n.text = decimalsText(n.value, n.decimals);
      if (n.text[0] == '-' && n.text.find_first_not_of("-0.") == std::string::npos) n.text.erase(0, 1);
    }
    if (!s.wyckoff.empty()) wyckoff = true;
    s.wyckoff.clear();
  }
  // A letter of the old origin may name another position at the new one.
  if (wyckoff) note_("Wyckoff letters", "given for the CIF's origin; left out");
}

// Anisotropic parameters by label: U, else B, else beta.
void Builder::readAnisotropic(std::vector<Site>& sites) {
  cif::Table at = b_.find("_atom_site_aniso_", {"label", "?u_11", "?u_22", "?u_33", "?u_12", "?u_13", "?u_23",
                                                "?b_11", "?b_22", "?b_33", "?b_12", "?b_13", "?b_23",
                                                "?beta_11", "?beta_22", "?beta_33", "?beta_12", "?beta_13",
                                                "?beta_23"});
  for (int i = 0; i < static_cast<int>(at.length()); ++i) {
    cif::Table::Row row = at[i];
    std::string label = cif::as_string(row[0]);
    auto it = std::find_if(sites.begin(), sites.end(), [&](const Site& s) { return s.label == label; });
    if (it == sites.end()) {
      note_("atom " + label, "anisotropic parameters for a label without a site; left out");
      continue;
    }
    for (int kind = 0; kind < 3; ++kind) {
      std::size_t base = 1 + 6 * static_cast<std::size_t>(kind);
      if (!row.has2(base)) continue;
      it->anisoType = kind + 1;
      for (std::size_t k = 0; k < 6; ++k)
        it->aniso[k] = row.has2(base + k) ? parseCifNumber(cif::as_string(row[base + k])) : CifNumber{};
      break;
    }
  }
}

// Equivalent U where only the anisotropic parameters are given; a value
// given beside anisotropic parameters is an equivalent one.
void Builder::completeDisplacements(std::vector<Site>& sites) {
  for (Site& s : sites) {
    if (s.thermalType == 0 && s.anisoType == 1) {
      std::array<double, 6> u{};
      for (std::size_t k = 0; k < 6; ++k) u[k] = s.aniso[k].value;
      double ueq = equivalentU(u, cell_);
      s.thermal = parseCifNumber(decimalsText(ueq, 4));
      s.thermalType = 2;
      group("Ueq computed from the Uij (the CIF gives no U)", s.label + " " + s.thermal.text);
    } else if (s.thermalType == 1 && s.anisoType != 0) {
      s.thermalType = 2;
    } else if (s.thermalType == 3 && s.anisoType != 0) {
      s.thermalType = 4;
    }
  }
}

// Displacement parameters as B: B = 8 pi^2 U, two places fewer.
void Builder::displacementsAsB(std::vector<Site>& sites) {
  for (Site& s : sites) {
    if (s.thermalType == 1 || s.thermalType == 2) {
      s.thermal = scaled(s.thermal, kEightPiSquared, 2);
      s.thermalType += 2;
    }
    if (s.anisoType == 1) {
      for (CifNumber& v : s.aniso) v = scaled(v, kEightPiSquared, 2);
      s.anisoType = 2;
    }
  }
}

// Multiplicities where the CIF gives none: the site's images in the cell.
void Builder::completeMultiplicities(std::vector<Site>& sites) {
  for (Site& s : sites) {
    if (!s.multiplicity.empty() || ops_.empty()) continue;
    std::vector<std::array<double, 3>> images;
    for (const gemmi::Op& op : ops_) {
      std::array<double, 3> p = op.apply_to_xyz({s.x.value, s.y.value, s.z.value});
      for (double& c : p) c -= std::floor(c);
      bool seen = false;
      for (const auto& q : images) {
        bool same = true;
        for (int k = 0; k < 3; ++k) {
          double dd = std::fabs(p[static_cast<std::size_t>(k)] - q[static_cast<std::size_t>(k)]);
          if (std::min(dd, 1 - dd) > 2e-3) same = false;
        }
        if (same) seen = true;
      }
      if (!seen) images.push_back(p);
    }
    s.multiplicity = wholeNumberText(static_cast<long long>(images.size()));
  }
}

}  // namespace lyrd::cif2orsdb
