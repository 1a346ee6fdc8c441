// cod-tools as an independent check in tests: the unit cell that
// cif_fillcell builds for a CIF.
#pragma once
#include <gemmi/cif.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace lyrd::checkertest {

// The atom sites that cif_fillcell writes for the file, counted by the
// label of their input atom (its "_n_555" suffix removed); empty when it fails.
inline std::map<std::string, int> fillcellSites(const std::string& path) {
  const std::string command = "cif_fillcell --merge-special-positions '" + path + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (::pclose(pipe) != 0 || text.empty()) return {};
  std::map<std::string, int> sites;
  try {
    gemmi::cif::Document doc = gemmi::cif::read_memory(text.data(), text.size(), "fillcell");
    for (gemmi::cif::Block& block : doc.blocks)
      for (const std::string& v : block.find_values("_atom_site_label")) {
        std::string label = gemmi::cif::as_string(v);
        const auto cut = label.rfind('_');
        if (cut != std::string::npos && cut > 0) {
          const auto cut2 = label.rfind('_', cut - 1);
          if (cut2 != std::string::npos && cut2 > 0) label.resize(cut2);
        }
        ++sites[label];
      }
  } catch (const std::exception&) {
    return {};
  }
  return sites;
}


// The number of atoms of that cell; -1 when the tool fails.
inline int fillcellCount(const std::string& path) {
  std::map<std::string, int> sites = fillcellSites(path);
  if (sites.empty()) return -1;
  int n = 0;
  for (const auto& [label, count] : sites) n += count;
  return n;
}

}  // namespace lyrd::checkertest
