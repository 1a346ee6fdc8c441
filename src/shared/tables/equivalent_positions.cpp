#include "shared/tables/equivalent_positions.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"
#include "shared/toolkit/text_files.h"

namespace lyrd {

std::optional<std::string> queryLineKey(std::string_view line) {
  std::size_t b = line.find(' ');
  if (b == std::string_view::npos) return std::nullopt;
  std::string_view first = line.substr(0, b);
  std::string_view rest = line.substr(b + 1);
  std::size_t b2 = rest.find(' ');
  if (b2 == std::string_view::npos) return std::string(first);
  return std::string(first) + " " + std::string(rest.substr(0, b2));
}

std::optional<std::string> checkerLineKey(std::string_view line) {
  std::size_t b = line.find(' ');
  if (b == std::string_view::npos) return std::nullopt;
  std::string symbol(line.substr(0, b));
  // The second blank-separated word (runs of blanks separate like one).
  std::string_view rest = line.substr(b + 1);
  std::size_t s = rest.find_first_not_of(' ');
  if (s != std::string_view::npos) {
    rest = rest.substr(s);
    std::string_view word = rest.substr(0, rest.find(' '));
    if (word == "N" || word == "C" || word == "r" || word == "h") return symbol + " " + std::string(word);
  }
  return symbol;
}

namespace {

std::atomic<std::size_t> filesRead{0};
std::atomic<std::size_t> indexesBuilt{0};

}  // namespace

EquivalentPositionWork equivalentPositionWork() { return {filesRead.load(), indexesBuilt.load()}; }

bool EquivalentPositionTable::load(std::string_view path, std::string& error) {
  auto contents = std::make_shared<Contents>();
  if (!readWholeFile(path, contents->text, error)) return false;
  ++filesRead;
  adopt(std::move(contents));
  return true;
}

namespace {

// The file this process read last, by its path, time and size, with what was
// built from it.
struct LastRead {
  std::mutex mutex;
  std::filesystem::path where;
  std::filesystem::file_time_type time{};
  std::uintmax_t size = 0;
  std::shared_ptr<const void> contents;
};

LastRead& lastRead() {
  static LastRead last;
  return last;
}

}  // namespace

EquivalentPositionTable::Refresh EquivalentPositionTable::refresh(std::string_view path, std::string& error,
                                                                 bool force) {
  std::error_code ec;
  const std::filesystem::path native = nativePath(path);
  const auto time = std::filesystem::last_write_time(native, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(native, ec);
  if (!force && loaded_ && !ec && time == time_ && size == size_) return Refresh::Kept;
  // A bare name is a file of the current folder, which may change between
  // two refreshes.
  std::error_code absent;
  const std::filesystem::path where = std::filesystem::absolute(native, absent);
  LastRead& last = lastRead();
  if (!force && !ec) {
    std::lock_guard<std::mutex> lock(last.mutex);
    if (last.contents && !absent && last.where == where && last.time == time && last.size == size) {
      contents_ = std::static_pointer_cast<const Contents>(last.contents);
      loaded_ = true;
      time_ = time;
      size_ = size;
      return Refresh::Loaded;
    }
  }
  if (!load(path, error)) {
    *this = EquivalentPositionTable{};
    return Refresh::Failed;
  }
  time_ = time;
  size_ = size;
  if (!ec && !absent) {
    std::lock_guard<std::mutex> lock(last.mutex);
    last.where = where;
    last.time = time;
    last.size = size;
    last.contents = contents_;
  }
  return Refresh::Loaded;
}

void EquivalentPositionTable::loadLines(const std::vector<std::string>& lines) {
  auto contents = std::make_shared<Contents>();
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size();
  contents->text.reserve(bytes);
  for (const std::string& line : lines) contents->text += line;
  contents->views.reserve(lines.size());
  std::size_t at = 0;
  for (const std::string& line : lines) {
    contents->views.push_back(std::string_view(contents->text).substr(at, line.size()));
    at += line.size();
  }
  std::call_once(contents->viewsMade, [] {});  // the views are made
  adopt(std::move(contents));
}

const std::vector<std::string_view>& EquivalentPositionTable::viewsOf(const Contents& c) {
  std::call_once(c.viewsMade, [&c] { c.views = linesOf(c.text); });
  return c.views;
}

void EquivalentPositionTable::adopt(std::shared_ptr<Contents> contents) {
  contents_ = std::move(contents);
  loaded_ = true;
}

const std::vector<std::string>& EquivalentPositionTable::lines() const {
  static const std::vector<std::string> kNone;
  if (!contents_) return kNone;
  const Contents& c = *contents_;
  std::call_once(c.linesMade, [&c] {
    const std::vector<std::string_view>& views = viewsOf(c);
    c.lines.assign(views.begin(), views.end());
  });
  return c.lines;
}

// A scan by one rule: at a key line whose key is not yet indexed, the block
// is what a lookup of that key would read (count from the next line, then that
// many lines whole). Scanning then goes on with the line after the key line,
// exactly as a failed lookup would, so no count or position line can hide a key.
void EquivalentPositionTable::build(const std::vector<std::string_view>& lines, LookupRule rule, Index& index) {
  ++indexesBuilt;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto key = rule == LookupRule::Query ? queryLineKey(lines[i]) : checkerLineKey(lines[i]);
    if (!key || index.byKey.count(*key)) continue;
    EquivalentPositionBlock block;
    block.key = *key;
    if (i + 1 < lines.size()) {
      double n = leadingNumber(lines[i + 1]);
      block.count = static_cast<int>(clampToInt16(wholePart(n)));
      if (block.count > 0)
        block.positions.reserve(std::min(static_cast<std::size_t>(block.count), lines.size() - (i + 1)));
      for (int k = 0; k < block.count && i + 2 + static_cast<std::size_t>(k) < lines.size(); ++k)
        block.positions.emplace_back(lines[i + 2 + static_cast<std::size_t>(k)]);
    }
    index.byKey.emplace(*key, std::move(block));
  }
}

const EquivalentPositionBlock* EquivalentPositionTable::find(std::string_view key, LookupRule rule) const {
  if (!contents_) return nullptr;
  const Contents& c = *contents_;
  Index& index = rule == LookupRule::Query ? c.query : c.checker;
  std::call_once(index.built, [&] { build(viewsOf(c), rule, index); });
  auto it = index.byKey.find(std::string(key));
  return it == index.byKey.end() ? nullptr : &it->second;
}

}  // namespace lyrd
