// The Qt front end as a library of its own, loaded by the programs only when
// a window is opened or rendered: the batch modes, --script and --help start
// without the window libraries. The two entry points take the programs' own
// types; both sides are built together from the same headers.
#include "frontends/qt/qt_front_end.h"

extern "C" {

__attribute__((visibility("default"))) int lyrdRunWindow(int argc, char** argv, const lyrd::ProgramFactory* factory) {
  return lyrd::runQtWindow(argc, argv, *factory);
}

__attribute__((visibility("default"))) bool lyrdRenderFormToPng(const lyrd::Form* form, const std::string* path,
                                                                std::string* error) {
  return lyrd::renderFormToPng(*form, *path, *error);
}

}
