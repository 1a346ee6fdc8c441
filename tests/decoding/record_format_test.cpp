// The record format and its decoding: a crafted entry that uses every record
// code, decoded into every field; single records at their edges.
#include <gtest/gtest.h>

#include <map>

#include "decoding/entry_test_support.h"

namespace lyrd::entrytest {
namespace {

// Decodes into a local entry and hands it back by value. Messages stay in the caller's sink, which
// can be used for several calls in turn, as the setting-key test does.
StructureEntry decodeLines(const std::vector<std::string>& lines, RecordingSink& sink, const DecodingTables& tables) {
  StructureEntry e;
  // The sink must know the entry before decoding starts, since messages can come from the first
  // record on.
  sink.entry = &e;
  decodeEntry(e, lines, tables, sink);
  // The local entry ends with this function, so the sink must not keep its address. Without this
  // line a later use of the sink could reach an entry that no longer exists.
  sink.entry = nullptr;
  return e;
}

// For tests that look at the entry alone: the sink is local and its messages are lost with it. The
// fixture tables are built afresh for each call, so a test that needs the tables or the messages
// uses the other form.
StructureEntry decodeLines(const std::vector<std::string>& lines) {
  FixtureTables t;
  RecordingSink sink;
  return decodeLines(lines, sink, t.tables);
}

// What the fixture entry decodes into: every field that holds something.
const Fields kFullEntry = {
    {"accessionNumber", "CR900001"},
    {"journalCode", "ACTA C"},
    {"journalName", "ACTA CRYSTALLOGR., SECT. C: CRYST. STRUCT. COMMUN."},
    {"journalCoden", "ACSCEE"},
    {"publicationYear", "1995"},
    {"journalVolume", "51"},
    {"firstPage", "1234"},
    {"lastPage", "1237"},
    {"articleTitle", "Crystal structure of a sodium magnesium silicate hydrate,  NA2MG(SIO3)2.H2O, at 150 K AND 293 K"},
    {"author1Name", "Lee, K."},
    {"author1Affiliation", "Seoul Natl. Univ. , KOR"},  // "." then "," each get a blank
    {"author2Name", "O'brien, P."},
    {"author2Affiliation", "Tokyo Inst. Technology, JPN"},
    {"author3Name", "Jean-Pierre, Dupont"},
    {"author3Affiliation", "Engineers' Lab. , USA"},
    {"authorNames[1]", "Smith, J. A."},
    {"authorNames[2]", "O'brien, P."},
    {"authorNames[3]", "Jean-Pierre, Dupont"},
    {"authorAffiliations[1]", "Dept. Chemistry, Univ. Ryukyus, Okinawa"},
    {"authorAffiliations[2]", "Tokyo Inst. Technology, JPN"},
    {"authorAffiliations[3]", "Engineers' Lab. , USA"},
    {"authorCount", "4"},
    {"compoundName", "SODIUM MAGNESIUM SILICATE HYDRATE"},
    {"commonName", "(HIGH) SYNTHETIC MINERAL PHASE"},
    {"registryNumber", "12345-67-8 "},
    {"substanceTypeCodes", "2 5       "},
    {"structureTypeCode", "8 "},
    {"structureTypeComment", "ROCK SALT RELATED"},
    {"structuralCharacterCodes", "1 10"},
    {"structuralCharacterComment", "CHAINS OF SIO4"},
    {"physicalPropertyCodes", "1 2 99"},
    {"physicalPropertyComment", "WIDE GAP"},
    {"propertyDataCodes", "6 7 20    "},
    {"propertyDataComment", "DTA AND DSC"},
    {"generalComments",
     "THE STRUCTURE WAS REFINED WITH ANISOTROPIC DISPLACEMENT PARAMETERS FOR ALL ATOMS EXCEPT HYDROGEN, WHICH WERE "
     "PLACED GEOMETRICALLY."},
    {"chemicalFormula", "NA2-MG-SI2-O6, 2 H2-O"},
    {"compositionComment", "WATER CONTENT FROM THERMOGRAVIMETRY; SODIUM AND MAGNESIUM BY ATOMIC ABSORPTION"},
    {"cellA", "9.6512"},
    {"cellB", "8.7910"},
    {"cellC", "5.2630"},
    {"cellASigma", "0.0012"},
    {"cellBSigma", "0.0009"},
    {"cellCSigma", "0.0005"},
    {"cellAlpha", "90."},
    {"cellBeta", "107.45"},
    {"cellGamma", "90."},
    {"cellBetaSigma", "0.02"},
    {"formulaUnitsZ", "4"},
    {"cellComment", "CELL FROM 25 REFLECTIONS WITH 20 < 2THETA < 30 DEG, REFINED BY LEAST SQUARES ON A STANDARD"},
    {"measuredDensity", "3.05"},
    {"calculatedDensity", "3.071"},
    {"spaceGroupNumber", "15"},
    {"spaceGroupSymbol", "C2/c"},
    {"latticeSymbol", "C"},
    {"spaceGroupKey", " "},
    {"equivalentPositions[1]", "x,y,z"},
    {"equivalentPositions[2]", "-x,y,1/2-z"},
    {"equivalentPositions[3]", "-x,-y,-z"},
    {"equivalentPositions[4]", "x,-y,1/2+z"},
    {"equivalentPositionCount", "4"},
    {"symmetryComment", "ORIGIN AT -1"},
    {"sampleForm", "single crystal"},
    {"diffractionType", "x-ray diffraction (angular)"},
    {"radiationType", "Mo K \\a"},
    {"wavelength", "0.71073"},
    {"measurementTemperature", "150"},
    {"rFactorLabel1", "R1"},
    {"rFactorLabel2", "RW1"},
    {"rFactorValue1", "0.035"},
    {"rFactorValue2", "0.089"},
    {"compoundSource",
     "SYNTHESIZED FROM NA2CO3, MGO AND SIO2 IN A PLATINUM CRUCIBL AT 1200 C; SLOW COOLING TO ROOM TEMPERATURE"},
    {"crystalPreparation", "'solution method'"},
    {"preparationComment", "FROM AQUEOUS SOLUTION AT 80 C"},
    {"diffractometer", "'Hilger Watts'"},
    {"apparatus", "FOUR-CIRCLE"},
    {"measurementComment", "OMEGA-2THETA SCANS"},
    {"solutionMethod", "'direct method'"},
    {"solutionComment", "SHELXS"},
    {"specimenSize", "0.2 X 0.2 X 0.3 MM"},
    {"experimentComment", "ABSORPTION CORRECTION APPLIED"},
    {"atomCount", "5"},
    {"atomLabels[1]", "Na1   "},
    {"atomLabels[2]", "Na2   "},
    {"atomLabels[3]", "Mg1   "},
    {"atomLabels[4]", "Si12  "},
    {"atomLabels[5]", "H1    "},
    {"atomNumbers[1]", "1"},
    {"atomNumbers[2]", "2"},
    {"atomNumbers[3]", "1"},
    {"atomNumbers[4]", "12"},
    {"atomNumbers[5]", "1"},
    {"atomXyz[1].x", "    0.25"},
    {"atomXyz[1].y", "  0.1234"},
    {"atomXyz[1].z", " -0.1234"},
    // The "*" atom takes over the site of the atom before it.
    {"atomXyz[2].x", "    0.25"},
    {"atomXyz[2].y", "  0.1234"},
    {"atomXyz[2].z", " -0.1234"},
    {"atomXyz[3].x", "    0.  "},
    {"atomXyz[3].y", "  0.9062"},
    {"atomXyz[3].z", "    0.75"},
    {"atomXyz[4].x", "  0.2873"},
    {"atomXyz[4].y", "  0.0911"},
    {"atomXyz[4].z", "  0.2266"},
    {"atomXyz[5].x", "   0.310"},
    {"atomXyz[5].y", "   0.420"},
    {"atomXyz[5].z", "   0.100"},
    {"atomBType[1]", "3"},
    {"atomBType[2]", "3"},
    {"atomBType[3]", "1"},
    {"atomBType[4]", "1"},
    {"atomBType[5]", "4"},
    // B = 1.000 gives U = 0.0127; a 7-column U loses its last character.
    {"atomB[1]", "0.0127"},
    {"atomB[2]", "0.0127"},
    {"atomB[3]", " 0.012"},
    {"atomB[4]", " 0.007"},
    {"atomB[5]", "0.0000"},
    {"atomOccupancy[1]", "        "},
    {"atomOccupancy[2]", "   0.500"},
    {"atomOccupancy[3]", "   0.500"},
    {"atomOccupancy[4]", "   1.000"},
    {"atomOccupancy[5]", "        "},
    {"atomMultiplicity[1]", "  8"},
    {"atomMultiplicity[2]", "  8"},
    {"atomMultiplicity[3]", "  4"},
    {"atomMultiplicity[4]", "  8"},
    {"atomWyckoff[1]", "c"},
    {"atomWyckoff[2]", "c"},
    {"atomWyckoff[3]", "e"},
    {"atomWyckoff[4]", "f"},
    {"atomXyzSigma[1].x", "  0.0003"},
    {"atomXyzSigma[1].y", "  0.0005"},
    {"atomXyzSigma[1].z", "  0.0012"},
    {"atomXyzSigma[3].x", "        "},
    {"atomXyzSigma[3].y", "  0.0004"},
    {"atomXyzSigma[3].z", "  0.0002"},
    {"atomXyzSigma[4].x", "  0.0001"},
    {"atomXyzSigma[4].y", "  0.0001"},
    {"atomXyzSigma[4].z", "  0.0002"},
    {"atomBSigma[1]", "0.0004"},
    {"atomBSigma[3]", " 0.0004"},
    {"atomBSigma[4]", " 0.0002"},
    {"anisoCount", "2"},
    {"anisoType", "1"},
    {"anisoLabels[1]", "Na1   "},
    {"anisoLabels[2]", "Mg1   "},
    {"anisoB11[1]", "  0.0110"},
    {"anisoB22[1]", "  0.0120"},
    {"anisoB33[1]", "  0.0130"},
    {"anisoB12[1]", " -0.0010"},
    {"anisoB13[1]", "  0.0020"},
    {"anisoB23[1]", "  0.0030"},
    {"anisoB11[2]", "  0.0100"},
    {"anisoB22[2]", "  0.0090"},
    {"anisoB33[2]", "  0.0080"},
    // The record ends at column 45: the padding of 15 blanks reaches column 60.
    {"anisoB12[2]", "        "},
    {"anisoB13[2]", "       "},
};

TEST(RecordFormat, FullEntryDecodesIntoEveryField) {
  RecordingSink sink;
  FixtureTables t;
  StructureEntry e = decodeLines(readLines(fixturePath("full_entry.txt")), sink, t.tables);
  // The comparison runs both ways. Each filled field must be in the map with the same text and is
  // then struck off; whatever is left at the end was expected but came out empty. Names must be
  // unique in kFullEntry, because the map keeps only the first pair of a name and would drop a
  // second one silently.
  std::map<std::string, std::string> expected(kFullEntry.begin(), kFullEntry.end());
  for (const auto& [name, value] : filledFields(e)) {
    auto it = expected.find(name);
    if (it == expected.end()) {
      ADD_FAILURE() << name << " holds '" << value << "' but should be empty";
      // Going on after a failure lists every wrong field in one run, not just the first.
      continue;
    }
    EXPECT_EQ(value, it->second) << name;
    expected.erase(it);
  }
  for (const auto& [name, value] : expected) ADD_FAILURE() << name << " is empty, expected '" << value << "'";
  // The entry is meant to decode without any message, so a new complaint from the decoder fails
  // here even when all the fields are right.
  EXPECT_TRUE(sink.list.empty());
  EXPECT_TRUE(sink.warnings.empty());
}

TEST(RecordFormat, LineEndingAfterTheRecordCodeGivesEmptyFields) {
  // Every record code of the query program, each with no data at all.
  std::vector<std::string> lines;
  for (const char* code :
       {"A0111", "A0112", "A0120", "A0131", "A0132", "A0151", "B0111", "B0211", "B0220", "B0230", "B0240", "B0250",
        "B0270", "B0281", "C0111", "C0130", "D0110", "D0120", "D0130", "D0140", "D0150", "E0110", "E0130", "F0110",
        "F0130", "F0151", "F0152", "F0160", "F0210", "F0220", "F0240", "F0250", "F0260"})
    lines.push_back(recordLine("CR000001", code));
  // Each line is only 13 characters long. The 15 blanks the decoder adds take it to column 28, so
  // a field kept untrimmed, such as the journal code in columns 14 to 19, comes out as blanks in
  // its full width, while texts that are trimmed become empty.
  StructureEntry e = decodeLines(lines);
  // Texts are empty; the untrimmed fields hold the blanks of the padding, the
  // R factors the number read from blanks ("0"), and the author was counted.
  Fields expected = {{"accessionNumber", "CR000001"},
                     {"journalCode", "      "},
                     {"publicationYear", "    "},
                     {"authorCount", "1"},
                     {"registryNumber", "           "},
                     {"substanceTypeCodes", "          "},
                     {"structureTypeCode", "  "},
                     {"structuralCharacterCodes", "    "},
                     {"physicalPropertyCodes", "      "},
                     {"propertyDataCodes", "          "}};
  // Compares two lists, so the order must be that of entryFields as well as the contents.
  EXPECT_EQ(filledFields(e), expected);
  // filledFields leaves out every "0", so the R factors do not appear in the list above and have
  // to be checked by themselves.
  EXPECT_EQ(e.rFactorValue1, "0");
  EXPECT_EQ(e.rFactorValue2, "0");
}

// One or a few records and what they leave in the entry. The expected pairs must stand in the
// order of entryFields, and the description also serves as the name of the test.
struct OneRecordCase {
  const char* what;
  std::vector<std::string> lines;
  Fields expected;  // the fields besides accessionNumber that hold something
};

class OneRecord : public ::testing::TestWithParam<OneRecordCase> {};

TEST_P(OneRecord, Decodes) {
  StructureEntry e = decodeLines(GetParam().lines);
  Fields filled = filledFields(e);
  // The erase below needs at least one element; on an empty list it would be undefined. ASSERT
  // leaves the test at this point, where EXPECT would go on into it.
  ASSERT_FALSE(filled.empty());
  // recordLine puts the accession number into every line and entryFields lists it first, so the
  // first pair is the accession number in each case.
  filled.erase(filled.begin());  // accessionNumber
  EXPECT_EQ(filled, GetParam().expected);
}

const std::string N = "CR000002";

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised test, so
// every other character becomes "_": "F0120 codes; blank radiation column" turns into
// "F0120_codes__blank_radiation_column". Descriptions must differ in more than punctuation, since
// names have to be unique within the suite. The cast is needed because std::isalnum is undefined
// for negative values, which a plain char can hold.
std::string caseName(const ::testing::TestParamInfo<OneRecordCase>& param) {
  std::string name;
  for (char c : std::string(param.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Several expected blanks follow from the length of the line plus 15 blanks of padding. "cL" with
// its number ends at column 18, so the padded line ends at 33: x in columns 22 to 29 is 8 blanks,
// and y, which starts at 30, gets only 4. The atom " O" ends at 15, the padded line at 30, and y
// gets a single blank. The anisotropic record ends at 29, the padded line at 44, so B22 has its 8
// blanks and B33, from column 38, only 7.
INSTANTIATE_TEST_SUITE_P(
    Records, OneRecord,
    ::testing::Values(
        OneRecordCase{"journal name star dropped and trimmed again",
                      {recordLine(N, "A0111", {{14, "ACTA C"}, {31, "ACTA CRYST. *"}})},
                      {{"journalCode", "ACTA C"}, {"journalName", "ACTA CRYST."}, {"journalCoden", "ACSCEE"}}},
        OneRecordCase{"unknown journal code leaves the CODEN",
                      {recordLine(N, "A0111", {{14, "ACTA C"}, {31, "ACTA"}}),
                       recordLine(N, "A0111", {{14, "NOSUCH"}, {31, "OTHER"}})},
                      {{"journalCode", "NOSUCH"}, {"journalName", "OTHER"}, {"journalCoden", "ACSCEE"}}},
        OneRecordCase{"empty journal name does not look the code up",
                      {recordLine(N, "A0111", {{14, "ACTA C"}})},
                      {{"journalCode", "ACTA C"}}},
        OneRecordCase{"continuation joined with no separator",
                      {recordLine(N, "A0131", {{14, "the title"}}), recordLine(N, "A0132", {{14, "continued"}})},
                      {{"articleTitle", "The titlecontinued"}}},
        OneRecordCase{"continuation without its head starts the text",
                      {recordLine(N, "B0112", {{14, "   LATE START  "}})},
                      {{"compoundName", "LATE START"}}},
        OneRecordCase{"A0153 name loses its 19th character",
                      {recordLine(N, "A0153", {{14, "ABCDEFGHIJKLMNOPQRS"}, {33, "X Y"}})},
                      {{"author3Name", "Abcdefghijklmnopqr"},
                       {"author3Affiliation", "X Y"},
                       {"authorNames[1]", "Abcdefghijklmnopqr"},
                       {"authorAffiliations[1]", "X Y"},
                       {"authorCount", "1"}}},
        OneRecordCase{"A0151 keeps all 19 characters",
                      {recordLine(N, "A0151", {{14, "ABCDEFGHIJKLMNOPQRS"}})},
                      {{"author1Name", "Abcdefghijklmnopqrs"},
                       {"authorNames[1]", "Abcdefghijklmnopqrs"},
                       {"authorCount", "1"}}},
        OneRecordCase{"cell comment gathered from the D records",
                      {recordLine(N, "D0110", {{14, "5.43"}, {54, "FIRST"}}),
                       recordLine(N, "D0120", {{54, " SECOND"}}), recordLine(N, "D0130", {{54, "THIRD"}}),
                       recordLine(N, "D0140", {{54, "   FOURTH   "}})},
                      {{"cellA", "5.43"}, {"cellComment", "FIRST SECONDTHIRD   FOURTH"}}},
        OneRecordCase{"D0110 replaces an earlier cell comment",
                      {recordLine(N, "F0110", {{14, "OLD"}}), recordLine(N, "D0110", {{54, "NEW"}})},
                      {{"cellComment", "NEW"}}},
        OneRecordCase{"F0152 joins the source untrimmed",
                      {recordLine(N, "F0151", {{14, "FROM"}}), recordLine(N, "F0152", {{14, "  A  MELT"}})},
                      {{"compoundSource", "FROM  A  MELT"}}},
        OneRecordCase{"formula starts in column 15",
                      {recordLine(N, "C0111", {{14, "XNA-CL"}}), recordLine(N, "C0112", {{14, "-H"}})},
                      {{"chemicalFormula", "NA-CL-H"}}},
        OneRecordCase{"space group without SPGR block",
                      {recordLine(N, "E0110", {{14, "225.7"}, {24, "Q 9"}, {39, "C"}})},
                      {{"spaceGroupNumber", "225"},
                       {"spaceGroupSymbol", "Q9 C"},
                       {"latticeSymbol", "Q"},
                       {"spaceGroupKey", "C"}}},
        OneRecordCase{"F0120 codes; blank radiation column",
                      {recordLine(N, "F0120", {{14, "25"}, {24, "1.5418"}, {34, "RT"}})},
                      {{"sampleForm", "powder"},
                       {"diffractionType", "electron diffraction/EM"},
                       {"radiationType", "Radiation type not given"},
                       {"wavelength", "1.5418"},
                       {"measurementTemperature", "RT"}}},
        OneRecordCase{"F0120 unknown codes leave the texts; radiation 7 is others",
                      {recordLine(N, "F0120", {{14, "12"}}), recordLine(N, "F0120", {{14, "96"}, {23, "7"}})},
                      {{"sampleForm", "single crystal"}, {"diffractionType", "neutron diffraction (angular)"},
                       {"radiationType", "others"}}},
        OneRecordCase{"F0130 values written back in shortest form",
                      {recordLine(N, "F0130", {{14, "R"}, {17, " .0500"}, {24, "RW2"}, {27, "12.0"}})},
                      {{"rFactorLabel1", "R"},
                       {"rFactorLabel2", "RW2"},
                       {"rFactorValue1", "0.05"},
                       {"rFactorValue2", "12"}}},
        OneRecordCase{"G record of kind 5 is ignored",
                      {recordLine(N, "G0015", {{14, "NA"}, {16, "1"}, {22, "  0.1000"}})},
                      {}},
        OneRecordCase{"element case: second character made small, first kept; fields past the padding short",
                      {recordLine(N, "G0011", {{14, "cL"}, {16, "  3"}}), recordLine(N, "G0011", {{14, " O"}})},
                      {{"atomCount", "2"},
                       {"atomLabels[1]", "cl3   "},
                       {"atomLabels[2]", "o     "},  // " O": the second character is the O
                       {"atomNumbers[1]", "3"},
                       {"atomXyz[1].x", "        "},
                       {"atomXyz[1].y", "    "},
                       {"atomXyz[2].x", "        "},
                       {"atomXyz[2].y", " "},
                       {"atomB[1]", "      "},
                       {"atomB[2]", "      "}}},
        OneRecordCase{"star atom first in the entry takes an empty site",
                      {recordLine(N, "G0011", {{14, "NA"}, {16, "1"}, {19, "*"}, {22, "  0.1000"}, {54, "   0.250"}})},
                      {{"atomCount", "1"},
                       {"atomLabels[1]", "Na1   "},
                       {"atomNumbers[1]", "1"},
                       {"atomB[1]", "      "},
                       {"atomOccupancy[1]", "   0.250"}}},
        OneRecordCase{"uncertainty before any atom is ignored",
                      {recordLine(N, "G0012", {{22, "  0.0001"}})},
                      {}},
        OneRecordCase{"anisotropic record before any atom has an empty label",
                      {recordLine(N, "G0013", {{19, "2"}, {22, "  0.0100"}})},
                      {{"anisoCount", "1"},
                       {"anisoType", "2"},
                       {"anisoB11[1]", "  0.0100"},
                       {"anisoB22[1]", "        "},
                       {"anisoB33[1]", "       "}}}),
    caseName);

// The code is always given two characters wide, because the comment follows at once in column 16
// and the position of a single digit within the two columns is part of what is tested.
struct CodeCase {
  std::string code;     // columns 14-15
  std::string expected; // the text, empty when the code leaves the field alone
};

TEST(RecordFormat, MethodAndMakerVocabularies) {
  // A single digit counts on either side of its two columns, "1 " or " 1", but "01" is not taken
  // for 1: the code is compared as text, not as a number. The quotes belong to the stored texts,
  // which are compared letter for letter. "11", "0 " and blanks are unknown codes and leave the
  // field empty in a new entry.
  const std::vector<CodeCase> preparations = {
      {"1 ", "'hydrothermal method'"},       {" 1", "'hydrothermal method'"},
      {"2 ", "'Czochralski method'"},        {"3 ", "'floating zone method'"},
      {"4 ", "'solution method'"},           {"5 ", "'flux method'"},
      {"6 ", "'chemical transport method'"}, {"7 ", "'Bridgman method'"},
      {"8 ", "'Solid phase reaction method'"}, {"9 ", "'hugh pressure reactor method'"},
      {"10", "'molecular beam epitaxy method'"}, {"11", ""},
      {"0 ", ""},                            {"  ", ""},
      {"01", ""}};
  for (const CodeCase& c : preparations) {
    StructureEntry e = decodeLines({recordLine(N, "F0160", {{14, c.code}, {16, " COMMENT "}})});
    EXPECT_EQ(e.crystalPreparation, c.expected) << "'" << c.code << "'";
    // Checked for every code, known or not: the comment is stored without regard to the code, and
    // its outer blanks are trimmed.
    EXPECT_EQ(e.preparationComment, "COMMENT");
  }
  const std::vector<CodeCase> makers = {{"1 ", "'Enraf Nonius'"},     {"2 ", "'GE'"},   {"3 ", "'Hilger Watts'"},
                                        {"4 ", "'Picker'"},           {"5 ", "'Syntex (Nicolet)'"},
                                        {"6 ", "'Philips'"},          {"7 ", "'RIGAKU'"}, {"8 ", "'Huber'"},
                                        {" 8", "'Huber'"},            {"9 ", ""}};
  // Each case decodes into an entry of its own. An unknown code leaves the earlier text alone, so
  // in a shared entry "9 " would show the maker of the case before it and not an empty text.
  for (const CodeCase& c : makers) {
    StructureEntry e = decodeLines({recordLine(N, "F0210", {{14, c.code}, {16, "CAD4"}})});
    EXPECT_EQ(e.diffractometer, c.expected) << "'" << c.code << "'";
    // As with the preparation comment, the apparatus is stored even when the maker code means
    // nothing.
    EXPECT_EQ(e.apparatus, "CAD4");
  }
  const std::vector<CodeCase> methods = {{"1 ", "'direct method'"},   {"2 ", "'Heavy Atom method'"},
                                         {"3 ", "'Patterson method'"}, {"4 ", "'Rietveld method'"},
                                         {"5 ", "'refinemnt only'"},   {"6 ", ""}};
  for (const CodeCase& c : methods) {
    StructureEntry e = decodeLines({recordLine(N, "F0240", {{14, c.code}})});
    EXPECT_EQ(e.solutionMethod, c.expected) << "'" << c.code << "'";
  }
  // An unknown code keeps the text of an earlier record.
  StructureEntry e = decodeLines(
      {recordLine(N, "F0210", {{14, "2 "}}), recordLine(N, "F0210", {{14, "99"}, {16, "NEW APPARATUS"}})});
  // The two halves of the record act separately: the unknown code 99 keeps the maker from the
  // first record, while the apparatus text of the second is taken over.
  EXPECT_EQ(e.diffractometer, "'GE'");
  EXPECT_EQ(e.apparatus, "NEW APPARATUS");
}

TEST(RecordFormat, ThermalParameterBConvertedToU) {
  struct Case {
    std::string type, thermal, sigma;  // columns 46, 47-53 of the atom, 47-53 of its uncertainty
    std::string b, bSigma;
  };
  // Types 3 and 4 hold B and are converted by U = B / (8 * PiSquared), so 1.000 / 78.956704 =
  // 0.01267 becomes "0.0127". Types 1 and 2 and a blank type keep the text of the record. The
  // atom's value is stored in 6 characters, so "  1.000" becomes "  1.00", cut and not rounded;
  // the uncertainty keeps all 7 of its columns.
  const std::vector<Case> cases = {
      {"3", "  1.000", "  0.032", "0.0127", "0.0004"},
      {"4", "  1.000", "", "0.0127", "0.0000"},  // a blank uncertainty converts to 0
      {"3", "   .395", " 0.1000", "0.0050", "0.0013"},
      {"3", " 10.000", "", "0.1267", "0.0000"},
      {"3", "1000.00", "", "12.665", "0.0000"},   // 12.6652 cut to 6 characters
      {"3", "  -1.00", "", "-0.012", "0.0000"},   // -0.0127 cut to 6 characters
      {"2", " 0.0123", " 0.0005", " 0.012", " 0.0005"},
      {"1", "  1.000", "  0.032", "  1.00", "  0.032"},
      {" ", "0.01234", "", "0.0123", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::size_t, std::string>> sigma;
    // A case without an uncertainty still sends its G0012 record, with no data after the code. For
    // a converted type the empty text becomes "0.0000"; for the blank type it stays empty.
    if (!c.sigma.empty()) sigma.push_back({47, c.sigma});
    // Only the atom record has a type in column 46. The uncertainty record has none, so its
    // conversion follows the type stored with the latest atom, and the two records must come in
    // this order.
    StructureEntry e = decodeLines({recordLine(N, "G0011", {{14, "O"}, {16, "1"}, {46, c.type}, {47, c.thermal}}),
                                    recordLine(N, "G0012", sigma)});
    EXPECT_EQ(e.atomB[1], c.b) << c.type << " " << c.thermal;
    EXPECT_EQ(e.atomBSigma[1], c.bSigma) << c.type << " " << c.sigma;
  }
  EXPECT_EQ(thermalBToU("1.000"), "0.0127");
  // The conversion itself returns the whole text, 7 characters here. The cut to "12.665" seen in
  // the cases above happens only when the value is stored with the atom.
  EXPECT_EQ(thermalBToU("1000"), "12.6652");
  // Fixes the constant as well as the results. The divisor 8 * 9.869588 = 78.956704 decides the
  // last digit of values that lie near a half, so another value of the constant, even one closer
  // to the square of pi, can change stored texts.
  EXPECT_FLOAT_EQ(PiSquared, 9.869588f);
}

TEST(RecordFormat, ThermalConversionKeepsTheQuotientInSinglePrecision) {
  // B values whose U lies so near a half of the fourth decimal that the
  // 32-bit quotient and the 64-bit one round to different last digits
  // (found by trying every B from 0.0001 to 100 in steps of 0.0001; about 3
  // in 200,000 are such). The first digits are those of B / 78.956704.
  struct Case {
    // Each text fills its 7 columns exactly, so the whole value reaches the conversion, and each
    // result has 6 characters, so nothing is cut when it is stored. A difference in the last digit
    // can then only come from the arithmetic.
    const char* thermal;  // columns 47-53
    const char* u;        // single precision; a 64-bit quotient gives the other last digit
  } cases[] = {
      {"11.2158", "0.1420"},  // 0.14204999... in single, 0.14205000... in double (0.1421)
      {"13.2213", "0.1674"},  // double 0.1675
      {"20.5169", "0.2598"},  // double 0.2599
      {"22.7040", "0.2876"},  // double 0.2875: here single lies above the half
      {"26.5334", "0.3361"},  // double 0.3360
      {"32.0051", "0.4053"},  // double 0.4054
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thermal);
    // Calls the conversion directly before going through the records. If this line holds and the
    // two below fail, the fault lies in how the columns are read or stored and not in the
    // division.
    EXPECT_EQ(thermalBToU(c.thermal), c.u);
    // The same value as the atom's B and as its uncertainty.
    StructureEntry e = decodeLines({recordLine(N, "G0011", {{14, "O"}, {16, "1"}, {46, "3"}, {47, c.thermal}}),
                                    recordLine(N, "G0012", {{47, c.thermal}})});
    EXPECT_EQ(e.atomB[1], c.u);
    EXPECT_EQ(e.atomBSigma[1], c.u);
  }
}

TEST(RecordFormat, SettingKeyFindsItsBlockInSpgr) {
  FixtureTables t;
  RecordingSink sink;
  // The key in column 39 picks the setting. It is added to the symbol after a blank, and the whole
  // "Fd-3m C" is what the table is searched for; the lattice symbol is the first letter, and the
  // key is also kept by itself.
  StructureEntry e = decodeLines({recordLine(N, "E0110", {{14, "227"}, {24, "FD3M"}, {39, "C"}})}, sink, t.tables);
  EXPECT_EQ(e.spaceGroupSymbol, "Fd-3m C");
  EXPECT_EQ(e.latticeSymbol, "F");
  EXPECT_EQ(e.spaceGroupKey, "C");
  const EquivalentPositionBlock* block = t.positions.find("Fd-3m C", LookupRule::Query);
  // Must be an ASSERT: block is dereferenced in the loop below, and going on with a null pointer
  // would crash the whole test program.
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(e.equivalentPositionCount, 48);
  // The entry numbers its positions from 1 and the block from 0, so entry position 1 is compared
  // with block element 0 and position 48 with element 47.
  for (int i = 1; i <= 48; ++i) EXPECT_EQ(e.equivalentPositions[i], block->positions[static_cast<std::size_t>(i - 1)]);
  // Origin choice 1 is another block.
  StructureEntry n = decodeLines({recordLine(N, "E0110", {{14, "227"}, {24, "FD3M"}, {39, "N"}})}, sink, t.tables);
  EXPECT_EQ(n.spaceGroupSymbol, "Fd-3m N");
  // The second position is enough to tell the two blocks apart; the first would be a poor choice,
  // since it is commonly x,y,z in either setting.
  EXPECT_NE(n.equivalentPositions[2], e.equivalentPositions[2]);
  // The same sink served both decodings, so this covers the records with key C and with key N.
  EXPECT_TRUE(sink.list.empty());
}

TEST(RecordFormat, StarAtomTakesTheSiteOfTheAtomBefore) {
  StructureEntry e = decodeLines({
      recordLine(N, "G0011", {{14, "FE"}, {16, "1"}, {22, "  0.1000"}, {30, "  0.2000"}, {38, "  0.3000"},
                              {46, "3"}, {47, "  2.000"}, {54, "   0.600"}, {62, " 16"}, {65, "h"}}),
      recordLine(N, "G0011", {{14, "NI"}, {16, "1"}, {19, "*"}, {22, "  0.9999"}, {46, "1"}, {47, "  9.999"},
                              {54, "   0.400"}, {62, "  2"}, {65, "a"}}),
      recordLine(N, "G0011", {{14, "CO"}, {16, "1"}, {19, "*"}, {54, "   0.000"}}),
  });
  // The later checks read slots 2 and 3, so the test stops here if an atom was not counted.
  ASSERT_EQ(e.atomCount, 3);
  for (int i = 2; i <= 3; ++i) {
    // Atom 2 brings its own x, type, B, multiplicity and Wyckoff letter, and all of them must give
    // way to those of atom 1. Atom 3 is marked too and follows a marked atom, so the site has to
    // pass along the chain: it takes from atom 2 what atom 2 took from atom 1.
    EXPECT_EQ(e.atomXyz[i], e.atomXyz[1]) << i;
    EXPECT_EQ(e.atomBType[i], "3") << i;
    // 2.000 / 78.956704 = 0.02533, stored as "0.0253". The type stays "3" although the stored
    // value is already U, so a copied value must not be converted again; a second division would
    // give "0.0003".
    EXPECT_EQ(e.atomB[i], "0.0253") << i;  // converted from the B of atom 1
    EXPECT_EQ(e.atomMultiplicity[i], " 16") << i;
    EXPECT_EQ(e.atomWyckoff[i], "h") << i;
  }
  // Occupancy is not part of the shared site: each atom keeps what its own record says, and the "
  // 0.000" of atom 3 is a value like any other, not a blank to be filled from the atom before.
  EXPECT_EQ(e.atomOccupancy[1], "   0.600");
  EXPECT_EQ(e.atomOccupancy[2], "   0.400");
  EXPECT_EQ(e.atomOccupancy[3], "   0.000");
  // The label too is the atom's own, made of element and number and filled up with blanks to 6
  // characters.
  EXPECT_EQ(e.atomLabels[2], "Ni1   ");
}

}  // namespace
}  // namespace lyrd::entrytest
