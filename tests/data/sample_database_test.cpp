// The sample database data/LYRD/ORSA.txt and ORSB.txt: every line in the
// record format, entries that the programs can decode, and the coverage the
// sample is kept for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/tables/journal_code_table.h"
#include "shared/tables/space_group_symbol.h"
#include "shared/tables/space_group_table.h"

namespace lyrd {
namespace {

// Both sample files are parsed once into a shared list of records, and each test then walks that
// list with its own question: line shape, order within an entry, field contents, table lookups,
// atom labels, blank columns and coverage. File paths are built here from the LYRD_DATA_DIR macro
// and a relative name. The tests keep their running state in local variables, so they can run in
// any order or alone. The checks on single lines name the file and line through SCOPED_TRACE, so a
// failure leads straight to the record in the data.
std::string dataPath(const std::string& name) { return std::string(LYRD_DATA_DIR) + "/" + name; }

// The file's bytes split at CR LF; `bareLf` counts line ends without CR.
std::vector<std::string> crlfLines(const std::string& path, int& bareLf) {
  // Binary mode keeps the CR characters, which text mode may strip on Windows. A file that can't
  // be opened gives an empty string and no lines; the line count check in readDatabase then
  // reports it.
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  std::string all = ss.str();
  std::vector<std::string> lines;
  bareLf = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\n') {
      std::size_t end = i;
      // An empty line "\r\n" still counts as ended by CR LF, because its CR lies at start. The
      // test end > start keeps the look back inside the current line, and at the top of the file
      // it prevents reading before the first byte.
      if (end > start && all[end - 1] == '\r') --end;
      else ++bareLf;
      lines.push_back(all.substr(start, end - start));
      start = i + 1;
    }
  // After the loop, start is one past the last LF. Text behind that LF is not added to the result,
  // so this check is what reveals it.
  EXPECT_EQ(start, all.size()) << path << " does not end with a line end";
  return lines;
}

// One line of a sample file that does not start with '*', with its first two fixed fields cut out.
// The code is empty when the line is shorter than 13 characters, so tests that index into it
// either check its size or look at its first character first.
struct Record {
  std::string line;
  std::string acc, code, file;
  std::size_t lineNumber = 0;
};

std::vector<Record> readDatabase() {
  std::vector<Record> records;
  for (const char* name : {"ORSA.txt", "ORSB.txt"}) {
    int bareLf = 0;
    std::vector<std::string> lines = crlfLines(dataPath(std::string("LYRD/") + name), bareLf);
    EXPECT_EQ(bareLf, 0) << name << " has lines without CR LF";
    // Also catches a missing or unreadable file, which would otherwise pass as one with no bad
    // lines.
    EXPECT_GT(lines.size(), 100u) << name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Lines starting with '*' are left out of the records but still counted, so lineNumber stays
      // the position in the file. An empty line is kept as a record and fails the length check in
      // EveryLineIsARecordLine.
      if (!lines[i].empty() && lines[i][0] == '*') continue;
      Record r;
      r.line = lines[i];
      r.acc = r.line.substr(0, 8);
      r.code = r.line.size() >= 13 ? r.line.substr(8, 5) : "";
      r.file = name;
      r.lineNumber = i + 1;
      records.push_back(r);
    }
  }
  return records;
}

// The list is built on the first call and kept for the rest of the process. The expectations
// inside readDatabase therefore run once and are reported under whichever test calls this first.
const std::vector<Record>& database() {
  static const std::vector<Record> records = readDatabase();
  return records;
}

// The codes other than the G records. The set works both ways: EveryLineIsARecordLine rejects a
// code outside it, and CoversTheRecordFormat wants at least one record of each, so a code added
// here also needs a line in the sample.
const std::set<std::string>& knownCodes() {
  static const std::set<std::string> codes = {
      "A0111", "A0112", "A0120", "A0131", "A0132", "A0133", "A0134", "A0135", "A0151", "A0152", "A0153",
      "B0111", "B0112", "B0113", "B0211", "B0212", "B0213", "B0214", "B0220", "B0230", "B0240", "B0250",
      "B0270", "B0281", "B0282", "B0283", "B0284", "B0285", "C0111", "C0112", "C0113", "C0130", "D0110",
      "D0120", "D0130", "D0140", "D0150", "D0210", "E0110", "E0121", "E0122", "E0123", "E0130", "F0110",
      "F0120", "F0130", "F0151", "F0152", "F0160", "F0210", "F0220", "F0240", "F0250", "F0260"};
  return codes;
}

// The record that a continuation must follow (directly or after siblings).
const std::map<std::string, std::string>& heads() {
  static const std::map<std::string, std::string> h = {
      {"A0112", "A0111"}, {"A0132", "A0131"}, {"A0133", "A0132"}, {"A0134", "A0133"}, {"A0135", "A0134"},
      {"B0112", "B0111"}, {"B0113", "B0112"}, {"B0212", "B0211"}, {"B0213", "B0212"}, {"B0214", "B0213"},
      {"B0282", "B0281"}, {"B0283", "B0282"}, {"B0284", "B0283"}, {"B0285", "B0284"}, {"C0112", "C0111"},
      {"C0113", "C0112"}, {"E0122", "E0121"}, {"E0123", "E0122"}, {"F0152", "F0151"}};
  return h;
}

// Columns count from 1 and both ends belong to the field: 14 to 17 is four characters wide. Column
// 14 is the first one after the eight characters of acc and the five of code.
std::string field(const std::string& line, std::size_t first, std::size_t last) {
  return std::string(columns(line, first, last));
}

// Blank, or a number that fills the field (blanks around it allowed).
bool numberOrBlank(const std::string& text) {
  std::string t = trim(text);
  if (t.empty()) return true;
  std::size_t used = 0;
  // leadingNumber reports through used how much of the text it took. Comparing that with the whole
  // length turns down a number with something after it, such as "12x", where only two of three
  // characters are used.
  leadingNumber(t, used);
  return used == t.size();
}

// An uncertainty as the query program joins it: blank, or "0." and digits.
bool uncertaintyOrBlank(const std::string& text) {
  std::string t = trim(text);
  if (t.empty()) return true;
  // The size test makes at least one digit follow the point: "0.005" passes, while "0.", ".005"
  // and "1.2" fail.
  if (t.size() < 3 || t.substr(0, 2) != "0.") return false;
  return t.find_first_not_of("0123456789", 2) == std::string::npos;
}

TEST(SampleDatabase, EveryLineIsARecordLine) {
  const auto& records = database();
  ASSERT_FALSE(records.empty());
  for (const Record& r : records) {
    SCOPED_TRACE(r.file + ":" + std::to_string(r.lineNumber) + " " + r.line);
    // Fatal, unlike the checks after it, because they index into acc and code. Thirteen is the
    // eight characters of acc plus the five of code.
    ASSERT_GE(r.line.size(), 13u);
    EXPECT_LE(r.line.size(), 72u);
    EXPECT_TRUE(isUpperLetter(r.acc[0]) && isUpperLetter(r.acc[1]));
    EXPECT_EQ(r.acc.find_first_not_of("0123456789", 2), std::string::npos);
    // Holds in both directions: an entry starting with CR must be in ORSA.txt, and an entry with
    // another prefix must be in ORSB.txt.
    EXPECT_EQ(r.file == "ORSA.txt", startsWith(r.acc, "CR"));
    if (r.code[0] == 'G') {
      EXPECT_TRUE(r.code[4] >= '1' && r.code[4] <= '4');
    } else {
      EXPECT_TRUE(knownCodes().count(r.code));
    }
    // Printable ASCII only, so a tab or a byte from a wider encoding fails. Fields are cut by
    // character position, which works as long as one byte is one column.
    for (unsigned char c : r.line) EXPECT_TRUE(c >= 0x20 && c < 0x7F);
  }
}

TEST(SampleDatabase, EntriesStandTogetherAndContinuationsFollowTheirHeads) {
  // An entry goes into finished when the next acc begins. If its acc turns up again later, the
  // entry has been split by another one. The sets and flags that follow describe the current entry
  // only and are reset at each change of acc.
  std::set<std::string> finished;
  std::string current;
  std::set<std::string> seenCodes;
  bool atomSeen = false;
  for (const Record& r : database()) {
    SCOPED_TRACE(r.file + ":" + std::to_string(r.lineNumber) + " " + r.line);
    if (r.acc != current) {
      EXPECT_FALSE(finished.count(r.acc)) << "entry " << r.acc << " is split";
      if (!current.empty()) finished.insert(current);
      current = r.acc;
      seenCodes.clear();
      atomSeen = false;
    }
    auto h = heads().find(r.code);
    if (h != heads().end()) {
      // The head only has to occur earlier in the same entry, not directly before. Since heads
      // form a chain, a gap is noticed: A0131 followed by A0133 fails, because A0133 asks for
      // A0132.
      EXPECT_TRUE(seenCodes.count(h->second)) << r.code << " without " << h->second;
    }
    // A G record ending in 1 opens the atom part of the entry. The other G kinds need such a
    // record before them, and from then on a record without G is out of place.
    if (r.code[0] == 'G') {
      if (r.code[4] == '1') atomSeen = true;
      else {
        EXPECT_TRUE(atomSeen) << "a group G record before the first atom";
      }
    } else {
      EXPECT_FALSE(atomSeen) << "record " << r.code << " after the atoms";
      // Codes beginning with A015 may repeat within an entry; the other codes in this branch may
      // not. G records recur from atom to atom and are not tested for repeats.
      EXPECT_FALSE(seenCodes.count(r.code) && !startsWith(r.code, "A015")) << "record " << r.code << " twice";
    }
    // Added after the checks, so that a record is not taken for a repeat of itself.
    seenCodes.insert(r.code);
  }
}

TEST(SampleDatabase, FixedNumericFieldsParse) {
  for (const Record& r : database()) {
    SCOPED_TRACE(r.file + ":" + std::to_string(r.lineNumber) + " " + r.line);
    const std::string& l = r.line;
    if (r.code == "A0120") {
      std::string year = field(l, 14, 17);
      // The size is taken from the untrimmed field, so a year must fill all four columns: "199 "
      // fails, four blanks pass.
      EXPECT_TRUE(trim(year).empty() || (year.size() == 4 && year.find_first_not_of("0123456789") == std::string::npos));
    } else if (r.code == "D0110") {
      for (std::size_t c : {14u, 24u, 34u}) EXPECT_TRUE(numberOrBlank(field(l, c, c + 9)));
      EXPECT_GT(leadingNumber(field(l, 14, 23)), 1.0);
      EXPECT_TRUE(numberOrBlank(field(l, 44, 49)));  // Z, where the checker reads it
      // A number set too far right would run out of columns 44-49 and lose its last digits;
      // requiring blanks behind the field shows such a shift.
      EXPECT_TRUE(trim(field(l, 50, 53)).empty());
    } else if (r.code == "D0120" || r.code == "D0140") {
      for (std::size_t c : {14u, 24u, 34u}) EXPECT_TRUE(uncertaintyOrBlank(field(l, c, c + 9)));
    } else if (r.code == "D0130") {
      // Each field is nine columns wide, 15-23, 25-33 and 35-43. The first one starts a column
      // later than in D0110, hence the separate check that column 14 is blank.
      for (std::size_t c : {15u, 25u, 35u}) {
        EXPECT_TRUE(numberOrBlank(field(l, c, c + 8)));
        double angle = leadingNumber(field(l, c, c + 8));
        EXPECT_TRUE(angle > 30 && angle < 150) << angle;
      }
      EXPECT_EQ(columnChar(l, 14), ' ');
    } else if (r.code == "D0150") {
      EXPECT_TRUE(numberOrBlank(field(l, 14, 23)));
      EXPECT_TRUE(numberOrBlank(field(l, 62, 72)));
    } else if (r.code == "D0210") {
      EXPECT_TRUE(numberOrBlank(field(l, 14, 33)));
    } else if (r.code == "E0110") {
      std::string n = trim(field(l, 14, 23));
      // Digits only, so the conversion to int below drops no fraction. The upper bound is the
      // number of space group types, 230.
      EXPECT_TRUE(!n.empty() && n.find_first_not_of("0123456789") == std::string::npos);
      int number = static_cast<int>(leadingNumber(n));
      EXPECT_TRUE(number >= 1 && number <= 230);
      EXPECT_FALSE(trim(field(l, 24, 33)).empty());
      char key = columnChar(l, 39);
      EXPECT_TRUE(key == ' ' || key == 'N' || key == 'C' || key == 'H' || key == 'R');
    } else if (r.code == "F0130") {
      EXPECT_TRUE(numberOrBlank(field(l, 17, 23)));
      EXPECT_TRUE(numberOrBlank(field(l, 27, 33)));
    } else if (r.code == "F0120") {
      std::string sample = field(l, 14, 14), method = field(l, 15, 15);
      EXPECT_TRUE(sample == " " || sample == "1" || sample == "2" || sample.empty());
      EXPECT_TRUE(method.empty() || method == " " || (method[0] >= '1' && method[0] <= '5'));
    } else if (r.code == "F0160" || r.code == "F0210" || r.code == "F0240") {
      EXPECT_TRUE(numberOrBlank(field(l, 14, 15)));
    } else if (r.code[0] == 'G') {
      std::string element = trim(field(l, 14, 15));
      // Brings the second letter to lower case, so that "FE" and "Fe" both become "Fe" for
      // elementNumber. A one-letter element is used as it stands.
      std::string symbol = element.size() == 2 ? std::string{element[0], toLowerLetter(element[1])} : element;
      EXPECT_GT(elementNumber(symbol), 0) << element;
      char kind = r.code[4];
      if (kind == '1') {
        for (std::size_t c : {22u, 30u, 38u}) {
          EXPECT_TRUE(numberOrBlank(field(l, c, c + 7)));
          // numberOrBlank accepts blanks, so this second check is what makes all three values of
          // an atom record compulsory.
          EXPECT_FALSE(trim(field(l, c, c + 7)).empty());
        }
        char type = columnChar(l, 46);
        EXPECT_TRUE(type == ' ' || (type >= '1' && type <= '4'));
        EXPECT_TRUE(numberOrBlank(field(l, 47, 53)));
        EXPECT_EQ(columnChar(l, 53), ' ') << "the query program keeps six columns of the value";
        // The type in column 46 and the value after it go together: a type without a value fails,
        // and so does a value without a type.
        EXPECT_EQ(type == ' ', trim(field(l, 47, 53)).empty());
        EXPECT_TRUE(numberOrBlank(field(l, 54, 61)));
        std::string mult = trim(field(l, 62, 64));
        EXPECT_EQ(mult.find_first_not_of("0123456789"), std::string::npos);
        char wyckoff = columnChar(l, 65);
        EXPECT_TRUE(wyckoff == ' ' || isLowerLetter(wyckoff));
      } else if (kind == '2') {
        // The same columns as the three values of the atom record, so each uncertainty stands
        // under the number it belongs to.
        for (std::size_t c : {22u, 30u, 38u}) EXPECT_TRUE(uncertaintyOrBlank(field(l, c, c + 7)));
        EXPECT_TRUE(uncertaintyOrBlank(field(l, 47, 53)));
      } else {
        char type = columnChar(l, 19);
        EXPECT_TRUE(type >= '1' && type <= '4');
        // Six fields of eight columns, starting at 22, 30, 38, 46, 54 and 62, so the last ends at
        // column 69. Kind 3 holds the numbers and kind 4 their uncertainties in the same places.
        for (std::size_t c = 22; c <= 62; c += 8) {
          if (kind == '3') {
            EXPECT_TRUE(numberOrBlank(field(l, c, c + 7)));
          } else {
            EXPECT_TRUE(uncertaintyOrBlank(field(l, c, c + 7)));
          }
        }
      }
    }
  }
}

TEST(SampleDatabase, EntriesFindTheirTables) {
  EquivalentPositionTable spgr;
  std::string error;
  // Loading is asserted, because without the table each lookup below would fail and bury the real
  // cause.
  ASSERT_TRUE(spgr.load(dataPath("SPGR.txt"), error)) << error;
  std::vector<std::string> lines;
  ASSERT_TRUE(readAllLines(dataPath("Code-N.txt"), lines, error)) << error;
  JournalCodeTable codes;
  codes.parse(lines);
  // Collected in a pass of its own, since the E0110 record is judged by whether its entry has an
  // E0121 record anywhere, including further down.
  std::set<std::string> withCards;
  for (const Record& r : database())
    if (r.code == "E0121") withCards.insert(r.acc);
  int cardsOnly = 0;
  for (const Record& r : database()) {
    SCOPED_TRACE(r.file + ":" + std::to_string(r.lineNumber) + " " + r.line);
    if (r.code == "E0110") {
      std::string symbol = trim(field(r.line, 24, 33));
      std::string key(1, columnChar(r.line, 39));
      // The symbol goes through SBSpg with the key from column 39 before the lookup; a blank key
      // is handed over as an empty string.
      SBSpg(symbol, key == " " ? "" : key);
      bool found = spgr.find(symbol, LookupRule::Query) != nullptr;
      // Counts each symbol that is not found, including those whose entry has E0121 records. Such
      // an entry passes the next check but still fails the zero count after the loop.
      if (!found) ++cardsOnly;
      EXPECT_TRUE(found || withCards.count(r.acc)) << symbol << " is neither in SPGR.txt nor given as E0121";
    }
    if (r.code == "A0111") {
      // All six columns are passed to the lookup untrimmed; trimming only decides whether there is
      // a code to look up.
      std::string code = field(r.line, 14, 19);
      if (!trim(code).empty()) {
        EXPECT_NE(codes.find(code), nullptr) << code;
      }
    }
  }
  EXPECT_EQ(cardsOnly, 0) << "every sample symbol is listed in SPGR.txt";
}

// The element and number of every atom record, joined as the writers join
// them, read back as the element of the record or as none: a reader takes
// the label's first character and the second too when that is a letter.
TEST(SampleDatabase, LabelsReadAsTheirOwnElementOrNone) {
  int atoms = 0;
  for (const Record& r : database()) {
    if (r.code.size() != 5 || r.code[0] != 'G' || r.code[4] != '1') continue;
    SCOPED_TRACE(r.file + ":" + std::to_string(r.lineNumber) + " " + r.line);
    ++atoms;
    std::string element = trim(field(r.line, 14, 15));
    std::string label = element + trim(field(r.line, 16, 18));
    ASSERT_FALSE(label.empty());
    std::string read(1, toUpperLetter(label[0]));
    if (label.size() > 1 && isLetter(label[1])) read += toLowerLetter(label[1]);
    // Element "C" with number "1" gives "C1", which reads as "C" and passes. With number "A1" the
    // label would be "CA1" and read as "Ca", a different element, so it fails. A pair of letters
    // that names no element is accepted.
    EXPECT_TRUE(read == element || elementNumber(read) == 0) << label << " reads as " << read;
  }
  // Keeps the test from passing without having looked at a fair number of atoms, for instance if
  // the filter above stopped matching.
  EXPECT_GT(atoms, 100);
}

// The checker reads columns 16-21 and 62-67 of an uncertainty record as
// per-atom radii: nothing else may stand there.
TEST(SampleDatabase, UncertaintyRecordsLeaveTheRadiusColumnsBlank) {
  int records = 0;
  for (const Record& r : database()) {
    if (r.code.size() != 5 || r.code[0] != 'G' || r.code[4] != '2') continue;
    SCOPED_TRACE(r.file + ":" + std::to_string(r.lineNumber) + " " + r.line);
    ++records;
    EXPECT_EQ(trim(field(r.line, 16, 21)), "");
    EXPECT_EQ(trim(field(r.line, 62, 67)), "");
  }
  EXPECT_GT(records, 50);
}

// One pass gathers the values that occur into sets, and the expectations after the loop compare
// the sets with what the sample must show. Removing or editing an entry can therefore fail here
// even when each remaining line is well formed.
TEST(SampleDatabase, CoversTheRecordFormat) {
  std::set<std::string> codes;
  std::set<char> kinds, thermalTypes, anisoTypes, lattices, keys, sampleForms, methods, radiations;
  std::set<std::string> systems, monoclinic, entries;
  bool sharedSite = false, starredJournal = false;
  for (const Record& r : database()) {
    entries.insert(r.acc);
    const std::string& l = r.line;
    if (r.code[0] == 'G') {
      kinds.insert(r.code[4]);
      if (r.code[4] == '1') {
        if (columnChar(l, 46) != ' ') thermalTypes.insert(columnChar(l, 46));
        // Column 19 depends on the kind of G record: a '*' is looked for there in kind 1, while
        // kind 3 has its type digit in the same column.
        if (columnChar(l, 19) == '*') sharedSite = true;
      }
      if (r.code[4] == '3') anisoTypes.insert(columnChar(l, 19));
      continue;
    }
    codes.insert(r.code);
    if (r.code == "A0111" && endsWith(trimRight(l), "*")) starredJournal = true;
    if (r.code == "E0110") {
      std::string symbol = trim(field(l, 24, 33));
      int n = static_cast<int>(leadingNumber(field(l, 14, 23)));
      lattices.insert(symbol[0]);
      if (columnChar(l, 39) != ' ') keys.insert(columnChar(l, 39));
      // An R symbol adds 'R' and also a lower-case mark for its setting: 'r' when the key is R,
      // 'h' otherwise. The check below wants both marks, so the sample needs R symbols with and
      // without that key.
      if (symbol[0] == 'R') lattices.insert(columnChar(l, 39) == 'R' ? 'r' : 'h');
      // The limits are the last space group numbers of each crystal system: 15 is still
      // monoclinic, 16 is orthorhombic, 167 is trigonal and 195 is cubic.
      systems.insert(n <= 2 ? "triclinic" : n <= 15 ? "monoclinic" : n <= 74 ? "orthorhombic" : n <= 142 ? "tetragonal"
                     : n <= 167 ? "trigonal" : n <= 194 ? "hexagonal" : "cubic");
      if (n >= 3 && n <= 15) monoclinic.insert(symbol);
    }
    if (r.code == "F0120") {
      sampleForms.insert(columnChar(l, 14));
      methods.insert(columnChar(l, 15));
      radiations.insert(columnChar(l, 23));
    }
  }
  for (const std::string& c : knownCodes()) EXPECT_TRUE(codes.count(c)) << "no record " << c;
  // An exact comparison, so a missing kind fails and so does an unexpected one. Most of the other
  // checks only ask that certain values are present.
  EXPECT_EQ(kinds, (std::set<char>{'1', '2', '3', '4'}));
  EXPECT_EQ(thermalTypes, (std::set<char>{'1', '2', '3', '4'}));
  EXPECT_TRUE(anisoTypes.count('1') && anisoTypes.count('2'));
  EXPECT_TRUE(sharedSite);
  EXPECT_TRUE(starredJournal);
  for (char c : {'P', 'A', 'C', 'I', 'F', 'R', 'r', 'h'}) EXPECT_TRUE(lattices.count(c)) << c;
  for (char c : {'N', 'C', 'H', 'R'}) EXPECT_TRUE(keys.count(c)) << c;
  // The chain of limits above can produce seven names, so this count means that all of them occur.
  EXPECT_EQ(systems.size(), 7u);
  // Monoclinic symbols in more than one setting: short b-axis forms and a full c-axis one.
  EXPECT_TRUE(monoclinic.count("P21/n") && monoclinic.count("P1121/n"));
  EXPECT_GE(monoclinic.size(), 4u);
  EXPECT_TRUE(sampleForms.count('1') && sampleForms.count('2'));
  EXPECT_TRUE(methods.count('1') && methods.count('2'));
  EXPECT_TRUE(radiations.count('1') && radiations.count(' '));
  EXPECT_TRUE(entries.count("CR903235")) << "the number the query program offers";
  // Git does not track empty directories, so a placeholder file is what keeps LYRD/Working in a
  // checkout.
  EXPECT_TRUE(std::filesystem::exists(dataPath("LYRD/Working/.gitkeep")));
}

}  // namespace
}  // namespace lyrd
