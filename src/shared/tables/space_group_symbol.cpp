/*
 * Brings a space-group symbol to one spelling, so that symbols can be compared as plain strings:
 * blanks and capitals first, then the cubic bar, then the setting key. With key C, "F d 3 m"
 * becomes "Fd3m", then "Fd-3m" and at last "Fd-3m C".
 */
#include "shared/tables/space_group_symbol.h"

#include <array>
#include <utility>

#include "shared/conventions/text.h"

namespace lyrd {

void SBSpg(std::string& symbol, std::string_view key) {
  // Blanks go from the second character on; the first character is kept.
  std::string s;
  s.reserve(symbol.size() + 3);
  for (std::size_t i = 0; i < symbol.size(); ++i)
    if (i == 0 || symbol[i] != ' ') s += symbol[i];
  for (std::size_t i = 1; i < s.size(); ++i) s[i] = toLowerLetter(s[i]);

  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kBarred = {{
      {"Pm3", "Pm-3"},   {"Pn3", "Pn-3"},   {"Fm3", "Fm-3"},   {"Fd3", "Fd-3"},   {"Im3", "Im-3"},
      {"Pa3", "Pa-3"},   {"Ia3", "Ia-3"},   {"Pm3m", "Pm-3m"}, {"Pn3n", "Pn-3n"}, {"Pm3n", "Pm-3n"},
      {"Pn3m", "Pn-3m"}, {"Fm3m", "Fm-3m"}, {"Fm3c", "Fm-3c"}, {"Fd3m", "Fd-3m"}, {"Fd3c", "Fd-3c"},
      {"Im3m", "Im-3m"}, {"Ia3d", "Ia-3d"},
  }};
  // Whole strings are compared, so a symbol that already has its bar matches nothing and stays as
  // it is; the match relies on the small letters made above.
  for (const auto& [plain, barred] : kBarred)
    if (s == plain) { s = barred; break; }

  if (key == "C" || key == "N" || key == "r" || key == "h") {
    s += ' ';
    s += key;
  } else if (key == "R") {
    s += " r";
  } else if (key == "H") {
    s += " h";
  }
  symbol = std::move(s);
}

}  // namespace lyrd
