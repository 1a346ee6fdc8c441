#include "frontends/script/session_runner.h"

#include <ostream>
#include <sstream>

#include "shared/toolkit/picture_export.h"

namespace lyrd {

namespace {

// Thrown by the platform when a prompt has no answer queued: the session
// cannot go on, and the run unwinds to runSessionScript.
struct SessionStopped {
  std::string reason;
};

class TranscriptObserver : public FormObserver {
 public:
  explicit TranscriptObserver(std::ostream& out) : out_(out) {}
  void changed(const Control& c, Change what, const std::string& detail) override {
    if (what == Change::ListAdded) {
      out_ << c.decl.name << "| " << detail << '\n';
    } else if (what == Change::Text &&
               (c.decl.kind == ControlKind::TextBox || c.decl.kind == ControlKind::MultiLineTextBox)) {
      out_ << c.decl.name << "= " << transcriptText(detail) << '\n';
    }
  }

 private:
  std::ostream& out_;
};

void dumpControl(const Form& form, const Control& c, std::ostream& out) {
  const std::string& n = c.decl.name;
  switch (c.decl.kind) {
    case ControlKind::ListBox:
    case ControlKind::FileListBox:
      for (const std::string& item : c.items) out << n << "| " << item << '\n';
      break;
    case ControlKind::Timer:
      out << n << "= interval " << c.timerInterval << (c.timerEnabled ? " enabled" : " disabled") << '\n';
      break;
    case ControlKind::Picture:
      out << n << "= " << c.picture.ops().size() << " drawn items" << '\n';
      break;
    default:
      out << n << "= " << transcriptText(c.text) << '\n';
      break;
  }
  if (c.decl.kind == ControlKind::OptionButton || c.decl.kind == ControlKind::CheckBox)
    out << n << (c.checked ? " checked" : " unchecked") << '\n';
  if (c.selectionLength > 0)
    out << n << " selected " << c.selectionStart << " " << c.selectionLength << ": "
        << transcriptText(c.text.substr(c.selectionStart, c.selectionLength)) << '\n';
  if (!c.enabled) out << n << " disabled" << '\n';
  if (!form.isShown(n)) out << n << " hidden" << '\n';
}

// The clipboard text of a script line, written as the transcript writes
// values: "\n" is a line break (LF) and "\\" one backslash; any other
// backslash stands for itself, so Windows paths need no doubling.
std::string clipboardArgument(const std::string& arg) {
  std::string out;
  out.reserve(arg.size());
  for (std::size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '\\' && i + 1 < arg.size() && (arg[i + 1] == 'n' || arg[i + 1] == '\\')) {
      out += arg[i + 1] == 'n' ? '\n' : '\\';
      ++i;
    } else {
      out += arg[i];
    }
  }
  return out;
}

}  // namespace

std::string transcriptText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\\n";
      ++i;
    } else if (text[i] == '\n') {
      out += "\\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

PromptResult ScriptPlatform::promptResult(const PromptRequest& request) {
  const std::string title = request.title.empty() ? kDefaultPromptTitle : request.title;
  out_ << "prompt| " << title << " | " << transcriptText(request.message) << " | " << request.defaultAnswer << '\n';
  if (answers_.empty()) {
    if (answerDefaults_) {
      out_ << "answer| " << request.defaultAnswer << '\n';
      return PromptResult{request.defaultAnswer, false};
    }
    throw SessionStopped{"a prompt (" + title + ") came with no answer queued"};
  }
  std::optional<std::string> a = std::move(answers_.front());
  answers_.pop_front();
  if (!a) {
    out_ << "cancel|" << '\n';
    return PromptResult{{}, true};
  }
  out_ << "answer| " << *a << '\n';
  return PromptResult{*a, false};
}

ScriptResult runSessionScript(const std::string& script, const ProgramFactory& factory, std::ostream& out,
                              ScriptSession* keep, bool answerDefaults) {
  auto platform = std::make_unique<ScriptPlatform>(out);
  platform->answerWithDefaults(answerDefaults);
  std::unique_ptr<Program> program = factory(*platform);
  Form& form = program->form();
  TranscriptObserver observer(out);
  form.addObserver(&observer);

  ScriptResult result;
  bool opened = false;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    result.exitStatus = 2;
    result.error = "line " + std::to_string(lineNo) + ": " + why;
  };

  try {
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty() || line[0] == '#') continue;
      std::size_t sp = line.find(' ');
      std::string cmd = line.substr(0, sp);
      std::string arg = sp == std::string::npos ? std::string() : line.substr(sp + 1);

      if (cmd == "answer") { platform->queueAnswer(arg); continue; }
      if (cmd == "cancel") { platform->queueAnswer(std::nullopt); continue; }
      if (cmd == "clipboard") { platform->setClipboard(clipboardArgument(arg)); continue; }
      if (cmd == "date") { platform->fixDate(arg); continue; }
      if (cmd == "time") { platform->fixTime(arg); continue; }

      if (cmd != "click" && cmd != "select" && cmd != "tick" && cmd != "dump" && cmd != "picture" &&
          cmd != "drag" && cmd != "wheel" && cmd != "point") {
        fail("unknown command '" + cmd + "'");
        break;
      }
      if (form.closed()) {
        fail("the window has been closed; '" + line + "' cannot run");
        break;
      }
      if (!opened) {
        opened = true;
        form.open();
        if (form.closed()) {
          fail("the window closed during its start-up; '" + line + "' cannot run");
          break;
        }
      }

      if (cmd == "picture") {
        std::string name;
        for (const Control& c : form.controls())
          if (c.decl.kind == ControlKind::Picture) { name = c.decl.name; break; }
        if (name.empty()) { fail("this window has no drawing surface"); break; }
        const Control& pic = form.control(name);
        std::string error;
        if (!savePicture(pic.picture, pic.decl.geometry.width / kTwipsPerPixel,
                         pic.decl.geometry.height / kTwipsPerPixel, arg, error)) {
          fail(error);
          break;
        }

        continue;
      }

      std::string name = arg, item;
      if (cmd == "select" || cmd == "drag" || cmd == "wheel" || cmd == "point") {
        std::size_t s2 = arg.find(' ');
        name = arg.substr(0, s2);
        item = s2 == std::string::npos ? std::string() : arg.substr(s2 + 1);
      }
      if (!form.has(name)) { fail("'" + name + "' is no control of window " + form.decl().name); break; }
      const Control& c = form.control(name);

      if (cmd == "dump") { dumpControl(form, c, out); continue; }
      if (cmd == "tick") {
        if (c.decl.kind != ControlKind::Timer) { fail("'" + name + "' is not a timer"); break; }
        form.tick(name);
        continue;
      }
      if (cmd == "point") {
        if (c.decl.kind != ControlKind::Picture) { fail("'" + name + "' is not a drawing surface"); break; }
        if (!form.isShown(name)) { fail("'" + name + "' is hidden"); break; }
        std::istringstream numbers(item);
        int x = 0, y = 0;
        std::string modifier, extra;
        const bool ok = static_cast<bool>(numbers >> x >> y);
        numbers >> modifier >> extra;
        if (!ok || (!modifier.empty() && modifier != "shift") || !extra.empty()) {
          fail("point needs NAME X Y in whole pixels, and shift to add to the picks");
          break;
        }
        if (!form.point(name, x, y, modifier == "shift")) { fail("'" + name + "' takes no point"); break; }
        continue;
      }
      if (cmd == "drag" || cmd == "wheel") {
        if (c.decl.kind != ControlKind::Picture) { fail("'" + name + "' is not a drawing surface"); break; }
        if (!form.isShown(name)) { fail("'" + name + "' is hidden"); break; }
        std::istringstream numbers(item);
        int a = 0, b = 0;
        std::string extra;
        bool ok = cmd == "drag" ? static_cast<bool>(numbers >> a >> b) : static_cast<bool>(numbers >> a);
        if (!ok || (numbers >> extra)) {
          fail(cmd == "drag" ? "drag needs NAME DX DY in whole pixels" : "wheel needs NAME STEPS, a whole number");
          break;
        }
        bool taken = cmd == "drag" ? form.drag(name, a, b) : form.wheel(name, a);
        if (!taken) { fail("'" + name + "' takes no " + cmd); break; }
        continue;
      }
      if (!form.isShown(name)) { fail("'" + name + "' is hidden and cannot be clicked"); break; }
      if (!c.enabled) { fail("'" + name + "' is disabled and cannot be clicked"); break; }
      if (cmd == "click") {
        if (c.decl.kind != ControlKind::Button && c.decl.kind != ControlKind::OptionButton &&
            c.decl.kind != ControlKind::CheckBox) {
          fail("'" + name + "' is a " + controlKindName(c.decl.kind) + ", not a button, option button or check box");
          break;
        }
        form.click(name);
      } else {
        if (c.decl.kind != ControlKind::ListBox && c.decl.kind != ControlKind::FileListBox) {
          fail("'" + name + "' is not a list");
          break;
        }
        if (!form.itemClick(name, item)) { fail("'" + name + "' has no item '" + item + "'"); break; }
      }
    }
    if (result.exitStatus == 0 && !opened) {
      form.open();
    }
  } catch (const SessionStopped& stop) {
    fail(stop.reason);
  }
  out.flush();
  form.removeObserver(&observer);
  if (keep) {
    keep->program = std::move(program);
    keep->platform = std::move(platform);
  }
  return result;
}

}  // namespace lyrd
