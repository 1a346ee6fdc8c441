/*
 * Converts Windows-style paths to native ones, tests whether a string can serve as a bare file
 * name, and lists a folder's visible files. The listing resolves its folder through the same
 * conversion, so drive mappings apply there too.
 */
#include "shared/toolkit/paths.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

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
      // Keeps mapped folder and remainder apart: with D: mapped to /home/me, "D:x" becomes
      // /home/me/x, not /home/mex.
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
    // As unsigned values, UTF-8 bytes from 0x80 up pass the control test; signed, they would be
    // negative and fall below 0x20.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::vector<std::string> listedFiles(std::string_view windowsFolder) {
  std::vector<std::string> items;
  std::error_code ec;
  std::filesystem::path dir = nativePath(windowsFolder);
  // The error_code forms report an unreadable folder without throwing; an error ends the loop.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    // A name that begins with "." marks a hidden file on this platform; a
    // file list shows what a person sees in the folder.
    std::string file = it->path().filename().string();
    if (file.empty() || file[0] == '.') continue;
    if (it->is_regular_file(fe)) items.push_back(std::move(file));
  }
  std::sort(items.begin(), items.end());
  return items;
}

}  // namespace lyrd
