// The setting of gemmi's table that a group of operations is: the same as
// gemmi::find_spacegroup_by_ops finds, for every tabulated setting, for the
// same groups with their origin moved, and for groups no setting is.
#include <gtest/gtest.h>

#include <gemmi/symmetry.hpp>

#include "shared/cif/operation_group.h"

namespace lyrd {
namespace {

// The point-group order, taken from the number, is the number of
// operations every setting's Hall symbol gives (centring aside): so no
// setting that could match is passed over.
TEST(TabulatedSetting, EverySettingHasTheOrderOfItsPointGroup) {
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main)
    EXPECT_EQ(pointGroupOrder(sg.point_group()), sg.operations().sym_ops.size()) << sg.xhm();
}

TEST(TabulatedSetting, FindsWhatGemmisScanFinds) {
  int shiftedFound = 0;
  int k = 0;
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main) {
    const gemmi::GroupOps ops = sg.operations();
    EXPECT_EQ(tabulatedSetting(ops), gemmi::find_spacegroup_by_ops(ops)) << sg.xhm();
    if (k++ % 5 != 0) continue;
    // The origin moved by (1/8, 1/4, 0): mostly no setting, sometimes another one.
    gemmi::GroupOps moved = ops;
    moved.change_basis_forward(gemmi::Op{gemmi::Op::identity().rot, {3, 6, 0}});
    const gemmi::SpaceGroup* expected = gemmi::find_spacegroup_by_ops(moved);
    EXPECT_EQ(tabulatedSetting(moved), expected) << sg.xhm() << " moved";
    shiftedFound += expected != nullptr;
  }
  EXPECT_GT(shiftedFound, 0);  // some moved groups are settings of their own
  // A subgroup the table lacks: P 1 with a centring no setting has.
  gemmi::GroupOps odd = gemmi::split_centering_vectors({gemmi::Op::identity(), gemmi::parse_triplet("x+1/3,y,z+1/2")});
  EXPECT_EQ(tabulatedSetting(odd), gemmi::find_spacegroup_by_ops(odd));
}

TEST(TabulatedSetting, OrdersOfThePointGroups) {
  struct Case {
    gemmi::PointGroup pg;
    std::size_t order;
  };
  const Case cases[] = {{gemmi::PointGroup::C1, 1},  {gemmi::PointGroup::C2h, 4}, {gemmi::PointGroup::D4h, 16},
                        {gemmi::PointGroup::C3, 3},  {gemmi::PointGroup::D3d, 12}, {gemmi::PointGroup::D6h, 24},
                        {gemmi::PointGroup::Th, 24}, {gemmi::PointGroup::Oh, 48}};
  for (const Case& c : cases) EXPECT_EQ(pointGroupOrder(c.pg), c.order) << gemmi::point_group_hm(c.pg);
}

}  // namespace
}  // namespace lyrd
