/*
 * Runs the checker without a window and turns each run into a Verdict, then writes verdicts as
 * table rows or JSON members. checkFile leads through checkPath or checkFileRuns to runFile, which
 * starts the checker with the Sink as both listener and answerer; checkLines starts it on lines
 * held in memory. The checker, its model and the sink's lines are reused from run to run, so
 * verdictOfRun has to collect a run's results before the next one starts. The table and the JSON
 * object are each driven by an array of rows, kColumns and kMembers, whose order is the order of
 * the output.
 */
#include "frontends/batch/checker_verdict.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "checker/checker.h"
#include "frontends/batch/adp_columns.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"
#include "shared/toolkit/platform.h"
#include "shared/toolkit/table_location.h"

namespace lyrd::checker {

// What a batch run shows and answers: List2's lines are kept for the
// transcript (List1 and the window's boxes are nobody's), the question for
// a large cell takes the settings' answer and the block question the block
// asked for.
class BatchChecker::Sink : public CheckSink, public CheckQuestions {
 public:
  explicit Sink(bool surroundings) : surroundings_(surroundings) {}

  void infoLine(std::string_view) override {}
  void warningLine(std::string_view line) override { shown_.emplace_back(line); }
  // Error-list lines and warnings go into the same list, so they keep the order in which the run
  // gave them.
  void errorListLine(std::string_view line, RunMessage::Kind) override { shown_.emplace_back(line); }
  void inputFile(std::string_view) override {}
  void inputForm(InputForm) override {}
  void formulaRead(std::string_view, std::string_view) override {}
  void bondRangeReplaced(std::string_view) override {}
  std::string dateText() override { return currentDateText(); }
  std::string timeText() override { return currentTimeText(); }
  bool buildSurroundings(int) override { return surroundings_; }
  // An answer is always given, so a batch run never waits for one or declines the question.
  std::optional<std::string> dataBlock(const std::vector<std::string>&) override { return blockAnswer_; }

  void setBlockAnswer(std::string answer) { blockAnswer_ = std::move(answer); }
  // The List2 lines of the run since the last call.
  std::vector<std::string> takeShown() { return std::exchange(shown_, {}); }

 private:
  std::vector<std::string> shown_;
  // The answer when no other was set, which picks the first block.
  std::string blockAnswer_ = "1";
  bool surroundings_;
};

namespace {

// Fills with blanks on the right. The width counts bytes, and a longer text is left whole.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// "minimum" has no line of its own: it and any other text end at the last return.
OutputMode modeOf(const std::string& mode) {
  if (mode == "none") return OutputMode::NoOutput;
  if (mode == "standard") return OutputMode::Standard;
  if (mode == "maximum") return OutputMode::Maximum;
  return OutputMode::Minimum;
}

const char* zKindText(ZOutcome::Kind kind) {
  switch (kind) {
    case ZOutcome::Kind::Agrees: return "given";
    case ZOutcome::Kind::Estimated: return "estimated";
    case ZOutcome::Kind::Replaced: return "replaced";
    // Leaves the switch for the common return below, which also serves a value that has no case.
    case ZOutcome::Kind::NotEstimated: break;
  }
  return "not estimated";
}

// The length of the UTF-8 sequence that starts at s[i]; 0 when the bytes
// there are no well-formed sequence (a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate or a code point beyond U+10FFFF).
std::size_t utf8Length(std::string_view s, std::size_t i) {
  // A char may be signed, so the bytes are compared as unsigned; otherwise 0xC3 could count as
  // negative and pass for ASCII.
  const auto byte = [&s](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  // The first byte sets the length and, for four special values, a narrower range for the second.
  // After E0 the second byte starts at A0, since E0 80 80 would be an overlong form; after ED it
  // ends at 9F, which keeps out the surrogates from ED A0 80 on. C0, C1 and F5 upwards start no
  // sequence and give 0.
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b == 0xE0) n = 3, lo = 0xA0;
  else if (b == 0xED) n = 3, hi = 0x9F;
  else if (b >= 0xE1 && b <= 0xEF) n = 3;
  else if (b == 0xF0) n = 4, lo = 0x90;
  else if (b >= 0xF1 && b <= 0xF3) n = 4;
  else if (b == 0xF4) n = 4, hi = 0x8F;
  else return 0;
  // Must come before the next bytes are read: a C3 as the last byte asks for two bytes, finds one
  // and gives 0.
  if (i + n > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return n;
}

}  // namespace

// Loads the element data, sets mode and report folder and, when files are taken from one working
// folder, lists that folder. What is worth telling is gathered in startUp_ for the caller to
// print; a missing folder is a message there and not an exception.
BatchChecker::BatchChecker(const CheckerSettings& settings)
    : checker_(std::make_unique<Checker>()), sink_(std::make_unique<Sink>(settings.surroundings)),
      range_(settings.range), anywhere_(settings.filesAnywhere()) {
  ElementTableNews news = checker_->loadElements();
  if (!news.origin.empty()) startUp_.push_back(news.origin);
  startUp_.insert(startUp_.end(), news.problems.begin(), news.problems.end());
  for (const std::string& line : checker_->refreshPositions()) startUp_.push_back(line);
  checker_->setMode(modeOf(settings.mode));
  checker_->setReportFolder(settings.reportFolder);
  // With files from anywhere there is no fixed folder to list; checkPath sets the working folder
  // for each file instead.
  if (anywhere_) return;
  const std::string folder = workingFolderOf(settings.dataFolder);
  checker_->setWorkingFolder(folder);
  if (trim(settings.dataFolder).empty())
    startUp_.push_back("No data folder was given; File 1 lists the folder " + folder);
  if (std::optional<std::string> missing = missingWorkingFolder(folder))
    startUp_.push_back(*missing + "; File 1 stays empty");
  files_ = listedFiles(folder);
}

bool BatchChecker::hasElements() const { return checker_->hasElements(); }

BatchChecker::~BatchChecker() = default;

const std::string& BatchChecker::workingFolder() const { return checker_->workingFolder(); }

// Tells whether the working folder has the file. For files from anywhere the disk is asked;
// otherwise the list made at the start is searched, which must be sorted for the binary search.
// Names have to match exactly, letter case included.
bool BatchChecker::listed(const std::string& file) {
  if (anywhere_) {
    std::error_code ec;
    return std::filesystem::is_regular_file(nativePath(checker_->workingFolder() + "\\" + file), ec);
  }
  if (std::binary_search(files_.begin(), files_.end(), file)) return true;
  // A file may have been added since the list was made, so a miss reads the folder once more
  // before the answer is no.
  files_ = listedFiles(checker_->workingFolder());
  return std::binary_search(files_.begin(), files_.end(), file);
}

// Returns false without a run when the file is not listed. The checker then still holds the
// results of the run before, so the caller must not take a verdict from it.
bool BatchChecker::runFile(const std::string& file, const std::string& blockAnswer) {
  if (!listed(file)) return false;
  sink_->setBlockAnswer(blockAnswer);
  CheckRequest request;
  request.name = file;
  request.bondRange = range_;
  // The sink is passed twice, once to receive the lines and once to answer the questions.
  checker_->run(request, *sink_, *sink_);
  return true;
}

// Splits a path into folder and name, makes the folder the checker's working folder and runs the
// name there. This changes the checker's state for each file, so one BatchChecker can serve only
// one file at a time.
std::vector<Verdict> BatchChecker::checkPath(const std::string& path, const std::string& block) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  std::error_code ec;
  // A path that ends in a slash has an empty file name and is refused like a missing file.
  if (name.empty() || !std::filesystem::is_regular_file(p, ec)) {
    Verdict v;
    v.file = path;
    v.warningsShown.push_back("No file " + path + (ec ? ": " + ec.message() : std::string()));
    return {v};
  }
  // A bare file name has no parent, so the current folder is used.
  checker_->setWorkingFolder(p.has_parent_path() ? p.parent_path().string() : std::string("."));
  std::vector<Verdict> rows = checkFileRuns(name, block);
  // The rows are named by the path as given: "name" or "name:block".
  for (Verdict& v : rows) v.file = path + v.file.substr(name.size());
  return rows;
}

// Catches what a run throws, so that one file cannot end the whole batch. The file is then shown
// by a single row, which also replaces the rows of blocks already checked.
std::vector<Verdict> BatchChecker::checkFile(const std::string& file, const std::string& block) {
  try {
    if (anywhere_) return checkPath(file, block);
    return checkFileRuns(file, block);
  } catch (const std::exception& e) {
    return {stopped(file, e)};
  }
}

Verdict BatchChecker::stopped(const std::string& name, const std::exception& e) {
  // The run was cut off by the exception, so the report is closed here before the checker is used
  // again.
  checker_->report().close();
  Verdict v;
  v.file = name;
  // The lines shown before the stop are kept and the reason follows them. Taking them also empties
  // the sink for the next run.
  v.warningsShown = sink_->takeShown();
  v.warningsShown.push_back(std::string("The check stopped: ") + e.what() + "; nothing more is known of " + name);
  return v;
}

// Makes one row per data block, or a single row when a block was asked for or the file has no more
// than one. The block names are known only after a run, so the first run checks block 1 or the
// block asked for and the names decide what follows.
std::vector<Verdict> BatchChecker::checkFileRuns(const std::string& file, const std::string& block) {
  std::vector<Verdict> rows;
  if (!runFile(file, block.empty() ? "1" : block)) {
    Verdict v;
    v.file = file;
    v.warningsShown.push_back("No file " + file + " in the working folder " + checker_->workingFolder());
    rows.push_back(std::move(v));
    return rows;
  }
  // A copy and not a reference, because the runs in the loop below fill the model anew.
  const std::vector<std::string> names = checker_->model().blockNames;
  if (!block.empty()) {
    // A file of one block asks no question: the block must be that one.
    const bool one = names.size() <= 1;
    // The number 1 or the block's own name, in any letter case, fits a file of one block. A file
    // without block names accepts only "1".
    const bool named = block == "1" || (!names.empty() && toLowerLetters(names[0]) == toLowerLetters(block));
    if (one && !named) {
      Verdict v;
      v.file = file + ":" + block;
      v.warningsShown.push_back("No data block '" + block + "' in " + file);
      // The run has already checked the file's only block, which is not the one wanted. Its lines
      // are dropped so that they do not turn up in the next verdict.
      sink_->takeShown();
      rows.push_back(std::move(v));
      return rows;
    }
    // The row carries the name of the block chosen, counted from 1: --block 2 in a file with
    // blocks A and B gives "x.cif:B". When the run was not read or the number is out of range, the
    // block is shown as it was typed.
    const int k = checker_->lastRunRead() ? checker_->model().blockChosen : 0;
    rows.push_back(verdictOfRun(file + ":" + (k >= 1 && k <= static_cast<int>(names.size()) ? names[k - 1] : block)));
    return rows;
  }
  if (names.size() <= 1) {
    rows.push_back(verdictOfRun(file));
    return rows;
  }
  // The first run was that of block 1, so its verdict has to be taken before the loop runs the
  // file again.
  rows.push_back(verdictOfRun(file + ":" + names[0]));
  for (std::size_t k = 2; k <= names.size(); ++k) {
    // Blocks are asked for by number, so two blocks with the same name are still told apart.
    runFile(file, std::to_string(k));
    rows.push_back(verdictOfRun(file + ":" + names[k - 1]));
  }
  return rows;
}

// Checks lines already in memory under the given name. The request only points to them, so they
// must last until the run is over.
Verdict BatchChecker::checkLines(const std::string& name, std::vector<std::string> lines, bool writeReport) {
  CheckRequest request;
  request.name = name;
  request.lines = &lines;
  request.writeReport = writeReport;
  request.bondRange = range_;
  try {
    checker_->run(request, *sink_, *sink_);
  } catch (const std::exception& e) {
    return stopped(name, e);
  }
  Verdict v = verdictOfRun(name);
  // verdictOfRun accepts any file found at the report's path, and without a report of this run
  // that could only be one from earlier.
  if (!writeReport) v.reportPath.clear();
  return v;
}

// Collects everything the last run left in the checker and the sink. It is to be called once after
// each run: taking the shown lines empties the sink, and the model changes with the next run.
Verdict BatchChecker::verdictOfRun(const std::string& name) {
  Verdict v;
  v.file = name;
  v.outcome = checker_->outcome();
  v.warningsShown = sink_->takeShown();
  const CrystalModel& m = checker_->model();
  v.formula = m.chemFormula;
  v.spaceGroup = m.spaceGroup;
  v.spaceGroupNumber = m.spaceGroupNo;
  auto symbol = [&](int atom) -> std::string {
    // Atoms are counted from 1; an index outside the model or an element without data gives "?".
    if (atom < 1 || atom > m.noAtomIn) return "?";
    const ElementData* e = checker_->elements().entry(m.atom(atom).atomElem);
    return e ? e->elemSymbol : "?";
  };
  auto pair = [&](const Contact& c) {
    std::string a = symbol(c.a), b = symbol(c.b);
    // The two symbols are put in order, so a contact of O with C and one of C with O both read
    // "C-O".
    if (b < a) std::swap(a, b);
    return a + "-" + b;
  };
  for (const Contact& c : m.shortBonds) v.shortBondPairs.push_back(pair(c));
  // The contact stage gives each warning of the list its cause, in the list's order.
  const std::vector<WarningCauseRow>& causes = v.outcome.contacts.warnings;
  // The two lists are matched by index, and the loop ends with the shorter one so that neither is
  // read past its end.
  for (std::size_t i = 0; i < causes.size() && i < m.warnContacts.size(); ++i)
    if (causes[i].cause == ContactCause::Unexplained) v.unexplainedPairs.push_back(pair(m.warnContacts[i]));
  if (checker_->mode() != OutputMode::NoOutput && !checker_->report().path().empty()) {
    std::error_code ec;
    std::filesystem::path report = nativePath(checker_->report().path());
    // The path is given only when the file is really there, since the report object can have a
    // path without a file.
    if (std::filesystem::is_regular_file(report, ec)) v.reportPath = report.string();
  }
  return v;
}

int coreCount() {
  unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when the number is not known; at least one job is needed.
  return n == 0 ? 1 : static_cast<int>(n);
}

std::string jsonText(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
      ++i;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
      ++i;
    } else if (std::size_t n = utf8Length(s, i); n > 0) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
      ++i;
    }
  }
  return out + "\"";
}

// Gives the member "tables" with its comma in front, or nothing at all when no table was found in
// a named folder. It can therefore be put straight after a finished member.
std::string tableOriginsJson(std::initializer_list<const char*> names) {
  std::string members;
  for (const char* name : names) {
    const TableLocation where = locateTable(name);
    if (!where.found || where.folder.empty()) continue;
    members += (members.empty() ? "" : ", ") + jsonText(name) + ": " + jsonText(where.folder);
  }
  return members.empty() ? std::string() : ", \"tables\": {" + members + "}";
}

const char* verdictText(CheckVerdict v) {
  switch (v) {
    case CheckVerdict::Ok: return "ok";
    case CheckVerdict::Mismatch: return "mismatch";
    case CheckVerdict::NotChecked: break;
  }
  return "-";
}

namespace {

std::string count(int n) { return std::to_string(n); }
std::string messages(const CheckOutcome& o, RunMessage::Kind kind) { return count(messageCount(o, kind)); }

// One column of the verdict table: its head, its width (texts are set right
// in it; a longer one takes the room it needs) and its text for an outcome.
struct VerdictColumn {
  const char* head;
  std::size_t width;
  // A plain function pointer, so an entry's lambda may capture nothing and works from the outcome
  // alone.
  std::string (*text)(const CheckOutcome& o);
};

// The columns after the name, in their order; a new check adds its own
// after the existing ones.
const VerdictColumn kColumns[] = {
    {"atoms", 6, [](const CheckOutcome& o) { return count(o.cellAtoms); }},
    {"Z", 8, [](const CheckOutcome& o) { return plainNumberText(o.z.used()); }},
    {"volume", 8, [](const CheckOutcome& o) { return std::string(verdictText(o.volume.verdict)); }},
    {"density", 8, [](const CheckOutcome& o) { return std::string(verdictText(o.density.verdict)); }},
    {"short", 6, [](const CheckOutcome& o) { return count(o.shortBonds); }},
    {"warn", 6, [](const CheckOutcome& o) { return count(o.warningContacts); }},
    {"molecules", 9, [](const CheckOutcome& o) { return count(o.molecules); }},
    {"errors", 6, [](const CheckOutcome& o) { return messages(o, RunMessage::Kind::Error); }},
    {"warnings", 8, [](const CheckOutcome& o) { return messages(o, RunMessage::Kind::Warning); }},
    {"notes", 6, [](const CheckOutcome& o) { return messages(o, RunMessage::Kind::Note); }},
    // "consistent", or the short name of the first finding.
    {"symmetry", 8, [](const CheckOutcome& o) { return o.symmetry.checked ? o.symmetry.shortName() : std::string("-"); }},
    {"unexplained", 11, [](const CheckOutcome& o) { return count(o.contacts.unexplainedWarnings); }},
    {"adp", 6, [](const CheckOutcome& o) { return adpFindingsText(o.displacement); }},
};

std::string decimals(double x, int places) { return fixedDecimalsText(x, places); }

// The contact sections' members: arrays of objects, one per row.
std::string hydrogenBondsJson(const CheckOutcome& o) {
  std::string out = "[";
  for (const HydrogenBondRow& h : o.contacts.hydrogenBonds)
    out += std::string(out.size() > 1 ? ", " : "") + "{\"d\": " + jsonText(h.d) + ", \"h\": " + jsonText(h.h) +
           ", \"a\": " + jsonText(h.a) + ", \"dh\": " + decimals(h.dh.value, 4) + ", \"ha\": " +
           decimals(h.ha.value, 4) + ", \"da\": " + decimals(h.da.value, 4) + ", \"angle\": " +
           decimals(h.angle.value, 2) + "}";
  return out + "]";
}
std::string warningCausesJson(const CheckOutcome& o) {
  std::string out = "[";
  for (const WarningCauseRow& w : o.contacts.warnings)
    out += std::string(out.size() > 1 ? ", " : "") + "{\"a\": " + jsonText(w.a) + ", \"b\": " + jsonText(w.b) +
           ", \"distance\": " + decimals(w.distance, 3) + ", \"cause\": " + jsonText(causeName(w.cause)) + "}";
  return out + "]";
}
std::string networksJson(const CheckOutcome& o) {
  std::string out = "[";
  const auto& networks = o.contacts.networks;
  // Molecules are numbered from 1 by their place in the list, so the order of the networks must
  // not be changed before this.
  for (std::size_t k = 0; k < networks.size(); ++k)
    out += std::string(k ? ", " : "") + "{\"molecule\": " + count(static_cast<int>(k + 1)) +
           ", \"formula\": " + jsonText(networks[k].formula) +
           ", \"network\": " + jsonText(dimensionName(networks[k].dimension)) + "}";
  return out + "]";
}

std::string cellNetworksJson(const CheckOutcome& o) {
  std::string out = "[";
  for (const CellNetwork& n : o.contacts.cellNetworks)
    out += std::string(out.size() > 1 ? ", " : "") + "{\"formula\": " + jsonText(n.formula) +
           ", \"network\": " + jsonText(dimensionName(n.dimension)) + ", \"copies\": " + count(n.copies) + "}";
  return out + "]";
}

// One member of a read run's JSON object: its key and its value as JSON.
struct VerdictMember {
  const char* key;
  // An empty text means that the member is left out of the object, as with zEstimated.
  std::string (*json)(const CheckOutcome& o);
};

// The members after "read", in their order; "messages" ends the object.
const VerdictMember kMembers[] = {
    {"cellAtoms", [](const CheckOutcome& o) { return count(o.cellAtoms); }},
    {"z", [](const CheckOutcome& o) { return plainNumberText(o.z.used()); }},
    {"volume", [](const CheckOutcome& o) { return jsonText(verdictText(o.volume.verdict)); }},
    {"density", [](const CheckOutcome& o) { return jsonText(verdictText(o.density.verdict)); }},
    {"shortBonds", [](const CheckOutcome& o) { return count(o.shortBonds); }},
    {"warningContacts", [](const CheckOutcome& o) { return count(o.warningContacts); }},
    {"molecules", [](const CheckOutcome& o) { return count(o.molecules); }},
    {"errors", [](const CheckOutcome& o) { return messages(o, RunMessage::Kind::Error); }},
    {"warnings", [](const CheckOutcome& o) { return messages(o, RunMessage::Kind::Warning); }},
    {"notes", [](const CheckOutcome& o) { return messages(o, RunMessage::Kind::Note); }},
    {"zFrom", [](const CheckOutcome& o) { return jsonText(zKindText(o.z.kind)); }},
    {"zGiven", [](const CheckOutcome& o) { return plainNumberText(o.z.given); }},
    // Only when the formula gave an estimate.
    {"zEstimated", [](const CheckOutcome& o) {
       return o.z.kind == ZOutcome::Kind::NotEstimated ? std::string() : plainNumberText(o.z.estimated);
     }},
    {"symmetry", [](const CheckOutcome& o) { return symmetryJson(o.symmetry); }},
    // The contact sections: "warnings" above is the count of warning
    // messages, so the warning contacts with their causes are warningCauses.
    {"hydrogenBonds", hydrogenBondsJson},
    {"warningCauses", warningCausesJson},
    {"unexplainedWarnings", [](const CheckOutcome& o) { return count(o.contacts.unexplainedWarnings); }},
    {"networks", networksJson},
    {"cellNetworks", cellNetworksJson},
    {"adp", [](const CheckOutcome& o) { return adpJson(o.displacement); }},
};

// A text wider than its column is not cut; it pushes the rest of its row to the right.
std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

}  // namespace

// Takes its columns from the same array as verdictTableRow, so head and rows line up as long as
// both get the same width.
std::string verdictTableHead(std::size_t width, const char* first) {
  std::string line = padded(first, width);
  for (const VerdictColumn& c : kColumns) line += " " + rightAligned(c.head, c.width);
  return line + "\n";
}

std::string verdictTableRow(const Verdict& v, std::size_t width) {
  std::string line = padded(v.file, width);
  // The columns of an unread file would show numbers that no check produced, so the row ends here.
  if (!v.outcome.read) return line + " not read\n";
  for (const VerdictColumn& c : kColumns) line += " " + rightAligned(c.text(v.outcome), c.width);
  return line + "\n";
}

std::string symmetryJson(const SymmetryOutcome& s) {
  std::string out = "{\"findings\": [";
  for (std::size_t k = 0; k < s.findings.size(); ++k)
    out += (k ? ", " : "") + std::string("{\"kind\": ") + jsonText(findingKindName(s.findings[k].kind)) +
           ", \"text\": " + jsonText(s.findings[k].text) + "}";
  out += "], \"reducedCell\": ";
  // The key stays in the object without a reduced cell, with null as its value, so a reader always
  // finds it.
  if (!s.hasReducedCell) return out + "null}";
  out += "[";
  for (std::size_t k = 0; k < 6; ++k) out += (k ? ", " : "") + reducedCellText(s, k);
  return out + "]}";
}

// Gives the members that follow the file's name, which is why the text starts with a comma; the
// caller writes the braces. An unread file has only "read" and "messages", and the messages then
// tell why.
std::string verdictJsonMembers(const Verdict& v) {
  const CheckOutcome& o = v.outcome;
  std::string out = ", \"read\": ";
  out += o.read ? "true" : "false";
  if (o.read)
    for (const VerdictMember& m : kMembers)
      if (std::string value = m.json(o); !value.empty()) out += ", \"" + std::string(m.key) + "\": " + value;
  out += ", \"messages\": [";
  for (std::size_t k = 0; k < v.warningsShown.size(); ++k) out += (k ? ", " : "") + jsonText(v.warningsShown[k]);
  return out + "]";
}

}  // namespace lyrd::checker
