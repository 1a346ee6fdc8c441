/*
 * Replays a script on a program's form and writes a transcript of what happens. The run builds the
 * platform, the program on top of it and an observer on the form, then looks up each line's
 * command in a table and calls its function with platform, form and stream bundled together.
 * Set-up commands only feed the platform; window commands need the form open and check their
 * control before acting on it. A command returns an empty string or the reason to stop, whereas an
 * unanswered prompt stops the run by an exception, as it arises inside the program's own code.
 * Everything writes to one stream, so lines stand in the order of events.
 */
#include "frontends/script/session_runner.h"

#include <ostream>
#include <sstream>

#include "shared/toolkit/picture_export.h"
#include "shared/toolkit/text_files.h"

namespace lyrd {

namespace {

// Thrown by the platform when a prompt has no answer queued: the session
// cannot go on, and the run unwinds to runSessionScript.
struct SessionStopped {
  std::string reason;
};

// Writes the transcript's running part while commands work: lines added to lists and new texts of
// text boxes. Other changes, such as a label's text, pass silently and need a dump to be seen.
class TranscriptObserver : public FormObserver {
 public:
  explicit TranscriptObserver(std::ostream& out) : out_(out) {}
  void changed(const Control& c, Change what, const std::string& detail) override {
    if (what == Change::ListAdded) {
      out_ << c.decl.name << "| " << detail << '\n';
    } else if (what == Change::Text &&
               (c.decl.kind == ControlKind::TextBox || c.decl.kind == ControlKind::MultiLineTextBox)) {
      // Line breaks are escaped so that one change stays one line of the transcript.
      out_ << c.decl.name << "= " << transcriptText(detail) << '\n';
    }
  }

 private:
  std::ostream& out_;
};

void dumpControl(const Form& form, const Control& c, std::ostream& out) {
  const std::string& n = c.decl.name;
  // Writes the value first, in a form that fits the kind, then extra lines for state. Selected,
  // disabled and hidden are written only when they apply, so their absence is information too.
  switch (c.decl.kind) {
    case ControlKind::ListBox:
    case ControlKind::FileListBox:
      // An empty list writes no item line at all.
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
  // The selection must start within the text, because substr throws beyond its end; a length that
  // runs past the end is cut to what is there.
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
    // A backslash at the very end has no partner and is copied as it is.
    if (arg[i] == '\\' && i + 1 < arg.size() && (arg[i + 1] == 'n' || arg[i + 1] == '\\')) {
      out += arg[i + 1] == 'n' ? '\n' : '\\';
      // Both characters of a pair are used up together, so two backslashes followed by n give one
      // backslash and the letter n, not a backslash and a line break.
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
    // CR LF is taken as a pair and gives a single mark. A CR on its own is copied unchanged.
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
  // Written before an answer is looked for, so the transcript shows the prompt even when it ends
  // the run.
  out_ << "prompt| " << title << " | " << transcriptText(request.message) << " | " << request.defaultAnswer << '\n';
  // Queued answers go first; the default is used only once the queue is empty.
  if (answers_.empty()) {
    if (answerDefaults_) {
      out_ << "answer| " << request.defaultAnswer << '\n';
      return PromptResult{request.defaultAnswer, false};
    }
    // Passes up through the program code that asked, to the catch in runSessionScript, which turns
    // the reason into the script's error.
    throw SessionStopped{"a prompt (" + title + ") came with no answer queued"};
  }
  // Moved out before the pop, which destroys the queue's front element.
  std::optional<std::string> a = std::move(answers_.front());
  answers_.pop_front();
  // No value means a queued cancel, which differs from an empty answer: that one is returned as an
  // accepted empty text.
  if (!a) {
    out_ << "cancel|" << '\n';
    return PromptResult{{}, true};
  }
  out_ << "answer| " << *a << '\n';
  return PromptResult{*a, false};
}

namespace {

// What a command works on: the session's platform, the window and the transcript.
struct SessionPlace {
  ScriptPlatform& platform;
  Form& form;
  std::ostream& out;
};

// A command of the script: its word, whether it acts on the opened window,
// and what it does with its argument ("" when done, else why the run stops).
struct ScriptCommand {
  std::string_view word;
  // When set, the run opens the window before the command and refuses the command once the window
  // is closed.
  bool onWindow;
  // A plain function pointer, so the table's lambdas must not capture anything; what they work on
  // comes through `place`.
  std::string (*run)(SessionPlace& place, const std::string& arg);
};

// The control named first in `arg` and what follows it.
std::pair<std::string, std::string> nameAndRest(const std::string& arg) {
  // Splits at the first space only, so the rest may hold spaces: "List1 two words" gives "List1"
  // and "two words". Without a space the whole argument is the name and the rest is empty.
  std::size_t s2 = arg.find(' ');
  return {arg.substr(0, s2), s2 == std::string::npos ? std::string() : arg.substr(s2 + 1)};
}

std::string noControl(const Form& form, const std::string& name) {
  return "'" + name + "' is no control of window " + form.decl().name;
}

std::string savePictureCommand(SessionPlace& p, const std::string& arg) {
  std::string name;
  // The command names a file but no control, so the first picture in the form's order is the one
  // saved.
  for (const Control& c : p.form.controls())
    if (c.decl.kind == ControlKind::Picture) {
      name = c.decl.name;
      break;
    }
  if (name.empty()) return "this window has no drawing surface";
  const Control& pic = p.form.control(name);
  std::string error;
  // The declared geometry is in twips and the exporter takes pixels, hence the division.
  if (!savePicture(pic.picture, pic.decl.geometry.width / kTwipsPerPixel, pic.decl.geometry.height / kTwipsPerPixel,
                   arg, error))
    return error;
  return {};
}

std::string dumpCommand(SessionPlace& p, const std::string& name) {
  // Asked before control() is used, so a misspelt name ends the run with a reason that quotes it.
  if (!p.form.has(name)) return noControl(p.form, name);
  dumpControl(p.form, p.form.control(name), p.out);
  return {};
}

std::string tickCommand(SessionPlace& p, const std::string& name) {
  if (!p.form.has(name)) return noControl(p.form, name);
  // Only the kind is checked here, not whether the timer is enabled.
  if (p.form.control(name).decl.kind != ControlKind::Timer) return "'" + name + "' is not a timer";
  p.form.tick(name);
  return {};
}

// drag NAME DX DY and wheel NAME STEPS.
std::string pointerCommand(SessionPlace& p, const std::string& arg, bool drag) {
  const auto [name, item] = nameAndRest(arg);
  const char* cmd = drag ? "drag" : "wheel";
  if (!p.form.has(name)) return noControl(p.form, name);
  if (p.form.control(name).decl.kind != ControlKind::Picture) return "'" + name + "' is not a drawing surface";
  if (!p.form.isShown(name)) return "'" + name + "' is hidden";
  std::istringstream numbers(item);
  // For the wheel only `a` is read and `b` stays unused.
  int a = 0, b = 0;
  std::string extra;
  bool ok = drag ? static_cast<bool>(numbers >> a >> b) : static_cast<bool>(numbers >> a);
  // Anything left over is refused, which also catches fractions: "wheel Pic 1.5" reads 1 and then
  // finds ".5".
  if (!ok || (numbers >> extra))
    return drag ? "drag needs NAME DX DY in whole pixels" : "wheel needs NAME STEPS, a whole number";
  // A false result means the form did not take the action, and the run stops instead of going on
  // as if it had.
  bool taken = drag ? p.form.drag(name, a, b) : p.form.wheel(name, a);
  if (!taken) return "'" + name + "' takes no " + cmd;
  return {};
}

// point NAME X Y [shift]: a click on a drawing surface at a pixel.
std::string pointCommand(SessionPlace& p, const std::string& arg) {
  const auto [name, item] = nameAndRest(arg);
  if (!p.form.has(name)) return noControl(p.form, name);
  if (p.form.control(name).decl.kind != ControlKind::Picture) return "'" + name + "' is not a drawing surface";
  if (!p.form.isShown(name)) return "'" + name + "' is hidden";
  std::istringstream numbers(item);
  int x = 0, y = 0;
  std::string modifier, extra;
  const bool ok = static_cast<bool>(numbers >> x >> y);
  // Missing words leave both strings empty, so "10 20" is a plain click, "10 20 shift" extends,
  // and "10 20 shift x" is refused because of `extra`.
  numbers >> modifier >> extra;
  if (!ok || (!modifier.empty() && modifier != "shift") || !extra.empty())
    return "point needs NAME X Y in whole pixels, and shift to add to the picks";
  if (!p.form.point(name, x, y, modifier == "shift")) return "'" + name + "' takes no point";
  return {};
}

// Whether `name` can take a click or a selection; "" when it can.
std::string clickable(const Form& form, const std::string& name) {
  // Existence comes first, since the two questions after it need a control of that name.
  if (!form.has(name)) return noControl(form, name);
  if (!form.isShown(name)) return "'" + name + "' is hidden and cannot be clicked";
  if (!form.control(name).enabled) return "'" + name + "' is disabled and cannot be clicked";
  return {};
}

std::string clickCommand(SessionPlace& p, const std::string& name) {
  if (std::string why = clickable(p.form, name); !why.empty()) return why;
  // Looked up only after clickable() has confirmed that the control exists.
  const ControlKind kind = p.form.control(name).decl.kind;
  if (kind != ControlKind::Button && kind != ControlKind::OptionButton && kind != ControlKind::CheckBox)
    return "'" + name + "' is a " + controlKindName(kind) + ", not a button, option button or check box";
  p.form.click(name);
  return {};
}

std::string selectCommand(SessionPlace& p, const std::string& arg) {
  const auto [name, item] = nameAndRest(arg);
  if (std::string why = clickable(p.form, name); !why.empty()) return why;
  const ControlKind kind = p.form.control(name).decl.kind;
  if (kind != ControlKind::ListBox && kind != ControlKind::FileListBox) return "'" + name + "' is not a list";
  // The item is everything after the name, spaces included, so a trailing space in the script is
  // part of the text looked for.
  if (!p.form.itemClick(name, item)) return "'" + name + "' has no item '" + item + "'";
  return {};
}

// Every command of a script, one row each.
constexpr ScriptCommand kCommands[] = {
    {"answer", false, [](SessionPlace& p, const std::string& arg) { p.platform.queueAnswer(arg); return std::string(); }},
    {"cancel", false,
     [](SessionPlace& p, const std::string&) { p.platform.queueAnswer(std::nullopt); return std::string(); }},
    {"clipboard", false,
     [](SessionPlace& p, const std::string& arg) {
       // Only this command decodes the escapes; answers, dates and times are taken as written.
       p.platform.setClipboard(clipboardArgument(arg));
       return std::string();
     }},
    {"date", false, [](SessionPlace& p, const std::string& arg) { p.platform.fixDate(arg); return std::string(); }},
    {"time", false, [](SessionPlace& p, const std::string& arg) { p.platform.fixTime(arg); return std::string(); }},
    {"click", true, clickCommand},
    {"select", true, selectCommand},
    {"tick", true, tickCommand},
    {"dump", true, dumpCommand},
    {"picture", true, savePictureCommand},
    {"drag", true, [](SessionPlace& p, const std::string& arg) { return pointerCommand(p, arg, true); }},
    {"wheel", true, [](SessionPlace& p, const std::string& arg) { return pointerCommand(p, arg, false); }},
    {"point", true, pointCommand},
};

const ScriptCommand* commandOf(std::string_view word) {
  // The word must match exactly, capitals included. The pointer leads into the constant table and
  // stays valid.
  for (const ScriptCommand& c : kCommands)
    if (c.word == word) return &c;
  return nullptr;
}

}  // namespace

ScriptResult runSessionScript(const std::string& script, const ProgramFactory& factory, std::ostream& out,
                              ScriptSession* keep, bool answerDefaults) {
  // Made before the program, which is built on it. It lives on the heap so that its address stays
  // the same when it is handed over to `keep`.
  auto platform = std::make_unique<ScriptPlatform>(out);
  platform->answerWithDefaults(answerDefaults);
  std::unique_ptr<Program> program = factory(*platform);
  Form& form = program->form();
  TranscriptObserver observer(out);
  // Added before the window opens, so that the changes made during start-up reach the transcript.
  form.addObserver(&observer);
  SessionPlace place{*platform, form, out};

  ScriptResult result;
  bool opened = false;
  int lineNo = 0;
  // Only records the failure; the caller must leave the loop itself. What was already written to
  // the transcript stays.
  auto fail = [&](const std::string& why) {
    result.exitStatus = 2;
    result.error = "line " + std::to_string(lineNo) + ": " + why;
  };

  try {
    // Lines end with CR, LF or CR LF, as scripts saved on any system do; a
    // UTF-8 byte-order mark before the first is skipped.
    const std::string_view text(script);
    std::size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (pos < text.size()) {
      const TextLine next = lineAt(text, pos);
      const std::string line(next.text);
      pos = next.next;
      // Counted before blank and comment lines are skipped, so that an error gives the line number
      // an editor shows.
      ++lineNo;
      // Only a "#" in the first column starts a comment.
      if (line.empty() || line[0] == '#') continue;
      // One space ends the command word and the rest is kept untouched, so "answer  x" queues " x"
      // with its leading space.
      std::size_t sp = line.find(' ');
      std::string cmd = line.substr(0, sp);
      std::string arg = sp == std::string::npos ? std::string() : line.substr(sp + 1);

      const ScriptCommand* command = commandOf(cmd);
      if (!command) {
        fail("unknown command '" + cmd + "'");
        break;
      }
      if (command->onWindow) {
        // Checked for each window command, because the one before may have closed the window.
        // Set-up commands still run after that.
        if (form.closed()) {
          fail("the window has been closed; '" + line + "' cannot run");
          break;
        }
        // The window opens at the first command that needs it, so that
        // answers and the clipboard can be set up for its start-up.
        if (!opened) {
          opened = true;
          form.open();
          // Start-up code can close the window itself, and then the command has nothing to act on.
          if (form.closed()) {
            fail("the window closed during its start-up; '" + line + "' cannot run");
            break;
          }
        }
      }
      if (std::string why = command->run(place, arg); !why.empty()) {
        fail(why);
        break;
      }
    }
    if (result.exitStatus == 0 && !opened) {
      // A script with only set-up commands, or none, still runs the start-up. This stands inside
      // the try so that an unanswered prompt is caught here too; its error then carries the number
      // of the last line read, 0 for an empty script.
      form.open();
    }
  } catch (const SessionStopped& stop) {
    fail(stop.reason);
  }
  out.flush();
  // The observer is local to this function, while the form may live on in `keep`, so it must be
  // taken off before returning.
  form.removeObserver(&observer);
  if (keep) {
    // Handed over even after a failed run. The program goes first: if `keep` already holds a
    // session, its old program is destroyed before the platform it was built on.
    keep->program = std::move(program);
    keep->platform = std::move(platform);
  }
  return result;
}

}  // namespace lyrd
