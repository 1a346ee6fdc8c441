// Text files as the programs use them: at most three open at once, lines read
// without their line break (CR, LF and CR LF alike, as files from other
// systems come), a UTF-8 byte-order mark at the start of a file skipped,
// lines written with CR LF. Files are bytes of an 8-bit code page; nothing
// else is converted.
#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lyrd {

enum class OpenMode { Read, Write, Append };

class TextFiles {
 public:
  static constexpr int kMaxOpen = 3;

  TextFiles();
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  // Opens a file by its Windows-style path (a bare name means the current
  // folder). Returns a handle 1..3, or 0 with `error` saying which path could
  // not be opened and why (also when three files are open already).
  int open(std::string_view path, OpenMode mode, std::string& error);
  void close(int handle);
  void closeAll();
  bool isOpen(int handle) const;

  // Reads the next line into `line`; false at the end of the file.
  bool readLine(int handle, std::string& line);
  // Reads up to `n` bytes as they are (line breaks included) into `out`:
  // what the line reading has buffered comes first. Returns how many were
  // read; 0 at the end of the file.
  std::size_t readBytes(int handle, char* out, std::size_t n);
  // Reads the next line and takes the number at its start (0 when none).
  double readNumber(int handle);
  bool atEnd(int handle);

  // Writes `line` followed by CR LF; false when the write failed.
  bool writeLine(int handle, std::string_view line);
  // Writes `bytes` as they are (line breaks included); false when the write
  // failed.
  bool writeBytes(int handle, std::string_view bytes);
  // Writes every physical line of a report line.
  bool writeLines(int handle, const std::vector<std::string>& lines);

 private:
  struct File;
  File* get(int handle) const;
  std::array<std::unique_ptr<File>, kMaxOpen> slots_;
};

// One line of a text held in memory: the line without its break, and where
// the next line begins. CR, LF and CR LF end a line alike; the last line
// needs no break.
struct TextLine {
  std::string_view text;
  std::size_t next;
};
// The line of `text` that starts at `pos` (below text.size()).
TextLine lineAt(std::string_view text, std::size_t pos);
// How many bytes at the start of `text` are whole lines, their breaks
// included. A CR as the last byte ends no line yet: the LF of its CR LF may
// follow.
std::size_t wholeLinesLength(std::string_view text);

// Reads all lines of a file (Windows-style path or bare name); false with a
// message naming the path and the reason when it cannot be opened.
bool readAllLines(std::string_view path, std::vector<std::string>& lines, std::string& error);
// Reads a whole file as it is, its byte-order mark skipped, into `bytes` (one
// buffer, for tables split into lines over it); false with the message of
// readAllLines when it cannot be opened.
bool readWholeFile(std::string_view path, std::string& bytes, std::string& error);
// The lines of `text` as readAllLines reads them from a file of those bytes,
// each a view into `text`.
std::vector<std::string_view> linesOf(std::string_view text);

}  // namespace lyrd
