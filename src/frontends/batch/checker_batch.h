// lumet9 --batch: checks files of a working folder through the checker's own
// run (the same program logic as a click in File 1), several at once, and
// ends with a table of the verdicts, or one JSON document with --json; or,
// with --database, checks entries straight from the database files.
//
//   lumet9 --batch --data DIR [--mode none|minimum|standard|maximum]
//          [--range 5.0] [--surroundings yes|no] [--jobs N] [--block N|NAME]
//          [--json] FILE...
//
// A CIF of several data blocks gives one row per block (FILE:BLOCK). What is
// printed and written is the same for any --jobs.
//
// Exit status: 0 when every file was checked, 1 when any file could not be
// read (or stopped at its input-type check), 2 on bad usage.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "frontends/batch/checker_verdict.h"
#include "frontends/batch/database_check.h"
#include "frontends/batch/health_page.h"

namespace lyrd::checker {

// The arguments of lumet9 --batch, read and checked against each other.
struct CheckerBatchOptions {
  CheckerSettings settings;
  DatabaseSelection selection;  // the accession numbers of --database are its plain arguments
  std::string block;
  bool json = false, database = false, reports = false;
  bool duplicates = false;  // name each entry's group of probable duplicates in the JSON
  std::string html;  // --html FILE: the health page of the run
  int jobs = coreCount();
  std::vector<std::string> files;
};

// Reads `args` into `into`: "" when they make a run, else what is wrong.
std::string readCheckerBatchOptions(const std::vector<std::string>& args, CheckerBatchOptions& into);

// The heading of the health page of a run with these options; `what` says what was checked.
HealthPageSettings healthPageSettings(const CheckerBatchOptions& o, const std::string& what);

int runCheckerBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The options' text for --help.
const char* checkerBatchUsage();

}  // namespace lyrd::checker
