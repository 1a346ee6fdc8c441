#include "shared/cif/operation_group.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

namespace lyrd {

namespace {

using Matrix = std::array<std::array<std::int64_t, 3>, 3>;

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      for (std::size_t k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}

bool isIdentity(const Matrix& m) {
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      if (m[i][j] != (i == j ? 1 : 0)) return false;
  return true;
}

using Key = std::pair<gemmi::Op::Rot, gemmi::Op::Tran>;

// Rotation entries up to this size in whole numbers, as isCrystallographic allows.
constexpr int kLargestEntry = 6;

// An operation (its translation modulo 1) as one number: four bits for each
// entry of the rotation, five for each translation in 1/24. None for a
// rotation that is no integer matrix or has a larger entry.
std::optional<std::uint64_t> codeOf(gemmi::Op op) {
  op.wrap();
  std::uint64_t code = 0;
  for (const auto& row : op.rot)
    for (int v : row) {
      if (v % gemmi::Op::DEN != 0) return std::nullopt;
      const int whole = v / gemmi::Op::DEN;
      if (whole > kLargestEntry || whole < -kLargestEntry) return std::nullopt;
      code = code << 4 | static_cast<std::uint64_t>(whole + kLargestEntry);
    }
  for (int t : op.tran) code = code << 5 | static_cast<std::uint64_t>(t);
  return code;
}

}  // namespace

bool isCrystallographic(const gemmi::Op& op, std::string& why) {
  // A crystallographic rotation has small entries in any cell the files
  // use; the bound keeps the powers below far from any overflow.
  Matrix m{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) {
      const int v = op.rot[i][j];
      if (v % gemmi::Op::DEN != 0) {
        why = "its rotation is not an integer matrix";
        return false;
      }
      m[i][j] = v / gemmi::Op::DEN;
      if (m[i][j] > kLargestEntry || m[i][j] < -kLargestEntry) {
        why = "its rotation has an entry of " + std::to_string(m[i][j]);
        return false;
      }
    }
  const std::int64_t det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  if (det != 1 && det != -1) {
    why = "its rotation has determinant " + std::to_string(det);
    return false;
  }
  Matrix power = m;
  for (int n = 1; n <= 6; ++n) {
    if (isIdentity(power) && n != 5) return true;
    power = product(power, m);
  }
  why = "no power 1, 2, 3, 4 or 6 of its rotation is the identity";
  return false;
}

std::vector<gemmi::Op::Tran> centringVectors(char lattice) {
  constexpr int h = gemmi::Op::DEN / 2, t = gemmi::Op::DEN / 3;
  switch (lattice) {
    case 'A': return {{0, 0, 0}, {0, h, h}};
    case 'B': return {{0, 0, 0}, {h, 0, h}};
    case 'C': return {{0, 0, 0}, {h, h, 0}};
    case 'I': return {{0, 0, 0}, {h, h, h}};
    case 'F': return {{0, 0, 0}, {0, h, h}, {h, 0, h}, {h, h, 0}};
    case 'R': return {{0, 0, 0}, {t, 2 * t, 2 * t}, {2 * t, t, t}};
    default: return {{0, 0, 0}};
  }
}

std::vector<gemmi::Op> withCentring(const std::vector<gemmi::Op>& ops, const std::vector<gemmi::Op::Tran>& centring) {
  std::vector<gemmi::Op> out;
  std::set<Key> seen;
  const std::vector<gemmi::Op::Tran> vectors = centring.empty() ? std::vector<gemmi::Op::Tran>{{0, 0, 0}} : centring;
  for (const gemmi::Op::Tran& c : vectors)
    for (gemmi::Op op : ops) {
      op = op.add_centering(c);
      op.wrap();
      if (seen.insert({op.rot, op.tran}).second) out.push_back(op);
    }
  return out;
}

OperationGroupCheck checkOperationGroup(const std::vector<gemmi::Op>& ops,
                                        const std::vector<gemmi::Op::Tran>& centring) {
  OperationGroupCheck out;
  std::vector<gemmi::Op> all = withCentring(ops, centring);
  // The members as sorted codes: the products are looked up n * n times.
  // An operation without a code is no member: the lookups below come after
  // every member has passed isCrystallographic, and so has a code.
  std::vector<std::uint64_t> members;
  members.reserve(all.size() + 1);
  for (const gemmi::Op& op : all)
    if (auto code = codeOf(op)) members.push_back(*code);
  std::sort(members.begin(), members.end());
  auto isMember = [&members](const gemmi::Op& op) {
    const std::optional<std::uint64_t> code = codeOf(op);
    return code && std::binary_search(members.begin(), members.end(), *code);
  };
  if (!isMember(gemmi::Op::identity())) {
    out.identityListed = false;
    all.insert(all.begin(), gemmi::Op::identity());
    const std::uint64_t identity = *codeOf(gemmi::Op::identity());
    members.insert(std::lower_bound(members.begin(), members.end(), identity), identity);
  }
  std::string why;
  for (const gemmi::Op& op : all)
    if (!isCrystallographic(op, why)) {
      out.group = false;
      out.problem = "the operation " + op.triplet() + " is not crystallographic: " + why;
      return out;
    }
  for (const gemmi::Op& a : all) {
    gemmi::Op inverse = a.inverse();
    if (!isMember(inverse)) {
      out.group = false;
      inverse.wrap();
      out.problem = "the inverse " + inverse.triplet() + " of " + a.triplet() + " is missing";
      return out;
    }
  }
  // Every operation now has whole-number rotation entries of at most
  // kLargestEntry: the products in those numbers, coded as codeOf codes
  // gemmi's product (translations in 1/24, modulo 1).
  struct Whole {
    std::array<int, 9> rot;
    std::array<int, 3> tran;
  };
  std::vector<Whole> whole;
  whole.reserve(all.size());
  for (const gemmi::Op& op : all) {
    Whole w{};
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) w.rot[3 * i + j] = op.rot[i][j] / gemmi::Op::DEN;
      w.tran[i] = op.tran[i];
    }
    whole.push_back(w);
  }
  auto productIsMember = [&members](const Whole& a, const Whole& b) {
    std::uint64_t code = 0;
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) {
        const int v = a.rot[3 * i] * b.rot[j] + a.rot[3 * i + 1] * b.rot[3 + j] + a.rot[3 * i + 2] * b.rot[6 + j];
        if (v > kLargestEntry || v < -kLargestEntry) return false;
        code = code << 4 | static_cast<std::uint64_t>(v + kLargestEntry);
      }
    for (std::size_t i = 0; i < 3; ++i) {
      const int t = a.tran[i] + a.rot[3 * i] * b.tran[0] + a.rot[3 * i + 1] * b.tran[1] + a.rot[3 * i + 2] * b.tran[2];
      code = code << 5 | static_cast<std::uint64_t>(((t % gemmi::Op::DEN) + gemmi::Op::DEN) % gemmi::Op::DEN);
    }
    return std::binary_search(members.begin(), members.end(), code);
  };
  for (std::size_t ia = 0; ia < all.size(); ++ia)
    for (std::size_t ib = 0; ib < all.size(); ++ib) {
      if (productIsMember(whole[ia], whole[ib])) continue;
      const gemmi::Op& a = all[ia];
      const gemmi::Op& b = all[ib];
      out.group = false;
      out.problem = "the product " + (a * b).triplet() + " of " + a.triplet() + " and " + b.triplet() + " is missing";
      return out;
    }
  return out;
}

std::size_t pointGroupOrder(gemmi::PointGroup pg) {
  // In the order of gemmi::PointGroup: 1, -1, 2, m, 2/m, 222, mm2, mmm, 4,
  // -4, 4/m, 422, 4mm, -42m, 4/mmm, 3, -3, 32, 3m, -3m, 6, -6, 6/m, 622,
  // 6mm, -62m, 6/mmm, 23, m-3, 432, -43m, m-3m.
  static constexpr std::size_t kOrder[32] = {1, 2,  2,  2,  4,  4,  4,  8,  4,  4,  8,  8,  8,  8,  16, 3,
                                             6, 6,  6,  12, 6,  6,  12, 12, 12, 12, 24, 12, 24, 24, 24, 48};
  const auto i = static_cast<std::size_t>(pg);
  return i < 32 ? kOrder[i] : 0;
}

const gemmi::SpaceGroup* tabulatedSetting(const gemmi::GroupOps& gops) {
  // gemmi's own scan, with the order of the point group asked first: it
  // comes from the space group's number, where the operations of a setting
  // are made from its Hall symbol at every call.
  const char c = gops.find_centering();
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main)
    if ((c == sg.hall[0] || c == sg.hall[1]) && pointGroupOrder(sg.point_group()) == gops.sym_ops.size() &&
        gops.is_same_as(sg.operations()))
      return &sg;
  return nullptr;
}

}  // namespace lyrd
