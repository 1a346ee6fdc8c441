// A formula question through GO's formula step (trim, ChemQ, the amounts copied).
#include "fuzz_support.h"
#include "query/search/formula_question.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lyrd::fuzz::NullQuerySink sink;
  lyrd::query::FormulaCriteria c = lyrd::query::analyseFormulaQuestion(lyrd::fuzz::bytesOf(data, size), sink);
  (void)c;
  return 0;
}
