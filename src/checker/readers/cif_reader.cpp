#include "checker/readers/cif_reader.h"

#include <algorithm>
#include <array>

#include "checker/readers/displacement_reading.h"
#include "checker/readers/reader_support.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/tables/space_group_symbol.h"

namespace lyrd::checker {

namespace {

constexpr std::size_t kMaxWords = 100;
constexpr std::size_t kMaxTextLength = 500;

bool isCifBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipCifBlanks(std::string_view s) {
  std::size_t p = 0;
  while (p < s.size() && isCifBlank(s[p])) ++p;
  return s.substr(p);
}

bool isQuote(char c) { return c == '\'' || c == '"'; }

// The CIF values of one line: separated by blanks or tabs, a value opened by
// a quote runs to the same quote followed by a blank (or the line's end) and
// loses its quotes, and a "#" that starts a value starts a comment.
std::vector<std::string> cifValues(std::string_view line) {
  std::vector<std::string> values;
  std::size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && isCifBlank(line[p])) ++p;
    if (p >= line.size() || line[p] == '#') break;
    if (isQuote(line[p])) {
      const char q = line[p];
      std::size_t e = p + 1;
      while (e < line.size() && !(line[e] == q && (e + 1 == line.size() || isCifBlank(line[e + 1])))) ++e;
      values.emplace_back(line.substr(p + 1, std::min(e, line.size()) - p - 1));
      p = e + 1;
    } else {
      std::size_t e = p;
      while (e < line.size() && !isCifBlank(line[e])) ++e;
      values.emplace_back(line.substr(p, e - p));
      p = e;
    }
  }
  return values;
}

bool isNoValue(std::string_view v) { return v.empty() || v == "?" || v == "."; }

// A coordinate: a number, its uncertainty ignored, or a simple fraction such
// as 1/4 or -2/3, which files from elsewhere sometimes give for special
// positions (read as a number it would give its numerator).
float coordinateOf(std::string_view v) {
  std::size_t used = 0;
  const double n = leadingNumber(v, used);
  std::string_view rest = v.substr(used);
  if (used > 0 && startsWith(rest, "/") && rest.size() > 1) {
    bool digits = true;
    for (char c : rest.substr(1)) digits = digits && isDigit(c);
    const bool whole = v.find_first_of(".eEdD") == std::string_view::npos;
    const double d = leadingNumber(rest.substr(1));
    if (digits && whole && d != 0) return static_cast<float>(n / d);
  }
  return static_cast<float>(n);
}

// A text field on the following lines: a line beginning with ";" opens it
// (the rest of that line is text) and the next line beginning with ";" closes
// it; the end of the file ends it. The lines are joined with a blank. When
// the next line opens no field it is given back.
bool readTextField(InputLines& input, std::string& text) {
  std::string line;
  if (!input.next(line)) return false;
  if (!startsWith(line, ";")) {
    input.putBack();
    return false;
  }
  text = line.substr(1);
  while (input.next(line)) {
    if (startsWith(line, ";")) break;
    text += ' ';
    text += line;
  }
  return true;
}

// The chemical formula of a moiety text's words: joined by "-", a leading
// quote dropped and the text cut before the next one, a "-" after a comma
// removed with a blank put before the "(" of a multiplier that follows, and
// the trailing "-" removed. The walk runs over the length taken before it
// and checks every position against the text it changes.
std::string moietyFormula(const std::vector<std::string>& words, std::size_t first, std::size_t last) {
  std::string t;
  for (std::size_t k = first; k <= last; ++k) {
    if (k < words.size()) t += words[k];
    t += '-';
  }
  t = trim(t);
  if (startsWith(t, "'")) t.erase(0, 1);
  if (std::size_t q = t.find('\''); q != std::string::npos) t.resize(q);
  const std::size_t walk = t.empty() ? 0 : t.size() - 1;
  for (std::size_t i = 0; i < walk && i < t.size(); ++i) {
    if (t[i] != ',' || i + 1 >= t.size() || t[i + 1] != '-') continue;
    t.erase(i + 1, 1);
    auto at = [&](std::size_t j) { return j < t.size() && t[j] == '('; };
    if (at(i + 2)) t.insert(i + 2, " ");
    else if (at(i + 3)) t.insert(i + 3, " ");
    else if (at(i + 4)) t.insert(i + 4, " ");
    else continue;
    break;
  }
  while (!t.empty() && t.back() == '-') t.pop_back();
  return t;
}

std::string wordAt(const std::vector<std::string>& words, std::size_t k) {
  return k >= 1 && k <= words.size() ? words[k - 1] : std::string();
}

void setFormula(CheckRun& run, std::string formula) {
  run.m.chemFormula = std::move(formula);
  run.list1("Chemical Formula = " + run.m.chemFormula);
}

// ------------------------------------------------------------ loops

// Whether a line ends a loop's rows: a blank line, or one that begins (after
// its leading blanks) a data name, a loop, a data block or a comment.
bool endsLoop(std::string_view line) {
  std::string_view t = skipCifBlanks(line);
  return t.empty() || startsWith(t, "_") || startsWith(t, "#") || startsWith(toLowerLetters(t.substr(0, 5)), "loop_") ||
         startsWith(toLowerLetters(t.substr(0, 5)), "data_");
}

// Reads the rows of a loop of `columns` values each, a row running over as
// many lines as its values need, and hands each to `row`. The line that ends
// the loop is given back; a last row that is short gets empty values.
template <class RowFn>
void readLoopRows(InputLines& input, std::size_t columns, RowFn row) {
  if (columns == 0) return;
  std::vector<std::string> values;
  std::string line;
  auto flush = [&](bool partial) {
    while (values.size() >= columns || (partial && !values.empty())) {
      const auto end = values.begin() + static_cast<std::ptrdiff_t>(std::min(columns, values.size()));
      std::vector<std::string> r(values.begin(), end);
      values.erase(values.begin(), end);
      r.resize(columns);
      row(r);
    }
  };
  while (input.next(line)) {
    if (startsWith(line, ";")) {
      std::string text = line.substr(1);
      while (input.next(line) && !startsWith(line, ";")) text += "\n" + line;
      values.push_back(std::move(text));
    } else if (endsLoop(line)) {
      input.putBack();
      break;
    } else {
      for (std::string& v : cifValues(line)) values.push_back(std::move(v));
    }
    flush(false);
  }
  flush(true);
}

std::ptrdiff_t columnOf(const std::vector<std::string>& headers, std::string_view name) {
  auto it = std::find(headers.begin(), headers.end(), name);
  return it == headers.end() ? -1 : it - headers.begin();
}

void readPositionLoop(CheckRun& run, std::size_t column, std::size_t columns, InputLines& input) {
  readLoopRows(input, columns, [&](const std::vector<std::string>& r) {
    // A position holds no blanks ('x, y, z' is x,y,z).
    std::string position;
    for (char c : r[column])
      if (!isCifBlank(c)) position += c;
    if (position.empty()) return;
    if (addEquivPos(run, position)) run.list1("N, x,y,z = " + wholeNumberText(run.m.noEquivPos) + " " + position);
  });
}

// The header names of a loop (lower case), read from the lines after
// "loop_"; blank and comment lines among them are passed over, and the first
// line that is no header is given back.
std::vector<std::string> loopHeaders(InputLines& input) {
  std::vector<std::string> headers;
  std::string line;
  while (input.next(line)) {
    std::string_view t = skipCifBlanks(line);
    if (t.empty() || startsWith(t, "#")) continue;
    if (!startsWith(t, "_")) {
      input.putBack();
      break;
    }
    std::size_t e = 0;
    while (e < t.size() && !isCifBlank(t[e])) ++e;
    headers.push_back(toLowerLetters(t.substr(0, e)));
  }
  return headers;
}

void readLoop(CheckRun& run, InputLines& input, CifReaderState& state) {
  const std::vector<std::string> headers = loopHeaders(input);
  if (columnOf(headers, "_atom_site_label") >= 0) return CFAtom(run, headers, input, state);
  if (columnOf(headers, "_atom_site_aniso_label") >= 0) return CFAniso(run, headers, input);
  for (std::string_view name : {"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"}) {
    std::ptrdiff_t c = columnOf(headers, name);
    if (c >= 0) return readPositionLoop(run, static_cast<std::size_t>(c), headers.size(), input);
  }
  // Any other loop: its rows come as lines of their own and are passed over.
}

// ------------------------------------------------------------ data items

void readSpaceGroupItem(CheckRun& run, const std::vector<std::string>& words, std::string_view Record) {
  CifSpaceGroup sg = cifSpaceGroup(wordAt(words, 2), wordAt(words, 3), Record);
  run.m.spaceGroup = sg.symbol;
  run.m.keySG = sg.key;
  run.list1("Space Group Read in = " + run.m.spaceGroup);
  run.list1("KeySG = " + run.m.keySG);
}

// The value after a data name on its line, as one CIF value (quotes removed).
std::string lineValue(std::string_view Record) {
  std::vector<std::string> values = cifValues(Record);
  return values.size() >= 2 ? values[1] : std::string();
}

// The value of a one-line item after a syntax error: on its own line, or
// alone on the next line (a text field is not taken). Empty when none.
std::string itemValue(std::string_view Record, InputLines& input) {
  std::string value = lineValue(Record);
  if (!value.empty()) return value;
  std::string next;
  if (!input.next(next)) return {};
  const std::string_view t = skipCifBlanks(next);
  const std::vector<std::string> values = cifValues(next);
  if (!t.empty() && !startsWith(t, ";") && !endsLoop(next) && values.size() == 1) return values[0];
  input.putBack();
  return {};
}

// Takes the cell volume or a density after a syntax error, as the gemmi
// reader takes them; a value it cannot take as a number is named as not read.
bool readVolumeOrDensity(CheckRun& run, std::string_view name, std::string_view Record, InputLines& input,
                         CifReaderState& state) {
  CrystalModel& m = run.m;
  float* target = nullptr;
  const char* shown = nullptr;
  if (name == "_cell_volume") {
    target = &m.volAuth;
    shown = "Cell Volume";
  } else if (name == "_exptl_crystal_density_meas") {
    target = &m.dmAuthor;
    shown = "Dm";
  } else if (name == "_exptl_crystal_density_diffrn" || name == "_exptl_crystal_density_calc") {
    if (name == "_exptl_crystal_density_calc" && state.dcFromDiffrn) {
      itemValue(Record, input);
      return true;
    }
    target = &m.dcAuthor;
    shown = "Dc";
  } else {
    return false;
  }
  const std::string value = itemValue(Record, input);
  if (isNoValue(value)) return true;  // not given: "?" or "."
  std::size_t used = 0;
  const double n = leadingNumber(value, used);
  if (used == 0 || !(n > 0)) {
    run.SbErr(std::string(shown) + " not read: " + std::string(name) + " '" + value + "'", RunMessage::Kind::Warning);
    if (target == &m.volAuth) m.volumeNotRead = true;
    else m.densityNotRead = true;
    return true;
  }
  *target = static_cast<float>(n);
  if (name == "_exptl_crystal_density_diffrn") state.dcFromDiffrn = true;
  run.list1(std::string(shown) + " Read in = " + plainNumberText(*target));
  return true;
}

}  // namespace

// ------------------------------------------------------------ entry points

std::vector<std::string> Decompose(std::string_view text) {
  std::vector<std::string> words;
  std::string_view t = trimView(text.substr(0, std::min(text.size(), kMaxTextLength)));
  std::size_t p = 0;
  while (p < t.size() && words.size() < kMaxWords) {
    while (p < t.size() && t[p] == ' ') ++p;
    if (p >= t.size()) break;
    std::size_t e = t.find(' ', p);
    if (e == std::string_view::npos) e = t.size();
    words.emplace_back(t.substr(p, e - p));
    p = e;
  }
  return words;
}

CifSpaceGroup cifSpaceGroup(std::string_view word2, std::string_view word3, std::string_view line) {
  CifSpaceGroup sg;
  if (word2.empty() || !isQuote(word2[0])) {
    // The query program's layout: the symbol as written, a key after it.
    sg.symbol = std::string(word2);
    if (!word3.empty()) {
      sg.key = std::string(word3);
      if (endsWith(sg.key, "'")) sg.key.pop_back();
      sg.symbol += " " + sg.key;
    }
    return sg;
  }
  // A quoted symbol is one value, blanks and all.
  std::string value = lineValue(line);
  std::string key;
  if (std::size_t colon = value.rfind(':'); colon != std::string::npos) {
    std::string suffix = trim(value.substr(colon + 1));
    value = trim(value.substr(0, colon));
    if (suffix == "1") key = "N";
    else if (suffix == "2") key = "C";
    else if (suffix == "H" || suffix == "h") key = "h";
    else if (suffix == "R" || suffix == "r") key = "r";
  } else {
    std::vector<std::string> words = Decompose(value);
    const std::string last = words.size() >= 2 ? words.back() : std::string();
    if (last == "N" || last == "C" || last == "h" || last == "r" || last == "H" || last == "R") {
      key = last;
      value = trim(value.substr(0, value.rfind(' ')));
    }
  }
  SBSpg(value, key);
  sg.symbol = value;
  if (std::size_t blank = value.find(' '); blank != std::string::npos) sg.key = value.substr(blank + 1);
  return sg;
}

void RdCIF(CheckRun& run, std::string_view Record, InputLines& input, CifReaderState& state) {
  CrystalModel& m = run.m;
  const std::vector<std::string> words = Decompose(Record);
  if (!startsWith(Record, "_")) {
    if (!words.empty() && toLowerLetters(words[0]) == "loop_") readLoop(run, input, state);
    return;
  }
  const std::string name = toLowerLetters(wordAt(words, 1));
  const std::string w2 = wordAt(words, 2);
  auto number2 = [&] { return static_cast<float>(leadingNumber(w2)); };

  if (name == "_journal_coden") {
    m.journalCoden = w2;
    run.list1("CT2 = " + w2);
  } else if (name == "_journal_name_full") {
    m.journalName.clear();
    for (std::size_t k = 2; k <= 8; ++k) m.journalName += wordAt(words, k) + " ";
    run.list1("JName = " + m.journalName);
  } else if (name == "_journal_year") {
    m.journalYear = w2;
    run.list1("Year = " + w2);
  } else if (name == "_journal_volume") {
    m.journalVolume = w2;
    run.list1("Volu = " + w2);
  } else if (name == "_journal_page_first") {
    m.pageFirst = w2;
    run.list1("Pag1 = " + w2);
  } else if (name == "_chemical_name_common") {
    const auto wordsEnd = words.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(words.size(), 8));
    std::vector<std::string> nameWords(words.begin() + 1, wordsEnd);
    std::string text;
    if (w2.empty() && readTextField(input, text)) nameWords = Decompose(text);
    m.compoundName.clear();
    for (const std::string& w : nameWords) m.compoundName += w;
    run.list1("Common Name = " + m.compoundName);
  } else if (name == "_chemical_formula_moiety") {
    state.haveMoiety = true;
    std::string text;
    if (w2.empty() && readTextField(input, text)) {
      const std::vector<std::string> block = Decompose(text);
      setFormula(run, block.empty() ? std::string() : moietyFormula(block, 0, block.size() - 1));
    } else {
      // Every word of the value: a formula of more than seven words (our own
      // writer puts one of up to 39 characters on the line) would otherwise
      // lose its last parts and give a wrong Z.
      setFormula(run, words.size() > 1 ? moietyFormula(words, 1, words.size() - 1) : std::string());
    }
  } else if (name == "_chemical_formula_sum") {
    std::string text = lineValue(Record);
    if (text.empty() && !readTextField(input, text)) text.clear();
    state.formulaSum = text;
  } else if (name == "_cell_length_a") {
    m.cellA = number2();
  } else if (name == "_cell_length_b") {
    m.cellB = number2();
  } else if (name == "_cell_length_c") {
    m.cellC = number2();
    run.list1("cela, celb, celc = " + plainNumberText(m.cellA) + " " + plainNumberText(m.cellB) + " " +
              plainNumberText(m.cellC));
  } else if (name == "_cell_angle_alpha") {
    m.cellAlpha = number2();
  } else if (name == "_cell_angle_beta") {
    m.cellBeta = number2();
  } else if (name == "_cell_angle_gamma") {
    m.cellGamma = number2();
    run.list1("axial angle = " + plainNumberText(m.cellAlpha) + " " + plainNumberText(m.cellBeta) + " " +
              plainNumberText(m.cellGamma));
  } else if (name == "_cell_formula_units_z") {
    m.zValue = number2();
    run.list1("ZVal = " + plainNumberText(m.zValue));
  } else if (name == "_cell_special_details") {
    m.commentText = w2;
    if (w2.empty()) {
      std::string line;
      if (input.next(line) && line == ";") {
        m.commentText.clear();
        while (input.next(line) && line != ";") {
          m.commentText += trim(line);
          run.list1("Comment1 = " + m.commentText);
        }
      }
    } else {
      run.list1("Comment1 = " + m.commentText);
    }
  } else if (name == "_symmetry_int_tables_number" || name == "_space_group_it_number") {
    m.spaceGroupNo = clampToInt16(wholePart(leadingNumber(w2)));
    run.list1("Space Group Number Read-in = " + wholeNumberText(m.spaceGroupNo));
  } else if (name == "_symmetry_space_group_name_h-m" || name == "_space_group_name_h-m_alt") {
    readSpaceGroupItem(run, words, Record);
  } else if (name == "_symmetry_equiv_pos_as_xyz" || name == "_space_group_symop_operation_xyz") {
    if (addEquivPos(run, w2)) run.list1("N, x,y,z = " + wholeNumberText(m.noEquivPos) + " " + w2);
  } else if (state.afterSyntaxError && readVolumeOrDensity(run, name, Record, input, state)) {
    // taken as the gemmi reader takes it
  } else if (w2.empty()) {
    // The text field of a data name the reader does not use is passed over
    // whole, so that none of its lines is taken for a data name.
    std::string text;
    readTextField(input, text);
  }
}

void CFAtom(CheckRun& run, const std::vector<std::string>& headers, InputLines& input, CifReaderState& state) {
  CrystalModel& m = run.m;
  const std::ptrdiff_t label = columnOf(headers, "_atom_site_label");
  const std::ptrdiff_t x = columnOf(headers, "_atom_site_fract_x");
  const std::ptrdiff_t y = columnOf(headers, "_atom_site_fract_y");
  const std::ptrdiff_t z = columnOf(headers, "_atom_site_fract_z");
  const std::ptrdiff_t occupancy = columnOf(headers, "_atom_site_occupancy");
  const std::ptrdiff_t type = columnOf(headers, "_atom_site_type_symbol");
  const std::ptrdiff_t calc = columnOf(headers, "_atom_site_calc_flag");
  const std::ptrdiff_t uIso = columnOf(headers, "_atom_site_u_iso_or_equiv");
  const std::ptrdiff_t bIso = columnOf(headers, "_atom_site_b_iso_or_equiv");
  auto valueAt = [](const std::vector<std::string>& r, std::ptrdiff_t c) {
    return c >= 0 ? r[static_cast<std::size_t>(c)] : std::string();
  };

  readLoopRows(input, headers.size(), [&](const std::vector<std::string>& r) {
    const std::string name = valueAt(r, label);
    const std::string xyz[3] = {valueAt(r, x), valueAt(r, y), valueAt(r, z)};
    if (isNoValue(xyz[0]) || isNoValue(xyz[1]) || isNoValue(xyz[2])) {
      run.SbErr("No coordinates for atom " + name + " (left out) : " + xyz[0] + " " + xyz[1] + " " + xyz[2],
                RunMessage::Kind::Warning);
      return;
    }
    // A dummy site (calc flag "dum") stands for no atom, often for hydrogen
    // atoms that were not located, placed at -1 -1 -1.
    if (valueAt(r, calc) == "dum") {
      run.SbErr("Dummy atom " + name + " (left out) : " + xyz[0] + " " + xyz[1] + " " + xyz[2], RunMessage::Kind::Note);
      return;
    }
    const int n = nextInputAtom(run);
    if (n == 0) return;
    m.noAtomIn = static_cast<int16>(n);
    Atom& a = m.atom(n);
    a.labelEl = name;
    a.labelNum.clear();
    for (std::size_t k = 0; k < 3; ++k) a.fractIn[k] = coordinateOf(xyz[k]);
    // The occupancy as given; a site without one ("?" or no column) is full.
    const std::string occ = valueAt(r, occupancy);
    a.occ = isNoValue(occ) ? 1.0f : static_cast<float>(leadingNumber(occ));
    const std::string element = valueAt(r, type);
    a.typeSymbol = isNoValue(element) ? std::string() : element;
    if (!a.typeSymbol.empty()) state.typeSymbols = true;
    markInputAtom(run, a, n);
    if (uIso >= 0) setIsotropic(m, n, IsoForm::U, valueAt(r, uIso));
    if (m.adpOf(n).iso == IsoForm::None && bIso >= 0) setIsotropic(m, n, IsoForm::B, valueAt(r, bIso));
  });
}

void CFAniso(CheckRun& run, const std::vector<std::string>& headers, InputLines& input) {
  const std::ptrdiff_t label = columnOf(headers, "_atom_site_aniso_label");
  // The first of the three forms the loop gives, U, B or beta.
  static constexpr std::array<std::pair<const char*, AnisoForm>, 3> kForms = {
      {{"_atom_site_aniso_u_", AnisoForm::U}, {"_atom_site_aniso_b_", AnisoForm::B},
       {"_atom_site_aniso_beta_", AnisoForm::Beta}}};
  std::array<std::ptrdiff_t, 6> columns{-1, -1, -1, -1, -1, -1};
  AnisoForm form = AnisoForm::None;
  for (const auto& [prefix, f] : kForms) {
    std::array<std::ptrdiff_t, 6> c{};
    bool any = false;
    static constexpr std::array<const char*, 6> kIj = {"11", "22", "33", "12", "13", "23"};
    for (std::size_t k = 0; k < 6; ++k) {
      c[k] = columnOf(headers, std::string(prefix) + kIj[k]);
      any = any || c[k] >= 0;
    }
    if (any) {
      columns = c;
      form = f;
      break;
    }
  }
  readLoopRows(input, headers.size(), [&](const std::vector<std::string>& r) {
    if (form == AnisoForm::None || label < 0) return;
    std::array<std::string, 6> values;
    for (std::size_t k = 0; k < 6; ++k)
      if (columns[k] >= 0) values[k] = r[static_cast<std::size_t>(columns[k])];
    addAnisoRow(run.m, 0, r[static_cast<std::size_t>(label)], form, values);
  });
}

void finishCif(CheckRun& run, CifReaderState& state) {
  if (state.haveMoiety || trimView(state.formulaSum).empty()) return;
  const std::vector<std::string> words = Decompose(state.formulaSum);
  if (!words.empty()) setFormula(run, moietyFormula(words, 0, words.size() - 1));
}

}  // namespace lyrd::checker
