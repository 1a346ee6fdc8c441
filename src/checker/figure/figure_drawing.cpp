// The projection and the drawing of the three views of the structure figure.
#include "checker/figure/figure_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checker/figure/figure_labels.h"
#include "checker/figure/figure_legend.h"
#include "checker/figure/ellipsoid_drawing.h"
#include "checker/lumet_window.h"
#include "shared/conventions/number_text.h"

namespace lyrd::checker {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The atom of the model, or nullptr outside the list's slots.
const Atom* atomOf(const CrystalModel& m, int a) {
  // The sign is tested before the cast, since a negative number would turn into a huge unsigned
  // index.
  if (a < 0 || at(a) >= m.atoms.size()) return nullptr;
  return &m.atoms[at(a)];
}

float radiusOf(const CrystalModel& m, int a) {
  const Atom* p = atomOf(m, a);
  return p ? p->atomRadius : 0.0f;
}

const std::vector<Neighbour>* rowOf(const CrystalModel& m, int a) {
  if (a < 0 || at(a) >= m.nb.size()) return nullptr;
  return &m.nb[at(a)];
}

// Member j (1-based) of the molecule, 0 when there is none.
int memberOf(const CrystalModel& m, int mol, int j) {
  // Molecule 0 is the unused entry, so numbers below 1 count as no molecule. The 0 returned then
  // leads callers to the unused atom entry 0, which has start values.
  if (mol < 1 || at(mol) >= m.molecules.size()) return 0;
  const std::vector<int16>& atoms = m.molecules[at(mol)].atoms;
  if (j < 1 || at(j) > atoms.size()) return 0;
  return atoms[at(j - 1)];
}

void line(DisplayList& d, const FigureState& s, int from, int to) {
  d.line(s.xPix[at(from)], s.yPix[at(from)], s.xPix[at(to)], s.yPix[at(to)]);
}

// Corner points k = 1..8 in the order (000) (001) (010) (011) (100) (101)
// (110) (111); the letters name them on the picture.
constexpr const char* kCornerLetters[kCornerPoints] = {"0", "C ", "B ", "D ", "A ", "E ", "F ", "G "};
constexpr const char* kTickCornerLetters[kCornerPoints] = {"0", "C", "B", "D", "A", "E", "F", "G"};
// The twelve edges 0-C, 0-B, 0-A, G-D, G-E, G-F, C-D, A-F, B-F, A-E, C-E, B-D.
constexpr int kEdges[12][2] = {{1, 2}, {1, 3}, {1, 5}, {8, 4}, {8, 6}, {8, 7},
                               {2, 4}, {5, 7}, {3, 7}, {5, 6}, {2, 6}, {3, 4}};

void drawCellEdges(const FigureState& s, DisplayList& d) {
  // The corners follow the atoms among the working points, so edge end k is point nAtW + k: with
  // 20 atoms the edge {8, 4} joins points 28 and 24. Without a full set of eight corners these
  // slots hold nothing to draw.
  if (s.nCornerW < kCornerPoints) return;
  for (const auto& e : kEdges) line(d, s, s.nAtW + e[0], s.nAtW + e[1]);
}

// FigureM's bonds: b in a's row among its first nAtW columns with code B.
void drawMoleculeBonds(const FigureState& s, const CrystalModel& m, DisplayList& d) {
  // Compares the members pairwise, and a bond listed in both rows is drawn from both ends. In a
  // molecule of three atoms only the three nearest entries of a row are searched.
  for (int j = 1; j <= s.nAtW; ++j) {
    int a = memberOf(m, s.selItem, j);
    const std::vector<Neighbour>* row = rowOf(m, a);
    if (!row) continue;
    std::size_t columns = std::min(row->size(), at(s.nAtW));
    for (int k = 1; k <= s.nAtW; ++k) {
      if (k == j) continue;
      int b = memberOf(m, s.selItem, k);
      for (std::size_t c = 0; c < columns; ++c) {
        const Neighbour& n = (*row)[c];
        if (n.atom == b && n.code == 'B') {
          line(d, s, k, j);
          break;
        }
      }
    }
  }
}

// The picture's size in its own pixels.
double pictureWidth(const Form& form) {
  return static_cast<double>(form.control(lumet::kPicture).decl.geometry.width) / kTwipsPerPixel;
}

// What the lines of a view mean, for the legend.
std::vector<std::string> lineMeanings(const FigureState& s) {
  if (s.viewMode == FigureView::CentralAtom) return {"bond or contact to centre"};
  if (s.viewMode == FigureView::Molecule) return {"bond"};
  return s.nCornerW >= kCornerPoints ? std::vector<std::string>{"bond", "cell edge"} : std::vector<std::string>{"bond"};
}

// The legend of the atoms drawn: every element among them once.
Legend legendOf(const FigureState& s, const CrystalModel& m, const std::vector<std::pair<int, int>>& drawn,
                const Form& form) {
  std::vector<LegendElement> elements;
  for (auto [j, a] : drawn) {
    const Atom* p = atomOf(m, a);
    if (!p) continue;
    const int elem = p->atomElem;
    auto it = std::find_if(elements.begin(), elements.end(), [elem](const LegendElement& e) { return e.elem == elem; });
    if (it == elements.end()) {
      LegendElement e;
      e.elem = elem;
      e.symbol = elem >= 0 && at(elem) < s.elemSymbol.size() && !s.elemSymbol[at(elem)].empty()
                     ? s.elemSymbol[at(elem)]
                     : p->labelEl;
      e.colour = elem >= 0 && at(elem) < s.elemColour.size() ? s.elemColour[at(elem)] : 0;
      elements.push_back(e);
      it = elements.end() - 1;
    }
    it->radius = std::max(it->radius, p->atomRadius);
    it->circle = std::max(it->circle, static_cast<double>(s.rPix[at(j)]));
  }
  return legendLayout(std::move(elements), lineMeanings(s), pictureWidth(form));
}

// The labels of the atoms drawn, placed where they can be read, with a
// leader line to each one moved from its first place; the legend and the
// `reserved` boxes are kept free. Counts the labels left out.
void drawLabels(FigureState& s, const CrystalModel& m, DisplayList& d, const std::vector<std::pair<int, int>>& drawn,
                double firstDx, std::vector<TextBox> reserved) {
  std::vector<LabelRequest> requests;
  std::vector<AtomCircle> circles;
  requests.reserve(drawn.size());
  circles.reserve(drawn.size());
  for (auto [j, a] : drawn) {
    const AtomCircle c{s.xPix[at(j)], s.yPix[at(j)], s.rPix[at(j)]};
    circles.push_back(c);
    requests.push_back(LabelRequest{c, atomCaption(s, m, a), firstDx, 5});
  }
  const std::vector<LabelPlace> places = placeLabels(requests, circles, reserved);
  s.labelsLeftOut = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (requests[i].text.empty()) continue;
    if (!places[i].placed) {
      ++s.labelsLeftOut;
      continue;
    }
    const TextBox& b = places[i].box;
    if (places[i].moved) {
      // From the circle's edge to the nearest point of the label's box.
      const AtomCircle& c = requests[i].atom;
      const double nx = std::clamp(c.x, b.left, b.left + b.width), ny = std::clamp(c.y, b.top, b.top + b.height);
      const double dx = nx - c.x, dy = ny - c.y, len = std::sqrt(dx * dx + dy * dy);
      if (len > c.radius) d.line(c.x + dx / len * c.radius, c.y + dy / len * c.radius, nx, ny);
    }
    d.setTextPosition(b.left, b.top);
    d.print(requests[i].text);
  }
}

// The legend when it is on, and the picked atoms' marks; the count of the
// labels left out in Text6.
void finishView(FigureState& s, Form& form, DisplayList& d, const std::optional<Legend>& legend) {
  if (legend) drawLegend(*legend, d);
  constexpr int kPickColour = 5;  // magenta: no element starts in it
  for (int j : s.picks) {
    if (j < 1 || j > s.nAtW || !s.drawnW[at(j)]) continue;
    d.circle(s.xPix[at(j)], s.yPix[at(j)], static_cast<double>(s.rPix[at(j)]) + 3, kPickColour);
    d.circle(s.xPix[at(j)], s.yPix[at(j)], static_cast<double>(s.rPix[at(j)]) + 4, kPickColour);
  }
  showLabelsLeftOut(s, form);
}

// Circles of the points given and their labels; the legend laid out (finishView
// draws it over them, with the marks of the picks).
std::optional<Legend> drawAtomsOfView(FigureState& s, const CrystalModel& m, Form& form, DisplayList& d,
                     const std::vector<std::pair<int, int>>& drawn, bool crystal, std::vector<TextBox> reserved,
                     bool radiusAtScale) {
  for (auto [j, a] : drawn) {
    const double r = radiusAtScale ? static_cast<double>(s.pixPerA * radiusOf(m, a) / 4)
                                   : static_cast<double>(radiusOf(m, a) * 10);
    drawAtom(s, m, d, j, a, r);
  }
  std::optional<Legend> legend;
  if (s.showLegend) {
    legend = legendOf(s, m, drawn, form);
    reserved.push_back(legend->box);
  }
  if (s.showLabel || s.showId) drawLabels(s, m, d, drawn, crystal ? 8 : 10, std::move(reserved));
  else s.labelsLeftOut = 0;
  return legend;
}

// The working points stand where the view began: the turn is none.
void settleViewTurn(FigureState& s) {
  const int last = std::min(movedPoints(s), kMaxWorkPoints);
  for (int j = 1; j <= last; ++j)
    if (s.xW[at(j)] != s.x0W[at(j)] || s.yW[at(j)] != s.y0W[at(j)] || s.zW[at(j)] != s.z0W[at(j)]) return;
  s.viewTurn = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

// The turn of one rotation (as rotatePoints turns the points) after the turn so far.
void addToViewTurn(FigureState& s, Axis axis) {
  const double c = s.cosRot, sn = s.sinRot;
  std::array<std::array<double, 3>, 3> r{};
  switch (axis) {
    case Axis::X: r = {{{1, 0, 0}, {0, c, -sn}, {0, sn, c}}}; break;
    case Axis::Y: r = {{{c, 0, sn}, {0, 1, 0}, {-sn, 0, c}}}; break;
    case Axis::Z: r = {{{c, -sn, 0}, {sn, c, 0}, {0, 0, 1}}}; break;
  }
  std::array<std::array<double, 3>, 3> t{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) t[i][j] += r[i][k] * s.viewTurn[k][j];
  s.viewTurn = t;
}

// Atom a as its ellipsoid at (x, y); false when it has no parameters that
// make one (none given, or not positive definite), so that it is drawn as a circle.
bool drawEllipsoid(const FigureState& s, const CrystalModel& m, DisplayList& d, int a, double x, double y,
                   int colour) {
  const std::optional<SymMat3> u = imageU(m, a);
  if (!u) return false;
  const Eigen e = eigenOf(*u);
  if (!(e.values[0] > 0)) return false;
  const bool isotropic = (*u)[3] == 0 && (*u)[4] == 0 && (*u)[5] == 0 && (*u)[0] == (*u)[1] && (*u)[1] == (*u)[2];
  for (const PictureEllipse& p : ellipsoidPicture(*u, s.viewTurn, s.pixPerA, isotropic))
    d.ellipse(x, y, p.rx, p.ry, p.angle, colour);
  return true;
}

}  // namespace

void showLabelsLeftOut(const FigureState& s, Form& form) {
  if (s.labelsLeftOut > 0) {
    const std::string count = wholeNumberText(s.labelsLeftOut) + " labels left out (no free place)";
    form.show(lumet::kDepthBox);
    form.setText(lumet::kDepthBox, s.depthText.empty() ? " " + count : s.depthText + "; " + count);
  } else if (form.text(lumet::kDepthBox).find("labels left out") != std::string::npos) {
    // The count of an earlier drawing goes; the range of display stays.
    form.setText(lumet::kDepthBox, s.depthText);
    if (s.depthText.empty()) form.hide(lumet::kDepthBox);
  }
}

void rotatePoints(FigureState& s, Axis axis, int first, int last) {
  settleViewTurn(s);
  addToViewTurn(s, axis);
  const float c = s.cosRot, sn = s.sinRot;
  for (int j = std::max(first, 1); j <= std::min(last, kMaxWorkPoints); ++j) {
    float& x = s.xW[at(j)];
    float& y = s.yW[at(j)];
    float& z = s.zW[at(j)];
    const float x0 = x, y0 = y, z0 = z;
    switch (axis) {
      case Axis::X:
        y = c * y0 - sn * z0;
        z = c * z0 + sn * y0;
        break;
      case Axis::Y:
        z = c * z0 - sn * x0;
        x = c * x0 + sn * z0;
        break;
      case Axis::Z:
        x = c * x0 - sn * y0;
        y = c * y0 + sn * x0;
        break;
    }
  }
}

int movedPoints(const FigureState& s) { return s.viewMode == FigureView::Crystal ? s.nAtW + s.nCornerW : s.nAtW; }

void project(FigureState& s, int last) {
  for (int j = 1; j <= std::min(last, kMaxWorkPoints); ++j) {
    s.xPix[at(j)] = s.pixPerA * s.xW[at(j)] + static_cast<float>(s.XCNT);
    s.yPix[at(j)] = s.pixPerA * s.yW[at(j)] + static_cast<float>(s.YCNT);
  }
}

// With both switches on, the label comes first and the number after one blank; with both off the
// text is empty and drawAtom prints nothing.
std::string atomCaption(const FigureState& s, const CrystalModel& m, int a) {
  const Atom* p = atomOf(m, a);
  const std::string label = p ? p->label() : std::string();
  if (s.showLabel && s.showId) return label + " " + wholeNumberText(a);
  if (s.showLabel) return label;
  if (s.showId) return reportNumberText(static_cast<float>(a));
  return {};
}

void drawAtom(FigureState& s, const CrystalModel& m, DisplayList& d, int j, int a, double radius) {
  const Atom* p = atomOf(m, a);
  int elem = p ? p->atomElem : 0;
  int colour = elem >= 0 && at(elem) < s.elemColour.size() ? s.elemColour[at(elem)] : 0;
  const double x = s.xPix[at(j)], y = s.yPix[at(j)];
  d.setFillColour(colour);
  if (!s.ellipsoids || !drawEllipsoid(s, m, d, a, x, y, colour)) d.circle(x, y, radius, colour);
  if (j >= 1 && j <= kMaxWorkPoints) {
    s.rPix[at(j)] = static_cast<float>(radius);
    s.drawnW[at(j)] = 1;
  }
}

void Figure(FigureState& s, const CrystalModel& m, Form& form) {
  settleViewTurn(s);
  form.show(lumet::kPicture);
  DisplayList& d = form.picture(lumet::kPicture);
  s.pixPerA = s.scale * s.pixPerABase;
  project(s, s.nAtW);
  std::fill(s.drawnW.begin(), s.drawnW.end(), 0);
  std::vector<std::pair<int, int>> drawn;
  for (int j = 1; j <= s.nAtW; ++j) drawn.emplace_back(j, s.atW[at(j)]);
  const std::optional<Legend> legend = drawAtomsOfView(s, m, form, d, drawn, false, {}, true);
  for (int j = 2; j <= s.nAtW; ++j)
    if (s.codeW[at(j)] == 'B' || s.codeW[at(j)] == 'C') line(d, s, 1, j);
  finishView(s, form, d, legend);
  form.pictureChanged(lumet::kPicture);
}

void FigureM(FigureState& s, const CrystalModel& m, Form& form) {
  settleViewTurn(s);
  DisplayList& d = form.picture(lumet::kPicture);
  s.pixPerA = s.scale * s.pixPerABase;
  project(s, s.nAtW);
  std::fill(s.drawnW.begin(), s.drawnW.end(), 0);
  std::vector<std::pair<int, int>> drawn;
  for (int j = 1; j <= s.nAtW; ++j) drawn.emplace_back(j, memberOf(m, s.selItem, j));
  const std::optional<Legend> legend = drawAtomsOfView(s, m, form, d, drawn, false, {}, true);
  drawMoleculeBonds(s, m, d);
  finishView(s, form, d, legend);
  form.pictureChanged(lumet::kPicture);
}

namespace {

// The boxes of the corner letters (and their numbers), which labels keep free.
std::vector<TextBox> cornerBoxes(const FigureState& s, double dy, bool numbers) {
  std::vector<TextBox> boxes;
  if (s.nCornerW < kCornerPoints) return boxes;
  for (int k = 1; k <= kCornerPoints; ++k) {
    const int p = s.nAtW + k;
    boxes.push_back(textBoxAt(s.xPix[at(p)] + 10, s.yPix[at(p)] + dy, kCornerLetters[k - 1]));
    if (numbers) boxes.push_back(textBoxAt(s.xPix[at(p)] + 16, s.yPix[at(p)] + dy, reportNumberText(static_cast<float>(p))));
  }
  return boxes;
}

}  // namespace

void FigureC(FigureState& s, const CrystalModel& m, Form& form) {
  settleViewTurn(s);
  form.show(lumet::kPicture);
  DisplayList& d = form.picture(lumet::kPicture);
  s.pixPerA = s.scale * 40 * 0.6f;
  form.setText(lumet::kCaseBox, "Crystal Structure : Scale = " + plainNumberText(s.scale));
  project(s, s.nAtW + s.nCornerW);
  std::fill(s.drawnW.begin(), s.drawnW.end(), 0);
  // The depth window is used as entered: the limits shown are the limits applied.
  auto inWindow = [&s](int j) { return s.ZMin < s.zW[at(j)] && s.zW[at(j)] < s.ZMax; };
  std::vector<std::pair<int, int>> drawn;
  for (int j = 1; j <= s.nAtW; ++j)
    if (inWindow(j)) drawn.emplace_back(j, s.atW[at(j)]);
  const std::optional<Legend> legend =
      drawAtomsOfView(s, m, form, d, drawn, true, cornerBoxes(s, 15, s.showId != 0), true);
  if (s.nCornerW >= kCornerPoints) {
    for (int k = 1; k <= kCornerPoints; ++k) {
      int p = s.nAtW + k;
      d.setTextPosition(s.xPix[at(p)] + 10, s.yPix[at(p)] + 15);
      d.print(kCornerLetters[k - 1]);
    }
    if (s.showId) {
      for (int k = 1; k <= kCornerPoints; ++k) {
        int p = s.nAtW + k;
        d.setTextPosition(s.xPix[at(p)] + 16, s.yPix[at(p)] + 15);
        d.print(reportNumberText(static_cast<float>(p)));
      }
    }
  }
  drawCellEdges(s, d);
  for (int j = 1; j <= s.nAtW; ++j) {
    if (!inWindow(j)) continue;
    const std::vector<Neighbour>* row = rowOf(m, s.atW[at(j)]);
    if (!row) continue;
    for (const Neighbour& n : *row) {
      // A neighbour beyond the working points (a crystal view cut short) is no point to draw to.
      if (n.code == 'B' && n.atom >= 1 && n.atom <= s.nAtW) line(d, s, j, n.atom);
    }
  }
  finishView(s, form, d, legend);
  form.pictureChanged(lumet::kPicture);
}

void redrawView(FigureState& s, const CrystalModel& m, Form& form) {
  switch (s.viewMode) {
    case FigureView::CentralAtom: Figure(s, m, form); break;
    case FigureView::Molecule: FigureM(s, m, form); break;
    case FigureView::Crystal: FigureC(s, m, form); break;
  }
}

void drawRotationFrame(FigureState& s, const CrystalModel& m, Form& form) {
  settleViewTurn(s);
  DisplayList& d = form.picture(lumet::kPicture);
  std::fill(s.drawnW.begin(), s.drawnW.end(), 0);
  std::vector<std::pair<int, int>> drawn;
  std::optional<Legend> legend;
  if (s.viewMode == FigureView::CentralAtom) {
    project(s, s.nAtW);
    for (int j = 1; j <= s.nAtW; ++j) drawn.emplace_back(j, s.atW[at(j)]);
    legend = drawAtomsOfView(s, m, form, d, drawn, false, {}, false);
    const float centre = radiusOf(m, s.selItem);
    for (int j = 2; j <= s.nAtW; ++j)
      if (s.distW[at(j)] <= radiusOf(m, s.atW[at(j)]) + centre + 0.6f) line(d, s, j, 1);
  } else if (s.viewMode == FigureView::Molecule) {
    project(s, s.nAtW);
    for (int j = 1; j <= s.nAtW; ++j) drawn.emplace_back(j, memberOf(m, s.selItem, j));
    legend = drawAtomsOfView(s, m, form, d, drawn, false, {}, false);
    drawMoleculeBonds(s, m, d);
  } else {
    project(s, s.nAtW + s.nCornerW);
    for (int j = 1; j <= s.nAtW; ++j) drawn.emplace_back(j, s.atW[at(j)]);
    legend = drawAtomsOfView(s, m, form, d, drawn, false, cornerBoxes(s, 5, false), false);
    if (s.nCornerW >= kCornerPoints) {
      for (int k = 1; k <= kCornerPoints; ++k) {
        int p = s.nAtW + k;
        d.setTextPosition(s.xPix[at(p)] + 10, s.yPix[at(p)] + 5);
        d.print(kTickCornerLetters[k - 1]);
      }
    }
    drawCellEdges(s, d);
    for (int j = 1; j <= s.nAtW; ++j) {
      int a = s.atW[at(j)];
      const std::vector<Neighbour>* row = rowOf(m, a);
      if (!row) continue;
      for (const Neighbour& n : *row) {
        if (n.code != 'B' || n.atom < 1 || n.atom > s.nAtW) continue;
        if (n.dist <= radiusOf(m, a) + radiusOf(m, n.atom) + 0.3f) line(d, s, j, n.atom);
      }
    }
  }
  finishView(s, form, d, legend);
  form.pictureChanged(lumet::kPicture);
}

}  // namespace lyrd::checker
