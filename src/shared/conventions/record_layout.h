// The record lines of the structure database, field by field: the one table
// of codes and columns that the importer writes by and that the query
// program's decoder and the checker's record reader read by.
//
// A line is the accession number (columns 1-8), the record code (9-13: the
// group letter A to G and four characters) and the data from column 14.
// Columns count from 1 and a range includes both ends. Where the two
// programs read a field differently, both ranges stand here.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "shared/conventions/text.h"

namespace lyrd::record {

// Columns first to last of a line.
struct Columns {
  std::size_t first;
  std::size_t last;
  constexpr std::size_t width() const { return last - first + 1; }
};

// A text from a column to the end of the line.
struct TextFrom {
  std::size_t first;
};

// One character.
using Column = std::size_t;

inline constexpr Columns kAccession{1, 8};
inline constexpr Columns kCode{9, 13};
inline constexpr Column kGroup = 9;  // the group letter
inline constexpr TextFrom kData{14};
inline constexpr std::size_t kLastColumn = 72;  // the importer writes no further

// The columns a text from `f` may fill up to the last column.
constexpr std::size_t widthToEnd(TextFrom f) { return kLastColumn + 1 - f.first; }

template <std::size_t N, std::size_t... K>
constexpr bool isAfterFirst(std::string_view code, const std::array<std::string_view, N>& codes,
                            std::index_sequence<K...>) {
  return ((code == codes[K + 1]) || ...);
}

// Whether `code` continues the text that the first of `codes` begins: it is
// one of the codes after the first, of the first `Count` (all by default)
// that the reader reads. Unrolled, so that each comparison is one with a
// constant, as the decoder's scan wants.
template <std::size_t Count = 0, std::size_t N>
constexpr bool continues(std::string_view code, const std::array<std::string_view, N>& codes) {
  constexpr std::size_t n = Count == 0 ? N : Count;
  static_assert(n >= 1 && n <= N);
  return isAfterFirst(code, codes, std::make_index_sequence<n - 1>{});
}

// ---------------------------------------------------------------------------
// Group A: publication.

struct JournalName {
  static constexpr std::string_view code = "A0111";
  static constexpr std::string_view continuation = "A0112";  // continues the name from column 14
  static constexpr Columns databaseCode{14, 19};               // the code of Code-N.txt
  static constexpr TextFrom name{31};
};

struct Citation {
  static constexpr std::string_view code = "A0120";
  static constexpr Columns year{14, 17};
  static constexpr Columns volume{18, 22};
  static constexpr Columns firstPage{33, 42};
  static constexpr Columns lastPage{43, 52};
};

struct Title {
  static constexpr std::array<std::string_view, 5> codes = {"A0131", "A0132", "A0133", "A0134", "A0135"};
};

// The first author, the second, and the third and later ones.
struct Authors {
  static constexpr std::array<std::string_view, 3> codes = {"A0151", "A0152", "A0153"};
  static constexpr Columns name{14, 32};
  static constexpr Columns laterName{14, 31};  // A0153: column 32 is not read
  static constexpr TextFrom affiliation{33};
};

// ---------------------------------------------------------------------------
// Group B: names, classification and comments.

struct CompoundName {
  static constexpr std::array<std::string_view, 3> codes = {"B0111", "B0112", "B0113"};
};

struct CommonName {
  static constexpr std::array<std::string_view, 4> codes = {"B0211", "B0212", "B0213", "B0214"};
};

struct RegistryNumber {
  static constexpr std::string_view code = "B0220";
  static constexpr Columns number{14, 24};
};

struct SubstanceTypes {
  static constexpr std::string_view code = "B0230";
  static constexpr Columns typeCodes{14, 23};  // five codes of two characters
  static constexpr Columns structureType{24, 25};
  static constexpr Columns structureTypeComment{26, 52};
};

struct StructuralCharacter {
  static constexpr std::string_view code = "B0240";
  static constexpr Columns characterCodes{14, 17};
  static constexpr Columns comment{18, 52};
};

struct PhysicalProperty {
  static constexpr std::string_view code = "B0250";
  static constexpr Columns propertyCodes{14, 19};
  static constexpr Columns comment{20, 52};
};

struct PropertyData {
  static constexpr std::string_view code = "B0270";
  static constexpr Columns dataCodes{14, 23};
  static constexpr Columns comment{24, 52};
};

struct GeneralComments {
  static constexpr std::array<std::string_view, 5> codes = {"B0281", "B0282", "B0283", "B0284", "B0285"};
  static constexpr std::size_t queryReads = 3;  // the query program reads B0281-B0283
};

// ---------------------------------------------------------------------------
// Group C: formula.

struct Formula {
  static constexpr std::array<std::string_view, 3> codes = {"C0111", "C0112", "C0113"};
  static constexpr TextFrom formula{15};  // C0111; column 14 is not part of it
};

struct CompositionComment {
  static constexpr std::string_view code = "C0130";
};

// ---------------------------------------------------------------------------
// Group D: cell and density. The cell comment runs on from D0110 in
// columns 54-72 of D0120, D0130 and D0140.

inline constexpr Columns kCellComment{54, 72};

struct CellLengths {
  static constexpr std::string_view code = "D0110";
  static constexpr std::array<Columns, 3> abc = {{{14, 23}, {24, 33}, {34, 43}}};
  static constexpr Columns z{44, 53};
  // The checker reads Z from the first six columns only; the importer
  // writes it there, so that both programs read the same Z.
  static constexpr Columns zChecker{44, 49};
};

struct CellLengthUncertainties {
  static constexpr std::string_view code = "D0120";
  static constexpr std::array<Columns, 3> abc = CellLengths::abc;
};

struct CellAngles {
  static constexpr std::string_view code = "D0130";
  static constexpr std::array<Columns, 3> angles = {{{15, 23}, {25, 33}, {35, 43}}};
};

struct CellAngleUncertainties {
  static constexpr std::string_view code = "D0140";
  static constexpr std::array<Columns, 3> angles = CellAngles::angles;
};

struct Densities {
  static constexpr std::string_view code = "D0150";
  static constexpr Columns measured{14, 23};
  static constexpr Columns calculated{62, 72};
};

struct CellVolume {
  static constexpr std::string_view code = "D0210";
  static constexpr Columns volume{14, 33};
};

// ---------------------------------------------------------------------------
// Group E: space group.

struct SpaceGroup {
  static constexpr std::string_view code = "E0110";
  static constexpr Columns number{14, 23};
  static constexpr Columns symbol{24, 33};
  static constexpr Column settingKey = 39;
};

// The operations written out, "(x,y,z),(-x,-y,-z)": read by the checker.
struct SymmetryOperations {
  static constexpr std::array<std::string_view, 3> codes = {"E0121", "E0122", "E0123"};
};

struct SymmetryComment {
  static constexpr std::string_view code = "E0130";
};

// ---------------------------------------------------------------------------
// Group F: experiment.

struct CellMeasurement {
  static constexpr std::string_view code = "F0110";
};

struct Diffraction {
  static constexpr std::string_view code = "F0120";
  static constexpr Column sampleForm = 14;  // 1 single crystal, 2 powder
  static constexpr Column method = 15;
  static constexpr Column radiation = 23;
  static constexpr Columns wavelength{24, 33};
  static constexpr Columns temperature{34, 43};
};

struct RFactors {
  static constexpr std::string_view code = "F0130";
  static constexpr Columns firstLabel{14, 16};
  static constexpr Columns firstValue{17, 23};
  static constexpr Columns secondLabel{24, 26};
  static constexpr Columns secondValue{27, 33};
};

struct CompoundSource {
  static constexpr std::array<std::string_view, 2> codes = {"F0151", "F0152"};
  static constexpr Columns source{14, 72};
};

// F0160, F0210 and F0240 begin with a code of up to two digits.
inline constexpr Columns kMethodCode{14, 15};

struct Preparation {
  static constexpr std::string_view code = "F0160";
  static constexpr TextFrom comment{16};
};

struct Diffractometer {
  static constexpr std::string_view code = "F0210";
  static constexpr Columns apparatus{16, 71};
};

struct Measurement {
  static constexpr std::string_view code = "F0220";
  static constexpr Columns comment{14, 72};
};

struct Solution {
  static constexpr std::string_view code = "F0240";
  static constexpr Columns comment{16, 71};
};

struct Specimen {
  static constexpr std::string_view code = "F0250";
};

struct ExperimentComment {
  static constexpr std::string_view code = "F0260";
};

// ---------------------------------------------------------------------------
// Group G: atoms. The readers look at the group letter and the kind digit
// in column 13 only; the importer writes the codes below. The records of an
// atom follow its kind-1 record.

inline constexpr Column kAtomKind = 13;
inline constexpr Columns kAtomElement{14, 15};
inline constexpr Columns kAtomNumber{16, 18};
inline constexpr std::array<Columns, 3> kAtomXyz = {{{22, 29}, {30, 37}, {38, 45}}};

struct Atom {
  static constexpr std::string_view code = "G0001";
  static constexpr Column sharedSite = 19;  // "*": the site of the atom before
  static constexpr Column thermalType = 46;  // 3 and 4 mark a B
  static constexpr Columns thermal{47, 53};
  static constexpr Columns occupancy{54, 61};
  static constexpr Columns multiplicity{62, 64};
  static constexpr Column wyckoff = 65;
};

struct AtomUncertainties {
  static constexpr std::string_view code = "G0002";
  static constexpr Columns thermal{47, 53};
  // The checker reads four per-atom radii of its neighbour counts here,
  // so the importer leaves these columns blank.
  static constexpr Columns radius0{16, 18};
  static constexpr Columns radius2{19, 21};
  static constexpr Columns radius34{62, 64};
  static constexpr Columns radius1{65, 67};
};

// Kind 3; kind 4 holds the uncertainties in the same columns.
struct AnisotropicParameters {
  static constexpr std::string_view code = "G0003";
  static constexpr std::string_view uncertaintiesCode = "G0004";
  static constexpr Column type = 19;  // 1 Uij, 2 Bij, 3 and 4 betaij
  // In the order 11, 22, 33, 12, 13, 23.
  static constexpr std::array<Columns, 6> values = {
      {{22, 29}, {30, 37}, {38, 45}, {46, 53}, {54, 61}, {62, 69}}};
};

}  // namespace lyrd::record

namespace lyrd {

// The field of a line; past the end of the line it reads as nothing.
inline std::string_view columns(std::string_view line, record::Columns c) { return columns(line, c.first, c.last); }
inline std::string_view columnsFrom(std::string_view line, record::TextFrom f) { return columnsFrom(line, f.first); }

}  // namespace lyrd
