/*
 * Lays out parts of the CrystalModel as fixed-column text rows in the report, without changing the
 * model. Values are rounded first and then placed at set columns, so the columns of a row have to
 * agree with the title line written above the table. PrintS, Print2 and Print3 count on a report
 * that is already open, whereas PrintC opens and closes it around its own table, so the report has
 * to be opened again before another listing follows PrintC.
 */
#include "checker/report/cell_listings.h"

#include "shared/conventions/number_text.h"
#include "shared/conventions/report_line.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

// A value rounded to n decimals, as the listings show it.
float rounded(float v, int n) { return static_cast<float>(roundDecimals(v, n)); }
// The number passes through a float, which holds whole numbers exactly only up to 16777216; counts
// have to stay below that to be shown unchanged.
std::string whole(int v) { return reportNumberText(static_cast<float>(v)); }

}  // namespace

void PrintS(CheckRun& run, int ms) {
  run.write(" Number of symmetry operations = " + reportNumberText(static_cast<float>(ms)));
  // Operations are stored from index 1 and ms is not checked against the table, so equivPos must
  // hold at least ms + 1 entries. With ms = 0 only the count line is written.
  for (int i = 1; i <= ms; ++i)
    run.write("     " + wholeNumberText(i) + "  " + run.m.equivPos[static_cast<std::size_t>(i)]);
}

void PrintC(CheckRun& run) {
  const CrystalModel& m = run.m;
  run.openReport();
  run.write(" Orthogonal Coordinates of Unit Cell Corners ");
  ReportLine line;
  // The corners, unlike the atoms and operations, are stored from index 0.
  for (std::size_t i = 0; i < 8; ++i)
    run.write(line.clear()
                  .at(6, m.cornerLabel[i])
                  .at(20).reportNumber(rounded(m.corners[i].x, 3))
                  .at(30).reportNumber(rounded(m.corners[i].y, 3))
                  .at(40).reportNumber(rounded(m.corners[i].z, 3)));
  run.report.close();
}

void Print2(CheckRun& run, int NATM) {
  const CrystalModel& m = run.m;
  run.write("Number of Atoms = " + wholeNumberText(NATM));
  run.write("     atom  ICrys   x         y         z       IAsm Symc  LT1 LT2 LT3 NAT OCC");
  // One line for every row: the rows allocate nothing.
  ReportLine line;
  // NATM is used as given: the caller must keep it within the atoms held, as OutP does by
  // clamping. With 0 only the two title lines appear.
  for (int i = 1; i <= NATM; ++i) {
    const Atom& a = m.atom(i);
    run.write(line.clear()
                  .at(4, a.label())
                  .at(12).reportNumber(static_cast<float>(a.iCrys))
                  .at(18).reportNumber(rounded(a.fract[0], 4))
                  .at(28).reportNumber(rounded(a.fract[1], 4))
                  .at(38).reportNumber(rounded(a.fract[2], 4))
                  .at(48).reportNumber(static_cast<float>(a.iAsym))
                  .at(53).reportNumber(static_cast<float>(a.symc))
                  .at(58).reportNumber(static_cast<float>(a.lt1))
                  .at(62).reportNumber(static_cast<float>(a.lt2))
                  .at(66).reportNumber(static_cast<float>(a.lt3))
                  .at(70).reportNumber(static_cast<float>(a.bondClass))
                  .at(74).reportNumber(rounded(a.occ, 2)));
  }
}

void Print3(CheckRun& run, int NATM) {
  const CrystalModel& m = run.m;
  run.write(" Number of Atoms = " + whole(NATM));
  run.write("     atom  ICrys   x       y       z      DistC  IAsym Repr Symc LT1  LT2  LT3 ");
  ReportLine line;
  for (int i = 1; i <= NATM; ++i) {
    const Atom& a = m.atom(i);
    // The blank at column 55 comes before the flag text, so a flag such as "R" starts one column
    // further on.
    run.write(line.clear()
                  .at(6, a.label())
                  .at(12).reportNumber(static_cast<float>(a.iCrys))
                  .at(18).reportNumber(rounded(a.orth.x, 3))
                  .at(26).reportNumber(rounded(a.orth.y, 3))
                  .at(34).reportNumber(rounded(a.orth.z, 3))
                  .at(42).reportNumber(rounded(a.distC, 3))
                  .at(50).reportNumber(static_cast<float>(a.iAsym))
                  .at(55, " ").text(a.repFlag)
                  .at(60).reportNumber(static_cast<float>(a.symc))
                  .at(65).reportNumber(static_cast<float>(a.lt1))
                  .at(70).reportNumber(static_cast<float>(a.lt2))
                  .at(75).reportNumber(static_cast<float>(a.lt3)));
  }
}

}  // namespace lyrd::checker
