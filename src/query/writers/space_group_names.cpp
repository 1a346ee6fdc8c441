/*
 * Finds a space group's names by scanning a constant table for an exact, case-sensitive key; the
 * returned pointer refers to static data and stays valid.
 */
#include "query/writers/space_group_names.h"

#include "shared/conventions/text.h"

namespace lyrd::query {

namespace {

constexpr SpaceGroupNames kNames[] = {
#include "query/writers/space_group_names.inc"
};

}  // namespace

const SpaceGroupNames* spaceGroupNames(std::string_view symbol) {
  const std::string_view key = trimView(symbol);
  for (const SpaceGroupNames& n : kNames)
    if (n.key == key) return &n;
  return nullptr;
}

}  // namespace lyrd::query
