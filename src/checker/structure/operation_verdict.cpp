/*
 * Judges a list of symmetry operations together with its lattice letter and the given space-group
 * names, and remembers the verdicts. operationVerdict expands the list by the centring, and only
 * when the result passes as a group does it name it, compare the names and collect rotations and
 * pure translations. The memo looks a question up by its whole input and computes it on a miss,
 * first dropping older entries when it is full.
 */
#include "checker/structure/operation_verdict.h"

#include <algorithm>

namespace lyrd::checker {

bool OperationVerdict::hasRotation(const gemmi::Op::Rot& r) const {
  // Relies on the sorted order operationVerdict leaves; for a verdict that is no group the list is
  // empty and the answer is false.
  return std::binary_search(rotations.begin(), rotations.end(), r);
}

OperationVerdict operationVerdict(const std::vector<gemmi::Op>& listed, char lattice, const GivenNames& names) {
  OperationVerdict out;
  const std::vector<gemmi::Op::Tran> centring = centringVectors(lattice);
  out.listed = !listed.empty();
  if (out.listed) out.check = checkOperationGroup(listed, centring);
  out.full = withCentring(listed, centring);
  if (!out.group()) return out;
  // A list may omit the identity; it is added before the naming and the loops below, which read
  // the full set.
  if (std::find(out.full.begin(), out.full.end(), gemmi::Op::identity()) == out.full.end())
    out.full.insert(out.full.begin(), gemmi::Op::identity());
  out.formed = nameOfOperations(out.full);
  out.againstNames = operationsAgainstNames(out.full, out.formed, names, hmNameGroup(names));
  for (const gemmi::Op& op : out.full) {
    out.rotations.push_back(op.rot);
    // The identity itself passes this test, so the zero vector is among the translations. The
    // parts are counted in units of 1/DEN: 12 of 24 gives 0.5.
    if (op.rot == gemmi::Op::identity().rot)
      out.pureTranslations.push_back({static_cast<double>(op.tran[0]) / gemmi::Op::DEN,
                                      static_cast<double>(op.tran[1]) / gemmi::Op::DEN,
                                      static_cast<double>(op.tran[2]) / gemmi::Op::DEN});
  }
  // Centring repeats each rotation with other translations; sorting brings the copies together for
  // unique and serves the binary search in hasRotation.
  std::sort(out.rotations.begin(), out.rotations.end());
  out.rotations.erase(std::unique(out.rotations.begin(), out.rotations.end()), out.rotations.end());
  return out;
}

// ------------------------------------------------ the memo

bool OperationVerdictMemo::Key::operator==(const Key& o) const {
  return lattice == o.lattice && number == o.number && byName == o.byName && listed == o.listed && hall == o.hall &&
         hm == o.hm;
}

std::size_t OperationVerdictMemo::KeyHash::operator()(const Key& k) const {
  // Spreads the buckets only: keys are told apart by comparing them whole.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (const gemmi::Op& op : k.listed) {
    for (const auto& row : op.rot)
      for (int v : row) mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
    for (int v : op.tran) mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)));
  }
  // The cast to unsigned char gives the same value whether char is signed or not. byName is left
  // out of the hash, which costs at most a collision, as operator== compares it.
  mix(static_cast<std::uint64_t>(static_cast<unsigned char>(k.lattice)));
  mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.number)));
  mix(std::hash<std::string>()(k.hall));
  mix(std::hash<std::string>()(k.hm));
  return static_cast<std::size_t>(h);
}

// At least one slot, so that verdict has somewhere to keep the result it returns by reference.
OperationVerdictMemo::OperationVerdictMemo(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

// The reference points into the memo and holds only until a later miss drops its slot, so a caller
// that needs it longer has to copy it.
const OperationVerdict& OperationVerdictMemo::verdict(const std::vector<gemmi::Op>& listed, char lattice,
                                                      const GivenNames& names) {
  Key key{listed, lattice, names.hall, names.hm, names.number, hmNameGroup(names)};
  ++clock_;
  auto it = slots_.find(key);
  if (it != slots_.end()) {
    ++reused_;
    it->second.lastUse = clock_;
    return it->second.verdict;
  }
  // Dropping before the new entry goes in keeps that entry from being dropped itself.
  if (slots_.size() >= capacity_) dropOlderHalf();
  Slot slot{operationVerdict(listed, lattice, names), clock_};
  return slots_.emplace(std::move(key), std::move(slot)).first->second.verdict;
}

void OperationVerdictMemo::dropOlderHalf() {
  std::vector<std::uint64_t> uses;
  uses.reserve(slots_.size());
  for (const auto& [key, slot] : slots_) uses.push_back(slot.lastUse);
  // Each call has its own clock value, so the uses are distinct: with 3, 5, 8 and 9 the middle is
  // 8, and the slots of 3 and 5 go.
  const auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
  std::nth_element(uses.begin(), middle, uses.end());
  const std::uint64_t keepFrom = *middle;
  for (auto it = slots_.begin(); it != slots_.end();)
    it = it->second.lastUse < keepFrom ? slots_.erase(it) : std::next(it);
  if (slots_.size() >= capacity_) slots_.clear();  // capacity 1
}

}  // namespace lyrd::checker
