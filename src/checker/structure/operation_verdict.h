// What the symmetry check concludes from a structure's operation list and
// the names its file gives, before it looks at the cell or the atoms:
// whether the list is a group, the list in the cell, the tabulated group it
// forms and how that stands against the names. These are pure functions of
// the list, its lattice letter and the names, and the entries of a database
// share a few hundred lists, so each checker keeps the verdicts it reached
// in a bounded memo keyed by all of those inputs, compared whole.
#pragma once
#include <gemmi/symmetry.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "checker/structure/symmetry_check.h"
#include "shared/cif/operation_group.h"

namespace lyrd::checker {

struct OperationVerdict {
  bool listed = false;        // the list holds operations
  OperationGroupCheck check;  // of the list with the lattice's centring (when listed)
  // The list with its centring, each operation once; the identity first
  // when the list is a group that lacks it.
  std::vector<gemmi::Op> full;
  // When the list is a group: the tabulated group it forms, where the names
  // disagree with it (operationsAgainstNames's text, "" when they agree),
  // the rotations of `full` (sorted, each once) and the translations of
  // its operations without rotation, in 1 of the cell edges.
  std::optional<GroupName> formed;
  std::string againstNames;
  std::vector<gemmi::Op::Rot> rotations;
  std::vector<std::array<double, 3>> pureTranslations;

  bool group() const { return listed && check.group; }
  bool hasRotation(const gemmi::Op::Rot& r) const;
};

// The verdict on `listed` (translations in 1/24, as the model's operations
// are taken) with the centring of the lattice letter, against `names`.
OperationVerdict operationVerdict(const std::vector<gemmi::Op>& listed, char lattice, const GivenNames& names);

// The verdicts a checker reached, for the entries still to come: a verdict
// from the memo is the one operationVerdict gives for the same inputs. At
// most `capacity` verdicts are kept; when full, the half used longest ago
// is dropped. One memo serves one thread.
class OperationVerdictMemo {
 public:
  explicit OperationVerdictMemo(std::size_t capacity = 256);
  OperationVerdictMemo(const OperationVerdictMemo&) = delete;
  OperationVerdictMemo& operator=(const OperationVerdictMemo&) = delete;

  // The verdict, valid until the next call.
  const OperationVerdict& verdict(const std::vector<gemmi::Op>& listed, char lattice, const GivenNames& names);

  std::size_t size() const { return slots_.size(); }
  std::size_t capacity() const { return capacity_; }
  std::uint64_t reused() const { return reused_; }  // calls answered from the memo

 private:
  // The inputs a verdict depends on. Of the cell angles the names carry,
  // only the group gemmi reads the H-M name as depends on them.
  struct Key {
    std::vector<gemmi::Op> listed;
    char lattice = 'P';
    std::string hall, hm;
    int number = 0;
    const gemmi::SpaceGroup* byName = nullptr;
    bool operator==(const Key& o) const;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Slot {
    OperationVerdict verdict;
    std::uint64_t lastUse = 0;
  };
  void dropOlderHalf();

  std::unordered_map<Key, Slot, KeyHash> slots_;
  std::size_t capacity_;
  std::uint64_t clock_ = 0;
  std::uint64_t reused_ = 0;
};

}  // namespace lyrd::checker
