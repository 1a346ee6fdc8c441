/*
 * Turns a display list into a PNG or SVG file, the format chosen by the path's extension. For PNG,
 * the operations are painted in list order on a white RGB image through Canvas, so later ones
 * cover earlier ones; the image is then packed with zlib, wrapped in PNG chunks and written. For
 * SVG, each operation becomes one XML element in the same order, without passing through Canvas.
 * The save functions check the size first and open the file only when all its bytes are ready;
 * they report failure by returning false with a message in error.
 */
#include "shared/toolkit/picture_export.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>

#include "shared/toolkit/picture_clip.h"

namespace lyrd {

namespace {

// 5 x 7 glyphs of the printable ASCII characters 32 to 126; one byte a row,
// bit 4 the leftmost column.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// One column more than the glyph's width, which keeps neighbours apart: "AB" at x = 10 puts A in
// columns 10 to 14 and B in 16 to 20.
constexpr int kGlyphAdvance = 6;
constexpr int kGlyphTop = 3;  // rows above the glyph in a text line

using Glyph = std::array<std::uint8_t, kGlyphHeight>;
// Looked up by character code minus 32, so the order of the entries matters: "A" (65) must stay at
// index 33.
constexpr std::array<Glyph, 95> kFont = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // space
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},  // !
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00},  // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},  // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04},  // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},  // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D},  // &
    {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},  // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00},  // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08},  // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},  // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},  // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02},  // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},  // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08},  // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},  // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E},  // @
    {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},  // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00},  // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},  // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00},  // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},  // _
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00},  // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},  // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E},  // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},  // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F},  // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},  // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08},  // f
    {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11},  // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},  // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C},  // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},  // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},  // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11},  // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},  // o
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10},  // p
    {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},  // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10},  // r
    {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},  // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06},  // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},  // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04},  // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},  // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11},  // x
    {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},  // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F},  // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},  // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},  // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},  // ~
}};
// Drawn for a character the font does not have.
constexpr Glyph kMissingGlyph = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// Whole pixels of a coordinate known to lie near the picture.
long pixel(double v) { return std::lround(v); }

// Paints on the image. Every shape is clipped to the picture before it is
// rasterised (picture_clip.h), so the work of a shape is bounded by the
// picture's size whatever its coordinates (a figure scaled far up draws
// circles of millions of pixels, almost all of them outside).
class Canvas {
 public:
  // Keeps a reference, so the image must outlive the canvas. The size is copied once as doubles
  // for the clipping functions and must not change afterwards.
  explicit Canvas(RgbImage& image)
      : image_(image), width_(static_cast<double>(image.width)), height_(static_cast<double>(image.height)) {}

  void plot(long x, long y, Rgb c) {
    // The last guard of the pixel buffer. Clipped lines may end a pixel outside, and circle
    // outlines and glyphs may reach further, so callers rely on this test instead of checking each
    // point.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // Rows run from top to bottom with three bytes a pixel: in an image 10 wide, (2, 1) starts at
    // byte (1 * 10 + 2) * 3 = 36.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                     static_cast<std::size_t>(x)) * 3;
    image_.pixels[i] = c.r;
    image_.pixels[i + 1] = c.g;
    image_.pixels[i + 2] = c.b;
  }

  // The part of the line inside the picture (one pixel of margin), then
  // Bresenham's line, both end points included.
  void line(double x0, double y0, double x1, double y1, Rgb c) {
    // Cuts this method's own copies of the ends, and does so before they are rounded: lround has
    // no defined result for a value beyond the range of long.
    if (!clipLineToPicture(x0, y0, x1, y1, width_, height_)) return;
    bresenham(pixel(x0), pixel(y0), pixel(x1), pixel(y1), c);
  }

  // A circle outline: the midpoint circle for a radius within the picture's
  // size, otherwise the outline's crossings of every column and row of the
  // picture. A circle wholly outside the picture, or holding the whole
  // picture inside it, draws nothing.
  void circle(double cx, double cy, double radius, Rgb c) {
    const CircleInPicture shape = circleInPicture(cx, cy, radius, width_, height_);
    switch (shape.kind) {
      case CircleInPicture::Kind::Nothing:
        break;
      case CircleInPicture::Kind::Dot:
        plot(shape.cx, shape.cy, c);
        break;
      case CircleInPicture::Kind::Outline:
        // The radius is at most the picture's width plus height here, which bounds the number of
        // steps along the outline.
        midpointCircle(shape.cx, shape.cy, shape.radius, c);
        break;
      case CircleInPicture::Kind::Crossings:
        // Crossings can lie up to a pixel outside the picture; plot drops those that round to a
        // place off it.
        for (const auto& p : shape.points) plot(pixel(p[0]), pixel(p[1]), c);
        break;
    }
  }

  // An ellipse outline: straight chords of a pixel or two, each clipped as
  // a line is, or for an ellipse larger than the picture its crossings of
  // every column and row.
  void ellipse(const DrawOp& op, Rgb c) {
    const EllipseInPicture shape = ellipseInPicture(op.x1, op.y1, op.radius, op.radius2, op.angle, width_, height_);
    switch (shape.kind) {
      case EllipseInPicture::Kind::Nothing:
        break;
      case EllipseInPicture::Kind::Dot:
        plot(shape.cx, shape.cy, c);
        break;
      case EllipseInPicture::Kind::Polygon:
        for (std::size_t k = 0; k < shape.points.size(); ++k) {
          const auto& p = shape.points[k];
          // The modulo joins the last point to the first and closes the outline. Neighbouring
          // chords share an end, which is painted twice in the same colour without effect.
          const auto& q = shape.points[(k + 1) % shape.points.size()];
          line(p[0], p[1], q[0], q[1], c);
        }
        break;
      case EllipseInPicture::Kind::Crossings:
        for (const auto& p : shape.points) plot(pixel(p[0]), pixel(p[1]), c);
        break;
    }
  }

  // One glyph per character; a UTF-8 sequence counts as one character.
  // Characters beyond the picture's right edge are not looked at.
  void text(double left, double top, const std::string& s, Rgb c) {
    // Has to come before the conversions to long below; NaN and infinite positions end here too.
    if (!nearPicture(left) || !nearPicture(top)) return;
    const long y = pixel(top);
    // A coarse test for text above or below the picture. At y = -11 the sum is -1 and the text is
    // skipped; y = -10 passes although its last glyph row is -1, and plot then drops the pixels.
    if (y + kGlyphTop + kGlyphHeight < 0 || y >= image_.height) return;
    long x = pixel(left);
    for (std::size_t i = 0; i < s.size() && x < image_.width;) {
      unsigned char ch = static_cast<unsigned char>(s[i]);
      // The first byte of a UTF-8 sequence tells its length. A stray continuation byte (0x80 to
      // 0xBF) counts as one, so the loop always moves on; a sequence cut short at the end of the
      // string carries i past s.size() and ends it.
      std::size_t len = ch < 0x80 ? 1 : ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
      // Characters left of the picture are not drawn but still advance x. The range test also
      // keeps the index within the font's 95 entries: 126 gives 94, the last one. A three-byte
      // character draws one box and takes one advance.
      if (x + kGlyphWidth >= 0) glyph(x, y + kGlyphTop, ch >= 32 && ch < 127 ? kFont[ch - 32] : kMissingGlyph, c);
      x += kGlyphAdvance;
      i += len;
    }
  }

 private:
  // Plots max(dx, -dy) + 1 points, a single one when both ends coincide. The ends must lie near
  // the picture, because every step is walked whether it is visible or not.
  void bresenham(long x0, long y0, long x1, long y1, Rgb c) {
    // dy is kept negative so that one error value serves both axes. From (0, 0) to (3, 1), dx = 3,
    // dy = -1 and err starts at 2; the points are (0, 0), (1, 0), (2, 1) and (3, 1).
    long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
    long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long err = dx + dy;
    for (;;) {
      plot(x0, y0, c);
      if (x0 == x1 && y0 == y1) break;
      // Taken once before either step, so that both tests judge the same error; a diagonal move is
      // both steps in one pass.
      long e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }

  // Walks one eighth of the circle, from (r, 0) up to the diagonal, and mirrors each point into
  // the other seven. For r = 3 the walk visits (3, 0), (3, 1) and (2, 2). On the axes and the
  // diagonal some mirrored points coincide, which only repaints them.
  void midpointCircle(long cx, long cy, long r, Rgb c) {
    long x = r, y = 0, err = 1 - r;
    while (x >= y) {
      plot(cx + x, cy + y, c); plot(cx + y, cy + x, c);
      plot(cx - y, cy + x, c); plot(cx - x, cy + y, c);
      plot(cx - x, cy - y, c); plot(cx - y, cy - x, c);
      plot(cx + y, cy - x, c); plot(cx + x, cy - y, c);
      ++y;
      // A negative err means that the point midway between the two candidate columns is inside the
      // circle, so x stays; otherwise x moves in by one. The added terms update err without
      // evaluating the squares again.
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
  }

  void glyph(long left, long top, const Glyph& g, Rgb c) {
    // Paints only the set bits, so what was drawn earlier shows between the strokes. The mask
    // starts at 0x10 for column 0 and reaches 0x01 at column 4.
    for (int row = 0; row < kGlyphHeight; ++row)
      for (int col = 0; col < kGlyphWidth; ++col)
        if (g[static_cast<std::size_t>(row)] & (0x10 >> col)) plot(left + col, top + row, c);
  }

  RgbImage& image_;
  double width_, height_;
};

std::string hexColour(int index) {
  Rgb c = paletteColour(index);
  // Room for "#", six digits and the closing null. Each channel is padded to two digits, so 5 is
  // written as 05 and the length stays fixed.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

std::string xmlEscaped(const std::string& s) {
  std::string out;
  // Goes through the input once and appends to a separate string, so the ampersand of an inserted
  // entity is not escaped again. Bytes from 0x80 up are compared as unsigned and pass unchanged,
  // which keeps UTF-8 text whole; a line break is dropped.
  for (char ch : s) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters are not allowed in XML text.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t') out += ch;
    }
  }
  return out;
}

// Appends one PNG chunk: length, type, data and checksum, with numbers most significant byte
// first. Exactly four characters are read from type. Empty data, as for IEND, gives a chunk of 12
// bytes.
void appendChunk(std::string& png, const char* type, const std::string& data) {
  auto be32 = [&png](std::uint32_t v) {
    png += static_cast<char>((v >> 24) & 0xFF);
    png += static_cast<char>((v >> 16) & 0xFF);
    png += static_cast<char>((v >> 8) & 0xFF);
    png += static_cast<char>(v & 0xFF);
  };
  // The length counts the data alone, while the checksum below covers type and data together; a
  // reader rejects the chunk if the two are mixed up.
  be32(static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  be32(static_cast<std::uint32_t>(crc));
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
  // An existing file is emptied here, so its old content is gone even if the write then fails.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream's buffer, so a failure such as a full disk may show only now. The
  // state is therefore tested after this call, not straight after write.
  out.close();
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool checkSize(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the picture has no size (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  return true;
}

std::string lowerExtension(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::size_t dot = path.find_last_of('.');
  // A dot before the last separator belongs to a folder name: "a.b/plot" has no extension, while
  // "out/Plot.PNG" yields "png". Both kinds of slash count as separators.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& ch : ext)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return ext;
}

}  // namespace

// Does no range check: x must be in 0 to width - 1 and y in 0 to height - 1. The index follows the
// layout that Canvas::plot writes.
Rgb RgbImage::at(int x, int y) const {
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  return Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
}

RgbImage rasterizePicture(const DisplayList& picture, int width, int height) {
  RgbImage image;
  // A negative size becomes 0. The pixel array is then empty, and plot turns every point away
  // because no x or y is below 0 and at least 0 at once.
  image.width = width > 0 ? width : 0;
  image.height = height > 0 ? height : 0;
  // All channels at 0xFF give a white background. The factors are widened before multiplying,
  // since the product of two large int sizes could overflow.
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3, 0xFF);
  Canvas canvas(image);
  for (const DrawOp& op : picture.ops()) {
    Rgb c = paletteColour(op.colour);
    switch (op.kind) {
      case DrawOp::Kind::Line:
        canvas.line(op.x1, op.y1, op.x2, op.y2, c);
        break;
      case DrawOp::Kind::Circle:
        canvas.circle(op.x1, op.y1, op.radius, c);
        break;
      case DrawOp::Kind::Text:
        canvas.text(op.x1, op.y1, op.text, c);
        break;
      case DrawOp::Kind::Ellipse:
        canvas.ellipse(op, c);
        break;
    }
  }
  return image;
}

// Returns the bytes of a complete PNG file, or an empty string when zlib fails; savePicturePng
// relies on that to tell failure from success.
std::string encodePng(const RgbImage& image, int compressionLevel) {
  // Every scan line starts with filter type 0 (none).
  std::string raw;
  std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  // One byte more than the pixels in each row, for the filter type: a 2 x 2 image gives 2 * (6 +
  // 1) = 14 bytes.
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(image.pixels.data()) + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  }
  // The upper limit zlib gives for this input, used to size the buffer. compress2 replaces
  // packedSize with the length really used, and the string must be cut to it afterwards or the
  // IDAT chunk would end in stray zeros.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), std::clamp(compressionLevel, kPngFastest, kPngSmallest)) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::string header;
  auto be32 = [&header](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((v >> shift) & 0xFF);
  };
  // Width and height take four bytes each and the five settings one each, 13 bytes in the order
  // that PNG prescribes for IHDR.
  be32(static_cast<std::uint32_t>(image.width));
  be32(static_cast<std::uint32_t>(image.height));
  header += '\x08';  // bit depth
  header += '\x02';  // colour type: RGB
  header += '\0';    // compression
  header += '\0';    // filter method
  header += '\0';    // no interlace

  // The PNG signature comes first, and the chunk order is fixed as well: IHDR opens the file and
  // IEND closes it.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", {});
  return png;
}

std::string pictureSvg(const DisplayList& picture, int width, int height) {
  std::ostringstream s;
  // A new stream takes the program's global locale, which might write 1.5 as 1,5 or group the
  // digits of 1000; either would spoil the attributes.
  s.imbue(std::locale::classic());
  s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
    << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
    << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
  // Coordinates go out in full, without the cutting done for the PNG. Colours come from the same
  // palette through hexColour.
  for (const DrawOp& op : picture.ops()) {
    switch (op.kind) {
      case DrawOp::Kind::Line:
        s << "<line x1=\"" << op.x1 << "\" y1=\"" << op.y1 << "\" x2=\"" << op.x2 << "\" y2=\"" << op.y2
          << "\" stroke=\"" << hexColour(op.colour) << "\" stroke-width=\"1\"/>\n";
        break;
      case DrawOp::Kind::Circle:
        s << "<circle cx=\"" << op.x1 << "\" cy=\"" << op.y1 << "\" r=\"" << op.radius
          << "\" fill=\"none\" stroke=\"" << hexColour(op.colour) << "\" stroke-width=\"1\"/>\n";
        break;
      case DrawOp::Kind::Ellipse:
        // SVG does not accept negative radii, and the sign makes no difference to the outline. The
        // angle is turned from radians to degrees (pi / 2 gives 90), and the rotation is about the
        // ellipse's own centre.
        s << "<ellipse cx=\"" << op.x1 << "\" cy=\"" << op.y1 << "\" rx=\"" << std::fabs(op.radius) << "\" ry=\""
          << std::fabs(op.radius2) << "\" transform=\"rotate(" << op.angle * 180 / 3.14159265358979323846 << " "
          << op.x1 << " " << op.y1 << ")\" fill=\"none\" stroke=\"" << hexColour(op.colour)
          << "\" stroke-width=\"1\"/>\n";
        break;
      case DrawOp::Kind::Text:
        // The text's top left is at (x1, y1); the baseline lies 11 pixels lower.
        s << "<text x=\"" << op.x1 << "\" y=\"" << op.y1 + 11 << "\" fill=\"" << hexColour(op.colour)
          << "\" font-family=\"IPAPGothic, MS PGothic, sans-serif\" font-size=\"13\" xml:space=\"preserve\">"
          << xmlEscaped(op.text) << "</text>\n";
        break;
    }
  }
  s << "</svg>\n";
  return s.str();
}

bool savePictureSvg(const DisplayList& picture, int width, int height, const std::string& path,
                    std::string& error) {
  if (!checkSize(width, height, error)) return false;
  return writeFile(path, pictureSvg(picture, width, height), error);
}

bool savePicturePng(const DisplayList& picture, int width, int height, const std::string& path,
                    std::string& error, int compressionLevel) {
  if (!checkSize(width, height, error)) return false;
  // Painted and packed in memory before the file is opened, so a compression failure leaves an
  // existing file as it was.
  std::string png = encodePng(rasterizePicture(picture, width, height), compressionLevel);
  if (png.empty()) {
    error = "cannot compress the picture";
    return false;
  }
  return writeFile(path, png, error);
}

bool savePicture(const DisplayList& picture, int width, int height, const std::string& path, std::string& error,
                 int pngCompressionLevel) {
  // Only the extension decides, in upper or lower case; the compression level has no effect on an
  // SVG. With another extension, or none, no file is touched.
  std::string ext = lowerExtension(path);
  if (ext == "png") return savePicturePng(picture, width, height, path, error, pngCompressionLevel);
  if (ext == "svg") return savePictureSvg(picture, width, height, path, error);
  error = "cannot tell the picture format of " + path + " (use .png or .svg)";
  return false;
}

}  // namespace lyrd
