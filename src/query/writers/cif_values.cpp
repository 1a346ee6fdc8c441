/*
 * Picks the plainest CIF form that still holds a value: bare, then single quotes, then double
 * quotes. Where quotes fail, cifToken returns nullopt to its caller, while cifLoopValue builds the
 * text field itself.
 */
#include "query/writers/cif_values.h"

#include "shared/conventions/text.h"

namespace lyrd::query {

namespace {

// The word must be given in small letters, since only v is folded: "DATA_x" matches "data_".
bool startsWithWord(std::string_view v, std::string_view word) {
  if (v.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (toLowerLetter(v[i]) != word[i]) return false;
  return true;
}

}  // namespace

bool isBareCifValue(std::string_view v) {
  if (v.empty()) return false;
  for (char c : v)
    if (c == ' ' || c == '\t') return false;
  switch (v[0]) {
    case '_': case '#': case '$': case '\'': case '"': case '[': case ']': case ';': return false;
    default: break;
  }
  if (startsWithWord(v, "data_") || startsWithWord(v, "save_")) return false;
  // These are reserved only as whole words: "loop_" is refused, but "loop_1" stays bare.
  for (std::string_view word : {"loop_", "global_", "stop_"})
    if (v.size() == word.size() && startsWithWord(v, word)) return false;
  return true;
}

std::optional<std::string> quotedCifValue(std::string_view v) {
  if (!contains(v, '\'')) return "'" + std::string(v) + "'";
  // A "'" followed by a blank would end a quoted value early.
  if (contains(v, "' ") || contains(v, '"')) return std::nullopt;
  return "\"" + std::string(v) + "\"";
}

std::optional<std::string> cifToken(std::string_view v, CifQuote mode) {
  // Always skips the trim, so an empty value becomes '' and not "?".
  if (mode == CifQuote::Always) return quotedCifValue(v);
  std::string_view t = trimView(v);
  if (t.empty()) return std::string("?");
  if (mode == CifQuote::IfBlank && contains(t, ' ')) return quotedCifValue(t);
  if (isBareCifValue(t)) return std::string(t);
  return quotedCifValue(t);
}

std::string cifLoopValue(std::string_view piece) {
  std::string_view t = trimView(piece);
  if (t.empty()) {
    std::string out = "?";
    if (piece.size() > 1) out.append(piece.size() - 1, ' ');
    return out;
  }
  if (isBareCifValue(t)) return std::string(piece);
  if (auto q = quotedCifValue(t)) return *q;
  // The leading line break puts the ";" in column one, where a text field must begin.
  return "\n;" + std::string(t) + "\n;\n";
}

}  // namespace lyrd::query
