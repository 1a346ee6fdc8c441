// Entry points of the Qt front end for the two programs.
#pragma once
#include <string>

#include "shared/toolkit/form.h"
#include "shared/toolkit/program.h"

class QApplication;
class QImage;

namespace lyrd {

// The real window: builds the program on the Qt platform, shows its window,
// opens it (start-up) and runs the event loop until the program ends the
// window or the user closes it. Returns the event loop's exit code.
int runQtWindow(int argc, char** argv, const ProgramFactory& factory);

// Renders the window in its current state, with a drawn border and caption,
// to a PNG file without showing it on screen. Creates a QApplication on the
// offscreen platform when none exists, so it needs no display.
bool renderFormToPng(const Form& form, const std::string& path, std::string& error);

// The same picture as an image.
QImage renderFormImage(const Form& form);

// The running QApplication, or a new one on the offscreen platform (it stays
// until the program ends). Sets the window style and default font.
QApplication& ensureQtApplication();

// The look both programs use: the Windows style and MS PGothic (or its stand-in).
void setUpQtApplication(QApplication& app);

}  // namespace lyrd
