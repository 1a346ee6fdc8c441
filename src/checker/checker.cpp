/*
 * Carries one check from its input to the finished report. A run clears the state of the one
 * before, lets a reader fill the shared CrystalModel from a file or from lines in memory, and then
 * calls the stages in a fixed order through one CheckRun. Results gather in that run's outcome,
 * which is moved into the Checker on both the early and the normal exit. The positions are
 * refreshed at the start of each run, but the element data must have been loaded before.
 */
#include "checker/checker.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "checker/contacts/contacts_stage.h"
#include "checker/contacts/distance.h"
#include "checker/contacts/molecules.h"
#include "checker/readers/input_file.h"
#include "checker/report/distance_report.h"
#include "checker/structure/displacement_check.h"
#include "checker/structure/prepare.h"
#include "checker/structure/symmetry_stage.h"
#include "checker/structure/unit_cell.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"
#include "shared/toolkit/table_location.h"

namespace lyrd::checker {

namespace {

// The value passes through float, which holds integers exactly up to 16777216.
std::string plainInt(int v) { return plainNumberText(static_cast<float>(v)); }

}  // namespace

std::string workingFolderOf(const std::string& dataFolder) { return dataFolder + "\\" + "Working"; }

std::optional<std::string> missingWorkingFolder(const std::string& workingFolder) {
  std::error_code ec;
  std::filesystem::path native = nativePath(workingFolder);
  // This overload reports through ec instead of throwing; a path that exists but is a plain file
  // also ends in the message below.
  if (std::filesystem::is_directory(native, ec)) return std::nullopt;
  return "The working folder " + workingFolder + " (" + native.string() + ") does not exist" +
         (ec ? ": " + ec.message() : std::string());
}

ElementTableNews Checker::loadElements() {
  ElementTableNews news;
  std::string error;
  const TableLocation table = locateTable("ATMDAT2.txt");
  news.origin = tableOriginText("ATMDAT2.txt", table);
  if (!elements_.load(table.path, error)) {
    news.problems.push_back(error + "; without element data no atom can be checked");
    return news;
  }
  news.versions = elements_.versions();
  for (const std::string& problem : elements_.problems()) news.problems.push_back(problem);
  return news;
}

bool Checker::hasElements() const { return elements_.size() > 0; }

std::vector<std::string> Checker::refreshPositions() {
  std::vector<std::string> shown;
  std::string error;
  const TableLocation table = locateTable("SPGR.txt");
  if (std::string origin = tableOriginText("SPGR.txt", table); !origin.empty() && !positionsOriginShown_) {
    positionsOriginShown_ = true;
    shown.push_back(origin);
  }
  if (positions_.refresh(table.path, error) == EquivalentPositionTable::Refresh::Failed)
    shown.push_back(error + "; space groups without positions in the file are expanded by their centring only");
  return shown;
}

bool Checker::run(const CheckRequest& request, CheckSink& sink, CheckQuestions& questions) {
  report_.close();
  // While the path is empty, create and append refuse, so nothing can reach the previous run's
  // report before this run has set its own path.
  report_.setPath("");
  // writeReport counts only for lines held in memory: a request for a file on disk gets its report
  // even when the flag is false.
  report_.setDiscard(request.lines != nullptr && !request.writeReport);
  CleaMem(model_);
  outcome_ = CheckOutcome{};
  for (const std::string& line : refreshPositions()) sink.warningLine(line);

  CheckRun run(model_, elements_, positions_, sink, questions, report_, mode_, workingFolder_);
  run.reportFolder = reportFolder_;
  const std::string& name = request.name;
  run.inputFileName = name;
  run.list1("Name of Input File = " + workingFolder_ + "\\" + name);
  sink.inputFile(name);
  std::size_t dot = name.rfind('.');
  run.inputExt = dot == std::string::npos ? std::string() : name.substr(dot + 1);

  if (request.lines) {
    InputLines input(std::move(*request.lines));
    lastRunRead_ = readInputFile(run, input);
  } else {
    std::vector<std::string> lines;
    std::string error;
    if (!readAllLines(workingFolder_ + "\\" + name, lines, error)) {
      run.SbErr(error);
      lastRunRead_ = false;
    } else {
      InputLines input(std::move(lines));
      lastRunRead_ = readInputFile(run, input);
    }
  }
  if (!lastRunRead_) {
    // The messages up to the stop are kept, and read stays false in them. Discarding is switched
    // off on both exits, so it does not outlast the request that asked for it.
    outcome_ = std::move(run.outcome);
    report_.setDiscard(false);
    return false;
  }

  CrystalModel& m = model_;
  run.outcome.tookCellOrAtoms =
      m.noAtomIn > 0 || m.cellA != 0 || m.cellB != 0 || m.cellC != 0 || m.cellAlpha != 0 || m.cellBeta != 0 ||
      m.cellGamma != 0;
  m.noAtomAsy = m.noAtomIn;
  run.list1("Number of Input Atoms = " + plainInt(m.noAtomIn));
  for (int j = 1; j <= m.noAtomIn; ++j) {
    const Atom& a = m.atom(j);
    run.list1(plainInt(j) + " " + a.label() + "  " + plainNumberText(a.fractIn[0]) + "  " +
              plainNumberText(a.fractIn[1]) + "  " + plainNumberText(a.fractIn[2]));
  }

  ChkForm(run);
  Prepare(run);
  m.dmax = static_cast<float>(leadingNumber(request.bondRange));
  AllStr(run);
  // Without the surroundings the range stays the box's; one that is no
  // positive number would find no neighbour at all.
  if (!(m.dmax > 0)) {
    // The negated comparison brings a NaN here as well as 0 and negative ranges.
    run.SbErr("Bond search range '" + request.bondRange + "' is not a positive number; 5.0 is used",
              RunMessage::Kind::Warning);
    m.dmax = 5.0f;
    sink.bondRangeReplaced("5.0");
  }
  Distance(run);
  OutP(run);
  // The summary ends by closing the report, so a later section reaches the file only after the
  // report has been opened again for appending.
  summary(run);
  checkSymmetry(run, run.outcome.symmetry, &symmetryMemory_);
  run.outcome.contacts = ContactSections(run);
  checkDisplacements(run, run.outcome.displacement);
  writeDisplacementSection(run, run.outcome.displacement);
  run.outcome.read = true;
  run.outcome.cellAtoms = m.noAtomCell;
  outcome_ = std::move(run.outcome);
  report_.setDiscard(false);
  return true;
}

void Checker::summary(CheckRun& run) {
  CrystalModel& m = model_;
  // The result needs no test: if the open fails, the writes below do nothing, while the counts
  // still reach List 2 and the outcome.
  run.openReport();
  run.write(" ");
  run.write(run.inputFileName);
  run.write("    Dc(editor) = " + reportNumberText(m.dcEditor));

  // A text that stands three times in the list is written once, at its first place; the list
  // itself is not changed.
  std::unordered_set<std::string> seen;
  for (const std::string& e : m.errList)
    if (seen.insert(e).second) run.write("    " + e);

  auto label = [&m](int n) {
    // Atoms count from 1, so index 0 or one past the end gives an empty label instead of an access
    // outside the vector.
    return n >= 1 && static_cast<std::size_t>(n) < m.atoms.size() ? m.atom(n).label() : std::string();
  };
  // The count of a contact list in the report and List2, then its rows.
  auto contacts = [&](const std::vector<Contact>& list, const char* countText, const char* listText,
                      const char* rowText, const char* limitHead) {
    const int n = static_cast<int>(list.size());
    run.write(std::string("    ") + countText + " = " + reportNumberText(static_cast<float>(n)));
    run.list2(std::string(listText) + " = " + plainInt(n));
    // An empty list still leaves its count in the report and in List 2, but no column heading.
    if (n == 0) return n;
    run.write(ReportLine().at(12, "EL1").at(18, "EL2").at(25, "DistB").at(33, limitHead));
    for (const Contact& c : list)
      run.write(ReportLine()
                    .text(rowText)
                    .at(12, label(c.a))
                    .at(18, label(c.b))
                    .at(24, reportNumberText(c.dist))
                    .at(32, reportNumberText(c.limit)));
    return n;
  };
  run.outcome.shortBonds = contacts(m.shortBonds, "Number of Short Bonds", "No. of Short Bonds", "    Short:", "DMin");
  run.outcome.warningContacts =
      contacts(m.warnContacts, "Number of Warning Contacts", "No. of Warn Contacts", "    Warn : ", "DVW");

  StoMol(run);
  run.outcome.molecules = m.nMol;
  // Molecules count from 1. The second bound keeps to the stored entries: with nMol 5 and a vector
  // of size 4, numbers 1 to 3 are written, while the outcome still holds 5.
  for (int mol = 1; mol <= m.nMol && mol < static_cast<int>(m.molecules.size()); ++mol)
    run.write("    Molecular Structure Found: No." + plainInt(mol) + ":   " +
              m.molecules[static_cast<std::size_t>(mol)].formula);
  report_.close();
}

}  // namespace lyrd::checker
