// Laying out and drawing the figure's legend.
#include "checker/figure/figure_legend.h"

#include <algorithm>

#include "shared/conventions/number_text.h"

namespace lyrd::checker {

namespace {

constexpr double kRow = 20;
constexpr double kMargin = 4;
constexpr double kSample = 22;        // the width of a circle's or a line's sample
constexpr double kLargestCircle = 8;  // larger circles are drawn at this radius in the legend
constexpr int kFrameColour = 8;       // grey
constexpr int kBackColour = 15;       // bright white, the picture's own

}  // namespace

std::string legendElementText(const LegendElement& e) {
  return e.symbol + "  r " + plainNumberText(e.radius) + " A";
}

Legend legendLayout(std::vector<LegendElement> elements, std::vector<std::string> lines, double pictureWidth) {
  std::sort(elements.begin(), elements.end(), [](const LegendElement& a, const LegendElement& b) { return a.elem < b.elem; });
  Legend l;
  l.elements = std::move(elements);
  l.lines = std::move(lines);
  double widest = 0;
  for (const LegendElement& e : l.elements) widest = std::max(widest, labelTextWidth(legendElementText(e)));
  for (const std::string& t : l.lines) widest = std::max(widest, labelTextWidth(t));
  const double width = kMargin * 3 + kSample + widest;
  const double height = kMargin * 2 + kRow * static_cast<double>(l.elements.size() + l.lines.size());
  l.box = TextBox{pictureWidth - width - kMargin, kMargin, width, height};
  return l;
}

void drawLegend(const Legend& l, DisplayList& d) {
  const double left = l.box.left, top = l.box.top, right = left + l.box.width, bottom = top + l.box.height;
  // The box is painted white first, a line a pixel row (the display list
  // has no filled shapes), so that the atoms and bonds under it do not show.
  for (double y = top + 1; y < bottom; y += 1) d.line(left + 1, y, right - 1, y, kBackColour);
  d.line(left, top, right, top, kFrameColour);
  d.line(right, top, right, bottom, kFrameColour);
  d.line(right, bottom, left, bottom, kFrameColour);
  d.line(left, bottom, left, top, kFrameColour);
  const double textLeft = left + kMargin * 2 + kSample;
  double y = top + kMargin;
  for (const LegendElement& e : l.elements) {
    d.setFillColour(e.colour);
    d.circle(left + kMargin + kSample / 2, y + kRow / 2, std::clamp(e.circle, 1.0, kLargestCircle), e.colour);
    d.setTextPosition(textLeft, y + (kRow - kLabelHeight) / 2);
    d.print(legendElementText(e));
    y += kRow;
  }
  for (const std::string& t : l.lines) {
    d.line(left + kMargin, y + kRow / 2, left + kMargin + kSample, y + kRow / 2, d.foreColour());
    d.setTextPosition(textLeft, y + (kRow - kLabelHeight) / 2);
    d.print(t);
    y += kRow;
  }
}

}  // namespace lyrd::checker
