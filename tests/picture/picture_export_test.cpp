// The picture export: the rasterizer's pixels, the PNG file (read back by a
// small decoder of its own), the SVG text and the choice by file extension.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shared/toolkit/picture_export.h"

namespace lyrd {
namespace {

// Follows pictures from a DisplayList to bytes: a test records shapes and text, passes the list to
// rasterizePicture, pictureSvg or a save function, and compares the pixels, text or file that come
// out. PNG data is read back through decodePng, which shares no code with the encoder beyond zlib
// and returns an RgbImage that can be compared with the rasterized one. Tests that write files
// build on TempDir, whose SetUp empties a folder before the test body runs. Pixel checks treat
// kWhite as the background and mostly take the wanted colour from paletteColour.
constexpr Rgb kWhite{255, 255, 255};

bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Binary mode keeps the PNG bytes unchanged. A file that cannot be opened gives an empty string,
// which decodePng then reports as a missing signature.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// PNG stores its integers with the highest byte first, so 00 00 01 00 reads as 256. Each byte
// passes through unsigned char because a signed char such as 0x89 would extend its sign over the
// higher bytes. The caller must have four bytes from at onwards.
std::uint32_t be32(const std::string& s, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Reads an 8-bit RGB PNG without interlace, checking every chunk's CRC.
struct DecodedPng {
  // Set only as the last step of decodePng, so every early return leaves it false with the reason
  // in problem.
  bool ok = false;
  std::string problem;
  // Rows follow one another at three bytes a pixel, without the filter bytes of the file. Width
  // and height may already be set when decoding failed later.
  RgbImage image;
};

DecodedPng decodePng(const std::string& png) {
  DecodedPng out;
  if (png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) {
    out.problem = "no PNG signature";
    return out;
  }
  // The image data may be split over several IDAT chunks that form a single zlib stream, so they
  // are joined here and inflated once after the walk.
  std::string idat;
  bool ended = false;
  // A chunk is four bytes of length, four of type, the data and four of CRC. The 12 bytes besides
  // the data are therefore the least that can remain, which is just what an empty IEND takes.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::uint32_t len = be32(png, at);
    std::string type = png.substr(at + 4, 4);
    std::string data = png.substr(at + 8, len);
    uLong crc = crc32(0L, Z_NULL, 0);
    // The CRC covers the type and the data but not the length, hence the start at byte 4 and the
    // count of len + 4.
    crc = crc32(crc, reinterpret_cast<const Bytef*>(png.data() + at + 4), len + 4);
    if (be32(png, at + 8 + len) != crc) {
      out.problem = "bad CRC in " + type;
      return out;
    }
    if (type == "IHDR") {
      out.image.width = static_cast<int>(be32(data, 0));
      out.image.height = static_cast<int>(be32(data, 4));
      // Byte 8 of IHDR is the bit depth, byte 9 the colour type (2 is RGB) and byte 12 the
      // interlace method. The row arithmetic below holds only for this combination.
      if (data[8] != 8 || data[9] != 2 || data[12] != 0) {
        out.problem = "not 8-bit RGB without interlace";
        return out;
      }
    } else if (type == "IDAT") {
      idat += data;
    } else if (type == "IEND") {
      ended = true;
      break;
    }
    at += 12 + len;
  }
  if (!ended) {
    out.problem = "no IEND";
    return out;
  }
  std::size_t rowBytes = static_cast<std::size_t>(out.image.width) * 3;
  // Each row is preceded by one filter byte: a picture of 31 x 20 needs (93 + 1) * 20 = 1880
  // bytes.
  std::string raw((rowBytes + 1) * static_cast<std::size_t>(out.image.height), '\0');
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // rawSize goes in as the room available and comes out as the bytes written. Too much data makes
  // uncompress fail, and too little is caught by comparing the sizes.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(idat.data()),
                 static_cast<uLong>(idat.size())) != Z_OK ||
      rawSize != raw.size()) {
    out.problem = "bad image data";
    return out;
  }
  for (int y = 0; y < out.image.height; ++y) {
    std::size_t row = static_cast<std::size_t>(y) * (rowBytes + 1);
    // Filter 0 means the row is stored as it is. The decoder undoes no other filter, so an encoder
    // that starts using one fails here even if its file is valid.
    if (raw[row] != 0) {
      out.problem = "unexpected filter type";
      return out;
    }
    out.image.pixels.insert(out.image.pixels.end(), raw.begin() + static_cast<long>(row + 1),
                            raw.begin() + static_cast<long>(row + 1 + rowBytes));
  }
  out.ok = true;
  return out;
}

// A test name from a description: letters and digits, the rest as '_'.
std::string testName(std::string s) {
  // GoogleTest takes only letters, digits and underscores in parameter names, and they must be
  // unique in a suite. "right to left, steep" becomes "right_to_left__steep", so descriptions
  // differing only in punctuation would collide. The cast keeps negative chars out of isalnum,
  // where they are undefined.
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

// Both corners are included, so 24,19 to 36,31 covers 13 x 13 pixels. Parts of the rectangle
// outside the picture are skipped, which lets a caller pass a window that hangs over an edge.
int countNonWhite(const RgbImage& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (x >= 0 && y >= 0 && x < img.width && y < img.height && !(img.at(x, y) == kWhite)) ++n;
  return n;
}

class TempDir : public ::testing::Test {
 protected:
  // The folder is emptied before the test rather than after it, so a file of an earlier run cannot
  // satisfy a check and the last output stays on disk. Its name is the test's name without the
  // suite, so suites built on this fixture must not share a test name. A parameterized name holds
  // a slash and gives a nested folder.
  void SetUp() override {
    dir_ = std::filesystem::path(LYRD_BINARY_DIR) / "test-output" / "picture" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  std::filesystem::path dir_;
};

// --- rasterizer -----------------------------------------------------------

struct LineCase {
  const char* what;
  // Both ends must lie inside the 60 x 50 picture, because the test reads the pixels there
  // directly.
  int x1, y1, x2, y2;
  int colour;
};

// GoogleTest calls this to show the parameter; without it a failure would list the raw bytes of
// the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class RasterLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(RasterLine, EveryPixelBetweenTheEndsHasTheLineColour) {
  const LineCase& c = GetParam();
  DisplayList d;
  d.setForeColour(c.colour);
  d.line(c.x1, c.y1, c.x2, c.y2);
  RgbImage img = rasterizePicture(d, 60, 50);
  Rgb want = paletteColour(c.colour);
  EXPECT_TRUE(img.at(c.x1, c.y1) == want) << "first end";
  EXPECT_TRUE(img.at(c.x2, c.y2) == want) << "last end";
  // The longer of the two extents is the number of steps: from (50, 5) to (40, 45) that is 40, so
  // 41 pixels are expected.
  int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
  for (int i = 0; i <= steps; ++i) {
    // Each step along the major axis has exactly one pixel of the line.
    int x = c.x1 + (c.x2 - c.x1) * i / (steps ? steps : 1);
    // A single point has no steps, and dividing by 1 instead avoids a division by zero.
    int y = c.y1 + (c.y2 - c.y1) * i / (steps ? steps : 1);
    // The integer division cuts towards zero while the rasterizer may choose the neighbouring
    // pixel. At step 2 of the steep line the exact x is 49.5 and the one computed here is 50, so a
    // window of 3 x 3 is searched.
    EXPECT_GE(countNonWhite(img, x - 1, y - 1, x + 1, y + 1), 1) << "near " << x << "," << y;
  }
  // The loop alone would accept a thicker line; the total rules out doubled pixels.
  EXPECT_EQ(countNonWhite(img, 0, 0, 59, 49), steps + 1) << "a one-pixel line has one pixel a step";
}

INSTANTIATE_TEST_SUITE_P(Lines, RasterLine,
                         ::testing::Values(LineCase{"horizontal", 5, 10, 40, 10, 12},
                                           LineCase{"vertical", 20, 2, 20, 45, 1},
                                           LineCase{"diagonal", 3, 3, 33, 33, 2},
                                           LineCase{"right to left, steep", 50, 5, 40, 45, 9},
                                           LineCase{"one point", 30, 30, 30, 30, 5}),
                         [](const ::testing::TestParamInfo<LineCase>& p) { return testName(p.param.what); });

TEST(Raster, TheDefaultForeColourIsUsedAndAnExplicitColourWins) {
  DisplayList d;
  d.setForeColour(10);
  d.line(0, 0, 9, 0);
  // The fifth argument is a colour for this line alone and takes precedence over the fore colour
  // 10.
  d.line(0, 2, 9, 2, 4);
  RgbImage img = rasterizePicture(d, 10, 3);
  EXPECT_TRUE(img.at(5, 0) == paletteColour(10));
  EXPECT_TRUE(img.at(5, 2) == paletteColour(4));
  EXPECT_TRUE(img.at(5, 1) == kWhite);
}

TEST(Raster, CircleIsAnOutlineAroundItsCentre) {
  DisplayList d;
  d.setFillColour(4);  // recorded only: circles stay outlines
  d.circle(30, 25, 10, 12);
  RgbImage img = rasterizePicture(d, 60, 50);
  Rgb red = paletteColour(12);
  EXPECT_TRUE(img.at(40, 25) == red);
  EXPECT_TRUE(img.at(20, 25) == red);
  EXPECT_TRUE(img.at(30, 15) == red);
  EXPECT_TRUE(img.at(30, 35) == red);
  // The square reaches 6 pixels from the centre, its corners about 8.5, so it stays within the
  // radius of 10.
  EXPECT_EQ(countNonWhite(img, 24, 19, 36, 31), 0) << "the inside stays white";
  // The top of the circle is row 15; row 14 is left out of the check as a margin.
  EXPECT_EQ(countNonWhite(img, 0, 0, 59, 13), 0) << "nothing beyond the radius";
}

TEST(Raster, FractionalCoordinatesRoundToTheNearestPixel) {
  DisplayList d;
  // 2.4 becomes 2, 3.6 becomes 4 and the half in 7.5 goes up to 8. Row 3 is checked below because
  // cutting off the fraction would draw there.
  d.line(2.4, 3.6, 7.5, 3.6, 0);
  RgbImage img = rasterizePicture(d, 12, 8);
  EXPECT_TRUE(img.at(2, 4) == paletteColour(0));
  EXPECT_TRUE(img.at(8, 4) == paletteColour(0));
  EXPECT_TRUE(img.at(2, 3) == kWhite);
}

TEST(Raster, CirclesAtFractionalCoordinatesRoundToTheNearestPixel) {
  // As lines do: the centre (20.6, 15.6) is pixel (21, 16), the radius 5.6 is 6.
  DisplayList d;
  d.circle(20.6, 15.6, 5.6, 4);
  RgbImage img = rasterizePicture(d, 60, 50);
  // The four extreme points, 6 pixels from (21, 16) in each direction.
  for (const auto& [x, y] : {std::pair{27, 16}, {15, 16}, {21, 10}, {21, 22}})
    EXPECT_TRUE(img.at(x, y) == paletteColour(4)) << x << " " << y;
  EXPECT_TRUE(img.at(25, 15) == kWhite) << "not the circle of (20, 15) and 5";
  // A radius of 0.7 is a circle of one pixel's radius around its centre, not a dot.
  DisplayList small;
  small.circle(40.4, 30.4, 0.7, 4);
  RgbImage dot = rasterizePicture(small, 60, 50);
  // The centre rounds to (40, 30) and the radius to 1, which puts the outline on the pixels next
  // to the centre.
  EXPECT_TRUE(dot.at(41, 30) == paletteColour(4));
  EXPECT_TRUE(dot.at(40, 31) == paletteColour(4));
}

TEST(Raster, DrawingBeyondTheEdgesIsClipped) {
  DisplayList d;
  d.line(-100, 5, 200, 5, 1);
  d.circle(0, 0, 30, 2);
  // No part of this circle reaches the picture; it is here to be drawn without effect.
  d.circle(-500, -500, 3, 2);
  // The text starts 5 pixels from the right and the bottom edge, so it runs over both.
  d.setTextPosition(55, 45);
  d.print("far too long a text for the picture");
  RgbImage img = rasterizePicture(d, 60, 50);
  EXPECT_TRUE(img.at(0, 5) == paletteColour(1));
  EXPECT_TRUE(img.at(59, 5) == paletteColour(1));
  EXPECT_TRUE(img.at(30, 0) == paletteColour(2));
}

// Shapes whose coordinates lie far outside the picture: each is clipped to the
// picture before it is rasterised, so the pixels drawn are those of the shape
// inside it, and the work does not grow with the shape.
TEST(Raster, ShapesFarBeyondThePictureDrawOnlyTheirPartInside) {
  struct Case {
    const char* what;
    DrawOp::Kind kind;
    // A circle uses x1, y1 as its centre and leaves x2, y2 at 0; a line leaves radius at 0.
    double x1, y1, x2, y2, radius;
    int px, py;  // a pixel the shape must colour (-1: none)
  };
  // The huge circle centred at y = 1e11 + 25 with radius 1e11 has its top at (30, 25). Across the
  // picture's width it bends by far less than a pixel, so it should appear as a flat line in row
  // 25.
  const Case cases[] = {
      {"a line across from far ends", DrawOp::Kind::Line, -1e30, 20, 1e30, 20, 0, 33, 20},
      {"a steep line from far ends", DrawOp::Kind::Line, 10, -1e15, 10, 1e15, 0, 10, 40},
      {"a line wholly outside", DrawOp::Kind::Line, -1e12, -5, 1e12, -5, 0, -1, -1},
      {"a huge circle whose outline crosses the picture", DrawOp::Kind::Circle, 30, 1e11 + 25, 0, 0, 1e11, 30, 25},
      {"a huge circle holding the picture inside", DrawOp::Kind::Circle, 30, 25, 0, 0, 1e11, -1, -1},
      {"a circle of a radius beyond any pixel", DrawOp::Kind::Circle, 0, 0, 0, 0, 1e300, -1, -1},
      {"a circle centred far away", DrawOp::Kind::Circle, 1e300, 1e300, 0, 0, 5, -1, -1},
      {"a mid-size circle around the picture's corner", DrawOp::Kind::Circle, 0, 0, 0, 0, 40, 40, 0},
      // Centred on the left edge: the nearest corners lie inside it, the far
      // side of the picture outside.
      {"a large circle centred on an edge, its outline inside", DrawOp::Kind::Circle, 0, 25, 0, 0, 50, 50, 25},
  };
  for (const Case& c : cases) {
    DisplayList d;
    if (c.kind == DrawOp::Kind::Line) d.line(c.x1, c.y1, c.x2, c.y2, 4);
    else d.circle(c.x1, c.y1, c.radius, 4);
    RgbImage img = rasterizePicture(d, 60, 50);
    // Asserted rather than expected, since the loops below read every pixel of a 60 x 50 picture.
    ASSERT_EQ(img.width, 60) << c.what;
    ASSERT_EQ(img.height, 50) << c.what;
    std::size_t coloured = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) coloured += img.at(x, y) == paletteColour(4) ? 1 : 0;
    if (c.px < 0) {
      EXPECT_EQ(coloured, 0u) << c.what;
    } else {
      EXPECT_TRUE(img.at(c.px, c.py) == paletteColour(4)) << c.what;
      // The bound is 220 pixels. The quarter of the radius-40 circle that lies in the picture
      // would cover about 1250 if it were filled.
      EXPECT_LE(coloured, 2u * (60 + 50)) << c.what << ": an outline, not a filled area";
    }
  }
}

TEST(Raster, TextFarAwayOrWithAnEnormousLeftEdgeDrawsNothing) {
  DisplayList d;
  // This position is finite, so the text is recorded and the rasterizer has to deal with it. Its
  // 200000 characters at 6 pixels each come nowhere near the picture.
  d.setTextPosition(-1e300, 10);
  d.print(std::string(200000, 'W'));
  d.setTextPosition(1e20, 10);
  d.print("far right");
  d.setTextPosition(5, 1e20);
  d.print("far down");
  RgbImage img = rasterizePicture(d, 40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_TRUE(img.at(x, y) == kWhite) << x << " " << y;
}

TEST(DisplayListTest, ShapesWithANonFiniteCoordinateAreLeftOut) {
  const double inf = HUGE_VAL, nan = std::nan("");
  DisplayList d;
  d.line(inf, 0, 1, 1);
  d.line(0, 0, 1, nan);
  d.circle(nan, 1, 2, 0);
  d.circle(1, 1, inf, 0);
  // One non-finite coordinate is enough to drop the text, yet print still advances: x returns to 0
  // and y goes from 3 to the next line.
  d.setTextPosition(-inf, 3);
  d.print("gone");
  EXPECT_TRUE(d.ops().empty());
  d.print("next line");  // the position moved on to the start of the next line
  ASSERT_EQ(d.ops().size(), 1u);
  EXPECT_EQ(d.ops()[0].x1, 0.0);
  EXPECT_EQ(d.ops()[0].y1, 3 + DisplayList::kTextLineHeight);
  d.line(0, 0, 1e300, -1e300);
  EXPECT_EQ(d.ops().size(), 2u) << "large finite coordinates are kept";
}

TEST(Raster, TextIsDrawnBelowAndRightOfItsPositionInItsColour) {
  DisplayList d;
  d.setForeColour(4);
  d.setTextPosition(10, 20);
  d.print("Fe1 12");
  RgbImage img = rasterizePicture(d, 80, 60);
  int inside = countNonWhite(img, 10, 20, 10 + 6 * 6, 20 + 15);
  EXPECT_GT(inside, 20);
  EXPECT_EQ(countNonWhite(img, 0, 0, 79, 19), 0) << "nothing above the position";
  EXPECT_EQ(countNonWhite(img, 0, 0, 9, 59), 0) << "nothing left of the position";
  for (int y = 20; y < 36; ++y) {
    for (int x = 10; x < 47; ++x) {
      if (!(img.at(x, y) == kWhite)) {
        EXPECT_TRUE(img.at(x, y) == paletteColour(4));
      }
    }
  }
}

TEST(Raster, DifferentCharactersGiveDifferentGlyphsAndABlankNothing) {
  // The canvas has room for a whole character cell, so two results differ only where the glyphs
  // do.
  auto draw = [](const std::string& s) {
    DisplayList d;
    d.print(s);
    return rasterizePicture(d, 20, 16).pixels;
  };
  EXPECT_NE(draw("O"), draw("0"));
  EXPECT_NE(draw("l"), draw("1"));
  EXPECT_NE(draw("B"), draw("8"));
  EXPECT_EQ(draw(" "), draw(""));
}

TEST(Raster, ACharacterOutsideTheFontIsABoxPerCharacterNotPerByte) {
  DisplayList d;
  d.print("再入");  // two characters, six bytes of UTF-8
  RgbImage img = rasterizePicture(d, 60, 16);
  // The first box lies in columns 0 to 5 and the second in 6 to 11. One box per byte would give
  // six of them, reaching to column 35.
  EXPECT_GT(countNonWhite(img, 0, 0, 5, 15), 0);
  EXPECT_GT(countNonWhite(img, 6, 0, 11, 15), 0);
  EXPECT_EQ(countNonWhite(img, 12, 0, 59, 15), 0);
}

TEST(Raster, SuccessivePrintsGoDownOneLineEach) {
  DisplayList d;
  d.setTextPosition(4, 0);
  d.print("A");
  d.print("A");  // at the start of the next line: x 0
  RgbImage img = rasterizePicture(d, 30, 40);
  EXPECT_GT(countNonWhite(img, 4, 0, 9, 15), 0);
  EXPECT_GT(countNonWhite(img, 0, 16, 5, 31), 0);
}

// --- PNG -------------------------------------------------------------------

TEST(Png, TheFileDecodesToTheRasterizedPixels) {
  DisplayList d;
  // The line ends at (30, 19), the last pixel of the picture, so a lost row or a shift in the row
  // length shows up in the comparison.
  d.line(0, 0, 30, 19, 12);
  d.circle(15, 10, 6, 1);
  d.print("x=1");
  RgbImage img = rasterizePicture(d, 31, 20);
  DecodedPng back = decodePng(encodePng(img));
  ASSERT_TRUE(back.ok) << back.problem;
  EXPECT_EQ(back.image.width, 31);
  EXPECT_EQ(back.image.height, 20);
  EXPECT_EQ(back.image.pixels, img.pixels);
}

TEST(Png, EveryCompressionLevelGivesTheSamePixels) {
  DisplayList d;
  d.line(0, 0, 60, 39, 12);
  d.circle(30, 20, 12, 1);
  d.print("Fe1");
  RgbImage img = rasterizePicture(d, 61, 40);
  const std::string smallest = encodePng(img);
  // Compares the bytes of the files, not just their pixels: leaving the level out must mean the
  // same as kPngSmallest.
  EXPECT_EQ(smallest, encodePng(img, kPngSmallest)) << "saved figures keep the smallest files";
  // Level 0 stores without compressing, and 42 is beyond zlib's highest level of 9; the encoder
  // must still produce a readable file for both.
  for (int level : {kPngFastest, 5, 0, 42}) {
    DecodedPng back = decodePng(encodePng(img, level));
    ASSERT_TRUE(back.ok) << level << ": " << back.problem;
    EXPECT_EQ(back.image.pixels, img.pixels) << level;
  }
}

TEST_F(TempDir, SavedPngHoldsTheLineInItsColourOnWhite) {
  DisplayList d;
  d.line(10, 10, 50, 10, 12);
  std::string error;
  std::filesystem::path file = dir_ / "fig.png";
  ASSERT_TRUE(savePicturePng(d, 64, 48, file.string(), error)) << error;
  DecodedPng back = decodePng(readFile(file));
  ASSERT_TRUE(back.ok) << back.problem;
  EXPECT_EQ(back.image.width, 64);
  EXPECT_EQ(back.image.height, 48);
  // Written out instead of taken from paletteColour, so that a wrong palette entry is noticed as
  // well.
  EXPECT_TRUE(back.image.at(30, 10) == (Rgb{255, 0, 0}));
  EXPECT_TRUE(back.image.at(30, 11) == kWhite);
  EXPECT_TRUE(back.image.at(0, 0) == kWhite);
}

// --- SVG -------------------------------------------------------------------

TEST(Svg, HoldsEveryElementWithItsPaletteColour) {
  DisplayList d;
  d.setForeColour(2);
  d.line(1, 2, 30.5, 40);
  d.circle(20, 25, 7.5, 12);
  d.setTextPosition(8, 9);
  d.print("O1 <2> & \"3\"");
  std::string svg = pictureSvg(d, 480, 400);
  EXPECT_NE(svg.find("width=\"480\" height=\"400\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ffffff\""), std::string::npos) << "white background";
  EXPECT_NE(svg.find("<line x1=\"1\" y1=\"2\" x2=\"30.5\" y2=\"40\" stroke=\"#008000\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<circle cx=\"20\" cy=\"25\" r=\"7.5\" fill=\"none\" stroke=\"#ff0000\""), std::string::npos)
      << svg;
  // SVG places text by its baseline while the position is the top of the line, hence y = 20 for a
  // position of 9.
  EXPECT_NE(svg.find("<text x=\"8\" y=\"20\" fill=\"#008000\""), std::string::npos) << svg;
  EXPECT_NE(svg.find(">O1 &lt;2&gt; &amp; &quot;3&quot;</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("<2>"), std::string::npos);
}

TEST(Svg, ElementsKeepTheOrderOfDrawing) {
  DisplayList d;
  d.line(0, 0, 1, 1, 0);
  d.print("mid");
  d.circle(5, 5, 2, 0);
  std::string svg = pictureSvg(d, 10, 10);
  std::size_t line = svg.find("<line"), text = svg.find("<text"), circle = svg.find("<circle");
  // Checking the circle is enough: npos is the largest value, so a missing line or text fails one
  // of the comparisons below.
  ASSERT_NE(circle, std::string::npos);
  EXPECT_LT(line, text);
  EXPECT_LT(text, circle);
}

TEST(Svg, NumbersDoNotFollowTheUserLocale) {
  DisplayList d;
  d.line(0.25, 1, 2, 3, 0);
  std::string svg = pictureSvg(d, 10, 10);
  EXPECT_NE(svg.find("x1=\"0.25\""), std::string::npos);
}

TEST(Svg, JapaneseTextIsKeptAsUtf8) {
  DisplayList d;
  d.print("結晶");
  EXPECT_NE(pictureSvg(d, 10, 10).find(">結晶</text>"), std::string::npos);
}

// --- savePicture ---------------------------------------------------------------

struct ExtensionCase {
  // Also the source of the test's name through testName, so it must stay unique once its dots are
  // replaced.
  const char* file;
  bool ok;
  // Left empty for refused names, where it is not read.
  const char* startsWith;  // of the written file
};

void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.file; }

// TempDir already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class SaveByExtension : public TempDir, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(SaveByExtension, ChoosesTheFormatFromTheName) {
  const ExtensionCase& c = GetParam();
  DisplayList d;
  d.line(0, 0, 5, 5, 4);
  std::filesystem::path file = dir_ / c.file;
  std::string error;
  EXPECT_EQ(savePicture(d, 16, 16, file.string(), error), c.ok) << error;
  if (c.ok) {
    // Searching backwards from position 0 can match only at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(readFile(file).rfind(c.startsWith, 0), 0u);
  } else {
    EXPECT_FALSE(error.empty());
    // A refused name must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// Case does not matter, a bare "png" without a dot is no extension, and in "f.png.txt" the last
// extension decides.
INSTANTIATE_TEST_SUITE_P(Names, SaveByExtension,
                         ::testing::Values(ExtensionCase{"a.png", true, "\x89PNG"},
                                           ExtensionCase{"B.PNG", true, "\x89PNG"},
                                           ExtensionCase{"c.svg", true, "<?xml"},
                                           ExtensionCase{"d.Svg", true, "<?xml"},
                                           ExtensionCase{"e.bmp", false, ""},
                                           ExtensionCase{"png", false, ""},
                                           ExtensionCase{"f.png.txt", false, ""}),
                         [](const ::testing::TestParamInfo<ExtensionCase>& p) { return testName(p.param.file); });

TEST_F(TempDir, AFolderWithADotIsNotTakenForTheExtension) {
  // The folder really exists, so the refusal has to come from the name "noext" and not from a
  // missing path.
  std::filesystem::create_directories(dir_ / "v1.svg");
  std::string error;
  EXPECT_FALSE(savePicture(DisplayList{}, 8, 8, (dir_ / "v1.svg" / "noext").string(), error));
  EXPECT_FALSE(error.empty());
}

TEST_F(TempDir, AnUnwritablePathIsReportedNotCrashed) {
  std::string error;
  std::string path = (dir_ / "no-such-folder" / "fig.png").string();
  EXPECT_FALSE(savePicture(DisplayList{}, 8, 8, path, error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
  // Emptied so that the check after the second save cannot pass on the first message.
  error.clear();
  EXPECT_FALSE(savePictureSvg(DisplayList{}, 8, 8, (dir_ / "no-such-folder" / "fig.svg").string(), error));
  EXPECT_FALSE(error.empty());
}

TEST_F(TempDir, APictureWithoutSizeIsRefused) {
  std::string error;
  EXPECT_FALSE(savePicturePng(DisplayList{}, 0, 10, (dir_ / "z.png").string(), error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(savePictureSvg(DisplayList{}, 10, -1, (dir_ / "z.svg").string(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "z.png"));
}

TEST_F(TempDir, SavingAgainReplacesTheFile) {
  std::filesystem::path file = dir_ / "again.svg";
  std::string error;
  DisplayList big;
  // Fifty lines make the first file longer than the second, so old elements would remain at its
  // end if the file were not truncated.
  for (int i = 0; i < 50; ++i) big.line(i, 0, i, 9, 0);
  ASSERT_TRUE(savePicture(big, 60, 10, file.string(), error));
  ASSERT_TRUE(savePicture(DisplayList{}, 60, 10, file.string(), error));
  EXPECT_EQ(readFile(file).find("<line"), std::string::npos);
}

}  // namespace
}  // namespace lyrd
