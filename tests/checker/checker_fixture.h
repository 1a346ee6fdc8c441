// A check run on its own, for testing one stage: the checker's window model,
// a scripted platform, the shipped ATMDAT2.txt and SPGR.txt, a scratch
// working folder, and a CheckRun over a fresh CrystalModel.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checker/check_run.h"
#include "checker/window_check_sink.h"
#include "checker/lumet_window.h"
#include "shared/conventions/pi.h"
#include "frontends/script/session_runner.h"
#include "shared/toolkit/paths.h"
#include "test_folders.h"

namespace lyrd::checkertest {

// The checker's names, unqualified in its tests.
using namespace lyrd::checker;

// The shipped reference tables, read once for all tests.
inline const ElementDataTable& shippedElements() {
  static const ElementDataTable table = [] {
    ElementDataTable t;
    std::string error;
    if (!t.load((dataFolder() / "ATMDAT2.txt").string(), error)) ADD_FAILURE() << error;
    return t;
  }();
  return table;
}
inline const EquivalentPositionTable& shippedPositions() {
  static const EquivalentPositionTable table = [] {
    EquivalentPositionTable t;
    std::string error;
    if (!t.load((dataFolder() / "SPGR.txt").string(), error)) ADD_FAILURE() << error;
    return t;
  }();
  return table;
}

// The cell lengths of `m` and its metric (angles in degrees), as the
// preparation leaves them.
inline void setCellMetric(CrystalModel& m, float a, float b, float c, float alpha, float beta, float gamma) {
  m.cellA = a;
  m.cellB = b;
  m.cellC = c;
  m.metric = cellMetric(a, b, c, alpha, beta, gamma);
}

class CheckRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.show("List1");
    form_.show("List2");
    platform_.fixDate("2026/12/20");
    platform_.fixTime("10:00:00");
  }
  // A run in `mode`, its working folder the scratch folder.
  CheckRun& run(OutputMode mode = OutputMode::Minimum) {
    if (!run_) {
      run_ = std::make_unique<CheckRun>(model_, shippedElements(), shippedPositions(), sink_, sink_, report_,
                                        mode, dir_.string());
    }
    return *run_;
  }
  CrystalModel& model() { return model_; }
  Form& form() { return form_; }
  // An input atom as the readers and the preparation leave it: its element
  // from the shipped table, its coordinates already in the cell.
  void addInputAtom(const std::string& el, const std::string& num, float x, float y, float z) {
    CrystalModel& m = model_;
    ++m.noAtomIn;
    m.noAtomAsy = m.noAtomIn;
    Atom& a = m.atom(m.noAtomAsy);
    a.labelEl = el;
    a.labelNum = num;
    a.atomElem = static_cast<int16>(shippedElements().number(el));
    a.fractIn = {x, y, z};
    a.fract = {x, y, z};
    a.iCrys = m.noAtomAsy;
    a.iAsym = m.noAtomAsy;
    a.symc = 1;
  }
  // A reader's one atom read into an empty model: its label parts,
  // coordinates and occupancy, its own asymmetric-unit and crystal atom.
  // `line` names the input in the messages.
  void expectOnlyAtom(const std::string& line, const std::string& labelEl, const std::string& labelNum,
                      const std::array<float, 3>& fract, float occ) {
    ASSERT_EQ(model().noAtomIn, 1) << line;
    const Atom& a = model().atom(1);
    EXPECT_EQ(a.labelEl, labelEl) << line;
    EXPECT_EQ(a.labelNum, labelNum) << line;
    EXPECT_FLOAT_EQ(a.fractIn[0], fract[0]) << line;
    EXPECT_FLOAT_EQ(a.fractIn[1], fract[1]) << line;
    EXPECT_FLOAT_EQ(a.fractIn[2], fract[2]) << line;
    EXPECT_FLOAT_EQ(a.occ, occ) << line;
    EXPECT_EQ(a.iAsym, 1);
    EXPECT_EQ(a.iCrys, 1);
    EXPECT_EQ(a.symc, 1);
  }
  ScriptPlatform& platform() { return platform_; }
  const std::vector<std::string>& list1() const { return form_.listItems("List1"); }
  const std::vector<std::string>& list2() const { return form_.listItems("List2"); }
  bool list1Has(const std::string& line) const { return has(list1(), line); }
  bool list2Has(const std::string& line) const { return has(list2(), line); }
  static bool has(const std::vector<std::string>& items, const std::string& line) {
    for (const auto& s : items)
      if (s == line) return true;
    return false;
  }
  // The report's lines (CR LF removed); the file is closed first.
  std::vector<std::string> reportLines() {
    report_.close();
    return fileLines(nativePath(report_.path()));
  }
  void setReportPath(const std::string& name) { report_.setPath((dir_ / name).string()); }

  ScratchFolder scratch_{"lyrd_check_"};
  fs::path dir_ = scratch_.path();
  std::ostringstream transcript_;
  ScriptPlatform platform_{transcript_};
  Form form_{lumetWindowSpec()};
  WindowCheckSink sink_{form_, platform_};
  TextFiles files_;
  ReportFile report_{files_};
  CrystalModel model_;
  std::unique_ptr<CheckRun> run_;
};

}  // namespace lyrd::checkertest
