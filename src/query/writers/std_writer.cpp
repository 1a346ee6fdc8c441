/*
 * Turns one decoded entry into labelled text lines, sent through the sink to a report file and to
 * a listing whose labels and spacing differ in places. Classification codes are looked up in
 * constant tables of two-character keys, and a code without a row gives no line. Many texts are
 * put into their printed form inside the entry itself, so a caller that uses the entry afterwards
 * sees the changed texts. Uncertainties must be joined into the values beforehand, because only
 * the value texts are printed here.
 */
#include "query/writers/std_writer.h"

#include <utility>

#include "query/entry_decoder.h"
#include "query/writers/value_format.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::query {

namespace {

using CodeText = std::pair<std::string_view, std::string_view>;

// The keys are two characters wide, with a single digit followed by a blank, so "8 " and "81" are
// separate codes. The lookup compares whole keys, so the order of the rows does not matter.
constexpr CodeText kSubstanceTypes[] = {
    {"1 ", "Element"},
    {"2 ", "Inorganic Compound"},
    {"3 ", "Complex Compound"},
    {"4 ", "Mixed Crystal or Solid Solution"},
    {"5 ", "Molecular Compound"},
    {"51", "Clathrates or Inclusion Compound"},
    {"6 ", "Minerals"},
    {"7 ", "Metallic Compound"},
    {"8 ", "Organuc Compound"},
    {"81", "Chain Compound"},
    {"82", "Homocyclic Compound"},
    {"83", "Heterocyclic Compound"},
    {"84", "Organo-semimetal Compound"},
    {"85", "Organo-metal Compound"},
    {"86", "Amono Acid or Peptide"},
    {"87", "Nucleoside or Nucleotide"},
    {"88", "Lipid"},
    {"89", "Steroid"},
    {"90", "Alkaloid"},
    {"91", "Terpene"},
    {"92", "Sugars"},
    {"93", "Natural Products"},
};

constexpr CodeText kStructureTypes[] = {
    {"1 ", "Quartz type"},     {"2 ", "Corundum type"},   {"3 ", "Garnet type"},     {"4 ", "Perovskite type"},
    {"5 ", "Diamond type"},    {"6 ", "Wurtzite type"},   {"7 ", "Fluorite type"},   {"8 ", "NaCl type"},
    {"9 ", "Zeolite type"},    {"10", "Sphalerite type"}, {"11", "Apatite type"},    {"12", "Mica type"},
    {"13", "Pyroxene type"},   {"14", "Olivine type"},    {"15", "Pyrochlore type"}, {"16", "Aragonite type"},
    {"17", "Calcite type"},    {"18", "Spinel type"},     {"19", "f.c.c. type"},     {"20", "b.c.c. type"},
    {"21", "h.c.p. type"},     {"22", "Arsenic type"},    {"23", "CsCl type"},       {"24", "NiAs type"},
    {"25", "Rutile type"},     {"26", "Cuprite type"},    {"27", "CdCl2 type"},      {"28", "Pyrite type"},
    {"29", "CaC2 type"},       {"30", "PbCl2 type"},      {"31", "Hg2Cl2 type"},
};

constexpr CodeText kStructuralCharacters[] = {
    {"1 ", "chain structure"},
    {"2 ", "layer or sheet type"},
    {"3 ", "ring structure"},
    {"4 ", "net structure"},
    {"5 ", "hydrogen-bonded"},
    {"6 ", "super-structure"},
    {"7 ", "poly-type"},
    {"8 ", "disordered structure"},
    {"9 ", "polymer"},
    {"10", "isolated molecule/ion"},
    {"11", "incommensurate structure"},
    {"12", "incommensurate composite structure"},
};

constexpr CodeText kPhysicalProperties[] = {
    {"1 ", "insulator"},
    {"2 ", "semi-conductor"},
    {"3 ", "super-conductor"},
    {"4 ", "ionic conductor"},
    {"5 ", "piezo-electric"},
    {"6 ", "pyro-electric"},
    {"7 ", "ferro- or antiferro-electric"},
    {"8 ", "ferro-elastic"},
    {"9 ", "magnetic"},
    {"10", "non-linear optical"},
    {"11", "phosphorus"},
    {"12", "medical or Parmacological substance"},
    {"13", "natural products"},
};

constexpr CodeText kPropertyData[] = {
    {"1 ", "expansion coefficient(incl. thermal) given"},
    {"2 ", "compressibility given"},
    {"3 ", "solubility given"},
    {"4 ", "specific heat capacity given"},
    {"5 ", "energy or entropy data given"},
    {"6 ", "transition point given"},
    {"7 ", "melting point given"},
    {"8 ", "surface tension given"},
    {"9 ", "hardness data given"},
    {"10", "elasticity data given"},
    {"11", "thermal conductivity given"},
    {"12", "diffusion coefficient given"},
    {"13", "electrical dipole moment given"},
    {"14", "dielectric constant given"},
    {"15", "electric conductivity given"},
    {"16", "magnetic moment given"},
    {"17", "magnetic susceptibility given"},
    {"18", "spectroscopic data given"},
    {"19", "refractive index, optical rotatory power given"},
    {"20", "magnetic resonance spectra given"},
};

// The code must have the same width as the keys: "1 " finds a row, a bare "1" does not. The empty
// result for an unknown code is what callers test for, so no row may have an empty text.
template <std::size_t N>
std::string_view textOf(const CodeText (&table)[N], std::string_view code) {
  for (const CodeText& row : table)
    if (row.first == code) return row.second;
  return {};
}

// Holds the sink by reference only, so the sink must outlive this object. Lines whose wording
// differs between the two outputs go through file and list separately.
class StdOut {
 public:
  explicit StdOut(QuerySink& sink) : sink_(sink) {}
  // The same line to the file and to the listing.
  void both(std::string_view line) {
    sink_.fileLine(line);
    sink_.listLine(line);
  }
  void file(std::string_view line) { sink_.fileLine(line); }
  void list(std::string_view line) { sink_.listLine(line); }

 private:
  QuerySink& sink_;
};

// Built with += because operator+ of std::string accepts no string_view before C++26.
std::string joined(std::string_view a, std::string_view b) {
  std::string s(a);
  s += b;
  return s;
}

// The text is changed in the entry, not in a copy: "SODIUM CHLORIDE" is printed and left behind as
// "Sodium chloride". A blank text gives no line and stays unchanged.
void smallAfterFirst(StdOut& out, std::string_view label, std::string& text) {
  if (isBlankText(text)) return;
  SmLt(text);
  out.both(joined(label, text));
}

// One line per known code of the text, cut into `count` codes of 2 characters.
template <std::size_t N>
void codeLines(StdOut& out, std::string_view label, std::string_view codes, int count,
               const CodeText (&table)[N]) {
  if (isBlankText(codes)) return;
  for (int k = 0; k < count; ++k) {
    std::size_t at = static_cast<std::size_t>(2 * k);
    // Stops at the end of a text shorter than `count` codes; substr would throw for a start beyond
    // the end. For "1 51" the starts 0 and 2 give "1 " and "51", and start 4 ends the loop.
    if (at >= codes.size()) break;
    std::string_view text = textOf(table, codes.substr(at, 2));
    // An unknown or blank pair is passed over without ending the loop, so codes after a gap are
    // still printed.
    if (!text.empty()) out.both(joined(label, text));
  }
}

}  // namespace

// These lookups return views of string literals in the tables, so the result stays valid after
// `code` is gone.
std::string_view substanceTypeText(std::string_view code) { return textOf(kSubstanceTypes, code); }
std::string_view structureTypeText(std::string_view code) { return textOf(kStructureTypes, code); }
std::string_view structuralCharacterText(std::string_view code) { return textOf(kStructuralCharacters, code); }
std::string_view physicalPropertyText(std::string_view code) { return textOf(kPhysicalProperties, code); }
std::string_view propertyDataText(std::string_view code) { return textOf(kPropertyData, code); }

// Only the first two characters and the two after each separator are touched; everything else
// keeps its case. In MG-SI2-O4 the start gives "Mg", the first "-" gives "Si" and the second gives
// "O4", where the digit is unaffected.
void repairFormulaCase(std::string& f) {
  const std::size_t n = f.size();
  if (n == 0) return;
  f[0] = toUpperLetter(f[0]);
  if (n > 1) f[1] = toLowerLetter(f[1]);
  // 1-based positions i from 1 to n-1: the character after "-", "(" or ","
  // becomes capital, the one after that small.
  for (std::size_t i = 1; i + 1 <= n; ++i) {
    char c = f[i - 1];
    if (c != '-' && c != '(' && c != ',') continue;
    // Going left to right matters when separators are adjacent: in "-(S" the step for "-" makes
    // the S small, and the step for "(" makes it capital again.
    f[i] = toUpperLetter(f[i]);
    // A separator just before the last character has no second character to make small; the test
    // keeps the index inside the text.
    if (i < n - 1) f[i + 1] = toLowerLetter(f[i + 1]);
  }
}

// Passing views of the entry's own fields is allowed because the other overload copies all five
// before it changes the entry.
void SbOutP(StructureEntry& e, QuerySink& sink) {
  SbOutP(e, e.substanceTypeCodes, e.structureTypeCode, e.structuralCharacterCodes, e.physicalPropertyCodes,
         e.propertyDataCodes, sink);
}

void SbOutP(StructureEntry& e, std::string_view TpSub, std::string_view TpStr, std::string_view ChStr,
            std::string_view Prpty, std::string_view PData, QuerySink& sink) {
  // The code texts are copied first: they may be the entry's own fields.
  const std::string substance(TpSub), structure(TpStr), character(ChStr), property(Prpty), data(PData);
  StdOut out(sink);
  out.list(" ");

  // Taken once, so that the file and the listing carry the same date and time.
  const std::string stamp = sink.dateText() + "  " + sink.timeText();
  out.file("Output from KAVRO4 (Ver 4.1)   " + stamp);
  out.list("Output from KAVRO4 (Ver 4.1) " + stamp);
  out.both("Accession Number = " + e.accessionNumber);
  if (!isBlankText(e.chemicalFormula)) {
    // The repaired formula stays in the entry.
    repairFormulaCase(e.chemicalFormula);
    out.both("Formula = " + e.chemicalFormula);
  }
  smallAfterFirst(out, "Compound Name = ", e.compoundName);
  smallAfterFirst(out, "Common Name = ", e.commonName);
  if (!isBlankText(e.compositionComment)) {
    SmLt(e.compositionComment);
    out.list("Comments on Chemical Composition = " + e.compositionComment);
  }
  if (!isBlankText(e.registryNumber)) out.both("Registry No. = " + e.registryNumber);

  // A blank name skips only ModOrg; both journal lines are still written, with nothing after the
  // label.
  if (!isBlankText(e.journalName)) ModOrg(e.journalName);
  out.file("Journal Name = " + e.journalName);
  out.list("Journ. Name = " + e.journalName);
  // The file separates the parts with blanks and has none after "=", as in "=1995 12 100 105"; the
  // listing has "= 1995, 12, 100, 105".
  out.file("Year, Volume, Page =" + e.publicationYear + " " + e.journalVolume + " " + e.firstPage + " " +
           e.lastPage);
  out.list("Year, Volume, Page = " + e.publicationYear + ", " + e.journalVolume + ", " + e.firstPage + ", " +
           e.lastPage);
  smallAfterFirst(out, "Title = ", e.articleTitle);

  // The second and third authors depend on the first: when Author1 is blank, none of the three is
  // printed.
  if (!trimView(e.author1Name).empty()) {
    out.both("Author1 = " + e.author1Name + ", " + e.author1Affiliation);
    if (!isBlankText(e.author2Name)) out.both("Author2 = " + trim(e.author2Name) + ", " + e.author2Affiliation);
    if (!isBlankText(e.author3Name)) out.both("Author3 = " + trim(e.author3Name) + ", " + e.author3Affiliation);
  }

  // A Z or density of zero or less counts as not given and gets no line. The two outputs also
  // format the number with different routines.
  if (e.formulaUnitsZ > 0) {
    out.file("Z-Value = " + reportNumberText(e.formulaUnitsZ));
    out.list("Z-value = " + plainNumberText(e.formulaUnitsZ));
  }
  if (e.measuredDensity > 0) {
    out.file("D(meas) = " + reportNumberText(e.measuredDensity));
    out.list("D(meas) = " + plainNumberText(e.measuredDensity));
  }
  if (e.calculatedDensity > 0) {
    out.file("D(calc) = " + reportNumberText(e.calculatedDensity));
    out.list("D(calc) = " + plainNumberText(e.calculatedDensity));
  }

  out.both("Space Group = " + e.spaceGroupSymbol);
  out.list("No. of Equiv. Points = " + wholeNumberText(e.equivalentPositionCount));
  // The number of operators written is limited to kMaxEquivalentPositions, which bounds the index
  // below; the listing's count above is not limited. The operators are read from index 1, and a
  // count of zero writes none.
  const int positions = std::min<int>(e.equivalentPositionCount, kMaxEquivalentPositions);
  for (int i = 1; i <= positions; ++i)
    out.file("XYZL = " + reportNumberText(static_cast<float>(i)) + " " + e.equivalentPositions[i]);

  const std::string cell = e.cellA + "  " + e.cellB + "  " + e.cellC + "  " + e.cellAlpha + "  " + e.cellBeta +
                           "  " + e.cellGamma;
  out.file("Cell Constants =  " + cell);
  out.list("Cell =  " + cell);

  const int atoms = e.storedAtoms();
  for (int i = 1; i <= atoms; ++i) {
    // Padding changes the stored coordinates: "0.5" grows to 11 characters and "0.1234" to 12,
    // while a text of 12 or more is left whole.
    for (std::string& c : e.atomXyz[i]) CordLen(c);
    // Unlike the coordinates, a thermal parameter longer than 11 characters is cut to 11.
    BisoLen(e.atomB[i]);
    std::string line = e.atomLabels[i];
    // The pointers avoid copying the seven texts; their order here is the column order of the row.
    for (const std::string* piece : {&e.atomXyz[i][0], &e.atomXyz[i][1], &e.atomXyz[i][2], &e.atomB[i],
                                     &e.atomOccupancy[i], &e.atomMultiplicity[i], &e.atomWyckoff[i]}) {
      line += ' ';
      line += *piece;
    }
    out.file("Atom = " + line);
    out.list(line);
  }
  const int aniso = e.storedAniso();
  for (int j = 1; j <= aniso; ++j) {
    // The six values are joined without separators, so any space between them has to be in the
    // texts themselves.
    const std::string values = e.anisoB11[j] + e.anisoB22[j] + e.anisoB33[j] + e.anisoB12[j] + e.anisoB13[j] +
                               e.anisoB23[j];
    out.file("Anis = " + e.anisoLabels[j] + " " + values);
    out.list(e.anisoLabels[j] + values);
  }
  // The codes "1" to "4" are replaced in the entry by their names. Other text is printed as it
  // stands, so an entry already holding "Uij" prints the same line again.
  if (!e.anisoType.empty()) {
    if (e.anisoType == "1") e.anisoType = "Uij";
    else if (e.anisoType == "2") e.anisoType = "Bij";
    else if (e.anisoType == "3") e.anisoType = "betaij(2hk)";
    else if (e.anisoType == "4") e.anisoType = "betaij(hk)";
    out.both("Type of Anisotropic Thermal Factor = " + e.anisoType);
  }
  // The label printed before "=" comes from the entry, and it alone decides whether the line
  // appears; the value may be blank.
  if (!isBlankText(e.rFactorLabel1)) out.both(e.rFactorLabel1 + " = " + e.rFactorValue1);
  if (!isBlankText(e.rFactorLabel2)) out.both(e.rFactorLabel2 + " = " + e.rFactorValue2);

  smallAfterFirst(out, "Sample = ", e.sampleForm);
  smallAfterFirst(out, "Compound Source = ", e.compoundSource);
  smallAfterFirst(out, "Crystal Preparation = ", e.crystalPreparation);
  if (!isBlankText(e.diffractionType)) out.both("Measurement Device = " + e.diffractionType);
  if (!isBlankText(e.diffractometer)) out.both("Diffractometer = " + e.diffractometer);
  if (!isBlankText(e.radiationType)) out.both("Radiation = " + e.radiationType);
  if (!isBlankText(e.wavelength)) out.both("Wave Length = " + e.wavelength);
  if (!isBlankText(e.measurementTemperature)) out.both("Temp. of Measurement = " + e.measurementTemperature);
  if (!isBlankText(e.solutionMethod)) {
    // Texts of 10 characters or fewer keep their capitals; from 11 on, the letters after the first
    // are made small.
    if (e.solutionMethod.size() > 10) SmLt(e.solutionMethod);
    out.both("Method of Solution = " + e.solutionMethod);
  }
  smallAfterFirst(out, "General Comments = ", e.generalComments);
  smallAfterFirst(out, "Comments on Cell Constants = ", e.cellComment);
  smallAfterFirst(out, "Comments on Preparation = ", e.preparationComment);
  if (!isBlankText(e.specimenSize)) {
    // Done before the label goes in front, since SmLt spares only the first character of the whole
    // string and would otherwise make the value's first letter small too.
    SmLt(e.specimenSize);
    e.specimenSize.insert(0, "Size of specimen = ");
    out.both(e.specimenSize);
  }
  if (!isBlankText(e.apparatus)) {
    if (e.apparatus.size() > 10) SmLt(e.apparatus);
    out.both("Apparatus = " + e.apparatus);
  }
  smallAfterFirst(out, "Comments on Mesurement = ", e.measurementComment);
  smallAfterFirst(out, "Comments on Symmetry = ", e.symmetryComment);
  // In the file this comment has the same label as the solution method above, so one report can
  // hold two "Method of Solution" lines, the method first.
  if (!isBlankText(e.solutionComment)) {
    SmLt(e.solutionComment);
    out.file("Method of Solution = " + e.solutionComment);
    out.list("Method of solution = " + e.solutionComment);
  }
  smallAfterFirst(out, "Comments on Experiment = ", e.experimentComment);

  // Reads at most the first 10 characters, five codes of two. The copies made at the start are
  // used here, so the changes to the entry above cannot affect the codes.
  codeLines(out, "Substance type = ", substance, 5, kSubstanceTypes);
  // A single code, compared as a whole: the text must be exactly two characters, such as "8 " for
  // "NaCl type". The comment line below does not depend on whether the code was found.
  if (std::string_view text = textOf(kStructureTypes, structure); !text.empty())
    out.both("Structure type = " + std::string(text));
  smallAfterFirst(out, "Comments on Structure Type = ", e.structureTypeComment);
  codeLines(out, "Structural Character = ", character, 2, kStructuralCharacters);
  smallAfterFirst(out, "Comments on Structure Character= ", e.structuralCharacterComment);
  codeLines(out, "Physical Property = ", property, 3, kPhysicalProperties);
  smallAfterFirst(out, "Comments on Property = ", e.physicalPropertyComment);
  codeLines(out, "Property Data = ", data, 5, kPropertyData);
  smallAfterFirst(out, "Comments on Property Data = ", e.propertyDataComment);
}

}  // namespace lyrd::query
