/*
 * Checks how text files are opened by Windows-style paths, read line by line whatever the line
 * ends, and written with CR LF. The fixture points drive D at a scratch folder, so the code under
 * test sees paths such as D:\n.txt while the tests put and inspect raw bytes at the matching
 * native path. Most tests open a handle, read or write through it, and compare lines or exact
 * bytes. Handle 0 means that an open failed, with the reason in the error string.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shared/conventions/report_line.h"
#include "shared/toolkit/paths.h"
#include "shared/toolkit/text_files.h"

namespace lyrd {
namespace {

namespace fs = std::filesystem;

class TextFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running at the same time out of each
    // other's folder.
    dir_ = fs::temp_directory_path() / ("lyrd_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by a crashed run with the same process id would otherwise leak files into this
    // test.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "LYRD" / "Working");
    ::setenv("LYRD_DRIVE_D", dir_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("LYRD_DRIVE_D");
    fs::remove_all(dir_);
  }
  std::string slurp(const fs::path& p) {
    // Binary mode keeps each CR, so the comparisons see the exact line ends.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole file; the stream closes on return, so the bytes can be read back at once.
  void put(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
  }
  fs::path dir_;
};

TEST_F(TextFilesTest, DriveLetterMapsToTheSettingAndBackslashesSeparateFolders) {
  EXPECT_EQ(nativePath("D:\\LYRD\\Working\\CR1.out"), dir_ / "LYRD" / "Working" / "CR1.out");
  EXPECT_EQ(nativePath("d:\\LYRD"), dir_ / "LYRD");
  // No mapping for E: the path is used as it stands.
  ::unsetenv("LYRD_DRIVE_E");
  // Even without a mapping the backslashes become slashes; only the drive letter stays.
  EXPECT_EQ(nativePath("E:\\x\\y.txt"), fs::path("E:/x/y.txt"));
  EXPECT_EQ(nativePath("SPGR.txt"), fs::path("SPGR.txt"));
}

TEST_F(TextFilesTest, WritesCrLfAndReadsLfAndCrLfAlike) {
  TextFiles files;
  std::string error;
  int h = files.open("D:\\LYRD\\Working\\a.txt", OpenMode::Write, error);
  ASSERT_NE(h, 0) << error;
  EXPECT_TRUE(files.writeLine(h, "first"));
  // The zone call pads "ab" with 12 blanks, so "c" starts in column 15.
  EXPECT_TRUE(files.writeLines(h, ReportLine().text("ab").zone().text("c").lines()));
  // An empty line still writes its CR LF, the last two bytes expected below.
  EXPECT_TRUE(files.writeLine(h, ""));
  files.close(h);
  EXPECT_EQ(slurp(dir_ / "LYRD/Working/a.txt"), "first\r\nab            c\r\n\r\n");

  put(dir_ / "mixed.txt", "one\r\ntwo\nthree");
  h = files.open("D:\\mixed.txt", OpenMode::Read, error);
  ASSERT_NE(h, 0) << error;
  std::string line;
  std::vector<std::string> got;
  while (files.readLine(h, line)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three"}));
  // The last line has no break, yet it is returned whole and leaves the handle at its end.
  EXPECT_TRUE(files.atEnd(h));
  files.close(h);
}

TEST_F(TextFilesTest, ReadsCrOnlyLineEndsAndSkipsAByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A final break closes its line and opens no further one, so "one\rtwo\r\rfour\r" gives four
  // lines, the third empty. The mark's literal is kept apart from "data_x" because the hex escape
  // would otherwise take in the letters d and a. With 65535 x's the CR is byte 65536, the last
  // that fits in the buffer.
  const Case cases[] = {
      {"CR only", "one\rtwo\r\rfour\r", {"one", "two", "", "four"}},
      {"all three mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a byte-order mark", "\xEF\xBB\xBF" "data_x\r\n_cell_length_a 5\r\n", {"data_x", "_cell_length_a 5"}},
      {"a byte-order mark and CR only", "\xEF\xBB\xBF" "data_x\r_cell_length_a 5", {"data_x", "_cell_length_a 5"}},
      {"a mark later in the file is text", "a\n\xEF\xBB\xBF\n", {"a", "\xEF\xBB\xBF"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"an empty file", "", {}},
      {"only a break", "\r\n", {""}},
      {"a mark alone", "\xEF\xBB\xBF", {}},
      {"a CR LF across the read buffer's end", std::string(65535, 'x') + "\r\nnext\r", {std::string(65535, 'x'), "next"}},
      {"a line longer than the read buffer", std::string(70000, 'y') + "\nz", {std::string(70000, 'y'), "z"}},
  };
  for (const Case& c : cases) {
    put(dir_ / "ends.txt", c.bytes);
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(readAllLines("D:\\ends.txt", lines, error)) << error;
    EXPECT_EQ(lines, c.lines) << c.what;
    // Read whole and split in memory, as the large tables are: the same lines.
    std::string bytes;
    ASSERT_TRUE(readWholeFile("D:\\ends.txt", bytes, error)) << error;
    // The views own no text, so bytes must stay alive and unchanged until they are copied into
    // strings.
    const std::vector<std::string_view> views = linesOf(bytes);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.lines) << c.what;
  }
}

TEST_F(TextFilesTest, ACrLfSplitByTheReadBufferIsOneBreak) {
  // The buffer holds 64 KiB: the CR is its last byte, the LF the next one's first.
  std::string bytes(65535, 'x');
  bytes += "\r\nnext\r\n";
  put(dir_ / "long.txt", bytes);
  TextFiles files;
  std::string error, line;
  int h = files.open("D:\\long.txt", OpenMode::Read, error);
  ASSERT_NE(h, 0) << error;
  ASSERT_TRUE(files.readLine(h, line));
  EXPECT_EQ(line.size(), 65535u);
  ASSERT_TRUE(files.readLine(h, line));
  EXPECT_EQ(line, "next");
  EXPECT_TRUE(files.atEnd(h));
  EXPECT_FALSE(files.readLine(h, line));
}

TEST(TextLines, LinesInMemoryEndAsInFiles) {
  const std::string text = "a\r\nb\nc\rd";
  std::vector<std::string> got;
  // Each next is the offset just past the break, so pos runs 0, 3, 5, 7 and the loop stops once it
  // reaches the size, 8.
  for (std::size_t pos = 0; pos < text.size();) {
    TextLine l = lineAt(text, pos);
    got.emplace_back(l.text);
    pos = l.next;
  }
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "d"}));
  // Whole lines: a CR at the very end may still be followed by its LF.
  EXPECT_EQ(wholeLinesLength("ab\r\ncd"), 4u);
  // The first CR is followed by "c", so it surely ends a line and 3 bytes count; "cd\r" is held
  // back.
  EXPECT_EQ(wholeLinesLength("ab\rcd\r"), 3u);
  EXPECT_EQ(wholeLinesLength("ab\r\n"), 4u);
  EXPECT_EQ(wholeLinesLength("abc"), 0u);
}

TEST_F(TextFilesTest, AppendKeepsWhatIsThereAndWriteEmpties) {
  put(dir_ / "r.tlr", "old\r\n");
  TextFiles files;
  std::string error;
  int h = files.open("D:\\r.tlr", OpenMode::Append, error);
  ASSERT_NE(h, 0);
  files.writeLine(h, "new");
  files.close(h);
  EXPECT_EQ(slurp(dir_ / "r.tlr"), "old\r\nnew\r\n");
  // Opening for writing is enough to empty the file, with no line written.
  h = files.open("D:\\r.tlr", OpenMode::Write, error);
  files.close(h);
  EXPECT_EQ(slurp(dir_ / "r.tlr"), "");
}

TEST_F(TextFilesTest, ReadNumberTakesTheLeadingNumberOfTheNextLine) {
  put(dir_ / "n.txt", "  48 positions\nx,y,z\n");
  TextFiles files;
  std::string error;
  int h = files.open("D:\\n.txt", OpenMode::Read, error);
  // Leading blanks are skipped and the rest of the line is consumed, so the next read starts at
  // "x,y,z".
  EXPECT_DOUBLE_EQ(files.readNumber(h), 48.0);
  std::string line;
  EXPECT_TRUE(files.readLine(h, line));
  EXPECT_EQ(line, "x,y,z");
  EXPECT_FALSE(files.readLine(h, line));
  // At the end of the file the result is 0, so the value alone does not tell an end from a written
  // 0.
  EXPECT_DOUBLE_EQ(files.readNumber(h), 0.0);
}

TEST_F(TextFilesTest, AFourthOpenIsRefusedWithAMessage) {
  TextFiles files;
  std::string error;
  int handles[3];
  for (int i = 0; i < 3; ++i) {
    handles[i] = files.open("D:\\f" + std::to_string(i) + ".txt", OpenMode::Write, error);
    ASSERT_NE(handles[i], 0) << error;
  }
  EXPECT_EQ(files.open("D:\\f3.txt", OpenMode::Write, error), 0);
  EXPECT_NE(error.find("three files are open"), std::string::npos) << error;
  // The refusal comes before the file is created, so no empty f3.txt is left behind.
  EXPECT_FALSE(fs::exists(dir_ / "f3.txt"));
  // Closing the middle handle shows that a place can be freed in any order, not just the last one
  // opened.
  files.close(handles[1]);
  EXPECT_NE(files.open("D:\\f3.txt", OpenMode::Write, error), 0) << error;
}

TEST_F(TextFilesTest, AMissingFileSaysWhichPathAndWhy) {
  TextFiles files;
  std::string error;
  EXPECT_EQ(files.open("D:\\LYRD\\ORSA.txt", OpenMode::Read, error), 0);
  EXPECT_NE(error.find("D:\\LYRD\\ORSA.txt"), std::string::npos) << error;
  EXPECT_NE(error.find((dir_ / "LYRD/ORSA.txt").string()), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  // Filled beforehand to show that a failed read clears the output instead of leaving old text.
  std::string whole = "left over", wholeError;
  EXPECT_FALSE(readWholeFile("D:\\LYRD\\ORSA.txt", whole, wholeError));
  EXPECT_EQ(wholeError, error);
  EXPECT_EQ(whole, "");
  // Reading or writing a handle that is not open does nothing.
  std::string line;
  EXPECT_FALSE(files.readLine(2, line));
  EXPECT_FALSE(files.writeLine(2, "x"));
}

TEST(PlainFileName, RefusesNamesThatLeaveTheFolder) {
  // Empty and dot names, both separators, a drive colon and control characters are refused; a
  // blank or a dot inside a name is accepted below.
  for (const char* bad : {"", ".", "..", "a/b", "..\\x", "C:x", "a\tb", "\x01"}) EXPECT_FALSE(isPlainFileName(bad)) << bad;
  for (const char* good : {"CR903235", "cr12", "AB 12", "x.y"}) EXPECT_TRUE(isPlainFileName(good)) << good;
}

}  // namespace
}  // namespace lyrd
