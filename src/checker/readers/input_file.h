// The input stage of a run: the lines of the clicked file handed to the
// reader of its type, as the run driver does it. For a CIF the first line
// that is not blank (comment lines of real files passed over) must begin
// with "data_"; lines that are empty, one blank or begin with "*" are never
// handed on; an unknown extension stops at its first line. A CIF that is
// not in the query program's own layout is read whole by readRealCif, and
// line by line only when gemmi's parser cannot read it.
#pragma once
#include "checker/check_run.h"
#include "checker/readers/input_lines.h"

namespace lyrd::checker {

// Reads `input` by run.inputExt into the model, showing the formula and the
// space group in Text3 and Text7 as it goes. False when the run stops at the
// first-line or input-type check (the messages are recorded).
bool readInputFile(CheckRun& run, InputLines& input);

}  // namespace lyrd::checker
