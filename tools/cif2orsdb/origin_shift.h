// The move of the origin that makes a CIF's operations those of a tabulated
// setting.
#pragma once
#include <gemmi/symmetry.hpp>

#include <optional>
#include <string>

namespace lyrd::cif2orsdb {

// The translation d, in units of 1/Op::DEN, that makes `given` the group
// `standard`: atoms moved from x to x + d see every operation (R, t) of
// `given` as (R, t + (I - R) d), and each of those must be an operation of
// `standard` modulo lattice translations. Of several such d (the group's own
// translations of the origin) the one with the smallest components is taken.
std::optional<gemmi::Op::Tran> originShift(const gemmi::GroupOps& given, const gemmi::GroupOps& standard);

// "(0,1/6,-1/3)": the shift as the notes give it.
std::string shiftText(const gemmi::Op::Tran& d);

}  // namespace lyrd::cif2orsdb
