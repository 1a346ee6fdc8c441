// The report's first two sections: the heading (Print0), written into a
// freshly emptied report, and the input section (Print1) that follows it.
#pragma once
#include "checker/check_run.h"

namespace lyrd::checker {

// The heading: program version, date and time, output mode, input and
// report file, substance.
void Print0(CheckRun& run);
// The input section: space group, cell, Z and the first NATM input atoms as
// read; the report is left open for appending.
void Print1(CheckRun& run, int NATM);

}  // namespace lyrd::checker
