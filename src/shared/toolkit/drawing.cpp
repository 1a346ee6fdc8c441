/*
 * Records drawing calls as operations in call order, each holding the colours it was given or that
 * were set at that moment, so a later colour change leaves earlier shapes alone. Each recorded
 * operation and each clear raises the revision; a call skipped for a bad coordinate does not.
 * Texts share a position that every print moves on.
 */
#include "shared/toolkit/drawing.h"

#include <cmath>

namespace lyrd {

namespace {

// A shape with a coordinate that is not finite has no place on any picture:
// it is left out, so that no painter or export meets one.
bool finite(double a, double b, double c = 0, double d = 0) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

Rgb paletteColour(int index) {
  static constexpr std::array<Rgb, 16> kPalette = {{
      {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
      {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
      {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
      {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
  }};
  // A C++ remainder keeps the sign of its dividend, so 16 is added before the second one: -1 gives
  // -1, then 15, and 17 gives 1.
  int i = ((index % 16) + 16) % 16;
  return kPalette[static_cast<std::size_t>(i)];
}

// The set colours survive, and the revision counts on rather than restarting, so an emptied list
// never repeats an earlier number.
void DisplayList::clear() {
  ops_.clear();
  textX_ = 0;
  textY_ = 0;
  ++revision_;
}

void DisplayList::line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, foreColour_); }

void DisplayList::line(double x1, double y1, double x2, double y2, int colour) {
  if (!finite(x1, y1, x2, y2)) return;
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.x1 = x1; op.y1 = y1; op.x2 = x2; op.y2 = y2;
  op.colour = colour;
  ops_.push_back(op);
  ++revision_;
}

void DisplayList::ellipse(double cx, double cy, double rx, double ry, double angle, int colour) {
  if (!finite(cx, cy, rx) || !finite(ry, angle, 0)) return;
  DrawOp op;
  op.kind = DrawOp::Kind::Ellipse;
  op.x1 = cx; op.y1 = cy; op.radius = rx; op.radius2 = ry; op.angle = angle;
  op.colour = colour;
  op.fillColour = fillColour_;
  ops_.push_back(op);
  ++revision_;
}

void DisplayList::circle(double cx, double cy, double radius, int colour) {
  if (!finite(cx, cy, radius)) return;
  DrawOp op;
  op.kind = DrawOp::Kind::Circle;
  op.x1 = cx; op.y1 = cy; op.radius = radius;
  op.colour = colour;
  op.fillColour = fillColour_;
  ops_.push_back(op);
  ++revision_;
}

void DisplayList::print(const std::string& text) {
  // The text is dropped but the position still moves to a finite place; otherwise one bad position
  // would swallow every later print too.
  if (!finite(textX_, textY_)) {
    textX_ = 0;
    textY_ += kTextLineHeight;
    if (!std::isfinite(textY_)) textY_ = 0;
    return;
  }
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.x1 = textX_; op.y1 = textY_;
  op.colour = foreColour_;
  op.text = text;
  ops_.push_back(op);
  textY_ += kTextLineHeight;
  textX_ = 0;
  ++revision_;
}

}  // namespace lyrd
