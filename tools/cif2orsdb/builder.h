// The importer's work on one data block, private to the importer (its face
// is buildEntry, entry_builder.h): what is gathered on the way, and one step
// per record group, each in the file of its topic.
//
//   builder.cpp              the run, and the writing of texts and numbers
//   publication_records.cpp  group A: journal, citation, title, authors
//   substance_records.cpp    groups B and C: names, substance types, formula
//   cell_records.cpp         group D: cell, densities, volume
//   symmetry_records.cpp     group E: space group and operations
//   experiment_records.cpp   group F: the experiment
//   atom_sites.cpp           the atom sites read and completed
//   atom_records.cpp         group G: labels and the atom records
#pragma once
#include <gemmi/symmetry.hpp>

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cif_values.h"
#include "entry_builder.h"
#include "record_line.h"
#include "shared/cif/cif_symmetry.h"
#include "shared/conventions/record_layout.h"

namespace gemmi::cif {
struct Block;
}

namespace lyrd::cif2orsdb {

// One atom site of the CIF, completed on the way to its records.
struct Site {
  std::string label, element, number;
  CifNumber x, y, z, occ, thermal;
  int thermalType = 0;  // 1 Uiso, 2 Ueq, 3 Biso, 4 Beq
  std::string multiplicity, wyckoff;
  bool shared = false;
  int anisoType = 0;  // 1 Uij, 2 Bij, 3 beta
  std::array<CifNumber, 6> aniso;
};

// The space group as the E0110 record gives it.
struct WrittenGroup {
  std::string symbol;
  char key = ' ';      // the setting key of column 39
  int number = 0;
  bool cards = false;  // the operations are written as E0121-E0123
};

class Builder {
 public:
  Builder(gemmi::cif::Block& b, const std::string& acc, const ImportOptions& o, const ImportTables& t,
          const NoteSink& n, std::vector<std::string>& out)
      : b_(b), acc_(acc), opt_(o), tables_(t), note_(n), out_(out) {}

  // Writes the entry; false, with a note, for a block without atom sites.
  bool run();

 private:
  // Writing (builder.cpp).
  void add(const Line& l) { out_.push_back(l.str()); }
  // A text over a head record and its continuations; each later piece starts
  // at column 14 with the blank it was split at.
  void textRecords(std::span<const std::string_view> codes, record::TextFrom first, const std::string& text,
                   const std::string& field, bool formula = false);
  // A text in one record from column 14.
  void textRecord(std::string_view code, const std::string& text, const std::string& field);
  // A number placed right-aligned in the field, rounded to fit it.
  bool number(Line& l, record::Columns at, CifNumber& n, const std::string& field);
  // An uncertainty text that fits `width`, or empty with a note.
  std::string esdText(CifNumber& n, std::size_t width, const std::string& field);
  // The text in ASCII, with a note on characters that have no ASCII form.
  std::string clean(std::string_view s, const std::string& field);
  // Notes of one kind gathered over the sites, given once per entry.
  void group(const std::string& kind, const std::string& item) { grouped_[kind].push_back(item); }
  void flushGroups();

  // Group A (publication_records.cpp).
  void journal();
  void citation();
  void title();
  void authors();
  // Groups B and C (substance_records.cpp).
  void names();
  void formula();
  void substanceTypes();
  // Group D (cell_records.cpp).
  void cell();
  void densityAndVolume();
  // Group E (symmetry_records.cpp).
  void symmetry();
  void moveToTabulatedOrigin(CifSymmetry& understood);
  WrittenGroup writtenGroup(const CifSymmetry& understood, const CifSymmetryItems& items);
  void spaceGroupRecord(const WrittenGroup& g);
  void operationRecords(const gemmi::GroupOps& ops);
  // Group F (experiment_records.cpp).
  void experiment();
  void diffraction(bool powder, const std::string& titleLow);
  void rFactors();
  void apparatus();
  void measurement();
  void solution(bool powder, const std::string& titleLow);
  void specimen();
  void furtherConditions();
  // Atom sites (atom_sites.cpp).
  std::vector<Site> readSites();
  void moveSites(std::vector<Site>& sites);
  void readAnisotropic(std::vector<Site>& sites);
  void completeDisplacements(std::vector<Site>& sites);
  void displacementsAsB(std::vector<Site>& sites);
  void completeMultiplicities(std::vector<Site>& sites);
  // Group G (atom_records.cpp).
  void atoms();
  void chooseLabels(std::vector<Site>& sites);
  void markSharedSites(std::vector<Site>& sites);
  bool atomRecords(Site& s);
  void anisotropicRecords(Site& s, const std::string& sym, const std::string& where);

  gemmi::cif::Block& b_;
  const std::string& acc_;
  const ImportOptions& opt_;
  const ImportTables& tables_;
  const NoteSink& note_;
  std::vector<std::string>& out_;

  // Gathered on the way.
  std::string source_;                 // locality lines of the title
  std::vector<std::string> comments_;  // sample and note lines of the title
  bool mineral_ = false;
  std::map<std::string, double> amounts_;
  std::vector<gemmi::Op> ops_;  // all operations, centring included
  gemmi::Op::Tran shift_{};     // added to the coordinates, in 1/Op::DEN
  bool shifted_ = false;        // the atoms are moved to the tabulated origin
  char lattice_ = 'P';
  bool sharedSites_ = false;
  std::array<double, 6> cell_{};
  std::map<std::string, std::vector<std::string>> grouped_;
};

}  // namespace lyrd::cif2orsdb
