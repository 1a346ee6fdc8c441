// The two runs of the query program's window, as free functions over a
// KavroRun: the extraction of one entry by its accession number (START) and
// the search of both database files by the questions (GO).
#pragma once
#include "query/kavro_run.h"
#include "query/search/search_settings.h"

namespace lyrd::query {

// START with an accession number in ACSQ: finds the entry's lines in its
// database file (ORSA.txt for "CR" numbers, ORSB.txt for the others),
// decodes them and writes the entry to Flout in the chosen format (JIC: the
// lines as they are). Notes in the state what became of the number.
void extractAccession(KavroRun& run);

// GO: analyses the questions, then searches ORSB.txt and ORSA.txt, writing
// every entry that meets all of them to its own file.
void searchQuestions(KavroRun& run, const SearchSettings& settings);

}  // namespace lyrd::query
