/*
 * Turns a Windows-style path into a native one, putting the folder from the environment in place
 * of a mapped drive letter, and tests whether a name is a single file name.
 */
#include "shared/toolkit/paths.h"

#include <cstdlib>

#include "shared/conventions/text.h"

namespace lyrd {

std::filesystem::path nativePath(std::string_view windowsPath) {
  std::string rest(windowsPath);
  std::string prefix;
  if (rest.size() >= 2 && isLetter(rest[0]) && rest[1] == ':') {
    std::string var = std::string("LYRD_DRIVE_") + toUpperLetter(rest[0]);
    if (const char* mapped = std::getenv(var.c_str()); mapped && *mapped) {
      prefix = mapped;
      rest.erase(0, 2);
      // Without this separator "D:a.txt" mapped to /data would become /dataa.txt instead of
      // /data/a.txt.
      if (!rest.empty() && rest[0] != '\\' && rest[0] != '/') rest.insert(rest.begin(), '\\');
    }
  }
  for (char& c : rest) if (c == '\\') c = '/';
  if (prefix.empty()) return std::filesystem::path(rest);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return std::filesystem::path(prefix + rest);
}

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // As a signed char, bytes from 0x80 up would be negative and count as control characters,
    // refusing UTF-8 names.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

}  // namespace lyrd
