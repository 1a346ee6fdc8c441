// Symmetry-operation texts as older programs write them: translations as
// decimals ("0.5+x", "-X,.5+Y,-Z", "0.6667+x"), which gemmi's triplet reader
// does not take, turned into the fractions they stand for.
#pragma once
#include <string>
#include <vector>

namespace lyrd {

struct TwelfthsText {
  std::string text;                // the operation with fractions for its decimals
  std::vector<std::string> taken;  // "0.6667 as 2/3", one per decimal replaced
  std::string unreadable;          // the first decimal that is no twelfth, or ""
};

// Replaces every decimal translation of an operation text that lies within
// kTwelfthTolerance of a multiple of 1/12 by that fraction in lowest terms
// ("0.5" gives "1/2", ".3333" gives "1/3", "1.0" gives "1"). A decimal that
// lies farther from every twelfth, or that multiplies a coordinate ("0.5*x")
// or is part of a fraction ("0.5/2"), is left as written and named in
// `unreadable`. Texts without decimals come back unchanged.
TwelfthsText twelfthsForDecimals(const std::string& operation);

inline constexpr double kTwelfthTolerance = 0.0015;

}  // namespace lyrd
