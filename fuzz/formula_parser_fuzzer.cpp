// Chemical formulas through the parser, one formula a line, one parser for
// all lines as a host keeps it: the query program's copy with its element
// table, then the checker's copy with the element index of ATMDAT2.txt.
#include "fuzz_support.h"
#include "shared/formula/formula_parser.h"

namespace {

class NullReporter : public lyrd::FormulaReporter {
 public:
  void SbErr(std::string_view) override {}
};

const lyrd::ElementIndex& checkerIndex() {
  static const lyrd::ElementIndex index([](int n) -> std::string_view {
    const lyrd::ElementData* e = lyrd::fuzz::shippedElements().entry(n);
    return e ? std::string_view(e->elemSymbol) : std::string_view();
  });
  return index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lyrd;
  NullReporter reporter;
  const std::vector<std::string> lines = fuzz::linesOf(fuzz::bytesOf(data, size));
  FormulaParser query(FormulaCopy::Query, reporter);
  for (const std::string& line : lines) query.ChkForm(line);
  FormulaParser checker(FormulaCopy::Checker, reporter, checkerIndex());
  for (const std::string& line : lines) checker.ChkForm(line);
  return 0;
}
