#include "query/kavro_program.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "query/kavro_session.h"
#include "query/kavro_window.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/toolkit/paths.h"

namespace lyrd {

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

KavroProgram::KavroProgram(Platform& platform)
    : form_(kavroWindowSpec()), platform_(platform), impl_(std::make_unique<KavroSession>(*this)) {
  form_.onOpen([this] { startUp(); });
  form_.onClick("Command1", [this] { onStart(); });
  form_.onClick("Command2", [this] { onGo(); });
  form_.onClick("Command3", [this] { onEnterAgain(); });
  form_.onClick("Command4", [this] { onExit(); });
  form_.onClick("Command5", [this] { onQuestion(5); });
  form_.onClick("Command6", [this] { onQuestion(6); });
  form_.onClick("Command7", [this] { onQuestion(7); });
}

KavroProgram::~KavroProgram() = default;

void KavroProgram::startUp() {
  Form& f = form_;
  f.hide("Text2");
  f.setText("Text1", "");
  f.setText("Text2", "");
  f.setText("Text3", "");
  f.listClear("List1");
  f.listClear("List2");
  f.listClear("List3");
  f.hide("List2");
  f.show("List1");
  f.listAdd("List1", "Program KAVRO4  Ver. 4.1 (2012.04.16)");

  // The two tables are read from the folder the program runs in. A table that
  // cannot be read leaves its table empty; the reason stays in Text3 and the
  // program goes on (entries then decode without space-group or journal codes).
  std::string problems;
  spaceGroupsMissing_ = journalsMissing_ = false;
  auto note = [&](const std::string& message) {
    if (!problems.empty()) problems += kCrLf;
    problems += message;
    f.listAdd("List1", message);
  };
  std::vector<std::string> lines;
  std::string error;
  if (readAllLines("hmskr.txt", lines, error)) {
    spaceGroups_.parse(lines);
    if (spaceGroups_.badRows > 0) problems = "Error found in reading Spacegroup Table";
    if (spaceGroups_.truncated)
      note("hmskr.txt holds more than " + wholeNumberText(SpaceGroupTable::kMaxRows) +
           " rows; the rows after that are not read");
  } else {
    spaceGroupsMissing_ = true;
    note(error + "; no space-group symbols can be checked");
  }
  if (readAllLines("Code-N.txt", lines, error)) {
    journals_.parse(lines);
    if (journals_.truncated)
      note("Code-N.txt holds more than " + wholeNumberText(JournalCodeTable::kMaxRows) +
           " rows; the rows after that are not read");
  } else {
    journalsMissing_ = true;
    note(error + "; journal CODENs cannot be looked up");
  }
  impl_->loadPositions(false);
  if (!impl_->positionsProblem().empty()) note(impl_->positionsProblem());
  if (!problems.empty()) {
    f.setText("Text3", problems);
    f.show("Text3");
  }

  f.show("Text2");
  f.setText("Text2", "Number of Space Group Data = " + wholeNumberText(static_cast<long long>(spaceGroups_.rows.size())) +
                         std::string(22, ' ') + "          Number of Journal Code Data = " +
                         wholeNumberText(static_cast<long long>(journals_.rows.size())));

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
  DataFolder = folder.text;

  f.show("Label6");
  f.show("List2");
  f.listAdd("List2", "ID1 = " + DataFolder);
  WorkingFolder = DataFolder + "\\" + "Working";
  f.listAdd("List2", "ID2 = " + WorkingFolder);
  f.hide("Text2");

  KPO = "1";
  IOut = (WorkingFolder.empty() || WorkingFolder == " ") ? 0 : 1;

  PromptRequest formatPrompt;
  formatPrompt.message = std::string("出力ファイルのデータ形式を指定してください") + kCrLf + kCrLf +
                         " 1 なら　標準形式、　2 なら　ＣＩＦ形式、" + kCrLf + " 3 なら　JICST 形式";
  formatPrompt.title = "Output Format";
  formatPrompt.defaultAnswer = "1";
  formatPrompt.leftTwips = 1400;
  formatPrompt.topTwips = 4000;
  std::string formatName;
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
    KPO = answer.text;
    if (KPO == "1") { OutputType = "STD"; formatName = "標準形式"; break; }
    if (KPO == "2") { OutputType = "CIF"; formatName = "CIF-形式"; break; }
    if (KPO == "3") { OutputType = "JIC"; formatName = "JICST-形式"; break; }
    // Any other answer would leave no format to write: it is asked again,
    // as the empty answer is.
    if (KPO.empty()) KPO = "(blank) !!";
    f.show("Text3");
    f.setText("Text3", "Error in Output Data Type: " + KPO);
    f.show("Command4");
    f.setFocus("Command4");
  }
  // The answer is accepted: the error line goes, the notes of start-up stay.
  f.setText("Text3", problems);
  if (problems.empty()) f.hide("Text3");
  f.listAdd("List2", "Type of Output Data = " + formatName);
  f.show("Command1");
  f.show("Command4");
  f.show("Text1");
  f.setText("Text1", "START ボタンをクリックしてください");
}

void KavroProgram::onEnterAgain() {
  Form& f = form_;
  f.show("Text2");
  f.setText("Text2", std::string("’ＥＸＩＴ’ボタンをクリックして") + kCrLf + "始めからやり直してください。");
  f.listClear("List2");
  f.hide("List2");
  f.listClear("List3");
  f.hide("List3");
  f.hide("Text3");
  // Question mode is abandoned: GO must not run the questions left behind.
  for (const char* b : {"Command2", "Command3", "Command5", "Command6", "Command7"}) f.hide(b);
  f.show("Command1");
  f.show("Command4");
}

void KavroProgram::onExit() {
  impl_->closeAll();
  files_.closeAll();
  form_.close();
}

void KavroProgram::onStart() {
  Form& f = form_;
  f.listClear("List1");
  f.listClear("List3");
  f.hide("List1");
  f.hide("List3");
  f.hide("Label4");
  f.hide("Label5");
  f.hide("Text4");
  f.hide("Text2");
  f.hide("Text3");
  f.setText("Text3", "");
  for (const char* b : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6", "Command7"}) f.hide(b);

  f.listAdd("List2", "KPO=" + KPO);
  CPBD = platform_.clipboardText();
  // Text that holds a piece longer than an accession number is no list of
  // numbers: it is refused at once, quoted by its beginning only.
  std::vector<std::string> pieces = clipboardPieces(CPBD);
  for (const std::string& piece : pieces) {
    if (piece.size() <= kAccessionLength) continue;
    // Cut at a character's first byte, so that no character is split.
    std::size_t cut = std::min(CPBD.size(), kQuotedLength);
    while (cut > 0 && cut < CPBD.size() && (static_cast<unsigned char>(CPBD[cut]) & 0xC0) == 0x80) --cut;
    std::string quoted = CPBD.substr(0, cut);
    for (char& c : quoted)
      if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (cut < CPBD.size()) quoted += "...";
    const std::string message = "The clipboard holds no accession number (at most " +
                                wholeNumberText(static_cast<long long>(kAccessionLength)) +
                                " characters each): '" + quoted + "'; nothing was extracted";
    f.listAdd("List2", "Clipboard.Content = " + quoted);
    f.show("List2");
    f.show("List3");
    f.show("Label7");
    f.listAdd("List3", message);
    f.setText("Text3", message);
    f.show("Text3");
    f.show("Command1");
    f.show("Command4");
    return;
  }
  f.listAdd("List2", "Clipboard.Content = " + CPBD);
  f.show("List2");
  f.show("List3");
  f.show("Label7");

  if (CPBD.empty()) {
    if (KPO != "3") {
      // Question entry: the three question buttons, GO and 再入力.
      f.show("Command5");
      f.show("Command6");
      f.show("Command7");
      f.setText("Text1", joinLines({"物質の化学組成や慣用名､　空間群 などについて、", "質問文を入力することが出来ます｡ ",
                                    "化合物名には相を表す語句を追加することもできます。", "", "",
                                    "下に並んだボタンの中から希望する種類のものを選んで",
                                    "クリックすれば、それぞれの質問文が入力できます。", "質問の種類は２種以上選べます。",
                                    "それらは 'AND' で扱われます。"}));
      QN.clear();
      QC.clear();
      QS.clear();
      f.show("Label6");
      f.show("List3");
      f.listAdd("List3", "[ 質問文 ]");
      f.show("Text1");
      f.show("Command2");
      f.show("Command3");
      f.show("Text2");
      f.setText("Text2", std::string("質問文が ＯＫ なら　'ＧＯ' をクリックしてください    ") +
                             "　         　　　  誤りのときは　'再入力' をクリックしてください。");
      return;
    }
    f.show("Text1");
    f.setText("Text1", std::string("JICST 形式によるデータ出力には、") + kCrLf + "登録番号の入力が必要です。");
    PromptRequest p;
    p.message = "登録番号を入力してください。";
    p.defaultAnswer = "CR903235";
    p.leftTwips = 1400;
    p.topTwips = 4000;
    CPBD = platform_.prompt(p);
    f.listAdd("List2", "CPBD read in = " + CPBD);
  }

  f.listAdd("List2", "Clipboard.Content = " + CPBD);
  platform_.clearClipboard();
  pieces = clipboardPieces(CPBD);
  if (pieces.size() <= 1) {
    ACSQ = trimClipboardText(CPBD);
    f.listAdd("List2", "ACS(requested) = " + ACSQ);
    f.listAdd("List2", "IOut, ACSQ = " + wholeNumberText(IOut) + " " + ACSQ);
    impl_->extract();
    return;
  }
  // Several numbers, as copied from a column: each is extracted in turn,
  // with one line in List3 saying what became of it.
  std::int16_t total = 0;
  for (const std::string& piece : pieces) {
    ACSQ = piece;
    f.listAdd("List2", "ACS(requested) = " + ACSQ);
    f.listAdd("List2", "IOut, ACSQ = " + wholeNumberText(IOut) + " " + ACSQ);
    impl_->extract();
    f.listAdd("List3", ACSQ + "  NFout = " + wholeNumberText(NFout));
    total = static_cast<std::int16_t>(total + NFout);
  }
  NFout = total;
  f.setText("Text2", "検索は終りました。　出力件数: NFout = " + wholeNumberText(NFout));
}

void KavroProgram::onQuestion(int which) {
  PromptRequest p;
  p.leftTwips = 2000;
  p.topTwips = 7000;
  if (which == 5) {
    p.message = joinLines({"化合物の慣用名や相を表す語句を入れてください。", "", "人工鉱物を指定するときは",
                           "鉱物名のあとに '-S' をつけてください。", "", "コンマで切って２つ以上入れられます。", "",
                           "これらはすべて　ＡＮＤ　で扱います。"});
    p.title = "Compound Name";
    p.defaultAnswer = "QUARTZ-S,BETA";
    PromptResult answer = platform_.promptResult(p);
    if (answer.cancelled) return;
    QN = trim(answer.text);
    form_.listAdd("List3", "QN = " + QN);
  } else if (which == 6) {
    p.message = joinLines({"化学式を入力してください。", "（例） Mg-S-O4 ", "", "元素名に続いて係数を入れてください。",
                           "係数の直後に 'm' または 'p' をつけると「以下」または「以上」を表します",
                           "化学式の最後に '-X' をつけると、指定してない元素を含む化合物もすべて抽出します"});
    p.title = " Chemical Formula";
    p.defaultAnswer = "Ag-Cl-O2P";
    PromptResult answer = platform_.promptResult(p);
    if (answer.cancelled) return;
    QC = answer.text;
    form_.listAdd("List3", "QC = " + QC);
  } else {
    p.message = joinLines({"空間群を入力してください。", "", "コンマで切って２つ以上入れられます。", "",
                           "これらは　ＯＲ　で扱います。"});
    p.title = "Space Group";
    p.defaultAnswer = "I41/amd N, I41/a C";
    PromptResult answer = platform_.promptResult(p);
    if (answer.cancelled) return;
    QS = answer.text;
    form_.listAdd("List3", "QS = " + QS);
  }
  form_.show("List3");
  form_.setFocus("Command2");
}

void KavroProgram::onGo() { impl_->go(); }

}  // namespace lyrd
