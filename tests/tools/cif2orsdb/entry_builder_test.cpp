// Round trips: CIFs imported, the records decoded back by their columns and
// compared with the CIF's values as gemmi reads them; and entries' setting
// keys, shared sites, notes and journals.
#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/symmetry.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "formula_text.h"
#include "importer_fixture.h"
#include "shared/conventions/text.h"
#include "shared/tables/space_group_symbol.h"

namespace lyrd::cif2orsdb {
namespace {

namespace cif = gemmi::cif;

// The value text of a CIF number, without its uncertainty.
std::string valueText(const std::string& s) { return s.substr(0, s.find('(')); }

// "0.0004" for 5.4312(4): the uncertainty in units of the last place.
std::string uncertaintyText(const std::string& s) {
  std::size_t open = s.find('(');
  if (open == std::string::npos) return {};
  std::string digits = s.substr(open + 1, s.find(')') - open - 1);
  std::size_t point = s.find('.');
  // In 5.4312(4) the bracket is at 6 and the point at 1, which leaves 6 - 1 - 1 = 4 decimals. A
  // point inside the brackets does not count.
  std::size_t decimals = point == std::string::npos || point > open ? 0 : open - point - 1;
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  // An uncertainty of 1 or more has no "0.x" form: 120.5(15) has two digits on one decimal, so the
  // text is empty, as the importer's column should be.
  if (decimals == 0 || digits.size() > decimals) return {};
  return "0." + std::string(decimals - digits.size(), '0') + digits;
}

// Half a unit of the last written place: what rounding to the text may cost.
double halfLastPlace(const std::string& text) {
  // "0.0355" has 6 - 1 - 1 = 4 decimals, so the allowance is 0.00005; the 1e-9 covers binary
  // rounding at exact halves.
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

// googletest finds this overload by its name and argument type, and prints a failing case with it
// instead of the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.cif << " " << c.options; }

// googletest accepts only letters, digits and underscores here and needs each name to be unique.
// 9010219-synthesized.cif becomes cif_9010219_synthesized. The options add the same suffix
// whatever they are, so one CIF can be listed once without options and once with some.
std::string caseName(const ::testing::TestParamInfo<RoundTripCase>& p) {
  std::string n = p.param.cif;
  n = n.substr(0, n.find('.'));
  for (char& ch : n)
    if (!isLetter(ch) && !isDigit(ch)) ch = '_';
  return "cif_" + n + (std::string(p.param.options).empty() ? "" : "_option");
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Runs the importer on one sample and checks each group of records against the same CIF read
// independently through gemmi. The ASSERT lines guard later indexing; the EXPECT lines let the
// remaining fields be compared after a mismatch.
TEST_P(RoundTrip, RecordsGiveBackTheCifsValues) {
  const RoundTripCase& c = GetParam();
  Imported imp = runImporter(c.cif, c.options);
  ASSERT_EQ(imp.status, 0) << imp.notes;
  ASSERT_FALSE(imp.lines.empty()) << imp.notes;
  // Each line has to end in a carriage return and a line feed.
  EXPECT_EQ(imp.bareLineFeeds, 0);
  for (const std::string& l : imp.lines) {
    // The fixture passes prefix XX and start 1, which makes this the code of the first entry; the
    // five-character record code follows it.
    EXPECT_EQ(l.substr(0, 8), "XX000001");
    EXPECT_LE(l.size(), 72u) << l;
  }
  cif::Document doc = readCif(c.cif);
  cif::Block& b = doc.blocks.at(0);

  // Cell constants, their uncertainties and Z.
  std::string d1 = imp.one("D0110"), d3 = imp.one("D0130");
  // These two cards hold uncertainties and may be missing. The comparisons below then expect the
  // CIF to have none that can be written.
  std::vector<std::string> d2 = imp.records("D0120"), d4 = imp.records("D0140");
  const char* lengths[3] = {"_cell_length_a", "_cell_length_b", "_cell_length_c"};
  const char* angles[3] = {"_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  for (std::size_t k = 0; k < 3; ++k) {
    std::string a = cifValue(b, lengths[k]);
    // Lengths take ten columns each: 14-23, 24-33 and 34-43. The angles below use nine of each
    // ten, starting at 15, 25 and 35.
    EXPECT_EQ(col(d1, 14 + 10 * k, 23 + 10 * k), valueText(a)) << lengths[k];
    EXPECT_EQ(d2.empty() ? "" : col(d2[0], 14 + 10 * k, 23 + 10 * k), uncertaintyText(a)) << lengths[k];
    std::string g = cifValue(b, angles[k]);
    EXPECT_EQ(col(d3, 15 + 10 * k, 23 + 10 * k), valueText(g)) << angles[k];
    EXPECT_EQ(d4.empty() ? "" : col(d4[0], 15 + 10 * k, 23 + 10 * k), uncertaintyText(g)) << angles[k];
  }
  EXPECT_EQ(col(d1, 44, 49), cifValue(b, "_cell_formula_units_z"));

  // Publication.
  std::string a120 = imp.one("A0120");
  // cifValue gives "" for a missing or unknown value, so these lines also demand blank columns
  // where the CIF is silent.
  EXPECT_EQ(col(a120, 14, 17), cifValue(b, "_journal_year"));
  EXPECT_EQ(col(a120, 18, 22), cifValue(b, "_journal_volume"));
  EXPECT_EQ(col(a120, 33, 42), cifValue(b, "_journal_page_first"));
  EXPECT_EQ(col(a120, 43, 52), cifValue(b, "_journal_page_last"));

  // Formula: the same elements and amounts as the sum formula.
  std::string formula;
  // Formula text starts at column 15 on C0111 but at 14 on the other two cards, and the pieces
  // join without a separator.
  for (const char* code : {"C0111", "C0112", "C0113"})
    for (const std::string& r : imp.records(code))
      formula += std::string(code) == "C0111" ? col(r, 15, 72) : std::string(columnsFrom(r, 14));
  FormulaText expected = sumFormula(cifValue(b, "_chemical_formula_sum"));
  std::string plain = formula;
  // A comma separates moieties, so its presence tells which of the CIF's two formulas the record
  // has to match.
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
  std::string number = cifValue(b, "_space_group_it_number");
  // CIFs written with the older tag names are covered by this fallback and by the one for the
  // operations below.
  if (number.empty()) number = cifValue(b, "_symmetry_int_tables_number");
  if (!number.empty()) {
    EXPECT_EQ(col(e, 14, 23), number);
  }
  cif::Column xyz = b.find_values("_space_group_symop_operation_xyz");
  if (!xyz) xyz = b.find_values("_symmetry_equiv_pos_as_xyz");
  std::vector<std::string> cifOps;
  for (int i = 0; i < xyz.length(); ++i) cifOps.push_back(xyz.str(i));
  if (!cifOps.empty()) {
    // Splitting off the centring vectors lets the loop over `given` yield each operation combined
    // with each centring. The full set is then present, which is why operationSet gets 'P' below
    // and adds nothing more.
    gemmi::GroupOps given = gemmi::split_centering_vectors(parseOps(cifOps));
    std::vector<gemmi::Op> all;
    for (const gemmi::Op& op : given) all.push_back(movedOp(op, c.shift));
    std::set<std::string> expectedOps = operationSet(all, 'P');
    std::vector<std::string> cards;
    for (const char* code : {"E0121", "E0122", "E0123"})
      for (const std::string& r : imp.records(code)) cards.push_back(std::string(columnsFrom(r, 14)));
    std::vector<std::string> positions;
    if (!cards.empty()) {
      std::string text;
      // The cards are joined before they are parsed, so a position may run over from one card to
      // the next.
      for (const std::string& piece : cards) text += piece;
      for (std::size_t p = 0; p < text.size();) {
        std::size_t close = text.find(')', p);
        positions.push_back(text.substr(p + 1, close - p - 1));
        // Steps over the closing bracket and the separator. In "(x,y,z),(-x,y,z)" the first
        // bracket closes at 6, so the next position opens at 8.
        p = close + 2;
      }
    } else {
      // A copy goes through SBSpg and the lookup, because `symbol` is still needed as written: its
      // first letter names the centring.
      std::string k = symbol;
      SBSpg(k, key == " " ? "" : key);
      const EquivalentPositionBlock* block = spgr().find(k, LookupRule::Query);
      ASSERT_NE(block, nullptr) << k;
      positions = block->positions;
    }
    // Positions from the cards or the block are expanded by the centring of the symbol's first
    // letter. Both sides are sets of reduced triplets, so order and repeats do not matter.
    EXPECT_EQ(operationSet(parseOps(positions), symbol[0]), expectedOps) << symbol;
  }

  // Atoms: one kind-1 record per site, in CIF order, with the site's texts.
  cif::Table sites = b.find("_atom_site_", {"label", "fract_x", "fract_y", "fract_z", "?occupancy",
                                            "?u_iso_or_equiv", "?b_iso_or_equiv", "?adp_type",
                                            "?thermal_displace_type"});
  // The index i pairs records with CIF rows, so the count is asserted before the loop. In a row, 0
  // is the label, 1 to 3 the coordinates, 4 the occupancy, 5 and 6 the U and B values, 7 and 8 the
  // newer and older type tags.
  std::vector<std::string> atoms = imp.kind('1');
  ASSERT_EQ(atoms.size(), sites.length());
  bool asB = std::string(c.options).find("--thermal-as-b") != std::string::npos;
  for (int i = 0; i < static_cast<int>(sites.length()); ++i) {
    cif::Table::Row row = sites[i];
    const std::string& a = atoms[static_cast<std::size_t>(i)];
    SCOPED_TRACE(a);
    for (std::size_t k = 0; k < 3; ++k) {
      std::string v = valueText(cif::as_string(row[1 + k]));
      if (c.shift[k] != 0) {
        // DEN is 24, so a shift of -4 moves the coordinate by -1/6. The sum is not reduced mod 1:
        // the record must hold the moved value itself.
        double moved = cif::as_number(row[1 + k]) + static_cast<double>(c.shift[k]) / gemmi::Op::DEN;
        EXPECT_NEAR(leadingNumber(col(a, 22 + 8 * k, 29 + 8 * k)), moved, 5e-6) << v;
      } else if (v.size() <= 8 && !contains(v, '/')) {
        // A value that fits the 8 columns must be copied digit for digit, closing zeros included.
        EXPECT_EQ(col(a, 22 + 8 * k, 29 + 8 * k), v);
      } else {
        // as_number does not evaluate fractions, so 1/3 is divided here. The tolerance of 5e-6 is
        // half a unit of the fifth decimal, all that a value such as -0.12346 can keep in 8
        // columns.
        std::size_t slash = v.find('/');
        double exact = slash == std::string::npos
                              ? cif::as_number(row[1 + k])
                              : std::stod(v.substr(0, slash)) / std::stod(v.substr(slash + 1));
        EXPECT_NEAR(leadingNumber(col(a, 22 + 8 * k, 29 + 8 * k)), exact, 5e-6) << v;
      }
    }
    // has2 is true only when the optional column exists and its value is neither '?' nor '.'.
    if (row.has2(4)) {
      EXPECT_NEAR(leadingNumber(col(a, 54, 61)), cif::as_number(row[4]), 1e-9);
    }
    std::string adp = row.has2(7) ? cif::as_string(row[7]) : row.has2(8) ? cif::as_string(row[8]) : "";
    if (row.has2(5) || row.has2(6)) {
      double v = cif::as_number(row[row.has2(5) ? 5 : 6]);
      // The type tag overrides the column's name: a value under the U tag counts as B when its
      // type starts with B, and one under the B tag counts as U when its type starts with U.
      bool isB = row.has2(6) ? !startsWith(adp, "U") : startsWith(adp, "B");
      char type = columnChar(a, 46);
      double written = leadingNumber(col(a, 47, 53));
      if (asB && !isB) {
        EXPECT_TRUE(type == '3' || type == '4');
        // B is 8 pi^2 U, so U = 0.01 becomes about 0.7896. The constant has only five decimals,
        // and the tolerance comes from the decimals actually written.
        EXPECT_NEAR(written, v * 8 * 3.14159 * 3.14159, halfLastPlace(col(a, 47, 53)));
      } else {
        // Types 3 and 4 mark a B value; without conversion the record must keep the kind the CIF
        // gave.
        EXPECT_EQ(type == '3' || type == '4', isB);
        EXPECT_NEAR(written, v, halfLastPlace(col(a, 47, 53)));
      }
      EXPECT_LE(col(a, 47, 53).size(), 6u);
    }
  }
  // Anisotropic parameters in CIF order of their labels.
  cif::Table aniso = b.find("_atom_site_aniso_", {"label", "u_11", "u_22", "u_33", "u_12", "u_13", "u_23"});
  std::vector<std::string> kind3 = imp.kind('3');
  // All seven tags are required, so a CIF that lacks one of them skips this part.
  if (aniso.ok()) {
    ASSERT_EQ(kind3.size(), aniso.length());
    for (int i = 0; i < static_cast<int>(aniso.length()); ++i) {
      const std::string& r = kind3[static_cast<std::size_t>(i)];
      // Column 19 tells the kind of the six parameters: 2 after conversion to B, 1 for U as given.
      EXPECT_EQ(columnChar(r, 19), asB ? '2' : '1') << r;
      // Six fields of 8 columns, from 22-29 to 62-69, in the order of the tags above.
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

TEST(ImporterEntries, SettingKeysAndSharedSites) {
  struct Case {
    const char* cif;
    const char* symbol;
    char key;
  };
  // One group in two settings must get two keys: Fd-3m gives C or N, R-3c gives H or R. A blank
  // key goes with symbols that name their setting themselves, such as P21/n beside P1121/n.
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
  EXPECT_EQ(columnChar(atoms[0], 19), ' ');
  EXPECT_EQ(columnChar(atoms[1], 19), '*');
  EXPECT_EQ(col(atoms[1], 14, 15), "Mg");
  // Compares all three coordinates at once, as columns 22 to 45 span them; the record marked '*'
  // must repeat them.
  EXPECT_EQ(col(atoms[1], 22, 45), col(atoms[0], 22, 45)) << "the checker reads the shared site's own columns";
}

TEST(ImporterEntries, NotesNameTheEntryAndTheField) {
  Imported imp = runImporter("08755.cif");
  // A note opens with the entry code, then the file and block it came from, then the field.
  EXPECT_NE(imp.notes.find("XX000001 (08755.cif, block global): displacement values rounded"), std::string::npos)
      << imp.notes;
  Imported none = runImporter("1011060-graphite.cif");
  EXPECT_NE(none.notes.find("formula: the CIF gives no sum formula"), std::string::npos) << none.notes;
  // Without a sum formula the card is left out altogether, not written blank.
  EXPECT_TRUE(none.records("C0111").empty());
}

TEST(ImporterEntries, JournalCodesAndNames) {
  Imported ac = runImporter("2010787.cif");
  EXPECT_EQ(col(ac.one("A0111"), 14, 19), "ACRC83");
  EXPECT_EQ(col(ac.one("A0111"), 31, 72), "ACTA CRYSTALLOGR. C");
  Imported physik = runImporter("1011060-graphite.cif");
  EXPECT_EQ(col(physik.one("A0111"), 14, 19), "ZPHY20");
  EXPECT_EQ(col(physik.one("A0111"), 31, 72), "Zeitschrift fuer Physik *");
  Imported series = runImporter("1000035.cif");
  // The name has 48 characters and columns 31 to 72 hold 42, so it continues on A0112. col trims
  // the first part, so the blank before the next word has to stand at the start of the second
  // card.
  std::string name = col(series.one("A0111"), 31, 72) + std::string(columnsFrom(series.one("A0112"), 14));
  EXPECT_EQ(name, "Mineralogical Society of America: Special Papers");
}

}  // namespace
}  // namespace lyrd::cif2orsdb
