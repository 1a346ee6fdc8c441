// The figure's own computations: the measurement texts (distance, angle,
// torsion), the greedy placement of labels, the legend's layout and the
// general view over the cell of every sample structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#if __has_include(<gemmi/cif.hpp>) && __has_include(<tao/pegtl.hpp>)
// Set only when both gemmi's CIF header and the PEGTL parser it builds on are found. Without it
// the last test is not compiled and the rest of the tests still build and run.
#define LYRD_HAVE_GEMMI_CIF 1
#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/unitcell.hpp>
#endif

#include "checker/figure/figure_general_view.h"
#include "checker/figure/figure_labels.h"
#include "checker/figure/figure_legend.h"
#include "checker/figure/figure_measure.h"

namespace lyrd::checker {
namespace {

namespace fs = std::filesystem;

// The number comes before the label here, while the texts print them the other way round: at(2,
// "O1", ...) reads "O1(2)".
MeasuredAtom at(int n, const char* label, float x, float y, float z) { return MeasuredAtom{n, label, x, y, z}; }

TEST(FigureMeasure, TwoThreeAndFourAtomsGiveDistanceAngleAndTorsion) {
  // P1 is the corner and the others lie 1.5 from it along +x, +y and +z, so the expected values
  // can be worked out by hand: distance 1.5, angle 90, and a torsion of 90 whose sign is negative
  // in this order of atoms.
  const MeasuredAtom o1 = at(2, "O1", 3.5f, 2, 2), p1 = at(1, "P1", 2, 2, 2), o2 = at(3, "O2", 2, 3.5f, 2),
                     n1 = at(5, "N1", 2, 2, 3.5f);
  struct Case {
    std::vector<MeasuredAtom> atoms;
    const char* text;
  };
  const Case cases[] = {
      {{o1, p1}, "Distance O1(2)-P1(1) = 1.5 A"},
      {{o1, p1, o2}, "Angle O1(2)-P1(1)-O2(3) = 90 Deg"},
      {{o1, p1, o2, n1}, "Torsion O1(2)-P1(1)-O2(3)-N1(5) = -90 Deg"},
      {{n1, o2, p1, o1}, "Torsion N1(5)-O2(3)-P1(1)-O1(2) = -90 Deg"},  // the same torsion read backwards
  };
  // The number of atoms alone selects the measurement, and the order in which they are given is
  // the order in the text.
  for (const Case& c : cases) {
    std::string text;
    EXPECT_TRUE(measurementText(c.atoms, text));
    EXPECT_EQ(text, c.text);
  }
}

TEST(FigureMeasure, TorsionSignFollowsTheRightHandRule) {
  // Looking along b -> c, d turned clockwise from a: a positive angle.
  const MeasuredAtom a = at(1, "A", 1, 0, 0), b = at(2, "B", 0, 0, 0), c = at(3, "C", 0, 0, 1);
  // The axis b to c is +z. Seen along it, a lies at +x and d at +y, a quarter turn clockwise.
  EXPECT_NEAR(torsionDegrees(a, b, c, at(4, "D", 0, 1, 1)), 90, 1e-9);
  EXPECT_NEAR(torsionDegrees(a, b, c, at(4, "D", 0, -1, 1)), -90, 1e-9);
  // +180 and -180 are the same torsion, and rounding may decide which one comes out, so only the
  // size is compared.
  EXPECT_NEAR(std::fabs(torsionDegrees(a, b, c, at(4, "D", -1, 0, 1))), 180, 1e-9);
  EXPECT_NEAR(torsionDegrees(a, b, c, at(4, "D", 1, 0, 1)), 0, 1e-9);
}

TEST(FigureMeasure, UndefinedMeasurementsAreRefused) {
  std::string text;
  const MeasuredAtom a = at(1, "A", 0, 0, 0), b = at(2, "B", 1, 0, 0), c = at(3, "C", 2, 0, 0), d = at(4, "D", 2, 1, 0);
  // The first arm of this angle has no length, so the angle has no value. The call returns false
  // and still fills the text, which then holds the message for the user.
  EXPECT_FALSE(measurementText({a, a, b}, text));
  EXPECT_EQ(text, " Two atoms of the angle coincide, Retry ");
  // With a, b and c at x = 0, 1 and 2 on one line, the first three atoms span no plane from which
  // a torsion could be measured.
  EXPECT_FALSE(measurementText({a, b, c, d}, text));  // a, b, c on one line
  EXPECT_EQ(text, " Three atoms of the torsion on one line, Retry ");
  // One atom and five atoms lie just outside the accepted counts of two to four. The message is
  // compared once, after the second call.
  EXPECT_FALSE(measurementText({a}, text));
  EXPECT_FALSE(measurementText({a, b, c, d, a}, text));
  EXPECT_EQ(text, "Input Request Error,  Please Retry ");
}

TEST(FigureLabels, ALabelTakesItsFirstPlaceWhenFreeAndMovesOtherwise) {
  // Two atoms 12 pixels apart: the first label sits at its first place, the
  // second would cover it and goes elsewhere, with a leader line.
  const std::vector<AtomCircle> atoms = {{100, 100, 4}, {100, 112, 4}};
  // The 10 and 5 are the step from the atom's centre to the label's first place: 100 + 10 = 110
  // and 100 + 5 = 105, the corner expected below for C1.
  const std::vector<LabelRequest> labels = {{atoms[0], "C1", 10, 5}, {atoms[1], "C2", 10, 5}};
  // The results are read by the index of the request, so p[0] belongs to C1 and p[1] to C2.
  const std::vector<LabelPlace> p = placeLabels(labels, atoms, {});
  ASSERT_EQ(p.size(), 2u);
  EXPECT_TRUE(p[0].placed);
  EXPECT_FALSE(p[0].moved);
  EXPECT_DOUBLE_EQ(p[0].box.left, 110);
  EXPECT_DOUBLE_EQ(p[0].box.top, 105);
  EXPECT_TRUE(p[1].placed);
  EXPECT_TRUE(p[1].moved);
  EXPECT_FALSE(overlaps(p[0].box, p[1].box));
}

TEST(FigureLabels, NoPlacedLabelOverlapsAnotherOrAnAtomAndTheRestAreLeftOut) {
  // A dense grid of atoms: many labels find no place; none placed overlaps.
  std::vector<AtomCircle> atoms;
  std::vector<LabelRequest> labels;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 30; ++j) {
      // Atoms of radius 3 at steps of 11 and 10 leave gaps of only 5 and 4 pixels between
      // neighbouring circles, which is what makes labels compete for room.
      atoms.push_back({20.0 + i * 11, 20.0 + j * 10, 3});
      labels.push_back({atoms.back(), "C" + std::to_string(i * 30 + j), 8, 5});
    }
  // The legend is handed over as a box already taken, which labels must avoid just as they avoid
  // each other.
  const TextBox legend{300, 0, 160, 80};
  const std::vector<LabelPlace> p = placeLabels(labels, atoms, {legend});
  int placed = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // A label left out has no place in the picture, so its box is not compared with anything.
    if (!p[i].placed) continue;
    ++placed;
    EXPECT_FALSE(overlaps(p[i].box, legend));
    // Starting at i + 1 looks at each pair once and keeps a label from being compared with itself.
    for (std::size_t j = i + 1; j < p.size(); ++j)
      if (p[j].placed) {
        EXPECT_FALSE(overlaps(p[i].box, p[j].box)) << i << " " << j;
      }
    for (const AtomCircle& c : atoms) {
      // Clamping the circle's centre to the box gives the box's nearest point. Its squared
      // distance must reach the squared radius; touching is allowed, and a centre inside the box
      // gives 0 and fails.
      const double nx = std::clamp(c.x, p[i].box.left, p[i].box.left + p[i].box.width);
      const double ny = std::clamp(c.y, p[i].box.top, p[i].box.top + p[i].box.height);
      EXPECT_GE((c.x - nx) * (c.x - nx) + (c.y - ny) * (c.y - ny), c.radius * c.radius);
    }
  }
  // Without a placed label the checks above would pass on nothing. The upper bound shows that the
  // grid really was too crowded for all 1200 labels.
  EXPECT_GT(placed, 0);
  EXPECT_LT(placed, static_cast<int>(p.size()));
}

TEST(FigureLegend, ListsEachElementOnceByNumberAtTheTopRight) {
  // O is given before C on purpose: the layout has to sort by atomic number, 6 before 8. The last
  // argument, 460, is the right limit that the box must keep to.
  const Legend l = legendLayout({{8, "O", 12, 0.66f, 3}, {6, "C", 0, 0.77f, 4}}, {"bond", "cell edge"}, 460);
  ASSERT_EQ(l.elements.size(), 2u);
  EXPECT_EQ(l.elements[0].symbol, "C");
  EXPECT_EQ(legendElementText(l.elements[1]), "O  r 0.66 A");
  EXPECT_LE(l.box.left + l.box.width, 460);
  EXPECT_GE(l.box.left, 0);
  DisplayList d;
  drawLegend(l, d);
  // Only the text operations are gathered, in drawing order: the element lines first, then the
  // notes in the order given.
  std::vector<std::string> texts;
  for (const DrawOp& op : d.ops())
    if (op.kind == DrawOp::Kind::Text) texts.push_back(op.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"C  r 0.77 A", "O  r 0.66 A", "bond", "cell edge"}));
}

TEST(FigureGeneralView, IsAProperRotationWithTheCellAxesApart) {
  struct Cell {
    const char* name;
    Vector3 a, b, c;
  };
  // These cells try the view in different ways. In the monoclinic one c has length 8 and cos beta
  // = -4/8, so beta is 120 degrees; in the rhombohedral one the axes are only about 20 degrees
  // apart.
  const Cell cells[] = {
      {"cubic", {5, 0, 0}, {0, 5, 0}, {0, 0, 5}},
      {"long c", {3, 0, 0}, {0, 3, 0}, {0, 0, 40}},
      {"monoclinic 120", {6, 0, 0}, {0, 7, 0}, {-4, 0, 6.93}},
      {"hexagonal", {4, 0, 0}, {-2, 3.464, 0}, {0, 0, 12}},
      {"sharp rhombohedral", {5, 0, 0}, {4.7, 1.71, 0}, {4.7, 0.9, 1.45}},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.name);
    const Rotation3 r = generalViewRotation(c.a, c.b, c.c);
    // Orthonormal rows, determinant +1.
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) {
        // The dot product of rows i and j: 1 for a row with itself, 0 for two different rows.
        const double d = r[i][0] * r[j][0] + r[i][1] * r[j][1] + r[i][2] * r[j][2];
        EXPECT_NEAR(d, i == j ? 1 : 0, 1e-9);
      }
    const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                       r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                       r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    // Orthonormal rows alone would also admit a mirror image with determinant -1, which would show
    // the structure with the wrong hand.
    EXPECT_NEAR(det, 1, 1e-9);
    EXPECT_GE(projectedAxisSeparation(r, c.a, c.b, c.c), kGeneralViewMinimumDegrees);
    // c points up the picture (y runs downwards).
    EXPECT_LT(r[1][0] * c.c[0] + r[1][1] * c.c[1] + r[1][2] * c.c[2], 0);
  }
  // Looking down c, as the figure starts, puts a and b's projections... and c on a point.
  const Rotation3 down{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // This view drops z, so c shrinks to a point and has no direction in the picture. The separation
  // is then 0, the worst value, and not an undefined angle.
  EXPECT_EQ(projectedAxisSeparation(down, {5, 0, 0}, {0, 5, 0}, {0, 0, 5}), 0);
}

#ifdef LYRD_HAVE_GEMMI_CIF
// The cells of every sample structure, orthogonalised by
// gemmi: the general view keeps every two axes at least the stated angle
// apart.
TEST(FigureGeneralView, EverySampleCellHasItsAxesApart) {
  int cells = 0;
  double smallest = 90;
  std::string worst;
  {
    for (const auto& e : fs::directory_iterator(fs::path(LYRD_SOURCE_DIR) / "tools" / "sample-db" / "cif")) {
      if (e.path().extension() != ".cif") continue;
      gemmi::cif::Document doc;
      // A file that cannot be parsed is passed over; the count of cells at the end keeps such
      // losses from going unnoticed.
      try {
        doc = gemmi::cif::read_file(e.path().string());
      } catch (const std::exception&) {
        continue;
      }
      for (gemmi::cif::Block& block : doc.blocks) {
        double v[6];
        bool all = true;
        const char* tags[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                               "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
        for (int i = 0; i < 6; ++i) {
          const std::string* raw = block.find_value(tags[i]);
          // A missing tag becomes NAN, as do the CIF marks "?" and "."; a standard uncertainty in
          // brackets is dropped, so 5.43(2) reads as 5.43. The test below then turns away whatever
          // is not a positive number.
          v[i] = raw ? gemmi::cif::as_number(*raw) : NAN;
          if (!std::isfinite(v[i]) || v[i] <= 0) all = false;
        }
        if (!all) continue;
        const gemmi::UnitCell cell(v[0], v[1], v[2], v[3], v[4], v[5]);
        const gemmi::Mat33& o = cell.orth.mat;
        // The matrix takes fractional to Cartesian coordinates, so the cell axes are its columns,
        // not its rows: a is the first column.
        const Vector3 a{o[0][0], o[1][0], o[2][0]}, b{o[0][1], o[1][1], o[2][1]}, c{o[0][2], o[1][2], o[2][2]};
        const double apart = projectedAxisSeparation(generalViewRotation(a, b, c), a, b, c);
        ++cells;
        // Only a strictly smaller angle replaces the record, so of equal cells the first one met
        // is named.
        if (apart < smallest) {
          smallest = apart;
          worst = e.path().filename().string() + ":" + block.name;
        }
        EXPECT_GE(apart, kGeneralViewMinimumDegrees) << e.path().filename() << " " << block.name;
      }
    }
  }
  // Guards against passing with few or no cells, for instance when the folder is empty or its
  // files no longer parse.
  EXPECT_GE(cells, 44);
  std::cout << cells << " sample cells; the smallest angle between two projected axes is " << smallest << " deg ("
            << worst << ")\n";
}
#endif

}  // namespace
}  // namespace lyrd::checker
