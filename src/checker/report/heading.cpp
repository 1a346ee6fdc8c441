/*
 * Writes the opening of the report from the run settings and the model as read. Print0 needs a
 * report that is already open, while Print1 opens it itself and does not close it, so that later
 * sections can carry on writing. Values are turned into text here and set at fixed columns below a
 * title line.
 */
#include "checker/report/heading.h"

#include "shared/conventions/number_text.h"
#include "shared/conventions/report_line.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

std::string report(float v) { return reportNumberText(v); }
float rounded(float v, int n) { return static_cast<float>(roundDecimals(v, n)); }

const char* modeLine(OutputMode mode) {
  switch (mode) {
    case OutputMode::Standard: return " Standard Output is selected ";
    case OutputMode::Maximum: return " Maximum Output is selected ";
    // NoOutput, like any value without a case of its own, is reported as minimum output.
    default: return " Minimum Output is selected ";
  }
}

}  // namespace

void Print0(CheckRun& run) {
  run.write("LUMET Version 9.4 (2010.04.08)");
  run.write(" Date: " + run.sink.dateText() + "    Time: " + run.sink.timeText());
  run.write(modeLine(run.mode));
  run.write(" Input File = " + run.workingFolder + "\\" + run.inputFileName);
  run.write(" Output File = " + run.report.path());
  run.write("");
  run.write(" Substance = " + run.m.chemFormula + ", " + run.m.compoundName);
}

void Print1(CheckRun& run, int NATM) {
  CrystalModel& m = run.m;
  // If the report cannot be opened, the whole input section is left out.
  if (!run.openReport()) return;
  run.write(ReportLine().text(" Space Group = " + m.spaceGroup).zone().text("Space Group Number = " +
                                                                            report(m.spaceGroupNo)));
  // No separators are added between the six constants, so their spacing rests entirely on what
  // reportNumberText returns.
  run.write(" Cell Constants = " + report(m.cellA) + report(m.cellB) + report(m.cellC) + report(m.cellAlpha) +
            report(m.cellBeta) + report(m.cellGamma));
  run.write(" Z-Value = " + report(m.zValue));
  run.write(" ");
  run.write(" List of Input Atoms  ( Number of Atoms =" + report(static_cast<float>(NATM)) + ")");
  run.write("     atom  ICrys   x         y         z       Occp     IAsym Symc ");
  for (int i = 1; i <= NATM; ++i) {
    const Atom& a = m.atom(i);
    // The coordinates come from fractIn, the values as read, whereas Print2 lists fract.
    run.write(ReportLine()
                  .at(6, a.label())
                  .at(12, report(a.iCrys))
                  .at(18, report(rounded(a.fractIn[0], 5)))
                  .at(28, report(rounded(a.fractIn[1], 5)))
                  .at(38, report(rounded(a.fractIn[2], 5)))
                  .at(48, report(rounded(a.occ, 4)))
                  .at(57, report(a.iAsym))
                  .at(63, report(a.symc)));
  }
}

}  // namespace lyrd::checker
