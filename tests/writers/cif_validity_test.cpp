// Every CIF the writer produces is read without error by two independent CIF
// parsers (gemmi, and cod-tools' cif_filter): the crafted entries, generated
// entries at the list bounds, and every entry of the sample database when it
// is present in the data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "decoding/entry_test_support.h"

namespace lyrd::entrytest {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The entries of a database file: runs of lines with the same accession
// number, comment lines passed over.
std::vector<Lines> entriesOf(const Lines& lines) {
  std::vector<Lines> entries;
  std::string current;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '*') continue;
    std::string accession = line.substr(0, 8);
    if (entries.empty() || accession != current) {
      entries.emplace_back();
      current = accession;
    }
    entries.back().push_back(line);
  }
  return entries;
}

// An entry at the list bounds: 600 atoms, 300 anisotropic records, 8 authors.
Lines entryAtTheBounds() {
  const std::string a = "CR920001";
  Lines lines = {recordLine(a, "E0110", {{14, "225"}, {24, "FM3M"}})};
  for (int n = 1; n <= 8; ++n) lines.push_back(recordLine(a, "A0152", {{14, "AUTHOR" + std::to_string(n)}}));
  for (int n = 1; n <= 600; ++n) {
    lines.push_back(recordLine(a, "G0011", {{14, "O"}, {16, std::to_string(n % 1000)}, {22, "  0.1234"},
                                            {30, " -0.2345"}, {38, "  0.3456"}, {46, "3"}, {47, "  1.000"}}));
    lines.push_back(recordLine(a, "G0012", {{22, "  0.0001"}, {30, "  0.0012"}, {38, "  0.0003"}, {47, "  0.030"}}));
    if (n <= 300)
      lines.push_back(recordLine(a, "G0013", {{19, "1"}, {22, "  0.0100"}, {30, "  0.0200"}, {38, "  0.0300"},
                                              {46, " -0.0010"}, {54, "  0.0020"}, {62, "  0.0030"}}));
  }
  return lines;
}

class CifValidity : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lyrd_cif_validity_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir_);
  }

  void write(const Lines& entry, const DecodingTables& tables) {
    std::string text = decodeAndWrite(entry, EntryFormat::CIF, tables);
    fs::path path = dir_ / ("entry" + std::to_string(files_.size() + 1) + ".cif");
    std::ofstream(path, std::ios::binary) << text;
    files_.push_back(path.string());
    sources_.push_back(entry.empty() ? std::string() : entry[0].substr(0, 8));
  }

  // Runs a command; its exit status, with what it wrote to stderr (and to
  // stdout unless `quiet`) in `output`.
  int run(const std::string& command, std::string& output, bool quiet = false) {
    fs::path out = dir_ / "command-output.txt";
    std::string redirect = quiet ? " 2> " + out.string() + " > /dev/null" : " > " + out.string() + " 2>&1";
    int status = std::system((command + redirect).c_str());
    output = readBytes(out.string());
    return status;
  }

  void checkAll() {
    ASSERT_FALSE(files_.empty());
    fs::path list = dir_ / "files.txt";
    {
      std::ofstream out(list);
      for (const std::string& f : files_) out << f << "\n";
    }
    // gemmi: every file read, one data block each.
    fs::path script = dir_ / "read_all.py";
    std::ofstream(script) << "import sys, gemmi\n"
                             "bad = 0\n"
                             "for path in open(sys.argv[1]).read().split():\n"
                             "    try:\n"
                             "        doc = gemmi.cif.read(path)\n"
                             "        if len(doc) != 1: raise ValueError('%d data blocks' % len(doc))\n"
                             "    except Exception as e:\n"
                             "        print('GEMMI ERROR', path, e); bad += 1\n"
                             "sys.exit(1 if bad else 0)\n";
    std::string output;
    int status = run("/usr/bin/python3 " + script.string() + " " + list.string(), output);
    EXPECT_EQ(status, 0) << output;

    // cod-tools, in batches: exit status 0 and no ERROR line.
    if (!fs::exists("/usr/bin/cif_filter")) {
      ADD_FAILURE() << "/usr/bin/cif_filter (cod-tools) is not installed";
      return;
    }
    for (std::size_t start = 0; start < files_.size(); start += 200) {
      std::string command = "/usr/bin/cif_filter";
      for (std::size_t k = start; k < std::min(files_.size(), start + 200); ++k) command += " " + files_[k];
      status = run(command, output, true);
      EXPECT_EQ(status, 0) << output;
      EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    }
  }

  fs::path dir_;
  Lines files_, sources_;
};

TEST_F(CifValidity, CraftedAndGeneratedEntries) {
  FixtureTables t;
  for (const char* name : {"full_entry.txt", "awkward_entries.txt"})
    for (const Lines& entry : entriesOf(readLines(fixturePath(name)))) write(entry, t.tables);
  write(entryAtTheBounds(), t.tables);
  EXPECT_EQ(files_.size(), 7u);
  checkAll();
}

TEST_F(CifValidity, EveryEntryOfTheSampleDatabase) {
  const fs::path data = LYRD_DATA_DIR;
  Lines databases;
  for (const char* name : {"ORSA.txt", "ORSB.txt"})
    if (fs::exists(data / "LYRD" / name)) databases.push_back((data / "LYRD" / name).string());
  if (databases.empty()) GTEST_SKIP() << "no sample database in " << (data / "LYRD").string();

  // The reference tables shipped beside the programs, where present.
  JournalCodeTable journals;
  EquivalentPositionTable positions;
  DecodingTables tables;
  if (fs::exists(data / "Code-N.txt")) {
    journals.parse(readLines((data / "Code-N.txt").string()));
    tables.journals = &journals;
  }
  if (fs::exists(data / "SPGR.txt")) {
    positions.loadLines(readLines((data / "SPGR.txt").string()));
    tables.positions = &positions;
  }
  for (const std::string& db : databases)
    for (const Lines& entry : entriesOf(readLines(db))) write(entry, tables);
  checkAll();
}

}  // namespace
}  // namespace lyrd::entrytest
