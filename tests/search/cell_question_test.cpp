// Cell questions: reading the question and its tolerance, finding a cell
// typed in another setting or centring, and cells near the boundaries of the
// reduction; entries that are probably the same structure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "query/search/cell_question.h"
#include "query/search/duplicates.h"
#include "recording_sink.h"
#include "shared/conventions/number_text.h"

namespace lyrd::query {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Basis = std::array<std::array<int, 3>, 3>;

// The cell of the basis whose rows are `rows` (integer combinations of the
// axes of `cell`), from the metric tensor.
CellConstants transformed(const CellConstants& cell, const Basis& rows) {
  const double pi = 3.14159265358979323846;
  const double ca = std::cos(cell.alpha * pi / 180), cb = std::cos(cell.beta * pi / 180),
               cg = std::cos(cell.gamma * pi / 180);
  // This is the metric tensor: entry i,j is the dot product of axes i and j, so the diagonal holds
  // squared lengths. The angle belongs to the pair it does not name: a and b go with gamma, a and
  // c with beta, b and c with alpha.
  const double g[3][3] = {{cell.a * cell.a, cell.a * cell.b * cg, cell.a * cell.c * cb},
                          {cell.a * cell.b * cg, cell.b * cell.b, cell.b * cell.c * ca},
                          {cell.a * cell.c * cb, cell.b * cell.c * ca, cell.c * cell.c}};
  double m[3][3] = {};
  // Computes rows · g · rows transposed, the metric tensor of the new axes. For the row 1 -1 0,
  // m[0][0] comes to a² + b² - 2ab cos gamma, the squared length of a - b.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) m[i][j] += rows[i][k] * g[k][l] * rows[j][l];
  const double a = std::sqrt(m[0][0]), b = std::sqrt(m[1][1]), c = std::sqrt(m[2][2]);
  auto angle = [&](double dot, double x, double y) { return std::acos(dot / (x * y)) * 180 / pi; };
  // The off-diagonal entries are picked to match the order of CellConstants: alpha lies between b
  // and c, hence m[1][2], then beta from m[0][2] and gamma from m[0][1].
  return {a, b, c, angle(m[1][2], b, c), angle(m[0][2], a, c), angle(m[0][1], a, b)};
}

// Gives the cell as a user would type it, so the tests go through the parser as well. Six decimals
// limit the rounding error, which must stay well below the 1e-3 that the settings test allows as
// distance.
std::string questionText(const CellConstants& c, char lattice) {
  return fixedDecimalsText(c.a, 6) + " " + fixedDecimalsText(c.b, 6) + " " + fixedDecimalsText(c.c, 6) + " " +
         fixedDecimalsText(c.alpha, 6) + " " + fixedDecimalsText(c.beta, 6) + " " + fixedDecimalsText(c.gamma, 6) +
         " " + std::string(1, lattice);
}

// For tests that look at the analysed question alone: the lines traced to the sink are dropped. An
// empty tolerance text selects the default one.
CellQuestion ask(const std::string& cell, const std::string& tolerance = "") {
  RecordingSink sink;
  return analyseCellQuestion(cell, tolerance, sink);
}

// An ASSERT cannot stand in a function that returns a value. A cell that does not reduce is
// therefore reported by the EXPECT, and the caller goes on with an empty lattice.
ReducedLattice lattice(const CellConstants& c, char letter) {
  const std::optional<ReducedLattice> r = reduceLattice(c, letter);
  EXPECT_TRUE(r.has_value());
  return r.value_or(ReducedLattice{});
}

TEST(CellQuestionText, ReadsTheCellTheLetterAndTheTolerance) {
  RecordingSink sink;
  // The text mixes what the reader has to accept: blanks at both ends, commas beside blanks as
  // separators, and a small lattice letter that comes back as a capital.
  const CellQuestion q = analyseCellQuestion(" 5.431, 5.431, 5.431 90 90 90 f ", "2%, 1", sink);
  EXPECT_TRUE(q.refusal.empty()) << q.refusal;
  EXPECT_EQ(q.NQL, 1);
  EXPECT_EQ(q.KHL, 1);
  EXPECT_EQ(q.lattice, 'F');
  EXPECT_EQ(q.tolerance.lengthPercent, 2);
  EXPECT_EQ(q.tolerance.angleDegrees, 1);
  // The primitive cell of a face-centred cube has the edge a / √2, here 5.431 / 1.41421 = 3.8403,
  // and angles of 60 degrees. The traced cell is thus the reduced one, not the cell as typed.
  EXPECT_EQ(sink.lines, (Lines{"L Reduced Cell = 3.8403 3.8403 3.8403 60.000 60.000 60.000  (lattice F)",
                               "L Cell Tolerance = 2 % on lengths, 1 deg on angles"}));
  const CellQuestion plain = ask("4 5 6 90 90 90");
  EXPECT_EQ(plain.lattice, 'P') << "no letter: a primitive cell";
  EXPECT_EQ(plain.tolerance.lengthPercent, 1.5) << "the default tolerance";
  EXPECT_EQ(plain.tolerance.angleDegrees, 1.5);
  EXPECT_EQ(ask("4 5 6 90 90 90", "3").tolerance.angleDegrees, 1.5) << "one number sets the lengths only";
  // H is taken as another letter for the rhombohedral lattice and stored as R, so later code meets
  // one letter for both.
  EXPECT_EQ(ask("4 5 6 90 90 90 H").lattice, 'R');
  EXPECT_EQ(ask("").NQL, 0) << "no cell asked";
}

TEST(CellQuestionText, RefusesWhatMakesNoCellOrNoTolerance) {
  struct Bad {
    const char* cell;
    const char* tolerance;
    const char* says;
  };
  // Each row breaks one rule, and `says` is a part of the message it must give. Angles can fail
  // together though each is in range: 60 60 150 makes no cell, because one angle may not exceed
  // the sum of the other two, here 120. A tolerance of 0 is refused, unlike an empty one.
  const Bad cases[] = {
      {"0 5 5 90 90 90", "", "the length 0 is not above 0"},
      {"5 -5 5 90 90 90", "", "the length -5 is not above 0"},
      {"5 5 5 60 60 150", "", "the angles 60 60 150 make no cell"},
      {"5 5 5 90 180 90", "", "the angle 180 does not lie between 0 and 180 degrees"},
      {"five 5 5 90 90 90", "", "is not a cell"},
      {"5 5 5 90 90", "", "is not a cell"},
      {"5 5 5 90 90 90 P 1", "", "is not a cell"},
      {"5 5 5 90 90 90 X", "", "'X' is no lattice letter"},
      {"5 5 5 90 90 90", "0", "must lie above 0 and below 100 %, not 0 %"},
      {"5 5 5 90 90 90", "100%", "must lie above 0 and below 100 %, not 100 %"},
      {"5 5 5 90 90 90", "1.5%,0", "on angles must lie above 0 and below 90 degrees, not 0"},
      {"5 5 5 90 90 90", "wide", "is not a tolerance"},
      {"5 5 5 90 90 90", "1,2,3", "is not a tolerance"},
  };
  for (const Bad& b : cases) {
    const CellQuestion q = ask(b.cell, b.tolerance);
    EXPECT_NE(q.refusal.find(b.says), std::string::npos) << b.cell << " / " << b.tolerance << ": " << q.refusal;
    // Whatever the reason, the refusal must also tell the user that no search took place, and KHL
    // must stay 0, where an accepted question has 1.
    EXPECT_NE(q.refusal.find("nothing was searched"), std::string::npos) << q.refusal;
    EXPECT_EQ(q.KHL, 0);
  }
}

// The entries of the sample database with their cells.
std::vector<DuplicateEntry> sampleEntries() {
  std::vector<DuplicateEntry> entries;
  long unread = 0;
  std::string error;
  // Both checks guard the tests built on this list: an entry left unread would drop out of every
  // comparison without a failure of its own.
  EXPECT_TRUE(readDuplicateEntries((fs::path(LYRD_DATA_DIR) / "LYRD").string(), entries, unread, error)) << error;
  EXPECT_EQ(unread, 0);
  return entries;
}

// Every sample entry, its cell typed in two other settings (a C-centred cell
// of its lattice, and its axes permuted with an obtuse angle for an acute
// one), is the closest hit of the question: no other entry lies nearer
// (entries of the same structure may lie as near).
TEST(CellQuestionSettings, EverySampleEntryIsFoundInOtherSettings) {
  const std::vector<DuplicateEntry> entries = sampleEntries();
  ASSERT_EQ(entries.size(), 44u);
  // The new axes are a - b, a + b and c. The determinant is 2, so the cell has twice the volume,
  // and its centring point (A + B) / 2 is the old a. With the letter C it describes the same
  // lattice, provided that the starting cell is primitive.
  const Basis centred{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}};
  // The new axes are -b, c and a. Turning b round replaces the two angles it takes part in by
  // their supplements: a gamma of 60 becomes a beta of 120, while the old beta becomes alpha. The
  // determinant is -1, so the volume stays and only the handedness changes, which cell constants
  // do not show.
  const Basis permutedObtuse{{{0, -1, 0}, {0, 0, 1}, {1, 0, 0}}};
  for (const DuplicateEntry& e : entries) {
    // Both bases start from the reduced cell and not from e.cell, which may be centred: the
    // letters C and P written below are right only for a primitive start.
    const CellConstants primitive = e.lattice.niggli;
    const std::pair<std::string, std::string> questions[] = {
        {"centred", questionText(transformed(primitive, centred), 'C')},
        {"permuted, obtuse", questionText(transformed(primitive, permutedObtuse), 'P')},
        {"as given", questionText(e.cell, e.latticeLetter)}};
    for (const auto& [how, text] : questions) {
      const CellQuestion q = ask(text);
      ASSERT_TRUE(q.refusal.empty()) << e.accession << " " << how << ": " << q.refusal;
      const CellAgreement self = compareLattices(q.reduced, q.forms, e.lattice, q.tolerance);
      EXPECT_TRUE(self.within) << e.accession << " " << how << ": " << text;
      // The distance cannot be expected to be 0, since the question was rounded to six decimals
      // and reduced again.
      EXPECT_LT(self.distance, 1e-3) << e.accession << " " << how;
      for (const DuplicateEntry& other : entries) {
        const CellAgreement a = compareLattices(q.reduced, q.forms, other.lattice, q.tolerance);
        if (a.within) {
          // The loop also meets the entry itself, and other entries may have the same lattice. The
          // 1e-9 lets such equal distances pass.
          EXPECT_GE(a.distance, self.distance - 1e-9) << e.accession << " " << how << ": " << other.accession;
        }
      }
    }
  }
}

// Rhombohedral axes of a cell with edge `a` and angle `alpha` in the
// hexagonal axes of the same lattice.
CellConstants hexagonalOf(double a, double alpha) {
  const double pi = 3.14159265358979323846;
  const double r = alpha * pi / 180;
  // The hexagonal a is the short diagonal of a rhombohedral face, 2a sin(alpha/2), and c is the
  // body diagonal, a √(3 + 6 cos alpha). For a = 5 and alpha = 60 this gives 5 and 12.247. Alpha
  // must lie below 120 degrees, where the root reaches 0.
  return {2 * a * std::sin(r / 2), 2 * a * std::sin(r / 2), a * std::sqrt(3 + 6 * std::cos(r)), 90, 90, 120};
}

// Cells on either side of a boundary of the reduction, where the reduced
// cells take different forms: found within the tolerance, and not beyond it.
TEST(CellQuestionBoundaries, CellsNearABoundaryAreStillFound) {
  struct Case {
    const char* what;
    CellConstants entry;
    char entryLattice;
    const char* question;
    bool found;
  };
  // All questions use the default tolerance of 1.5 % and 1.5 degrees, which decides `found`: 89.8
  // against 90.2 differs by 0.4 degrees and is found, while 90 against 92, 60 against 62 and 90
  // against 91.8 are too far apart. The hexagonal rows compare an R-centred cell with the
  // primitive cell of a nearly equal lattice, a third of its volume.
  const Case cases[] = {
      {"monoclinic beta 89.8 / 90.2", {5, 6, 7, 90, 89.8, 90}, 'P', "5 6 7 90 90.2 90", true},
      {"monoclinic beta 90.0 / 89.8", {5, 6, 7, 90, 90, 90}, 'P', "5 6 7 90 89.8 90", true},
      {"monoclinic beta 90.2 / 90.0", {5, 6, 7, 90, 90.2, 90}, 'P', "7 6 5 90 90 90", true},
      {"C-centred beta 89.9 / 90.1", {10, 5, 7, 90, 89.9, 90}, 'C', "10 5 7 90 90.1 90 C", true},
      {"monoclinic beta 90.0 / 92.0", {5, 6, 7, 90, 90, 90}, 'P', "5 6 7 90 92 90", false},
      {"near-orthogonal, both angles", {5.7798, 6.341, 16.88, 90, 90, 97.6}, 'P', "5.79 6.33 16.9 90.1 89.9 97.3", true},
      {"rhombohedral alpha 59.9 / 60.1", {5, 5, 5, 59.9, 59.9, 59.9}, 'R', "5 5 5 60.1 60.1 60.1 R", true},
      {"rhombohedral alpha 60.1 / 59.9 hexagonal", hexagonalOf(5, 60.1), 'R', "5 5 5 59.9 59.9 59.9 P", true},
      {"rhombohedral alpha 60.0 / 62.0", {5, 5, 5, 60, 60, 60}, 'R', "5 5 5 62 62 62 R", false},
      {"rhombohedral alpha 89.9 / 90.1", {5, 5, 5, 89.9, 89.9, 89.9}, 'R', "5 5 5 90.1 90.1 90.1 R", true},
      {"rhombohedral alpha 90.1 / 89.9 hexagonal", hexagonalOf(5, 90.1), 'R', "5 5 5 89.9 89.9 89.9 P", true},
      {"rhombohedral alpha 90.0 / 91.8", {5, 5, 5, 90, 90, 90}, 'R', "5 5 5 91.8 91.8 91.8 R", false},
  };
  for (const Case& c : cases) {
    const CellQuestion q = ask(c.question);
    ASSERT_TRUE(q.refusal.empty()) << c.what << ": " << q.refusal;
    // The entry goes through the same reduction as the question, so the two are compared as
    // lattices and the typed order of axes does not matter: 7 6 5 finds 5 6 7.
    const CellAgreement a = compareLattices(q.reduced, q.forms, lattice(c.entry, c.entryLattice), q.tolerance);
    EXPECT_EQ(a.within, c.found) << c.what << ": lengths " << a.lengthPercent << " %, angles " << a.angleDegrees;
  }
  // The reduced (Niggli) cells of 89.9/89.9/82.7 and 90/90/97.6 take the two
  // different forms: parameter by parameter alone they disagree by 15
  // degrees; across the boundary they agree.
  const CellQuestion q = ask("5.79 6.33 16.9 90.1 89.9 97.3");
  const ReducedLattice entry = lattice({5.7798, 6.341, 16.88, 90, 90, 97.6}, 'P');
  // With no forms given, only the two reduced cells are compared. The question's angles 90.1 89.9
  // 97.3 reduce to the all-acute form with 82.7, the entry keeps 97.6, and the gap of 14.9 degrees
  // exceeds the tolerance. q.forms supplies the question's cells on the other side of the
  // boundary.
  EXPECT_FALSE(compareLattices(q.reduced, {}, entry, q.tolerance).within);
  EXPECT_TRUE(compareLattices(q.reduced, q.forms, entry, q.tolerance).within);
}

// The sample database holds three structures twice, each in two settings
// (a rhombohedral group in both axes, a cubic group with both origins, a
// monoclinic group with unique axis b and c): they and nothing else are the
// groups of entries that are probably the same structure.
TEST(Duplicates, TheDerivedSettingsOfTheSampleDatabase) {
  const std::vector<DuplicateEntry> entries = sampleEntries();
  const std::vector<DuplicateGroup> groups = findDuplicates(entries, CellTolerance{});
  // Sets of sets make the comparison independent of the order of the groups and of the members
  // within them.
  std::set<std::set<std::string>> found;
  for (const DuplicateGroup& g : groups) {
    std::set<std::string> members;
    for (std::size_t i : g.members) members.insert(entries[i].accession);
    found.insert(members);
    EXPECT_TRUE(g.largest.within);
    EXPECT_LT(g.largest.distance, 1e-3);
  }
  // AM000007/8: 9010219 synthesized and rhombohedral; AM000003/4: 9001432
  // initially annealed and origin 1; CR903236/7: 1000002 test-hm and
  // unique axis c.
  EXPECT_EQ(found, (std::set<std::set<std::string>>{
                       {"AM000007", "AM000008"}, {"AM000003", "AM000004"}, {"CR903236", "CR903237"}}));
}

TEST(Duplicates, LargestDisagreementFirstAndElementsMustAgree) {
  auto entry = [](const char* acc, CellConstants cell, std::vector<int> elements) {
    DuplicateEntry d;
    d.accession = acc;
    d.cell = cell;
    // Each cell here must be reducible as a primitive one; value() throws on an empty result and
    // would end the test at once.
    d.lattice = reduceLattice(cell, 'P').value();
    d.elements = std::move(elements);
    return d;
  };
  // A3 is A1 with a and c exchanged and beta 0.5 degrees larger, and B2 is B1 with a and b
  // exchanged. C1 has A1's cell but other elements, and D1 is 7 % longer in c, so neither may join
  // a group.
  const std::vector<DuplicateEntry> entries = {
      entry("A1", {5, 6, 7, 90, 100, 90}, {8, 14}),   entry("B1", {8, 9, 10, 90, 90, 90}, {8, 14}),
      entry("A2", {5.05, 6, 7, 90, 100, 90}, {8, 14}), entry("B2", {9, 8, 10, 90, 90, 90}, {8, 14}),
      entry("C1", {5, 6, 7, 90, 100, 90}, {8, 26}),    entry("A3", {7, 6, 5, 90, 100.5, 90}, {8, 14}),
      entry("D1", {5, 6, 7.5, 90, 100, 90}, {8, 14}),
  };
  const std::vector<DuplicateGroup> groups = findDuplicates(entries, CellTolerance{});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].members, (std::vector<std::size_t>{0, 2, 5})) << "the A group disagrees most";
  EXPECT_NEAR(groups[0].largest.lengthPercent, 1.0, 0.02) << "A2's a is 1 % longer";
  // A length difference of 1 % takes up about 0.67 of the 1.5 % allowed.
  EXPECT_GT(groups[0].largest.share, 0.6);
  EXPECT_EQ(groups[1].members, (std::vector<std::size_t>{1, 3}));
  // Exchanging axes leaves the reduced cell exactly the same, so the B group has no disagreement
  // and comes last.
  EXPECT_EQ(groups[1].largest.share, 0);
}

// The reduced cell of every sample entry against two independent Niggli
// reductions: python3-gemmi's GruberVector and python3-cctbx's niggli_cell().
TEST(ReducedCellCrossCheck, EverySampleEntryAgreesWithGemmiAndCctbx) {
  if (std::system("/usr/bin/python3 -c 'import gemmi, cctbx.crystal' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "/usr/bin/python3 with gemmi and cctbx (python3-gemmi, python3-cctbx) is not installed";
  const std::vector<DuplicateEntry> entries = sampleEntries();
  const fs::path dir = fs::temp_directory_path() / ("lyrd_reduced_cell_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The inner block closes the stream, so the whole file is on disk before the script reads it.
    // Seventeen digits carry a double through text unchanged.
    std::ofstream cells(dir / "cells.txt");
    cells.precision(17);
    for (const DuplicateEntry& e : entries)
      cells << e.cell.a << " " << e.cell.b << " " << e.cell.c << " " << e.cell.alpha << " " << e.cell.beta << " "
            << e.cell.gamma << " " << e.latticeLetter << "\n";
  }
  std::ofstream(dir / "reduce.py") << "import sys, gemmi\n"
                                      "from cctbx import crystal, sgtbx\n"
                                      "for line in open(sys.argv[1]):\n"
                                      "    w = line.split(); cell = tuple(float(x) for x in w[:6]); L = w[6]\n"
                                      "    g = gemmi.GruberVector(gemmi.UnitCell(*cell), L, True)\n"
                                      "    g.niggli_reduce()\n"
                                      "    cs = crystal.symmetry(unit_cell=cell, space_group=sgtbx.space_group(L + ' 1'))\n"
                                      "    n = cs.niggli_cell().unit_cell().parameters()\n"
                                      "    print(' '.join('%.6f' % x for x in tuple(g.cell_parameters()) + tuple(n)))\n";
  // Error output goes into the same file as the results, so a failing script shows its own message
  // in the assertion below.
  const std::string command = "/usr/bin/python3 " + (dir / "reduce.py").string() + " " + (dir / "cells.txt").string() +
                              " > " + (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(dir / "out.txt").rdbuf();
  std::ifstream out(dir / "out.txt");
  std::size_t k = 0;
  for (std::string line; std::getline(out, line); ++k) {
    ASSERT_LT(k, entries.size());
    std::istringstream in(line);
    std::array<double, 12> v{};
    // A number that cannot be read leaves 0 in its place, so a short or garbled line fails the
    // comparison below.
    for (double& x : v) in >> x;
    const CellConstants& mine = entries[k].lattice.niggli;
    const double m[] = {mine.a, mine.b, mine.c, mine.alpha, mine.beta, mine.gamma};
    for (int oracle = 0; oracle < 2; ++oracle)
      for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(m[i], v[static_cast<std::size_t>(oracle * 6 + i)], i < 3 ? 0.01 : 0.1)
            << entries[k].accession << (oracle == 0 ? " gemmi" : " cctbx") << " parameter " << i << ": " << line;
  }
  // Catches a script that stops early, which the loop alone would accept.
  EXPECT_EQ(k, entries.size());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lyrd::query
