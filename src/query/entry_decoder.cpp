#include "query/entry_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "query/search/space_group_symbol.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/tables/space_group_table.h"

namespace lyrd {

namespace {

// Sets a text to `v` followed by `blanks` blanks; `v` must not lie inside
// `out`. The decoder sets every field of every record this way, so it avoids
// the overlap checks of a general assign: a text of the same length (a
// fixed-width field of the previous record) is overwritten in place, any
// other is cleared and appended to, keeping its storage.
void setText(std::string& out, std::string_view v, std::size_t blanks = 0) {
  if (out.size() == v.size() + blanks) {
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
  explicit Record(std::string_view line) : line_(line) {}

  // Columns first..last of the padded line, untrimmed. Past the padding the
  // field is shorter, as a cut from a text of that length would be.
  void cut(std::string& out, std::size_t first, std::size_t last) const {
    std::string_view v = raw(first, last);
    std::size_t end = std::min(last, line_.size() + kPadding);
    std::size_t want = end >= first ? end - first + 1 : 0;
    setText(out, v, want > v.size() ? want - v.size() : 0);
  }
  // Trimmed fields: the padding is blanks and would be trimmed away.
  std::string_view trimmed(std::size_t first, std::size_t last) const { return trimmedView(raw(first, last)); }
  std::string_view trimmedFrom(std::size_t first) const { return trimmedView(rawFrom(first)); }
  std::string_view raw(std::size_t first, std::size_t last) const {
    if (first < 1 || last < first || first > line_.size()) return {};
    return line_.substr(first - 1, last - first + 1);
  }
  std::string_view rawFrom(std::size_t first) const {
    if (first < 1 || first > line_.size()) return {};
    return line_.substr(first - 1);
  }
  char at(std::size_t column) const { return column < 1 || column > line_.size() ? ' ' : line_[column - 1]; }
  double number(std::size_t first, std::size_t last) const { return leadingNumber(raw(first, last)); }

 private:
  static std::string_view trimmedView(std::string_view s) {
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
  s.resize(e + 1);
  std::size_t b = s.find_first_not_of(' ');
  if (b > 0) s.erase(0, b);
}

// Joins a continuation to its text with no separator, then trims the whole.
void append(std::string& field, std::string_view more) {
  field.append(more);
  trimInPlace(field);
}

void countUp(std::int16_t& n) {
  if (n < std::numeric_limits<std::int16_t>::max()) ++n;
}

bool isBType(std::string_view t) { return t == "3" || t == "4"; }

// A method or maker code: the two columns with every blank removed.
std::string_view codeOf(const Record& r, std::string& buffer) {
  buffer.clear();
  for (char c : r.raw(14, 15))
    if (c != ' ') buffer += c;
  return buffer;
}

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
constexpr std::array<std::string_view, 5> kDiffractionTypes = {
    "x-ray diffraction (angular)", "neutron diffraction (angular)", "x-ray diffraction (energy)",
    "neutron diffraction (TOF)", "electron diffraction/EM"};

void setFromCode(std::string& field, std::string_view text) { setText(field, text); }

void decodePublication(StructureEntry& e, const Record& r, std::string_view code, const DecodingTables& tables) {
  if (code == "A0111") {
    r.cut(e.journalCode, 14, 19);
    setText(e.journalName, r.trimmedFrom(31));
    if (!e.journalName.empty()) {
      if (e.journalName.back() == '*') {
        e.journalName.pop_back();
        trimInPlace(e.journalName);
      }
      if (tables.journals)
        if (const JournalCodeRow* row = tables.journals->find(e.journalCode)) e.journalCoden = row->Coden;
    }
  } else if (code == "A0112") {
    append(e.journalName, r.rawFrom(14));
  } else if (code == "A0120") {
    r.cut(e.publicationYear, 14, 17);
    setText(e.journalVolume, r.trimmed(18, 22));
    setText(e.firstPage, r.trimmed(33, 42));
    setText(e.lastPage, r.trimmed(43, 52));
  } else if (code == "A0131") {
    setText(e.articleTitle, r.trimmedFrom(14));
    if (!e.articleTitle.empty()) e.articleTitle[0] = toUpperLetter(e.articleTitle[0]);
  } else if (code == "A0132" || code == "A0133" || code == "A0134" || code == "A0135") {
    append(e.articleTitle, r.rawFrom(14));
  } else if (code == "A0151" || code == "A0152" || code == "A0153") {
    std::string& name = code == "A0151" ? e.author1Name : code == "A0152" ? e.author2Name : e.author3Name;
    std::string& affiliation =
        code == "A0151" ? e.author1Affiliation : code == "A0152" ? e.author2Affiliation : e.author3Affiliation;
    setText(name, r.trimmed(14, code == "A0153" ? 31 : 32));
    setText(affiliation, r.trimmedFrom(33));
    ModOrg(name);
    ModOrg(affiliation);
    countUp(e.authorCount);
    // "A0151" fills the lists up to the third author only; no author goes
    // past the sixth slot.
    if (e.authorCount <= (code == "A0151" ? 3 : kMaxAuthors)) {
      e.authorNames[e.authorCount] = name;
      e.authorAffiliations[e.authorCount] = affiliation;
    }
  }
}

void decodeNames(StructureEntry& e, const Record& r, std::string_view code) {
  if (code == "B0111") setText(e.compoundName, r.trimmedFrom(14));
  else if (code == "B0112" || code == "B0113") append(e.compoundName, r.rawFrom(14));
  else if (code == "B0211") setText(e.commonName, r.trimmedFrom(14));
  else if (code == "B0212" || code == "B0213" || code == "B0214") append(e.commonName, r.rawFrom(14));
  else if (code == "B0220") r.cut(e.registryNumber, 14, 24);
  else if (code == "B0230") {
    r.cut(e.substanceTypeCodes, 14, 23);
    r.cut(e.structureTypeCode, 24, 25);
    setText(e.structureTypeComment, r.trimmed(26, 52));
  } else if (code == "B0240") {
    r.cut(e.structuralCharacterCodes, 14, 17);
    setText(e.structuralCharacterComment, r.trimmed(18, 52));
  } else if (code == "B0250") {
    r.cut(e.physicalPropertyCodes, 14, 19);
    setText(e.physicalPropertyComment, r.trimmed(20, 52));
  } else if (code == "B0270") {
    r.cut(e.propertyDataCodes, 14, 23);
    setText(e.propertyDataComment, r.trimmed(24, 52));
  } else if (code == "B0281") setText(e.generalComments, r.trimmedFrom(14));
  else if (code == "B0282" || code == "B0283") append(e.generalComments, r.rawFrom(14));
}

void decodeFormula(StructureEntry& e, const Record& r, std::string_view code) {
  if (code == "C0111") setText(e.chemicalFormula, r.trimmedFrom(15));
  else if (code == "C0112" || code == "C0113") append(e.chemicalFormula, r.rawFrom(14));
  else if (code == "C0130") setText(e.compositionComment, r.trimmedFrom(14));
}

void decodeCell(StructureEntry& e, const Record& r, std::string_view code) {
  if (code == "D0110") {
    setText(e.cellA, r.trimmed(14, 23));
    setText(e.cellB, r.trimmed(24, 33));
    setText(e.cellC, r.trimmed(34, 43));
    e.formulaUnitsZ = static_cast<float>(r.number(44, 53));
    setText(e.cellComment, r.trimmed(54, 72));
  } else if (code == "D0120") {
    setText(e.cellASigma, r.trimmed(14, 23));
    setText(e.cellBSigma, r.trimmed(24, 33));
    setText(e.cellCSigma, r.trimmed(34, 43));
    append(e.cellComment, r.raw(54, 72));
  } else if (code == "D0130") {
    setText(e.cellAlpha, r.trimmed(15, 23));
    setText(e.cellBeta, r.trimmed(25, 33));
    setText(e.cellGamma, r.trimmed(35, 43));
    append(e.cellComment, r.raw(54, 72));
  } else if (code == "D0140") {
    setText(e.cellAlphaSigma, r.trimmed(15, 23));
    setText(e.cellBetaSigma, r.trimmed(25, 33));
    setText(e.cellGammaSigma, r.trimmed(35, 43));
    append(e.cellComment, r.raw(54, 72));
  } else if (code == "D0150") {
    e.measuredDensity = static_cast<float>(r.number(14, 23));
    e.calculatedDensity = static_cast<float>(r.number(62, 72));
  }
}

void decodeSpaceGroup(StructureEntry& e, const Record& r, std::string_view code, const DecodingTables& tables,
                      QuerySink& sink) {
  if (code == "E0110") {
    long long n = wholePart(r.number(14, 23));
    if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max()) {
      // A number no space group has: taken as not given.
      e.spaceGroupNumber = 0;
      sink.error("E0110: space-group number out of range " + std::string(r.trimmed(14, 23)));
    } else {
      e.spaceGroupNumber = static_cast<std::int16_t>(n);
    }
    setText(e.spaceGroupSymbol, r.trimmed(24, 33));
    setText(e.latticeSymbol, std::string_view(e.spaceGroupSymbol).substr(0, 1));
    r.cut(e.spaceGroupKey, 39, 39);
    SBSpg(e.spaceGroupSymbol, e.spaceGroupKey);
    trimInPlace(e.spaceGroupSymbol);
    lookUpEquivalentPositions(e, tables.positions, sink);
  } else if (code == "E0130") {
    setText(e.symmetryComment, r.trimmedFrom(14));
  }
}

void decodeExperiment(StructureEntry& e, const Record& r, std::string_view code) {
  std::string buffer;
  if (code == "F0110") {
    setText(e.cellComment, r.trimmedFrom(14));
  } else if (code == "F0120") {
    char form = r.at(14);
    if (form == '1') setFromCode(e.sampleForm, "single crystal");
    else if (form == '2') setFromCode(e.sampleForm, "powder");
    if (const std::string_view* t = lookUp(kDiffractionTypes, r.raw(15, 15))) setFromCode(e.diffractionType, *t);
    switch (r.at(23)) {
      case '1': setFromCode(e.radiationType, "Mo K \\a"); break;
      case '2': setFromCode(e.radiationType, "Ag K \\a"); break;
      case '3': setFromCode(e.radiationType, "Cu K \\a"); break;
      case '4': setFromCode(e.radiationType, "Fe K \\a"); break;
      case ' ': setFromCode(e.radiationType, "Radiation type not given"); break;
      default: setFromCode(e.radiationType, "others"); break;
    }
    setText(e.wavelength, r.trimmed(24, 33));
    setText(e.measurementTemperature, r.trimmed(34, 43));
  } else if (code == "F0130") {
    setText(e.rFactorLabel1, r.trimmed(14, 16));
    e.rFactorValue1 = plainNumberText(static_cast<float>(r.number(17, 23)));
    setText(e.rFactorLabel2, r.trimmed(24, 26));
    e.rFactorValue2 = plainNumberText(static_cast<float>(r.number(27, 33)));
  } else if (code == "F0151") {
    setText(e.compoundSource, r.trimmed(14, 72));
  } else if (code == "F0152") {
    append(e.compoundSource, r.raw(14, 72));
  } else if (code == "F0160") {
    if (const std::string_view* t = lookUp(kPreparations, codeOf(r, buffer))) setText(e.crystalPreparation, *t);
    setText(e.preparationComment, r.trimmedFrom(16));
  } else if (code == "F0210") {
    if (const std::string_view* t = lookUp(kDiffractometers, codeOf(r, buffer))) setText(e.diffractometer, *t);
    setText(e.apparatus, r.trimmed(16, 71));
  } else if (code == "F0220") {
    setText(e.measurementComment, r.trimmed(14, 72));
  } else if (code == "F0240") {
    if (const std::string_view* t = lookUp(kSolutionMethods, codeOf(r, buffer))) setText(e.solutionMethod, *t);
    setText(e.solutionComment, r.trimmed(16, 71));
  } else if (code == "F0250") {
    setText(e.specimenSize, r.trimmedFrom(14));
  } else if (code == "F0260") {
    setText(e.experimentComment, r.trimmedFrom(14));
  }
}

void decodeAtom(StructureEntry& e, const Record& r, QuerySink& sink) {
  countUp(e.atomCount);
  if (e.atomCount > kMaxAtoms) {
    sink.warning(kAtomLimitMessage);
    return;
  }
  const int i = e.atomCount;
  StructureEntry::PreviousSite& site = e.previousSite;

  std::string& label = e.atomLabels[i];
  r.cut(label, 14, 15);
  if (label.size() >= 2) label[1] = toLowerLetter(label[1]);
  trimInPlace(label);
  setText(e.atomElements[i], label);
  setText(e.atomNumbers[i], r.trimmed(16, 18));
  label += e.atomNumbers[i];
  label.resize(6, ' ');

  if (r.at(19) != '*') {
    r.cut(site.xyz[0], 22, 29);
    r.cut(site.xyz[1], 30, 37);
    r.cut(site.xyz[2], 38, 45);
    r.cut(site.bType, 46, 46);
    r.cut(site.thermal, 47, 53);
    r.cut(site.multiplicity, 62, 64);
    r.cut(site.wyckoff, 65, 65);
  }
  e.atomXyz[i] = site.xyz;
  e.atomBType[i] = site.bType;
  e.atomMultiplicity[i] = site.multiplicity;
  e.atomWyckoff[i] = site.wyckoff;
  r.cut(e.atomOccupancy[i], 54, 61);

  std::string& b = e.atomB[i];
  if (isBType(site.bType)) b = thermalBToU(site.thermal);
  else b = site.thermal;
  b.resize(6, ' ');
}

void decodeAtomSigma(StructureEntry& e, const Record& r) {
  // Records of an atom that has no slot (none yet, or past the 599th) are ignored.
  const int i = e.atomCount;
  if (i < 1 || i > kMaxAtoms) return;
  r.cut(e.atomXyzSigma[i][0], 22, 29);
  r.cut(e.atomXyzSigma[i][1], 30, 37);
  r.cut(e.atomXyzSigma[i][2], 38, 45);
  r.cut(e.atomBSigma[i], 47, 53);
  if (isBType(e.atomBType[i])) e.atomBSigma[i] = thermalBToU(e.atomBSigma[i]);
}

void decodeAniso(StructureEntry& e, const Record& r, QuerySink& sink) {
  if (e.atomCount > kMaxAtoms) return;  // the atom itself was not stored
  r.cut(e.anisoType, 19, 19);
  countUp(e.anisoCount);
  if (e.anisoCount > kMaxAnisoAtoms) {
    if (e.anisoCount == kMaxAnisoAtoms + 1) sink.warning(kAnisoLimitMessage);
    return;
  }
  const int j = e.anisoCount;
  if (e.atomCount >= 1) setText(e.anisoLabels[j], std::string_view(e.atomLabels[e.atomCount]).substr(0, 6));
  else e.anisoLabels[j].clear();
  r.cut(e.anisoB11[j], 22, 29);
  r.cut(e.anisoB22[j], 30, 37);
  r.cut(e.anisoB33[j], 38, 45);
  r.cut(e.anisoB12[j], 46, 53);
  r.cut(e.anisoB13[j], 54, 61);
  r.cut(e.anisoB23[j], 62, 69);
}

}  // namespace

std::string thermalBToU(std::string_view B) {
  double b = leadingNumber(B);
  float u = static_cast<float>(b / 8.0 / static_cast<double>(PiSquared));
  return fixedDecimalsText(static_cast<double>(u), 4);
}

void StoreMF(StructureEntry& entry, std::string_view WMD, const DecodingTables& tables, QuerySink& sink) {
  Record r(WMD);
  // Every record of an entry repeats its accession number: set it only when
  // it changes.
  std::string_view accession = r.raw(1, 8);
  if (accession.size() != 8 || entry.accessionNumber.size() != 8 ||
      std::memcmp(accession.data(), entry.accessionNumber.data(), 8) != 0)
    r.cut(entry.accessionNumber, 1, 8);
  std::string_view code = r.raw(9, 13);
  if (code.empty()) return;
  switch (code[0]) {
    case 'A': decodePublication(entry, r, code, tables); break;
    case 'B': decodeNames(entry, r, code); break;
    case 'C': decodeFormula(entry, r, code); break;
    case 'D': decodeCell(entry, r, code); break;
    case 'E': decodeSpaceGroup(entry, r, code, tables, sink); break;
    case 'F': decodeExperiment(entry, r, code); break;
    case 'G':
      switch (r.at(13)) {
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
  if (!block) return;
  int n = std::max(block->count, 0);
  int have = static_cast<int>(block->positions.size());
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
  for (int k = 1; k <= n; ++k) entry.equivalentPositions[k] = block->positions[static_cast<std::size_t>(k - 1)];
  entry.equivalentPositionCount = static_cast<std::int16_t>(n);
}

void ModOrg(std::string& OgW) {
  // 1-2. Trim; a blank after every "." and "," that lacks one.
  std::string_view in = trimView(OgW);
  // Working texts kept between calls: a database scan normalises every author.
  thread_local std::string text, result, word;
  text.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    text += in[i];
    if ((in[i] == '.' || in[i] == ',') && (i + 1 == in.size() || in[i + 1] != ' ')) text += ' ';
  }
  // 3. Small letters.
  for (char& c : text) c = toLowerLetter(c);

  // 4. Words, the stop words dropped except as the last word.
  static constexpr std::array<std::string_view, 7> kStopWords = {"of", "the", "in", "at", "am", "di", "e"};
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kCountries = {{
      {"usa", "USA"}, {"deu", "DEU"}, {"gbr", "GBR"}, {"fra", "FRA"}, {"frg", "FRG"}, {"ita", "ITA"}, {"jpn", "JPN"},
      {"aus", "AUS"}, {"can", "CAN"}, {"nld", "NLD"}, {"swe", "SWE"}, {"che", "CHE"}, {"chn", "CHN"}, {"kor", "KOR"},
  }};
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
    for (std::size_t p = 1; p + 1 < word.size(); ++p)
      if (word[p] == '-') word[p + 1] = toUpperLetter(word[p + 1]);
    // 6. One blank between words.
    if (words++ > 0) result += ' ';
    result += word;
  };
  if (text.size() > 2) {
    for (std::size_t pos = 2; pos < text.size(); ++pos) {
      std::size_t blank = rest.find(' ');
      if (blank == std::string_view::npos) continue;
      std::string_view head = rest.substr(0, blank);
      rest = trimView(rest.substr(blank + 1));
      if (std::find(kStopWords.begin(), kStopWords.end(), head) == kStopWords.end()) addWord(head);
    }
    addWord(rest);
  }
  setText(OgW, result);
}

}  // namespace lyrd
