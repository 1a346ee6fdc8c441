// The figure's state at the first "FIG" click, and the element colours.
#include "checker/figure/figure_state.h"

namespace lyrd::checker {

std::array<int, kElementSlots> defaultElementColours() {
  std::array<int, kElementSlots> c{};  // every element black, 105..108 included
  for (int z : {5, 7}) c[static_cast<std::size_t>(z)] = 9;              // light blue
  c[8] = 12;                                                             // light red
  for (int z : {9, 16, 17, 35}) c[static_cast<std::size_t>(z)] = 10;    // light green
  for (int z : {15, 50}) c[static_cast<std::size_t>(z)] = 3;            // cyan
  return c;
}

FigureState::FigureState() : elemColour(defaultElementColours()) { codeW.fill(' '); }

}  // namespace lyrd::checker
