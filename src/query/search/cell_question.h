// Cell questions: a cell in any setting or centring ("a b c alpha beta gamma"
// and a lattice letter), reduced and compared with each entry's reduced cell
// within a tolerance on lengths (per cent) and angles (degrees).
//
// Two lattices agree when their Niggli cells agree parameter by parameter, or
// when one of the forms of the question's reduced Selling (Delaunay) vector
// across the boundaries of the reduction (shared/cell/reduced_cell.h) agrees
// parameter by parameter with the entry's reduced Selling form: a cell near a
// boundary (a monoclinic beta near 90 degrees, a rhombohedral alpha near 60 or
// 90) is found whichever side of it either cell fell on. The distance given
// for a hit is the S6 distance of Andrews and Bernstein (the least Euclidean
// distance between the entry's reduced Selling vector and those forms).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "query/query_sink.h"
#include "shared/cell/reduced_cell.h"

namespace lyrd::query {

// The tolerance a database service commonly uses: 1.5 per cent on each
// length, 1.5 degrees on each angle.
struct CellTolerance {
  double lengthPercent = 1.5;
  double angleDegrees = 1.5;
};

// A lattice reduced both ways, with the Selling forms it may be met in.
struct ReducedLattice {
  CellConstants niggli;
  SellingScalars selling{};
  CellConstants sellingCell;  // the cell of the reduced Selling form's a, b, c
};
// None when the constants or the letter make no cell.
std::optional<ReducedLattice> reduceLattice(const CellConstants& cell, char lattice);

// One form of a lattice with the cell of its a, b, c, compared with another
// lattice's reduced Selling form.
struct LatticeForm {
  SellingScalars selling{};
  CellConstants cell;
};
std::vector<LatticeForm> latticeForms(const ReducedLattice& lattice);

// How far one lattice is from another: the S6 distance (square angstroms) and
// the largest disagreements of the form that agrees best.
struct CellAgreement {
  bool within = false;        // every length and angle within the tolerance
  double distance = 0;        // S6 distance
  double lengthPercent = 0;   // largest length disagreement of the best form
  double angleDegrees = 0;    // largest angle disagreement of the best form
  // The larger of the two, each as a share of its tolerance.
  double share = 0;
};
CellAgreement compareLattices(const ReducedLattice& one, const std::vector<LatticeForm>& formsOfOne,
                              const ReducedLattice& other, const CellTolerance& tolerance);

struct CellQuestion {
  std::int16_t NQL = 0;  // 1 when a cell was asked
  std::int16_t KHL = 0;
  CellConstants given;
  char lattice = 'P';
  CellTolerance tolerance;
  ReducedLattice reduced;
  std::vector<LatticeForm> forms;
  std::string refusal;  // why the question or its tolerance cannot be read
};

// GO's cell step on the cell text QL ("5.43 5.43 5.43 90 90 90 F"; blanks or
// commas between the numbers, the letter P when none) and the tolerance text
// QLT ("1.5%,1.5": lengths in per cent, angles in degrees; empty for the
// default). Lists the reduced cell and the tolerance in List1; a question
// that cannot be read (not six numbers, a length not above 0, angles that
// make no cell, a tolerance of 0 or of 100 per cent or more) is refused.
CellQuestion analyseCellQuestion(std::string_view QL, std::string_view QLT, QuerySink& sink);

// The lattice letter of an entry: the first letter of its space-group
// symbol, P for an R group on rhombohedral axes (setting key r); none when it
// is no lattice letter.
std::optional<char> entryLattice(std::string_view spaceGroupSymbol);

// The six cell constants of an entry's texts; none when one does not read as
// a number.
std::optional<CellConstants> entryCell(std::string_view a, std::string_view b, std::string_view c,
                                       std::string_view alpha, std::string_view beta, std::string_view gamma);

// The List1 line of a cell hit: its number, distance and disagreements.
std::string cellHitLine(std::string_view accession, const CellAgreement& agreement);
// A cell as six texts: lengths to 4 decimals, angles to 3.
std::string cellText(const CellConstants& c);

}  // namespace lyrd::query
