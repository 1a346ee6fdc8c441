#include "checker/lumet_program.h"

#include "checker/lumet_window.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

LumetProgram::LumetProgram(Platform& platform) : form_(lumetWindowSpec()), platform_(platform) {
  form_.onOpen([this] { startUp(); });
  form_.onClick(lumet::kStartButton, [this] { onStart(); });
  form_.onClick(lumet::kExitButton, [this] { onExit(); });
  form_.onItemClick(lumet::kFileList, [this](const std::string& name) { onFileClick(name); });
  form_.onClick(lumet::kBackToFilesButton, [this] { onBackToFiles(); });
  figure_.attach();
  // FIG as the figure panel has it, with the way back to File 1 beside it.
  form_.onClick(lumet::kFigButton, [this] {
    figure_.onFig();
    form_.show(lumet::kBackToFilesButton);
  });
}

LumetProgram::~LumetProgram() = default;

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
  DataFolder = folder.text;
  return folder;
}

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
  for (const std::string& line : checker_.refreshPositions()) {
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings, line);
  }
}

void LumetProgram::onStart() {
  // Without a working folder File 1 would offer nothing: the data folder is
  // asked for again, and the start view stays until one is usable.
  if (!folderUsable_ && !listWorkingFolder(askDataFolder())) {
    form_.listAdd(lumet::kWarnings, "Press START to name the data folder again");
    return;
  }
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
}

void LumetProgram::onBackToFiles() {
  // The figure's controls give way to the file list and List1 of the last
  // run; a continuous rotation stops with them.
  form_.setTimer(lumet::kTimer, form_.control(lumet::kTimer).timerInterval, false);
  for (const char* c : {lumet::kPicture, lumet::kToolFrame, lumet::kTableTitle, lumet::kTable, lumet::kLimitViewButton,
                        lumet::kMeasureButton, lumet::kNoteBox, lumet::kDepthBox, lumet::kHeaderLabel,
                        lumet::kBackToFilesButton})
    form_.hide(c);
  for (const char* c : {lumet::kInfoList, lumet::kFileList, lumet::kFileListTitle, lumet::kOutputTitle,
                        lumet::kWarningTitle, lumet::kWarnings})
    form_.show(c);
  form_.show(lumet::kGuidance);
  form_.setText(lumet::kGuidance, "Click one entry from File 1");
}

void LumetProgram::onExit() {
  checker_.report().close();
  checker_.files().closeAll();
  form_.close();
}

void LumetProgram::onFileClick(const std::string& name) { runOn(name, nullptr, true); }

void LumetProgram::checkLines(const std::string& name, std::vector<std::string> lines, bool writeReport) {
  runOn(name, &lines, writeReport);
}

void LumetProgram::runOn(const std::string& name, std::vector<std::string>* given, bool writeReport) {
  form_.listClear(lumet::kInfoList);
  form_.listClear(lumet::kWarnings);
  form_.setText(lumet::kGuidance, "");
  form_.hide(lumet::kGuidance);
  form_.show(lumet::kWarnings);

  CheckRequest request;
  request.name = name;
  request.lines = given;
  request.writeReport = writeReport;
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
  figure_.runFinished(checker_.model(), checker_.report().path());
  if (!given) form_.refreshFolder(lumet::kFileList);
}

}  // namespace lyrd::checker
