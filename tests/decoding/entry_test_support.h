// Shared by the decoding and writer tests: fixture files, small reference
// tables, and every field of a StructureEntry as (name, text) pairs.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "query/entry_decoder.h"
#include "query/structure_entry.h"
#include "query/writers/entry_output.h"
#include "shared/conventions/number_text.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/tables/journal_code_table.h"
#include "shared/tables/space_group_table.h"

namespace lyrd::entrytest {

// The query program's names, unqualified in its tests.
using namespace lyrd::query;

// The path is built on the LYRD_SOURCE_DIR macro of the build, not on the working directory of the
// test. Nothing checks that the file exists.
inline std::string fixturePath(const std::string& name) {
  return std::string(LYRD_SOURCE_DIR) + "/tests/fixtures/writers/" + name;
}

// Binary mode keeps CR LF as two characters on platforms that would translate them, so line ends
// can be compared too. A file that cannot be opened gives an empty string, the same as an empty
// file, and no error.
inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lines of a text file without their line ends (CR LF or LF).
inline std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(readBytes(path));
  std::string line;
  // getline also returns a last line that has no line end, while a line end at the very end of the
  // text adds no empty line after it.
  while (std::getline(in, line)) {
    // The empty check must come first, because back() on a blank line is undefined. Only one CR is
    // taken off.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Splits at CR LF only, unlike readLines: a lone LF or CR stays inside its line, so a wrong line
// end shows up in a comparison. "a\r\n\r\nb" gives "a", "" and "b"; an empty text gives no lines.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // Skips both characters of the line end. When CR LF closes the text, start now equals the size
    // and the loop ends, so "a\r\n" gives just "a".
    start = end + 2;
  }
  return lines;
}

// The reference tables of the fixtures: one journal, a few space groups.
struct FixtureTables {
  // The two tables are held here by value and `tables` only points at them, so this object must
  // outlive every decoding that uses `tables`.
  JournalCodeTable journals;
  EquivalentPositionTable positions;
  DecodingTables tables;
  FixtureTables() {
    journals.parse({"* journals", " ACSCEE   ACTA C", " JSSCBI   J SOLS"});
    positions.loadLines(readLines(fixturePath("SPGR-fixture.txt")));
    // These are addresses of members of this very object. A copy of the struct would still point
    // at the tables of the one it was copied from, so use it where it was constructed.
    tables.journals = &journals;
    tables.positions = &positions;
  }
};

// The record line of one entry: the accession number, the record code and
// the texts at their line columns (1-based).
inline std::string recordLine(const std::string& accession, const std::string& code,
                              const std::vector<std::pair<std::size_t, std::string>>& fields = {}) {
  std::string line = accession;
  // Pads or cuts the accession number to 8 characters, so that the record code always starts in
  // column 9.
  line.resize(8, ' ');
  line += code;
  for (const auto& [column, text] : fields) {
    // Grows the line with blanks up to the end of the text, and never shortens it. "CR000003" with
    // "A0151" is 13 characters long; "SMITH,J.A." at column 14 needs 14 - 1 + 10 = 23, so the line
    // grows to 23. A column must be at least 1, as 0 would wrap around in the unsigned
    // subtraction.
    if (line.size() < column - 1 + text.size()) line.resize(column - 1 + text.size(), ' ');
    // Replaces as many characters as the text has, so nothing behind it shifts. Fields may come in
    // any order, and where two overlap the later one wins.
    line.replace(column - 1, text.size(), text);
  }
  return line;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// Every field of the entry, numbers as plain text; list slots only where they
// hold something, so that a value in a slot nobody expects shows up.
inline Fields entryFields(const StructureEntry& e) {
  Fields f;
  auto text = [&](const char* name, const std::string& v) { f.emplace_back(name, v); };
  // Takes double so that integer and floating-point fields share one path, then narrows to float,
  // so the text shows no more than float precision.
  auto number = [&](const char* name, double v) { f.emplace_back(name, plainNumberText(static_cast<float>(v))); };
  auto slots = [&](const char* name, const auto& list) {
    // Slots count from 1 and the loop runs to the capacity of the list, not to the entry's own
    // count, so a value beyond that count is listed as well. Names come out as "authorNames[2]".
    for (int i = 1; i <= list.kSize; ++i)
      if (!list[i].empty()) f.emplace_back(std::string(name) + "[" + std::to_string(i) + "]", list[i]);
  };
  // Each axis is tested by itself, so an atom with only one coordinate still shows. "xyz"[k] picks
  // the letter of the axis, giving names such as "atomXyz[3].x".
  auto xyzSlots = [&](const char* name, const Slots<Xyz, kMaxAtoms>& list) {
    for (int i = 1; i <= list.kSize; ++i)
      for (int k = 0; k < 3; ++k)
        if (!list[i][static_cast<std::size_t>(k)].empty())
          f.emplace_back(std::string(name) + "[" + std::to_string(i) + "]." + "xyz"[k],
                         list[i][static_cast<std::size_t>(k)]);
  };
  // From here the order of the calls is the order of the pairs, which matters when two lists are
  // compared as a whole. Single fields are listed even when empty; only slots are skipped.
  text("accessionNumber", e.accessionNumber);
  text("journalCode", e.journalCode);
  text("journalName", e.journalName);
  text("journalCoden", e.journalCoden);
  text("publicationYear", e.publicationYear);
  text("journalVolume", e.journalVolume);
  text("firstPage", e.firstPage);
  text("lastPage", e.lastPage);
  text("articleTitle", e.articleTitle);
  text("author1Name", e.author1Name);
  text("author1Affiliation", e.author1Affiliation);
  text("author2Name", e.author2Name);
  text("author2Affiliation", e.author2Affiliation);
  text("author3Name", e.author3Name);
  text("author3Affiliation", e.author3Affiliation);
  // The first authors are held twice, in the fields above and in these slots, and both are listed
  // so that a difference between them can be seen.
  slots("authorNames", e.authorNames);
  slots("authorAffiliations", e.authorAffiliations);
  number("authorCount", e.authorCount);
  text("compoundName", e.compoundName);
  text("commonName", e.commonName);
  text("registryNumber", e.registryNumber);
  text("substanceTypeCodes", e.substanceTypeCodes);
  text("structureTypeCode", e.structureTypeCode);
  text("structureTypeComment", e.structureTypeComment);
  text("structuralCharacterCodes", e.structuralCharacterCodes);
  text("structuralCharacterComment", e.structuralCharacterComment);
  text("physicalPropertyCodes", e.physicalPropertyCodes);
  text("physicalPropertyComment", e.physicalPropertyComment);
  text("propertyDataCodes", e.propertyDataCodes);
  text("propertyDataComment", e.propertyDataComment);
  text("generalComments", e.generalComments);
  text("chemicalFormula", e.chemicalFormula);
  text("compositionComment", e.compositionComment);
  // The cell values and their sigmas are texts in the entry and are listed exactly as held,
  // without passing through the number formatting.
  text("cellA", e.cellA);
  text("cellB", e.cellB);
  text("cellC", e.cellC);
  text("cellASigma", e.cellASigma);
  text("cellBSigma", e.cellBSigma);
  text("cellCSigma", e.cellCSigma);
  text("cellAlpha", e.cellAlpha);
  text("cellBeta", e.cellBeta);
  text("cellGamma", e.cellGamma);
  text("cellAlphaSigma", e.cellAlphaSigma);
  text("cellBetaSigma", e.cellBetaSigma);
  text("cellGammaSigma", e.cellGammaSigma);
  number("formulaUnitsZ", e.formulaUnitsZ);
  text("cellComment", e.cellComment);
  number("measuredDensity", e.measuredDensity);
  number("calculatedDensity", e.calculatedDensity);
  number("spaceGroupNumber", e.spaceGroupNumber);
  text("spaceGroupSymbol", e.spaceGroupSymbol);
  text("latticeSymbol", e.latticeSymbol);
  text("spaceGroupKey", e.spaceGroupKey);
  slots("equivalentPositions", e.equivalentPositions);
  number("equivalentPositionCount", e.equivalentPositionCount);
  text("symmetryComment", e.symmetryComment);
  text("sampleForm", e.sampleForm);
  text("diffractionType", e.diffractionType);
  text("radiationType", e.radiationType);
  text("wavelength", e.wavelength);
  text("measurementTemperature", e.measurementTemperature);
  text("rFactorLabel1", e.rFactorLabel1);
  text("rFactorLabel2", e.rFactorLabel2);
  text("rFactorValue1", e.rFactorValue1);
  text("rFactorValue2", e.rFactorValue2);
  text("compoundSource", e.compoundSource);
  text("crystalPreparation", e.crystalPreparation);
  text("preparationComment", e.preparationComment);
  text("diffractometer", e.diffractometer);
  text("apparatus", e.apparatus);
  text("measurementComment", e.measurementComment);
  text("solutionMethod", e.solutionMethod);
  text("solutionComment", e.solutionComment);
  text("specimenSize", e.specimenSize);
  text("experimentComment", e.experimentComment);
  // The count is a pair of its own and does not limit the slots below, so a count that disagrees
  // with the filled slots is visible.
  number("atomCount", e.atomCount);
  slots("atomLabels", e.atomLabels);
  slots("atomNumbers", e.atomNumbers);
  xyzSlots("atomXyz", e.atomXyz);
  slots("atomBType", e.atomBType);
  slots("atomB", e.atomB);
  slots("atomOccupancy", e.atomOccupancy);
  slots("atomMultiplicity", e.atomMultiplicity);
  slots("atomWyckoff", e.atomWyckoff);
  xyzSlots("atomXyzSigma", e.atomXyzSigma);
  slots("atomBSigma", e.atomBSigma);
  number("anisoCount", e.anisoCount);
  text("anisoType", e.anisoType);
  slots("anisoLabels", e.anisoLabels);
  slots("anisoB11", e.anisoB11);
  slots("anisoB22", e.anisoB22);
  slots("anisoB33", e.anisoB33);
  slots("anisoB12", e.anisoB12);
  slots("anisoB13", e.anisoB13);
  slots("anisoB23", e.anisoB23);
  return f;
}

// The fields that hold something (a text not empty, a number not 0).
inline Fields filledFields(const StructureEntry& e) {
  Fields all = entryFields(e), filled;
  // The test looks at the text alone, so a text field or slot that reads exactly "0" is left out
  // too, while "0.0" stays; entryFields shows them all. Dropping zero numbers relies on
  // plainNumberText writing them as "0". The order of entryFields is kept.
  for (auto& [name, value] : all)
    if (!value.empty() && value != "0") filled.emplace_back(name, value);
  return filled;
}

}  // namespace lyrd::entrytest
