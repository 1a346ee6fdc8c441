// The query program's element numbering: 1 to 103 are H to Lr in periodic
// order, 104 is D (deuterium), so that D counts as an element of its own.
#pragma once
#include <string_view>

namespace lyrd {

inline constexpr int kElementSymbolCount = 104;

// Symbol of element number 1..104; "" for any other number.
std::string_view elementSymbol(int number);
// Element number of an exact, case-sensitive symbol; 0 when it is none.
int elementNumber(std::string_view symbol);

}  // namespace lyrd
