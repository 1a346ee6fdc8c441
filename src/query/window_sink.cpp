/*
 * Sends reports to the window's form: listing lines and errors share one list, while a new warning
 * replaces the last.
 */
#include "query/window_sink.h"

#include "query/kavro_window.h"

namespace lyrd::query {

void WindowSink::listLine(std::string_view line) { run_.form.listAdd(kavro::kListing, line); }

// The number is read at the call, so the line names the entry as filled by then.
void WindowSink::error(std::string_view text) {
  std::string line = "SbErr at ACSS= ";
  line += text;
  line += ' ';
  line += entry_.accessionNumber;
  run_.form.listAdd(kavro::kListing, line);
}

void WindowSink::warning(std::string_view text) {
  run_.form.show(kavro::kWarnings);
  run_.form.setText(kavro::kWarnings, text);
}

void WindowSink::traceLine(std::string_view line) { run_.form.listAdd(kavro::kTrace, line); }

void WindowSink::questionLine(std::string_view line) { run_.form.listAdd(kavro::kMessages, line); }

}  // namespace lyrd::query
