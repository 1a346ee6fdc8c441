/*
 * Turns the symmetry items of a CIF block into one gemmi group and, where gemmi's table has it, a
 * setting. The texts gathered from the block go to the resolver, which parses the operations and
 * then takes the group from a fully read list, from the Hall symbol, or from the H-M name. Two
 * flags steer that path: whether every operation was read, and whether the group already came from
 * operations or the Hall symbol. The two setting helpers serve the last source, where the
 * operations that could be read pick among settings sharing a symbol.
 */
#include "shared/cif/cif_symmetry.h"

#include <gemmi/cif.hpp>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "shared/cif/block_values.h"
#include "shared/cif/operation_group.h"
#include "shared/cif/operation_text.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd {

namespace cif = gemmi::cif;

namespace {

double angleOf(cif::Block& b, const char* tag) {
  std::string v = firstValue(b, {tag});
  // 0 is also the default of gemmi's angle arguments, so an absent angle reaches the name lookup
  // as not given.
  return v.empty() ? 0.0 : leadingNumber(v);
}

}  // namespace

CifSymmetryItems cifSymmetryItems(cif::Block& block) {
  CifSymmetryItems items;
  items.hm = firstValue(block, {"_space_group_name_h-m_alt", "_symmetry_space_group_name_h-m"});
  items.hall = firstValue(block, {"_space_group_name_hall", "_symmetry_space_group_name_hall"});
  items.number = firstValue(block, {"_space_group_it_number", "_symmetry_int_tables_number"});
  // The list comes from the first of the two tags that stands in the block; the two loops are not
  // merged.
  items.xyz = values(block, {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"});
  items.alpha = angleOf(block, "_cell_angle_alpha");
  items.gamma = angleOf(block, "_cell_angle_gamma");
  return items;
}

std::vector<const gemmi::SpaceGroup*> settingsOfSymbol(const gemmi::SpaceGroup& sg) {
  std::vector<const gemmi::SpaceGroup*> out;
  // The symbols are compared as strings because the table holds them as character arrays, where ==
  // would compare addresses.
  for (const gemmi::SpaceGroup& t : gemmi::spacegroup_tables::main)
    if (t.number == sg.number && std::string(t.hm) == sg.hm) out.push_back(&t);
  return out;
}

// The test is one-way: a partial list passes, and an empty one always does, so the caller must
// check that there are operations to compare.
bool holdsOperations(const gemmi::SpaceGroup& sg, const std::vector<gemmi::Op>& ops) {
  std::set<std::pair<gemmi::Op::Rot, gemmi::Op::Tran>> all;
  for (gemmi::Op op : sg.operations()) {
    // Both sides are wrapped, so a translation of -1/2 (-12 in gemmi's 1/24 units) matches 1/2
    // (12).
    op.wrap();
    all.insert({op.rot, op.tran});
  }
  for (gemmi::Op op : ops) {
    op.wrap();
    if (!all.count({op.rot, op.tran})) return false;
  }
  return true;
}

// `note` must hold a callable, since an empty std::function throws when called. Bad items are
// reported through it and the next source is tried.
CifSymmetry understandCifSymmetry(const CifSymmetryItems& items, const SymmetryNote& note) {
  const std::string& hm = items.hm;
  const std::string& hall = items.hall;
  const std::vector<std::string>& xyz = items.xyz;
  const gemmi::SpaceGroup* sg = nullptr;
  // The operations read, each once: translations reduced mod 1, so that
  // x,y,z and x-1,y-1,z are one operation.
  std::vector<gemmi::Op> given;
  std::vector<std::string> givenTexts;
  std::vector<std::string> unread;
  for (const std::string& s : xyz) {
    TwelfthsText t = twelfthsForDecimals(s);
    gemmi::Op op;
    try {
      // Thrown into the catch just below, so that a bad decimal, a parse error and a refused
      // rotation all end in the same note and count as unread.
      if (!t.unreadable.empty()) throw std::runtime_error(t.unreadable + " is no multiple of 1/12");
      op = gemmi::parse_triplet(t.text);
      // Refused before any group arithmetic, whose products it would overflow.
      if (std::string why; !isCrystallographic(op, why)) throw std::runtime_error("not crystallographic, " + why);
    } catch (const std::exception& e) {
      note("operation \"" + s + "\" not read: " + e.what());
      unread.push_back(s);
      continue;
    }
    if (!t.taken.empty()) {
      std::string taken;
      for (const std::string& k : t.taken) taken += (taken.empty() ? "" : ", ") + k;
      note("operation \"" + s + "\" read as \"" + t.text + "\" (decimal " + taken + ")");
    }
    // Must come before the search, which compares translations exactly: the -24 of x-1 becomes 0
    // here.
    op.wrap();
    auto same = std::find(given.begin(), given.end(), op);
    if (same != given.end()) {
      note("operation \"" + s + "\" is \"" + givenTexts[static_cast<std::size_t>(same - given.begin())] +
                            "\" up to lattice translations; counted once");
      continue;
    }
    // `given` and `givenTexts` grow together; the note on repeats uses an index into one to look
    // up the other.
    given.push_back(op);
    givenTexts.push_back(s);
  }
  // Also true when the file lists no operations at all, so the notes about unread operations stay
  // silent then.
  const bool complete = unread.empty();
  const std::string unreadText = wholeNumberText(static_cast<long long>(unread.size())) + " of the " +
                                 wholeNumberText(static_cast<long long>(xyz.size())) + " operations not read";
  gemmi::GroupOps gops;
  bool fromOps = false;
  if (!given.empty() && complete) {
    // Operations that lack x,y,z or other members are completed to the group.
    bool identity = std::find(given.begin(), given.end(), gemmi::Op::identity()) != given.end();
    std::vector<gemmi::Op> ops = given;
    // Either way x,y,z comes first and is counted in ops.size(), which the order is compared with
    // below.
    if (!identity) ops.insert(ops.begin(), gemmi::Op::identity());
    else std::stable_partition(ops.begin(), ops.end(), [](const gemmi::Op& op) { return op == gemmi::Op::identity(); });
    try {
      gops = gemmi::split_centering_vectors(ops);
      gops.add_missing_elements();
      // A larger order means that members were added: x,y,z and -y,x-y,z are 2 operations, but
      // their group has 3.
      if (!identity || gops.order() != static_cast<int>(ops.size()))
        note("the CIF's " + wholeNumberText(static_cast<long long>(given.size())) +
                              " operations completed to the group of " + wholeNumberText(gops.order()) +
                              (identity ? "" : " (x,y,z added)"));
      sg = tabulatedSetting(gops);
      // Set even when no tabulated setting matches: the group still stands, and `sg` stays null
      // rather than being filled from the name.
      fromOps = true;
    } catch (const std::exception& e) {
      note(std::string("the operations do not form a group: ") + e.what());
      // Drops a half-built group; `fromOps` is still false, so the H-M name decides next.
      gops = gemmi::GroupOps();
    }
  } else if (!hall.empty()) {
    // An incomplete list does not decide: its readable part may form a
    // subgroup (P1 for P21, P3 for R3).
    try {
      gops = gemmi::symops_from_hall(hall.c_str());
      sg = tabulatedSetting(gops);
      fromOps = true;
      if (!complete)
        note(unreadText + "; the group is taken from the Hall symbol \"" + hall + "\"" +
                              (sg ? " (" + sg->xhm() + ")" : std::string()));
    } catch (const std::exception& e) {
      note("Hall symbol \"" + hall + "\" not read: " + e.what());
    }
  }
  // Looked up even when the group is already known, because the result is returned and compared
  // with the setting found from the operations.
  const gemmi::SpaceGroup* byName = hm.empty() ? nullptr : gemmi::find_spacegroup_by_name(hm, items.alpha, items.gamma);
  if (!fromOps) {
    sg = byName;
    // A name without origin choice or axes: the readable operations may tell them.
    bool told = false;
    if (sg && !given.empty() && !contains(hm, ':')) {
      std::vector<const gemmi::SpaceGroup*> settings = settingsOfSymbol(*sg);
      std::vector<const gemmi::SpaceGroup*> fits;
      for (const gemmi::SpaceGroup* c : settings)
        if (holdsOperations(*c, given)) fits.push_back(c);
      // Exactly one fit is needed. For P n n n, x,y,z alone fits both origin choices and tells
      // nothing, while -x,-y,-z fits only choice 2, whose origin lies on the inversion centre.
      if (settings.size() > 1 && fits.size() == 1) {
        told = true;
        sg = fits[0];
      }
    }
    if (sg) {
      // The whole group comes from the table; the readable operations only helped to choose the
      // setting.
      gops = sg->operations();
      std::string setting = sg->ext == '1' || sg->ext == '2' ? "origin choice " + std::string(1, sg->ext)
                            : sg->ext == 'H' ? std::string("hexagonal axes")
                            : sg->ext == 'R' ? std::string("rhombohedral axes")
                                             : std::string();
      if (!complete)
        note(unreadText + (hall.empty() ? "" : " and the Hall symbol names no group") +
                              "; the group is taken from the H-M name \"" + hm + "\" (" + sg->xhm() + ")" +
                              (told ? ", " + setting + " as the readable operations tell" : std::string()));
      if (!told && (sg->ext == '1' || sg->ext == '2') && !contains(hm, ':'))
        note("\"" + hm + "\" names no origin choice and " +
                              (given.empty() ? "gives no operations" : "the readable operations do not tell it") +
                              "; origin choice " + std::string(1, sg->ext) + " taken");
    } else if (!complete) {
      note(unreadText + " and neither a Hall symbol nor the H-M name names a known group; the entry "
                        "is written without symmetry");
    }
  } else if (sg && byName && byName != sg) {
    // Comparing pointers is enough, as both point into gemmi's one table of settings.
    note("the symbol \"" + hm + "\" names another setting than the operations; the operations decide (" +
                          sg->xhm() + ")");
  }


  CifSymmetry out;
  out.sg = sg;
  out.byName = byName;
  out.ops = gops;
  out.fromOps = fromOps;
  return out;
}

}  // namespace lyrd
