// The handlers of the figure panel: FIG, the choice of a view in Table 2, and
// the tools that turn, scale, colour, shift, cut and measure the figure.
#include "checker/figure/figure_panel.h"

#include <algorithm>
#include <cmath>

#include "checker/check_run.h"
#include "checker/figure/figure_general_view.h"
#include "checker/figure/figure_measure.h"
#include "checker/lumet_window.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"
#include "shared/toolkit/picture_export.h"

namespace lyrd::checker {

namespace {

constexpr int kTickIntervalMs = 200;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A fractional coordinate to 4 decimals, as plain number text.
std::string fractionText(float v) { return plainNumberText(static_cast<float>(roundDecimals(v, 4))); }

// Stands in until runFinished supplies a model, so that the handlers can dereference m_ without a
// test. It is static because m_ keeps its address.
const CrystalModel& emptyModel() {
  static const CrystalModel model;
  return model;
}

PromptRequest request(std::string message, std::string title, std::string defaultAnswer, int left, int top) {
  PromptRequest p;
  p.message = std::move(message);
  p.title = std::move(title);
  p.defaultAnswer = std::move(defaultAnswer);
  p.leftTwips = left;
  p.topTwips = top;
  return p;
}

// The answer read as one number and nothing else (blanks around it allowed).
std::optional<double> wholeAnswerNumber(std::string_view answer) {
  std::string_view t = trimView(answer);
  std::size_t used = 0;
  double v = leadingNumber(t, used);
  if (t.empty() || used != t.size()) return std::nullopt;
  return v;
}

// Numbers beyond 16 bits are clamped rather than wrapped: 99999 becomes 32767. Callers that must
// refuse such input have to check the range themselves, as onShift does.
int16 wholeNumberOf(std::string_view text) { return clampToInt16(wholePart(leadingNumber(text))); }


}  // namespace

FigurePanel::FigurePanel(Form& form, Platform& platform, TextFiles& files, const ElementDataTable& elements)
    : form_(form), platform_(platform), files_(files), elements_(elements), m_(&emptyModel()) {
  fillSymbols();
}

void FigurePanel::fillSymbols() {
  for (int z = 1; z < kElementSlots && z <= elements_.size(); ++z)
    if (const auto* e = elements_.entry(z)) s_.elemSymbol[at(z)] = e->elemSymbol;
}

// The handlers hold a pointer to this panel, so it must stay at the same address for as long as
// the form can call them.
void FigurePanel::attach() {
  form_.onClick(lumet::kFigButton, [this] { onFig(); });
  form_.onItemClick(lumet::kTable, [this](const std::string& item) { onChoose(item); });
  form_.onClick(lumet::kRotateXButton, [this] { onRotate(Axis::X); });
  form_.onClick(lumet::kRotateYButton, [this] { onRotate(Axis::Y); });
  form_.onClick(lumet::kRotateZButton, [this] { onRotate(Axis::Z); });
  form_.onClick(lumet::kSpinButton, [this] { onContinuousRotation(); });
  form_.onClick(lumet::kPauseButton, [this] { onPauseRestart(); });
  form_.onTick(lumet::kTimer, [this] { onTick(); });
  form_.onClick(lumet::kRestoreButton, [this] { onRestore(); });
  form_.onClick(lumet::kScaleButton, [this] { onScale(); });
  form_.onClick(lumet::kColourButton, [this] { onColour(); });
  form_.onClick(lumet::kShiftButton, [this] { onShift(); });
  form_.onClick(lumet::kLimitViewButton, [this] { onLimitView(); });
  form_.onClick(lumet::kMeasureButton, [this] { onMeasure(); });
  form_.onClick(lumet::kAtomNumberCheck, [this] { onCheckBoxes(); });
  form_.onClick(lumet::kAtomLabelCheck, [this] { onCheckBoxes(); });
  form_.onClick(lumet::kEllipsoidCheck, [this] { onEllipsoids(); });
  form_.onDrag(lumet::kPicture, [this](int dx, int dy) { onDrag(dx, dy); });
  form_.onWheel(lumet::kPicture, [this](int steps) { onWheel(steps); });
  form_.onPoint(lumet::kPicture, [this](int x, int y, bool extend) { onPoint(x, y, extend); });
  form_.onClick(lumet::kLegendCheck, [this] { onLegend(); });
  form_.onClick(lumet::kGeneralViewButton, [this] { onGeneralView(); });
  form_.onClick(lumet::kSavePictureButton, [this] { onSavePicture(); });
}

// Takes over the result of a check. The address of the model is kept, not a copy, so the caller
// must keep the model alive and in place until the next call. Nothing is drawn here; the picture
// stays empty until a view is chosen.
void FigurePanel::runFinished(const CrystalModel& m, std::string reportPath, std::string picturePath) {
  m_ = &m;
  reportPath_ = std::move(reportPath);
  picturePath_ = std::move(picturePath);
  // The settings stay; the view, its points, the measurement and the
  // rotation belong to the last file.
  FigureState fresh;
  fresh.elemColour = s_.elemColour;
  fresh.elemSymbol = s_.elemSymbol;
  fresh.showLabel = s_.showLabel;
  fresh.showId = s_.showId;
  fresh.showLegend = s_.showLegend;
  s_ = std::move(fresh);
  s_.dmax = m.dmax;
  fillSymbols();  // the element table is read at start-up, after the panel was made
  const Control& timer = form_.control(lumet::kTimer);
  // Stops a rotation still running and puts the declared interval back, since onTick replaces it
  // with its own.
  form_.setTimer(lumet::kTimer, timer.decl.timerInterval, false);
  clear();
  form_.setText(lumet::kNoteBox, "");
  form_.hide(lumet::kNoteBox);
  form_.setText(lumet::kDepthBox, "");
  form_.hide(lumet::kDepthBox);
}

// An empty result means that the handler should stop and change nothing. With emptyIsAnswer an
// empty text is passed on, and the caller puts its own default in its place; without it, an empty
// text counts as a cancel.
std::optional<std::string> FigurePanel::ask(const PromptRequest& request, bool emptyIsAnswer) {
  PromptResult answer = platform_.promptResult(request);
  if (answer.cancelled || (answer.text.empty() && !emptyIsAnswer)) return std::nullopt;
  return answer.text;
}

// Reads the number at the start of the answer and accepts it when it is finite and within plus or
// minus limit. On refusal the message is already in the note box, so callers just return.
std::optional<float> FigurePanel::figureNumber(std::string_view answer, const char* what, double limit) {
  const double v = leadingNumber(answer);
  if (std::isfinite(v) && std::fabs(v) <= limit) return static_cast<float>(v);
  // The bound as crystallographers write it (1e6), so that the message reads
  // whole in the box above the picture.
  const int exponent = static_cast<int>(std::lround(std::log10(limit)));
  // A limit that is a whole power of ten is written as such, 1000000 as "1e6"; another, such as
  // 250, is written out in full.
  const std::string bound = std::pow(10.0, exponent) == limit ? "1e" + wholeNumberText(exponent)
                                                               : wholeNumberText(static_cast<long long>(limit));
  form_.show(lumet::kNoteBox);
  form_.setText(lumet::kNoteBox, std::string(" ") + what + ": from -" + bound + " to " + bound + ", Retry ");
  return std::nullopt;
}

// The drawing functions add to what is on the picture, so handlers call this before redraw() when
// the old drawing has to go.
void FigurePanel::clear() {
  form_.picture(lumet::kPicture).clear();
  form_.pictureChanged(lumet::kPicture);
}

void FigurePanel::redraw() { redrawView(s_, *m_, form_); }

// ---- FIG and the choice of a view ----

void FigurePanel::onFig() {
  const CrystalModel& m = *m_;
  for (const char* c : {lumet::kInfoList, lumet::kModeFrame, lumet::kFormatFrame, lumet::kFileList, lumet::kCaseBox,
                        lumet::kFileListTitle, lumet::kOutputTitle, lumet::kWarningTitle})
    form_.hide(c);
  for (const char* c : {lumet::kTableTitle, lumet::kLimitViewButton, lumet::kMeasureButton, lumet::kNoteBox,
                        lumet::kPicture, lumet::kToolFrame, lumet::kGuidance, lumet::kBondSearchBox,
                        lumet::kHeaderLabel, lumet::kGeneralViewButton, lumet::kSavePictureButton})
    form_.show(c);
  s_.pixPerABase = 40;
  s_.scale = 1;
  // The default centre is set together with the current one; onShift returns to the default when
  // its question is answered with an empty text.
  s_.xCntDef = s_.XCNT = 240;
  s_.yCntDef = s_.YCNT = 200;
  form_.setText(lumet::kBondSearchBox, " " + plainNumberText(s_.dmax) + " A");

  form_.listClear(lumet::kTable);
  form_.show(lumet::kTable);
  form_.listAdd(lumet::kTable, "CRYSTAL");
  for (int i = 1; i <= m.noAtomAsy && at(i) < m.atoms.size(); ++i) {
    const Atom& a = m.atom(i);
    // An atom flagged "N" is listed as the atom that represents it, so one atom can appear more
    // than once. A representative outside the atom list is replaced by the atom itself.
    int p = a.repFlag != "N" ? i : a.repAtom;
    if (p < 0 || at(p) >= m.atoms.size()) p = i;
    form_.listAdd(lumet::kTable, m.atom(p).label() + "  " + wholeNumberText(p));
  }
  for (int k = 1; k <= m.nMol && at(k) < m.molecules.size(); ++k)
    form_.listAdd(lumet::kTable, m.molecules[at(k)].formula + "  M" + wholeNumberText(k));
  form_.setText(lumet::kGuidance, "Select One of CRYSTAL/Atom/Molecule from Table 2 and Click");
}

void FigurePanel::onChoose(const std::string& t) {
  // The picks name points of the view shown; a new view has other points.
  s_.picks.clear();
  s_.depthText.clear();
  if (t == "CRYSTAL") {
    form_.hide(lumet::kDepthBox);
    chooseCrystal();
    return;
  }
  // The number stands after the item's last blank: an atom label may hold a
  // blank of its own ("O 12  15").
  std::size_t b = t.rfind(' ');
  std::string u = b == std::string::npos ? t : t.substr(b + 1);
  // The letter M before the number tells a molecule from an atom: an item ending in "M2" opens
  // molecule 2, one ending in "15" opens atom 15.
  if (u.size() > 1 && u[0] == 'M') {
    form_.hide(lumet::kDepthBox);
    chooseMolecule(wholeNumberOf(std::string_view(u).substr(1)));
  } else {
    chooseCentralAtom(wholeNumberOf(u));
  }
}

// Loads the working points for the crystal: point j is atom j, and the cell corners follow
// directly after the last atom. All are taken relative to the model's centre, which is the origin
// the rotations turn about.
void FigurePanel::chooseCrystal() {
  const CrystalModel& m = *m_;
  s_.viewMode = FigureView::Crystal;
  form_.setText(lumet::kNoteBox, "");
  form_.setText(lumet::kCaseBox, " Case of Crystal Structure");
  form_.show(lumet::kLimitViewButton);
  s_.ZMin = -9;
  s_.ZMax = 9;
  int n = std::min<int>(m.noAtom, kMaxCrystalAtoms);
  // Atoms are numbered from 1 and slot 0 of the list is not one of them, so the last valid number
  // is the size less one.
  n = std::min<int>(n, static_cast<int>(m.atoms.size()) - 1);
  for (int j = 1; j <= n; ++j) {
    const Atom& a = m.atom(j);
    s_.atW[at(j)] = static_cast<int16>(j);
    s_.x0W[at(j)] = a.orth.x - m.centre.x;
    s_.y0W[at(j)] = a.orth.y - m.centre.y;
    s_.z0W[at(j)] = a.orth.z - m.centre.z;
  }
  s_.nAtW = static_cast<int16>(n);
  s_.nCornerW = 0;
  if (m.cornersSet) {
    for (int k = 1; k <= kCornerPoints; ++k) {
      // The corners take the places after the atoms, so the point arrays need room for
      // kCornerPoints more than kMaxCrystalAtoms. Atom number 0 marks a point that is no atom.
      std::size_t p = at(n + k);
      s_.atW[p] = 0;
      s_.x0W[p] = m.corners[at(k - 1)].x - m.centre.x;
      s_.y0W[p] = m.corners[at(k - 1)].y - m.centre.y;
      s_.z0W[p] = m.corners[at(k - 1)].z - m.centre.z;
    }
    s_.nCornerW = kCornerPoints;
  }
  // The x0W set keeps the unturned positions and the xW set is the one that rotations change.
  // onRestore and onGeneralView both start from the first set, so turning must never write to it.
  for (int j = 1; j <= n + s_.nCornerW; ++j) {
    s_.xW[at(j)] = s_.x0W[at(j)];
    s_.yW[at(j)] = s_.y0W[at(j)];
    s_.zW[at(j)] = s_.z0W[at(j)];
  }
  if (m.noAtom > n) {
    form_.show(lumet::kNoteBox);
    form_.setText(lumet::kNoteBox, " The first " + wholeNumberText(n) + " of " + wholeNumberText(m.noAtom) +
                               " atoms are shown ");
  }
  clear();
  FigureC(s_, m, form_);
  form_.setFocus(lumet::kGuidance);
}

// Loads one molecule, centred on the plain mean of its atoms' positions, without weights, so that
// it turns about its middle. Unlike the other two views it leaves atW alone: atomOfPoint looks the
// atom up in the molecule's own list through selItem.
void FigurePanel::chooseMolecule(int M) {
  const CrystalModel& m = *m_;
  if (M < 1 || M > m.nMol || at(M) >= m.molecules.size()) return;
  const Molecule& mol = m.molecules[at(M)];
  s_.selItem = static_cast<int16>(M);
  s_.viewMode = FigureView::Molecule;
  form_.setText(lumet::kNoteBox, "");
  form_.setText(lumet::kCaseBox, " Molecule = " + mol.formula + "  M" + wholeNumberText(M));
  form_.hide(lumet::kLimitViewButton);
  int n = std::min<int>(static_cast<int>(mol.atoms.size()), kMaxWorkPoints);
  float sx = 0, sy = 0, sz = 0;
  for (int i = 1; i <= n; ++i) {
    int a = mol.atoms[at(i - 1)];
    // An atom number outside the list is clamped to its ends, so that the access stays in range.
    const Atom& p = m.atom(std::clamp(a, 0, static_cast<int>(m.atoms.size()) - 1));
    s_.x0W[at(i)] = p.orth.x;
    s_.y0W[at(i)] = p.orth.y;
    s_.z0W[at(i)] = p.orth.z;
    sx += p.orth.x;
    sy += p.orth.y;
    sz += p.orth.z;
  }
  // An empty molecule has no mean, and the division would be by zero. With two atoms at x = 1 and
  // x = 3 the mean is 2 and the points lie at -1 and 1.
  if (n > 0) {
    const float count = static_cast<float>(n);
    const float mx = sx / count, my = sy / count, mz = sz / count;
    for (int i = 1; i <= n; ++i) {
      s_.x0W[at(i)] -= mx;
      s_.y0W[at(i)] -= my;
      s_.z0W[at(i)] -= mz;
    }
  }
  s_.nAtW = static_cast<int16>(n);
  s_.nCornerW = 0;
  for (int j = 1; j <= n; ++j) {
    s_.xW[at(j)] = s_.x0W[at(j)];
    s_.yW[at(j)] = s_.y0W[at(j)];
    s_.zW[at(j)] = s_.z0W[at(j)];
  }
  clear();
  FigureM(s_, m, form_);
}

// Loads an atom and its listed neighbours within a range the user gives. The atom becomes point 1
// at the origin, so the view turns about it, and the accepted neighbours follow as points 2
// onwards in the order of the neighbour list.
void FigurePanel::chooseCentralAtom(int c) {
  const CrystalModel& m = *m_;
  if (c < 1 || c > m.noAtom || at(c) >= m.atoms.size()) return;
  // The range is asked first, so that a cancelled or refused answer leaves
  // the view shown before it.
  std::optional<std::string> answer =
      ask(request("Put in Range of Search ", "Range of Search", " 4.0", 300, 7000), true);
  if (!answer) return;
  if (answer->empty()) *answer = " 4.0";
  const std::optional<float> range = figureNumber(*answer, "Range of Search");
  if (!range) return;
  const float R = *range;
  form_.hide(lumet::kDepthBox);
  s_.selItem = static_cast<int16>(c);
  s_.viewMode = FigureView::CentralAtom;
  form_.setText(lumet::kCaseBox, " Central Atom = " + m.atom(c).label());
  form_.hide(lumet::kLimitViewButton);
  // The range replaces the search distance taken from the model, and it is what onFig shows in its
  // box the next time.
  s_.dmax = R;
  form_.setText(lumet::kNoteBox, " Range of Search = " + plainNumberText(R) + " A");

  s_.atW.fill(0);
  s_.distW.fill(0);
  s_.x0W.fill(0);
  s_.xW.fill(0);
  s_.y0W.fill(0);
  s_.yW.fill(0);
  s_.z0W.fill(0);
  s_.zW.fill(0);
  s_.codeW.fill(' ');
  s_.nAtW = 0;
  s_.nCornerW = 0;

  const Atom& centre = m.atom(c);
  // Only the atom number is set here: the coordinates of point 1 are the zeros filled in above.
  s_.atW[1] = static_cast<int16>(c);
  int j = 1;
  if (at(c) < m.nb.size()) {
    for (const Neighbour& n : m.nb[at(c)]) {
      // The comparison is strict and written as a negation: with a range of 4.0 a neighbour at
      // exactly 4.0 is left out, and so is one whose distance is NaN. Neighbours beyond the room
      // in the arrays are dropped.
      if (!(n.dist < R) || j >= kMaxWorkPoints) continue;
      if (n.atom < 0 || at(n.atom) >= m.atoms.size()) continue;
      ++j;
      const Atom& p = m.atom(n.atom);
      s_.atW[at(j)] = n.atom;
      s_.distW[at(j)] = n.dist;
      s_.x0W[at(j)] = p.orth.x - centre.orth.x;
      s_.y0W[at(j)] = p.orth.y - centre.orth.y;
      s_.z0W[at(j)] = p.orth.z - centre.orth.z;
      s_.codeW[at(j)] = n.code;
    }
  }
  s_.nAtW = static_cast<int16>(j);
  for (int i = 1; i <= j; ++i) {
    s_.xW[at(i)] = s_.x0W[at(i)];
    s_.yW[at(i)] = s_.y0W[at(i)];
    s_.zW[at(i)] = s_.z0W[at(i)];
  }
  clear();
  Figure(s_, m, form_);
  form_.setFocus(lumet::kGuidance);
}

// ---- Turning, Restore, scale ----

void FigurePanel::turn(Axis axis, float degrees) {
  const float theta = piValue * degrees / 180;
  s_.cosRot = std::cos(theta);
  s_.sinRot = std::sin(theta);
  rotatePoints(s_, axis, 1, movedPoints(s_));
}

// Asks for an angle and stores its cosine and sine without moving a point; onRotate does the
// turning. On false the stored values are unchanged and the caller must not rotate.
bool FigurePanel::SetAngle() {
  std::optional<std::string> answer = ask(request("Put in Rotation Angle", "Rotation Angle", "5", 2000, 300), true);
  if (!answer) return false;
  if (answer->empty()) *answer = "5";
  const std::optional<float> angle = figureNumber(*answer, "Rotation Angle");
  if (!angle) return false;
  const float theta = piValue * *angle / 180;
  s_.cosRot = std::cos(theta);
  s_.sinRot = std::sin(theta);
  return true;
}

void FigurePanel::onRotate(Axis axis) {
  if (!SetAngle()) return;
  rotatePoints(s_, axis, 1, movedPoints(s_));
  clear();
  redraw();
}

void FigurePanel::onDrag(int dx, int dy) {
  // The near side (negative depth) follows the pointer.
  if (dy != 0) turn(Axis::X, static_cast<float>(dy) * kDragDegreesPerPixel);
  if (dx != 0) turn(Axis::Y, -static_cast<float>(dx) * kDragDegreesPerPixel);
  if (dx == 0 && dy == 0) return;
  clear();
  redraw();
}

// Undoes all turning, including that of the general view and the continuous rotation, by copying
// the unturned positions back. Scale and picture centre stay as they are.
void FigurePanel::onRestore() {
  form_.hide(lumet::kDepthBox);
  s_.depthText.clear();
  // The places after the atoms are copied whether or not the view has corners, and the limit keeps
  // the loop inside the arrays.
  const int last = std::min(s_.nAtW + kCornerPoints, kMaxWorkPoints);
  for (int j = 1; j <= last; ++j) {
    s_.xW[at(j)] = s_.x0W[at(j)];
    s_.yW[at(j)] = s_.y0W[at(j)];
    s_.zW[at(j)] = s_.z0W[at(j)];
  }
  clear();
  redraw();
}

// The answer replaces the scale instead of multiplying it, so entering 2 twice still gives 2. An
// empty answer returns to 1.
void FigurePanel::onScale() {
  std::optional<std::string> answer = ask(request("Put in New Scale Value", "New Scale", "1.", 2000, 300), true);
  if (!answer) return;
  if (answer->empty()) *answer = "1";
  const std::optional<float> scale = figureNumber(*answer, "Scale");
  if (!scale) return;
  s_.scale = *scale;
  clear();
  redraw();
}

void FigurePanel::onWheel(int steps) {
  if (steps == 0) return;
  // Steps that would take the scale beyond the figure's bound are not taken.
  const long long count = steps < 0 ? -static_cast<long long>(steps) : steps;
  for (long long i = 0; i < count; ++i) {
    const float next = steps > 0 ? s_.scale * kWheelScaleStep : s_.scale / kWheelScaleStep;
    // Written as a negation so that a NaN also ends the loop.
    if (!(std::fabs(next) <= kMaxFigureNumber)) break;
    if (next == s_.scale) break;  // zero, or too small to change
    s_.scale = next;
  }
  clear();
  redraw();
}

// ---- Colour, shift, depth window ----

void FigurePanel::onColour() {
  int elem = 0;
  // Asks again until the name equals an element symbol exactly, including upper and lower case, or
  // the question is cancelled. An empty answer is looked up like any other name.
  for (;;) {
    std::optional<std::string> name = ask(request("Put in Element Name", "Name of Element", "", 2000, 300), true);
    if (!name) return;  // cancelled: nothing changes
    for (int z = 1; z <= std::min(104, elements_.size()); ++z) {
      if (elements_.entry(z)->elemSymbol == *name) {
        elem = z;
        break;
      }
    }
    if (elem != 0) break;
    form_.setText(lumet::kCaseBox, " Error in Element Name, Retry ");
  }
  const std::string message = std::string("Put in Colour Code desired") + "\r\n" + "\r\n" + "Colour Code" + "\r\n" +
                              "0: black   1: blue   2: green   3: cyan   4: red   6: yellow " + "\r\n" +
                              "9: light blue   10: light green   12: light red ";
  std::optional<std::string> code = ask(request(message, "Colour Code", "2", 2000, 300), false);
  if (!code) return;
  std::optional<double> n = wholeAnswerNumber(*code);
  // The code must be a whole number in range, so 2.5, -1 and 16 are refused and the colour stays
  // as it was.
  if (!n || *n != std::floor(*n) || *n < 0 || *n > 15) {
    form_.show(lumet::kNoteBox);
    form_.setText(lumet::kNoteBox, " Colour Code: a whole number 0 to 15 ");
    return;
  }
  s_.elemColour[at(elem)] = static_cast<int>(*n);
  clear();
  redraw();
}

void FigurePanel::onShift() {
  form_.show(lumet::kNoteBox);
  form_.setText(lumet::kNoteBox,
                "Present Value of XCNT, YCNT = " + wholeNumberText(s_.XCNT) + " " + wholeNumberText(s_.YCNT));
  // Both answers are taken before either is used: a cancel at the second
  // leaves the first unused. A position must fit the picture's 16-bit origin.
  auto position = [this](const char* message, const char* what, int16 def) -> std::optional<int16> {
    std::optional<std::string> a = ask(request(message, "", "", 2000, 300), true);
    if (!a) {
      form_.hide(lumet::kNoteBox);
      return std::nullopt;
    }
    // An empty answer means the default position set by onFig, not the present one.
    if (a->empty()) return def;
    const double v = leadingNumber(*a);
    // Checked before the conversion, which would otherwise silently turn 40000 into 32767. A value
    // such as 32767.9 still passes and loses its fraction.
    if (!std::isfinite(v) || v < -32768 || v >= 32768) {
      form_.setText(lumet::kNoteBox, std::string(" ") + what + ": from -32768 to 32767, Retry ");
      return std::nullopt;
    }
    return wholeNumberOf(*a);
  };
  const std::optional<int16> x = position("Put in New XCNT", "XCNT", s_.xCntDef);
  if (!x) return;
  const std::optional<int16> y = position("Put in New YCNT", "YCNT", s_.yCntDef);
  if (!y) return;
  s_.XCNT = *x;
  s_.YCNT = *y;
  clear();
  redraw();
  form_.hide(lumet::kNoteBox);
}

// Sets the depth range shown in the crystal view. An answer without a comma keeps the present
// limits but still shows them and draws the view again.
void FigurePanel::onLimitView() {
  std::optional<std::string> answer =
      ask(request(std::string("Put in Lower Limit and Higher Limit of Display in A ") + "\r\n" + " -1.5, 3.5 ",
                  "ZMin, ZMax = ", "-4.0, 4.0", 2000, 300),
          true);
  if (!answer) return;  // cancelled: nothing changes
  std::size_t comma = answer->find(',');
  if (comma != std::string::npos) {
    // Both limits are read before either is stored, so a refused second number leaves the old pair
    // intact. From "-1.5, 3.5" the part before the comma gives -1.5 and the part after it 3.5.
    const std::optional<float> low = figureNumber(std::string_view(*answer).substr(0, comma), "ZMin");
    if (!low) return;
    const std::optional<float> high = figureNumber(std::string_view(*answer).substr(comma + 1), "ZMax");
    if (!high) return;
    s_.ZMin = *low;
    s_.ZMax = *high;
  }
  s_.depthText = "Range of Display:  ZMin = " + plainNumberText(s_.ZMin) + "   ZMax = " + plainNumberText(s_.ZMax) +
                 " A";
  form_.show(lumet::kDepthBox);
  form_.setText(lumet::kDepthBox, s_.depthText);
  clear();
  // Calls the crystal view directly, without redraw(): the button for this handler is hidden when
  // a molecule or a central atom is chosen.
  FigureC(s_, *m_, form_);
}

// ---- Distance/Angle ----

int FigurePanel::lastMeasurable() const {
  return s_.viewMode == FigureView::Crystal && s_.nCornerW >= kCornerPoints ? m_->noAtom + kCornerPoints : m_->noAtom;
}

// Finds the coordinates for a measurement number, or returns false when there is no such point.
// They come from the model and not from the working points, so turning or scaling the figure does
// not affect a measurement.
bool FigurePanel::measuredPoint(int n, float& x, float& y, float& z, std::string& label) const {
  const CrystalModel& m = *m_;
  if (n < 1 || n > lastMeasurable()) return false;
  if (n <= m.noAtom) {
    if (at(n) >= m.atoms.size()) return false;
    const Atom& a = m.atom(n);
    x = a.orth.x;
    y = a.orth.y;
    z = a.orth.z;
    label = a.label();
    return true;
  }
  // A cell corner of the crystal view: it has a number but no atom label.
  std::size_t k = at(n - m.noAtom - 1);
  x = m.corners[k].x;
  y = m.corners[k].y;
  z = m.corners[k].z;
  label.clear();
  return true;
}

// The button works as a switch: one click asks for atoms and opens the note box, the next closes
// it without asking.
void FigurePanel::onMeasure() {
  if (s_.measureOn) {
    s_.measureOn = false;
    form_.setText(lumet::kNoteBox, "");
    form_.hide(lumet::kNoteBox);
    return;
  }
  std::optional<std::string> answer =
      ask(request("Put in Set of Atom Series No., like 2-3 for Distance, 2-1-4 for Angle", "", "2-3", 300, 8000),
          true);
  if (!answer) return;  // cancelled: nothing changes
  // Set before the answer is examined, so after a mistake in the input the next click closes the
  // message first.
  s_.measureOn = true;
  form_.setText(lumet::kNoteBox, "");
  form_.show(lumet::kNoteBox);

  std::vector<std::string_view> parts;
  std::string_view rest(*answer);
  // Cuts the answer at the hyphens, with the last piece added after the loop: "71-1-76" gives
  // "71", "1" and "76". The pieces point into the answer, which must stay unchanged while they are
  // used.
  for (std::size_t h; (h = rest.find('-')) != std::string_view::npos; rest = rest.substr(h + 1))
    parts.push_back(rest.substr(0, h));
  parts.push_back(rest);
  // Two atoms give a distance, three an angle, four a torsion angle.
  if (parts.size() < 2 || parts.size() > 4) {
    form_.setText(lumet::kNoteBox, "Input Request Error,  Please Retry ");
    return;
  }
  std::vector<int> numbers;
  for (std::string_view part : parts) numbers.push_back(wholeNumberOf(part));
  showMeasurement(numbers);
}

// Typed numbers and picked atoms both end here, so both give the same text and the same line in
// the report. One number without a point stops the whole measurement.
void FigurePanel::showMeasurement(const std::vector<int>& numbers) {
  std::vector<MeasuredAtom> p(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    p[i].number = numbers[i];
    if (!measuredPoint(p[i].number, p[i].x, p[i].y, p[i].z, p[i].label)) {
      form_.setText(lumet::kNoteBox, " Atom No.: from 1 to " + wholeNumberText(lastMeasurable()) + ", Retry ");
      return;
    }
  }
  std::string result;
  const bool measured = measurementText(p, result);
  form_.setText(lumet::kNoteBox, result);
  // Reasons for a failure are shown in the note box but are not written to the report.
  if (measured) appendToReport(result);
}

// Opens and closes the report for a single line, so it is not held open between measurements. With
// no path, or when the file cannot be opened, the line is dropped and the result stays on the
// screen.
void FigurePanel::appendToReport(const std::string& line) {
  if (reportPath_.empty()) return;
  ReportFile report(files_);
  report.setPath(reportPath_);
  std::string error;
  if (!report.append(error)) return;
  report.write(line);
  report.close();
}

// ---- Check boxes and the continuous rotation ----

void FigurePanel::onCheckBoxes() {
  s_.showId = form_.isChecked(lumet::kAtomNumberCheck);
  s_.showLabel = form_.isChecked(lumet::kAtomLabelCheck);
  redraw();  // without clearing: texts drawn before stay until a clearing redraw
}

// Atoms as their ellipsoids or as circles: the view drawn again on a clear picture.
void FigurePanel::onEllipsoids() {
  s_.ellipsoids = form_.isChecked(lumet::kEllipsoidCheck);
  if (!m_) return;
  clear();
  redraw();
}

// Starts the timer; the turning itself is done by onTick. The answer must be a number and nothing
// else, and an empty one counts as a cancel.
void FigurePanel::onContinuousRotation() {
  std::optional<std::string> answer = ask(
      request("Continuous Rotation about y-axis, Put in Step Angle", "Step Angle", "0.05", 2000, 300), false);
  if (!answer) return;
  std::optional<double> step = wholeAnswerNumber(*answer);
  if (!step) {
    form_.show(lumet::kNoteBox);
    form_.setText(lumet::kNoteBox, " Step Angle must be a number ");
    return;
  }
  // Called for its range check and message; the value used is the one already read.
  if (!figureNumber(*answer, "Step Angle")) return;
  s_.stepAngle = static_cast<float>(*step);
  s_.rotAngle = 0;
  form_.setTimer(lumet::kTimer, form_.control(lumet::kTimer).timerInterval, true);
  clear();
  DisplayList& d = form_.picture(lumet::kPicture);
  d.setTextPosition(20, 20);
  d.print("Rotation Angle : " + reportNumberText(s_.rotAngle));
  form_.pictureChanged(lumet::kPicture);
}

// One step of the rotation: the points are turned by the step angle from where they stand, not by
// the total from the start. A step of 0.05 at 200 ms comes to about 0.25 degrees a second.
void FigurePanel::onTick() {
  // The enabled state is passed back as it is, so that setting the interval does not restart a
  // stopped timer.
  form_.setTimer(lumet::kTimer, kTickIntervalMs, form_.control(lumet::kTimer).timerEnabled);
  clear();
  // This sum is just for the text on the picture and is not wrapped at 360.
  s_.rotAngle = s_.rotAngle + s_.stepAngle;
  DisplayList& d = form_.picture(lumet::kPicture);
  d.setTextPosition(20, 20);
  d.print("Rotation Angle : " + reportNumberText(s_.rotAngle));
  const float theta = piValue * s_.stepAngle / 180;
  s_.cosRot = std::cos(theta);
  s_.sinRot = std::sin(theta);
  rotatePoints(s_, Axis::Y, 1, movedPoints(s_));
  drawRotationFrame(s_, *m_, form_);
}

void FigurePanel::onPauseRestart() {
  // The flag is used before it is flipped: while it is false a click stops the timer and sets it,
  // and the next click starts the timer again and clears it.
  form_.setTimer(lumet::kTimer, form_.control(lumet::kTimer).timerInterval, s_.pauseFlag);
  s_.pauseFlag = !s_.pauseFlag;
}

// ---- Picking, the legend, the general view, saving the picture ----

int FigurePanel::atomOfPoint(int j) const {
  if (j < 1 || j > s_.nAtW) return 0;
  if (s_.viewMode == FigureView::Molecule) {
    if (s_.selItem < 1 || at(s_.selItem) >= m_->molecules.size()) return 0;
    const std::vector<int16>& atoms = m_->molecules[at(s_.selItem)].atoms;
    return at(j) <= atoms.size() ? atoms[at(j - 1)] : 0;
  }
  return s_.atW[at(j)];
}

// Finds the point under the pointer from the positions and radii kept by the last drawing. A
// circle that contains the pointer wins over one merely close to it, and 0 means that nothing is
// near enough.
int FigurePanel::pointAt(double x, double y) const {
  int inside = 0, near = 0;
  double nearest = 0;
  for (int j = 1; j <= s_.nAtW; ++j) {
    if (!s_.drawnW[at(j)] || atomOfPoint(j) < 1) continue;
    const double dx = x - s_.xPix[at(j)], dy = y - s_.yPix[at(j)];
    const double d = std::sqrt(dx * dx + dy * dy), r = s_.rPix[at(j)];
    if (!std::isfinite(d)) continue;
    // The near side has the smaller depth.
    if (d <= r && (inside == 0 || s_.zW[at(j)] < s_.zW[at(inside)])) inside = j;
    const double gap = d - r;
    // The gap is measured from the circle's edge, so large and small atoms have the same margin
    // around them.
    if (gap <= kPickPixels && (near == 0 || gap < nearest)) {
      near = j;
      nearest = gap;
    }
  }
  return inside ? inside : near;
}

// A plain click starts a new set of picks and an extending one adds to it. The picks hold point
// numbers of the view, which are turned into atom numbers for the measurement.
void FigurePanel::onPoint(int x, int y, bool extend) {
  if (s_.nAtW == 0) return;  // no view drawn yet
  const int j = pointAt(x, y);
  if (j == 0) {
    // A click beside every atom drops the picks and their marks.
    if (s_.picks.empty()) return;
    s_.picks.clear();
    clear();
    redraw();
    return;
  }
  // Four atoms are the most a measurement takes, so a fifth click starts a new set with that atom
  // alone.
  if (!extend || s_.picks.size() >= 4) s_.picks.clear();
  s_.picks.push_back(j);
  form_.show(lumet::kNoteBox);
  if (s_.picks.size() == 1) {
    const int a = atomOfPoint(j);
    const Atom& atom = m_->atom(a);
    form_.setText(lumet::kNoteBox, atom.label() + "(" + wholeNumberText(a) + ")  x " + fractionText(atom.fract[0]) +
                                       "  y " + fractionText(atom.fract[1]) + "  z " + fractionText(atom.fract[2]));
  } else {
    std::vector<int> numbers;
    for (int p : s_.picks) numbers.push_back(atomOfPoint(p));
    // Runs at the second, third and fourth pick, so picking four atoms in turn can add a distance,
    // an angle and a torsion to the report.
    showMeasurement(numbers);
  }
  clear();
  redraw();
}

void FigurePanel::onLegend() {
  s_.showLegend = form_.isChecked(lumet::kLegendCheck);
  if (s_.nAtW == 0) return;
  clear();
  redraw();
}

// Turns the view so that the cell axes are well separated. It starts from the unturned points, so
// the result does not depend on earlier turning and a second click changes nothing.
void FigurePanel::onGeneralView() {
  const CrystalModel& m = *m_;
  if (s_.nAtW == 0) return;
  if (!m.cornersSet) {
    form_.show(lumet::kNoteBox);
    form_.setText(lumet::kNoteBox, " No cell axes: no general view ");
    return;
  }
  auto axis = [&m](int k) {
    // Measured from the first corner, so that each vector is a cell edge whatever the position of
    // the cell.
    const auto& p = m.corners[at(k)];
    const auto& o = m.corners[0];
    return Vector3{double(p.x) - o.x, double(p.y) - o.y, double(p.z) - o.z};
  };
  // Corners (000) (001) (010) ... (100): c, b and a run from the first.
  const Rotation3 r = generalViewRotation(axis(4), axis(2), axis(1));
  const int last = std::min(s_.nAtW + s_.nCornerW, kMaxWorkPoints);
  for (int j = 1; j <= last; ++j) {
    const Vector3 p{s_.x0W[at(j)], s_.y0W[at(j)], s_.z0W[at(j)]};
    // Each picture coordinate is the product of one row of the rotation with the unturned point:
    // the first row gives x, the second y and the third the depth.
    s_.xW[at(j)] = static_cast<float>(r[0][0] * p[0] + r[0][1] * p[1] + r[0][2] * p[2]);
    s_.yW[at(j)] = static_cast<float>(r[1][0] * p[0] + r[1][1] * p[1] + r[1][2] * p[2]);
    s_.zW[at(j)] = static_cast<float>(r[2][0] * p[0] + r[2][1] * p[1] + r[2][2] * p[2]);
  }
  clear();
  redraw();
}

// Writes the picture as it stands, without drawing it again, to a file whose format follows the
// ending of the name.
void FigurePanel::onSavePicture() {
  const std::string proposed = picturePath_.empty() ? std::string("figure.png") : picturePath_;
  std::optional<std::string> answer =
      ask(request("Save the picture as (a name ending in .png or .svg)", "Save picture", proposed, 2000, 300), true);
  if (!answer) return;  // cancelled: nothing is written
  std::string name = trim(*answer);
  if (name.empty()) name = proposed;
  auto endsWith = [&name](const char* ext) {
    const std::size_t n = std::char_traits<char>::length(ext);
    if (name.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != ext[i]) return false;
    return true;
  };
  // Another ending is kept and the new one added after it: "crystal.v2" becomes "crystal.v2.png".
  if (!endsWith(".png") && !endsWith(".svg")) name += ".png";
  const Control& pic = form_.control(lumet::kPicture);
  std::string error;
  form_.show(lumet::kNoteBox);
  const std::size_t slash = name.find_last_of("\\/");
  const std::string shortName = slash == std::string::npos ? name : name.substr(slash + 1);
  // The declared size is in twips, so it is converted to the pixels the drawing uses.
  if (savePicture(pic.picture, pic.decl.geometry.width / kTwipsPerPixel, pic.decl.geometry.height / kTwipsPerPixel,
                  nativePath(name).string(), error)) {
    form_.setText(lumet::kNoteBox, " Saved " + shortName);
  } else {
    form_.setText(lumet::kNoteBox, " Not saved: see the warnings ");
    form_.show(lumet::kWarnings);
    // The note box has room for a short hint, so the full name and the reason go to the list of
    // warnings.
    form_.listAdd(lumet::kWarnings, "The picture was not saved as " + name + ": " + error);
  }
}

}  // namespace lyrd::checker
