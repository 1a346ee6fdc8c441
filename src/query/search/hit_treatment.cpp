/*
 * Takes one decoded entry from the test to its output. An entry that fails the test goes no
 * further; a hit has its equivalent positions looked up and its text written through the sink.
 * Opening, closing and counting go through HitSteps, so the same sequence can be carried out at
 * once or recorded.
 */
#include "query/search/hit_treatment.h"

#include "query/entry_decoder.h"
#include "query/writers/entry_output.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"

namespace lyrd::query {

bool WindowHitSteps::openOutput(const std::string& path) {
  run_.state.Flout = path;
  return run_.openOutput();
}

void WindowHitSteps::written() { run_.state.NFout = static_cast<std::int16_t>(run_.state.NFout + 1); }

std::string refusalText(const std::string& accession) {
  return "Accession number '" + accession + "' cannot name an output file; nothing was written for it";
}

void testAndWriteEntry(StructureEntry& e, EntryMatcher& matcher, const HitSettings& settings, QuerySink& sink,
                       HitSteps& steps) {
  EntryHits hits = firstHits(settings.criteria);
  if (matcher.test(e, hits) != 1) return;
  if (settings.criteria.cell.NQL > 0) sink.listLine(cellHitLine(e.accessionNumber, matcher.cellAgreement()));

  e.spaceGroupSymbol = trim(e.spaceGroupSymbol);
  lookUpEquivalentPositions(e, settings.positions, sink);
  steps.closeOutput();
  const OutputFormat type = settings.outputType;
  // Checked before a file is opened, so that an unknown format creates none.
  if (type != OutputFormat::STD && type != OutputFormat::CIF) {
    steps.report("Error in Output Format");
    return;
  }
  // The accession number becomes part of the path, hence its check before opening. With another
  // IOut no file is opened here.
  if (settings.IOut == 1) {
    if (!isPlainFileName(e.accessionNumber)) {
      steps.report(refusalText(e.accessionNumber));
      return;
    }
    if (!steps.openOutput(settings.workingFolder + "\\" + e.accessionNumber + std::string(outputExtension(type))))
      return;
  }
  writeSearchedEntry(e, type == OutputFormat::CIF ? EntryFormat::CIF : EntryFormat::STD, sink);
  steps.written();
}

}  // namespace lyrd::query
