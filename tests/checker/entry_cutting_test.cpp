// A blank line and a line too short for an accession number inside an entry
// of the database: every reader of the database files cuts it by the one
// rule, so extraction by number, GO, kavro4 --batch questions and lumet9
// --batch --database all take the same lines (the entry's own, the two
// skipped) and each names the skipped lines once.
#include <gtest/gtest.h>

#include <regex>

#include "frontends/batch/checker_batch.h"
#include "frontends/batch/query_batch.h"

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

using query::runQueryBatch;
using query::SearchSettings;
using query::kDefaultSearchBlockBytes;

constexpr const char* kEntry = "CR903235";
const char* const kNotes[] = {"Entry CR903235: its line 3 is blank and is skipped",
                              "Entry CR903235: its line 10 ('CR90') holds no accession number and is skipped"};

class EntryCuttingTest : public CheckerSessionTest {
 protected:
  void SetUp() override {
    CheckerSessionTest::SetUp();
    useSampleDatabase();
    orsa_ = dir_ / "LYRD" / "ORSA.txt";
    clean_ = slurpFile(orsa_);
  }

  // The entry's lines in the clean database, each with its CR LF.
  std::string entryLines() const {
    std::string lines;
    std::istringstream in(clean_);
    for (std::string l; std::getline(in, l);)
      if (l.rfind(kEntry, 0) == 0) lines += l + "\n";
    return lines;
  }

  // The database with a blank line after the entry's second line and a
  // short one after its eighth.
  void damage() {
    std::string text = clean_;
    std::size_t at = text.find(std::string("\n") + kEntry) + 1;
    for (int i = 0; i < 2; ++i) at = text.find('\n', at) + 1;
    text.insert(at, "\r\n");
    for (int i = 0; i < 7; ++i) at = text.find('\n', at) + 1;
    text.insert(at, "CR90\r\n");
    std::ofstream(orsa_, std::ios::binary) << text;
  }

  std::string working(const char* name) const { return slurpFile(CheckerSessionTest::working() / name); }
  void clearWorking() const {
    for (const auto& e : fs::directory_iterator(CheckerSessionTest::working())) fs::remove(e.path());
  }

  // A session of the query program: its transcript.
  std::string session(const std::string& script, int threads) {
    std::ostringstream out;
    const SearchSettings settings{threads, kDefaultSearchBlockBytes};
    ScriptResult r = runSessionScript(
        script, [&](Platform& p) { return std::make_unique<KavroProgram>(p, settings); }, out);
    EXPECT_EQ(r.exitStatus, 0) << r.error;
    return out.str();
  }
  std::string extraction(const char* format) {
    return session(std::string("answer D:\\LYRD\nanswer ") + format + "\nclipboard " + kEntry + "\nclick Command1\n",
                   0);
  }
  std::string go(int threads) {
    return session("answer D:\\LYRD\nanswer 2\nclipboard\nclick Command1\nanswer BIS\nclick Command5\nclick Command2\n",
                   threads);
  }

  // The report of a lumet9 batch run, its time of day masked.
  std::string report(const std::vector<std::string>& args, std::string* err = nullptr) {
    std::ostringstream out, errors;
    std::vector<std::string> all = {"--data", (dir_ / "LYRD").string()};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_EQ(runCheckerBatch(all, out, errors), 0) << errors.str();
    if (err) *err = errors.str();
    static const std::regex time("Time: [0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    return std::regex_replace(working("CR903235.tlr"), time, "Time: -");
  }

  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  fs::path orsa_;
  std::string clean_;
};

TEST_F(EntryCuttingTest, EveryReaderTakesTheEntryWholeAndNamesTheSkippedLinesOnce) {
  // What the clean database gives.
  extraction("3");
  const std::string jst = working("CR903235.jst");
  std::string expectedJst = entryLines();
  expectedJst = std::regex_replace(expectedJst, std::regex("\r?\n"), "\r\n");
  ASSERT_EQ(jst, expectedJst);
  extraction("2");
  const std::string cif = working("CR903235.cif");
  const std::string checked = report({"CR903235.jst"});
  clearWorking();

  damage();
  // Extraction by number: the record lines and the CIF as before.
  std::string t = extraction("3");
  EXPECT_EQ(working("CR903235.jst"), jst);
  for (const char* note : kNotes) EXPECT_EQ(count(t, note), 1) << note << "\n" << t;
  t = extraction("2");
  EXPECT_EQ(working("CR903235.cif"), cif);
  for (const char* note : kNotes) EXPECT_EQ(count(t, note), 1) << note;
  clearWorking();

  // GO, entry by entry and on threads: the whole entry is written, not its tail.
  for (int threads : {0, 3}) {
    t = go(threads);
    EXPECT_EQ(working("CR903235.cif"), cif) << threads << " threads";
    for (const char* note : kNotes) EXPECT_EQ(count(t, note), 1) << note << ", " << threads << " threads";
    clearWorking();
  }

  // kavro4 --batch with a question.
  std::ostringstream qout, qerr;
  EXPECT_EQ(runQueryBatch({"--data", "D:\\LYRD", "--format", "cif", "--name", "BIS"}, qout, qerr), 0) << qerr.str();
  EXPECT_EQ(working("CR903235.cif"), cif);
  for (const char* note : kNotes) EXPECT_EQ(count(qout.str(), note), 1) << note;
  clearWorking();

  // lumet9 --batch --database: by number, every entry, and by question, the
  // entry checked is the one the clean database gives.
  const std::vector<std::vector<std::string>> runs = {
      {"--database", "--reports", kEntry}, {"--database", "--reports"}, {"--database", "--reports", "--name", "BIS"}};
  for (const auto& args : runs) {
    std::string err;
    EXPECT_EQ(report(args, &err), checked) << args.size();
    for (const char* note : kNotes) EXPECT_EQ(count(err, note), 1) << note << "\n" << err;
    clearWorking();
  }
}

}  // namespace
}  // namespace lyrd::checkertest
