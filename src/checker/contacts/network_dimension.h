// The periodicity of a bonded network: discrete (a molecule), chain, layer
// or framework, from the quotient graph of the unit cell's atoms (each edge
// a bond with the lattice translation it crosses). The translations of the
// graph's cycles span a lattice whose rank is the network's dimension, as
// cod-tools' cif_molecule and the validation programs tell it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace lyrd::checker {

enum class NetworkDimension : std::uint8_t { Discrete, Chain, Layer, Framework };

// "discrete", "chain", "layer", "framework".
const char* dimensionName(NetworkDimension dimension);

// A bond from cell atom `from` to the image of cell atom `to` shifted by
// `shift` lattice vectors.
struct PeriodicBond {
  int from = 0, to = 0;
  std::array<int, 3> shift{};
};

// The dimension of the network that holds cell atom `start` (0-based
// vertices below `vertices`).
NetworkDimension networkDimension(int vertices, const std::vector<PeriodicBond>& bonds, int start);

// The same for many starts over one graph: the bonds of each atom are
// gathered once, and each walk costs only the network it walks (a cell of
// hundreds of molecules asks for each).
class NetworkGraph {
 public:
  NetworkGraph(int vertices, const std::vector<PeriodicBond>& bonds);
  NetworkDimension dimension(int start);

 private:
  using Vec3i = std::array<long long, 3>;
  int vertices_;
  const std::vector<PeriodicBond>& bonds_;
  std::vector<std::size_t> edgeStart_, edges_;  // the bonds of vertex v: edges_[edgeStart_[v] .. edgeStart_[v + 1])
  std::vector<Vec3i> offset_;
  std::vector<char> placed_;
  std::vector<std::size_t> queue_;
};

}  // namespace lyrd::checker
