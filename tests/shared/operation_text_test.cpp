// Decimal translations of symmetry operations read as twelfths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/cif/operation_text.h"

namespace lyrd {
namespace {

TEST(OperationTexts, DecimalTranslationsBecomeTwelfths) {
  // The input and what is expected of it: the rewritten text, a note for each decimal taken in the
  // order they occur, and the decimal that could not be taken, empty if there was none.
  struct Case {
    const char* in;
    const char* text;
    std::vector<std::string> taken;
    const char* unreadable;
  };
  // A decimal is replaced by the nearest twelfth in lowest terms, with the signs and spaces around
  // it kept: 0.25 is 3/12 and becomes 1/4, and 1.5 is 18/12 and becomes 3/2. The two cases near
  // 1/3 pin the tolerance between 0.0014 and 0.0016, so 0.33, which is 0.0033 away, is left as
  // written and reported.
  const std::vector<Case> cases = {
      {"0.5+x,y,z", "1/2+x,y,z", {"0.5 as 1/2"}, ""},
      {"-X,.5+Y,-Z", "-X,1/2+Y,-Z", {".5 as 1/2"}, ""},
      {"x,y,-Z+0.5", "x,y,-Z+1/2", {"0.5 as 1/2"}, ""},
      {"0.6667+x,0.3333+y,0.3333+z", "2/3+x,1/3+y,1/3+z", {"0.6667 as 2/3", "0.3333 as 1/3", "0.3333 as 1/3"}, ""},
      {"0.33333+x, 0.66667+y, z", "1/3+x, 2/3+y, z", {"0.33333 as 1/3", "0.66667 as 2/3"}, ""},
      {"x+0.25,y+0.75,z+0.1667", "x+1/4,y+3/4,z+1/6", {"0.25 as 1/4", "0.75 as 3/4", "0.1667 as 1/6"}, ""},
      {"x+0.8333,y+0.0833,z", "x+5/6,y+1/12,z", {"0.8333 as 5/6", "0.0833 as 1/12"}, ""},
      {"x+1.0,y-0.0,z+1.5", "x+1,y-0,z+3/2", {"1.0 as 1", "0.0 as 0", "1.5 as 3/2"}, ""},
      {"x,y,z+0.3319", "x,y,z+1/3", {"0.3319 as 1/3"}, ""},  // 0.0014 from 1/3
      {"x,y,z+0.3317", "x,y,z+0.3317", {}, "0.3317"},        // 0.0016 from 1/3
      {"x,y,z+0.37", "x,y,z+0.37", {}, "0.37"},
      {"x,y,z+0.33", "x,y,z+0.33", {}, "0.33"},
      {"0.5*x,y,z", "0.5*x,y,z", {}, "0.5"},  // a factor of x is no translation
      {"x,y,0.5/2+z", "x,y,0.5/2+z", {}, "0.5"},
      {"1/2+x,-y,z", "1/2+x,-y,z", {}, ""},
      {"", "", {}, ""},
  };
  for (const Case& c : cases) {
    TwelfthsText t = twelfthsForDecimals(c.in);
    EXPECT_EQ(t.text, c.text) << c.in;
    EXPECT_EQ(t.taken, c.taken) << c.in;
    EXPECT_EQ(t.unreadable, c.unreadable) << c.in;
  }
}

}  // namespace
}  // namespace lyrd
