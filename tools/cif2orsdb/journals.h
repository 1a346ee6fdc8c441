// The journal of an entry: its CODEN, the database's journal code (from
// Code-N.txt) and the abbreviated name written in the A0111 record.
//
// journals.txt lists, per CODEN, the years it covers, the abbreviation and
// the forms in which CIFs name the journal:
//
//   ACBCAR 1968 1982 | ACTA CRYSTALLOGR. B | Acta Crystallographica B | ...
//
// Names are compared in a loose form: small letters only, words in
// parentheses and the words "section" and "sect" left out, "fuer" and "f\"ur"
// read as "fur".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shared/tables/journal_code_table.h"
#include "shared/tables/space_group_table.h"

namespace lyrd::cif2orsdb {

struct JournalRow {
  std::string coden;
  int firstYear = 0, lastYear = 9999;
  std::string abbreviation;
  std::vector<std::string> nameForms;  // in the loose form
};

struct Journal {
  std::string coden;         // empty when not identified
  std::string databaseCode;  // empty when Code-N.txt has no row for the CODEN
  std::string name;          // abbreviation, or the CIF's own name
  bool nameFromSource = false;  // the name is the CIF's, not an abbreviation
};

class JournalTable {
 public:
  bool load(const std::string& path, std::string& error);
  void setCodes(const JournalCodeTable& codes) { codes_ = codes; }
  // Resolves a CIF's CODEN (may be empty or invalid), journal name and year.
  Journal resolve(std::string_view coden, std::string_view name, int year) const;

 private:
  std::vector<JournalRow> rows_;
  JournalCodeTable codes_;
};

std::string looseName(std::string_view name);
// True for six characters whose last is the CODEN check character of the
// first five.
bool isCoden(std::string_view coden);

}  // namespace lyrd::cif2orsdb
