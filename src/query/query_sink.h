// Where the decoder and the writers of the query program send what they
// produce: lines of the open output file, lines of the window's List1, error
// lines (SbErr) and the Text3 warning box.
#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace lyrd::query {

class QuerySink {
 public:
  virtual ~QuerySink() = default;
  // One line of the open output file (written only while output is on and a
  // file is open; ended by CR LF by the file layer).
  virtual void fileLine(std::string_view line) = 0;
  // One line added to List1.
  virtual void listLine(std::string_view line) = 0;
  // SbErr: "SbErr at ACSS= " + text + " " + the entry's accession number in List1.
  virtual void error(std::string_view text) = 0;
  // Makes Text3 visible showing `text` (the decoder's limit messages).
  virtual void warning(std::string_view text) = 0;
  // Adds a line to List2 (the trace of settings; a few parser messages too).
  virtual void traceLine(std::string_view line) = 0;
  // Adds a line to List3 (questions and warnings).
  virtual void questionLine(std::string_view line) = 0;
  // The current date and time texts for report headings.
  virtual std::string dateText() = 0;
  virtual std::string timeText() = 0;
};

// A sink that drops every line: for runs wanted for their verdict only. The
// date and time texts are the ones it is given ("" unless told).
class SilentSink : public QuerySink {
 public:
  SilentSink() = default;
  SilentSink(std::string date, std::string time) : date_(std::move(date)), time_(std::move(time)) {}
  void fileLine(std::string_view) override {}
  void listLine(std::string_view) override {}
  void error(std::string_view) override {}
  void warning(std::string_view) override {}
  void traceLine(std::string_view) override {}
  void questionLine(std::string_view) override {}
  std::string dateText() override { return date_; }
  std::string timeText() override { return time_; }

 private:
  std::string date_;
  std::string time_;
};

}  // namespace lyrd::query
