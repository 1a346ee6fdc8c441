// A supplement: record lines added to entries by hand, by accession number.
// A record replaces the entry's records of the same code or is put among
// them in code order (group G records go to the end); a comment line
// "* CR903236 text" adds the line "* text" before that entry.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace lyrd::cif2orsdb {

struct Supplement {
  std::map<std::string, std::vector<std::string>> records;
  std::map<std::string, std::vector<std::string>> comments;
  bool load(const std::string& path, std::string& error);
  void apply(const std::string& accession, std::vector<std::string>& records) const;
};

}  // namespace lyrd::cif2orsdb
