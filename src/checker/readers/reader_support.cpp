/*
 * Hands out places in the model's atom and equivalent-position lists and finishes an atom once it
 * is filled. nextInputAtom merely offers a number: the caller fills m.atom(n), raises noAtomIn
 * itself and ends with markInputAtom, which bounds the label first. The overflow flags live in the
 * model, so they hold across calls.
 */
#include "checker/readers/reader_support.h"

#include "shared/conventions/number_text.h"

namespace lyrd::checker {

int nextInputAtom(CheckRun& run) {
  CrystalModel& m = run.m;
  // Refused atoms are counted too, so noAtomGiven can exceed noAtomIn.
  ++m.noAtomGiven;
  if (m.noAtomIn >= kMaxAtoms) {
    if (!m.overflowShown) {
      m.overflowShown = true;
      run.SbErr(kAtomOverflowMessage);
    }
    return 0;
  }
  m.reserveAtom(m.noAtomIn + 1);
  return m.noAtomIn + 1;
}

bool addEquivPos(CheckRun& run, std::string position) {
  CrystalModel& m = run.m;
  if (m.noEquivPos >= kMaxEquivPos) {
    if (!m.equivPosOverflowShown) {
      m.equivPosOverflowShown = true;
      run.SbErr(kEquivPosOverflowMessage);
    }
    return false;
  }
  ++m.noEquivPos;
  m.equivPos[static_cast<std::size_t>(m.noEquivPos)] = std::move(position);
  return true;
}

namespace {

// The longest prefix of `s` of at most `size` bytes that ends on a character boundary.
std::size_t characterCut(const std::string& s, std::size_t size) {
  // The loop below reads s[size], so size must lie inside the text. With a two-byte character at
  // bytes 63 and 64, a limit of 64 backs off to 63.
  if (size >= s.size()) return s.size();
  while (size > 0 && (static_cast<unsigned char>(s[size]) & 0xC0) == 0x80) --size;
  return size;
}

}  // namespace

bool boundAtomLabel(CheckRun& run, Atom& a, int n) {
  if (a.labelEl.size() + a.labelNum.size() <= kMaxLabelLength) return false;
  if (a.labelEl.size() >= kMaxLabelLength) {
    a.labelEl.resize(characterCut(a.labelEl, kMaxLabelLength));
    a.labelNum.clear();
  } else {
    a.labelNum.resize(characterCut(a.labelNum, kMaxLabelLength - a.labelEl.size()));
  }
  run.SbErr("Label of atom " + wholeNumberText(n) + " cut to " + wholeNumberText(static_cast<long long>(kMaxLabelLength)) +
                " characters : " + a.label(),
            RunMessage::Kind::Warning);
  return true;
}

void markInputAtom(CheckRun& run, Atom& a, int n) {
  boundAtomLabel(run, a, n);
  a.iAsym = static_cast<int16>(n);
  a.iCrys = static_cast<int16>(n);
  a.symc = 1;
}

}  // namespace lyrd::checker
