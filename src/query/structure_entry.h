// The query program's one decoded entry: filled record by record by StoreMF,
// read (and partly rewritten in place) by WSIGMA and the STD and CIF writers,
// emptied by clear() before the next entry.
//
// Lists are indexed from 1 and have fixed bounds. Their storage is allocated
// once; clear() resets only the slots that were used, so emptying the entry
// between the entries of a database scan costs what the entry used.
#pragma once
#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace lyrd::query {

inline constexpr std::int16_t kMaxAtoms = 599;
inline constexpr std::int16_t kMaxAnisoAtoms = 299;
inline constexpr std::int16_t kMaxAuthors = 6;
inline constexpr std::int16_t kMaxEquivalentPositions = 192;

inline void resetValue(std::string& s) { s.clear(); }
template <std::size_t M>
void resetValue(std::array<std::string, M>& a) {
  for (std::string& s : a) s.clear();
}

// A list of N slots numbered 1..N. Writing through operator[] marks the slot
// as used; reset() empties the used slots only. Every slot above the mark is
// always empty.
template <class T, int N>
class Slots {
 public:
  static constexpr int kSize = N;
  Slots() : values_(static_cast<std::size_t>(N) + 1) {}

  T& operator[](int i) {
    assert(i >= 1 && i <= N);
    if (i > used_) used_ = i;
    return values_[static_cast<std::size_t>(i)];
  }
  const T& operator[](int i) const {
    assert(i >= 1 && i <= N);
    return values_[static_cast<std::size_t>(i)];
  }
  void reset() {
    for (int i = 1; i <= used_; ++i) resetValue(values_[static_cast<std::size_t>(i)]);
    used_ = 0;
  }
  // The highest slot written since the last reset().
  int used() const { return used_; }

 private:
  std::vector<T> values_;
  int used_ = 0;
};

using Xyz = std::array<std::string, 3>;  // x, y, z

struct StructureEntry {
  // Identity and publication.
  std::string accessionNumber;
  std::string journalCode;  // 6 columns, untrimmed
  std::string journalName;
  std::string journalCoden;
  std::string publicationYear;  // 4 columns, untrimmed
  std::string journalVolume, firstPage, lastPage;
  std::string articleTitle;
  std::string author1Name, author1Affiliation;
  std::string author2Name, author2Affiliation;
  std::string author3Name, author3Affiliation;
  Slots<std::string, kMaxAuthors> authorNames, authorAffiliations;
  std::int16_t authorCount = 0;

  // Names, classification and comments.
  std::string compoundName;
  std::string commonName;
  std::string registryNumber;            // 11 columns, untrimmed
  std::string substanceTypeCodes;        // five 2-character codes, untrimmed
  std::string structureTypeCode;         // 2 columns, untrimmed
  std::string structureTypeComment;
  std::string structuralCharacterCodes;  // two 2-character codes
  std::string structuralCharacterComment;
  std::string physicalPropertyCodes;     // three 2-character codes
  std::string physicalPropertyComment;
  std::string propertyDataCodes;         // five 2-character codes
  std::string propertyDataComment;
  std::string generalComments;
  std::string chemicalFormula;
  std::string compositionComment;

  // Cell, density and symmetry.
  std::string cellA, cellB, cellC;
  std::string cellASigma, cellBSigma, cellCSigma;
  std::string cellAlpha, cellBeta, cellGamma;
  std::string cellAlphaSigma, cellBetaSigma, cellGammaSigma;
  float formulaUnitsZ = 0;
  std::string cellComment;
  float measuredDensity = 0;
  float calculatedDensity = 0;
  std::int16_t spaceGroupNumber = 0;
  std::string spaceGroupSymbol;  // normalised, with the setting key
  std::string latticeSymbol;     // first character of the symbol as read
  std::string spaceGroupKey;     // column 39
  Slots<std::string, kMaxEquivalentPositions> equivalentPositions;
  std::int16_t equivalentPositionCount = 0;
  std::string symmetryComment;

  // Experiment.
  std::string sampleForm;
  std::string diffractionType;
  std::string radiationType;
  std::string wavelength, measurementTemperature;
  std::string rFactorLabel1, rFactorLabel2;
  std::string rFactorValue1, rFactorValue2;
  std::string compoundSource;
  std::string crystalPreparation, preparationComment;
  std::string diffractometer, apparatus;
  std::string measurementComment;
  std::string solutionMethod, solutionComment;
  std::string specimenSize;
  std::string experimentComment;

  // Atoms: slots 1..599; atomCount goes on counting past 599.
  std::int16_t atomCount = 0;
  Slots<std::string, kMaxAtoms> atomLabels;  // element and number, blank-padded to 6
  Slots<std::string, kMaxAtoms> atomNumbers;
  Slots<std::string, kMaxAtoms> atomElements;  // the element symbol, second letter small
  Slots<Xyz, kMaxAtoms> atomXyz;  // 8 columns each, untrimmed
  Slots<std::string, kMaxAtoms> atomBType;
  Slots<std::string, kMaxAtoms> atomB;
  Slots<std::string, kMaxAtoms> atomOccupancy;
  Slots<std::string, kMaxAtoms> atomMultiplicity;
  Slots<std::string, kMaxAtoms> atomWyckoff;
  Slots<Xyz, kMaxAtoms> atomXyzSigma;
  Slots<std::string, kMaxAtoms> atomBSigma;

  // Anisotropic records: slots 1..299; anisoCount goes on counting past 299.
  std::int16_t anisoCount = 0;
  std::string anisoType;
  Slots<std::string, kMaxAnisoAtoms> anisoLabels;
  Slots<std::string, kMaxAnisoAtoms> anisoB11, anisoB22, anisoB33, anisoB12, anisoB13, anisoB23;

  // Working state between the records of one entry: the site of the latest
  // atom record, which a "*" atom takes over.
  struct PreviousSite {
    Xyz xyz;
    std::string bType, thermal, multiplicity, wyckoff;
  } previousSite;

  // The number of stored atoms and anisotropic records (the counts capped at
  // their bounds), as the writers walk them.
  int storedAtoms() const { return atomCount < 0 ? 0 : (atomCount > kMaxAtoms ? kMaxAtoms : atomCount); }
  int storedAniso() const { return anisoCount < 0 ? 0 : (anisoCount > kMaxAnisoAtoms ? kMaxAnisoAtoms : anisoCount); }
  int storedAuthors() const { return authorCount < 0 ? 0 : (authorCount > kMaxAuthors ? kMaxAuthors : authorCount); }

  // CleaMem's part: every text empty, every number 0, every list empty.
  void clear();
};

inline void StructureEntry::clear() {
  for (std::string* s :
       {&accessionNumber, &journalCode, &journalName, &journalCoden, &publicationYear, &journalVolume, &firstPage,
        &lastPage, &articleTitle, &author1Name, &author1Affiliation, &author2Name, &author2Affiliation,
        &author3Name, &author3Affiliation, &compoundName, &commonName, &registryNumber, &substanceTypeCodes,
        &structureTypeCode, &structureTypeComment, &structuralCharacterCodes, &structuralCharacterComment,
        &physicalPropertyCodes, &physicalPropertyComment, &propertyDataCodes, &propertyDataComment,
        &generalComments, &chemicalFormula, &compositionComment, &cellA, &cellB, &cellC, &cellASigma, &cellBSigma,
        &cellCSigma, &cellAlpha, &cellBeta, &cellGamma, &cellAlphaSigma, &cellBetaSigma, &cellGammaSigma,
        &cellComment, &spaceGroupSymbol, &latticeSymbol, &spaceGroupKey, &symmetryComment, &sampleForm,
        &diffractionType, &radiationType, &wavelength, &measurementTemperature, &rFactorLabel1, &rFactorLabel2,
        &rFactorValue1, &rFactorValue2, &compoundSource, &crystalPreparation, &preparationComment,
        &diffractometer, &apparatus, &measurementComment, &solutionMethod, &solutionComment, &specimenSize,
        &experimentComment, &anisoType, &previousSite.bType, &previousSite.thermal, &previousSite.multiplicity,
        &previousSite.wyckoff})
    s->clear();
  resetValue(previousSite.xyz);
  authorNames.reset();
  authorAffiliations.reset();
  authorCount = 0;
  formulaUnitsZ = 0;
  measuredDensity = 0;
  calculatedDensity = 0;
  spaceGroupNumber = 0;
  equivalentPositions.reset();
  equivalentPositionCount = 0;
  atomCount = 0;
  atomLabels.reset();
  atomNumbers.reset();
  atomElements.reset();
  atomXyz.reset();
  atomBType.reset();
  atomB.reset();
  atomOccupancy.reset();
  atomMultiplicity.reset();
  atomWyckoff.reset();
  atomXyzSigma.reset();
  atomBSigma.reset();
  anisoCount = 0;
  anisoLabels.reset();
  anisoB11.reset();
  anisoB22.reset();
  anisoB33.reset();
  anisoB12.reset();
  anisoB13.reset();
  anisoB23.reset();
}

}  // namespace lyrd::query
