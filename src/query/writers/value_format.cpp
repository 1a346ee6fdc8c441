#include "query/writers/value_format.h"

#include <array>

#include "query/writers/cif_values.h"
#include "shared/conventions/text.h"

namespace lyrd::query {

void SigW(std::string& Txt, std::string& Stx, QuerySink& sink) {
  std::size_t valuePoint = Txt.find('.');
  if (valuePoint == std::string::npos) return;
  std::size_t sigmaPoint = Stx.find('.');
  if (sigmaPoint == std::string::npos) {
    sink.error("SigW: Error in Stx " + Stx);
    return;
  }
  std::size_t valueDecimals = Txt.size() - valuePoint - 1;
  std::size_t sigmaDecimals = Stx.size() - sigmaPoint - 1;
  if (valueDecimals < sigmaDecimals) Txt.append(sigmaDecimals - valueDecimals, '0');
  else if (sigmaDecimals < valueDecimals) Stx.append(valueDecimals - sigmaDecimals, '0');

  // The uncertainty in units of the last decimal: its digits without the
  // point and without leading zeros (0.0012 gives 12, 1.5 gives 15).
  std::size_t first = std::string::npos;
  for (std::size_t k = 0; k < Stx.size(); ++k)
    if (k != sigmaPoint && Stx[k] != '0') {
      first = k;
      break;
    }
  if (first == std::string::npos) return;  // zero: no parentheses
  Txt += '(';
  for (std::size_t k = first; k < Stx.size(); ++k)
    if (k != sigmaPoint) Txt += Stx[k];
  Txt += ')';
}

namespace {

// Coordinates that are exact fractions of the cell keep their text and take
// no uncertainty.
bool isSpecialCoordinate(std::string_view v) {
  static constexpr std::array<std::string_view, 7> kSpecial = {"0.", "0.5", "0.25", "0.125", "0.375", "0.625",
                                                                "0.875"};
  for (std::string_view s : kSpecial)
    if (v == s) return true;
  return false;
}

// A value written before (an accession number that stands in several places
// of the database is written once for each, from the same entry) carries its
// uncertainty already: it is not joined again.
bool carriesUncertainty(std::string_view value) { return value.find('(') != std::string_view::npos; }

void joinCell(std::string& value, std::string& sigma, QuerySink& sink) {
  if (!isBlankText(sigma) && !carriesUncertainty(value)) SigW(value, sigma, sink);
}

}  // namespace

void WSIGMA(StructureEntry& entry, QuerySink& sink) {
  joinCell(entry.cellA, entry.cellASigma, sink);
  joinCell(entry.cellB, entry.cellBSigma, sink);
  joinCell(entry.cellC, entry.cellCSigma, sink);
  joinCell(entry.cellAlpha, entry.cellAlphaSigma, sink);
  joinCell(entry.cellBeta, entry.cellBetaSigma, sink);
  joinCell(entry.cellGamma, entry.cellGammaSigma, sink);

  const int atoms = entry.storedAtoms();
  std::string v, s;
  for (int i = 1; i <= atoms; ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      v.assign(trimView(entry.atomXyz[i][k]));
      if (isSpecialCoordinate(v) || carriesUncertainty(v)) continue;
      s.assign(trimView(entry.atomXyzSigma[i][k]));
      if (isBlankText(s)) continue;
      SigW(v, s, sink);
      if (!startsWith(v, "-")) v.insert(0, 1, ' ');
      entry.atomXyz[i][k] = v;
    }
  }
  for (int i = 1; i <= atoms; ++i) {
    v.assign(trimView(entry.atomB[i]));
    s.assign(trimView(entry.atomBSigma[i]));
    if (isBlankText(s) || carriesUncertainty(v)) continue;
    SigW(v, s, sink);
    entry.atomB[i] = v;
  }
}

void SmLt(std::string& Txt) {
  for (std::size_t i = 1; i < Txt.size(); ++i) Txt[i] = toLowerLetter(Txt[i]);
}

void DelZero(std::string& Txt) {
  std::size_t point = Txt.find('.');
  if (point == std::string::npos) return;
  std::string part = Txt.substr(point);
  if (leadingNumber(part) == 0.0) {
    // A zero keeps one digit after the point; a lone "." would read as the
    // CIF "inapplicable" value.
    if (part.size() >= 2) part[1] = '0';
    else part += '0';
  }
  // The sign column: a coordinate kept untrimmed stands after blanks, and
  // its minus sign must not be lost with them.
  std::size_t first = Txt.find_first_not_of(' ');
  char sign = first != std::string::npos && Txt[first] == '-' ? '-' : ' ';
  Txt.assign(1, sign);
  Txt += part;
}

void CordLen(std::string& Txt) {
  if (Txt.size() < 12) Txt.resize(std::min<std::size_t>(Txt.size() + 8, 12), ' ');
}

void BisoLen(std::string& Txt) { Txt.resize(std::min<std::size_t>(Txt.size() + 10, 11), ' '); }

void SbAtmCF(StructureEntry& entry, std::int16_t KA, std::string& WW) {
  const int i = KA;
  Xyz& xyz = entry.atomXyz[i];
  for (std::string& c : xyz) {
    DelZero(c);
    CordLen(c);
  }
  std::string& b = entry.atomB[i];
  BisoLen(b);

  std::string label = entry.atomLabels[i] + entry.atomNumbers[i] + "     ";
  label.resize(5);

  if (leadingNumber(b) == 0.0) b = " ?         ";
  std::string& occupancy = entry.atomOccupancy[i];
  if (leadingNumber(occupancy) == 0.0) occupancy = " 1.     ";
  std::string& multiplicity = entry.atomMultiplicity[i];
  if (leadingNumber(multiplicity) == 0.0) multiplicity = "?  ";
  std::string& wyckoff = entry.atomWyckoff[i];
  if (isBlankText(wyckoff)) wyckoff = "?";

  // Each value as one CIF token of the row.
  WW = cifLoopValue(label);
  for (const std::string* piece : {&xyz[0], &xyz[1], &xyz[2], &b, &occupancy, &multiplicity, &wyckoff}) {
    WW += ' ';
    WW += cifLoopValue(*piece);
  }
}

}  // namespace lyrd::query
