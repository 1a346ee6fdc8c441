// The query program's state: the settings chosen at start-up, the accession
// number and the questions of the run at hand, and what each run produced.
// The program owns it; the extraction and the search read and fill it
// through their run context (kavro_run.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/tables/equivalent_positions.h"
#include "shared/tables/journal_code_table.h"
#include "shared/tables/space_group_table.h"

namespace lyrd::query {

// The format of the output files, chosen once at start-up. A search writes
// STD or CIF only; JIC copies an extracted entry's record lines as they are.
enum class OutputFormat { Invalid, STD, CIF, JIC };

// The format of an answer to the output-format prompt ("1", "2" or "3");
// Invalid for any other answer.
OutputFormat outputFormatOfAnswer(std::string_view KPO);
// The answer that chooses `format` at the prompt; empty for Invalid.
std::string_view outputFormatAnswer(OutputFormat format);
// The extension of an output file (".out", ".cif", ".jst"); empty for Invalid.
std::string_view outputExtension(OutputFormat format);
// The name List2 shows for the chosen format.
std::string_view outputFormatTitle(OutputFormat format);

// What START and GO do without SPGR.txt or Code-N.txt, said at start-up
// after the table's reason: a decoded entry would lack its positions or its
// CODEN, so only record lines are written.
inline constexpr std::string_view kRefusedWithoutTable =
    "START and GO write no structure report (format 1) or CIF (format 2) without it; record lines (format 3) are "
    "written";

// The reference tables read at start-up (hmskr.txt, Code-N.txt) and the
// equivalent-position table, read again whenever SPGR.txt changes.
struct KavroTables {
  SpaceGroupTable spaceGroups;
  JournalCodeTable journals;
  bool spaceGroupsMissing = false;  // hmskr.txt could not be read
  bool journalsMissing = false;     // Code-N.txt could not be read
  EquivalentPositionTable positions;
  std::string positionsProblem;  // why SPGR.txt could not be read; empty when it was

  // Reads SPGR.txt from the current folder when it is not loaded yet or has
  // changed since (`force` reads it in any case).
  void loadPositions(bool force);
  // The positions for the decoder: null while SPGR.txt is not read.
  const EquivalentPositionTable* positionsIfLoaded() const { return positions.loaded() ? &positions : nullptr; }
};

// What became of one accession number given to START.
struct Extraction {
  std::string accession;
  bool found = false;    // its lines are in the database file
  bool written = false;  // its output file was created
};

struct KavroState {
  std::string DataFolder, WorkingFolder;
  std::string KPO;  // the answer at the output-format prompt
  OutputFormat OutputType = OutputFormat::Invalid;
  std::int16_t IOut = 0;  // 1: output files are written
  std::string CPBD;       // the clipboard text at START
  std::string ACSQ;       // the accession number being extracted
  std::string Flout;      // the output file being written
  std::string DatabaseFile;
  std::int16_t NFout = 0;  // entries written by the last START or GO
  std::string QN, QC, QS;  // the name, formula and space-group questions
  std::string QL, QLT;     // the cell question and its tolerance

  // Every accession number START extracted, in order.
  std::vector<Extraction> extractions;
  // Files (database or output) that could not be opened.
  int unopenedFiles = 0;
};

}  // namespace lyrd::query
