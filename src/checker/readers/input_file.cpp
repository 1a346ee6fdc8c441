#include "checker/readers/input_file.h"

#include "checker/readers/cif_reader.h"
#include "checker/readers/jct_reader.h"
#include "checker/readers/std_reader.h"
#include "shared/conventions/text.h"

namespace lyrd {

namespace {

// Lines the run driver never hands to a reader.
bool passedOver(std::string_view line) { return line.empty() || line == " " || line[0] == '*'; }

}  // namespace

bool readInputFile(CheckRun& run, InputLines& input) {
  const std::string& ext = run.inputExt;
  std::string line;
  if (ext == "cif") {
    bool any = false;
    while (input.next(line)) {
      if (line.empty() || line == " " || line == "  " || line[0] == '#') continue;
      any = true;
      break;
    }
    if (!any) line.clear();
    run.list1("Record = " + line);
    if (!startsWith(line, "data_")) {
      run.SbErr("First line must be 'data_' card");
      run.SbErr("Input Data Type Error : " + line);
      return false;
    }
  }

  CifReaderState cif;
  CrystalModel& m = run.m;
  while (input.next(line)) {
    if (passedOver(line)) continue;
    if (ext == "cif") {
      run.form.setChecked("optCIF", true);
      RdCIF(run, line, input, cif);
    } else if (ext == "jst" || ext == "txt") {
      run.form.setChecked("optJCT", true);
      RdJCT(run, line);
    } else if (ext == "out") {
      RdOUT(run, line);
    } else {
      run.SbErr("Input Data Type Error : " + line);
      return false;
    }
    run.form.setText("Text3", m.chemFormula + "  " + m.phaseName);
    run.form.setText("Text7", m.spaceGroup);
  }
  if (ext == "cif") finishCif(run, cif);
  return true;
}

}  // namespace lyrd
