// Cutting the shapes of a display list to a picture of width x height pixels
// before they are painted, so that painting costs no more than the picture's
// size whatever the coordinates (a figure scaled far up), and no coordinate
// is converted to whole pixels beyond their range. Used by the PNG export and
// by the Qt window's painter.
#pragma once
#include <array>
#include <vector>

namespace lyrd {

// Finite and near enough to the picture to be converted to whole pixels.
bool nearPicture(double v);

// Cuts the line to the picture widened by one pixel, each cut end placed
// exactly on the edge it crosses; false when no part of it is inside or an
// end is not finite.
bool clipLineToPicture(double& x0, double& y0, double& x1, double& y1, double width, double height);

// What of a circle outline falls on the picture.
struct CircleInPicture {
  enum class Kind {
    Nothing,    // wholly outside, or holding the whole picture inside it
    Dot,        // a radius below half a pixel: the pixel (cx, cy), inside the picture
    Outline,    // the whole outline, centre (cx, cy) and radius in whole pixels,
                // the radius at most the picture's width plus its height
    Crossings,  // a larger circle: its crossings of every column and row
  };
  Kind kind = Kind::Nothing;
  long cx = 0, cy = 0, radius = 0;
  std::vector<std::array<double, 2>> points;  // Crossings, each within a pixel of the picture
};

CircleInPicture circleInPicture(double cx, double cy, double radius, double width, double height);

// What of an ellipse outline (semi-axes rx along `angle`, ry across it)
// falls on the picture.
struct EllipseInPicture {
  enum class Kind {
    Nothing,    // wholly outside, or holding the whole picture inside it
    Dot,        // both semi-axes below half a pixel: the pixel (cx, cy), inside the picture
    Polygon,    // points on the outline close enough for straight lines between them
                // (the last joins the first), each within the picture's size of it
    Crossings,  // a larger ellipse: its crossings of every column and row
  };
  Kind kind = Kind::Nothing;
  long cx = 0, cy = 0;
  std::vector<std::array<double, 2>> points;
};

EllipseInPicture ellipseInPicture(double cx, double cy, double rx, double ry, double angle, double width,
                                  double height);

}  // namespace lyrd
