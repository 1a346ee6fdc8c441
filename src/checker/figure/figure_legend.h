// The figure's legend: the elements drawn, each with its colour and circle,
// and what the lines mean, in a box at the picture's top right corner.
#pragma once
#include <string>
#include <vector>

#include "checker/figure/figure_labels.h"
#include "shared/toolkit/drawing.h"

namespace lyrd::checker {

struct LegendElement {
  int elem = 0;
  std::string symbol;
  int colour = 0;
  float radius = 0;      // the largest atom radius of the element drawn, in ångström
  double circle = 0;     // its circle's radius on the picture, in pixels
};

struct Legend {
  std::vector<LegendElement> elements;  // by element number
  std::vector<std::string> lines;       // what each kind of line means
  TextBox box;                          // the area it takes
};

// The legend's texts: "O  r 0.66 A" for an element, "bond" and the like for a line.
std::string legendElementText(const LegendElement& e);

// Lays the legend out at the top right of a picture `pictureWidth` wide.
Legend legendLayout(std::vector<LegendElement> elements, std::vector<std::string> lines, double pictureWidth);
void drawLegend(const Legend& legend, DisplayList& d);

}  // namespace lyrd::checker
