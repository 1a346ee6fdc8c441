// The database health page: what it keeps of the entries, what its data say,
// that text from the files stays text, and (where Debian's chromium is
// installed) that a real browser draws every plot and sorts and filters the
// table.
#include "frontends/batch/health_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "health_page_browser.h"

namespace lyrd::checker {
namespace {

HealthEntry entry(const std::string& name, int group) {
  HealthEntry e;
  e.name = name;
  e.formula = "Si-O2";
  e.spaceGroup = "P3121";
  e.spaceGroupNumber = group;
  e.read = true;
  e.cellAtoms = 9;
  e.seconds = 0.002;
  return e;
}

TEST(HealthPage, BinsCountsAndWorstFirst) {
  HealthPage page;
  HealthEntry a = entry("A", 152);
  a.volumeDeviation = 0.1;   // bin of [0, 0.25)
  a.densityDeviation = -7;   // below the range
  a.z = {{3, 3}};
  page.add(a);
  HealthEntry b = entry("B", 14);
  b.volumeDeviation = 2.0;
  b.shortBondPairs = {"O-Si", "O-Si"};
  b.findings = {"short bonds", "volume mismatch"};
  b.errors = 1;
  b.z = {{0, 4}};
  page.add(b);
  HealthEntry c = entry("C", 14);
  c.unexplainedPairs = {"C-C"};
  c.findings = {"unexplained warnings"};
  page.add(c);
  HealthEntry d;
  d.name = "D";
  d.unreadReason = "no cell and no atoms";
  page.add(d);

  const std::string json = page.dataJson({});
  EXPECT_NE(json.find("\"summary\": {\"entries\": 4, \"notRead\": 1, \"clean\": 1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"short bonds\": 1"), std::string::npos);
  EXPECT_NE(json.find("\"not read\": 1"), std::string::npos);
  // 0.1 % falls in bin 1 + 20 (the first bin at or above 0); 2 % in bin 1 + 28.
  std::string vol = json.substr(json.find("\"volume\""));
  vol = vol.substr(0, vol.find('}'));
  std::string expected = "[";
  for (int i = 0; i < HealthPage::kBins + 2; ++i)
    expected += (i ? ", " : "") + std::string(i == 21 || i == 29 ? "1" : "0");
  EXPECT_NE(vol.find("\"known\": 2, \"bins\": " + expected + "]"), std::string::npos) << vol;
  EXPECT_NE(json.find("\"density\": {\"known\": 1, \"bins\": [1, "), std::string::npos);
  EXPECT_NE(json.find("\"z\": [[0, 4, 1], [3, 3, 1]]"), std::string::npos);
  EXPECT_NE(json.find("\"shortPairs\": {\"O-Si\": 2}"), std::string::npos);
  EXPECT_NE(json.find("\"byGroup\": {\"0\": 1, \"14\": 2}"), std::string::npos);
  // Worst first: the unread entry, then B (an error, two short bonds), then C.
  const std::size_t rows = json.find("\"rows\": [");
  ASSERT_NE(rows, std::string::npos);
  const std::size_t pd = json.find("[\"D\"", rows), pb = json.find("[\"B\"", rows), pc = json.find("[\"C\"", rows);
  EXPECT_LT(pd, pb);
  EXPECT_LT(pb, pc);
  EXPECT_EQ(json.find("[\"A\"", rows), std::string::npos);  // no finding, not in the table
  EXPECT_NE(json.find("not read: no cell and no atoms"), std::string::npos);
}

TEST(HealthPage, TableAndSampleStayBounded) {
  HealthPage page;
  const std::size_t n = HealthPage::kMaxTableRows + 500;
  for (std::size_t i = 0; i < n; ++i) {
    HealthEntry e = entry("E" + std::to_string(i), 2);
    e.findings = {"volume mismatch"};
    e.volumeDeviation = static_cast<double>(i % 1000) / 10;  // the worst have the largest deviation
    page.add(e);
  }
  const std::string json = page.dataJson({});
  EXPECT_NE(json.find("\"rowsDropped\": 500"), std::string::npos);
  EXPECT_NE(json.find("\"pointsSeen\": " + std::to_string(n)), std::string::npos);
  // The sample of the scatter holds at most its bound.
  const std::size_t points = json.find("\"points\": [");
  const std::size_t end = json.find("], \"pointsSeen\"");
  std::size_t count = 0;
  for (std::size_t at = points; (at = json.find("\"E", at + 1)) != std::string::npos && at < end;) ++count;
  EXPECT_LE(count, HealthPage::kMaxScatterPoints);
  EXPECT_GT(count, HealthPage::kMaxScatterPoints / 2);
}

TEST(HealthPage, TextFromTheFilesStaysText) {
  HealthPage page;
  HealthEntry e = entry("<script>alert(1)</script>", 1);
  e.formula = "</script><img src=x onerror=alert(2)>";
  e.findings = {"short bonds"};
  page.add(e);
  const std::string html = page.html({}, "/* chart */");
  EXPECT_EQ(html.find("<script>alert(1)"), std::string::npos);
  EXPECT_EQ(html.find("<img src=x"), std::string::npos);
  EXPECT_NE(html.find("\\u003cscript\\u003ealert(1)\\u003c/script\\u003e"), std::string::npos);
}

TEST(HealthPage, ChartScriptCannotEndItsElement) {
  HealthPage page;
  const std::string html = page.html({}, "var s = \"</script>\";");
  EXPECT_NE(html.find("var s = \"<\\/script>\";"), std::string::npos);
}

TEST(HealthPage, CrystalSystems) {
  const std::pair<int, const char*> cases[] = {{1, "triclinic"}, {2, "triclinic"}, {3, "monoclinic"},
    {15, "monoclinic"}, {16, "orthorhombic"}, {74, "orthorhombic"}, {75, "tetragonal"}, {142, "tetragonal"},
    {143, "trigonal"}, {167, "trigonal"}, {168, "hexagonal"}, {194, "hexagonal"}, {195, "cubic"},
    {230, "cubic"}, {0, "unknown"}, {231, "unknown"}};
  for (const auto& [n, system] : cases) EXPECT_STREQ(crystalSystemOf(n), system) << n;
}

// A page written here, opened by chromium: every plot drew its marks, the
// table sorts and filters by the address's fragment, no script error.
TEST(HealthPageInBrowser, DrawsSortsAndFilters) {
  const std::string chromium = browserPath();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed";
  std::ifstream js(chartScriptPath(), std::ios::binary);
  if (!js) GTEST_SKIP() << "Chart.js is not installed at " << chartScriptPath();
  std::stringstream script;
  script << js.rdbuf();

  HealthPage page;
  for (int i = 0; i < 30; ++i) {
    HealthEntry e = entry("CR9" + std::to_string(100 + i), i % 3 == 0 ? 14 : 227);
    e.volumeDeviation = (i % 5) * 0.3;
    e.densityDeviation = -(i % 4) * 1.1;
    e.z = {{4, 4 + (i % 2)}};
    if (i % 3 == 0) {
      e.shortBondPairs = {"Al-O"};
      e.findings = {"short bonds"};
    }
    if (i % 7 == 0) {
      e.unexplainedPairs = {"C-C", "C-N"};
      e.findings.push_back("unexplained warnings");
    }
    page.add(e);
  }
  const auto dir = std::filesystem::temp_directory_path() / ("health_page_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "page.html";
  std::ofstream(file, std::ios::binary) << page.html({"Sample check", "9.4", "2027-01-03", {}}, script.str());

  BrowserPage dom = openInBrowser(chromium, file, "sort=entry&dir=asc&filter=CR912",
                                  std::filesystem::path(LYRD_BINARY_DIR) / "test-artefacts" / "health_page.png");
  ASSERT_TRUE(dom.ok) << dom.error;
  EXPECT_EQ(dom.errors, "");
  EXPECT_EQ(dom.ready, "yes");
  // Every plot drew marks adding up to what its data say.
  EXPECT_NE(dom.marks.find("\"volume\":{\"marks\":5,\"total\":30}"), std::string::npos) << dom.marks;
  EXPECT_NE(dom.marks.find("\"density\":{\"marks\":4,\"total\":30}"), std::string::npos) << dom.marks;
  EXPECT_NE(dom.marks.find("\"short\":{\"marks\":1,\"total\":10}"), std::string::npos) << dom.marks;
  EXPECT_NE(dom.marks.find("\"unexplained\":{\"marks\":2,\"total\":10}"), std::string::npos) << dom.marks;
  EXPECT_NE(dom.marks.find("\"z\":{\"marks\":2,\"total\":30}"), std::string::npos) << dom.marks;
  EXPECT_NE(dom.marks.find("\"time\":{\"marks\":30,\"total\":30}"), std::string::npos) << dom.marks;
  // Entries with findings whose name holds CR912 (21, 24, 27, 28 of 20 to 29), sorted by name.
  EXPECT_EQ(dom.firstCells, "CR9121 CR9124 CR9127");
  EXPECT_NE(dom.html.find("data-shown=\"4\""), std::string::npos);
  EXPECT_NE(dom.html.find("data-pairs=\"Al-O\""), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lyrd::checker
