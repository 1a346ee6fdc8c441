// Running lumet9 --batch in a test: the arguments through runCheckerBatch,
// its standard output and errors kept for the test to read.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "frontends/batch/checker_batch.h"

#include "checker_session.h"

namespace lyrd::checkertest {

class BatchRunTest : public CheckerSessionTest {
 protected:
  int batch(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return checker::runCheckerBatch(args, out_, err_);
  }
  std::string data() const { return (dir_ / "LYRD").string(); }
  std::ostringstream out_, err_;
};

}  // namespace lyrd::checkertest
