// The greedy placement of the figure's labels, over a grid of buckets so
// that a picture of 1,192 atoms is placed in a few milliseconds.
#include "checker/figure/figure_labels.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace lyrd::checker {

namespace {

constexpr double kCell = 32;  // bucket size in pixels

// Clamping the centre to the box gives the box's nearest point to it, and the squared distance to
// that point is compared with the squared radius. The test is strict, so a circle that just
// touches an edge does not count, and a circle of radius 0 meets nothing.
bool circleMeetsBox(const AtomCircle& c, const TextBox& b) {
  const double nx = std::clamp(c.x, b.left, b.left + b.width);
  const double ny = std::clamp(c.y, b.top, b.top + b.height);
  const double dx = c.x - nx, dy = c.y - ny;
  return dx * dx + dy * dy < c.radius * c.radius;
}

// Boxes and circles by the buckets they cover; far-off shapes (a figure
// scaled up) are kept apart from the grid and tested one by one.
class Buckets {
 public:
  // The id goes into the list of each bucket the rectangle covers: one from x = 30 to x = 70 lies
  // in columns 0, 1 and 2. A search can therefore meet the same id more than once, so the test
  // passed to any() must have no side effects.
  void add(double left, double top, double right, double bottom, int id) {
    if (!coverable(left, top, right, bottom)) {
      loose_.push_back(id);
      return;
    }
    for (long long gx = index(left); gx <= index(right); ++gx)
      for (long long gy = index(top); gy <= index(bottom); ++gy) cells_[key(gx, gy)].push_back(id);
  }
  template <class F>
  bool any(const TextBox& b, F&& hit) const {
    for (int id : loose_)
      if (hit(id)) return true;
    if (!coverable(b.left, b.top, b.left + b.width, b.top + b.height)) return false;
    for (long long gx = index(b.left); gx <= index(b.left + b.width); ++gx)
      for (long long gy = index(b.top); gy <= index(b.top + b.height); ++gy) {
        auto it = cells_.find(key(gx, gy));
        if (it == cells_.end()) continue;
        for (int id : it->second)
          if (hit(id)) return true;
      }
    return false;
  }

 private:
  // The finite test comes first because index() converts to an integer, which is undefined for NaN
  // or infinity. The extent limit is 4 * 32 * 16 = 2048 pixels, so one shape fills at most 65
  // buckets a side.
  static bool coverable(double left, double top, double right, double bottom) {
    constexpr double kFar = 1e6;
    return std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom) &&
           std::fabs(left) < kFar && std::fabs(top) < kFar && std::fabs(right) < kFar && std::fabs(bottom) < kFar &&
           right - left < 4 * kCell * 16 && bottom - top < 4 * kCell * 16;
  }
  // Rounds down rather than towards zero, so x = -5 falls in bucket -1 and bucket 0 keeps the same
  // width as the others.
  static long long index(double v) { return static_cast<long long>(std::floor(v / kCell)); }
  // Coordinates below 1e6 give bucket numbers of at most 31250 either way, far less than the
  // multiplier, so two different buckets cannot share a key.
  static long long key(long long gx, long long gy) { return gx * 1000003LL + gy; }
  std::unordered_map<long long, std::vector<int>> cells_;
  std::vector<int> loose_;
};

}  // namespace

double labelTextWidth(const std::string& text) {
  double w = 0;
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      // In UTF-8 the continuation bytes have the form 10xxxxxx and add nothing, so a character of
      // several bytes is counted once, at its first byte.
      if ((c & 0xC0) != 0x80) w += 13;  // the first byte of a character beyond ASCII
    } else if (c == 'M' || c == 'W' || c == '@') {
      w += 12;
    } else if (c == 'm' || c == '%') {
      w += 11;
    } else if ((c >= 'A' && c <= 'Z') || c == 'w' || c == '&') {
      w += 10;
    } else if (c == ' ') {
      w += 5;
    } else {
      w += 8;
    }
  }
  return w;
}

TextBox textBoxAt(double left, double top, const std::string& text) {
  return TextBox{left, top, labelTextWidth(text), kLabelHeight};
}

bool overlaps(const TextBox& a, const TextBox& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Earlier requests have priority: a box once taken is never moved for a later label, so the order
// of the requests decides which labels are left out. A request that finds no place keeps its
// default entry, so the result still lines up with the input by index.
std::vector<LabelPlace> placeLabels(const std::vector<LabelRequest>& labels, const std::vector<AtomCircle>& atoms,
                                    const std::vector<TextBox>& reserved) {
  std::vector<LabelPlace> out(labels.size());
  Buckets circles, boxes;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const AtomCircle& c = atoms[i];
    circles.add(c.x - c.radius, c.y - c.radius, c.x + c.radius, c.y + c.radius, static_cast<int>(i));
  }
  // Reserved boxes and placed labels share this one list, and the ids in `boxes` are indices into
  // it. It may grow but must not be reordered.
  std::vector<TextBox> taken = reserved;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const TextBox& b = taken[i];
    boxes.add(b.left, b.top, b.left + b.width, b.top + b.height, static_cast<int>(i));
  }
  auto free = [&](const TextBox& b) {
    if (boxes.any(b, [&](int id) { return overlaps(taken[static_cast<std::size_t>(id)], b); })) return false;
    return !circles.any(b, [&](int id) { return circleMeetsBox(atoms[static_cast<std::size_t>(id)], b); });
  };
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const LabelRequest& r = labels[i];
    if (r.text.empty()) continue;
    const double w = labelTextWidth(r.text), h = kLabelHeight;
    // The gap keeps 2 pixels clear of the atom's own circle, which is among the obstacles like the
    // others.
    const double x = r.atom.x, y = r.atom.y, gap = r.atom.radius + 2;
    // The first place, then eight places around the circle at growing distances.
    std::vector<TextBox> tries;
    tries.push_back(TextBox{x + r.firstDx, y + r.firstDy, w, h});
    for (double ring : {1.0, 2.0, 3.5}) {
      // With a radius of 8 the gap is 10, and the three rings lie at 10, 35 and 72.5 pixels from
      // the centre.
      const double d = gap * ring + (ring - 1) * h;
      tries.push_back(TextBox{x + d, y - h / 2, w, h});          // right
      tries.push_back(TextBox{x - d - w, y - h / 2, w, h});      // left
      tries.push_back(TextBox{x - w / 2, y - d - h, w, h});      // above
      tries.push_back(TextBox{x - w / 2, y + d, w, h});          // below
      // The factor 0.7 is close to the cosine of 45 degrees, so the box's nearest corner on a
      // diagonal lies about d from the centre.
      tries.push_back(TextBox{x + d * 0.7, y - d * 0.7 - h, w, h});      // above right
      tries.push_back(TextBox{x - d * 0.7 - w, y - d * 0.7 - h, w, h});  // above left
      tries.push_back(TextBox{x + d * 0.7, y + d * 0.7, w, h});          // below right
      tries.push_back(TextBox{x - d * 0.7 - w, y + d * 0.7, w, h});      // below left
    }
    for (std::size_t t = 0; t < tries.size(); ++t) {
      if (!free(tries[t])) continue;
      out[i] = LabelPlace{true, t > 0, tries[t]};
      // The id is the index the box is about to get, so this must run before the push_back below.
      boxes.add(tries[t].left, tries[t].top, tries[t].left + w, tries[t].top + h, static_cast<int>(taken.size()));
      taken.push_back(tries[t]);
      break;
    }
  }
  return out;
}

}  // namespace lyrd::checker
