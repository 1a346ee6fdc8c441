#include "query/kavro_session.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "query/entry_decoder.h"
#include "query/search/hit_treatment.h"
#include "query/kavro_window.h"
#include "query/search/fast_search.h"
#include "query/search/query_criteria.h"
#include "query/structure_entry.h"
#include "query/window_sink.h"
#include "query/writers/entry_output.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/database/database_entries.h"
#include "shared/toolkit/paths.h"

namespace lyrd::query {

namespace {

// Where the reference tables are looked for: the folder the program runs in.
std::string tableLocation() {
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string("the current folder") : here.string();
}

// Whether the tables a decoded entry needs were read (SPGR.txt, Code-N.txt,
// and hmskr.txt for a space-group question); if not, says which, and where
// they were looked for, in List3 and Text3.
bool tablesRead(KavroRun& run, bool spaceGroupQuestion) {
  KavroTables& t = run.tables;
  t.loadPositions(false);
  std::string missing;
  auto add = [&](const char* name) { missing += (missing.empty() ? "" : ", ") + std::string(name); };
  if (spaceGroupQuestion && t.spaceGroupsMissing) add("hmskr.txt");
  if (t.journalsMissing) add("Code-N.txt");
  if (!t.positions.loaded()) add("SPGR.txt");
  if (missing.empty()) return true;
  run.reportInList3("Reference table not read: " + missing + " (looked for in " + tableLocation() +
                    "); nothing was written");
  return false;
}

// The extraction of the number in ACSQ; `found` and `written` tell whether
// its lines were found and its output file created.
void extractNumber(KavroRun& run, bool& found, bool& written) {
  KavroState& s = run.state;
  Form& f = run.form;
  const OutputFormat type = s.OutputType;
  if (s.IOut == 1) {
    const std::string_view extension = outputExtension(type);
    if (extension.empty()) {
      run.reportInList3("Error in Output Format");
      run.showStartAndExit();
      return;
    }
    if (!isPlainFileName(s.ACSQ)) {
      run.reportInList3(refusalText(s.ACSQ));
      run.showStartAndExit();
      return;
    }
    s.Flout = s.WorkingFolder + "\\" + s.ACSQ + std::string(extension);
  }
  // A decoded entry without its positions or CODEN would replace a good file
  // with a poorer one: without the tables, nothing is written.
  if (type != OutputFormat::JIC && !tablesRead(run, false)) {
    run.showStartAndExit();
    return;
  }
  f.listAdd(kavro::kTrace, "Flout = " + s.Flout);
  s.DatabaseFile = s.DataFolder + "\\" + std::string(databaseFileOf(s.ACSQ));
  f.listAdd(kavro::kTrace, "Input Data = " + s.DatabaseFile);

  f.show(kavro::kListing);
  f.hide(kavro::kGuidance);
  f.hide(kavro::kNameQuestion);
  f.hide(kavro::kFormulaQuestion);
  f.hide(kavro::kSpaceGroupQuestion);
  f.hide(kavro::kCellQuestion);

  // The output file is created only when the entry's first line is found:
  // a number that the database does not hold (a mistyped one, or one of the
  // other database file) leaves no file behind and empties no earlier report.
  std::string error;
  run.closeAll();
  if (!run.openDatabase(error)) {
    run.reportUnopened(error);
    run.showStartAndExit();
    return;
  }

  const DecodingTables tables{&run.tables.journals, run.tables.positionsIfLoaded()};
  auto owned = std::make_unique<StructureEntry>();
  StructureEntry& entry = *owned;
  WindowSink sink(run, entry);
  s.NFout = 0;
  bool inEntry = false;
  int places = 0;  // the runs of the number's lines in the file
  std::string line;
  auto endOfEntry = [&] {
    if (!inEntry) return;
    if (type == OutputFormat::CIF) writeExtractedEntry(entry, EntryFormat::CIF, s.ACSQ, sink);
    else if (type == OutputFormat::STD) writeExtractedEntry(entry, EntryFormat::STD, s.ACSQ, sink);
    s.NFout = static_cast<std::int16_t>(s.NFout + 1);
    inEntry = false;
  };
  EntryCutter cutter;
  while (run.files.readLine(run.database(), line)) {
    const EntryCutter::Step step = cutter.take(line);
    if (step == EntryCutter::Step::Skip) continue;
    if (cutter.accession() != s.ACSQ) {
      endOfEntry();
      continue;
    }
    if (!found) {
      found = true;
      if (s.IOut == 1) {
        if (!run.openOutput()) {
          run.closeAll();
          run.showStartAndExit();
          return;
        }
        written = true;
      }
    }
    if (step == EntryCutter::Step::First) ++places;
    for (const SkippedLine& skipped : cutter.skipped()) sink.questionLine(skippedLineNote(s.ACSQ, skipped));
    f.listAdd(kavro::kListing, line);
    if (type == OutputFormat::JIC) sink.fileLine(line);
    else StoreMF(entry, line, tables, sink);
    inEntry = true;
  }
  endOfEntry();
  if (places > 1)
    f.listAdd(kavro::kMessages, "Accession number '" + s.ACSQ + "' stands in " + wholeNumberText(places) +
                                    " places of " + s.DatabaseFile + "; each was written after the one before");
  if (!found)
    run.reportInList3("Accession number '" + s.ACSQ + "' was not found in " + s.DatabaseFile +
                      "; no file was written");

  f.show(kavro::kStatus);
  f.setText(kavro::kStatus, "検索は終りました。　出力件数: NFout = " + wholeNumberText(s.NFout));
  run.closeAll();
  run.showStartAndExit();
  f.show(kavro::kClosingHint);
  f.setText(kavro::kClosingHint, std::string("同じ方法で検索を再開するには、目的の化合物の登録番号を ") + "\r\n" +
                                     "QUNDA から選び、'ＳＴＡＲＴ’ボタンを押してください。" + "\r\n" +
                                     "中止または検索方式の変更には 'ＥＸＩＴ’を押してください。");
  f.setFocus(kavro::kExit);
}

// The search of one database file by the questions, with its scratch entry
// and matcher.
class QuestionSearch {
 public:
  QuestionSearch(KavroRun& run, const QueryCriteria& criteria)
      : run_(run), criteria_(criteria), owned_(std::make_unique<StructureEntry>()), entry_(*owned_),
        sink_(run, entry_), matcher_(criteria, sink_),
        tables_{&run.tables.journals, run.tables.positionsIfLoaded()},
        hit_{criteria, run.tables.positionsIfLoaded(), run.state.OutputType, run.state.IOut,
             run.state.WorkingFolder} {}

  void searchFile(const SearchSettings& settings) {
    if (settings.threads <= 0) {
      searchFilePlain();
      return;
    }
    run_.form.show(kavro::kMessages);
    clearEntry();
    FastSearch fast(run_, criteria_, hit_, settings);
    fast.searchFile([&](std::string_view text, bool tested) {
      clearEntry();
      forEachRecordLine(
          text, [&](std::string_view line) { StoreMF(entry_, line, tables_, sink_); },
          [&](const std::string& note) { sink_.questionLine(note); });
      if (tested) testAndWrite();
    });
  }

 private:
  // The plain search, entry by entry: lines are decoded as they come; a line
  // with another accession number completes the entry, which is tested and,
  // when it meets every question asked, written to its own file.
  void searchFilePlain() {
    static constexpr std::string_view kNoEntry = "CR999999";
    run_.form.show(kavro::kMessages);
    std::string collecting(kNoEntry);
    clearEntry();
    EntryCutter cutter;
    std::string line;
    while (run_.files.readLine(run_.database(), line)) {
      const EntryCutter::Step step = cutter.take(line);
      if (step == EntryCutter::Step::Skip) continue;
      if (step == EntryCutter::Step::Next) {
        for (const SkippedLine& skipped : cutter.skipped())
          sink_.questionLine(skippedLineNote(cutter.accession(), skipped));
        StoreMF(entry_, line, tables_, sink_);
        continue;
      }
      // The lines of the "no entry yet" number join the entry after them.
      if (collecting != kNoEntry) {
        testAndWrite();
        clearEntry();
      }
      collecting.assign(cutter.accession());
      StoreMF(entry_, line, tables_, sink_);
    }
    if (collecting != kNoEntry) testAndWrite();
  }

  void clearEntry() {
    entry_.clear();
    matcher_.clearFormula();
  }

  void testAndWrite() {
    WindowHitSteps steps(run_);
    testAndWriteEntry(entry_, matcher_, hit_, sink_, steps);
  }

  KavroRun& run_;
  const QueryCriteria& criteria_;
  std::unique_ptr<StructureEntry> owned_;  // large: kept off the stack
  StructureEntry& entry_;
  WindowSink sink_;
  EntryMatcher matcher_;
  const DecodingTables tables_;
  const HitSettings hit_;
};

}  // namespace

void extractAccession(KavroRun& run) {
  Extraction outcome;
  outcome.accession = run.state.ACSQ;
  extractNumber(run, outcome.found, outcome.written);
  run.state.extractions.push_back(std::move(outcome));
}

void searchQuestions(KavroRun& run, const SearchSettings& settings) {
  KavroState& s = run.state;
  Form& f = run.form;
  f.hide(kavro::kGuidance);
  f.show(kavro::kListing);
  f.listAdd(kavro::kListing, "Questions were analyzed");
  f.setText(kavro::kStatus, "");
  f.hide(kavro::kStatus);
  f.show(kavro::kWarnings);
  f.show(kavro::kMessages);
  for (const char* b : {kavro::kGo, kavro::kEnterAgain, kavro::kNameQuestion, kavro::kFormulaQuestion,
                        kavro::kSpaceGroupQuestion, kavro::kCellQuestion})
    f.hide(b);

  // A fault in a question names no entry decoded before: its sink's entry is
  // an empty one.
  const auto noEntry = std::make_unique<StructureEntry>();
  WindowSink questionSink(run, *noEntry);
  const QueryCriteria criteria = analyseQuestions(s.QN, s.QC, s.QS, s.QL, s.QLT, run.tables.spaceGroups, questionSink);
  f.hide(kavro::kGo);
  f.hide(kavro::kEnterAgain);
  EntryHits first = firstHits(criteria);
  f.listAdd(kavro::kListing, "KHN at QEnd = " + wholeNumberText(first.KHN));
  f.listAdd(kavro::kListing, "KHC at QEnd = " + wholeNumberText(first.KHC));
  f.listAdd(kavro::kListing, "KHS at QEnd = " + wholeNumberText(first.KHS));
  if (criteria.cell.NQL > 0) f.listAdd(kavro::kListing, "KHL at QEnd = " + wholeNumberText(first.KHL));

  run.closeAll();
  f.hide(kavro::kNameQuestion);
  f.hide(kavro::kFormulaQuestion);
  s.NFout = 0;

  bool searched = false;
  if (criteria.refused()) {
    // A question longer than its table, or one that cannot be read, is
    // refused whole: nothing is searched.
    f.show(kavro::kWarnings);
    f.setText(kavro::kWarnings, std::string(criteria.refusal()));
    f.listAdd(kavro::kMessages, std::string(criteria.refusal()));
  } else if (tablesRead(run, criteria.spaceGroups.NQS > 0)) {
    searched = true;
    QuestionSearch search(run, criteria);
    for (std::string_view name : kDatabaseFiles) {
      s.DatabaseFile = s.DataFolder + "\\" + std::string(name);
      std::string error;
      if (!run.openDatabase(error)) {
        // Shown in Text3 too, one line a file, so that the count 0 below
        // does not read as "nothing matched".
        ++s.unopenedFiles;
        f.listAdd(kavro::kMessages, error);
        const std::string& shown = f.text(kavro::kWarnings);
        f.setText(kavro::kWarnings, shown.empty() ? error : shown + "\r\n" + error);
        f.show(kavro::kWarnings);
        continue;
      }
      search.searchFile(settings);
      run.closeDatabase();
    }
  }

  if (f.text(kavro::kWarnings).empty()) f.hide(kavro::kWarnings);
  // A count after no search would read as "nothing matched".
  if (searched) {
    f.show(kavro::kStatus);
    f.setText(kavro::kStatus, " 検索を　終了しました。　出力件数　＝　" + wholeNumberText(s.NFout));
  }
  run.closeAll();
  f.show(kavro::kClosingHint);
  f.setText(kavro::kClosingHint, std::string("同じファイルから同じ方法で検索を再開するには  ’ＳＴＡＲＴ’を、") +
                                     "\r\n" + "中止または検索方式の変更には ’ＥＸＩＴ’を押してください。");
  run.showStartAndExit();
}

}  // namespace lyrd::query
