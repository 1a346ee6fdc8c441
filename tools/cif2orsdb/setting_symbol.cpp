/*
 * Turns a gemmi setting into the database's symbol, setting letter and SPGR.txt key. Outside the
 * monoclinic groups the symbol is the compacted full one; within them the short one is used if it
 * leads back to the same table entry. spgrKey builds on the other two.
 */
#include "setting_symbol.h"

#include "shared/tables/space_group_symbol.h"

namespace lyrd::cif2orsdb {

namespace {

// Being listed only makes a short symbol admissible; whether it means the setting at hand is
// tested afterwards.
const char* const kShortMonoclinic[] = {
    "P2",    "P21",   "C2",    "A2",    "B2",    "Pm",    "Pc",    "Pa",    "Pb",    "Pn",    "Cm",
    "Am",    "Bm",    "Cc",    "Cn",    "Aa",    "An",    "Bb",    "Bn",    "Ic",    "Ia",    "Ib",
    "In",    "P2/m",  "P21/m", "C2/m",  "A2/m",  "P2/c",  "P2/a",  "P2/b",  "P21/c", "P21/a", "P21/b",
    "P21/n", "C2/c",  "C2/n",  "A2/a",  "A2/n",  "B2/b",  "B2/n",  "I2/a",  "I2/b",  "I2/c"};

const gemmi::SpaceGroup* tableEntry(const std::string& hm) {
  for (const gemmi::SpaceGroup& sg : gemmi::spacegroup_tables::main)
    if (hm == sg.hm && sg.ext == '\0') return &sg;
  return nullptr;
}

}  // namespace

std::string databaseSymbol(const gemmi::SpaceGroup& sg) {
  std::string compact = sg.hm;
  SBSpg(compact, "");
  if (sg.number < 3 || sg.number > 15) return compact;
  // The short symbol: the full one without its "1" axes.
  std::string hm = sg.hm;
  // "P 1 21/c 1" gives the lattice P and, without the two "1" words, the rest 21/c, hence P21/c.
  std::string lattice = hm.substr(0, 1), rest;
  for (std::size_t s = 2, e; s < hm.size(); s = e + 1) {
    e = hm.find(' ', s);
    if (e == std::string::npos) e = hm.size();
    std::string word = hm.substr(s, e - s);
    if (word != "1") rest += word;
  }
  std::string shortSymbol = lattice + rest;
  bool listed = false;
  for (const char* s : kShortMonoclinic)
    if (shortSymbol == s) listed = true;
  if (!listed) return compact;
  for (const std::string& form :
       {lattice + " 1 " + rest + " 1", lattice + " 1 1 " + rest, lattice + " " + rest + " 1 1"}) {
    const gemmi::SpaceGroup* named = tableEntry(form);
    // Compares addresses, so sg must be an element of gemmi's own table; a copy would get the full
    // symbol.
    if (named) return named == &sg ? shortSymbol : compact;
  }
  return compact;
}

char settingKey(const gemmi::SpaceGroup& sg) {
  return sg.ext == '1' ? 'N' : sg.ext == '2' ? 'C' : sg.ext == 'H' ? 'H' : sg.ext == 'R' ? 'R' : ' ';
}

std::string spgrKey(const gemmi::SpaceGroup& sg) {
  char key = settingKey(sg);
  std::string k = databaseSymbol(sg);
  SBSpg(k, key == ' ' ? std::string() : std::string(1, key));
  return k;
}

}  // namespace lyrd::cif2orsdb
