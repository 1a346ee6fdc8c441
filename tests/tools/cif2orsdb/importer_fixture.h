// What the importer's tests share: one scratch folder in the build tree, a
// run of the tool cif2orsdb on a CIF with its records and notes, and the
// reading of what it wrote (columns, operations, sites) against the CIF.
#pragma once
#include <gemmi/cif.hpp>
#include <gemmi/symmetry.hpp>
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "shared/tables/equivalent_positions.h"

namespace lyrd::cif2orsdb {

// A path `name` in the tests' scratch folder, which is made when missing.
std::string scratchFile(const std::string& name);

// A CIF of the given text in the scratch folder.
std::string writeCifText(const std::string& name, const std::string& text);

struct Imported {
  std::vector<std::string> lines;  // record lines, comments dropped
  std::string notes;
  int bareLineFeeds = 0;
  int status = 0;
  std::vector<std::string> records(const std::string& code) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.compare(8, 5, code) == 0) out.push_back(l);
    return out;
  }
  std::string one(const std::string& code) const {
    auto r = records(code);
    EXPECT_EQ(r.size(), 1u) << code;
    return r.empty() ? std::string() : r[0];
  }
  // Group G records of one kind.
  std::vector<std::string> kind(char k) const {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l[8] == 'G' && l[12] == k) out.push_back(l);
    return out;
  }
};


// `cif` is a file of tools/sample-db/cif/, or a path of its own.
Imported runImporter(const std::string& cif, const std::string& options = "");

// Columns first to last of a record line, trimmed.
std::string col(const std::string& line, std::size_t first, std::size_t last);

// A CIF of tools/sample-db/cif/, and one value of a block.
gemmi::cif::Document readCif(const std::string& name);
std::string cifValue(gemmi::cif::Block& b, const std::string& tag);

// The set of operations (all, centring included), each reduced mod 1.
std::set<std::string> operationSet(std::vector<gemmi::Op> ops, char lattice);
std::vector<gemmi::Op> parseOps(const std::vector<std::string>& texts);
// The operation as it acts on atoms moved by d: (R, t + (I - R) d).
gemmi::Op movedOp(const gemmi::Op& op, const gemmi::Op::Tran& d);

// SPGR.txt of the data folder.
const EquivalentPositionTable& spgr();

using Point = std::array<double, 3>;

// The images of the sites under the operations, reduced mod 1.
std::vector<Point> images(const std::vector<gemmi::Op>& ops, const std::vector<Point>& sites, const Point& move);
bool samePoint(const Point& a, const Point& b, double tolerance);
// The coordinates of the atom records.
std::vector<Point> writtenSites(const Imported& imp);
// All positions of the entry's SPGR.txt block, the lattice's centring added.
std::vector<gemmi::Op> spgrOperations(const Imported& imp);

// Cells of the CIFs the tests write.
inline constexpr const char* kHexagonalCell = "_cell_length_a 6.1\n_cell_length_b 6.1\n_cell_length_c 9.3\n"
                                              "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
inline constexpr const char* kMonoclinicCell = "_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n"
                                               "_cell_angle_alpha 90\n_cell_angle_beta 101.5\n_cell_angle_gamma 90\n";
inline constexpr const char* kOrthorhombicCell = "_cell_length_a 5.1\n_cell_length_b 6.2\n_cell_length_c 7.3\n"
                                                 "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";

}  // namespace lyrd::cif2orsdb
