// What the symmetry items of a CIF data block say, decided once for the
// whole project (the importer and the checker ask here): the operation loop
// under any of its names, decimal translations read as twelfths, repeats
// modulo lattice translations counted once, then the Hall symbol, then the
// H-M name with its setting (R groups on hexagonal or rhombohedral axes by
// the cell, origin choices as gemmi's tables list them first).
#pragma once
#include <gemmi/symmetry.hpp>

#include <functional>
#include <string>
#include <vector>

namespace gemmi::cif {
struct Block;
}

namespace lyrd {

// The symmetry items of one data block, as texts ("" when absent, ? or .).
struct CifSymmetryItems {
  std::string hm;                // _space_group_name_H-M_alt or _symmetry_space_group_name_H-M
  std::string hall;              // _space_group_name_Hall or _symmetry_space_group_name_Hall
  std::string number;            // _space_group_IT_number or _symmetry_Int_Tables_number
  std::vector<std::string> xyz;  // _space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz
  double alpha = 0, gamma = 0;   // the cell angles, which tell the axes of an R group
};

CifSymmetryItems cifSymmetryItems(gemmi::cif::Block& block);

// Receives one note on how an item was read or why it was not used.
using SymmetryNote = std::function<void(const std::string& text)>;

struct CifSymmetry {
  const gemmi::SpaceGroup* sg = nullptr;      // the tabulated setting the items name; nullptr when none
  const gemmi::SpaceGroup* byName = nullptr;  // the setting the H-M name alone names
  gemmi::GroupOps ops;  // the group with the file's own origin (empty when nothing was read)
  bool fromOps = false;  // the group comes from the operations or the Hall symbol
};

CifSymmetry understandCifSymmetry(const CifSymmetryItems& items, const SymmetryNote& note);

// The settings that share the symbol of `sg` and differ in origin choice
// or axes ("P n n n:1" and ":2", "R 3:H" and ":R").
std::vector<const gemmi::SpaceGroup*> settingsOfSymbol(const gemmi::SpaceGroup& sg);

// Whether every one of `ops` is an operation of the setting, up to lattice
// translations.
bool holdsOperations(const gemmi::SpaceGroup& sg, const std::vector<gemmi::Op>& ops);

}  // namespace lyrd
