#include "frontends/batch/database_check.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <unordered_map>

#include "frontends/batch/ordered_pool.h"
#include "frontends/batch/progress.h"
#include "query/entry_decoder.h"
#include "query/query_sink.h"
#include "query/search/database_scan.h"
#include "query/search/duplicates.h"
#include "query/search/query_criteria.h"
#include "query/structure_entry.h"
#include "shared/conventions/text.h"
#include "shared/database/database_entries.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/tables/journal_code_table.h"
#include "shared/tables/space_group_table.h"
#include "shared/toolkit/table_location.h"
#include "shared/toolkit/paths.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::checker {

// The query program's decoding, scan and tests, run on each entry.
using query::analyseQuestions;
using query::DecodingTables;
using query::EntryHits;
using query::EntryMatcher;
using query::firstHits;
using query::forEachRecordLine;
using query::FullEntry;
using query::QueryCriteria;
using query::scanDatabase;
using query::SearchSettings;
using query::SilentSink;
using query::StoreMF;
using query::StructureEntry;

namespace {

// An entry to check: its accession number and its record lines.
struct EntryJob {
  std::string accession;
  std::vector<std::string> lines;
};

// A Z replaced by an estimate this far from it (relative to the estimate)
// or farther is more than a rounding of the given one.
constexpr float kFarZ = 0.05f;

// One line of the summary: its label, its JSON key, and which entries it
// counts (of those read; none: the entries not read).
struct SummaryLine {
  const char* label;
  const char* key;
  bool (*counts)(const CheckOutcome& o);
};

bool zReplaced(const CheckOutcome& o) { return o.z.kind == ZOutcome::Kind::Replaced; }

template <SymmetryFindingKind kind>
bool withFinding(const CheckOutcome& o) {
  for (const SymmetryFinding& f : o.symmetry.findings)
    if (f.kind == kind) return true;
  return false;
}

// The lines in their order; a new check adds its own after the existing ones.
const SummaryLine kSummaryLines[] = {
    {"entries checked", "checked", [](const CheckOutcome&) { return true; }},
    {"volume mismatches", "volumeMismatches",
     [](const CheckOutcome& o) { return o.volume.verdict == CheckVerdict::Mismatch; }},
    {"density mismatches", "densityMismatches",
     [](const CheckOutcome& o) { return o.density.verdict == CheckVerdict::Mismatch; }},
    {"Z replaced", "zReplaced", zReplaced},
    {"entries with short bonds", "withShortBonds", [](const CheckOutcome& o) { return o.shortBonds > 0; }},
    {"entries with warning contacts", "withWarningContacts",
     [](const CheckOutcome& o) { return o.warningContacts > 0; }},
    {"entries with errors", "withErrors",
     [](const CheckOutcome& o) { return messageCount(o, RunMessage::Kind::Error) > 0; }},
    {"entries not read", "notRead", nullptr},
    {"Z estimated (none given)", "zEstimated",
     [](const CheckOutcome& o) { return o.z.kind == ZOutcome::Kind::Estimated; }},
    {"Z replaced by 5 % or more", "zReplacedFar",
     [](const CheckOutcome& o) { return zReplaced(o) && std::fabs(o.z.given - o.z.estimated) >= kFarZ * o.z.estimated; }},
    // The entries with each finding of the symmetry check.
    {"with operations-not-a-group", "withOperationsNotAGroup", withFinding<SymmetryFindingKind::OperationsNotAGroup>},
    {"with operations-against-name", "withOperationsAgainstName",
     withFinding<SymmetryFindingKind::OperationsAgainstName>},
    {"with missed-symmetry", "withMissedSymmetry", withFinding<SymmetryFindingKind::MissedSymmetry>},
    {"with metric-symmetry", "withMetricSymmetry", withFinding<SymmetryFindingKind::MetricSymmetry>},
    {"with setting-guessed", "withSettingGuessed", withFinding<SymmetryFindingKind::SettingGuessed>},
    {"with name-not-understood", "withNameNotUnderstood", withFinding<SymmetryFindingKind::NameNotUnderstood>},
    {"entries with Ueq differing", "withUeqDiffering",
     [](const CheckOutcome& o) { return o.displacement.anyAtomWith(AdpFinding::UeqDiffers); }},
    {"entries with non-positive ADPs", "withNonPositiveDefinite",
     [](const CheckOutcome& o) { return o.displacement.anyAtomWith(AdpFinding::NotPositiveDefinite); }},
    {"entries with elongated ADPs", "withElongated",
     [](const CheckOutcome& o) { return o.displacement.anyAtomWith(AdpFinding::Elongated); }},
    {"entries with high Ueq", "withHighUeq",
     [](const CheckOutcome& o) { return o.displacement.anyAtomWith(AdpFinding::UeqHigh); }},
    {"entries with low Ueq", "withLowUeq",
     [](const CheckOutcome& o) { return o.displacement.anyAtomWith(AdpFinding::UeqLow); }},
    {"entries with rigid-bond alerts", "withRigidBondAlerts",
     [](const CheckOutcome& o) { return o.displacement.anyFlaggedBond(); }},
};

struct Summary {
  long entries = 0, unread = 0;
  long counted[std::size(kSummaryLines)] = {};

  void add(const Verdict& v) {
    const CheckOutcome& o = v.outcome;
    ++entries;
    if (!o.read) ++unread;
    for (std::size_t i = 0; i < std::size(kSummaryLines); ++i) {
      const SummaryLine& line = kSummaryLines[i];
      counted[i] += line.counts ? o.read && line.counts(o) : !o.read;
    }
  }

  void print(std::ostream& out, bool json) const {
    if (json) {
      out << "{\"summary\": {";
      for (std::size_t i = 0; i < std::size(kSummaryLines); ++i)
        out << (i ? ", " : "") << "\"" << kSummaryLines[i].key << "\": " << counted[i];
      out << "}" << tableOriginsJson({"ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"}) << "}\n";
      return;
    }
    out << "\n";
    for (std::size_t i = 0; i < std::size(kSummaryLines); ++i) {
      std::string label = kSummaryLines[i].label;
      label.resize(32, ' ');
      out << label << counted[i] << "\n";
    }
  }
};

std::string databasePath(const std::string& dataFolder, std::string_view file) {
  return dataFolder + "\\" + std::string(file);
}

// Calls `f(job)` for each entry of the file, as the entry cutter cuts them.
template <class F>
bool forEachEntry(const std::string& path, std::ostream& err, F&& f) {
  TextFiles files;
  std::string error;
  int h = files.open(path, OpenMode::Read, error);
  if (h == 0) {
    err << "lumet9: " << error << "\n";
    return false;
  }
  EntryJob job;
  EntryCutter cutter;
  std::string line;
  while (files.readLine(h, line)) {
    const EntryCutter::Step step = cutter.take(line);
    if (step == EntryCutter::Step::Skip) continue;
    if (step == EntryCutter::Step::First) {
      if (!job.lines.empty()) f(job);
      job = EntryJob{std::string(cutter.accession()), {}};
    }
    for (const SkippedLine& skipped : cutter.skipped())
      err << "lumet9: " << skippedLineNote(cutter.accession(), skipped) << "\n";
    job.lines.push_back(line);
  }
  if (!job.lines.empty()) f(job);
  return true;
}

// The lines of each accession number asked for, as extraction reads them:
// the lines of every entry of its database file that holds the number. False
// (with a message) when a number is not there or a file cannot be read.
bool collectAccessions(const std::string& dataFolder, const std::vector<std::string>& wanted,
                       std::unordered_map<std::string, std::vector<std::string>>& found, std::ostream& err) {
  for (std::string_view file : kDatabaseFiles) {
    std::unordered_map<std::string, std::vector<std::string>*> here;
    std::unordered_map<std::string, int> places;
    for (const std::string& acc : wanted)
      if (databaseFileOf(acc) == file) here[acc] = &found[acc];
    if (here.empty()) continue;
    TextFiles files;
    std::string error, line;
    int h = files.open(databasePath(dataFolder, file), OpenMode::Read, error);
    if (h == 0) {
      err << "lumet9: " << error << "\n";
      return false;
    }
    EntryCutter cutter;
    while (files.readLine(h, line)) {
      const EntryCutter::Step step = cutter.take(line);
      if (step == EntryCutter::Step::Skip) continue;
      auto it = here.find(std::string(cutter.accession()));
      if (it == here.end()) continue;
      if (step == EntryCutter::Step::First) ++places[it->first];
      for (const SkippedLine& skipped : cutter.skipped())
        err << "lumet9: " << skippedLineNote(cutter.accession(), skipped) << "\n";
      it->second->push_back(line);
    }
    for (const auto& [acc, n] : places)
      if (n > 1)
        err << "lumet9: accession number '" << acc << "' stands in " << n << " places of "
            << databasePath(dataFolder, file) << "; their lines are checked as one entry\n";
  }
  bool all = true;
  for (const std::string& acc : wanted)
    if (found[acc].empty()) {
      err << "lumet9: accession number '" << acc << "' is not in " << databasePath(dataFolder, databaseFileOf(acc))
          << " (see --help)\n";
      all = false;
    }
  return all;
}

// The tables GO reads from the current folder.
struct QueryTables {
  SpaceGroupTable spaceGroups;
  JournalCodeTable journals;
  EquivalentPositionTable positions;

  QueryTables() {
    std::vector<std::string> lines;
    std::string error;
    if (readAllLines(locateTable("hmskr.txt").path, lines, error)) spaceGroups.parse(lines);
    lines.clear();
    if (readAllLines(locateTable("Code-N.txt").path, lines, error)) journals.parse(lines);
    positions.load(locateTable("SPGR.txt").path, error);
  }
  DecodingTables decoding() const { return {&journals, positions.loaded() ? &positions : nullptr}; }
};

// Scans the database files with the questions, as GO does, and calls
// `f(job)` for each entry GO writes. False when a question is refused.
template <class F>
bool forEachQuestionHit(const std::string& dataFolder, const DatabaseSelection& s, bool& fileProblem,
                        std::ostream& err, F&& f) {
  QueryTables tables;
  SilentSink sink;  // the questions and the hit tests run for their verdict only
  // The question prompts: the name is trimmed, the others taken as typed.
  QueryCriteria criteria = analyseQuestions(trim(s.name), s.formula, s.spaceGroup, tables.spaceGroups, sink);
  if (criteria.refused()) {
    err << "lumet9: " << criteria.refusal() << " (see --help)\n";
    return false;
  }
  const DecodingTables decoding = tables.decoding();
  EntryMatcher matcher(criteria, sink);
  StructureEntry entry;
  for (std::string_view file : kDatabaseFiles) {
    TextFiles files;
    std::string error;
    int h = files.open(databasePath(dataFolder, file), OpenMode::Read, error);
    if (h == 0) {
      err << "lumet9: " << error << "\n";
      fileProblem = true;
      continue;
    }
    scanDatabase(files, h, criteria, decoding, SearchSettings{}, [&](std::vector<FullEntry>& entries) {
      for (const FullEntry& e : entries) {
        if (!e.tested) continue;
        entry.clear();
        matcher.clearFormula();
        forEachRecordLine(
            e.text, [&](std::string_view line) { StoreMF(entry, line, decoding, sink); },
            [](const std::string&) {});
        EntryHits hits = firstHits(criteria);
        if (matcher.test(entry, hits) != 1) continue;
        // GO writes no file for a number that cannot name one.
        if (!isPlainFileName(entry.accessionNumber)) continue;
        EntryJob job;
        forEachRecordLine(
            e.text,
            [&](std::string_view line) {
              if (job.accession.empty()) job.accession = std::string(line.substr(0, kAccessionWidth));
              job.lines.emplace_back(line);
            },
            [&](const std::string& note) { err << "lumet9: " << note << "\n"; });
        f(job);
      }
    });
  }
  return true;
}

}  // namespace

int runDatabaseCheck(const DatabaseRun& run, std::ostream& out, std::ostream& err) {
  const DatabaseSelection& sel = run.selection;
  const std::string& data = run.settings.dataFolder;

  std::vector<std::string> wanted;
  for (const std::string& a : sel.accessions) wanted.push_back(trim(a));
  std::unordered_map<std::string, std::vector<std::string>> given;
  if (!wanted.empty() && !collectAccessions(data, wanted, given, err)) return 2;

  std::size_t workers = static_cast<std::size_t>(run.jobs);
  if (!wanted.empty()) workers = std::min(workers, wanted.size());
  std::vector<std::unique_ptr<BatchChecker>> checkers;
  for (std::size_t w = 0; w < workers; ++w) checkers.push_back(std::make_unique<BatchChecker>(run.settings));
  for (const std::string& s : checkers[0]->startUpMessages()) err << "lumet9: " << s << "\n";
  if (!checkers[0]->hasElements()) {
    err << "lumet9: no element data (ATMDAT2.txt); no entry was checked\n";
    return 1;
  }

  // The head goes out with the first row, so that a refused question prints nothing.
  bool headed = run.json;
  auto head = [&] {
    if (!headed) out << verdictTableHead(kAccessionWidth, "entry");
    headed = true;
  };
  // The groups of entries that are probably the same structure, by number.
  std::unordered_map<std::string, std::size_t> groupOf;
  if (run.duplicates) {
    std::vector<query::DuplicateEntry> entries;
    long unread = 0;
    std::string error;
    if (!query::readDuplicateEntries(data, entries, unread, error)) {
      err << "lumet9: " << error << "\n";
      return 1;
    }
    const std::vector<query::DuplicateGroup> groups = query::findDuplicates(entries, query::CellTolerance{});
    for (std::size_t g = 0; g < groups.size(); ++g)
      for (std::size_t i : groups[g].members) groupOf.emplace(entries[i].accession, g + 1);
  }
  auto duplicateGroup = [&](const std::string& accession) -> std::string {
    if (!run.duplicates) return {};
    auto it = groupOf.find(accession);
    return ", \"duplicateGroup\": " + (it == groupOf.end() ? std::string("null") : std::to_string(it->second));
  };
  Summary summary;
  HealthPage page;  // kept bounded whatever the number of entries
  Progress progress;
  bool fileProblem = false;
  bool unnamed = false;  // --reports could not name an entry's report
  OrderedPool<EntryJob, Verdict> pool(
      workers, 8 * workers,
      [&](std::size_t worker, EntryJob& job) {
        // A number that cannot name a file is checked all the same, with no report.
        bool report = run.reports && isPlainFileName(job.accession);
        const auto start = std::chrono::steady_clock::now();
        Verdict v = checkers[worker]->checkLines(job.accession + ".jst", std::move(job.lines), report);
        v.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        v.file = job.accession;
        // The record reader takes any lines: an entry that gave neither a
        // cell constant nor an atom was not read, as a file that cannot be.
        if (v.outcome.read && !v.outcome.tookCellOrAtoms) {
          v.outcome.read = false;
          v.warningsShown.push_back("No cell and no atom could be read from entry " + job.accession);
        }
        return v;
      },
      [&](Verdict& v) {
        summary.add(v);
        if (!run.html.empty()) page.add(healthEntry(v, reportLink(run.html, v.reportPath)));
        head();
        if (run.reports && !isPlainFileName(v.file)) {
          err << "lumet9: accession number '" << v.file
              << "' cannot name an output file; nothing was written for it\n";
          unnamed = true;
        }
        if (run.json)
          out << "{\"entry\": " << jsonText(v.file) << verdictJsonMembers(v) << duplicateGroup(v.file) << "}\n";
        else
          out << verdictTableRow(v, kAccessionWidth);
        out.flush();
        progress.show("lumet9: checked " + std::to_string(summary.entries) + " entries");
      });
  auto submit = [&pool](EntryJob& job) {
    std::string key = job.accession;
    pool.submit(std::move(job), std::move(key));
  };

  if (!wanted.empty()) {
    for (const std::string& acc : wanted) {
      EntryJob job{acc, given[acc]};
      submit(job);
    }
  } else if (sel.question) {
    if (!forEachQuestionHit(data, sel, fileProblem, err, submit)) return 2;
  } else {
    for (std::string_view file : kDatabaseFiles)
      if (!forEachEntry(databasePath(data, file), err, submit)) fileProblem = true;
  }
  pool.finish();
  progress.done();
  head();
  summary.print(out, run.json);
  bool pageProblem = false;
  if (!run.html.empty()) {
    std::string why;
    if (!writeHealthPage(run.html, page, run.pageSettings, run.chartScript, why)) {
      err << "lumet9: " << why << "\n";
      pageProblem = true;
    }
  }
  return fileProblem || unnamed || pageProblem || summary.unread > 0 ? 1 : 0;
}

}  // namespace lyrd::checker
