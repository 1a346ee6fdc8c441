// Refreshing the table of equivalent positions: a file read once in the
// process is shared by later tables while it keeps its time and size, and any
// change to it, another folder or a forced refresh reads it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "shared/tables/equivalent_positions.h"

namespace lyrd {
namespace {

namespace fs = std::filesystem;
using Refresh = EquivalentPositionTable::Refresh;

// Gives each test two empty folders, a and b, under a name with the process number, so that test
// programs running side by side do not share files.
class SpgrRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lyrd_spgr_refresh_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
    // Kept because a test may change the current folder, which belongs to the whole process and
    // would otherwise carry over into later tests.
    before_ = fs::current_path();
  }
  void TearDown() override {
    // The current folder is put back first, since it may be one of the folders about to be
    // removed.
    fs::current_path(before_);
    fs::remove_all(dir_);
  }
  void put(const fs::path& file, const std::string& text) {
    // Binary mode keeps the CR LF ends of the texts as written, and trunc lets a second put
    // replace the file. The stream closes on return, so the text is on disk before any refresh
    // looks at it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // Gives -1 for a key that is not found, apart from any real count. It asks by the Checker rule,
  // so the first call on new contents is also what builds that rule's index.
  static int count(const EquivalentPositionTable& t, const char* key) {
    const EquivalentPositionBlock* b = t.find(key, LookupRule::Checker);
    return b ? b->count : -1;
  }
  fs::path dir_, before_;
};

// Each block is a heading with key and number, the count, and then that many positions. The two
// texts are 27 and 63 bytes long, so writing one over the other changes the size even if the file
// time stays the same.
const char* const kTwo = "P-1 2\r\n2\r\nx,y,z\r\n-x,-y,-z\r\n";
const char* const kFour = "P21/c 14\r\n4\r\nx,y,z\r\n-x,y+1/2,-z+1/2\r\n-x,-y,-z\r\nx,-y+1/2,z+1/2\r\n";

TEST_F(SpgrRefresh, ASecondTableGetsTheSameContentsAndKeepsThem) {
  const std::string file = (dir_ / "a" / "SPGR.txt").string();
  put(file, kTwo);
  std::string error;
  EquivalentPositionTable first, second;
  EXPECT_EQ(first.refresh(file, error), Refresh::Loaded) << error;
  // Loaded means that this table took new contents, even where they come from the first table's
  // read. Kept comes only when the same table asks again about an unchanged file.
  EXPECT_EQ(second.refresh(file, error), Refresh::Loaded) << error;
  EXPECT_EQ(second.lines(), first.lines());
  EXPECT_EQ(count(second, "P-1"), 2);
  EXPECT_EQ(second.refresh(file, error), Refresh::Kept);
}

TEST_F(SpgrRefresh, AChangedFileIsReadAgainByEveryTable) {
  const std::string file = (dir_ / "a" / "SPGR.txt").string();
  put(file, kTwo);
  std::string error;
  EquivalentPositionTable first;
  ASSERT_EQ(first.refresh(file, error), Refresh::Loaded) << error;
  put(file, kFour);
  EquivalentPositionTable second;
  EXPECT_EQ(second.refresh(file, error), Refresh::Loaded);
  EXPECT_EQ(count(second, "P21/c"), 4);
  EXPECT_EQ(count(second, "P-1"), -1);
  // The second table has already read the new file by now, yet the first still reports Loaded,
  // because what it held itself was the old text.
  EXPECT_EQ(first.refresh(file, error), Refresh::Loaded);
  EXPECT_EQ(count(first, "P21/c"), 4);
}

TEST_F(SpgrRefresh, ABareNameIsTheFileOfTheCurrentFolder) {
  put(dir_ / "a" / "SPGR.txt", kTwo);
  put(dir_ / "b" / "SPGR.txt", kFour);
  std::string error;
  fs::current_path(dir_ / "a");
  EquivalentPositionTable inA;
  ASSERT_EQ(inA.refresh("SPGR.txt", error), Refresh::Loaded) << error;
  fs::current_path(dir_ / "b");
  EquivalentPositionTable inB;
  ASSERT_EQ(inB.refresh("SPGR.txt", error), Refresh::Loaded) << error;
  // Both tables were given the same bare name, and loading the second from folder b must not
  // change what the first took from folder a.
  EXPECT_EQ(count(inA, "P-1"), 2);
  EXPECT_EQ(count(inB, "P21/c"), 4);
  EXPECT_EQ(count(inB, "P-1"), -1);
}

TEST_F(SpgrRefresh, AForcedRefreshReadsTheFileAndAMissingOneEmptiesTheTable) {
  const std::string file = (dir_ / "a" / "SPGR.txt").string();
  put(file, kTwo);
  std::string error;
  EquivalentPositionTable t;
  ASSERT_EQ(t.refresh(file, error), Refresh::Loaded);
  // The file is unchanged since the line before, so without the third argument this would be Kept.
  EXPECT_EQ(t.refresh(file, error, true), Refresh::Loaded);
  fs::remove(file);
  // A new table is used after the file is gone: the contents read earlier in the process must not
  // be handed to it in place of a failure.
  EquivalentPositionTable gone;
  EXPECT_EQ(gone.refresh(file, error), Refresh::Failed);
  EXPECT_FALSE(gone.loaded());
  EXPECT_TRUE(gone.lines().empty());
  EXPECT_EQ(count(gone, "P-1"), -1);
  EXPECT_NE(error.find("SPGR.txt"), std::string::npos) << error;
}

// The file is read once; each rule's index is built at its first lookup,
// once for every table sharing the contents, whatever threads ask at once,
// and a rule never asked is never indexed.
TEST_F(SpgrRefresh, EachRuleIsIndexedAtItsFirstLookupAndOnce) {
  const std::string file = (dir_ / "a" / "SPGR.txt").string();
  // Mixes a byte-order mark, CR LF ends, LF ends and a last line without an end. The lines
  // compared at the end of the test must show none of these.
  put(file, std::string("\xEF\xBB\xBF") + kFour + "Fd-3m C 227\n1\nx,y,z");
  std::string error;
  // The counts run on through the whole process, so only their differences from this point are
  // compared.
  const EquivalentPositionWork start = equivalentPositionWork();
  std::vector<EquivalentPositionTable> tables(4);
  for (EquivalentPositionTable& t : tables) ASSERT_EQ(t.refresh(file, error), Refresh::Loaded) << error;
  EquivalentPositionWork now = equivalentPositionWork();
  EXPECT_EQ(now.filesRead - start.filesRead, 1u);
  EXPECT_EQ(now.indexesBuilt - start.indexesBuilt, 0u);

  std::vector<std::thread> askers;
  // Sized before the threads start, so each thread writes to an element of its own and needs no
  // lock. The values are read only after all have joined.
  std::vector<int> counts(tables.size());
  for (std::size_t k = 0; k < tables.size(); ++k)
    askers.emplace_back([&, k] { counts[k] = count(tables[k], "P21/c"); });
  for (std::thread& t : askers) t.join();
  for (int n : counts) EXPECT_EQ(n, 4);
  now = equivalentPositionWork();
  EXPECT_EQ(now.indexesBuilt - start.indexesBuilt, 1u);

  // Query is a rule not asked so far, so this lookup builds the second index, while the file is
  // still read only once.
  const EquivalentPositionBlock* b = tables[0].find("Fd-3m C", LookupRule::Query);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->key, "Fd-3m C");
  EXPECT_EQ(b->positions, (std::vector<std::string>{"x,y,z"}));
  EXPECT_EQ(equivalentPositionWork().indexesBuilt - start.indexesBuilt, 2u);
  EXPECT_EQ(tables[3].lines(), (std::vector<std::string>{"P21/c 14", "4", "x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z",
                                                         "x,-y+1/2,z+1/2", "Fd-3m C 227", "1", "x,y,z"}));
  EXPECT_EQ(equivalentPositionWork().filesRead - start.filesRead, 1u);
}

}  // namespace
}  // namespace lyrd
