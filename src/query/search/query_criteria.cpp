/*
 * Joins the analysed questions into one set of criteria and decides whether an entry meets them.
 * The criteria are made once; an EntryMatcher then runs the tests of the kinds asked, reusing its
 * parser and word buffers, and sets a flag per kind in EntryHits. TestKH turns the flags into the
 * verdict, which is 0 when the questions were refused or nothing was asked. What the matcher
 * keeps, such as the parsed formula and the cell agreement, belongs to the last entry put to that
 * test.
 */
#include "query/search/query_criteria.h"

namespace lyrd::query {

QueryCriteria analyseQuestions(std::string_view QN, std::string_view QC, std::string_view QS,
                               const SpaceGroupTable& table, QuerySink& sink) {
  return analyseQuestions(QN, QC, QS, {}, {}, table, sink);
}

QueryCriteria analyseQuestions(std::string_view QN, std::string_view QC, std::string_view QS, std::string_view QL,
                               std::string_view QLT, const SpaceGroupTable& table, QuerySink& sink) {
  QueryCriteria c;
  c.name = analyseNameQuestion(QN, sink);
  c.formula = analyseFormulaQuestion(QC, sink);
  c.spaceGroups = analyseSpaceGroupQuestion(QS, table, sink);
  c.cell = analyseCellQuestion(QL, QLT, sink);
  // All four questions have been analysed by now, even when an early one failed, so each could
  // list its lines. The first refusal in this order is the one kept.
  if (!c.name.refusal.empty()) {
    c.refusalText = c.name.refusal;
  } else if (!c.formula.fault.empty()) {
    c.refusalText = "Error in Chemical Formula: " + c.formula.fault +
                    "  (write the elements joined by \"-\", each with its amount, as Ni-Al2-O4); nothing was searched";
  } else if (!c.spaceGroups.refusal.empty()) {
    c.refusalText = c.spaceGroups.refusal;
  } else if (!c.cell.refusal.empty()) {
    c.refusalText = c.cell.refusal;
  }
  return c;
}

EntryHits firstHits(const QueryCriteria& c) { return {c.name.KHN, c.formula.KHC, c.spaceGroups.KHS, c.cell.KHL}; }

std::int16_t TestKH(const QueryCriteria& c, const EntryHits& hits) {
  if (c.refused()) return 0;
  // The counts decide what was asked, not the KH flags: the name question "alloy" is only a stop
  // word, so it has KHN 1 but NQN 0 and places no condition.
  const bool nameAsked = c.name.NQN > 0;
  const bool formulaAsked = c.formula.NQC > 0;
  const bool spaceGroupAsked = c.spaceGroups.NQS > 0;
  const bool cellAsked = c.cell.NQL > 0;
  if (!nameAsked && !formulaAsked && !spaceGroupAsked && !cellAsked) return 0;
  if (nameAsked && hits.KHN != 1) return 0;
  if (formulaAsked && hits.KHC != 1) return 0;
  if (spaceGroupAsked && hits.KHS != 1) return 0;
  if (cellAsked && hits.KHL != 1) return 0;
  return 1;
}

std::int16_t elementCount(const ParsedFormula& entry) {
  std::int16_t n = 0;
  for (int e = 1; e <= 104; ++e)
    if (entry.amount(e) > 0) ++n;
  return n;
}

namespace {

std::int16_t formulaHitCounted(const FormulaCriteria& c, const ParsedFormula& entry, std::int16_t count) {
  if (c.ExclusiveFormula == 1) {
    // "Ni-Al2-O4" wants exactly 3 elements in the entry; with "-E5" added, at most 5.
    const bool countOk = c.MaxElements <= 0 ? count == c.NQC : count <= c.MaxElements;
    if (!countOk) return 0;
  }
  for (std::size_t e = 1; e <= 104; ++e) {
    const float q = c.QAmount[e];
    if (!(q > 0)) continue;
    const float a = entry.amount(static_cast<int>(e));
    bool ok = false;
    switch (c.QCond[e]) {
      case 'Z': ok = a == q; break;
      // "At most" still wants the element present, so an amount of 0 is no hit.
      case 'M': ok = a > 0 && a <= q; break;
      case 'P': ok = a >= q; break;
      // With 4 in the question, an entry's 3.8 gives 0.95 and passes, 4.4 gives just over 1.1 and
      // fails, and an absent element gives 0 and fails.
      default: {
        // The ratio is formed and rounded in single precision; the bounds are
        // double, so a ratio of 9/10 or 11/10 lies just outside them.
        const float ratio = a / q;
        const double r = ratio;
        ok = !(r < 0.9) && !(r > 1.1);
        break;
      }
    }
    if (!ok) return 0;
  }
  return 1;
}

}  // namespace

std::int16_t formulaHit(const FormulaCriteria& c, const ParsedFormula& entry) {
  return formulaHitCounted(c, entry, elementCount(entry));
}

EntryMatcher::EntryMatcher(const QueryCriteria& criteria, QuerySink& sink)
    : criteria_(criteria), reporter_(sink), parser_(FormulaCopy::Query, reporter_) {}

std::int16_t EntryMatcher::nameHit(std::string_view commonName) {
  ChkCpNam(commonName, words_);
  return SeaCpNam(criteria_.name.QNP, words_);
}

std::int16_t EntryMatcher::formulaHit(std::string_view chemicalFormula, std::string_view accessionNumber) {
  reporter_.setAccessionNumber(accessionNumber);
  parser_.ChkForm(chemicalFormula);
  entryElementCount_ = elementCount(parser_.result());
  return formulaHitCounted(criteria_.formula, parser_.result(), entryElementCount_);
}

std::int16_t EntryMatcher::spaceGroupHit(std::string_view spaceGroupSymbol, std::int16_t spaceGroupNumber) const {
  return query::spaceGroupHit(criteria_.spaceGroups, spaceGroupSymbol, spaceGroupNumber);
}

std::int16_t EntryMatcher::cellHit(const StructureEntry& e) {
  // Cleared first, so that an entry whose cell cannot be read does not show the agreement of an
  // earlier one.
  agreement_ = {};
  const std::optional<char> lattice = entryLattice(e.spaceGroupSymbol);
  const std::optional<CellConstants> cell =
      entryCell(e.cellA, e.cellB, e.cellC, e.cellAlpha, e.cellBeta, e.cellGamma);
  if (!lattice || !cell) return 0;
  const std::optional<ReducedLattice> reduced = reduceLattice(*cell, *lattice);
  if (!reduced) return 0;
  const CellQuestion& q = criteria_.cell;
  agreement_ = compareLattices(q.reduced, q.forms, *reduced, q.tolerance);
  return agreement_.within ? 1 : 0;
}

std::int16_t EntryMatcher::test(const StructureEntry& e, EntryHits& hits) {
  // These three do not stop at the first failure, so the formula parser's lines reach the sink
  // even when the name has failed.
  if (criteria_.name.NQN > 0) hits.KHN = nameHit(e.commonName);
  if (criteria_.formula.NQC > 0) hits.KHC = formulaHit(e.chemicalFormula, e.accessionNumber);
  if (criteria_.spaceGroups.NQS > 0) hits.KHS = spaceGroupHit(e.spaceGroupSymbol, e.spaceGroupNumber);
  // The cell last: its reduction costs most, and a kind failed already decides.
  if (criteria_.cell.NQL > 0) {
    // The cell's flag is passed as 1 to ask whether everything else holds.
    const bool othersHold = TestKH(criteria_, {hits.KHN, hits.KHC, hits.KHS, 1}) == 1;
    hits.KHL = othersHold ? cellHit(e) : 0;
  }
  return TestKH(criteria_, hits);
}

std::int16_t EntryMatcher::test(std::string_view accessionNumber, std::string_view commonName,
                                std::string_view chemicalFormula, std::string_view spaceGroupSymbol,
                                EntryHits& hits) {
  // The cell is not tested here: KHL stays as the caller set it, so with a cell question and KHL 1
  // a result of 1 says only that the other kinds asked hold.
  if (criteria_.name.NQN > 0) hits.KHN = nameHit(commonName);
  if (criteria_.formula.NQC > 0) hits.KHC = formulaHit(chemicalFormula, accessionNumber);
  if (criteria_.spaceGroups.NQS > 0) hits.KHS = spaceGroupHit(spaceGroupSymbol);
  return TestKH(criteria_, hits);
}

}  // namespace lyrd::query
