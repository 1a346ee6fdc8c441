/*
 * Looks up the output formats in one table, by answer or by format, and refreshes the positions
 * table. An answer becomes an OutputFormat, which then yields its extension or title: "2" gives
 * CIF, then ".cif". What has no row comes back as Invalid or an empty view.
 */
#include "query/kavro_state.h"

#include <array>

#include "shared/toolkit/table_location.h"

namespace lyrd::query {

namespace {

struct FormatRow {
  OutputFormat format;
  std::string_view answer, extension, title;
};

constexpr std::array<FormatRow, 3> kFormats = {{
    {OutputFormat::STD, "1", ".out", "標準形式"},
    {OutputFormat::CIF, "2", ".cif", "CIF-形式"},
    {OutputFormat::JIC, "3", ".jst", "JICST-形式"},
}};

const FormatRow* rowOf(OutputFormat format) {
  for (const FormatRow& r : kFormats)
    if (r.format == format) return &r;
  return nullptr;
}

}  // namespace

OutputFormat outputFormatOfAnswer(std::string_view KPO) {
  // The match is exact: "2" is CIF, but " 2" or an empty answer is Invalid.
  for (const FormatRow& r : kFormats)
    if (r.answer == KPO) return r.format;
  return OutputFormat::Invalid;
}

std::string_view outputFormatAnswer(OutputFormat format) {
  const FormatRow* r = rowOf(format);
  return r ? r->answer : std::string_view{};
}

std::string_view outputExtension(OutputFormat format) {
  const FormatRow* r = rowOf(format);
  return r ? r->extension : std::string_view{};
}

std::string_view outputFormatTitle(OutputFormat format) {
  const FormatRow* r = rowOf(format);
  return r ? r->title : std::string_view{};
}

void KavroTables::loadPositions(bool force) {
  std::string error;
  switch (positions.refresh(locateTable("SPGR.txt").path, error, force)) {
    // Kept leaves positionsProblem alone, so the text of an earlier failure stays until a later
    // refresh loads or fails.
    case EquivalentPositionTable::Refresh::Kept: break;
    case EquivalentPositionTable::Refresh::Loaded: positionsProblem.clear(); break;
    case EquivalentPositionTable::Refresh::Failed:
      positionsProblem = error + "; " + std::string(kRefusedWithoutTable);
      break;
  }
}

}  // namespace lyrd::query
