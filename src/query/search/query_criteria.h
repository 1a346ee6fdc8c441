// The criteria of one GO: the three questions analysed once, and the tests
// that the search makes on every entry against them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "query/query_sink.h"
#include "query/search/cell_question.h"
#include "query/search/formula_question.h"
#include "query/search/name_question.h"
#include "query/search/space_group_question.h"
#include "query/structure_entry.h"
#include "shared/formula/formula_parser.h"
#include "shared/tables/space_group_table.h"

namespace lyrd::query {

struct QueryCriteria {
  NameQuestion name;                // QNP, NQN, KHN
  FormulaCriteria formula;          // QAmount, QCond, ExclusiveFormula, MaxElements, NQC, KHC
  SpaceGroupQuestion spaceGroups;   // QSList, NQSR, NQS, KHS
  CellQuestion cell;                // NQL, KHL: the reduced cell and its tolerance

  // The formula question could not be read, or a question did not fit its
  // table or names nothing: GO shows this text in Text3 and makes no search
  // (TestKH also writes nothing then).
  std::string refusalText;
  bool refused() const { return !refusalText.empty(); }
  std::string_view refusal() const { return refusalText; }
};

// GO's analysis of the questions: the name, formula and space-group questions in
// this order, with their List1 and List3 lines, SbErr reports and Text3 warnings.
QueryCriteria analyseQuestions(std::string_view QN, std::string_view QC, std::string_view QS,
                               const SpaceGroupTable& table, QuerySink& sink);
// The same with a cell question (QL) and its tolerance (QLT) after them.
QueryCriteria analyseQuestions(std::string_view QN, std::string_view QC, std::string_view QS, std::string_view QL,
                               std::string_view QLT, const SpaceGroupTable& table, QuerySink& sink);

// The hit flags of one entry. GO's first values are those of the criteria.
struct EntryHits {
  std::int16_t KHN = 0;
  std::int16_t KHC = 0;
  std::int16_t KHS = 0;
  std::int16_t KHL = 0;  // the cell
};
EntryHits firstHits(const QueryCriteria& c);

// KOut: 1 when at least one kind was asked (NQN, NQC, NQS, NQL above 0) and the
// flag of every kind asked is 1; a kind not asked places no condition.
std::int16_t TestKH(const QueryCriteria& c, const EntryHits& hits);

// The formula comparison on parsed amounts (level 0, elements 1..104):
// the element count against ExclusiveFormula and MaxElements, then each
// question element by its condition; no condition means the ratio entry /
// question, in single precision, lies within 0.9 and 1.1.
std::int16_t formulaHit(const FormulaCriteria& c, const ParsedFormula& entry);
// How many of elements 1..104 have an amount above 0.
std::int16_t elementCount(const ParsedFormula& entry);

// The query program's reporter for the formula parser: SbErr, List1 and
// List2 of the sink, and the accession number of the entry being tested.
class QueryFormulaReporter : public FormulaReporter {
 public:
  explicit QueryFormulaReporter(QuerySink& sink) : sink_(sink) {}
  void setAccessionNumber(std::string_view number) { accession_.assign(number); }
  void SbErr(std::string_view text) override { sink_.error(text); }
  void listLine(std::string_view line) override { sink_.listLine(line); }
  void traceLine(std::string_view line) override { sink_.traceLine(line); }
  std::string_view accessionNumber() const override { return accession_; }

 private:
  QuerySink& sink_;
  std::string accession_;
};

// The per-entry tests of the search, kept for the whole scan so that testing
// an entry allocates nothing once the buffers have grown. The criteria and
// the sink must outlive it.
class EntryMatcher {
 public:
  EntryMatcher(const QueryCriteria& criteria, QuerySink& sink);

  // KHN: ChkCpNam on the name, then SeaCpNam.
  std::int16_t nameHit(std::string_view commonName);
  // KHC: ChkForm (query behaviour) on the formula, then formulaHit.
  std::int16_t formulaHit(std::string_view chemicalFormula, std::string_view accessionNumber);
  // KHS.
  std::int16_t spaceGroupHit(std::string_view spaceGroupSymbol, std::int16_t spaceGroupNumber = 0) const;
  // KHL: the entry's reduced cell against the question's; `agreement` says
  // how far it lies. An entry whose cell or lattice cannot be read is no hit.
  std::int16_t cellHit(const StructureEntry& e);
  const CellAgreement& cellAgreement() const { return agreement_; }

  // The whole test of one entry: the tests of the kinds asked update `hits`
  // (the others keep their values), and TestKH gives KOut.
  std::int16_t test(std::string_view accessionNumber, std::string_view commonName,
                    std::string_view chemicalFormula, std::string_view spaceGroupSymbol, EntryHits& hits);
  // The whole test of a decoded entry, the cell and the group number included.
  std::int16_t test(const StructureEntry& e, EntryHits& hits);

  const EntryWords& entryWords() const { return words_; }
  const ParsedFormula& parsedFormula() const { return parser_.result(); }
  std::int16_t EntryElementCount() const { return entryElementCount_; }
  // CleaMem: all amounts of the parser back to 0.
  void clearFormula() { parser_.result().clear(); }

 private:
  const QueryCriteria& criteria_;
  QueryFormulaReporter reporter_;
  FormulaParser parser_;
  EntryWords words_;
  std::int16_t entryElementCount_ = 0;
  CellAgreement agreement_;
};

}  // namespace lyrd::query
