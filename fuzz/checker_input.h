// The checker's input stage as the run driver does it (readInputFile), for
// the reader fuzz targets. The run is built as a file click builds it: the checker's window model, a scripted platform, the
// shipped ATMDAT2.txt and SPGR.txt, a cleared model; no report path is set,
// so nothing is written to disk.
#pragma once
#include <sstream>
#include <string>
#include <string_view>

#include "checker/check_run.h"
#include "checker/window_check_sink.h"
#include "checker/crystal_model.h"
#include "checker/lumet_window.h"
#include "checker/readers/input_file.h"
#include "frontends/script/session_runner.h"
#include "fuzz_support.h"
#include "shared/conventions/text.h"

namespace lyrd::fuzz {

using checker::CheckRun;
using checker::CrystalModel;
using checker::InputLines;
using checker::lumetWindowSpec;
using checker::OutputMode;
using checker::ReportFile;
using checker::WindowCheckSink;
namespace lumet = checker::lumet;

// Reads `text` as the input file `name` ("x.out", "x.cif", "x.jst").
inline void readCheckerFile(std::string_view name, std::string_view text) {
  static std::ostringstream transcript;
  static ScriptPlatform platform(transcript);
  // A prompt (the data block of a CIF of several) takes its default.
  platform.answerWithDefaults(true);
  static Form form(lumetWindowSpec());
  static TextFiles files;
  static ReportFile report(files);
  static CrystalModel model;
  static WindowCheckSink sink(form, platform);

  transcript.str("");
  form.listClear(lumet::kInfoList);
  form.listClear(lumet::kWarnings);
  CleaMem(model);
  CheckRun run(model, shippedElements(), shippedPositions(), sink, sink, report, OutputMode::Standard,
               "D:\\LYRD\\Working");
  run.inputFileName = std::string(name);
  std::size_t dot = name.rfind('.');
  run.inputExt = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
  InputLines input(linesOf(text));
  readInputFile(run, input);
}

}  // namespace lyrd::fuzz
