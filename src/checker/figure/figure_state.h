// The state of the structure figure: the chosen view, its working points
// (one per drawn atom, plus the eight cell corners in the crystal view), the
// orientation, scale, picture origin, depth window, label switches, the
// continuous rotation and the element colours. It lives from the first "FIG"
// click for the rest of the program, apart from the CrystalModel, which the
// figure only reads.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "checker/crystal_model.h"

namespace lyrd::checker {

// Working points 1..kMaxWorkPoints (entry 0 unused).
inline constexpr int kMaxWorkPoints = 1200;
inline constexpr int kCornerPoints = 8;
// The most atoms a crystal view holds: the corners take the last eight points.
inline constexpr int kMaxCrystalAtoms = kMaxWorkPoints - kCornerPoints;

// The three views: around a central atom, one molecule, the crystal.
enum class FigureView : int16 { CentralAtom = 0, Molecule = 1, Crystal = 2 };

template <class T>
using WorkArray = std::array<T, kMaxWorkPoints + 1>;

struct FigureState {
  FigureView viewMode = FigureView::CentralAtom;
  int16 selItem = 0;   // central atom or molecule of the view
  int16 nAtW = 0;      // working points that are atoms
  // Corner points after the atoms: 8 in a crystal view whose cell corners are
  // known, 0 otherwise (a corner that was never computed is not drawn).
  int16 nCornerW = 0;

  WorkArray<int16> atW{};    // atom number of each point (views 0 and 2)
  WorkArray<float> distW{};  // view 0: distance from the central atom
  WorkArray<char> codeW{};   // view 0: contact code with the central atom
  WorkArray<float> x0W{}, y0W{}, z0W{};  // coordinates as the view was chosen
  WorkArray<float> xW{}, yW{}, zW{};     // current, rotated coordinates (zW: depth)
  WorkArray<float> xPix{}, yPix{};       // positions in the picture
  // As the last drawing drew each point: its circle's radius in pixels, and
  // whether it was drawn at all (the crystal view's depth window).
  WorkArray<float> rPix{};
  WorkArray<char> drawnW{};

  float scale = 1;
  float pixPerABase = 40;
  float pixPerA = 40;
  int16 XCNT = 240, YCNT = 200;
  int16 xCntDef = 240, yCntDef = 200;
  float ZMin = -9, ZMax = 9;
  // The distance range shown in txtBondSearch at "FIG": the run's, until the
  // range of search of a central-atom view replaces it.
  float dmax = 0;
  bool showLabel = false, showId = false;
  float cosRot = 1, sinRot = 0;
  float rotAngle = 0, stepAngle = 0;
  bool measureOn = false, pauseFlag = false;

  // The atoms picked on the picture, in the order clicked (at most four):
  // their working points, marked on the picture until the next pick.
  std::vector<int> picks;
  // The legend switch, and the labels the last drawing had no free place for.
  bool showLegend = false;
  int labelsLeftOut = 0;
  // The range of display Text6 shows after Limit View ("" when none is shown).
  std::string depthText;
  // The element symbols by element number, for the legend.
  std::array<std::string, kElementSlots> elemSymbol{};

  // Atoms drawn as their 50 % probability ellipsoids (outline and principal
  // sections) where the run gave displacement parameters; circles otherwise.
  bool ellipsoids = false;
  // The turn of the working points from the coordinates the view was chosen
  // in (x0W..): rotatePoints keeps it, and it starts again from the unit
  // matrix whenever the points stand where the view began.
  std::array<std::array<double, 3>, 3> viewTurn{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

  // Colour number (0..15) of every element number of the element table, 0 unused.
  std::array<int, kElementSlots> elemColour{};

  FigureState();
};

// The element colours at start: black, with B and N light blue, O light red,
// F, S, Cl and Br light green, P and Sn cyan.
std::array<int, kElementSlots> defaultElementColours();

}  // namespace lyrd::checker
