// Supplements: records added by hand replace those of the same code or
// stand in code order; comment lines by accession number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "importer_fixture.h"
#include "supplement.h"

namespace lyrd::cif2orsdb {
namespace {

TEST(Supplements, ReplaceSameCodesAndInsertInCodeOrder) {
  namespace fs = std::filesystem;
  fs::path file = scratchFile("supplement-" + std::to_string(::getpid()) + ".txt");
  {
    // The inner block closes the stream, so the text is on disk before load reads it.
    std::ofstream f(file);
    f << "* Header line of the file, for no entry\n"
      << "* XX000001 added by hand\n"
      << "XX000001A0111ACRC83           NEW NAME\n"
      << "XX000001B0220513-78-0\n"
      << "XX000001F0160 1 hydrothermal\n"
      << "XX000002B0220other entry\n";
  }
  Supplement sup;
  std::string error;
  ASSERT_TRUE(sup.load(file.string(), error)) << error;
  // The file can go at once: apply works from what load has kept.
  fs::remove(file);
  // The records stand in code order, which the insertion relies on: B0220 belongs between B0111
  // and B0230, F0160 between E0110 and G0001. A0111 is there already and is replaced.
  std::vector<std::string> records = {"XX000001A0111OLD", "XX000001A0120x", "XX000001B0111name",
                                      "XX000001B0230codes", "XX000001E0110 14P21/c", "XX000001G0001O 1"};
  sup.apply("XX000001", records);
  const std::vector<std::string> expected = {
      "XX000001A0111ACRC83           NEW NAME", "XX000001A0120x", "XX000001B0111name", "XX000001B0220513-78-0",
      "XX000001B0230codes", "XX000001E0110 14P21/c", "XX000001F0160 1 hydrothermal", "XX000001G0001O 1"};
  EXPECT_EQ(records, expected);
  // The header line names no entry and is not kept. The size is checked first because operator[]
  // below would add a missing key.
  ASSERT_EQ(sup.comments.size(), 1u);
  EXPECT_EQ(sup.comments["XX000001"], std::vector<std::string>{"* added by hand"});
  std::vector<std::string> untouched = {"XX000003A0111A"};
  // An accession number without supplement records leaves its list unchanged.
  sup.apply("XX000003", untouched);
  EXPECT_EQ(untouched, std::vector<std::string>{"XX000003A0111A"});
}

}  // namespace
}  // namespace lyrd::cif2orsdb
