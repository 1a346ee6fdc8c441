#include "query/writers/cif_writer.h"

#include <algorithm>
#include <optional>
#include <span>

#include "query/writers/cif_values.h"
#include "query/writers/space_group_names.h"
#include "query/writers/value_format.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"

namespace lyrd::query {

// ---------------------------------------------------------------- FrmCS

void FrmCS(std::string& FMW, QuerySink& sink) {
  const std::string given = FMW;
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(given.size());
  auto ch = [&](std::ptrdiff_t i) { return given[static_cast<std::size_t>(i)]; };
  std::string out;
  int depth = 0;
  std::string factor;
  bool pending = false;
  std::ptrdiff_t pos = -1;

  auto report = [&](std::string_view reason) {
    sink.listLine("Err: FMW = " + std::string(reason) + " " + given);
    FMW = out;
  };
  auto closeFactor = [&] {
    out += ')';
    out += factor;
  };

  enum class Step { MoietyStart, Advance, Handle, End };
  Step step = Step::MoietyStart;
  for (;;) {
    switch (step) {
      case Step::MoietyStart: {
        factor.clear();
        pending = false;
        do ++pos;
        while (pos < n && ch(pos) == ' ');
        if (pos >= n) {
          step = Step::End;
          break;
        }
        if (!isDigitOrPoint(ch(pos))) {
          step = Step::Handle;
          break;
        }
        std::ptrdiff_t start = pos;
        while (pos < n && isDigitOrPoint(ch(pos))) ++pos;
        if (pos >= n) return report("FrmCS: nl > nc  at PSA2");
        if (ch(pos) != ' ') return report("FrmCS: Err: No blank after Numeric Factor");
        factor = given.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(pos - start));
        pending = true;
        out += '(';
        step = Step::Advance;  // past the blank
        break;
      }
      case Step::Advance:
        ++pos;
        step = pos >= n ? Step::End : Step::Handle;
        break;
      case Step::Handle: {
        const char c = ch(pos);
        const bool last = pos == n - 1;
        if (isUpperLetter(c)) {
          if (last) {
            out += c;
            step = Step::End;
          } else if (isLetter(ch(pos + 1))) {
            std::string pair{c, toLowerLetter(ch(pos + 1))};
            if (elementNumber(pair) > 0) {
              out += pair;
              ++pos;
            } else {
              // No element of that name: the capital stands alone and the
              // next letter is read as it was written.
              out += c;
            }
            step = Step::Advance;
          } else {
            out += c;
            step = Step::Advance;
          }
        } else if (c == '(' && pending) {
          if (given.compare(static_cast<std::size_t>(pos), 6, "(H2-O)") == 0) {
            out += "H2-O";
            pos += 7;  // the six characters and the one after them
            step = pos >= n ? Step::End : Step::Handle;
          } else {
            out += '(';
            step = Step::Advance;
          }
        } else if (c == '(') {
          ++depth;
          if (depth > 2) return report("FrmCE: kk > 2 " + wholeNumberText(depth));
          out += '(';
          step = Step::Advance;
        } else if (c == ')') {
          out += ')';
          --depth;
          if (last) {
            step = Step::End;
            break;
          }
          ++pos;
          while (pos < n && isDigitOrPoint(ch(pos))) out += ch(pos++);
          step = pos >= n ? Step::End : Step::Handle;
        } else if (c == '-') {
          out += ' ';
          step = Step::Advance;
        } else if (c == ',') {
          if (depth > 0) return report("FrmCS: after ',' kk = " + wholeNumberText(depth));
          if (pending) closeFactor();
          out += ", ";
          step = Step::MoietyStart;
        } else if (isDigitOrPoint(c)) {
          out += c;
          step = last ? Step::End : Step::Advance;
        } else {
          return report("");
        }
        break;
      }
      case Step::End:
        if (depth <= 0 && pending) closeFactor();
        if (depth > 0) return report("FrmCS: PSFin: kk = " + wholeNumberText(depth));
        FMW = out;
        return;
    }
  }
}

// ---------------------------------------------------------------- centring

namespace {

void replaceFirst(std::string& s, std::string_view what, std::string_view with) {
  std::size_t at = s.find(what);
  if (at != std::string::npos) s.replace(at, what.size(), with);
}

struct Parts {
  std::string_view x, y, z;
};

Parts splitPosition(std::string_view p) {
  Parts parts;
  std::size_t c1 = p.find(',');
  if (c1 == std::string_view::npos) {
    parts.x = p;
    return parts;
  }
  parts.x = p.substr(0, c1);
  std::size_t c2 = p.find(',', c1 + 1);
  if (c2 == std::string_view::npos) {
    parts.y = p.substr(c1 + 1);
    return parts;
  }
  parts.y = p.substr(c1 + 1, c2 - c1 - 1);
  parts.z = p.substr(c2 + 1);
  return parts;
}

std::string joinParts(std::string_view x, std::string_view y, std::string_view z) {
  std::string s(x);
  s += ',';
  s += y;
  s += ',';
  s += z;
  return s;
}

}  // namespace

std::string translatedPart(std::string_view part, bool quarterRules) {
  std::string t = "1/2+" + std::string(part);
  replaceFirst(t, "1/2+-", "1/2-");
  replaceFirst(t, "1/2+1/2", "");
  if (quarterRules) {
    replaceFirst(t, "1/4+-", "1/4-");
    replaceFirst(t, "3/4+-", "3/4-");
    replaceFirst(t, "1/2+1/4", "3/4");
    replaceFirst(t, "1/2+3/4", "1/4");
  }
  return t;
}

void addCentringCopies(StructureEntry& entry, int& count, QuerySink& sink) {
  const std::string_view lattice = entry.latticeSymbol;
  if (lattice != "C" && lattice != "I" && lattice != "F") return;
  const int n = std::clamp(count, 0, static_cast<int>(kMaxEquivalentPositions));
  const bool quarter = lattice != "C";
  int next = n;
  bool dropped = false;
  auto add = [&](std::string text) {
    if (next >= kMaxEquivalentPositions) {
      dropped = true;
      return;
    }
    entry.equivalentPositions[++next] = std::move(text);
  };
  for (int p = 1; p <= n; ++p) {
    // Copied: the slot is overwritten below when more copies are added.
    const std::string position = entry.equivalentPositions[p];
    Parts s = splitPosition(position);
    if (lattice == "C") {
      add(joinParts(translatedPart(s.x, quarter), translatedPart(s.y, quarter), s.z));
    } else if (lattice == "I") {
      add(joinParts(translatedPart(s.x, quarter), translatedPart(s.y, quarter), translatedPart(s.z, quarter)));
    } else {
      std::string tx = translatedPart(s.x, quarter), ty = translatedPart(s.y, quarter),
                  tz = translatedPart(s.z, quarter);
      add(joinParts(tx, ty, s.z));
      add(joinParts(tx, s.y, tz));
      add(joinParts(s.x, ty, tz));
    }
  }
  if (dropped)
    sink.error("CIFOut: centring copies beyond " + wholeNumberText(kMaxEquivalentPositions) +
               " equivalent positions are left out");
  count = next;
}

// ---------------------------------------------------------------- text items

std::vector<std::string> splitText(std::string_view text, std::size_t width, std::size_t searchFrom, BreakAt at,
                                   bool repeated) {
  std::vector<std::string> pieces;
  std::string_view rest = text;
  auto isBreak = [at](char c) {
    switch (at) {
      case BreakAt::Blank: return c == ' ';
      case BreakAt::NonBlank: return c != ' ';
      case BreakAt::BlankOrSemicolon: return c == ' ' || c == ';';
    }
    return false;
  };
  while (rest.size() > width) {
    std::size_t cut = 0;  // characters in the piece
    for (std::size_t p = std::min(searchFrom, rest.size()); p >= 1; --p)
      if (isBreak(rest[p - 1])) {
        cut = p;
        break;
      }
    // Without a break character in reach the rest stays whole on one line.
    if (cut == 0 || cut >= rest.size()) break;
    pieces.emplace_back(rest.substr(0, cut));
    rest = rest.substr(cut);
    if (!repeated) break;
  }
  pieces.emplace_back(rest);
  return pieces;
}

namespace {

class CifOut {
 public:
  explicit CifOut(QuerySink& sink) : sink_(sink) {}

  void file(std::string_view line) { sink_.fileLine(line); }
  void list(std::string_view line) { sink_.listLine(line); }
  void both(std::string_view line) {
    file(line);
    list(line);
  }
  void line(std::string_view text, bool listed) {
    file(text);
    if (listed) list(text);
  }
  // A text that may hold line breaks (a loop value written as a text field).
  void lines(std::string_view text, bool listed) {
    std::size_t start = 0;
    for (;;) {
      std::size_t end = text.find('\n', start);
      line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), listed);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }

  // A data name, `blanks` blanks and the value on one line. A value that no
  // quotes can hold becomes a text field after the data name.
  void item(std::string_view name, std::size_t blanks, std::string_view value, CifQuote mode, bool listed,
            std::string_view listName = {}) {
    std::optional<std::string> token = cifToken(value, mode);
    std::string_view shownName = listName.empty() ? name : listName;
    if (token) {
      file(std::string(name) + std::string(blanks, ' ') + *token);
      if (listed) list(std::string(shownName) + std::string(blanks, ' ') + *token);
      return;
    }
    file(name);
    if (listed) list(shownName);
    textFieldOf(value, listed);
  }
  // The value exactly as given, as a text field (";" and the text, then ";").
  void textFieldOf(std::string_view value, bool listed) {
    line(";" + std::string(value), listed);
    line(";", listed);
  }

  // True the first time a data name is asked for: a data name may occur
  // once in a data block.
  bool firstUse(std::string_view name) {
    if (std::find(used_.begin(), used_.end(), name) != used_.end()) return false;
    used_.emplace_back(name);
    return true;
  }

 private:
  QuerySink& sink_;
  std::vector<std::string> used_;
};

// A line of a text field: a line that began with ";" would end the field.
std::string fieldLine(std::string_view piece, bool withBlank) {
  if (withBlank || startsWith(piece, ";")) return " " + std::string(piece);
  return std::string(piece);
}

// A text item: on one line up to its threshold, else a text field whose
// text is cut into pieces.
struct TextItem {
  std::string_view name;
  std::size_t threshold;         // a text field when longer
  std::size_t width;             // split width
  std::size_t searchFrom;        // where the search for a break starts
  BreakAt at;
  bool repeated = true;          // cut as often as needed, not once
  bool withBlank = true;         // cut pieces preceded by one blank
  bool blankLineAfter = true;    // a line with one blank after the closing ";"
  std::size_t blanks;            // one-line form: blanks between name and value
  CifQuote quote;                // one-line form: quoting
};

// A data name and its value on one line, the value an entry's text.
struct LineItem {
  std::string_view name;
  std::size_t blanks;  // between the name and the value
  std::string StructureEntry::*value;
  CifQuote quote;
  bool listed;  // shown in List1 as well
};

void lineItems(CifOut& out, const StructureEntry& e, std::span<const LineItem> items) {
  for (const LineItem& i : items) out.item(i.name, i.blanks, e.*i.value, i.quote, i.listed);
}

// Listing of a text item, by piece of the file.
struct TextListing {
  bool oneLine = true;       // the one-line form
  bool name = true;          // the data-name line of the text field
  bool open = true;          // its opening ";"
  bool lines = true;         // its text lines
  bool lastCutPiece = true;  // the last piece of a text that was cut
  bool close = true;         // its closing ";" and the blank line
};

void textItem(CifOut& out, const TextItem& item, std::string_view text, const TextListing& listing) {
  if (text.size() <= item.threshold) {
    out.item(item.name, item.blanks, text, item.quote, listing.oneLine);
    return;
  }
  out.line(item.name, listing.name);
  out.line(";", listing.open);
  if (text.size() <= item.width) {
    out.line(" " + std::string(text), listing.lines);
  } else {
    std::vector<std::string> pieces = splitText(text, item.width, item.searchFrom, item.at, item.repeated);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      bool lastCut = pieces.size() > 1 && k + 1 == pieces.size();
      out.line(fieldLine(pieces[k], item.withBlank), listing.lines && (!lastCut || listing.lastCutPiece));
    }
  }
  out.line(";", listing.close);
  if (item.blankLineAfter) out.line(" ", listing.close);
}

// "#  " comment lines of a text cut at blanks within 66 characters.
void commentLines(CifOut& out, std::string_view text, bool repeated) {
  for (const std::string& piece : splitText(text, 66, 66, BreakAt::Blank, repeated)) out.both("#  " + piece);
}

// A text field of its own lines ("_exptl_crystal_preparation" and the like).
void fieldOfLines(CifOut& out, std::string_view name, std::initializer_list<std::string_view> texts) {
  out.both(name);
  out.both(";");
  for (std::string_view t : texts) out.both(" " + std::string(t));
  out.both(";");
  out.both(" ");
}

bool hasBlank(std::string_view s) { return contains(s, ' '); }

// ---------------------------------------------------------------- the sections

constexpr TextItem kJournalName{.name = "_journal_name_full", .threshold = 39, .width = 67, .searchFrom = 68,
                                .at = BreakAt::Blank, .repeated = false, .blankLineAfter = false, .blanks = 12,
                                .quote = CifQuote::IfBlank};
constexpr TextItem kTitle{.name = "_publ_section_title", .threshold = 38, .width = 68, .searchFrom = 68,
                          .at = BreakAt::NonBlank, .blankLineAfter = false, .blanks = 11, .quote = CifQuote::IfBlank};
constexpr TextItem kSystematicName{.name = "_chemical_name_systematic", .threshold = 38, .width = 68, .searchFrom = 68,
                                   .at = BreakAt::NonBlank, .blanks = 5, .quote = CifQuote::IfBlank};
constexpr TextItem kCommonName{.name = "_chemical_name_common", .threshold = 38, .width = 68, .searchFrom = 68,
                               .at = BreakAt::Blank, .blanks = 9, .quote = CifQuote::IfBlank};
constexpr TextItem kMoiety{.name = "_chemical_formula_moiety", .threshold = 39, .width = 68, .searchFrom = 68,
                           .at = BreakAt::Blank, .withBlank = false, .blanks = 6, .quote = CifQuote::Always};
constexpr TextItem kCellDetails{.name = "_cell_special_details", .threshold = 38, .width = 68, .searchFrom = 68,
                                .at = BreakAt::Blank, .withBlank = false, .blanks = 9, .quote = CifQuote::Always};
constexpr TextItem kCompoundSource{.name = "_chemical_compound_source", .threshold = 29, .width = 68,
                                   .searchFrom = 68, .at = BreakAt::BlankOrSemicolon, .repeated = false,
                                   .blanks = 15, .quote = CifQuote::Always};

constexpr LineItem kJournalItems[] = {
    {.name = "_journal_year", .blanks = 17, .value = &StructureEntry::publicationYear, .quote = CifQuote::Bare,
     .listed = false},
    {.name = "_journal_volume", .blanks = 15, .value = &StructureEntry::journalVolume, .quote = CifQuote::Bare,
     .listed = false},
    {.name = "_journal_page_first", .blanks = 11, .value = &StructureEntry::firstPage, .quote = CifQuote::Bare,
     .listed = false},
    {.name = "_journal_page_last", .blanks = 12, .value = &StructureEntry::lastPage, .quote = CifQuote::Bare,
     .listed = false},
};

constexpr LineItem kCellItems[] = {
    {.name = "_cell_length_a", .blanks = 26, .value = &StructureEntry::cellA, .quote = CifQuote::Bare, .listed = true},
    {.name = "_cell_length_b", .blanks = 26, .value = &StructureEntry::cellB, .quote = CifQuote::Bare, .listed = true},
    {.name = "_cell_length_c", .blanks = 26, .value = &StructureEntry::cellC, .quote = CifQuote::Bare, .listed = true},
    {.name = "_cell_angle_alpha", .blanks = 23, .value = &StructureEntry::cellAlpha, .quote = CifQuote::Bare,
     .listed = true},
    {.name = "_cell_angle_beta", .blanks = 24, .value = &StructureEntry::cellBeta, .quote = CifQuote::Bare,
     .listed = true},
    {.name = "_cell_angle_gamma", .blanks = 23, .value = &StructureEntry::cellGamma, .quote = CifQuote::Bare,
     .listed = true},
};

// The journal, the title and the authors.
void publication(CifOut& out, const StructureEntry& e) {
  out.item("_journal_coden", 16, e.journalCoden, CifQuote::Bare, true, "_jounal_coden");
  // The journal name is not listed.
  textItem(out, kJournalName, e.journalName,
           TextListing{.oneLine = false, .name = false, .open = false, .lines = false, .lastCutPiece = false,
                       .close = false});
  lineItems(out, e, kJournalItems);

  if (!isBlankText(e.articleTitle)) {
    std::string title = e.articleTitle;
    SmLt(title);
    // Listed: only the one text line of a title of 39 to 68 characters.
    textItem(out, kTitle, title,
             TextListing{.oneLine = false, .name = false, .open = false, .lines = title.size() <= 68,
                         .lastCutPiece = false, .close = false});
  }

  // A loop needs at least one row: without authors it is left out.
  out.both(" ");
  const int authors = e.storedAuthors();
  if (authors > 0) {
    out.file("loop_");
    out.file("_publ_author_name");
    out.file("_publ_author_address");
  }
  for (int k = 1; k <= authors; ++k) {
    out.both(" ");
    for (const std::string* value : {&e.authorNames[k], &e.authorAffiliations[k]}) {
      if (std::optional<std::string> token = cifToken(*value, CifQuote::Always)) {
        out.file("     " + *token);
      } else {
        out.textFieldOf(*value, false);
      }
    }
  }
  out.both(" ");
}

// The names and the formula; the systematic name is written in small
// letters after its first, in the entry too.
void chemistry(CifOut& out, StructureEntry& e, std::string_view FMW) {
  if (!isBlankText(e.compoundName)) {
    SmLt(e.compoundName);
    textItem(out, kSystematicName, e.compoundName,
             TextListing{.oneLine = false, .name = false, .open = false});
  }
  if (!isBlankText(e.commonName)) textItem(out, kCommonName, e.commonName, TextListing{});
  if (!isBlankText(e.registryNumber)) out.both("#  CAS Registry Number = " + e.registryNumber);
  if (!isBlankText(FMW)) textItem(out, kMoiety, FMW, TextListing{});
}

// The cell, Z, the cell's comment and the densities.
void cell(CifOut& out, const StructureEntry& e) {
  lineItems(out, e, kCellItems);
  if (e.formulaUnitsZ > 0) out.item("_cell_formula_units_Z", 19, plainNumberText(e.formulaUnitsZ), CifQuote::Bare, true);
  if (!isBlankText(e.cellComment))
    textItem(out, kCellDetails, e.cellComment, TextListing{.open = false, .lastCutPiece = false});
  if (e.measuredDensity > 0)
    out.item("_exptl_crystal_density_meas", 13, plainNumberText(e.measuredDensity), CifQuote::Bare, true);
  if (e.calculatedDensity > 0)
    out.item("_exptl_crystal_density_diffrn", 11, plainNumberText(e.calculatedDensity), CifQuote::Bare, true);
}

// The group's number and names, and its equivalent positions (the centring
// copies added to the entry's list).
void symmetry(CifOut& out, StructureEntry& e, QuerySink& sink) {
  if (e.spaceGroupNumber > 0)
    out.item("_symmetry_Int_Tables_number", 13, wholeNumberText(e.spaceGroupNumber), CifQuote::Bare, true);
  // The short symbol below carries no setting; readers that take the group
  // from its name rather than from the operator list read the Hall symbol or
  // the full symbol with its setting. Both come before the short symbol, so
  // that a reader which takes the last name it meets keeps the short one.
  if (const SpaceGroupNames* names = spaceGroupNames(e.spaceGroupSymbol)) {
    out.item("_space_group_name_Hall", 18, names->hall, CifQuote::Always, true);
    out.item("_space_group_name_H-M_alt", 15, names->hermannMauguin, CifQuote::Always, true);
  }
  const std::string_view symbol = e.spaceGroupSymbol;
  out.item("_symmetry_space_group_name_H-M", 10, symbol.substr(0, symbol.find(' ')), CifQuote::Bare, true);

  // One loop, the values in column 40.
  int positions = e.equivalentPositionCount;
  if (positions > 0) {
    addCentringCopies(e, positions, sink);
    out.both("loop_");
    out.both("_symmetry_equiv_pos_as_xyz");
    for (int i = 1; i <= positions; ++i) out.lines(std::string(39, ' ') + cifLoopValue(e.equivalentPositions[i]), true);
  }
}

// The atom sites (their values brought to the CIF's form in the entry) and
// the anisotropic parameters.
void atomSites(CifOut& out, StructureEntry& e) {
  // Without atoms the loop is left out, as the authors' is.
  out.both(" ");
  const int atoms = e.storedAtoms();
  if (atoms > 0)
    for (std::string_view header : {"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                    "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", "_atom_site_occupancy",
                                    "_atom_site_symmetry_multiplicity", "_atom_site_Wyckoff_symbol",
                                    "_atom_site_type_symbol"})
      out.both(header);
  std::string row;
  for (int i = 1; i <= atoms; ++i) {
    SbAtmCF(e, static_cast<std::int16_t>(i), row);
    // The element as the record gives it, after the columns that are read
    // by position: labels such as Ow3 or KK name no element by themselves.
    row += ' ';
    row += cifLoopValue(e.atomElements[i]);
    out.lines(" " + row, true);
  }
  out.both(" ");

  // Uij and Bij are written as given, each under its own names.
  if (e.anisoCount > 0 && (e.anisoType == "1" || e.anisoType == "2")) {
    const char kind = e.anisoType == "1" ? 'U' : 'B';
    out.both("loop_");
    out.both("_atom_site_aniso_label");
    for (std::string_view ij : {"11", "22", "33", "12", "13", "23"})
      out.both(std::string("_atom_site_aniso_") + kind + "_" + std::string(ij));
    const int aniso = e.storedAniso();
    for (int j = 1; j <= aniso; ++j) {
      row = " " + cifLoopValue(e.anisoLabels[j]);
      for (const std::string* v : {&e.anisoB11[j], &e.anisoB22[j], &e.anisoB33[j], &e.anisoB12[j], &e.anisoB13[j],
                                   &e.anisoB23[j]}) {
        row += ' ';
        row += cifLoopValue(*v);
      }
      out.lines(row, true);
    }
    out.both(" ");
  }
}

// The R factors. Two labels of one kind would give the data name twice: the
// second is kept as a comment.
void rFactors(CifOut& out, const StructureEntry& e) {
  for (const auto& [label, value] : {std::pair{&e.rFactorLabel1, &e.rFactorValue1},
                                     std::pair{&e.rFactorLabel2, &e.rFactorValue2}}) {
    std::string_view name;
    std::size_t blanks = 0;
    if (*label == "R1" || *label == "R2" || *label == "R3") {
      name = "_refine_ls_R_factor_obs";
      blanks = 17;
    } else if (*label == "RW1" || *label == "RW2" || *label == "RW3") {
      name = "_refine_ls_wR_factor_obs";
      blanks = 16;
    } else {
      continue;
    }
    if (out.firstUse(name)) out.item(name, blanks, *value, CifQuote::Bare, true);
    else out.both("#  " + std::string(name) + std::string(blanks, ' ') + *value);
  }
}

// The comments, the experiment, the refinement, the compound's source and
// the preparation, the device and the solution, each with its comment.
void experiment(CifOut& out, const StructureEntry& e) {
  if (!isBlankText(e.generalComments)) commentLines(out, e.generalComments, true);
  if (!isBlankText(e.compositionComment)) commentLines(out, e.compositionComment, false);
  if (!isBlankText(e.sampleForm)) out.item("_exptl_special_details", 18, e.sampleForm, CifQuote::Always, true);
  if (!isBlankText(e.diffractionType))
    out.item("_diffrn_measurement_method", 14, e.diffractionType, CifQuote::Always, true);
  if (!isBlankText(e.radiationType)) out.item("_radiation_type", 25, e.radiationType, CifQuote::IfBlank, true);
  if (!isBlankText(e.wavelength)) out.item("_radiation_wavelength", 19, trim(e.wavelength), CifQuote::Bare, true);
  if (!isBlankText(e.measurementTemperature))
    out.item("_radiation_ambient_temperature", 10, e.measurementTemperature, CifQuote::Bare, true);
  rFactors(out, e);

  if (!isBlankText(e.compoundSource)) {
    if (e.compoundSource.size() > 29) {
      textItem(out, kCompoundSource, e.compoundSource, TextListing{.open = false});
    } else {
      out.item("_chemical_compound_source", 15, e.compoundSource, CifQuote::Always, true,
               "_chemical_compoubd_source");
    }
  }

  // Crystal preparation: method P and comment C.
  {
    const std::string& P = e.crystalPreparation;
    const std::string& C = e.preparationComment;
    const bool hasP = !isBlankText(P), hasC = !isBlankText(C);
    if (hasP && hasC) fieldOfLines(out, "_exptl_crystal_preparation", {P, C});
    else if (hasP && P.size() > 29) fieldOfLines(out, "_exptl_crystal_preparation", {P});
    else if (hasP) out.item("_exptl_crystal_preparation", 14, P, CifQuote::IfBlank, true);
    else if (hasC && C.size() > 29) fieldOfLines(out, "_exptl_crystal_preparation", {C});
    else if (hasC) out.item("_exptl_crystal_preparation", 14, C, CifQuote::Always, true);
  }
  if (!isBlankText(e.specimenSize)) out.both("#  " + e.specimenSize);

  // Diffractometer: maker D and apparatus A.
  {
    const std::string& D = e.diffractometer;
    const std::string& A = e.apparatus;
    const bool hasD = !isBlankText(D), hasA = !isBlankText(A);
    if (hasD && hasA) fieldOfLines(out, "_diffrn_measurement_device", {D, A});
    else if (hasD) out.item("_diffrn_measurement_device", 14, D, CifQuote::IfBlank, true);
    else if (hasA && hasBlank(A) && A.size() > 29) fieldOfLines(out, "_diffrn_measurement_device", {A});
    else if (hasA && hasBlank(A)) out.item("_diffrn_measurement_device", 14, A, CifQuote::Always, true);
    else if (hasA) out.item("_diffrn_measurement_device", 14, A, CifQuote::Bare, true);
  }
  if (!isBlankText(e.measurementComment)) out.both("#  " + e.measurementComment);

  // Structure solution: method M and comment S.
  {
    const std::string& M = e.solutionMethod;
    const std::string& S = e.solutionComment;
    const bool hasM = !isBlankText(M), hasS = !isBlankText(S);
    if (hasM && hasS) fieldOfLines(out, "_computing_structure_solution", {M, S});
    else if (hasM) out.item("_computing_structure_solution", 11, M, CifQuote::IfBlank, true);
    else if (hasS && S.size() > 29) fieldOfLines(out, "_computing_structure_solution", {S});
    else if (hasS) out.item("_computing_structure_solution", 11, S, CifQuote::Always, true);
  }
  if (!isBlankText(e.experimentComment)) out.both("#  " + e.experimentComment);
}

}  // namespace

// ---------------------------------------------------------------- CIFOut

void CIFOut(StructureEntry& e, std::string_view FMW, std::string_view ACS, QuerySink& sink) {
  CifOut out(sink);
  out.list(" ");
  out.both("data_" + std::string(ACS) + ".cif");
  publication(out, e);
  chemistry(out, e, FMW);
  cell(out, e);
  symmetry(out, e, sink);
  atomSites(out, e);
  experiment(out, e);
  out.both(" ");
}

}  // namespace lyrd::query
