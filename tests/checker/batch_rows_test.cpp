// The batch's table row, JSON object and option parsers on their own: rows
// read from a typed outcome (whatever its messages say), JSON texts that are
// valid UTF-8 whatever the bytes, and the options of both batch modes.
#include <gtest/gtest.h>

#include "frontends/batch/checker_batch.h"
#include "frontends/batch/checker_verdict.h"
#include "frontends/batch/query_batch.h"

namespace lyrd::checker {
namespace {

using Kind = RunMessage::Kind;

// An outcome as a run on a clean file leaves it.
Verdict cleanVerdict() {
  Verdict v;
  v.file = "clean.cif";
  CheckOutcome& o = v.outcome;
  // An outcome left at its defaults gives the "not read" row instead, as the unread case further
  // down shows.
  o.read = o.tookCellOrAtoms = true;
  o.cellAtoms = 12;
  // Only the verdict of the volume and the density reaches the row and the JSON, as "ok" and
  // "mismatch"; the numbers beside it appear in neither expected text.
  o.volume = {CheckVerdict::Ok, 1000, 1000.4f};
  o.density = {CheckVerdict::Mismatch, DensityOutcome::Against::Measured, 2.5f, 2.16f};
  // Kind, given value, estimated value: the JSON repeats them as zFrom "estimated", zGiven 0 and
  // zEstimated 4, and z itself is the 4.
  o.z = {ZOutcome::Kind::Estimated, 0, 4};
  // Neither the row nor the JSON members expected below show the formula's verdict.
  o.formula = {CheckVerdict::Ok, "Na4Cl4", "Na4Cl4"};
  o.shortBonds = 1;
  o.warningContacts = 3;
  o.molecules = 2;
  // Two notes, two warnings and one error, which are the counts expected in the last three number
  // columns. Only the kinds matter there; the texts do not show up in the JSON either.
  o.messages = {{Kind::Note, "Cell Volume Check OK "},
                {Kind::Warning, "Z-Value assumed as = 4"},
                {Kind::Note, "Check of Formula/Coordinates OK "},
                {Kind::Warning, "Density Mismatch > 3% "},
                {Kind::Error, "Error in Atom Label: Xx"}};
  return v;
}

TEST(BatchRows, TheRowAndTheJsonReadTheOutcome) {
  const Verdict v = cleanVerdict();
  // The 9 is the width of the file column, the length of "clean.cif"; the shorter "file" is padded
  // to it so that head and row line up.
  EXPECT_EQ(verdictTableHead(9),
            "file       atoms        Z   volume  density  short   warn molecules errors warnings  notes symmetry    adp\n");
  EXPECT_EQ(verdictTableRow(v, 9),
            "clean.cif     12        4       ok mismatch      1      3         2      1        2      2        -      -\n");
  // The members start with a comma and have no braces, so they are meant to follow a member
  // already written. "messages" is empty although the outcome holds five, because that list shows
  // warningsShown.
  EXPECT_EQ(verdictJsonMembers(v),
            ", \"read\": true, \"cellAtoms\": 12, \"z\": 4, \"volume\": \"ok\", \"density\": \"mismatch\", "
            "\"shortBonds\": 1, \"warningContacts\": 3, \"molecules\": 2, \"errors\": 1, \"warnings\": 2, "
            "\"notes\": 2, \"zFrom\": \"estimated\", \"zGiven\": 0, \"zEstimated\": 4, "
            "\"symmetry\": {\"findings\": [], \"reducedCell\": null}, \"adp\": {\"atoms\": [], \"bonds\": []}, \"messages\": []");
  // The symmetry check: its first finding's short name, every finding and the reduced cell.
  Verdict s = v;
  // Checked without findings reads "consistent", which keeps it apart from the "-" of a check that
  // was not made.
  s.outcome.symmetry.checked = true;
  s.outcome.symmetry.hasReducedCell = true;
  s.outcome.symmetry.reducedCell = {5.582, 5.582, 5.582, 90, 90, 90};
  EXPECT_EQ(verdictTableRow(s, 9),
            "clean.cif     12        4       ok mismatch      1      3         2      1        2      2 consistent      -\n");
  // The quotes inside the first text test the escaping in the JSON. The short name is wider than
  // its column, and the row must grow, not cut it.
  s.outcome.symmetry.findings = {{SymmetryFindingKind::MetricSymmetry, "cubic \"metric\""},
                                 {SymmetryFindingKind::MissedSymmetry, "more"}};
  EXPECT_EQ(verdictTableRow(s, 9),
            "clean.cif     12        4       ok mismatch      1      3         2      1        2      2 metric-symmetry      -\n");
  // A search is enough here, since the members around the symmetry object are compared in full
  // above.
  EXPECT_NE(verdictJsonMembers(s).find(
                ", \"symmetry\": {\"findings\": [{\"kind\": \"metric-symmetry\", \"text\": \"cubic \\\"metric\\\"\"}, "
                "{\"kind\": \"missed-symmetry\", \"text\": \"more\"}], "
                "\"reducedCell\": [5.582, 5.582, 5.582, 90, 90, 90]}, "),
            std::string::npos)
      << verdictJsonMembers(s);
  // Nothing but the file name and a shown warning is set, so the row stops after "not read" and
  // the JSON has no numbers at all, which keeps an unread file from looking like one with zero
  // atoms.
  Verdict unread;
  unread.file = "x.dat";
  unread.warningsShown = {"Input Data Type Error : x"};
  EXPECT_EQ(verdictTableRow(unread, 9), "x.dat     not read\n");
  EXPECT_EQ(verdictJsonMembers(unread), ", \"read\": false, \"messages\": [\"Input Data Type Error : x\"]");
}

// The verdicts are values: a message worded otherwise (the blank after "OK"
// dropped, another language) moves no column.
TEST(BatchRows, AMessageWordedOtherwiseMovesNoVerdict) {
  const Verdict v = cleanVerdict();
  Verdict reworded = v;
  // Changes both ends of each text, the front by a prefix and the back by losing its last
  // character, but leaves the kind alone. The counts of errors, warnings and notes must therefore
  // stay the same.
  for (RunMessage& m : reworded.outcome.messages) m.text = "worded otherwise: " + m.text.substr(0, m.text.size() - 1);
  EXPECT_EQ(verdictTableRow(reworded, 9), verdictTableRow(v, 9));
  EXPECT_EQ(verdictJsonMembers(reworded), verdictJsonMembers(v));
}

TEST(BatchRows, ZIsTheOneTheRunWentOnWith) {
  // Each z holds the given value, then the estimated one. Replaced with 4 and 4.02 must show 4.02,
  // the estimate, while NotEstimated with 3 and 0 must fall back to the given 3.
  struct Case {
    ZOutcome z;
    const char* shown;
    const char* from;
  } cases[] = {
      {{ZOutcome::Kind::Agrees, 4, 4}, "4", "given"},
      {{ZOutcome::Kind::Estimated, 0, 2}, "2", "estimated"},
      {{ZOutcome::Kind::Replaced, 4, 4.02f}, "4.02", "replaced"},
      {{ZOutcome::Kind::NotEstimated, 3, 0}, "3", "not estimated"},
  };
  for (const Case& c : cases) {
    Verdict v = cleanVerdict();
    v.outcome.z = c.z;
    const std::string json = verdictJsonMembers(v);
    // The comma in the pattern ends the number: without it a search for 4 would also be satisfied
    // by 4.02.
    EXPECT_NE(json.find(std::string("\"z\": ") + c.shown + ","), std::string::npos) << json;
    EXPECT_NE(json.find(std::string("\"zFrom\": \"") + c.from + "\""), std::string::npos) << json;
    // Compares two truths, so zEstimated must be there for the first three cases and must be
    // absent, not 0, for the last.
    EXPECT_EQ(json.find("zEstimated") != std::string::npos, c.z.kind != ZOutcome::Kind::NotEstimated) << json;
  }
}

// Valid UTF-8 stays as it is; every byte that is not part of a well-formed
// sequence becomes \u00XX of the byte.
TEST(BatchRows, JsonTextsAreValidUtf8) {
  // The first text is the raw bytes, the second the JSON string with its quotes. In the byte-order
  // mark case the literal is split before the "a", because a hex escape would take that letter as
  // another digit.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"quote \" and \\", "\"quote \\\" and \\\\\""},
      {"tab\there", "\"tab\\u0009here\""},
      {"再入力 Å", "\"再入力 Å\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},                  // U+1F600
      {"Illegal Character in SMW \xff", "\"Illegal Character in SMW \\u00ff\""},
      {"\xC0\x80", "\"\\u00c0\\u0080\""},                                // overlong NUL
      {"\xE0\x80\xAF", "\"\\u00e0\\u0080\\u00af\""},                     // overlong '/'
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},                     // a surrogate
      {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},          // beyond U+10FFFF
      {"cut \xE3\x81", "\"cut \\u00e3\\u0081\""},                        // a sequence cut short
      {"\x80x", "\"\\u0080x\""},                                          // a lone continuation byte
      {"\xFF\xFE" "a", "\"\\u00ff\\u00fea\""},                          // a UTF-16 byte-order mark
  };
  // A bad sequence is escaped byte by byte: C0 80 gives two escapes, not one replacement for the
  // pair, so the original bytes can still be told from the output.
  for (const Case& c : cases) EXPECT_EQ(jsonText(c.in), c.out) << c.in;
  // The length is passed because a string built from the bare literal would end at the NUL and
  // test only "a".
  EXPECT_EQ(jsonText(std::string("a\0b", 3)), "\"a\\u0000b\"");
}

TEST(BatchOptions, CheckerOptionsAreReadByTheirTable) {
  CheckerBatchOptions o;
  // An empty text means the options were accepted; the ASSERT stops the test otherwise, as the
  // fields would then say little. "--json" takes no value, so the "a.cif" after it must be read as
  // the first file.
  ASSERT_EQ(readCheckerBatchOptions({"--data", "LYRD", "--mode", "maximum", "--range", "3.5", "--surroundings", "no",
                                     "--jobs", "3", "--block", "b", "--json", "a.cif", "b.jst"},
                                    o),
            "");
  EXPECT_EQ(o.settings.dataFolder, "LYRD");
  EXPECT_EQ(o.settings.mode, "maximum");
  // The range is kept as the text given, whereas the number of jobs is converted.
  EXPECT_EQ(o.settings.range, "3.5");
  EXPECT_FALSE(o.settings.surroundings);
  EXPECT_EQ(o.jobs, 3);
  EXPECT_EQ(o.block, "b");
  EXPECT_TRUE(o.json);
  EXPECT_FALSE(o.database);
  EXPECT_EQ(o.files, (std::vector<std::string>{"a.cif", "b.jst"}));

  // With "--database" the bare words are accession numbers and land in the selection, not in
  // files. Each call gets a fresh object, so nothing set by an earlier one can make a check pass.
  CheckerBatchOptions d;
  ASSERT_EQ(readCheckerBatchOptions({"--data", "LYRD", "--database", "--reports", "CR903235", "AB000001"}, d), "");
  EXPECT_TRUE(d.database && d.reports);
  EXPECT_EQ(d.selection.accessions, (std::vector<std::string>{"CR903235", "AB000001"}));
  CheckerBatchOptions q;
  ASSERT_EQ(readCheckerBatchOptions({"--data", "LYRD", "--database", "--space-group", "P21/c"}, q), "");
  // A search criterion such as the space group turns the selection into a question; no accession
  // number is given here.
  EXPECT_TRUE(q.selection.question);
  EXPECT_EQ(q.selection.spaceGroup, "P21/c");

  // Arguments and the exact message they must give. The cases also fix which complaint wins:
  // "--range 1e" has no file either, yet the bad value is named, and an empty list is told about
  // the FILE, not about "--data". 1025 is the first number above the limit for jobs.
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--data"}, "--data needs a folder"},
      {{"--data", "D", "--mode", "loud", "a"}, "--mode is none, minimum, standard or maximum, not 'loud'"},
      {{"--data", "D", "--range", "1e"}, "--range needs a positive number, not '1e'"},
      {{"--data", "D", "--jobs", "1025", "a"}, "--jobs needs a whole number from 1 to 1024, not '1025'"},
      {{"--data", "D", "--surroundings"}, "--surroundings is yes or no"},
      {{"--data", "D", "--colour", "a"}, "unknown option '--colour'"},
      {{"--database", "CR903235"}, "--database needs --data DIR"},
      {{"--data", "D"}, "--batch needs at least one FILE"},
      {{}, "--batch needs at least one FILE"},
      {{"--data", "D", "--database", "--block", "1"}, "--block goes with CIF files; database entries have no data blocks"},
  };
  for (const auto& [args, why] : refused) {
    CheckerBatchOptions r;
    EXPECT_EQ(readCheckerBatchOptions(args, r), why) << args.back();
  }
}

TEST(BatchOptions, QueryOptionsAreReadByTheirTable) {
  query::QueryBatchOptions o;
  // The name given with "--name" is what makes question() true, with no accession number needed.
  ASSERT_EQ(query::readQueryBatchOptions({"--data", "LYRD", "--format", "cif", "--name", "QUARTZ"}, o), "");
  EXPECT_EQ(o.format, query::OutputFormat::CIF);
  EXPECT_EQ(o.name, "QUARTZ");
  EXPECT_TRUE(o.question());
  query::QueryBatchOptions n;
  // The options come in the other order than above, and the words left over are kept as accession
  // numbers in the order given.
  ASSERT_EQ(query::readQueryBatchOptions({"--format", "jst", "--data", "LYRD", "CR903235", "CR903241"}, n), "");
  EXPECT_EQ(n.accessions, (std::vector<std::string>{"CR903235", "CR903241"}));
  // A "--format" without a value gets the same message as a wrong one, but leaving the option out
  // gets its own. The list case shows that the file is read while the options are parsed, so a
  // missing list is refused here and not later in the run.
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"--data", "D", "--format", "pdf", "A"}, "--format is std, cif or jst"},
      {{"--data", "D", "--format"}, "--format is std, cif or jst"},
      {{"--data", "D", "A"}, "--batch needs --format std, cif or jst"},
      {{"--data", "D", "--format", "jst", "--name", "Q"}, "questions write std or cif, not jst"},
      {{"--data", "D", "--format", "cif", "--name", "Q", "A"}, "accession numbers and questions do not go together"},
      {{"--data", "D", "--format", "cif", "--list", "/nonexistent/list"}, "cannot read the list /nonexistent/list"},
      {{"--data", "D", "--format", "cif", "--size", "1"}, "unknown option '--size'"},
  };
  for (const auto& [args, why] : refused) {
    query::QueryBatchOptions r;
    EXPECT_EQ(query::readQueryBatchOptions(args, r), why) << args.back();
  }
}

}  // namespace
}  // namespace lyrd::checker
