// Windows-style paths as the programs type and join them ("D:\LYRD\Working").
//
// A backslash separates folders. A leading drive letter X: maps to the folder
// named by the environment variable LYRD_DRIVE_X (for example
// LYRD_DRIVE_D=/home/me/lyrd makes "D:\LYRD" the folder /home/me/lyrd/LYRD).
// Without a mapping the path is used as it stands, with "/" for "\".
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lyrd {

std::filesystem::path nativePath(std::string_view windowsPath);

// True when `name` can stand alone as a file name inside a folder: not empty,
// not "." or "..", and holding no "/", "\", ":" or control character.
bool isPlainFileName(std::string_view name);

// The files of a folder (Windows-style path) as a file list shows them:
// regular files only, sorted by name, hidden files (names beginning with
// ".") left out; none when the folder cannot be read.
std::vector<std::string> listedFiles(std::string_view windowsFolder);

}  // namespace lyrd
