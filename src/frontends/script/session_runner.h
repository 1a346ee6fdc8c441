// The session runner: replays a session script on a program's form model and
// prints a transcript of what the window shows. For tests, batch work and
// machines without a display.
//
// One command a line; "#" starts a comment line:
//   answer TEXT      queue TEXT as the answer to the next prompt ("answer" alone: the empty answer)
//   cancel           queue a cancelled prompt
//   clipboard TEXT   set the clipboard's text ("clipboard" alone empties it); in TEXT
//                    "\n" is a line break and "\\" one backslash, as the transcript writes them
//   click NAME       click a button, option button or check box (a check box toggles)
//   select NAME TEXT click the item of a list or file list whose text is TEXT exactly
//   tick NAME        fire one tick of a timer
//   drag NAME DX DY  drag on a drawing surface by DX, DY pixels (main button held)
//   wheel NAME STEPS turn the wheel over a drawing surface by STEPS (away from the user positive)
//   point NAME X Y [shift]  click a drawing surface at pixel X, Y (shift: with Shift held)
//   date TEXT, time TEXT   fix the date and time texts
//   dump NAME        print a control's whole state
//   picture FILE     save the drawing surface as PNG or SVG by the file's extension
// The window opens (its start-up runs) at the first command that needs it, so
// answers and the clipboard can be set up for the start-up's prompts.
//
// Transcript: "NAME| item" for each line added to a list, "NAME= text" for
// each change of a text box (line breaks shown as \n), "prompt| title |
// message | default" for each prompt, "answer| text" for its answer
// ("cancel|" for a cancelled one).
#pragma once
#include <deque>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "shared/toolkit/platform.h"
#include "shared/toolkit/program.h"

namespace lyrd {

// The platform of a replayed session: prompts take queued answers, the
// clipboard is a text, date and time may be fixed.
class ScriptPlatform : public Platform {
 public:
  explicit ScriptPlatform(std::ostream& out) : out_(out) {}

  // With no queued answer a prompt ends the run, unless this is set: then
  // it is answered with its default (used to render a window after start-up).
  void answerWithDefaults(bool on) { answerDefaults_ = on; }
  void queueAnswer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
  void setClipboard(std::string text) { clipboard_ = std::move(text); }
  void fixDate(std::string text) { date_ = std::move(text); }
  void fixTime(std::string text) { time_ = std::move(text); }

  PromptResult promptResult(const PromptRequest& request) override;
  std::string clipboardText() override { return clipboard_; }
  void clearClipboard() override { clipboard_.clear(); }
  std::string dateText() override { return date_ ? *date_ : currentDateText(); }
  std::string timeText() override { return time_ ? *time_ : currentTimeText(); }

 private:
  std::ostream& out_;
  std::deque<std::optional<std::string>> answers_;
  std::string clipboard_;
  std::optional<std::string> date_, time_;
  bool answerDefaults_ = false;
};

struct ScriptResult {
  int exitStatus = 0;  // 0: ran to its end; 2: stopped with an error
  std::string error;   // the reason, when stopped
};

// A replayed session: its platform and the program built on it.
struct ScriptSession {
  std::unique_ptr<ScriptPlatform> platform;
  std::unique_ptr<Program> program;
};

// Replays `script` (its whole text) on a program made by `factory`, printing
// the transcript to `out`. When `keep` is given it receives the session,
// still alive after the run (to render its window, for example).
// `answerDefaults`: prompts with no queued answer take their default.
ScriptResult runSessionScript(const std::string& script, const ProgramFactory& factory, std::ostream& out,
                              ScriptSession* keep = nullptr, bool answerDefaults = false);

// Text of a transcript value: CR LF and LF shown as \n.
std::string transcriptText(const std::string& text);

}  // namespace lyrd
