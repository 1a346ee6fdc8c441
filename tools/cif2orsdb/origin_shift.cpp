/*
 * Finds, by trying every candidate, the shift of origin that turns one set of symmetry operations
 * into another. The target operations are put in a set with their translations wrapped, and each
 * shift on a grid of 24 steps per axis is applied to all given operations and looked up there. The
 * smallest shift that fits is returned, or nothing when none does.
 */
#include "origin_shift.h"

#include <cstdlib>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "shared/conventions/number_text.h"

namespace lyrd::cif2orsdb {

namespace {

constexpr int kDen = gemmi::Op::DEN;

// The components a shift is tried with, in the order 0, 1, -1, 2, -2, ...,
// 12 (all of them mod 1).
std::vector<int> shiftSteps() {
  std::vector<int> steps = {0};
  for (int k = 1; k < kDen / 2; ++k) {
    steps.push_back(k);
    steps.push_back(-k);
  }
  steps.push_back(kDen / 2);
  return steps;
}

// Whether every operation, acting on atoms moved by d, is one of `wanted`.
bool movesInto(const std::vector<gemmi::Op>& ops, const gemmi::Op::Tran& d,
               const std::set<std::pair<gemmi::Op::Rot, gemmi::Op::Tran>>& wanted) {
  for (const gemmi::Op& op : ops) {
    gemmi::Op moved = op;
    for (std::size_t i = 0; i < 3; ++i) {
      int rd = 0;
      // The division is exact because originShift has refused rotation parts that are not whole.
      // For -x and d = 6 (1/4), rd is -6 and the translation grows by 12, one half.
      for (std::size_t j = 0; j < 3; ++j) rd += op.rot[i][j] / kDen * d[j];
      moved.tran[i] += d[i] - rd;
    }
    moved.wrap();
    if (!wanted.count({moved.rot, moved.tran})) return false;
  }
  return true;
}

// "0", "1/6", "-1/3": a shift component in units of 1/Op::DEN.
std::string fractionText(int k) {
  if (k == 0) return "0";
  int g = std::gcd(std::abs(k), kDen);
  return wholeNumberText(k / g) + "/" + wholeNumberText(kDen / g);
}

}  // namespace

std::optional<gemmi::Op::Tran> originShift(const gemmi::GroupOps& given, const gemmi::GroupOps& standard) {
  // With equal orders, finding each moved operation among the wanted ones is enough; the reverse
  // need not be tested.
  if (given.order() != standard.order()) return std::nullopt;
  std::set<std::pair<gemmi::Op::Rot, gemmi::Op::Tran>> wanted;
  for (gemmi::Op op : standard) {
    op.wrap();
    wanted.insert({op.rot, op.tran});
  }
  std::vector<gemmi::Op> ops;
  for (const gemmi::Op& op : given) {
    for (const auto& row : op.rot)
      for (int r : row)
        if (r % kDen != 0) return std::nullopt;
    ops.push_back(op);
  }
  const std::vector<int> steps = shiftSteps();
  std::optional<gemmi::Op::Tran> best;
  int bestSize = 0;
  for (int dx : steps)
    for (int dy : steps)
      for (int dz : steps) {
        int size = std::abs(dx) + std::abs(dy) + std::abs(dz);
        // Skips the costly test for shifts no smaller than the best. Among equal sizes the first
        // tried stays, so 1 wins over -1.
        if (best && size >= bestSize) continue;
        const gemmi::Op::Tran d = {dx, dy, dz};
        if (movesInto(ops, d, wanted)) {
          best = d;
          bestSize = size;
        }
      }
  return best;
}

std::string shiftText(const gemmi::Op::Tran& d) {
  return "(" + fractionText(d[0]) + "," + fractionText(d[1]) + "," + fractionText(d[2]) + ")";
}

}  // namespace lyrd::cif2orsdb
