// The crafted database pair of the search tests: record and entry helpers,
// and a session fixture holding ORSB.txt and ORSA.txt with a few entries
// that each question kind tells apart.
#pragma once
#include <cstdio>
#include <set>
#include <string>

#include "kavro_fixture.h"

namespace lyrd::kavrotest {

inline std::string rec(const std::string& acc, const std::string& code, const std::string& data) {
  return acc + code + data + "\r\n";
}

// An entry with a common name, a formula and a space group (number, symbol, key).
inline std::string entry(const std::string& acc, const std::string& name, const std::string& formula, int number = 0,
                  const std::string& symbol = "", char key = ' ') {
  std::string out = rec(acc, "B0211", name) + rec(acc, "C0111", " " + formula);
  if (number > 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%10d%-10s     %c", number, symbol.c_str(), key);
    out += rec(acc, "E0110", buf);
  }
  return out;
}

class SearchTest : public KavroSessionTest {
 protected:
  void SetUp() override {
    KavroSessionTest::SetUp();
    put("hmskr.txt",
        "* test table\r\n 152 P3121\r\n 225 Fm-3m\r\n 227 Fd-3m N\r\n 227 Fd-3m C\r\n 14 P21/c\r\n 14 P121/c1\r\n"
        " 148 R-3 r\r\n 148 R-3 h\r\n");
    put("LYRD/ORSB.txt",
        "* the other database file\r\n" + entry("AB000001", "QUARTZ", "Si-O2", 152, "P 31 2 1") +
            entry("AB000002", "(HIGH) QUARTZ", "Si-O2") + entry("AB000003", "QUARTZITE-S", "Si-O2-H0.01") +
            entry("AB000004", "ROOM TEMPERATURE PHASE", "Ca-C-O3", 148, "R -3", 'H'));
    put("LYRD/ORSA.txt", entry("CR000001", "ROCK SALT", "Na-Cl", 225, "F m 3 m") +
                             entry("CR000002", "SILVER CHLORATE", "Ag-Cl-O3", 14, "P 1 21/c 1") +
                             entry("CR000003", "HEMATITE", "Fe1.8-O3", 14, "P 21/c") +
                             entry("CR000004", "SPINEL", "Al2-Mg-O4", 227, "Fd-3m", 'C') +
                             entry("CR000005", "SPINEL", "Al2-Mg-O4", 227, "Fd-3m", 'N') +
                             entry("CR000006", "CHLORATE", "K-Cl-O3", 14, "P21/c") +
                             entry("CR000007", "CALCIUM HYDROXYCHLORIDE", "Ca-(O-Cl)"));
  }

  std::set<std::string> written() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "LYRD" / "Working")) names.insert(e.path().filename().string());
    return names;
  }

  // Start-up with STD output, START into question entry, the questions, GO.
  ScriptResult ask(const std::string& name, const std::string& formula, const std::string& spaceGroups,
                   const std::string& format = "1") {
    std::string s = "answer D:\\LYRD\nanswer " + format + "\nclipboard\nclick Command1\n";
    if (!name.empty()) s += "answer " + name + "\nclick Command5\n";
    if (!formula.empty()) s += "answer " + formula + "\nclick Command6\n";
    if (!spaceGroups.empty()) s += "answer " + spaceGroups + "\nclick Command7\n";
    s += "click Command2\n";
    return run(s);
  }
};

}  // namespace lyrd::kavrotest
