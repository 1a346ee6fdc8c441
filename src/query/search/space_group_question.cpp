#include "query/search/space_group_question.h"

#include <array>

#include "query/search/space_group_symbol.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd {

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
constexpr std::array<SettingRow, 88> kSettings = {{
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

std::span<const std::string_view> spaceGroupSettings(std::string_view typed) {
  for (const SettingRow& row : kSettings)
    if (row.typed == typed) return std::span<const std::string_view>(row.added.data(), row.count());
  return {};
}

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

  long long total = q.NQSR;
  for (const std::string& s : typed) total += static_cast<long long>(spaceGroupSettings(s).size());
  q.NQS = clampToInt16(total);
  sink.questionLine("NQSR, NQS = " + wholeNumberText(q.NQSR) + "  " + wholeNumberText(q.NQS));
  if (total > kMaxSpaceGroupSymbols) {
    q.refusal = "Error in Space Group: " + wholeNumberText(total) + " symbols with the settings added, at most " +
                wholeNumberText(kMaxSpaceGroupSymbols) + " allowed";
    return q;
  }

  q.QSList = typed;
  for (const std::string& s : typed)
    for (std::string_view added : spaceGroupSettings(s)) q.QSList.emplace_back(added);

  for (std::string& s : q.QSList) {
    std::string_view key;
    if (s.size() >= 2 && s[s.size() - 2] == ' ') {
      const char last = s.back();
      if (last == 'C' || last == 'N' || last == 'r' || last == 'h' || last == 'H' || last == 'R') {
        key = std::string_view(&s.back(), 1);
      }
    }
    if (!key.empty()) {
      const std::string k(key);
      s.resize(s.size() - 2);
      SBSpg(s, k);
    } else {
      SBSpg(s, {});
    }
  }

  for (const std::string& s : q.QSList) {
    if (const SpaceGroupRow* row = table.find(s))
      sink.listLine("KHit, KHS, SpgT = 1 1 " + row->SpaceGroupSymbol);
    else
      sink.warning("Error in Space Group Symbol  " + s);
  }
  q.KHS = 1;
  return q;
}

std::int16_t spaceGroupHit(const SpaceGroupQuestion& q, std::string_view spaceGroupSymbol) {
  for (const std::string& s : q.QSList)
    if (s == spaceGroupSymbol) return 1;
  return 0;
}

}  // namespace lyrd
