// The CIF importer cif2orsdb: its value rules, formulas and journals, and
// round trips: CIFs imported, the records decoded back by their columns and
// compared with the CIF's values as gemmi reads them.
#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/symmetry.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cif_values.h"
#include "entry_builder.h"
#include "formula_text.h"
#include "journals.h"
#include "shared/cif/operation_text.h"
#include "query/search/space_group_symbol.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/tables/space_group_table.h"

namespace lyrd::cif2orsdb {
namespace {

namespace cif = gemmi::cif;

// ---------------------------------------------------------------------------
// Values.

struct NumberCase {
  const char* raw;
  // False where the text is no usable number: unknown (?), inapplicable (.), a word, or a bracket
  // that is not closed. The fields below are then not compared.
  bool present;
  const char* text;
  // The uncertainty as a decimal with the decimals of the value, so that 5.4312(4) gives "0.0004".
  // Empty when the CIF gives none, and also when esdTooLarge is set.
  const char* esd;
  bool esdTooLarge;
};

// The digits in brackets count units of the value's last place: 16.49699(100) is 100 times
// 0.00001, written "0.00100" with its closing zeros. A simple fraction becomes a decimal of at
// most six places, and an exponent is worked out, so 1600e+3 gives "1600000". The value's own
// spelling is otherwise kept, as ".104905" and "90." show.
TEST(CifNumbers, ValueAndUncertaintyTexts) {
  const std::vector<NumberCase> cases = {
      {"5.4312(4)", true, "5.4312", "0.0004", false},
      {"16.49699(100)", true, "16.49699", "0.00100", false},
      {"-0.1234(12)", true, "-0.1234", "0.0012", false},
      {".104905(19)", true, ".104905", "0.000019", false},
      {"90.", true, "90.", "", false},
      {"90", true, "90", "", false},
      {"2375.2(3)", true, "2375.2", "0.3", false},
      {"120.5(15)", true, "120.5", "", true},  // 1.5: no "0.x" form holds it
      {"1234(12)", true, "1234", "12", false},
      {"1/3", true, "0.333333", "", false},
      {"1/2", true, "0.5", "", false},
      {"-1/4", true, "-0.25", "", false},
      {"3/8", true, "0.375", "", false},
      {"1600e+3", true, "1600000", "", false},
      {"1.5e-3", true, "0.0015", "", false},
      {"?", false, "", "", false},
      {".", false, "", "", false},
      {"abc", false, "", "", false},
      {"1.2(3", false, "", "", false},
  };
  for (const NumberCase& c : cases) {
    CifNumber n = parseCifNumber(c.raw);
    EXPECT_EQ(n.present, c.present) << c.raw;
    // A number that is not present has no text or uncertainty to hold it to, so the row ends here.
    if (!c.present) continue;
    EXPECT_EQ(n.text, c.text) << c.raw;
    EXPECT_EQ(n.esd, c.esd) << c.raw;
    EXPECT_EQ(n.esdTooLarge, c.esdTooLarge) << c.raw;
  }
}

// fitNumber shortens a number in place to a field of the given width. In 8 characters
// "-0.1234567(8)" has room for five decimals and becomes "-0.12346"; its uncertainty 0.0000008 is
// below the new last place and is raised to one unit of it, 0.00001, not rounded to zero.
// "0.1234565(80)" is a tie at the seventh decimal and goes to the even digit, 0.123456, with
// 0.0000080 written as 0.000008.
TEST(CifNumbers, FittingRoundsAndScalesTheUncertainty) {
  struct FitCase {
    const char* raw;
    std::size_t width;
    // The two flags are independent: a number that already fits is ok but not changed, and one
    // that cannot fit is neither.
    bool ok, changed;
    // Compared for a number that does not fit too: "123456789" in 8 columns has no decimals to
    // give up and must come back as it was.
    const char* text;
    const char* esd;
  };
  const std::vector<FitCase> cases = {
      {"0.03546", 6, true, true, "0.0355", ""},
      {"0.0125", 6, true, false, "0.0125", ""},
      {"-0.1234567(8)", 8, true, true, "-0.12346", "0.00001"},
      {"0.1234565(80)", 8, true, true, "0.123456", "0.000008"},
      {"0.12346(48)", 6, true, true, "0.1235", "0.0005"},
      {"0.12345", 6, true, true, "0.1234", ""},  // half to even
      {"12345.678", 6, true, true, "12346", ""},
      {"123456789", 8, false, false, "123456789", ""},
  };
  for (const FitCase& c : cases) {
    CifNumber n = parseCifNumber(c.raw);
    // Reset for each row, since fitNumber reports through this reference and a value left from the
    // row before would hide a missing report.
    bool changed = false;
    EXPECT_EQ(fitNumber(n, c.width, changed), c.ok) << c.raw;
    EXPECT_EQ(changed, c.changed) << c.raw;
    EXPECT_EQ(n.text, c.text) << c.raw;
    // Width and uncertainty are promised just for a number that fits; the refused "123456789"
    // keeps its nine characters and would fail the width check.
    if (c.ok) {
      EXPECT_EQ(n.esd, c.esd) << c.raw;
      EXPECT_LE(n.text.size(), c.width) << c.raw;
    }
  }
}

// The input mixes three ways to write a letter outside ASCII: CIF backslash codes, character
// references such as &#x00F8; and plain UTF-8 bytes. Accents are dropped (\'e gives e), Greek
// codes are spelled out (\a gives alpha), the tildes of subscripts vanish, and a run of blanks,
// tabs and line ends becomes one blank, with none left at the ends. None of these counts as a
// replacement.
TEST(CifTexts, MarkupAndLettersBecomeAscii) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Bour\\'ee, F.", "Bouree, F."},
      {"MoK\\a", "MoKalpha"},
      {"\\w scan", "omega scan"},
      {"Li~2~ S O~4~ (H~2~ O)", "Li2 S O4 (H2 O)"},
      {"Ploug-S&#x00F8;rensen", "Ploug-Sorensen"},
      {"B\xC3\xB6hmit", "Bohmit"},
      {"  two\n  lines\t here  ", "two lines here"},
      {"Zeitschrift f\\\"ur Kristallographie", "Zeitschrift fur Kristallographie"},
  };
  for (const auto& [in, out] : cases) {
    int replaced = 0;
    EXPECT_EQ(asciiText(in, replaced), out) << in;
    EXPECT_EQ(replaced, 0) << in;
  }
  int replaced = 0;
  // The three bytes form one UTF-8 character, so one "?" is written and one replacement counted,
  // not three. The literal is broken before "b" because a hexadecimal escape would take the b as a
  // further digit.
  EXPECT_EQ(asciiText("a\xE4\xB8\xAD" "b", replaced), "a?b");
  EXPECT_EQ(replaced, 1);
}

TEST(CifTexts, SplitPiecesJoinBackAndStartWithTheirBlank) {
  std::string text = "Structure determination and refinement of acid strontium oxalate from X-ray and "
                     "neutron powder diffraction";
  // The first limit holds for the first piece and the second for those after it, since a text may
  // start further right on its first record than on the following ones.
  std::vector<std::string> pieces = splitText(text, 40, 59);
  ASSERT_GE(pieces.size(), 2u);
  EXPECT_LE(pieces[0].size(), 40u);
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      // The blank at a cut belongs to the next piece. At the end of a record it would be lost when
      // the column is trimmed, and the joined text would run two words together.
      EXPECT_EQ(pieces[i][0], ' ');
      EXPECT_LE(pieces[i].size(), 59u);
    }
    joined += pieces[i];
  }
  EXPECT_EQ(joined, text);
  // A word longer than the piece is cut inside it.
  std::vector<std::string> hard = splitText(std::string(70, 'x'), 59, 59);
  // With no blank to cut at, the 70 characters divide into 59 and 11.
  ASSERT_EQ(hard.size(), 2u);
  EXPECT_EQ(hard[0].size(), 59u);
  // A text within the first limit stays whole, as one piece.
  EXPECT_EQ(splitText("short", 59, 59), std::vector<std::string>{"short"});
}

// ---------------------------------------------------------------------------
// Formulas.

TEST(Formulas, SumAndMoietyInTheDatabaseLanguage) {
  // Elements are joined by dashes, a bare ".34" gets its leading zero, and brackets around a mixed
  // site are kept. The order of the elements is that of the CIF; nothing is sorted.
  const std::vector<std::pair<const char*, const char*>> sums = {
      {"Al2 O3", "Al2-O3"},
      {"K4 Cu4 O Cl10", "K4-Cu4-O-Cl10"},
      {"Al.34 Ca.6 Fe.2 Mg.9 Na.1 O6 Si1.82", "Al0.34-Ca0.6-Fe0.2-Mg0.9-Na0.1-O6-Si1.82"},
      {"Ca5 (Si1.5 S1.5) O12 F", "Ca5-(Si1.5-S1.5)-O12-F"},
      {"Sr O7 C3 D3", "Sr-O7-C3-D3"},
      {"H N4", "H-N4"},  // the dash keeps NH4 from reading as Nh
  };
  for (const auto& [in, out] : sums) {
    FormulaText f = sumFormula(in);
    EXPECT_TRUE(f.ok) << in;
    EXPECT_EQ(f.text, out) << in;
  }
  FormulaText ca = sumFormula("Ca5 (Si1.5 S1.5) O12 F");
  // Amounts are summed by element symbol and are independent of the text, so callers can compare
  // compositions without parsing the dashes again.
  EXPECT_DOUBLE_EQ(ca.amounts["Si"], 1.5);
  EXPECT_DOUBLE_EQ(ca.amounts["O"], 12);
  // An unknown element symbol and a charge at the end both make the formula fail as a whole.
  EXPECT_FALSE(sumFormula("Xx2 O").ok);
  EXPECT_FALSE(sumFormula("Al2 O3+").ok);

  // The factor in front of a bracket moves into the text as "6 H2-O" after a comma, and it
  // multiplies the amounts: hydrogen is 21 + 6 * 2 = 33, oxygen 12 + 6 * 1 = 18.
  FormulaText m = moietyFormula("C18 H21 Gd N3 O12 P3, 6(H2 O)");
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.text, "C18-H21-Gd-N3-O12-P3,6 H2-O");
  EXPECT_DOUBLE_EQ(m.amounts["H"], 33);
  EXPECT_DOUBLE_EQ(m.amounts["O"], 18);
  // A charge within the brackets and a bracket nested in another are refused, even though each
  // could be read in part.
  EXPECT_FALSE(moietyFormula("2(C6 H14 N2 2+)").ok);
  EXPECT_FALSE(moietyFormula("[Hg(C3 H9 Si)2]2").ok);
}

// A formula is cut behind a dash or comma, so no element is parted from its amount, and the pieces
// join back with nothing between them. The sample holds blanks too, as in "5 H2-O", where a cut
// would leave a blank at the end of a record.
TEST(Formulas, PiecesEndAfterADashOrComma) {
  std::string f = "Al0.34-Ca0.6-Fe0.2-Mg0.9-Na0.1-O6-Si1.82,5 H2-O,0.5 C2-H6-O";
  std::vector<std::string> pieces = splitFormula(f, 20, 20);
  std::string joined;
  for (const std::string& p : pieces) {
    EXPECT_LE(p.size(), 20u);
    EXPECT_NE(p.back(), ' ') << p;
    joined += p;
  }
  EXPECT_EQ(joined, f);
  // The last piece is left out, as it ends with the formula itself. Writing i + 1 < size() also
  // avoids subtracting from an unsigned size.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
    EXPECT_TRUE(pieces[i].back() == '-' || pieces[i].back() == ',') << pieces[i];
}

// ---------------------------------------------------------------------------
// Decimal translations of symmetry operations.

TEST(OperationTexts, DecimalTranslationsBecomeTwelfths) {
  struct Case {
    const char* in;
    const char* text;
    // One entry for each decimal replaced, from left to right, repeated values included:
    // "0.6667+x,0.3333+y,0.3333+z" gives three.
    std::vector<std::string> taken;
    // The decimal that could not be turned into a fraction, or empty. When it is set, the text
    // must come back unchanged and nothing is reported as taken, so that a half-converted
    // operation never appears.
    const char* unreadable;
  };
  // The rows fix the tolerance between 0.0014 and 0.0016: 0.3319 is still taken as 1/3, 0.3317 no
  // longer. The two-digit 0.33 is 0.0033 away and is refused. Twelfths are reduced, so 0.8333
  // gives 5/6, not 10/12, and a translation of 1 or more is kept, as 1.5 gives 3/2. Letter case,
  // signs and blanks stay as given.
  const std::vector<Case> cases = {
      {"0.5+x,y,z", "1/2+x,y,z", {"0.5 as 1/2"}, ""},
      {"-X,.5+Y,-Z", "-X,1/2+Y,-Z", {".5 as 1/2"}, ""},
      {"x,y,-Z+0.5", "x,y,-Z+1/2", {"0.5 as 1/2"}, ""},
      {"0.6667+x,0.3333+y,0.3333+z", "2/3+x,1/3+y,1/3+z", {"0.6667 as 2/3", "0.3333 as 1/3", "0.3333 as 1/3"}, ""},
      {"0.33333+x, 0.66667+y, z", "1/3+x, 2/3+y, z", {"0.33333 as 1/3", "0.66667 as 2/3"}, ""},
      {"x+0.25,y+0.75,z+0.1667", "x+1/4,y+3/4,z+1/6", {"0.25 as 1/4", "0.75 as 3/4", "0.1667 as 1/6"}, ""},
      {"x+0.8333,y+0.0833,z", "x+5/6,y+1/12,z", {"0.8333 as 5/6", "0.0833 as 1/12"}, ""},
      {"x+1.0,y-0.0,z+1.5", "x+1,y-0,z+3/2", {"1.0 as 1", "0.0 as 0", "1.5 as 3/2"}, ""},
      {"x,y,z+0.3319", "x,y,z+1/3", {"0.3319 as 1/3"}, ""},  // 0.0014 from 1/3
      {"x,y,z+0.3317", "x,y,z+0.3317", {}, "0.3317"},        // 0.0016 from 1/3
      {"x,y,z+0.37", "x,y,z+0.37", {}, "0.37"},
      {"x,y,z+0.33", "x,y,z+0.33", {}, "0.33"},
      {"0.5*x,y,z", "0.5*x,y,z", {}, "0.5"},  // a factor of x is no translation
      {"x,y,0.5/2+z", "x,y,0.5/2+z", {}, "0.5"},
      {"1/2+x,-y,z", "1/2+x,-y,z", {}, ""},
      {"", "", {}, ""},
  };
  for (const Case& c : cases) {
    TwelfthsText t = twelfthsForDecimals(c.in);
    EXPECT_EQ(t.text, c.text) << c.in;
    EXPECT_EQ(t.taken, c.taken) << c.in;
    EXPECT_EQ(t.unreadable, c.unreadable) << c.in;
  }
}

// ---------------------------------------------------------------------------
// Journals.

TEST(Journals, CodensNamesAndYears) {
  // A CODEN has six characters in capitals or digits, the last of which is a check character
  // worked out from the first five. That is why ACBCAX fails below although it differs from ACBCAR
  // just in its last letter.
  for (const char* c : {"ACBCAR", "ASBSDK", "ACSCEE", "ZEKRDZ", "AMMIAY", "INOCAJ", "JSSCBI", "PODIE2"})
    EXPECT_TRUE(isCoden(c)) << c;
  for (const char* c : {"JSSC", "ACBCAX", "acbcar", "ACBCARR"}) EXPECT_FALSE(isCoden(c)) << c;
  // Looks at the equality of the two results, not at their form, which is meant for comparing
  // names. The word "Section", the comma and the bracketed years must make no difference, and in
  // the next pair neither must the two spellings of the umlaut.
  EXPECT_EQ(looseName("Acta Crystallographica, Section B"), looseName("Acta Crystallographica B (24,1968-38,1982)"));
  EXPECT_EQ(looseName("Zeitschrift f\\\"ur Kristallographie"), looseName("Zeitschrift fuer Kristallographie"));

  // Two sources are needed before resolve can answer in full: the journal list itself and the
  // codes of Code-N.txt, handed over by setCodes. Both loads are asserted, as the lookups below
  // would otherwise fail for a reason that has nothing to do with them.
  JournalTable table;
  std::string error;
  ASSERT_TRUE(table.load(std::string(LYRD_SOURCE_DIR) + "/tools/cif2orsdb/journals.txt", error)) << error;
  std::vector<std::string> lines;
  ASSERT_TRUE(readAllLines(std::string(LYRD_DATA_DIR) + "/Code-N.txt", lines, error)) << error;
  JournalCodeTable codes;
  codes.parse(lines);
  table.setCodes(codes);

  // The same title stands for different CODENs over the years, so the year takes part in the
  // choice: 1975 leads to ACBCAR and ACRB68, 1997 to ASBSDK and ACRB83.
  Journal old = table.resolve("", "Acta Crystallographica, Section B", 1975);
  EXPECT_EQ(old.coden, "ACBCAR");
  EXPECT_EQ(old.databaseCode, "ACRB68");
  Journal recent = table.resolve("", "Acta Crystallographica Section B", 1997);
  EXPECT_EQ(recent.coden, "ASBSDK");
  EXPECT_EQ(recent.databaseCode, "ACRB83");
  EXPECT_FALSE(recent.nameFromSource);
  // A known CODEN without an abbreviation keeps the CIF's name.
  Journal physik = table.resolve("ZEPYAA", "Zeitschrift fuer Physik", 1924);
  EXPECT_EQ(physik.databaseCode, "ZPHY20");
  EXPECT_TRUE(physik.nameFromSource);
  EXPECT_EQ(physik.name, "Zeitschrift fuer Physik");
  // A journal that is not known is no error: both codes stay empty, which the caller has to
  // expect.
  Journal unknown = table.resolve("", "Journal of Nothing in Particular", 2000);
  EXPECT_TRUE(unknown.coden.empty());
  EXPECT_TRUE(unknown.databaseCode.empty());
}

// ---------------------------------------------------------------------------
// Supplements.

TEST(Supplements, ReplaceSameCodesAndInsertInCodeOrder) {
  namespace fs = std::filesystem;
  // The process number keeps test processes that run at the same time from writing to the same
  // file.
  fs::path file = fs::path(LYRD_BINARY_DIR) / ("supplement-" + std::to_string(::getpid()) + ".txt");
  {
    // The stream lives in a block of its own, so that it is flushed and closed before load opens
    // the file.
    std::ofstream f(file);
    // Columns 1 to 8 of a record name the entry and 9 to 13 its code. The mix is deliberate: a
    // comment for no entry, one that names an entry, a record whose code the entry already has,
    // two whose codes it lacks, and one that belongs to another entry.
    f << "* Header line of the file, for no entry\n"
      << "* XX000001 added by hand\n"
      << "XX000001A0111ACRC83           NEW NAME\n"
      << "XX000001B0220513-78-0\n"
      << "XX000001F0160 1 hydrothermal\n"
      << "XX000002B0220other entry\n";
  }
  Supplement sup;
  std::string error;
  ASSERT_TRUE(sup.load(file.string(), error)) << error;
  // The file can go at once: apply works from what load has read.
  fs::remove(file);
  std::vector<std::string> records = {"XX000001A0111OLD", "XX000001A0120x", "XX000001B0111name",
                                      "XX000001B0230codes", "XX000001E0110 14P21/c", "XX000001G0001O 1"};
  // A0111 takes the place of the old record. B0220 goes between B0111 and B0230, and F0160 between
  // E0110 and G0001, since records stand in code order. The record of XX000002 must not turn up
  // here.
  sup.apply("XX000001", records);
  const std::vector<std::string> expected = {
      "XX000001A0111ACRC83           NEW NAME", "XX000001A0120x", "XX000001B0111name", "XX000001B0220513-78-0",
      "XX000001B0230codes", "XX000001E0110 14P21/c", "XX000001F0160 1 hydrothermal", "XX000001G0001O 1"};
  EXPECT_EQ(records, expected);
  // The header line names no entry and is not kept. The other comment is filed under its entry,
  // and the entry number is taken out of its text.
  ASSERT_EQ(sup.comments.size(), 1u);
  EXPECT_EQ(sup.comments["XX000001"], std::vector<std::string>{"* added by hand"});
  // An entry for which the supplement has nothing keeps its records as they were.
  std::vector<std::string> untouched = {"XX000003A0111A"};
  sup.apply("XX000003", untouched);
  EXPECT_EQ(untouched, std::vector<std::string>{"XX000003A0111A"});
}

// ---------------------------------------------------------------------------
// Round trips.

struct Imported {
  std::vector<std::string> lines;  // record lines, comments dropped
  // What the importer wrote to its error stream, where its remarks on the entries go.
  std::string notes;
  // Lines that ended in LF without a CR before it. The records are meant to end in CR LF, so the
  // round trip expects 0.
  int bareLineFeeds = 0;
  // The value std::system returned; 0 means that the command ran and succeeded.
  int status = 0;
  // Compares columns 9 to 13, which are the five characters from index 8 on. A line shorter than 8
  // characters would make compare throw, so the lines must at least hold their entry number.
  std::vector<std::string> records(const std::string& code) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.compare(8, 5, code) == 0) out.push_back(l);
    return out;
  }
  // For codes that must occur exactly once. The check is not a fatal one, because a function that
  // returns a value cannot use ASSERT; after a failure the caller goes on with the first record or
  // an empty text.
  std::string one(const std::string& code) const {
    auto r = records(code);
    EXPECT_EQ(r.size(), 1u) << code;
    return r.empty() ? std::string() : r[0];
  }
  // Group G records of one kind.
  std::vector<std::string> kind(char k) const {
    // Index 12 is the fifth character of the code, which gives the kind within group G:
    // "XX000001G0001O 1" is of kind 1.
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l[8] == 'G' && l[12] == k) out.push_back(l);
    return out;
  }
};

// `cif` is a file of tools/sample-db/cif/, or a path of its own.
Imported runImporter(const std::string& cif, const std::string& options = "") {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(LYRD_BINARY_DIR) / "importer_test";
  fs::create_directories(dir);
  // A file of its own for every run: ctest runs the cases in parallel.
  static int runs = 0;
  std::string stem = fs::path(cif).stem().string() + "-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
  fs::path out = dir / (stem + ".txt"), err = dir / (stem + ".err");
  // Removed first, so that a file left behind under the same name is not taken for the output of
  // this run if the importer writes none.
  fs::remove(out);
  // The fixtures written by the tests come as absolute paths; a bare name is looked up among the
  // sample CIFs.
  std::string input = fs::path(cif).is_absolute() ? cif : std::string(SAMPLE_CIF_DIR) + "/" + cif;
  // The prefix and the starting number make the first entry XX000001, which the tests rely on. The
  // options stand unquoted, so one string can carry several of them, while the paths are quoted
  // for the sake of blanks.
  std::string command = std::string("\"") + CIF2ORSDB_EXE + "\" --prefix XX --start 1 --no-comment " + options +
                        " --output \"" + out.string() + "\" \"" + input + "\" 2> \"" + err.string() + "\"";
  Imported result;
  result.status = std::system(command.c_str());
  // Binary mode, so that the line ends arrive as they were written and a missing CR can be
  // counted. If there is no output file, the text is empty and no lines result.
  std::ifstream f(out, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  std::string all = ss.str();
  std::size_t start = 0;
  // Splits at each LF and drops a CR before it. For "AB\r\n" the end moves from 3 back to 2 and
  // the line is "AB". Text behind the last LF is not taken as a line.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\n') {
      std::size_t end = i;
      if (end > start && all[end - 1] == '\r') --end;
      else ++result.bareLineFeeds;
      std::string line = all.substr(start, end - start);
      // Comment lines and blank ones are left out here, but their line ends have already been
      // checked above.
      if (!line.empty() && line[0] != '*') result.lines.push_back(line);
      start = i + 1;
    }
  std::ifstream e(err);
  std::stringstream es;
  es << e.rdbuf();
  result.notes = es.str();
  f.close();
  e.close();
  fs::remove(out);
  fs::remove(err);
  return result;
}

// Columns count from 1 and both ends belong to the field. Column 14 is thus the first one after
// the entry number (1 to 8) and the code (9 to 13), and 14 to 23 is a field of ten.
std::string col(const std::string& line, std::size_t first, std::size_t last) {
  return trim(columns(line, first, last));
}

cif::Document readCif(const std::string& name) { return cif::read_file(std::string(SAMPLE_CIF_DIR) + "/" + name); }

// A tag that is missing and one whose value is ? or . both give an empty text, which is just what
// a blank column of the record trims to. Quotes around the value are taken off.
std::string cifValue(cif::Block& b, const std::string& tag) {
  const std::string* v = b.find_value(tag);
  return v && !cif::is_null(*v) ? cif::as_string(*v) : std::string();
}

// The value text of a CIF number, without its uncertainty.
std::string valueText(const std::string& s) { return s.substr(0, s.find('(')); }

// "0.0004" for 5.4312(4): the uncertainty in units of the last place.
std::string uncertaintyText(const std::string& s) {
  // Worked for 5.4312(4): the point is at 1 and the bracket at 6, so there are 6 - 1 - 1 = 4
  // decimals, and the single digit gets three zeros in front: "0." + "000" + "4".
  std::size_t open = s.find('(');
  if (open == std::string::npos) return {};
  std::string digits = s.substr(open + 1, s.find(')') - open - 1);
  std::size_t point = s.find('.');
  std::size_t decimals = point == std::string::npos || point > open ? 0 : open - point - 1;
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  // Empty where the "0.x" form cannot hold the uncertainty: 120.5(15) has two digits for one
  // decimal and would be 1.5. A value without decimals gives an empty text as well.
  if (decimals == 0 || digits.size() > decimals) return {};
  return "0." + std::string(decimals - digits.size(), '0') + digits;
}

// The set of operations (all, centring included), each reduced mod 1.
std::set<std::string> operationSet(std::vector<gemmi::Op> ops, char lattice) {
  std::vector<gemmi::Op::Tran> centring = {{0, 0, 0}};
  // Translations are whole numbers in units of 1/Op::DEN, so half a cell edge is DEN / 2 and the
  // sums below are exact.
  const int h = gemmi::Op::DEN / 2;
  if (lattice == 'C') centring.push_back({h, h, 0});
  if (lattice == 'I') centring.push_back({h, h, h});
  if (lattice == 'F') {
    centring.push_back({0, h, h});
    centring.push_back({h, 0, h});
    centring.push_back({h, h, 0});
  }
  std::set<std::string> out;
  for (const gemmi::Op& op : ops)
    for (const auto& c : centring) {
      gemmi::Op o = op;
      for (int k = 0; k < 3; ++k) o.tran[k] += c[k];
      // Without the reduction x+3/2 and x+1/2 would count as two operations. Once wrapped, equal
      // operations have the same triplet text and fall together in the set, so lists in any order
      // and with repeats can be compared.
      o.wrap();
      out.insert(o.triplet());
    }
  return out;
}

// Keeps the order of the texts. parse_triplet throws on a text it cannot read, which ends the test
// as failed.
std::vector<gemmi::Op> parseOps(const std::vector<std::string>& texts) {
  std::vector<gemmi::Op> ops;
  for (const std::string& t : texts) ops.push_back(gemmi::parse_triplet(t));
  return ops;
}

const EquivalentPositionTable& spgr() {
  // A local static: the table is loaded at the first call and then shared. It lives until the
  // program ends, so the block pointers that find returns can be kept throughout a test.
  static EquivalentPositionTable table = [] {
    EquivalentPositionTable t;
    std::string error;
    t.load(std::string(LYRD_DATA_DIR) + "/SPGR.txt", error);
    return t;
  }();
  return table;
}

// Half a unit of the last written place: what rounding to the text may cost.
double halfLastPlace(const std::string& text) {
  // For "0.038" there are three decimals and the result is 0.0005; for "12" there are none and it
  // is 0.5. The small addition absorbs the binary error of a value that lies exactly on the half.
  std::size_t point = text.find('.');
  int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return 0.5 * std::pow(10.0, -decimals) + 1e-9;
}

struct RoundTripCase {
  const char* cif;
  const char* options;
  // The move of the atoms to the tabulated origin, in 1/Op::DEN.
  gemmi::Op::Tran shift = {0, 0, 0};
};

// The operation as it acts on atoms moved by d: (R, t + (I - R) d).
gemmi::Op movedOp(const gemmi::Op& op, const gemmi::Op::Tran& d) {
  // Moving the atoms by d changes an operation's translation but not its rotation. With d = 6 (a
  // quarter) along x, -x gets 6 - (-6) = 12 twenty-fourths and becomes -x+1/2: the inverted
  // coordinate is displaced twice.
  gemmi::Op moved = op;
  for (std::size_t i = 0; i < 3; ++i) {
    int rd = 0;
    // gemmi keeps rotation elements multiplied by DEN as well. Dividing before multiplying by d
    // leaves the plain -1, 0 or 1 and keeps rd in the units of the translations.
    for (std::size_t j = 0; j < 3; ++j) rd += op.rot[i][j] / gemmi::Op::DEN * d[j];
    moved.tran[i] += d[i] - rd;
  }
  return moved.wrap();
}

// Found by GoogleTest through the type's namespace; failure messages then show the file and its
// options, not the bytes of the structure.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.cif << " " << c.options; }

// GoogleTest wants names of letters, digits and underscores that differ within the suite.
// "9010219-synthesized.cif" becomes "cif_9010219_synthesized", and a case with options gets
// "_option" at its end.
std::string caseName(const ::testing::TestParamInfo<RoundTripCase>& p) {
  std::string n = p.param.cif;
  n = n.substr(0, n.find('.'));
  for (char& ch : n)
    if (!isLetter(ch) && !isDigit(ch)) ch = '_';
  return "cif_" + n + (std::string(p.param.options).empty() ? "" : "_option");
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The expected values are read from the CIF by gemmi, independently of the importer's own parser,
// so a mistake there cannot cancel itself out. The first two checks are fatal because the rest
// reads the records.
TEST_P(RoundTrip, RecordsGiveBackTheCifsValues) {
  const RoundTripCase& c = GetParam();
  Imported imp = runImporter(c.cif, c.options);
  ASSERT_EQ(imp.status, 0) << imp.notes;
  ASSERT_FALSE(imp.lines.empty()) << imp.notes;
  EXPECT_EQ(imp.bareLineFeeds, 0);
  for (const std::string& l : imp.lines) {
    // Follows from the prefix and starting number that runImporter passes; a second entry in the
    // output would show here. The next check holds each record to 72 columns.
    EXPECT_EQ(l.substr(0, 8), "XX000001");
    EXPECT_LE(l.size(), 72u) << l;
  }
  cif::Document doc = readCif(c.cif);
  cif::Block& b = doc.blocks.at(0);

  // Cell constants, their uncertainties and Z.
  std::string d1 = imp.one("D0110"), d3 = imp.one("D0130");
  // The uncertainty records may be missing when the CIF gives no uncertainties, so they are
  // fetched as lists. With no record, each expected uncertainty text has to be empty too.
  std::vector<std::string> d2 = imp.records("D0120"), d4 = imp.records("D0140");
  const char* lengths[3] = {"_cell_length_a", "_cell_length_b", "_cell_length_c"};
  const char* angles[3] = {"_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  for (std::size_t k = 0; k < 3; ++k) {
    std::string a = cifValue(b, lengths[k]);
    // Fields of ten columns: a is in 14 to 23, b in 24 to 33, c in 34 to 43, which leaves 44 to 49
    // for Z. The comparison is between texts, so that a lost closing zero or an added digit is
    // noticed.
    EXPECT_EQ(col(d1, 14 + 10 * k, 23 + 10 * k), valueText(a)) << lengths[k];
    EXPECT_EQ(d2.empty() ? "" : col(d2[0], 14 + 10 * k, 23 + 10 * k), uncertaintyText(a)) << lengths[k];
    std::string g = cifValue(b, angles[k]);
    EXPECT_EQ(col(d3, 15 + 10 * k, 23 + 10 * k), valueText(g)) << angles[k];
    EXPECT_EQ(d4.empty() ? "" : col(d4[0], 15 + 10 * k, 23 + 10 * k), uncertaintyText(g)) << angles[k];
  }
  EXPECT_EQ(col(d1, 44, 49), cifValue(b, "_cell_formula_units_z"));

  // Publication.
  std::string a120 = imp.one("A0120");
  // A value the CIF lacks is an empty text on both sides, so these checks also see to it that
  // nothing is invented for it.
  EXPECT_EQ(col(a120, 14, 17), cifValue(b, "_journal_year"));
  EXPECT_EQ(col(a120, 18, 22), cifValue(b, "_journal_volume"));
  EXPECT_EQ(col(a120, 33, 42), cifValue(b, "_journal_page_first"));
  EXPECT_EQ(col(a120, 43, 52), cifValue(b, "_journal_page_last"));

  // Formula: the same elements and amounts as the sum formula.
  std::string formula;
  // A formula too long for one record goes on in C0112 and C0113. The first record starts its
  // formula in column 15, the others in column 14, and the pieces join without anything between
  // them.
  for (const char* code : {"C0111", "C0112", "C0113"})
    for (const std::string& r : imp.records(code))
      formula += std::string(code) == "C0111" ? col(r, 15, 72) : std::string(columnsFrom(r, 14));
  FormulaText expected = sumFormula(cifValue(b, "_chemical_formula_sum"));
  std::string plain = formula;
  // A comma parts the components of a moiety formula, so its presence tells which of the CIF's two
  // formulas the importer has used.
  if (contains(plain, ',')) {
    EXPECT_EQ(formula, moietyFormula(cifValue(b, "_chemical_formula_moiety")).text);
  } else {
    EXPECT_EQ(formula, expected.text);
  }

  // Space group: the SPGR.txt block of the key, with the lattice's centring,
  // or the E0121 cards, hold exactly the CIF's operations (as they act on
  // the atoms moved to the tabulated origin).
  std::string e = imp.one("E0110");
  std::string symbol = col(e, 24, 33);
  std::string key(1, columnChar(e, 39));
  // The newer tag is tried first, then the older one; the operations below follow the same order.
  // The number is compared just when the CIF gives one.
  std::string number = cifValue(b, "_space_group_it_number");
  if (number.empty()) number = cifValue(b, "_symmetry_int_tables_number");
  if (!number.empty()) {
    EXPECT_EQ(col(e, 14, 23), number);
  }
  cif::Column xyz = b.find_values("_space_group_symop_operation_xyz");
  if (!xyz) xyz = b.find_values("_symmetry_equiv_pos_as_xyz");
  std::vector<std::string> cifOps;
  for (int i = 0; i < xyz.length(); ++i) cifOps.push_back(xyz.str(i));
  if (!cifOps.empty()) {
    // Separates the centring vectors from the other operations. Iterating over the result combines
    // them again, so `all` holds the full group whether or not the CIF listed the centred copies.
    gemmi::GroupOps given = gemmi::split_centering_vectors(parseOps(cifOps));
    std::vector<gemmi::Op> all;
    for (const gemmi::Op& op : given) all.push_back(movedOp(op, c.shift));
    // 'P' adds no centring, as the list already contains it.
    std::set<std::string> expectedOps = operationSet(all, 'P');
    std::vector<std::string> cards;
    for (const char* code : {"E0121", "E0122", "E0123"})
      for (const std::string& r : imp.records(code)) cards.push_back(std::string(columnsFrom(r, 14)));
    std::vector<std::string> positions;
    if (!cards.empty()) {
      std::string text;
      // The cards are joined before the text is divided, so that an operation running from one
      // card into the next is read whole.
      for (const std::string& piece : cards) text += piece;
      for (std::size_t p = 0; p < text.size();) {
        std::size_t close = text.find(')', p);
        positions.push_back(text.substr(p + 1, close - p - 1));
        // Each position stands in brackets with one character between it and the next, so the next
        // opening bracket is two places behind the closing one.
        p = close + 2;
      }
    } else {
      std::string k = symbol;
      // The blank of column 39 means no setting key and is passed on as an empty text. SBSpg works
      // on the copy k, since the first letter of `symbol` is needed below as the lattice letter.
      SBSpg(k, key == " " ? "" : key);
      const EquivalentPositionBlock* block = spgr().find(k, LookupRule::Query);
      // Fatal, because the positions are read through this pointer in the next step.
      ASSERT_NE(block, nullptr) << k;
      positions = block->positions;
    }
    // The table's positions and the cards leave out the lattice's centring, so it is added here by
    // the first letter of the symbol before the two sets are compared.
    EXPECT_EQ(operationSet(parseOps(positions), symbol[0]), expectedOps) << symbol;
  }

  // Atoms: one kind-1 record per site, in CIF order, with the site's texts.
  cif::Table sites = b.find("_atom_site_", {"label", "fract_x", "fract_y", "fract_z", "?occupancy",
                                            "?u_iso_or_equiv", "?b_iso_or_equiv", "?adp_type",
                                            "?thermal_displace_type"});
  std::vector<std::string> atoms = imp.kind('1');
  // Fatal, as the loop takes the record of a site by the site's index. A site that was dropped or
  // doubled would shift the comparisons that follow.
  ASSERT_EQ(atoms.size(), sites.length());
  bool asB = std::string(c.options).find("--thermal-as-b") != std::string::npos;
  for (int i = 0; i < static_cast<int>(sites.length()); ++i) {
    cif::Table::Row row = sites[i];
    const std::string& a = atoms[static_cast<std::size_t>(i)];
    SCOPED_TRACE(a);
    for (std::size_t k = 0; k < 3; ++k) {
      std::string v = valueText(cif::as_string(row[1 + k]));
      // On an axis along which the atoms were moved the text must differ from the CIF's, so
      // numbers are compared: a shift of -4 takes 4/24 = 1/6 off. The other two axes keep the
      // stricter comparison of texts.
      if (c.shift[k] != 0) {
        double moved = cif::as_number(row[1 + k]) + static_cast<double>(c.shift[k]) / gemmi::Op::DEN;
        EXPECT_NEAR(leadingNumber(col(a, 22 + 8 * k, 29 + 8 * k)), moved, 5e-6) << v;
      } else if (v.size() <= 8 && !contains(v, '/')) {
        EXPECT_EQ(col(a, 22 + 8 * k, 29 + 8 * k), v);
      } else {
        // A coordinate written as a fraction is divided out here, so that 1/3 is compared with
        // 0.33333.... Those and texts longer than the field's 8 columns can be held just to the
        // precision that fits, here 5e-6.
        std::size_t slash = v.find('/');
        double exact = slash == std::string::npos
                              ? cif::as_number(row[1 + k])
                              : std::stod(v.substr(0, slash)) / std::stod(v.substr(slash + 1));
        EXPECT_NEAR(leadingNumber(col(a, 22 + 8 * k, 29 + 8 * k)), exact, 5e-6) << v;
      }
    }
    if (row.has2(4)) {
      EXPECT_NEAR(leadingNumber(col(a, 54, 61)), cif::as_number(row[4]), 1e-9);
    }
    // The kind of displacement parameter comes from the newer tag if it has a value, else from the
    // older one. With neither it stays empty, and the column the value stands in decides.
    std::string adp = row.has2(7) ? cif::as_string(row[7]) : row.has2(8) ? cif::as_string(row[8]) : "";
    if (row.has2(5) || row.has2(6)) {
      double v = cif::as_number(row[row.has2(5) ? 5 : 6]);
      // A file may put B values under the U tag or the reverse, and the stated kind then wins over
      // the tag: a value in the U column is B if its kind begins with B, and one in the B column
      // is B unless its kind begins with U.
      bool isB = row.has2(6) ? !startsWith(adp, "U") : startsWith(adp, "B");
      char type = columnChar(a, 46);
      double written = leadingNumber(col(a, 47, 53));
      if (asB && !isB) {
        EXPECT_TRUE(type == '3' || type == '4');
        // B is 8 pi^2 U, so a U of 0.01 becomes about 0.7896. The result was rounded to the field,
        // hence a tolerance of half a unit of the last place written.
        EXPECT_NEAR(written, v * 8 * 3.14159 * 3.14159, halfLastPlace(col(a, 47, 53)));
      } else {
        EXPECT_EQ(type == '3' || type == '4', isB);
        EXPECT_NEAR(written, v, halfLastPlace(col(a, 47, 53)));
      }
      EXPECT_LE(col(a, 47, 53).size(), 6u);
    }
  }
  // Anisotropic parameters in CIF order of their labels.
  cif::Table aniso = b.find("_atom_site_aniso_", {"label", "u_11", "u_22", "u_33", "u_12", "u_13", "u_23"});
  std::vector<std::string> kind3 = imp.kind('3');
  if (aniso.ok()) {
    ASSERT_EQ(kind3.size(), aniso.length());
    for (int i = 0; i < static_cast<int>(aniso.length()); ++i) {
      const std::string& r = kind3[static_cast<std::size_t>(i)];
      // Column 19 tells which kind of parameter the six numbers are: 1 for U, 2 for B after
      // conversion.
      EXPECT_EQ(columnChar(r, 19), asB ? '2' : '1') << r;
      // Six fields of 8 columns, the first in 22 to 29 and the last in 62 to 69, in the order 11,
      // 22, 33, 12, 13, 23 in which the tags were requested above.
      for (std::size_t k = 0; k < 6; ++k) {
        std::string v = valueText(cif::as_string(aniso[i][1 + k]));
        double written = leadingNumber(col(r, 22 + 8 * k, 29 + 8 * k));
        if (!asB && v.size() <= 8) {
          EXPECT_EQ(col(r, 22 + 8 * k, 29 + 8 * k), v) << r;
        } else if (asB) {
          EXPECT_NEAR(written, cif::as_number(aniso[i][1 + k]) * 8 * 3.14159 * 3.14159,
                      halfLastPlace(col(r, 22 + 8 * k, 29 + 8 * k)))
              << r;
        }
      }
    }
  }
}

// Each case stands for one peculiarity of real files. A shift belongs to a case just when the
// importer moves the atoms: the -4 for 10010.cif is in units of 1/24 and has to agree with the
// vector (0,0,-1/6) its note reports. Two cases on the same file would need names that caseName
// keeps apart.
INSTANTIATE_TEST_SUITE_P(Samples, RoundTrip,
                         ::testing::Values(RoundTripCase{"2010787.cif", ""},              // aniso, esd, Ccca:2
                                           RoundTripCase{"9010219-synthesized.cif", ""},  // shared site, R hex
                                           RoundTripCase{"1000002-test-hm.cif", ""},      // Biso under U, D atoms
                                           RoundTripCase{"10010.cif", "", {0, 0, -4}},    // origin moved by -c/6
                                           RoundTripCase{"1100772.cif", ""},              // moiety formula
                                           RoundTripCase{"9001432-origin-1.cif", ""},     // origin choice 1
                                           RoundTripCase{"9010219-rhombohedral.cif", ""},
                                           RoundTripCase{"1000451.cif", "--cards"},
                                           RoundTripCase{"1100910-simple-fractions.cif", "--thermal-as-b"}),
                         caseName);

// One symbol can stand for several settings, and column 39 tells them apart: N and C for the two
// origin choices, H and R for hexagonal and rhombohedral axes, a blank where there is no choice. A
// setting with other axes needs no key, as its symbol already says so (P1121/n, Pbnm).
TEST(ImporterEntries, SettingKeysAndSharedSites) {
  struct Case {
    const char* cif;
    const char* symbol;
    char key;
  };
  const std::vector<Case> cases = {
      {"9001432-initially-annealed.cif", "Fd-3m", 'C'}, {"9001432-origin-1.cif", "Fd-3m", 'N'},
      {"9010219-synthesized.cif", "R-3c", 'H'},        {"9010219-rhombohedral.cif", "R-3c", 'R'},
      {"1000002-test-hm.cif", "P21/n", ' '},           {"1000002-unique-axis-c.cif", "P1121/n", ' '},
      {"08755.cif", "C2/c", ' '},                      {"1010879.cif", "Pbnm", ' '},
      {"1001627-spacegroup-A-1.cif", "A-1", ' '},      {"2011406-xy-simple-fract.cif", "P4/nbm", 'C'},
  };
  for (const Case& c : cases) {
    Imported imp = runImporter(c.cif);
    std::string e = imp.one("E0110");
    EXPECT_EQ(col(e, 24, 33), c.symbol) << c.cif;
    EXPECT_EQ(columnChar(e, 39), c.key) << c.cif;
  }
  // Cd and Mg share one site in otavite: the Mg record says so in column 19.
  Imported otavite = runImporter("9010219-synthesized.cif");
  std::vector<std::string> atoms = otavite.kind('1');
  ASSERT_GE(atoms.size(), 2u);
  // The first atom on a site has a blank in column 19, and the one that shares it has a star. The
  // star does not replace the coordinates, so columns 22 to 45 must be the same in both records.
  EXPECT_EQ(columnChar(atoms[0], 19), ' ');
  EXPECT_EQ(columnChar(atoms[1], 19), '*');
  EXPECT_EQ(col(atoms[1], 14, 15), "Mg");
  EXPECT_EQ(col(atoms[1], 22, 45), col(atoms[0], 22, 45)) << "the checker reads the shared site's own columns";
}

// A run can import many entries, so a note has to name the entry, the file and the data block
// before it names the field. In the second file the missing sum formula must lead to a note and to
// no C0111 record, not to an empty one.
TEST(ImporterEntries, NotesNameTheEntryAndTheField) {
  Imported imp = runImporter("08755.cif");
  EXPECT_NE(imp.notes.find("XX000001 (08755.cif, block global): displacement values rounded"), std::string::npos)
      << imp.notes;
  Imported none = runImporter("1011060-graphite.cif");
  EXPECT_NE(none.notes.find("formula: the CIF gives no sum formula"), std::string::npos) << none.notes;
  EXPECT_TRUE(none.records("C0111").empty());
}

TEST(ImporterEntries, JournalCodesAndNames) {
  Imported ac = runImporter("2010787.cif");
  EXPECT_EQ(col(ac.one("A0111"), 14, 19), "ACRC83");
  EXPECT_EQ(col(ac.one("A0111"), 31, 72), "ACTA CRYSTALLOGR. C");
  Imported physik = runImporter("1011060-graphite.cif");
  EXPECT_EQ(col(physik.one("A0111"), 14, 19), "ZPHY20");
  // Here the name is the CIF's own, as the table has no abbreviation for this journal, and the
  // star marks it as such.
  EXPECT_EQ(col(physik.one("A0111"), 31, 72), "Zeitschrift fuer Physik *");
  Imported series = runImporter("1000035.cif");
  // The name has 48 characters and columns 31 to 72 hold 42, so it continues in A0112. Nothing is
  // put between the two parts; the blank at the cut must therefore begin the second record.
  std::string name = col(series.one("A0111"), 31, 72) + std::string(columnsFrom(series.one("A0112"), 14));
  EXPECT_EQ(name, "Mineralogical Society of America: Special Papers");
}

// ---------------------------------------------------------------------------
// Operations of a tabulated setting with the origin elsewhere.

using Point = std::array<double, 3>;

// The images of the sites under the operations, reduced mod 1.
std::vector<Point> images(const std::vector<gemmi::Op>& ops, const std::vector<Point>& sites, const Point& move) {
  // The move is added after the operation, so it shifts the finished image and not the site it
  // came from. Subtracting the floor brings each coordinate into 0 to 1, for negative values as
  // well: -0.25 gives 0.75.
  std::vector<Point> out;
  for (const Point& s : sites)
    for (const gemmi::Op& op : ops) {
      Point p = op.apply_to_xyz(s);
      for (std::size_t k = 0; k < 3; ++k) p[k] = p[k] + move[k] - std::floor(p[k] + move[k]);
      out.push_back(p);
    }
  return out;
}

// Measures the distance around the cell, so that 0.9999 and 0.0001 are 0.0002 apart and not
// 0.9998. The coordinates of the two points must differ by less than 1, as those from images do.
bool samePoint(const Point& a, const Point& b, double tolerance) {
  for (std::size_t k = 0; k < 3; ++k) {
    double d = std::fabs(a[k] - b[k]);
    if (std::min(d, 1 - d) > tolerance) return false;
  }
  return true;
}

// Every point of `a` is one of `b` and the other way round (mod 1).
bool sameSites(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
  // Each direction alone would miss something: a lost atom passes one of them and a surplus atom
  // the other. How often a point occurs does not matter, so sites on special positions need no
  // treatment of their own.
  auto within = [&](const std::vector<Point>& from, const std::vector<Point>& in) {
    for (const Point& p : from)
      if (std::none_of(in.begin(), in.end(), [&](const Point& q) { return samePoint(p, q, tolerance); })) return false;
    return true;
  };
  return within(a, b) && within(b, a);
}

// In the order of the records, which the comparisons by index rely on.
std::vector<Point> writtenSites(const Imported& imp) {
  std::vector<Point> out;
  for (const std::string& a : imp.kind('1'))
    out.push_back({leadingNumber(col(a, 22, 29)), leadingNumber(col(a, 30, 37)), leadingNumber(col(a, 38, 45))});
  return out;
}

// All positions of the entry's SPGR.txt block, the lattice's centring added.
std::vector<gemmi::Op> spgrOperations(const Imported& imp) {
  std::string e = imp.one("E0110");
  std::string symbol = col(e, 24, 33);
  std::string key(1, columnChar(e, 39));
  // SBSpg turns the symbol and key into the name the table is searched by. operationSet further
  // down reads the lattice letter from the start of that same text.
  SBSpg(symbol, key == " " ? "" : key);
  const EquivalentPositionBlock* block = spgr().find(symbol, LookupRule::Query);
  if (!block) {
    // Reports the failure and returns an empty list, since a fatal assertion cannot be used in a
    // function that returns a value.
    ADD_FAILURE() << "SPGR.txt has no block " << symbol;
    return {};
  }
  // The detour through the set removes operations that the centring makes twice.
  std::set<std::string> all = operationSet(parseOps(block->positions), symbol[0]);
  return parseOps(std::vector<std::string>(all.begin(), all.end()));
}

// The entry's atoms under its SPGR.txt positions are the CIF's atoms under
// the CIF's operations, moved by one vector: the move of the first site.
void expectSitesOfTheCif(const Imported& imp, const std::vector<gemmi::Op>& cifOps, const std::vector<Point>& cifSites) {
  std::vector<Point> written = writtenSites(imp);
  ASSERT_EQ(written.size(), cifSites.size());
  ASSERT_FALSE(written.empty());
  Point move;
  // Taken from the first site alone and then applied to all of them: if the importer moved the
  // atoms by different vectors, or changed their order, the two sets of points no longer agree.
  for (std::size_t k = 0; k < 3; ++k) move[k] = written[0][k] - cifSites[0][k];
  // The written atoms are spread by the table's operations and the CIF's atoms by the CIF's own,
  // so this compares whole cells. Agreement means that the structure is the same although both
  // coordinates and operations have changed.
  EXPECT_TRUE(sameSites(images(spgrOperations(imp), written, {0, 0, 0}), images(cifOps, cifSites, move), 2e-5))
      << "moved by " << move[0] << " " << move[1] << " " << move[2];
}

TEST(OriginShift, QuartzIsMovedToTheTabulatedOrigin) {
  Imported imp = runImporter("10010.cif");
  ASSERT_EQ(imp.status, 0) << imp.notes;
  // After the move the operations are the tabulated ones and the symbol is enough; cards would
  // mean that the importer had given up on the table.
  for (const char* code : {"E0121", "E0122", "E0123"}) EXPECT_TRUE(imp.records(code).empty()) << code;
  EXPECT_EQ(col(imp.one("E0110"), 24, 33), "P3121");
  EXPECT_NE(imp.notes.find("XX000001 (10010.cif, block global): symmetry:"), std::string::npos) << imp.notes;
  EXPECT_NE(imp.notes.find("moved by (0,0,-1/6)"), std::string::npos) << imp.notes;

  cif::Document doc = readCif("10010.cif");
  cif::Block& b = doc.blocks.at(0);
  cif::Column xyz = b.find_values("_symmetry_equiv_pos_as_xyz");
  std::vector<std::string> texts;
  for (int i = 0; i < xyz.length(); ++i) texts.push_back(xyz.str(i));
  std::vector<Point> sites;
  cif::Table t = b.find("_atom_site_", {"fract_x", "fract_y", "fract_z"});
  for (int i = 0; i < static_cast<int>(t.length()); ++i)
    sites.push_back({cif::as_number(t[i][0]), cif::as_number(t[i][1]), cif::as_number(t[i][2])});
  expectSitesOfTheCif(imp, parseOps(texts), sites);
}

// A CIF of one structure with the given symbol and operations.
std::string writeFixture(const std::string& name, const std::string& hm, const std::vector<gemmi::Op>& ops,
                         const std::vector<Point>& sites, const std::string& wyckoff = "") {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(LYRD_BINARY_DIR) / "importer_test";
  fs::create_directories(dir);
  fs::path path = dir / (name + "-" + std::to_string(::getpid()) + ".cif");
  // Closed when the function returns, so the file is complete before the importer is started.
  std::ofstream f(path);
  // One cell with a = b and an angle of 120 degrees serves all the fixtures, whatever their
  // symbol; the operations are what these tests vary.
  f << "data_" << name << "\n_cell_length_a 7.1\n_cell_length_b 7.1\n_cell_length_c 9.3\n"
    << "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
  if (!hm.empty()) f << "_symmetry_space_group_name_H-M '" << hm << "'\n";
  f << "loop_\n_symmetry_equiv_pos_as_xyz\n";
  for (const gemmi::Op& op : ops) f << "'" << op.triplet() << "'\n";
  f << "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    << (wyckoff.empty() ? "" : "_atom_site_Wyckoff_symbol\n");
  // The Wyckoff column is named in the loop's head and filled in its rows under the same
  // condition. If the two came apart, the values of the loop would no longer divide evenly among
  // its tags.
  int n = 0;
  for (const Point& p : sites)
    f << "C" << ++n << " " << decimalsText(p[0], 4) << " " << decimalsText(p[1], 4) << " " << decimalsText(p[2], 4)
      << (wyckoff.empty() ? "" : " " + wyckoff) << "\n";
  return path.string();
}

// The operations of a tabulated setting as a CIF gives them whose atoms sit
// at x - d: (R, t - (I - R) d), centring included.
std::vector<gemmi::Op> displacedOps(const std::string& xhm, const gemmi::Op::Tran& d) {
  const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(xhm);
  EXPECT_NE(sg, nullptr) << xhm;
  std::vector<gemmi::Op> out;
  if (!sg) return out;
  // movedOp describes atoms moved by d, and here they sit at x - d, hence the opposite sign. With
  // d = (6,3,0) the inversion -x,-y,-z becomes -x+1/2,-y+3/4,-z after reduction mod 1.
  const gemmi::Op::Tran back = {-d[0], -d[1], -d[2]};
  for (const gemmi::Op& op : sg->operations()) out.push_back(movedOp(op, back));
  return out;
}

// Each case displaces a known setting by d and expects the importer to name that setting and move
// the atoms onto its origin. The symbol in the CIF can be absent or name another setting of the
// group; the operations decide, as the P21/n case shows.
TEST(OriginShift, DisplacedSettingsAreMovedBack) {
  struct Case {
    const char* what;
    const char* setting;  // the tabulated setting whose operations are displaced
    gemmi::Op::Tran d;    // in 1/24
    const char* hm;       // the symbol the CIF gives
    const char* symbol;   // E0110
  };
  const std::vector<Case> cases = {
      {"twelfths along the screw axis", "P 31 2 1", {0, 0, 2}, "P 31 2 1", "P3121"},
      {"a shift in the plane of a hexagonal cell", "P -3 m 1", {8, 4, 0}, "P -3 m 1", "P-3m1"},
      {"the symbol names another setting of the group", "P 1 21/n 1", {6, 3, 0}, "P 1 21/c 1", "P21/n"},
      {"centred cell, operations with the centring", "C 1 2/c 1", {0, 6, 3}, "C 1 2/c 1", "C2/c"},
      {"no symbol, only the operations", "P 21 21 21", {3, 0, 6}, "", "P212121"},
      {"origin choice 2 displaced by eighths", "P 4/n b m:2", {3, 0, 0}, "P 4/n b m:2", "P4/nbm"},
  };
  // One site in a general position and one on simple coordinates. The first fixes the move; the
  // second would show a wrong one by landing on other points.
  const std::vector<Point> sites = {{0.1234, 0.2345, 0.3456}, {0.0, 0.0, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<gemmi::Op> ops = displacedOps(c.setting, c.d);
    std::string path = writeFixture("displaced", c.hm, ops, sites, "a");
    Imported imp = runImporter(path);
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    for (const char* code : {"E0121", "E0122", "E0123"}) EXPECT_TRUE(imp.records(code).empty()) << code;
    EXPECT_EQ(col(imp.one("E0110"), 24, 33), c.symbol);
    EXPECT_NE(imp.notes.find("XX000001"), std::string::npos);
    EXPECT_NE(imp.notes.find("the atoms are moved by ("), std::string::npos) << imp.notes;
    // The letters of the old origin are not carried to the new one.
    EXPECT_NE(imp.notes.find("Wyckoff letters: given for the CIF's origin; left out"), std::string::npos) << imp.notes;
    // Column 65 is the place of the Wyckoff letter. The fixture gives one for each site, so a
    // blank here proves that it was left out on purpose.
    for (const std::string& a : imp.kind('1')) EXPECT_EQ(columnChar(a, 65), ' ') << a;
    expectSitesOfTheCif(imp, ops, sites);
  }
}

// The counterpart of the test above: the atoms must stay where they are, either because nothing
// needs moving or because no move would help. A two-fold axis along a+b remains one wherever the
// origin is put, so those operations go onto cards.
TEST(OriginShift, OperationsNoShiftMakesTabulatedAreKept) {
  struct Case {
    const char* what;
    std::vector<const char*> ops;
    const char* hm;
    bool cards;
  };
  const std::vector<Case> cases = {
      {"already the tabulated operations", {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3", "y,x,-z", "x-y,-y,-z+2/3",
                                             "-x,-x+y,-z+1/3"}, "P 31 2 1", false},
      {"a two-fold axis along a+b, which no setting has", {"x,y,z", "y+1/2,x+1/2,-z"}, "", true},
      {"the named group's rotations in other axes", {"x,y,z", "y+1/2,x+1/2,-z"}, "P 1 2 1", true},
  };
  const std::vector<Point> sites = {{0.1234, 0.2345, 0.3456}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> texts(c.ops.begin(), c.ops.end());
    std::string path = writeFixture("kept", c.hm, parseOps(texts), sites);
    Imported imp = runImporter(path);
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    EXPECT_EQ(imp.notes.find("moved by"), std::string::npos) << imp.notes;
    EXPECT_EQ(imp.records("E0121").empty(), !c.cards);
    std::vector<std::string> atoms = imp.kind('1');
    ASSERT_EQ(atoms.size(), 1u);
    // Compared as texts, since even a move by zero could rewrite the digits.
    EXPECT_EQ(col(atoms[0], 22, 29), "0.1234");
    EXPECT_EQ(col(atoms[0], 30, 37), "0.2345");
    EXPECT_EQ(col(atoms[0], 38, 45), "0.3456");
  }
}

// ---------------------------------------------------------------------------
// Operation lists as real files give them.

// A CIF of the given text in the build folder.
std::string writeCifText(const std::string& name, const std::string& text) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(LYRD_BINARY_DIR) / "importer_test";
  fs::create_directories(dir);
  fs::path path = dir / (name + "-" + std::to_string(::getpid()) + ".cif");
  // The stream closes at the return, so the importer finds the whole text.
  std::ofstream f(path);
  f << text;
  return path.string();
}

// A block with a cell, symbol lines, the operations and two sites in
// general positions.
std::string operationsCif(const std::string& cell, const std::string& symbols, const std::vector<std::string>& ops) {
  // The parts are joined as they are, so the cell and the symbol lines must each end in a line
  // feed.
  std::string text = "data_ops\n" + cell + symbols + "loop_\n_symmetry_equiv_pos_as_xyz\n";
  // The quotes let an operation contain blanks, and let an empty one stand in the loop as a value
  // of its own.
  for (const std::string& op : ops) text += "'" + op + "'\n";
  // expectGroup holds the same two sites as numbers; a change here has to be made there as well.
  text += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
          "_atom_site_fract_z\nC1 C 0.1234 0.2345 0.3456\nO1 O 0.4321 0.1111 0.0876\n";
  return text;
}

const char* const kHexagonalCell = "_cell_length_a 6.1\n_cell_length_b 6.1\n_cell_length_c 9.3\n"
                                   "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
const char* const kMonoclinicCell = "_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n"
                                    "_cell_angle_alpha 90\n_cell_angle_beta 101.5\n_cell_angle_gamma 90\n";
const char* const kOrthorhombicCell = "_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n"
                                      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";

// The points of the list, each once (mod 1).
std::size_t distinctPoints(const std::vector<Point>& points) {
  // Keeps the first of each group of coinciding points. The tolerance of 2e-4 is wide enough for
  // rounded thirds and far smaller than the distance between different images of the sites used
  // here.
  std::vector<Point> seen;
  for (const Point& p : points)
    if (std::none_of(seen.begin(), seen.end(), [&](const Point& q) { return samePoint(p, q, 2e-4); }))
      seen.push_back(p);
  return seen.size();
}

// The entry gives the group `expected` (all operations, centring included):
// as its SPGR.txt block, with the same atoms in the cell as gemmi's group
// makes of the CIF's sites.
void expectGroup(const Imported& imp, const gemmi::GroupOps& expected, const std::string& symbol, char key) {
  std::string e = imp.one("E0110");
  EXPECT_EQ(col(e, 24, 33), symbol);
  EXPECT_EQ(columnChar(e, 39), key);
  for (const char* code : {"E0121", "E0122", "E0123"}) EXPECT_TRUE(imp.records(code).empty()) << code;
  std::vector<gemmi::Op> gemmiOps;
  for (const gemmi::Op& op : expected) gemmiOps.push_back(op);
  std::vector<gemmi::Op> written = spgrOperations(imp);
  // Both lists already hold the centred copies, so no lattice letter is applied to them.
  EXPECT_EQ(operationSet(written, 'P'), operationSet(gemmiOps, 'P'));
  const std::vector<Point> sites = {{0.1234, 0.2345, 0.3456}, {0.4321, 0.1111, 0.0876}};
  ASSERT_EQ(writtenSites(imp).size(), sites.size());
  // The sites must be written unmoved and in their order, as these operations already refer to the
  // tabulated origin.
  for (std::size_t i = 0; i < sites.size(); ++i) EXPECT_TRUE(samePoint(writtenSites(imp)[i], sites[i], 1e-9));
  std::size_t inCell = distinctPoints(images(written, writtenSites(imp), {0, 0, 0}));
  EXPECT_EQ(inCell, distinctPoints(images(gemmiOps, sites, {0, 0, 0})));
  // Both sites are in general positions, so each has as many images as the group has operations,
  // centring included. For R 3 on hexagonal axes that is 3 * 3 = 9, hence 18 points in the cell.
  EXPECT_EQ(inCell, 2u * static_cast<std::size_t>(expected.order()));
  // The multiplicity column counts the images in the cell too.
  for (const std::string& a : imp.kind('1')) EXPECT_EQ(col(a, 62, 64), std::to_string(expected.order())) << a;
}

// The lists use the spellings real files have: capitals, a leading plus, blanks, and thirds
// rounded to four or five digits. Each one has to give the same group as its fractions would, with
// a note on what was read for what.
TEST(OperationLists, DecimalTranslationsGiveTheNamedGroup) {
  struct Case {
    const char* name;  // the file's symbol, which gemmi's group is taken for
    const char* cell;
    std::vector<std::string> ops;
    const char* symbol;
    char key;
    std::vector<std::string> notes;
  };
  const std::vector<Case> cases = {
      {"P 21", kMonoclinicCell, {"x,y,z", "-X,.5+Y,-Z"}, "P21", ' ',
       {"operation \"-X,.5+Y,-Z\" read as \"-X,1/2+Y,-Z\" (decimal .5 as 1/2)"}},
      {"P c c a", kOrthorhombicCell,
       {"x,y,z", "0.5-x,-y,z", "0.5+x,-y,-Z+0.5", "-x,y,-Z+0.5", "-x,-y,-z", "0.5+x,y,-z", "0.5-x,y,0.5+z",
        "x,-y,0.5+z"},
       "Pcca", ' ',
       {"operation \"0.5+x,-y,-Z+0.5\" read as \"1/2+x,-y,-Z+1/2\" (decimal 0.5 as 1/2, 0.5 as 1/2)",
        "operation \"x,-y,0.5+z\" read as \"x,-y,1/2+z\""}},
      {"P -3 1 c", kHexagonalCell,
       {"+X,+Y,+Z", "-Y,X-Y, z", "-X+Y,-X, z", "-Y,-X,0.5-Z", "-X+Y,Y,0.5-Z", "X,X-Y,0.5-Z", "-X,-Y,-Z",
        "Y,-X+Y,-Z", "X-Y,X,-Z", "Y,X,0.5+Z", "X-Y,-Y,0.5+Z", "-X,-X+Y, 0.5+ z"},
       "P-31c", ' ', {"operation \"-X,-X+Y, 0.5+ z\" read as \"-X,-X+Y, 1/2+ z\" (decimal 0.5 as 1/2)"}},
      {"R 3", kHexagonalCell,
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "0.6667+x,0.3333+y,0.3333+z", "0.6667-y,0.3333+x-y,0.3333+z",
        "0.6667-x+y,0.3333-x,0.3333+z", "0.33333+x,0.66667+y,0.66667+z", "0.33333-y,0.66667+x-y,0.66667+z",
        "0.33333-x+y,0.66667-x,0.66667+z"},
       "R3", 'H',
       {"operation \"0.6667+x,0.3333+y,0.3333+z\" read as \"2/3+x,1/3+y,1/3+z\" (decimal 0.6667 as 2/3, 0.3333 as "
        "1/3, 0.3333 as 1/3)",
        "(decimal 0.33333 as 1/3, 0.66667 as 2/3, 0.66667 as 2/3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeCifText("decimals", operationsCif(c.cell, std::string("_symmetry_space_group_name_H-M '") +
                                                                          c.name + "'\n", c.ops));
    Imported imp = runImporter(path);
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    // A list that is read in full must not set off the fallback to the symbol, which would give
    // the same group here and hide the failure.
    EXPECT_EQ(imp.notes.find("not read"), std::string::npos) << imp.notes;
    for (const std::string& n : c.notes) EXPECT_NE(imp.notes.find(n), std::string::npos) << n << "\n" << imp.notes;
    // The angles alpha and gamma decide what "R 3" means: 90 and 120 degrees select the hexagonal
    // axes, which fits the cell of the fixture and the key H.
    const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(c.name, 90, 120);
    ASSERT_NE(sg, nullptr);
    expectGroup(imp, sg->operations(), c.symbol, c.key);
  }
}

// One unreadable operation rules out the whole list, because the rest can form a smaller group
// that looks complete. The importer then turns to the Hall symbol, after that to the H-M name, and
// the blocks below go through these steps in turn.
TEST(OperationLists, AnIncompleteListLeavesTheGroupToTheHallSymbolOrTheName) {
  // P 21 21 21 with one translation that is no twelfth: the readable part
  // would be P 1 21 1.
  const std::vector<std::string> p212121 = {"x,y,z", "-x+1/2,-y,z+1/2", "x+0.37,-y+1/2,-z", "-x,y+1/2,-z+1/2"};
  {
    SCOPED_TRACE("Hall symbol");
    std::string path = writeCifText("hall", operationsCif(kOrthorhombicCell,
                                                          "_symmetry_space_group_name_Hall 'P 2ac 2ab'\n", p212121));
    Imported imp = runImporter(path);
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    EXPECT_NE(imp.notes.find("operation \"x+0.37,-y+1/2,-z\" not read: 0.37 is no multiple of 1/12"),
              std::string::npos)
        << imp.notes;
    EXPECT_NE(imp.notes.find("1 of the 4 operations not read; the group is taken from the Hall symbol \"P 2ac 2ab\" "
                             "(P 21 21 21)"),
              std::string::npos)
        << imp.notes;
    // The expected group is built from the Hall symbol alone, so it does not depend on the faulty
    // list.
    expectGroup(imp, gemmi::symops_from_hall("P 2ac 2ab"), "P212121", ' ');
  }
  {
    SCOPED_TRACE("H-M name; the Hall symbol is no symbol");
    std::string path = writeCifText(
        "name", operationsCif(kOrthorhombicCell,
                              "_symmetry_space_group_name_H-M 'P 21 21 21'\n_symmetry_space_group_name_Hall 'Q 9'\n",
                              p212121));
    Imported imp = runImporter(path);
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    EXPECT_NE(imp.notes.find("Hall symbol \"Q 9\" not read"), std::string::npos) << imp.notes;
    EXPECT_NE(imp.notes.find("1 of the 4 operations not read and the Hall symbol names no group; the group is taken "
                             "from the H-M name \"P 21 21 21\" (P 21 21 21)"),
              std::string::npos)
        << imp.notes;
    expectGroup(imp, gemmi::find_spacegroup_by_name("P 21 21 21")->operations(), "P212121", ' ');
  }
  {
    // P n n n in origin choice 2, an odd denominator and an empty operation:
    // the readable operations tell the origin choice the name leaves open.
    SCOPED_TRACE("origin choice from the readable operations");
    // Two of the eight cannot be read: 1/5 is 2.4 twelfths, and one is empty. Among the others is
    // -x,-y,-z, an inversion centre at the origin, which this group has in its origin choice 2 and
    // not in choice 1.
    std::string path = writeCifText(
        "origin", operationsCif(kOrthorhombicCell, "_symmetry_space_group_name_H-M 'P n n n'\n",
                                {"x,y,z", "-x+1/2,-y+1/2,z", "x,-y+1/2,-z+1/2", "-x+1/2,y,-z+1/5", "-x,-y,-z",
                                 "x+1/2,y+1/2,-z", "", "x+1/2,-y,z+1/2"}));
    Imported imp = runImporter(path);
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    EXPECT_NE(imp.notes.find("operation \"-x+1/2,y,-z+1/5\" not read"), std::string::npos) << imp.notes;
    EXPECT_NE(imp.notes.find("operation \"\" not read"), std::string::npos) << imp.notes;
    EXPECT_NE(imp.notes.find("2 of the 8 operations not read; the group is taken from the H-M name \"P n n n\" "
                             "(P n n n:2), origin choice 2 as the readable operations tell"),
              std::string::npos)
        << imp.notes;
    // The key C records the origin choice that the name in the CIF does not state.
    expectGroup(imp, gemmi::find_spacegroup_by_name("P n n n:2")->operations(), "Pnnn", 'C');
  }
}

TEST(OperationLists, WithoutHallSymbolOrKnownNameNoSymmetryIsWritten) {
  // The 0.5 is read as 1/2, but 0.4 lies between 4/12 and 5/12, too far from either. What remains
  // readable is the full group P 21, which makes this list a tempting one to misread.
  const std::vector<std::string> ops = {"x,y,z", "-x,y+0.5,-z", "x+0.4,y,z"};
  // Once with no symbol at all and once with a name that is none; both have to end in the same
  // way.
  for (const char* symbols : {"", "_symmetry_space_group_name_H-M 'Q 2'\n"}) {
    SCOPED_TRACE(symbols);
    std::string path = writeCifText("neither", operationsCif(kMonoclinicCell, symbols, ops));
    Imported imp = runImporter(path);
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    EXPECT_NE(imp.notes.find("operation \"x+0.4,y,z\" not read: 0.4 is no multiple of 1/12"), std::string::npos)
        << imp.notes;
    EXPECT_NE(imp.notes.find("1 of the 3 operations not read and neither a Hall symbol nor the H-M name names a "
                             "known group; the entry is written without symmetry"),
              std::string::npos)
        << imp.notes;
    // The readable x,y,z and 2-fold screw axis do not stand for the group.
    for (const char* code : {"E0121", "E0122", "E0123"}) EXPECT_TRUE(imp.records(code).empty()) << code;
    std::string e = imp.one("E0110");
    EXPECT_NE(col(e, 24, 33), "P21");
    std::string k = col(e, 24, 33);
    SBSpg(k, "");
    // Whatever the record says must not lead to a block of SPGR.txt, or a reader would apply
    // symmetry that the importer could not establish.
    EXPECT_TRUE(k.empty() || spgr().find(k, LookupRule::Query) == nullptr) << k;
    for (const std::string& a : imp.kind('1')) EXPECT_EQ(col(a, 62, 64), "") << "no multiplicity without symmetry";
  }
}

// Operations that differ by whole cell edges are the same one: x-1/2 and x+1/2 differ by 1.
// Counted twice, they would raise the multiplicity and put two atoms in one place; the five lines
// of C 2 are four operations.
TEST(OperationLists, OperationsEqualUpToLatticeTranslationsCountOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> ops;
    const char* symbol;
    const char* repeat;  // the note on the repeated operation
  };
  const std::vector<Case> cases = {
      {"P -1", {"x,y,z", "-x,-y,-z", "x-1,y-1,z"}, "P-1", "operation \"x-1,y-1,z\" is \"x,y,z\" up to lattice "
                                                          "translations; counted once"},
      {"P 21", {"x,y,z", "-x,y+1/2,-z", "-x,y-1/2,-z"}, "P21", "operation \"-x,y-1/2,-z\" is \"-x,y+1/2,-z\" up to "
                                                               "lattice translations; counted once"},
      {"C 2", {"x,y,z", "-x,y,-z", "x+1/2,y+1/2,z", "x-1/2,y+1/2,z", "-x+1/2,y+1/2,-z"}, "C2",
       "operation \"x-1/2,y+1/2,z\" is \"x+1/2,y+1/2,z\" up to lattice translations; counted once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeCifText(
        "repeat", operationsCif(kMonoclinicCell, std::string("_symmetry_space_group_name_H-M '") + c.name + "'\n",
                                c.ops));
    Imported imp = runImporter(path);
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    EXPECT_NE(imp.notes.find(c.repeat), std::string::npos) << imp.notes;
    // The list is complete once the repeat is gone, so nothing has to be added to it.
    EXPECT_EQ(imp.notes.find("completed to the group"), std::string::npos) << imp.notes;
    expectGroup(imp, gemmi::find_spacegroup_by_name(c.name)->operations(), c.symbol, ' ');
  }
}

// ---------------------------------------------------------------------------
// Labels.

// The element a reader takes from a joined label: its first character, and
// the second too when that is a letter, in either case; "" for none.
std::string elementOfLabel(const std::string& label) {
  if (label.empty() || !isLetter(label[0])) return {};
  // The case is evened out first, so that "CA1" is found as Ca just like "Ca1". In "H1o" the
  // second character is a digit and the H stands alone; "Hn1" gives Hn, which is no element, and
  // the result is empty.
  std::string symbol(1, toUpperLetter(label[0]));
  if (label.size() > 1 && isLetter(label[1])) symbol += toLowerLetter(label[1]);
  return elementNumber(symbol) > 0 ? symbol : std::string();
}

// Element and number are separate columns, but readers join them, and the joined text can name
// another element. A label that would do so gets a digit directly behind its element: H(o1) is
// written H1o. One that reads as no element at all, such as Hn1, may stay.
TEST(Labels, JoinedLabelsReadAsTheirOwnElementOrNone) {
  struct Case {
    const char* label;
    const char* type;
    const char* written;  // element and number joined
  };
  const std::vector<Case> cases = {
      {"H(o1)", "H", "H1o"},  // Ho1 would be holmium
      {"H(O)", "H", "H1O"},   // HO too; no digits: a running number in front
      {"H(Os)", "H", "H2Os"},
      {"C(A1)", "C", "C1A"},  // CA1 would be calcium
      {"Hn1", "H", "Hn1"},    // Hn is no element
      {"OW1", "O", "OW1"},    // nor is Ow
      {"Ca1", "Ca", "Ca1"},
      {"C1", "C", "C1"},
  };
  std::string text = std::string("data_labels\n") + kOrthorhombicCell +
                     "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                     "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  // Each atom gets its own z, from 0.00 up in steps of 0.05, so that no two of them share a site
  // and all eight are written as separate atoms.
  for (std::size_t i = 0; i < cases.size(); ++i)
    text += std::string(cases[i].label) + " " + cases[i].type + " 0.1 0.2 " + decimalsText(0.05 * static_cast<double>(i), 2) + "\n";
  std::string path = writeCifText("labels", text);
  Imported imp = runImporter(path);
  std::filesystem::remove(path);
  ASSERT_EQ(imp.status, 0) << imp.notes;
  std::vector<std::string> atoms = imp.kind('1');
  ASSERT_EQ(atoms.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Both fields are trimmed, so a one-letter element and its number join without a gap, as a
    // reader would join them.
    std::string element = col(atoms[i], 14, 15), number = col(atoms[i], 16, 18);
    EXPECT_EQ(element, c.type) << c.label;
    EXPECT_EQ(element + number, c.written) << c.label;
    std::string read = elementOfLabel(element + number);
    // Reading no element is acceptable, since the element column still gives it; reading a wrong
    // one is not.
    EXPECT_TRUE(read.empty() || read == element) << c.label << " reads as " << read;
  }
  // The note lists the four rewritten labels in the order of the atoms. Those left as they were
  // must not appear in it, which the last two checks confirm.
  EXPECT_NE(imp.notes.find("label numbers written to begin with a digit, as the label would read as another "
                           "element: H(o1) -> H1o, H(O) -> H1O, H(Os) -> H2Os, C(A1) -> C1A"),
            std::string::npos)
      << imp.notes;
  EXPECT_EQ(imp.notes.find("Hn1 ->"), std::string::npos) << imp.notes;
  EXPECT_EQ(imp.notes.find("OW1 ->"), std::string::npos) << imp.notes;
}

}  // namespace
}  // namespace lyrd::cif2orsdb
