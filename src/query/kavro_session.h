// The working state of the query program behind its window: the output sink,
// the decoded entry, the question criteria and the equivalent-position table,
// with the extraction by accession number and the database search.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "query/query_sink.h"
#include "query/search/query_criteria.h"
#include "shared/tables/equivalent_positions.h"

namespace lyrd {

class KavroProgram;
class EntryMatcher;
struct QueryCriteria;
struct StructureEntry;

class KavroSession {
 public:
  explicit KavroSession(KavroProgram& program);
  ~KavroSession();

  // Reads SPGR.txt from the current folder when it is not loaded yet or has
  // changed since (`force` reads it in any case).
  void loadPositions(bool force);
  // Why SPGR.txt could not be read; empty when it was.
  const std::string& positionsProblem() const { return positionsProblem_; }

  // START with an accession number in ACSQ: steps 6 to 11 of the extraction.
  void extract();
  // GO: analyse the questions, search ORSB.txt then ORSA.txt.
  void go();
  void closeAll();

 private:
  class Sink;
  class Steps;

  // Creates (or empties) Flout; false, with the reason in List3 and Text3, when it cannot.
  bool openOutput();
  void closeOutput();
  void showStartAndExit();
  void reportInList3(const std::string& message);
  // Whether the tables a decoded entry needs were read (SPGR.txt, Code-N.txt,
  // and hmskr.txt for a space-group question); if not, says which, and
  // where they were looked for, in List3 and Text3.
  bool tablesRead(bool spaceGroupQuestion);
  void refuseAccession(const std::string& accession);
  void searchFile();
  void searchFilePlain();
  void clearEntry();
  void testAndWrite();

  KavroProgram& p_;
  std::unique_ptr<Sink> sink_;
  std::unique_ptr<StructureEntry> entry_;
  std::unique_ptr<QueryCriteria> criteria_;
  std::unique_ptr<EntryMatcher> matcher_;
  EquivalentPositionTable positions_;
  std::string positionsProblem_;
  int outHandle_ = 0;
  int dbHandle_ = 0;
};

}  // namespace lyrd
