/*
 * Keeps one status line on standard error, overwritten in place and erased at the end; without a
 * terminal it writes nothing.
 */
#include "frontends/batch/progress.h"

#include <unistd.h>

#include <cstdio>

namespace lyrd {

Progress::Progress() : terminal_(::isatty(2) != 0) {}

void Progress::show(const std::string& text) {
  if (!terminal_) return;
  auto now = std::chrono::steady_clock::now();
  if (shown_ && now - last_ < std::chrono::seconds(1)) return;
  last_ = now;
  shown_ = true;
  // The escape sequence erases what a longer previous text left behind.
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
}

void Progress::done() {
  if (terminal_ && shown_) std::fprintf(stderr, "\r\033[K");
  shown_ = false;
}

}  // namespace lyrd
