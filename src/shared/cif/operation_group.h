// Whether a list of symmetry operations is a crystallographic group, asked
// before any group arithmetic: an operation whose rotation is no
// crystallographic one (`-x-x-x-x,y,z`) would make the products of gemmi's
// group completion grow without bound, so it is refused first.
#pragma once
#include <gemmi/symmetry.hpp>

#include <string>
#include <vector>

namespace lyrd {

// True when the rotation part is an integer matrix of determinant +1 or -1
// whose power 1, 2, 3, 4 or 6 is the identity; else false with `why`.
bool isCrystallographic(const gemmi::Op& op, std::string& why);

// What a list of operations lacks to be a group. The list is taken with
// every centring vector added to every operation (translations modulo 1);
// a list that lacks only x,y,z is judged with it added, since the identity
// adds no atom to the cell.
struct OperationGroupCheck {
  bool group = true;
  bool identityListed = true;
  std::string problem;  // the first missing product or inverse, "" for a group
};

OperationGroupCheck checkOperationGroup(const std::vector<gemmi::Op>& ops,
                                        const std::vector<gemmi::Op::Tran>& centring = {});

// The number of operations of a point group (the rotations of each of its
// space groups, centring aside).
std::size_t pointGroupOrder(gemmi::PointGroup pg);

// The first setting of gemmi's table whose operations are those of `gops`,
// exactly as gemmi::find_spacegroup_by_ops finds it (nullptr when none),
// without generating the operations of the settings whose point group has
// another order: those could never be the same.
const gemmi::SpaceGroup* tabulatedSetting(const gemmi::GroupOps& gops);

// The centring vectors of a lattice letter (P, A, B, C, I, F, R on
// hexagonal axes); none but the zero vector for any other letter.
std::vector<gemmi::Op::Tran> centringVectors(char lattice);

// The set of the list with every centring vector applied, each operation's
// translation modulo 1, each once, in the list's order.
std::vector<gemmi::Op> withCentring(const std::vector<gemmi::Op>& ops, const std::vector<gemmi::Op::Tran>& centring);

}  // namespace lyrd
