// Compound-name questions and entry names: both are cut into words, stop words
// left out; every question word must begin some word of the entry's name.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "query/query_sink.h"

namespace lyrd::query {

// The word tables (QNP and EntryWords) hold this many words.
inline constexpr int kMaxNameWords = 100;

// True when bw is one of the 15 stop words ("IN", "OF", ..., "MODIFICATION"),
// letter case not regarded; otherwise compared exactly ("TEMP." with its point).
bool StpWrd(std::string_view bw);

struct NameQuestion {
  std::vector<std::string> QNP;  // the words, small letters
  std::int16_t NQN = 0;
  std::int16_t KHN = 0;          // 1 when a name question was given
  std::string refusal;           // set when the question does not fit QNP
};

// GO's name step: QN trimmed; empty gives no question. Otherwise KHN = 1, the
// text in small letters is cut at comma, dash and blank, the words that are
// not stop words go to QNP and List1 gets "k, QNP(k) = " lines. More than
// kMaxNameWords words: nothing is kept and `refusal` says why.
NameQuestion analyseNameQuestion(std::string_view QN, QuerySink& sink);

// The words of one entry's name. Reused from entry to entry, so that cutting a
// name allocates nothing once the buffers have grown.
struct EntryWords {
  std::array<std::string, kMaxNameWords> words;
  std::int16_t count = 0;
  bool truncated = false;  // the name had more words; those beyond 100 are not kept
  std::string lowered;     // working copy of the name
};

// Cuts the name ComNm into `words`: small letters; a "(" where a word begins
// drops everything up to its ")"; separators "#", ",", "-", blank, ";"; stop
// words left out, empty words kept; at most kMaxNameWords words kept.
void ChkCpNam(std::string_view ComNm, EntryWords& words);

// KHit: 1 when every word of QNP begins some entry word (an empty question
// word is always found), else 0.
std::int16_t SeaCpNam(const std::vector<std::string>& QNP, const EntryWords& words);

}  // namespace lyrd::query
