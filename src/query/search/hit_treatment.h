// The treatment of a hit of GO: the decoded entry is tested against the
// questions and, when it meets every question asked, written to its own file
// in the working folder. The same treatment runs on the window's thread (the
// plain search) and on a scanning thread that records it (the fast search).
#pragma once
#include <cstdint>
#include <string>

#include "query/kavro_run.h"
#include "query/kavro_state.h"
#include "query/query_sink.h"
#include "query/search/query_criteria.h"
#include "query/structure_entry.h"
#include "shared/tables/equivalent_positions.h"

namespace lyrd::query {

// The steps of the treatment of a hit besides what goes through its sink:
// done at once by the window's thread, recorded by a scanning thread.
class HitSteps {
 public:
  virtual ~HitSteps() = default;
  virtual void closeOutput() = 0;
  // A message in List3 and Text3.
  virtual void report(const std::string& message) = 0;
  // Flout = path, created or emptied; false (reported) when it cannot be.
  virtual bool openOutput(const std::string& path) = 0;
  // One more entry written (NFout).
  virtual void written() = 0;
};

// The hit steps done at once, on the window's thread.
class WindowHitSteps : public HitSteps {
 public:
  explicit WindowHitSteps(KavroRun& run) : run_(run) {}
  void closeOutput() override { run_.closeOutput(); }
  void report(const std::string& message) override { run_.reportInList3(message); }
  bool openOutput(const std::string& path) override;
  void written() override;

 private:
  KavroRun& run_;
};

// The settings of the search one entry's treatment reads.
struct HitSettings {
  const QueryCriteria& criteria;
  const EquivalentPositionTable* positions;
  OutputFormat outputType;
  std::int16_t IOut;
  const std::string& workingFolder;
};

// The message for an accession number that is no plain file name.
std::string refusalText(const std::string& accession);

// Tests the decoded entry `e` and, when it meets every question asked,
// writes it to its own file.
void testAndWriteEntry(StructureEntry& e, EntryMatcher& matcher, const HitSettings& settings, QuerySink& sink,
                       HitSteps& steps);

}  // namespace lyrd::query
