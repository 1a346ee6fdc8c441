// One CIF data block as the record lines of one database entry.
#pragma once
#include <functional>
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

}  // namespace lyrd::cif2orsdb
