// The typed outcome of a run held against what the run wrote: for every
// sample entry in its three formats and in every output mode, the volume,
// density, Z and formula verdicts, the counts and the messages by kind agree
// with the error list, List2 and the summary section of the report.
#include <gtest/gtest.h>

#include <map>

#include "checker/lumet_window.h"
#include "checker_session.h"
#include "shared/conventions/number_text.h"

namespace lyrd::checkertest {
namespace {

using Kind = RunMessage::Kind;

// The whole line must match, trailing blanks included, so the texts passed in keep theirs, as in
// "Cell Volume Check OK ".
bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can match only at the start, so a head that occurs later in the text does
// not count.
bool startsWithAny(const std::string& s, std::initializer_list<const char*> heads) {
  for (const char* h : heads)
    if (s.rfind(h, 0) == 0) return true;
  return false;
}

// The tests share this one comparison. It reads the state the last check() left in program_, the
// model and the lists, so it has to be called after each check and before the next.
class CheckOutcomeTest : public CheckerSessionTest {
 protected:
  // The run's outcome against its error list, List2 and (when written) its
  // report; `tally` counts what the verdicts said, so that the test sees
  // every kind at least once.
  void expectOutcomeMatchesRun(const std::string& file, bool reportWritten, std::map<std::string, int>& tally) {
    SCOPED_TRACE(file);
    const CheckOutcome& o = program_->outcome();
    const CrystalModel& m = model();
    const std::vector<std::string>& errs = m.errList;
    const std::vector<std::string>& list2 = list(lumet::kWarnings);
    // A failed ASSERT leaves only this helper; the calling loop goes on with its next file.
    ASSERT_TRUE(o.read);
    EXPECT_TRUE(o.tookCellOrAtoms);
    EXPECT_EQ(o.cellAtoms, m.noAtomCell);

    // The messages are the error list, in its order.
    std::vector<std::string> texts;
    for (const RunMessage& r : o.messages) texts.push_back(r.text);
    // The texts are compared only while the list is shorter than kMaxErrors; at that size or above
    // the helper stops here.
    ASSERT_LT(errs.size(), static_cast<std::size_t>(kMaxErrors));
    EXPECT_EQ(texts, errs);
    for (const RunMessage& r : o.messages) {
      // The kind is judged by the wording alone. The conditions are independent, and a message
      // that meets none of them has its kind left untested.
      if (r.text.find("Error") != std::string::npos || r.text.rfind("Overflow", 0) == 0) {
        EXPECT_EQ(r.kind, Kind::Error) << r.text;
      }
      // The length test comes first because size() - 3 is unsigned and would wrap around for a
      // shorter text.
      if (r.text.size() > 3 && r.text.compare(r.text.size() - 3, 3, "OK ") == 0) {
        EXPECT_EQ(r.kind, Kind::Note) << r.text;
      }
      if (startsWithAny(r.text, {"Dummy atom "})) {
        EXPECT_EQ(r.kind, Kind::Note) << r.text;
        ++tally["dummy atoms"];
      }
      if (startsWithAny(r.text, {"Cell Volume Mismatch", "Density Mismatch", "Mismatch > 3%", "Z-Value assumed",
                                 "Formula from ", "No coordinates for atom "})) {
        EXPECT_EQ(r.kind, Kind::Warning) << r.text;
      }
    }

    // Volume.
    const std::string plainGiven = plainNumberText(o.volume.given), plainCalc = plainNumberText(o.volume.computed);
    // The wording in the error list picks the branch and the outcome is held against it, so a
    // wrong verdict cannot choose its own test.
    if (has(errs, "Cell Volume Mismatch > 1 % ")) {
      EXPECT_EQ(o.volume.verdict, CheckVerdict::Mismatch);
      // The computed volume stands first and the given one second, the reverse of the order in
      // which they are declared above.
      EXPECT_TRUE(has(errs, "VoluCalc, VoluAuth = " + plainCalc + "  " + plainGiven));
      ++tally["volume mismatch"];
    } else if (has(errs, "Cell Volume Check OK ")) {
      EXPECT_EQ(o.volume.verdict, CheckVerdict::Ok);
      EXPECT_EQ(o.volume.given, m.volAuth);
      ++tally["volume ok"];
    } else {
      EXPECT_EQ(o.volume.verdict, CheckVerdict::NotChecked);
      ++tally["volume not checked"];
    }
    // The computed volume must be listed whichever branch was taken, even when there was nothing
    // to check it against.
    EXPECT_EQ(plainCalc, listValue(lumet::kInfoList, "Cell Volume Calculated = "));

    // Density, against Dm or the author's Dc.
    const DensityOutcome& d = o.density;
    EXPECT_EQ(plainNumberText(d.computed), listValue(lumet::kInfoList, "Dc(Editor) = "));
    // Either wording stands for the same verdict; which density was used for the comparison is
    // tested separately through d.against.
    if (has(errs, "Density Mismatch > 3% ") || has(errs, "Mismatch > 3% in D(calc)")) {
      EXPECT_EQ(d.verdict, CheckVerdict::Mismatch);
      ++tally["density mismatch"];
    } else if (has(errs, "Density Check OK ") || has(errs, "Check with D(calc) OK ")) {
      EXPECT_EQ(d.verdict, CheckVerdict::Ok);
      ++tally["density ok"];
    } else {
      EXPECT_EQ(d.verdict, CheckVerdict::NotChecked);
    }
    if (d.against == DensityOutcome::Against::Measured)
      EXPECT_EQ(plainNumberText(d.given), listValue(lumet::kInfoList, "Dm(Author) = "));
    else if (d.against == DensityOutcome::Against::AuthorCalculated)
      EXPECT_EQ(plainNumberText(d.given), listValue(lumet::kInfoList, "Dc(Author) = "));
    else
      EXPECT_TRUE(has(errs, "Dm, Dc not reported, Density Check Skipped"));

    // Z: List2 shows "ZVal / ZWK = given / estimate".
    const std::string zLine = listValue(lumet::kWarnings, "ZVal / ZWK = ");
    // An empty value means List2 has no such line, and then no estimate may be reported.
    if (zLine.empty()) {
      EXPECT_EQ(o.z.kind, ZOutcome::Kind::NotEstimated);
    } else {
      EXPECT_EQ(zLine, plainNumberText(o.z.given) + " / " + plainNumberText(o.z.estimated));
      const bool assumed = has(errs, "Z-Value assumed as = " + plainNumberText(o.z.estimated));
      // Without the "assumed" message the two Z values agree. With it, a given Z of 0 means none
      // was given, so the value is Estimated, while a given 2 against an estimate of 1.83 is
      // Replaced.
      const ZOutcome::Kind expected = !assumed          ? ZOutcome::Kind::Agrees
                                      : o.z.given == 0 ? ZOutcome::Kind::Estimated
                                                       : ZOutcome::Kind::Replaced;
      EXPECT_EQ(o.z.kind, expected);
      // The tally follows the kind derived from the messages, not o.z.kind.
      ++tally[expected == ZOutcome::Kind::Agrees ? "z agrees" : assumed && o.z.given == 0 ? "z estimated" : "z replaced"];
    }
    // Whatever the kind, also when nothing was estimated, used() must be the Z the model holds.
    EXPECT_EQ(o.z.used(), m.zValue);

    // Formula.
    if (has(errs, "Check of Formula/Coordinates OK ")) {
      EXPECT_EQ(o.formula.verdict, CheckVerdict::Ok);
      ++tally["formula ok"];
    } else if (has(errs, "Formula from Atoms List = " + o.formula.fromAtoms)) {
      // This branch is reached only if the list shows the very formula in fromAtoms. With a wrong
      // fromAtoms the last branch is taken, where a Mismatch verdict fails.
      EXPECT_EQ(o.formula.verdict, CheckVerdict::Mismatch);
      EXPECT_TRUE(has(errs, "Formula from Chem  Form = " + o.formula.fromFormula));
      ++tally["formula mismatch"];
    } else {
      EXPECT_EQ(o.formula.verdict, CheckVerdict::NotChecked);
    }

    // Counts, as List2 and the report's summary give them.
    EXPECT_TRUE(has(list2, "No. of Short Bonds = " + wholeNumberText(o.shortBonds)));
    EXPECT_TRUE(has(list2, "No. of Warn Contacts = " + wholeNumberText(o.warningContacts)));
    EXPECT_EQ(o.molecules, m.nMol);
    // The comparison adds 0 or 1, so a file counts once however many short bonds it has.
    tally["short bonds"] += o.shortBonds > 0;
    tally["warning contacts"] += o.warningContacts > 0;
    if (!reportWritten) return;
    const std::vector<std::string> report = fileLines(nativePath(program_->reportPath()));
    ASSERT_FALSE(report.empty()) << program_->reportPath();
    EXPECT_TRUE(has(report, "    Number of Short Bonds = " + reportNumberText(static_cast<float>(o.shortBonds))));
    EXPECT_TRUE(has(report, "    Number of Warning Contacts = " +
                                reportNumberText(static_cast<float>(o.warningContacts))));
    int molecules = 0;
    // Each structure has one heading in the report, so the matching lines add up to the number of
    // molecules.
    for (const std::string& line : report) molecules += line.rfind("    Molecular Structure Found: No.", 0) == 0;
    EXPECT_EQ(molecules, o.molecules);
    // Only presence is tested here, behind the report's indent of four blanks; the order was
    // settled against the error list.
    for (const RunMessage& r : o.messages) EXPECT_TRUE(has(report, "    " + r.text)) << r.text;
  }
};

TEST_F(CheckOutcomeTest, EverySampleFileInEveryModeGivesTheVerdictsItsReportShows) {
  std::vector<std::string> entries = useSampleDatabase();
  ASSERT_FALSE(entries.empty());
  extract(entries, "3");
  extract(entries, "1");
  extract(entries, "2");
  std::map<std::string, int> tally;
  for (const char* mode : {lumet::kNoOutputOption, lumet::kMinimumOption, lumet::kStandardOption,
                           lumet::kMaximumOption}) {
    SCOPED_TRACE(mode);
    open(mode);
    const bool written = std::string(mode) != lumet::kNoOutputOption;
    for (const std::string& acc : entries)
      for (const char* ext : {".jst", ".out", ".cif"}) {
        // The formats of an entry share a report name (CR903235.jst and CR903235.cif both give
        // CR903235.tlr), so each is compared before the next is checked.
        check(acc + ext);
        expectOutcomeMatchesRun(acc + ext, written, tally);
      }
  }
  // A verdict that never occurred would leave its branch untried. A missing key reads as 0 and
  // fails here.
  for (const char* seen : {"volume ok", "volume not checked", "density ok", "density mismatch",
                           "z agrees", "z estimated", "z replaced", "formula ok", "formula mismatch", "short bonds",
                           "warning contacts"})
    EXPECT_GT(tally[seen], 0) << seen;
}

// The published structures, read by the CIF reader built on gemmi (the
// first block of a file of several; large cells without their surroundings).
TEST_F(CheckOutcomeTest, EveryPublishedSampleInEveryModeGivesTheVerdictsItsReportShows) {
  const std::vector<std::string> files = useSampleCifs();
  ASSERT_GT(files.size(), 30u);
  std::map<std::string, int> tally;
  for (const char* mode : {lumet::kNoOutputOption, lumet::kMinimumOption, lumet::kStandardOption,
                           lumet::kMaximumOption}) {
    SCOPED_TRACE(mode);
    open(mode);
    for (const std::string& file : files) {
      check(file);
      // A file that was not read has no verdicts to compare; its outcome only has to say so.
      if (!program_->lastRunRead()) {
        EXPECT_FALSE(program_->outcome().read) << file;
        continue;
      }
      expectOutcomeMatchesRun(file, std::string(mode) != lumet::kNoOutputOption, tally);
    }
  }
  for (const char* seen : {"volume ok", "density ok", "density mismatch", "z agrees", "z replaced", "formula ok",
                           "formula mismatch", "dummy atoms"})
    EXPECT_GT(tally[seen], 0) << seen;
}

// A CIF from elsewhere whose given volume and density are off, with no Z:
// the sample database has no volume mismatch.
TEST_F(CheckOutcomeTest, AGivenVolumeAndDensityOffAreMismatchesAndZIsEstimated) {
  // The cell is 10 x 10 x 10 = 1000, so the given 1100 is 10 % off, well beyond the 1 % limit. One
  // Na and one Cl in P 1 make one formula unit, hence Z = 1 and a density of about 0.1, far from
  // 2.5.
  put("off.cif",
      "data_off\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_cell_volume 1100\n_exptl_crystal_density_meas 2.5\n"
      "_chemical_formula_sum 'Na Cl'\n_symmetry_space_group_name_H-M 'P 1'\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nNa1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n");
  open(lumet::kMinimumOption);
  check("off.cif");
  std::map<std::string, int> tally;
  expectOutcomeMatchesRun("off.cif", true, tally);
  const CheckOutcome& o = program_->outcome();
  EXPECT_EQ(o.volume.verdict, CheckVerdict::Mismatch);
  EXPECT_EQ(o.volume.given, 1100.0f);
  // The comparison is exact, without a tolerance.
  EXPECT_EQ(o.volume.computed, 1000.0f);
  EXPECT_EQ(o.density.verdict, CheckVerdict::Mismatch);
  EXPECT_EQ(o.density.against, DensityOutcome::Against::Measured);
  EXPECT_EQ(o.z.kind, ZOutcome::Kind::Estimated);
  EXPECT_EQ(o.z.estimated, 1.0f);
  EXPECT_EQ(o.formula.verdict, CheckVerdict::Ok);
  // The helper ran once, so a count of 1 shows that the mismatch was also found in the error list.
  EXPECT_EQ(tally["volume mismatch"], 1);
}

}  // namespace
}  // namespace lyrd::checkertest
