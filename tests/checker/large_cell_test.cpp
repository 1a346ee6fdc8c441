// Cells too large to be worked with: a cell length of 1e25 (its square is no
// single-precision number) is refused with a message for that file or entry
// alone; the batch prints every other row, and the database check every
// other entry.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "checker/structure/cell_metric.h"
#include "frontends/batch/checker_batch.h"

#include "batch_run.h"

namespace lyrd::checkertest {
namespace {

// The numbers are the sample's own cell with only b changed. The text carries no indent or line
// end, so it can be sought both in the indented batch output and in the report.
constexpr const char* kRefused =
    "Cell Constants too large to be worked with (a length of 1.8E+19 or more): 14.7 1E+25 8.95 90 104.74 90; "
    "skip checks on Volume, Density and Distances";

class LargeCellTest : public BatchRunTest {
 protected:
  // A published structure with its b edge replaced.
  std::string withB(const std::string& b) const {
    std::string text = slurpFile(sampleCifFolder() / "08755.cif");
    const std::string item = "_cell_length_b 14.88";
    const auto at = text.find(item);
    // ADD_FAILURE is used because ASSERT macros need a void function. Without this check an
    // altered sample would pass through unchanged and the big file would hold an ordinary cell.
    if (at == std::string::npos) ADD_FAILURE() << "08755.cif has no b edge of 14.88";
    else text.replace(at, item.size(), "_cell_length_b " + b);
    return text;
  }
};

TEST(LargeCellMetric, LengthsWhoseSquareIsNoFloatAreNotRepresentable) {
  // The float limit is about 3.4e38: 1e19 squared is 1e38 and fits, 1.9e19 squared is 3.6e38 and
  // does not. In the last row 14.7 x 3e37 x 8.95 is about 3.9e39, so representable alone does not
  // mean usable.
  const struct {
    float b;
    bool usable, representable;
  } cases[] = {{14.88f, true, true}, {1e19f, true, true}, {1.9e19f, false, false}, {1e25f, false, false},
               {3e37f, false, true} /* the volume itself overflows: no real volume */};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.b);
    const CellMetric m = cellMetric(14.7f, c.b, 8.95f, 90, 104.74f, 90);
    EXPECT_EQ(m.usable, c.usable);
    EXPECT_EQ(m.representable, c.representable);
    if (!m.usable) {
      EXPECT_EQ(m.volume, 0);
    }
  }
}

TEST_F(LargeCellTest, AFileWithACellOf1e25IsRefusedAndTheOtherRowsArePrinted) {
  // Ordinary files stand on both sides of the refused one, to show that rows before and after it
  // survive.
  put("a.cif", withB("14.88"));
  put("big.cif", withB("1e25"));
  put("z.cif", withB("14.88"));
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    ASSERT_EQ(batch({"--data", data(), "--jobs", jobs, "a.cif", "big.cif", "z.cif"}), 0) << err_.str();
    const std::string out = out_.str();
    EXPECT_NE(out.find("== big.cif\n   Check Cell Lengths: 14.7 1E+25 8.95\n   " + std::string(kRefused) + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("   Cell too large: surroundings and orthogonal coordinates skipped\n"), std::string::npos);
    // The dot matches no line end, so the three rows must be adjacent and in this order for either
    // job count. The refused row keeps its 76 and 4.
    EXPECT_TRUE(std::regex_search(out, std::regex("\na\\.cif +76 +4 +ok .*\nbig\\.cif +76 +4 +- +- +0 +0 +0 .*\nz\\.cif +76 +4 +ok ")))
        << out;
    EXPECT_NE(slurpFile(working() / "big.tlr").find(kRefused), std::string::npos);
  }
}

TEST_F(LargeCellTest, ADatabaseEntryWithACellOf1e25IsRefusedAndEveryOtherEntryChecked) {
  const std::vector<std::string> entries = useSampleDatabase();
  const fs::path orsa = dir_ / "LYRD" / "ORSA.txt";
  std::string text = slurpFile(orsa);
  const std::string line = "CR903235D0110   14.9958   17.5356    9.0327";
  const auto at = text.find(line);
  ASSERT_NE(at, std::string::npos);
  // The new text is as long as the old, 1E+25 filling the same ten-character field, so later
  // columns do not shift.
  text.replace(at, line.size(), "CR903235D0110   14.9958    1E+25     9.0327");
  // The temporary stream closes at the end of this statement, so the batch reads the finished
  // file.
  std::ofstream(orsa, std::ios::binary) << text;
  ASSERT_EQ(batch({"--data", data(), "--database", "--jobs", "4"}), 0) << err_.str();
  const std::string out = out_.str();
  EXPECT_TRUE(std::regex_search(out, std::regex("\nCR903235 +216 +4 +- +- +0 +0 +0 "))) << out;
  // The refused entry still counts as checked, not as unread.
  EXPECT_NE(out.find("\nentries checked                 " + std::to_string(entries.size()) + "\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\nentries not read                0\n"), std::string::npos) << out;
  ASSERT_EQ(batch({"--data", data(), "--database", "--json", "CR903235"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("\"Cell Constants too large to be worked with (a length of 1.8E+19 or more): "
                            "14.9958 1E+25 9.0327 90 90 90; skip checks on Volume, Density and Distances\""),
            std::string::npos)
      << out_.str();
}

}  // namespace
}  // namespace lyrd::checkertest
