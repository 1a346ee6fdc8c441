#include "checker/readers/jct_reader.h"

#include "checker/readers/reader_support.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd {

namespace {

float numberAt(std::string_view line, std::size_t first, std::size_t last) {
  return static_cast<float>(leadingNumber(columns(line, first, last)));
}

// The record's space-group symbol as the checker forms it. This is not the
// query program's normalisation (SBSpg): one pass cuts single blanks only, so
// of two blanks in a row the second stays, no cubic bar is added, and the
// key C counts only above group 15.
void readSpaceGroup(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  m.spaceGroupNo = clampToInt16(wholePart(leadingNumber(columns(Record, 14, 23))));
  std::string sg = trim(columns(Record, 24, 33));
  m.keySG = std::string(columns(Record, 39, 39));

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

void readAtom(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  std::string el(columns(Record, 14, 15));
  if (el.empty() || el == "  ") return;  // no element: the record is dropped
  const int n = nextInputAtom(run);
  if (n == 0) return;
  m.noAtomIn = static_cast<int16>(n);
  Atom& a = m.atom(n);
  if (el.size() >= 2 && el[1] == ' ') el.resize(1);
  else if (el.size() >= 2) el[1] = toLowerLetter(el[1]);
  a.labelEl = el;
  a.labelNum = trimRight(columns(Record, 16, 18));
  a.fractIn = {numberAt(Record, 22, 29), numberAt(Record, 30, 37), numberAt(Record, 38, 45)};
  a.occ = numberAt(Record, 54, 61);
  if (a.occ == 0) a.occ = 1;
  markInputAtom(run, a, n);
}

void readRadii(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  // Before any atom, or after the list has overflowed, the radii belong to
  // no stored atom.
  if (m.noAtomIn < 1 || m.overflowShown) return;
  Atom& a = m.atom(m.noAtomIn);
  a.radIn0 = numberAt(Record, 16, 18);
  a.radIn2 = numberAt(Record, 19, 21);
  a.radIn34 = numberAt(Record, 62, 64);
  a.radIn1 = numberAt(Record, 65, 67);
}

}  // namespace

void RdJCT(CheckRun& run, std::string_view Record) {
  CrystalModel& m = run.m;
  const std::string_view code = columns(Record, 9, 13);
  const std::string_view data = columnsFrom(Record, 14);

  if (code == "A0111") {
    m.journalName = std::string(columnsFrom(Record, 31));
    run.list1("JNL Name = " + m.journalName);
  } else if (code == "B0111") {
    m.compoundName = trim(data);
    run.list1("Name = " + m.compoundName);
  } else if (code == "B0211") {
    m.phaseName = trim(data);
    run.list1("Phase = " + m.phaseName);
  } else if (code == "C0111") {
    m.chemFormula = trim(columnsFrom(Record, 15));
    run.list1("Chem. Formula = " + m.chemFormula);
  } else if (code == "C0112") {
    m.chemFormula = trim(m.chemFormula + std::string(data));
    run.list1("Chem. Formula = " + m.chemFormula);
  } else if (code == "C0113") {
    m.chemFormula = trim(m.chemFormula + std::string(data));
  } else if (code == "D0110") {
    m.cellA = numberAt(Record, 14, 23);
    m.cellB = numberAt(Record, 24, 33);
    m.cellC = numberAt(Record, 34, 43);
    m.zValue = numberAt(Record, 44, 49);
  } else if (code == "D0130") {
    m.cellAlpha = numberAt(Record, 15, 23);
    m.cellBeta = numberAt(Record, 25, 33);
    m.cellGamma = numberAt(Record, 35, 43);
  } else if (code == "D0150") {
    m.dmAuthor = numberAt(Record, 14, 23);
    m.dcAuthor = numberAt(Record, 62, 72);
    run.list1("Density(meas) = " + plainNumberText(m.dmAuthor));
    run.list1("Density(Auth) = " + plainNumberText(m.dcAuthor));
  } else if (code == "D0210") {
    m.volAuth = numberAt(Record, 14, 33);
    run.list1("Cell Volume(Auth) = " + plainNumberText(m.volAuth));
  } else if (code == "E0110") {
    readSpaceGroup(run, Record);
  } else if (code == "E0121") {
    m.equivCardText = trim(data);
    if (!m.equivCardText.empty()) m.noEquivCards = 1;
  } else if (code == "E0122" || code == "E0123") {
    m.equivCardText = trim(m.equivCardText + std::string(data));
    if (!m.equivCardText.empty()) m.noEquivCards = 1;
  } else if (code == "E0130") {
    m.symComment = trim(data);
    if (!m.symComment.empty()) run.list2("Comment on Symmetry: " + m.symComment);
  } else if (columnChar(Record, 9) == 'G' && code.size() == 5) {
    if (code[4] == '1') readAtom(run, Record);
    else if (code[4] == '2') readRadii(run, Record);
  }
}

}  // namespace lyrd
