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

}  // namespace lyrd::checker
