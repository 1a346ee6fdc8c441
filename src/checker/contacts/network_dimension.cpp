// Network dimension: the rank of the cycle translations of a quotient graph.
#include "checker/contacts/network_dimension.h"

#include <algorithm>

namespace lyrd::checker {

const char* dimensionName(NetworkDimension dimension) {
  switch (dimension) {
    case NetworkDimension::Discrete: return "discrete";
    case NetworkDimension::Chain: return "chain";
    case NetworkDimension::Layer: return "layer";
    case NetworkDimension::Framework: break;
  }
  return "framework";
}

namespace {

using Vec3i = std::array<long long, 3>;

Vec3i cross(const Vec3i& a, const Vec3i& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
bool isZero(const Vec3i& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

// Adds `v` to the basis when it is independent of it: exact whole-number
// tests (the translations are small whole numbers), a non-zero vector, a
// non-zero cross product, a non-zero determinant.
void addToBasis(std::vector<Vec3i>& basis, const Vec3i& v) {
  bool independent = false;
  if (basis.empty()) independent = !isZero(v);
  else if (basis.size() == 1) independent = !isZero(cross(basis[0], v));
  else if (basis.size() == 2) {
    const Vec3i c = cross(basis[0], basis[1]);
    independent = c[0] * v[0] + c[1] * v[1] + c[2] * v[2] != 0;
  }
  if (independent) basis.push_back(v);
}

}  // namespace

NetworkDimension networkDimension(int vertices, const std::vector<PeriodicBond>& bonds, int start) {
  return NetworkGraph(vertices, bonds).dimension(start);
}

NetworkGraph::NetworkGraph(int vertices, const std::vector<PeriodicBond>& bonds)
    : vertices_(std::max(vertices, 0)), bonds_(bonds) {
  const auto n = static_cast<std::size_t>(vertices_);
  auto usable = [&](const PeriodicBond& b) { return b.from >= 0 && b.to >= 0 && b.from < vertices_ && b.to < vertices_; };
  edgeStart_.assign(n + 1, 0);
  for (const PeriodicBond& b : bonds) {
    if (!usable(b)) continue;
    ++edgeStart_[static_cast<std::size_t>(b.from) + 1];
    ++edgeStart_[static_cast<std::size_t>(b.to) + 1];
  }
  for (std::size_t v = 0; v < n; ++v) edgeStart_[v + 1] += edgeStart_[v];
  edges_.resize(edgeStart_[n]);
  std::vector<std::size_t> fill(edgeStart_.begin(), edgeStart_.end() - 1);
  // In bond order per vertex, as the walk has always taken them.
  for (std::size_t e = 0; e < bonds.size(); ++e) {
    const PeriodicBond& b = bonds[e];
    if (!usable(b)) continue;
    edges_[fill[static_cast<std::size_t>(b.from)]++] = e;
    edges_[fill[static_cast<std::size_t>(b.to)]++] = e;
  }
  offset_.resize(n);
  placed_.assign(n, 0);
}

NetworkDimension NetworkGraph::dimension(int start) {
  if (start < 0 || start >= vertices_) return NetworkDimension::Discrete;
  // Each atom's lattice offset from the start along a spanning tree; an edge
  // that closes a cycle adds the translation that cycle makes.
  queue_.assign(1, static_cast<std::size_t>(start));
  placed_[static_cast<std::size_t>(start)] = 1;
  offset_[static_cast<std::size_t>(start)] = {};
  std::vector<Vec3i> basis;
  for (std::size_t q = 0; q < queue_.size() && basis.size() < 3; ++q) {
    const std::size_t v = queue_[q];
    for (std::size_t x = edgeStart_[v]; x < edgeStart_[v + 1]; ++x) {
      const PeriodicBond& b = bonds_[edges_[x]];
      // Walk the edge from v: forwards adds the shift, backwards takes it off.
      const bool forward = static_cast<std::size_t>(b.from) == v;
      const auto w = static_cast<std::size_t>(forward ? b.to : b.from);
      Vec3i reached{};
      for (std::size_t k = 0; k < 3; ++k) reached[k] = offset_[v][k] + (forward ? b.shift[k] : -b.shift[k]);
      if (!placed_[w]) {
        placed_[w] = 1;
        offset_[w] = reached;
        queue_.push_back(w);
      } else {
        addToBasis(basis, {reached[0] - offset_[w][0], reached[1] - offset_[w][1], reached[2] - offset_[w][2]});
      }
    }
  }
  for (std::size_t v : queue_) placed_[v] = 0;
  switch (basis.size()) {
    case 0: return NetworkDimension::Discrete;
    case 1: return NetworkDimension::Chain;
    case 2: return NetworkDimension::Layer;
    default: return NetworkDimension::Framework;
  }
}

}  // namespace lyrd::checker
