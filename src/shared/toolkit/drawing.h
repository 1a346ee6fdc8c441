// The drawing surface of a Picture control, kept as a display list so that any
// front end can paint it (the Qt window) or save it (PNG, SVG).
// Pixel units, origin at the top left, y downwards.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lyrd {

struct Rgb {
  std::uint8_t r, g, b;
};

// The standard 16-colour palette, numbered 0 to 15: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 yellow, 7 white, 8 grey, 9 light blue, 10 light
// green, 11 light cyan, 12 light red, 13 light magenta, 14 light yellow,
// 15 bright white. Numbers outside 0..15 are taken modulo 16.
Rgb paletteColour(int index);

struct DrawOp {
  enum class Kind { Line, Circle, Text, Ellipse };
  Kind kind = Kind::Line;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends; circle and ellipse centre in x1, y1
  double radius = 0;   // circle radius; ellipse semi-axis along `angle`
  double radius2 = 0;  // ellipse semi-axis across `angle`
  double angle = 0;    // ellipse: radians from the x axis towards y (downwards)
  int colour = 0;       // line colour, circle outline, text colour
  int fillColour = -1;  // circle fill colour as set before it (-1: none set)
  std::string text;     // Text: the text, drawn with its top left at x1, y1
};

// Shapes and texts whose coordinates are not all finite are left out.
class DisplayList {
 public:
  static constexpr double kTextLineHeight = 16.0;

  void clear();
  void setForeColour(int colour) { foreColour_ = colour; }
  void setFillColour(int colour) { fillColour_ = colour; }
  void line(double x1, double y1, double x2, double y2);
  void line(double x1, double y1, double x2, double y2, int colour);
  // Circles are outlines: the fill style stays transparent, the fill colour
  // is only recorded with the circle.
  void circle(double cx, double cy, double radius, int colour);
  // An ellipse outline: semi-axes rx along the direction `angle` (radians
  // from the x axis towards y) and ry across it.
  void ellipse(double cx, double cy, double rx, double ry, double angle, int colour);
  void setTextPosition(double x, double y) { textX_ = x; textY_ = y; }
  // Writes a text at the text position; the position then moves to the start
  // of the next line.
  void print(const std::string& text);

  const std::vector<DrawOp>& ops() const { return ops_; }
  int foreColour() const { return foreColour_; }
  double textX() const { return textX_; }
  double textY() const { return textY_; }
  // Bumped on every change, so a front end can repaint only when needed.
  std::uint64_t revision() const { return revision_; }

 private:
  std::vector<DrawOp> ops_;
  int foreColour_ = 0;
  int fillColour_ = -1;
  double textX_ = 0, textY_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace lyrd
