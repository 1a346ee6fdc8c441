// Groups B and C: the names, the substance types with the general comments,
// and the formula.
#include <gemmi/cif.hpp>

#include <algorithm>
#include <cmath>

#include "shared/cif/block_values.h"
#include "builder.h"
#include "formula_text.h"
#include "shared/conventions/text.h"

namespace lyrd::cif2orsdb {

using namespace record;

void Builder::names() {
  std::string systematic = clean(value(b_, "_chemical_name_systematic"), "compound name");
  std::string mineral = clean(value(b_, "_chemical_name_mineral"), "mineral name");
  // The common name is looked for only when there is no mineral name; a mineral name takes its
  // place in the same records.
  std::string common = mineral.empty() ? clean(firstValue(b_, {"_chemical_name_common", "_chemical_name"}), "common name")
                                       : mineral;
  // Read by substanceTypes for type 6, so names must run before it.
  mineral_ = !mineral.empty();
  textRecords(CompoundName::codes, kData, systematic, "compound name");
  textRecords(CommonName::codes, kData, common, "common name");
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
  // substanceTypes derives types 1 and 8 from these amounts. When the sum formula is missing or
  // unreadable they are not set.
  amounts_ = f.amounts;
  // A moiety formula that adds up to the sum formula shows the parts.
  std::string moiety = value(b_, "_chemical_formula_moiety");
  if (!moiety.empty()) {
    FormulaText m = moietyFormula(moiety);
    // Equal element counts, with each element of the sum formula found in the moiety formula, mean
    // that both have the same elements. The count test must stay before m.amounts[el], which would
    // insert a missing element.
    bool same = m.ok && m.amounts.size() == f.amounts.size();
    for (const auto& [el, a] : f.amounts)
      if (same && (!m.amounts.count(el) || std::fabs(m.amounts[el] - a) > 1e-6)) same = false;
    // Only a moiety formula with a comma, so with more than one part, replaces the sum formula.
    if (same && m.text != f.text && contains(m.text, ',')) f.text = m.text;
  }
  textRecords(Formula::codes, Formula::formula, f.text, "formula", true);
  std::string analytical = value(b_, "_chemical_formula_analytical");
  std::string structural = value(b_, "_chemical_formula_structural");
  std::string comment = !analytical.empty() ? "analytical " + analytical
                        : !structural.empty() ? "structural formula " + structural
                                              : "";
  textRecord(CompositionComment::code, clean(comment, "composition comment"), "composition comment");
}

// B0230 with the general comments B0281 and on after it, put among the
// entry's records after the names.
void Builder::substanceTypes() {
  std::vector<std::string> types;
  if (amounts_.size() == 1) types.push_back("1 ");
  if (mineral_) types.push_back("6 ");
  if (sharedSites_) types.push_back("4 ");
  if (amounts_.count("C") && (amounts_.count("H") || amounts_.count("D"))) types.push_back("8 ");
  // Type 2 is the fallback when nothing but shared sites is known. Carbon without H or D, as in
  // CO2, gives "2 ", and with shared sites "2 4 ".
  if (types.empty() || (types.size() == 1 && types[0] == "4 ")) types.insert(types.begin(), "2 ");
  std::string codes;
  for (const std::string& c : types) codes += c;
  Line l(acc_, SubstanceTypes::code);
  l.put(SubstanceTypes::typeCodes, codes);
  // Comments gathered from the title, then the synopsis.
  std::string comments;
  for (const std::string& c : comments_) comments += (comments.empty() ? "" : "; ") + c;
  std::string synopsis = firstValue(b_, {"_publ_section_synopsis", "_publ_section_abstract"});
  if (!synopsis.empty()) comments += (comments.empty() ? "" : "; ") + synopsis;
  comments = clean(comments, "general comments");
  std::vector<std::string> mine;
  {
    // textRecords adds to out_, so out_ is exchanged for an empty list while the B records are
    // made. They end up in `mine`, and the entry's own records are put back.
    std::vector<std::string> saved;
    saved.swap(out_);
    out_.push_back(l.str());
    textRecords(GeneralComments::codes, kData, comments, "general comments");
    mine.swap(out_);
    out_.swap(saved);
  }
  // After the B02.. names, before the formula.
  auto pos = std::find_if(out_.begin(), out_.end(), [](const std::string& r) {
    return r.size() >= kCode.last && r.compare(kCode.first - 1, kCode.width(), SubstanceTypes::code) > 0;
  });
  // Goes before the first record whose code sorts after B0230, such as C0111, or at the end if
  // there is none. This relies on the records already being in code order.
  out_.insert(pos, mine.begin(), mine.end());
}

}  // namespace lyrd::cif2orsdb
