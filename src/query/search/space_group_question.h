// Space-group questions: the typed list of symbols, the settings added for the
// groups that come in several settings, and the normalised list the search
// compares each entry's symbol with.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "query/query_sink.h"
#include "shared/tables/space_group_table.h"

namespace lyrd::query {

// QSList holds this many symbols, typed ones and added settings together.
inline constexpr int kMaxSpaceGroupSymbols = 20;

// Number of comma-separated items: 0 for an empty text, else commas + 1.
std::int16_t NumComma(std::string_view QTxt);

// The settings added after a typed symbol, compared exactly as typed ("R3"
// gives "R3 R", "R3 H"); empty for a symbol with no row.
std::span<const std::string_view> spaceGroupSettings(std::string_view typed);

struct SpaceGroupQuestion {
  std::vector<std::string> QSList;  // NQS normalised symbols (some may be empty)
  std::int16_t NQSR = 0;            // symbols typed
  std::int16_t NQS = 0;             // symbols with the settings added
  std::int16_t KHS = 0;
  std::string refusal;  // set, with QSList empty, when the list would exceed the table
  // Groups asked by number ("14", "No. 14"): every entry whose group number
  // is one of them is found, in whatever setting it is given. Each stands in
  // QSList as "No. " and the number.
  std::vector<std::int16_t> numbers;
};

// The group number of a typed item "14", "No. 14", "No.14" or "no 14"
// (1 to 230); none for any other text.
std::optional<std::int16_t> spaceGroupNumberOf(std::string_view typed);

// GO's space-group step on QS: splits, adds settings ("NQSR, NQS = " in
// List3), normalises with SBSpg and looks every symbol up in `table`: found
// gives a "KHit, KHS, SpgT = " line in List1, not found shows "Error in Space
// Group Symbol  " and the symbol in Text3 (a later one replaces it). More than
// kMaxSpaceGroupSymbols symbols: QSList stays empty and `refusal` says why.
SpaceGroupQuestion analyseSpaceGroupQuestion(std::string_view QS, const SpaceGroupTable& table,
                                             QuerySink& sink);

// KHS for one entry: 1 when its normalised symbol equals a symbol of the list,
// or its group number (above 0) is one asked for.
std::int16_t spaceGroupHit(const SpaceGroupQuestion& q, std::string_view spaceGroupSymbol,
                           std::int16_t spaceGroupNumber = 0);

}  // namespace lyrd::query
