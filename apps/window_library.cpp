/*
 * Forwards window and PNG requests to a shared library opened on first use, and reports failure
 * through a false result and an error text. Builds without that library keep the same functions,
 * but they just refuse.
 */
#include "window_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace lyrd {

namespace {

#ifdef LYRD_WINDOW_LIBRARY
using RunWindowFn = int (*)(int, char**, const ProgramFactory*);
using RenderFn = bool (*)(const Form*, const std::string*, std::string*);

// The library beside the program's own file; the symbol `name` from it.
void* windowSymbol(const char* name, std::string& error) {
  // Kept for the life of the process, so later calls skip the search; a failed load leaves it null
  // and the next call tries again.
  static void* handle = nullptr;
  if (!handle) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Beside the program in a build tree; in the module folder of an
    // installed tree, found from the program's own folder.
    std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
    std::filesystem::path lib = dir / LYRD_WINDOW_LIBRARY;
    std::filesystem::path installed = dir / LYRD_MODULE_FROM_BIN / LYRD_WINDOW_LIBRARY;
    // When neither file exists, lib keeps the path beside the program, and the error names that
    // one.
    if (!std::filesystem::exists(lib, ec) && std::filesystem::exists(installed, ec)) lib = installed;
    // RTLD_NOW resolves undefined functions here, so a missing one becomes a load error rather
    // than a failure in mid-run.
    handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      error = "cannot load the window library " + lib.string() + (why ? std::string(": ") + why : std::string());
      return nullptr;
    }
  }
  void* symbol = dlsym(handle, name);
  if (!symbol) error = std::string("the window library has no ") + name;
  return symbol;
}
#endif

}  // namespace

bool windowLibraryBuilt() {
#ifdef LYRD_WINDOW_LIBRARY
  return true;
#else
  return false;
#endif
}

bool runWindow(int argc, char** argv, const ProgramFactory& factory, int& exitCode, std::string& error) {
#ifdef LYRD_WINDOW_LIBRARY
  // The cast is unchecked: the exported function's signature must match RunWindowFn.
  auto run = reinterpret_cast<RunWindowFn>(windowSymbol("lyrdRunWindow", error));
  if (!run) return false;
  exitCode = run(argc, argv, &factory);
  return true;
#else
  (void)argc, (void)argv, (void)factory, (void)exitCode;
  error = "built without the Qt front end";
  return false;
#endif
}

bool renderWindowToPng(const Form& form, const std::string& path, std::string& error) {
#ifdef LYRD_WINDOW_LIBRARY
  auto render = reinterpret_cast<RenderFn>(windowSymbol("lyrdRenderFormToPng", error));
  // A missing symbol short-circuits to false with the error already filled in by the lookup.
  return render && render(&form, &path, &error);
#else
  (void)form, (void)path;
  error = "built without the Qt front end; cannot render " + path;
  return false;
#endif
}

}  // namespace lyrd
