// lumet9 --batch --html: the page of a file batch and of a database check,
// its numbers against the batch's own JSON of the same run, opened in
// Debian's headless chromium where it is installed (every plot drew its
// marks, the table sorts and filters, no script error), and what the page
// says when nothing is wrong or nothing could be read.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "frontends/batch/checker_batch.h"
#include "frontends/batch/health_page.h"

#include "../frontends/batch/health_page_browser.h"
#include "batch_run.h"
#include "sample_database.h"

namespace lyrd::checkertest {
namespace {

class HealthPageRunTest : public BatchRunTest {
 protected:  // The data the page holds (its JSON, as the program wrote it).
  std::string pageData(const fs::path& page) const {
    const std::string html = slurpFile(page);
    const std::string open = "<script type=\"application/json\" id=\"lyrd-data\">";
    const std::size_t a = html.find(open);
    if (a == std::string::npos) return {};
    return html.substr(a + open.size(), html.find("</script>", a) - a - open.size());
  }
  static long number(const std::string& json, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\": (-?[0-9]+)"))) return -1;
    return std::stol(m[1]);
  }
  bool haveBrowser() const { return !browserPath().empty() && fs::exists(checker::chartScriptPath()); }
  fs::path artefact(const std::string& name) const { return fs::path(LYRD_BINARY_DIR) / "test-artefacts" / name; }
};

// The entries of a --json database run that have a finding as the page
// counts them, by name, and the totals the histograms and the matrix draw.
struct JsonRows {
  std::set<std::string> withFindings;
  long volumeChecked = 0, densityChecked = 0, shortBonds = 0, entries = 0;
};

JsonRows readRows(const std::string& out) {
  JsonRows r;
  std::istringstream in(out);
  auto has = [](const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"entry\": \"", 0) != 0) continue;
    ++r.entries;
    const std::string name = line.substr(11, line.find('"', 11) - 11);
    std::smatch m;
    long shortBonds = 0, warnings = 0, errors = 0;
    if (std::regex_search(line, m, std::regex("\"shortBonds\": ([0-9]+)"))) shortBonds = std::stol(m[1]);
    if (std::regex_search(line, m, std::regex("\"unexplainedWarnings\": ([0-9]+)"))) warnings = std::stol(m[1]);
    if (std::regex_search(line, m, std::regex("\"errors\": ([0-9]+)"))) errors = std::stol(m[1]);
    r.shortBonds += shortBonds;
    if (!has(line, "\"volume\": \"-\"")) ++r.volumeChecked;
    if (!has(line, "\"density\": \"-\"")) ++r.densityChecked;
    if (has(line, "\"read\": false") || has(line, "\"volume\": \"mismatch\"") || has(line, "\"density\": \"mismatch\"") ||
        has(line, "\"zFrom\": \"replaced\"") || shortBonds > 0 || warnings > 0 || errors > 0 ||
        has(line, "\"findings\": [{\"kind\"") ||  // a finding of the symmetry check
        has(line, "\"findings\": [\"") ||         // a finding of an atom's displacement parameters
        has(line, "\"flagged\": true"))            // a rigid-bond alert
      r.withFindings.insert(name);
  }
  return r;
}

TEST_F(HealthPageRunTest, TheSampleDatabasesPageHoldsTheBatchsNumbersAndDrawsThem) {
  useSampleDatabase();
  const fs::path page = dir_ / "health.html";
  ASSERT_EQ(batch({"--data", data(), "--database", "--reports", "--json", "--html", page.string()}), 0) << err_.str();
  const std::string json = pageData(page);
  ASSERT_FALSE(json.empty());
  const JsonRows rows = readRows(out_.str());
  const std::string summary = out_.str().substr(out_.str().find("{\"summary\""));
  EXPECT_EQ(number(json, "entries"), number(summary, "checked") + number(summary, "notRead"));
  EXPECT_EQ(number(json, "entries"), rows.entries);
  EXPECT_EQ(number(json, "clean"), rows.entries - static_cast<long>(rows.withFindings.size()));
  EXPECT_EQ(number(json, "short bonds"), number(summary, "withShortBonds"));
  EXPECT_EQ(number(json, "density mismatch"), number(summary, "densityMismatches"));
  EXPECT_EQ(number(json, "Z replaced"), number(summary, "zReplaced"));
  EXPECT_EQ(number(json, "known"), rows.volumeChecked);  // the first "known" is the volume's
  // Each row of the table links to the report the run wrote beside the page.
  EXPECT_NE(json.find("\"LYRD/Working/CR903232.tlr\""), std::string::npos);
  EXPECT_TRUE(fs::exists(working() / "CR903232.tlr"));

  if (!haveBrowser()) GTEST_SKIP() << "chromium or Chart.js not installed: the page was not opened";
  BrowserPage dom = openInBrowser(browserPath(), page, "sort=entry&dir=asc&filter=CR9032",
                                  artefact("sample_database_page.png"));
  ASSERT_TRUE(dom.ok) << dom.error;
  EXPECT_EQ(dom.errors, "");
  EXPECT_EQ(dom.ready, "yes");
  EXPECT_NE(dom.marks.find("\"total\":" + std::to_string(rows.volumeChecked) + "}"), std::string::npos) << dom.marks;
  EXPECT_TRUE(std::regex_search(dom.marks, std::regex("\"density\":\\{\"marks\":[0-9]+,\"total\":" +
                                                      std::to_string(rows.densityChecked) + "\\}")))
      << dom.marks;
  EXPECT_TRUE(std::regex_search(dom.marks, std::regex("\"short\":\\{\"marks\":[1-9][0-9]*,\"total\":" +
                                                      std::to_string(rows.shortBonds) + "\\}")))
      << dom.marks;
  EXPECT_TRUE(std::regex_search(dom.marks, std::regex("\"group\":\\{\"marks\":[1-9]")));
  EXPECT_TRUE(std::regex_search(dom.marks, std::regex("\"system\":\\{\"marks\":[1-9]")));
  EXPECT_TRUE(std::regex_search(dom.marks, std::regex("\"time\":\\{\"marks\":" + std::to_string(rows.entries))));
  // Filtered on CR9032 and sorted by entry: the first three such entries with findings.
  std::string first;
  int n = 0;
  for (const std::string& name : rows.withFindings)
    if (name.find("CR9032") != std::string::npos && n < 3) first += (n++ ? " " : "") + name;
  EXPECT_EQ(dom.firstCells, first);
}

TEST_F(HealthPageRunTest, AThousandEntryDatabaseOpensWithoutAScriptError) {
  if (!haveBrowser()) GTEST_SKIP() << "chromium or Chart.js not installed";
  fs::create_directories(dir_ / "BIG" / "Working");
  std::size_t sampleEntries = 0;
  bench::writeLargeDatabase(dir_ / "BIG", fs::path(LYRD_DATA_DIR) / "LYRD", 1000, sampleEntries);
  const fs::path page = dir_ / "big.html";
  ASSERT_EQ(batch({"--data", (dir_ / "BIG").string(), "--database", "--html", page.string()}), 0) << err_.str();
  BrowserPage dom = openInBrowser(browserPath(), page, "", artefact("thousand_entry_page.png"));
  ASSERT_TRUE(dom.ok) << dom.error;
  EXPECT_EQ(dom.errors, "");
  EXPECT_EQ(dom.ready, "yes");
  EXPECT_NE(dom.html.find("data-count=\"1000\""), std::string::npos);
  EXPECT_NE(dom.html.find("page 1 of "), std::string::npos);
}

TEST_F(HealthPageRunTest, NoFindingsAndNothingReadAreStillPagesThatSaySo) {
  useSampleDatabase();
  const fs::path clean = dir_ / "clean.html";
  ASSERT_EQ(batch({"--data", data(), "--database", "--json", "--html", clean.string(), "CR903259"}), 0) << err_.str();
  ASSERT_EQ(readRows(out_.str()).withFindings.size(), 0u) << out_.str();
  EXPECT_EQ(number(pageData(clean), "clean"), 1);

  // A database whose every entry is lines of nothing.
  fs::create_directories(dir_ / "JUNK" / "Working");
  std::ofstream(dir_ / "JUNK" / "ORSA.txt", std::ios::binary) << "CR999001XXXXXjunk\r\nCR999002YYYYYjunk\r\n";
  std::ofstream(dir_ / "JUNK" / "ORSB.txt", std::ios::binary) << "";
  const fs::path junk = dir_ / "junk.html";
  EXPECT_EQ(batch({"--data", (dir_ / "JUNK").string(), "--database", "--html", junk.string()}), 1);
  EXPECT_EQ(number(pageData(junk), "notRead"), 2);

  if (!haveBrowser()) GTEST_SKIP() << "chromium or Chart.js not installed";
  BrowserPage a = openInBrowser(browserPath(), clean, "");
  ASSERT_TRUE(a.ok) << a.error;
  EXPECT_EQ(a.errors, "");
  EXPECT_NE(a.html.find("No findings: every entry passed every check."), std::string::npos);
  EXPECT_NE(a.html.find("No entry has a finding."), std::string::npos);
  BrowserPage b = openInBrowser(browserPath(), junk, "");
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.errors, "");
  EXPECT_NE(b.html.find("No entry could be read: every entry is listed below."), std::string::npos);
  EXPECT_NE(b.html.find("CR999001"), std::string::npos);
}

// A formula of markup shows as text and runs nothing.
TEST_F(HealthPageRunTest, TextFromTheFilesRunsNothing) {
  put("evil.cif",
      "data_evil\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
      "_chemical_formula_sum '<img src=x onerror=\"document.title=1\"><script>document.title=2</script>'\n"
      "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
      "C1 0 0 0\nC2 0.1 0 0\n");
  const fs::path page = dir_ / "evil.html";
  batch({"--data", data(), "--html", page.string(), "evil.cif"});
  const std::string html = slurpFile(page);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<script>document"), std::string::npos);
  if (!haveBrowser()) GTEST_SKIP() << "chromium or Chart.js not installed";
  BrowserPage dom = openInBrowser(browserPath(), page, "");
  ASSERT_TRUE(dom.ok) << dom.error;
  EXPECT_EQ(dom.errors, "");
  EXPECT_NE(dom.html.find("<title>Check of files</title>"), std::string::npos);
  // The formula as the reader keeps it (blanks joined by "-"), shown as text.
  EXPECT_NE(dom.html.find("&lt;img-src=x-onerror="), std::string::npos);
  EXPECT_NE(dom.html.find("&lt;script&gt;document.title=2&lt;/script&gt;"), std::string::npos);
}

TEST_F(HealthPageRunTest, WithoutChartJsThePageIsRefusedBeforeAnyCheck) {
  ::setenv("LYRD_CHART_JS", (dir_ / "no-such-chart.js").c_str(), 1);
  EXPECT_EQ(batch({"--data", data(), "--database", "--html", "x.html"}), 2);
  ::unsetenv("LYRD_CHART_JS");
  EXPECT_NE(err_.str().find("--html needs Chart.js"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(dir_ / "x.html"));
}

}  // namespace
}  // namespace lyrd::checkertest
