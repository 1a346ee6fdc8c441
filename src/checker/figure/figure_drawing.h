// Drawing the structure figure on the picture box Picture1: the orthographic
// projection of the working points, one atom as a circle in its element's
// colour with its optional label, and the three views (central atom with its
// neighbours, one molecule, the crystal with its cell), plus the lighter
// drawing of each view at a tick of the continuous rotation. None of them
// clears the picture first.
#pragma once
#include "checker/crystal_model.h"
#include "checker/figure/figure_state.h"
#include "shared/toolkit/form.h"

namespace lyrd::checker {

enum class Axis { X, Y, Z };

// Rotates the current coordinates of points first..last about a picture axis
// (x to the right, y downwards, z the depth) by the angle whose cosine and
// sine are s.cosRot and s.sinRot.
void rotatePoints(FigureState& s, Axis axis, int first, int last);

// The points a rotation, Restore or a tick moves: the atoms, and in the
// crystal view the corners after them.
int movedPoints(const FigureState& s);

// Picture positions of points 1..last at s.pixPerA about (XCNT, YCNT).
void project(FigureState& s, int last);

// One atom's circle: point j drawn as atom a, `radius` the circle's radius in
// pixels (kept with the point, for picking). Labels are placed once every
// circle of a view is drawn (in the crystal view a label's first place is 2
// pixels further left).
void drawAtom(FigureState& s, const CrystalModel& m, DisplayList& d, int j, int a, double radius);

// Text6 with the count of the labels the last drawing left out (after the
// range of display when one is set), or without it when none was.
void showLabelsLeftOut(const FigureState& s, Form& form);

// The label text of atom a by the two switches.
std::string atomCaption(const FigureState& s, const CrystalModel& m, int a);

// The three views (central atom, molecule, crystal) from the working points.
void Figure(FigureState& s, const CrystalModel& m, Form& form);
void FigureM(FigureState& s, const CrystalModel& m, Form& form);
void FigureC(FigureState& s, const CrystalModel& m, Form& form);

// The current view by viewMode: Figure, FigureM or FigureC.
void redrawView(FigureState& s, const CrystalModel& m, Form& form);

// One tick's drawing of the current view: projection at the last drawing's
// pixPerA, circles of atomRadius x 10 pixels, bonds by distance, the crystal
// without its depth window. The caller has turned the points.
void drawRotationFrame(FigureState& s, const CrystalModel& m, Form& form);

}  // namespace lyrd::checker
