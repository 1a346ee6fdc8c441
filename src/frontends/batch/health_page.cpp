/*
 * Turns the verdicts of a batch run into one HTML page. healthEntry reduces a verdict to the
 * figures the page needs, HealthPage::add folds them into counts, histograms, a sampled scatter
 * and a bounded table, and writeHealthPage has html put the JSON from dataJson and the Chart.js
 * text into the template. The page is a snapshot of what has been added so far, so all entries
 * must be added before it is written. add changes shared counters without a lock, so calls on one
 * page must not overlap.
 */
#include "frontends/batch/health_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

#include "frontends/batch/checker_verdict.h"

namespace lyrd::checker {

namespace {

// The page's markup, style and script; the data and Chart.js are put in at
// the two marks.
constexpr const char* kTemplate =
#include "frontends/batch/health_page_template.inc"
    ;

// JSON has no NaN or infinity, so those become null. Other values keep six significant digits:
// 12.3456789 is written as 12.3457.
std::string number(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// How bad an entry looks, for the table's order: errors first, then short
// bonds, unexplained contacts and the size of the mismatches.
double scoreOf(const HealthEntry& e) {
  // The weights set the order of severity. A read entry with 1 error, 2 short bonds, a volume
  // deviation of -1.5 and 3 findings scores 100 + 20 + 1.5 + 3 = 124.5. An unread entry starts at
  // 1000, and a deviation that is not known adds nothing.
  double s = 0;
  if (!e.read) s += 1000;
  s += 100.0 * e.errors;
  s += 10.0 * static_cast<double>(e.shortBondPairs.size());
  s += static_cast<double>(e.unexplainedPairs.size());
  if (e.volumeDeviation) s += std::fabs(*e.volumeDeviation);
  if (e.densityDeviation) s += std::fabs(*e.densityDeviation);
  s += static_cast<double>(e.findings.size());
  return s;
}

// Slot 0 is below the range, 1 to 40 are the bins and 41 is above it. With a width of 0.25 the
// bins cover -5 up to but not including 5 per cent: 0.3 gives floor(1.2) + 20 = 21, so slot 22; -5
// falls in slot 1 and 5 in slot 41.
std::size_t binOf(double percent) {
  // The comparisons are made on the double, before the cast, because converting a negative, huge
  // or NaN value to size_t is undefined.
  double k = std::floor(percent / HealthPage::kBinWidth) + HealthPage::kBins / 2;
  if (!(k >= 0)) return 0;  // below the range, and NaN
  if (k >= HealthPage::kBins) return HealthPage::kBins + 1;
  return static_cast<std::size_t>(k) + 1;
}

// Rounds the Z values before they become map keys, so 3.999 and 4.001 count as the same value, 4,
// instead of making two points.
double round2(double v) { return std::round(v * 100) / 100; }

// The smallest score on top, so the heap keeps the worst rows.
template <class Row>
bool betterRow(const Row& a, const Row& b) {
  // Equal scores fall back to arrival order, which is unique for each row, so the order is total
  // and the sorted table comes out the same for the same input.
  if (a.score != b.score) return a.score > b.score;
  return a.order < b.order;
}

// The map iterates in key order, so the same counts give the same text whatever order the entries
// came in.
std::string countsJson(const std::map<std::string, std::size_t>& counts) {
  std::string out = "{";
  bool first = true;
  for (const auto& [k, n] : counts) {
    if (!first) out += ", ";
    first = false;
    out += jsonText(k) + ": " + std::to_string(n);
  }
  return out + "}";
}

// Writes kBins + 2 numbers, the outer two being the counts below and above the range; a reader of
// the page's data must allow for that shift of one.
std::string binsJson(const std::array<std::size_t, HealthPage::kBins + 2>& bins) {
  std::string out = "[";
  for (std::size_t i = 0; i < bins.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(bins[i]);
  }
  return out + "]";
}

// Text inside <script> may hold no "</script" nor "<!--": JSON strings get
// their "<" as \u003c (which JSON readers take back as "<").
std::string scriptSafeJson(const std::string& json) {
  // Works on the finished JSON text. This is valid because the three characters can occur only
  // inside its strings, never in the braces, commas and numbers around them.
  std::string out;
  out.reserve(json.size());
  for (char c : json) {
    if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else out += c;
  }
  return out;
}

}  // namespace

HealthEntry healthEntry(const Verdict& v, const std::string& reportLink) {
  const CheckOutcome& o = v.outcome;
  HealthEntry e;
  e.name = v.file;
  e.formula = v.formula;
  e.spaceGroup = v.spaceGroup;
  e.spaceGroupNumber = v.spaceGroupNumber;
  e.read = o.read;
  // The last warning shown is taken as the reason why the entry could not be read.
  if (!o.read && !v.warningsShown.empty()) e.unreadReason = v.warningsShown.back();
  e.cellAtoms = o.cellAtoms;
  e.seconds = v.seconds;
  e.report = reportLink;
  // An unread entry leaves here with no deviations, pairs or findings; HealthPage::add counts it
  // as "not read" from the read flag alone.
  if (!o.read) return e;
  // The test for a positive computed value keeps the division defined. A given 1010 against a
  // computed 1000 yields +1 per cent; a volume that was not checked leaves the optional empty,
  // which differs from a deviation of 0.
  if (o.volume.verdict != CheckVerdict::NotChecked && o.volume.computed > 0)
    e.volumeDeviation = 100.0 * (static_cast<double>(o.volume.given) - o.volume.computed) / o.volume.computed;
  if (o.density.verdict != CheckVerdict::NotChecked && o.density.computed > 0)
    e.densityDeviation = 100.0 * (static_cast<double>(o.density.given) - o.density.computed) / o.density.computed;
  if (o.z.kind != ZOutcome::Kind::NotEstimated) e.z = {{o.z.given, o.z.estimated}};
  e.shortBondPairs = v.shortBondPairs;
  e.unexplainedPairs = v.unexplainedPairs;
  e.errors = messageCount(o, RunMessage::Kind::Error);
  if (o.volume.verdict == CheckVerdict::Mismatch) e.findings.push_back("volume mismatch");
  if (o.density.verdict == CheckVerdict::Mismatch) e.findings.push_back("density mismatch");
  if (o.z.kind == ZOutcome::Kind::Replaced) e.findings.push_back("Z replaced");
  if (o.shortBonds > 0) e.findings.push_back("short bonds");
  // Warning contacts count as a finding when no cause explains them.
  if (o.contacts.analysed ? o.contacts.unexplainedWarnings > 0 : o.warningContacts > 0)
    e.findings.push_back(o.contacts.analysed ? "unexplained warnings" : "warning contacts");
  if (e.errors > 0) e.findings.push_back("errors");
  // The symmetry check's findings by their kinds, each kind once.
  for (const SymmetryFinding& f : o.symmetry.findings) {
    // A linear search is enough for so short a list, and it keeps the kinds in the order in which
    // they were first found.
    const std::string kind = findingKindName(f.kind);
    if (std::find(e.findings.begin(), e.findings.end(), kind) == e.findings.end()) e.findings.push_back(kind);
  }
  // The displacement parameters' findings, as the JSON names them.
  for (AdpFinding f : {AdpFinding::UeqDiffers, AdpFinding::NotPositiveDefinite, AdpFinding::Elongated,
                       AdpFinding::UeqHigh, AdpFinding::UeqLow})
    if (o.displacement.anyAtomWith(f)) e.findings.push_back(std::string("ADP ") + findingName(f));
  if (o.displacement.anyFlaggedBond()) e.findings.push_back("rigid-bond alert");
  return e;
}

// The limits are tested in ascending order, so each test needs only its upper bound: 62 passes 2
// and 15 and stops at 74, orthorhombic. Moving a line would give wrong systems.
const char* crystalSystemOf(int n) {
  if (n < 1 || n > 230) return "unknown";
  if (n <= 2) return "triclinic";
  if (n <= 15) return "monoclinic";
  if (n <= 74) return "orthorhombic";
  if (n <= 142) return "tetragonal";
  if (n <= 167) return "trigonal";
  if (n <= 194) return "hexagonal";
  return "cubic";
}

// A variable that is set but empty counts as not set.
std::string chartScriptPath() {
  const char* env = std::getenv("LYRD_CHART_JS");
  if (env && *env) return env;
  return "/usr/share/javascript/chart.js/chart.min.js";
}

bool readChartScript(std::string& script, std::string& error) {
  const std::string path = chartScriptPath();
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // An empty file is refused like a missing one, since the page could draw no plots with it. The
  // caller's script is assigned only after this test, so a failure leaves it unchanged.
  if (!in || text.str().empty()) {
    error = "--html needs Chart.js (Debian package libjs-chart.js, or LYRD_CHART_JS naming the file); cannot read " +
            path;
    return false;
  }
  script = text.str();
  return true;
}

std::string reportLink(const std::string& pagePath, const std::string& reportPath) {
  if (reportPath.empty()) return {};
  namespace fs = std::filesystem;
  std::error_code ec;
  // Both paths are made absolute against the current folder first, so that a relative and an
  // absolute one can be compared. A page /run/out/h.html and a report /run/w/a.tlr give
  // ../w/a.tlr.
  fs::path page = fs::absolute(fs::path(pagePath), ec).parent_path();
  fs::path report = fs::absolute(fs::path(reportPath), ec);
  fs::path rel = report.lexically_relative(page);
  // No relative path exists between different roots, such as two drives; the absolute path is used
  // then. The generic form has forward slashes, as links need.
  return (rel.empty() ? report : rel).generic_string();
}

bool writeHealthPage(const std::string& path, const HealthPage& page, const HealthPageSettings& settings,
                     const std::string& chartScript, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << page.html(settings, chartScript);
  // Closing before the test flushes the buffer, so a full disk is noticed here and not lost in the
  // destructor.
  out.close();
  if (!out) {
    error = "cannot write the page " + path;
    return false;
  }
  return true;
}

void HealthPage::add(const HealthEntry& e) {
  ++entries_;
  const char* system = crystalSystemOf(e.spaceGroupNumber);
  ++entriesBySystem_[system];
  if (!e.read) {
    ++unread_;
    // Counted under its own label because healthEntry gives an unread entry no findings.
    ++findingCounts_["not read"];
  }
  for (const std::string& f : e.findings) ++findingCounts_[f];
  const bool clean = e.read && e.findings.empty();
  if (clean) ++clean_;
  if (!clean) {
    // Group 0 collects the entries whose space group is not known.
    ++findingsByGroup_[e.spaceGroupNumber];
    ++findingsBySystem_[system];
  }
  if (e.volumeDeviation) {
    // The known count is the total of the histogram; entries without a deviation are in neither.
    ++volumeKnown_;
    ++volumeBins_[binOf(*e.volumeDeviation)];
  }
  if (e.densityDeviation) {
    ++densityKnown_;
    ++densityBins_[binOf(*e.densityDeviation)];
  }
  if (e.z) ++zPairs_[{round2(e.z->first), round2(e.z->second)}];
  for (const std::string& p : e.shortBondPairs) ++shortPairs_[p];
  for (const std::string& p : e.unexplainedPairs) ++unexplainedPairs_[p];

  if (e.read) {
    // Every k-th entry, k doubling whenever the sample is full, so the sample
    // stays spread over the whole run and bounded.
    ++pointsSeen_;
    // The limit must be even so that the entry that first exceeds it falls on the doubled stride:
    // entry 5001 has index 5000, which divides by 2, and so sets off the thinning below.
    static_assert(kMaxScatterPoints % 2 == 0);
    std::size_t stride = 1;
    while (pointsSeen_ > stride * kMaxScatterPoints) stride *= 2;
    // Up to 5000 entries are all kept. Entry 5001 doubles the stride to 2: the even positions are
    // kept, which leaves 2500 points, and the new one makes 2501. At entry 10001 the sample is
    // full again and the stride becomes 4.
    if ((pointsSeen_ - 1) % stride == 0) {
      if (points_.size() >= kMaxScatterPoints) {
        std::vector<Point> kept;
        kept.reserve(kMaxScatterPoints);
        // Keeping every second point leaves just the indices that the doubled stride would have
        // chosen from the start.
        for (std::size_t i = 0; i < points_.size(); i += 2) kept.push_back(std::move(points_[i]));
        points_ = std::move(kept);
      }
      points_.push_back({e.cellAtoms, e.seconds, e.name});
    }
  }

  // Clean entries are in the counts and plots but get no table row.
  if (clean) return;
  TableRow row;
  row.score = scoreOf(e);
  // entries_ was raised at the top, so the order starts at 1.
  row.order = entries_;
  row.name = e.name;
  row.formula = e.formula;
  row.spaceGroup = e.spaceGroup;
  row.spaceGroupNumber = e.spaceGroupNumber;
  row.report = e.report;
  std::vector<std::string> findings = e.findings;
  // The reason goes in front, into a copy of the findings, so it shows in the row without becoming
  // a finding to count.
  if (!e.read) findings.insert(findings.begin(), e.unreadReason.empty() ? "not read" : "not read: " + e.unreadReason);
  for (const std::string& f : findings) row.findings += (row.findings.empty() ? "" : "; ") + f;
  // The heap functions put the greatest element in front, and here "less" means "worse entry", so
  // the front is the mildest row kept, the one to give up next.
  auto cmp = [](const TableRow& a, const TableRow& b) { return betterRow(a, b); };
  if (table_.size() < kMaxTableRows) {
    table_.push_back(std::move(row));
    std::push_heap(table_.begin(), table_.end(), cmp);
  } else if (betterRow(row, table_.front())) {
    // pop_heap moves the mildest row to the back, where the new one overwrites it. One row is lost
    // in either branch, so kept plus dropped rows equal the entries that were not clean.
    std::pop_heap(table_.begin(), table_.end(), cmp);
    table_.back() = std::move(row);
    std::push_heap(table_.begin(), table_.end(), cmp);
    ++tableDropped_;
  } else {
    ++tableDropped_;
  }
}

// The JSON is built by hand, and points, Z values and rows are plain arrays read by position.
// Changing the order of their members means changing the template's script as well.
std::string HealthPage::dataJson(const HealthPageSettings& s) const {
  std::string out = "{";
  out += "\"title\": " + jsonText(s.title);
  out += ", \"version\": " + jsonText(s.version);
  out += ", \"date\": " + jsonText(s.date);
  out += ", \"settings\": [";
  for (std::size_t i = 0; i < s.settings.size(); ++i)
    out += (i ? ", [" : "[") + jsonText(s.settings[i].first) + ", " + jsonText(s.settings[i].second) + "]";
  out += "]";
  out += ", \"summary\": {\"entries\": " + std::to_string(entries_) + ", \"notRead\": " + std::to_string(unread_) +
         ", \"clean\": " + std::to_string(clean_) + ", \"findings\": " + countsJson(findingCounts_) + "}";
  out += ", \"bins\": {\"width\": " + number(kBinWidth) + ", \"count\": " + std::to_string(kBins) + "}";
  out += ", \"volume\": {\"known\": " + std::to_string(volumeKnown_) + ", \"bins\": " + binsJson(volumeBins_) + "}";
  out += ", \"density\": {\"known\": " + std::to_string(densityKnown_) + ", \"bins\": " + binsJson(densityBins_) + "}";
  out += ", \"z\": [";
  bool first = true;
  for (const auto& [k, n] : zPairs_) {
    out += (first ? "[" : ", [") + number(k.first) + ", " + number(k.second) + ", " + std::to_string(n) + "]";
    first = false;
  }
  out += "]";
  out += ", \"shortPairs\": " + countsJson(shortPairs_);
  out += ", \"unexplainedPairs\": " + countsJson(unexplainedPairs_);
  out += ", \"byGroup\": {";
  first = true;
  for (const auto& [g, n] : findingsByGroup_) {
    // The group number is quoted because JSON object keys must be strings.
    out += (first ? "" : ", ") + std::string("\"") + std::to_string(g) + "\": " + std::to_string(n);
    first = false;
  }
  out += "}";
  out += ", \"bySystem\": " + countsJson(findingsBySystem_);
  out += ", \"entriesBySystem\": " + countsJson(entriesBySystem_);
  out += ", \"points\": [";
  for (std::size_t i = 0; i < points_.size(); ++i)
    out += (i ? ", [" : "[") + std::to_string(points_[i].atoms) + ", " + number(points_[i].seconds * 1000) + ", " +
           jsonText(points_[i].name) + "]";
  out += "], \"pointsSeen\": " + std::to_string(pointsSeen_);
  // The heap is only partly ordered, so a copy is sorted, worst first; the member stays a heap and
  // add can go on after this call.
  std::vector<TableRow> rows = table_;
  std::sort(rows.begin(), rows.end(), [](const TableRow& a, const TableRow& b) { return betterRow(a, b); });
  out += ", \"rows\": [";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TableRow& r = rows[i];
    out += (i ? ", [" : "[") + jsonText(r.name) + ", " + jsonText(r.formula) + ", " + jsonText(r.spaceGroup) + ", " +
           std::to_string(r.spaceGroupNumber) + ", " + number(r.score) + ", " + jsonText(r.findings) + ", " +
           jsonText(r.report) + "]";
  }
  out += "], \"rowsDropped\": " + std::to_string(tableDropped_);
  return out + "}";
}

std::string HealthPage::html(const HealthPageSettings& settings, const std::string& chartScript) const {
  // The template holds each mark once; the data go in last, so no text of
  // an entry can stand for a mark.
  const std::string_view page = kTemplate;
  // Both positions refer to the unchanged template, so the text appended between them cannot shift
  // them. The chart mark must come before the data mark.
  const std::size_t chartAt = page.find("@CHART_JS@"), dataAt = page.find("@DATA@");
  // Chart.js as shipped holds no "</script"; should a later one, it is split
  // so that the page's script element does not end inside it.
  std::string script = chartScript;
  // Turns "</script" into "<\/script", which means the same in a JavaScript string but does not
  // close the element. Stepping on by 2 passes the inserted backslash.
  for (std::size_t at = 0; (at = script.find("</script", at)) != std::string::npos; at += 2) script.insert(at + 1, "\\");
  std::string out;
  out.reserve(page.size() + script.size() + 4096);
  out.append(page.substr(0, chartAt));
  out += script;
  // 10 and 6 are the lengths of the two marks; renaming a mark means changing its number too.
  out.append(page.substr(chartAt + 10, dataAt - chartAt - 10));
  out += scriptSafeJson(dataJson(settings));
  out.append(page.substr(dataAt + 6));
  return out;
}

}  // namespace lyrd::checker
