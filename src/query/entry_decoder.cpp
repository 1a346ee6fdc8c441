/*
 * Turns fixed-column record lines, one at a time, into the fields of a StructureEntry. StoreMF
 * wraps the line in a Record, refreshes the accession number and uses the first letter of the
 * record code to pick a decode function, which cuts its columns into the entry. What has to last
 * from line to line (texts being continued, author and atom counts, the previous site) lives in
 * the entry, so order matters: a first record comes before its continuations, and an atom before
 * its uncertainties and anisotropic values. Bad numbers, short tables and full lists are reported
 * through the sink, and decoding goes on.
 */
#include "query/entry_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "shared/conventions/number_text.h"
#include "shared/conventions/record_layout.h"
#include "shared/conventions/text.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/tables/journal_code_table.h"
#include "shared/tables/space_group_symbol.h"
#include "shared/tables/space_group_table.h"

namespace lyrd::query {

namespace {

// Sets a text to `v` followed by `blanks` blanks; `v` must not lie inside
// `out`. The decoder sets every field of every record this way, so it avoids
// the overlap checks of a general assign: a text of the same length (a
// fixed-width field of the previous record) is overwritten in place, any
// other is cleared and appended to, keeping its storage.
void setText(std::string& out, std::string_view v, std::size_t blanks = 0) {
  if (out.size() == v.size() + blanks) {
    // An empty view may carry a null pointer, which memcpy must not be given even for a length of
    // 0.
    if (!v.empty()) std::memcpy(out.data(), v.data(), v.size());
    if (blanks > 0) std::memset(out.data() + v.size(), ' ', blanks);
    return;
  }
  out.clear();
  if (!v.empty()) out.append(v.data(), v.size());
  if (blanks > 0) out.append(blanks, ' ');
}

// The record line as the decoder sees it: followed by 15 blanks. Fields are
// cut straight from the line; the blanks are added only where an untrimmed
// field runs past the end of the line. The column arithmetic is the one of
// columns() and friends, kept here so that it folds with the constant
// columns of each field.
class Record {
 public:
  // Keeps a view, not a copy: the line must outlive the Record and the views cut from it.
  explicit Record(std::string_view line) : line_(line) {}

  // Columns first..last of the padded line, untrimmed. Past the padding the
  // field is shorter, as a cut from a text of that length would be.
  void cut(std::string& out, std::size_t first, std::size_t last) const {
    std::string_view v = raw(first, last);
    // With a line of 70 characters, columns 68 to 75 give 3 characters from raw(); end is min(75,
    // 85) = 75, so want is 8 and 5 blanks are added. A field starting past column 85 has end <
    // first and comes out empty.
    std::size_t end = std::min(last, line_.size() + kPadding);
    std::size_t want = end >= first ? end - first + 1 : 0;
    setText(out, v, want > v.size() ? want - v.size() : 0);
  }
  // Trimmed fields: the padding is blanks and would be trimmed away.
  std::string_view trimmed(std::size_t first, std::size_t last) const { return trimmedView(raw(first, last)); }
  std::string_view trimmedFrom(std::size_t first) const { return trimmedView(rawFrom(first)); }
  std::string_view raw(std::size_t first, std::size_t last) const {
    // Columns count from 1. A start past the end must be caught here, because substr throws for
    // it; an end past the line is simply clipped by substr, so the result can be shorter than the
    // field.
    if (first < 1 || last < first || first > line_.size()) return {};
    return line_.substr(first - 1, last - first + 1);
  }
  std::string_view rawFrom(std::size_t first) const {
    if (first < 1 || first > line_.size()) return {};
    return line_.substr(first - 1);
  }
  // A column the line does not reach reads as a blank, so callers treat a short line and a blank
  // column alike.
  char at(std::size_t column) const { return column < 1 || column > line_.size() ? ' ' : line_[column - 1]; }
  double number(std::size_t first, std::size_t last) const { return leadingNumber(raw(first, last)); }

  // The same by the fields of the record layout.
  void cut(std::string& out, record::Columns c) const { cut(out, c.first, c.last); }
  void cut(std::string& out, record::Column c) const { cut(out, c, c); }
  std::string_view trimmed(record::Columns c) const { return trimmed(c.first, c.last); }
  std::string_view trimmed(record::TextFrom f) const { return trimmedFrom(f.first); }
  std::string_view raw(record::Columns c) const { return raw(c.first, c.last); }
  std::string_view raw(record::TextFrom f) const { return rawFrom(f.first); }
  double number(record::Columns c) const { return number(c.first, c.last); }

 private:
  static std::string_view trimmedView(std::string_view s) {
    // Blanks alone are trimmed; tabs and other white space stay part of the field.
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
  }
  static constexpr std::size_t kPadding = 15;
  std::string_view line_;
};

void trimInPlace(std::string& s) {
  std::size_t e = s.find_last_not_of(' ');
  if (e == std::string::npos) {
    s.clear();
    return;
  }
  // The tail goes first, so that fewer characters move when the front is erased. The all-blank
  // text has returned above, so the search for the first non-blank always finds one.
  s.resize(e + 1);
  std::size_t b = s.find_first_not_of(' ');
  if (b > 0) s.erase(0, b);
}

// Joins a continuation to its text with no separator, then trims the whole.
void append(std::string& field, std::string_view more) {
  // Blanks at the start of the continuation survive as the word gap, while those at its end are
  // lost: "ab" and " cd " give "ab cd", but "ab" and "cd " give "abcd".
  field.append(more);
  trimInPlace(field);
}

void countUp(std::int16_t& n) {
  // Stops at 32767 instead of wrapping to a negative number. The counts serve as array indexes
  // after a check against an upper limit alone, and a negative one would pass that check.
  if (n < std::numeric_limits<std::int16_t>::max()) ++n;
}

// The types whose value is held as B and has to be converted to U; other types are stored as
// given.
bool isBType(std::string_view t) { return t == "3" || t == "4"; }

// A method or maker code: the two columns with every blank removed.
std::string_view codeOf(const Record& r, std::string& buffer) {
  // The returned view points into `buffer` and is good until the buffer is next changed. Both " 1"
  // and "1 " become "1", so the code may stand in either column.
  buffer.clear();
  for (char c : r.raw(record::kMethodCode))
    if (c != ' ') buffer += c;
  return buffer;
}

// Gives null for an empty, non-numeric or unlisted code, and callers then leave their field as it
// was. A leading zero is refused too: "7" finds the seventh text, "07" finds none. Two digits at
// most keep n below 100.
template <std::size_t N>
const std::string_view* lookUp(const std::array<std::string_view, N>& texts, std::string_view code) {
  // Codes "1".."N" name the texts in order.
  if (code.empty() || code.size() > 2 || code[0] == '0') return nullptr;
  std::size_t n = 0;
  for (char c : code) {
    if (!isDigit(c)) return nullptr;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n >= 1 && n <= N ? &texts[n - 1] : nullptr;
}

// The position is the code, so the order must not change: "1" is the first text and "10" the last.
// The single quotes are part of the stored text.
constexpr std::array<std::string_view, 10> kPreparations = {
    "'hydrothermal method'",      "'Czochralski method'",       "'floating zone method'",
    "'solution method'",          "'flux method'",              "'chemical transport method'",
    "'Bridgman method'",          "'Solid phase reaction method'", "'hugh pressure reactor method'",
    "'molecular beam epitaxy method'"};
constexpr std::array<std::string_view, 8> kDiffractometers = {
    "'Enraf Nonius'", "'GE'",      "'Hilger Watts'", "'Picker'",
    "'Syntex (Nicolet)'", "'Philips'", "'RIGAKU'",    "'Huber'"};
constexpr std::array<std::string_view, 5> kSolutionMethods = {
    "'direct method'", "'Heavy Atom method'", "'Patterson method'", "'Rietveld method'", "'refinemnt only'"};
// Chosen by a single column, so codes above 9 could not be reached here. These texts carry no
// quotes of their own, unlike the three tables above.
constexpr std::array<std::string_view, 5> kDiffractionTypes = {
    "x-ray diffraction (angular)", "neutron diffraction (angular)", "x-ray diffraction (energy)",
    "neutron diffraction (TOF)", "electron diffraction/EM"};

void setFromCode(std::string& field, std::string_view text) { setText(field, text); }

void decodePublication(StructureEntry& e, const Record& r, std::string_view code, const DecodingTables& tables) {
  using namespace record;
  if (code == JournalName::code) {
    r.cut(e.journalCode, JournalName::databaseCode);
    // The first name record replaces the text; the continuation code further down appends to it.
    setText(e.journalName, r.trimmed(JournalName::name));
    if (!e.journalName.empty()) {
      // A closing "*" is a mark, not part of the name: "Acta *" is stored as "Acta", the blank
      // before the mark going as well.
      if (e.journalName.back() == '*') {
        e.journalName.pop_back();
        trimInPlace(e.journalName);
      }
      // The key is the journal code as cut, blanks included. Without a table or a matching row,
      // journalCoden is not touched.
      if (tables.journals)
        if (const JournalCodeRow* row = tables.journals->find(e.journalCode)) e.journalCoden = row->Coden;
    }
  } else if (code == JournalName::continuation) {
    append(e.journalName, r.raw(kData));
  } else if (code == Citation::code) {
    r.cut(e.publicationYear, Citation::year);
    setText(e.journalVolume, r.trimmed(Citation::volume));
    setText(e.firstPage, r.trimmed(Citation::firstPage));
    setText(e.lastPage, r.trimmed(Citation::lastPage));
  } else if (code == Title::codes[0]) {
    setText(e.articleTitle, r.trimmed(kData));
    if (!e.articleTitle.empty()) e.articleTitle[0] = toUpperLetter(e.articleTitle[0]);
  } else if (continues(code, Title::codes)) {
    append(e.articleTitle, r.raw(kData));
  } else if (code == Authors::codes[0] || code == Authors::codes[1] || code == Authors::codes[2]) {
    const bool first = code == Authors::codes[0], second = code == Authors::codes[1];
    // The first two codes have fields of their own, and the third code writes the author3 fields
    // each time it occurs, so these end up with the last such author. The lists below keep the
    // authors apart.
    std::string& name = first ? e.author1Name : second ? e.author2Name : e.author3Name;
    std::string& affiliation = first ? e.author1Affiliation : second ? e.author2Affiliation : e.author3Affiliation;
    setText(name, r.trimmed(first || second ? Authors::name : Authors::laterName));
    setText(affiliation, r.trimmed(Authors::affiliation));
    // Normalised before being copied to the lists, so that both places hold the same text.
    ModOrg(name);
    ModOrg(affiliation);
    // Counted before storing, so a count starting from 0 puts the first author in slot 1. The
    // count goes on past the last slot and can therefore exceed the number of names kept.
    countUp(e.authorCount);
    // "A0151" fills the lists up to the third author only; no author goes
    // past the sixth slot.
    if (e.authorCount <= (first ? 3 : kMaxAuthors)) {
      e.authorNames[e.authorCount] = name;
      e.authorAffiliations[e.authorCount] = affiliation;
    }
  }
}

void decodeNames(StructureEntry& e, const Record& r, std::string_view code) {
  using namespace record;
  // The first code of a family sets the text and its later codes append, so a repeated first
  // record starts the text afresh.
  if (code == CompoundName::codes[0]) setText(e.compoundName, r.trimmed(kData));
  else if (continues(code, CompoundName::codes)) append(e.compoundName, r.raw(kData));
  else if (code == CommonName::codes[0]) setText(e.commonName, r.trimmed(kData));
  else if (continues(code, CommonName::codes)) append(e.commonName, r.raw(kData));
  else if (code == RegistryNumber::code) r.cut(e.registryNumber, RegistryNumber::number);
  else if (code == SubstanceTypes::code) {
    // Code columns are cut untrimmed because the position of a code within them is kept; free
    // comments are trimmed.
    r.cut(e.substanceTypeCodes, SubstanceTypes::typeCodes);
    r.cut(e.structureTypeCode, SubstanceTypes::structureType);
    setText(e.structureTypeComment, r.trimmed(SubstanceTypes::structureTypeComment));
  } else if (code == StructuralCharacter::code) {
    r.cut(e.structuralCharacterCodes, StructuralCharacter::characterCodes);
    setText(e.structuralCharacterComment, r.trimmed(StructuralCharacter::comment));
  } else if (code == PhysicalProperty::code) {
    r.cut(e.physicalPropertyCodes, PhysicalProperty::propertyCodes);
    setText(e.physicalPropertyComment, r.trimmed(PhysicalProperty::comment));
  } else if (code == PropertyData::code) {
    r.cut(e.propertyDataCodes, PropertyData::dataCodes);
    setText(e.propertyDataComment, r.trimmed(PropertyData::comment));
  } else if (code == GeneralComments::codes[0]) setText(e.generalComments, r.trimmed(kData));
  else if (continues<GeneralComments::queryReads>(code, GeneralComments::codes))
    append(e.generalComments, r.raw(kData));
}

void decodeFormula(StructureEntry& e, const Record& r, std::string_view code) {
  using namespace record;
  // The first record takes the formula from its own columns, while continuations use the whole
  // data area.
  if (code == Formula::codes[0]) setText(e.chemicalFormula, r.trimmed(Formula::formula));
  else if (continues(code, Formula::codes)) append(e.chemicalFormula, r.raw(kData));
  else if (code == CompositionComment::code) setText(e.compositionComment, r.trimmed(kData));
}

void decodeCell(StructureEntry& e, const Record& r, std::string_view code) {
  using namespace record;
  if (code == CellLengths::code) {
    // Lengths, angles and their uncertainties stay as text, which keeps the digits as printed; Z
    // and the densities are turned into numbers.
    setText(e.cellA, r.trimmed(CellLengths::abc[0]));
    setText(e.cellB, r.trimmed(CellLengths::abc[1]));
    setText(e.cellC, r.trimmed(CellLengths::abc[2]));
    e.formulaUnitsZ = static_cast<float>(r.number(CellLengths::z));
    // Starts the cell comment, which the records of length uncertainties, angles and angle
    // uncertainties extend in turn. Were this record to come after them, their parts would be
    // lost.
    setText(e.cellComment, r.trimmed(kCellComment));
  } else if (code == CellLengthUncertainties::code) {
    setText(e.cellASigma, r.trimmed(CellLengthUncertainties::abc[0]));
    setText(e.cellBSigma, r.trimmed(CellLengthUncertainties::abc[1]));
    setText(e.cellCSigma, r.trimmed(CellLengthUncertainties::abc[2]));
    append(e.cellComment, r.raw(kCellComment));
  } else if (code == CellAngles::code) {
    setText(e.cellAlpha, r.trimmed(CellAngles::angles[0]));
    setText(e.cellBeta, r.trimmed(CellAngles::angles[1]));
    setText(e.cellGamma, r.trimmed(CellAngles::angles[2]));
    append(e.cellComment, r.raw(kCellComment));
  } else if (code == CellAngleUncertainties::code) {
    setText(e.cellAlphaSigma, r.trimmed(CellAngleUncertainties::angles[0]));
    setText(e.cellBetaSigma, r.trimmed(CellAngleUncertainties::angles[1]));
    setText(e.cellGammaSigma, r.trimmed(CellAngleUncertainties::angles[2]));
    append(e.cellComment, r.raw(kCellComment));
  } else if (code == Densities::code) {
    e.measuredDensity = static_cast<float>(r.number(Densities::measured));
    e.calculatedDensity = static_cast<float>(r.number(Densities::calculated));
  }
}

void decodeSpaceGroup(StructureEntry& e, const Record& r, std::string_view code, const DecodingTables& tables,
                      QuerySink& sink) {
  using record::SpaceGroup;
  if (code == SpaceGroup::code) {
    // Held as long long until the range is checked, since narrowing first would turn a number such
    // as 65537 into a plausible 1.
    long long n = wholePart(r.number(SpaceGroup::number));
    if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max()) {
      // A number no space group has: taken as not given.
      e.spaceGroupNumber = 0;
      sink.error("E0110: space-group number out of range " + std::string(r.trimmed(SpaceGroup::number)));
    } else {
      e.spaceGroupNumber = static_cast<std::int16_t>(n);
    }
    setText(e.spaceGroupSymbol, r.trimmed(SpaceGroup::symbol));
    // Taken from the symbol as the record gives it, before SBSpg gets the chance to rewrite it.
    // The substr of an empty symbol is empty, not an error.
    setText(e.latticeSymbol, std::string_view(e.spaceGroupSymbol).substr(0, 1));
    r.cut(e.spaceGroupKey, SpaceGroup::settingKey);
    SBSpg(e.spaceGroupSymbol, e.spaceGroupKey);
    trimInPlace(e.spaceGroupSymbol);
    // Must follow SBSpg and the trimming, because the lookup uses the final spaceGroupSymbol as
    // its key.
    lookUpEquivalentPositions(e, tables.positions, sink);
  } else if (code == record::SymmetryComment::code) {
    setText(e.symmetryComment, r.trimmed(record::kData));
  }
}

void decodeExperiment(StructureEntry& e, const Record& r, std::string_view code) {
  using namespace record;
  // Backs the views returned by codeOf, so it has to live as long as the lookups below.
  std::string buffer;
  if (code == CellMeasurement::code) {
    // Replaces the same cellComment that decodeCell builds up, rather than extending it.
    setText(e.cellComment, r.trimmed(kData));
  } else if (code == Diffraction::code) {
    // A form other than 1 or 2 leaves sampleForm unchanged.
    char form = r.at(Diffraction::sampleForm);
    if (form == '1') setFromCode(e.sampleForm, "single crystal");
    else if (form == '2') setFromCode(e.sampleForm, "powder");
    if (const std::string_view* t = lookUp(kDiffractionTypes, r.raw(Diffraction::method, Diffraction::method)))
      setFromCode(e.diffractionType, *t);
    // Unlike the sample form and the method, this sets a text in every case: a blank or missing
    // column says so, and an unlisted code becomes "others". The stored text has a single
    // backslash, as in "Mo K \a".
    switch (r.at(Diffraction::radiation)) {
      case '1': setFromCode(e.radiationType, "Mo K \\a"); break;
      case '2': setFromCode(e.radiationType, "Ag K \\a"); break;
      case '3': setFromCode(e.radiationType, "Cu K \\a"); break;
      case '4': setFromCode(e.radiationType, "Fe K \\a"); break;
      case ' ': setFromCode(e.radiationType, "Radiation type not given"); break;
      default: setFromCode(e.radiationType, "others"); break;
    }
    setText(e.wavelength, r.trimmed(Diffraction::wavelength));
    setText(e.measurementTemperature, r.trimmed(Diffraction::temperature));
  } else if (code == RFactors::code) {
    setText(e.rFactorLabel1, r.trimmed(RFactors::firstLabel));
    // The value goes through single precision and is written out anew, so the text can differ from
    // the columns, unlike the wavelength and temperature, which are copied.
    e.rFactorValue1 = plainNumberText(static_cast<float>(r.number(RFactors::firstValue)));
    setText(e.rFactorLabel2, r.trimmed(RFactors::secondLabel));
    e.rFactorValue2 = plainNumberText(static_cast<float>(r.number(RFactors::secondValue)));
  } else if (code == CompoundSource::codes[0]) {
    setText(e.compoundSource, r.trimmed(CompoundSource::source));
  } else if (continues(code, CompoundSource::codes)) {
    append(e.compoundSource, r.raw(CompoundSource::source));
  } else if (code == Preparation::code) {
    // An unknown code keeps the earlier crystalPreparation, but the comment is replaced
    // regardless.
    if (const std::string_view* t = lookUp(kPreparations, codeOf(r, buffer))) setText(e.crystalPreparation, *t);
    setText(e.preparationComment, r.trimmed(Preparation::comment));
  } else if (code == Diffractometer::code) {
    if (const std::string_view* t = lookUp(kDiffractometers, codeOf(r, buffer))) setText(e.diffractometer, *t);
    setText(e.apparatus, r.trimmed(Diffractometer::apparatus));
  } else if (code == Measurement::code) {
    setText(e.measurementComment, r.trimmed(Measurement::comment));
  } else if (code == Solution::code) {
    if (const std::string_view* t = lookUp(kSolutionMethods, codeOf(r, buffer))) setText(e.solutionMethod, *t);
    setText(e.solutionComment, r.trimmed(Solution::comment));
  } else if (code == Specimen::code) {
    setText(e.specimenSize, r.trimmed(kData));
  } else if (code == ExperimentComment::code) {
    setText(e.experimentComment, r.trimmed(kData));
  }
}

void decodeAtom(StructureEntry& e, const Record& r, QuerySink& sink) {
  // Counted even when there is no room, so that atomCount past the limit tells decodeAtomSigma and
  // decodeAniso to skip the records of an atom that was not stored. Slots run from 1 to kMaxAtoms,
  // and each atom beyond that gives a warning.
  countUp(e.atomCount);
  if (e.atomCount > kMaxAtoms) {
    sink.warning(kAtomLimitMessage);
    return;
  }
  const int i = e.atomCount;
  StructureEntry::PreviousSite& site = e.previousSite;

  std::string& label = e.atomLabels[i];
  r.cut(label, record::kAtomElement);
  // Elements come in capitals, so "CU" becomes "Cu". The length test covers a field without a
  // second character.
  if (label.size() >= 2) label[1] = toLowerLetter(label[1]);
  trimInPlace(label);
  // Copied before the number is added below, since `label` is the atomLabels slot itself and grows
  // from "Cu" to "Cu1" and then to six characters, "Cu1   ".
  setText(e.atomElements[i], label);
  setText(e.atomNumbers[i], r.trimmed(record::kAtomNumber));
  label += e.atomNumbers[i];
  label.resize(6, ' ');

  using record::Atom;
  // A "*" marks an atom on the same site as the one before. It keeps the coordinates, thermal
  // value, multiplicity and Wyckoff letter held in previousSite, while label and occupancy are its
  // own. Several such atoms in a row share the last full site.
  if (r.at(Atom::sharedSite) != '*') {
    r.cut(site.xyz[0], record::kAtomXyz[0]);
    r.cut(site.xyz[1], record::kAtomXyz[1]);
    r.cut(site.xyz[2], record::kAtomXyz[2]);
    r.cut(site.bType, Atom::thermalType);
    r.cut(site.thermal, Atom::thermal);
    r.cut(site.multiplicity, Atom::multiplicity);
    r.cut(site.wyckoff, Atom::wyckoff);
  }
  e.atomXyz[i] = site.xyz;
  e.atomBType[i] = site.bType;
  e.atomMultiplicity[i] = site.multiplicity;
  e.atomWyckoff[i] = site.wyckoff;
  r.cut(e.atomOccupancy[i], Atom::occupancy);

  std::string& b = e.atomB[i];
  // The site keeps the thermal value as read, and the conversion goes into the atom's own field.
  // An atom sharing the site therefore converts the original value again, not one already
  // converted.
  if (isBType(site.bType)) b = thermalBToU(site.thermal);
  else b = site.thermal;
  // Fills up or cuts to six characters, the width of "0.0127".
  b.resize(6, ' ');
}

void decodeAtomSigma(StructureEntry& e, const Record& r) {
  // Records of an atom that has no slot (none yet, or past the 599th) are ignored.
  const int i = e.atomCount;
  // atomCount still points at the atom read last, which is the one these uncertainties belong to.
  if (i < 1 || i > kMaxAtoms) return;
  r.cut(e.atomXyzSigma[i][0], record::kAtomXyz[0]);
  r.cut(e.atomXyzSigma[i][1], record::kAtomXyz[1]);
  r.cut(e.atomXyzSigma[i][2], record::kAtomXyz[2]);
  r.cut(e.atomBSigma[i], record::AtomUncertainties::thermal);
  // Uses the type stored with the atom, so the atom record must come first. The conversion is a
  // plain scaling and holds for an uncertainty just as for the value.
  if (isBType(e.atomBType[i])) e.atomBSigma[i] = thermalBToU(e.atomBSigma[i]);
}

void decodeAniso(StructureEntry& e, const Record& r, QuerySink& sink) {
  if (e.atomCount > kMaxAtoms) return;  // the atom itself was not stored
  using record::AnisotropicParameters;
  // One type for the whole entry: each record overwrites it, even one past the list limit.
  r.cut(e.anisoType, AnisotropicParameters::type);
  countUp(e.anisoCount);
  if (e.anisoCount > kMaxAnisoAtoms) {
    // The count goes on rising, so the test for exactly one above the limit lets the warning
    // appear once per entry count, not for each further record.
    if (e.anisoCount == kMaxAnisoAtoms + 1) sink.warning(kAnisoLimitMessage);
    return;
  }
  // Anisotropic slots are numbered apart from the atoms, as not every atom needs such a record;
  // the label copied below ties the two lists together.
  const int j = e.anisoCount;
  if (e.atomCount >= 1) setText(e.anisoLabels[j], std::string_view(e.atomLabels[e.atomCount]).substr(0, 6));
  else e.anisoLabels[j].clear();
  r.cut(e.anisoB11[j], AnisotropicParameters::values[0]);
  r.cut(e.anisoB22[j], AnisotropicParameters::values[1]);
  r.cut(e.anisoB33[j], AnisotropicParameters::values[2]);
  // The mixed terms follow in the order 12, 13, 23; the record layout must list its columns in
  // that order.
  r.cut(e.anisoB12[j], AnisotropicParameters::values[3]);
  r.cut(e.anisoB13[j], AnisotropicParameters::values[4]);
  r.cut(e.anisoB23[j], AnisotropicParameters::values[5]);
}

}  // namespace

std::string thermalBToU(std::string_view B) {
  // For "0.5": 0.5 / 8 = 0.0625, divided by 9.869588 gives 0.00633, written as "0.0063". The
  // result is narrowed to single precision before rounding, which can decide the last digit.
  double b = leadingNumber(B);
  float u = static_cast<float>(b / 8.0 / static_cast<double>(PiSquared));
  return fixedDecimalsText(static_cast<double>(u), 4);
}

void StoreMF(StructureEntry& entry, std::string_view WMD, const DecodingTables& tables, QuerySink& sink) {
  Record r(WMD);
  // Every record of an entry repeats its accession number: set it only when
  // it changes.
  std::string_view accession = r.raw(record::kAccession);
  constexpr std::size_t width = record::kAccession.width();
  // The lengths are compared first, so memcmp reads no further than either text. A line that ends
  // inside the number fails this test and goes through cut, which pads it.
  if (accession.size() != width || entry.accessionNumber.size() != width ||
      std::memcmp(accession.data(), entry.accessionNumber.data(), width) != 0)
    r.cut(entry.accessionNumber, record::kAccession);
  std::string_view code = r.raw(record::kCode);
  // A line too short to reach the code columns has updated the accession number at most.
  if (code.empty()) return;
  switch (code[0]) {
    case 'A': decodePublication(entry, r, code, tables); break;
    case 'B': decodeNames(entry, r, code); break;
    case 'C': decodeFormula(entry, r, code); break;
    case 'D': decodeCell(entry, r, code); break;
    case 'E': decodeSpaceGroup(entry, r, code, tables, sink); break;
    case 'F': decodeExperiment(entry, r, code); break;
    case 'G':
      // For atom records the letter G and the kind column decide; the rest of the code is not
      // compared. Other kinds, a blank one included, are ignored.
      switch (r.at(record::kAtomKind)) {
        case '1': decodeAtom(entry, r, sink); break;
        case '2': decodeAtomSigma(entry, r); break;
        case '3': decodeAniso(entry, r, sink); break;
        default: break;
      }
      break;
    default: break;
  }
}

void lookUpEquivalentPositions(StructureEntry& entry, const EquivalentPositionTable* table, QuerySink& sink) {
  if (!table) return;
  const EquivalentPositionBlock* block = table->find(trimView(entry.spaceGroupSymbol), LookupRule::Query);
  // Without a table or a matching block, the positions and their count stay as they were.
  if (!block) return;
  // A negative count is taken as 0, which later gives an empty list rather than a negative count
  // in the entry.
  int n = std::max(block->count, 0);
  int have = static_cast<int>(block->positions.size());
  // Checked before the upper limit, so both messages can appear: a block announcing 200 positions
  // but holding 195 is first reduced to 195, then to 192.
  if (have < n) {
    sink.error("SPGR.txt: the block of " + block->key + " ends after " + wholeNumberText(have) + " of " +
               wholeNumberText(n) + " positions");
    n = have;
  }
  if (n > kMaxEquivalentPositions) {
    sink.error("SPGR.txt: " + block->key + " lists " + wholeNumberText(n) + " positions; only the first " +
               wholeNumberText(kMaxEquivalentPositions) + " are kept");
    n = kMaxEquivalentPositions;
  }
  // The entry counts positions from 1, the block from 0. Slots above n are not cleared, so readers
  // must go by equivalentPositionCount.
  for (int k = 1; k <= n; ++k) entry.equivalentPositions[k] = block->positions[static_cast<std::size_t>(k - 1)];
  entry.equivalentPositionCount = static_cast<std::int16_t>(n);
}

// For example "UNIV. OF TOKYO,JPN" becomes "univ. of tokyo, jpn" after step 3 and "Univ. Tokyo,
// JPN" at the end. OgW is written last, because `in` is a view of it.
void ModOrg(std::string& OgW) {
  // 1-2. Trim; a blank after every "." and "," that lacks one.
  std::string_view in = trimView(OgW);
  // Working texts kept between calls: a database scan normalises every author.
  thread_local std::string text, result, word;
  // The text of the previous call on this thread is still here and has to go first.
  text.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    text += in[i];
    if ((in[i] == '.' || in[i] == ',') && (i + 1 == in.size() || in[i + 1] != ' ')) text += ' ';
  }
  // 3. Small letters.
  for (char& c : text) c = toLowerLetter(c);

  // 4. Words, the stop words dropped except as the last word.
  static constexpr std::array<std::string_view, 7> kStopWords = {"of", "the", "in", "at", "am", "di", "e"};
  // Matched against the whole word, so "usa" becomes "USA" but "usa." with its full stop becomes
  // "Usa.".
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kCountries = {{
      {"usa", "USA"}, {"deu", "DEU"}, {"gbr", "GBR"}, {"fra", "FRA"}, {"frg", "FRG"}, {"ita", "ITA"}, {"jpn", "JPN"},
      {"aus", "AUS"}, {"can", "CAN"}, {"nld", "NLD"}, {"swe", "SWE"}, {"che", "CHE"}, {"chn", "CHN"}, {"kor", "KOR"},
  }};
  // A view into `text`, which must not change from here on.
  std::string_view rest = text;
  result.clear();
  std::size_t words = 0;
  auto addWord = [&](std::string_view raw) {
    setText(word, trimView(raw));
    bool country = false;
    for (const auto& [small, capital] : kCountries)
      if (word == small) {
        word = capital;
        country = true;
        break;
      }
    // 5. Capitals: the first letter, and the letter after a "-" inside the word.
    if (!country && !word.empty()) word[0] = toUpperLetter(word[0]);
    // Stops one short of the end, so a closing "-" has no letter after it to touch: "max-planck"
    // gives "Max-Planck".
    for (std::size_t p = 1; p + 1 < word.size(); ++p)
      if (word[p] == '-') word[p + 1] = toUpperLetter(word[p + 1]);
    // 6. One blank between words.
    if (words++ > 0) result += ' ';
    result += word;
  };
  if (text.size() > 2) {
    // `pos` merely bounds the number of splits; each round cuts one word off the front of `rest`.
    // Once no blank is left, the remaining rounds do nothing.
    for (std::size_t pos = 2; pos < text.size(); ++pos) {
      std::size_t blank = rest.find(' ');
      if (blank == std::string_view::npos) continue;
      std::string_view head = rest.substr(0, blank);
      rest = trimView(rest.substr(blank + 1));
      if (std::find(kStopWords.begin(), kStopWords.end(), head) == kStopWords.end()) addWord(head);
    }
    // What remains is the last word, added without the stop-word test, so a name ending in "di"
    // keeps it as "Di".
    addWord(rest);
  }
  setText(OgW, result);
}

}  // namespace lyrd::query
