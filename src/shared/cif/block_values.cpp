/*
 * Reads a gemmi CIF block by tag and hands back plain texts without the CIF quotes, so that
 * callers test for an empty string instead of gemmi's null marks.
 */
#include "shared/cif/block_values.h"

#include <gemmi/cif.hpp>

namespace lyrd {

namespace cif = gemmi::cif;

std::string value(cif::Block& b, const std::string& tag) {
  cif::Column c = b.find_values(tag);
  if (!c || c.length() == 0) return {};
  const std::string& v = c[0];
  if (cif::is_null(v)) return {};
  return cif::as_string(v);
}

std::string firstValue(cif::Block& b, std::initializer_list<const char*> tags) {
  for (const char* t : tags) {
    std::string v = value(b, t);
    if (!v.empty()) return v;
  }
  return {};
}

// Unlike firstValue, a tag whose rows are all null still wins; such rows stay as empty strings, so
// indexes keep to the loop's rows.
std::vector<std::string> values(cif::Block& b, std::initializer_list<const char*> tags) {
  for (const char* t : tags) {
    cif::Column c = b.find_values(t);
    if (!c || c.length() == 0) continue;
    std::vector<std::string> out;
    for (int i = 0; i < c.length(); ++i) out.push_back(cif::is_null(c[i]) ? std::string() : cif::as_string(c[i]));
    return out;
  }
  return {};
}

}  // namespace lyrd
