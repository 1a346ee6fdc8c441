// The pure rules of the contact sections: the hydrogen-bond rule at each of
// its bounds, the cause of a warning contact, bonds between two atoms, the
// dimension of a periodic network, numbers with their uncertainty, water
// labels, and the propagation of uncertainties against finite differences.
#include <gtest/gtest.h>

#include <cmath>

#include "checker/contacts/contact_causes.h"
#include "checker/contacts/geometry_uncertainty.h"
#include "checker/contacts/hydrogen_bonds.h"
#include "checker/contacts/label_formula.h"
#include "checker/contacts/network_dimension.h"

namespace lyrd::checker {
namespace {

TEST(HydrogenBondRule, EachBoundInAndOut) {
  struct Case {
    const char* what;
    HydrogenBondGeometry g;
    bool bond;
  };
  // O...H sum 1.52 + 1.10 = 2.62; N 2.65; Br 2.95.
  const Case cases[] = {
      {"O-H...O short and straight", {8, 8, 1.80, 170}, true},
      {"H...O just below the radii sum", {8, 8, 2.619, 150}, true},
      {"H...O at the radii sum", {8, 8, 2.62, 150}, false},
      {"angle just above the bound", {8, 8, 2.0, 100.1}, true},
      {"angle at the bound", {8, 8, 2.0, 100.0}, false},
      {"the published 119.1 degrees", {8, 8, 2.37, 119.1}, true},
      {"N-H...Br within Br's radius", {7, 35, 2.9, 160}, true},
      {"C is no donor", {6, 8, 2.0, 170}, false},
      {"Br is no donor", {35, 8, 2.0, 170}, false},
      {"C is no acceptor", {8, 6, 2.0, 170}, false},
      {"Cl donates", {17, 8, 2.0, 170}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(isHydrogenBond(c.g), c.bond) << c.what;
  EXPECT_DOUBLE_EQ(hydrogenBondRadius(1), 1.10);
  EXPECT_DOUBLE_EQ(hydrogenBondRadius(104), 1.10);
  EXPECT_DOUBLE_EQ(hydrogenBondRadius(6), 0);
}

// Donor and acceptor of a hydrogen bond whose H the model lacks: O...O sum
// 3.04, F...F 2.94; no closer than 2.2.
TEST(HydrogenBondRule, DonorAndAcceptorWithoutTheirHydrogen) {
  struct Case {
    const char* what;
    int e1, e2;
    double distance;
    bool bond;
  };
  const Case cases[] = {
      {"phosphate O-H...O", 8, 8, 2.52, true},
      {"hydrogendifluoride F-H-F", 9, 9, 2.27, true},
      {"O...O just below the radii sum", 8, 8, 3.039, true},
      {"O...O at the radii sum", 8, 8, 3.04, false},
      {"at the shortest bound", 8, 8, 2.2, true},
      {"closer than any hydrogen bond", 8, 8, 2.19, false},
      {"N...O", 7, 8, 2.9, true},
      {"Br accepts but gives no H", 35, 8, 2.9, false},
      {"C is neither", 6, 8, 2.5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isUnplacedHydrogenBond(c.e1, c.e2, c.distance), c.bond) << c.what;
}

TEST(ContactCauses, FirstCauseThatApplies) {
  struct Case {
    const char* what;
    ContactFacts facts;
    ContactCause cause;
    const char* name;
  };
  const Case cases[] = {
      {"hydrogen bond", {true, 0, false, false}, ContactCause::HydrogenBond, "hydrogen-bond"},
      {"hydrogen bond before 1-3", {true, 2, true, false}, ContactCause::HydrogenBond, "hydrogen-bond"},
      {"polyhedron edge", {false, 2, false, false}, ContactCause::OneThree, "1-3"},
      {"ring para atoms", {false, 3, false, false}, ContactCause::OneFour, "1-4"},
      {"partly occupied site", {false, 0, true, false}, ContactCause::PartialSite, "partial-site"},
      {"mixed site before everything but a hydrogen bond", {false, 2, true, true}, ContactCause::MixedSite,
       "mixed-site"},
      {"hydrogen not placed", {false, 0, false, false, true}, ContactCause::HydrogenNotPlaced,
       "hydrogen-not-placed"},
      {"1-3 before hydrogen not placed", {false, 2, false, false, true}, ContactCause::OneThree, "1-3"},
      {"partial site before hydrogen not placed", {false, 0, true, false, true}, ContactCause::PartialSite,
       "partial-site"},
      {"nothing known", {false, 0, false, false}, ContactCause::Unexplained, "unexplained"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contactCause(c.facts), c.cause) << c.what;
    EXPECT_STREQ(causeName(contactCause(c.facts)), c.name) << c.what;
  }
}

TEST(ContactCauses, BondsBetweenCountsTheShortestPath) {
  // A six-ring 0..5 with a tail 5-6.
  std::vector<std::vector<int>> bonds = {{1, 5}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 0, 6}, {5}};
  EXPECT_EQ(bondsBetween(bonds, 0, 1, 3), 1);
  EXPECT_EQ(bondsBetween(bonds, 0, 2, 3), 2);   // meta: 1,3
  EXPECT_EQ(bondsBetween(bonds, 0, 3, 3), 3);   // para: 1,4 both ways round
  EXPECT_EQ(bondsBetween(bonds, 2, 6, 3), 0);   // four bonds apart
  EXPECT_EQ(bondsBetween(bonds, 2, 6, 4), 4);
  EXPECT_EQ(bondsBetween(bonds, 0, 0, 3), 0);
  EXPECT_EQ(bondsBetween(bonds, 0, 9, 3), 0);
}

TEST(NetworkDimension, DiscreteChainLayerFramework) {
  // One atom bonded to its own images along the given translations.
  auto selfBonded = [](std::vector<std::array<int, 3>> shifts) {
    std::vector<PeriodicBond> bonds;
    for (const auto& s : shifts) bonds.push_back({0, 0, s});
    return networkDimension(1, bonds, 0);
  };
  EXPECT_EQ(selfBonded({}), NetworkDimension::Discrete);
  EXPECT_EQ(selfBonded({{0, 0, 1}}), NetworkDimension::Chain);
  EXPECT_EQ(selfBonded({{1, 0, 0}, {0, 1, 0}}), NetworkDimension::Layer);
  EXPECT_EQ(selfBonded({{1, 1, 0}, {2, 2, 0}}), NetworkDimension::Chain);  // parallel translations
  EXPECT_EQ(selfBonded({{1, 0, 0}, {0, 1, 0}, {1, 1, 1}}), NetworkDimension::Framework);
  // A dimer A-B inside the cell is discrete; A-B-A' across the cell edge a chain.
  EXPECT_EQ(networkDimension(2, {{0, 1, {0, 0, 0}}}, 0), NetworkDimension::Discrete);
  EXPECT_EQ(networkDimension(2, {{0, 1, {0, 0, 0}}, {1, 0, {1, 0, 0}}}, 1), NetworkDimension::Chain);
  // Two bonds between the same two atoms in the same cell close no translation.
  EXPECT_EQ(networkDimension(2, {{0, 1, {0, 0, 0}}, {1, 0, {0, 0, 0}}}, 0), NetworkDimension::Discrete);
  // A diamond-like framework of two atoms: A bonded to B in four cells.
  EXPECT_EQ(networkDimension(2, {{0, 1, {0, 0, 0}}, {0, 1, {-1, 0, 0}}, {0, 1, {0, -1, 0}}, {0, 1, {0, 0, -1}}}, 0),
            NetworkDimension::Framework);
  // A layer that is not the start's network stays out of its dimension.
  EXPECT_EQ(networkDimension(3, {{1, 2, {0, 0, 0}}, {2, 2, {1, 0, 0}}, {2, 2, {0, 1, 0}}}, 0),
            NetworkDimension::Discrete);
  EXPECT_EQ(networkDimension(3, {{1, 2, {0, 0, 0}}, {2, 2, {1, 0, 0}}, {2, 2, {0, 1, 0}}}, 1), NetworkDimension::Layer);
  EXPECT_STREQ(dimensionName(NetworkDimension::Framework), "framework");
}

// One graph asked for many networks, in any order and more than once,
// answers as a graph made for each question: a walk leaves nothing behind
// for the next, even one cut short by a framework's third translation.
TEST(NetworkDimension, OneGraphAnswersEveryStartAsAFreshOne) {
  const std::vector<PeriodicBond> bonds = {
      {0, 1, {0, 0, 0}},                                            // a discrete dimer 0-1
      {2, 2, {0, 0, 1}},                                            // a chain of 2
      {3, 4, {0, 0, 0}}, {4, 3, {1, 0, 0}}, {4, 3, {0, 1, 0}},      // a layer 3-4
      {5, 6, {0, 0, 0}}, {5, 6, {-1, 0, 0}}, {5, 6, {0, -1, 0}},    // a framework 5-6-7
      {5, 6, {0, 0, -1}}, {6, 7, {0, 0, 0}}, {7, 7, {1, 1, 1}},
      {9, 12, {0, 0, 0}},                                           // a vertex out of range: left out
  };
  const int vertices = 9;  // vertex 8 is alone
  NetworkGraph graph(vertices, bonds);
  const int starts[] = {5, 0, 7, 3, 2, 8, 6, 4, 1, 5, 2, -1, 9};
  for (int start : starts)
    EXPECT_EQ(graph.dimension(start), NetworkGraph(vertices, bonds).dimension(start)) << start;
  EXPECT_EQ(graph.dimension(6), NetworkDimension::Framework);
  EXPECT_EQ(graph.dimension(4), NetworkDimension::Layer);
  EXPECT_EQ(graph.dimension(2), NetworkDimension::Chain);
  EXPECT_EQ(graph.dimension(1), NetworkDimension::Discrete);
  EXPECT_EQ(graph.dimension(8), NetworkDimension::Discrete);
}

TEST(ValueSuText, AsCrystallographersWriteThem) {
  struct Case {
    double value, su;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1.4263, 0.0031, 3, "1.426(3)"},    {88.0938, 0.1525, 1, "88.09(15)"}, {2.2932, 0.0058, 3, "2.293(6)"},
      {0.0050, 0.0010, 3, "0.0050(10)"},  {114.23, 0.29, 1, "114.2(3)"},     {0.9300, 0, 3, "0.930"},
      {180.0, 0, 1, "180.0"},             {12.3456, 0.0196, 3, "12.35(2)"}, {1234.0, 12.0, 1, "1234(12)"},
      {1234.0, 35.0, 1, "1230(40)"},
  };
  for (const Case& c : cases) EXPECT_EQ(valueSuText(c.value, c.su, c.decimals), c.text) << c.value << " " << c.su;
}

TEST(WaterLabels, ReadAsOxygenOnlyWhereTheFormulaSaysSo) {
  EXPECT_TRUE(isWaterLabel("Wat1"));
  EXPECT_TRUE(isWaterLabel("OW12"));
  EXPECT_TRUE(isWaterLabel("wat"));
  EXPECT_FALSE(isWaterLabel("W1"));
  EXPECT_FALSE(isWaterLabel("O1"));
  EXPECT_EQ(labelElementAgainstFormula("Wat1", kTungsten, true, false), kOxygen);
  EXPECT_EQ(labelElementAgainstFormula("Wat1", kTungsten, true, true), kTungsten);   // the formula has W
  EXPECT_EQ(labelElementAgainstFormula("Wat1", kTungsten, false, false), kTungsten); // no O to read it as
  EXPECT_EQ(labelElementAgainstFormula("W1", kTungsten, true, false), kTungsten);    // not a water label
  EXPECT_EQ(labelElementAgainstFormula("OW1", kOxygen, true, false), kOxygen);
}

// The propagation against central differences of the same functions, with
// an oblique cell, symmetry images that share their atom's parameters, and
// uncertain cell angles.
TEST(GeometryUncertainty, MatchesFiniteDifferences) {
  CellParameters cell;
  cell.value = {7.1, 8.3, 9.7, 81, 97, 104};
  cell.su = {0.002, 0.003, 0.004, 0.05, 0.03, 0.04};
  std::vector<Vec3d> su = {{0.0003, 0.0002, 0.0004}, {0.0005, 0.0004, 0.0003}};
  const Vec3d x0 = {0.11, 0.23, 0.31}, x1 = {0.27, 0.18, 0.42};
  const Mat3d inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  auto image = [&](const Vec3d& x, int p, bool inverted) {
    SiteImage s;
    s.parameter = p;
    if (inverted) {
      s.rotation = inversion;
      s.fract = {-x[0] + 1, -x[1], -x[2] + 1};
    } else {
      s.fract = x;
    }
    return s;
  };
  // f(x0, x1, cell) for one of three geometries.
  auto value = [&](int which, const Vec3d& a, const Vec3d& b, const CellParameters& c) {
    const std::vector<Vec3d> none(2, Vec3d{});
    if (which == 0) return distanceWithSu(c, none, image(a, 0, false), image(b, 1, false)).value;
    if (which == 1) return angleWithSu(c, none, image(b, 1, false), image(a, 0, false), image(b, 1, true)).value;
    return distanceWithSu(c, none, image(a, 0, false), image(a, 0, true)).value;
  };
  auto expected = [&](int which) {
    double variance = 0;
    const double h = 1e-6;
    for (int atom = 0; atom < 2; ++atom)
      for (std::size_t k = 0; k < 3; ++k) {
        Vec3d up0 = x0, dn0 = x0, up1 = x1, dn1 = x1;
        (atom == 0 ? up0 : up1)[k] += h;
        (atom == 0 ? dn0 : dn1)[k] -= h;
        const double d = (value(which, up0, up1, cell) - value(which, dn0, dn1, cell)) / (2 * h);
        variance += d * d * su[static_cast<std::size_t>(atom)][k] * su[static_cast<std::size_t>(atom)][k];
      }
    for (std::size_t p = 0; p < 6; ++p) {
      CellParameters up = cell, dn = cell;
      up.value[p] += h;
      dn.value[p] -= h;
      const double d = (value(which, x0, x1, up) - value(which, x0, x1, dn)) / (2 * h);
      variance += d * d * cell.su[p] * cell.su[p];
    }
    return std::sqrt(variance);
  };
  const ValueWithSu d = distanceWithSu(cell, su, image(x0, 0, false), image(x1, 1, false));
  const ValueWithSu a = angleWithSu(cell, su, image(x1, 1, false), image(x0, 0, false), image(x1, 1, true));
  const ValueWithSu e = distanceWithSu(cell, su, image(x0, 0, false), image(x0, 0, true));
  EXPECT_NEAR(d.su, expected(0), 1e-7);
  EXPECT_NEAR(a.su, expected(1), 1e-5);
  EXPECT_NEAR(e.su, expected(2), 1e-7);
  EXPECT_GT(a.su, 0);
}

}  // namespace
}  // namespace lyrd::checker
