// The text operations the writers apply to the entry's values: uncertainties
// joined in parentheses, letters made small, widths padded, the CIF atom line.
// Every routine changes its text in place.
#pragma once
#include <cstdint>
#include <string>

#include "query/query_sink.h"
#include "query/structure_entry.h"

namespace lyrd::query {

// Appends the uncertainty Stx to the value Txt in the crystallographic form:
// the decimals of both made equal with zeros, then the uncertainty's digits
// without the point and the leading zeros in parentheses (5.43 with 0.0012
// gives 5.4300(12)). A value without a point is left alone; an uncertainty
// without one is reported as "SigW: Error in Stx ..." and not used; an
// uncertainty of zero gives no parentheses.
void SigW(std::string& Txt, std::string& Stx, QuerySink& sink);

// Joins the uncertainties of the cell constants, coordinates and thermal
// parameters into their value texts, before a writer. A value that carries
// its uncertainty already is left as it is.
void WSIGMA(StructureEntry& entry, QuerySink& sink);

// Every capital letter after the first character made small.
void SmLt(std::string& Txt);
// The part before the point replaced by a sign column (" .1234", "-.5"); the
// sign is that of the value, also after leading blanks ("  -0.25" gives "-.25").
void DelZero(std::string& Txt);
// A coordinate shorter than 12 characters: 8 blanks appended, cut to 12.
void CordLen(std::string& Txt);
// 10 blanks appended, cut to 11 characters.
void BisoLen(std::string& Txt);

// Sets WW to the CIF atom-site row of atom KA (1-based) and brings that
// atom's coordinate, thermal, occupancy, multiplicity and Wyckoff texts to
// their CIF form.
void SbAtmCF(StructureEntry& entry, std::int16_t KA, std::string& WW);

}  // namespace lyrd::query
