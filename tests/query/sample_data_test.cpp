// Every entry of the bundled sample database, extracted through START in the
// three output formats.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "kavro_fixture.h"

namespace lyrd::kavrotest {
namespace {

// Builds the expected text of every entry by reading both database files directly, then has the
// program extract the same numbers and checks the files it leaves in Working. One script per
// format runs the whole list, so a single session must survive many STARTs in a row.
class SampleDataTest : public KavroSessionTest {
 protected:
  void SetUp() override {
    KavroSessionTest::SetUp();
    useSampleData();
    for (const char* db : {"ORSA.txt", "ORSB.txt"}) {
      std::istringstream in(slurp(fs::path("LYRD") / db));
      std::string line;
      while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines starting with '*' are comments, and a line under 8 characters cannot hold a full
        // accession number.
        if (line.size() < 8 || line[0] == '*') continue;
        std::string acc = line.substr(0, 8);
        // This lookup must come before lines_[acc] below, which creates the key; after it, order_
        // would stay empty.
        if (lines_.find(acc) == lines_.end()) order_.push_back(acc);
        // The CR stripped above is put back with the LF, so a last line without a line break also
        // compares as CR LF.
        lines_[acc] += line + "\r\n";
      }
    }
  }
  std::vector<std::string> order_;
  std::map<std::string, std::string> lines_;
};

TEST_F(SampleDataTest, EveryEntryExtractsInEachFormat) {
  ASSERT_FALSE(order_.empty());
  ASSERT_NE(lines_.find("CR903235"), lines_.end()) << "the default number must be in the sample database";
  struct Format {
    const char* answer;
    const char* extension;
  };
  for (const Format& fmt : {Format{"3", ".jst"}, Format{"1", ".out"}, Format{"2", ".cif"}}) {
    std::string script = std::string("answer D:\\LYRD\nanswer ") + fmt.answer + "\n";
    // The clipboard is filled before each click because START clears it after use.
    for (const std::string& acc : order_) script += "clipboard " + acc + "\nclick Command1\n";
    ScriptResult r = run(script);
    ASSERT_EQ(r.exitStatus, 0) << r.error;
    for (const std::string& acc : order_) {
      fs::path out = fs::path("LYRD") / "Working" / (acc + fmt.extension);
      ASSERT_TRUE(exists(out)) << out;
      std::string text = slurp(out);
      // Only this format copies entry lines unchanged, so it can be compared whole; the other two
      // are checked by their opening text and a few landmarks.
      if (std::string(fmt.extension) == ".jst") {
        EXPECT_EQ(text, lines_[acc]) << acc;
      } else if (std::string(fmt.extension) == ".out") {
        // With a start position of 0, rfind can match only at the beginning of the text, making
        // this a prefix test.
        EXPECT_EQ(text.rfind("Output from KAVRO4 (Ver 4.1)   ", 0), 0u) << acc;
        EXPECT_NE(text.find("\r\nAccession Number = " + acc + "\r\n"), std::string::npos) << acc;
        EXPECT_NE(text.find("\r\nCell Constants =  "), std::string::npos) << acc;
      } else {
        EXPECT_EQ(text.rfind("data_" + acc + ".cif\r\n", 0), 0u) << acc;
        EXPECT_NE(text.find("_atom_site_label"), std::string::npos) << acc;
      }
      // Every line of every output ends with CR LF.
      for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << acc << fmt.extension;
    }
    EXPECT_TRUE(has("Text2= 検索は終りました。　出力件数: NFout = 1"));
  }
}

}  // namespace
}  // namespace lyrd::kavrotest
