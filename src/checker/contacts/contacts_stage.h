// The contact sections of a check run, after every earlier section of the
// report: the hydrogen bonds, the warning contacts with their likely causes,
// bond lengths and angles with their uncertainties, the dimension of every
// molecule's bonded network and the atom labels against the formula. Reads
// the model as the distance and molecule stages leave it; changes nothing
// in it.
#pragma once
#include <string>
#include <vector>

#include "checker/contacts/contact_causes.h"
#include "checker/contacts/geometry_uncertainty.h"
#include "checker/contacts/network_dimension.h"

namespace lyrd::checker {

class CheckRun;

// Bonds are the contacts of the classification's bond codes: "B" covalent,
// "C" cation-anion and "M" metal-metal.
bool isBondCode(char code);

struct HydrogenBondRow {
  std::string d, h, a;  // labels
  ValueWithSu dh, ha, da, angle;
  std::string symmetryA;  // site symmetry of A, D-H at the coordinates given
};

struct WarningCauseRow {
  std::string a, b;
  float distance = 0;  // as the warning list holds it
  ContactCause cause = ContactCause::Unexplained;
};

struct BondRow {
  std::string a, b;
  ValueWithSu distance;
  std::string symmetryB;
};

struct AngleRow {
  std::string a, centre, c;
  ValueWithSu angle;
  std::string symmetryA, symmetryC;
};

struct MoleculeNetwork {
  std::string formula;
  NetworkDimension dimension = NetworkDimension::Discrete;
};

// The cell's atoms joined by every bond code (B, C and M): coordination
// polymers and ionic frameworks, which the molecule list (covalent bonds
// only) cuts into pieces. Equal ones (same formula of their atoms in the
// cell and dimension, as symmetry copies are) are one row.
struct CellNetwork {
  std::string formula;  // of its atoms in the cell
  NetworkDimension dimension = NetworkDimension::Discrete;
  int copies = 1;
};

// An atom read by its label: as water oxygen, or as an element the formula lacks.
struct LabelFinding {
  std::string label;
  std::string element;
  bool readAsWater = false;
};

struct ContactsOutcome {
  bool analysed = false;  // the stage ran on atoms with coordinates
  // The cell's surroundings were not built (a cell of more than 300 atoms,
  // the question answered No): bonds, contacts and paths across the cell's
  // faces are not seen.
  bool withoutSurroundings = false;
  std::vector<HydrogenBondRow> hydrogenBonds;
  std::vector<WarningCauseRow> warnings;  // one per entry of the warning list, in its order
  int unexplainedWarnings = 0;
  std::vector<BondRow> bonds;
  std::vector<AngleRow> angles;
  std::vector<MoleculeNetwork> networks;  // molecules 1..nMol in order
  std::vector<CellNetwork> cellNetworks;   // in the order of their first cell atom
  std::vector<LabelFinding> labels;
};

// What the sections say, from the model alone.
ContactsOutcome analyseContacts(const CheckRun& run);

// Writes the sections to the report and the counts to List2.
void writeContactSections(CheckRun& run, const ContactsOutcome& outcome);

// Both, as the run driver calls them after the report summary.
ContactsOutcome ContactSections(CheckRun& run);

}  // namespace lyrd::checker
