/*
 * Turns displacement texts into numbers held per atom in the model. Isotropic values are stored at
 * once, while anisotropic rows wait in m.adpReading.pending, because a row may come before its
 * atom. finishDisplacements ties the waiting rows to atoms, so it must run once noAtomIn is final.
 */
#include "checker/readers/displacement_reading.h"

#include <unordered_map>

#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

void storeRow(CrystalModel& m, int n, const PendingAniso& row, AnisoForm form) {
  DisplacementInput& in = m.adpOf(n);
  in.aniso = form;
  for (std::size_t k = 0; k < 6; ++k) in.ij[k] = displacementNumber(row.values[k]).value;
}

}  // namespace

DisplacementNumber displacementNumber(std::string_view text) {
  DisplacementNumber d;
  std::string_view t = trimView(text);
  if (t.empty() || t == "?" || t == ".") return d;
  std::size_t used = 0;
  const double v = leadingNumber(t, used);
  if (used == 0) return d;
  d.present = true;
  d.value = v;
  const std::string_view number = t.substr(0, used);
  const std::size_t point = number.find('.');
  if (point == std::string_view::npos) {
    d.decimals = 0;
  } else {
    int digits = 0;
    // Counting stops at the first character that is no digit, so an exponent adds nothing: 0.0120
    // gives 4, 1.2e-3 gives 1.
    for (std::size_t k = point + 1; k < number.size() && isDigit(number[k]); ++k) ++digits;
    d.decimals = digits;
  }
  return d;
}

void setIsotropic(CrystalModel& m, int n, IsoForm form, std::string_view text) {
  const DisplacementNumber d = displacementNumber(text);
  // An absent value leaves the atom's earlier form and value as they were, which lets CFAtom try
  // the B column after a U of "?".
  if (!d.present || n < 1) return;
  DisplacementInput& in = m.adpOf(n);
  in.iso = form;
  in.isoValue = d.value;
  in.isoDecimals = d.decimals;
}

void addAnisoRow(CrystalModel& m, int n, std::string label, AnisoForm form, const std::array<std::string, 6>& values) {
  PendingAniso row;
  row.label = std::move(label);
  row.atom = static_cast<int16>(n);
  row.form = form;
  row.values = values;
  m.adpReading.pending.push_back(std::move(row));
}

AnisoForm recordAnisoForm(char type) {
  switch (type) {
    case '1': return AnisoForm::U;
    case '2': return AnisoForm::B;
    case '3': return AnisoForm::Beta;
    case '4': return AnisoForm::BetaHalf;
    default: return AnisoForm::None;
  }
}

void finishDisplacements(CrystalModel& m) {
  DisplacementReading& r = m.adpReading;
  if (r.pending.empty()) return;
  std::unordered_map<std::string, int> exact, loose;
  // Counting down lets lower numbers overwrite higher ones: with C1 at atoms 2 and 5, both maps
  // end at 2.
  for (int n = m.noAtomIn; n >= 1; --n) {  // the first atom of a label wins
    exact[m.atom(n).label()] = n;
    loose[withoutBlanks(m.atom(n).label())] = n;
  }
  for (const PendingAniso& row : r.pending) {
    const AnisoForm form = row.form == AnisoForm::None ? r.fileForm : row.form;
    int n = row.atom;
    if (n == 0) {
      if (auto it = exact.find(row.label); it != exact.end()) n = it->second;
      else if (auto it2 = loose.find(withoutBlanks(row.label)); it2 != loose.end()) n = it2->second;
    }
    // Catches labels found in neither map (n still 0) and given atom numbers beyond the atoms
    // read.
    if (n < 1 || n > m.noAtomIn) {
      r.unmatched.push_back(row.label);
      continue;
    }
    // A row with no form of its own or from the file is dropped without being noted as unmatched.
    if (form != AnisoForm::None) storeRow(m, n, row, form);
  }
  r.pending.clear();
}

}  // namespace lyrd::checker
