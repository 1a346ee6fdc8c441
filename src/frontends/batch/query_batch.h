// kavro4 --batch: many entries extracted, or one question run, in one
// session of the query program's own window logic (the session runner),
// printing the transcript of what the window shows.
//
//   kavro4 --batch --data DIR --format std|cif|jst ACCESSION... | --list FILE
//   kavro4 --batch --data DIR --format std|cif|jst [--name TEXT] [--formula TEXT] [--space-group TEXT]
//          [--cell "A B C AL BE GA [LATTICE]" [--cell-tolerance L%,ANGLE]]
//   kavro4 --batch --data DIR --duplicates [--cell-tolerance L%,ANGLE]
//
// Exit status: 0 when every number was found (or the search ran), 1 when a
// number was not found or a database file could not be read, 2 on bad usage.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "query/kavro_state.h"

namespace lyrd::query {

// The arguments of kavro4 --batch, read and checked against each other (the
// numbers of --list added to the accession numbers given).
struct QueryBatchOptions {
  std::string data, formatWord, list, name, formula, spaceGroup;
  std::string cell, cellTolerance;  // a cell question and its tolerance (the default when none is given)
  bool toleranceGiven = false;
  bool duplicates = false;  // list the entries that are probably the same structure
  std::string out;  // --out: the folder written into instead of DIR's Working folder
  OutputFormat format = OutputFormat::Invalid;
  std::vector<std::string> accessions;
  bool question() const { return !name.empty() || !formula.empty() || !spaceGroup.empty() || !cell.empty(); }
};

// Reads `args` into `into`: "" when they make a run, else what is wrong.
std::string readQueryBatchOptions(const std::vector<std::string>& args, QueryBatchOptions& into);

int runQueryBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const char* queryBatchUsage();

// The session script of a batch run (for tests and for runQueryBatch).
std::string queryBatchScript(const std::string& dataFolder, OutputFormat format,
                             const std::vector<std::string>& accessions, const std::string& name,
                             const std::string& formula, const std::string& spaceGroup,
                             const std::string& cell = {}, const std::string& cellTolerance = {});

}  // namespace lyrd::query
