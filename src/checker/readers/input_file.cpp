#include "checker/readers/input_file.h"

#include "checker/readers/cif_reader.h"
#include "checker/readers/displacement_reading.h"
#include "checker/readers/jct_reader.h"
#include "checker/readers/real_cif_reader.h"
#include "checker/readers/std_reader.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

// Lines the run driver never hands to a reader.
bool passedOver(std::string_view line) { return line.empty() || line == " " || line[0] == '*'; }

// Lines before the first line of a CIF: blanks or tabs only, of any length
// (some journals' files begin with a line of blanks), and comments.
bool beforeFirstCifLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#';
}

}  // namespace

bool readInputFile(CheckRun& run, InputLines& input) {
  const std::string& ext = run.inputExt;
  std::string line;
  if (ext == "cif") {
    bool any = false;
    while (input.next(line)) {
      if (beforeFirstCifLine(line)) continue;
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

  CrystalModel& m = run.m;
  CifReaderState cif;
  if (ext == "cif" && !isOwnCifLayout(input.all())) {
    run.sink.inputForm(InputForm::Cif);
    switch (readRealCif(run, input.all())) {
      case RealCifRead::Read: finishDisplacements(run.m); return true;
      case RealCifRead::Stopped: return false;
      case RealCifRead::Unparsable:
        // Read line by line instead, as far as the line reader understands it.
        run.SbErr("The file is read line by line", RunMessage::Kind::Note);
        cif.afterSyntaxError = true;
        break;
    }
  }

  while (input.next(line)) {
    if (passedOver(line)) continue;
    if (ext == "cif") {
      run.sink.inputForm(InputForm::Cif);
      RdCIF(run, line, input, cif);
    } else if (ext == "jst" || ext == "txt") {
      run.sink.inputForm(InputForm::RecordLines);
      RdJCT(run, line);
    } else if (ext == "out") {
      RdOUT(run, line);
    } else {
      run.SbErr("Input Data Type Error : " + line);
      return false;
    }
    run.sink.formulaRead(m.chemFormula + "  " + m.phaseName, m.spaceGroup);
  }
  if (ext == "cif") finishCif(run, cif);
  finishDisplacements(run.m);
  return true;
}

}  // namespace lyrd::checker
