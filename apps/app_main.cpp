/*
 * Turns the command line into one of five outcomes: version, batch run, help, a live window, or a
 * scripted session that may end in a PNG. Three passes over the arguments set the precedence: the
 * version flag first, then batch mode, then the ordinary options, so an earlier pass wins wherever
 * its flag stands. With neither a script nor a screenshot path, control goes to the window
 * library; otherwise the session runner builds the program from the factory, and its form is
 * rendered afterwards if asked.
 */
#include "app_main.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "frontends/script/session_runner.h"
#include "window_library.h"

namespace lyrd {

namespace {

// The batch usage text is streamed as it stands, so it must be non-null and bring its own line
// ends; the default empty string adds nothing.
void printHelp(const char* name, const BatchMode& batch) {
  std::cout << "Usage:\n"
            << "  " << name << "                      open the program's window\n"
            << "  " << name << " --script FILE        replay a session script (FILE, or - for standard input)\n"
            << "                              and print its transcript; no display is needed\n"
            << "  " << name << " --screenshot FILE.png\n"
            << "                              render the window after start-up (start-up prompts take\n"
            << "                              their default answers), or after --script, to a PNG\n"
            << batch.usage
            << "  " << name << " --help               this text\n"
            << "  " << name << " --version            the program's name and version\n"
            << "\n"
            << "Reference tables (hmskr.txt, Code-N.txt, SPGR.txt, ATMDAT2.txt) are read from the current\n"
            << "folder; a table not there is read from the folder named by LYRD_TABLES, else from the\n"
            << "tables installed with the program (../share/lyrd beside its folder). A data folder\n"
            << "typed as D:\\LYRD is the folder named by the environment variable LYRD_DRIVE_D,\n"
            << "followed by /LYRD.\n"
            << "Script commands: answer TEXT, cancel, clipboard TEXT, click NAME, select NAME TEXT,\n"
            << "tick NAME, drag NAME DX DY, wheel NAME STEPS, point NAME X Y [shift], date TEXT, time TEXT,\n"
            << "dump NAME, picture FILE; # starts a comment.\n"
            << "Exit status: 0 when the session ran to its end (and for --help, --version), 2 when it\n"
            << "stopped with an error or the command line was wrong.\n";
}

bool readScript(const std::string& path, std::string& text) {
  std::ostringstream buf;
  if (path == "-") {
    // Streaming an empty source sets the fail state of buf but leaves its text empty, so an empty
    // script still counts as read.
    buf << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    buf << in.rdbuf();
  }
  text = buf.str();
  return true;
}

}  // namespace

int runProgramMain(int argc, char** argv, const char* programName, const ProgramFactory& factory,
                   const BatchMode& batch) {
  std::string scriptPath, screenshotPath;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << programName << " " << LYRD_VERSION << "\n";
      return 0;
    }
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Without a batch runner the flag falls through to the last pass and is reported as an unknown
    // argument.
    if (a == "--batch" && batch.run) {
      for (int k = 1; k < argc; ++k)
        if (std::string(argv[k]) == "--help" || std::string(argv[k]) == "-h") {
          printHelp(programName, batch);
          return 0;
        }
      std::vector<std::string> rest;
      // Drops just the flag at i and keeps the order: "x --batch y" and "--batch x y" both pass
      // {x, y}.
      for (int k = 1; k < argc; ++k)
        if (k != i) rest.emplace_back(argv[k]);
      return batch.run(rest);
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      printHelp(programName, batch);
      return 0;
    } else if (a == "--script" && i + 1 < argc) {
      // The increment consumes the value, so a file name is not examined as an option. As the last
      // argument, --script has no value and ends in the unknown-argument branch. When repeated,
      // the last path wins.
      scriptPath = argv[++i];
    } else if (a == "--screenshot" && i + 1 < argc) {
      screenshotPath = argv[++i];
    } else {
      std::cerr << programName << ": unknown argument '" << a << "' (see --help)\n";
      return 2;
    }
  }

  if (scriptPath.empty() && screenshotPath.empty()) {
    if (!windowLibraryBuilt()) {
      std::cerr << programName << ": built without the Qt front end; use --script (see --help)\n";
      return 2;
    }
    // Without a display Qt would abort; say what to do instead.
    auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    // One non-empty variable is enough; QT_QPA_PLATFORM counts because Qt can run on a platform
    // that needs no display, such as offscreen.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) {
      std::cerr << programName << ": no display to open the window on (DISPLAY is not set); "
                << "use --script or --screenshot (see --help)\n";
      return 2;
    }
    int exitCode = 0;
    std::string error;
    if (!runWindow(argc, argv, factory, exitCode, error)) {
      std::cerr << programName << ": " << error << "\n";
      return 2;
    }
    return exitCode;
  }

  std::string script;
  if (!scriptPath.empty() && !readScript(scriptPath, script)) {
    std::cerr << programName << ": cannot read the script " << scriptPath << "\n";
    return 2;
  }
  // Declared outside the runner call because the screenshot step still needs the program and its
  // form after the script has ended.
  ScriptSession session;
  // With no script the text is empty and the last argument is true, which is the screenshot-only
  // case.
  ScriptResult result = runSessionScript(script, factory, std::cout, &session, scriptPath.empty());
  // Returning here means a session that failed produces no picture.
  if (result.exitStatus != 0) {
    std::cerr << programName << ": " << result.error << "\n";
    return result.exitStatus;
  }
  if (!screenshotPath.empty()) {
    std::string error;
    if (!renderWindowToPng(session.program->form(), screenshotPath, error)) {
      std::cerr << programName << ": " << error << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace lyrd
