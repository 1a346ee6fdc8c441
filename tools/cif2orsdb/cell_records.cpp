// Group D: the cell constants with their uncertainties and Z, the densities
// and the volume.
#include "shared/cif/block_values.h"
#include "builder.h"

namespace lyrd::cif2orsdb {

using namespace record;

void Builder::cell() {
  static const char* tags[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                                "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  static const char* fields[6] = {"cell a", "cell b", "cell c", "alpha", "beta", "gamma"};
  std::array<CifNumber, 6> v;
  for (std::size_t i = 0; i < 6; ++i) {
    v[i] = parseCifNumber(value(b_, tags[i]));
    // Kept before number() can round v[i] to its columns, so the Ueq computation works with the
    // cell as parsed from the CIF.
    cell_[i] = v[i].value;
  }
  // The temperature and pressure of the cell, over the comment columns of
  // D0110 to D0140.
  std::string comment;
  std::string t = value(b_, "_cell_measurement_temperature");
  if (!t.empty()) comment = "at " + parseCifNumber(t).text + " K";
  std::string pressure = value(b_, "_cell_measurement_pressure");
  // A temperature of 293 with a pressure of 100 gives "at 293 K, 100 kPa"; the pressure alone
  // gives "100 kPa".
  if (!pressure.empty()) comment += (comment.empty() ? "" : ", ") + parseCifNumber(pressure).text + " kPa";
  // Pieces 0 to 3 belong to D0110, D0120, D0130 and D0140 in that order; later ones are dropped
  // with a note.
  std::vector<std::string> cpieces = splitText(comment, kCellComment.width(), kCellComment.width());
  if (cpieces.size() > 4) note_("cell comment", "longer than 4 x 19 columns; cut");

  // D0110: a, b, c, Z; D0120 their uncertainties; D0130 angles; D0140 theirs.
  std::array<std::string, 6> esd;
  Line d1(acc_, CellLengths::code);
  for (std::size_t k = 0; k < 3; ++k) {
    number(d1, CellLengths::abc[k], v[k], fields[k]);
    // Asked only after number(), which may round the uncertainty along with the value or mark the
    // value absent; an absent value must not leave an uncertainty behind.
    if (v[k].present) esd[k] = esdText(v[k], CellLengths::abc[k].width(), fields[k]);
  }
  CifNumber z = parseCifNumber(value(b_, "_cell_formula_units_z"));
  number(d1, CellLengths::zChecker, z, "Z");  // where both programs read it
  if (!cpieces.empty() && !comment.empty()) d1.put(kCellComment, cpieces[0]);
  add(d1);
  Line d3(acc_, CellAngles::code);
  for (std::size_t k = 3; k < 6; ++k) {
    // k runs on through v, fields and esd, while the angle columns count from 0: beta is v[4] and
    // angles[1].
    const Columns at = CellAngles::angles[k - 3];
    number(d3, at, v[k], fields[k]);
    if (v[k].present) esd[k] = esdText(v[k], at.width(), fields[k]);
  }
  if (cpieces.size() > 2) d3.put(kCellComment, cpieces[2]);
  bool esdA = !esd[0].empty() || !esd[1].empty() || !esd[2].empty();
  bool esdB = !esd[3].empty() || !esd[4].empty() || !esd[5].empty();
  // One uncertainty or a second comment piece is enough for a D0120. It is added before d3, though
  // d3 was filled first, because records go out in the order of the add() calls.
  if (esdA || cpieces.size() > 1) {
    Line d2(acc_, CellLengthUncertainties::code);
    for (std::size_t k = 0; k < 3; ++k) d2.right(CellLengthUncertainties::abc[k], esd[k]);
    if (cpieces.size() > 1) d2.put(kCellComment, cpieces[1]);
    add(d2);
  }
  add(d3);
  // Without an angle uncertainty and with at most three comment pieces, the entry has no D0140.
  if (esdB || cpieces.size() > 3) {
    Line d4(acc_, CellAngleUncertainties::code);
    for (std::size_t k = 3; k < 6; ++k) d4.right(CellAngleUncertainties::angles[k - 3], esd[k]);
    if (cpieces.size() > 3) d4.put(kCellComment, cpieces[3]);
    add(d4);
  }
}

// D0150 and D0210, without their uncertainties.
void Builder::densityAndVolume() {
  CifNumber dm = parseCifNumber(value(b_, "_exptl_crystal_density_meas"));
  CifNumber dc = parseCifNumber(value(b_, "_exptl_crystal_density_diffrn"));
  if (dm.present || dc.present) {
    Line l(acc_, Densities::code);
    if (dm.present) number(l, Densities::measured, dm, "measured density");
    if (dc.present) number(l, Densities::calculated, dc, "calculated density");
    if (!dm.esd.empty() || !dc.esd.empty()) note_("density", "uncertainties of the densities are not carried");
    add(l);
  }
  // The volume is taken from the CIF alone: where it is missing, none is computed from cell_ and
  // no D0210 is written.
  CifNumber vol = parseCifNumber(value(b_, "_cell_volume"));
  if (vol.present) {
    Line l(acc_, CellVolume::code);
    number(l, CellVolume::volume, vol, "volume");
    if (!vol.esd.empty()) note_("volume", "the uncertainty of the volume is not carried");
    add(l);
  }
}

}  // namespace lyrd::cif2orsdb
