/*
 * Tries a table name in the current folder, then in two fallback folders, and stops at the first
 * regular file. The folder recorded with the result is empty unless a fallback supplied the table,
 * and tableOriginText relies on that to stay silent.
 */
#include "shared/toolkit/table_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lyrd {

namespace {

namespace fs = std::filesystem;

bool isFile(const fs::path& p) {
  std::error_code ec;
  // With an error_code a path that cannot be examined counts as no file instead of throwing.
  return fs::is_regular_file(p, ec);
}

}  // namespace

std::string installedTablesFolder() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  // Two levels up from the program: /opt/x/bin/prog gives /opt/x/share/lyrd.
  return (self.parent_path().parent_path() / "share" / "lyrd").string();
}

TableLocation locateTable(std::string_view name) {
  TableLocation where;
  where.path = std::string(name);
  if (isFile(fs::path(name))) {
    where.found = true;
    return where;
  }
  const char* env = std::getenv(kTablesVariable);
  // An unset and an empty variable both give an empty entry, which the loop skips.
  std::string folders[2] = {env && *env ? std::string(env) : std::string(), installedTablesFolder()};
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    fs::path candidate = fs::path(folder) / fs::path(name);
    if (isFile(candidate)) {
      where.path = candidate.string();
      where.folder = folder;
      where.found = true;
      return where;
    }
  }
  return where;
}

std::string tableOriginText(std::string_view name, const TableLocation& where) {
  if (!where.found || where.folder.empty()) return {};
  return std::string(name) + " read from " + where.folder + " (not in the current folder)";
}

}  // namespace lyrd
