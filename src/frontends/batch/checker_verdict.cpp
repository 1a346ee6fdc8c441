#include "frontends/batch/checker_verdict.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "checker/lumet_program.h"
#include "checker/lumet_window.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

// The desktop of a batch run: the data folder at start-up, the fixed answer
// to the question whether to build the surroundings of a large cell, and the
// block to check when a CIF holds several.
class BatchChecker::Desktop : public Platform {
 public:
  Desktop(std::string dataFolder, bool surroundings)
      : dataFolder_(std::move(dataFolder)), surroundings_(surroundings) {}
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

namespace {

bool has(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string checkVerdict(const std::vector<std::string>& errs, std::initializer_list<const char*> ok,
                         std::initializer_list<const char*> bad) {
  for (const char* b : bad)
    if (has(errs, b)) return "mismatch";
  for (const char* o : ok)
    if (has(errs, o)) return "ok";
  return "-";
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

BatchChecker::BatchChecker(const CheckerSettings& settings)
    : desktop_(std::make_unique<Desktop>(settings.dataFolder, settings.surroundings)),
      program_(std::make_unique<LumetProgram>(*desktop_)), range_(settings.range) {
  Form& form = program_->form();
  form.open();
  const std::string& mode = settings.mode;
  const char* button = mode == "none" ? lumet::kNoOutputOption : mode == "standard" ? lumet::kStandardOption
                       : mode == "maximum"                  ? lumet::kMaximumOption
                                                            : lumet::kMinimumOption;
  form.click(button);
  form.click(lumet::kStartButton);
  startUp_ = form.listItems(lumet::kWarnings);
}

BatchChecker::~BatchChecker() = default;

const std::string& BatchChecker::workingFolder() const { return program_->workingFolder(); }

bool BatchChecker::runFile(const std::string& file, const std::string& blockAnswer) {
  Form& form = program_->form();
  desktop_->setBlockAnswer(blockAnswer);
  form.setText(lumet::kBondSearchBox, range_);
  form.refreshFolder(lumet::kFileList);
  const auto& listed = form.listItems(lumet::kFileList);
  return std::find(listed.begin(), listed.end(), file) != listed.end() && form.itemClick(lumet::kFileList, file);
}

std::vector<Verdict> BatchChecker::checkFile(const std::string& file, const std::string& block) {
  std::vector<Verdict> rows;
  if (!runFile(file, block.empty() ? "1" : block)) {
    Verdict v;
    v.file = file;
    v.warningsShown.push_back("No file " + file + " in the working folder " + program_->workingFolder());
    rows.push_back(std::move(v));
    return rows;
  }
  const std::vector<std::string> names = program_->model().blockNames;
  if (!block.empty()) {
    // A file of one block asks no question: the block must be that one.
    const bool one = names.size() <= 1;
    const bool named = block == "1" || (!names.empty() && toLowerLetters(names[0]) == toLowerLetters(block));
    if (one && !named) {
      Verdict v;
      v.file = file + ":" + block;
      v.warningsShown.push_back("No data block '" + block + "' in " + file);
      rows.push_back(std::move(v));
      return rows;
    }
    const int k = program_->lastRunRead() ? program_->model().blockChosen : 0;
    rows.push_back(verdictOfRun(file + ":" + (k >= 1 && k <= static_cast<int>(names.size()) ? names[k - 1] : block)));
    return rows;
  }
  if (names.size() <= 1) {
    rows.push_back(verdictOfRun(file));
    return rows;
  }
  rows.push_back(verdictOfRun(file + ":" + names[0]));
  for (std::size_t k = 2; k <= names.size(); ++k) {
    runFile(file, std::to_string(k));
    rows.push_back(verdictOfRun(file + ":" + names[k - 1]));
  }
  return rows;
}

Verdict BatchChecker::checkLines(const std::string& name, std::vector<std::string> lines, bool writeReport) {
  program_->form().setText(lumet::kBondSearchBox, range_);
  program_->checkLines(name, std::move(lines), writeReport);
  return verdictOfRun(name);
}

Verdict BatchChecker::verdictOfRun(const std::string& name) {
  const CrystalModel& m = program_->model();
  Verdict v;
  v.file = name;
  v.read = program_->lastRunRead();
  v.cellAtoms = m.noAtomCell;
  v.z = m.zValue;
  v.volume = checkVerdict(m.errList, {"Cell Volume Check OK "}, {"Cell Volume Mismatch > 1 % "});
  v.density = checkVerdict(m.errList, {"Density Check OK ", "Check with D(calc) OK "},
                           {"Density Mismatch > 3% ", "Mismatch > 3% in D(calc)"});
  v.shortBonds = static_cast<int>(m.shortBonds.size());
  v.warnings = static_cast<int>(m.warnContacts.size());
  v.molecules = m.nMol;
  v.errors = m.noErr;
  for (const std::string& e : m.errList)
    if (startsWith(e, "Z-Value assumed as = ")) v.zReplaced = true;
  v.warningsShown = program_->form().listItems(lumet::kWarnings);
  for (const std::string& s : v.warningsShown)
    if (s.find("Error") != std::string::npos || startsWith(s, "Overflow")) v.hasErrors = true;
  return v;
}

int coreCount() {
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

std::string jsonText(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string verdictTableHead(std::size_t width, const char* first) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s %6s %8s %8s %8s %6s %6s %9s %6s\n", padded(first, width).c_str(), "atoms", "Z",
                "volume", "density", "short", "warn", "molecules", "errors");
  return buf;
}

std::string verdictTableRow(const Verdict& v, std::size_t width) {
  std::string name = padded(v.file, width);
  if (!v.read) return name + " not read\n";
  char buf[512];
  std::snprintf(buf, sizeof buf, "%s %6d %8s %8s %8s %6d %6d %9d %6d\n", name.c_str(), v.cellAtoms,
                plainNumberText(v.z).c_str(), v.volume.c_str(), v.density.c_str(), v.shortBonds, v.warnings,
                v.molecules, v.errors);
  return buf;
}

std::string verdictJsonMembers(const Verdict& v) {
  std::string out = ", \"read\": ";
  out += v.read ? "true" : "false";
  if (v.read) {
    out += ", \"cellAtoms\": " + std::to_string(v.cellAtoms) + ", \"z\": " + plainNumberText(v.z) +
           ", \"volume\": " + jsonText(v.volume) + ", \"density\": " + jsonText(v.density) +
           ", \"shortBonds\": " + std::to_string(v.shortBonds) + ", \"warningContacts\": " + std::to_string(v.warnings) +
           ", \"molecules\": " + std::to_string(v.molecules) + ", \"errors\": " + std::to_string(v.errors);
  }
  out += ", \"messages\": [";
  for (std::size_t k = 0; k < v.warningsShown.size(); ++k) out += (k ? ", " : "") + jsonText(v.warningsShown[k]);
  return out + "]";
}

}  // namespace lyrd::checker
