#include "query/search/space_group_question.h"

#include <array>

#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/space_group_symbol.h"

namespace lyrd::query {

namespace {

struct SettingRow {
  std::string_view typed;
  std::array<std::string_view, 4> added;
  std::size_t count() const {
    std::size_t n = 0;
    while (n < added.size() && !added[n].empty()) ++n;
    return n;
  }
};

// Rhombohedral groups in both axes, centrosymmetric groups with both origin
// choices, and the monoclinic groups with each unique axis.
constexpr std::array<SettingRow, 89> kSettings = {{
    {"R3", {"R3 R", "R3 H"}},
    {"R-3", {"R-3 R", "R-3 H"}},
    {"R32", {"R32 R", "R32 H"}},
    {"R3m", {"R3m R", "R3m H"}},
    {"R3c", {"R3c R", "R3c H"}},
    {"R-3m", {"R-3m R", "R-3m H"}},
    {"R-3c", {"R-3c R", "R-3c H"}},
    {"Pnnn", {"Pnnn N", "Pnnn C"}},
    {"Pban", {"Pban N", "Pban C"}},
    {"Pncb", {"Pncb N", "Pncb C"}},
    {"Pcna", {"Pcna N", "Pcna C"}},
    {"Pmmn", {"Pmmn N", "Pmmn C"}},
    {"Pnmm", {"Pnmm N", "Pnmm C"}},
    {"Pmnm", {"Pmnm N", "Pmnm C"}},
    {"Ccca", {"Ccca N", "Ccca C"}},
    {"Fddd", {"Fddd N", "Fddd C"}},
    {"Cccb", {"Cccb N", "Cccb C"}},
    {"Abaa", {"Abaa N", "Abaa C"}},
    {"Acaa", {"Acaa N", "Acaa C"}},
    {"Bbab", {"Bbab N", "Bbab C"}},
    {"Bbcb", {"Bbcb N", "Bbcb C"}},
    {"P4/n", {"P4/n N", "P4/n C"}},
    {"P42/n", {"P42/n N", "P42/n C"}},
    {"I41/a", {"I41/a N", "I41/a C"}},
    {"P4/nbm", {"P4/nbm N", "P4/nbm C"}},
    {"P4/nnc", {"P4/nnc N", "P4/nnc C"}},
    {"P4/nmm", {"P4/nmm N", "P4/nmm C"}},
    {"P4/ncc", {"P4/ncc N", "P4/ncc C"}},
    {"P42/nbc", {"P42/nbc N", "P42/nbc C"}},
    {"P42/nnm", {"P42/nnm N", "P42/nnm C"}},
    {"P42/nmc", {"P42/nmc N", "P42/nmc C"}},
    {"P42/ncm", {"P42/ncm N", "P42/ncm C"}},
    {"I41/amd", {"I41/amd N", "I41/amd C"}},
    {"I41/acd", {"I41/acd N", "I41/acd C"}},
    {"Pn3", {"Pn3 N", "Pn3 C", "Pn-3 N", "Pn-3 C"}},
    {"Pn-3", {"Pn3 N", "Pn3 C", "Pn-3 N", "Pn-3 C"}},
    {"Fd3", {"Fd3 N", "Fd3 C", "Fd-3 N", "Fd-3 C"}},
    {"Fd-3", {"Fd3 N", "Fd3 C", "Fd-3 N", "Fd-3 C"}},
    {"Pn3n", {"Pn3n N", "Pn3n C", "Pn-3n N", "Pn-3n C"}},
    {"Pn-3n", {"Pn3n N", "Pn3n C", "Pn-3n N", "Pn-3n C"}},
    {"Pn3m", {"Pn3m N", "Pn3m C", "Pn-3m N", "Pn-3m C"}},
    {"Pn-3m", {"Pn3m N", "Pn3m C", "Pn-3m N", "Pn-3m C"}},
    {"Fd3m", {"Fd3m N", "Fd3m C", "Fd-3m N", "Fd-3m C"}},
    {"Fd-3m", {"Fd3m N", "Fd3m C", "Fd-3m N", "Fd-3m C"}},
    {"Fd3c", {"Fd3c N", "Fd3c C", "Fd-3c N", "Fd-3c C"}},
    {"Fd-3c", {"Fd3c N", "Fd3c C", "Fd-3c N", "Fd-3c C"}},
    {"P2", {"P211", "P121", "P112"}},
    {"P21", {"P2111", "P1211", "P1121"}},
    {"C2", {"C211", "C121"}},
    {"A2", {"A121", "A112"}},
    {"B2", {"B211", "B112"}},
    {"Pm", {"Pm11", "P1m1", "P11m"}},
    {"Pc", {"Pc11", "P1c1"}},
    {"Pa", {"P1a1", "P11a"}},
    {"Pb", {"Pb11", "P11b"}},
    {"Pn", {"Pn11", "P1n1", "P11n"}},
    {"Cm", {"Cm11", "C1m1"}},
    {"Am", {"A1m1", "A11m"}},
    {"Bm", {"Bm11", "B11m"}},
    {"Cc", {"Cc11", "C1c1"}},
    {"Cn", {"Cn11", "C1n1"}},
    {"Aa", {"A1a1", "A11a"}},
    {"An", {"A1n1", "A11n"}},
    {"Bb", {"Bb11", "B11b"}},
    {"Bn", {"Bn11", "B11n"}},
    {"Ic", {"Ic11", "I1c1"}},
    {"Ia", {"I1a1", "I11a"}},
    {"Ib", {"Ib11", "I11b"}},
    {"In", {"In11", "I1n1", "I11n"}},
    {"P2/m", {"P2/m11", "P12/m1", "P112/m"}},
    {"P21/m", {"P21/m11", "P121/m1", "P1121/m"}},
    {"C2/m", {"C2/m11", "C12/m1"}},
    {"A2/m", {"A12/m1", "A112/m"}},
    {"P2/c", {"P2/c11", "P12/c1"}},
    {"P2/a", {"P12/a1", "P112/a"}},
    {"P2/b", {"P2/b11", "P112/b"}},
    {"P21/c", {"P21/c11", "P121/c1"}},
    {"P21/a", {"P121/a1", "P1121/a"}},
    {"P21/b", {"P21/b11", "P1121/b"}},
    {"P21/n", {"P21/n11", "P121/n1", "P1121/n"}},
    {"C2/c", {"C2/c11", "C12/c1"}},
    {"C2/n", {"C2/n11", "C12/n1"}},
    {"A2/a", {"A12/a1", "A112/a"}},
    {"A2/n", {"A12/n1", "A112/n"}},
    {"B2/b", {"B2/b11", "B112/b"}},
    {"B2/n", {"B2/n11", "B112/n"}},
    {"I2/a", {"I12/a1", "I112/a"}},
    {"I2/b", {"I2/b11", "I112/b"}},
    {"I2/c", {"I2/c11", "I12/c1"}},
}};

}  // namespace

std::int16_t NumComma(std::string_view QTxt) {
  if (QTxt.empty()) return 0;
  long long commas = 0;
  for (char c : QTxt)
    if (c == ',') ++commas;
  return clampToInt16(commas + 1);
}

std::optional<std::int16_t> spaceGroupNumberOf(std::string_view typed) {
  std::string_view t = trimView(typed);
  if (t.size() >= 2 && (t[0] == 'N' || t[0] == 'n') && (t[1] == 'o' || t[1] == 'O')) {
    t.remove_prefix(2);
    if (!t.empty() && t[0] == '.') t.remove_prefix(1);
    t = trimView(t);
  }
  if (t.empty() || t.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : t) {
    if (!isDigit(c)) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 230) return std::nullopt;
  return static_cast<std::int16_t>(n);
}

std::span<const std::string_view> spaceGroupSettings(std::string_view typed) {
  for (const SettingRow& row : kSettings)
    if (row.typed == typed) return std::span<const std::string_view>(row.added.data(), row.count());
  return {};
}

namespace {

// A typed symbol as crystallographers write it, brought to the form the
// table of settings and the search compare: blanks removed, capitals after
// the first made small, the cubic 3 with its bar ("F d -3 m", "Fd3m" and
// "FD-3M" give Fd-3m), a setting written after a colon (":1", ":2", ":H",
// ":R") or after a blank (" N", " C", " H", " R", " r", " h") taken as the
// setting key, and a full monoclinic symbol with unique axis b ("P 1 21/c 1",
// "C12/c1") brought to its short symbol, whose settings are then added.
struct TypedSymbol {
  std::string symbol;  // normalised, without the setting
  std::string key;     // "N", "C", "r", "h" or empty
};

TypedSymbol typedSymbol(std::string_view typed) {
  TypedSymbol t;
  std::string text = trim(typed);
  if (const std::size_t colon = text.rfind(':'); colon != std::string::npos && colon > 0) {
    const std::string suffix = trim(std::string_view(text).substr(colon + 1));
    std::string_view key;
    if (suffix == "1") key = "N";
    else if (suffix == "2") key = "C";
    else if (suffix == "H" || suffix == "h") key = "h";
    else if (suffix == "R" || suffix == "r") key = "r";
    if (!key.empty()) {
      t.key = key;
      text = trim(std::string_view(text).substr(0, colon));
    }
  }
  if (t.key.empty() && text.size() >= 2 && text[text.size() - 2] == ' ') {
    const char last = text.back();
    if (last == 'C' || last == 'N' || last == 'r' || last == 'h') t.key = std::string(1, last);
    else if (last == 'H') t.key = "h";
    else if (last == 'R') t.key = "r";
    if (!t.key.empty()) text.resize(text.size() - 2);
  }
  std::string compact;
  for (char c : text)
    if (c != ' ') compact += c;
  SBSpg(compact, {});
  if (t.key.empty() && compact.size() >= 4 && compact[1] == '1' && compact.back() == '1') {
    std::string shortSymbol = compact.substr(0, 1) + compact.substr(2, compact.size() - 3);
    if (!spaceGroupSettings(shortSymbol).empty()) compact = shortSymbol;
  }
  t.symbol = compact;
  return t;
}

// An added setting ("R3 H", "Fd3m C") in the normalised form.
std::string normalisedSetting(std::string s) {
  std::string key;
  if (s.size() >= 2 && s[s.size() - 2] == ' ') {
    key = std::string(1, s.back());
    s.resize(s.size() - 2);
  }
  SBSpg(s, key);
  return s;
}

}  // namespace

SpaceGroupQuestion analyseSpaceGroupQuestion(std::string_view QS, const SpaceGroupTable& table, QuerySink& sink) {
  SpaceGroupQuestion q;
  if (QS.empty()) return q;
  q.NQSR = NumComma(QS);

  // Split at commas; a comma at position 1 or 2 ends the splitting, and the
  // rest, commas included, is one symbol.
  std::vector<std::string> typed(static_cast<std::size_t>(q.NQSR));
  std::string_view rest = QS;
  std::size_t place = 0;
  for (int k = 1; k < q.NQSR; ++k) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos || comma < 2) break;
    typed[place++] = trim(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
  }
  typed[place] = trim(rest);

  // Each typed symbol with its settings; a symbol that names its setting
  // gets none added.
  std::vector<TypedSymbol> symbols;
  long long total = q.NQSR;
  std::vector<std::optional<std::int16_t>> numbered;
  for (const std::string& s : typed) {
    numbered.push_back(spaceGroupNumberOf(s));
    if (numbered.back()) {
      // A group by its number: no symbol, no settings to add.
      symbols.push_back({"No. " + wholeNumberText(*numbered.back()), ""});
      q.numbers.push_back(*numbered.back());
      continue;
    }
    symbols.push_back(typedSymbol(s));
    if (symbols.back().key.empty()) total += static_cast<long long>(spaceGroupSettings(symbols.back().symbol).size());
  }
  q.NQS = clampToInt16(total);
  sink.questionLine("NQSR, NQS = " + wholeNumberText(q.NQSR) + "  " + wholeNumberText(q.NQS));
  if (total > kMaxSpaceGroupSymbols) {
    q.refusal = "Error in Space Group: " + wholeNumberText(total) + " symbols with the settings added, at most " +
                wholeNumberText(kMaxSpaceGroupSymbols) + " allowed";
    return q;
  }

  // The typed symbols first, then the settings added, in the order typed.
  std::vector<std::size_t> firstAdded, addedCount;
  for (const TypedSymbol& t : symbols) {
    std::string s = t.symbol;
    SBSpg(s, t.key);
    q.QSList.push_back(s);
  }
  for (const TypedSymbol& t : symbols) {
    firstAdded.push_back(q.QSList.size());
    if (t.key.empty())
      for (std::string_view added : spaceGroupSettings(t.symbol)) q.QSList.push_back(normalisedSetting(std::string(added)));
    addedCount.push_back(q.QSList.size() - firstAdded.back());
  }

  // A typed symbol is unknown when neither it nor a setting added for it is
  // in the table; it is still searched for. When every typed symbol is
  // unknown the question names no space group and is not searched.
  std::size_t known = 0;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    bool found = false;
    auto look = [&](const std::string& s) {
      if (const SpaceGroupRow* row = table.find(s)) {
        sink.listLine("KHit, KHS, SpgT = 1 1 " + row->SpaceGroupSymbol);
        found = true;
      }
    };
    look(q.QSList[i]);
    for (std::size_t k = 0; k < addedCount[i]; ++k) look(q.QSList[firstAdded[i] + k]);
    if (numbered[i])
      for (const SpaceGroupRow& row : table.rows)
        if (row.SpaceGroupNumber == *numbered[i]) {
          sink.listLine("KHit, KHS, SpgT = 1 1 " + row.SpaceGroupSymbol);
          found = true;
        }
    if (found) ++known;
    else sink.warning("Error in Space Group Symbol  " + q.QSList[i]);
  }
  if (known == 0 && !table.rows.empty()) {
    q.refusal = "Error in Space Group Symbol: no symbol of '" + std::string(QS) +
                "' names a space group (write it as P21/c, P 1 21/c 1, Fd-3m or Fd-3m :2); nothing was searched";
    q.QSList.clear();
    return q;
  }
  q.KHS = 1;
  return q;
}

std::int16_t spaceGroupHit(const SpaceGroupQuestion& q, std::string_view spaceGroupSymbol,
                           std::int16_t spaceGroupNumber) {
  for (const std::string& s : q.QSList)
    if (s == spaceGroupSymbol) return 1;
  if (spaceGroupNumber > 0)
    for (std::int16_t n : q.numbers)
      if (n == spaceGroupNumber) return 1;
  return 0;
}

}  // namespace lyrd::query
