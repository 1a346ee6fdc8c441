// The values of a CIF data block as texts, "" where a tag is absent or
// holds "?" or ".". Tags are given in small letters, as gemmi compares them.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

namespace gemmi::cif {
struct Block;
}

namespace lyrd {

// The first value of the tag.
std::string value(gemmi::cif::Block& b, const std::string& tag);
// The first value of the first of the tags that has one.
std::string firstValue(gemmi::cif::Block& b, std::initializer_list<const char*> tags);
// All values of the first of the tags that stands in the block.
std::vector<std::string> values(gemmi::cif::Block& b, std::initializer_list<const char*> tags);

}  // namespace lyrd
