// Operation lists as real files give them: decimal translations, lists
// that cannot be read whole, and repeats up to lattice translations.
#include <gemmi/symmetry.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "importer_fixture.h"
#include "shared/conventions/text.h"
#include "shared/tables/space_group_symbol.h"

namespace lyrd::cif2orsdb {
namespace {

// A block with a cell, symbol lines, the operations and two sites in
// general positions.
std::string operationsCif(const std::string& cell, const std::string& symbols, const std::vector<std::string>& ops) {
  // The quotes keep operations with blanks in one value, such as "-Y,X-Y, z", and let an empty
  // operation stand in the loop as a value of its own.
  std::string text = "data_ops\n" + cell + symbols + "loop_\n_symmetry_equiv_pos_as_xyz\n";
  for (const std::string& op : ops) text += "'" + op + "'\n";
  // expectGroup repeats these two sites as numbers; the two places must be changed together.
  text += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
          "_atom_site_fract_z\nC1 C 0.1234 0.2345 0.3456\nO1 O 0.4321 0.1111 0.0876\n";
  return text;
}

// The points of the list, each once (mod 1).
std::size_t distinctPoints(const std::vector<Point>& points) {
  // A point counts when no earlier one lies within the tolerance of it, so images that differ by
  // whole cells or by rounding are counted once.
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
  // The checks go from the symbol and its setting key in column 39 to the operations behind them,
  // and last to the atoms in the cell. A right symbol with a block of another setting would pass
  // the first two checks and fail the later ones.
  std::string e = imp.one("E0110");
  EXPECT_EQ(col(e, 24, 33), symbol);
  EXPECT_EQ(columnChar(e, 39), key);
  for (const char* code : {"E0121", "E0122", "E0123"}) EXPECT_TRUE(imp.records(code).empty()) << code;
  std::vector<gemmi::Op> gemmiOps;
  // Iterating over gemmi's group gives the operations with the centring already applied.
  for (const gemmi::Op& op : expected) gemmiOps.push_back(op);
  std::vector<gemmi::Op> written = spgrOperations(imp);
  // Both lists hold the centred operations already, so both are taken as lattice P and nothing is
  // added to either.
  EXPECT_EQ(operationSet(written, 'P'), operationSet(gemmiOps, 'P'));
  const std::vector<Point> sites = {{0.1234, 0.2345, 0.3456}, {0.4321, 0.1111, 0.0876}};
  ASSERT_EQ(writtenSites(imp).size(), sites.size());
  // The narrow tolerance shows that the sites are the CIF's own: none of these entries may have
  // its origin moved.
  for (std::size_t i = 0; i < sites.size(); ++i) EXPECT_TRUE(samePoint(writtenSites(imp)[i], sites[i], 1e-9));
  std::size_t inCell = distinctPoints(images(written, writtenSites(imp), {0, 0, 0}));
  EXPECT_EQ(inCell, distinctPoints(images(gemmiOps, sites, {0, 0, 0})));
  // Sites in general positions have as many images as the group has operations. For P 21, of order
  // 2, the two sites give 4 points; for R 3, of order 9 with its centring, 18. Comparing the two
  // counts with each other would not show images that coincide in both.
  EXPECT_EQ(inCell, 2u * static_cast<std::size_t>(expected.order()));
  // The multiplicity column counts the images in the cell too.
  for (const std::string& a : imp.kind('1')) EXPECT_EQ(col(a, 62, 64), std::to_string(expected.order())) << a;
}

// Each file writes its translations as decimals. They have to be read as the fractions they stand
// for, or the list would not close to the named group, and the notes have to say what was
// replaced.
TEST(OperationLists, DecimalTranslationsGiveTheNamedGroup) {
  struct Case {
    const char* name;  // the file's symbol, which gemmi's group is taken for
    const char* cell;
    std::vector<std::string> ops;
    const char* symbol;
    char key;
    std::vector<std::string> notes;
  };
  // In R 3 the same thirds are rounded to four and to five decimals, 0.6667 and 0.66667, and both
  // must become 2/3. The notes change nothing but the decimals: capitals, blanks and the order of
  // the terms stay, as in "-X,-X+Y, 1/2+ z".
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
    // A decimal that was not understood would show up as an operation not read.
    EXPECT_EQ(imp.notes.find("not read"), std::string::npos) << imp.notes;
    for (const std::string& n : c.notes) EXPECT_NE(imp.notes.find(n), std::string::npos) << n << "\n" << imp.notes;
    // The angles alpha 90 and gamma 120 settle "R 3", which has a hexagonal and a rhombohedral
    // setting; they pick the hexagonal one, in line with the key 'H' expected above.
    const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(c.name, 90, 120);
    ASSERT_NE(sg, nullptr);
    expectGroup(imp, sg->operations(), c.symbol, c.key);
  }
}

// The three parts follow the order in which the importer looks for the group once an operation is
// unreadable: the Hall symbol, then the H-M name, and the readable operations merely to choose
// between origins of the named group.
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
    // 0.37 x 12 = 4.44, so there is no twelfth to read it as; the note quotes the operation and
    // the number.
    EXPECT_NE(imp.notes.find("operation \"x+0.37,-y+1/2,-z\" not read: 0.37 is no multiple of 1/12"),
              std::string::npos)
        << imp.notes;
    EXPECT_NE(imp.notes.find("1 of the 4 operations not read; the group is taken from the Hall symbol \"P 2ac 2ab\" "
                             "(P 21 21 21)"),
              std::string::npos)
        << imp.notes;
    // The expected operations are built from the same Hall symbol, so all four must be there
    // although three were readable.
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
    // The Hall symbol that cannot be read gets its own note before the fallback to the name is
    // reported.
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
    // 1/5 x 12 = 2.4 is no whole twelfth, and the empty text is no operation, so six of the eight
    // remain. Among them is -x,-y,-z: the inversion lies at the origin in choice 2 but not in
    // choice 1.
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
    // The choice shows in column 39 of E0110 as the key 'C', while the symbol itself stays Pnnn.
    expectGroup(imp, gemmi::find_spacegroup_by_name("P n n n:2")->operations(), "Pnnn", 'C');
  }
}

// The last resort: with one operation unreadable (0.4 x 12 = 4.8) and no usable symbol, the group
// stays open. It must not be guessed from the rest, as x,y,z and -x,y+0.5,-z alone would make a
// complete P 21.
TEST(OperationLists, WithoutHallSymbolOrKnownNameNoSymmetryIsWritten) {
  const std::vector<std::string> ops = {"x,y,z", "-x,y+0.5,-z", "x+0.4,y,z"};
  // First no symbol at all, then an H-M name that no group has; both must end the same way.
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
    // The symbol column may hold some text, but then the space group table must not find it, or a
    // reader of the entry would take it for a known group.
    EXPECT_TRUE(k.empty() || spgr().find(k, LookupRule::Query) == nullptr) << k;
    for (const std::string& a : imp.kind('1')) EXPECT_EQ(col(a, 62, 64), "") << "no multiplicity without symmetry";
  }
}

// Each list has one operation too many, which differs from an earlier one by whole cell edges:
// x-1/2 and x+1/2, for instance, are one edge apart.
TEST(OperationLists, OperationsEqualUpToLatticeTranslationsCountOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> ops;
    const char* symbol;
    const char* repeat;  // the note on the repeated operation
  };
  // C 2 lists five operations, four of them distinct. The repeat is a centring translation, and it
  // is matched with the other centring translation, not with x,y,z.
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
    // A repeat must not make the list look unfinished; without it the operations are already the
    // whole group.
    EXPECT_EQ(imp.notes.find("completed to the group"), std::string::npos) << imp.notes;
    // A repeat counted twice would show in the multiplicity column and in the number of atoms,
    // which expectGroup holds against the order of the group.
    expectGroup(imp, gemmi::find_spacegroup_by_name(c.name)->operations(), c.symbol, ' ');
  }
}

}  // namespace
}  // namespace lyrd::cif2orsdb
