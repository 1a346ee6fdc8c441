#include "frontends/batch/checker_batch.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "frontends/batch/batch_arguments.h"
#include "frontends/batch/checker_verdict.h"
#include "frontends/batch/database_check.h"
#include "frontends/batch/ordered_pool.h"
#include "frontends/batch/progress.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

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
bool reportsMayMeet(const std::string& a, const std::string& b) {
  auto under = [](const std::string& longer, const std::string& stem) {
    return longer.size() > stem.size() && longer[stem.size()] == '_' && startsWith(longer, stem);
  };
  return a == b || under(a, b) || under(b, a);
}

void printTable(const std::vector<Verdict>& rows, std::ostream& out) {
  std::size_t width = 4;
  for (const Verdict& v : rows) width = std::max(width, v.file.size());
  out << verdictTableHead(width);
  for (const Verdict& v : rows) out << verdictTableRow(v, width);
}

void printJson(const std::vector<Verdict>& rows, std::ostream& out) {
  out << "{\"files\": [";
  for (std::size_t i = 0; i < rows.size(); ++i)
    out << (i ? ",\n  " : "\n  ") << "{\"file\": " << jsonText(rows[i].file) << verdictJsonMembers(rows[i]) << "}";
  out << "\n]}\n";
}

}  // namespace

const char* checkerBatchUsage() {
  return "  lumet9 --batch --data DIR [--mode none|minimum|standard|maximum] [--range 5.0]\n"
         "         [--surroundings yes|no] [--jobs N] [--block N|NAME] [--json] FILE...\n"
         "                              check files of DIR's Working folder and print what List 2\n"
         "                              shows for each, then a table of verdicts (--json: one JSON\n"
         "                              document instead). --mode is the output mode of the reports\n"
         "                              (default minimum), --range the bond search range of\n"
         "                              txtBondSearch (default 5.0), --surroundings the answer to the\n"
         "                              question for cells of more than 300 atoms (default yes),\n"
         "                              --jobs the files checked at once (default: the number of\n"
         "                              cores); the output is the same for any --jobs.\n"
         "                              A CIF of several data blocks gives one row per block, named\n"
         "                              FILE:BLOCK; --block checks only the block of that number or name.\n"
         "  lumet9 --batch --data DIR --database [ACCESSION... | --name TEXT --formula TEXT\n"
         "         --space-group TEXT] [--reports] [options above but --block]\n"
         "                              check entries straight from DIR's ORSB.txt and ORSA.txt, each\n"
         "                              as its .jst would be checked: every entry, the numbers given,\n"
         "                              or the entries kavro4 --batch writes for the questions. One\n"
         "                              table row per entry (--json: one JSON object a line), then a\n"
         "                              summary. --reports writes each entry's <number>.tlr into the\n"
         "                              Working folder; otherwise no file is written.\n"
         "                              Exit status: 0 every file or entry checked, 1 one could not be\n"
         "                              read, 2 bad usage.\n";
}

int runCheckerBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CheckerSettings settings;
  DatabaseSelection selection;
  std::string block;
  bool json = false, database = false, reports = false;
  int jobs = coreCount();
  std::vector<std::string> files;
  BatchArguments options(args, "lumet9", err);
  auto usage = [&options](const std::string& why) { return options.usage(why); };
  auto value = [&options](std::string& into) { return options.value(into); };
  for (std::string a; options.next(a);) {
    if (a == "--data") {
      if (!value(settings.dataFolder)) return usage("--data needs a folder");
    } else if (a == "--mode") {
      std::string& mode = settings.mode;
      if (!value(mode)) return usage("--mode needs a value");
      if (mode != "none" && mode != "minimum" && mode != "standard" && mode != "maximum")
        return usage("--mode is none, minimum, standard or maximum, not '" + mode + "'");
    } else if (a == "--range") {
      std::string& range = settings.range;
      if (!value(range)) return usage("--range needs a number");
      std::size_t used = 0;
      double r = leadingNumber(range, used);
      if (used == 0 || used != range.size() || !(r > 0)) return usage("--range needs a positive number, not '" + range + "'");
    } else if (a == "--surroundings") {
      std::string s;
      if (!value(s) || (s != "yes" && s != "no")) return usage("--surroundings is yes or no");
      settings.surroundings = s == "yes";
    } else if (a == "--jobs") {
      std::string n;
      if (!value(n)) return usage("--jobs needs a number");
      std::size_t used = 0;
      double j = leadingNumber(n, used);
      if (used == 0 || used != n.size() || !(j >= 1) || j > 1024 || j != static_cast<int>(j))
        return usage("--jobs needs a whole number from 1 to 1024, not '" + n + "'");
      jobs = static_cast<int>(j);
    } else if (a == "--block") {
      if (!value(block) || trim(block).empty()) return usage("--block needs a block number or name");
    } else if (a == "--json") {
      json = true;
    } else if (a == "--database") {
      database = true;
    } else if (a == "--reports") {
      reports = true;
    } else if (a == "--name" || a == "--formula" || a == "--space-group") {
      std::string& q = a == "--name" ? selection.name : a == "--formula" ? selection.formula : selection.spaceGroup;
      if (!value(q)) return usage(a + " needs a text");
      selection.question = true;
    } else if (startsWith(a, "--")) {
      return usage("unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (settings.dataFolder.empty()) return usage("--batch needs --data DIR");
  if (database) {
    if (!block.empty()) return usage("--block goes with CIF files; database entries have no data blocks");
    for (const std::string& f : files)
      if (f.find_first_of("./\\") != std::string::npos)
        return usage("--database checks entries of the database, not files such as '" + f + "'");
    if (selection.question && !files.empty()) return usage("accession numbers and questions do not go together");
    selection.accessions = files;
    DatabaseRun run{settings, selection, reports, json, jobs};
    return runDatabaseCheck(run, out, err);
  }
  if (reports) return usage("--reports goes with --database (a file's report is always written)");
  if (selection.question) return usage("--name, --formula and --space-group go with --database");
  if (files.empty()) return usage("--batch needs at least one FILE of the working folder");

  std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(jobs), files.size());
  std::vector<std::unique_ptr<BatchChecker>> checkers;
  for (std::size_t w = 0; w < workers; ++w) checkers.push_back(std::make_unique<BatchChecker>(settings));
  for (const std::string& s : checkers[0]->startUpMessages()) err << "lumet9: " << s << "\n";

  std::vector<Verdict> rows;
  Progress progress;
  int status = 0;
  std::size_t shown = 0;
  OrderedPool<std::string, FileResult> pool(
      workers, 4 * workers,
      [&](std::size_t worker, std::string& file) {
        FileResult r;
        r.rows = checkers[worker]->checkFile(file, block);
        if (!json)
          for (const Verdict& v : r.rows) {
            r.transcript += "== " + v.file + "\n";
            for (const std::string& s : v.warningsShown) r.transcript += "   " + s + "\n";
          }
        return r;
      },
      [&](FileResult& r) {
        out << r.transcript;
        for (Verdict& v : r.rows) {
          if (!v.read) status = 1;
          rows.push_back(std::move(v));
        }
        ++shown;
        progress.show("lumet9: checked " + std::to_string(shown) + " of " + std::to_string(files.size()) + " files");
      },
      reportsMayMeet);
  for (const std::string& f : files) pool.submit(f, reportStem(f));
  pool.finish();
  progress.done();
  if (json)
    printJson(rows, out);
  else
    printTable(rows, out);
  return status;
}

}  // namespace lyrd::checker
