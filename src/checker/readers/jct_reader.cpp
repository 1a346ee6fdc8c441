#include "checker/readers/jct_reader.h"

#include "checker/readers/displacement_reading.h"
#include "checker/readers/reader_support.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/record_layout.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

float numberAt(std::string_view line, record::Columns field) {
  return static_cast<float>(leadingNumber(columns(line, field)));
}

// The record's space-group symbol as the checker forms it. This is not the
// query program's normalisation (SBSpg): one pass cuts single blanks only, so
// of two blanks in a row the second stays, no cubic bar is added, and the
// key C counts only above group 15.
void readSpaceGroup(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  using record::SpaceGroup;
  m.spaceGroupNo = clampToInt16(wholePart(leadingNumber(columns(Record, SpaceGroup::number))));
  std::string sg = trim(columns(Record, SpaceGroup::symbol));
  m.keySG = std::string(columns(Record, SpaceGroup::settingKey, SpaceGroup::settingKey));

  // The walk runs over the length taken before it; the text shrinks as
  // blanks are cut out, so every position is checked against its length.
  const std::size_t walk = sg.size();
  for (std::size_t p = 0; p < walk && p < sg.size(); ++p)
    if (sg[p] == ' ') sg.erase(p, 1);
  for (std::size_t p = 1; p < sg.size(); ++p) sg[p] = toLowerLetter(sg[p]);

  const std::string& k = m.keySG;
  if (k == "N" || k == "n") sg += " N";
  else if ((k == "C" || k == "c") && m.spaceGroupNo > 15) sg += " C";
  else if (k == "H" || k == "h") sg += " h";
  else if (k == "R" || k == "r") sg += " r";
  m.spaceGroup = sg;

  run.list1("Space Group read in = " + m.spaceGroup);
  run.list1("KeySG read in = " + m.keySG);
  run.list1("Space Group Number read in = " + wholeNumberText(m.spaceGroupNo));
}

// The thermal value of an atom record, as the query program takes it: a
// record whose site is the atom's before ("*") has that atom's type and value.
// Types 1 and 2 are a U (Uiso, Ueq), 3 and 4 a B (Biso, Beq).
void readThermal(CrystalModel& m, int n, std::string_view Record) {
  DisplacementReading& r = m.adpReading;
  if (columnChar(Record, record::Atom::sharedSite) != '*') {
    r.previousType = columnChar(Record, record::Atom::thermalType);
    r.previousValue = std::string(columns(Record, record::Atom::thermal));
  }
  const char type = r.previousType;
  if (type == '1' || type == '2') setIsotropic(m, n, IsoForm::U, r.previousValue);
  else if (type == '3' || type == '4') setIsotropic(m, n, IsoForm::B, r.previousValue);
}

void readAtom(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  m.adpReading.lastAtomRecord = 0;
  std::string el(columns(Record, record::kAtomElement));
  if (el.empty() || el == "  ") return;  // no element: the record is dropped
  const int n = nextInputAtom(run);
  if (n == 0) return;
  m.adpReading.lastAtomRecord = static_cast<int16>(n);
  readThermal(m, n, Record);
  m.noAtomIn = static_cast<int16>(n);
  Atom& a = m.atom(n);
  if (el.size() >= 2 && el[1] == ' ') el.resize(1);
  else if (el.size() >= 2) el[1] = toLowerLetter(el[1]);
  a.labelEl = el;
  a.labelNum = trimRight(columns(Record, record::kAtomNumber));
  a.fractIn = {numberAt(Record, record::kAtomXyz[0]), numberAt(Record, record::kAtomXyz[1]),
               numberAt(Record, record::kAtomXyz[2])};
  a.occ = numberAt(Record, record::Atom::occupancy);
  if (a.occ == 0) a.occ = 1;
  markInputAtom(run, a, n);
}

// An anisotropic record belongs to the atom record before it; after an atom
// record that was not stored it belongs to no atom.
void readAniso(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  const int n = m.adpReading.lastAtomRecord;
  if (n < 1) return;
  using record::AnisotropicParameters;
  std::array<std::string, 6> values;
  for (std::size_t k = 0; k < 6; ++k) values[k] = std::string(columns(Record, AnisotropicParameters::values[k]));
  addAnisoRow(m, n, m.atom(n).label(), recordAnisoForm(columnChar(Record, AnisotropicParameters::type)), values);
}

void readRadii(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  // Before any atom, or after the list has overflowed, the radii belong to
  // no stored atom.
  if (m.noAtomIn < 1 || m.overflowShown) return;
  Atom& a = m.atom(m.noAtomIn);
  using record::AtomUncertainties;
  a.radIn0 = numberAt(Record, AtomUncertainties::radius0);
  a.radIn2 = numberAt(Record, AtomUncertainties::radius2);
  a.radIn34 = numberAt(Record, AtomUncertainties::radius34);
  a.radIn1 = numberAt(Record, AtomUncertainties::radius1);
}

}  // namespace

void RdJCT(CheckRun& run, std::string_view Record) {
  namespace r = record;
  CrystalModel& m = run.m;
  const std::string_view code = columns(Record, r::kCode);
  const std::string_view data = columnsFrom(Record, r::kData);

  if (code == r::JournalName::code) {
    m.journalName = std::string(columnsFrom(Record, r::JournalName::name));
    run.list1("JNL Name = " + m.journalName);
  } else if (code == r::CompoundName::codes[0]) {
    m.compoundName = trim(data);
    run.list1("Name = " + m.compoundName);
  } else if (code == r::CommonName::codes[0]) {
    m.phaseName = trim(data);
    run.list1("Phase = " + m.phaseName);
  } else if (code == r::Formula::codes[0]) {
    m.chemFormula = trim(columnsFrom(Record, r::Formula::formula));
    run.list1("Chem. Formula = " + m.chemFormula);
  } else if (code == r::Formula::codes[1]) {
    m.chemFormula = trim(m.chemFormula + std::string(data));
    run.list1("Chem. Formula = " + m.chemFormula);
  } else if (code == r::Formula::codes[2]) {
    m.chemFormula = trim(m.chemFormula + std::string(data));
  } else if (code == r::CellLengths::code) {
    m.cellA = numberAt(Record, r::CellLengths::abc[0]);
    m.cellB = numberAt(Record, r::CellLengths::abc[1]);
    m.cellC = numberAt(Record, r::CellLengths::abc[2]);
    m.zValue = numberAt(Record, r::CellLengths::zChecker);
  } else if (code == r::CellAngles::code) {
    m.cellAlpha = numberAt(Record, r::CellAngles::angles[0]);
    m.cellBeta = numberAt(Record, r::CellAngles::angles[1]);
    m.cellGamma = numberAt(Record, r::CellAngles::angles[2]);
  } else if (code == r::Densities::code) {
    m.dmAuthor = numberAt(Record, r::Densities::measured);
    m.dcAuthor = numberAt(Record, r::Densities::calculated);
    run.list1("Density(meas) = " + plainNumberText(m.dmAuthor));
    run.list1("Density(Auth) = " + plainNumberText(m.dcAuthor));
  } else if (code == r::CellVolume::code) {
    m.volAuth = numberAt(Record, r::CellVolume::volume);
    run.list1("Cell Volume(Auth) = " + plainNumberText(m.volAuth));
  } else if (code == r::SpaceGroup::code) {
    readSpaceGroup(run, Record);
  } else if (code == r::SymmetryOperations::codes[0]) {
    m.equivCardText = trim(data);
    if (!m.equivCardText.empty()) m.noEquivCards = 1;
  } else if (r::continues(code, r::SymmetryOperations::codes)) {
    m.equivCardText = trim(m.equivCardText + std::string(data));
    if (!m.equivCardText.empty()) m.noEquivCards = 1;
  } else if (code == r::SymmetryComment::code) {
    m.symComment = trim(data);
    if (!m.symComment.empty()) run.list2("Comment on Symmetry: " + m.symComment);
  } else if (columnChar(Record, r::kGroup) == 'G' && code.size() == r::kCode.width()) {
    const char kind = columnChar(Record, r::kAtomKind);
    if (kind == '1') readAtom(run, Record);
    else if (kind == '2') readRadii(run, Record);
    else if (kind == '3') readAniso(run, Record);
  }
}

}  // namespace lyrd::checker
