// The CIF writer: FrmCS, the items and their text fields, the centring
// copies, the quoting, the listing, and a full entry.
#include <gtest/gtest.h>

#include <algorithm>

// gemmi's space-group tables give the centred groups' operations.
#if __has_include(<gemmi/symmetry.hpp>)
#define LYRD_HAVE_GEMMI_SYMMETRY 1
#include <gemmi/symmetry.hpp>
#endif

#include "decoding/entry_test_support.h"
#include "query/writers/cif_values.h"
#include "query/writers/cif_writer.h"

namespace lyrd::entrytest {
namespace {

using Lines = std::vector<std::string>;
// The accession number fills columns 1 to 8 of a record and the code columns 9 to 13, so text
// begins at column 14. The column numbers passed to recordLine count from 1.
const std::string A = "CR000005";

// `file` holds the lines of the CIF and `list` those of the listing. The two differ on purpose for
// many items, so the tests check them separately.
struct Written {
  Lines file, list;
  RecordingSink sink;
};

// The year record is always put in front, so even an empty list of records makes an entry, and
// _journal_year is 2001 in all files written this way. This gives the journal tests a fixed line
// to end on.
Written writeCif(const Lines& records) {
  // The tables are built at the first call and shared by the later ones.
  static FixtureTables t;
  Written w;
  Lines lines = {recordLine(A, "A0120", {{14, "2001"}})};
  lines.insert(lines.end(), records.begin(), records.end());
  decodeAndWrite(lines, EntryFormat::CIF, t.tables, &w.sink);
  w.file = w.sink.file;
  w.list = w.sink.list;
  return w;
}

// `count` lines from the first line that begins with `head` (fewer at the end).
Lines slice(const Lines& lines, const std::string& head, std::size_t count) {
  // rfind with position 0 tests the beginning of the line and does not search further.
  auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
  if (it == lines.end()) return {};
  // The count is cut to what is left: with three lines remaining and five wanted, three come back,
  // and the comparison fails instead of reading past the end.
  auto end = it + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, static_cast<std::size_t>(lines.end() - it)));
  return Lines(it, end);
}

bool hasLine(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool anyStartsWith(const Lines& lines, const std::string& head) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
}

// Values start at a fixed column: names are padded to 30 characters for the journal and text items
// and to 40 for cell, symmetry and experiment items. "_journal_year" has 13 characters and takes
// 17 blanks, "_cell_length_a" has 14 and takes 26.
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// ---------------------------------------------------------------- FrmCS

TEST(FrmCS, RewritesTheFormulaForTheMoietyItem) {
  // An empty `error` means that nothing may be listed. The bare "FrmCS: Err: " stands for an error
  // line that gives no reason.
  struct Case {
    std::string formula, result, error;
  };
  // Hyphens become blanks, and a factor in front moves behind its part in brackets: "5 H2-O"
  // becomes "(H2 O)5". A part that has its own brackets keeps its hyphen, as in "(H2-O)5". Where
  // an error stops the rewriting, the result is what was built up to that point.
  const std::vector<Case> cases = {
      {"Mg-S-O4", "Mg S O4", ""},
      {"K2-(Mg-S-O4)2", "K2 (Mg S O4)2", ""},
      {"Cu-S-O4, 5 H2-O", "Cu S O4, (H2 O)5", ""},
      {"Cu-S-O4, 5 (H2-O)", "Cu S O4, (H2-O)5", ""},
      {"2 Na-Cl, H2-O", "(Na Cl)2, H2 O", ""},
      {"NA-CL", "Na Cl", ""},                   // the second letter of a pair is made small
      {"Ca10-(P-O4)6-(O-H)2", "Ca10 (P O4)6 (O H)2", ""},
      {"Ca-((C-O3)2)0.5", "Ca ((C O3)2)0.5", ""},
      {"0.5 Na2-O, Si-O2", "(Na2 O)0.5, Si O2", ""},
      {"C-H4", "C H4", ""},
      {"CH4", "CH4", ""},                        // "Ch" is no element: C, then H as written
      {"Na-Cl ", "Na Cl", "FrmCS: Err: "},       // a blank is no formula character
      {"", "", ""},
      {"2", "", "FrmCS: nl > nc  at PSA2"},
      {"2Na-Cl", "", "FrmCS: Err: No blank after Numeric Factor"},
      {"K-(((O)))", "K ((", "FrmCE: kk > 2 3"},
      {"(Na-Cl, K)", "(Na Cl", "FrmCS: after ',' kk = 1"},
      {"K2-(S-O4", "K2 (S O4", "FrmCS: PSFin: kk = 1"},
      {"Na-Cl*", "Na Cl", "FrmCS: Err: "},
      {"Na-xCl", "Na ", "FrmCS: Err: "},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    // FrmCS rewrites its argument, so it gets a copy; the formula as given is still needed for the
    // messages and for the expected error line.
    std::string FMW = c.formula;
    FrmCS(FMW, sink);
    EXPECT_EQ(FMW, c.result) << c.formula;
    if (c.error.empty()) {
      EXPECT_TRUE(sink.list.empty()) << c.formula;
    } else {
      ASSERT_EQ(sink.list.size(), 1u) << c.formula;
      // "Err: FMW = ", the reason, one blank, the formula as given.
      std::string reason = c.error == "FrmCS: Err: " ? "" : c.error;
      // Without a reason two blanks meet: "Na-Cl*" is listed as "Err: FMW =  Na-Cl*".
      EXPECT_EQ(sink.list[0], "Err: FMW = " + reason + " " + c.formula) << c.formula;
    }
  }
}

// An unclosed bracket is reported in the listing but does not hold back the item; the file gets
// the formula as far as it was rewritten.
TEST(FrmCS, PartialFormulaIsStillWritten) {
  Written w = writeCif({recordLine(A, "C0111", {{15, "K2-(S-O4"}})});
  EXPECT_TRUE(hasLine(w.file, "_chemical_formula_moiety      'K2 (S O4'"));
  EXPECT_TRUE(hasLine(w.list, "Err: FMW = FrmCS: PSFin: kk = 1 K2-(S-O4"));
}

// ---------------------------------------------------------------- text items

TEST(CifTextItems, JournalNameAtItsThresholds) {
  // The lengths stand on both sides of the limits: 39 characters still fit on the line of the data
  // name, 67 fit on one line of a text field, and 68 are cut.
  const std::string n39 = "JOURNAL OF SOLID STATE CHEMISTRY ABCDEF";
  const std::string n45 = "JOURNAL OF SOLID STATE CHEMISTRY, AND PHYSICS";
  const std::string n67 = std::string(59, 'A') + " " + std::string(7, 'B');
  const std::string n68 = std::string(59, 'A') + " " + std::string(8, 'B');
  const std::string n84 = "ZEITSCHRIFT FUER KRISTALLOGRAPHIE, KRISTALLGEOMETRIE, KRISTALLPHYSIK, KRISTALLCHEMIE";
  // These checks guard the literals: if one were retyped with another length, the case would no
  // longer test its limit.
  ASSERT_EQ(n39.size(), 39u);
  ASSERT_EQ(n45.size(), 45u);
  ASSERT_EQ(n84.size(), 84u);
  struct Case {
    std::string name;
    Lines lines;
  };
  // The cut comes after a blank, which stays at the end of the first piece. In the 84-character
  // name the blank at 54 is taken, because the next word with its comma would end at 69. A name
  // without blanks stays bare; the others on one line are quoted.
  const std::vector<Case> cases = {
      {n39, {"_journal_name_full" + blanks(12) + "'" + n39 + "'", "_journal_year" + blanks(17) + "2001"}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM", {"_journal_name_full" + blanks(12) +
                                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM", "_journal_year"}},
      {n45, {"_journal_name_full", ";", " " + n45, ";", "_journal_year"}},
      {n67, {"_journal_name_full", ";", " " + n67, ";", "_journal_year"}},
      {n68, {"_journal_name_full", ";", " " + n68.substr(0, 60), " " + n68.substr(60), ";", "_journal_year"}},
      {n84,
       {"_journal_name_full", ";", " ZEITSCHRIFT FUER KRISTALLOGRAPHIE, KRISTALLGEOMETRIE, ",
        " KRISTALLPHYSIK, KRISTALLCHEMIE", ";", "_journal_year"}},
      // Split once: the rest stays whole whatever its length.
      {std::string(60, 'C') + " " + std::string(100, 'D') + " E",
       {"_journal_name_full", ";", " " + std::string(60, 'C') + " ", " " + std::string(100, 'D') + " E", ";",
        "_journal_year"}},
      // No blank within reach: one line.
      {std::string(80, 'F'), {"_journal_name_full", ";", " " + std::string(80, 'F'), ";", "_journal_year"}},
      {"", {"_journal_name_full" + blanks(12) + "?", "_journal_year"}},
  };
  for (const Case& c : cases) {
    Lines records;
    // The empty name has no A0111 record at all and must give "?".
    if (!c.name.empty()) records.push_back(recordLine(A, "A0111", {{14, "NOSUCH"}, {31, c.name}}));
    Written w = writeCif(records);
    // As many lines are taken as the case expects, the last being the start of the next item. That
    // shows that the name's lines end where they should and nothing stands between.
    Lines got = slice(w.file, "_journal_name_full", c.lines.size());
    ASSERT_EQ(got.size(), c.lines.size()) << c.name;
    for (std::size_t k = 0; k < got.size(); ++k) {
      // The last line is compared by its beginning, since the cases give the next data name
      // without its value.
      if (k + 1 == got.size()) EXPECT_EQ(got[k].rfind(c.lines[k], 0), 0u) << c.name;
      else EXPECT_EQ(got[k], c.lines[k]) << c.name << " line " << k;
    }
    EXPECT_FALSE(anyStartsWith(w.list, "_journal_name_full"));
    if (!c.name.empty()) {
      // Neither the data name nor a text line of the journal name may reach the listing; text
      // lines begin with a blank, hence the one in front.
      EXPECT_FALSE(anyStartsWith(w.list, " " + c.name.substr(0, 10)));
    }
  }
}

// The title is written in small letters after a capital first one. One line holds up to 38
// characters and a text line up to 68, each limit tried with one character more.
TEST(CifTextItems, TitleAtItsThresholds) {
  const std::string t38 = "A STUDY OF THE CRYSTAL STRUCTURE OF X1";
  const std::string t39 = "A STUDY OF THE CRYSTAL STRUCTURE OF X12";
  const std::string t68 = t39 + " " + std::string(28, 'Y');
  const std::string t69 = t68 + "Z";
  ASSERT_EQ(t38.size(), 38u);
  ASSERT_EQ(t68.size(), 68u);
  // One line, quoted; nothing listed.
  Written w = writeCif({recordLine(A, "A0131", {{14, t38}})});
  EXPECT_EQ(slice(w.file, "_publ_section_title", 2),
            (Lines{"_publ_section_title" + blanks(11) + "'A study of the crystal structure of x1'", " "}));
  EXPECT_FALSE(anyStartsWith(w.list, "_publ_section_title"));
  EXPECT_FALSE(anyStartsWith(w.list, "'A study"));

  // A text field; its one text line is listed, nothing else.
  w = writeCif({recordLine(A, "A0131", {{14, t39}})});
  const std::string small39 = " A study of the crystal structure of x12";
  EXPECT_EQ(slice(w.file, "_publ_section_title", 5), (Lines{"_publ_section_title", ";", small39, ";", " "}));
  EXPECT_TRUE(hasLine(w.list, small39));
  EXPECT_FALSE(anyStartsWith(w.list, "_publ_section_title"));

  w = writeCif({recordLine(A, "A0131", {{14, t68}})});
  EXPECT_EQ(slice(w.file, "_publ_section_title", 3)[2], small39 + " " + std::string(28, 'y'));
  EXPECT_TRUE(hasLine(w.list, small39 + " " + std::string(28, 'y')));

  // Cut after the last character that is not a blank, at or before 68:
  // words may be split, the rest may begin with a blank.
  w = writeCif({recordLine(A, "A0131", {{14, t69}})});
  // The 69th character goes to a line of its own. Unlike the journal name, the title is not cut
  // back to the blank at 40.
  EXPECT_EQ(slice(w.file, "_publ_section_title", 5),
            (Lines{"_publ_section_title", ";", small39 + " " + std::string(28, 'y'), " z", ";"}));
  EXPECT_FALSE(anyStartsWith(w.list, small39));
  // Character 68 is the blank, so the first piece ends with character 67. The rest keeps that
  // blank and gets the one that begins each text line, hence two in front of "bcd".
  const std::string t70 = std::string(67, 'a') + " bcd";
  w = writeCif({recordLine(A, "A0131", {{14, t70}})});
  EXPECT_EQ(slice(w.file, "_publ_section_title", 5),
            (Lines{"_publ_section_title", ";", " A" + std::string(66, 'a'), "  bcd", ";"}));
  // The title is cut as often as needed, not once: 68 + 68 + 14 = 150.
  const std::string t150 = std::string(150, 'q');
  w = writeCif({recordLine(A, "A0131", {{14, t150}})});
  EXPECT_EQ(slice(w.file, "_publ_section_title", 6),
            (Lines{"_publ_section_title", ";", " Q" + std::string(67, 'q'), " " + std::string(68, 'q'),
                   " " + std::string(14, 'q'), ";"}));
  // The entry keeps its title as decoded.
}

// The two names are treated differently: the systematic one is rewritten in small letters and at
// most its text is listed, while the common one keeps its capitals and is listed in full.
TEST(CifTextItems, NamesFormulaAndComments) {
  const std::string sys39 = "SODIUM MAGNESIUM SILICATE HYDRATE XYZAB";
  const std::string com80 = "HIGH TEMPERATURE FORM OF THE SYNTHETIC MINERAL PHASE WITH A VERY LONG COMMON NAME";
  Written w = writeCif({recordLine(A, "B0111", {{14, sys39}}), recordLine(A, "B0211", {{14, com80}})});
  EXPECT_EQ(slice(w.file, "_chemical_name_systematic", 5),
            (Lines{"_chemical_name_systematic", ";", " Sodium magnesium silicate hydrate xyzab", ";", " "}));
  // Listed: the text line and the close only.
  EXPECT_FALSE(anyStartsWith(w.list, "_chemical_name_systematic"));
  EXPECT_TRUE(hasLine(w.list, " Sodium magnesium silicate hydrate xyzab"));
  // The cut falls after "VERY" and its blank, at 65; with "LONG" and its blank the line would
  // reach 70.
  EXPECT_EQ(slice(w.file, "_chemical_name_common", 6),
            (Lines{"_chemical_name_common", ";", " HIGH TEMPERATURE FORM OF THE SYNTHETIC MINERAL PHASE WITH A VERY ",
                   " LONG COMMON NAME", ";", " "}));
  EXPECT_EQ(slice(w.list, "_chemical_name_common", 6), slice(w.file, "_chemical_name_common", 6));

  // Short names stay on one line. A single word needs no quotes, a name with a blank does, and the
  // systematic name is then not listed at all.
  w = writeCif({recordLine(A, "B0111", {{14, "QUARTZ"}}), recordLine(A, "B0211", {{14, "ALPHA QUARTZ"}})});
  EXPECT_TRUE(hasLine(w.file, "_chemical_name_systematic" + blanks(5) + "Quartz"));
  EXPECT_FALSE(anyStartsWith(w.list, "_chemical_name_systematic"));
  EXPECT_TRUE(hasLine(w.file, "_chemical_name_common" + blanks(9) + "'ALPHA QUARTZ'"));
  EXPECT_TRUE(hasLine(w.list, "_chemical_name_common" + blanks(9) + "'ALPHA QUARTZ'"));
}

TEST(CifTextItems, MoietyCutWithoutLeadingBlank) {
  // FrmCS gives "K Al Si3 O8, Na Al Si3 O8, Ca Al2 Si2 O8, (H2 O)2, (C O2)3, Mg O, Fe2 O3" (73).
  Written w = writeCif(
      {recordLine(A, "C0111", {{15, "K-AL-SI3-O8, NA-AL-SI3-O8, CA-AL2-SI2-O8, 2 H2-O, 3 C-O2, MG-O, FE2-O3"}})});
  // "Mg O, " ends at 66 and the next blank would be at 70, so the cut falls there. Pieces of a cut
  // formula start at the beginning of the line, while the uncut text field further down has a
  // blank in front.
  EXPECT_EQ(slice(w.file, "_chemical_formula_moiety", 6),
            (Lines{"_chemical_formula_moiety", ";", "K Al Si3 O8, Na Al Si3 O8, Ca Al2 Si2 O8, (H2 O)2, (C O2)3, Mg O, ",
                   "Fe2 O3", ";", " "}));
  w = writeCif({recordLine(A, "C0111", {{15, "K-AL-SI3-O8, NA-AL-SI3-O8, CA-AL2-SI2"}})});
  EXPECT_EQ(slice(w.file, "_chemical_formula_moiety", 1),
            (Lines{"_chemical_formula_moiety" + blanks(6) + "'K Al Si3 O8, Na Al Si3 O8, Ca Al2 Si2'"}));
  // 39 characters: one line; 40: a text field of one line, with its blank.
  w = writeCif({recordLine(A, "C0111", {{15, "K-AL-SI3-O8, NA-AL-SI3-O8, CA-AL2-SI2-O"}})});
  EXPECT_EQ(slice(w.file, "_chemical_formula_moiety", 1),
            (Lines{"_chemical_formula_moiety" + blanks(6) + "'K Al Si3 O8, Na Al Si3 O8, Ca Al2 Si2 O'"}));
  w = writeCif({recordLine(A, "C0111", {{15, "K-AL-SI3-O8, NA-AL-SI3-O8, CA-AL2-SI2-O2"}})});
  EXPECT_EQ(slice(w.file, "_chemical_formula_moiety", 5),
            (Lines{"_chemical_formula_moiety", ";", " K Al Si3 O8, Na Al Si3 O8, Ca Al2 Si2 O2", ";", " "}));
}

TEST(CifTextItems, CellDetailsListingLeavesOutTheOpeningAndTheLastPiece) {
  const std::string c = "CELL FROM 25 REFLECTIONS WITH 20 < 2THETA < 30 DEG, REFINED BY LEAST SQUARES ON A STANDARD";
  Written w = writeCif({recordLine(A, "F0110", {{14, c}})});
  const Lines field = {"_cell_special_details", ";", "CELL FROM 25 REFLECTIONS WITH 20 < 2THETA < 30 DEG, REFINED BY ",
                       "LEAST SQUARES ON A STANDARD", ";", " "};
  // The pieces start without a blank, unlike those of the titles and names. The first ends after
  // "BY " at 63, as "LEAST " would bring it to 69.
  EXPECT_EQ(slice(w.file, "_cell_special_details", 6), field);
  // field[2] is the first piece. The opening ";" and "LEAST SQUARES ON A STANDARD" are the two
  // lines that the listing lacks.
  EXPECT_EQ(slice(w.list, "_cell_special_details", 4), (Lines{"_cell_special_details", field[2], ";", " "}));
  // A piece that would begin with ";" (and end the text field) gets a blank.
  const std::string semi = std::string(60, 'A') + " ;" + std::string(10, 'B') + " " + std::string(70, 'C');
  w = writeCif({recordLine(A, "F0110", {{14, semi}})});
  EXPECT_EQ(slice(w.file, "_cell_special_details", 7),
            (Lines{"_cell_special_details", ";", std::string(60, 'A') + " ", " ;" + std::string(10, 'B') + " ",
                   std::string(70, 'C'), ";", " "}));
  EXPECT_EQ(slice(w.list, "_cell_special_details", 5),
            (Lines{"_cell_special_details", std::string(60, 'A') + " ", " ;" + std::string(10, 'B') + " ", ";", " "}));
  w = writeCif({recordLine(A, "F0110", {{14, "CELL FROM POWDER DATA"}})});
  EXPECT_TRUE(hasLine(w.file, "_cell_special_details" + blanks(9) + "'CELL FROM POWDER DATA'"));
  // This item is quoted even when a single word would do without; compare Quartz, which is written
  // bare.
  w = writeCif({recordLine(A, "F0110", {{14, "POWDER"}})});
  EXPECT_TRUE(hasLine(w.file, "_cell_special_details" + blanks(9) + "'POWDER'"));
}

// The limit here is 29 characters: the data name is padded to 40, so there is less room for the
// value than after the names padded to 30.
TEST(CifTextItems, CompoundSource) {
  const std::string s29 = "SYNTHESIZED FROM THE ELEMENTS";
  const std::string s30 = "SYNTHESIZED FROM THE ELEMENTS.";
  const std::string s90 = "SYNTHESIZED FROM THE ELEMENTS IN AN EVACUATED SILICA TUBE AT 1100;C AND COOLED SLOWLY TO RT";
  ASSERT_EQ(s29.size(), 29u);
  Written w = writeCif({recordLine(A, "F0151", {{14, s29}})});
  EXPECT_TRUE(hasLine(w.file, "_chemical_compound_source" + blanks(15) + "'" + s29 + "'"));
  EXPECT_TRUE(hasLine(w.list, "_chemical_compoubd_source" + blanks(15) + "'" + s29 + "'"));
  w = writeCif({recordLine(A, "F0151", {{14, s30}})});
  EXPECT_EQ(slice(w.file, "_chemical_compound_source", 5), (Lines{"_chemical_compound_source", ";", " " + s30, ";", " "}));
  // The listing leaves out the opening ";" but, unlike the cell details, shows the text.
  EXPECT_EQ(slice(w.list, "_chemical_compound_source", 4), (Lines{"_chemical_compound_source", " " + s30, ";", " "}));
  // Cut once at the last blank or ";" at or before 68.
  w = writeCif({recordLine(A, "F0151", {{14, s90.substr(0, 59)}}), recordLine(A, "F0152", {{14, s90.substr(59)}})});
  // The blank after "1100;C" is character 68, still within reach, so it is taken rather than the
  // ";" at 66.
  EXPECT_EQ(slice(w.file, "_chemical_compound_source", 6),
            (Lines{"_chemical_compound_source", ";", " SYNTHESIZED FROM THE ELEMENTS IN AN EVACUATED SILICA TUBE AT 1100;C ",
                   " AND COOLED SLOWLY TO RT", ";", " "}));
  // Here the blank is character 61 and the ";" character 67. The later one wins and stays with the
  // first piece, leaving "789" for the second.
  const std::string s70 = std::string(60, 'S') + " 12345;789";
  w = writeCif({recordLine(A, "F0151", {{14, s70.substr(0, 59)}}), recordLine(A, "F0152", {{14, s70.substr(59)}})});
  EXPECT_EQ(slice(w.file, "_chemical_compound_source", 4),
            (Lines{"_chemical_compound_source", ";", " " + std::string(60, 'S') + " 12345;", " 789"}));
}

// Remarks that have no CIF item become "#" lines, which CIF readers pass over. Long ones are cut
// after blanks, and each piece gets its own "#", without which the rest would be read as data.
TEST(CifTextItems, CommentLines) {
  const std::string general =
      "THE STRUCTURE WAS REFINED WITH ANISOTROPIC DISPLACEMENT PARAMETERS FOR ALL ATOMS EXCEPT HYDROGEN WHICH WERE "
      "PLACED GEOMETRICALLY AND REFINED AS RIDING ON THEIR PARENT ATOMS";
  const std::string composition =
      "WATER CONTENT FROM THERMOGRAVIMETRY AND SODIUM AND MAGNESIUM BY ATOMIC ABSORPTION, AND THE REST BY "
      "DIFFERENCE FROM THE TOTAL MASS";
  Written w = writeCif({recordLine(A, "B0281", {{14, general}}), recordLine(A, "C0130", {{14, composition}}),
                        recordLine(A, "B0220", {{14, "7732-18-5"}}), recordLine(A, "F0250", {{14, "0.1 MM"}}),
                        recordLine(A, "F0220", {{14, "OMEGA SCANS"}}), recordLine(A, "F0260", {{14, "NONE"}})});
  // The general remark from B0281 comes before the one on composition from C0130, and file and
  // listing show the same lines.
  const Lines expected = {
      "#  THE STRUCTURE WAS REFINED WITH ANISOTROPIC DISPLACEMENT ",
      "#  PARAMETERS FOR ALL ATOMS EXCEPT HYDROGEN WHICH WERE PLACED ",
      "#  GEOMETRICALLY AND REFINED AS RIDING ON THEIR PARENT ATOMS",
      "#  WATER CONTENT FROM THERMOGRAVIMETRY AND SODIUM AND MAGNESIUM BY ",
      "#  ATOMIC ABSORPTION, AND THE REST BY DIFFERENCE FROM THE TOTAL MASS",
  };
  EXPECT_EQ(slice(w.file, "#  THE STRUCTURE", 5), expected);
  EXPECT_EQ(slice(w.list, "#  THE STRUCTURE", 5), expected);
  // hasLine compares whole lines, so the two blanks at the end belong to what is expected.
  EXPECT_TRUE(hasLine(w.file, "#  CAS Registry Number = 7732-18-5  "));
  EXPECT_TRUE(hasLine(w.file, "#  0.1 MM"));
  EXPECT_TRUE(hasLine(w.file, "#  OMEGA SCANS"));
  EXPECT_TRUE(hasLine(w.file, "#  NONE"));
}

// The limits are six characters here so that the cuts can be followed by eye. In these cases the
// pieces put together give the text back: a blank or ";" at the cut stays with the piece before
// it.
TEST(CifTextItems, SplitTextRules) {
  EXPECT_EQ(splitText("ab cd", 68, 68, BreakAt::Blank, true), (Lines{"ab cd"}));
  EXPECT_EQ(splitText("aaaa bbbb cccc", 6, 6, BreakAt::Blank, true), (Lines{"aaaa ", "bbbb ", "cccc"}));
  // The last argument decides whether the rest is cut again: with false "bbbb cccc" stays whole,
  // although it has nine characters.
  EXPECT_EQ(splitText("aaaa bbbb cccc", 6, 6, BreakAt::Blank, false), (Lines{"aaaa ", "bbbb cccc"}));
  EXPECT_EQ(splitText("aaaa;bbbb cccc", 6, 6, BreakAt::BlankOrSemicolon, true), (Lines{"aaaa;", "bbbb ", "cccc"}));
  // The first blank is character 8, beyond the limit of 6, so the text is not cut. The next line
  // shows the same for a rest whose first blank lies too far on.
  EXPECT_EQ(splitText("aaaaaaa bb", 6, 6, BreakAt::Blank, true), (Lines{"aaaaaaa bb"}));
  EXPECT_EQ(splitText("aaaa bbbbbbbbb cc", 6, 6, BreakAt::Blank, true), (Lines{"aaaa ", "bbbbbbbbb cc"}));
  // Character 6 is a blank, so the piece ends with the last letter, character 5, and both blanks
  // go to the rest.
  EXPECT_EQ(splitText("aaaaa  bbbb", 6, 6, BreakAt::NonBlank, true), (Lines{"aaaaa", "  bbbb"}));
}

// ---------------------------------------------------------------- items

TEST(CifItems, RFactorLabels) {
  // `lines` holds what is expected in the file, empty for labels that give no item.
  struct Case {
    std::string label1, label2;
    Lines lines;  // the R-factor lines, in order
  };
  const std::string R = "_refine_ls_R_factor_obs" + blanks(17);
  const std::string W = "_refine_ls_wR_factor_obs" + blanks(16);
  // R and RW count with the digits 1 to 3 and in capitals; the letter after R, not the digit,
  // decides which item is written. The lines keep the order of the record, so RW1 before R1 puts
  // the weighted factor first. 0.0500 is written as 0.05.
  const std::vector<Case> cases = {
      {"R1", "RW1", {R + "0.05", W + "0.07"}},
      {"R2", "RW3", {R + "0.05", W + "0.07"}},
      {"R3", "RW2", {R + "0.05", W + "0.07"}},
      {"RW1", "R1", {W + "0.05", R + "0.07"}},
      {"R", "RW", {}},
      {"R4", "WR1", {}},
      {"r1", "", {}},
      // A second label of the same kind would repeat the data name.
      {"R1", "R2", {R + "0.05", "#  " + R + "0.07"}},
  };
  for (const Case& c : cases) {
    Written w = writeCif({recordLine(A, "F0130", {{14, c.label1}, {17, "0.0500"}, {24, c.label2}, {27, "0.0700"}})});
    Lines got;
    // The search looks anywhere in the line, so the second factor written as a comment is caught
    // as well.
    for (const std::string& l : w.file)
      if (l.find("R_factor_obs") != std::string::npos) got.push_back(l);
    EXPECT_EQ(got, c.lines) << c.label1 << " " << c.label2;
  }
}

// These records have a code number in column 14 and free text from column 16. Number and text
// together make a text field with one line for each; one of them alone stays on the line of the
// data name if it has at most 29 characters.
TEST(CifItems, MethodAndMakerItems) {
  struct Case {
    Lines records;
    Lines lines;  // from the data name on
  };
  const std::string P = "_exptl_crystal_preparation";
  const std::string D = "_diffrn_measurement_device";
  const std::string S = "_computing_structure_solution";
  // The words for a number bring their own apostrophes, which count for the length and force
  // double quotes outside. 'molecular beam epitaxy method' has 31 characters with them and goes
  // into a text field. Free text alone is always quoted for preparation and solution, but the
  // device is quoted only where CIF needs it: CAD4 is bare, [AFC5R] is not.
  const std::vector<Case> cases = {
      {{recordLine(A, "F0160", {{14, "4 "}, {16, "FROM WATER"}})},
       {P, ";", " 'solution method'", " FROM WATER", ";", " "}},
      {{recordLine(A, "F0160", {{14, "5 "}})}, {P + blanks(14) + "\"'flux method'\""}},
      {{recordLine(A, "F0160", {{14, "10"}})}, {P, ";", " 'molecular beam epitaxy method'", ";", " "}},
      {{recordLine(A, "F0160", {{14, "  "}, {16, "FROM WATER"}})}, {P + blanks(14) + "'FROM WATER'"}},
      {{recordLine(A, "F0160", {{14, "  "}, {16, "FROMWATER"}})}, {P + blanks(14) + "'FROMWATER'"}},
      {{recordLine(A, "F0160", {{16, "RECRYSTALLISED FROM HOT WATER"}})}, {P + blanks(14) + "'RECRYSTALLISED FROM HOT WATER'"}},
      {{recordLine(A, "F0160", {{16, "RECRYSTALLISED FROM HOT WATER."}})},
       {P, ";", " RECRYSTALLISED FROM HOT WATER.", ";", " "}},
      {{recordLine(A, "F0210", {{14, "1 "}, {16, "CAD4"}})}, {D, ";", " 'Enraf Nonius'", " CAD4", ";", " "}},
      {{recordLine(A, "F0210", {{14, "1 "}})}, {D + blanks(14) + "\"'Enraf Nonius'\""}},
      {{recordLine(A, "F0210", {{14, "2 "}})}, {D + blanks(14) + "\"'GE'\""}},
      {{recordLine(A, "F0210", {{14, "3 "}})}, {D + blanks(14) + "\"'Hilger Watts'\""}},
      {{recordLine(A, "F0210", {{16, "CAD4"}})}, {D + blanks(14) + "CAD4"}},
      {{recordLine(A, "F0210", {{16, "RIGAKU AFC5R"}})}, {D + blanks(14) + "'RIGAKU AFC5R'"}},
      {{recordLine(A, "F0210", {{16, "RIGAKU AFC5R FOUR-CIRCLE DIFFRACT"}})},
       {D, ";", " RIGAKU AFC5R FOUR-CIRCLE DIFFRACT", ";", " "}},
      {{recordLine(A, "F0210", {{16, "[AFC5R]"}})}, {D + blanks(14) + "'[AFC5R]'"}},
      {{recordLine(A, "F0240", {{14, "3 "}, {16, "SHELX"}})}, {S, ";", " 'Patterson method'", " SHELX", ";", " "}},
      {{recordLine(A, "F0240", {{14, "5 "}})}, {S + blanks(11) + "\"'refinemnt only'\""}},
      {{recordLine(A, "F0240", {{16, "SHELX"}})}, {S + blanks(11) + "'SHELX'"}},
      {{recordLine(A, "F0240", {{16, "PATTERSON AND FOURIER SYNTHESES"}})},
       {S, ";", " PATTERSON AND FOURIER SYNTHESES", ";", " "}},
  };
  for (const Case& c : cases) {
    Written w = writeCif(c.records);
    // The data name to look for is taken from the first expected line, up to its first blank. For
    // a text field the line is the name alone; find then gives npos and substr keeps it whole.
    std::string name = c.lines[0].substr(0, c.lines[0].find(' '));
    name = name.substr(0, name.find('"'));
    EXPECT_EQ(slice(w.file, name, c.lines.size()), c.lines) << c.records[0];
    EXPECT_EQ(slice(w.list, name, c.lines.size()), c.lines) << c.records[0];
  }
}

// One entry with most of the items filled, compared as a block, so that the order of the lines and
// the padding are held as well as the values.
TEST(CifItems, ExperimentAndCellItems) {
  Written w = writeCif({recordLine(A, "D0110", {{14, "5.4321"}, {24, "5.4321"}, {34, "5.4321"}, {44, "4"}}),
                        recordLine(A, "D0120", {{14, "0.0002"}}), recordLine(A, "D0130", {{15, "90"}}),
                        recordLine(A, "D0140", {{15, "0.1"}}), recordLine(A, "D0150", {{14, "0.95"}}),
                        recordLine(A, "E0110", {{14, "14"}, {24, "P21/C"}}),
                        recordLine(A, "F0120", {{14, "21"}, {23, "9"}, {24, "  1.5418  "}, {34, "293 K"}})});
  // The 0.0002 of D0120 appears as "(2)", two units in the last decimal of 5.4321, on the a axis
  // alone. The angles without a value still get their lines, with "?".
  const Lines expected = {"_cell_length_a" + blanks(26) + "5.4321(2)",
                          "_cell_length_b" + blanks(26) + "5.4321",
                          "_cell_length_c" + blanks(26) + "5.4321",
                          "_cell_angle_alpha" + blanks(23) + "90",
                          "_cell_angle_beta" + blanks(24) + "?",
                          "_cell_angle_gamma" + blanks(23) + "?",
                          "_cell_formula_units_Z" + blanks(19) + "4",
                          "_exptl_crystal_density_meas" + blanks(13) + "0.95",
                          "_symmetry_Int_Tables_number" + blanks(13) + "14",
                          // The names with the setting, for readers that take the group by name.
                          "_space_group_name_Hall" + blanks(18) + "'-P 2ybc'",
                          "_space_group_name_H-M_alt" + blanks(15) + "'P 1 21/c 1'",
                          "_symmetry_space_group_name_H-M" + blanks(10) + "P21/c",
                          "loop_",
                          "_symmetry_equiv_pos_as_xyz",
                          blanks(39) + "x,y,z",
                          blanks(39) + "-x,y+1/2,-z+1/2",
                          blanks(39) + "-x,-y,-z",
                          blanks(39) + "x,-y+1/2,z+1/2",
                          " "};
  EXPECT_EQ(slice(w.file, "_cell_length_a", expected.size()), expected);
  EXPECT_EQ(slice(w.list, "_cell_length_a", expected.size()), expected);
  // These lines come from F0120: its "21" gives 'powder' and the angular method, the 9 in column
  // 23 gives "others", and the wavelength loses the blanks around it.
  EXPECT_TRUE(hasLine(w.file, "_exptl_special_details" + blanks(18) + "'powder'"));
  EXPECT_TRUE(hasLine(w.file, "_diffrn_measurement_method" + blanks(14) + "'x-ray diffraction (angular)'"));
  EXPECT_TRUE(hasLine(w.file, "_radiation_type" + blanks(25) + "others"));
  EXPECT_TRUE(hasLine(w.file, "_radiation_wavelength" + blanks(19) + "1.5418"));
  EXPECT_TRUE(hasLine(w.file, "_radiation_ambient_temperature" + blanks(10) + "'293 K'"));

  w = writeCif({recordLine(A, "F0120", {{23, "3"}}), recordLine(A, "E0110", {{24, "FD3M"}, {39, "C"}})});
  // "\a" is the CIF code for the Greek letter. The value is quoted because of its blanks.
  EXPECT_TRUE(hasLine(w.file, "_radiation_type" + blanks(25) + "'Cu K \\a'"));
  // The setting key is dropped; no number, no line.
  EXPECT_TRUE(hasLine(w.file, "_symmetry_space_group_name_H-M" + blanks(10) + "Fd-3m"));
  EXPECT_FALSE(anyStartsWith(w.file, "_symmetry_Int_Tables_number"));
}

TEST(CifItems, MissingValuesAreUnknownAndEmptyLoopsAreLeftOut) {
  // Nothing but the year record that writeCif adds, so the lines below are the least that an entry
  // gives.
  Written w = writeCif({});
  // The whole file is compared, which shows what is missing as well: no "loop_" line, since a loop
  // without values is not valid CIF. Items that are kept get "?", the CIF sign for an unknown
  // value.
  const Lines expected = {"data_" + A + ".cif",
                          "_journal_coden" + blanks(16) + "?",
                          "_journal_name_full" + blanks(12) + "?",
                          "_journal_year" + blanks(17) + "2001",
                          "_journal_volume" + blanks(15) + "?",
                          "_journal_page_first" + blanks(11) + "?",
                          "_journal_page_last" + blanks(12) + "?",
                          " ",
                          " ",
                          "_cell_length_a" + blanks(26) + "?",
                          "_cell_length_b" + blanks(26) + "?",
                          "_cell_length_c" + blanks(26) + "?",
                          "_cell_angle_alpha" + blanks(23) + "?",
                          "_cell_angle_beta" + blanks(24) + "?",
                          "_cell_angle_gamma" + blanks(23) + "?",
                          "_symmetry_space_group_name_H-M" + blanks(10) + "?",
                          " ",
                          " ",
                          " "};
  EXPECT_EQ(w.file, expected);
  // The listing has a blank line in front and leaves out the journal items after the first.
  const Lines listing = {" ",
                         "data_" + A + ".cif",
                         "_jounal_coden" + blanks(16) + "?",
                         " ",
                         " ",
                         "_cell_length_a" + blanks(26) + "?",
                         "_cell_length_b" + blanks(26) + "?",
                         "_cell_length_c" + blanks(26) + "?",
                         "_cell_angle_alpha" + blanks(23) + "?",
                         "_cell_angle_beta" + blanks(24) + "?",
                         "_cell_angle_gamma" + blanks(23) + "?",
                         "_symmetry_space_group_name_H-M" + blanks(10) + "?",
                         " ",
                         " ",
                         " "};
  EXPECT_EQ(w.list, listing);
  // One atom brings the atom loop back.
  w = writeCif({recordLine(A, "G0011", {{14, "O"}, {16, "1"}, {22, "  0.1000"}})});
  // The element closes the row, after the columns read by position.
  EXPECT_EQ(slice(w.file, "loop_", 11).back(), std::string(" O1   ") + " " + " .1000      " + " " + "?           " + " " +
                                                  "?           " + " " + " ?         " + " " + " 1.     " + " " +
                                                  "?  " + " " + "?" + " " + "O");
  // The slice holds "loop_" and nine data names, the element being the last; the row checked above
  // is the line after them and must have nine values in the same order.
  EXPECT_EQ(slice(w.file, "loop_", 10).back(), "_atom_site_type_symbol");
}

// Name and address are the two columns of the loop, so an author without an address still needs ''
// to keep the values in step with the data names.
TEST(CifItems, AuthorLoopQuotesEveryValue) {
  Written w = writeCif({recordLine(A, "A0151", {{14, "SMITH,J."}, {33, "UNIV. OF TOKYO"}}),
                        recordLine(A, "A0152", {{14, "O'NEIL,A."}, {33, "ENGINEERS' SCHOOL,\"X\""}}),
                        recordLine(A, "A0152", {{14, "LEE"}})});
  // The apostrophe in O'neil makes the writer choose double quotes. The second address holds both
  // kinds of quotes, so it becomes a text field, whose ";" must be the first character of its
  // line.
  const Lines expected = {"loop_", "_publ_author_name", "_publ_author_address", " ", "     'Smith, J.'",
                          "     'Univ. Tokyo'", " ", "     \"O'neil, A.\"", ";Engineers' School, \"x\"", ";", " ",
                          "     'Lee'", "     ''", " "};
  EXPECT_EQ(slice(w.file, "loop_", expected.size()), expected);
  // Listed: one blank line per author, and the blank lines around the loop.
  EXPECT_EQ(slice(w.list, "_jounal_coden", 7),
            (Lines{"_jounal_coden" + blanks(16) + "?", " ", " ", " ", " ", " ", "_cell_length_a" + blanks(26) + "?"}));
  EXPECT_FALSE(anyStartsWith(w.list, "_publ_author"));
  // Slots that no record filled give empty quoted values.
  w = writeCif({recordLine(A, "A0151", {{14, "A"}}), recordLine(A, "A0151", {{14, "B"}}),
                recordLine(A, "A0151", {{14, "C"}}), recordLine(A, "A0151", {{14, "D"}})});
  // Two empty values in a row are the name and the address of one unused slot.
  EXPECT_EQ(slice(w.file, "     ''", 2), (Lines{"     ''", "     ''"}));
}

TEST(CifItems, AnisotropicLoopForUijAndBij) {
  // Column 19 of G0013 gives the kind of the six values; the record belongs to the G0011 atom
  // before it.
  const Lines atom = {recordLine(A, "G0011", {{14, "FE"}, {16, "1"}, {22, "  0.1000"}, {30, "  0.2000"}, {38, "  0.3000"}}),
                      recordLine(A, "G0013", {{19, "1"}, {22, "  0.0100"}, {30, "  0.0200"}, {38, "  0.0300"},
                                              {46, "  0.0010"}, {54, "  0.0020"}, {62, "  0.0030"}})};
  Written w = writeCif(atom);
  EXPECT_EQ(slice(w.file, "_atom_site_aniso_label", 9),
            (Lines{"_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
                   "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23",
                   " Fe1      0.0100   0.0200   0.0300   0.0010   0.0020   0.0030", " "}));
  // Bij under their own names, the values as given.
  Lines bij = atom;
  // String positions count from 0, so index 18 is column 19.
  bij[1][18] = '2';
  w = writeCif(bij);
  EXPECT_EQ(slice(w.file, "_atom_site_aniso_label", 9),
            (Lines{"_atom_site_aniso_label", "_atom_site_aniso_B_11", "_atom_site_aniso_B_22", "_atom_site_aniso_B_33",
                   "_atom_site_aniso_B_12", "_atom_site_aniso_B_13", "_atom_site_aniso_B_23",
                   " Fe1      0.0100   0.0200   0.0300   0.0010   0.0020   0.0030", " "}));
  // Betaij have no CIF names of their own: no loop.
  for (const char* type : {"3", "4", " "}) {
    Lines records = atom;
    records[1][18] = type[0];
    w = writeCif(records);
    EXPECT_FALSE(anyStartsWith(w.file, "_atom_site_aniso_label")) << type;
    // The atom must still be in the atom loop: it is the anisotropic loop alone that is left out.
    EXPECT_TRUE(anyStartsWith(w.file, " Fe1 ")) << type;
  }
}

// ---------------------------------------------------------------- centring

TEST(CifCentring, TranslatedParts) {
  // `quarter` turns on the folding of 1/4 and 3/4 into one term.
  struct Case {
    std::string part;
    bool quarter;
    std::string result;
  };
  // The function adds 1/2 to one coordinate, written as text. A leading 1/2 is cancelled, as the
  // two halves make a whole cell, which leaves "+x". With `quarter`, 1/4 becomes 3/4, and 3/4
  // becomes 1/4 because 5/4 is 1/4 in the next cell. A 1/2 at the end is not looked at: "x+1/2"
  // gives "1/2+x+1/2".
  const std::vector<Case> cases = {
      {"x", false, "1/2+x"},          {"-x", false, "1/2-x"},           {"1/2+x", false, "+x"},
      {"1/2-x", false, "-x"},         {"x+1/2", false, "1/2+x+1/2"},    {"-x+1/2", false, "1/2-x+1/2"},
      {"1/4+x", false, "1/2+1/4+x"},  {"1/4+x", true, "3/4+x"},         {"3/4-x", true, "1/4-x"},
      {"3/4+-x", true, "1/4-x"},  {"1/4+-x", true, "3/4-x"},        {"1/4+-x", false, "1/2+1/4+-x"},
      {"", false, "1/2+"},
  };
  for (const Case& c : cases) EXPECT_EQ(translatedPart(c.part, c.quarter), c.result) << c.part << " " << c.quarter;
}

// Takes the positions out of the loop: from the line after the data name to the line of one blank
// that closes it, without the 39 characters of padding.
Lines positionLines(const Written& w) {
  Lines out;
  bool in = false;
  for (const std::string& l : w.file) {
    if (l == "_symmetry_equiv_pos_as_xyz") {
      in = true;
      // Goes on to the next line so that the data name itself is not taken for a position.
      continue;
    }
    if (in && l == " ") break;
    if (in) out.push_back(l.substr(39));
  }
  return out;
}

TEST(CifCentring, CopiesForCIAndF) {
  Written c = writeCif({recordLine(A, "E0110", {{24, "C 2/C"}})});
  EXPECT_EQ(positionLines(c), (Lines{"x,y,z", "-x,y,1/2-z", "-x,-y,-z", "x,-y,1/2+z", "1/2+x,1/2+y,z",
                                     "1/2-x,1/2+y,1/2-z", "1/2-x,1/2-y,-z", "1/2+x,1/2-y,1/2+z"}));
  Written i = writeCif({recordLine(A, "E0110", {{24, "I222"}})});
  EXPECT_EQ(positionLines(i), (Lines{"x,y,z", "-x,-y,z", "x,-y,-z", "-x,y,-z", "1/2+x,1/2+y,1/2+z",
                                     "1/2-x,1/2-y,1/2+z", "1/2+x,1/2-y,1/2-z", "1/2-x,1/2+y,1/2-z"}));
  Written f = writeCif({recordLine(A, "E0110", {{24, "F23"}})});
  Lines fp = positionLines(f);
  // F23 has 12 positions without the centring: 12 + 3 x 12 = 48. The lines from index 12 are thus
  // the three copies of the first position and then those of the second.
  ASSERT_EQ(fp.size(), 48u);
  EXPECT_EQ(Lines(fp.begin() + 12, fp.begin() + 18),
            (Lines{"1/2+x,1/2+y,z", "1/2+x,y,1/2+z", "x,1/2+y,1/2+z", "1/2-x,1/2-y,z", "1/2-x,-y,1/2+z",
                   "-x,1/2-y,1/2+z"}));
  Written p = writeCif({recordLine(A, "E0110", {{24, "P21/C"}})});
  EXPECT_EQ(positionLines(p).size(), 4u);
  // 48 positions under F fill all 192 slots.
  Written full = writeCif({recordLine(A, "E0110", {{24, "FM3M"}})});
  // 48 + 3 x 48 = 192: the limit is reached but not passed, so nothing may be reported.
  EXPECT_EQ(positionLines(full).size(), 192u);
  EXPECT_TRUE(full.sink.errors.empty());
  // The listing shows the same lines.
  EXPECT_EQ(slice(full.list, "_symmetry_equiv_pos_as_xyz", 194), slice(full.file, "_symmetry_equiv_pos_as_xyz", 194));
}

TEST(CifCentring, BodyCentredCopiesFoldQuarterTerms) {
  // Groups of lattice I whose positions carry 1/4 and 3/4: the copies add
  // 1/2 to every part, so 1/2+1/4 becomes 3/4 and 1/2+3/4 becomes 1/4
  // (worked by hand from the positions of the fixture's table).
  struct Case {
    const char* symbol;
    const char* key;
    const char* gemmiName;  // the same group in gemmi's tables
    Lines positions;
  } cases[] = {
      {"I41/A", "C", "I 41/a:2",
       {"x,y,z", "3/4-y,1/4+x,1/4+z", "-x,1/2-y,z", "1/4+y,1/4-x,1/4+z", "-x,-y,-z", "3/4+y,1/4-x,1/4-z",
        "x,1/2+y,-z", "1/4-y,1/4+x,1/4-z",
        // the centring copies
        "1/2+x,1/2+y,1/2+z", "1/4-y,3/4+x,3/4+z", "1/2-x,-y,1/2+z", "3/4+y,3/4-x,3/4+z", "1/2-x,1/2-y,1/2-z",
        "1/4+y,3/4-x,3/4-z", "1/2+x,+y,1/2-z", "3/4-y,3/4+x,3/4-z"}},
      {"I-42D", " ", "I -4 2 d",
       {"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "x,1/2-y,1/4-z", "y,1/2+x,1/4+z", "-x,1/2+y,1/4-z",
        "-y,1/2-x,1/4+z",
        // the centring copies
        "1/2+x,1/2+y,1/2+z", "1/2+y,1/2-x,1/2-z", "1/2-x,1/2-y,1/2+z", "1/2-y,1/2+x,1/2-z", "1/2+x,-y,3/4-z",
        "1/2+y,+x,3/4+z", "1/2-x,+y,3/4-z", "1/2-y,-x,3/4+z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    Written w = writeCif({recordLine(A, "E0110", {{24, c.symbol}, {39, c.key}})});
    const Lines written = positionLines(w);
    // The text is compared as written: "x,1/2+y,-z" must give "1/2+x,+y,1/2-z", with the sign left
    // over from the cancelled half.
    EXPECT_EQ(written, c.positions);
    // The slice has the data name and the first 15 positions, so it reaches well into the copies.
    EXPECT_EQ(slice(w.list, "_symmetry_equiv_pos_as_xyz", 16), slice(w.file, "_symmetry_equiv_pos_as_xyz", 16));
#if LYRD_HAVE_GEMMI_SYMMETRY
    // Each written position is one of the group's operations, centring
    // included, and together they are all of them.
    const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(c.gemmiName);
    ASSERT_NE(sg, nullptr);
    // wrap brings the translations into the range from 0 up to 1, so that operations which differ
    // by whole cells compare equal.
    const auto wrapped = [](gemmi::Op op) { return op.wrap(); };
    std::vector<gemmi::Op> expected;
    for (const gemmi::Op& op : sg->operations()) expected.push_back(wrapped(op));
    std::vector<gemmi::Op> ours;
    for (const std::string& text : written) ours.push_back(wrapped(gemmi::parse_triplet(text)));
    // gemmi lists the operations in another order, so both lists are sorted by their text.
    // Comparing them then shows missing, additional and repeated operations alike.
    const auto byTriplet = [](const gemmi::Op& a, const gemmi::Op& b) { return a.triplet() < b.triplet(); };
    std::sort(expected.begin(), expected.end(), byTriplet);
    std::sort(ours.begin(), ours.end(), byTriplet);
    EXPECT_EQ(ours, expected);
#else
    (void)c.gemmiName;
#endif
  }
}

// The entry is filled by hand because it needs more positions than the 48 that already use up the
// slots under F: 60 positions with three copies each would make 240.
TEST(CifCentring, CopiesBeyond192SlotsAreDroppedWithAMessage) {
  StructureEntry e;
  e.accessionNumber = A;
  e.latticeSymbol = "F";
  e.equivalentPositionCount = 60;
  // Positions are counted from 1, so index 192 is the last slot.
  for (int k = 1; k <= 60; ++k) e.equivalentPositions[k] = "x,y,z";
  RecordingSink sink;
  sink.entry = &e;
  int count = e.equivalentPositionCount;
  // `count` goes in as the number of positions and comes out with the copies included; the copies
  // themselves are stored in the entry behind the positions.
  addCentringCopies(e, count, sink);
  EXPECT_EQ(count, 192);
  // After the 60 positions 132 slots are left, enough for the copies of 44. Positions 45 to 60
  // stay without copies.
  EXPECT_EQ(e.equivalentPositions[192], "x,1/2+y,1/2+z");  // 60 + 3 x 44: the third copy of the 44th
  EXPECT_EQ(sink.list, Lines{"SbErr at ACSS= CIFOut: centring copies beyond 192 equivalent positions are left out " + A});
  // The entry's own count is unchanged.
  EXPECT_EQ(e.equivalentPositionCount, 60);
}

// ---------------------------------------------------------------- quoting

TEST(CifValues, QuotingRules) {
  // `token` is empty where no kind of quotes can hold the value, which tells the writer to use a
  // text field.
  struct Case {
    std::string value;
    CifQuote mode;
    std::optional<std::string> token;
  };
  // Bare still quotes what CIF would misread: blanks, a first character such as _ # $ [ ] or ;,
  // and the reserved words in any case. "loops" and "a#b" are harmless and stay. An apostrophe
  // calls for double quotes; if a blank follows it, as in "a' b", or a double quote is there too,
  // there is no token.
  const std::vector<Case> cases = {
      {"abc", CifQuote::Bare, "abc"},
      {"  abc  ", CifQuote::Bare, "abc"},
      {"", CifQuote::Bare, "?"},
      {"   ", CifQuote::IfBlank, "?"},
      {"a b", CifQuote::Bare, "'a b'"},
      {"a b", CifQuote::IfBlank, "'a b'"},
      {"ab", CifQuote::Always, "'ab'"},
      {"", CifQuote::Always, "''"},
      {"_x", CifQuote::Bare, "'_x'"},
      {"#1", CifQuote::Bare, "'#1'"},
      {"$1", CifQuote::Bare, "'$1'"},
      {"[1]", CifQuote::Bare, "'[1]'"},
      {"]1", CifQuote::Bare, "']1'"},
      {";1", CifQuote::Bare, "';1'"},
      {"\"x\"", CifQuote::Bare, "'\"x\"'"},
      {"'GE'", CifQuote::Bare, "\"'GE'\""},
      {"'Enraf Nonius'", CifQuote::IfBlank, "\"'Enraf Nonius'\""},
      {"O'Brien", CifQuote::Always, "\"O'Brien\""},
      {"a' b", CifQuote::Always, std::nullopt},
      {"it's \"x\"", CifQuote::Always, std::nullopt},
      {"data_x", CifQuote::Bare, "'data_x'"},
      {"SAVE_1", CifQuote::Bare, "'SAVE_1'"},
      {"loop_", CifQuote::Bare, "'loop_'"},
      {"Stop_", CifQuote::Bare, "'Stop_'"},
      {"global_", CifQuote::Bare, "'global_'"},
      {"loops", CifQuote::Bare, "loops"},
      {"a#b", CifQuote::Bare, "a#b"},
      {"1/2+x,y,z", CifQuote::Bare, "1/2+x,y,z"},
  };
  for (const Case& c : cases) EXPECT_EQ(cifToken(c.value, c.mode), c.token) << "'" << c.value << "'";
  // Loop values keep the blanks around them, so the columns stay in line, and an all-blank value
  // becomes "?" in the same width. A value that needs quotes loses its outer blanks.
  EXPECT_EQ(cifLoopValue("  0.1 "), "  0.1 ");
  EXPECT_EQ(cifLoopValue("      "), "?     ");
  EXPECT_EQ(cifLoopValue(""), "?");
  EXPECT_EQ(cifLoopValue(" _x "), "'_x'");
  // The line break in front puts the ";" at the beginning of a line, the one place where it opens
  // a text field.
  EXPECT_EQ(cifLoopValue(" a' b"), "\n;a' b\n;\n");
}

TEST(CifValues, ItemThatNoQuotesCanHoldBecomesATextField) {
  Written w = writeCif({recordLine(A, "B0211", {{14, "ENGINEERS' \"BLUE\""}})});
  // Here the text starts directly after the ";", unlike the long names, which have the ";" on a
  // line of its own.
  EXPECT_EQ(slice(w.file, "_chemical_name_common", 3),
            (Lines{"_chemical_name_common", ";ENGINEERS' \"BLUE\"", ";"}));
  EXPECT_EQ(slice(w.list, "_chemical_name_common", 3), slice(w.file, "_chemical_name_common", 3));
  w = writeCif({recordLine(A, "B0211", {{14, "THE 'ALPHA' FORM"}})});
  // No double quote is in the way here; it is the blank after the second apostrophe that rules out
  // quotes. In the next value a hyphen follows it, and double quotes will do.
  EXPECT_EQ(slice(w.file, "_chemical_name_common", 3), (Lines{"_chemical_name_common", ";THE 'ALPHA' FORM", ";"}));
  w = writeCif({recordLine(A, "B0211", {{14, "THE 'ALPHA'-FORM"}})});
  EXPECT_TRUE(hasLine(w.file, "_chemical_name_common" + blanks(9) + "\"THE 'ALPHA'-FORM\""));
}

// ---------------------------------------------------------------- full entry

TEST(CifWriter, FullEntryMatchesTheReviewedFile) {
  // The other tests look at single items; this one holds a whole entry, file and listing, against
  // stored results.
  FixtureTables t;
  RecordingSink sink;
  std::string text = decodeAndWrite(readLines(fixturePath("full_entry.txt")), EntryFormat::CIF, t.tables, &sink);
  Lines got = splitLines(text);
  Lines expected = readLines(fixturePath("full_entry.cif"));
  // The sizes are asserted first so that the loop cannot run past the end of the stored lines.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], expected[k]) << "line " << k + 1;
  // The lines above show where a difference lies; comparing the bytes also covers the line ends
  // and the end of the file, which are lost when the text is split.
  EXPECT_EQ(text, readBytes(fixturePath("full_entry.cif")));
  Lines listing = readLines(fixturePath("full_entry.cif.list"));
  EXPECT_EQ(sink.list, listing);
}

}  // namespace
}  // namespace lyrd::entrytest
