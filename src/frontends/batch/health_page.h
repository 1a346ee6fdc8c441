// The health of a checked database at a glance: one self-contained HTML page
// (lumet9 --batch ... --html FILE) with the run's summary, plots drawn by
// Chart.js (inlined from Debian's libjs-chart.js when the page is written, so
// it opens offline) and a sortable, filterable table of the entries with
// findings, worst first.
//
// The page keeps what its plots and table need, not every row: histograms
// are binned as entries arrive, pairs and groups are counted, the scatter of
// atoms against check time keeps a bounded sample (the slowest entries
// always among it), and the table keeps the worst kMaxTableRows entries.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lyrd::checker {

// What the page needs of one checked entry or file.
struct HealthEntry {
  std::string name;     // file (or file:block) or accession number
  std::string formula;  // the chemical formula as given
  std::string spaceGroup;
  int spaceGroupNumber = 0;  // 0: not known
  bool read = false;
  std::string unreadReason;
  int cellAtoms = 0;
  double seconds = 0;  // the check's time
  std::optional<double> volumeDeviation;   // per cent: (given - computed) / computed
  std::optional<double> densityDeviation;  // per cent: (author's - editor's) / editor's
  std::optional<std::pair<double, double>> z;  // given, estimated (when both known)
  // Element pairs ("Al-O", the two symbols in alphabetical order), one a contact.
  std::vector<std::string> shortBondPairs;
  std::vector<std::string> unexplainedPairs;
  // Short names of the findings ("volume mismatch", "short bonds", ...).
  std::vector<std::string> findings;
  int errors = 0;
  std::string report;  // the .tlr written for it, relative to the page; empty when none
};

struct HealthPageSettings {
  std::string title = "Database check";
  std::string version;  // the program's version
  std::string date;     // when the run was made
  std::vector<std::pair<std::string, std::string>> settings;  // the run's settings, name and value
};

class HealthPage {
 public:
  static constexpr std::size_t kMaxTableRows = 20000;
  static constexpr std::size_t kMaxScatterPoints = 5000;
  // Histogram bins of the deviations: kBins bins of kBinWidth per cent
  // centred on 0, plus one below and one above.
  static constexpr int kBins = 40;
  static constexpr double kBinWidth = 0.25;

  void add(const HealthEntry& entry);

  // The whole page; `chartScript` is the text of Chart.js to inline.
  std::string html(const HealthPageSettings& settings, const std::string& chartScript) const;
  // The page's data as the JSON document the page holds (for tests).
  std::string dataJson(const HealthPageSettings& settings) const;

  std::size_t entries() const { return entries_; }

 private:
  struct TableRow {
    double score = 0;
    std::size_t order = 0;  // arrival, to keep equal scores in run order
    std::string name, formula, spaceGroup, findings, report;
    int spaceGroupNumber = 0;
  };
  struct Point {
    int atoms = 0;
    double seconds = 0;
    std::string name;
  };

  std::size_t entries_ = 0, unread_ = 0, clean_ = 0;
  std::map<std::string, std::size_t> findingCounts_;
  std::array<std::size_t, kBins + 2> volumeBins_{}, densityBins_{};
  std::size_t volumeKnown_ = 0, densityKnown_ = 0;
  std::map<std::pair<double, double>, std::size_t> zPairs_;
  std::map<std::string, std::size_t> shortPairs_, unexplainedPairs_;
  std::map<int, std::size_t> findingsByGroup_;
  std::map<std::string, std::size_t> findingsBySystem_, entriesBySystem_;
  std::vector<TableRow> table_;  // a heap on score while it is full
  std::size_t tableDropped_ = 0;
  std::vector<Point> points_;
  std::size_t pointsSeen_ = 0;
};

struct Verdict;
// What the page takes of one row of the batch: its findings by their short
// names, the deviations, the pairs; `reportLink` is how the page names its
// report (empty: none).
HealthEntry healthEntry(const Verdict& v, const std::string& reportLink);

// The crystal system of a space-group number (1 to 230); "unknown" otherwise.
const char* crystalSystemOf(int spaceGroupNumber);

// Where the page's Chart.js is read from: LYRD_CHART_JS when set, else
// Debian's libjs-chart.js.
std::string chartScriptPath();
// Reads Chart.js; false with `error` naming the file and the package.
bool readChartScript(std::string& script, std::string& error);
// How a page written to `pagePath` links to the report `reportPath`: a path
// relative to the page's folder.
std::string reportLink(const std::string& pagePath, const std::string& reportPath);
// Writes the page to `path`; false with `error`.
bool writeHealthPage(const std::string& path, const HealthPage& page, const HealthPageSettings& settings,
                     const std::string& chartScript, std::string& error);

}  // namespace lyrd::checker
