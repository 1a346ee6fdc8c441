// Texts that must be readable whole: every message the two programs put into
// a text box, rendered into its control, fits it at the window's own size;
// File 1 tells apart names that differ only far into them; an enlarged
// window grows its lists, output boxes and picture without overlaps.
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <QStyleOptionFrame>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "checker/lumet_program.h"
#include "checker/lumet_window.h"
#include "frontends/qt/qt_fonts.h"
#include "frontends/qt/qt_picture.h"
#include "frontends/script/session_runner.h"
#include "qt_test_support.h"
#include "query/kavro_program.h"
#include "query/kavro_window.h"
#include "window_views.h"

namespace lyrd {
namespace {

using checker::LumetProgram;
using checker::lumetWindowSpec;
using query::KavroProgram;
using query::kavroWindowSpec;

namespace fs = std::filesystem;
using qttest::LiveWindow;
using qttest::QtFixture;

// Puts texts into the real controls of an offscreen window and measures whether they can be read
// there. Pairs of box name and text come either from a fixed list or from the transcripts of
// scripted sessions, which SessionTexts runs in a temporary folder. Both sources end in
// expectAllFit, which sets each text in one live window and has showsWhole measure it against the
// box's current font and size. The remaining tests work on widget geometry instead: the item
// widths of a file list, and the places of controls before, during and after a resize.
struct Message {
  std::string box, text;
};

// Whether the text box shows `text` whole: a one-line box within the
// contents rectangle its style gives, a multi-line box without scrolling.
::testing::AssertionResult showsWhole(LiveWindow& w, const std::string& box) {
  // Pending layout and font changes have to be done before measuring, or the old state of the box
  // would be measured.
  QApplication::processEvents();
  if (auto* edit = w.get<QLineEdit>(box.c_str())) {
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    // The style works out the contents rectangle from this option, so the frame width has to be
    // filled in by hand; a box without a frame loses nothing to it.
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    // The width is taken with the font the box has now, so a font reduced for a long text counts
    // as reduced. With contents 200 pixels wide, a text of 196 pixels passes and one of 197 fails.
    const int needed = QFontMetrics(edit->font()).horizontalAdvance(edit->text());
    // QLineEdit keeps 2 pixels a side inside its contents.
    if (needed <= contents.width() - 4) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << box << " needs " << needed << " px of " << contents.width() - 4 << " at "
                                         << edit->font().pixelSize() << " px";
  }
  if (auto* plain = w.get<QPlainTextEdit>(box.c_str())) {
    // A maximum of 0 means there is nothing to scroll to, so the last line is in view.
    if (plain->verticalScrollBar()->maximum() == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << box << " scrolls, " << plain->document()->lineCount() << " lines at "
                                         << plain->font().pixelSize() << " px";
  }
  // A wrong box name, or a control of another kind, ends here as a failure instead of passing
  // unmeasured.
  return ::testing::AssertionFailure() << box << " is no text box";
}

// Takes the function that makes the window's spec, not a spec, and uses one window for the whole
// list. The texts therefore follow one another in the same box, and a short one after a long one
// is measured in whatever state the box is in by then.
void expectAllFit(FormSpec (*make)(), const std::vector<Message>& messages) {
  LiveWindow w(make());
  for (const Message& m : messages) {
    SCOPED_TRACE(m.box + ": " + m.text);
    w.form.show(m.box);
    w.form.setText(m.box, m.text);
    EXPECT_TRUE(showsWhole(w, m.box));
    // Not below 6 pt.
    QWidget* widget = w.window.widget(m.box);
    // Without this floor a box could pass by shrinking its font until any text fitted.
    EXPECT_GE(widget->font().pixelSize(), qtPixelSize(6.0));
  }
}

// The messages that were cut, with their widest numbers, and the other fixed
// and worst-case texts of the checker's boxes.
TEST_F(QtFixture, CheckerMessagesFitTheirBoxes) {
  expectAllFit(lumetWindowSpec,
               {
                   {"Text5", "Angle H1A(146)-C1(139)-H1C(160) = 109.49 Deg"},
                   {"Text5", "Angle H11A(31999)-C11(31998)-H11C(31997) = 109.47 Deg"},
                   {"Text5", "Distance H11A(31999)-C11(31998) = 10.963 A"},
                   {"Text5", " The first 1192 of 1304 atoms are shown "},
                   {"Text5", " The first 1192 of 32000 atoms are shown "},
                   {"Text5", "Present Value of XCNT, YCNT = 240 20"},
                   {"Text5", "Present Value of XCNT, YCNT = -32768 -32768"},
                   {"Text5", " Atom No.: from 1 to 0, Retry "},
                   {"Text5", " Atom No.: from 1 to 32000, Retry "},
                   {"Text5", " Two atoms of the angle coincide, Retry "},
                   {"Text5", " Colour Code: a whole number 0 to 15 "},
                   {"Text5", "Input Request Error,  Please Retry "},
                   {"Text5", " Range of Search = 12.34567 A"},
                   {"Text5", " Step Angle must be a number "},
                   {"Text6", "Range of Display:  ZMin = -12.34567   ZMax = 12.34567"},
                   {"Text2", " Molecule = C72H48N12O4S2Cl2  M30"},
                   {"Text2", " Central Atom = H11A'"},
                   {"Text2", "Crystal Structure : Scale = 1.234567"},
                   {"Text2", " Error in Element Name, Retry "},
                   {"Text4", "1011060-graphite.cif"},
                   {"Text4", "2000380-example-of-R3-H.cif"},
                   {"Text3", "C24 H20 Cl2 N4 O8 S2  Phase II"},
                   {"Text7", "P 21/n 21/m 21/a"},
                   {"Text1", std::string("Define Output Mode, if wished,") + "\r\n" + " and Press 'START' Button"},
                   {"Text1", "Select One of CRYSTAL/Atom/Molecule from Table 2 and Click"},
                   {"Text1", std::string("No atoms read: no figure.") + "\r\n" + "Click one entry from File 1"},
                   {"Text1", " To Show Figures,   Click Button 'FIG' "},
               });
}

// The checker's one-line box above the picture: every message the figure
// puts there, with its widest numbers, reads whole at the default size.
TEST_F(QtFixture, EveryMessageOfTheBoxAboveThePictureFitsAtTheDefaultSize) {
  LiveWindow w(lumetWindowSpec());
  const int normal = qtPixelSize(w.form.control("Text5").decl.font.points);
  const char* const messages[] = {
      " Range of Search: from -1e6 to 1e6, Retry ",
      " Rotation Angle: from -1e6 to 1e6, Retry ",
      " Scale: from -1e6 to 1e6, Retry ",
      " ZMin: from -1e6 to 1e6, Retry ",
      " ZMax: from -1e6 to 1e6, Retry ",
      " Step Angle: from -1e6 to 1e6, Retry ",
      " XCNT: from -32768 to 32767, Retry ",
      " YCNT: from -32768 to 32767, Retry ",
      " Step Angle must be a number ",
      " Colour Code: a whole number 0 to 15 ",
      " Atom No.: from 1 to 32000, Retry ",
      " Two atoms of the angle coincide, Retry ",
      " Three atoms of the torsion on one line, Retry ",
      "Input Request Error,  Please Retry ",
      " The first 1192 of 32000 atoms are shown ",
      "Present Value of XCNT, YCNT = -32768 -32768",
      " Range of Search = 12.34567 A",
      " No cell axes: no general view ",
      " Saved CR903235.png",
      " Not saved: see the warnings ",
      // Picks and measurements of atoms with labels of four characters.
      "C12A(1192)  x -0.1234  y 0.5678  z 0.9012",
      "Distance C12A(1192)-C13A(1191) = 10.963 A",
      "Angle C12(12)-C13(13)-C14(14) = 109.47 Deg",
      "Torsion C1(1)-C2(2)-C3(3)-C4(4) = -179.99 Deg",
  };
  for (const char* m : messages) {
    SCOPED_TRACE(m);
    w.form.show("Text5");
    w.form.setText("Text5", m);
    EXPECT_TRUE(showsWhole(w, "Text5"));
    EXPECT_EQ(w.window.widget("Text5")->font().pixelSize(), normal) << "shrunk below the default size";
  }
  // The count of labels left out, beside a range of display.
  w.form.show("Text6");
  w.form.setText("Text6", " 1192 labels left out (no free place)");
  EXPECT_TRUE(showsWhole(w, "Text6"));
  EXPECT_EQ(w.window.widget("Text6")->font().pixelSize(), normal);
}

// A red message set while its box is hidden is fitted when the box shows:
// at the size it fits, not at the smallest.
TEST_F(QtFixture, ATextSetWhileItsBoxIsHiddenIsFittedWhenShown) {
  for (FormSpec (*make)() : {&kavroWindowSpec, &lumetWindowSpec}) {
    LiveWindow w(make());
    const char* box = std::string(w.form.decl().name) == "LUMET9" ? "Text5" : "Text3";
    w.form.hide(box);
    QApplication::processEvents();
    const std::string text = std::string(w.form.decl().name) == "LUMET9"
                                 ? std::string(" Atom No.: from 1 to 5, Retry ")
                                 : std::string("Reference table not read: SPGR.txt; nothing was written");
    w.form.setText(box, text);
    w.form.show(box);
    QApplication::processEvents();
    SCOPED_TRACE(box);
    EXPECT_TRUE(showsWhole(w, box));
    EXPECT_EQ(w.window.widget(box)->font().pixelSize(), qtPixelSize(w.form.control(box).decl.font.points));
  }
}

// The report view: read-only, in a fixed-pitch font, scrolled rather than
// shrunk; Ctrl+F clicks Find while it shows; a found text is selected.
TEST_F(QtFixture, TheReportViewIsReadOnlyAndCtrlFFinds) {
  LiveWindow w(lumetWindowSpec());
  int finds = 0;
  w.form.onClick("Command18", [&finds] { ++finds; });
  std::string report;
  for (int i = 1; i <= 300; ++i) report += "    line " + std::to_string(i) + " of the report\r\n";
  w.form.setText("Text8", report);
  w.form.show("Text8");
  w.form.show("Command18");
  QApplication::processEvents();
  auto* view = w.get<QPlainTextEdit>("Text8");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isReadOnly());
  EXPECT_EQ(view->font().pixelSize(), qtPixelSize(9.75)) << "a document is scrolled, never shrunk";
  EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(QFontInfo(view->font()).fixedPitch());
  QTest::keyClick(&w.window, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(finds, 1);
  const std::size_t at = report.find("line 250 ");
  w.form.selectText("Text8", at, 8);
  QApplication::processEvents();
  EXPECT_EQ(view->textCursor().selectedText().toStdString(), "line 250");
  EXPECT_GT(view->verticalScrollBar()->value(), 0) << "the selection is scrolled into view";
  w.form.hide("Command18");
  QTest::keyClick(&w.window, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(finds, 1) << "no Find while the report view is hidden";
}

// Every text the two programs put into a text box in real sessions (the
// transcript's "NAME= text" lines), rendered into its box.
class SessionTexts : public QtFixture {
 protected:
  // Lays out a small drive of its own: the tables at the top, the databases in LYRD and the sample
  // structures in LYRD/Working. The scripts name that folder as D:\LYRD, and LYRD_DRIVE_D is set
  // to the top of the layout.
  void SetUp() override {
    // Has to be saved before the directory changes further down, since TearDown returns to it.
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("lyrd_textfit_" + std::to_string(::getpid()));
    // The process id keeps test processes running side by side apart. Ids are reused, so a folder
    // left by an earlier process is cleared first; copy_file would otherwise fail on files that
    // already exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "LYRD" / "Working");
    for (const char* t : {"ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"})
      fs::copy_file(fs::path(LYRD_DATA_DIR) / t, dir_ / t);
    for (const char* db : {"ORSA.txt", "ORSB.txt"}) fs::copy_file(fs::path(LYRD_DATA_DIR) / "LYRD" / db, dir_ / "LYRD" / db);
    for (const char* f : {"1011060-graphite.cif", "2000334.cif", "1000026-MgB2.cif"})
      fs::copy_file(fs::path(LYRD_SOURCE_DIR) / "tools" / "sample-db" / "cif" / f, dir_ / "LYRD" / "Working" / f);
    // Relative paths used during a session now resolve inside the temporary folder and not in the
    // directory the tests were started from.
    fs::current_path(dir_);
    ::setenv("LYRD_DRIVE_D", dir_.c_str(), 1);
  }
  void TearDown() override {
    // Leaves the folder before it is deleted, so that the process is not left standing in a
    // directory that is gone.
    fs::current_path(previous_);
    ::unsetenv("LYRD_DRIVE_D");
    fs::remove_all(dir_);
  }
  // The texts set into text boxes (`boxes`) during the session.
  std::vector<Message> texts(const std::string& script, const ProgramFactory& factory, const std::set<std::string>& boxes) {
    std::ostringstream out;
    ScriptResult r = runSessionScript(script, factory, out);
    // A failed session is reported but does not stop the collection, so the texts it did produce
    // are still returned and measured.
    EXPECT_EQ(r.exitStatus, 0) << r.error;
    std::vector<Message> found;
    std::istringstream lines(out.str());
    // The name can hold no space or equals sign, so the split comes at the first one: "Text5=
    // Range = 3" gives the box Text5 and the text "Range = 3".
    const std::regex change("^([A-Za-z0-9]+)= (.*)$");
    for (std::string line; std::getline(lines, line);) {
      std::smatch mt;
      // Lines of another shape, and changes to controls not in `boxes`, are passed over.
      if (!std::regex_match(line, mt, change) || !boxes.count(mt[1])) continue;
      std::string text = mt[2];
      // The transcript writes a line break as a backslash and an n, which are turned back into CR
      // LF. The search starts afresh after each replacement and still ends, because the inserted
      // characters never contain the pair being looked for.
      for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\r\n");
      found.push_back({mt[1], text});
    }
    return found;
  }
  fs::path previous_, dir_;
};

// Taken from the window's spec, so a text box added there is covered without a change here.
std::set<std::string> textBoxes(const FormSpec& f) {
  std::set<std::string> names;
  for (const ControlSpec& c : f.controls)
    if (c.kind == ControlKind::TextBox || c.kind == ControlKind::MultiLineTextBox) names.insert(c.name);
  return names;
}

TEST_F(SessionTexts, EveryTextOfACheckerSessionFits) {
  // Usable answers such as 1-2 stand beside ones such as 1-99999, Xx and x, so the run goes
  // through refusals as well as results.
  const std::string script =
      "answer D:\\LYRD\nclick Command11\nselect File1 1011060-graphite.cif\nanswer Y\nselect File1 2000334.cif\n"
      "select File1 1011060-graphite.cif\nclick Command9\nselect List4 CRYSTAL\nanswer 1-2\nclick Command13\n"
      "answer 1-2-3\nclick Command13\nanswer 1-99999\nclick Command13\nanswer 2\nclick Command2\n"
      "answer 30\nanswer 20\nclick Command14\nanswer -1.5, 2.5\nclick Command12\nanswer Xx\nanswer C\nanswer 2\nclick Command10\n"
      "select List4 C72  M1\nanswer 4\nselect List4 C1  3\nanswer x\nclick Command6\nclick Command15\n"
      "select File1 1000026-MgB2.cif\nclick Command9\nselect List4 CRYSTAL\n";
  const auto found = texts(
      script, [](Platform& p) { return std::make_unique<LumetProgram>(p); }, textBoxes(lumetWindowSpec()));
  // Guards against an empty pass: if the transcript's format changed and no line matched,
  // expectAllFit would have nothing to check and would succeed.
  EXPECT_GT(found.size(), 15u);
  expectAllFit(lumetWindowSpec, found);
}

TEST_F(SessionTexts, EveryTextOfAQuerySessionFits) {
  const auto factory = [](Platform& p) { return std::make_unique<KavroProgram>(p); };
  std::vector<Message> all;
  for (const char* name : {"demo-1-extract-jst.txt", "demo-2-extract-std.txt", "demo-3-extract-cif.txt",
                           "demo-4-search.txt", "cell-search.txt"}) {
    std::ifstream in(fs::path(LYRD_DATA_DIR) / "sessions" / name);
    std::stringstream script;
    script << in.rdbuf();
    for (const Message& m : texts(script.str(), factory, textBoxes(kavroWindowSpec()))) all.push_back(m);
  }
  // A number that is not in the database, and a wrong output type.
  for (const Message& m : texts("answer D:\\LYRD\nanswer 1\nclipboard XX999999\nclick Command1\n", factory,
                                textBoxes(kavroWindowSpec())))
    all.push_back(m);
  for (const Message& m : texts("answer D:\\LYRD\nanswer 7\nanswer 1\n", factory, textBoxes(kavroWindowSpec())))
    all.push_back(m);
  EXPECT_GT(all.size(), 5u);
  expectAllFit(kavroWindowSpec, all);
}

// Two names alike in their first 15 characters read apart in File 1: each
// item is as wide as its name (a scroll bar reaches the rest) and its tooltip
// is the whole name.
TEST_F(QtFixture, FileOneShowsWholeNames) {
  LiveWindow w(lumetWindowSpec());
  const fs::path dir = fs::temp_directory_path() / ("lyrd_file1_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Two names agree up to and including the dot and differ only in cif and tlr. The last one is
  // long enough to reach past the edge of the list.
  const std::vector<std::string> names = {"08755.cif", "1011060-graphite.cif", "1011060-graphite.tlr",
                                          "1011060-graphite-annealed-at-500K.cif"};
  // Each stream is a temporary that closes at the end of its statement, so the files exist in full
  // before the folder is given to File1.
  for (const std::string& n : names) std::ofstream(dir / n) << "x\n";
  w.form.setFolder("File1", dir.string());
  w.form.show("File1");
  QApplication::processEvents();
  auto* list = w.get<QListWidget>("File1");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
  // A set keeps equal tooltips once, so a size of 4 at the end means that all four names read
  // differently.
  std::set<QString> tips;
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    SCOPED_TRACE(item->text().toStdString());
    EXPECT_EQ(item->toolTip(), item->text());
    tips.insert(item->toolTip());
    const int needed = QFontMetrics(list->font()).horizontalAdvance(item->text());
    // An item narrower than its text would leave the end of the name out of reach even with the
    // scroll bar at its far end.
    EXPECT_GE(list->visualItemRect(item).width(), needed);
  }
  EXPECT_EQ(tips.size(), 4u);
  // The longest name reaches beyond the list: the scroll bar can bring it in.
  EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
  fs::remove_all(dir);
}

// An enlarged window: lists, the output box and the picture grow, no two
// controls of a view overlap, all stay inside; back at the form's size the
// places are the form's own.
TEST_F(QtFixture, AnEnlargedWindowGrowsItsListsAndPicture) {
  for (auto make : {lumetWindowSpec, kavroWindowSpec}) {
    LiveWindow w(make());
    // A second spec is made because the first was moved into the live window's form.
    const FormSpec decl = make();
    SCOPED_TRACE(decl.name);
    const QSize base = formClientSize(decl);
    EXPECT_EQ(w.window.minimumSize(), base);
    std::map<std::string, QRect> before;
    for (const ControlSpec& c : decl.controls)
      if (QWidget* widget = w.window.widget(c.name)) before[c.name] = widget->geometry();
    // Half as large again in both directions; an 800 by 600 window would become 1200 by 900.
    w.window.resize(base.width() * 3 / 2, base.height() * 3 / 2);
    QApplication::processEvents();
    for (const ControlSpec& c : decl.controls) {
      QWidget* widget = w.window.widget(c.name);
      // A control inside a container has its geometry relative to that container, so it cannot be
      // compared with the window's rectangle.
      if (!widget || !c.container.empty()) continue;
      SCOPED_TRACE(c.name);
      const QRect now = widget->geometry(), was = before[c.name];
      EXPECT_TRUE(w.window.rect().contains(now));
      if (c.kind == ControlKind::ListBox || c.kind == ControlKind::FileListBox || c.kind == ControlKind::Picture ||
          c.kind == ControlKind::MultiLineTextBox) {
        // The bound lies a little under the window's own growth of 3/2, which leaves room for
        // fixed margins: a list 300 wide has to exceed 400, where full growth would give 450.
        EXPECT_GT(now.width(), was.width() * 4 / 3);
        EXPECT_GT(now.height(), was.height() * 4 / 3);
      } else {
        // The other controls keep their height; their width and position are left open here.
        EXPECT_EQ(now.height(), was.height());
      }
    }
    const auto views = std::string(decl.name) == "LUMET9" ? testviews::lumetViews() : testviews::kavroViews();
    // Overlap is tested view by view, because controls that are not shown together may share a
    // place.
    for (const auto& view : views) {
      for (std::size_t i = 0; i < view.controls.size(); ++i)
        for (std::size_t j = i + 1; j < view.controls.size(); ++j) {
          QWidget* a = w.window.widget(view.controls[i]);
          QWidget* b = w.window.widget(view.controls[j]);
          // Rectangles can be compared only between children of the same parent, as each is given
          // in its parent's coordinates.
          if (!a || !b || a->parentWidget() != b->parentWidget()) continue;
          EXPECT_FALSE(a->geometry().intersects(b->geometry()))
              << view.name << ": " << view.controls[i] << " and " << view.controls[j];
        }
    }
    if (std::string(decl.name) == "LUMET9") {
      auto* picture = dynamic_cast<PictureWidget*>(w.window.widget("Picture1"));
      ASSERT_NE(picture, nullptr);
    }
    w.window.resize(base);
    QApplication::processEvents();
    // Exact equality: growing and shrinking again may not leave a control even one pixel off
    // through rounding.
    for (const auto& [name, rect] : before) EXPECT_EQ(w.window.widget(name)->geometry(), rect) << name;
  }
}

}  // namespace
}  // namespace lyrd
