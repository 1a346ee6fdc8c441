// The query program's own files, read back: every entry of the sample
// database is extracted as record lines, STD report and CIF, and the three
// readers must give the same atoms (labels, coordinates, occupancies), cell,
// Z, formula and space group, except where the formats differ by design:
// the CIF label is cut to five characters and is the whole label, the STD
// label keeps a blank after a one-letter element, the CIF carries the
// symbol without its setting word and its coordinates without the digits
// before the point (1.0335 is written .0335) with the element in a column of
// its own, and STD input has no space-group number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

#include "checker/readers/cif_reader.h"
#include "checker/readers/jct_reader.h"
#include "checker/readers/std_reader.h"
#include "checker_fixture.h"
#include "readers/query_extraction.h"
#include "shared/conventions/text.h"

namespace lyrd::checkertest {
namespace {

// What one reader made of one file.
struct Reading {
  CrystalModel m;
  std::vector<std::string> list1, list2;
};

class WriterOutputTest : public CheckRunTest {
 protected:
  // Extracts every entry of the sample database in the three formats into
  // <scratch>/LYRD/Working, running the query program as a session does.
  void extractAll() {
    for (const fs::path& db : prepareExtraction(dir_)) {
      for (const std::string& line : fileLines(db)) {
        if (line.size() < 8 || line[0] == '*') continue;
        std::string acc = line.substr(0, 8);
        if (std::find(entries_.begin(), entries_.end(), acc) == entries_.end()) entries_.push_back(acc);
      }
    }
    for (const char* format : {"1", "2", "3"}) extractEntries(dir_, entries_, format);
  }

  Reading read(const std::string& acc, const std::string& ext) {
    CleaMem(model());
    form().listClear("List1");
    form().listClear("List2");
    const std::vector<std::string> lines = fileLines(dir_ / "LYRD" / "Working" / (acc + ext));
    EXPECT_FALSE(lines.empty()) << acc << ext;
    InputLines input(lines);
    CifReaderState state;
    std::string line;
    bool first = ext == ".cif";
    while (input.next(line)) {
      if (first) {
        if (line.empty() || line == " " || line == "  " || line[0] == '#') continue;
        EXPECT_TRUE(startsWith(line, "data_")) << acc;
        first = false;
        continue;
      }
      if (line.empty() || line == " " || line[0] == '*') continue;
      if (ext == ".cif") RdCIF(run(), line, input, state);
      else if (ext == ".jst") RdJCT(run(), line);
      else RdOUT(run(), line);
    }
    if (ext == ".cif") finishCif(run(), state);
    return Reading{model(), list1(), list2()};
  }

  std::vector<std::string> entries_;
};

TEST_F(WriterOutputTest, TheThreeFormatsOfEveryEntryReadAlike) {
  extractAll();
  ASSERT_GE(entries_.size(), 40u);
  for (const std::string& acc : entries_) {
    SCOPED_TRACE(acc);
    const Reading jst = read(acc, ".jst"), out = read(acc, ".out"), cif = read(acc, ".cif");
    const CrystalModel &j = jst.m, &s = out.m, &c = cif.m;

    ASSERT_EQ(s.noAtomIn, j.noAtomIn);
    ASSERT_EQ(c.noAtomIn, j.noAtomIn);
    for (int i = 1; i <= j.noAtomIn; ++i) {
      const Atom &aj = j.atom(i), &as = s.atom(i), &ac = c.atom(i);
      const std::string label = aj.labelEl + trim(aj.labelNum);
      SCOPED_TRACE(label);
      EXPECT_EQ(withoutBlanks(as.label()), label);
      EXPECT_EQ(ac.labelEl, label.substr(0, 5));
      EXPECT_EQ(ac.labelNum, "");
      if (label.size() >= 2 && isDigit(label[1])) {
        EXPECT_EQ(as.labelEl, label.substr(0, 1) + " ");
      } else {
        EXPECT_EQ(as.labelEl, label.substr(0, 2));
      }
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(as.fractIn[k], aj.fractIn[k]) << k;
        EXPECT_NEAR(ac.fractIn[k], aj.fractIn[k] - std::trunc(aj.fractIn[k]), 1e-6) << k;
      }
      EXPECT_FLOAT_EQ(as.occ, aj.occ);
      EXPECT_FLOAT_EQ(ac.occ, aj.occ);
      // The CIF names each atom's element in a column of its own.
      EXPECT_EQ(ac.typeSymbol, aj.labelEl);
      for (const Atom* a : {&aj, &as, &ac}) {
        EXPECT_EQ(a->iAsym, i);
        EXPECT_EQ(a->iCrys, i);
        EXPECT_EQ(a->symc, 1);
      }
    }

    for (const CrystalModel* m : {&s, &c}) {
      EXPECT_FLOAT_EQ(m->cellA, j.cellA);
      EXPECT_FLOAT_EQ(m->cellB, j.cellB);
      EXPECT_FLOAT_EQ(m->cellC, j.cellC);
      EXPECT_FLOAT_EQ(m->cellAlpha, j.cellAlpha);
      EXPECT_FLOAT_EQ(m->cellBeta, j.cellBeta);
      EXPECT_FLOAT_EQ(m->cellGamma, j.cellGamma);
      EXPECT_FLOAT_EQ(m->zValue, j.zValue);
      EXPECT_FLOAT_EQ(m->volAuth, 0);
      EXPECT_FLOAT_EQ(m->dmAuthor, 0);
    }
    EXPECT_FLOAT_EQ(s.dcAuthor, j.dcAuthor);
    EXPECT_FLOAT_EQ(c.dcAuthor, 0);

    EXPECT_EQ(s.spaceGroup, j.spaceGroup);
    EXPECT_EQ(s.keySG, withoutBlanks(j.spaceGroup.substr(std::min(j.spaceGroup.size(), j.spaceGroup.find(' ')))));
    EXPECT_EQ(c.spaceGroup, j.spaceGroup.substr(0, j.spaceGroup.find(' ')));
    EXPECT_EQ(c.keySG, "");
    EXPECT_EQ(c.spaceGroupNo, j.spaceGroupNo);
    EXPECT_EQ(s.spaceGroupNo, 0);
    // The STD report lists the table's positions; the CIF adds the centring.
    EXPECT_GT(s.noEquivPos, 0);
    ASSERT_GE(c.noEquivPos, s.noEquivPos);
    for (std::size_t k = 1; k <= static_cast<std::size_t>(s.noEquivPos); ++k) EXPECT_EQ(c.equivPos[k], s.equivPos[k]);

    // The formula: the record's, as the report writes it, and joined by "-"
    // again from the CIF's moiety, all its words. The CIF writer turns a
    // part's multiplicity into a factor of its group (CR903249: "6 H2-O" is
    // written (H2 O)6), the same amounts.
    EXPECT_EQ(s.chemFormula, j.chemFormula);
    if (acc == "CR903249") {
      EXPECT_EQ(c.chemFormula, "C18-H21-Gd-N3-O12-P3,(H2-O)6");  // 'C18 H21 Gd N3 O12 P3, (H2 O)6'
    } else {
      EXPECT_EQ(c.chemFormula, j.chemFormula);
    }
    for (const Reading* r : {&jst, &out, &cif}) EXPECT_EQ(r->m.noErr, 0) << r->list2.front();
  }
}

}  // namespace
}  // namespace lyrd::checkertest
