// One CIF data block as the record lines of one database entry.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "journals.h"
#include "shared/tables/equivalent_positions.h"

namespace gemmi::cif {
struct Block;
}

namespace lyrd::cif2orsdb {

struct ImportOptions {
  bool thermalAsB = false;  // write displacement parameters as B (types 3, 4; Bij)
  bool cards = false;       // always write the operations as E0121-E0123
};

struct ImportTables {
  JournalTable journals;
  EquivalentPositionTable spgr;
};

// Receives one message about a field that was rounded, cut or left out.
using NoteSink = std::function<void(const std::string& field, const std::string& text)>;

// Builds the entry's record lines (without line ends). Returns false, with a
// note, for a block that holds no atom sites.
bool buildEntry(gemmi::cif::Block& block, const std::string& accession, const ImportOptions& options,
                const ImportTables& tables, const NoteSink& note, std::vector<std::string>& records);

// A supplement: record lines by accession number, which replace the entry's
// records of the same code or are put among them in code order, and "*"
// comment lines ("* CR903236 text") for the entry.
struct Supplement {
  std::map<std::string, std::vector<std::string>> records;
  std::map<std::string, std::vector<std::string>> comments;
  bool load(const std::string& path, std::string& error);
  void apply(const std::string& accession, std::vector<std::string>& records) const;
};

}  // namespace lyrd::cif2orsdb
