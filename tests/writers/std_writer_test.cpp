// The STD report: its fixed lines, the value lines, the code tables, and a
// full entry against the reviewed file.
#include <gtest/gtest.h>

#include <algorithm>

#include "decoding/entry_test_support.h"
#include "query/writers/std_writer.h"

namespace lyrd::entrytest {
namespace {

using Lines = std::vector<std::string>;
// Records and expected header lines both take the number from here, so changing it keeps the two
// sides in step.
const std::string A = "CR000006";

// What one run produced: the lines of the report and the lines of the listing. The two word and
// format the same values differently, so tests compare them separately.
struct Written {
  Lines file, list;
};

// Decodes and writes one entry built from the given records and returns what the sink collected.
// The X0000 record goes in first, so an empty argument still makes an entry with an accession
// number.
Written writeStd(const Lines& records) {
  // Built on the first call and shared by later ones, so a test must not depend on changing these
  // tables.
  static FixtureTables t;
  RecordingSink sink;
  Lines lines = {recordLine(A, "X0000")};
  lines.insert(lines.end(), records.begin(), records.end());
  decodeAndWrite(lines, EntryFormat::STD, t.tables, &sink);
  return {sink.file, sink.list};
}

// Keeps the lines that start with the prefix, in their order. Comparing the result with a full
// list therefore also checks how many lines there are and their order, and an empty result proves
// that no such line was written.
Lines withPrefix(const Lines& lines, const std::string& prefix) {
  Lines out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

TEST(StdWriter, EntryWithOnlyAnAccessionNumberGivesTheFixedLines) {
  Written w = writeStd({});
  // The report names its fixed fields even when they are empty, and the cell line still carries
  // ten blanks. The time is compared literally, so the test holds only while the run is given this
  // fixed time.
  EXPECT_EQ(w.file, (Lines{"Output from KAVRO4 (Ver 4.1)   2012/04/16  12:34:56", "Accession Number = " + A,
                           "Journal Name = ", "Year, Volume, Page =   ", "Space Group = ",
                           "Cell Constants =  " + std::string(10, ' ')}));
  // The listing opens with a blank line, keeps the commas between the missing year, volume and
  // pages, and adds a count of equivalent points that reads 0 here.
  EXPECT_EQ(w.list, (Lines{" ", "Output from KAVRO4 (Ver 4.1) 2012/04/16  12:34:56", "Accession Number = " + A,
                           "Journ. Name = ", "Year, Volume, Page = , , , ", "Space Group = ",
                           "No. of Equiv. Points = 0", "Cell =  " + std::string(10, ' ')}));
}

TEST(StdWriter, FullEntryMatchesTheReviewedFile) {
  FixtureTables t;
  RecordingSink sink;
  std::string text = decodeAndWrite(readLines(fixturePath("full_entry.txt")), EntryFormat::STD, t.tables, &sink);
  Lines got = splitLines(text);
  Lines expected = readLines(fixturePath("full_entry.out"));
  // Stops the test on a different line count, since the loop below indexes both lists with the
  // same k.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], expected[k]) << "line " << k + 1;
  // The line comparison names the line that differs; this one also covers what splitting into
  // lines drops, such as the line ends.
  EXPECT_EQ(text, readBytes(fixturePath("full_entry.out")));
  EXPECT_EQ(sink.list, readLines(fixturePath("full_entry.out.list")));
}

TEST(StdWriter, NumbersInReportStyleAndPlainText) {
  struct Case {
    std::string z, dm, dc;
    Lines file, list;
  };
  // The report drops the zero before the point and sets a blank on both sides, so 0.95 becomes "
  // .95 ", while the listing keeps 0.95. Both shorten 1.0 to 1. An empty, zero or negative value
  // gives no line in either.
  const std::vector<Case> cases = {
      {"4", "0.95", "12.5", {"Z-Value =  4 ", "D(meas) =  .95 ", "D(calc) =  12.5 "},
       {"Z-value = 4", "D(meas) = 0.95", "D(calc) = 12.5"}},
      {"0.5", "", "1.0", {"Z-Value =  .5 ", "D(calc) =  1 "}, {"Z-value = 0.5", "D(calc) = 1"}},
      {"0", "-1", "0", {}, {}},
  };
  for (const Case& c : cases) {
    Written w = writeStd({recordLine(A, "D0110", {{44, c.z}}), recordLine(A, "D0150", {{14, c.dm}, {62, c.dc}})});
    // The Z line is collected before the density lines on both sides, so the order of Z against
    // the densities in the output is not checked here.
    Lines file = withPrefix(w.file, "Z-Value");
    for (const std::string& l : withPrefix(w.file, "D(")) file.push_back(l);
    Lines list = withPrefix(w.list, "Z-value");
    for (const std::string& l : withPrefix(w.list, "D(")) list.push_back(l);
    EXPECT_EQ(file, c.file) << c.z;
    EXPECT_EQ(list, c.list) << c.z;
  }
}

TEST(StdWriter, EquivalentPositionsNumbered) {
  Written w = writeStd({recordLine(A, "E0110", {{14, "225"}, {24, "FM3M"}})});
  Lines xyzl = withPrefix(w.file, "XYZL = ");
  // Fm-3m has 192 general positions; without its four centring translations 48 remain, and those
  // are the ones listed. The assertion also guards the index 47 below.
  ASSERT_EQ(xyzl.size(), 48u);
  EXPECT_EQ(xyzl[0], "XYZL =  1  x,y,z");
  // The number is not padded to a fixed width: two blanks stand before and after it whether it has
  // one digit or two.
  EXPECT_EQ(xyzl[11].substr(0, 12), "XYZL =  12  ");
  EXPECT_EQ(xyzl[47].substr(0, 12), "XYZL =  48  ");
  // The listing gives the number of positions but not the positions themselves.
  EXPECT_TRUE(withPrefix(w.list, "XYZL").empty());
  EXPECT_EQ(withPrefix(w.list, "No. of Equiv."), (Lines{"No. of Equiv. Points = 48"}));
  EXPECT_EQ(withPrefix(w.file, "Space Group = "), (Lines{"Space Group = Fm-3m"}));
}

TEST(StdWriter, FormulaCaseRepair) {
  // Hyphens separate the elements, so two letters side by side read as one symbol: "CO3" in
  // parentheses becomes "Co3". Lower-case input is raised as well, as in "cu-s-o4". "X-", "A" and
  // the empty text check that nothing is read past the end.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"MG-SI2-O4", "Mg-Si2-O4"}, {"NA-CL", "Na-Cl"},     {"cu-s-o4", "Cu-S-O4"},
      {"K2-(MG-S-O4)2", "K2-(Mg-S-O4)2"}, {"CA-(CO3)", "Ca-(Co3)"}, {"NA-CL,K-BR", "Na-Cl,K-Br"},
      {"X-", "X-"},               {"A", "A"},             {"", ""},
      {"NA-C", "Na-C"},           {"H2-O, 2 NA-CL", "H2-O, 2 NA-Cl"},  // after ", " the rule reaches the blank and the factor only
  };
  for (const auto& [before, after] : cases) {
    // The repair works in place, so it gets a copy and the original stays available for the
    // failure message.
    std::string f = before;
    repairFormulaCase(f);
    EXPECT_EQ(f, after) << before;
  }
  // The same repair must also happen on the way through the writer, not only when called directly.
  Written w = writeStd({recordLine(A, "C0111", {{15, "MG-SI2-O4"}})});
  EXPECT_EQ(withPrefix(w.file, "Formula = "), (Lines{"Formula = Mg-Si2-O4"}));
}

TEST(StdWriter, ClassificationCodeTables) {
  // Substance types 2 and 5, each with its blank, and six blanks.
  Written w = writeStd({recordLine(A, "B0230", {{14, "2 5       "}})});
  EXPECT_EQ(withPrefix(w.file, "Substance type = "),
            (Lines{"Substance type = Inorganic Compound", "Substance type = Molecular Compound"}));
  EXPECT_TRUE(withPrefix(w.file, "Structure type").empty());

  // Codes "1" alone, " 1", "00" and an unknown one are skipped.
  w = writeStd({recordLine(A, "B0230", {{14, " 1  0051931 "}, {24, "31"}}),
                recordLine(A, "B0240", {{14, "1210"}}), recordLine(A, "B0250", {{14, "139 14"}}),
                recordLine(A, "B0270", {{14, "2019  1 21"}})});
  // Codes are two characters wide. The ten characters from 14 to 23 split into " 1", "  ", "00",
  // "51" and "93", and the last two have texts. Position 24 already belongs to the structure type,
  // here 31.
  EXPECT_EQ(withPrefix(w.file, "Substance type = "),
            (Lines{"Substance type = Clathrates or Inclusion Compound", "Substance type = Natural Products"}));
  EXPECT_EQ(withPrefix(w.file, "Structure type = "), (Lines{"Structure type = Hg2Cl2 type"}));
  // Lines follow the order of the codes in the record, not of the table: "1210" gives 12 and then
  // 10.
  EXPECT_EQ(withPrefix(w.file, "Structural Character = "),
            (Lines{"Structural Character = incommensurate composite structure",
                   "Structural Character = isolated molecule/ion"}));
  // "139 14" splits into 13, "9 " and 14; the table ends at 13, so the last gives no line.
  EXPECT_EQ(withPrefix(w.file, "Physical Property = "),
            (Lines{"Physical Property = natural products", "Physical Property = magnetic"}));
  // "2019  1 21" splits into 20, 19, a blank pair, "1 " and 21. The blank pair and 21, one past
  // the last row, are skipped, which leaves three lines.
  EXPECT_EQ(withPrefix(w.file, "Property Data = "),
            (Lines{"Property Data = magnetic resonance spectra given",
                   "Property Data = refractive index, optical rotatory power given",
                   "Property Data = expansion coefficient(incl. thermal) given"}));
  EXPECT_EQ(withPrefix(w.list, "Property Data = ").size(), 3u);

  // Every row of every table.
  struct Table {
    std::string_view (*text)(std::string_view);
    // The last code of a table numbered from 1 without gaps. 0 marks the substance types, whose
    // codes have gaps; the sweep is skipped for them and single codes are checked after the loop.
    int rows;
    std::string_view first, last;
  };
  for (const Table& t : {Table{substanceTypeText, 0, "Element", "Natural Products"},
                         Table{structureTypeText, 31, "Quartz type", "Hg2Cl2 type"},
                         Table{structuralCharacterText, 12, "chain structure", "incommensurate composite structure"},
                         Table{physicalPropertyText, 13, "insulator", "natural products"},
                         Table{propertyDataText, 20, "expansion coefficient(incl. thermal) given",
                               "magnetic resonance spectra given"}}) {
    // A one-digit code must be left-justified with its blank: "1 " is found, while "1" and " 1"
    // are not.
    EXPECT_EQ(t.text("1 "), t.first);
    EXPECT_EQ(t.text("1"), "");
    EXPECT_EQ(t.text(" 1"), "");
    if (t.rows > 0) {
      std::string last = std::to_string(t.rows);
      EXPECT_EQ(t.text(last), t.last);
      EXPECT_EQ(t.text(std::to_string(t.rows + 1)), "");
      for (int code = 1; code <= t.rows; ++code) {
        std::string c = std::to_string(code);
        // One-digit codes need their blank to be found, so 1 is looked up as "1 ".
        if (c.size() == 1) c += ' ';
        EXPECT_FALSE(t.text(c).empty()) << c;
      }
    }
  }
  EXPECT_EQ(substanceTypeText("93"), "Natural Products");
  EXPECT_EQ(substanceTypeText("8 "), "Organuc Compound");
  EXPECT_EQ(substanceTypeText("86"), "Amono Acid or Peptide");
  EXPECT_EQ(substanceTypeText("80"), "");
  EXPECT_EQ(substanceTypeText("9 "), "");
}

TEST(StdWriter, AnisotropicTypeTexts) {
  // Types 1 to 4 have a text; another code, even a blank, is printed as it stands.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "Uij"}, {"2", "Bij"}, {"3", "betaij(2hk)"}, {"4", "betaij(hk)"}, {"5", "5"}, {" ", " "}};
  for (const auto& [type, text] : cases) {
    Written w = writeStd({recordLine(A, "G0011", {{14, "O"}, {16, "1"}}),
                          recordLine(A, "G0013", {{19, type}, {22, "  0.0100"}})});
    EXPECT_EQ(withPrefix(w.file, "Type of Anisotropic"), (Lines{"Type of Anisotropic Thermal Factor = " + text}));
    EXPECT_EQ(withPrefix(w.file, "Anis = "), (Lines{"Anis = O1     " + std::string("  0.0100") + std::string(15, ' ')}));
  }
}

TEST(StdWriter, AtomLinesStopAtThe599th) {
  Lines records;
  // Runs one atom past the limit, so the 600th record shows that extra atoms are dropped and the
  // first 599 stay.
  for (int n = 1; n <= 600; ++n)
    records.push_back(recordLine(A, "G0011", {{14, "C"}, {16, std::to_string(n % 1000)}, {22, "  0.1000"}}));
  Written w = writeStd(records);
  Lines atoms = withPrefix(w.file, "Atom = ");
  ASSERT_EQ(atoms.size(), 599u);
  EXPECT_EQ(atoms[0], "Atom = C1       0.1000     " + std::string(12, ' ') + " " + std::string(12, ' ') + " " +
                          std::string(11, ' ') + "   ");
  EXPECT_EQ(atoms[598].substr(0, 13), "Atom = C599  ");
}

TEST(StdWriter, AtomLineWidths) {
  // G0012 holds the uncertainties at the positions where G0011 has the values. U " 0.0123" is cut
  // to " 0.012", then padded to the four decimals of 0.0004, which gives "0.0120(4)". The y value
  // 0.25 stays without "(1)" because it is a special coordinate.
  Written w = writeStd({recordLine(A, "G0011", {{14, "FE"}, {16, "12"}, {22, "  0.1234"}, {30, "    0.25"},
                                                {38, " -0.5000"}, {46, "1"}, {47, " 0.0123"}, {54, "   0.500"},
                                                {62, " 16"}, {65, "h"}}),
                        recordLine(A, "G0012", {{22, "  0.0005"}, {30, "  0.0001"}, {38, "  0.0012"}, {47, " 0.0004"}})});
  // x joined with its uncertainty, y special, z with its uncertainty; U cut to
  // 6 and joined; each coordinate 12 wide, U 11.
  const std::string line = std::string("Fe12  ") + " " + " 0.1234(5)  " + " " + "    0.25    " + " " + "-0.5000(12) " +
                           " " + "0.0120(4)  " + " " + "   0.500" + " " + " 16" + " " + "h";
  EXPECT_EQ(withPrefix(w.file, "Atom = "), (Lines{"Atom = " + line}));
  // The listing has the same atom line without the "Atom = " in front.
  EXPECT_EQ(withPrefix(w.list, "Fe12"), (Lines{line}));
}

TEST(StdWriter, AuthorsAndTexts) {
  Written w = writeStd({recordLine(A, "A0152", {{14, "SMITH"}, {33, "TOKYO"}})});
  EXPECT_TRUE(withPrefix(w.file, "Author").empty());  // no first author, no author lines
  w = writeStd({recordLine(A, "A0151", {{14, "LEE"}, {33, "SEOUL"}}), recordLine(A, "A0152", {{14, "of"}, {33, "X Y"}}),
                recordLine(A, "A0153", {{14, "KIM"}})});
  // The number comes from the author's place, not from a running count: "of" gives no line, yet
  // Kim stays Author3. A missing town still leaves the comma and blank.
  EXPECT_EQ(withPrefix(w.file, "Author"), (Lines{"Author1 = Lee, Seoul", "Author3 = Kim, "}));

  w = writeStd({recordLine(A, "F0240", {{14, "2 "}, {16, "SHELXS-97 PROGRAM"}}), recordLine(A, "F0210", {{16, "CAD4 KAPPA"}}),
                recordLine(A, "F0250", {{14, "0.1 X 0.2 MM"}}), recordLine(A, "A0131", {{14, "CRYSTAL STRUCTURE OF NACL"}}),
                recordLine(A, "F0130", {{14, "R1"}, {17, "  0.041"}}), recordLine(A, "C0130", {{14, "ICP ANALYSIS"}})});
  // The report writes the text of code "2 " in quotes and then the free text; the listing has the
  // free text alone.
  EXPECT_EQ(withPrefix(w.file, "Method of Solution = "),
            (Lines{"Method of Solution = 'heavy atom method'", "Method of Solution = Shelxs-97 program"}));
  EXPECT_EQ(withPrefix(w.list, "Method of solution = "), (Lines{"Method of solution = Shelxs-97 program"}));
  // This exact name keeps its capitals. One more letter, as in "CAD4 KAPPAX" below, and the text
  // is lowered like any other.
  EXPECT_EQ(withPrefix(w.file, "Apparatus = "), (Lines{"Apparatus = CAD4 KAPPA"}));
  // The first character is kept and the rest lowered; here it is a digit, so no capital is left.
  EXPECT_EQ(withPrefix(w.file, "Size of specimen = "), (Lines{"Size of specimen = 0.1 x 0.2 mm"}));
  EXPECT_EQ(withPrefix(w.file, "Title = "), (Lines{"Title = Crystal structure of nacl"}));
  // The leading blanks go but the zero before the point stays, unlike in the Z and density lines
  // of the report.
  EXPECT_EQ(withPrefix(w.file, "R1 = "), (Lines{"R1 = 0.041"}));
  EXPECT_TRUE(withPrefix(w.file, "Comments on Chemical").empty());
  EXPECT_EQ(withPrefix(w.list, "Comments on Chemical"), (Lines{"Comments on Chemical Composition = Icp analysis"}));
  w = writeStd({recordLine(A, "F0210", {{16, "CAD4 KAPPAX"}})});
  EXPECT_EQ(withPrefix(w.file, "Apparatus = "), (Lines{"Apparatus = Cad4 kappax"}));
}

}  // namespace
}  // namespace lyrd::entrytest
