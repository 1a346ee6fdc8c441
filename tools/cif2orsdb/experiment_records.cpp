// Group F: how the cell was measured, the diffraction experiment, the R
// factors, the compound's source, the apparatus, the measurement, the
// solution, the specimen and further conditions.
#include <gemmi/cif.hpp>

#include "shared/cif/block_values.h"
#include "builder.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::cif2orsdb {

namespace cif = gemmi::cif;
using namespace record;

namespace {

// "MoK\a", "Ag K-L~2,3~", "Cu Ka": an element's K line, that is X-rays.
bool isCharacteristicLine(const std::string& r) {
  // Takes one upper-case letter, an optional lower-case letter and one optional blank, then judges
  // by the next character alone. "MoK\a" passes "Mo" and finds K; "Ag K-L~2,3~" passes "Ag", skips
  // the blank and finds K. An L line counts too.
  std::size_t i = 0;
  if (i < r.size() && isUpperLetter(r[i])) ++i;
  else return false;
  if (i < r.size() && isLowerLetter(r[i])) ++i;
  if (i < r.size() && r[i] == ' ') ++i;
  return i < r.size() && (r[i] == 'K' || r[i] == 'L');
}

// The code of the first word of the table that the text contains, or 0.
int codeFor(const std::string& text, std::initializer_list<std::pair<const char*, int>> table) {
  // The order of the table decides, not the order of words in the text: the first entry found
  // anywhere in it wins. Table words must be lower case because they are compared with the lowered
  // text.
  std::string low = toLowerLetters(text);
  for (const auto& [word, code] : table)
    if (contains(low, word)) return code;
  return 0;
}

// A powder experiment: items of the powder dictionary, or the title says so.
bool isPowder(cif::Block& b, const std::string& titleLow) {
  // One "_pd_" tag is enough, whether it is a single item or a loop column; its value is not
  // looked at. Tags are lowered first because CIF tags ignore case.
  for (const cif::Item& item : b.items) {
    if (item.type == cif::ItemType::Pair && startsWith(toLowerLetters(item.pair[0]), "_pd_")) return true;
    if (item.type == cif::ItemType::Loop)
      for (const std::string& t : item.loop.tags)
        if (startsWith(toLowerLetters(t), "_pd_")) return true;
  }
  // The caller must pass the title already in lower case, or "Powder" would be missed.
  return contains(titleLow, "powder");
}

// The first piece of a text cut to the field, with a note when it was cut.
std::string cutToField(const std::string& text, std::size_t width, const NoteSink& note, const std::string& field,
                       const std::string& cutNote) {
  // Taking pieces[0] relies on splitText giving at least one piece, even for the empty text that
  // solution() passes when it has a code but no program.
  std::vector<std::string> pieces = splitText(text, width, width);
  if (pieces.size() > 1) note(field, cutNote);
  return pieces[0];
}

}  // namespace

// The calls follow the ascending record codes, F0110 to F0260, so a new record belongs at the
// place its code gives it. The powder verdict and the lowered title are worked out once and handed
// on, which keeps the sample form in F0120 and the Rietveld test in F0240 in agreement.
void Builder::experiment() {
  // F0110: how the cell was measured.
  std::string reflns = value(b_, "_cell_measurement_reflns_used");
  std::string tmin = value(b_, "_cell_measurement_theta_min"), tmax = value(b_, "_cell_measurement_theta_max");
  std::string cellHow;
  if (!reflns.empty()) cellHow = "cell from " + reflns + " reflections";
  // The theta range needs both limits; one alone is dropped. With 25 reflections and limits 10 and
  // 15 the text is "cell from 25 reflections, theta 10-15 deg". The brackets around the second
  // part make it a std::string first, since two plain literals cannot be added.
  if (!tmin.empty() && !tmax.empty()) cellHow += (cellHow.empty() ? "" : ", ") + ("theta " + tmin + "-" + tmax + " deg");
  textRecord(CellMeasurement::code, cellHow, "cell comment");

  const std::string titleLow = toLowerLetters(value(b_, "_publ_section_title"));
  const bool powder = isPowder(b_, titleLow);
  diffraction(powder, titleLow);
  rFactors();
  // F0151, F0152: source of the compound, from the title's locality line
  // where the CIF names none.
  std::string source = clean(firstValue(b_, {"_chemical_compound_source"}), "compound source");
  if (source.empty()) source = clean(source_, "compound source");
  textRecords(CompoundSource::codes, kData, source, "compound source");
  apparatus();
  measurement();
  solution(powder, titleLow);
  specimen();
  furtherConditions();
}

// F0120: sample form, method, radiation, wavelength, temperature.
void Builder::diffraction(bool powder, const std::string& titleLow) {
  bool single = false;
  // Any of these three items suggests a single crystal, but powder evidence overrides them. With
  // neither, both flags stay false and the sample form is left out.
  if (!value(b_, "_exptl_crystal_size_max").empty() || !value(b_, "_diffrn_reflns_number").empty() ||
      !value(b_, "_exptl_crystal_description").empty())
    single = !powder;
  std::string radiation = firstValue(b_, {"_diffrn_radiation_type", "_diffrn_radiation_probe"});
  // Both items are joined so that a word in either one can settle the method.
  std::string probe = toLowerLetters(value(b_, "_diffrn_radiation_probe") + " " + radiation);
  int method = 0;
  // Neutrons are tested first and may be named by the title alone, so such a title outranks an
  // X-ray line in the radiation item. Time of flight is read from the title only and turns 2 into
  // 4. If nothing matches, method stays 0 and its field is not written.
  if (contains(probe, "neutron") || contains(titleLow, "neutron")) method = contains(titleLow, "time-of-flight") ? 4 : 2;
  else if (contains(probe, "electron")) method = 5;
  else if (contains(probe, "x-ray") || contains(probe, "synchrotron") || isCharacteristicLine(radiation))
    method = 1;
  char rad = ' ';
  std::string radLow = toLowerLetters(radiation);
  // Only the start of the text counts: "MoK\a" gives '1'. Any other non-empty text gives '5',
  // including a bare probe word that stood in for the missing type. A blank means that no
  // radiation was stated.
  if (startsWith(radLow, "mo")) rad = '1';
  else if (startsWith(radLow, "ag")) rad = '2';
  else if (startsWith(radLow, "cu")) rad = '3';
  else if (startsWith(radLow, "fe")) rad = '4';
  else if (!radiation.empty()) rad = '5';
  CifNumber wave = parseCifNumber(value(b_, "_diffrn_radiation_wavelength"));
  CifNumber temp = parseCifNumber(firstValue(b_, {"_diffrn_ambient_temperature", "_cell_measurement_temperature"}));
  // A single known value is enough for the record; with none it is not written at all.
  if (!powder && !single && !method && rad == ' ' && !wave.present && !temp.present) return;
  Line l(acc_, Diffraction::code);
  if (powder || single) l.put(Diffraction::sampleForm, powder ? "2" : "1");
  if (method) l.put(Diffraction::method, wholeNumberText(method));
  l.put(Diffraction::radiation, std::string(1, rad));
  if (wave.present) {
    // The standard deviation is emptied before number() is called, so the wavelength is passed on
    // without one. The temperature below is treated alike.
    wave.esd.clear();
    number(l, Diffraction::wavelength, wave, "wavelength");
  }
  if (temp.present) {
    temp.esd.clear();
    number(l, Diffraction::temperature, temp, "temperature");
  }
  add(l);
}

// F0130: R1 of the observed reflections, else R2 of all; RW1, else RW2.
void Builder::rFactors() {
  // Label and value are chosen together, so the label always tells which set of reflections the
  // figure stands for. The two halves fall back independently: a block with only the "all" value
  // for R but a "ref" value for wR gives R2 beside RW1.
  CifNumber r1 = parseCifNumber(firstValue(b_, {"_refine_ls_r_factor_gt", "_refine_ls_r_factor_obs"}));
  const char* r1Label = "R1";
  if (!r1.present) {
    r1 = parseCifNumber(value(b_, "_refine_ls_r_factor_all"));
    r1Label = "R2";
  }
  CifNumber wr = parseCifNumber(firstValue(b_, {"_refine_ls_wr_factor_ref", "_refine_ls_wr_factor_gt",
                                                "_refine_ls_wr_factor_obs"}));
  const char* wrLabel = "RW1";
  if (!wr.present) {
    wr = parseCifNumber(value(b_, "_refine_ls_wr_factor_all"));
    wrLabel = "RW2";
  }
  // One factor is enough for the record; the label and value of the other both stay unset.
  if (!r1.present && !wr.present) return;
  Line l(acc_, RFactors::code);
  if (r1.present) {
    l.put(RFactors::firstLabel, r1Label);
    number(l, RFactors::firstValue, r1, "R factor");
  }
  if (wr.present) {
    l.put(RFactors::secondLabel, wrLabel);
    number(l, RFactors::secondValue, wr, "wR factor");
  }
  add(l);
}

// F0210: diffractometer code and apparatus.
void Builder::apparatus() {
  std::string device = clean(firstValue(b_, {"_diffrn_measurement_device_type", "_diffrn_measurement_device"}),
                             "apparatus");
  if (device.empty()) return;
  // A device that matches no word gives 0: the code field is then left out, but the name is still
  // written. Two of the words share code 5.
  int code = codeFor(device, {{"nonius", 1}, {"general electric", 2}, {"hilger", 3}, {"picker", 4},
                              {"syntex", 5}, {"nicolet", 5}, {"philips", 6}, {"rigaku", 7}, {"huber", 8}});
  Line l(acc_, Diffractometer::code);
  if (code) l.put(kMethodCode, wholeNumberText(code));
  const std::size_t width = Diffractometer::apparatus.width();
  // Split here rather than through cutToField() because the note quotes the piece that was kept,
  // and that is known only after the split.
  std::vector<std::string> pieces = splitText(device, width, width);
  l.put(Diffractometer::apparatus, pieces[0]);
  if (pieces.size() > 1)
    note_("apparatus", "cut to " + wholeNumberText(static_cast<long long>(width)) + " columns: \"" + pieces[0] + "\"");
  add(l);
}

// F0220: the measurement.
void Builder::measurement() {
  std::string how = clean(value(b_, "_diffrn_measurement_method"), "measurement comment");
  std::string nref = value(b_, "_diffrn_reflns_number");
  // Each part adds its own separator only when something stands before it, so any subset reads
  // well: "omega scans, 2345 reflections, theta max 27.5 deg", or just "2345 reflections".
  if (!nref.empty()) how += (how.empty() ? "" : ", ") + nref + " reflections";
  std::string thetaMax = value(b_, "_diffrn_reflns_theta_max");
  if (!thetaMax.empty()) how += (how.empty() ? "" : ", ") + ("theta max " + thetaMax + " deg");
  if (how.empty()) return;
  const std::size_t width = Measurement::comment.width();
  Line l(acc_, Measurement::code);
  l.put(Measurement::comment, cutToField(how, width, note_, "measurement comment",
                                         "cut to " + wholeNumberText(static_cast<long long>(width)) + " columns"));
  add(l);
}

// F0240: how the structure was solved.
void Builder::solution(bool powder, const std::string& titleLow) {
  std::string primary = value(b_, "_atom_sites_solution_primary");
  std::string program = clean(value(b_, "_computing_structure_solution"), "solution comment");
  // A profile R factor counts as evidence of Rietveld refinement even when the title does not say
  // so, but only for a powder.
  bool rietveld = powder && (contains(titleLow, "rietveld") || !value(b_, "_pd_proc_ls_prof_r_factor").empty());
  int code = codeFor(primary, {{"direct", 1}, {"heavy", 2}, {"patterson", 3}, {"vecmap", 3}});
  // Code 4 is a fallback: a primary method recognised in the CIF keeps its own code, even for a
  // Rietveld powder study.
  if (!code && rietveld) code = 4;
  // Either a code or a program name justifies the record. A primary method that matches no word is
  // not written anywhere.
  if (!code && program.empty()) return;
  const std::size_t width = Solution::comment.width();
  Line l(acc_, Solution::code);
  if (code) l.put(kMethodCode, wholeNumberText(code));
  std::string first = cutToField(program, width, note_, "solution comment",
                                 "cut to " + wholeNumberText(static_cast<long long>(width)) + " columns");
  if (!program.empty()) l.put(Solution::comment, first);
  add(l);
}

// F0250: size, shape and colour of the specimen.
void Builder::specimen() {
  CifNumber sizes[3] = {parseCifNumber(value(b_, "_exptl_crystal_size_max")),
                        parseCifNumber(value(b_, "_exptl_crystal_size_mid")),
                        parseCifNumber(value(b_, "_exptl_crystal_size_min"))};
  std::string size;
  // Missing dimensions are skipped without a gap: 0.3, 0.2 and 0.1 give "0.3 x 0.2 x 0.1 mm", and
  // without the middle one "0.3 x 0.1 mm". The unit is added once, and only if there is a size.
  for (const CifNumber& s : sizes)
    if (s.present) size += (size.empty() ? "" : " x ") + s.text;
  if (!size.empty()) size += " mm";
  std::string shape = clean(value(b_, "_exptl_crystal_description"), "specimen");
  std::string colour = clean(value(b_, "_exptl_crystal_colour"), "specimen");
  // Shape and colour follow the size, as in "0.3 x 0.2 x 0.1 mm, plate, red", or stand alone when
  // no size is given.
  for (const std::string& w : {shape, colour})
    if (!w.empty()) size += (size.empty() ? "" : ", ") + w;
  textRecord(Specimen::code, size, "specimen size");
}

// F0260: pressure, monochromator and absorption correction.
void Builder::furtherConditions() {
  std::string exp;
  std::string pressure = value(b_, "_diffrn_ambient_pressure");
  // The CIF item is defined in kilopascals, so the unit is added without converting the number.
  if (!pressure.empty()) exp = "pressure " + parseCifNumber(pressure).text + " kPa";
  std::string mono = clean(value(b_, "_diffrn_radiation_monochromator"), "experiment comment");
  if (!mono.empty()) exp += (exp.empty() ? "" : ", ") + ("monochromator " + mono);
  std::string absorption = clean(value(b_, "_exptl_absorpt_correction_type"), "experiment comment");
  // "none" is the CIF value for no correction and is left out like a missing one. The comparison
  // is exact, including case.
  if (!absorption.empty() && absorption != "none") exp += (exp.empty() ? "" : ", ") + ("absorption " + absorption);
  textRecord(ExperimentComment::code, exp, "experiment comment");
}

}  // namespace lyrd::cif2orsdb
