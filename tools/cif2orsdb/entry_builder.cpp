/*
 * Builds the fixed-column records of one database entry from one CIF block. buildEntry empties the
 * output and starts a Builder, whose run() first looks for atom sites and then calls one step per
 * group of records. The steps share state and depend on their order: title() leaves a locality for
 * experiment(), cell() the cell for symmetry() and atoms(), symmetry() the operations and an
 * origin shift for atoms(). Values that do not fit their columns are generally rounded, cut or
 * left out with a note. Supplement reads further records from a file and merges them into a list
 * of records.
 */
#include "entry_builder.h"

#include <gemmi/cif.hpp>
#include <gemmi/symmetry.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>

#include "cif_values.h"
#include "formula_text.h"
#include "query/search/space_group_symbol.h"
#include "shared/cif/cif_symmetry.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/element_symbols.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::cif2orsdb {

namespace cif = gemmi::cif;

namespace {

constexpr std::size_t kLastColumn = 72;       // record lines end at column 72
// Columns 14 to 72, that is 59 characters, remain after the accession in columns 1 to 8 and the
// record code in columns 9 to 13.
constexpr std::size_t kDataWidth = kLastColumn - 13;
constexpr double kEightPiSquared = 8 * 3.14159 * 3.14159;  // the query program's B = 8 pi^2 U

// ---------------------------------------------------------------------------
// Reading values (tags are given in small letters, as gemmi compares them).

std::string value(cif::Block& b, const std::string& tag) {
  cif::Column c = b.find_values(tag);
  if (!c || c.length() == 0) return {};
  const std::string& v = c[0];
  if (cif::is_null(v)) return {};
  return cif::as_string(v);
}

// The order of the tags is their rank. A tag that is there with a null value does not stop the
// search, so a later tag can still supply the text.
std::string firstValue(cif::Block& b, std::initializer_list<const char*> tags) {
  for (const char* t : tags) {
    std::string v = value(b, t);
    if (!v.empty()) return v;
  }
  return {};
}

// Unlike firstValue this takes the first tag that has rows, even if they are null. Null rows stay
// in the result as empty texts, so that an index still means the same row of the loop.
std::vector<std::string> values(cif::Block& b, std::initializer_list<const char*> tags) {
  for (const char* t : tags) {
    cif::Column c = b.find_values(t);
    if (!c || c.length() == 0) continue;
    std::vector<std::string> out;
    for (int i = 0; i < c.length(); ++i) out.push_back(cif::is_null(c[i]) ? std::string() : cif::as_string(c[i]));
    return out;
  }
  return {};
}

std::string lowerText(std::string s) {
  for (char& c : s) c = toLowerLetter(c);
  return s;
}

// ---------------------------------------------------------------------------
// Record lines.

class Line {
 public:
  // The line starts as accession and code. With an accession of eight characters that makes 13
  // columns, which is why data begins at column 14.
  Line(const std::string& accession, std::string_view code) : s_(accession) { s_ += code; }
  // Text starting at a 1-based column.
  void put(std::size_t column, std::string_view text) {
    if (text.empty()) return;
    std::size_t at = column - 1;
    if (s_.size() < at + text.size()) s_.resize(at + text.size(), ' ');
    s_.replace(at, text.size(), text);
  }
  // Text ending at column `last`.
  void right(std::size_t last, std::string_view text) { put(last + 1 - text.size(), text); }
  std::string str() const { return trimRight(s_); }

 private:
  std::string s_;
};

// Holds the state of one entry while it is built. The constructor arguments are kept as
// references, so they must outlive the object; buildEntry makes one Builder per call and drops it
// afterwards.
class Builder {
 public:
  Builder(cif::Block& b, const std::string& acc, const ImportOptions& o, const ImportTables& t, const NoteSink& n,
          std::vector<std::string>& out)
      : b_(b), acc_(acc), opt_(o), tables_(t), note_(n), out_(out) {}

  bool run();

 private:
  // Trailing blanks are removed in str(), so a line without data is stored as accession and code
  // alone.
  void add(const Line& l) { out_.push_back(l.str()); }
  // A text over a head record and its continuations; each later piece starts
  // at column 14 with the blank it was split at.
  void textRecords(std::initializer_list<const char*> codes, std::size_t firstColumn, const std::string& text,
                   const std::string& field, bool formula = false);
  // A number placed right-aligned to end at `last` within `width` columns.
  bool number(Line& l, std::size_t last, std::size_t width, CifNumber& n, const std::string& field);
  std::string clean(std::string_view s, const std::string& field);

  void journal();
  void title();
  void authors();
  void names();
  void formula();
  void cell();
  void symmetry();
  void experiment();
  void atoms();

  cif::Block& b_;
  const std::string& acc_;
  const ImportOptions& opt_;
  const ImportTables& tables_;
  const NoteSink& note_;
  std::vector<std::string>& out_;

  // Gathered on the way.
  std::string source_;                 // locality lines of the title
  std::vector<std::string> comments_;  // sample and note lines of the title
  // Set by names() when the CIF gives a mineral name; run() turns it into a substance type.
  bool mineral_ = false;
  // Amount of each element from the sum formula. It stays empty when formula() could not read one,
  // and run() then sees neither an element nor an organic substance in it.
  std::map<std::string, double> amounts_;
  // Filled by symmetry() and used by atoms() to count the images of a site. After an origin shift
  // these are the operations of the tabulated setting, so they fit only coordinates that have been
  // shifted as well.
  std::vector<gemmi::Op> ops_;  // all operations, centring included
  gemmi::Op::Tran shift_{};     // added to the coordinates, in 1/Op::DEN
  bool shifted_ = false;        // the atoms are moved to the tabulated origin
  // First letter of the space-group symbol, or P without one. It decides whether the centring is
  // left out of the written operations.
  char lattice_ = 'P';
  int nSites_ = 0;
  bool sharedSites_ = false;
  // Lengths and then angles as numbers, 0 where the CIF gives none. cell() fills it, so symmetry()
  // and atoms() have to run after that.
  std::array<double, 6> cell_{};
  // Notes of one kind gathered over the sites, given once per entry.
  std::map<std::string, std::vector<std::string>> grouped_;
  void group(const std::string& kind, const std::string& item) { grouped_[kind].push_back(item); }
  // Gives one note per kind with its items joined by commas. The map sorts the kinds, so these
  // notes come in alphabetical order and not in the order in which they arose.
  void flushGroups() {
    for (const auto& [kind, items] : grouped_) {
      std::string text;
      for (const std::string& i : items) text += (text.empty() ? "" : ", ") + i;
      note_(kind, text);
    }
    grouped_.clear();
  }
};

// The count starts at zero for each call, so the note speaks of this one text. Lengths should be
// measured on the result, since the conversion can lengthen or shorten a text.
std::string Builder::clean(std::string_view s, const std::string& field) {
  int replaced = 0;
  std::string t = asciiText(s, replaced);
  if (replaced > 0)
    note_(field, wholeNumberText(replaced) + " character(s) without an ASCII form written as '?'");
  return t;
}

// Uses as many of the codes as there are pieces and writes no record for an empty text. What
// remains after the last code is joined again and quoted in a note.
void Builder::textRecords(std::initializer_list<const char*> codes, std::size_t firstColumn, const std::string& text,
                          const std::string& field, bool formula) {
  if (text.empty()) return;
  // A text that starts at column 14 has 59 characters in its first record; the formula starts at
  // column 15 and has 58. Continuations start at column 14 regardless of firstColumn.
  std::size_t firstWidth = kLastColumn - firstColumn + 1;
  std::vector<std::string> pieces =
      formula ? splitFormula(text, firstWidth, kDataWidth) : splitText(text, firstWidth, kDataWidth);
  std::size_t k = 0;
  for (const char* code : codes) {
    if (k >= pieces.size()) break;
    Line l(acc_, code);
    l.put(k == 0 ? firstColumn : 14, pieces[k]);
    add(l);
    ++k;
  }
  if (k < pieces.size()) {
    std::string rest;
    for (std::size_t r = k; r < pieces.size(); ++r) rest += pieces[r];
    note_(field, "longer than its " + wholeNumberText(static_cast<long long>(codes.size())) +
                     " record(s) hold; left out: \"" + trim(rest) + "\"");
  }
}

// Changes n as well as the line: after rounding, n holds the shortened text and uncertainty.
// Callers therefore ask esdText for the uncertainty after this call, not before, so that both
// records show the same last place.
bool Builder::number(Line& l, std::size_t last, std::size_t width, CifNumber& n, const std::string& field) {
  if (!n.present) return false;
  // Taken before fitNumber, which overwrites both texts, so that the note can show the old and the
  // new form.
  std::string before = n.text + (n.esd.empty() ? "" : " (" + n.esd + ")");
  bool changed = false;
  if (!fitNumber(n, width, changed)) {
    note_(field, "value " + n.text + " does not fit " + wholeNumberText(static_cast<long long>(width)) +
                     " columns; left out");
    // Marking the number as absent makes callers that test `present` skip its uncertainty too,
    // which would otherwise stand without a value.
    n.present = false;
    return false;
  }
  if (changed) {
    std::string what = before + " as " + n.text + (n.esd.empty() ? "" : " (" + n.esd + ")");
    // Roundings at atoms can be numerous and go into one grouped note. The five characters of
    // "atom " are cut off, so the item reads like "Fe1 x 0.1234567 as 0.123457".
    if (startsWith(field, "atom "))
      group("values rounded to fit their columns", field.substr(5) + " " + what);
    else
      note_(field, "rounded to fit " + wholeNumberText(static_cast<long long>(width)) + " columns: " + what);
  }
  l.right(last, n.text);
  return true;
}

// An uncertainty text that fits `width`, or empty with a note.
std::string esdText(CifNumber& n, std::size_t width, const NoteSink& note, const std::string& field) {
  if (n.esdTooLarge) {
    note(field, "uncertainty of " + n.text + " is 1 or more in its last places, which the record's form 0.x "
                "cannot hold; left out");
    n.esdTooLarge = false;
    return {};
  }
  if (n.esd.size() > width) {
    note(field, "uncertainty " + n.esd + " does not fit; left out");
    return {};
  }
  return n.esd;
}

// ---------------------------------------------------------------------------

void Builder::journal() {
  // The CODEN and the cleaned name are both handed to the journal table, with year 0 when the CIF
  // gives none. A malformed CODEN is only reported afterwards; the result of the look-up is what
  // gets written.
  std::string coden = trim(firstValue(b_, {"_journal_coden_astm", "_journal_coden_cassi"}));
  std::string name = clean(firstValue(b_, {"_journal_name_full", "_journal_name_abbrev"}), "journal name");
  CifNumber year = parseCifNumber(value(b_, "_journal_year"));
  Journal j = tables_.journals.resolve(coden, name, year.present ? static_cast<int>(year.value) : 0);
  if (!coden.empty() && !isCoden(coden)) note_("journal CODEN", "\"" + coden + "\" is not a CODEN; not used");
  if (!j.coden.empty() && j.databaseCode.empty())
    note_("journal code", "CODEN " + j.coden + " has no row in Code-N.txt; the journal code is left blank");
  if (j.coden.empty() && !name.empty())
    note_("journal code", "journal \"" + name + "\" not identified; the journal code is left blank");
  std::string jname = j.name;
  // The source's own name, no abbreviation of ours, is marked " *" where it
  // fits A0111 (the query program drops the star only from A0111).
  if (j.nameFromSource && jname.size() + 2 <= kLastColumn - 30) jname += " *";
  if (!j.databaseCode.empty() || !jname.empty()) {
    std::vector<std::string> pieces = splitText(jname, kLastColumn - 30, kDataWidth);
    Line l(acc_, "A0111");
    l.put(14, j.databaseCode);
    l.put(31, pieces.empty() ? "" : pieces[0]);
    add(l);
    if (pieces.size() > 1) {
      std::string rest;
      for (std::size_t k = 1; k < pieces.size(); ++k) rest += pieces[k];
      std::vector<std::string> more = splitText(rest, kDataWidth, kDataWidth);
      Line c(acc_, "A0112");
      c.put(14, more[0]);
      add(c);
      if (more.size() > 1) note_("journal name", "longer than A0111 and A0112 hold; the rest is left out");
    }
  }

  // Year, volume, pages.
  std::string volume = clean(value(b_, "_journal_volume"), "volume");
  std::string first = clean(value(b_, "_journal_page_first"), "first page");
  std::string last = clean(value(b_, "_journal_page_last"), "last page");
  // A last page alone does not bring about the record, but it is written when one of the other
  // three is there.
  if (year.present || !volume.empty() || !first.empty()) {
    Line l(acc_, "A0120");
    if (year.present) {
      if (year.text.size() == 4) l.put(14, year.text);
      else note_("year", year.text + " is not four digits; left out");
    }
    // Volume and pages are handled as texts, so letters in them survive. They end at columns 22,
    // 42 and 52 and occupy 18-22, 33-42 and 43-52. A text too long for its field is left out
    // whole, because a cut page number would be a wrong one.
    auto field = [&](std::size_t last_, std::size_t width, const std::string& text, const char* what) {
      if (text.empty()) return;
      if (text.size() > width) {
        note_(what, "\"" + text + "\" is longer than " + wholeNumberText(static_cast<long long>(width)) +
                        " columns; left out");
        return;
      }
      l.right(last_, text);
    };
    field(22, 5, volume, "volume");
    field(42, 10, first, "first page");
    field(52, 10, last, "last page");
    add(l);
  }
}

void Builder::title() {
  std::string raw = value(b_, "_publ_section_title");
  if (raw.empty()) return;
  // Lines "Locality:", "Sample:" and "Note:" (as mineral databases add them
  // to the title) are the compound's source and general comments.
  std::string text;
  std::size_t start = 0;
  // The bound is inclusive and the last line sets start to one past the size, so a final line
  // without a line break is still handled and the loop then ends.
  while (start <= raw.size()) {
    std::size_t nl = raw.find('\n', start);
    std::string line = trim(raw.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    start = nl == std::string::npos ? raw.size() + 1 : nl + 1;
    if (line.empty()) continue;
    if (startsWith(line, "Locality:")) {
      // The nine characters of "Locality:" are removed; a later locality line replaces an earlier
      // one. experiment() writes the text as compound source when the CIF has no such item of its
      // own. Sample and note lines keep their prefix and are written by run().
      source_ = trim(line.substr(9));
    } else if (startsWith(line, "Sample:") || startsWith(line, "Note:")) {
      comments_.push_back(line);
    } else {
      text += (text.empty() ? "" : " ") + line;
    }
  }
  textRecords({"A0131", "A0132", "A0133", "A0134", "A0135"}, 14, clean(text, "title"), "title");
}

// "Clark, J R", "T. Bjorkman", "de Boer J J" -> CLARK,J.R. / BJORKMAN,T. / DE BOER,J.J.
std::string databaseName(const std::string& name) {
  // Accepts "J", "J." and runs such as "J.R.". The long form needs a point in second place and
  // otherwise capitals, points and hyphens, so an ordinary short word like "de" is not taken for
  // an initial.
  auto isInitial = [](const std::string& w) {
    return (w.size() == 1 && isLetter(w[0])) || (w.size() == 2 && isLetter(w[0]) && w[1] == '.') ||
           (w.size() >= 3 && isLetter(w[0]) && w[1] == '.' && w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ.-") ==
                                                                   std::string::npos);
  };
  auto initials = [](const std::string& given) {
    std::string out;
    std::string word;
    // Ends the current word and adds its first letter with a point. An empty word adds nothing, so
    // the point and blank in "J. R." do not produce an extra initial.
    auto flush = [&]() {
      if (word.empty()) return;
      // Hyphenated given names keep their hyphen: Jean-Pierre gives J.-P.
      std::size_t h = word.find('-');
      out += toUpperLetter(word[0]);
      out += '.';
      if (h != std::string::npos && h + 1 < word.size() && isLetter(word[h + 1])) {
        out += "-";
        out += toUpperLetter(word[h + 1]);
        out += '.';
      }
      word.clear();
    };
    for (char c : given) {
      if (c == ' ' || c == '.') flush();
      else word += c;
    }
    flush();
    return out;
  };
  std::string surname, given;
  std::size_t comma = name.find(',');
  if (comma != std::string::npos) {
    surname = trim(name.substr(0, comma));
    given = trim(name.substr(comma + 1));
  } else {
    std::vector<std::string> words;
    for (std::size_t s = 0, e; s < name.size(); s = e + 1) {
      e = name.find(' ', s);
      if (e == std::string::npos) e = name.size();
      if (e > s) words.push_back(name.substr(s, e - s));
    }
    if (words.empty()) return {};
    std::size_t lead = 0;
    while (lead < words.size() - 1 && isInitial(words[lead])) ++lead;
    std::size_t trail = words.size();
    while (trail > 1 && isInitial(words[trail - 1])) --trail;
    // Leading initials are tested first and win when there are initials at both ends. In "de Boer
    // J J" there are none in front and two behind, so the first two words form the surname.
    if (lead > 0) {  // given first: T. Bjorkman
      for (std::size_t k = 0; k < lead; ++k) given += words[k] + " ";
      for (std::size_t k = lead; k < words.size(); ++k) surname += (surname.empty() ? "" : " ") + words[k];
    } else if (trail < words.size()) {  // surname first: de Boer J J
      for (std::size_t k = 0; k < trail; ++k) surname += (surname.empty() ? "" : " ") + words[k];
      for (std::size_t k = trail; k < words.size(); ++k) given += words[k] + " ";
    } else {  // full given names: Nigel Pickett
      surname = words.back();
      for (std::size_t k = 0; k + 1 < words.size(); ++k) given += words[k] + " ";
    }
  }
  std::string out;
  for (char c : surname) out += toUpperLetter(c);
  // Without a given name there is no comma either. authors() relies on the comma to find where the
  // initials begin.
  std::string ini = initials(given);
  if (!ini.empty()) out += "," + ini;
  return out;
}

void Builder::authors() {
  std::vector<std::string> names = values(b_, {"_publ_author_name"});
  std::vector<std::string> addresses;
  if (!names.empty()) {
    // The address column is optional. The names and addresses come from rows of the same loop, and
    // a missing address is stored as an empty text, so index i means the same author in both
    // lists.
    cif::Table t = b_.find("_publ_author_", {"name", "?address"});
    if (t.ok() && t.has_column(1))
      for (int i = 0; i < static_cast<int>(t.length()); ++i)
        addresses.push_back(t[i].has2(1) ? cif::as_string(t[i][1]) : std::string());
  }
  // The first author in A0151, the second in A0152, the third to sixth in
  // A0153 (the query program keeps six).
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The rest is collected in one note at the seventh author, and the loop ends there.
    if (i >= 6) {
      std::string rest;
      for (std::size_t k = 6; k < names.size(); ++k) rest += (rest.empty() ? "" : "; ") + names[k];
      note_("authors", "only six authors are kept; left out: " + clean(rest, "authors"));
      break;
    }
    const char* code = i == 0 ? "A0151" : i == 1 ? "A0152" : "A0153";
    // The first two authors have 19 columns and the later ones 18.
    std::size_t width = i >= 2 ? 18 : 19;
    std::string name = databaseName(clean(names[i], "author"));
    if (name.size() > width) {
      // The first initial alone, then the surname cut.
      std::size_t comma = name.find(',');
      // Three characters from the comma on keep the comma, one letter and its point: "CLARK,J.R."
      // becomes "CLARK,J.". If that is still too long, the text is cut at the width without regard
      // to where the surname ends.
      std::string shorter = comma != std::string::npos && comma + 2 < name.size() ? name.substr(0, comma + 3) : name;
      if (shorter.size() > width) {
        note_("author", "\"" + name + "\" is longer than " + wholeNumberText(static_cast<long long>(width)) +
                            " columns; cut to \"" + shorter.substr(0, width) + "\"");
        shorter.resize(width);
      } else {
        note_("author", "\"" + name + "\" written as \"" + shorter + "\" to fit " +
                            wholeNumberText(static_cast<long long>(width)) + " columns");
      }
      name = shorter;
    }
    Line l(acc_, code);
    l.put(14, name);
    if (i < addresses.size() && !addresses[i].empty()) {
      std::string address = clean(addresses[i], "affiliation");
      // The address starts at column 33 and has 40 columns. It gets no continuation record, so the
      // text after the first piece is dropped and the note quotes what was kept.
      std::vector<std::string> pieces = splitText(address, kLastColumn - 32, kLastColumn - 32);
      l.put(33, pieces[0]);
      if (pieces.size() > 1) note_("affiliation", "cut to its first " + wholeNumberText(40) + " columns: \"" +
                                                      pieces[0] + "\"");
    }
    add(l);
  }
}

void Builder::names() {
  std::string systematic = clean(value(b_, "_chemical_name_systematic"), "compound name");
  std::string mineral = clean(value(b_, "_chemical_name_mineral"), "mineral name");
  // A mineral name takes the place of the common name; the common one is then not looked at. The
  // systematic name is written on its own in any case.
  std::string common = mineral.empty() ? clean(firstValue(b_, {"_chemical_name_common", "_chemical_name"}), "common name")
                                       : mineral;
  mineral_ = !mineral.empty();
  textRecords({"B0111", "B0112", "B0113"}, 14, systematic, "compound name");
  textRecords({"B0211", "B0212", "B0213", "B0214"}, 14, common, "common name");
}

void Builder::formula() {
  std::string sum = value(b_, "_chemical_formula_sum");
  if (sum.empty()) {
    note_("formula", "the CIF gives no sum formula; C0111 left out");
    return;
  }
  FormulaText f = sumFormula(sum);
  if (!f.ok) {
    note_("formula", "sum formula \"" + sum + "\" not read (" + (f.problems.empty() ? "" : f.problems[0]) +
                         "); C0111 left out");
    return;
  }
  // Kept from the sum formula even if the text written below comes from the moiety formula, as
  // run() derives the substance types from these amounts.
  amounts_ = f.amounts;
  // A moiety formula that adds up to the sum formula shows the parts.
  std::string moiety = value(b_, "_chemical_formula_moiety");
  if (!moiety.empty()) {
    FormulaText m = moietyFormula(moiety);
    // The moiety text is used only when it has the same elements with amounts equal within 1e-6
    // and contains a comma, that is, shows more than one part. Equal map sizes and a look-up of
    // each element together prove the same set of elements.
    bool same = m.ok && m.amounts.size() == f.amounts.size();
    for (const auto& [el, a] : f.amounts)
      if (same && (!m.amounts.count(el) || std::fabs(m.amounts[el] - a) > 1e-6)) same = false;
    if (same && m.text != f.text && contains(m.text, ',')) f.text = m.text;
  }
  textRecords({"C0111", "C0112", "C0113"}, 15, f.text, "formula", true);
  std::string analytical = value(b_, "_chemical_formula_analytical");
  std::string structural = value(b_, "_chemical_formula_structural");
  // One record holds this comment, so the analytical formula is preferred and the structural one
  // serves in its absence.
  std::string comment = !analytical.empty() ? "analytical " + analytical
                        : !structural.empty() ? "structural formula " + structural
                                              : "";
  textRecords({"C0130"}, 14, clean(comment, "composition comment"), "composition comment");
}

void Builder::cell() {
  static const char* tags[6] = {"_cell_length_a", "_cell_length_b", "_cell_length_c",
                                "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  static const char* fields[6] = {"cell a", "cell b", "cell c", "alpha", "beta", "gamma"};
  std::array<CifNumber, 6> v;
  for (std::size_t i = 0; i < 6; ++i) {
    v[i] = parseCifNumber(value(b_, tags[i]));
    // Stored before number() can round or refuse the text, so later computations use the value as
    // the CIF gives it.
    cell_[i] = v[i].value;
  }
  std::string comment;
  std::string t = value(b_, "_cell_measurement_temperature");
  if (!t.empty()) comment = "at " + parseCifNumber(t).text + " K";
  std::string pressure = value(b_, "_cell_measurement_pressure");
  if (!pressure.empty()) comment += (comment.empty() ? "" : ", ") + parseCifNumber(pressure).text + " kPa";
  // The comment is spread over columns 54-72 of the four cell records, 19 characters in each:
  // piece 0 in D0110, 1 in D0120, 2 in D0130 and 3 in D0140. An empty comment still gives one
  // empty piece, so more than one piece means that there is text to continue.
  std::vector<std::string> cpieces = splitText(comment, 19, 19);
  if (cpieces.size() > 4) note_("cell comment", "longer than 4 x 19 columns; cut");

  // D0110: a, b, c, Z; D0120 their uncertainties; D0130 angles; D0140 theirs.
  std::array<std::string, 6> esd;
  Line d1(acc_, "D0110");
  for (int i = 0; i < 3; ++i) {
    auto k = static_cast<std::size_t>(i);
    // The three lengths end at columns 23, 33 and 43 and have ten columns each, so they touch. Z
    // follows directly in 44-49.
    number(d1, 23 + 10 * k, 10, v[k], fields[i]);
    if (v[k].present) esd[k] = esdText(v[k], 10, note_, fields[i]);
  }
  CifNumber z = parseCifNumber(value(b_, "_cell_formula_units_z"));
  number(d1, 49, 6, z, "Z");  // the checker reads Z from columns 44-49
  if (!cpieces.empty() && !comment.empty()) d1.put(54, cpieces[0]);
  add(d1);
  Line d3(acc_, "D0130");
  for (int i = 3; i < 6; ++i) {
    auto k = static_cast<std::size_t>(i);
    // The angles end at the same columns as the lengths but have nine characters, which leaves a
    // blank between neighbours.
    number(d3, 23 + 10 * (k - 3), 9, v[k], fields[i]);
    if (v[k].present) esd[k] = esdText(v[k], 9, note_, fields[i]);
  }
  if (cpieces.size() > 2) d3.put(54, cpieces[2]);
  bool esdA = !esd[0].empty() || !esd[1].empty() || !esd[2].empty();
  bool esdB = !esd[3].empty() || !esd[4].empty() || !esd[5].empty();
  // D0120 and D0140 are written only for an uncertainty or a piece of the comment. The D0130 line
  // is already filled at this point but is added after D0120, so that the records stay in the
  // order of their codes.
  if (esdA || cpieces.size() > 1) {
    Line d2(acc_, "D0120");
    for (std::size_t k = 0; k < 3; ++k) d2.right(23 + 10 * k, esd[k]);
    if (cpieces.size() > 1) d2.put(54, cpieces[1]);
    add(d2);
  }
  add(d3);
  if (esdB || cpieces.size() > 3) {
    Line d4(acc_, "D0140");
    for (std::size_t k = 3; k < 6; ++k) d4.right(23 + 10 * (k - 3), esd[k]);
    if (cpieces.size() > 3) d4.put(54, cpieces[3]);
    add(d4);
  }

  CifNumber dm = parseCifNumber(value(b_, "_exptl_crystal_density_meas"));
  CifNumber dc = parseCifNumber(value(b_, "_exptl_crystal_density_diffrn"));
  if (dm.present || dc.present) {
    Line l(acc_, "D0150");
    // The measured density takes columns 14-23 and the calculated one 62-72, so either can be
    // absent without moving the other.
    if (dm.present) number(l, 23, 10, dm, "measured density");
    if (dc.present) number(l, 72, 11, dc, "calculated density");
    if (!dm.esd.empty() || !dc.esd.empty()) note_("density", "uncertainties of the densities are not carried");
    add(l);
  }
  CifNumber vol = parseCifNumber(value(b_, "_cell_volume"));
  if (vol.present) {
    Line l(acc_, "D0210");
    number(l, 33, 20, vol, "volume");
    if (!vol.esd.empty()) note_("volume", "the uncertainty of the volume is not carried");
    add(l);
  }
}

// ---------------------------------------------------------------------------
// Symmetry.

// "1/2-x,y,1/4+z": translation first, single-digit fractions.
std::optional<std::string> positionText(const gemmi::Op& op) {
  std::string out;
  for (int r = 0; r < 3; ++r) {
    auto ru = static_cast<std::size_t>(r);
    std::string part;
    // The double remainder brings negative translations into the range from 0 to DEN - 1. With DEN
    // at 24, -6 becomes 18, and the common divisor 6 turns 18/24 into "3/4".
    int t = ((op.tran[ru] % gemmi::Op::DEN) + gemmi::Op::DEN) % gemmi::Op::DEN;
    if (t != 0) {
      int g = std::gcd(t, gemmi::Op::DEN);
      int num = t / g, den = gemmi::Op::DEN / g;
      // Numerator and denominator must each be one digit: 5/12 already ends the function without a
      // result, and symmetry() then leaves out the whole list of operations.
      if (num > 9 || den > 9) return std::nullopt;
      part = wholeNumberText(num) + "/" + wholeNumberText(den);
    }
    for (int c = 0; c < 3; ++c) {
      int k = op.rot[ru][static_cast<std::size_t>(c)];
      // Rotation entries are stored multiplied by DEN, and only -1, 0 and 1 can be written as a
      // bare letter with a sign.
      if (k % gemmi::Op::DEN != 0 || std::abs(k / gemmi::Op::DEN) > 1) return std::nullopt;
      k /= gemmi::Op::DEN;
      const char var = "xyz"[c];
      // The plus is written only behind something else, so the results are "x", "1/2+x" or "x-y";
      // a minus is needed in either place.
      if (k == 1) part += (part.empty() ? "" : "+") + std::string(1, var);
      else if (k == -1) part += std::string("-") + var;
    }
    out += (r ? "," : "") + part;
  }
  return out;
}

// Short symbols that databaseSymbol may write. The comparison is by exact text after the "1" axes
// are removed, and a symbol that is not in this list is written in its compact form.
const char* const kShortMonoclinic[] = {
    "P2",    "P21",   "C2",    "A2",    "B2",    "Pm",    "Pc",    "Pa",    "Pb",    "Pn",    "Cm",
    "Am",    "Bm",    "Cc",    "Cn",    "Aa",    "An",    "Bb",    "Bn",    "Ic",    "Ia",    "Ib",
    "In",    "P2/m",  "P21/m", "C2/m",  "A2/m",  "P2/c",  "P2/a",  "P2/b",  "P21/c", "P21/a", "P21/b",
    "P21/n", "C2/c",  "C2/n",  "A2/a",  "A2/n",  "B2/b",  "B2/n",  "I2/a",  "I2/b",  "I2/c"};

// Looks for the exact symbol without an origin or axes extension. The pointer leads into gemmi's
// own table, so that databaseSymbol can compare addresses to tell whether two settings are the
// same.
const gemmi::SpaceGroup* tableEntry(const std::string& hm) {
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main)
    if (hm == sg.hm && sg.ext == '\0') return &sg;
  return nullptr;
}

// The symbol the database writes for a gemmi setting: the compact form, or
// for monoclinic settings the short symbol when that names the same setting
// (a short symbol means unique axis b when there is one, else c, else a).
std::string databaseSymbol(const gemmi::SpaceGroup& sg) {
  std::string compact = sg.hm;
  SBSpg(compact, "");
  if (sg.number < 3 || sg.number > 15) return compact;
  // The short symbol: the full one without its "1" axes.
  std::string hm = sg.hm;
  std::string lattice = hm.substr(0, 1), rest;
  // Starts behind the lattice letter and its blank. "P 1 21/c 1" has the words "1", "21/c" and
  // "1", which leaves "21/c" and thus the short symbol "P21/c".
  for (std::size_t s = 2, e; s < hm.size(); s = e + 1) {
    e = hm.find(' ', s);
    if (e == std::string::npos) e = hm.size();
    std::string word = hm.substr(s, e - s);
    if (word != "1") rest += word;
  }
  std::string shortSymbol = lattice + rest;
  bool listed = false;
  for (const char* s : kShortMonoclinic)
    if (shortSymbol == s) listed = true;
  if (!listed) return compact;
  // The order of the forms is the rule for what a short symbol means: unique axis b, then c, then
  // a. The first form found in the table decides, and if it is another setting than sg, the short
  // symbol would mislead and the compact one is returned.
  for (const std::string& form :
       {lattice + " 1 " + rest + " 1", lattice + " 1 1 " + rest, lattice + " " + rest + " 1 1"}) {
    const gemmi::SpaceGroup* named = tableEntry(form);
    if (named) return named == &sg ? shortSymbol : compact;
  }
  return compact;
}

// The setting key of SPGR.txt for a gemmi setting: its symbol and the
// origin-choice or axes letter.
std::string spgrKey(const gemmi::SpaceGroup& sg) {
  // The same letters are assigned again in symmetry() for column 39 of E0110. The two assignments
  // have to agree, or the block looked up would differ from the setting written.
  char key = sg.ext == '1' ? 'N' : sg.ext == '2' ? 'C' : sg.ext == 'H' ? 'H' : sg.ext == 'R' ? 'R' : ' ';
  std::string k = databaseSymbol(sg);
  SBSpg(k, key == ' ' ? std::string() : std::string(1, key));
  return k;
}

// The translation d, in units of 1/Op::DEN, that makes `given` the group
// `standard`: atoms moved from x to x + d see every operation (R, t) of
// `given` as (R, t + (I - R) d), and each of those must be an operation of
// `standard` modulo lattice translations. Of several such d (the group's own
// translations of the origin) the one with the smallest components is taken.
std::optional<gemmi::Op::Tran> originShift(const gemmi::GroupOps& given, const gemmi::GroupOps& standard) {
  constexpr int den = gemmi::Op::DEN;
  // The search only checks that each moved operation belongs to the standard group. Equal orders
  // are needed to conclude from this that the two groups are the same.
  if (given.order() != standard.order()) return std::nullopt;
  std::set<std::pair<gemmi::Op::Rot, gemmi::Op::Tran>> wanted;
  for (gemmi::Op op : standard) {
    // Translations are brought into one cell here and again after the move, as the set compares
    // them exactly and would take 1 and 0 for different translations.
    op.wrap();
    wanted.insert({op.rot, op.tran});
  }
  std::vector<gemmi::Op> ops;
  for (const gemmi::Op& op : given) {
    // The product with the shift divides the rotation entries by DEN as whole numbers, so
    // fractional entries are refused beforehand.
    for (const auto& row : op.rot)
      for (int r : row)
        if (r % den != 0) return std::nullopt;
    ops.push_back(op);
  }
  // Components in the order 0, 1, -1, 2, -2, ..., 12 (all of them mod 1).
  std::vector<int> steps = {0};
  for (int k = 1; k < den / 2; ++k) {
    steps.push_back(k);
    steps.push_back(-k);
  }
  // Half a cell is added once, since +12 and -12 are the same translation modulo 24. That makes 24
  // values per axis and 13824 triples at most.
  steps.push_back(den / 2);
  std::optional<gemmi::Op::Tran> best;
  int bestSize = 0;
  for (int dx : steps)
    for (int dy : steps)
      for (int dz : steps) {
        int size = std::abs(dx) + std::abs(dy) + std::abs(dz);
        // Only a smaller sum of components can replace the best shift. Among equals the first one
        // tried stays, so a positive step is preferred to its negative where only that sign
        // differs.
        if (best && size >= bestSize) continue;
        const gemmi::Op::Tran d = {dx, dy, dz};
        bool all = true;
        for (const gemmi::Op& op : ops) {
          gemmi::Op moved = op;
          for (std::size_t i = 0; i < 3; ++i) {
            int rd = 0;
            for (std::size_t j = 0; j < 3; ++j) rd += op.rot[i][j] / den * d[j];
            // This is t + (I - R) d. For an inversion R is -1, so the translation grows by 2d: a
            // translation of 12 needs d = 6, as 12 + 12 = 24 is a whole cell, which means a shift
            // of 1/4.
            moved.tran[i] += d[i] - rd;
          }
          moved.wrap();
          if (!wanted.count({moved.rot, moved.tran})) {
            all = false;
            break;
          }
        }
        if (all) {
          best = d;
          bestSize = size;
        }
      }
  return best;
}

// "0", "1/6", "-1/3": a shift component in units of 1/Op::DEN.
std::string fractionText(int k) {
  if (k == 0) return "0";
  // The sign stays with the numerator because the divisor is taken from the absolute value: -8 has
  // the divisor 8 and gives "-1/3".
  int g = std::gcd(std::abs(k), gemmi::Op::DEN);
  return wholeNumberText(k / g) + "/" + wholeNumberText(gemmi::Op::DEN / g);
}

void Builder::symmetry() {
  CifSymmetryItems items = cifSymmetryItems(b_);
  // These angles come from cell(), which must have run already; otherwise they would still be
  // zero.
  items.alpha = cell_[3];
  items.gamma = cell_[5];
  const std::string& hm = items.hm;
  const std::string& hall = items.hall;
  // This local hides the member function of the same name, so the fields of E0110 are placed with
  // the line's own functions.
  CifNumber number = parseCifNumber(items.number);
  CifSymmetry understood = understandCifSymmetry(items, [this](const std::string& text) { note_("symmetry", text); });
  const gemmi::SpaceGroup* sg = understood.sg;
  const gemmi::SpaceGroup* byName = understood.byName;
  gemmi::GroupOps gops = understood.ops;
  const bool fromOps = understood.fromOps;

  // Operations of a tabulated setting with its origin elsewhere: the atoms
  // are moved to the tabulated origin, so that the positions SPGR.txt lists
  // for the setting are the structure's own.
  if (!sg && fromOps) {
    // The group named in the CIF is tried first, so it wins if its operations can be matched by a
    // shift; the rest of the table follows in its own order.
    std::vector<const gemmi::SpaceGroup*> candidates;
    if (byName) candidates.push_back(byName);
    for (const gemmi::SpaceGroup& t : gemmi::spacegroup_tables::main)
      if (&t != byName) candidates.push_back(&t);
    for (const gemmi::SpaceGroup* c : candidates) {
      gemmi::GroupOps standard = c->operations();
      // Rotations and centring do not depend on the origin, so this cheap test removes most
      // settings before the costly search for a shift. The next test keeps only settings that have
      // a block in SPGR.txt, since moving the atoms serves to match its positions.
      if (!standard.has_same_rotations(gops) || !standard.has_same_centring(gops)) continue;
      if (!tables_.spgr.find(spgrKey(*c), LookupRule::Query)) continue;
      std::optional<gemmi::Op::Tran> d = originShift(gops, standard);
      if (!d) continue;
      sg = c;
      // From here on the standard operations replace the CIF's own. They and the shift belong
      // together: atoms() adds shift_ to the coordinates before it applies the operations.
      gops = standard;
      shift_ = *d;
      shifted_ = true;
      note_("symmetry", "the operations are those of " + sg->xhm() + " with another origin; the atoms are moved by (" +
                            fractionText((*d)[0]) + "," + fractionText((*d)[1]) + "," + fractionText((*d)[2]) +
                            ") to its tabulated origin and the operations are not written as E0121-E0123");
      break;
    }
  }

  std::string symbol;
  char key = ' ';
  int num = number.present ? static_cast<int>(number.value) : 0;
  bool cards = opt_.cards;
  if (sg) {
    symbol = databaseSymbol(*sg);
    if (sg->ext == '1') key = 'N';
    else if (sg->ext == '2') key = 'C';
    else if (sg->ext == 'H') key = 'H';
    else if (sg->ext == 'R') key = 'R';
    // The number of the setting that was identified is written; a different number in the CIF is
    // only reported.
    if (num != 0 && num != sg->number)
      note_("space-group number", wholeNumberText(num) + " given, " + wholeNumberText(sg->number) + " written");
    num = sg->number;
    std::string k = symbol;
    SBSpg(k, std::string(1, key));
    if (!tables_.spgr.find(k, LookupRule::Query)) {
      note_("symmetry", "SPGR.txt has no block " + k + "; the operations are written as E0121-E0123");
      // Without a block there the operations have to be in the entry itself, so they are written
      // even if the option does not ask for them.
      cards = true;
    }
  } else {
    symbol = hm;
    SBSpg(symbol, "");
    // The operations of the named group with another origin: its number.
    if (byName && fromOps && byName->operations().has_same_rotations(gops) &&
        byName->operations().has_same_centring(gops)) {
      if (num == 0) num = byName->number;
      symbol = databaseSymbol(*byName);
    }
    if (fromOps)
      note_("symmetry", "the operations match no tabulated setting (another origin or axes); they are written as "
                        "E0121-E0123, which the checker uses, with the symbol \"" + symbol +
                            "\"; the query program takes the positions of that symbol from SPGR.txt");
    else
      note_("symmetry", "space group \"" + hm + "\" not identified and no operations given");
    // In this branch the option has no say: operations from the CIF are written because no
    // tabulated setting stands for them, and without any there is nothing to write.
    cards = fromOps;
  }
  lattice_ = symbol.empty() ? 'P' : symbol[0];
  // Iterating over the group gives each symmetry operation combined with each centring vector,
  // while gops.sym_ops holds the operations without centring.
  for (const gemmi::Op& op : gops) ops_.push_back(op);

  Line l(acc_, "E0110");
  // The number ends at column 23 and the symbol begins at 24 with room for ten characters. A
  // longer symbol is left out instead of cut, as a shortened one could name another group.
  if (num > 0) l.right(23, wholeNumberText(num));
  if (symbol.size() > 10) {
    note_("space-group symbol", "\"" + symbol + "\" is longer than 10 columns; left out");
  } else {
    l.put(24, symbol);
  }
  if (key != ' ') l.put(39, std::string(1, key));
  add(l);

  if (cards && !gops.sym_ops.empty()) {
    // Centred lattices C, I, F: the checker adds the centring itself.
    std::vector<gemmi::Op> list;
    bool centred = lattice_ == 'C' || lattice_ == 'I' || lattice_ == 'F';
    // For lattices other than these three the centring is written out, so that the list describes
    // the complete group.
    if (centred) list = gops.sym_ops;
    else
      for (const gemmi::Op& op : gops) list.push_back(op);
    std::string text;
    bool ok = true;
    for (const gemmi::Op& op : list) {
      std::optional<std::string> p = positionText(op);
      if (!p) {
        ok = false;
        break;
      }
      text += (text.empty() ? "" : ",") + ("(" + *p + ")");
    }
    // The list is written whole or not at all, since a partial one would describe a different
    // group. Three records of 59 columns give an upper limit of 177 characters.
    if (!ok) {
      note_("symmetry", "an operation has a translation of more than one digit; E0121-E0123 left out");
    } else if (text.size() > 3 * kDataWidth) {
      note_("symmetry", "the " + wholeNumberText(static_cast<long long>(list.size())) +
                            " operations do not fit E0121-E0123; left out");
    } else {
      textRecords({"E0121", "E0122", "E0123"}, 14, text, "symmetry operations", true);
    }
  }

  std::string comment;
  // Keeps the symbols as the CIF writes them, because E0110 may show the form of the database or a
  // setting derived from the operations.
  if (!hm.empty()) comment = "H-M " + hm;
  if (!hall.empty()) comment += (comment.empty() ? "" : ", ") + std::string("Hall ") + hall;
  if (!comment.empty()) textRecords({"E0130"}, 14, clean(comment, "symmetry comment"), "symmetry comment");
}

// ---------------------------------------------------------------------------
// Experiment.

// "MoK\a", "Ag K-L~2,3~", "Cu Ka": an element's K line, that is X-rays.
bool isCharacteristicLine(const std::string& r) {
  std::size_t i = 0;
  if (i < r.size() && isUpperLetter(r[i])) ++i;
  else return false;
  if (i < r.size() && isLowerLetter(r[i])) ++i;
  if (i < r.size() && r[i] == ' ') ++i;
  return i < r.size() && (r[i] == 'K' || r[i] == 'L');
}

// The text is put into small letters but the words are not, so the words in a table must be given
// in small letters. The first entry that matches wins, and 0 means that no code is to be written.
int codeFor(const std::string& text, std::initializer_list<std::pair<const char*, int>> table) {
  std::string low = lowerText(text);
  for (const auto& [word, code] : table)
    if (contains(low, word)) return code;
  return 0;
}

void Builder::experiment() {
  // F0110: how the cell was measured.
  std::string reflns = value(b_, "_cell_measurement_reflns_used");
  std::string tmin = value(b_, "_cell_measurement_theta_min"), tmax = value(b_, "_cell_measurement_theta_max");
  std::string cellHow;
  if (!reflns.empty()) cellHow = "cell from " + reflns + " reflections";
  if (!tmin.empty() && !tmax.empty()) cellHow += (cellHow.empty() ? "" : ", ") + ("theta " + tmin + "-" + tmax + " deg");
  textRecords({"F0110"}, 14, cellHow, "cell comment");

  // F0120: sample, method, radiation, wavelength, temperature.
  bool powder = false, single = false;
  // One tag of the powder dictionary is enough, whether it stands alone or in a loop. The word
  // "powder" in the title counts as well.
  for (const cif::Item& item : b_.items) {
    if (item.type == cif::ItemType::Pair && startsWith(lowerText(item.pair[0]), "_pd_")) powder = true;
    if (item.type == cif::ItemType::Loop)
      for (const std::string& t : item.loop.tags)
        if (startsWith(lowerText(t), "_pd_")) powder = true;
  }
  std::string titleLow = lowerText(value(b_, "_publ_section_title"));
  if (contains(titleLow, "powder")) powder = true;
  if (!value(b_, "_exptl_crystal_size_max").empty() || !value(b_, "_diffrn_reflns_number").empty() ||
      !value(b_, "_exptl_crystal_description").empty())
    single = !powder;
  // single is set only if nothing pointed to powder, so at most one of the two flags is true. The
  // radiation type is preferred to the probe for the text that the codes below are taken from.
  std::string radiation = firstValue(b_, {"_diffrn_radiation_type", "_diffrn_radiation_probe"});
  std::string probe = lowerText(value(b_, "_diffrn_radiation_probe") + " " + radiation);
  int method = 0;
  // Neutrons are tested first, and the title can show them too. With "time-of-flight" in the title
  // the code is 4 instead of 2. The test for an element's line comes last, because it reads only
  // the form of the text.
  if (contains(probe, "neutron") || contains(titleLow, "neutron")) method = contains(titleLow, "time-of-flight") ? 4 : 2;
  else if (contains(probe, "electron")) method = 5;
  else if (contains(probe, "x-ray") || contains(probe, "synchrotron") || isCharacteristicLine(radiation))
    method = 1;
  char rad = ' ';
  std::string radLow = lowerText(radiation);
  if (startsWith(radLow, "mo")) rad = '1';
  else if (startsWith(radLow, "ag")) rad = '2';
  else if (startsWith(radLow, "cu")) rad = '3';
  else if (startsWith(radLow, "fe")) rad = '4';
  else if (!radiation.empty()) rad = '5';
  CifNumber wave = parseCifNumber(value(b_, "_diffrn_radiation_wavelength"));
  CifNumber temp = parseCifNumber(firstValue(b_, {"_diffrn_ambient_temperature", "_cell_measurement_temperature"}));
  if (powder || single || method || rad != ' ' || wave.present || temp.present) {
    Line l(acc_, "F0120");
    if (powder || single) l.put(14, powder ? "2" : "1");
    if (method) l.put(15, wholeNumberText(method));
    l.put(23, std::string(1, rad));
    if (wave.present) {
      // The uncertainties of wavelength and temperature are not written. They are cleared before
      // number(), so a note on rounding names the value alone.
      wave.esd.clear();
      number(l, 33, 10, wave, "wavelength");
    }
    if (temp.present) {
      temp.esd.clear();
      number(l, 43, 10, temp, "temperature");
    }
    add(l);
  }

  // F0130: R factors.
  CifNumber r1 = parseCifNumber(firstValue(b_, {"_refine_ls_r_factor_gt", "_refine_ls_r_factor_obs"}));
  const char* r1Label = "R1";
  if (!r1.present) {
    r1 = parseCifNumber(value(b_, "_refine_ls_r_factor_all"));
    r1Label = "R2";
  }
  CifNumber wr = parseCifNumber(firstValue(b_, {"_refine_ls_wr_factor_ref", "_refine_ls_wr_factor_gt",
                                                "_refine_ls_wr_factor_obs"}));
  const char* wrLabel = "RW1";
  if (!wr.present) {
    wr = parseCifNumber(value(b_, "_refine_ls_wr_factor_all"));
    wrLabel = "RW2";
  }
  if (r1.present || wr.present) {
    Line l(acc_, "F0130");
    if (r1.present) {
      // The label takes columns 14-15 and the value 17-23. The weighted pair uses 24-26 and 27-33,
      // so its value may directly follow the label.
      l.put(14, r1Label);
      number(l, 23, 7, r1, "R factor");
    }
    if (wr.present) {
      l.put(24, wrLabel);
      number(l, 33, 7, wr, "wR factor");
    }
    add(l);
  }

  // F0151, F0152: source of the compound.
  std::string source = clean(firstValue(b_, {"_chemical_compound_source"}), "compound source");
  // The locality was put aside by title(), which therefore has to run earlier.
  if (source.empty()) source = clean(source_, "compound source");
  textRecords({"F0151", "F0152"}, 14, source, "compound source");

  // F0210: diffractometer and apparatus.
  std::string device = clean(firstValue(b_, {"_diffrn_measurement_device_type", "_diffrn_measurement_device"}),
                             "apparatus");
  if (!device.empty()) {
    int code = codeFor(device, {{"nonius", 1}, {"general electric", 2}, {"hilger", 3}, {"picker", 4},
                                {"syntex", 5}, {"nicolet", 5}, {"philips", 6}, {"rigaku", 7}, {"huber", 8}});
    Line l(acc_, "F0210");
    if (code) l.put(14, wholeNumberText(code));
    std::vector<std::string> pieces = splitText(device, 56, 56);
    l.put(16, pieces[0]);
    if (pieces.size() > 1) note_("apparatus", "cut to 56 columns: \"" + pieces[0] + "\"");
    add(l);
  }

  // F0220: the measurement.
  std::string how = clean(value(b_, "_diffrn_measurement_method"), "measurement comment");
  std::string nref = value(b_, "_diffrn_reflns_number");
  if (!nref.empty()) how += (how.empty() ? "" : ", ") + nref + " reflections";
  std::string thetaMax = value(b_, "_diffrn_reflns_theta_max");
  if (!thetaMax.empty()) how += (how.empty() ? "" : ", ") + ("theta max " + thetaMax + " deg");
  if (!how.empty()) {
    Line l(acc_, "F0220");
    std::vector<std::string> pieces = splitText(how, kDataWidth, kDataWidth);
    l.put(14, pieces[0]);
    if (pieces.size() > 1) note_("measurement comment", "cut to " + wholeNumberText(kDataWidth) + " columns");
    add(l);
  }

  // F0240: how the structure was solved.
  std::string primary = value(b_, "_atom_sites_solution_primary");
  std::string program = clean(value(b_, "_computing_structure_solution"), "solution comment");
  // Counts only for powder data, with the word in the title or a profile R factor as evidence. It
  // gives code 4 only if the stated solution method yielded no code.
  bool rietveld = powder && (contains(titleLow, "rietveld") || !value(b_, "_pd_proc_ls_prof_r_factor").empty());
  int solution = codeFor(primary, {{"direct", 1}, {"heavy", 2}, {"patterson", 3}, {"vecmap", 3}});
  if (!solution && rietveld) solution = 4;
  if (solution || !program.empty()) {
    Line l(acc_, "F0240");
    if (solution) l.put(14, wholeNumberText(solution));
    std::vector<std::string> pieces = splitText(program, 56, 56);
    if (!program.empty()) l.put(16, pieces[0]);
    if (pieces.size() > 1) note_("solution comment", "cut to 56 columns");
    add(l);
  }

  // F0250: size of the specimen.
  CifNumber sizes[3] = {parseCifNumber(value(b_, "_exptl_crystal_size_max")),
                        parseCifNumber(value(b_, "_exptl_crystal_size_mid")),
                        parseCifNumber(value(b_, "_exptl_crystal_size_min"))};
  std::string size;
  // Sizes that are missing or no numbers are skipped, so the text may read "0.3 x 0.1 mm". The
  // unit is added only if at least one size was found.
  for (const CifNumber& s : sizes)
    if (s.present) size += (size.empty() ? "" : " x ") + s.text;
  if (!size.empty()) size += " mm";
  std::string shape = clean(value(b_, "_exptl_crystal_description"), "specimen");
  std::string colour = clean(value(b_, "_exptl_crystal_colour"), "specimen");
  for (const std::string& w : {shape, colour})
    if (!w.empty()) size += (size.empty() ? "" : ", ") + w;
  textRecords({"F0250"}, 14, size, "specimen size");

  // F0260: further conditions of the experiment.
  std::string exp;
  std::string pressure = value(b_, "_diffrn_ambient_pressure");
  if (!pressure.empty()) exp = "pressure " + parseCifNumber(pressure).text + " kPa";
  std::string mono = clean(value(b_, "_diffrn_radiation_monochromator"), "experiment comment");
  if (!mono.empty()) exp += (exp.empty() ? "" : ", ") + ("monochromator " + mono);
  std::string absorption = clean(value(b_, "_exptl_absorpt_correction_type"), "experiment comment");
  // A correction type of "none" is not mentioned; any other value is written as it stands.
  if (!absorption.empty() && absorption != "none") exp += (exp.empty() ? "" : ", ") + ("absorption " + absorption);
  textRecords({"F0260"}, 14, exp, "experiment comment");
}

// ---------------------------------------------------------------------------
// Atoms.

struct Site {
  std::string label, element, number;
  CifNumber x, y, z, occ, thermal;
  int thermalType = 0;  // 1 Uiso, 2 Ueq, 3 Biso, 4 Beq
  std::string multiplicity, wyckoff;
  bool shared = false;
  int anisoType = 0;  // 1 Uij, 2 Bij, 3 beta
  std::array<CifNumber, 6> aniso;
};

// The element symbol at the start of a text ("Fe2+", "CL1", "O"), or "".
std::string elementAtStart(const std::string& s) {
  if (s.empty() || !isLetter(s[0])) return {};
  std::string one(1, toUpperLetter(s[0]));
  if (s.size() > 1 && isLetter(s[1])) {
    std::string two = one + toLowerLetter(s[1]);
    // A second letter that is small, or a capital after a capital (CL1).
    if (elementNumber(two) > 0 && (isLowerLetter(s[1]) || isUpperLetter(s[0]))) return two;
  }
  return elementNumber(one) > 0 ? one : std::string();
}

double reciprocalLength(const std::array<double, 6>& c, int axis) {
  const double d = 3.14159265358979 / 180.0;
  double ca = std::cos(c[3] * d), cb = std::cos(c[4] * d), cg = std::cos(c[5] * d);
  // The cell volume from lengths and angles in degrees. It is the divisor below, so lengths and
  // angles must describe a real cell. For a cube of edge 10 it is 1000, and each reciprocal length
  // is 100 / 1000 = 0.1.
  double v = c[0] * c[1] * c[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
  double s[3] = {std::sin(c[3] * d), std::sin(c[4] * d), std::sin(c[5] * d)};
  double len[3] = {c[1] * c[2] * s[0] / v, c[0] * c[2] * s[1] / v, c[0] * c[1] * s[2] / v};
  return len[axis];
}

// Ueq = 1/3 sum Uij a*_i a*_j a_i.a_j
double equivalentU(const std::array<double, 6>& u, const std::array<double, 6>& c) {
  const double d = 3.14159265358979 / 180.0;
  double a[3] = {c[0], c[1], c[2]};
  double cosines[3] = {std::cos(c[3] * d), std::cos(c[4] * d), std::cos(c[5] * d)};  // (b,c), (a,c), (a,b)
  // The six values come in the order 11, 22, 33, 12, 13, 23, and the matrix is symmetric, so each
  // mixed term counts twice in the sum.
  double U[3][3] = {{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}};
  double sum = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The index 3 - i - j picks the angle between two different axes: a and b give 2, gamma, and
      // b and c give 0, alpha. In a rectangular cell the cosines vanish and the result is the mean
      // of U11, U22 and U33.
      double dot = i == j ? a[i] * a[i] : a[i] * a[j] * cosines[3 - i - j];
      sum += U[i][j] * reciprocalLength(c, i) * reciprocalLength(c, j) * dot;
    }
  return sum / 3;
}

// Returns a scaled copy with fewer decimals. 0.0123 with uncertainty 0.0004, times about 78.96 and
// two places fewer, gives 0.97 with 0.03: 0.0004 becomes 0.0316, that is 3 units of the second
// place. An absent number is returned as it is.
CifNumber scaled(const CifNumber& n, double factor, int decimalsLess) {
  CifNumber m = n;
  if (!n.present) return m;
  int dec = std::max(0, n.decimals - decimalsLess);
  m.value = n.value * factor;
  m.text = decimalsText(m.value, dec);
  m.decimals = dec;
  if (!n.esd.empty() && dec > 0) {
    double e = leadingNumber(n.esd) * factor * std::pow(10.0, dec);
    long long units = std::max<long long>(1, roundHalfEven(e));
    std::string digits = std::to_string(units);
    // More digits than decimals mean an uncertainty of 1 or more. It is flagged here and reported
    // by esdText when the record is written.
    if (static_cast<int>(digits.size()) > dec) {
      m.esd.clear();
      m.esdTooLarge = true;
    } else {
      m.esd = "0." + std::string(static_cast<std::size_t>(dec) - digits.size(), '0') + digits;
    }
  } else {
    // The copy took over the old uncertainty, which no longer belongs to the scaled value and has
    // to be removed.
    m.esd.clear();
  }
  return m;
}

// Whether the label joined from a one-letter element symbol and `number`
// reads as another element: readers of the label take its first character
// and the second too when that is a letter, in either case ("H" and "o1"
// give Ho1, holmium).
bool readsAsOtherElement(const std::string& element, const std::string& number) {
  if (element.size() != 1 || number.empty() || !isLetter(number[0])) return false;
  std::string two = element + toLowerLetter(number[0]);
  return elementNumber(two) > 0;
}

// The number with its leading letters moved behind its first digits: "o1"
// gives "1o", "A12b" gives "12Ab"; "" for a number without digits there.
std::string digitsFirst(const std::string& number) {
  std::size_t lead = 0;
  while (lead < number.size() && isLetter(number[lead])) ++lead;
  std::size_t end = lead;
  while (end < number.size() && isDigit(number[end])) ++end;
  if (end == lead) return {};
  return number.substr(lead, end - lead) + number.substr(0, lead) + number.substr(end);
}

void Builder::atoms() {
  // The numbers used with row and has2 below are positions in this list, so a new tag should go at
  // the end. The question mark makes a column optional, and has2 is false both for a missing
  // column and for a null value.
  cif::Table t = b_.find("_atom_site_", {"label", "fract_x", "fract_y", "fract_z", "?type_symbol", "?occupancy",
                                         "?u_iso_or_equiv", "?uiso_or_equiv", "?b_iso_or_equiv", "?adp_type",
                                         "?thermal_displace_type", "?symmetry_multiplicity",
                                         "?site_symmetry_multiplicity", "?wyckoff_symbol"});
  std::vector<Site> sites;
  std::set<std::string> labels;
  std::map<std::string, int> waterNotes;
  for (int i = 0; i < static_cast<int>(t.length()); ++i) {
    cif::Table::Row row = t[i];
    Site s;
    s.label = cif::as_string(row[0]);
    s.x = parseCifNumber(cif::as_string(row[1]));
    s.y = parseCifNumber(cif::as_string(row[2]));
    s.z = parseCifNumber(cif::as_string(row[3]));
    std::string type = row.has2(4) ? cif::as_string(row[4]) : "";
    s.element = elementAtStart(type);
    if (s.element.empty()) s.element = elementAtStart(s.label);
    std::string lowLabel = lowerText(s.label);
    // Without this a label such as "Wat1" would be read as tungsten, because "Wa" is no element
    // and "W" is one. A type symbol in the CIF takes precedence over the guess from the label.
    if (type.empty() && (startsWith(lowLabel, "wat") || startsWith(lowLabel, "ow"))) {
      s.element = "O";  // water oxygen, as mineral databases label it
      ++waterNotes[s.label];
    }
    if (s.element.empty()) {
      note_("atom " + (s.label.empty() || s.label == "." ? std::string("without a label") : s.label),
            "no element found in its label or type; the site is left out");
      continue;
    }
    if (row.has2(5)) s.occ = parseCifNumber(cif::as_string(row[5]));
    std::string adp = row.has2(9) ? cif::as_string(row[9]) : row.has2(10) ? cif::as_string(row[10]) : "";
    std::string adpLow = lowerText(adp);
    bool anisoAdp = startsWith(adpLow, "uani") || startsWith(adpLow, "bani");
    // The displacement type, where the CIF gives one, decides between U and B.
    if (row.has2(6) || row.has2(7)) {
      s.thermal = parseCifNumber(cif::as_string(row[row.has2(6) ? 6 : 7]));
      // The tag says U, but a type beginning with b shows that the number is a B value, and the
      // code follows the type. An anisotropic type makes the value an equivalent one, codes 2 and
      // 4, instead of an isotropic one, codes 1 and 3. The B tag is treated in the same way the
      // other way round.
      bool b = startsWith(adpLow, "b");
      if (b) group("values under the U tag marked " + adp + ", taken as B", s.label);
      s.thermalType = b ? (anisoAdp ? 4 : 3) : (anisoAdp ? 2 : 1);
    } else if (row.has2(8)) {
      s.thermal = parseCifNumber(cif::as_string(row[8]));
      bool u = startsWith(adpLow, "u");
      if (u) group("values under the B tag marked " + adp + ", taken as U", s.label);
      s.thermalType = u ? (anisoAdp ? 2 : 1) : (anisoAdp ? 4 : 3);
    }
    // A value that is no number counts as missing, so that an equivalent U can still be computed
    // further down.
    if (!s.thermal.present) s.thermalType = 0;
    if (row.has2(11)) s.multiplicity = cif::as_string(row[11]);
    else if (row.has2(12)) s.multiplicity = cif::as_string(row[12]);
    if (row.has2(13)) s.wyckoff = cif::as_string(row[13]);
    sites.push_back(std::move(s));
  }
  for (const auto& [label, n] : waterNotes) group("element O taken for the water sites", label);
  if (sites.empty()) return;

  // Coordinates moved to the tabulated origin: written with the places of
  // the CIF, or more where the shift needs them (exact for halves, quarters
  // and eighths, five places otherwise).
  if (shifted_) {
    bool wyckoff = false;
    for (Site& s : sites) {
      std::array<CifNumber*, 3> xyz = {&s.x, &s.y, &s.z};
      for (std::size_t k = 0; k < 3; ++k) {
        CifNumber& n = *xyz[k];
        // A coordinate without a shift along its axis keeps the CIF's own text and is not
        // formatted again.
        if (!n.present || shift_[k] == 0) continue;
        int places = 5;
        for (int p = 0, scale = 1; p <= 3; ++p, scale *= 10)
          if (shift_[k] * scale % gemmi::Op::DEN == 0) {
            places = p;
            break;
          }
        n.decimals = std::max(n.decimals, places);
        n.value += static_cast<double>(shift_[k]) / gemmi::Op::DEN;
        n.text = decimalsText(n.value, n.decimals);
        // A sum that rounds to zero from below would be written with a minus sign. It is removed
        // so that equal positions also have equal texts in the later comparison of neighbouring
        // sites.
        if (n.text[0] == '-' && n.text.find_first_not_of("-0.") == std::string::npos) n.text.erase(0, 1);
      }
      if (!s.wyckoff.empty()) wyckoff = true;
      s.wyckoff.clear();
    }
    // A letter of the old origin may name another position at the new one.
    if (wyckoff) note_("Wyckoff letters", "given for the CIF's origin; left out");
  }

  // Anisotropic parameters by label.
  cif::Table at = b_.find("_atom_site_aniso_", {"label", "?u_11", "?u_22", "?u_33", "?u_12", "?u_13", "?u_23",
                                                "?b_11", "?b_22", "?b_33", "?b_12", "?b_13", "?b_23",
                                                "?beta_11", "?beta_22", "?beta_33", "?beta_12", "?beta_13",
                                                "?beta_23"});
  for (int i = 0; i < static_cast<int>(at.length()); ++i) {
    cif::Table::Row row = at[i];
    std::string label = cif::as_string(row[0]);
    // Matches by the CIF's label and takes the first site that has it, so among sites with the
    // same label only the first receives anisotropic parameters.
    auto it = std::find_if(sites.begin(), sites.end(), [&](const Site& s) { return s.label == label; });
    if (it == sites.end()) {
      note_("atom " + label, "anisotropic parameters for a label without a site; left out");
      continue;
    }
    for (int kind = 0; kind < 3; ++kind) {
      // The tag list holds three blocks of six behind the label, so the blocks begin at 1, 7 and
      // 13 for U, B and beta. The 11 component decides whether a block is used, and the first
      // block found ends the search.
      std::size_t base = 1 + 6 * static_cast<std::size_t>(kind);
      if (!row.has2(base)) continue;
      it->anisoType = kind + 1;
      for (std::size_t k = 0; k < 6; ++k)
        it->aniso[k] = row.has2(base + k) ? parseCifNumber(cif::as_string(row[base + k])) : CifNumber{};
      break;
    }
  }

  // Equivalent U where only the anisotropic parameters are given.
  for (Site& s : sites) {
    // Needs cell_ from cell(). It applies to Uij alone, not to Bij or beta, and comes before the
    // conversion to B so that the computed value is converted along with the others.
    if (s.thermalType == 0 && s.anisoType == 1) {
      std::array<double, 6> u{};
      for (std::size_t k = 0; k < 6; ++k) u[k] = s.aniso[k].value;
      double ueq = equivalentU(u, cell_);
      s.thermal = parseCifNumber(decimalsText(ueq, 4));
      s.thermalType = 2;
      group("Ueq computed from the Uij (the CIF gives no U)", s.label + " " + s.thermal.text);
    } else if (s.thermalType == 1 && s.anisoType != 0) {
      s.thermalType = 2;
    } else if (s.thermalType == 3 && s.anisoType != 0) {
      s.thermalType = 4;
    }
  }

  // Displacement parameters as B on request: B = 8 pi^2 U, two places fewer.
  if (opt_.thermalAsB)
    for (Site& s : sites) {
      if (s.thermalType == 1 || s.thermalType == 2) {
        s.thermal = scaled(s.thermal, kEightPiSquared, 2);
        // Codes 1 and 2 for U become 3 and 4 for B. Values that are B already and beta parameters
        // are not touched.
        s.thermalType += 2;
      }
      if (s.anisoType == 1) {
        for (CifNumber& v : s.aniso) v = scaled(v, kEightPiSquared, 2);
        s.anisoType = 2;
      }
    }

  // Multiplicities where the CIF gives none: images in the cell.
  for (Site& s : sites) {
    // Must come after the origin shift, because ops_ then belongs to the shifted coordinates.
    // Without operations the multiplicity stays empty and its columns blank.
    if (!s.multiplicity.empty() || ops_.empty()) continue;
    std::vector<std::array<double, 3>> images;
    for (const gemmi::Op& op : ops_) {
      std::array<double, 3> p = op.apply_to_xyz({s.x.value, s.y.value, s.z.value});
      for (double& c : p) c -= std::floor(c);
      bool seen = false;
      for (const auto& q : images) {
        bool same = true;
        for (int k = 0; k < 3; ++k) {
          double dd = std::fabs(p[static_cast<std::size_t>(k)] - q[static_cast<std::size_t>(k)]);
          // Distances are taken around the cell edge: 0.9995 and 0.0005 differ by 0.999, but 1 -
          // 0.999 = 0.001 lies within the tolerance. The margin lets rounded coordinates such as
          // 0.333 still count as a special position.
          if (std::min(dd, 1 - dd) > 2e-3) same = false;
        }
        if (same) seen = true;
      }
      if (!seen) images.push_back(p);
    }
    s.multiplicity = wholeNumberText(static_cast<long long>(images.size()));
  }

  // Labels: element and number (three columns), unique in the entry.
  std::map<std::string, int> perElement;
  std::map<std::string, int> leadingNumbers;  // running numbers put before numbers without digits
  for (Site& s : sites) {
    std::string plain;  // C(10) is C10
    for (char c : s.label)
      if (c != '(' && c != ')') plain += c;
    std::string rest;
    bool startsWithElement = plain.size() >= s.element.size() &&
                             lowerText(plain.substr(0, s.element.size())) == lowerText(s.element);
    if (startsWithElement) rest = plain.substr(s.element.size());
    std::vector<std::string> candidates;
    // If the label begins with its element, the rest is the wish for the number: "Fe2" gives "2",
    // and a bare "Fe" gives "1".
    if (startsWithElement) candidates.push_back(rest.empty() ? "1" : rest);
    std::size_t lead = 0;
    while (lead < plain.size() && isLetter(plain[lead])) ++lead;
    std::string digits = plain.substr(lead);
    if (!startsWithElement && !plain.empty()) {
      // For a label that does not name its element, the letters are shortened: "Tet1" offers "T1"
      // and then "Tt1", the first and last letter with what follows the letters.
      candidates.push_back(std::string(1, toUpperLetter(plain[0])) + digits);
      if (lead > 1) candidates.push_back(std::string(1, toUpperLetter(plain[0])) + plain[lead - 1] + digits);
    }
    std::string chosen;
    bool digitFirst = false;  // rewritten so as not to read as another element
    // A copy, as the candidate may be rewritten. One that reads as another element gets its digits
    // first, or a running number in front if it has none, so element H with "o" can become "H1o".
    for (std::string c : candidates) {
      if (readsAsOtherElement(s.element, c)) {
        std::string d = digitsFirst(c);
        while (d.empty() && leadingNumbers[s.element] < 999) {
          std::string n = wholeNumberText(++leadingNumbers[s.element]) + c;
          if (n.size() > 3) break;
          if (!labels.count(s.element + n)) d = n;
        }
        if (d.empty()) continue;
        c = d;
        digitFirst = true;
      }
      // Three columns hold the number, and element and number together must not have been given
      // out yet. A candidate that fails either test is passed over, and the flag for the rewritten
      // form is reset with it.
      if (c.size() <= 3 && !labels.count(s.element + c)) {
        chosen = c;
        break;
      }
      digitFirst = false;
    }
    // No candidate was usable, so the element's next free running number is taken, up to 999. The
    // counter is kept per element and does not start again for the next site.
    while (chosen.empty() && perElement[s.element] < 999) {
      std::string c = wholeNumberText(++perElement[s.element]);
      if (!labels.count(s.element + c)) chosen = c;
    }
    s.number = chosen;
    labels.insert(s.element + chosen);
    if (digitFirst)
      group("label numbers written to begin with a digit, as the label would read as another element",
            s.label + " -> " + s.element + chosen);
    else if (s.element + chosen != s.label)
      group("labels written as", s.label + " -> " + s.element + chosen);
  }

  // A site that repeats the coordinates of the site before it shares it.
  for (std::size_t i = 1; i < sites.size(); ++i)
    if (sites[i].x.text == sites[i - 1].x.text && sites[i].y.text == sites[i - 1].y.text &&
        sites[i].z.text == sites[i - 1].z.text) {
      sites[i].shared = true;
      sharedSites_ = true;
    }

  bool occEsd = false;
  for (Site& s : sites) {
    std::string where = "atom " + s.element + s.number;
    Line l(acc_, "G0001");
    // A one-letter symbol is padded to two columns, so that the number starts at column 16 in
    // either case and the star for a shared site stands in 19.
    std::string sym = s.element.size() == 1 ? s.element + " " : s.element;
    l.put(14, sym);
    l.put(16, s.number);
    if (s.shared) l.put(19, "*");
    std::array<CifNumber*, 3> xyz = {&s.x, &s.y, &s.z};
    std::array<std::string, 3> xyzEsd;
    for (std::size_t k = 0; k < 3; ++k) {
      // x, y and z fill columns 22-29, 30-37 and 38-45 without gaps; the displacement type follows
      // in 46 and its value from 47.
      number(l, 29 + 8 * k, 8, *xyz[k], where + " " + "xyz"[k]);
      if (xyz[k]->present) xyzEsd[k] = esdText(*xyz[k], 8, note_, where + " " + "xyz"[k]);
    }
    std::string thermalEsd;
    if (s.thermalType) {
      // Left-aligned, at most six characters: the query program keeps six.
      bool changed = false;
      std::string before = s.thermal.text;
      // fitNumber is called directly, as number() would align the text to the right. It may also
      // round the uncertainty, so esdText is asked afterwards.
      if (!fitNumber(s.thermal, 6, changed)) {
        note_(where + " displacement", "value " + before + " does not fit; left out");
      } else {
        if (changed)
          group("displacement values rounded to the 6 columns the query program reads",
                s.element + s.number + " " + before + " as " + s.thermal.text);
        l.put(46, wholeNumberText(s.thermalType));
        l.put(47, s.thermal.text);
        thermalEsd = esdText(s.thermal, 7, note_, where + " displacement");
      }
    }
    if (s.occ.present) {
      // Noted before number(), which can clear the uncertainty when it rounds. A single note for
      // the whole entry follows after the loop.
      if (!s.occ.esd.empty()) occEsd = true;
      number(l, 61, 8, s.occ, where + " occupancy");
    }
    if (!s.multiplicity.empty()) {
      // The multiplicity ends at column 64, directly before the Wyckoff letter in 65.
      if (s.multiplicity.size() <= 3) l.right(64, s.multiplicity);
      else note_(where + " multiplicity", s.multiplicity + " does not fit 3 columns; left out");
    }
    if (!s.wyckoff.empty()) {
      if (s.wyckoff.size() == 1 && isLetter(s.wyckoff[0])) l.put(65, s.wyckoff);
      else note_(where + " Wyckoff letter", "\"" + s.wyckoff + "\" is not one letter; left out");
    }
    add(l);

    if (!xyzEsd[0].empty() || !xyzEsd[1].empty() || !xyzEsd[2].empty() || !thermalEsd.empty()) {
      // Columns 16-21 and 62-67 of this record are the checker's per-atom
      // radii, so the label number is not repeated here: it would be read as
      // a radius.
      Line e(acc_, "G0002");
      // Each uncertainty stands in the columns of its value in the record before, right-aligned
      // for the coordinates and left-aligned from column 47 for the displacement.
      e.put(14, sym);
      for (std::size_t k = 0; k < 3; ++k) e.right(29 + 8 * k, xyzEsd[k]);
      e.put(47, thermalEsd);
      add(e);
    }
    if (s.anisoType) {
      Line a(acc_, "G0003");
      a.put(14, sym);
      a.put(16, s.number);
      a.put(19, wholeNumberText(s.anisoType));
      std::array<std::string, 6> esds;
      bool anyEsd = false;
      for (std::size_t k = 0; k < 6; ++k) {
        static const char* names[6] = {"11", "22", "33", "12", "13", "23"};
        // The six parameters take eight columns each, from 22 to 69. A component that is missing
        // or does not fit leaves its columns blank without moving the others.
        number(a, 29 + 8 * k, 8, s.aniso[k], where + " aniso " + names[k]);
        if (s.aniso[k].present) esds[k] = esdText(s.aniso[k], 8, note_, where + " aniso " + names[k]);
        if (!esds[k].empty()) anyEsd = true;
      }
      add(a);
      if (anyEsd) {  // kind 4: the uncertainties of the six
        Line u(acc_, "G0004");
        u.put(14, sym);
        u.put(16, s.number);
        u.put(19, wholeNumberText(s.anisoType));
        for (std::size_t k = 0; k < 6; ++k) u.right(29 + 8 * k, esds[k]);
        add(u);
      }
    }
  }
  if (occEsd) note_("occupancy", "uncertainties of the occupancies are not carried");
  if (sites.size() > 599) note_("atoms", "more than 599 sites; the query program keeps the first 599");
  nSites_ = static_cast<int>(sites.size());
}

bool Builder::run() {
  // Asked first, so that a block without coordinates gives no records at all. When this passes,
  // the steps follow in an order that their shared state depends on.
  cif::Table t = b_.find("_atom_site_", {"label", "fract_x"});
  if (!t.ok() || t.length() == 0) {
    note_("atoms", "the block has no atom sites with fractional coordinates; no entry written");
    return false;
  }
  journal();
  title();
  authors();
  names();
  // B0230: the substance types that the CIF shows.
  formula();
  cell();
  symmetry();
  experiment();
  atoms();

  std::vector<std::string> types;
  // Each code takes two columns. 1 stands for a formula with a single element, 6 for a mineral
  // name, 4 for shared sites and 8 for carbon together with hydrogen or deuterium.
  if (amounts_.size() == 1) types.push_back("1 ");
  if (mineral_) types.push_back("6 ");
  if (sharedSites_) types.push_back("4 ");
  if (amounts_.count("C") && (amounts_.count("H") || amounts_.count("D"))) types.push_back("8 ");
  // Shared sites alone do not say what kind of substance it is, so code 2 is put in front, as it
  // is when nothing was found: "2 4 ".
  if (types.empty() || (types.size() == 1 && types[0] == "4 ")) types.insert(types.begin(), "2 ");
  std::string codes;
  for (const std::string& c : types) codes += c;
  Line l(acc_, "B0230");
  l.put(14, codes);
  // Comments gathered from the title go to B0281 and on.
  std::string comments;
  for (const std::string& c : comments_) comments += (comments.empty() ? "" : "; ") + c;
  std::string synopsis = firstValue(b_, {"_publ_section_synopsis", "_publ_section_abstract"});
  if (!synopsis.empty()) comments += (comments.empty() ? "" : "; ") + synopsis;
  comments = clean(comments, "general comments");
  std::vector<std::string> mine;
  {
    std::vector<std::string> saved;
    // textRecords writes to out_, so the finished records are moved aside for a moment and the new
    // ones collect in the empty list. The two swaps afterwards must keep this order: first take
    // the new records out, then bring the old ones back.
    saved.swap(out_);
    out_.push_back(l.str());
    textRecords({"B0281", "B0282", "B0283", "B0284", "B0285"}, 14, comments, "general comments");
    mine.swap(out_);
    out_.swap(saved);
  }
  // Put them after the B02.. names, before the formula.
  auto pos = std::find_if(out_.begin(), out_.end(),
                          [](const std::string& r) { return r.size() >= 13 && r.compare(8, 5, "B0230") > 0; });
  out_.insert(pos, mine.begin(), mine.end());
  // Comes at the end, when no step can add further items; a kind flushed earlier could appear in
  // two notes.
  flushGroups();
  return true;
}

}  // namespace

// Earlier contents of `records` are discarded, and on a false result the list is empty. The
// Builder refers to the arguments and does not live beyond this call.
bool buildEntry(gemmi::cif::Block& block, const std::string& accession, const ImportOptions& options,
                const ImportTables& tables, const NoteSink& note, std::vector<std::string>& records) {
  records.clear();
  Builder b(block, accession, options, tables, note, records);
  return b.run();
}

// ---------------------------------------------------------------------------

bool Supplement::load(const std::string& path, std::string& error) {
  std::vector<std::string> lines;
  if (!readAllLines(path, lines, error)) return false;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] == '*') {
      // "* CR903236 text": a comment line for that entry.
      std::string rest = trim(std::string_view(line).substr(1));
      std::size_t blank = rest.find(' ');
      std::string key = rest.substr(0, 8);
      // The key must be eight capitals or digits, beginning with a capital and ending with a
      // digit. The test on the blank comes first and ensures that key[7] exists. Other lines with
      // a star are plain remarks and are skipped.
      bool accession = blank == 8 && isUpperLetter(key[0]) && isDigit(key[7]) &&
                       key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos;
      if (accession) comments[key].push_back("* " + trim(rest.substr(9)));
      continue;
    }
    // A shorter line cannot hold an accession of eight characters and a code of five.
    if (line.size() < 13) continue;
    records[line.substr(0, 8)].push_back(trimRight(line));
  }
  return true;
}

// Merges the loaded records of one accession into `out`; an accession without any leaves it
// unchanged. The comment lines read by load() are not used here.
void Supplement::apply(const std::string& accession, std::vector<std::string>& out) const {
  auto it = records.find(accession);
  if (it == records.end()) return;
  for (const std::string& rec : it->second) {
    std::string code = rec.substr(8, 5);
    // Atom records repeat the same code for each site, so replacing by code would overwrite an
    // atom. They are appended in the order of the file.
    if (code[0] == 'G') {
      out.push_back(rec);
      continue;
    }
    // Replace the entry's records of this code, or put it in code order.
    auto same = std::find_if(out.begin(), out.end(), [&](const std::string& r) { return r.compare(8, 5, code) == 0; });
    if (same != out.end()) {
      *same = rec;
      continue;
    }
    // A new code goes before the first record that sorts after it, and before the atoms in any
    // case; without such a record it goes to the end.
    auto after = std::find_if(out.begin(), out.end(), [&](const std::string& r) {
      return r.size() >= 13 && (r[8] == 'G' || r.compare(8, 5, code) > 0);
    });
    out.insert(after, rec);
  }
}

}  // namespace lyrd::cif2orsdb
