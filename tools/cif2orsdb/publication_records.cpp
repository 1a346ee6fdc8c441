// Group A: the journal, the citation, the title and the authors.
#include <gemmi/cif.hpp>

#include <algorithm>

#include "shared/cif/block_values.h"
#include "builder.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::cif2orsdb {

namespace cif = gemmi::cif;
using namespace record;

namespace {

constexpr std::size_t kDataWidth = widthToEnd(kData);

// Accepts "J", "J." and longer forms such as "J.R.", where only capitals, dots and hyphens may
// occur. "Jo" is not an initial, nor is "J.Smith", because of its small letters.
bool isInitial(const std::string& w) {
  return (w.size() == 1 && isLetter(w[0])) || (w.size() == 2 && isLetter(w[0]) && w[1] == '.') ||
         (w.size() >= 3 && isLetter(w[0]) && w[1] == '.' &&
          w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ.-") == std::string::npos);
}

// "Jean-Pierre Paul" gives J.-P.P.: hyphenated given names keep their hyphen.
std::string initials(const std::string& given) {
  std::string out;
  std::string word;
  // Ends a word at a blank or a dot. In "J. R" the dot ends J, the blank then finds an empty word
  // and adds nothing, and R is ended by the call after the loop, giving J.R.
  auto flush = [&]() {
    if (word.empty()) return;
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
}

// A name without a comma: given names first (T. Bjorkman), the surname
// first (de Boer J J), or full given names (Nigel Pickett).
void splitName(const std::string& name, std::string& surname, std::string& given) {
  // Runs of blanks give no empty words. A name without words leaves surname empty, which
  // databaseName answers with an empty name.
  std::vector<std::string> words;
  for (std::size_t s = 0, e; s < name.size(); s = e + 1) {
    e = name.find(' ', s);
    if (e == std::string::npos) e = name.size();
    if (e > s) words.push_back(name.substr(s, e - s));
  }
  if (words.empty()) return;
  // Counts the initials at the front and then at the end; each count stops short of the whole
  // name, so at least one word is left for the surname.
  std::size_t lead = 0;
  while (lead < words.size() - 1 && isInitial(words[lead])) ++lead;
  std::size_t trail = words.size();
  while (trail > 1 && isInitial(words[trail - 1])) --trail;
  // Initials in front decide first. "T. Bjorkman" has lead 1; "de Boer J J" has lead 0 and trail
  // 2, so its first two words are the surname. With no initials at either end the last word alone
  // is the surname.
  if (lead > 0) {
    for (std::size_t k = 0; k < lead; ++k) given += words[k] + " ";
    for (std::size_t k = lead; k < words.size(); ++k) surname += (surname.empty() ? "" : " ") + words[k];
  } else if (trail < words.size()) {
    for (std::size_t k = 0; k < trail; ++k) surname += (surname.empty() ? "" : " ") + words[k];
    for (std::size_t k = trail; k < words.size(); ++k) given += words[k] + " ";
  } else {
    surname = words.back();
    for (std::size_t k = 0; k + 1 < words.size(); ++k) given += words[k] + " ";
  }
}

// "Clark, J R", "T. Bjorkman", "de Boer J J" -> CLARK,J.R. / BJORKMAN,T. / DE BOER,J.J.
std::string databaseName(const std::string& name) {
  // A comma settles which part is the surname, so the guessing in splitName is left to names
  // without one.
  std::string surname, given;
  std::size_t comma = name.find(',');
  if (comma != std::string::npos) {
    surname = trim(name.substr(0, comma));
    given = trim(name.substr(comma + 1));
  } else {
    splitName(name, surname, given);
    if (surname.empty()) return {};
  }
  std::string out;
  for (char c : surname) out += toUpperLetter(c);
  // Without given names the comma is left out as well, and the surname stands alone.
  std::string ini = initials(given);
  if (!ini.empty()) out += "," + ini;
  return out;
}

}  // namespace

// Writes A0111 and, for a long name, one A0112. The notes along the way do not stop the record: a
// journal without a database code is still written by name, with the code columns blank. A missing
// year is passed to the table as 0.
void Builder::journal() {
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
  const std::size_t nameWidth = widthToEnd(JournalName::name);
  // The source's own name, no abbreviation of ours, is marked " *" where it
  // fits A0111 (the query program drops the star only from A0111).
  if (j.nameFromSource && jname.size() + 2 <= nameWidth) jname += " *";
  if (j.databaseCode.empty() && jname.empty()) return;
  // The first piece must fit the name columns of A0111, the later ones the full data width of
  // A0112.
  std::vector<std::string> pieces = splitText(jname, nameWidth, kDataWidth);
  Line l(acc_, JournalName::code);
  l.put(JournalName::databaseCode, j.databaseCode);
  l.put(JournalName::name, pieces.empty() ? "" : pieces[0]);
  add(l);
  // All that follows the first piece is joined and split again at the full width; only one
  // continuation line is written, and a further rest is reported.
  if (pieces.size() > 1) {
    std::string rest;
    for (std::size_t k = 1; k < pieces.size(); ++k) rest += pieces[k];
    std::vector<std::string> more = splitText(rest, kDataWidth, kDataWidth);
    Line c(acc_, JournalName::continuation);
    c.put(kData, more[0]);
    add(c);
    if (more.size() > 1) note_("journal name", "longer than A0111 and A0112 hold; the rest is left out");
  }
}

void Builder::citation() {
  CifNumber year = parseCifNumber(value(b_, "_journal_year"));
  std::string volume = clean(value(b_, "_journal_volume"), "volume");
  std::string first = clean(value(b_, "_journal_page_first"), "first page");
  std::string last = clean(value(b_, "_journal_page_last"), "last page");
  // The last page is not asked for here: a CIF that gives nothing but a last page gets no A0120.
  if (!year.present && volume.empty() && first.empty()) return;
  Line l(acc_, Citation::code);
  if (year.present) {
    if (year.text.size() == Citation::year.width()) l.put(Citation::year, year.text);
    else note_("year", year.text + " is not four digits; left out");
  }
  // A text too long for its columns is dropped with a note instead of cut, since a cut page number
  // would read as another page. The test also protects Line::right, which counts back from the
  // last column and would run into the field before.
  auto field = [&](Columns at, const std::string& text, const char* what) {
    if (text.empty()) return;
    if (text.size() > at.width()) {
      note_(what, "\"" + text + "\" is longer than " + wholeNumberText(static_cast<long long>(at.width())) +
                      " columns; left out");
      return;
    }
    l.right(at, text);
  };
  field(Citation::volume, volume, "volume");
  field(Citation::firstPage, first, "first page");
  field(Citation::lastPage, last, "last page");
  add(l);
}

// Sorts the lines of the title. It fills source_ and comments_ besides writing the title records,
// and substanceTypes reads comments_, so this must run first.
void Builder::title() {
  std::string raw = value(b_, "_publ_section_title");
  if (raw.empty()) return;
  // Lines "Locality:", "Sample:" and "Note:" (as mineral databases add them
  // to the title) are the compound's source and general comments.
  std::string text;
  std::size_t start = 0;
  // The last line, which has no line break, sets start to size + 1 and so ends the loop; a title
  // ending in a break gives one more empty line, which is skipped.
  while (start <= raw.size()) {
    std::size_t nl = raw.find('\n', start);
    std::string line = trim(raw.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    start = nl == std::string::npos ? raw.size() + 1 : nl + 1;
    if (line.empty()) continue;
    if (startsWith(line, "Locality:")) {
      // The label is dropped here, while "Sample:" and "Note:" lines keep theirs. A second
      // "Locality:" line replaces the first.
      source_ = trim(line.substr(9));
    } else if (startsWith(line, "Sample:") || startsWith(line, "Note:")) {
      comments_.push_back(line);
    } else {
      text += (text.empty() ? "" : " ") + line;
    }
  }
  textRecords(Title::codes, kData, clean(text, "title"), "title");
}

void Builder::authors() {
  std::vector<std::string> names = values(b_, {"_publ_author_name"});
  std::vector<std::string> addresses;
  if (!names.empty()) {
    // The question mark makes the address column optional, so authors without addresses are still
    // found. Rows with an unknown address add an empty string, which keeps addresses[i] in step
    // with names[i].
    cif::Table t = b_.find("_publ_author_", {"name", "?address"});
    if (t.ok() && t.has_column(1))
      for (int i = 0; i < static_cast<int>(t.length()); ++i)
        addresses.push_back(t[i].has2(1) ? cif::as_string(t[i][1]) : std::string());
  }
  // The first author in A0151, the second in A0152, the third to sixth in
  // A0153 (the query program keeps six).
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i >= 6) {
      std::string rest;
      for (std::size_t k = 6; k < names.size(); ++k) rest += (rest.empty() ? "" : "; ") + names[k];
      note_("authors", "only six authors are kept; left out: " + clean(rest, "authors"));
      break;
    }
    // Authors 0 and 1 have a record code each; 2 to 5 share slot 2, so A0153 may occur up to four
    // times.
    std::size_t slot = std::min<std::size_t>(i, 2);
    std::size_t width = (slot == 2 ? Authors::laterName : Authors::name).width();
    std::string name = databaseName(clean(names[i], "author"));
    if (name.size() > width) {
      // The first initial alone, then the surname cut.
      std::size_t comma = name.find(',');
      // Keeps the comma and the two characters after it: SMITH,J.R. has its comma at 5 and becomes
      // SMITH,J. with eight characters. Only if that is still too long is the text cut at the
      // field's width.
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
    Line l(acc_, Authors::codes[slot]);
    l.put(Authors::name, name);
    // The list is empty when the CIF has no address column, hence the test of the index.
    if (i < addresses.size() && !addresses[i].empty()) {
      const std::size_t addressWidth = widthToEnd(Authors::affiliation);
      std::string address = clean(addresses[i], "affiliation");
      std::vector<std::string> pieces = splitText(address, addressWidth, addressWidth);
      l.put(Authors::affiliation, pieces[0]);
      if (pieces.size() > 1)
        note_("affiliation", "cut to its first " + wholeNumberText(static_cast<long long>(addressWidth)) +
                                 " columns: \"" + pieces[0] + "\"");
    }
    add(l);
  }
}

}  // namespace lyrd::cif2orsdb
