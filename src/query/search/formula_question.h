// Formula questions: the question language of the query program (elements with
// an amount and a condition, one level of parentheses, the X and E items) and
// the criteria it gives for the formula test of the search.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "query/query_sink.h"

namespace lyrd::query {

struct FormulaCriteria {
  // Amounts by level (0 the question, 1 a group being read) and slot 0..107.
  std::array<std::array<float, 108>, 2> QFormula{};
  // Copy of level 0 made by GO, per element number 1..104.
  std::array<float, 105> QAmount{};
  // Per element number 1..104: 0 (about equal), 'M' (at most), 'P' (at
  // least) or 'Z' (exactly).
  std::array<char, 105> QCond{};
  std::int16_t ExclusiveFormula = 1;  // 0 when the question ends in X
  std::int16_t MaxElements = 0;       // the number of the E item, 0 when none
  std::int16_t NQC = 0;               // elements with a non-zero QAmount
  std::int16_t KHC = 0;               // 1 when a formula question was given
  // The reader's message when the question could not be read to its end;
  // such a question is not searched.
  std::string fault;
};

// Reads the question QCHEM (GO passes it with blanks at both ends removed)
// into `c`: clears the criteria, lists "ChemQ: FMW = " and the question in
// List1, and reports a fault through SbErr, after which reading stops and
// what was read so far stays.
void ChemQ(std::string_view QCHEM, FormulaCriteria& c, QuerySink& sink);

// GO's step after ChemQ: QAmount = level 0 of QFormula for 1..104, and NQC
// the number of non-zero ones.
void copyQuestionAmounts(FormulaCriteria& c);

// GO's whole formula step: QC trimmed; when not empty, KHC = 1, ChemQ and the
// copy; otherwise NQC stays 0.
FormulaCriteria analyseFormulaQuestion(std::string_view QC, QuerySink& sink);

}  // namespace lyrd::query
