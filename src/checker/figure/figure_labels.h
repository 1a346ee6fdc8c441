// Placing the figure's atom labels so that they can be read: each label,
// in drawing order, takes the first place beside its atom where its box
// overlaps no label placed before it, no atom circle and no reserved box
// (the legend, the cell corners' letters); a label moved away from its
// first place gets a leader line, and one with no free place is left out.
#pragma once
#include <string>
#include <vector>

namespace lyrd::checker {

// The box a text takes on the picture, measured generously so that it holds
// the text in every front end (the window's 13-pixel font, the PNG's 6-pixel
// glyphs, the SVG's 13-pixel font): the widest letters (M, W) 12 pixels,
// capitals 10, digits and small letters 8, a character beyond ASCII 13.
inline constexpr double kLabelHeight = 15;
double labelTextWidth(const std::string& text);

struct TextBox {
  double left = 0, top = 0, width = 0, height = 0;
};
TextBox textBoxAt(double left, double top, const std::string& text);
bool overlaps(const TextBox& a, const TextBox& b);

struct AtomCircle {
  double x = 0, y = 0, radius = 0;
};

struct LabelRequest {
  AtomCircle atom;
  std::string text;
  double firstDx = 10, firstDy = 5;  // the first place's top left, from the atom's centre
};

struct LabelPlace {
  bool placed = false;
  bool moved = false;  // not at its first place: drawn with a leader line
  TextBox box;
};

// One place per request, in the order given.
std::vector<LabelPlace> placeLabels(const std::vector<LabelRequest>& labels, const std::vector<AtomCircle>& atoms,
                                    const std::vector<TextBox>& reserved);

}  // namespace lyrd::checker
