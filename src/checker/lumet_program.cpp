#include "checker/lumet_program.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "checker/contacts/distance.h"
#include "checker/contacts/molecules.h"
#include "checker/lumet_window.h"
#include "checker/readers/input_file.h"
#include "checker/report/distance_report.h"
#include "checker/structure/prepare.h"
#include "checker/structure/unit_cell.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/table_location.h"
#include "shared/toolkit/paths.h"

namespace lyrd::checker {

namespace {

std::string plainInt(int v) { return plainNumberText(static_cast<float>(v)); }

}  // namespace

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

void LumetProgram::startUp() {
  form_.hide(lumet::kInfoList);
  form_.hide(lumet::kWarningTitle);
  PromptResult folder = askDataFolder();

  // Problems of the start-up go to the warnings list, shown at once.
  auto startUpProblem = [this](const std::string& text) {
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings, text);
  };

  std::vector<std::string> lines;
  std::string error;
  const TableLocation elementTable = locateTable("ATMDAT2.txt");
  if (std::string origin = tableOriginText("ATMDAT2.txt", elementTable); !origin.empty()) startUpProblem(origin);
  if (!readAllLines(elementTable.path, lines, error)) {
    startUpProblem(error + "; without element data no atom can be checked");
  } else {
    elements_.parse(lines);
    for (const std::string& v : elements_.versions()) form_.listAdd(lumet::kInfoList, "Version of ATMDAT2.txt = " + v);
    for (const std::string& problem : elements_.problems()) startUpProblem(problem);
  }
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
  workingFolder_ = DataFolder + "\\" + "Working";
  if (folder.cancelled || trim(DataFolder).empty())
    problem(std::string(folder.cancelled ? "The data folder prompt was cancelled" : "No data folder was given") +
            "; File 1 lists the folder " + workingFolder_);
  std::error_code ec;
  std::filesystem::path native = nativePath(workingFolder_);
  folderUsable_ = std::filesystem::is_directory(native, ec);
  if (!folderUsable_)
    problem("The working folder " + workingFolder_ + " (" + native.string() + ") does not exist" +
            (ec ? ": " + ec.message() : std::string()) + "; File 1 stays empty");
  form_.setFolder(lumet::kFileList, workingFolder_);
  return folderUsable_;
}

void LumetProgram::loadPositions() {
  std::string error;
  const TableLocation table = locateTable("SPGR.txt");
  if (std::string origin = tableOriginText("SPGR.txt", table); !origin.empty() && !positionsOriginShown_) {
    positionsOriginShown_ = true;
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings, origin);
  }
  if (positions_.refresh(table.path, error) == EquivalentPositionTable::Refresh::Failed) {
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings,
                  error + "; space groups without positions in the file are expanded by their centring only");
  }
}

void LumetProgram::onStart() {
  // Without a working folder File 1 would offer nothing: the data folder is
  // asked for again, and the start view stays until one is usable.
  if (!folderUsable_ && !listWorkingFolder(askDataFolder())) {
    form_.listAdd(lumet::kWarnings, "Press START to name the data folder again");
    return;
  }
  if (form_.isChecked(lumet::kNoOutputOption)) mode_ = OutputMode::NoOutput;
  else if (form_.isChecked(lumet::kStandardOption)) mode_ = OutputMode::Standard;
  else if (form_.isChecked(lumet::kMaximumOption)) mode_ = OutputMode::Maximum;
  else mode_ = OutputMode::Minimum;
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

void LumetProgram::onExit() {
  report_.close();
  files_.closeAll();
  form_.close();
}

void LumetProgram::onFileClick(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext == "tlr") {
    showReport(name);
    return;
  }
  runOn(name, nullptr);
}

void LumetProgram::showReport(const std::string& name) {
  std::vector<std::string> lines;
  std::string error;
  if (!readAllLines(workingFolder_ + "\\" + name, lines, error)) {
    form_.show(lumet::kWarnings);
    form_.listAdd(lumet::kWarnings, error);
    return;
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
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
  lastFind_ = answer.text;
  const std::string& text = form_.text(lumet::kReportView);
  auto lower = [](std::string t) {
    for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return t;
  };
  const std::string hay = lower(text), needle = lower(answer.text);
  const Control& view = form_.control(lumet::kReportView);
  // The next place after the one selected, from the top again after the last.
  std::size_t from = view.selectionLength > 0 ? view.selectionStart + 1 : 0;
  std::size_t found = hay.find(needle, std::min(from, hay.size()));
  if (found == std::string::npos) found = hay.find(needle);
  if (found == std::string::npos) {
    form_.setText(lumet::kGuidance, "'" + answer.text + "' is not in the report");
    return;
  }
  form_.selectText(lumet::kReportView, found, needle.size());
  std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(found), '\n'));
  form_.setText(lumet::kGuidance, "'" + answer.text + "' found in line " + std::to_string(line));
}

void LumetProgram::checkLines(const std::string& name, std::vector<std::string> lines, bool writeReport) {
  report_.setDiscard(!writeReport);
  runOn(name, &lines);
  report_.setDiscard(false);
}

void LumetProgram::runOn(const std::string& name, std::vector<std::string>* given) {
  form_.listClear(lumet::kInfoList);
  form_.listClear(lumet::kWarnings);
  form_.setText(lumet::kGuidance, "");
  form_.hide(lumet::kGuidance);
  report_.close();
  report_.setPath("");
  CleaMem(model_);
  // Nothing of the last file's figure stays: picture, measurement, rotation.
  figure_.runFinished(model_, "");
  form_.show(lumet::kWarnings);
  loadPositions();

  CheckRun run(model_, elements_, positions_, form_, platform_, report_, mode_, workingFolder_);
  run.inputFileName = name;
  run.list1("Name of Input File = " + workingFolder_ + "\\" + name);
  form_.setText(lumet::kInputFileBox, name);
  std::size_t dot = name.rfind('.');
  run.inputExt = dot == std::string::npos ? std::string() : name.substr(dot + 1);

  if (given) {
    InputLines input(std::move(*given));
    lastRunRead_ = readInputFile(run, input);
  } else {
    lastRunRead_ = readInput(run);
  }
  if (!lastRunRead_) {
    // Stopped at the input-type or first-line check: nothing was computed,
    // so no report is written (an existing one stays as it is) and there is
    // no figure to offer.
    form_.hide(lumet::kFigButton);
    form_.show(lumet::kGuidance);
    form_.setText(lumet::kGuidance, "Click one entry from File 1");
    return;
  }

  CrystalModel& m = model_;
  m.noAtomAsy = m.noAtomIn;
  run.list1("Number of Input Atoms = " + plainInt(m.noAtomIn));
  for (int j = 1; j <= m.noAtomIn; ++j) {
    const Atom& a = m.atom(j);
    run.list1(plainInt(j) + " " + a.label() + "  " + plainNumberText(a.fractIn[0]) + "  " +
              plainNumberText(a.fractIn[1]) + "  " + plainNumberText(a.fractIn[2]));
  }

  ChkForm(run);
  Prepare(run);
  m.dmax = static_cast<float>(leadingNumber(form_.text(lumet::kBondSearchBox)));
  AllStr(run);
  // Without the surroundings the range stays the box's; one that is no
  // positive number would find no neighbour at all.
  if (!(m.dmax > 0)) {
    run.SbErr("Bond search range '" + form_.text(lumet::kBondSearchBox) + "' is not a positive number; 5.0 is used");
    m.dmax = 5.0f;
    form_.setText(lumet::kBondSearchBox, "5.0");
  }
  Distance(run);
  OutP(run);
  summary(run);
  if (!given) form_.refreshFolder(lumet::kFileList);
}

bool LumetProgram::readInput(CheckRun& run) {
  std::vector<std::string> lines;
  std::string error;
  if (!readAllLines(workingFolder_ + "\\" + run.inputFileName, lines, error)) {
    run.SbErr(error);
    return false;
  }
  InputLines input(std::move(lines));
  return readInputFile(run, input);
}

void LumetProgram::summary(CheckRun& run) {
  CrystalModel& m = model_;
  run.openReport();
  run.write(" ");
  run.write(run.inputFileName);
  run.write("    Dc(editor) = " + reportNumberText(m.dcEditor));

  std::unordered_set<std::string> seen;
  for (const std::string& e : m.errList)
    if (seen.insert(e).second) run.write("    " + e);

  auto label = [&m](int n) { return n >= 1 && n <= kAtomSlots ? m.atom(n).label() : std::string(); };
  int shorts = static_cast<int>(m.shortBonds.size());
  run.write("    Number of Short Bonds = " + reportNumberText(static_cast<float>(shorts)));
  run.list2("No. of Short Bonds = " + plainInt(shorts));
  if (shorts > 0) {
    run.write(ReportLine().at(12, "EL1").at(18, "EL2").at(25, "DistB").at(33, "DMin"));
    for (const Contact& c : m.shortBonds)
      run.write(ReportLine()
                    .text("    Short:")
                    .at(12, label(c.a))
                    .at(18, label(c.b))
                    .at(24, reportNumberText(c.dist))
                    .at(32, reportNumberText(c.limit)));
  }
  int warns = static_cast<int>(m.warnContacts.size());
  run.write("    Number of Warning Contacts = " + reportNumberText(static_cast<float>(warns)));
  run.list2("No. of Warn Contacts = " + plainInt(warns));
  if (warns > 0) {
    run.write(ReportLine().at(12, "EL1").at(18, "EL2").at(25, "DistB").at(33, "DVW"));
    for (const Contact& c : m.warnContacts)
      run.write(ReportLine()
                    .text("    Warn : ")
                    .at(12, label(c.a))
                    .at(18, label(c.b))
                    .at(24, reportNumberText(c.dist))
                    .at(32, reportNumberText(c.limit)));
  }

  StoMol(run);
  form_.hide(lumet::kStartButton);
  form_.show(lumet::kGuidance);
  // A run that read no atoms has nothing to draw: FIG is not offered.
  if (m.noAtom > 0) {
    form_.show(lumet::kFigButton);
    form_.setText(lumet::kGuidance, " To Show Figures,   Click Button 'FIG' ");
  } else {
    form_.hide(lumet::kFigButton);
    form_.setText(lumet::kGuidance, std::string("No atoms read: no figure.") + "\r\n" + "Click one entry from File 1");
  }
  form_.hide(lumet::kCaseBox);
  for (int mol = 1; mol <= m.nMol && mol < static_cast<int>(m.molecules.size()); ++mol)
    run.write("    Molecular Structure Found: No." + plainInt(mol) + ":   " +
              m.molecules[static_cast<std::size_t>(mol)].formula);
  report_.close();
  // Save picture proposes the report's name with .png, in the working folder.
  std::string picture = report_.path().empty() ? workingFolder_ + "\\" + run.inputFileName : report_.path();
  const std::size_t slash = picture.find_last_of('\\'), dot = picture.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) picture.erase(dot);
  figure_.runFinished(model_, report_.path(), picture + ".png");
}

}  // namespace lyrd::checker
