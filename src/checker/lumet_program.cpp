/*
 * Moves one form between its start, file list, figure and report views by showing and hiding
 * controls. Opening the form asks for the data folder, loads the tables and points File 1 at the
 * working folder. START fixes the output mode; after that a click in File 1 either opens a report
 * or goes through runOn, the path that checkLines shares. folderUsable_ carries the state of the
 * folder from start-up to START, and figOffered_ that of FIG across a visit to the report view.
 */
#include "checker/lumet_program.h"

#include <algorithm>
#include <cctype>

#include "checker/lumet_window.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/text_files.h"

namespace lyrd::checker {

// The handlers capture this, so the object must stay in place as long as the form can call them.
// sink_ and figure_ are built from form_, platform_ and checker_, which therefore have to stay
// declared ahead of them in the class.
LumetProgram::LumetProgram(Platform& platform) : form_(lumetWindowSpec()), platform_(platform) {
  form_.onOpen([this] { startUp(); });
  form_.onClick(lumet::kStartButton, [this] { onStart(); });
  form_.onClick(lumet::kExitButton, [this] { onExit(); });
  form_.onItemClick(lumet::kFileList, [this](const std::string& name) { onFileClick(name); });
  form_.onClick(lumet::kBackToFilesButton, [this] { onBackToFiles(); });
  form_.onClick(lumet::kReportFindButton, [this] { onFindInReport(); });
  figure_.attach();
  // FIG as the figure panel has it, with the way back to File 1 beside it.
  form_.onClick(lumet::kFigButton, [this] {
    figure_.onFig();
    form_.show(lumet::kBackToFilesButton);
  });
}

LumetProgram::~LumetProgram() = default;

// The folder is asked for first but listed last, so its messages follow those of the tables in
// List2.
void LumetProgram::startUp() {
  form_.hide(lumet::kInfoList);
  form_.hide(lumet::kWarningTitle);
  PromptResult folder = askDataFolder();

  // Problems of the start-up go to the warnings list, shown at once.
  auto startUpProblem = [this](const std::string& text) {
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings, text);
  };

  ElementTableNews news = checker_.loadElements();
  if (!news.origin.empty()) startUpProblem(news.origin);
  // List1 is hidden at this point: the version lines wait in it until START shows it, and the next
  // run clears them.
  for (const std::string& v : news.versions) form_.listAdd(lumet::kInfoList, "Version of ATMDAT2.txt = " + v);
  for (const std::string& problem : news.problems) startUpProblem(problem);
  loadPositions();

  form_.show(lumet::kExitButton);
  form_.show(lumet::kGuidance);
  form_.setText(lumet::kGuidance, std::string("Define Output Mode, if wished,") + "\r\n" + " and Press 'START' Button");
  listWorkingFolder(folder);
}

PromptResult LumetProgram::askDataFolder() {
  PromptRequest p;
  p.message = std::string("データファイルやプログラムを入れた") + "\r\n" + "\r\n" + "フォルダーの名前をいれてください";
  p.defaultAnswer = "D:\\LYRD";
  p.leftTwips = 3000;
  p.topTwips = 4000;
  PromptResult folder = platform_.promptResult(p);
  // Taken over even after a cancelled prompt; the cancelled flag travels in the returned result,
  // where listWorkingFolder needs it for its message.
  DataFolder = folder.text;
  return folder;
}

// A cancelled or blank answer only adds a warning. What decides is whether the folder derived from
// DataFolder exists: if it does, the result is true and START goes on without asking again.
bool LumetProgram::listWorkingFolder(const PromptResult& folder) {
  auto problem = [this](const std::string& text) {
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings, text);
  };
  const std::string workingFolder = workingFolderOf(DataFolder);
  checker_.setWorkingFolder(workingFolder);
  if (folder.cancelled || trim(DataFolder).empty())
    problem(std::string(folder.cancelled ? "The data folder prompt was cancelled" : "No data folder was given") +
            "; File 1 lists the folder " + workingFolder);
  std::optional<std::string> missing = missingWorkingFolder(workingFolder);
  folderUsable_ = !missing;
  if (missing) problem(*missing + "; File 1 stays empty");
  form_.setFolder(lumet::kFileList, workingFolder);
  return folderUsable_;
}

void LumetProgram::loadPositions() {
  // When no lines come back, List2 keeps its present visibility.
  for (const std::string& line : checker_.refreshPositions()) {
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings, line);
  }
}

void LumetProgram::onStart() {
  // Without a working folder File 1 would offer nothing: the data folder is
  // asked for again, and the start view stays until one is usable.
  if (!folderUsable_ && !listWorkingFolder(askDataFolder())) {
    // listWorkingFolder has already shown List2 with the reason, so one more line is enough.
    form_.listAdd(lumet::kWarnings, "Press START to name the data folder again");
    return;
  }
  // Minimum stands when none of the other three options is checked, which matches the window's
  // preset choice.
  OutputMode mode = OutputMode::Minimum;
  if (form_.isChecked(lumet::kNoOutputOption)) mode = OutputMode::NoOutput;
  else if (form_.isChecked(lumet::kStandardOption)) mode = OutputMode::Standard;
  else if (form_.isChecked(lumet::kMaximumOption)) mode = OutputMode::Maximum;
  checker_.setMode(mode);
  form_.hide(lumet::kModeFrame);
  form_.hide(lumet::kFormatFrame);
  form_.setText(lumet::kGuidance, "");
  form_.hide(lumet::kGuidance);
  form_.setText(lumet::kNoteBox, "");
  form_.hide(lumet::kNoteBox);
  form_.hide(lumet::kStartButton);
  form_.show(lumet::kInfoList);
  form_.listAdd(lumet::kInfoList, "LUMET9 Version 9.4 (2010.04.08)");
  for (const char* c :
       {lumet::kWarnings, lumet::kWarningTitle, lumet::kOutputTitle, lumet::kFileListTitle, lumet::kFileList})
    form_.show(c);
  form_.hide(lumet::kNotice);
  form_.show(lumet::kGuidance);
  form_.setText(lumet::kGuidance, "Click one entry from File 1");
  // Files copied into the working folder since the start are listed.
  form_.refreshFolder(lumet::kFileList);
}

// Serves both the figure and the report view, so it also hides controls that may not be showing.
// The timer gets its own interval back and only its enabled flag is cleared.
void LumetProgram::onBackToFiles() {
  // The figure's controls give way to the file list and List1 of the last
  // run; a continuous rotation stops with them.
  form_.setTimer(lumet::kTimer, form_.control(lumet::kTimer).timerInterval, false);
  for (const char* c : {lumet::kPicture, lumet::kToolFrame, lumet::kTableTitle, lumet::kTable, lumet::kLimitViewButton,
                        lumet::kMeasureButton, lumet::kNoteBox, lumet::kDepthBox, lumet::kHeaderLabel,
                        lumet::kBackToFilesButton, lumet::kGeneralViewButton, lumet::kSavePictureButton})
    form_.hide(c);
  // From the report view: the report goes, FIG comes back if it was offered.
  if (form_.isShown(lumet::kReportView) || form_.isShown(lumet::kReportFindButton)) {
    form_.hide(lumet::kReportView);
    form_.hide(lumet::kReportFindButton);
    form_.setText(lumet::kReportView, "");
    if (figOffered_) form_.show(lumet::kFigButton);
  }
  // Files written or copied meanwhile are listed.
  form_.refreshFolder(lumet::kFileList);
  for (const char* c : {lumet::kInfoList, lumet::kFileList, lumet::kFileListTitle, lumet::kOutputTitle,
                        lumet::kWarningTitle, lumet::kWarnings})
    form_.show(c);
  form_.show(lumet::kGuidance);
  form_.setText(lumet::kGuidance, "Click one entry from File 1");
}

// The report and the checker's files are closed before the form is.
void LumetProgram::onExit() {
  checker_.report().close();
  checker_.files().closeAll();
  form_.close();
}

void LumetProgram::onFileClick(const std::string& name) {
  // Only the last dot counts, and case does not: "a.b.TLR" gives "tlr" and opens as a report. A
  // name without a dot has an empty extension and is run.
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == "tlr") {
    showReport(name);
    return;
  }
  runOn(name, nullptr, true);
}

void LumetProgram::showReport(const std::string& name) {
  std::vector<std::string> lines;
  std::string error;
  // A failed read returns before any control is hidden, so the file list stays usable.
  if (!readAllLines(checker_.workingFolder() + "\\" + name, lines, error)) {
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings, error);
    return;
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The break goes between lines, not after the last. Each holds one '\n', which onFindInReport
    // counts for its line number.
    if (i) text += "\r\n";
    text += lines[i];
  }
  // Must be read before the loop below hides FIG, or going back would never restore it.
  figOffered_ = form_.isShown(lumet::kFigButton);
  for (const char* c : {lumet::kInfoList, lumet::kFileList, lumet::kFileListTitle, lumet::kOutputTitle, lumet::kFigButton})
    form_.hide(c);
  form_.setText(lumet::kReportView, text);
  form_.show(lumet::kReportView);
  form_.show(lumet::kReportFindButton);
  form_.show(lumet::kBackToFilesButton);
  form_.show(lumet::kGuidance);
  form_.setText(lumet::kGuidance, "Report " + name + "\r\n" + "Ctrl+F finds a text, << File 1 goes back");
  form_.setFocus(lumet::kReportView);
}

void LumetProgram::onFindInReport() {
  PromptRequest p;
  p.message = "Find in the report";
  p.title = "Find";
  p.defaultAnswer = lastFind_;
  p.leftTwips = 2000;
  p.topTwips = 300;
  const PromptResult answer = platform_.promptResult(p);
  if (answer.cancelled || answer.text.empty()) return;  // nothing asked for
  // Kept even if the search then fails; a cancelled or empty answer leaves the earlier text as the
  // next default.
  lastFind_ = answer.text;
  const std::string& text = form_.text(lumet::kReportView);
  // Lowering byte by byte keeps the length, so a position found in the lowered copy is also valid
  // in the report itself.
  auto lower = [](std::string t) {
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
  };
  const std::string hay = lower(text), needle = lower(answer.text);
  const Control& view = form_.control(lumet::kReportView);
  // The next place after the one selected, from the top again after the last.
  const std::size_t from = view.selectionLength > 0 ? view.selectionStart + 1 : 0;
  std::size_t found = hay.find(needle, std::min(from, hay.size()));
  if (found == std::string::npos) found = hay.find(needle);
  if (found == std::string::npos) {
    form_.setText(lumet::kGuidance, "'" + answer.text + "' is not in the report");
    return;
  }
  form_.selectText(lumet::kReportView, found, needle.size());
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(found), '\n');
  form_.setText(lumet::kGuidance, "'" + answer.text + "' found in line " + std::to_string(line));
}

// The lines are taken by value, so the caller's vector is untouched; the pointer handed to runOn
// is good only until this call returns.
void LumetProgram::checkLines(const std::string& name, std::vector<std::string> lines, bool writeReport) {
  runOn(name, &lines, writeReport);
}

// With `given` null the run is on the file itself. A successful run tells the figure panel twice:
// first with an empty report path to clear it, then with the new paths. A stopped run leaves it
// cleared.
void LumetProgram::runOn(const std::string& name, std::vector<std::string>* given, bool writeReport) {
  form_.listClear(lumet::kInfoList);
  form_.listClear(lumet::kWarnings);
  form_.setText(lumet::kGuidance, "");
  form_.hide(lumet::kGuidance);
  form_.show(lumet::kWarnings);
  // Nothing of the last file's figure stays: picture, measurement, rotation.
  figure_.runFinished(checker_.model(), "");

  CheckRequest request;
  request.name = name;
  request.lines = given;
  request.writeReport = writeReport;
  // Read afresh for each run, so a changed range takes effect at the next click.
  request.bondRange = form_.text(lumet::kBondSearchBox);
  if (!checker_.run(request, sink_, sink_)) {
    // Stopped at the input-type or first-line check: nothing was computed,
    // so no report is written (an existing one stays as it is) and there is
    // no figure to offer.
    form_.hide(lumet::kFigButton);
    form_.show(lumet::kGuidance);
    form_.setText(lumet::kGuidance, "Click one entry from File 1");
    return;
  }

  // checkLines can get here without onStart, so START is hidden here as well.
  form_.hide(lumet::kStartButton);
  form_.show(lumet::kGuidance);
  // A run that read no atoms has nothing to draw: FIG is not offered.
  if (checker_.model().noAtom > 0) {
    form_.show(lumet::kFigButton);
    form_.setText(lumet::kGuidance, " To Show Figures,   Click Button 'FIG' ");
  } else {
    form_.hide(lumet::kFigButton);
    form_.setText(lumet::kGuidance, std::string("No atoms read: no figure.") + "\r\n" + "Click one entry from File 1");
  }
  form_.hide(lumet::kCaseBox);
  // Save picture proposes the report's name with .png, in the working folder.
  const std::string& report = checker_.report().path();
  std::string picture = report.empty() ? checker_.workingFolder() + "\\" + name : report;
  // The dot must lie after the last backslash to count as an extension. "D:\W\a.b\X1.tlr" loses
  // ".tlr" and becomes "D:\W\a.b\X1.png"; "D:\W\a.b\X1" has its only dot in the folder name, so
  // nothing is cut before ".png" is added.
  const std::size_t slash = picture.find_last_of('\\'), dot = picture.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) picture.erase(dot);
  figure_.runFinished(checker_.model(), report, picture + ".png");
  // After a run on a file, the refresh lets a newly written report appear in File 1.
  if (!given) form_.refreshFolder(lumet::kFileList);
}

}  // namespace lyrd::checker
