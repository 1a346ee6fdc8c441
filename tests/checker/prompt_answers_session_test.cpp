// Every prompt of both windows answered with Cancel and with an empty answer,
// through the session runner on the sample data: the session goes on and the
// window still does what the next click asks.
#include <filesystem>

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

struct PromptCase {
  const char* what;
  std::string before;   // script up to the prompt, with the answers of the prompts before it
  std::string trigger;  // the line that asks it (its answer is queued before it)
  std::string after;    // script after it; must run to its end
  std::string shows;   // a transcript line the window shows after `after` ("" none)
  std::string afterEmpty = {};  // answers the empty answer itself calls for (a prompt asked again)
};

class PromptAnswersTest : public CheckerSessionTest {
 protected:
  void SetUp() override {
    CheckerSessionTest::SetUp();
    const fs::path samples = sampleCifFolder();
    for (const char* f : {"2000135.cif", "2000334.cif"}) fs::copy_file(samples / f, working() / f);
  }

  struct Run {
    ScriptResult result;
    std::string transcript;
  };
  template <class P>
  Run replay(const std::string& script) {
    std::ostringstream out;
    Run r;
    r.result = runSessionScript(script, [](Platform& p) { return std::make_unique<P>(p); }, out);
    r.transcript = out.str();
    return r;
  }

  template <class P>
  void expectUsable(const std::vector<PromptCase>& cases) {
    for (const PromptCase& c : cases) {
      for (bool cancel : {true, false}) {
        const std::string answer = cancel ? "cancel\n" : "answer\n" + c.afterEmpty;
        Run r = replay<P>(c.before + answer + c.trigger + c.after);
        const std::string label = std::string(c.what) + (cancel ? ", cancelled" : ", empty answer");
        EXPECT_EQ(r.result.exitStatus, 0) << label << ": " << r.result.error << "\n" << r.transcript;
        if (!c.shows.empty()) {
          EXPECT_NE(r.transcript.rfind(c.shows + "\n"), std::string::npos) << label << "\n" << r.transcript;
        }
      }
    }
  }
};

// The checker after a run on 2000135.cif, its crystal view chosen.
const std::string kFigure =
    "answer D:\\LYRD\nclick optStandard\nclick Command11\nselect File1 2000135.cif\nclick Command9\n"
    "select List4 CRYSTAL\n";
// After it: the scale still changes the crystal view.
const std::string kScaleAgain = "select List4 CRYSTAL\nanswer 2\nclick Command2\n";
const std::string kScaled = "Text2= Crystal Structure : Scale = 2";

TEST_F(PromptAnswersTest, EveryFigurePromptLeavesTheCheckerUsable) {
  // The first atom item of Table 2, for the range of search.
  Run fig = replay<LumetProgram>(kFigure);
  ASSERT_EQ(fig.result.exitStatus, 0) << fig.result.error;
  std::string atomItem;
  for (std::size_t p = 0; (p = fig.transcript.find("List4| ", p)) != std::string::npos; p += 7) {
    std::string item = fig.transcript.substr(p + 7, fig.transcript.find('\n', p) - p - 7);
    if (item != "CRYSTAL") {
      atomItem = item;
      break;
    }
  }
  ASSERT_FALSE(atomItem.empty()) << fig.transcript;

  const std::vector<PromptCase> cases = {
      {"Range of Search", kFigure, "select List4 " + atomItem + "\n", kScaleAgain, kScaled},
      {"Rotation Angle x", kFigure, "click Command3\n", kScaleAgain, kScaled},
      {"Rotation Angle y", kFigure, "click Command4\n", kScaleAgain, kScaled},
      {"Rotation Angle z", kFigure, "click Command5\n", kScaleAgain, kScaled},
      {"New Scale", kFigure, "click Command2\n", kScaleAgain, kScaled},
      // A cancel at the first shift prompt asks no second one.
      {"New XCNT", kFigure, "click Command14\n", kScaleAgain, kScaled, "answer 200\n"},
      {"New YCNT", kFigure + "answer 100\n", "click Command14\n", kScaleAgain, kScaled},
      {"Limit View", kFigure, "click Command12\n", kScaleAgain, kScaled},
      // An empty element name is a name not in the table: it is asked for again.
      {"Element Name", kFigure, "click Command10\n", kScaleAgain, kScaled, "cancel\n"},
      {"Colour Code", kFigure + "answer O\n", "click Command10\n", kScaleAgain, kScaled},
      {"Distance/Angle", kFigure, "click Command13\n", kScaleAgain, kScaled},
      {"Step Angle", kFigure, "click Command6\n", "tick Timer1\n" + kScaleAgain, kScaled},
      {"the start-up data folder", "", "", "answer D:\\LYRD\nclick Command11\n", ""},
  };
  expectUsable<LumetProgram>(cases);
}

TEST_F(PromptAnswersTest, TheFigurePromptsOfTheReportedCrashNoLongerEndTheProgram) {
  // Start, START, a click on 2000135.cif, FIG, CRYSTAL, Cancel at Change of
  // Scale: the program ended here; now the picture stays as it was.
  Run r = replay<LumetProgram>(kFigure + "dump Picture1\ncancel\nclick Command2\ndump Picture1\ndump Text2\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  const std::size_t first = r.transcript.find("Picture1= ");
  const std::size_t second = r.transcript.find("Picture1= ", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(r.transcript.substr(first, r.transcript.find('\n', first) - first),
            r.transcript.substr(second, r.transcript.find('\n', second) - second));
  EXPECT_NE(r.transcript.find("Text2= Crystal Structure : Scale = 1\n"), std::string::npos);
}

TEST_F(PromptAnswersTest, HugeAndInfiniteScalesAreRefusedAndTheLargestScaleSaves) {
  const std::string png = (working() / "huge.png").string(), svg = (working() / "huge.svg").string();
  Run r = replay<LumetProgram>(kFigure + "answer 99999999999\nclick Command2\nanswer 1e999\nclick Command2\n" +
                               "answer inf\nclick Command2\nanswer 1000000\nclick Command2\npicture " + png +
                               "\npicture " + svg + "\n");
  ASSERT_EQ(r.result.exitStatus, 0) << r.result.error;
  const std::string refused = "Text5=  Scale: from -1e6 to 1e6, Retry \n";
  std::size_t times = 0;
  for (std::size_t p = 0; (p = r.transcript.find(refused, p)) != std::string::npos; p += refused.size()) ++times;
  EXPECT_GE(times, 1u) << r.transcript;
  EXPECT_NE(r.transcript.find("Text2= Crystal Structure : Scale = 1000000\n"), std::string::npos);
  EXPECT_GT(fs::file_size(png), 8u);
  EXPECT_NE(slurpFile(svg).find("</svg>"), std::string::npos);
}

TEST_F(PromptAnswersTest, TheLargeCellQuestionLeavesTheCheckerUsable) {
  const std::vector<PromptCase> cases = {
      {"Computation needs a long time", "answer D:\\LYRD\nclick optMinimum\nclick Command11\n",
       "select File1 2000334.cif\n",
       "select File1 2000135.cif\nclick Command9\nselect List4 CRYSTAL\nanswer 2\nclick Command2\n", kScaled},
  };
  expectUsable<LumetProgram>(cases);
}

TEST_F(PromptAnswersTest, EveryQueryPromptLeavesTheQueryProgramUsable) {
  useSampleDatabase();
  const std::string start = "answer D:\\LYRD\nanswer 1\nclipboard\nclick Command1\n";
  // The start-up prompts come before the first click.
  const std::string another = "answer Fd-3m\nclick Command7\n";
  const std::vector<PromptCase> cases = {
      {"Compound Name", start, "click Command5\n", another, ""},
      {"Chemical Formula", start, "click Command6\n", another, ""},
      {"Space Group", start, "click Command7\n", "answer Mg-O\nclick Command6\n", ""},
      {"accession number of record lines", "answer D:\\LYRD\nanswer 3\nclipboard\n", "click Command1\n",
       "clipboard CR903235\nclick Command1\n", ""},
  };
  expectUsable<KavroProgram>(cases);
  // The start-up's data folder: an empty answer goes on (START then names the
  // unusable folder); Cancel ends the program, as it does at the output format.
  Run emptyFolder = replay<KavroProgram>("answer\nanswer 1\nclipboard CR903235\nclick Command1\n");
  EXPECT_EQ(emptyFolder.result.exitStatus, 0) << emptyFolder.result.error;
  Run cancelledFolder = replay<KavroProgram>("cancel\nclick Command1\n");
  EXPECT_NE(cancelledFolder.result.error.find("closed"), std::string::npos) << cancelledFolder.result.error;
  // The start-up's output format: an empty answer asks again; Cancel ends
  // the program as EXIT does.
  Run empty = replay<KavroProgram>("answer D:\\LYRD\nanswer\nanswer 1\nclipboard CR903235\nclick Command1\n");
  EXPECT_EQ(empty.result.exitStatus, 0) << empty.result.error;
  Run cancelled = replay<KavroProgram>("answer D:\\LYRD\ncancel\nclick Command1\n");
  EXPECT_NE(cancelled.result.error.find("closed"), std::string::npos) << cancelled.result.error;
}

}  // namespace
}  // namespace lyrd::checkertest
