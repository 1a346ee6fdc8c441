// Group E: the space group (E0110), its operations written out where
// SPGR.txt does not list the setting (E0121-E0123) and the CIF's symbols
// (E0130). Which group the CIF means is decided by the shared reading of
// its symmetry items; here it becomes the database's symbol and key.
#include <cstdlib>
#include <numeric>
#include <optional>

#include "builder.h"
#include "origin_shift.h"
#include "setting_symbol.h"
#include "shared/conventions/number_text.h"
#include "shared/tables/space_group_symbol.h"

namespace lyrd::cif2orsdb {

using namespace record;

namespace {

// "1/2-x,y,1/4+z": translation first, single-digit fractions.
std::optional<std::string> positionText(const gemmi::Op& op) {
  std::string out;
  for (int r = 0; r < 3; ++r) {
    auto ru = static_cast<std::size_t>(r);
    std::string part;
    int t = ((op.tran[ru] % gemmi::Op::DEN) + gemmi::Op::DEN) % gemmi::Op::DEN;
    if (t != 0) {
      int g = std::gcd(t, gemmi::Op::DEN);
      int num = t / g, den = gemmi::Op::DEN / g;
      if (num > 9 || den > 9) return std::nullopt;
      part = wholeNumberText(num) + "/" + wholeNumberText(den);
    }
    for (int c = 0; c < 3; ++c) {
      int k = op.rot[ru][static_cast<std::size_t>(c)];
      if (k % gemmi::Op::DEN != 0 || std::abs(k / gemmi::Op::DEN) > 1) return std::nullopt;
      k /= gemmi::Op::DEN;
      const char var = "xyz"[c];
      if (k == 1) part += (part.empty() ? "" : "+") + std::string(1, var);
      else if (k == -1) part += std::string("-") + var;
    }
    out += (r ? "," : "") + part;
  }
  return out;
}

}  // namespace

void Builder::symmetry() {
  CifSymmetryItems items = cifSymmetryItems(b_);
  // The angles as the cell records took them tell the axes of an R group.
  items.alpha = cell_[3];
  items.gamma = cell_[5];
  CifSymmetry understood = understandCifSymmetry(items, [this](const std::string& text) { note_("symmetry", text); });
  if (!understood.sg && understood.fromOps) moveToTabulatedOrigin(understood);
  const WrittenGroup g = writtenGroup(understood, items);
  lattice_ = g.symbol.empty() ? 'P' : g.symbol[0];
  for (const gemmi::Op& op : understood.ops) ops_.push_back(op);
  spaceGroupRecord(g);
  if (g.cards && !understood.ops.sym_ops.empty()) operationRecords(understood.ops);

  std::string comment;
  if (!items.hm.empty()) comment = "H-M " + items.hm;
  if (!items.hall.empty()) comment += (comment.empty() ? "" : ", ") + std::string("Hall ") + items.hall;
  if (!comment.empty()) textRecord(SymmetryComment::code, clean(comment, "symmetry comment"), "symmetry comment");
}

// Operations of a tabulated setting with its origin elsewhere: the atoms
// are moved to the tabulated origin, so that the positions SPGR.txt lists
// for the setting are the structure's own. The setting the name gives is
// tried first.
void Builder::moveToTabulatedOrigin(CifSymmetry& understood) {
  std::vector<const gemmi::SpaceGroup*> candidates;
  if (understood.byName) candidates.push_back(understood.byName);
  for (const gemmi::SpaceGroup& t : gemmi::spacegroup_tables::main)
    if (&t != understood.byName) candidates.push_back(&t);
  for (const gemmi::SpaceGroup* c : candidates) {
    gemmi::GroupOps standard = c->operations();
    if (!standard.has_same_rotations(understood.ops) || !standard.has_same_centring(understood.ops)) continue;
    if (!tables_.spgr.find(spgrKey(*c), LookupRule::Query)) continue;
    std::optional<gemmi::Op::Tran> d = originShift(understood.ops, standard);
    if (!d) continue;
    understood.sg = c;
    understood.ops = standard;
    shift_ = *d;
    shifted_ = true;
    note_("symmetry", "the operations are those of " + c->xhm() + " with another origin; the atoms are moved by " +
                          shiftText(*d) +
                          " to its tabulated origin and the operations are not written as E0121-E0123");
    return;
  }
}

// The symbol, key and number of a tabulated setting; for operations of no
// tabulated setting the CIF's symbol (or the named group's, when the
// operations are that group's with another origin) and the operations
// written out.
WrittenGroup Builder::writtenGroup(const CifSymmetry& understood, const CifSymmetryItems& items) {
  WrittenGroup g;
  CifNumber given = parseCifNumber(items.number);
  g.number = given.present ? static_cast<int>(given.value) : 0;
  g.cards = opt_.cards;
  if (const gemmi::SpaceGroup* sg = understood.sg) {
    g.symbol = databaseSymbol(*sg);
    g.key = settingKey(*sg);
    if (g.number != 0 && g.number != sg->number)
      note_("space-group number", wholeNumberText(g.number) + " given, " + wholeNumberText(sg->number) + " written");
    g.number = sg->number;
    std::string k = g.symbol;
    SBSpg(k, std::string(1, g.key));
    if (!tables_.spgr.find(k, LookupRule::Query)) {
      note_("symmetry", "SPGR.txt has no block " + k + "; the operations are written as E0121-E0123");
      g.cards = true;
    }
    return g;
  }
  g.symbol = items.hm;
  SBSpg(g.symbol, "");
  const gemmi::SpaceGroup* byName = understood.byName;
  if (byName && understood.fromOps && byName->operations().has_same_rotations(understood.ops) &&
      byName->operations().has_same_centring(understood.ops)) {
    if (g.number == 0) g.number = byName->number;
    g.symbol = databaseSymbol(*byName);
  }
  if (understood.fromOps)
    note_("symmetry", "the operations match no tabulated setting (another origin or axes); they are written as "
                      "E0121-E0123, which the checker uses, with the symbol \"" + g.symbol +
                          "\"; the query program takes the positions of that symbol from SPGR.txt");
  else
    note_("symmetry", "space group \"" + items.hm + "\" not identified and no operations given");
  g.cards = understood.fromOps;
  return g;
}

void Builder::spaceGroupRecord(const WrittenGroup& g) {
  Line l(acc_, SpaceGroup::code);
  if (g.number > 0) l.right(SpaceGroup::number, wholeNumberText(g.number));
  if (g.symbol.size() > SpaceGroup::symbol.width()) {
    note_("space-group symbol", "\"" + g.symbol + "\" is longer than " +
                                    wholeNumberText(static_cast<long long>(SpaceGroup::symbol.width())) +
                                    " columns; left out");
  } else {
    l.put(SpaceGroup::symbol, g.symbol);
  }
  if (g.key != ' ') l.put(SpaceGroup::settingKey, std::string(1, g.key));
  add(l);
}

// "(x,y,z),(-x,-y,-z)" over E0121-E0123. Centred lattices C, I, F: the
// checker adds the centring itself.
void Builder::operationRecords(const gemmi::GroupOps& ops) {
  std::vector<gemmi::Op> list;
  bool centred = lattice_ == 'C' || lattice_ == 'I' || lattice_ == 'F';
  if (centred) list = ops.sym_ops;
  else
    for (const gemmi::Op& op : ops) list.push_back(op);
  std::string text;
  for (const gemmi::Op& op : list) {
    std::optional<std::string> p = positionText(op);
    if (!p) {
      note_("symmetry", "an operation has a translation of more than one digit; E0121-E0123 left out");
      return;
    }
    text += (text.empty() ? "" : ",") + ("(" + *p + ")");
  }
  if (text.size() > SymmetryOperations::codes.size() * widthToEnd(kData)) {
    note_("symmetry", "the " + wholeNumberText(static_cast<long long>(list.size())) +
                          " operations do not fit E0121-E0123; left out");
    return;
  }
  textRecords(SymmetryOperations::codes, kData, text, "symmetry operations", true);
}

}  // namespace lyrd::cif2orsdb
