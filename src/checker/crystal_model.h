// The checker's one state: the structure of one run (CrystalModel), from the
// header texts the readers fill, through the symmetry operations and the atom
// list of the unit cell and its surroundings, to the neighbour table, the
// contact lists and the molecules. Every stage of a run is a free function
// over this model; CleaMem empties it at the start of every run.
//
// Arrays keep the programs' 1-based numbering: entry 0 is allocated and
// unused, so atom n is atoms[n], operation k is symMat[k].
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/structure/cell_metric.h"
#include "checker/structure/symmetry_findings.h"
#include "checker/structure/displacement.h"
#include "shared/conventions/pi.h"
#include "shared/formula/formula_parser.h"

namespace lyrd::checker {

using int16 = std::int16_t;

// Bounds of the model's lists.
inline constexpr int kAtomSlots = 2000;         // per-atom entries allocated at the start of a run
// Atoms of the unit cell and its surroundings together. The list grows as
// atoms are stored; this bound, far beyond any real crystal, keeps the
// 16-bit atom numbers valid.
inline constexpr int kMaxListAtoms = 32000;
// Input atoms: as many as the unit-cell list holds (a P1 cell of thousands
// of atoms is read whole).
inline constexpr int kMaxAtoms = kMaxListAtoms;
inline constexpr int kMaxEquivPos = 192;        // equivalent positions / operations
inline constexpr int kMaxErrors = 1000;         // messages of the error list
inline constexpr int kMaxNeighbours = 600;      // neighbours kept per atom
inline constexpr int kMaxContacts = 2000;       // short bonds, warning contacts
// Molecules and their atoms: every input atom may start one, and a network
// grows to the edge of the surroundings; these bounds lie far beyond any real
// crystal (a framework of 272 cell atoms reaches 901 atoms of its
// surroundings) and only keep a run on made-up input finite.
inline constexpr int kMaxMolecules = kMaxAtoms;
inline constexpr int kMaxMoleculeAtoms = 30000;
inline constexpr int kMaxSpElements = 200;
inline constexpr int kElementSlots = 109;       // element numbers 0..108

enum class OutputMode : std::uint8_t { NoOutput, Minimum, Standard, Maximum };

// One atom of the list: an input atom, a further atom of the unit cell or an
// atom of the surroundings.
struct Atom {
  std::string labelEl;   // element part of the label; for CIF input the whole label
  std::string labelNum;  // number part of the label; empty for CIF input
  std::string typeSymbol;  // element named by the input apart from the label (CIF type symbol); empty when none
  int16 atomElem = 0;    // element number in the ElementDataTable (0: unknown)
  std::array<float, 3> fractIn{};  // fractional x, y, z as read (input atoms)
  std::array<float, 3> fract{};    // fractional x, y, z
  float occ = 1;
  // Standard uncertainties of fractIn as the input gives them (0 where none
  // is given) and the CIF disorder group ("" or "." for none): input atoms
  // only, images reach them through iAsym.
  std::array<float, 3> fractSu{};
  std::string disorderGroup;
  int16 iCrys = 0;  // serial number in the list
  int16 iAsym = 0;  // the input atom this atom is a copy of
  int16 symc = 0;   // serial of the symmetry copy of its input atom (1: the input atom)
  int16 symOp = 0;  // the operation symMat[symOp] that made this image of its input atom (0: none, the input atom)
  int16 lt1 = 0, lt2 = 0, lt3 = 0;  // lattice translation of a surrounding atom
  Position orth;  // orthogonal coordinates in ångström
  float distC = 0;                        // distance from the cell centre
  float radIn0 = 0, radIn1 = 0, radIn2 = 0, radIn34 = 0;  // radii given by record-line input

  // Set by the distance stages.
  std::string repFlag;  // "R" for the representative image of an input atom, "N" else
  int16 repAtom = 0;    // representative of this atom's input atom
  int16 defClass = 0;   // natTable of the element
  int16 bondClass = 0;  // bonding class 0..4
  float atomRadius = 0;

  std::string label() const { return labelEl + labelNum; }
};

// A new image of `src` (a symmetry or lattice copy): its label, element,
// occupancy, input atom and copy number; every place and every later result
// left at its start value.
inline Atom imageOf(const Atom& src) {
  Atom a;
  a.labelEl = src.labelEl;
  a.labelNum = src.labelNum;
  a.typeSymbol = src.typeSymbol;
  a.atomElem = src.atomElem;
  a.occ = src.occ;
  a.iAsym = src.iAsym;
  a.symc = src.symc;
  a.symOp = src.symOp;
  return a;
}

// One neighbour of an atom's row in the neighbour table. The floats come
// first, so that a neighbour takes 16 bytes: rows of dense cells hold
// millions.
struct Neighbour {
  float dist = 0;    // distance in ångström, not rounded
  float dMin = 0;    // shortest acceptable bond length of the pair
  float dvw = 0;     // shortest acceptable non-bonded distance of the pair
  int16 atom = 0;    // atom number of the neighbour
  char code = 0;     // contact code B C M V W E D S, or 0 for none
};
static_assert(sizeof(Neighbour) == 16);

// A short bond or a warning contact between two input atoms.
struct Contact {
  int16 a = 0, b = 0;  // input-atom numbers (iAsym)
  float dist = 0;      // rounded to 3 decimals
  float limit = 0;     // DMin of a short bond, DVW of a warning contact
};

struct Molecule {
  std::vector<int16> atoms;  // atom numbers in the order they were reached
  std::array<float, kElementSlots> elemCount{};
  std::string formula;
};

// An anisotropic row a reader keeps until the atoms are all read: matched
// to its site by label, or tied to an input atom already (atom > 0).
struct PendingAniso {
  std::string label;
  int16 atom = 0;
  AnisoForm form = AnisoForm::None;  // None: the form the file names at its end (the STD report)
  std::array<std::string, 6> values;
};

// What the readers keep of the displacement parameters while a file is read.
struct DisplacementReading {
  int16 lastAtomRecord = 0;  // the input atom of the latest atom record (0: that record was not stored)
  char previousType = ' ';   // the thermal type and value of the latest atom record with a site of its own
  std::string previousValue;
  AnisoForm fileForm = AnisoForm::None;  // the STD report's "Type of Anisotropic Thermal Factor"
  std::vector<PendingAniso> pending;
  std::vector<std::string> unmatched;  // labels of anisotropic rows without a site
};

struct CrystalModel {
  CrystalModel();
  // A model whose atom list and neighbour table are `atomSlots` and
  // `rowSlots` as they are (CleaMem passes the previous run's, emptied).
  CrystalModel(std::vector<Atom> atomSlots, std::vector<std::vector<Neighbour>> rowSlots);

  // Header texts, filled by the readers.
  std::string chemFormula, compoundName, phaseName;
  std::string commentText, journalName, journalCoden, journalYear, journalVolume, pageFirst;
  std::string symComment;

  // Cell and space group.
  float cellA = 0, cellB = 0, cellC = 0, cellAlpha = 0, cellBeta = 0, cellGamma = 0;
  // The cell's metric, set by Prepare from the six constants; volCalc and
  // cellUsable below are its volume and usability, kept by name for the
  // stages and reports that read them.
  CellMetric metric;
  float volCalc = 0, volAuth = 0;
  float zValue = 0;
  float cellWeight = 0, dcEditor = 0;
  float dmAuthor = 0, dcAuthor = 0;
  // The file gave a volume or a density the reader could not take as a
  // number: the checks say "not read", not "not given".
  bool volumeNotRead = false, densityNotRead = false;
  // Uncertainties of a, b, c, alpha, beta, gamma as the input gives them (0
  // where none is given); shown in List1 for a CIF from elsewhere, and
  // propagated into the uncertainties of bond lengths and angles.
  std::array<float, 6> cellSu{};
  std::string spaceGroup, keySG;
  int16 spaceGroupNo = 0;
  std::string latticeType, crystalSystem;

  // Whether the cell gives a real, positive volume: set by Prepare. The
  // checks that divide by the volume or take roots of the cell's metric are
  // skipped when it is false.
  bool cellUsable = false;

  // Symmetry: equivPos[1..noEquivPos], symMat[k][r][c], symVec[k][r] (r, c 0-based).
  std::vector<std::string> equivPos;
  int16 noEquivPos = 0;
  std::string equivCardText;
  int16 noEquivCards = 0;
  std::vector<std::array<std::array<float, 3>, 3>> symMat;
  std::vector<std::array<float, 3>> symVec;
  bool overflowShown = false;  // "Overflow: NoAtom > 2000" shown in this run
  // Input atoms the readers met, stored or not, so that a cut list says so.
  int noAtomGiven = 0;
  bool equivPosOverflowShown = false;  // a reader met more than kMaxEquivPos positions in this run
  // What the reader found of the file's symmetry, for the symmetry check.
  SymmetryInput symmetryInput;

  // The data blocks of a CIF from elsewhere that hold atom sites, and the
  // one read (1-based; 0 for other input). A file of several blocks names
  // its report after the block: reportBlock is that part of the name.
  std::vector<std::string> blockNames;
  int16 blockChosen = 0;
  std::string reportBlock;

  // The atom list, atoms[1..noAtom].
  std::vector<Atom> atoms;
  int16 noAtomIn = 0, noAtomAsy = 0, noAtomCell = 0, noAtom = 0;
  std::vector<int16> spElem;  // spElem[1..noAtomSp]: distinct elements of the input atoms
  int16 noAtomSp = 0;
  // The search range of the surroundings and the neighbour rows, in
  // ångström. The run driver sets it from the bond-search text box after
  // Prepare; ExtCell replaces it (5 or 5.5) whenever it runs, so the box's
  // value lasts only for a cell whose surroundings were declined or that
  // gives no real volume, and there a box value that is no positive number
  // gives 5.0. The figure copies it after the run into its own range
  // (FigureState::dmax), which its range prompt changes; the figure never
  // writes it back here.
  float dmax = 0;

  // The formula checks.
  ParsedFormula formula;  // what ChkForm left for chemFormula
  std::array<float, 107> atomListAmount{};  // per element 0..106

  // Cell corners (8), their labels, the cell centre, the surroundings' shifts.
  std::array<Position, 8> corners{};
  std::array<std::string, 8> cornerLabel;
  bool cornersSet = false;
  Position centre;
  std::vector<std::array<int16, 3>> shifts;  // the lattice translations (k, l, m)
  int16 noShift = 0;

  // Neighbour table: nb[i] is the row of atom i (nearest first).
  std::vector<std::vector<Neighbour>> nb;

  // Contact lists.
  std::vector<Contact> shortBonds, warnContacts;

  // Molecules 1..nMol: molecules[0] unused.
  std::vector<Molecule> molecules;
  int16 nMol = 0;

  // Displacement parameters by input atom (entry n for atom n; entry 0
  // unused), as the readers found them, and the Cartesian U the
  // displacement stage made of them (none where the file gives none).
  std::vector<DisplacementInput> adpIn;
  DisplacementReading adpReading;
  std::vector<std::optional<SymMat3>> adpCart;
  DisplacementInput& adpOf(int n) {
    const auto need = static_cast<std::size_t>(n) + 1;
    if (adpIn.size() < need) adpIn.resize(need);
    return adpIn[static_cast<std::size_t>(n)];
  }

  // Error list: errList[0..noErr-1] (at most kMaxErrors kept).
  std::vector<std::string> errList;
  int16 noErr = 0;

  Atom& atom(int n) { return atoms[static_cast<std::size_t>(n)]; }
  // Makes room for atom n (at most kMaxListAtoms) in the atom list and the
  // neighbour table.
  void reserveAtom(int n) {
    const auto need = static_cast<std::size_t>(n) + 1;
    if (atoms.size() < need) atoms.resize(need);
    if (nb.size() < need) nb.resize(need);
  }
  const Atom& atom(int n) const { return atoms[static_cast<std::size_t>(n)]; }
};

// Empties the model for a new run: every field back to its start value.
void CleaMem(CrystalModel& m);

}  // namespace lyrd::checker
