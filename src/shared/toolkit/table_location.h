// Where a reference table (hmskr.txt, Code-N.txt, SPGR.txt, ATMDAT2.txt) is
// read from. The current folder comes first, as users' folders have always
// held their own tables; then the folder named by the environment variable
// LYRD_TABLES; then the tables installed with the programs, in
// ../share/lyrd beside the program's own folder (so an installed tree can be
// moved as a whole).
#pragma once
#include <string>
#include <string_view>

namespace lyrd {

struct TableLocation {
  std::string path;    // what to open: the bare name when it is in the current folder
  std::string folder;  // the folder it was found in; empty for the current folder
  bool found = false;  // false: not in any of the folders (path is the bare name)
};

// The environment variable naming a folder of reference tables.
inline constexpr const char* kTablesVariable = "LYRD_TABLES";

TableLocation locateTable(std::string_view name);

// The line that says where a table came from when it was not the current
// folder ("" otherwise), for the programs' lists and the batch's JSON.
std::string tableOriginText(std::string_view name, const TableLocation& where);

// The folder of the installed tables for the running program (may not exist).
std::string installedTablesFolder();

}  // namespace lyrd
