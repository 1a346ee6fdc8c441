// The figure panel on the checker's window model, over a small structure
// built by hand: a PO3 group and an N atom in a cubic cell of 4 A, with their
// neighbour rows, radii and two molecules. A prompting platform records every
// prompt and answers from a queue.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checker/figure/figure_panel.h"
#include "checker/lumet_window.h"
#include "checker_fixture.h"
#include "shared/toolkit/picture_export.h"

namespace lyrd::figuretest {

// The checker's names, unqualified in its tests.
using namespace lyrd::checker;

namespace fs = std::filesystem;

// Prompts answered from a queue (a cancelled prompt when it runs dry, or
// for an answer queued by cancel()), each request kept.
class PromptQueue : public Platform {
 public:
  void answer(std::string a) { answers_.push_back(PromptResult{std::move(a), false}); }
  void cancel() { answers_.push_back(PromptResult{std::string(), true}); }
  PromptResult promptResult(const PromptRequest& r) override {
    asked.push_back(r);
    if (answers_.empty()) return PromptResult{std::string(), true};
    PromptResult a = answers_.front();
    answers_.pop_front();
    return a;
  }
  std::string clipboardText() override { return {}; }
  void clearClipboard() override {}
  std::string dateText() override { return "2026/12/20"; }
  std::string timeText() override { return "10:00:00"; }
  std::size_t pending() const { return answers_.size(); }

  std::vector<PromptRequest> asked;

 private:
  std::deque<PromptResult> answers_;
};

inline void addAtom(CrystalModel& m, int n, const char* el, const char* num, int elem, float x, float y, float z,
                    float radius) {
  Atom& a = m.atom(n);
  a.labelEl = el;
  a.labelNum = num;
  a.atomElem = static_cast<int16>(elem);
  a.orth.x = x;
  a.orth.y = y;
  a.orth.z = z;
  a.atomRadius = radius;
  a.iCrys = static_cast<int16>(n);
  a.repFlag = "R";
  a.repAtom = static_cast<int16>(n);
}

inline float distance(const CrystalModel& m, int i, int j) {
  const Atom& a = m.atom(i);
  const Atom& b = m.atom(j);
  float dx = b.orth.x - a.orth.x, dy = b.orth.y - a.orth.y, dz = b.orth.z - a.orth.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Every row of the neighbour table: all other atoms, nearest first, with the
// code `bond` for the pairs listed, none for the others.
inline void fillNeighbours(CrystalModel& m, const std::vector<std::pair<int, int>>& bonds, char bond = 'B') {
  for (int i = 1; i <= m.noAtom; ++i) {
    std::vector<Neighbour>& row = m.nb[static_cast<std::size_t>(i)];
    row.clear();
    for (int j = 1; j <= m.noAtom; ++j) {
      if (j == i) continue;
      Neighbour n;
      n.atom = static_cast<int16>(j);
      n.dist = distance(m, i, j);
      for (auto [a, b] : bonds)
        if ((a == i && b == j) || (a == j && b == i)) n.code = bond;
      row.push_back(n);
    }
    std::stable_sort(row.begin(), row.end(), [](const Neighbour& a, const Neighbour& b) { return a.dist < b.dist; });
  }
}

// P1 at the cell centre with O1, O2, O3 bonded 1.5 A away along +x, +y, -x,
// N1 1.5 A along +z (a contact, code C, of P1 only); O1-O2 are 2.121 A apart.
inline void buildSmallStructure(CrystalModel& m) {
  m.cellA = m.cellB = m.cellC = 4;
  m.cellAlpha = m.cellBeta = m.cellGamma = 90;
  m.noAtomIn = m.noAtomAsy = 3;
  m.noAtomCell = m.noAtom = 5;
  m.dmax = 5;
  addAtom(m, 1, "P", "1", 15, 2, 2, 2, 1.0f);
  addAtom(m, 2, "O", "1", 8, 3.5f, 2, 2, 0.8f);
  addAtom(m, 3, "O", "2", 8, 2, 3.5f, 2, 0.8f);
  addAtom(m, 4, "O", "3", 8, 0.5f, 2, 2, 0.8f);
  addAtom(m, 5, "N", "1", 7, 2, 2, 3.5f, 0.7f);
  fillNeighbours(m, {{1, 2}, {1, 3}, {1, 4}});
  for (Neighbour& n : m.nb[1])
    if (n.atom == 5) n.code = 'C';
  for (Neighbour& n : m.nb[5])
    if (n.atom == 1) n.code = 'C';
  const float corner[8][3] = {{0, 0, 0}, {0, 0, 4}, {0, 4, 0}, {0, 4, 4}, {4, 0, 0}, {4, 0, 4}, {4, 4, 0}, {4, 4, 4}};
  for (std::size_t k = 0; k < 8; ++k) {
    m.corners[k].x = corner[k][0];
    m.corners[k].y = corner[k][1];
    m.corners[k].z = corner[k][2];
  }
  m.cornersSet = true;
  m.centre.x = m.centre.y = m.centre.z = 2;
  Molecule po3;
  po3.atoms = {1, 2, 3, 4};
  po3.formula = "P1O3";
  Molecule n1;
  n1.atoms = {5};
  n1.formula = "N1";
  m.molecules.push_back(po3);
  m.molecules.push_back(n1);
  m.nMol = 2;
}

inline std::vector<DrawOp> opsOf(const DisplayList& d, DrawOp::Kind kind) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : d.ops())
    if (op.kind == kind) out.push_back(op);
  return out;
}

inline fs::path reviewFolder() {
  fs::path dir = fs::path(LYRD_BINARY_DIR) / "test-output" / "figure";
  fs::create_directories(dir);
  return dir;
}

class FigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buildSmallStructure(m);
    panel.attach();
    panel.runFinished(m, reportPath().string());
    form.show("Command9");
  }
  fs::path reportPath() const { return dir_ / "small.tlr"; }
  std::vector<std::string> reportLines() const { return checkertest::fileLines(reportPath()); }

  // FIG, then the item of Table 2, answering the prompts given.
  void choose(const std::string& item, std::vector<std::string> answers = {}) {
    if (form.listItems("List4").empty()) {
      ASSERT_TRUE(form.click("Command9"));
    }
    for (auto& a : answers) platform.answer(a);
    ASSERT_TRUE(form.itemClick("List4", item)) << item;
  }
  void clickWith(const char* button, std::vector<std::string> answers) {
    for (auto& a : answers) platform.answer(a);
    ASSERT_TRUE(form.click(button)) << button;
  }
  const DisplayList& picture() { return form.picture("Picture1"); }
  std::vector<DrawOp> circles() { return opsOf(picture(), DrawOp::Kind::Circle); }
  std::vector<DrawOp> lines() { return opsOf(picture(), DrawOp::Kind::Line); }
  std::vector<DrawOp> texts() { return opsOf(picture(), DrawOp::Kind::Text); }
  const FigureState& s() const { return panel.state(); }
  void savePng(const std::string& name) {
    std::string error;
    const Control& pic = form.control("Picture1");
    ASSERT_TRUE(savePicture(picture(), pic.decl.geometry.width / kTwipsPerPixel,
                            pic.decl.geometry.height / kTwipsPerPixel, (reviewFolder() / name).string(), error))
        << error;
  }

  checkertest::ScratchFolder scratch_{"lyrd_figure_"};
  fs::path dir_ = scratch_.path();
  CrystalModel m;
  Form form{lumetWindowSpec()};
  PromptQueue platform;
  TextFiles files;
  FigurePanel panel{form, platform, files, checkertest::shippedElements()};
};

}  // namespace lyrd::figuretest
