// The figure panel as the checker wires it (attached once, told of each
// finished run): a measurement goes to the end of the report the run wrote.
#include "checker_session.h"
#include "figure_fixture.h"

namespace lyrd::figuretest {
namespace {

class FigureWiringTest : public checkertest::CheckerSessionTest {};

TEST_F(FigureWiringTest, AMeasurementIsAppendedToTheReportOfTheRun) {
  LumetProgram& lumet = open();
  Form& form = lumet.form();
  put("small.out", "*\n");
  check("small.out");
  ASSERT_FALSE(lumet.reportPath().empty());
  const std::vector<std::string> before = checkertest::fileLines(working() / "small.tlr");
  ASSERT_FALSE(before.empty());
  // The structure the later stages would leave, put in by hand: the panel
  // reads the program's model.
  buildSmallStructure(lumet.model());
  // The run read no atoms, so FIG was not offered; the hand-made structure has some.
  EXPECT_FALSE(form.isShown("Command9"));
  form.show("Command9");
  ASSERT_TRUE(form.click("Command9"));
  ASSERT_TRUE(form.itemClick("List4", "CRYSTAL"));
  platform_->queueAnswer(std::string("2-1-3"));
  ASSERT_TRUE(form.click("Command13"));
  EXPECT_EQ(form.text("Text5"), "Angle O1(2)-P1(1)-O2(3) = 90 Deg");
  std::vector<std::string> after = checkertest::fileLines(working() / "small.tlr");
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), "Angle O1(2)-P1(1)-O2(3) = 90 Deg");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

}  // namespace
}  // namespace lyrd::figuretest
