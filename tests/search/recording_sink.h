// A QuerySink that records every line it is given, in order, each tagged by
// where it goes: "L " List1, "E " SbErr, "W " Text3, "T " List2, "Q " List3,
// "F " the output file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "query/query_sink.h"

namespace lyrd::query {

class RecordingSink : public QuerySink {
 public:
  void fileLine(std::string_view line) override { add("F ", line); }
  void listLine(std::string_view line) override { add("L ", line); }
  void error(std::string_view text) override { add("E ", text); }
  void warning(std::string_view text) override { add("W ", text); }
  void traceLine(std::string_view line) override { add("T ", line); }
  void questionLine(std::string_view line) override { add("Q ", line); }
  std::string dateText() override { return "2012-04-16"; }
  std::string timeText() override { return "12:00:00"; }

  std::vector<std::string> lines;

 private:
  void add(const char* tag, std::string_view text) { lines.push_back(tag + std::string(text)); }
};

}  // namespace lyrd::query
