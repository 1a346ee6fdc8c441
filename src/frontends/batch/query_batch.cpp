#include "frontends/batch/query_batch.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <memory>
#include <ostream>
#include <sstream>

#include "frontends/batch/batch_arguments.h"
#include "frontends/batch/progress.h"
#include "frontends/script/session_runner.h"
#include "query/kavro_program.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"

namespace lyrd {

namespace {

// A clipboard text for the runner: backslashes doubled, line breaks written
// as \n, so the number reaches the program as given.
std::string clipboardText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c != '\r') out += c;
  }
  return out;
}

// The transcript on its way out: passed on line by line as the session
// prints it, each line looked at for the texts that make the exit status 1,
// so that nothing of it is kept.
class WatchedTranscript : public std::streambuf {
 public:
  explicit WatchedTranscript(std::ostream& out) : out_(out) {}
  ~WatchedTranscript() override { flushLine(); }
  bool problem() const { return problem_; }
  void flushLine() {
    if (line_.empty()) return;
    if (line_.find("was not found in") != std::string::npos || line_.find("Cannot open") != std::string::npos)
      problem_ = true;
    out_ << line_;
    line_.clear();
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    line_ += traits_type::to_char_type(c);
    if (c == '\n') flushLine();
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) overflow(traits_type::to_int_type(s[i]));
    return n;
  }

 private:
  std::ostream& out_;
  std::string line_;
  bool problem_ = false;
};

// The asked-for `number` without the blanks, tabs and line breaks around it
// (START removes them too); empty when it is not one piece.
std::string onePiece(const std::string& number) {
  constexpr std::string_view kEnds = " \t\r\n";
  const std::size_t first = number.find_first_not_of(kEnds);
  if (first == std::string::npos) return {};
  std::string piece = number.substr(first, number.find_last_not_of(kEnds) - first + 1);
  return piece.find_first_of(kEnds) == std::string::npos ? piece : std::string();
}

// The output file of `piece` in the working folder of `dataFolder`, and its
// time of last writing (nullopt when there is none), to tell whether a run
// wrote it.
struct OutputFile {
  std::filesystem::path path;
  std::optional<std::filesystem::file_time_type> written;
};
OutputFile outputFile(const std::string& dataFolder, const std::string& format, const std::string& piece) {
  OutputFile f;
  if (piece.empty() || !isPlainFileName(piece)) return f;
  f.path = nativePath(dataFolder + "\\Working\\" + piece + "." + (format == "std" ? "out" : format));
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(f.path, ec);
  if (!ec) f.written = time;
  return f;
}

// One line of a script argument: a prompt answer cannot hold a line break.
bool oneLine(const std::string& s) { return s.find('\n') == std::string::npos && s.find('\r') == std::string::npos; }

}  // namespace

const char* queryBatchUsage() {
  return "  kavro4 --batch --data DIR --format std|cif|jst ACCESSION... | --list FILE\n"
         "                              extract the entries (FILE: one number a line) from DIR's\n"
         "                              database into DIR's Working folder, as START does\n"
         "  kavro4 --batch --data DIR --format std|cif [--name TEXT] [--formula TEXT]\n"
         "         [--space-group TEXT]\n"
         "                              run the questions as GO does and write every entry found.\n"
         "                              Both print the transcript of what the window shows.\n"
         "                              Exit status: 0 done, 1 a number not written (for any reason)\n"
         "                              or a database file not read, 2 bad usage.\n";
}

std::string queryBatchScript(const std::string& dataFolder, const std::string& format,
                             const std::vector<std::string>& accessions, const std::string& name,
                             const std::string& formula, const std::string& spaceGroup) {
  const char* answer = format == "std" ? "1" : format == "cif" ? "2" : "3";
  std::string s = "answer " + dataFolder + "\nanswer " + answer + "\n";
  if (!accessions.empty()) {
    for (const std::string& acc : accessions) s += "clipboard " + clipboardText(acc) + "\nclick Command1\n";
  } else {
    s += "clipboard\nclick Command1\n";
    if (!name.empty()) s += "answer " + name + "\nclick Command5\n";
    if (!formula.empty()) s += "answer " + formula + "\nclick Command6\n";
    if (!spaceGroup.empty()) s += "answer " + spaceGroup + "\nclick Command7\n";
    s += "click Command2\n";
  }
  s += "click Command4\n";
  return s;
}

int runQueryBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string data, format, list, name, formula, spaceGroup;
  std::vector<std::string> accessions;
  BatchArguments options(args, "kavro4", err);
  auto usage = [&options](const std::string& why) { return options.usage(why); };
  auto value = [&options](std::string& into) { return options.value(into); };
  for (std::string a; options.next(a);) {
    if (a == "--data") {
      if (!value(data)) return usage("--data needs a folder");
    } else if (a == "--format") {
      if (!value(format) || (format != "std" && format != "cif" && format != "jst"))
        return usage("--format is std, cif or jst");
    } else if (a == "--list") {
      if (!value(list)) return usage("--list needs a file");
    } else if (a == "--name") {
      if (!value(name)) return usage("--name needs a text");
    } else if (a == "--formula") {
      if (!value(formula)) return usage("--formula needs a text");
    } else if (a == "--space-group") {
      if (!value(spaceGroup)) return usage("--space-group needs a text");
    } else if (startsWith(a, "--")) {
      return usage("unknown option '" + a + "'");
    } else {
      accessions.push_back(a);
    }
  }
  if (data.empty()) return usage("--batch needs --data DIR");
  if (format.empty()) return usage("--batch needs --format std, cif or jst");
  if (!list.empty()) {
    std::ifstream in(list, std::ios::binary);
    if (!in) return usage("cannot read the list " + list);
    for (std::string line; std::getline(in, line);) {
      std::string acc = trim(line.substr(0, line.find('\r')));
      if (!acc.empty()) accessions.push_back(acc);
    }
  }
  bool question = !name.empty() || !formula.empty() || !spaceGroup.empty();
  if (question && !accessions.empty()) return usage("accession numbers and questions do not go together");
  if (!question && accessions.empty()) return usage("--batch needs accession numbers, --list or a question");
  if (question && format == "jst") return usage("questions write std or cif, not jst");
  if (!oneLine(data) || !oneLine(name) || !oneLine(formula) || !oneLine(spaceGroup))
    return usage("texts hold no line breaks");

  // Large lists run in pieces of one session each, so progress can be shown.
  constexpr std::size_t kPiece = 200;
  Progress progress;
  bool problem = false;
  auto runOne = [&](const std::vector<std::string>& numbers) {
    // Every number asked for must be written by this run, whatever stops it:
    // its file must exist afterwards with a new time of writing.
    std::vector<OutputFile> before;
    for (const std::string& n : numbers) {
      before.push_back(outputFile(data, format, onePiece(n)));
      if (before.back().path.empty()) {
        err << "kavro4: '" << n << "' is not one accession number that can name a file\n";
        problem = true;
      }
    }
    WatchedTranscript watched(out);
    std::ostream transcript(&watched);
    ScriptResult r = runSessionScript(
        queryBatchScript(data, format, numbers, name, formula, spaceGroup),
        [](Platform& p) {
          auto program = std::make_unique<KavroProgram>(p);
          program->form().keepListItems(false);
          return program;
        },
        transcript);
    watched.flushLine();
    if (watched.problem()) problem = true;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (before[i].path.empty()) continue;
      const OutputFile after = outputFile(data, format, onePiece(numbers[i]));
      if (!after.written || after.written == before[i].written) {
        err << "kavro4: " << onePiece(numbers[i]) << " was not written\n";
        problem = true;
      }
    }
    if (r.exitStatus != 0) {
      err << "kavro4: " << r.error << "\n";
      problem = true;
    }
  };
  if (question) {
    progress.show("kavro4: searching");
    runOne({});
  } else {
    for (std::size_t k = 0; k < accessions.size(); k += kPiece) {
      progress.show("kavro4: extracted " + std::to_string(k) + " of " + std::to_string(accessions.size()));
      std::vector<std::string> piece(accessions.begin() + static_cast<std::ptrdiff_t>(k),
                                     accessions.begin() + static_cast<std::ptrdiff_t>(std::min(accessions.size(), k + kPiece)));
      runOne(piece);
    }
  }
  progress.done();
  return problem ? 1 : 0;
}

}  // namespace lyrd
