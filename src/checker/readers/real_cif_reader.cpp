/*
 * Reads a whole CIF through gemmi's parser into the CrystalModel. readRealCif joins the lines,
 * parses them, picks a block with atom sites (asking when there are several) and gives it to
 * readBlock, which stores names, formula and cell and then runs the symmetry, atom and anisotropic
 * steps. Symmetry ends up as position texts in the model's equivalent-position list. Atom rows are
 * turned back into text lines, because CFAtom and CFAniso take header names and an InputLines.
 * isOwnCifLayout looks at the raw lines and needs no parsing.
 */
#include "checker/readers/real_cif_reader.h"

#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

#include "checker/readers/cif_reader.h"
#include "checker/readers/input_lines.h"
#include "checker/readers/reader_support.h"
#include "checker/structure/symmetry_check.h"
#include "shared/cif/block_values.h"
#include "shared/cif/cif_symmetry.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"
#include "shared/tables/space_group_symbol.h"

namespace lyrd::checker {

namespace cif = gemmi::cif;

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

bool onlyBlanks(std::string_view line) { return std::all_of(line.begin(), line.end(), isBlankOrTab); }

std::string_view trimBlanksAndTabs(std::string_view s) {
  while (!s.empty() && isBlankOrTab(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlankOrTab(s.back())) s.remove_suffix(1);
  return s;
}

// ------------------------------------------------------------ values

// A value as text: quotes removed, a text field's line breaks made blanks,
// trimmed; "" for ?, . and absent items. Tags are given in small letters.
std::string textOf(cif::Block& b, std::initializer_list<const char*> tags) {
  // The first tag that gives any text wins, so the order of the tags is their priority:
  // _journal_coden is looked at only when _journal_coden_astm yields nothing.
  for (const char* t : tags) {
    std::string v = value(b, t);
    for (char& ch : v)
      if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    v = trim(v);
    if (!v.empty()) return v;
  }
  return {};
}

// A number and its uncertainty: "5.4312(4)" gives 5.4312 and 0.0004.
struct NumberSu {
  float value = 0;
  // Stays 0 when no uncertainty is given or it cannot be read.
  float su = 0;
};

// The bracketed digits count in units of the last decimal. For "10.25(12)" two decimals are found,
// so 12 is divided by 10 twice and gives 0.12; "90(1)" has no point, so its uncertainty is 1.
NumberSu numberOf(std::string_view v) {
  NumberSu n;
  std::size_t used = 0;
  n.value = static_cast<float>(leadingNumber(v, used));
  std::string_view rest = v.substr(used);
  if (used > 0 && startsWith(rest, "(")) {
    std::size_t close = rest.find(')');
    // Without a closing bracket the digits come out empty, and the uncertainty is then left at 0,
    // as it is for a bracket holding anything but digits.
    std::string_view digits = rest.substr(1, close == std::string_view::npos ? 0 : close - 1);
    if (!digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit)) {
      std::string_view number = v.substr(0, used);
      std::size_t point = number.find('.');
      int decimals = 0;
      if (point != std::string_view::npos)
        while (point + 1 + static_cast<std::size_t>(decimals) < number.size() &&
               isDigit(number[point + 1 + static_cast<std::size_t>(decimals)]))
          ++decimals;
      double su = leadingNumber(digits);
      for (int k = 0; k < decimals; ++k) su /= 10;
      n.su = static_cast<float>(su);
    }
  }
  return n;
}

NumberSu numberItem(cif::Block& b, std::initializer_list<const char*> tags) { return numberOf(textOf(b, tags)); }

// ------------------------------------------------------------ formula

// ------------------------------------------------------------ symmetry

// The translation t/24 of an operation row as the position parser reads it:
// single digits divided one after another ("1/4", "1/3/4" for 1/12); a
// negative form where the numerator would need two digits. "" when 0;
// `ok` is cleared when no single-digit form exists.
std::string translationText(int t, bool& ok) {
  constexpr int den = gemmi::Op::DEN;
  // The remainder of a negative number is negative in C++, so den is added before the second
  // remainder: -6 becomes 18, which is then written "+3/4".
  t = ((t % den) + den) % den;
  if (t == 0) return {};
  // The positive form is tried first. For t = 22 it is 11/12, whose numerator has two digits, so
  // the negative form 2/24 = 1/12 is taken and split into "-1/2/6".
  for (int sign : {1, -1}) {
    int v = sign == 1 ? t : den - t;
    int g = std::gcd(v, den);
    int num = v / g, d = den / g;
    if (num > 9) continue;
    std::string s = sign == 1 ? "+" : "-";
    s += std::to_string(num);
    if (d == 1) return s;
    if (d <= 9) return s + "/" + std::to_string(d);
    for (int f = 2; f <= 9; ++f)
      if (d % f == 0 && d / f <= 9 && d / f >= 2) return s + "/" + std::to_string(f) + "/" + std::to_string(d / f);
  }
  // A translation such as 11/24 ends here, since its other form is -13/24 and both numerators have
  // two digits.
  ok = false;
  return {};
}

// "x,-y,1/2+z" style text of an operation for the position parser; false
// when a translation has no single-digit form or a rotation is not 0, 1, -1.
bool operationText(const gemmi::Op& op, std::string& out) {
  out.clear();
  bool ok = true;
  for (std::size_t r = 0; r < 3; ++r) {
    std::string part;
    for (std::size_t c = 0; c < 3; ++c) {
      int k = op.rot[r][c];
      // gemmi scales rotation entries by DEN just like translations, so 24 is 1 and -24 is -1. An
      // entry of 12 (a half) or 48 (two) ends the conversion.
      if (k % gemmi::Op::DEN != 0 || std::abs(k / gemmi::Op::DEN) > 1) return false;
      k /= gemmi::Op::DEN;
      const char var = "xyz"[c];
      if (k == 1) part += (part.empty() ? "" : "+") + std::string(1, var);
      else if (k == -1) part += std::string("-") + var;
    }
    // The translation follows the variables and brings its own sign, so the row of z with 12/24
    // reads "z+1/2". A failed one clears ok, which is returned after the last row.
    part += translationText(op.tran[r], ok);
    out += (r ? "," : "") + part;
  }
  return ok;
}

// The setting key the checker's symbols carry for a gemmi setting.
std::string settingKey(const gemmi::SpaceGroup& sg) {
  // gemmi's ext is '1' or '2' for an origin choice and 'H' or 'R' for hexagonal or rhombohedral
  // axes; a setting with none of these has an empty key.
  switch (sg.ext) {
    case '1': return "N";
    case '2': return "C";
    case 'H': return "h";
    case 'R': return "r";
    default: return {};
  }
}

// A coordinate as a CIF writes it, "1/4" included; NaN when none.
double coordinateOf(const std::string& raw) {
  const std::string v = cif::as_string(raw);
  // Fractions are divided here, because as_number below takes plain numbers: "1/4" gives 0.25. A
  // zero denominator gives NaN, and evidenceSites drops a site with a NaN coordinate.
  if (const std::size_t slash = v.find('/'); slash != std::string::npos) {
    const double num = leadingNumber(v.substr(0, slash)), den = leadingNumber(v.substr(slash + 1));
    return den != 0 ? num / den : std::nan("");
  }
  return cif::as_number(raw);
}

// The sites with what they tell of the setting: place, element, occupancy
// and listed multiplicity.
std::vector<EvidenceSite> evidenceSites(cif::Block& b) {
  std::vector<EvidenceSite> sites;
  // A leading "?" marks a column as optional for gemmi. When one of the three coordinate columns
  // is absent the table is empty, and so is the list of sites.
  cif::Table t = b.find("_atom_site_", {"fract_x", "fract_y", "fract_z", "?type_symbol", "?label", "?occupancy",
                                        "?symmetry_multiplicity"});
  for (cif::Table::Row row : t) {
    EvidenceSite s;
    for (std::size_t r = 0; r < 3; ++r) s.fract[r] = coordinateOf(row[r]);
    if (!std::isfinite(s.fract[0]) || !std::isfinite(s.fract[1]) || !std::isfinite(s.fract[2])) continue;
    // has2 is false for an absent column and also for the values ? and . in a present one. The
    // element then comes from the label, where "Fe1" gives Fe.
    s.element = row.has2(3) ? typeSymbolElement(cif::as_string(row[3])) : std::string();
    if (s.element.empty() && row.has2(4)) s.element = typeSymbolElement(cif::as_string(row[4]));
    s.occupancy = row.has2(5) ? cif::as_number(row[5], 1.0) : 1.0;
    if (!std::isfinite(s.occupancy)) s.occupancy = 1;
    // 0 stands for no multiplicity listed or none that can be read.
    s.multiplicity = row.has2(6) ? static_cast<int>(cif::as_number(row[6], 0.0)) : 0;
    sites.push_back(s);
  }
  return sites;
}

// A name that leaves the origin choice open, with no operations to tell it:
// the origin whose site multiplicities are the listed ones, else the one
// that gives the formula, else the first, as a guess.
void settleOriginChoice(CheckRun& run, cif::Block& b, const CifSymmetryItems& items, CifSymmetry& s) {
  // Listed operations, or a ":" in the name, already fix the origin, so nothing is left to settle
  // in those cases. The same holds for a setting that is not one of two origin choices.
  if (!items.xyz.empty() || s.fromOps || !s.sg || (s.sg->ext != '1' && s.sg->ext != '2') || contains(items.hm, ':'))
    return;
  const std::vector<const gemmi::SpaceGroup*> settings = settingsOfSymbol(*s.sg);
  if (settings.size() < 2) return;
  const std::vector<EvidenceSite> sites = evidenceSites(b);
  // Gives the index of the one setting that fits, -1 when none does and -2 when several do. Both
  // negative values mean undecided: {false, true} gives 1, while {true, true} gives -2, and a
  // further fit keeps it at -2.
  auto only = [](const std::vector<bool>& fits) {
    int found = -1;
    for (std::size_t k = 0; k < fits.size(); ++k)
      if (fits[k]) found = found == -1 ? static_cast<int>(k) : -2;
    return found;
  };
  std::string how = "the site multiplicities tell";
  int k = only(settingsByMultiplicity(settings, sites));
  if (k < 0) {
    how = "the formula tells";
    const double z = leadingNumber(textOf(b, {"_cell_formula_units_z"}));
    k = only(settingsByFormula(settings, sites, formulaAmounts(textOf(b, {"_chemical_formula_sum"})), z));
  }
  // When neither test singles out a setting, s keeps the one it came with, and the finding tells
  // the symmetry check that it was guessed.
  if (k < 0) {
    run.m.symmetryInput.findings.push_back(
        {SymmetryFindingKind::SettingGuessed, "The name '" + items.hm + "' names no origin choice and neither the site "
                                              "multiplicities nor the formula tell it; origin choice " +
                                                  std::string(1, s.sg->ext) + " is a guess"});
    return;
  }
  const gemmi::SpaceGroup* chosen = settings[static_cast<std::size_t>(k)];
  run.list1("Symmetry: origin choice " + std::string(1, chosen->ext) + " of \"" + items.hm + "\" taken, as " + how);
  // Setting and operations must change together: readSymmetry takes the symbol and number from
  // s.sg but the positions from s.ops.
  s.sg = chosen;
  s.ops = chosen->operations();
}

// The steps build on each other. chooseCifOperations decides what the operations come from,
// understandCifSymmetry turns that choice into a setting and operations, and settleOriginChoice
// may still swap both. Only then are the number, symbol, key and positions stored, so they all
// describe the same setting.
void readSymmetry(CheckRun& run, cif::Block& b) {
  CrystalModel& m = run.m;
  const CifSymmetryItems items = cifSymmetryItems(b);
  // A list that is no group is never closed: the group the file names, or
  // the list as it stands, builds the cell, and the check says so.
  const CifOperationChoice choice = chooseCifOperations(items);
  CifSymmetry s =
      understandCifSymmetry(choice.items, [&run](const std::string& text) { run.list1("Symmetry: " + text); });
  SymmetryInput& input = m.symmetryInput;
  input.listJudged = true;
  input.hall = items.hall;
  input.hm = items.hm;
  input.number = items.number;
  if (!choice.notAGroup.empty()) {
    input.findings.push_back({SymmetryFindingKind::OperationsNotAGroup, choice.notAGroup});
    // The names are then what the cell is built from, not what it is checked against.
    if (choice.source == CifOperationChoice::Source::NamedGroup) input.hall = input.hm = input.number = "";
  }
  // The added clause about atoms as given appears only when there are no operations from either
  // source, neither in s.ops nor in the list as given.
  if (!items.hm.empty() && !s.byName && !s.sg)
    input.findings.push_back({SymmetryFindingKind::NameNotUnderstood,
                              "The space-group name '" + items.hm + "' is not understood" +
                                  (s.ops.sym_ops.empty() && choice.listAsGiven.empty()
                                       ? std::string("; no operations are known, so the cell holds the atoms as given")
                                       : std::string())});
  settleOriginChoice(run, b, choice.items, s);

  if (!items.number.empty()) {
    m.spaceGroupNo = clampToInt16(wholePart(leadingNumber(items.number)));
    run.list1("Space Group Number Read-in = " + wholeNumberText(m.spaceGroupNo));
  }
  // The symbol and key: of the tabulated setting when one is known, else
  // the H-M name as written, normalised as the query program does it.
  const gemmi::SpaceGroup* named = s.sg ? s.sg : s.byName;
  if (named) {
    std::string symbol = named->hm;
    SBSpg(symbol, settingKey(*named));
    m.spaceGroup = symbol;
    // The text after the first blank of the normalised symbol is the key, so a symbol "Fd3m C"
    // would give "C". Without a blank keySG is left as it was.
    if (std::size_t blank = symbol.find(' '); blank != std::string::npos) m.keySG = symbol.substr(blank + 1);
    // A known setting overrules the number read from the file. The replacement is listed when a
    // number other than 0 stood there.
    if (s.sg && m.spaceGroupNo != s.sg->number) {
      if (m.spaceGroupNo != 0)
        run.list1("Space Group Number " + wholeNumberText(m.spaceGroupNo) + " read, " + wholeNumberText(s.sg->number) +
                  " used");
      m.spaceGroupNo = static_cast<int16>(s.sg->number);
    }
  } else if (!items.hm.empty()) {
    // The bare name is wrapped as a quoted item, a tag and its value on one line, for
    // cifSpaceGroup to take apart.
    CifSpaceGroup sg = cifSpaceGroup("'", "", "_name '" + items.hm + "'");
    m.spaceGroup = sg.symbol;
    m.keySG = sg.key;
  }
  run.list1("Space Group Read in = " + m.spaceGroup);
  run.list1("KeySG = " + m.keySG);

  // Every operation of the group, centring included: the lattice passes of
  // the expansion then only meet atoms already stored.
  std::vector<gemmi::Op> ops = choice.listAsGiven;
  // Walking gemmi's group operations pairs each symmetry operation with each centring vector. For
  // Fm-3m that makes 48 x 4 = 192 positions, which just fills the list addEquivPos guards.
  if (choice.source != CifOperationChoice::Source::ListAsGiven)
    for (const gemmi::Op& op : s.ops) ops.push_back(op);
  for (const gemmi::Op& op : ops) {
    std::string text;
    if (!operationText(op, text)) {
      run.SbErr("Symmetry operation " + op.triplet() + " has no single-digit form; left out");
      continue;
    }
    // A position refused by a full list is not listed here; addEquivPos has reported the overflow
    // itself.
    if (addEquivPos(run, text)) run.list1("N, x,y,z = " + wholeNumberText(m.noEquivPos) + " " + text);
  }
}

// ------------------------------------------------------------ atoms

// A value of a loop row as a word of one line: raw tokens as written (their
// quotes are read again), text fields and values that would begin a line
// with ";" quoted.
std::string rowWord(const std::string& raw) {
  // A raw token still carries its own quotes, so quoting it again would change the value. Only a
  // text field, or a token that would look like the start of one, needs rewriting.
  if (raw.find('\n') == std::string::npos && !startsWith(raw, ";")) return raw;
  std::string v = cif::as_string(raw);
  for (char& ch : v)
    if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
  v = trim(v);
  // In CIF a quote ends a value only when a blank or the line end follows it. A value such as C1'
  // therefore gets double quotes, while an apostrophe between letters can stay within single ones.
  const char q = v.find("' ") == std::string::npos && !endsWith(v, "'") ? '\'' : '"';
  return q + v + q;
}

// The atom sites, as a loop or as single items, handed to CFAtom as the
// header names and one line per row, so that every atom goes through the
// same store as RdCIF's.
void readAtoms(CheckRun& run, cif::Block& b) {
  std::vector<std::string> tags, rows;
  std::size_t typeColumn = std::string::npos;
  std::set<std::string> shown;
  // Reduces a type symbol to its element, so "Fe3+" reaches CFAtom as Fe. The values ? and . pass
  // unchanged, and a symbol without a known element becomes ?, CIF's mark for an unknown value.
  // The set keeps the note to one line per spelling, however many rows repeat it.
  auto cleanType = [&](const std::string& raw) {
    std::string type = cif::as_string(raw);
    if (cif::is_null(raw) || type.empty()) return raw;
    std::string element = typeSymbolElement(type);
    if (element != type && shown.insert(type).second)
      run.list1("Type Symbol " + type + " read as " + (element.empty() ? std::string("no element") : element));
    return element.empty() ? std::string("?") : element;
  };
  cif::Column c = b.find_values("_atom_site_fract_x");
  // Sites listed without coordinates are still found by their labels. A block with neither column
  // adds no atoms.
  if (!c) c = b.find_values("_atom_site_label");
  if (!c) return;
  if (cif::Loop* loop = c.get_loop()) {
    for (std::size_t k = 0; k < loop->tags.size(); ++k) {
      // CIF tags do not depend on case, and the comparisons here are with small letters.
      tags.push_back(toLowerLetters(loop->tags[k]));
      if (tags.back() == "_atom_site_type_symbol") typeColumn = k;
    }
    const std::size_t width = loop->tags.size();
    // gemmi keeps the loop's values in one flat list, row after row, so r is the start of a row: 3
    // tags and 6 values give r = 0 and 3. The test on width matters because a step of 0 would
    // never end.
    for (std::size_t r = 0; width > 0 && r + width <= loop->values.size(); r += width) {
      std::string line;
      for (std::size_t k = 0; k < width; ++k) {
        std::string v = loop->values[r + k];
        if (k == typeColumn) v = cleanType(v);
        line += (k ? " " : "") + rowWord(v);
      }
      rows.push_back(std::move(line));
    }
  } else {
    // One site as single items.
    std::string line;
    for (cif::Item& item : b.items) {
      if (item.type != cif::ItemType::Pair || !startsWith(toLowerLetters(item.pair[0]), "_atom_site_")) continue;
      std::string tag = toLowerLetters(item.pair[0]);
      // These tags share the _atom_site_ prefix but belong to readAniso.
      if (startsWith(tag, "_atom_site_aniso_")) continue;
      std::string v = tag == "_atom_site_type_symbol" ? cleanType(item.pair[1]) : item.pair[1];
      // Tag and word are added in the same pass, so the nth word of the line belongs to the nth
      // tag.
      tags.push_back(tag);
      line += (line.empty() ? "" : " ") + rowWord(v);
    }
    rows.push_back(std::move(line));
  }
  if (std::find(tags.begin(), tags.end(), "_atom_site_label") == tags.end()) {
    // Without labels the sites are named by their element.
    run.list1("The atom sites have no labels");
  }
  // The input holds nothing but the rows of this table, so its end is the end of the atom list.
  InputLines input(std::move(rows));
  CifReaderState state;
  CFAtom(run, tags, input, state);
}

// The anisotropic parameters, as a loop or as single items, handed to
// CFAniso as the header names and one line per row, as the atom sites are.
void readAniso(CheckRun& run, cif::Block& b) {
  std::vector<std::string> tags, rows;
  cif::Column c = b.find_values("_atom_site_aniso_label");
  // Without the label column nothing tells which atom a row belongs to, so the values are passed
  // over.
  if (!c) return;
  if (cif::Loop* loop = c.get_loop()) {
    for (const std::string& tag : loop->tags) tags.push_back(toLowerLetters(tag));
    const std::size_t width = loop->tags.size();
    // Rows are cut from the flat value list as in readAtoms, but no column needs cleaning here.
    for (std::size_t r = 0; width > 0 && r + width <= loop->values.size(); r += width) {
      std::string line;
      for (std::size_t k = 0; k < width; ++k) line += (k ? " " : "") + rowWord(loop->values[r + k]);
      rows.push_back(std::move(line));
    }
  } else {
    std::string line;
    for (cif::Item& item : b.items) {
      if (item.type != cif::ItemType::Pair || !startsWith(toLowerLetters(item.pair[0]), "_atom_site_aniso_")) continue;
      tags.push_back(toLowerLetters(item.pair[0]));
      line += (line.empty() ? "" : " ") + rowWord(item.pair[1]);
    }
    rows.push_back(std::move(line));
  }
  InputLines input(std::move(rows));
  CFAniso(run, tags, input);
}

// ------------------------------------------------------------ blocks

bool hasAtomSites(cif::Block& b) {
  // These are the two tags readAtoms searches for. They must stay in step, or a block could be
  // offered that gives no atoms.
  return static_cast<bool>(b.find_values("_atom_site_fract_x")) || static_cast<bool>(b.find_values("_atom_site_label"));
}

// The block of `blocks` that an answer names: its number or its name.
int blockOfAnswer(const std::vector<std::string>& names, std::string_view answer) {
  std::string a = trim(answer);
  // An empty answer takes the first block, unlike a cancelled question, which never gets here.
  if (a.empty()) return 1;
  std::size_t used = 0;
  double v = leadingNumber(a, used);
  // The whole answer must be a whole number in range to count as a block number. With three blocks
  // "2" is the second one, while "7", "2.5" and "2a" are looked up as names.
  if (used == a.size() && v >= 1 && v <= static_cast<double>(names.size()) && v == static_cast<double>(wholePart(v)))
    return static_cast<int>(v);
  // The exact spelling is tried before case is ignored, so blocks named "A" and "a" can be told
  // apart.
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == a) return static_cast<int>(k + 1);
  for (std::size_t k = 0; k < names.size(); ++k)
    if (toLowerLetters(names[k]) == toLowerLetters(a)) return static_cast<int>(k + 1);
  // 0 is no block number, as counting starts at 1; readRealCif stops on it.
  return 0;
}

// An item without text leaves its model field as it was. The six cell constants differ: they are
// stored from whatever numberItem gives, found or not.
void readBlock(CheckRun& run, cif::Block& b) {
  CrystalModel& m = run.m;
  auto text = [&](std::initializer_list<const char*> tags) { return textOf(b, tags); };

  if (std::string v = text({"_journal_coden_astm", "_journal_coden"}); !v.empty()) {
    m.journalCoden = v;
    run.list1("CT2 = " + v);
  }
  if (std::string v = text({"_journal_name_full"}); !v.empty()) {
    m.journalName = v;
    run.list1("JName = " + v);
  }
  if (std::string v = text({"_journal_year"}); !v.empty()) {
    m.journalYear = v;
    run.list1("Year = " + v);
  }
  if (std::string v = text({"_journal_volume"}); !v.empty()) {
    m.journalVolume = v;
    run.list1("Volu = " + v);
  }
  if (std::string v = text({"_journal_page_first"}); !v.empty()) {
    m.pageFirst = v;
    run.list1("Pag1 = " + v);
  }
  if (std::string v = text({"_chemical_name_common", "_chemical_name_mineral", "_chemical_name_systematic"});
      !v.empty()) {
    m.compoundName = v;
    run.list1("Common Name = " + v);
  }
  // Z counts formula units of the sum; the moiety serves only without one.
  std::string sum = text({"_chemical_formula_sum"});
  std::string formula = sum.empty() ? text({"_chemical_formula_moiety"}) : sum;
  if (!formula.empty()) {
    m.chemFormula = cifFormulaText(formula);
    run.list1("Chemical Formula = " + m.chemFormula);
  }

  const char* const cellTags[6] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                   "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  // Runs parallel to cellTags, and the same index goes into m.cellSu, so the order of a, b, c,
  // alpha, beta, gamma must be the same in all three.
  float* const cell[6] = {&m.cellA, &m.cellB, &m.cellC, &m.cellAlpha, &m.cellBeta, &m.cellGamma};
  bool anySu = false;
  for (std::size_t k = 0; k < 6; ++k) {
    NumberSu n = numberItem(b, {cellTags[k]});
    *cell[k] = n.value;
    m.cellSu[k] = n.su;
    anySu = anySu || n.su > 0;
  }
  run.list1("cela, celb, celc = " + plainNumberText(m.cellA) + " " + plainNumberText(m.cellB) + " " +
            plainNumberText(m.cellC));
  run.list1("axial angle = " + plainNumberText(m.cellAlpha) + " " + plainNumberText(m.cellBeta) + " " +
            plainNumberText(m.cellGamma));
  // One known uncertainty is enough to list all six; the others then show as 0.
  if (anySu) {
    std::string su;
    for (std::size_t k = 0; k < 6; ++k) su += (k ? " " : "") + plainNumberText(m.cellSu[k]);
    run.list1("s.u. of cell constants = " + su);
  }
  if (std::string v = text({"_cell_formula_units_z"}); !v.empty()) {
    m.zValue = static_cast<float>(leadingNumber(v));
    run.list1("ZVal = " + plainNumberText(m.zValue));
  }
  if (std::string v = text({"_cell_volume"}); !v.empty()) {
    // The uncertainty is dropped here, so "160.21(3)" is stored as 160.21.
    m.volAuth = numberOf(v).value;
    run.list1("Cell Volume Read in = " + plainNumberText(m.volAuth));
  }
  if (std::string v = text({"_exptl_crystal_density_meas"}); !v.empty()) {
    m.dmAuthor = numberOf(v).value;
    run.list1("Dm Read in = " + plainNumberText(m.dmAuthor));
  }
  if (std::string v = text({"_exptl_crystal_density_diffrn", "_exptl_crystal_density_calc"}); !v.empty()) {
    m.dcAuthor = numberOf(v).value;
    run.list1("Dc Read in = " + plainNumberText(m.dcAuthor));
  }
  readSymmetry(run, b);
  readAtoms(run, b);
  // Comes after readAtoms because the anisotropic rows refer to the atom sites by label.
  readAniso(run, b);
}

}  // namespace

// Judges by the first two lines that are not blank: a header such as data_abc123.cif and then a
// _journal_coden item. Both must match, otherwise the answer is false, as it is for an empty file.
bool isOwnCifLayout(const std::vector<std::string>& lines) {
  std::size_t i = 0;
  while (i < lines.size() && onlyBlanks(lines[i])) ++i;
  if (i >= lines.size()) return false;
  std::string_view first = trimBlanksAndTabs(lines[i]);
  // "data_" and ".cif" take 9 characters, so lengths of 10 to 17 leave 1 to 8 for the letters and
  // digits between them.
  if (first.size() < 10 || first.size() > 17 || !startsWith(first, "data_") || !endsWith(first, ".cif")) return false;
  std::string_view accession = first.substr(5, first.size() - 9);
  for (char c : accession)
    if (!isLetter(c) && !isDigit(c)) return false;
  for (++i; i < lines.size() && onlyBlanks(lines[i]); ++i) {
  }
  // "_journal_coden" is 14 characters long, so the blank must stand at index 14; this keeps out
  // _journal_coden_ASTM. The line is not trimmed, so the tag must begin in its first column.
  return i < lines.size() && startsWith(lines[i], "_journal_coden") && lines[i].size() > 14 &&
         isBlankOrTab(lines[i][14]);
}

// Joins the words of each moiety with hyphens and keeps the commas between moieties: "C12 H8, 2(H2
// O)" becomes "C12-H8,2 (H2-O)". A sum formula has no comma and passes through as a single moiety.
std::string cifFormulaText(std::string_view text) {
  std::string out;
  std::string_view rest = text;
  bool firstMoiety = true;
  while (true) {
    std::size_t comma = rest.find(',');
    std::string_view moiety = rest.substr(0, comma);
    std::string part;
    std::size_t p = 0;
    while (p < moiety.size()) {
      while (p < moiety.size() && (isBlankOrTab(moiety[p]) || moiety[p] == '\n' || moiety[p] == '\r')) ++p;
      std::size_t e = p;
      while (e < moiety.size() && !(isBlankOrTab(moiety[e]) || moiety[e] == '\n' || moiety[e] == '\r')) ++e;
      std::string_view word = moiety.substr(p, e - p);
      p = e;
      if (word.empty()) continue;
      // A charge, alone or before the parenthesis that closes its group.
      std::size_t k = 0;
      while (k < word.size() && isDigitOrPoint(word[k])) ++k;
      std::size_t signs = k;
      while (signs < word.size() && (word[signs] == '+' || word[signs] == '-')) ++signs;
      // Digits followed by signs are a charge when the word ends there or a parenthesis closes.
      // "1-" vanishes, and "1+)" leaves ")", so "(C8 H20 N 1+)" becomes "(C8-H20-N)".
      if (signs > k && (signs == word.size() || word[signs] == ')')) word.remove_prefix(signs);
      if (word.empty()) continue;
      // No hyphen goes before a closing parenthesis, after an opening one or at the start of a
      // moiety.
      if (word.front() == ')' || part.empty() || part.back() == '(') part += word;
      else part += "-" + std::string(word);
    }
    // A multiplier before a parenthesis stands apart from it: "2(H2 O)" is 2 (H2-O).
    std::size_t d = 0;
    while (d < part.size() && isDigitOrPoint(part[d])) ++d;
    if (d > 0 && d < part.size() && part[d] == '(') part.insert(d, " ");
    // A moiety with nothing left in it adds no comma, so "A,,B" gives "A,B".
    if (!part.empty()) {
      if (!firstMoiety) out += ",";
      out += part;
      firstMoiety = false;
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

std::string typeSymbolElement(std::string_view type) {
  type = trimBlanksAndTabs(type);
  if (type.empty() || !isLetter(type[0])) return {};
  std::string one(1, toUpperLetter(type[0]));
  // Two letters are tried before one: "CL1" gives Cl, while "OW" gives O because Ow is no element.
  // Digits and charges after the letters are never looked at.
  if (type.size() >= 2 && isLetter(type[1])) {
    std::string two = one + toLowerLetter(type[1]);
    if (elementNumber(two) > 0) return two;
  }
  return elementNumber(one) > 0 ? one : std::string();
}

std::string blockNameForFile(std::string_view name) {
  std::string out(name);
  // Characters are replaced one for one, so "I 2.a" becomes "I_2_a" and the length stays the same.
  for (char& c : out)
    if (!isLetter(c) && !isDigit(c) && c != '-' && c != '_') c = '_';
  return out;
}

RealCifRead readRealCif(CheckRun& run, const std::vector<std::string>& lines) {
  CrystalModel& m = run.m;
  std::string text;
  // The line breaks are put back because CIF needs them: text fields begin and end with a ";" at
  // the start of a line.
  for (const std::string& l : lines) {
    text += l;
    text += '\n';
  }
  cif::Document doc;
  try {
    doc = cif::read_memory(text.data(), text.size(), run.inputFileName.c_str());
  } catch (const std::exception& e) {
    run.SbErr(std::string("CIF syntax error: ") + e.what());
    // Kept apart from Stopped, so that the caller can still try the file line by line.
    return RealCifRead::Unparsable;
  }
  // The pointers refer to blocks inside doc, so doc must outlive them and its block list must not
  // change from here on.
  std::vector<cif::Block*> blocks;
  for (cif::Block& b : doc.blocks)
    if (hasAtomSites(b)) blocks.push_back(&b);
  if (blocks.empty()) {
    if (doc.blocks.empty()) {
      run.SbErr("No data block in the file");
      return RealCifRead::Stopped;
    }
    run.SbErr("No data block with atom sites; block " + doc.blocks[0].name + " is read", RunMessage::Kind::Warning);
    // The first block can still give names, formula, cell and symmetry, so the run goes on with a
    // warning.
    blocks.push_back(&doc.blocks[0]);
  }
  // blockNames keeps the order of blocks, so a number found among the names also picks the block,
  // less 1 for the index.
  for (cif::Block* b : blocks) m.blockNames.push_back(b->name);
  int chosen = 1;
  if (blocks.size() > 1) {
    const std::string count = wholeNumberText(static_cast<long long>(blocks.size()));
    run.list1("Data Blocks with Atom Sites = " + count);
    for (std::size_t k = 0; k < blocks.size(); ++k)
      run.list1("Block " + wholeNumberText(static_cast<long long>(k + 1)) + " = " + blocks[k]->name);
    const std::optional<std::string> answer = run.questions.dataBlock(m.blockNames);
    if (!answer) {
      run.SbErr("Choice of the data block cancelled; nothing is checked");
      return RealCifRead::Stopped;
    }
    chosen = blockOfAnswer(m.blockNames, *answer);
    if (chosen == 0) {
      run.SbErr("No data block '" + trim(*answer) + "' in the file (blocks 1 to " + count + ")");
      return RealCifRead::Stopped;
    }
    // Set only when there was a choice to make; with a single block reportBlock is left alone.
    m.reportBlock = blockNameForFile(blocks[static_cast<std::size_t>(chosen - 1)]->name);
  }
  m.blockChosen = static_cast<int16>(chosen);
  cif::Block& b = *blocks[static_cast<std::size_t>(chosen - 1)];
  run.list1("Data Block = " + b.name);
  readBlock(run, b);
  // Must follow readBlock, which fills the formula and space group shown here.
  run.sink.formulaRead(m.chemFormula + "  " + m.phaseName, m.spaceGroup);
  return RealCifRead::Read;
}

}  // namespace lyrd::checker
