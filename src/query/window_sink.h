// The query program's outputs bound to its window and its open output file:
// the sink the decoder and the writers report into during a run.
#pragma once
#include <string>
#include <string_view>

#include "query/kavro_run.h"
#include "query/query_sink.h"
#include "query/structure_entry.h"

namespace lyrd::query {

class WindowSink : public QuerySink {
 public:
  // SbErr lines name the accession number of `entry`.
  WindowSink(KavroRun& run, const StructureEntry& entry) : run_(run), entry_(entry) {}

  void fileLine(std::string_view line) override { run_.writeLine(line); }
  void listLine(std::string_view line) override;
  void error(std::string_view text) override;
  void warning(std::string_view text) override;
  void traceLine(std::string_view line) override;
  void questionLine(std::string_view line) override;
  std::string dateText() override { return run_.platform.dateText(); }
  std::string timeText() override { return run_.platform.timeText(); }

 private:
  KavroRun& run_;
  const StructureEntry& entry_;
};

}  // namespace lyrd::query
