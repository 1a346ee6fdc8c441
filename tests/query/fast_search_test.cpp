// The fast database scan against the plain one-thread search: for every kind
// of question, on the crafted database pair (with the awkward lines a real
// file may hold added) and on the sample database, GO must give the same
// transcript and the same files byte for byte, whatever the number of
// threads and the size of the blocks read.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "query/search/database_scan.h"
#include "search_fixture.h"

namespace lyrd::kavrotest {
namespace {

struct Question {
  const char* name;
  const char* formula;
  const char* spaceGroups;
  const char* format = "1";  // 1 STD, 2 CIF
  const char* cell = "";     // a cell question, with the default tolerance
};

struct Outcome {
  std::string transcript;
  std::map<std::string, std::string> files;  // name in Working -> bytes
};

// Where two texts part: the line of each at the first difference.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::size_t start = a.rfind('\n', at == 0 ? 0 : at - 1);
  start = start == std::string::npos ? 0 : start + 1;
  auto lineOf = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
  return "fast: " + lineOf(a) + "\nplain: " + lineOf(b);
}

class FastSearchTest : public SearchTest {
 protected:
  Outcome go(const Question& q) {
    fs::remove_all(dir_ / "LYRD" / "Working");
    fs::create_directories(dir_ / "LYRD" / "Working");
    // Fixed date and time: the STD heading carries them.
    std::string s = std::string("date 2001/02/03\ntime 04:05:06\nanswer D:\\LYRD\nanswer ") + q.format +
                    "\nclipboard\nclick Command1\n";
    if (*q.name) s += std::string("answer ") + q.name + "\nclick Command5\n";
    if (*q.formula) s += std::string("answer ") + q.formula + "\nclick Command6\n";
    if (*q.spaceGroups) s += std::string("answer ") + q.spaceGroups + "\nclick Command7\n";
    if (*q.cell) s += std::string("answer ") + q.cell + "\nanswer\nclick Command8\n";
    s += "click Command2\ndump Text2\ndump Text3\n";
    ScriptResult r = run(s);
    EXPECT_EQ(r.exitStatus, 0) << r.error;
    Outcome o{transcript_, {}};
    for (const auto& e : fs::directory_iterator(dir_ / "LYRD" / "Working")) {
      std::string name = e.path().filename().string();
      o.files[name] = slurp(fs::path("LYRD") / "Working" / name);
    }
    return o;
  }

  // Blocks of 1 and 64 bytes make every entry span blocks; 1000 bytes
  // holds a few entries, so the ranges of threads and the carry-over between
  // blocks meet; 4 MB holds each file whole.
  static std::vector<SearchSettings> usualSetUps() {
    return {{1, 1},    {1, 64},   {1, 1000}, {1, std::size_t{4} << 20},
            {3, 1000}, {3, 4096}, {8, 1000}, {8, std::size_t{4} << 20}};
  }

  // Every question, plain and then fast in several set-ups, must agree.
  void compareAll(const std::vector<Question>& questions, const std::vector<SearchSettings>& setUps = usualSetUps()) {
    for (const Question& q : questions) {
      search_ = SearchSettings{0, kDefaultSearchBlockBytes};
      const Outcome plain = go(q);
      for (const SearchSettings& u : setUps) {
        search_ = u;
        const Outcome fast = go(q);
        const std::string what = std::string("name '") + q.name + "' formula '" + q.formula + "' space groups '" +
                                 q.spaceGroups + "' cell '" + q.cell + "' format " + q.format + ", " + std::to_string(u.threads) +
                                 " threads, blocks of " + std::to_string(u.blockBytes);
        EXPECT_TRUE(fast.transcript == plain.transcript)
            << what << "\n" << firstDifference(fast.transcript, plain.transcript);
        EXPECT_EQ(fast.files.size(), plain.files.size()) << what;
        for (const auto& [name, bytes] : plain.files) {
          auto it = fast.files.find(name);
          ASSERT_NE(it, fast.files.end()) << what << ": " << name;
          EXPECT_TRUE(it->second == bytes) << what << ": " << name << "\n" << firstDifference(it->second, bytes);
        }
      }
    }
  }

  // Lines the plain search treats in its own way, added to the crafted pair:
  // comment lines between and inside entries, LF line ends, lines shorter than
  // an accession number and blank lines, between and inside entries, the "no entry yet" number CR999999 at the start (it
  // joins the next entry) and at the end without a final line break (decoded,
  // never tested), and entries whose decoding or test reports something: a
  // space-group number out of range, formulas the parser complains about, more
  // atoms and anisotropic atoms than the lists hold, a symbol whose positions
  // block is cut short; a hit holding a NUL byte, and a number that comes
  // back after other entries (its file is written twice).
  void addAwkwardLines() {
    std::string atoms, aniso;
    for (int i = 0; i < 601; ++i) atoms += rec("CR000012", "G0101", "Si" + std::to_string(i % 100));
    for (int i = 0; i < 301; ++i) aniso += rec("CR000013", "G0103", "  1      0.01");
    std::string orsb = "CR999999B0211 NUMBERLESS QUARTZ\r\nCR999999C0111  Si-O2\r\n";
    orsb += "* the other database file\r\n" + entry("AB000001", "QUARTZ", "Si-O2", 152, "P 31 2 1") +
            "* a comment inside the next entry\r\n" + entry("AB000002", "(HIGH) QUARTZ", "Si-O2") +
            "AB000003B0211 QUARTZITE-S\nAB000003C0111  Si-O2-H0.01\n" +
            entry("AB000004", "ROOM TEMPERATURE PHASE", "Ca-C-O3", 148, "R -3", 'H') + "\r\nAB\r\n" +
            entry("AB000005", "QUARTZ", "Si-(O2", 14, "P21/c") + entry("AB000006", "ODD QUARTZ", "Si-O2-Qq") +
            // A blank line and a short one inside an entry: skipped, named, no cut.
            rec("AB000007", "B0211", "SPLIT QUARTZ") + "\r\n" + rec("AB000007", "C0111", " Si-O2") + "AB00\n" +
            rec("AB000007", "E0110", "        14P21/c");
    put("LYRD/ORSB.txt", orsb);
    std::string orsa = entry("CR000001", "ROCK SALT", "Na-Cl", 225, "F m 3 m") +
                       entry("CR000002", "SILVER CHLORATE", "Ag-Cl-O3", 14, "P 1 21/c 1") +
                       entry("CR000003", "HEMATITE", "Fe1.8-O3", 14, "P 21/c") +
                       entry("CR000004", "SPINEL", "Al2-Mg-O4", 227, "Fd-3m", 'C') +
                       entry("CR000005", "SPINEL", "Al2-Mg-O4", 227, "Fd-3m", 'N') +
                       entry("CR000006", "CHLORATE", "K-Cl-O3", 14, "P21/c") +
                       entry("CR000007", "CALCIUM HYDROXYCHLORIDE", "Ca-(O-Cl)") +
                       rec("CR000010", "B0211", "BIG NUMBER QUARTZ") + rec("CR000010", "C0111", " Si-O2") +
                       rec("CR000010", "E0110", "  99999999P21/c") + entry("CR000011", "SHORT BLOCK", "Na-Cl", 2, "P-1") +
                       entry("CR000012", "MANY ATOMS", "Si-O2") + atoms +
                       entry("CR000013", "MANY ANISO", "Si-O2") + rec("CR000013", "G0101", "Si1") + aniso +
                       entry("CR000014", "QUARTZ", "Si-O2", 14, "P21/c") +
                       entry("CR000015", "NUL QUARTZ", std::string("Si-O2 \0D0\0", 10), 14, "P21/c") +
                       entry("CR000016", "CHLORATE", "Na-Cl-O3", 14, "P21/c") +
                       entry("CR000014", "QUARTZ AGAIN", "Si-O2", 2, "P-1") + "CR999999B0211 LAST QUARTZ";
    put("LYRD/ORSA.txt", orsa);
    // P-1 announces two positions and has one.
    put("SPGR.txt", "P21/c 14\r\n4\r\nx,y,z\r\n-x,y+1/2,-z+1/2\r\n-x,-y,-z\r\nx,-y+1/2,z+1/2\r\nP-1 2\r\n2\r\nx,y,z\r\n");
  }
};

TEST_F(FastSearchTest, AgreesWithThePlainSearchOnTheCraftedPair) {
  addAwkwardLines();
  compareAll({
      {"quartz", "", ""},
      {"nosuchname", "", ""},
      {"chlorate", "", ""},
      {"", "Si-O2", ""},
      {"", "Si-O2", "", "2"},
      {"", "Xe-F6", ""},
      {"", "Cl-X-E3", ""},
      {"", "", "P21/c"},
      {"", "", "P21/c, Fd3m, R-3 H", "2"},
      {"", "", "P6/mmm"},
      {"", "", "P-1"},
      {"spinel", "Al2-Mg-O4", "Fd-3m N"},
      {"quartz", "Si-O2", "P21/c", "2"},
      {"", "", ""},
      {"", "", "14"},
      {"quartz", "", "", "1", "4.9 4.9 5.4 90 90 120"},
  });
}

TEST_F(FastSearchTest, AgreesOnAWordOfTheFourthCommonNameLineOnly) {
  // The common name runs over B0211 to B0214; the word asked for stands in
  // the last of them only.
  addAwkwardLines();
  std::string orsa = slurp(fs::path("LYRD") / "ORSA.txt");
  orsa = rec("CR000020", "B0211", "LOW") + rec("CR000020", "B0212", " TEMPERATURE") +
         rec("CR000020", "B0213", " FORM OF") + rec("CR000020", "B0214", " TRIDYMITE") +
         rec("CR000020", "C0111", " Si-O2") + orsa;
  put("LYRD/ORSA.txt", orsa);
  search_ = SearchSettings{0, kDefaultSearchBlockBytes};
  const Outcome plain = go({"tridymite", "", ""});
  EXPECT_EQ(plain.files.count("CR000020.out"), 1u) << "the plain search finds the entry";
  compareAll({
      {"tridymite", "", ""},
      {"tridymite", "Si-O2", "", "2"},
      {"form", "", ""},
  });
}

TEST_F(FastSearchTest, AgreesWhereNumberlessLinesStandBetweenEntries) {
  // Lines of the "no entry yet" number CR999999 between the entries: the
  // plain search lets them join the entry after them, so no thread's range
  // may start between them and that entry. They make up most of the file,
  // so the even cuts of 2 to 8 threads over blocks of many sizes fall inside
  // them again and again.
  std::string orsa;
  for (int i = 1; i <= 40; ++i) {
    char acc[16];
    std::snprintf(acc, sizeof acc, "CR%06d", 100 + i);
    orsa += rec("CR999999", "B0211", "NUMBERLESS QUARTZ " + std::to_string(i)) +
            rec("CR999999", "B0212", " OF THE LINES BEFORE") + rec("CR999999", "C0111", " Si-O2") +
            rec("CR999999", "E0110", "        14P21/c");
    orsa += entry(acc, i % 3 == 0 ? "QUARTZ" : "FELDSPAR", i % 2 == 0 ? "K-Al-Si3-O8" : "Si-O2",
                  i % 4 == 0 ? 14 : 0, i % 4 == 0 ? "P21/c" : "");
  }
  put("LYRD/ORSA.txt", orsa);
  std::vector<SearchSettings> setUps;
  for (int threads = 2; threads <= 8; ++threads)
    for (std::size_t bytes : {std::size_t{300}, std::size_t{512}, std::size_t{777}, std::size_t{1000},
                              std::size_t{1500}, std::size_t{2048}, std::size_t{4} << 20})
      setUps.push_back({threads, bytes});
  compareAll(
      {
          {"numberless", "", ""},
          {"quartz", "", ""},
          {"feldspar", "", ""},
          {"", "Si-O2", ""},
          {"", "", "P21/c"},
      },
      setUps);
}

TEST_F(FastSearchTest, AgreesOnADatabaseWithCrOnlyLineEnds) {
  // Every line break a lone CR: the blocks are cut at line ends all the same,
  // never between the CR and the LF of a CR LF.
  addAwkwardLines();
  for (const char* db : {"LYRD/ORSA.txt", "LYRD/ORSB.txt"}) {
    std::string text = slurp(db), cr;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n') {
        if (i == 0 || text[i - 1] != '\r') cr += '\r';
      } else {
        cr += text[i];
      }
    put(db, cr);
  }
  search_ = SearchSettings{0, kDefaultSearchBlockBytes};
  const Outcome plain = go({"quartz", "", ""});
  EXPECT_EQ(plain.files.count("AB000007.out"), 1u) << "the plain search reads the CR-only lines";
  EXPECT_NE(plain.transcript.find("List3| Entry AB000007: its line 2 is blank and is skipped\n"), std::string::npos);
  compareAll({{"quartz", "", ""}, {"", "Si-O2", "", "2"}, {"", "", "P21/c"}});
}

class FastSampleSearchTest : public FastSearchTest {
 protected:
  void SetUp() override {
    FastSearchTest::SetUp();
    useSampleData();
  }
};

TEST_F(FastSampleSearchTest, AgreesWithThePlainSearchOnTheSampleDatabase) {
  compareAll({
      {"quartz", "", ""},
      {"spinel", "", "", "2"},
      {"nosuchname", "", ""},
      {"", "Si-O2", ""},
      {"", "O-X", "", "2"},
      {"", "Xe-F6", ""},
      {"", "", "P21/c, Fd3m, R3 H"},
      {"", "", "P21/c, Fd3m, R3 H, P-1, C2/c, Pnma"},
      {"", "", "P21/c, Fd3m, R3 H, P-1, C2/c, Pnma", "2"},
      {"", "", "C2/c, P-1", "2"},
      {"", "", "P6/mcc"},
      {"spinel", "Al2-Mg-O4", "Fd-3m C"},
      {"oxalate", "", "P-1", "2"},
      {"salt", "", ""},  // AM000011 holds it in B0214 only
      {"", "", "", "1", "5.7798 6.341 16.88 90 90 82.4"},
      {"", "", "", "2", "5.6933 5.6933 5.6933 60 60 60"},
      {"", "", "", "1", "8.05154 8.05154 8.05154 90 90 90 F"},
      {"", "", "14", "1", "5.79 6.33 16.9 90.1 89.9 97.3"},
      {"", "", "No. 227, 14", "2"},
      {"spinel", "", "", "1", "5.6933 5.6933 5.6933 60 60 60"},
      {"", "", "", "1", "5 5 5 60 60 150"},
  });
}

}  // namespace
}  // namespace lyrd::kavrotest
