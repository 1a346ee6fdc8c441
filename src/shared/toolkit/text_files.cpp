/*
 * Reads and writes files through three slots, each owning a stdio stream and, when reading, a 64
 * KiB buffer. Line and byte reads consume the same buffer position, so they can be mixed on one
 * handle. A CR on the last buffered byte leaves a flag behind, and the next read drops the LF that
 * may follow it. The free functions at the end split text in memory by the same rules, or load a
 * file through a temporary TextFiles.
 */
#include "shared/toolkit/text_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"

namespace lyrd {

struct TextFiles::File {
  std::FILE* fp = nullptr;
  bool reading = false;
  std::vector<char> buf;   // read buffer
  std::size_t pos = 0;     // next unread byte in buf
  std::size_t len = 0;     // bytes held in buf
  bool eof = false;
  bool lfEndsNothing = false;  // the last line ended with a CR at the end of the buffer
  std::string native;

  ~File() {
    if (fp) std::fclose(fp);
  }
  // Moves unread bytes to the front and reads more behind them, so pointers into buf are stale
  // afterwards. Call it only when there is room: with a full unread buffer fread would be asked
  // for 0 bytes, and that counts as the end of the file.
  bool fill() {
    if (eof) return false;
    if (pos < len) {
      std::memmove(buf.data(), buf.data() + pos, len - pos);
      len -= pos;
    } else {
      len = 0;
    }
    pos = 0;
    std::size_t got = std::fread(buf.data() + len, 1, buf.size() - len, fp);
    if (got == 0) {
      eof = true;
      return false;
    }
    len += got;
    return true;
  }
};

TextFiles::TextFiles() = default;
TextFiles::~TextFiles() = default;

int TextFiles::open(std::string_view path, OpenMode mode, std::string& error) {
  // A handle is the slot's index plus one, which leaves 0 free to mean failure.
  int free = 0;
  for (int i = 0; i < kMaxOpen; ++i)
    if (!slots_[i]) { free = i + 1; break; }
  if (free == 0) {
    error = "Cannot open " + std::string(path) + ": three files are open already";
    return 0;
  }
  auto f = std::make_unique<File>();
  f->native = nativePath(path).string();
  const char* m = mode == OpenMode::Read ? "rb" : mode == OpenMode::Write ? "wb" : "ab";
  // Cleared so that a failure that sets no code is reported as ENOENT and not with a stale one.
  errno = 0;
  f->fp = std::fopen(f->native.c_str(), m);
  if (!f->fp) {
    error = "Cannot open " + std::string(path) + " (" + f->native + "): " + std::strerror(errno ? errno : ENOENT);
    return 0;
  }
  f->reading = mode == OpenMode::Read;
  if (f->reading) {
    f->buf.resize(1 << 16);  // longer lines are read in pieces
    // A byte-order mark says the file is UTF-8; the bytes are read as they are.
    if (f->fill() && f->len >= 3 && std::memcmp(f->buf.data(), "\xEF\xBB\xBF", 3) == 0) f->pos = 3;
  } else {
    std::setvbuf(f->fp, nullptr, _IOFBF, 1 << 16);
  }
  // The slot is filled only after fopen succeeded, so a failed open uses up no handle.
  slots_[free - 1] = std::move(f);
  error.clear();
  return free;
}

TextFiles::File* TextFiles::get(int handle) const {
  if (handle < 1 || handle > kMaxOpen) return nullptr;
  return slots_[handle - 1].get();
}

bool TextFiles::isOpen(int handle) const { return get(handle) != nullptr; }

void TextFiles::close(int handle) {
  if (handle >= 1 && handle <= kMaxOpen) slots_[handle - 1].reset();
}

void TextFiles::closeAll() {
  for (auto& s : slots_) s.reset();
}

bool TextFiles::readLine(int handle, std::string& line) {
  File* f = get(handle);
  line.clear();
  if (!f || !f->reading) return false;
  // Set once a piece without a break was taken. It makes an unterminated last line count, while a
  // file ending in a break yields no extra empty line.
  bool any = false;
  for (;;) {
    if (f->pos >= f->len && !f->fill()) break;
    if (f->lfEndsNothing) {
      // The CR before ended the line: its LF is part of that break.
      f->lfEndsNothing = false;
      if (f->buf[f->pos] == '\n') {
        ++f->pos;
        continue;
      }
    }
    const char* start = f->buf.data() + f->pos;
    std::size_t avail = f->len - f->pos;
    const void* nl = std::memchr(start, '\n', avail);
    std::size_t upTo = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : avail;
    // The search for a CR stops at the first LF: in "ab\ncd\r" upTo is 2, so the later CR is left
    // for the next line.
    const void* cr = std::memchr(start, '\r', upTo);
    if (cr) {
      std::size_t n = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
      line.append(start, n);
      f->pos += n + 1;
      if (f->pos < f->len) {
        if (f->buf[f->pos] == '\n') ++f->pos;
      } else {
        // The byte after the CR is not buffered yet, so whether an LF belongs to this break is
        // settled by the next call.
        f->lfEndsNothing = true;
      }
      return true;
    }
    if (nl) {
      line.append(start, upTo);
      f->pos += upTo + 1;
      return true;
    }
    // No break in the buffered bytes: keep them and go round again, which lets a line be longer
    // than the buffer.
    line.append(start, avail);
    f->pos = f->len;
    any = true;
  }
  return any;
}

std::size_t TextFiles::readBytes(int handle, char* out, std::size_t n) {
  File* f = get(handle);
  if (!f || !f->reading || n == 0) return 0;
  // A pending LF belongs to the line already returned, so it must not reach the caller as data.
  if (f->lfEndsNothing && (f->pos < f->len || f->fill())) {
    f->lfEndsNothing = false;
    if (f->buf[f->pos] == '\n') ++f->pos;
  }
  std::size_t got = std::min(n, f->len - f->pos);
  if (got > 0) std::memcpy(out, f->buf.data() + f->pos, got);
  f->pos += got;
  if (got < n && !f->eof) {
    // Large reads go straight to the caller's memory.
    std::size_t more = std::fread(out + got, 1, n - got, f->fp);
    if (more == 0) f->eof = true;
    got += more;
  }
  return got;
}

double TextFiles::readNumber(int handle) {
  std::string line;
  if (!readLine(handle, line)) return 0.0;
  return leadingNumber(line);
}

// Not a pure query: it may refill the buffer and consume a pending LF. Otherwise a file whose
// final CR LF straddles the end of the buffer would seem to hold one more line.
bool TextFiles::atEnd(int handle) {
  File* f = get(handle);
  if (!f || !f->reading) return true;
  if (f->pos >= f->len && !f->fill()) return true;
  if (f->lfEndsNothing && f->buf[f->pos] == '\n') {
    f->lfEndsNothing = false;
    ++f->pos;
    if (f->pos >= f->len && !f->fill()) return true;
  }
  return false;
}

bool TextFiles::writeLine(int handle, std::string_view line) {
  File* f = get(handle);
  if (!f || f->reading) return false;
  bool ok = std::fwrite(line.data(), 1, line.size(), f->fp) == line.size();
  // The write stands before "&& ok" so that the break is attempted even when the text failed.
  ok = std::fwrite("\r\n", 1, 2, f->fp) == 2 && ok;
  return ok;
}

bool TextFiles::writeBytes(int handle, std::string_view bytes) {
  File* f = get(handle);
  if (!f || f->reading) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), f->fp) == bytes.size();
}

bool TextFiles::writeLines(int handle, const std::vector<std::string>& lines) {
  bool ok = true;
  // Later lines are still written after a failure; the result only remembers that one occurred.
  for (const auto& l : lines) ok = writeLine(handle, l) && ok;
  return ok;
}

// For "ab\r\ncd" at 0 the result is "ab" with next 4. A pos past the end would make avail wrap
// around.
TextLine lineAt(std::string_view text, std::size_t pos) {
  const char* start = text.data() + pos;
  const std::size_t avail = text.size() - pos;
  const void* nl = std::memchr(start, '\n', avail);
  std::size_t upTo = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : avail;
  if (const void* cr = std::memchr(start, '\r', upTo)) {
    std::size_t n = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
    std::size_t next = pos + n + 1;
    if (next < text.size() && text[next] == '\n') ++next;
    return {text.substr(pos, n), next};
  }
  return {text.substr(pos, upTo), nl ? pos + upTo + 1 : text.size()};
}

std::size_t wholeLinesLength(std::string_view text) {
  // Scans back from the end: for "a\r\nb\r" the last CR is passed over and the LF before b gives
  // 3.
  for (std::size_t i = text.size(); i > 0; --i) {
    const char c = text[i - 1];
    if (c == '\n' || (c == '\r' && i < text.size())) return i;
  }
  return 0;
}

bool readAllLines(std::string_view path, std::vector<std::string>& lines, std::string& error) {
  lines.clear();
  TextFiles files;
  int h = files.open(path, OpenMode::Read, error);
  if (h == 0) return false;
  std::string line;
  while (files.readLine(h, line)) lines.push_back(line);
  files.close(h);
  return true;
}

bool readWholeFile(std::string_view path, std::string& bytes, std::string& error) {
  bytes.clear();
  TextFiles files;
  int h = files.open(path, OpenMode::Read, error);
  if (h == 0) return false;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(nativePath(path), ec);
  // One read of the size the file has (one byte more, to meet its end); a
  // file that grew meanwhile is read on. A short read is the end.
  std::size_t step = ec ? std::size_t{1} << 16 : static_cast<std::size_t>(size) + 1;
  for (;;) {
    const std::size_t have = bytes.size();
    bytes.resize(have + step);
    const std::size_t got = files.readBytes(h, bytes.data() + have, step);
    bytes.resize(have + got);
    if (got < step) break;
    step = std::size_t{1} << 16;
  }
  files.close(h);
  return true;
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  // Counting LFs is exact enough for LF and CR LF texts; one with lone CRs just makes the vector
  // grow.
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  // The loop ends at the text's end, so "a\n" gives one line and an empty text none.
  for (std::size_t pos = 0; pos < text.size();) {
    const TextLine line = lineAt(text, pos);
    lines.push_back(line.text);
    pos = line.next;
  }
  return lines;
}

}  // namespace lyrd
