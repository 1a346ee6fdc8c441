/*
 * Translates between element numbers and symbols through one fixed array, by index in one
 * direction and by a linear search in the other.
 */
#include "shared/tables/element_symbols.h"

#include <array>

namespace lyrd {

namespace {
// Index 0 is a filler, so an element number is the index itself: 1 gives H, 8 gives O. Moving an
// entry would renumber elements.
constexpr std::array<std::string_view, kElementSymbolCount + 1> kSymbols = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "D",
};
}  // namespace

std::string_view elementSymbol(int number) {
  if (number < 1 || number > kElementSymbolCount) return {};
  // The view points into a string literal, so it stays valid for the whole run.
  return kSymbols[static_cast<std::size_t>(number)];
}

int elementNumber(std::string_view symbol) {
  if (symbol.empty()) return 0;
  for (int i = 1; i <= kElementSymbolCount; ++i)
    if (kSymbols[static_cast<std::size_t>(i)] == symbol) return i;
  return 0;
}

}  // namespace lyrd
