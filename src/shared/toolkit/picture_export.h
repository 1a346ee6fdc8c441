// Saving the drawing surface of a Picture control as an image file: SVG, or
// PNG painted by a small rasterizer of our own (lines, circle outlines, texts
// in a built-in 5 x 7 bitmap font) on a white background. No window toolkit
// needed, so the session runner can save pictures without a display.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shared/toolkit/drawing.h"

namespace lyrd {

// An RGB image, rows top to bottom, 3 bytes a pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  Rgb at(int x, int y) const;
};

// The display list painted on white, clipped to the image.
RgbImage rasterizePicture(const DisplayList& picture, int width, int height);

// zlib's compression levels, 1 (fastest) to 9 (smallest file). Saved
// figures use the smallest; a caller that saves many pictures only to
// exercise the drawing (the session fuzz target) may take a faster one.
constexpr int kPngSmallest = 9;
constexpr int kPngFastest = 1;

// The PNG file's bytes (8-bit RGB, no interlace); the same pixels at every
// level, only the size of the file differs.
std::string encodePng(const RgbImage& image, int compressionLevel = kPngSmallest);

// The SVG document of the display list.
std::string pictureSvg(const DisplayList& picture, int width, int height);

// Write the picture to `path`; false with a message in `error` when the size
// is not positive or the file cannot be written.
bool savePictureSvg(const DisplayList& picture, int width, int height, const std::string& path,
                    std::string& error);
bool savePicturePng(const DisplayList& picture, int width, int height, const std::string& path,
                    std::string& error, int compressionLevel = kPngSmallest);
// By the file's extension, .png or .svg in any letter case.
bool savePicture(const DisplayList& picture, int width, int height, const std::string& path, std::string& error,
                 int pngCompressionLevel = kPngSmallest);

}  // namespace lyrd
