// Measuring the figure: the distance, angle or torsion angle of two, three
// or four atoms, as one result text, whether the atoms were typed as
// "71-1-76" or picked on the picture.
#pragma once
#include <string>
#include <vector>

namespace lyrd::checker {

// One atom of a measurement: its number in the atom list, its label ("" for
// a cell corner) and its orthogonal coordinates in ångström.
struct MeasuredAtom {
  int number = 0;
  std::string label;
  float x = 0, y = 0, z = 0;
};

// The torsion angle a-b-c-d in degrees, from -180 to 180: positive when,
// looking along b to c, a turns clockwise onto d. 0 when three of the atoms
// lie on one line (the angle is not defined).
double torsionDegrees(const MeasuredAtom& a, const MeasuredAtom& b, const MeasuredAtom& c, const MeasuredAtom& d);

// The result text of two, three or four atoms:
//   "Distance P1(1)-O1(2) = 1.5 A"
//   "Angle O1(2)-P1(1)-O2(3) = 90 Deg"
//   "Torsion O1(2)-P1(1)-O2(3)-O3(4) = -60.12 Deg"
// (numbers as plain number text, a distance to 3 decimals, angles to 2).
// False, with the reason in `result`, when two atoms of an angle coincide or
// three of a torsion lie on one line, or the count is not 2 to 4.
bool measurementText(const std::vector<MeasuredAtom>& atoms, std::string& result);

}  // namespace lyrd::checker
