// SPGR.txt, the table of general equivalent positions by space group.
//
// Blocks follow one another: a key line (symbol, a blank, and either one more
// word, or a setting word N, C, r or h and further words), a count line, and
// that many position lines ("-x+1/2,y,-z"). Only lines holding a blank are
// key lines. The two programs form a line's key by slightly different rules;
// both are here. The file is read once, whole, into one buffer; the index of
// a rule is built at its first lookup (a program asks by one rule only, and a
// run whose input lists its positions asks nothing), and answers exactly what
// a line-by-line scan by the same rule would.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lyrd {

struct EquivalentPositionBlock {
  std::string key;
  int count = 0;                       // the number on the count line (0 when none)
  std::vector<std::string> positions;  // the lines read for it (fewer when the file ends early)
};

enum class LookupRule {
  Query,    // key = first word, or first two words when the rest holds a blank
  Checker,  // key = symbol, plus the second word when it is N, C, r or h
};

class EquivalentPositionTable {
 public:
  // Reads the file (a Windows-style path or a bare name); false with `error`
  // naming the path and the reason when it cannot be read.
  bool load(std::string_view path, std::string& error);
  // Builds the table from the file's lines (for tests and for load()).
  void loadLines(const std::vector<std::string>& lines);
  bool loaded() const { return loaded_; }

  // Reads the file again when it was never read or its time or size changed
  // since (or always, with `force`), so an edited table is noticed at the
  // next use. Failed leaves the table empty, with `error` naming the path and
  // the reason. Without `force`, a file this process has already read and
  // that has kept its time and size is not parsed again: the tables share
  // the contents read (they never change once built).
  enum class Refresh { Kept, Loaded, Failed };
  Refresh refresh(std::string_view path, std::string& error, bool force = false);

  // The first block whose key, formed by `rule`, equals `key` exactly.
  const EquivalentPositionBlock* find(std::string_view key, LookupRule rule) const;

  // The file's lines (made at the first call; the lookups do not need them).
  const std::vector<std::string>& lines() const;

 private:
  struct Index {
    std::once_flag built;
    std::unordered_map<std::string, EquivalentPositionBlock> byKey;
  };
  // Shared by the tables of every thread once built: the lazy parts are
  // built under their once_flag.
  struct Contents {
    std::string text;                 // the file's bytes, or the given lines one after another
    mutable std::once_flag viewsMade;  // views: the file's lines, into text
    mutable std::vector<std::string_view> views;
    mutable Index query, checker;
    mutable std::once_flag linesMade;
    mutable std::vector<std::string> lines;
  };
  void adopt(std::shared_ptr<Contents> contents);
  static const std::vector<std::string_view>& viewsOf(const Contents& c);
  static void build(const std::vector<std::string_view>& lines, LookupRule rule, Index& index);

  std::shared_ptr<const Contents> contents_;
  bool loaded_ = false;
  std::filesystem::file_time_type time_{};
  std::uintmax_t size_ = 0;
};

// The key of one line by each rule; nullopt for a line without a blank.
std::optional<std::string> queryLineKey(std::string_view line);
std::optional<std::string> checkerLineKey(std::string_view line);

// What this process has done with SPGR.txt so far: files read and parsed into
// lines, and indexes built (one per file and rule at most).
struct EquivalentPositionWork {
  std::size_t filesRead = 0;
  std::size_t indexesBuilt = 0;
};
EquivalentPositionWork equivalentPositionWork();

}  // namespace lyrd
