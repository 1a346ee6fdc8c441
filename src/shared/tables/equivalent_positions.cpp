#include "shared/tables/equivalent_positions.h"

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

bool EquivalentPositionTable::load(std::string_view path, std::string& error) {
  std::vector<std::string> lines;
  if (!readAllLines(path, lines, error)) return false;
  loadLines(lines);
  return true;
}

EquivalentPositionTable::Refresh EquivalentPositionTable::refresh(std::string_view path, std::string& error,
                                                                 bool force) {
  std::error_code ec;
  const std::filesystem::path native = nativePath(path);
  const auto time = std::filesystem::last_write_time(native, ec);
  const auto size = ec ? 0 : std::filesystem::file_size(native, ec);
  if (!force && loaded_ && !ec && time == time_ && size == size_) return Refresh::Kept;
  if (!load(path, error)) {
    *this = EquivalentPositionTable{};
    return Refresh::Failed;
  }
  time_ = time;
  size_ = size;
  return Refresh::Loaded;
}

void EquivalentPositionTable::loadLines(const std::vector<std::string>& lines) {
  lines_ = lines;
  query_ = Index{};
  checker_ = Index{};
  build(LookupRule::Query, query_);
  build(LookupRule::Checker, checker_);
  loaded_ = true;
}

// A scan by one rule: at a key line whose key is not yet indexed, the block
// is what a lookup of that key would read (count from the next line, then that
// many lines whole). Scanning then goes on with the line after the key line,
// exactly as a failed lookup would, so no count or position line can hide a key.
void EquivalentPositionTable::build(LookupRule rule, Index& index) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto key = rule == LookupRule::Query ? queryLineKey(lines_[i]) : checkerLineKey(lines_[i]);
    if (!key || index.byKey.count(*key)) continue;
    EquivalentPositionBlock block;
    block.key = *key;
    if (i + 1 < lines_.size()) {
      double n = leadingNumber(lines_[i + 1]);
      block.count = static_cast<int>(clampToInt16(wholePart(n)));
      for (int k = 0; k < block.count && i + 2 + static_cast<std::size_t>(k) < lines_.size(); ++k)
        block.positions.push_back(lines_[i + 2 + static_cast<std::size_t>(k)]);
    }
    index.byKey.emplace(*key, std::move(block));
  }
}

const EquivalentPositionBlock* EquivalentPositionTable::find(std::string_view key, LookupRule rule) const {
  const Index& index = rule == LookupRule::Query ? query_ : checker_;
  auto it = index.byKey.find(std::string(key));
  return it == index.byKey.end() ? nullptr : &it->second;
}

}  // namespace lyrd
