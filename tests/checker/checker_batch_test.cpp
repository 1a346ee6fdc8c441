// lumet9 --batch: the files checked through the program's own run, one after
// another or several at once, the table and the JSON document, the exit codes;
// the database entries checked as their record lines.
#include "frontends/batch/checker_batch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>

#include "frontends/batch/query_batch.h"
#include "shared/tables/equivalent_positions.h"

#include "batch_run.h"

namespace lyrd::checkertest {

using query::runQueryBatch;
namespace {

class CheckerBatchTest : public BatchRunTest {
 protected:
  // The reports of the working folder, their time of day masked (runs cross
  // second boundaries).
  std::map<std::string, std::string> reports() const {
    static const std::regex time("Time: [0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    std::map<std::string, std::string> r;
    for (const auto& e : fs::directory_iterator(working()))
      if (e.path().extension() == ".tlr") r[e.path().filename().string()] = std::regex_replace(slurpFile(e.path()), time, "Time: -");
    return r;
  }
  void removeReports() const {
    for (const auto& e : fs::directory_iterator(working()))
      if (e.path().extension() == ".tlr") fs::remove(e.path());
  }
  std::set<std::string> workingFiles() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(working())) names.insert(e.path().filename().string());
    return names;
  }
  // The JSON lines of a --database run by entry: what follows the name.
  std::map<std::string, std::vector<std::string>> entryObjects() const {
    std::map<std::string, std::vector<std::string>> r;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("{\"entry\": \"", 0) != 0) continue;
      r[line.substr(11, 8)].push_back(line.substr(20));
    }
    return r;
  }
};

TEST_F(CheckerBatchTest, EveryFormatOfASampleEntryIsCheckedAndTabled) {
  extractEntries();
  int status = batch({"--data", data(), "CR903235.jst", "CR903235.out", "CR903235.cif"});
  EXPECT_EQ(status, 0) << err_.str();
  std::string out = out_.str();
  for (const char* f : {"CR903235.jst", "CR903235.out", "CR903235.cif"}) {
    EXPECT_NE(out.find(std::string("== ") + f + "\n"), std::string::npos) << f;
    EXPECT_TRUE(fs::exists(working() / "CR903235.tlr"));
  }
  EXPECT_NE(out.find("file"), std::string::npos);
  EXPECT_NE(out.find("molecules"), std::string::npos);
}

TEST_F(CheckerBatchTest, JsonHoldsOneObjectPerFile) {
  extractEntries();
  int status = batch({"--data", data(), "--json", "--mode", "standard", "CR903235.cif"});
  EXPECT_EQ(status, 0);
  std::string out = out_.str();
  EXPECT_EQ(out.rfind("{\"files\": [", 0), 0u);
  EXPECT_NE(out.find("\"file\": \"CR903235.cif\", \"read\": true, \"cellAtoms\": "), std::string::npos);
  EXPECT_NE(out.find("\"messages\": [\""), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 3), "]}\n");
  // The report carries the sections of the standard mode.
  bool symmetry = false;
  for (const auto& l : fileLines(working() / "CR903235.tlr")) symmetry |= l.rfind(" Number of symmetry operations", 0) == 0;
  EXPECT_TRUE(symmetry);
}

TEST_F(CheckerBatchTest, AFileThatCannotBeReadGivesStatusOne) {
  put("X.dat", "something\r\n");
  extractEntries();
  EXPECT_EQ(batch({"--data", data(), "CR903235.jst", "X.dat"}), 1);
  EXPECT_NE(out_.str().find("Input Data Type Error : something"), std::string::npos);
  EXPECT_EQ(batch({"--data", data(), "NOSUCH.cif"}), 1);
  EXPECT_NE(out_.str().find("No file NOSUCH.cif in the working folder"), std::string::npos);
}

// Each file is its own run: with eight at once the output, the reports and
// the status are those of one after another, also where two files share a
// report (CR903235.jst and .cif) and the no-output mode appends to it.
TEST_F(CheckerBatchTest, JobsGiveTheOutputAndReportsOfOneAfterAnother) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(LYRD_SOURCE_DIR) / "tools" / "sample-db" / "cif")) {
    if (e.path().extension() != ".cif") continue;
    fs::copy_file(e.path(), working() / e.path().filename());
    files.push_back(e.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> entries = useSampleDatabase();
  extract(entries, "3");
  for (const std::string& acc : entries) files.push_back(acc + ".jst");
  put("X.dat", "something\r\n");
  files.push_back("X.dat");
  files.push_back("NOSUCH.cif");
  ASSERT_GT(files.size(), 60u);

  for (const char* mode : {"standard", "none"}) {
    std::vector<std::string> list = files;
    if (std::string(mode) == "none") list.insert(list.end(), files.begin(), files.begin() + 10);
    std::string outputs[2], errors[2];
    std::map<std::string, std::string> written[2];
    int status[2];
    for (int k = 0; k < 2; ++k) {
      removeReports();
      std::vector<std::string> args = {"--data", data(), "--mode", mode, "--jobs", k == 0 ? "1" : "8"};
      for (const char* json : {"", "--json"}) {
        std::vector<std::string> a = args;
        if (*json) a.push_back(json);
        a.insert(a.end(), list.begin(), list.end());
        status[k] = batch(a);
        outputs[k] += out_.str();
        errors[k] += err_.str();
      }
      written[k] = reports();
    }
    EXPECT_EQ(status[0], 1) << mode;
    EXPECT_EQ(status[1], status[0]) << mode;
    EXPECT_EQ(outputs[1], outputs[0]) << mode;
    EXPECT_EQ(errors[1], errors[0]) << mode;
    EXPECT_EQ(written[1], written[0]) << mode;
    EXPECT_GT(written[0].size(), 60u);
  }
}

// Every sample entry checked from the database gives the verdict, the List2
// lines and (with --reports) the report of its .jst checked as a file; without
// --reports nothing is written.
TEST_F(CheckerBatchTest, DatabaseEntriesAreCheckedAsTheirExtractedRecordLines) {
  std::vector<std::string> entries = useSampleDatabase();
  std::set<std::string> before = workingFiles();
  ASSERT_EQ(batch({"--data", data(), "--database", "--json", "--jobs", "4"}), 0) << err_.str();
  EXPECT_EQ(workingFiles(), before);
  std::map<std::string, std::vector<std::string>> fromDatabase = entryObjects();
  EXPECT_NE(out_.str().find("{\"summary\": {\"checked\": " + std::to_string(entries.size()) + ","), std::string::npos)
      << out_.str().substr(out_.str().size() - 300);
  ASSERT_EQ(batch({"--data", data(), "--database", "--reports", "--jobs", "4"}), 0) << err_.str();
  std::map<std::string, std::string> databaseReports = reports();
  std::string table = out_.str();
  EXPECT_EQ(table.rfind("entry     atoms", 0), 0u) << table.substr(0, 100);
  EXPECT_NE(table.find("\nentries checked                 " + std::to_string(entries.size()) + "\n"), std::string::npos);

  removeReports();
  extract(entries, "3");
  std::vector<std::string> args = {"--data", data(), "--json", "--jobs", "1"};
  for (const std::string& acc : entries) args.push_back(acc + ".jst");
  ASSERT_EQ(batch(args), 0) << err_.str();
  std::string doc = out_.str();
  ASSERT_EQ(fromDatabase.size(), entries.size());
  for (const std::string& acc : entries) {
    std::string head = "{\"file\": \"" + acc + ".jst\"";
    std::size_t at = doc.find(head);
    ASSERT_NE(at, std::string::npos) << acc;
    std::size_t end = doc.find('\n', at);
    std::string members = doc.substr(at + head.size(), end - at - head.size());
    if (members.back() == ',') members.pop_back();
    ASSERT_EQ(fromDatabase[acc].size(), 1u) << acc;
    EXPECT_EQ(fromDatabase[acc][0], members) << acc;
  }
  EXPECT_EQ(reports(), databaseReports);

  // Numbers given are checked in the order given, each as often as given.
  ASSERT_EQ(batch({"--data", data(), "--database", "--json", entries[2], entries[0], entries[2]}), 0) << err_.str();
  std::istringstream lines(out_.str());
  std::vector<std::string> order;
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("{\"entry\": ", 0) == 0) order.push_back(l.substr(11, 8));
  EXPECT_EQ(order, (std::vector<std::string>{entries[2], entries[0], entries[2]}));
}

// The questions select the entries that kavro4 --batch writes for them.
TEST_F(CheckerBatchTest, DatabaseQuestionsSelectWhatTheQueryProgramWrites) {
  useSampleDatabase();
  struct Case {
    const char* option;
    const char* text;
  };
  const Case cases[] = {{"--space-group", "C2/c"},      {"--space-group", "P21/c, Pnma"}, {"--formula", "Si-O2"},
                        {"--formula", "O2m-X"},         {"--name", "QUARTZ"},             {"--name", "nothing-like-it"}, {"--space-group", "No. 14"}};
  int selecting = 0;
  for (const Case& c : cases) {
    for (const auto& e : fs::directory_iterator(working())) fs::remove(e.path());
    std::ostringstream qout, qerr;
    runQueryBatch({"--data", data(), "--format", "cif", c.option, c.text}, qout, qerr);
    std::set<std::string> written;
    for (const std::string& f : workingFiles()) written.insert(f.substr(0, f.find('.')));
    for (const auto& e : fs::directory_iterator(working())) fs::remove(e.path());
    EXPECT_EQ(batch({"--data", data(), "--database", "--json", c.option, c.text}), 0) << err_.str();
    std::set<std::string> checked;
    for (const auto& [acc, objects] : entryObjects()) checked.insert(acc);
    EXPECT_EQ(checked, written) << c.option << " " << c.text;
    EXPECT_TRUE(workingFiles().empty());
    selecting += !written.empty();
  }
  EXPECT_GE(selecting, 4);
}

// A CIF of two data blocks with atom sites (and a global block without).
const char* const kTwoBlockCif =
    "data_global\n_journal_year 2001\n"
    "data_first\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P -1'\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 0.1 0.2 0.3\n"
    "data_second\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nN1 0.1 0.2 0.3\n"
    "O1 0.3 0.2 0.1\nO2 0.6 0.2 0.1\n";

// --duplicates names in each entry's JSON its group of entries that are
// probably the same structure, numbered as kavro4 --batch --duplicates
// prints them; the other members of the object stay as they were.
TEST_F(CheckerBatchTest, DuplicatesNameEachEntrysGroup) {
  useSampleDatabase();
  ASSERT_EQ(batch({"--data", data(), "--database", "--json", "--jobs", "4"}), 0) << err_.str();
  const std::map<std::string, std::vector<std::string>> plain = entryObjects();
  ASSERT_EQ(batch({"--data", data(), "--database", "--json", "--duplicates", "--jobs", "4"}), 0) << err_.str();
  const std::map<std::string, std::vector<std::string>> named = entryObjects();
  ASSERT_EQ(named.size(), plain.size());
  const std::map<std::string, std::string> groups = {{"AM000007", "1"}, {"AM000008", "1"}, {"AM000003", "2"},
                                                     {"AM000004", "2"}, {"CR903236", "3"}, {"CR903237", "3"}};
  for (const auto& [entry, objects] : named) {
    ASSERT_EQ(objects.size(), 1u) << entry;
    auto it = groups.find(entry);
    const std::string member = ", \"duplicateGroup\": " + (it == groups.end() ? std::string("null") : it->second) + "}";
    std::string expected = plain.at(entry).at(0);
    expected.insert(expected.size() - 1, member.substr(0, member.size() - 1));
    EXPECT_EQ(objects[0], expected) << entry;
  }
  EXPECT_EQ(batch({"--data", data(), "--database", "--duplicates"}), 2) << "the groups are named in the JSON only";
}

TEST_F(CheckerBatchTest, EveryDataBlockIsARowOfItsOwn) {
  put("two.cif", kTwoBlockCif);
  EXPECT_EQ(batch({"--data", data(), "--json", "two.cif"}), 0) << err_.str();
  const std::string out = out_.str();
  EXPECT_NE(out.find("{\"file\": \"two.cif:first\", \"read\": true, \"cellAtoms\": 2,"), std::string::npos) << out;
  EXPECT_NE(out.find("{\"file\": \"two.cif:second\", \"read\": true, \"cellAtoms\": 3,"), std::string::npos) << out;
  EXPECT_EQ(out.find("two.cif:global"), std::string::npos);
  EXPECT_TRUE(fs::exists(working() / "two_first.tlr"));
  EXPECT_TRUE(fs::exists(working() / "two_second.tlr"));
  EXPECT_FALSE(fs::exists(working() / "two.tlr"));
}

TEST_F(CheckerBatchTest, BlockChecksTheOneBlockNamed) {
  put("two.cif", kTwoBlockCif);
  struct Case {
    const char* block;
    int status;
    const char* row;
  } cases[] = {
      {"2", 0, "\"file\": \"two.cif:second\", \"read\": true, \"cellAtoms\": 3,"},
      {"first", 0, "\"file\": \"two.cif:first\", \"read\": true, \"cellAtoms\": 2,"},
      {"3", 1, "\"file\": \"two.cif:3\", \"read\": false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    EXPECT_EQ(batch({"--data", data(), "--json", "--block", c.block, "two.cif"}), c.status);
    EXPECT_NE(out_.str().find(c.row), std::string::npos) << out_.str();
  }
  extractEntries();
  EXPECT_EQ(batch({"--data", data(), "--block", "1", "CR903235.cif"}), 0);
  EXPECT_EQ(batch({"--data", data(), "--block", "2", "CR903235.cif"}), 1);
  EXPECT_NE(out_.str().find("No data block '2' in CR903235.cif"), std::string::npos) << out_.str();
}

// The blocks of a CIF are rows of its one run: with several files at once the
// rows come in the order given, as with one after another, with and without
// --block. two.cif's first block and two_first.jst write the same report;
// the later file's report must be the one left, as one after another.
TEST_F(CheckerBatchTest, BlockRowsUnderJobsAreThoseOfOneAfterAnother) {
  extractEntries();
  std::vector<std::string> files;
  for (int k = 0; k < 6; ++k) {
    const std::string name = "two" + std::to_string(k) + ".cif";
    put(name, kTwoBlockCif);
    files.push_back(name);
    files.push_back("CR903235.cif");
  }
  put("two.cif", kTwoBlockCif);
  fs::copy_file(working() / "CR903235.jst", working() / "two_first.jst");
  files.insert(files.begin() + 3, {"two.cif", "two_first.jst", "two.cif"});
  for (const char* block : {"", "second", "1"}) {
    SCOPED_TRACE(block);
    std::string outputs[2];
    std::map<std::string, std::string> written[2];
    int status[2];
    for (int k = 0; k < 2; ++k) {
      removeReports();
      std::vector<std::string> args = {"--data", data(), "--jobs", k == 0 ? "1" : "8"};
      if (*block) args.insert(args.end(), {"--block", block});
      for (const char* json : {"", "--json"}) {
        std::vector<std::string> a = args;
        if (*json) a.push_back(json);
        a.insert(a.end(), files.begin(), files.end());
        status[k] = batch(a);
        outputs[k] += out_.str();
      }
      written[k] = reports();
    }
    EXPECT_EQ(status[1], status[0]);
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(written[1], written[0]);
    const std::string expectedStatus = std::string(block) == "second" ? "1" : "0";  // CR903235.cif has one block
    EXPECT_EQ(std::to_string(status[0]), expectedStatus);
  }
  // Without --block every file's rows stand together, the blocks in the file's order.
  removeReports();
  ASSERT_EQ(batch({"--data", data(), "--jobs", "8", "two0.cif", "CR903235.cif", "two1.cif"}), 0) << err_.str();
  std::vector<std::string> heads;
  std::istringstream lines(out_.str());
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("== ", 0) == 0) heads.push_back(l.substr(3));
  EXPECT_EQ(heads, (std::vector<std::string>{"two0.cif:first", "two0.cif:second", "CR903235.cif", "two1.cif:first",
                                             "two1.cif:second"}));
}

// The lines of `accession` in ORSA.txt with their number replaced by `number`.
std::string entryAs(const fs::path& orsa, const std::string& accession, const std::string& number) {
  std::string out;
  for (const std::string& line : fileLines(orsa))
    if (line.rfind(accession, 0) == 0) out += number + line.substr(accession.size()) + "\r\n";
  return out;
}

void appendTo(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << text;
}

// The summary tells a Z estimated for an entry that gives none from a given
// Z replaced, and the replacements by a rounding from those far apart.
TEST_F(CheckerBatchTest, TheDatabaseSummaryTellsZEstimatedFromZReplaced) {
  useSampleDatabase();
  ASSERT_EQ(batch({"--data", data(), "--database", "--jobs", "4"}), 0) << err_.str();
  const std::string table = out_.str();
  for (const char* line : {"\nZ replaced                      2\n", "\nentries with errors             0\n",
                           "\nZ estimated (none given)        15\n", "\nZ replaced by 5 % or more       1\n",
                           "\nwith metric-symmetry            2\n",
                           "\nwith missed-symmetry            1\n", "\nwith operations-not-a-group     0\n"})
    EXPECT_NE(table.find(line), std::string::npos) << line << table.substr(table.rfind("\n\n"));
  ASSERT_EQ(batch({"--data", data(), "--database", "--json", "--jobs", "4"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("\"zReplaced\": 2, "), std::string::npos);
  EXPECT_NE(out_.str().find(", \"zEstimated\": 15, \"zReplacedFar\": 1, \"withOperationsNotAGroup\": 0, "),
            std::string::npos);
  EXPECT_NE(out_.str().find("\"withMissedSymmetry\": 1, \"withMetricSymmetry\": 2, "), std::string::npos);
  // CR903252 gives 2, the formula 1.83; CR903236 gives none.
  const auto objects = entryObjects();
  ASSERT_EQ(objects.at("CR903252").size(), 1u);
  EXPECT_NE(objects.at("CR903252")[0].find("\"z\": 1.83, "), std::string::npos);
  EXPECT_NE(objects.at("CR903252")[0].find("\"zFrom\": \"replaced\", \"zGiven\": 2, \"zEstimated\": 1.83"),
            std::string::npos);
}

// Entries that repeat the lines of earlier ones under other numbers are
// checked with what the checker remembers of the symmetry of their lists:
// each repeat's row and JSON object are its original's, and four jobs (each
// with its own memory, meeting the lists in another order) give the output
// of one.
TEST_F(CheckerBatchTest, RepeatedEntriesGiveTheirOriginalsVerdictsUnderAnyJobs) {
  useSampleDatabase();
  std::map<std::string, std::string> originalOf;
  for (const char* db : {"ORSA.txt", "ORSB.txt"}) {
    const fs::path file = dir_ / "LYRD" / db;
    std::vector<std::string> numbers;
    for (const std::string& line : fileLines(file))
      if (line.size() >= 8 && line[0] != '*' && (numbers.empty() || numbers.back() != line.substr(0, 8)))
        numbers.push_back(line.substr(0, 8));
    std::string copies;
    for (char copy : {'Y', 'Z'})
      for (const std::string& acc : numbers) {
        const std::string number = std::string(1, copy) + acc.substr(0, 1) + acc.substr(2);
        ASSERT_TRUE(originalOf.emplace(number, acc).second) << number;
        copies += entryAs(file, acc, number);
      }
    appendTo(file, copies);
  }
  ASSERT_GT(originalOf.size(), 80u);
  std::string tables[2], documents[2];
  for (int k = 0; k < 2; ++k) {
    const char* jobs = k == 0 ? "1" : "4";
    ASSERT_EQ(batch({"--data", data(), "--database", "--jobs", jobs}), 0) << err_.str();
    tables[k] = out_.str();
    ASSERT_EQ(batch({"--data", data(), "--database", "--json", "--jobs", jobs}), 0) << err_.str();
    documents[k] = out_.str();
  }
  EXPECT_EQ(tables[1], tables[0]);
  EXPECT_EQ(documents[1], documents[0]);
  std::map<std::string, std::string> rows;
  std::istringstream lines(tables[0]);
  for (std::string l; std::getline(lines, l);)
    if (l.size() > 8) rows[l.substr(0, 8)] = l.substr(8);
  const std::map<std::string, std::vector<std::string>> objects = entryObjects();
  for (const auto& [number, acc] : originalOf) {
    SCOPED_TRACE(number + " repeats " + acc);
    ASSERT_TRUE(rows.count(number) && rows.count(acc));
    EXPECT_EQ(rows[number], rows[acc]);
    EXPECT_EQ(objects.at(number), objects.at(acc));
  }
  // Each original checked in a batch of its own, by a checker that remembers nothing.
  std::set<std::string> originals;
  for (const auto& [number, acc] : originalOf) originals.insert(acc);
  for (const std::string& acc : originals) {
    ASSERT_EQ(batch({"--data", data(), "--database", "--json", acc}), 0) << err_.str();
    EXPECT_EQ(entryObjects().at(acc), objects.at(acc)) << acc;
  }
}

// An entry of lines the record reader takes but that give no cell and no
// atom is not read, as a file that cannot be, and the run's status is 1.
TEST_F(CheckerBatchTest, ADatabaseEntryOfGarbageIsNotRead) {
  useSampleDatabase();
  appendTo(dir_ / "LYRD" / "ORSB.txt", "ZZ000001 these are\r\nZZ000001 no record lines\r\n");
  EXPECT_EQ(batch({"--data", data(), "--database", "--jobs", "2"}), 1) << err_.str();
  const std::string table = out_.str();
  EXPECT_NE(table.find("\nZZ000001 not read\n"), std::string::npos) << table;
  EXPECT_NE(table.find("\nentries not read                1\n"), std::string::npos);
  EXPECT_EQ(batch({"--data", data(), "--database", "--json", "ZZ000001"}), 1) << err_.str();
  EXPECT_NE(out_.str().find("{\"entry\": \"ZZ000001\", \"read\": false, \"messages\": ["), std::string::npos);
  EXPECT_NE(out_.str().find("\"No cell and no atom could be read from entry ZZ000001\"]}"), std::string::npos);
}

// --reports names each report after the entry's number: a number that
// cannot name a file is checked, its report is not written, and that is said.
TEST_F(CheckerBatchTest, DatabaseReportsSayWhichNumbersCannotNameAFile) {
  useSampleDatabase();
  const fs::path orsa = dir_ / "LYRD" / "ORSA.txt";
  appendTo(dir_ / "LYRD" / "ORSB.txt", entryAs(orsa, "CR903235", "../../zz") + entryAs(orsa, "CR903235", "..\\..\\yy"));
  EXPECT_EQ(batch({"--data", data(), "--database", "--jobs", "3"}), 0) << err_.str();
  EXPECT_EQ(batch({"--data", data(), "--database", "--reports", "--jobs", "3"}), 1);
  for (const char* number : {"../../zz", "..\\..\\yy"})
    EXPECT_NE(err_.str().find(std::string("lumet9: accession number '") + number +
                              "' cannot name an output file; nothing was written for it\n"),
              std::string::npos)
        << err_.str();
  EXPECT_NE(out_.str().find("\n../../zz    216"), std::string::npos) << out_.str();
  EXPECT_TRUE(fs::exists(working() / "CR903235.tlr"));
  EXPECT_FALSE(fs::exists(dir_ / "zz.tlr"));
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "zz.tlr"));
}

// A file whose check fails outright (a cell length of 1E+25 in the record
// lines) costs its own row only: the rows of the files and entries before and
// after it are printed in full.
TEST_F(CheckerBatchTest, OneFileThatCannotBeCheckedLosesNoOtherRow) {
  useSampleDatabase();
  const fs::path orsa = dir_ / "LYRD" / "ORSA.txt";
  std::string big = entryAs(orsa, "CR903235", "ZZ000025");
  const std::string cell = "ZZ000025D0110   14.9958   17.5356";
  ASSERT_NE(big.find(cell), std::string::npos);
  big.replace(big.find(cell), cell.size(), "ZZ000025D0110   14.9958     1E+25");
  put("big.jst", big);
  put("a.jst", entryAs(orsa, "CR903235", "CR903235"));
  for (const char* jobs : {"1", "3"}) {
    batch({"--data", data(), "--jobs", jobs, "a.jst", "big.jst", "a.jst"});
    const std::string out = out_.str();
    EXPECT_NE(out.find("\nbig.jst "), std::string::npos) << out;
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = out.find("\na.jst      216        4       ok       ok", at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(rows, 2u) << out;
  }
  appendTo(dir_ / "LYRD" / "ORSB.txt", big);
  batch({"--data", data(), "--database", "--jobs", "2"});
  const std::string table = out_.str();
  EXPECT_NE(table.find("\nZZ000025 "), std::string::npos) << table;
  EXPECT_NE(table.find("\nCR903261 "), std::string::npos);
  EXPECT_NE(table.find("\nentries checked"), std::string::npos);
}

// The working folder is listed once for the batch; a file that listing
// lacks is looked for again, so one written since is found as File 1 would.
TEST_F(CheckerBatchTest, AFileWrittenAfterTheListingIsFound) {
  extractEntries();
  CheckerSettings settings;
  settings.dataFolder = data();
  BatchChecker checker(settings);
  ASSERT_TRUE(checker.checkFile("CR903235.jst")[0].outcome.read);
  fs::copy_file(working() / "CR903235.jst", working() / "late.jst");
  const std::vector<Verdict> rows = checker.checkFile("late.jst");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].outcome.read);
  EXPECT_FALSE(checker.checkFile(".hidden.jst")[0].outcome.read);
  EXPECT_FALSE(checker.checkFile("nosuch.jst")[0].outcome.read);
}

TEST_F(CheckerBatchTest, BadUsageGivesStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--database", "CR903235"},                          // the database needs --data
      {"--data", data()},                                  // no file
      {"--data", data(), "--mode", "loud", "A.cif"},       // unknown mode
      {"--data", data(), "--range", "-1", "A.cif"},        // no positive range
      {"--data", data(), "--surroundings", "maybe", "A"},  // neither yes nor no
      {"--data", data(), "--colour", "A.cif"},             // unknown option
      {"--data", data(), "--jobs", "0", "A.cif"},          // no worker
      {"--data", data(), "--jobs", "two", "A.cif"},        // no number
      {"--data", data(), "--reports", "A.cif"},            // reports of files are always written
      {"--data", data(), "--name", "QUARTZ", "A.cif"},     // questions need the database
      {"--data", data(), "--database", "CR903235.jst"},    // a file, not an entry
      {"--data", data(), "--database", "--name", "Q", "CR903235"},  // numbers and questions
      {"--data", data(), "--database", "CR903235", "CR000000"},     // a number not in the database
      {"--data", data(), "--block", " ", "A.cif"},                  // no block
      {"--data", data(), "--database", "--block", "1"},             // entries have no blocks
  };
  useSampleDatabase();
  for (const auto& args : cases) {
    EXPECT_EQ(batch(args), 2) << args.back();
    EXPECT_NE(err_.str().find("(see --help)"), std::string::npos);
  }
}


// Without --data the files are paths: each report beside its file, or every
// report in --out; a path that names no file is a row not read.
TEST_F(CheckerBatchTest, FilesAnywhereAreCheckedWhereTheyAre) {
  extractEntries();
  ASSERT_EQ(batch({"--data", data(), "CR903235.cif"}), 0) << err_.str();
  // The report's heading names the files; the rest is the same wherever the file is.
  static const std::regex named("( Date: [^\r]*| Input File = [^\r]*| Output File = [^\r]*)");
  auto body = [](const fs::path& p) { return std::regex_replace(slurpFile(p), named, ""); };
  const std::string reference = body(working() / "CR903235.tlr");
  fs::create_directories(dir_ / "elsewhere" / "sub");
  fs::copy_file(working() / "CR903235.cif", dir_ / "elsewhere" / "sub" / "CR903235.cif");

  const std::string absolute = (dir_ / "elsewhere" / "sub" / "CR903235.cif").string();
  EXPECT_EQ(batch({absolute}), 0) << err_.str();
  EXPECT_NE(out_.str().find("== " + absolute + "\n"), std::string::npos) << out_.str();
  EXPECT_TRUE(reference == body(dir_ / "elsewhere" / "sub" / "CR903235.tlr"));
  fs::remove(dir_ / "elsewhere" / "sub" / "CR903235.tlr");

  EXPECT_EQ(batch({"elsewhere/sub/CR903235.cif"}), 0) << err_.str();  // relative to the current folder
  EXPECT_TRUE(reference == body(dir_ / "elsewhere" / "sub" / "CR903235.tlr"));
  fs::remove(dir_ / "elsewhere" / "sub" / "CR903235.tlr");

  EXPECT_EQ(batch({"--out", (dir_ / "reports").string(), "elsewhere/sub/CR903235.cif"}), 0) << err_.str();
  EXPECT_TRUE(reference == body(dir_ / "reports" / "CR903235.tlr"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "sub" / "CR903235.tlr"));

  // --out with --data: the working folder's files, the reports elsewhere.
  EXPECT_EQ(batch({"--data", data(), "--out", (dir_ / "reports2").string(), "CR903235.cif"}), 0);
  EXPECT_TRUE(reference == body(dir_ / "reports2" / "CR903235.tlr"));

  EXPECT_EQ(batch({"elsewhere/sub/CR903235.cif", "elsewhere/none.cif"}), 1);
  EXPECT_NE(out_.str().find("No file elsewhere/none.cif"), std::string::npos) << out_.str();
  EXPECT_TRUE(std::regex_search(out_.str(), std::regex("elsewhere/none.cif +not read"))) << out_.str();
  EXPECT_NE(out_.str().find("elsewhere/sub/CR903235.cif "), std::string::npos);
}

// Without element data no atom can be checked: the batch checks nothing,
// writes no report and says so with status 1.
TEST_F(CheckerBatchTest, NoElementDataStopsBeforeAnyFile) {
  extractEntries();
  fs::rename(dir_ / "ATMDAT2.txt", dir_ / "ATMDAT2.away");
  ::unsetenv("LYRD_TABLES");
  EXPECT_EQ(batch({"--data", data(), "CR903235.cif"}), 1);
  EXPECT_NE(err_.str().find("no element data (ATMDAT2.txt); no file was checked"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(working() / "CR903235.tlr"));
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(batch({"--data", data(), "--database", "CR903235"}), 1);
  EXPECT_NE(err_.str().find("no element data (ATMDAT2.txt); no entry was checked"), std::string::npos);
  fs::rename(dir_ / "ATMDAT2.away", dir_ / "ATMDAT2.txt");
}

// The reference tables are read once for a whole batch, however many files
// it checks and however many jobs check them; SPGR.txt is indexed only when
// a file needs a space group's positions from it, and then once.
TEST_F(CheckerBatchTest, TablesAreReadOnceForAWholeBatch) {
  extractEntries();
  const std::string cif = slurpFile(sampleCifFolder() / "10010.cif");
  std::vector<std::string> cifs, records;
  for (int k = 1; k <= 6; ++k) {
    cifs.push_back("q" + std::to_string(k) + ".cif");
    put(cifs.back(), cif);
    records.push_back("r" + std::to_string(k) + ".jst");
    fs::copy_file(working() / "CR903235.jst", working() / records.back());
  }
  std::vector<std::string> mixed = cifs;
  mixed.insert(mixed.end(), records.begin(), records.end());
  struct Case {
    const char* what;
    const std::vector<std::string>& files;
    const char* jobs;
    std::size_t indexes;  // SPGR.txt indexes built by the batch
  };
  const Case cases[] = {
      {"CIFs listing their positions, one job", cifs, "1", 0},
      {"CIFs listing their positions, four jobs", cifs, "4", 0},
      {"record lines naming their space group, one job", records, "1", 1},
      {"both kinds, four jobs", mixed, "4", 1},
  };
  const fs::path spgr = dir_ / "SPGR.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A time of its own: no contents this process read before stand for it.
    fs::last_write_time(spgr, fs::last_write_time(spgr) + std::chrono::seconds(1));
    const EquivalentPositionWork before = equivalentPositionWork();
    std::vector<std::string> args = {"--data", data(), "--jobs", c.jobs};
    args.insert(args.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(batch(args), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    const EquivalentPositionWork after = equivalentPositionWork();
    EXPECT_EQ(after.filesRead - before.filesRead, 1u);
    EXPECT_EQ(after.indexesBuilt - before.indexesBuilt, c.indexes);
    for (const std::string& f : c.files) EXPECT_NE(out_.str().find("== " + f + "\n"), std::string::npos) << f;
  }
}

// A missing or damaged SPGR.txt is said as it always was: once among the
// messages of the start, again in the list of every file, whatever the jobs.
TEST_F(CheckerBatchTest, AMissingPositionTableIsSaidAtTheStartAndForEveryFile) {
  extractEntries();
  fs::copy_file(working() / "CR903235.jst", working() / "R2.jst");
  ::unsetenv("LYRD_TABLES");
  const std::string missing =
      "Cannot open SPGR.txt (SPGR.txt): No such file or directory; space groups without positions in the file "
      "are expanded by their centring only";
  fs::rename(dir_ / "SPGR.txt", dir_ / "SPGR.away");
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    EXPECT_EQ(batch({"--data", data(), "--jobs", jobs, "CR903235.jst", "R2.jst"}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "lumet9: " + missing + "\n");
    for (const char* f : {"CR903235.jst", "R2.jst"})
      EXPECT_NE(out_.str().find(std::string("== ") + f + "\n   " + missing + "\n"), std::string::npos) << out_.str();
  }
  // A block cut short: the file's run says how many of its positions were there.
  fs::rename(dir_ / "SPGR.away", dir_ / "SPGR.txt");
  std::vector<std::string> lines = fileLines(dir_ / "SPGR.txt");
  std::string cut;
  for (const std::string& l : lines) cut += l + "\r\n";
  const std::size_t key = cut.find("\r\nCcca C 68\r\n");  // the space group of CR903235
  ASSERT_NE(key, std::string::npos);
  {
    std::ofstream out(dir_ / "SPGR.txt", std::ios::binary | std::ios::trunc);
    out << cut.substr(0, key) << "\r\nCcca C 68\r\n8\r\nx,y,z\r\n";
  }
  EXPECT_EQ(batch({"--data", data(), "--jobs", "2", "CR903235.jst", "R2.jst"}), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  for (const std::string& r : {std::string("CR903235.tlr"), std::string("R2.tlr")})
    EXPECT_NE(slurpFile(working() / r).find("SPGR.txt: the block of Ccca C ends after 1 of 8 positions"),
              std::string::npos)
        << r;
}

}  // namespace
}  // namespace lyrd::checkertest
