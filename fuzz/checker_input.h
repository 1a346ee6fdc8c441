// The checker's input stage as the run driver does it, for the reader fuzz
// targets: the file's lines through InputLines, the reader of the file type
// line by line (blank lines and "*" lines passed over), for a CIF the
// "data_" first-line check before and finishCif after. The run is built as a
// file click builds it: the checker's window model, a scripted platform, the
// shipped ATMDAT2.txt and SPGR.txt, a cleared model; no report path is set,
// so nothing is written to disk.
#pragma once
#include <sstream>
#include <string>
#include <string_view>

#include "checker/check_run.h"
#include "checker/crystal_model.h"
#include "checker/lumet_window.h"
#include "checker/readers/cif_reader.h"
#include "checker/readers/input_lines.h"
#include "checker/readers/jct_reader.h"
#include "checker/readers/std_reader.h"
#include "frontends/script/session_runner.h"
#include "fuzz_support.h"
#include "shared/conventions/text.h"

namespace lyrd::fuzz {

inline bool passedOver(std::string_view line) { return line.empty() || line == " " || line[0] == '*'; }

// Reads `text` as the input file `name` ("x.out", "x.cif", "x.jst").
inline void readCheckerFile(std::string_view name, std::string_view text) {
  static std::ostringstream transcript;
  static ScriptPlatform platform(transcript);
  static Form form(lumetWindowSpec());
  static TextFiles files;
  static ReportFile report(files);
  static CrystalModel model;

  transcript.str("");
  form.listClear("List1");
  form.listClear("List2");
  CleaMem(model);
  CheckRun run(model, shippedElements(), shippedPositions(), form, platform, report, OutputMode::Standard,
               "D:\\LYRD\\Working");
  run.inputFileName = std::string(name);
  std::size_t dot = name.find('.');
  run.inputExt = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
  const std::string& ext = run.inputExt;

  InputLines input(linesOf(text));
  std::string line;
  if (ext == "cif") {
    bool any = false;
    while (input.next(line)) {
      if (line.empty() || line == " " || line == "  " || line[0] == '#') continue;
      any = true;
      break;
    }
    if (!any) line.clear();
    run.list1("Record = " + line);
    if (!startsWith(line, "data_")) return;
  }

  CifReaderState cif;
  while (input.next(line)) {
    if (passedOver(line)) continue;
    if (ext == "cif") RdCIF(run, line, input, cif);
    else if (ext == "jst" || ext == "txt") RdJCT(run, line);
    else if (ext == "out") RdOUT(run, line);
    form.setText("Text3", model.chemFormula + "  " + model.phaseName);
    form.setText("Text7", model.spaceGroup);
  }
  if (ext == "cif") finishCif(run, cif);
}

}  // namespace lyrd::fuzz
