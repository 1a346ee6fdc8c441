/*
 * Cuts name questions and entry names into small-letter words and matches the two. The question is
 * analysed once into a word list; for an entry, ChkCpNam fills a reusable EntryWords, in which
 * SeaCpNam then looks for the question's words. Both cuts drop stop words through StpWrd and keep
 * empty words, but their separators differ: "#" and ";" cut entry names only.
 */
#include "query/search/name_question.h"

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::query {

namespace {

constexpr std::array<std::string_view, 15> kStopWords = {
    "IN",   "OF",          "AT",    "WITH",       "FORM",   "TYPE",  "SYSTEM",      "PHASE",
    "ROOM", "TEMPERATURE", "TEMP.", "COMPD.WITH", "COMPD.", "ALLOY", "MODIFICATION",
};

bool isQuestionSeparator(char c) { return c == ',' || c == '-' || c == ' '; }

}  // namespace

bool StpWrd(std::string_view bw) {
  for (std::string_view stop : kStopWords) {
    if (stop.size() != bw.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < bw.size() && same; ++i) same = toUpperLetter(bw[i]) == stop[i];
    if (same) return true;
  }
  return false;
}

NameQuestion analyseNameQuestion(std::string_view QN, QuerySink& sink) {
  NameQuestion q;
  const std::string_view text = trimView(QN);
  if (isBlankText(text)) return q;
  q.KHN = 1;
  const std::string lowered = toLowerLetters(text);
  std::vector<std::string> words;
  auto take = [&](std::string_view word) {
    if (!StpWrd(word)) words.emplace_back(word);
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    if (!isQuestionSeparator(lowered[i])) continue;
    // Two separators in a row give an empty word, which counts towards NQN and the limit: "iron,
    // oxide" gives "iron", "" and "oxide". SeaCpNam passes over it.
    take(std::string_view(lowered).substr(start, i - start));
    start = i + 1;
  }
  if (start < lowered.size()) take(std::string_view(lowered).substr(start));

  if (words.size() > static_cast<std::size_t>(kMaxNameWords)) {
    q.refusal = "Error in Compound Name: " + wholeNumberText(static_cast<long long>(words.size())) +
                " words, at most " + wholeNumberText(kMaxNameWords) + " allowed";
    return q;
  }
  q.QNP = std::move(words);
  q.NQN = static_cast<std::int16_t>(q.QNP.size());
  for (std::size_t k = 0; k < q.QNP.size(); ++k)
    sink.listLine("k, QNP(k) = " + wholeNumberText(static_cast<long long>(k) + 1) + "  " + q.QNP[k]);
  return q;
}

void ChkCpNam(std::string_view ComNm, EntryWords& words) {
  // Only the first `count` strings belong to this name; those after them may still hold words of
  // an earlier one.
  words.count = 0;
  words.truncated = false;
  words.lowered.assign(ComNm);
  for (char& ch : words.lowered) ch = toLowerLetter(ch);
  std::string_view rest = words.lowered;
  while (!rest.empty()) {
    if (rest.front() == '(') {
      const std::size_t close = rest.find(')');
      // Without a ")" the rest of the name is dropped. A "(" inside a word stays: "iron(III)
      // oxide" gives "iron(iii)" and "oxide".
      rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    }
    std::string_view word;
    const std::size_t sep = rest.find_first_of("#,- ;");
    if (sep != std::string_view::npos) {
      word = rest.substr(0, sep);
      rest = rest.substr(sep + 1);
    } else if (!rest.empty()) {
      word = rest;
      rest = {};
    } else {
      break;
    }
    if (StpWrd(word)) continue;
    if (words.count == kMaxNameWords) {
      words.truncated = true;
      break;
    }
    words.words[static_cast<std::size_t>(words.count)].assign(word);
    ++words.count;
  }
}

std::int16_t SeaCpNam(const std::vector<std::string>& QNP, const EntryWords& words) {
  for (const std::string& q : QNP) {
    if (q.empty()) continue;
    bool found = false;
    for (std::int16_t j = 0; j < words.count && !found; ++j) {
      // The entry word is padded with blanks when shorter than the question word.
      const std::string& e = words.words[static_cast<std::size_t>(j)];
      found = true;
      // Compares over the length of the question word: "ferr" is found in "ferrite", but "oxide"
      // is not found in "ox", whose missing letters count as blanks. One entry word may serve
      // several question words.
      for (std::size_t i = 0; i < q.size() && found; ++i) found = (i < e.size() ? e[i] : ' ') == q[i];
    }
    if (!found) return 0;
  }
  return 1;
}

}  // namespace lyrd::query
