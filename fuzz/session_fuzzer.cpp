// A session of either window, as a user could click it, on a scratch copy of
// the sample data folder: the published sample CIFs and entries of the sample
// database in the working folder. The input is a session script read
// leniently, so that a mutated line still does something:
//
//   # kavro4         (first line) the query program; otherwise the checker
//   answer TEXT      queue an answer (TEXT may be empty)
//   cancel           queue a cancelled prompt
//   value K          queue the K-th of a table of extreme numbers (0, negative,
//                    1e38, 1e999, inf, nan, long digit strings, ...)
//   clipboard TEXT   set the clipboard
//   click NAME       click a control of the window's own list, shown or not;
//                    a name the window lacks picks a control by its hash
//   select NAME TEXT click the item TEXT of a list, or an item picked by hash
//   tick, drag, wheel, picture (PNG or SVG by the line's last letter)
//   point NAME X Y [shift]  a click on a drawing surface (X, Y bounded)
//
// A prompt with no answer queued ends the session, as in the session runner.
// The scratch folder (in /dev/shm where there is one), the copied files and
// the reference tables are set up once per process, before libFuzzer reads
// its corpus: the programs read their tables from the current folder, so the
// process moves into the scratch folder, and every path libFuzzer is given
// (corpus folders, files, artifact prefix, dictionary) is made absolute
// first, so that a relative one still names what was meant. Each input gets
// a new program. A session clicks at most two files of a file list and reaches the
// question before a long computation (more than 300 atoms) once: later ones
// add time, not states. Pictures are saved as PNG at the fastest compression.
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define LYRD_SESSION_FUZZ_ASAN 1
#endif
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checker/lumet_program.h"
#include "frontends/script/session_runner.h"
#include "fuzz_support.h"
#include "query/kavro_program.h"
#include "shared/toolkit/paths.h"
#include "shared/toolkit/picture_export.h"

namespace lyrd::fuzz {
namespace {

namespace fs = std::filesystem;
using checker::LumetProgram;
using query::KavroProgram;

struct SessionEnded {};

// An answer that could name a folder outside the scratch folder (a root
// path, a step up) loses the characters that take it there: the session
// writes files into the folder it names.
std::string insideScratch(std::string a) {
  for (std::size_t p; (p = a.find("..")) != std::string::npos;) a.erase(p, 1);
  while (!a.empty() && (a[0] == '/' || a[0] == '\\')) a.erase(0, 1);
  return a;
}

// Prompts take queued answers; with none queued the session ends.
class FuzzPlatform : public Platform {
 public:
  std::deque<std::optional<std::string>> answers;
  std::string clipboard;
  int prompts = 0;
  bool longRunAsked = false;

  PromptResult promptResult(const PromptRequest& request) override {
    // A session that keeps prompting (a retry loop fed from the queue) is
    // bounded by the queue; this bound only guards against a loop that
    // answers itself.
    if (answers.empty() || ++prompts > 10000) throw SessionEnded{};
    // The question before the surroundings of a cell of more than 300 atoms
    // comes once a session: what the answer leads to is reached then, and a
    // second long computation would only make the session dear.
    if (request.message.rfind("Computation needs a long time", 0) == 0) {
      if (longRunAsked) throw SessionEnded{};
      longRunAsked = true;
    }
    std::optional<std::string> a = std::move(answers.front());
    answers.pop_front();
    if (!a) return PromptResult{{}, true};
    // Save picture writes the file its answer names: two names at most, so
    // that sessions do not fill the scratch folder (in memory) with pictures.
    if (request.title == "Save picture" && !a->empty()) {
      const bool svg = a->back() == 'g' || a->back() == 'G';
      return PromptResult{svg ? "D:\\LYRD\\Working\\saved.svg" : "D:\\LYRD\\Working\\saved.png", false};
    }
    return PromptResult{insideScratch(*a), false};
  }
  std::string clipboardText() override { return clipboard; }
  void clearClipboard() override { clipboard.clear(); }
  std::string dateText() override { return "2026/12/20"; }
  std::string timeText() override { return "10:00:00"; }
};

const char* const kExtremeValues[] = {
    "0", "-0", "-1", "-5", "1e38", "-1e38", "1e999", "-1e999", "inf", "-inf", "nan", "NaN", "1e-45", "1e-999",
    "99999999999", "-99999999999", "3.4028235e38", "32767", "32768", "-32769", "65536", "2147483648",
    "123456789012345678901234567890123456789012345678901234567890",
    "0.000000000000000000000000000000000000000000000001", "1e38, 1e38", "1e999, -1e999", "-1e38, 1e38", "nan, inf",
    "0, 0", "5, -5", "1e5", "2", "0.5", "360", "1-2", "2-1-3", "1-1", "99999-1", "1-99999", "1-2-3-4", "-", "--", ",",
    "1e38-2", "", " "};

std::size_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

// Where the scratch folder goes: a folder in memory where the system has one
// (every session writes reports and pictures and lists the folder), else the
// temporary folder.
fs::path scratchParent() {
  std::error_code ec;
  if (!std::getenv("TMPDIR") && fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

// The scratch data folder, made once per process; the current folder is its top.
const fs::path& scratch() {
  static const fs::path dir = [] {
    fs::path d = scratchParent() / ("lyrd_session_fuzz_" + std::to_string(::getpid()));
    fs::remove_all(d);
    const fs::path working = d / "LYRD" / "Working";
    fs::create_directories(working);
    const fs::path data = LYRD_DATA_DIR;
    for (const char* t : {"ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"}) fs::copy_file(data / t, d / t);
    for (const char* db : {"ORSA.txt", "ORSB.txt"}) fs::copy_file(data / "LYRD" / db, d / "LYRD" / db);
    for (const auto& e : fs::directory_iterator(LYRD_SAMPLE_CIF_DIR))
      if (e.path().extension() == ".cif") fs::copy_file(e.path(), working / e.path().filename());
    fs::current_path(d);
    ::setenv("LYRD_DRIVE_D", d.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      fs::current_path(scratchParent(), ec);
      fs::remove_all(scratchParent() / ("lyrd_session_fuzz_" + std::to_string(::getpid())), ec);
    });
    // Every entry of the sample database in the three formats, as the query
    // program writes them.
    std::string script = "answer D:\\LYRD\nanswer 1\n";
    std::vector<std::string> accessions;
    for (const char* db : {"ORSA.txt", "ORSB.txt"}) {
      for (const std::string& line : shippedLines((std::string("LYRD/") + db).c_str())) {
        if (line.size() < 8 || line[0] == '*') continue;
        std::string acc = line.substr(0, 8);
        if (accessions.empty() || accessions.back() != acc) accessions.push_back(acc);
      }
    }
    for (const char* format : {"1", "2", "3"}) {
      std::string s = std::string("answer D:\\LYRD\nanswer ") + format + "\n";
      for (const std::string& acc : accessions) s += "clipboard " + acc + "\nclick Command1\n";
      std::ostringstream out;
      runSessionScript(s, [](Platform& p) { return std::make_unique<KavroProgram>(p); }, out);
    }
    return d;
  }();
  return dir;
}

// The control named, or one picked by the name's hash among those of `kinds`.
const Control* pick(const Form& form, std::string_view name, std::initializer_list<ControlKind> kinds) {
  std::vector<const Control*> fit;
  for (const Control& c : form.controls()) {
    for (ControlKind k : kinds)
      if (c.decl.kind == k) {
        if (c.decl.name == name) return &c;
        fit.push_back(&c);
      }
  }
  if (fit.empty()) return nullptr;
  return fit[hashOf(name) % fit.size()];
}

// The last change of a folder named as the programs name it (the time of
// the epoch when it cannot be read).
fs::file_time_type folderTime(const std::string& folder) {
  std::error_code ec;
  const fs::file_time_type t = fs::last_write_time(nativePath(folder), ec);
  return ec ? fs::file_time_type{} : t;
}

int smallNumber(std::string_view s, int bound) {
  long long v = std::strtoll(std::string(s.substr(0, 12)).c_str(), nullptr, 10);
  if (v > bound) v = bound;
  if (v < -bound) v = -bound;
  return static_cast<int>(v);
}

void runSession(std::string_view text) {
  const fs::path& dir = scratch();
  FuzzPlatform platform;
  const bool query = text.substr(0, text.find('\n')).find("kavro") != std::string_view::npos;
  std::unique_ptr<Program> program;
  if (query) {
    program = std::make_unique<KavroProgram>(platform);
  } else {
    program = std::make_unique<LumetProgram>(platform);
  }
  Form& form = program->form();
  bool opened = false;
  int events = 0;
  // The time of each file list's folder when it was last listed.
  std::map<std::string, fs::file_time_type> listed;
  // A check run is the dearest event; two per session reach every state
  // the figure and a second run can be in.
  int runs = 0;
  try {
    for (const std::string& line : linesOf(text)) {
      if (line.empty() || line[0] == '#') continue;
      const std::size_t sp = line.find(' ');
      const std::string cmd = line.substr(0, sp);
      const std::string arg = sp == std::string::npos ? std::string() : line.substr(sp + 1);
      if (cmd == "answer") { platform.answers.push_back(arg); continue; }
      if (cmd == "cancel") { platform.answers.push_back(std::nullopt); continue; }
      if (cmd == "value") {
        constexpr std::size_t n = sizeof kExtremeValues / sizeof kExtremeValues[0];
        platform.answers.push_back(std::string(kExtremeValues[hashOf(arg) % n]));
        continue;
      }
      if (cmd == "clipboard") { platform.clipboard = arg; continue; }
      if (cmd == "date" || cmd == "time" || cmd == "dump") continue;
      if (form.closed() || ++events > 100) break;
      if (!opened) {
        opened = true;
        form.open();
        if (form.closed()) break;
        // The start-up has listed its folders; it writes no file.
        for (const Control& c : form.controls())
          if (c.decl.kind == ControlKind::FileListBox) listed[c.decl.name] = folderTime(c.folder);
      }
      const std::size_t s2 = arg.find(' ');
      const std::string name = arg.substr(0, s2);
      const std::string rest = s2 == std::string::npos ? std::string() : arg.substr(s2 + 1);
      if (cmd == "select") {
        const Control* c = pick(form, name, {ControlKind::ListBox, ControlKind::FileListBox});
        if (!c) continue;
        const std::string key = c->decl.name;
        if (c->decl.kind == ControlKind::FileListBox) {
          if (++runs > 2) continue;
          // Files written since the list was made (reports, extracted
          // entries) join it; listing the folder again only when it has
          // changed spares most sessions a second listing.
          const fs::file_time_type now = folderTime(form.control(key).folder);
          if (now != listed[key]) {
            form.refreshFolder(key);
            listed[key] = now;
          }
        }
        const std::vector<std::string>& items = form.listItems(key);
        if (items.empty()) continue;
        std::string item = rest;
        if (std::find(items.begin(), items.end(), item) == items.end()) item = items[hashOf(rest) % items.size()];
        form.itemClick(key, item);
      } else if (cmd == "tick") {
        if (const Control* c = pick(form, name, {ControlKind::Timer})) form.tick(c->decl.name);
      } else if (cmd == "drag" || cmd == "wheel") {
        const Control* c = pick(form, name, {ControlKind::Picture});
        if (!c) continue;
        std::istringstream numbers(rest);
        std::string a, b;
        numbers >> a >> b;
        if (cmd == "drag") form.drag(c->decl.name, smallNumber(a, 100000), smallNumber(b, 100000));
        else form.wheel(c->decl.name, smallNumber(a, 1000));
      } else if (cmd == "point") {
        const Control* c = pick(form, name, {ControlKind::Picture});
        if (!c) continue;
        std::istringstream numbers(rest);
        std::string x, y, modifier;
        numbers >> x >> y >> modifier;
        form.point(c->decl.name, smallNumber(x, 100000), smallNumber(y, 100000), modifier == "shift");
      } else if (cmd == "picture") {
        const Control* c = pick(form, "Picture1", {ControlKind::Picture});
        if (!c) continue;
        const bool svg = !arg.empty() && (arg.back() == 'g' || arg.back() == 'G') && arg.find(".svg") != std::string::npos;
        const fs::path out = dir / (svg ? "picture.svg" : "picture.png");
        std::string error;
        // The fastest compression: the same pixels and the same code, a
        // fraction of the time of the smallest file.
        savePicture(c->picture, c->decl.geometry.width / kTwipsPerPixel, c->decl.geometry.height / kTwipsPerPixel,
                    out.string(), error, kPngFastest);
      } else {
        // "click", and any other word: a click on a control of the window's list.
        const Control* c = pick(form, name,
                                {ControlKind::Button, ControlKind::OptionButton, ControlKind::CheckBox,
                                 ControlKind::TextBox, ControlKind::ListBox, ControlKind::FileListBox,
                                 ControlKind::Frame, ControlKind::Label, ControlKind::Picture, ControlKind::Timer,
                                 ControlKind::MultiLineTextBox});
        if (c) form.click(c->decl.name);
      }
    }
  } catch (const SessionEnded&) {
  }
}

}  // namespace
}  // namespace lyrd::fuzz

namespace lyrd::fuzz {
namespace {

// libFuzzer's flags whose values are paths.
constexpr const char* kPathFlags[] = {"artifact_prefix", "exact_artifact_path", "dict", "merge_control_file",
                                      "features_dir", "mutation_graph_file", "data_flow_trace", "focus_function_file",
                                      "stop_file", "seed_inputs"};

// The arguments with every path made absolute from the folder the process
// started in; an artifact prefix is added when none was given (libFuzzer's
// default writes into the current folder, which becomes the scratch folder).
std::vector<std::string> absoluteArguments(int argc, char** argv) {
  const fs::path start = fs::current_path();
  auto absolute = [&start](const std::string& p) {
    return p.empty() || fs::path(p).is_absolute() ? p : (start / p).lexically_normal().string();
  };
  std::vector<std::string> out;
  bool prefix = false;
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (i > 0 && !a.empty() && a[0] != '-') {
      a = absolute(a);
    } else if (a.size() > 1 && a[0] == '-') {
      const std::size_t eq = a.find('=');
      const std::string flag = a.substr(a[1] == '-' ? 2 : 1, eq == std::string::npos ? 0 : eq - (a[1] == '-' ? 2 : 1));
      for (const char* f : kPathFlags) {
        if (flag != f || eq == std::string::npos) continue;
        std::string value = a.substr(eq + 1);
        // A prefix ending in "/" names a folder; keep the slash.
        const bool folder = !value.empty() && value.back() == '/';
        value = absolute(value);
        if (folder && (value.empty() || value.back() != '/')) value += '/';
        if (flag == "seed_inputs") value = a.substr(eq + 1);  // a list, or @file
        a = a.substr(0, eq + 1) + value;
        if (flag == "artifact_prefix") prefix = true;
      }
    }
    out.push_back(a);
  }
  if (!prefix) out.insert(out.begin() + (out.empty() ? 0 : 1), "-artifact_prefix=" + (start / "").string());
  return out;
}

}  // namespace
}  // namespace lyrd::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> kept = lyrd::fuzz::absoluteArguments(*argc, *argv);
  static std::vector<char*> pointers;
  for (std::string& a : kept) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(kept.size());
  *argv = pointers.data();
  lyrd::fuzz::scratch();  // set up now: the move into it comes before any path is read
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // sessions, not files: long inputs add nothing but time
  lyrd::fuzz::runSession(lyrd::fuzz::bytesOf(data, size));
#ifdef LYRD_SESSION_FUZZ_ASAN
  // A session holds nothing once its program is gone (the live heap stays
  // at its first size however many sessions run), but each frees 10 to 60 MB
  // of its own (the model's atom slots, the neighbour table, the pictures):
  // AddressSanitizer keeps up to 256 MB of freed memory in quarantine and
  // the rest in its free lists, which grew a worker from 224 MB to 1.3 GB.
  // Every 8 sessions that memory goes back to the system (a replay of 1,076
  // inputs twice: peak 234 MB against 600 MB, 6 per cent more time; after
  // every session 183 MB and 20 per cent). A session's own frees stay in
  // quarantine while it runs, so a use after free is still caught.
  constexpr unsigned kPurgeEvery = 8;
  static unsigned sessions = 0;
  if (++sessions % kPurgeEvery == 0) __sanitizer_purge_allocator();
#endif
  return 0;
}
