// lumet9 --batch --database: the checker's run on the entries of the
// database files themselves, each from its record lines as the .jst that
// kavro4 would extract for it holds them, with no file written in between.
// The entries are every entry of ORSB.txt and ORSA.txt (in that order, as
// GO reads them), those of the accession numbers given (in the order given;
// each from the file and the lines that extraction by number reads), or
// those that GO writes for the questions, found by the query program's own
// scan and tests.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "frontends/batch/checker_verdict.h"
#include "frontends/batch/health_page.h"

namespace lyrd::checker {

struct DatabaseSelection {
  std::vector<std::string> accessions;
  bool question = false;  // --name, --formula or --space-group was given
  std::string name, formula, spaceGroup;
};

struct DatabaseRun {
  const CheckerSettings& settings;
  const DatabaseSelection& selection;
  bool reports = false;  // write each entry's .tlr into the working folder
  bool json = false;     // one JSON object a line instead of the table
  int jobs = 1;
  // Name each entry's group of entries that are probably the same structure
  // ("duplicateGroup" in the JSON, numbered as kavro4 --batch --duplicates
  // prints them; null for an entry in no group).
  bool duplicates = false;
  std::string html;         // --html FILE: the health page of the run
  std::string chartScript;  // Chart.js for it
  HealthPageSettings pageSettings;
};

// Prints one row per entry, in database order (or the order given), then the
// summary; returns the exit status (0 all checked, 1 an entry or a database
// file could not be read, 2 an accession number the database does not hold
// or a question refused).
int runDatabaseCheck(const DatabaseRun& run, std::ostream& out, std::ostream& err);

}  // namespace lyrd::checker
