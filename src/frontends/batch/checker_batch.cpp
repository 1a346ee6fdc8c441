/*
 * Turns a command line into a series of checker runs and a report of their verdicts.
 * runCheckerBatch reads the options, starts one LumetProgram whose prompts BatchPlatform answers,
 * and passes each file to checkFile, which clicks it in the file list through runFile and copies
 * the outcome into Verdict rows with verdictOfRun. The runs share the program, its form and its
 * model, so a row has to be taken before the next click. Rows are kept to the end, since the
 * table's name column depends on the longest name.
 */
#include "frontends/batch/checker_batch.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "checker/lumet_program.h"
#include "checker/lumet_window.h"
#include "frontends/batch/batch_arguments.h"
#include "frontends/batch/progress.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd {

namespace {

// The desktop of a batch run: the data folder at start-up, the fixed answer
// to the question whether to build the surroundings of a large cell, and the
// block to check when a CIF holds several.
class BatchPlatform : public Platform {
 public:
  BatchPlatform(std::string dataFolder, bool surroundings)
      : dataFolder_(std::move(dataFolder)), surroundings_(surroundings) {}
  // The two known questions are recognised by how their message begins, and they are tested first
  // so that they do not use up the data folder. The first prompt of another kind gets the folder
  // and clears first_; later ones get their own default answer.
  PromptResult promptResult(const PromptRequest& request) override {
    if (startsWith(request.message, "Computation needs a long time")) return {surroundings_ ? "Y" : "N", false};
    if (startsWith(request.message, "This file holds")) return {blockAnswer_, false};
    if (first_) {
      first_ = false;
      return {dataFolder_, false};
    }
    return {request.defaultAnswer, false};
  }
  std::string clipboardText() override { return {}; }
  void clearClipboard() override {}
  std::string dateText() override { return currentDateText(); }
  std::string timeText() override { return currentTimeText(); }
  void setBlockAnswer(std::string answer) { blockAnswer_ = std::move(answer); }

 private:
  std::string blockAnswer_ = "1";
  std::string dataFolder_;
  bool surroundings_;
  bool first_ = true;
};

struct Verdict {
  std::string file;
  bool read = false;
  int cellAtoms = 0;
  float z = 0;
  std::string volume, density;
  int shortBonds = 0, warnings = 0, molecules = 0, errors = 0;
  std::vector<std::string> warningsShown;  // List2 of the run
};

bool has(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// The mismatch texts are looked for first, so a list that holds both a mismatch and an OK gives
// "mismatch". A list with neither gives "-". Whole strings are compared, so the trailing blanks in
// the callers' texts matter.
std::string checkVerdict(const std::vector<std::string>& errs, std::initializer_list<const char*> ok,
                         std::initializer_list<const char*> bad) {
  for (const char* b : bad)
    if (has(errs, b)) return "mismatch";
  for (const char* o : ok)
    if (has(errs, o)) return "ok";
  return "-";
}

std::string jsonText(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // As a signed char, a byte of 0x80 or above would be negative and would pass the test for
    // control characters below. As unsigned it is copied unchanged.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void printTable(const std::vector<Verdict>& rows, std::ostream& out) {
  // Four is the length of the heading "file", so the subtractions below cannot go under zero. With
  // names of 8 and 11 characters the width is 11, and the heading gets 7 blanks.
  std::size_t width = 4;
  for (const Verdict& v : rows) width = std::max(width, v.file.size());
  char buf[256];
  std::string head = "file" + std::string(width - 4, ' ');
  std::snprintf(buf, sizeof buf, "%s %6s %8s %8s %8s %6s %6s %9s %6s\n", head.c_str(), "atoms", "Z", "volume",
                "density", "short", "warn", "molecules", "errors");
  out << buf;
  for (const Verdict& v : rows) {
    std::string name = v.file + std::string(width - v.file.size(), ' ');
    if (!v.read) {
      out << name << " not read\n";
      continue;
    }
    std::snprintf(buf, sizeof buf, "%s %6d %8s %8s %8s %6d %6d %9d %6d\n", name.c_str(), v.cellAtoms,
                  plainNumberText(v.z).c_str(), v.volume.c_str(), v.density.c_str(), v.shortBonds, v.warnings,
                  v.molecules, v.errors);
    out << buf;
  }
}

void printJson(const std::vector<Verdict>& rows, std::ostream& out) {
  out << "{\"files\": [";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Verdict& v = rows[i];
    out << (i ? ",\n  " : "\n  ") << "{\"file\": " << jsonText(v.file) << ", \"read\": " << (v.read ? "true" : "false");
    if (v.read) {
      out << ", \"cellAtoms\": " << v.cellAtoms << ", \"z\": " << plainNumberText(v.z)
          << ", \"volume\": " << jsonText(v.volume) << ", \"density\": " << jsonText(v.density)
          << ", \"shortBonds\": " << v.shortBonds << ", \"warningContacts\": " << v.warnings
          << ", \"molecules\": " << v.molecules << ", \"errors\": " << v.errors;
    }
    out << ", \"messages\": [";
    for (std::size_t k = 0; k < v.warningsShown.size(); ++k) out << (k ? ", " : "") << jsonText(v.warningsShown[k]);
    out << "]}";
  }
  out << "\n]}\n";
}

// The verdict of the run just made.
Verdict verdictOfRun(LumetProgram& program, std::string name) {
  // Copies the results out of the form and the model, because the next run works on the same
  // objects. The counts are copied even when the run was not read; the printers leave them out for
  // such a row.
  Form& form = program.form();
  const CrystalModel& m = program.model();
  Verdict v;
  v.file = std::move(name);
  v.read = program.lastRunRead();
  v.cellAtoms = m.noAtomCell;
  v.z = m.zValue;
  v.volume = checkVerdict(m.errList, {"Cell Volume Check OK "}, {"Cell Volume Mismatch > 1 % "});
  v.density = checkVerdict(m.errList, {"Density Check OK ", "Check with D(calc) OK "},
                           {"Density Mismatch > 3% ", "Mismatch > 3% in D(calc)"});
  v.shortBonds = static_cast<int>(m.shortBonds.size());
  v.warnings = static_cast<int>(m.warnContacts.size());
  v.molecules = m.nMol;
  v.errors = m.noErr;
  v.warningsShown = form.listItems(lumet::kWarnings);
  return v;
}

// One run of the file with `blockAnswer` for the block prompt; false when
// the file is not in the working folder.
bool runFile(LumetProgram& program, BatchPlatform& platform, const std::string& file, const std::string& range,
             const std::string& blockAnswer) {
  // The result is also false when the click itself reports false. The block answer has to be in
  // place before the click, since the question comes up during it.
  Form& form = program.form();
  platform.setBlockAnswer(blockAnswer);
  // Set anew for each run, because ExtCell replaces the box's value with the range it decides on.
  form.setText(lumet::kBondSearchBox, range);
  form.refreshFolder(lumet::kFileList);
  const auto& listed = form.listItems(lumet::kFileList);
  return std::find(listed.begin(), listed.end(), file) != listed.end() && form.itemClick(lumet::kFileList, file);
}

// The rows of one file: one, or one per data block of a CIF of several
// (named file:block), or the one block that --block names.
std::vector<Verdict> checkFile(LumetProgram& program, BatchPlatform& platform, const std::string& file,
                               const std::string& range, const std::string& block) {
  std::vector<Verdict> rows;
  if (!runFile(program, platform, file, range, block.empty() ? "1" : block)) {
    Verdict v;
    v.file = file;
    v.warningsShown.push_back("No file " + file + " in the working folder " + program.workingFolder());
    rows.push_back(std::move(v));
    return rows;
  }
  // A copy, not a reference: the further runs below work on the same model and may replace its
  // list while the loop still needs the names.
  const std::vector<std::string> names = program.model().blockNames;
  // Block numbers count from 1. With two names, k = 2 gives names[1]; k = 0, used after a run that
  // was not read, gives the text of --block.
  auto nameOf = [&](int k) { return k >= 1 && k <= static_cast<int>(names.size()) ? names[k - 1] : block; };
  if (!block.empty()) {
    // A file of one block has no prompt: the block must be that one.
    const bool one = names.size() <= 1;
    const bool named = block == "1" || (!names.empty() && toLowerLetters(names[0]) == toLowerLetters(block));
    Verdict v = verdictOfRun(program, file + ":" + nameOf(program.lastRunRead() ? program.model().blockChosen : 0));
    // The run has already been made here, so its verdict is dropped and a fresh row takes its
    // place. For --block xyz on a file whose one block is abc, the row is file:xyz, unread, with a
    // message, and the exit status becomes 1.
    if (one && !named) {
      v = Verdict();
      v.file = file + ":" + block;
      v.warningsShown.push_back("No data block '" + block + "' in " + file);
    }
    rows.push_back(std::move(v));
    return rows;
  }
  if (names.size() <= 1) {
    rows.push_back(verdictOfRun(program, file));
    return rows;
  }
  // The click above already checked block 1, so its row is taken before the loop runs the file
  // again. Three blocks make three runs in all, the loop doing k = 2 and k = 3.
  rows.push_back(verdictOfRun(program, file + ":" + names[0]));
  for (std::size_t k = 2; k <= names.size(); ++k) {
    runFile(program, platform, file, range, std::to_string(k));
    rows.push_back(verdictOfRun(program, file + ":" + names[k - 1]));
  }
  return rows;
}

}  // namespace

// The defaults named in this text repeat the initial values in runCheckerBatch; a change there has
// to be made here as well.
const char* checkerBatchUsage() {
  return "  lumet9 --batch --data DIR [--mode none|minimum|standard|maximum] [--range 5.0]\n"
         "         [--surroundings yes|no] [--block N|NAME] [--json] FILE...\n"
         "                              check files of DIR's Working folder one after another and\n"
         "                              print what List 2 shows for each, then a table of verdicts\n"
         "                              (--json: one JSON document instead). --mode is the output mode\n"
         "                              of the reports (default minimum), --range the bond search range\n"
         "                              of txtBondSearch (default 5.0), --surroundings the answer to\n"
         "                              the question for cells of more than 300 atoms (default yes).\n"
         "                              A CIF of several data blocks gives one row per block, named\n"
         "                              FILE:BLOCK; --block checks only the block of that number or name.\n"
         "                              Exit status: 0 every file checked, 1 a file could not be read,\n"
         "                              2 bad usage.\n";
}

int runCheckerBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string data, mode = "minimum", range = "5.0", block;
  bool surroundings = true, json = false;
  std::vector<std::string> files;
  BatchArguments options(args, "lumet9", err);
  auto usage = [&options](const std::string& why) { return options.usage(why); };
  auto value = [&options](std::string& into) { return options.value(into); };
  for (std::string a; options.next(a);) {
    if (a == "--data") {
      if (!value(data)) return usage("--data needs a folder");
    } else if (a == "--mode") {
      if (!value(mode)) return usage("--mode needs a value");
      // An unknown mode has to be refused here, because the choice of button further down takes
      // minimum for anything it does not recognise.
      if (mode != "none" && mode != "minimum" && mode != "standard" && mode != "maximum")
        return usage("--mode is none, minimum, standard or maximum, not '" + mode + "'");
    } else if (a == "--range") {
      if (!value(range)) return usage("--range needs a number");
      std::size_t used = 0;
      double r = leadingNumber(range, used);
      // The number must take up the whole text: 5.0x leaves a character over and is refused. The
      // form !(r > 0) refuses zero and also a value that is not a number.
      if (used == 0 || used != range.size() || !(r > 0)) return usage("--range needs a positive number, not '" + range + "'");
    } else if (a == "--surroundings") {
      std::string s;
      if (!value(s) || (s != "yes" && s != "no")) return usage("--surroundings is yes or no");
      surroundings = s == "yes";
    } else if (a == "--block") {
      // A blank value is refused because checkFile takes an empty block to mean all blocks.
      if (!value(block) || trim(block).empty()) return usage("--block needs a block number or name");
    } else if (a == "--json") {
      json = true;
    } else if (startsWith(a, "--")) {
      return usage("unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  if (data.empty()) return usage("--batch needs --data DIR");
  if (files.empty()) return usage("--batch needs at least one FILE of the working folder");

  BatchPlatform platform(data, surroundings);
  LumetProgram program(platform);
  Form& form = program.form();
  form.open();
  const char* button = mode == "none" ? lumet::kNoOutputOption : mode == "standard" ? lumet::kStandardOption
                       : mode == "maximum"                  ? lumet::kMaximumOption
                                                            : lumet::kMinimumOption;
  // The output mode is chosen before START and holds for all files. The warnings list is read
  // straight after, before a file's run can change it.
  form.click(button);
  form.click(lumet::kStartButton);
  for (const std::string& s : form.listItems(lumet::kWarnings)) err << "lumet9: " << s << "\n";

  std::vector<Verdict> rows;
  Progress progress;
  int status = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    progress.show("lumet9: checked " + std::to_string(i) + " of " + std::to_string(files.size()) + " files");
    for (Verdict& v : checkFile(program, platform, files[i], range, block)) {
      // One unread row settles the status, but the remaining files are still checked.
      if (!v.read) status = 1;
      if (!json) {
        out << "== " << v.file << "\n";
        for (const std::string& s : v.warningsShown) out << "   " << s << "\n";
      }
      rows.push_back(std::move(v));
    }
  }
  progress.done();
  if (json)
    printJson(rows, out);
  else
    printTable(rows, out);
  return status;
}

}  // namespace lyrd
