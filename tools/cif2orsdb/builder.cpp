/*
 * Turns one CIF data block into the fixed-column records of an entry, and holds the helpers that
 * place texts and numbers in them. buildEntry empties the output and lets a Builder append to it;
 * run() turns away a block without sites before any step has written. The steps hand results on
 * through members: cell() fills cell_, which the Ueq computation of the atom sites reads, so their
 * order matters beyond the order of the records. Losses are reported through note_, or gathered by
 * group() until flushGroups().
 */
#include "builder.h"

#include <gemmi/cif.hpp>

#include "formula_text.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::cif2orsdb {

namespace cif = gemmi::cif;

bool Builder::run() {
  cif::Table t = b_.find("_atom_site_", {"label", "fract_x"});
  if (!t.ok() || t.length() == 0) {
    note_("atoms", "the block has no atom sites with fractional coordinates; no entry written");
    return false;
  }
  journal();
  citation();
  title();
  authors();
  names();
  formula();
  cell();
  densityAndVolume();
  symmetry();
  experiment();
  atoms();
  // B0230 last: the substance types tell of shared sites.
  substanceTypes();
  flushGroups();
  return true;
}

std::string Builder::clean(std::string_view s, const std::string& field) {
  int replaced = 0;
  std::string t = asciiText(s, replaced);
  if (replaced > 0)
    note_(field, wholeNumberText(replaced) + " character(s) without an ASCII form written as '?'");
  return t;
}

void Builder::textRecords(std::span<const std::string_view> codes, record::TextFrom first, const std::string& text,
                          const std::string& field, bool formula) {
  if (text.empty()) return;
  const std::size_t firstWidth = record::widthToEnd(first);
  const std::size_t restWidth = record::widthToEnd(record::kData);
  // The first piece has its own width because it starts at the column of `first`, while the later
  // ones start at kData.
  std::vector<std::string> pieces =
      formula ? splitFormula(text, firstWidth, restWidth) : splitText(text, firstWidth, restWidth);
  std::size_t k = 0;
  for (std::string_view code : codes) {
    if (k >= pieces.size()) break;
    Line l(acc_, code);
    l.put(k == 0 ? first : record::kData, pieces[k]);
    add(l);
    ++k;
  }
  if (k < pieces.size()) {
    std::string rest;
    // Later pieces still carry the blank they were split at, so they are joined without a
    // separator; trim takes the blank at the front.
    for (std::size_t r = k; r < pieces.size(); ++r) rest += pieces[r];
    note_(field, "longer than its " + wholeNumberText(static_cast<long long>(codes.size())) +
                     " record(s) hold; left out: \"" + trim(rest) + "\"");
  }
}

void Builder::textRecord(std::string_view code, const std::string& text, const std::string& field) {
  textRecords(std::span<const std::string_view>(&code, 1), record::kData, text, field);
}

// The caller's number is altered: fitNumber may shorten it, and one that cannot fit is marked
// absent, so that cell() then skips its uncertainty. An absent number leaves the field blank
// without a note.
bool Builder::number(Line& l, record::Columns at, CifNumber& n, const std::string& field) {
  if (!n.present) return false;
  const std::size_t width = at.width();
  std::string before = n.text + (n.esd.empty() ? "" : " (" + n.esd + ")");
  bool changed = false;
  if (!fitNumber(n, width, changed)) {
    note_(field, "value " + n.text + " does not fit " + wholeNumberText(static_cast<long long>(width)) +
                     " columns; left out");
    n.present = false;
    return false;
  }
  if (changed) {
    std::string what = before + " as " + n.text + (n.esd.empty() ? "" : " (" + n.esd + ")");
    // A field "atom Fe1" is gathered as "Fe1" with its change, so many rounded sites share one
    // note.
    if (startsWith(field, "atom "))
      group("values rounded to fit their columns", field.substr(5) + " " + what);
    else
      note_(field, "rounded to fit " + wholeNumberText(static_cast<long long>(width)) + " columns: " + what);
  }
  l.right(at, n.text);
  return true;
}

std::string Builder::esdText(CifNumber& n, std::size_t width, const std::string& field) {
  if (n.esdTooLarge) {
    note_(field, "uncertainty of " + n.text + " is 1 or more in its last places, which the record's form 0.x "
                 "cannot hold; left out");
    n.esdTooLarge = false;
    return {};
  }
  if (n.esd.size() > width) {
    note_(field, "uncertainty " + n.esd + " does not fit; left out");
    return {};
  }
  return n.esd;
}

void Builder::flushGroups() {
  // Kinds come out in the sorted order of the map, the items of one kind in the order they were
  // gathered.
  for (const auto& [kind, items] : grouped_) {
    std::string text;
    for (const std::string& i : items) text += (text.empty() ? "" : ", ") + i;
    note_(kind, text);
  }
  grouped_.clear();
}

bool buildEntry(gemmi::cif::Block& block, const std::string& accession, const ImportOptions& options,
                const ImportTables& tables, const NoteSink& note, std::vector<std::string>& records) {
  records.clear();
  Builder b(block, accession, options, tables, note, records);
  return b.run();
}

}  // namespace lyrd::cif2orsdb
