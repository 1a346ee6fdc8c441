/*
 * Reduces a line, circle or ellipse to what a picture of the given size can show, so that the
 * caller paints a bounded amount. The line is cut in place through its reference parameters. The
 * other two return a shape whose kind tells the caller how to draw it: nothing, one pixel, an
 * outline when the size is comparable to the picture's, or loose points when it is larger. No
 * state is kept between calls.
 */
#include "shared/toolkit/picture_clip.h"

#include <algorithm>
#include <cmath>

namespace lyrd {

namespace {

// Coordinates beyond kFar pixels are never converted to whole pixels.
constexpr double kFar = 1e15;
constexpr long kFarPixels = 1000000000000000L;

long pixel(double v) { return std::lround(v); }

}  // namespace

bool nearPicture(double v) { return std::isfinite(v) && std::fabs(v) < kFar; }

// Cohen-Sutherland, with the picture widened by one pixel on every side.
bool clipLineToPicture(double& x0, double& y0, double& x1, double& y1, double width, double height) {
  // A NaN compares false with every edge, so code() would count it as inside; it has to be refused
  // first.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  const double left = -1, top = -1, right = width, bottom = height;
  auto code = [&](double x, double y) {
    // One bit for each edge passed, 0 for a point inside: (-5, height + 3) gives 1 | 8 = 9.
    return (x < left ? 1 : x > right ? 2 : 0) | (y < top ? 4 : y > bottom ? 8 : 0);
  };
  int c0 = code(x0, y0), c1 = code(x1, y1);
  // Each pass cuts one end at one edge; the step limit ends the loop even if rounding keeps an end
  // outside.
  for (int step = 0; step < 8; ++step) {
    if ((c0 | c1) == 0) return true;
    // Both ends lie beyond the same edge, so nothing between them can be inside.
    if (c0 & c1) return false;
    const int out = c0 ? c0 : c1;
    double x = 0, y = 0;
    if (out & 1) {
      x = left;
      // From (-11, 0) to (9, 10) the edge x = -1 lies 10/20 along the line, so y = 5. The divisor
      // is not 0: with both ends left of the edge the test above would have returned.
      y = y0 + (y1 - y0) * ((left - x0) / (x1 - x0));
    } else if (out & 2) {
      x = right;
      y = y0 + (y1 - y0) * ((right - x0) / (x1 - x0));
    } else if (out & 4) {
      y = top;
      x = x0 + (x1 - x0) * ((top - y0) / (y1 - y0));
    } else {
      y = bottom;
      x = x0 + (x1 - x0) * ((bottom - y0) / (y1 - y0));
    }
    // The difference of two huge finite ends can overflow to infinity; such a line is dropped.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    if (out == c0) {
      x0 = x;
      y0 = y;
      c0 = code(x0, y0);
    } else {
      x1 = x;
      y1 = y;
      c1 = code(x1, y1);
    }
  }
  return (c0 | c1) == 0;
}

CircleInPicture circleInPicture(double cx, double cy, double radius, double width, double height) {
  CircleInPicture c;
  // A radius too large to convert, infinity included, becomes kFarPixels. NaN, negative values and
  // those that round to 0 (0.4) take the dot branch.
  const long r = std::isfinite(radius) && std::fabs(radius) < kFar ? pixel(radius) : (radius > 0 ? kFarPixels : 0);
  const double rd = static_cast<double>(r);
  if (r <= 0) {
    if (!nearPicture(cx) || !nearPicture(cy)) return c;
    const long x = pixel(cx), y = pixel(cy);
    if (x < 0 || y < 0 || static_cast<double>(x) >= width || static_cast<double>(y) >= height) return c;
    c.kind = CircleInPicture::Kind::Dot;
    c.cx = x;
    c.cy = y;
    return c;
  }
  // Compares bounding boxes. Written as a negation so that a NaN centre, failing every comparison,
  // is rejected too.
  if (!(cx + rd >= -1 && cx - rd <= width && cy + rd >= -1 && cy - rd <= height)) return c;
  // The picture's farthest corner inside the circle: every corner is.
  const double fx = std::max(std::fabs(cx + 1), std::fabs(width - cx));
  const double fy = std::max(std::fabs(cy + 1), std::fabs(height - cy));
  // For a 100 x 100 picture and centre (50, 50), fx = fy = 51 and the sum is 5202: radius 74 shows
  // nothing (73 * 73 = 5329), radius 73 goes on (72 * 72 = 5184).
  if (fx * fx + fy * fy < (rd - 1) * (rd - 1)) return c;
  if (rd <= width + height) {
    c.kind = CircleInPicture::Kind::Outline;
    c.cx = pixel(cx);
    c.cy = pixel(cy);
    c.radius = r;
    return c;
  }
  c.kind = CircleInPicture::Kind::Crossings;
  auto add = [&](double x, double y) {
    if (x > -1 && y > -1 && x < width + 1 && y < height + 1) c.points.push_back({x, y});
  };
  // Columns alone would leave gaps where the outline runs steeply, and rows alone where it runs
  // flat, so both are walked.
  for (long px = 0; static_cast<double>(px) < width; ++px) {
    const double dx = static_cast<double>(px) - cx;
    if (std::fabs(dx) > rd) continue;
    const double dy = std::sqrt(rd * rd - dx * dx);
    add(static_cast<double>(px), cy - dy);
    add(static_cast<double>(px), cy + dy);
  }
  for (long py = 0; static_cast<double>(py) < height; ++py) {
    const double dy = static_cast<double>(py) - cy;
    if (std::fabs(dy) > rd) continue;
    const double dx = std::sqrt(rd * rd - dy * dy);
    add(cx - dx, static_cast<double>(py));
    add(cx + dx, static_cast<double>(py));
  }
  return c;
}

EllipseInPicture ellipseInPicture(double cx, double cy, double rx, double ry, double angle, double width,
                                  double height) {
  EllipseInPicture e;
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(angle))
    return e;
  const double a = std::fabs(rx), b = std::fabs(ry);
  const double big = std::max(a, b), small = std::min(a, b);
  if (big < 0.5) {
    if (!nearPicture(cx) || !nearPicture(cy)) return e;
    const long x = pixel(cx), y = pixel(cy);
    if (x < 0 || y < 0 || static_cast<double>(x) >= width || static_cast<double>(y) >= height) return e;
    e.kind = EllipseInPicture::Kind::Dot;
    e.cx = x;
    e.cy = y;
    return e;
  }
  if (!(cx + big >= -1 && cx - big <= width && cy + big >= -1 && cy - big <= height)) return e;
  const double c = std::cos(angle), s = std::sin(angle);
  // The outline as q(X, Y) = 1, X and Y from the centre: q = P X^2 + Q XY + R Y^2.
  const double ia = 1 / (a * a), ib = small > 0 ? 1 / (b * b) : 0;
  const double P = c * c * ia + s * s * ib, Q = 2 * c * s * (ia - ib), R = s * s * ia + c * c * ib;
  if (small > 1) {
    // Every corner of the picture (widened by a pixel) well inside: nothing of the outline shows.
    const double shrink = (small - 1) / small;
    bool inside = true;
    for (double X : {-1 - cx, width - cx})
      for (double Y : {-1 - cy, height - cy}) inside = inside && P * X * X + Q * X * Y + R * Y * Y < shrink * shrink;
    if (inside) return e;
  }
  if (big <= width + height) {
    // Chords of about two pixels: they stray from the outline by a fraction of a pixel.
    const int n = static_cast<int>(std::clamp(std::ceil(3.2 * big), 12.0, 8192.0));
    e.kind = EllipseInPicture::Kind::Polygon;
    e.points.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      const double t = 2 * 3.14159265358979323846 * k / n;
      const double u = a * std::cos(t), v = b * std::sin(t);
      e.points.push_back({cx + u * c - v * s, cy + u * s + v * c});
    }
    return e;
  }
  e.kind = EllipseInPicture::Kind::Crossings;
  auto add = [&](double x, double y) {
    if (x > -1 && y > -1 && x < width + 1 && y < height + 1) e.points.push_back({x, y});
  };
  // Roots of the quadratic in one coordinate for the other fixed.
  auto roots = [](double A, double B, double C, double& r1, double& r2) {
    const double disc = B * B - 4 * A * C;
    // Written as !(A > 0) to refuse NaN as well as 0; a negative disc means that this column or
    // row misses the ellipse.
    if (!(A > 0) || disc < 0) return false;
    const double root = std::sqrt(disc);
    r1 = (-B - root) / (2 * A);
    r2 = (-B + root) / (2 * A);
    return true;
  };
  for (long px = 0; static_cast<double>(px) < width; ++px) {
    const double X = static_cast<double>(px) - cx;
    double y1 = 0, y2 = 0;
    // With X fixed, q = 1 reads R Y^2 + (Q X) Y + (P X^2 - 1) = 0.
    if (!roots(R, Q * X, P * X * X - 1, y1, y2)) continue;
    add(static_cast<double>(px), cy + y1);
    add(static_cast<double>(px), cy + y2);
  }
  for (long py = 0; static_cast<double>(py) < height; ++py) {
    const double Y = static_cast<double>(py) - cy;
    double x1 = 0, x2 = 0;
    if (!roots(P, Q * Y, R * Y * Y - 1, x1, x2)) continue;
    add(cx + x1, static_cast<double>(py));
    add(cx + x2, static_cast<double>(py));
  }
  return e;
}

}  // namespace lyrd
