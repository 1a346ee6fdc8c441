#include "query/kavro_program.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "query/kavro_run.h"
#include "query/kavro_session.h"
#include "query/kavro_window.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/table_location.h"
#include "shared/toolkit/paths.h"

namespace lyrd::query {

namespace {

constexpr const char* kCrLf = "\r\n";

// A number copied from a list comes with its line end, often with blanks or
// tabs as well: all of them are removed at both ends before the number names
// a file.
std::string trimClipboardText(std::string_view s) {
  constexpr std::string_view kEnds = " \t\r\n";
  std::size_t first = s.find_first_not_of(kEnds);
  if (first == std::string_view::npos) return {};
  std::size_t last = s.find_last_not_of(kEnds);
  return std::string(s.substr(first, last - first + 1));
}

// An accession number has 8 characters; a longer piece of clipboard text is
// no number, and is refused before anything is listed or read.
constexpr std::size_t kAccessionLength = 8;
constexpr std::size_t kQuotedLength = 40;

// The pieces of a clipboard text between blanks, tabs and line breaks: a
// column of numbers copied from a list gives one piece a number.
std::vector<std::string> clipboardPieces(std::string_view s) {
  std::vector<std::string> pieces;
  constexpr std::string_view kSeparators = " \t\r\n";
  std::size_t p = 0;
  while ((p = s.find_first_not_of(kSeparators, p)) != std::string_view::npos) {
    std::size_t e = s.find_first_of(kSeparators, p);
    if (e == std::string_view::npos) e = s.size();
    pieces.emplace_back(s.substr(p, e - p));
    p = e;
  }
  return pieces;
}

// The database holds accession numbers in capitals: one typed or copied in
// small letters is the number in capitals.
std::string accessionNumberOf(std::string_view text) { return toUpperLetters(text); }

std::string joinLines(std::initializer_list<const char*> lines) {
  std::string out;
  bool first = true;
  for (const char* l : lines) {
    if (!first) out += kCrLf;
    out += l;
    first = false;
  }
  return out;
}

}  // namespace

KavroProgram::KavroProgram(Platform& platform, SearchSettings search)
    : form_(kavroWindowSpec()), platform_(platform), search_(search) {
  form_.onOpen([this] { startUp(); });
  form_.onClick(kavro::kStart, [this] { onStart(); });
  form_.onClick(kavro::kGo, [this] { onGo(); });
  form_.onClick(kavro::kEnterAgain, [this] { onEnterAgain(); });
  form_.onClick(kavro::kExit, [this] { onExit(); });
  form_.onClick(kavro::kNameQuestion, [this] { onQuestion(Question::Name); });
  form_.onClick(kavro::kFormulaQuestion, [this] { onQuestion(Question::Formula); });
  form_.onClick(kavro::kSpaceGroupQuestion, [this] { onQuestion(Question::SpaceGroup); });
  form_.onClick(kavro::kCellQuestion, [this] { onCellQuestion(); });
}

void KavroProgram::startUp() {
  Form& f = form_;
  f.hide(kavro::kStatus);
  f.setText(kavro::kGuidance, "");
  f.setText(kavro::kStatus, "");
  f.setText(kavro::kWarnings, "");
  f.listClear(kavro::kListing);
  f.listClear(kavro::kTrace);
  f.listClear(kavro::kMessages);
  f.hide(kavro::kTrace);
  f.show(kavro::kListing);
  f.listAdd(kavro::kListing, "Program KAVRO4  Ver. 4.1 (2012.04.16)");

  // The two tables are read from the folder the program runs in. A table that
  // cannot be read leaves its table empty; the reason stays in Text3 and the
  // program goes on (entries then decode without space-group or journal codes).
  std::string problems;
  tables_.spaceGroupsMissing = tables_.journalsMissing = false;
  auto note = [&](const std::string& message) {
    if (!problems.empty()) problems += kCrLf;
    problems += message;
    f.listAdd(kavro::kListing, message);
  };
  std::vector<std::string> lines;
  std::string error;
  for (const char* name : {"hmskr.txt", "Code-N.txt", "SPGR.txt"})
    if (std::string origin = tableOriginText(name, locateTable(name)); !origin.empty()) f.listAdd(kavro::kTrace, origin);
  if (readAllLines(locateTable("hmskr.txt").path, lines, error)) {
    tables_.spaceGroups.parse(lines);
    if (tables_.spaceGroups.badRows > 0) problems = "Error found in reading Spacegroup Table";
    if (tables_.spaceGroups.truncated)
      note("hmskr.txt holds more than " + wholeNumberText(SpaceGroupTable::kMaxRows) +
           " rows; the rows after that are not read");
  } else {
    tables_.spaceGroupsMissing = true;
    ++state_.unopenedFiles;
    note(error + "; space-group questions are not searched without it");
  }
  if (readAllLines(locateTable("Code-N.txt").path, lines, error)) {
    tables_.journals.parse(lines);
    if (tables_.journals.truncated)
      note("Code-N.txt holds more than " + wholeNumberText(JournalCodeTable::kMaxRows) +
           " rows; the rows after that are not read");
  } else {
    tables_.journalsMissing = true;
    ++state_.unopenedFiles;
    note(error + "; " + std::string(kRefusedWithoutTable));
  }
  tables_.loadPositions(false);
  if (!tables_.positionsProblem.empty()) {
    ++state_.unopenedFiles;
    note(tables_.positionsProblem);
  }
  if (!problems.empty()) {
    f.setText(kavro::kWarnings, problems);
    f.show(kavro::kWarnings);
  }

  f.show(kavro::kStatus);
  f.setText(kavro::kStatus, "Number of Space Group Data = " + wholeNumberText(static_cast<long long>(tables_.spaceGroups.rows.size())) +
                         std::string(22, ' ') + "          Number of Journal Code Data = " +
                         wholeNumberText(static_cast<long long>(tables_.journals.rows.size())));

  PromptRequest folderPrompt;
  folderPrompt.message = std::string("データなどの入っているフォルダーの名前を入れて") + kCrLf + kCrLf +
                         "右上の 'OK' をクリックしてください ";
  folderPrompt.defaultAnswer = "D:\\LYRD";
  folderPrompt.leftTwips = 1400;
  folderPrompt.topTwips = 4000;
  PromptResult folder = platform_.promptResult(folderPrompt);
  if (form_.closed()) return;
  // Without a data folder nothing can be read or written: a cancelled
  // prompt ends the program, as Cancel at the output-format prompt does.
  if (folder.cancelled) {
    onExit();
    return;
  }
  state_.DataFolder = folder.text;

  f.show(kavro::kTraceCaption);
  f.show(kavro::kTrace);
  f.listAdd(kavro::kTrace, "ID1 = " + state_.DataFolder);
  state_.WorkingFolder = outputFolder_.empty() ? state_.DataFolder + "\\" + "Working" : outputFolder_;
  f.listAdd(kavro::kTrace, "ID2 = " + state_.WorkingFolder);
  f.hide(kavro::kStatus);

  state_.KPO = "1";
  state_.IOut = (state_.WorkingFolder.empty() || state_.WorkingFolder == " ") ? 0 : 1;

  PromptRequest formatPrompt;
  formatPrompt.message = std::string("出力ファイルのデータ形式を指定してください") + kCrLf + kCrLf +
                         " 1 なら　標準形式、　2 なら　ＣＩＦ形式、" + kCrLf + " 3 なら　JICST 形式";
  formatPrompt.title = "Output Format";
  formatPrompt.defaultAnswer = "1";
  formatPrompt.leftTwips = 1400;
  formatPrompt.topTwips = 4000;
  for (;;) {
    PromptResult answer = platform_.promptResult(formatPrompt);
    if (form_.closed()) return;
    // The prompt is modal, so the EXIT button its loop shows cannot be
    // reached while it is open: cancelling the prompt ends the program as
    // EXIT does. An empty answer given with OK asks again.
    if (answer.cancelled) {
      onExit();
      return;
    }
    state_.KPO = answer.text;
    state_.OutputType = outputFormatOfAnswer(state_.KPO);
    if (state_.OutputType != OutputFormat::Invalid) break;
    // Any other answer would leave no format to write: it is asked again,
    // as the empty answer is.
    if (state_.KPO.empty()) state_.KPO = "(blank) !!";
    f.show(kavro::kWarnings);
    f.setText(kavro::kWarnings, "Error in Output Data Type: " + state_.KPO);
    f.show(kavro::kExit);
    f.setFocus(kavro::kExit);
  }
  // The answer is accepted: the error line goes, the notes of start-up stay.
  f.setText(kavro::kWarnings, problems);
  if (problems.empty()) f.hide(kavro::kWarnings);
  f.listAdd(kavro::kTrace, "Type of Output Data = " + std::string(outputFormatTitle(state_.OutputType)));
  f.show(kavro::kStart);
  f.show(kavro::kExit);
  f.show(kavro::kGuidance);
  f.setText(kavro::kGuidance, "START ボタンをクリックしてください");
}

void KavroProgram::onEnterAgain() {
  Form& f = form_;
  f.show(kavro::kStatus);
  f.setText(kavro::kStatus, std::string("’ＥＸＩＴ’ボタンをクリックして") + kCrLf + "始めからやり直してください。");
  // The lists go with their captions, the question instructions with the
  // question buttons: what stays is START and EXIT and the text above.
  f.listClear(kavro::kTrace);
  f.hide(kavro::kTrace);
  f.hide(kavro::kTraceCaption);
  f.listClear(kavro::kMessages);
  f.hide(kavro::kMessages);
  f.hide(kavro::kMessagesCaption);
  f.hide(kavro::kWarnings);
  f.hide(kavro::kGuidance);
  // Question mode is abandoned: GO must not run the questions left behind.
  for (const char* b : {kavro::kGo, kavro::kEnterAgain, kavro::kNameQuestion, kavro::kFormulaQuestion, kavro::kSpaceGroupQuestion, kavro::kCellQuestion}) f.hide(b);
  f.show(kavro::kStart);
  f.show(kavro::kExit);
}

void KavroProgram::onExit() {
  files_.closeAll();
  form_.close();
}

void KavroProgram::onStart() {
  Form& f = form_;
  f.listClear(kavro::kListing);
  f.listClear(kavro::kMessages);
  f.hide(kavro::kListing);
  f.hide(kavro::kMessages);
  f.hide(kavro::kCopyNotice);
  f.hide(kavro::kQuestionNotice);
  f.hide(kavro::kClosingHint);
  f.hide(kavro::kStatus);
  f.hide(kavro::kWarnings);
  f.setText(kavro::kWarnings, "");
  for (const char* b : {kavro::kStart, kavro::kGo, kavro::kEnterAgain, kavro::kExit, kavro::kNameQuestion, kavro::kFormulaQuestion, kavro::kSpaceGroupQuestion, kavro::kCellQuestion}) f.hide(b);

  f.listAdd(kavro::kTrace, "KPO=" + state_.KPO);
  state_.CPBD = platform_.clipboardText();
  // Text that holds a piece longer than an accession number is no list of
  // numbers: it is refused at once, quoted by its beginning only.
  std::vector<std::string> pieces = clipboardPieces(state_.CPBD);
  for (const std::string& piece : pieces) {
    if (piece.size() <= kAccessionLength) continue;
    // Cut at a character's first byte, so that no character is split.
    std::size_t cut = std::min(state_.CPBD.size(), kQuotedLength);
    while (cut > 0 && cut < state_.CPBD.size() && (static_cast<unsigned char>(state_.CPBD[cut]) & 0xC0) == 0x80) --cut;
    std::string quoted = state_.CPBD.substr(0, cut);
    for (char& c : quoted)
      if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (cut < state_.CPBD.size()) quoted += "...";
    const std::string message = "The clipboard holds no accession number (at most " +
                                wholeNumberText(static_cast<long long>(kAccessionLength)) +
                                " characters each): '" + quoted + "'; nothing was extracted";
    f.listAdd(kavro::kTrace, "Clipboard.Content = " + quoted);
    f.show(kavro::kTrace);
    f.show(kavro::kMessages);
    f.show(kavro::kMessagesCaption);
    f.listAdd(kavro::kMessages, message);
    f.setText(kavro::kWarnings, message);
    f.show(kavro::kWarnings);
    f.show(kavro::kStart);
    f.show(kavro::kExit);
    return;
  }
  f.listAdd(kavro::kTrace, "Clipboard.Content = " + state_.CPBD);
  f.show(kavro::kTrace);
  f.show(kavro::kMessages);
  f.show(kavro::kMessagesCaption);

  if (state_.CPBD.empty()) {
    if (state_.OutputType != OutputFormat::JIC) {
      // Question entry: the three question buttons, GO and 再入力.
      f.show(kavro::kNameQuestion);
      f.show(kavro::kFormulaQuestion);
      f.show(kavro::kSpaceGroupQuestion);
      f.show(kavro::kCellQuestion);
      f.setText(kavro::kGuidance, joinLines({"物質の化学組成や慣用名､　空間群 などについて、", "質問文を入力することが出来ます｡ ",
                                    "化合物名には相を表す語句を追加することもできます。", "", "",
                                    "下に並んだボタンの中から希望する種類のものを選んで",
                                    "クリックすれば、それぞれの質問文が入力できます。", "質問の種類は２種以上選べます。",
                                    "それらは 'AND' で扱われます。"}));
      state_.QN.clear();
      state_.QC.clear();
      state_.QS.clear();
      state_.QL.clear();
      state_.QLT.clear();
      f.show(kavro::kTraceCaption);
      f.show(kavro::kMessages);
      f.listAdd(kavro::kMessages, "[ 質問文 ]");
      f.show(kavro::kGuidance);
      f.show(kavro::kGo);
      f.show(kavro::kEnterAgain);
      f.show(kavro::kStatus);
      f.setText(kavro::kStatus, std::string("質問文が ＯＫ なら　'ＧＯ' をクリックしてください    ") +
                             "　         　　　  誤りのときは　'再入力' をクリックしてください。");
      return;
    }
    f.show(kavro::kGuidance);
    f.setText(kavro::kGuidance, std::string("JICST 形式によるデータ出力には、") + kCrLf + "登録番号の入力が必要です。");
    PromptRequest p;
    p.message = "登録番号を入力してください。";
    p.defaultAnswer = "CR903235";
    p.leftTwips = 1400;
    p.topTwips = 4000;
    PromptResult answer = platform_.promptResult(p);
    if (answer.cancelled) {
      // Nothing was asked for: no number to look for, no file to name.
      f.hide(kavro::kGuidance);
      f.listAdd(kavro::kMessages, "No accession number was given; nothing was asked");
      f.show(kavro::kStart);
      f.show(kavro::kExit);
      return;
    }
    state_.CPBD = answer.text;
    f.listAdd(kavro::kTrace, "CPBD read in = " + state_.CPBD);
  }

  f.listAdd(kavro::kTrace, "Clipboard.Content = " + state_.CPBD);
  platform_.clearClipboard();
  pieces = clipboardPieces(state_.CPBD);
  if (pieces.size() <= 1) {
    state_.ACSQ = accessionNumberOf(trimClipboardText(state_.CPBD));
    f.listAdd(kavro::kTrace, "ACS(requested) = " + state_.ACSQ);
    f.listAdd(kavro::kTrace, "IOut, ACSQ = " + wholeNumberText(state_.IOut) + " " + state_.ACSQ);
    extract();
    return;
  }
  // Several numbers, as copied from a column: each is extracted in turn,
  // with one line in List3 saying what became of it.
  std::int16_t total = 0;
  for (const std::string& piece : pieces) {
    state_.ACSQ = accessionNumberOf(piece);
    f.listAdd(kavro::kTrace, "ACS(requested) = " + state_.ACSQ);
    f.listAdd(kavro::kTrace, "IOut, ACSQ = " + wholeNumberText(state_.IOut) + " " + state_.ACSQ);
    extract();
    f.listAdd(kavro::kMessages, state_.ACSQ + "  NFout = " + wholeNumberText(state_.NFout));
    total = static_cast<std::int16_t>(total + state_.NFout);
  }
  state_.NFout = total;
  f.setText(kavro::kStatus, "検索は終りました。　出力件数: NFout = " + wholeNumberText(state_.NFout));
}

void KavroProgram::onQuestion(Question which) {
  PromptRequest p;
  p.leftTwips = 2000;
  p.topTwips = 7000;
  if (which == Question::Name) {
    p.message = joinLines({"化合物の慣用名や相を表す語句を入れてください。", "", "人工鉱物を指定するときは",
                           "鉱物名のあとに '-S' をつけてください。", "", "コンマで切って２つ以上入れられます。", "",
                           "これらはすべて　ＡＮＤ　で扱います。"});
    p.title = "Compound Name";
    p.defaultAnswer = "QUARTZ-S,BETA";
    PromptResult answer = platform_.promptResult(p);
    if (answer.cancelled) return;
    state_.QN = trim(answer.text);
    form_.listAdd(kavro::kMessages, "QN = " + state_.QN);
  } else if (which == Question::Formula) {
    p.message = joinLines({"化学式を入力してください。", "（例） Mg-S-O4 ", "", "元素名に続いて係数を入れてください。",
                           "係数の直後に 'm' または 'p' をつけると「以下」または「以上」を表します",
                           "化学式の最後に '-X' をつけると、指定してない元素を含む化合物もすべて抽出します"});
    p.title = " Chemical Formula";
    p.defaultAnswer = "Ag-Cl-O2P";
    PromptResult answer = platform_.promptResult(p);
    if (answer.cancelled) return;
    state_.QC = answer.text;
    form_.listAdd(kavro::kMessages, "QC = " + state_.QC);
  } else {
    p.message = joinLines({"空間群を入力してください。", "", "コンマで切って２つ以上入れられます。", "",
                           "これらは　ＯＲ　で扱います。"});
    p.title = "Space Group";
    p.defaultAnswer = "I41/amd N, I41/a C";
    PromptResult answer = platform_.promptResult(p);
    if (answer.cancelled) return;
    state_.QS = answer.text;
    form_.listAdd(kavro::kMessages, "QS = " + state_.QS);
  }
  form_.show(kavro::kMessages);
  form_.setFocus(kavro::kGo);
}

// The cell question: the cell in any setting with its lattice letter, then
// the tolerance. Cancel at either prompt keeps the question given before; OK
// with an empty cell clears the question, as an empty answer does at the
// other questions, and asks for no tolerance.
void KavroProgram::onCellQuestion() {
  PromptRequest p;
  p.leftTwips = 2000;
  p.topTwips = 7000;
  p.message = joinLines({"格子定数を入力してください。", "a b c alpha beta gamma (Å, 度) と格子の記号 (P, A, B, C, I, F, R; 省略すると P)",
                         "（例） 5.431 5.431 5.431 90 90 90 F", "", "どの設定・どの複合格子でも、還元胞で比べます。"});
  p.title = "Cell";
  p.defaultAnswer = "5.431 5.431 5.431 90 90 90 F";
  PromptResult cell = platform_.promptResult(p);
  if (cell.cancelled) return;
  if (trim(cell.text).empty()) {
    state_.QL.clear();
    state_.QLT.clear();
    form_.listAdd(kavro::kMessages, "QL = ");
    form_.show(kavro::kMessages);
    form_.setFocus(kavro::kGo);
    return;
  }
  PromptRequest t;
  t.leftTwips = 2000;
  t.topTwips = 7000;
  t.message = joinLines({"許容差を入力してください。", "長さは % で、角度は 度 で、コンマで切って入れます。", "（例） 1.5%,1.5"});
  t.title = "Cell Tolerance";
  t.defaultAnswer = "1.5%,1.5";
  PromptResult tolerance = platform_.promptResult(t);
  if (tolerance.cancelled) return;
  state_.QL = trim(cell.text);
  // An empty tolerance is the default one, traced as such.
  state_.QLT = trim(tolerance.text).empty() ? std::string(t.defaultAnswer) : trim(tolerance.text);
  form_.listAdd(kavro::kMessages, "QL = " + state_.QL + "  (" + state_.QLT + ")");
  form_.show(kavro::kMessages);
  form_.setFocus(kavro::kGo);
}

void KavroProgram::extract() {
  KavroRun run(state_, tables_, form_, files_, platform_);
  extractAccession(run);
}

void KavroProgram::onGo() {
  KavroRun run(state_, tables_, form_, files_, platform_);
  searchQuestions(run, search_);
}

}  // namespace lyrd::query
