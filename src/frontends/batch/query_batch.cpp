/*
 * Runs the query program without its window by writing a script of prompt answers and clicks and
 * playing it through a session. readQueryBatchOptions checks the arguments, queryBatchScript turns
 * them into the script, and runQueryBatch plays it and then reads the program's state to see what
 * was written. Accession numbers go in pieces of one session each, a question in a single session.
 * The search for duplicates bypasses the script and reads the database directly.
 */
#include "frontends/batch/query_batch.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>
#include <utility>

#include "frontends/batch/batch_arguments.h"
#include "frontends/batch/progress.h"
#include "frontends/script/session_runner.h"
#include "query/kavro_program.h"
#include "query/kavro_state.h"
#include "query/kavro_window.h"
#include "query/query_sink.h"
#include "query/search/cell_question.h"
#include "query/search/duplicates.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::query {

namespace {

// A clipboard text for the runner: backslashes doubled, line breaks written
// as \n, so the number reaches the program as given.
std::string clipboardText(const std::string& s) {
  // Goes character by character so that a backslash added for a line break is not doubled in turn.
  // Carriage returns are dropped, so "12", CR LF, "34" becomes 12\n34 on one script line.
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c != '\r') out += c;
  }
  return out;
}

// The asked-for `number` without the blanks, tabs and line breaks around it
// (START removes them too); empty when it is not one piece.
std::string onePiece(const std::string& number) {
  constexpr std::string_view kEnds = " \t\r\n";
  const std::size_t first = number.find_first_not_of(kEnds);
  if (first == std::string::npos) return {};
  // The end is certain to be found, because a first character outside the blanks exists. " 2101 "
  // has its first at 1 and its last at 4, so 4 characters are taken; "21 01" keeps its inner blank
  // and gives an empty text.
  std::string piece = number.substr(first, number.find_last_not_of(kEnds) - first + 1);
  return piece.find_first_of(kEnds) == std::string::npos ? piece : std::string();
}

// The format a --format word chooses; Invalid for any other word.
OutputFormat formatOfWord(std::string_view word) {
  // The words must match exactly, lower case included: "CIF" is Invalid.
  constexpr std::pair<std::string_view, OutputFormat> kWords[] = {
      {"std", OutputFormat::STD}, {"cif", OutputFormat::CIF}, {"jst", OutputFormat::JIC}};
  for (const auto& [w, format] : kWords)
    if (w == word) return format;
  return OutputFormat::Invalid;
}

// Whether the session's START wrote the output file of `piece`.
bool written(const KavroState& state, const std::string& piece) {
  // A number may have been extracted more than once in a session; one written extraction is
  // enough.
  for (const Extraction& e : state.extractions)
    if (e.accession == piece && e.written) return true;
  return false;
}

// One line of a script argument: a prompt answer cannot hold a line break.
bool oneLine(const std::string& s) { return s.find('\n') == std::string::npos && s.find('\r') == std::string::npos; }

// --duplicates: the groups of entries that are probably the same structure,
// from the data folder as the data-folder prompt takes it.
int runDuplicates(const std::string& data, const std::string& toleranceText, std::ostream& out, std::ostream& err) {
  SilentSink sink;
  // The analysis takes a cell together with the tolerance, so a plain valid cell is passed along.
  // Only the refusal and the tolerance of the result are used, which gives --duplicates the same
  // tolerance syntax as --cell.
  const CellQuestion tolerance = analyseCellQuestion("1 1 1 90 90 90", toleranceText, sink);
  if (!tolerance.refusal.empty()) {
    err << "kavro4: " << tolerance.refusal << "\n";
    return 2;
  }
  std::vector<DuplicateEntry> entries;
  long unread = 0;
  std::string error;
  Progress progress;
  progress.show("kavro4: reading the database");
  if (!readDuplicateEntries(data, entries, unread, error)) {
    // The progress line is cleared before the message, so the two do not run together on the
    // terminal.
    progress.done();
    err << "kavro4: " << error << "\n";
    return 1;
  }
  progress.show("kavro4: comparing " + std::to_string(entries.size()) + " entries");
  const std::vector<DuplicateGroup> groups = findDuplicates(entries, tolerance.tolerance);
  progress.done();
  out << duplicatesReport(entries, groups, unread, tolerance.tolerance);
  return 0;
}

}  // namespace

// The default tolerance quoted in this text is set in readQueryBatchOptions, and the two must be
// changed together.
const char* queryBatchUsage() {
  return "  kavro4 --batch --data DIR --format std|cif|jst ACCESSION... | --list FILE\n"
         "                              extract the entries (FILE: one number a line) from DIR's\n"
         "                              database into DIR's Working folder (or --out FOLDER, made\n"
         "                              when missing), as START does\n"
         "  kavro4 --batch --data DIR --format std|cif [--name TEXT] [--formula TEXT]\n"
         "         [--space-group TEXT] [--cell \"A B C AL BE GA [LATTICE]\" [--cell-tolerance L%,ANGLE]]\n"
         "         [--out FOLDER]\n"
         "                              run the questions as GO does and write every entry found;\n"
         "                              a space group may be its number (14, No. 14): every setting;\n"
         "                              a cell in any setting is compared as its reduced cell\n"
         "                              (default tolerance 1.5%,1.5: per cent on lengths, degrees on angles)\n"         "                              Both print the transcript of what the window shows.\n"
         "  kavro4 --batch --data DIR --duplicates [--cell-tolerance L%,ANGLE]\n"
         "                              list the groups of entries that are probably the same structure\n"
         "                              (reduced cells within the tolerance, formulas of the same elements)\n"
         "                              Exit status: 0 done, 1 a number not written (for any reason)\n"
         "                              or a database file not read, 2 bad usage.\n";
}

std::string queryBatchScript(const std::string& dataFolder, OutputFormat format,
                             const std::vector<std::string>& accessions, const std::string& name,
                             const std::string& formula, const std::string& spaceGroup, const std::string& cell,
                             const std::string& cellTolerance) {
  auto click = [](const char* control) { return std::string("click ") + control + "\n"; };
  // Answers are written ahead of the step that asks for them, the data folder first and then the
  // format. They are not escaped, so the texts must hold no line break, which
  // readQueryBatchOptions ensures.
  std::string s = "answer " + dataFolder + "\nanswer " + std::string(outputFormatAnswer(format)) + "\n";
  // Accession numbers take precedence: when there are any, the question texts are not looked at.
  // The single number 2101 gives the two answers, "clipboard 2101", a click on START and a click
  // on EXIT.
  if (!accessions.empty()) {
    for (const std::string& acc : accessions) s += "clipboard " + clipboardText(acc) + "\n" + click(kavro::kStart);
  } else {
    // In a question run the clipboard line carries no number, so this START has none to extract.
    s += "clipboard\n" + click(kavro::kStart);
    if (!name.empty()) s += "answer " + name + "\n" + click(kavro::kNameQuestion);
    if (!formula.empty()) s += "answer " + formula + "\n" + click(kavro::kFormulaQuestion);
    if (!spaceGroup.empty()) s += "answer " + spaceGroup + "\n" + click(kavro::kSpaceGroupQuestion);
    // The cell question takes two answers, the cell first and then its tolerance; swapping them
    // would hand each prompt the other's text.
    if (!cell.empty()) s += "answer " + cell + "\nanswer " + cellTolerance + "\n" + click(kavro::kCellQuestion);
    // GO comes once, after all the questions have been entered, so one search serves them
    // together.
    s += click(kavro::kGo);
  }
  s += click(kavro::kExit);
  return s;
}

// Returns an empty text when the options can be used, otherwise the reason for the usage message.
// The options may be partly filled by then and should not be used.
std::string readQueryBatchOptions(const std::vector<std::string>& args, QueryBatchOptions& o) {
  // Makes a handler that stores a value in one field of the options. It holds a reference to that
  // field, so the table must not outlive o.
  auto text = [](std::string& into) { return [&into](const std::string& v) { into = v; return std::string(); }; };
  const std::vector<BatchOption> table = {
      {"--data", "--data needs a folder", text(o.data)},
      {"--format", "--format is std, cif or jst",
       [&o](const std::string& word) {
         o.formatWord = word;
         o.format = formatOfWord(word);
         return o.format == OutputFormat::Invalid ? std::string("--format is std, cif or jst") : std::string();
       }},
      {"--list", "--list needs a file", text(o.list)},
      {"--out", "--out needs a folder", text(o.out)},
      {"--name", "--name needs a text", text(o.name)},
      {"--formula", "--formula needs a text", text(o.formula)},
      {"--space-group", "--space-group needs a text", text(o.spaceGroup)},
      {"--cell", "--cell needs a text",
       [&o](const std::string& cell) {
         o.cell = cell;
         // A blank cell is refused here because the later tests take an empty cell to mean that
         // --cell was not given.
         return trim(cell).empty() ? std::string("--cell needs a text") : std::string();
       }},
      {"--cell-tolerance", "--cell-tolerance needs a text",
       [&o](const std::string& tolerance) {
         o.cellTolerance = tolerance;
         // Noted separately from the text, so that a tolerance given as an empty text still
         // differs from none given.
         o.toleranceGiven = true;
         return std::string();
       }},
      {"--duplicates", nullptr,
       [&o](const std::string&) {
         o.duplicates = true;
         return std::string();
       }},
  };
  // Arguments that belong to no option are collected as accession numbers, in the order given.
  if (std::string why = readOptions(args, table, [&o](const std::string& a) { o.accessions.push_back(a); });
      !why.empty())
    return why;
  if (o.data.empty()) return "--batch needs --data DIR";
  if (o.toleranceGiven && o.cell.empty() && !o.duplicates) return "--cell-tolerance goes with --cell or --duplicates";
  // Tested before the branch for --duplicates because the tolerance is used in both modes.
  if (!oneLine(o.cell) || !oneLine(o.cellTolerance)) return "texts hold no line breaks";
  if (o.duplicates) {
    // Options that would have no effect are refused instead of being ignored without a word.
    if (!o.list.empty() || !o.accessions.empty() || o.question() || !o.formatWord.empty() || !o.out.empty())
      return "--duplicates goes with --data and --cell-tolerance only";
    return {};
  }
  // The default is filled in for --cell alone; a --duplicates run has already returned and passes
  // its tolerance on as it stands.
  if (!o.cell.empty() && !o.toleranceGiven) o.cellTolerance = "1.5%,1.5";
  if (o.formatWord.empty()) return "--batch needs --format std, cif or jst";
  if (!o.list.empty()) {
    // Read as every text file is: CR, LF or CR LF line ends, a byte-order mark skipped.
    std::vector<std::string> lines;
    std::string error;
    if (!readAllLines(o.list, lines, error)) return "cannot read the list " + o.list;
    for (const std::string& line : lines) {
      std::string acc = trim(line);
      // Blank lines in the list are skipped. Its numbers follow those of the command line, and
      // repeated numbers are kept.
      if (!acc.empty()) o.accessions.push_back(acc);
    }
  }
  const bool question = o.question();
  if (question && !o.accessions.empty()) return "accession numbers and questions do not go together";
  // A list with nothing but blank lines ends here too, since it adds no number.
  if (!question && o.accessions.empty()) return "--batch needs accession numbers, --list or a question";
  if (question && o.format == OutputFormat::JIC) return "questions write std or cif, not jst";
  // Accession numbers are not tested for line breaks, because clipboardText escapes them while the
  // answers go into the script as they are.
  if (!oneLine(o.data) || !oneLine(o.name) || !oneLine(o.formula) || !oneLine(o.spaceGroup))
    return "texts hold no line breaks";
  return {};
}

int runQueryBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  QueryBatchOptions o;
  if (std::string why = readQueryBatchOptions(args, o); !why.empty()) return batchUsage(err, "kavro4", why);
  if (o.duplicates) return runDuplicates(o.data, o.cellTolerance, out, err);
  if (!o.out.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    // The folder test decides, not the result of the creation: a folder that exists already is
    // fine, while a plain file of that name is refused before any session starts.
    if (!std::filesystem::is_directory(o.out, ec)) return batchUsage(err, "kavro4", "--out " + o.out + " is no folder and cannot be made");
  }
  const std::string &data = o.data, &name = o.name, &formula = o.formula, &spaceGroup = o.spaceGroup;
  const OutputFormat format = o.format;
  const std::vector<std::string>& accessions = o.accessions;
  const bool question = o.question();

  // Large lists run in pieces of one session each, so progress can be shown.
  constexpr std::size_t kPiece = 200;
  Progress progress;
  // Raised by any failure and never lowered, so one bad number gives exit status 1 while the
  // remaining pieces still run.
  bool problem = false;
  auto runOne = [&](const std::vector<std::string>& numbers) {
    // Every number asked for must be written by this run, whatever stops it;
    // the session's state tells which were, and whether a file could not be
    // opened.
    std::vector<std::string> pieces;
    for (const std::string& n : numbers) {
      // Keeps one element for each number asked for, trimmed, so that it can be compared with the
      // accession numbers in the session's state.
      pieces.push_back(onePiece(n));
      if (pieces.back().empty() || !isPlainFileName(pieces.back())) {
        err << "kavro4: '" << n << "' is not one accession number that can name a file\n";
        // Emptied so that the check after the session passes over it; otherwise the same number
        // would be reported twice.
        pieces.back().clear();
        problem = true;
      }
    }
    // The transcript goes out as the session prints it, and the lists keep
    // no lines, so memory stays flat in the number of hits.
    ScriptSession session;
    ScriptResult r = runSessionScript(
        queryBatchScript(data, format, numbers, name, formula, spaceGroup, o.cell, o.cellTolerance),
        [&o](Platform& p) {
          // The output folder and the list setting are applied before the program is handed to the
          // session, so they hold from the first script line on.
          auto program = std::make_unique<KavroProgram>(p);
          program->setOutputFolder(o.out);
          program->form().keepListItems(false);
          return program;
        },
        out, &session);
    // The session object still owns the program after the script has ended, so its state can be
    // read here. The cast gives null when no such program was made, and then each number is
    // reported as not written.
    const auto* program = dynamic_cast<const KavroProgram*>(session.program.get());
    // A database file that could not be opened makes the run a failure even when the numbers asked
    // for were written.
    if (program && program->state().unopenedFiles > 0) problem = true;
    for (const std::string& piece : pieces) {
      if (piece.empty()) continue;
      if (!program || !written(program->state(), piece)) {
        err << "kavro4: " << piece << " was not written\n";
        problem = true;
      }
    }
    // Tested apart from the numbers, because a question run has no numbers to check and would
    // otherwise hide a session that broke off.
    if (r.exitStatus != 0) {
      err << "kavro4: " << r.error << "\n";
      problem = true;
    }
  };
  if (question) {
    progress.show("kavro4: searching");
    // The empty list makes queryBatchScript take its question branch. A search that finds nothing
    // is not a failure in itself, as no number was promised.
    runOne({});
  } else {
    // 450 numbers make three sessions, starting at 0, 200 and 400, the last with 50. The progress
    // line shows the count before each piece, so it begins with 0 of 450.
    for (std::size_t k = 0; k < accessions.size(); k += kPiece) {
      progress.show("kavro4: extracted " + std::to_string(k) + " of " + std::to_string(accessions.size()));
      // The end is cut to the size of the list, since an iterator past the end must not be formed.
      std::vector<std::string> piece(accessions.begin() + static_cast<std::ptrdiff_t>(k),
                                     accessions.begin() + static_cast<std::ptrdiff_t>(std::min(accessions.size(), k + kPiece)));
      runOne(piece);
    }
  }
  progress.done();
  return problem ? 1 : 0;
}

}  // namespace lyrd::query
