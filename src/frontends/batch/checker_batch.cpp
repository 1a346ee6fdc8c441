/*
 * Runs lumet9 --batch: reads the options, prepares what the run needs, checks the files several at
 * once and prints the result as a transcript with a table or as one JSON document. Bad options, an
 * unusable report folder or a missing chart script end the run with status 2 before a file is
 * checked. With --database the whole run is handed to runDatabaseCheck. Otherwise each worker has
 * a BatchChecker of its own, the pool's second function gathers the verdicts into the rows and the
 * exit status, and the table, JSON and health page are made once the pool has finished.
 */
#include "frontends/batch/checker_batch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "frontends/batch/batch_arguments.h"
#include "frontends/batch/checker_verdict.h"
#include "frontends/batch/database_check.h"
#include "frontends/batch/health_page.h"
#include "frontends/batch/ordered_pool.h"
#include "frontends/batch/progress.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/platform.h"

namespace lyrd::checker {

namespace {

// What one file's run prints: its List2 lines, then its rows of the table.
struct FileResult {
  std::string transcript;
  std::vector<Verdict> rows;
};

// The report a file's run writes is named after the file without its
// extension (reportStem); a block of a CIF of several adds "_" and the
// block's name. Runs whose reports may be the same file therefore have stems
// that are equal or one the other's followed by "_".
std::string reportStem(const std::string& file) { return file.substr(0, file.rfind('.')); }
// With --out every report goes into one folder: files of the same name in
// different folders meet there.
std::string reportStemIn(const std::string& file, bool oneFolder) {
  // With one folder "a/x.cif" and "b/x.cif" both give the stem "x"; without it they keep "a/x" and
  // "b/x" and do not meet.
  return reportStem(oneFolder ? std::filesystem::path(file).filename().string() : file);
}
// Tells whether two stems may lead to the same report file, whichever of them is the longer. "x"
// meets "x" and "x_2", since block 2 of x may write under that name, but "x" does not meet "x2".
bool reportsMayMeet(const std::string& a, const std::string& b) {
  auto under = [](const std::string& longer, const std::string& stem) {
    // The size is compared first so that the character after the stem exists when it is read.
    return longer.size() > stem.size() && longer[stem.size()] == '_' && startsWith(longer, stem);
  };
  return a == b || under(a, b) || under(b, a);
}

// Goes through the rows twice, because the name column must be as wide as the longest name before
// the head can be printed. The starting width of 4 holds when all names are shorter.
void printTable(const std::vector<Verdict>& rows, std::ostream& out) {
  std::size_t width = 4;
  for (const Verdict& v : rows) width = std::max(width, v.file.size());
  out << verdictTableHead(width);
  for (const Verdict& v : rows) out << verdictTableRow(v, width);
}

// The pieces carry their own commas: verdictJsonMembers starts with one, and tableOriginsJson
// starts with one or is empty. Nothing may therefore be put between them that ends in a comma.
void printJson(const std::vector<Verdict>& rows, std::ostream& out) {
  out << "{\"files\": [";
  for (std::size_t i = 0; i < rows.size(); ++i)
    out << (i ? ",\n  " : "\n  ") << "{\"file\": " << jsonText(rows[i].file) << verdictJsonMembers(rows[i]) << "}";
  out << "\n]" << tableOriginsJson({"ATMDAT2.txt", "SPGR.txt"}) << "}\n";
}

}  // namespace

// Collects the heading of the health page. The mode, range, surroundings and jobs are listed for
// every run, while the settings below appear only when they were given, so the page shows no empty
// rows.
HealthPageSettings healthPageSettings(const CheckerBatchOptions& o, const std::string& what) {
  HealthPageSettings s;
  s.title = o.database ? "Database check" : "Check of files";
  s.version = LYRD_VERSION;
  s.date = currentDateText() + " " + currentTimeText();
  s.settings = {{"checked", what}, {"mode", o.settings.mode}, {"bond search range", o.settings.range},
                {"surroundings of large cells", o.settings.surroundings ? "yes" : "no"},
                {"jobs", std::to_string(o.jobs)}};
  if (!o.settings.dataFolder.empty()) s.settings.push_back({"data folder", o.settings.dataFolder});
  if (!o.settings.reportFolder.empty()) s.settings.push_back({"reports into", o.settings.reportFolder});
  if (!o.block.empty()) s.settings.push_back({"block", o.block});
  const DatabaseSelection& q = o.selection;
  if (!q.name.empty()) s.settings.push_back({"name question", q.name});
  if (!q.formula.empty()) s.settings.push_back({"formula question", q.formula});
  if (!q.spaceGroup.empty()) s.settings.push_back({"space-group question", q.spaceGroup});
  return s;
}

// The defaults named in this text are written out by hand and not taken from CheckerSettings, so a
// changed default or a new option has to be entered here as well.
const char* checkerBatchUsage() {
  return "  lumet9 --batch [--data DIR] [--mode none|minimum|standard|maximum] [--range 5.0]\n"
         "         [--surroundings yes|no] [--jobs N] [--block N|NAME] [--out FOLDER] [--json] FILE...\n"
         "                              check files (with --data: files of DIR's Working folder; without:\n"
         "                              paths, absolute or from the current folder, each report beside\n"
         "                              its file; --out FOLDER: every report there) and print what List 2\n"
         "                              shows for each, then a table of verdicts (--json: one JSON\n"
         "                              document instead). --mode is the output mode of the reports\n"
         "                              (default minimum), --range the bond search range of\n"
         "                              txtBondSearch (default 5.0), --surroundings the answer to the\n"
         "                              question for cells of more than 300 atoms (default yes),\n"
         "                              --jobs the files checked at once (default: the number of\n"
         "                              cores); the output is the same for any --jobs.\n"
         "                              A CIF of several data blocks gives one row per block, named\n"
         "                              FILE:BLOCK; --block checks only the block of that number or name.\n"
         "                              Table: file, atoms in the cell, Z used, volume and density checks\n"
         "                              (ok, mismatch, - not checked), short bonds, warning contacts,\n"
         "                              molecules, then the run's messages by kind: errors, warnings, notes.\n"
         "  lumet9 --batch --data DIR --database [ACCESSION... | --name TEXT --formula TEXT\n"
         "         --space-group TEXT] [--reports] [options above but --block]\n"
         "                              check entries straight from DIR's ORSB.txt and ORSA.txt, each\n"
         "                              as its .jst would be checked: every entry, the numbers given,\n"
         "                              or the entries kavro4 --batch writes for the questions. One\n"
         "                              table row per entry (--json: one JSON object a line), then a\n"
         "                              summary. --reports writes each entry's <number>.tlr into the\n"
         "                              Working folder (or --out FOLDER); otherwise no file is written.\n"
         "                              --duplicates (with --json) names each entry's group of entries\n"
         "                              that are probably the same structure (\"duplicateGroup\", as\n"
         "                              kavro4 --batch --duplicates numbers them; null when it has none).\n"
         "  --html FILE                   with files or --database: also write one self-contained page\n"
         "                              of the run (summary, plots, a table of the entries with\n"
         "                              findings); needs Chart.js (libjs-chart.js, or LYRD_CHART_JS).\n"
         "                              Exit status: 0 every file or entry checked, 1 one could not be\n"
         "                              read or there is no element data (ATMDAT2.txt), 2 bad usage.\n";
}

// Works in two steps: the table takes each option and checks its value alone, then the code after
// readOptions checks the options against each other. That second step waits until all arguments
// are read, so the order in which they were typed does not matter. An option given twice keeps its
// last value.
std::string readCheckerBatchOptions(const std::vector<std::string>& args, CheckerBatchOptions& o) {
  // These helpers make the "take" function of a row. They hold references into the options, so the
  // table must not outlive `o`.
  auto text = [](std::string& into) { return [&into](const std::string& v) { into = v; return std::string(); }; };
  auto flag = [](bool& into) { return [&into](const std::string&) { into = true; return std::string(); }; };
  auto question = [&o](std::string& into) {
    return [&o, &into](const std::string& v) {
      into = v;
      // Set even for an empty text, so --name "" still counts as a question and cannot be combined
      // with accession numbers.
      o.selection.question = true;
      return std::string();
    };
  };
  const std::vector<BatchOption> table = {
      {"--data", "--data needs a folder", text(o.settings.dataFolder)},
      {"--out", "--out needs a folder", text(o.settings.reportFolder)},
      {"--mode", "--mode needs a value",
       [&o](const std::string& mode) {
         // Stored before it is checked; a refused value does no harm because the complaint ends
         // the run in runCheckerBatch.
         o.settings.mode = mode;
         if (mode != "none" && mode != "minimum" && mode != "standard" && mode != "maximum")
           return "--mode is none, minimum, standard or maximum, not '" + mode + "'";
         return std::string();
       }},
      {"--range", "--range needs a number",
       [&o](const std::string& range) {
         o.settings.range = range;
         std::size_t used = 0;
         double r = leadingNumber(range, used);
         // The number must use up the whole text: "5.0x" has a leading number of 3 characters out
         // of 4 and is refused. Writing the test as !(r > 0) also refuses a NaN. The setting keeps
         // the text, not the number.
         if (used == 0 || used != range.size() || !(r > 0))
           return "--range needs a positive number, not '" + range + "'";
         return std::string();
       }},
      {"--surroundings", "--surroundings is yes or no",
       [&o](const std::string& s) {
         if (s != "yes" && s != "no") return std::string("--surroundings is yes or no");
         o.settings.surroundings = s == "yes";
         return std::string();
       }},
      {"--jobs", "--jobs needs a number",
       [&o](const std::string& n) {
         std::size_t used = 0;
         double j = leadingNumber(n, used);
         // The upper limit is tested before the conversion to int, since converting a double that
         // does not fit an int is undefined. The last comparison refuses fractions: 2.5 becomes 2
         // and differs.
         if (used == 0 || used != n.size() || !(j >= 1) || j > 1024 || j != static_cast<int>(j))
           return "--jobs needs a whole number from 1 to 1024, not '" + n + "'";
         o.jobs = static_cast<int>(j);
         return std::string();
       }},
      {"--block", "--block needs a block number or name",
       [&o](const std::string& b) {
         o.block = b;
         // A value of blanks alone is refused here, because later an empty block means that none
         // was asked for.
         return trim(b).empty() ? std::string("--block needs a block number or name") : std::string();
       }},
      {"--json", nullptr, flag(o.json)},
      {"--database", nullptr, flag(o.database)},
      {"--reports", nullptr, flag(o.reports)},
      {"--html", "--html needs a file", text(o.html)},
      {"--duplicates", nullptr, flag(o.duplicates)},
      {"--name", "--name needs a text", question(o.selection.name)},
      {"--formula", "--formula needs a text", question(o.selection.formula)},
      {"--space-group", "--space-group needs a text", question(o.selection.spaceGroup)},
  };
  if (std::string why = readOptions(args, table, [&o](const std::string& a) { o.files.push_back(a); }); !why.empty())
    return why;
  // For a database run the plain arguments are accession numbers. One with a dot or a slash looks
  // like a file name, so "x.cif" is refused here instead of being looked up as an entry.
  if (o.database) {
    if (o.settings.dataFolder.empty()) return "--database needs --data DIR";
    if (!o.block.empty()) return "--block goes with CIF files; database entries have no data blocks";
    for (const std::string& f : o.files)
      if (f.find_first_of("./\\") != std::string::npos)
        return "--database checks entries of the database, not files such as '" + f + "'";
    if (o.selection.question && !o.files.empty()) return "accession numbers and questions do not go together";
    // With neither accession numbers nor a question the selection stays empty, which stands for
    // every entry.
    o.selection.accessions = o.files;
    if (o.duplicates && !o.json) return "--duplicates names each entry's group in the JSON: give --json too";
    return {};
  }
  // From here on the run is one of files, and options that only a database run uses are refused
  // rather than ignored.
  if (o.reports) return "--reports goes with --database (a file's report is always written)";
  if (o.duplicates) return "--duplicates goes with --database --json";
  if (o.selection.question) return "--name, --formula and --space-group go with --database";
  if (o.files.empty()) return "--batch needs at least one FILE";
  return {};
}

int runCheckerBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CheckerBatchOptions o;
  if (std::string why = readCheckerBatchOptions(args, o); !why.empty()) return batchUsage(err, "lumet9", why);
  if (!o.settings.reportFolder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.settings.reportFolder, ec);
    // The test is on the folder and not on the result of create_directories, which is false for a
    // folder that already exists. Both calls take an error code, so a failure gives the usage
    // message and no exception.
    if (!std::filesystem::is_directory(o.settings.reportFolder, ec))
      return batchUsage(err, "lumet9", "--out " + o.settings.reportFolder + " is no folder and cannot be made");
  }
  std::string chartScript;
  if (!o.html.empty()) {
    std::string why;
    // Read before the checks, so that a missing Chart.js is reported at once and not after a long
    // run.
    if (!readChartScript(chartScript, why)) return batchUsage(err, "lumet9", why);
  }
  if (o.database) {
    // The values are matched to the members of DatabaseRun by position, so their order here must
    // follow its declaration. The chart script may be moved away because this branch returns.
    DatabaseRun run{o.settings, o.selection, o.reports, o.json, o.jobs, o.duplicates, o.html, std::move(chartScript),
                    healthPageSettings(o, o.selection.question ? "the entries the questions find"
                                          : o.selection.accessions.empty() ? "every entry of the database"
                                                                           : "the accession numbers given")};
    return runDatabaseCheck(run, out, err);
  }
  const std::vector<std::string>& files = o.files;
  const std::string& block = o.block;
  const bool json = o.json;
  const CheckerSettings& settings = o.settings;

  // No more checkers are built than there are files: --jobs 8 with 3 files gives 3. Both numbers
  // are at least 1, as the options were checked, so checkers[0] below exists.
  std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(o.jobs), files.size());
  std::vector<std::unique_ptr<BatchChecker>> checkers;
  for (std::size_t w = 0; w < workers; ++w) checkers.push_back(std::make_unique<BatchChecker>(settings));
  // All checkers are built from the same settings, so the messages of the first one stand for the
  // others and are printed once.
  for (const std::string& s : checkers[0]->startUpMessages()) err << "lumet9: " << s << "\n";
  // Without element data every atom would be an error and every verdict
  // hollow: nothing is checked and no report written.
  if (!checkers[0]->hasElements()) {
    err << "lumet9: no element data (ATMDAT2.txt); no file was checked\n";
    return 1;
  }

  std::vector<Verdict> rows;
  Progress progress;
  int status = 0;
  std::size_t shown = 0;
  // The first function does the checking and touches only its own worker's checker and its own
  // result. The second one prints and changes the shared rows, status and counter, so shared state
  // belongs there. The last argument tells the pool which stems may meet in one report file.
  OrderedPool<std::string, FileResult> pool(
      workers, 4 * workers,
      [&](std::size_t worker, std::string& file) {
        FileResult r;
        const auto start = std::chrono::steady_clock::now();
        r.rows = checkers[worker]->checkFile(file, block);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The time is measured for the whole file and split evenly: 2 seconds for a CIF of 4
        // blocks gives each row 0.5. A result without rows never reaches the division.
        for (Verdict& v : r.rows) v.seconds = seconds / static_cast<double>(r.rows.size());
        // With --json the transcript stays empty, because the same lines are in each row's
        // "messages" and the output must be one document.
        if (!json)
          for (const Verdict& v : r.rows) {
            r.transcript += "== " + v.file + "\n";
            for (const std::string& s : v.warningsShown) r.transcript += "   " + s + "\n";
          }
        return r;
      },
      [&](FileResult& r) {
        // Flushed file by file: what was checked stays printed whatever
        // becomes of a later file.
        out << r.transcript << std::flush;
        for (Verdict& v : r.rows) {
          // A single row that was not read makes the exit status 1, and later files do not set it
          // back.
          if (!v.outcome.read) status = 1;
          rows.push_back(std::move(v));
        }
        ++shown;
        progress.show("lumet9: checked " + std::to_string(shown) + " of " + std::to_string(files.size()) + " files");
      },
      reportsMayMeet);
  const bool oneFolder = !o.settings.reportFolder.empty();
  // The second argument is the report stem that reportsMayMeet compares. It has to be formed in
  // the same way for each file, with or without the one report folder.
  for (const std::string& f : files) pool.submit(f, reportStemIn(f, oneFolder));
  // The rows are complete only when the pool has finished, so the output below must not move above
  // this call.
  pool.finish();
  progress.done();
  if (json)
    printJson(rows, out);
  else
    printTable(rows, out);
  if (!o.html.empty()) {
    HealthPage page;
    // The link to a report is worked out from the place of the page, so it needs the page's path
    // as well as the report's.
    for (const Verdict& v : rows) page.add(healthEntry(v, reportLink(o.html, v.reportPath)));
    std::string why;
    if (!writeHealthPage(o.html, page, healthPageSettings(o, "files"), chartScript, why)) {
      // The verdicts are already printed at this point, so a page that cannot be written only
      // changes the exit status.
      err << "lumet9: " << why << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace lyrd::checker
