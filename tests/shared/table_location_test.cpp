// Where a reference table is read from: the current folder first, then the
// folder of LYRD_TABLES (then the installed tables, which the install test
// covers with a real installed tree).
#include "shared/toolkit/table_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace lyrd {
namespace {

namespace fs = std::filesystem;

class TableLocationTest : public ::testing::Test {
 protected:
  // The current folder and the variable both belong to the process. The variable is cleared here
  // so that a value set by the user cannot decide where a table is found, and again in TearDown
  // for the tests that follow.
  void SetUp() override {
    old_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("table_location_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "here");
    fs::create_directories(root_ / "tables");
    fs::current_path(root_ / "here");
    ::unsetenv(kTablesVariable);
  }
  void TearDown() override {
    ::unsetenv(kTablesVariable);
    // Leaves the test's folder before it is removed.
    fs::current_path(old_);
    fs::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the file can be found at once.
  static void touch(const fs::path& p) { std::ofstream(p) << "x\n"; }
  fs::path old_, root_;
};

TEST_F(TableLocationTest, CurrentFolderComesFirstThenTheNamedFolder) {
  touch(root_ / "tables" / "SPGR.txt");
  touch(root_ / "tables" / "ATMDAT2.txt");
  // A bare name, so this copy lands in "here", the current folder. ATMDAT2.txt now lies in both
  // places and SPGR.txt only in the named folder.
  touch("ATMDAT2.txt");
  ::setenv(kTablesVariable, (root_ / "tables").c_str(), 1);

  TableLocation here = locateTable("ATMDAT2.txt");
  EXPECT_TRUE(here.found);
  EXPECT_EQ(here.path, "ATMDAT2.txt");
  EXPECT_EQ(tableOriginText("ATMDAT2.txt", here), "");

  TableLocation named = locateTable("SPGR.txt");
  EXPECT_TRUE(named.found);
  EXPECT_EQ(fs::path(named.path), root_ / "tables" / "SPGR.txt");
  EXPECT_EQ(tableOriginText("SPGR.txt", named),
            "SPGR.txt read from " + (root_ / "tables").string() + " (not in the current folder)");
}

TEST_F(TableLocationTest, MissingEverywhereKeepsTheBareName) {
  ::setenv(kTablesVariable, (root_ / "tables").c_str(), 1);
  TableLocation none = locateTable("hmskr.txt");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.path, "hmskr.txt");
  EXPECT_EQ(tableOriginText("hmskr.txt", none), "");
}

TEST_F(TableLocationTest, AFolderOfTheSameNameIsNoTable) {
  // Made in the current folder, where the search looks first. A check for the mere existence of
  // the name would stop here, so the file in the named folder must be the one returned.
  fs::create_directories("Code-N.txt");
  touch(root_ / "tables" / "Code-N.txt");
  ::setenv(kTablesVariable, (root_ / "tables").c_str(), 1);
  EXPECT_EQ(fs::path(locateTable("Code-N.txt").path), root_ / "tables" / "Code-N.txt");
}

}  // namespace
}  // namespace lyrd
