// Under LeakSanitizer: fontconfig keeps a cache of its own until the process
// ends, which Qt never frees. Only that library's allocations are ignored.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
