// Operations of a tabulated setting with the origin elsewhere: the atoms
// are moved to the tabulated origin, and the entry's positions give the
// CIF's atoms.
#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/symmetry.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cif_values.h"
#include "importer_fixture.h"
#include "shared/conventions/text.h"

namespace lyrd::cif2orsdb {
namespace {

namespace cif = gemmi::cif;

// Every point of `a` is one of `b` and the other way round (mod 1).
bool sameSites(const std::vector<Point>& a, const std::vector<Point>& b, double tolerance) {
  // This tests one direction: a point of `from` without a partner in `in` ends it with false,
  // while extra points of `in` go unnoticed.
  auto within = [&](const std::vector<Point>& from, const std::vector<Point>& in) {
    for (const Point& p : from)
      if (std::none_of(in.begin(), in.end(), [&](const Point& q) { return samePoint(p, q, tolerance); })) return false;
    return true;
  };
  // Both directions are needed, since either alone would accept a list that lacks some of the
  // other's points. Repeated points make no difference, so the lists may have different lengths.
  return within(a, b) && within(b, a);
}

// The entry's atoms under its SPGR.txt positions are the CIF's atoms under
// the CIF's operations, moved by one vector: the move of the first site.
void expectSitesOfTheCif(const Imported& imp, const std::vector<gemmi::Op>& cifOps, const std::vector<Point>& cifSites) {
  std::vector<Point> written = writtenSites(imp);
  // The sizes are asserted first because the move below pairs the first written site with the
  // first CIF site.
  ASSERT_EQ(written.size(), cifSites.size());
  ASSERT_FALSE(written.empty());
  Point move;
  // The difference is left as it is, not brought into the cell, because the comparison works mod
  // 1. One vector serves all sites, so an atom moved differently from the first makes the check
  // fail.
  for (std::size_t k = 0; k < 3; ++k) move[k] = written[0][k] - cifSites[0][k];
  EXPECT_TRUE(sameSites(images(spgrOperations(imp), written, {0, 0, 0}), images(cifOps, cifSites, move), 2e-5))
      << "moved by " << move[0] << " " << move[1] << " " << move[2];
}

// A real file whose operations are those of P 31 2 1 about another origin. The records E0121 to
// E0123 must be absent: the entry then refers to a tabulated setting by its symbol instead of
// listing operations of its own.
TEST(OriginShift, QuartzIsMovedToTheTabulatedOrigin) {
  Imported imp = runImporter("10010.cif");
  ASSERT_EQ(imp.status, 0) << imp.notes;
  for (const char* code : {"E0121", "E0122", "E0123"}) EXPECT_TRUE(imp.records(code).empty()) << code;
  EXPECT_EQ(col(imp.one("E0110"), 24, 33), "P3121");
  EXPECT_NE(imp.notes.find("XX000001 (10010.cif, block global): symmetry:"), std::string::npos) << imp.notes;
  EXPECT_NE(imp.notes.find("moved by (0,0,-1/6)"), std::string::npos) << imp.notes;

  // The file is read again with gemmi, so that the operations and sites compared are the CIF's own
  // and not what the importer made of them.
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
  // The process number keeps test runs that go on at the same time from writing the same file.
  std::string path = scratchFile(name + "-" + std::to_string(::getpid()) + ".cif");
  std::ofstream f(path);
  // One cell with gamma 120 serves all cases, whatever system their setting belongs to; the cases
  // differ in symbol and operations.
  f << "data_" << name << "\n_cell_length_a 7.1\n_cell_length_b 7.1\n_cell_length_c 9.3\n"
    << "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
  // An empty symbol leaves the item out altogether, so the group has to come from the operations
  // alone.
  if (!hm.empty()) f << "_symmetry_space_group_name_H-M '" << hm << "'\n";
  f << "loop_\n_symmetry_equiv_pos_as_xyz\n";
  for (const gemmi::Op& op : ops) f << "'" << op.triplet() << "'\n";
  // The Wyckoff column is added to the loop header and to the rows under the same condition. If
  // the two disagreed, the number of values would no longer fit the number of data names.
  f << "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
    << (wyckoff.empty() ? "" : "_atom_site_Wyckoff_symbol\n");
  int n = 0;
  // Four decimals hold the coordinates used here without loss, which lets a later test compare
  // them as text, such as "0.1234". All sites get the same letter.
  for (const Point& p : sites)
    f << "C" << ++n << " " << decimalsText(p[0], 4) << " " << decimalsText(p[1], 4) << " " << decimalsText(p[2], 4)
      << (wyckoff.empty() ? "" : " " + wyckoff) << "\n";
  return path;
}

// The operations of a tabulated setting as a CIF gives them whose atoms sit
// at x - d: (R, t - (I - R) d), centring included.
std::vector<gemmi::Op> displacedOps(const std::string& xhm, const gemmi::Op::Tran& d) {
  const gemmi::SpaceGroup* sg = gemmi::find_spacegroup_by_name(xhm);
  EXPECT_NE(sg, nullptr) << xhm;
  std::vector<gemmi::Op> out;
  // EXPECT_NE does not leave the function, and the ASSERT macros cannot be used in one that
  // returns a value, so the null pointer is turned away here before it is used.
  if (!sg) return out;
  // By the formula above with d = (0,0,2)/24, the operation y,x,-z gets the z translation 0 - 2 x
  // 2/24 = -1/6, while one that keeps the sign of z keeps its translation along z.
  const gemmi::Op::Tran back = {-d[0], -d[1], -d[2]};
  for (const gemmi::Op& op : sg->operations()) out.push_back(movedOp(op, back));
  return out;
}

// Every case goes the whole way round: displace the operations of a known setting, write them as a
// CIF, import it, and expect the known setting back with the atoms moved to fit.
TEST(OriginShift, DisplacedSettingsAreMovedBack) {
  struct Case {
    const char* what;
    const char* setting;  // the tabulated setting whose operations are displaced
    gemmi::Op::Tran d;    // in 1/24
    const char* hm;       // the symbol the CIF gives
    const char* symbol;   // E0110
  };
  // In 24ths, {0, 0, 2} is 1/12 along c, {8, 4, 0} is (1/3,1/6,0) and {3, 0, 0} is 1/8 along a.
  // Where the symbol says 21/c but the operations are those of 21/n, the operations win and E0110
  // gives P21/n.
  const std::vector<Case> cases = {
      {"twelfths along the screw axis", "P 31 2 1", {0, 0, 2}, "P 31 2 1", "P3121"},
      {"a shift in the plane of a hexagonal cell", "P -3 m 1", {8, 4, 0}, "P -3 m 1", "P-3m1"},
      {"the symbol names another setting of the group", "P 1 21/n 1", {6, 3, 0}, "P 1 21/c 1", "P21/n"},
      {"centred cell, operations with the centring", "C 1 2/c 1", {0, 6, 3}, "C 1 2/c 1", "C2/c"},
      {"no symbol, only the operations", "P 21 21 21", {3, 0, 6}, "", "P212121"},
      {"origin choice 2 displaced by eighths", "P 4/n b m:2", {3, 0, 0}, "P 4/n b m:2", "P4/nbm"},
  };
  // The first site has no special coordinates, so that its images tell the operations apart; the
  // second, at (0,0,1/4), covers zeros and a simple fraction.
  const std::vector<Point> sites = {{0.1234, 0.2345, 0.3456}, {0.0, 0.0, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<gemmi::Op> ops = displacedOps(c.setting, c.d);
    std::string path = writeFixture("displaced", c.hm, ops, sites, "a");
    Imported imp = runImporter(path);
    // The file goes before the first assertion, so a failing case leaves nothing behind.
    std::filesystem::remove(path);
    ASSERT_EQ(imp.status, 0) << imp.notes;
    for (const char* code : {"E0121", "E0122", "E0123"}) EXPECT_TRUE(imp.records(code).empty()) << code;
    EXPECT_EQ(col(imp.one("E0110"), 24, 33), c.symbol);
    EXPECT_NE(imp.notes.find("XX000001"), std::string::npos);
    EXPECT_NE(imp.notes.find("the atoms are moved by ("), std::string::npos) << imp.notes;
    // The letters of the old origin are not carried to the new one.
    EXPECT_NE(imp.notes.find("Wyckoff letters: given for the CIF's origin; left out"), std::string::npos) << imp.notes;
    for (const std::string& a : imp.kind('1')) EXPECT_EQ(columnChar(a, 65), ' ') << a;
    expectSitesOfTheCif(imp, ops, sites);
  }
}

// The counterpart of the test above: no move is reported and the coordinates stay as given. An
// origin shift changes the translation of an operation but never its rotation part, so a rotation
// that no setting has cannot be mended by one.
TEST(OriginShift, OperationsNoShiftMakesTabulatedAreKept) {
  struct Case {
    const char* what;
    std::vector<const char*> ops;
    const char* hm;
    bool cards;
  };
  // y+1/2,x+1/2,-z applied twice gives x+1,y+1,z, a lattice translation, so it forms a group with
  // the identity. It exchanges x and y, unlike the two-fold axis along b that "P 1 2 1" names, so
  // the name does not help either.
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
    // `cards` tells whether the operations have to be written out in E0121 records, which is so
    // when no tabulated setting has them.
    EXPECT_EQ(imp.records("E0121").empty(), !c.cards);
    std::vector<std::string> atoms = imp.kind('1');
    ASSERT_EQ(atoms.size(), 1u);
    // Compared as text: unmoved atoms keep the digits that writeFixture wrote.
    EXPECT_EQ(col(atoms[0], 22, 29), "0.1234");
    EXPECT_EQ(col(atoms[0], 30, 37), "0.2345");
    EXPECT_EQ(col(atoms[0], 38, 45), "0.3456");
  }
}

}  // namespace
}  // namespace lyrd::cif2orsdb
