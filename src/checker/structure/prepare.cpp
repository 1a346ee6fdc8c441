/*
 * Checks a crystal structure in stages that share one CrystalModel, run.m, record verdicts in
 * run.outcome and report through run.SbErr. Prepare settles the cell volume, the element of each
 * input atom, the wrapped coordinates and the equivalent positions, then calls buildOperations.
 * CompForm and ChkDensity sum over the atoms of the full cell (noAtomCell), so the expansion must
 * have run before them. CompForm also needs the formula that ChkForm parses, and ChkDensity the
 * volume from Prepare. Atoms and positions are counted from 1, and element number 0 means unknown.
 */
#include "checker/structure/prepare.h"

#include <cmath>

#include "checker/report/heading.h"
#include "checker/structure/symmetry.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"

namespace lyrd::checker {

namespace {

// The kinds of the messages that tell no error.
constexpr RunMessage::Kind kWarning = RunMessage::Kind::Warning;
constexpr RunMessage::Kind kNote = RunMessage::Kind::Note;


std::string plain(float v) { return plainNumberText(v); }
std::string plainInt(int v) { return plainNumberText(static_cast<float>(v)); }
float rounded(float v, int n) { return static_cast<float>(roundDecimals(v, n)); }

// An amount of the formula texts: the signed number text without its sign
// blank (8 gives "8", 2.5 gives "2.5", 0.5 gives ".5").
std::string amountText(float v) {
  std::string s = signedNumberText(v);
  if (!s.empty() && s[0] == ' ') s.erase(0, 1);
  return s;
}

// The element numbers of the formula parser, from the symbol column.
ElementIndex checkerElementIndex(const ElementDataTable& elements) {
  // The lambda refers to the table and hands out views into its symbol text, so the table must
  // outlive both. A number without an entry yields an empty symbol.
  return ElementIndex([&elements](int n) -> std::string_view {
    const ElementData* e = elements.entry(n);
    return e ? std::string_view(e->elemSymbol) : std::string_view();
  });
}

// When the input gave more atoms than the list holds (the readers count
// them all), one message, in List 2 and the report's error list, of how many
// were given and how many are checked.
void reportCutAtoms(CheckRun& run) {
  const CrystalModel& m = run.m;
  if (m.noAtomGiven > m.noAtomIn)
    run.SbErr("Input Atoms cut: " + plainInt(m.noAtomGiven) + " given, the first " + plainInt(m.noAtomIn) +
              " checked");
}

// The cell's trigonometric values and volume. A cell whose constants give no
// real, positive volume leaves every value finite (0 where undefined) and
// marks the cell unusable, so no later stage divides by zero or takes the
// root of a negative number.
void cellGeometry(CheckRun& run) {
  CrystalModel& m = run.m;
  m.metric = cellMetric(m.cellA, m.cellB, m.cellC, m.cellAlpha, m.cellBeta, m.cellGamma);
  m.cellUsable = m.metric.usable;
  m.volCalc = m.metric.volume;
  const std::string constants = plain(m.cellA) + " " + plain(m.cellB) + " " + plain(m.cellC) + " " +
                                plain(m.cellAlpha) + " " + plain(m.cellBeta) + " " + plain(m.cellGamma);
  if (!m.metric.representable) {
    run.SbErr("Cell Constants too large to be worked with (a length of 1.8E+19 or more): " + constants +
              "; skip checks on Volume, Density and Distances");
  } else if (!m.cellUsable) {
    run.SbErr("Cell Constants give no real Cell Volume: " + constants + "; skip checks on Volume, Density and Distances");
  }
}

// Equivalent positions cut out of the record cards: "(" position ")" groups,
// each followed by one separator character. A group without ")" ends the
// cutting with a message.
void cutEquivalentCards(CheckRun& run) {
  CrystalModel& m = run.m;
  std::string_view t = m.equivCardText;
  int groups = 0;
  while (!t.empty()) {
    // With "(x,y,z) (-x,-y,-z)" the first ')' is at 6: the five characters from 1 on, "x,y,z",
    // become the position, and eight characters go, which leaves the text at the next "(". The
    // first character of a group is dropped without being looked at.
    std::size_t close = t.find(')');
    if (close == std::string_view::npos) {
      run.SbErr("Equivalent Point Cards: no ')' after: " + std::string(t));
      break;
    }
    if (m.noEquivPos >= kMaxEquivPos) {
      run.SbErr("Overflow: more than 192 Equivalent Points; the rest is not read");
      break;
    }
    // A ')' at the very start has nothing before it, and close - 1 would wrap round to a huge
    // length; it counts as an empty position.
    std::string_view pos = close >= 1 ? t.substr(1, close - 1) : std::string_view();
    ++groups;
    ++m.noEquivPos;
    m.equivPos[static_cast<std::size_t>(m.noEquivPos)] = std::string(pos);
    if (close + 1 >= t.size()) break;
    t.remove_prefix(std::min(t.size(), close + 2));
  }
  m.noEquivCards = static_cast<int16>(groups);
}

// The checker's lookup of SPGR.txt: the space group with its setting word.
void lookUpPositions(CheckRun& run) {
  CrystalModel& m = run.m;
  const EquivalentPositionBlock* block = run.positions.find(m.spaceGroup, LookupRule::Checker);
  if (!block) return;
  int n = block->count;
  int have = static_cast<int>(block->positions.size());
  // Two limits apply in turn: the room in the model, then the positions the block really holds. A
  // block that declares 8 and holds 6 gives the warning "after 6 of 8" and n = 6, so the copy
  // below stays inside both arrays.
  if (n > kMaxEquivPos) {
    run.SbErr("SPGR.txt: " + block->key + " lists " + plainInt(n) + " positions; only the first " +
                  plainInt(kMaxEquivPos) + " are used",
              kWarning);
    n = kMaxEquivPos;
  }
  if (have < n) {
    run.SbErr("SPGR.txt: the block of " + block->key + " ends after " + plainInt(have) + " of " + plainInt(n) +
                  " positions",
              kWarning);
    n = have;
  }
  if (n < 0) n = 0;
  for (int k = 1; k <= n; ++k) m.equivPos[static_cast<std::size_t>(k)] = block->positions[static_cast<std::size_t>(k - 1)];
  m.noEquivPos = static_cast<int16>(n);
  run.list2("No. of Equiv. Points = " + plainInt(n));
}

// Brings a coordinate into [0, 1).
float intoCell(float v) {
  // Infinity minus its floor is not a number, and that would pass the comparison below unchanged,
  // so such input becomes 0.
  if (!std::isfinite(v)) return 0;
  float r = v - std::floor(v);
  // 1.25 gives 0.25 and -0.25 gives 0.75. A tiny negative value such as -1E-9 gives 1 - 1E-9,
  // which a float rounds to 1; that is the same point as 0 and is returned as 0.
  return r >= 1 ? 0 : r;
}

}  // namespace

void ChkForm(CheckRun& run) {
  CheckerFormulaReporter reporter([&run](std::string_view text) { run.SbErr(text); });
  ElementIndex index = checkerElementIndex(run.elements);
  FormulaParser parser(FormulaCopy::Checker, reporter, index);
  parser.ChkForm(run.m.chemFormula);
  run.m.formula = parser.result();
}

void Prepare(CheckRun& run) {
  CrystalModel& m = run.m;
  // Only the extension (after the last dot) is replaced, so that a.b.cif and
  // a.c.cif keep reports of their own; a block of a file of several adds its name.
  std::size_t dot = run.inputFileName.rfind('.');
  std::string stem = dot == std::string::npos ? run.inputFileName : run.inputFileName.substr(0, dot);
  if (!m.reportBlock.empty()) stem += "_" + m.reportBlock;
  // The input x.cif with block b1 gives x_b1.tlr, in the working folder when no report folder is
  // set.
  run.report.setPath((run.reportFolder.empty() ? run.workingFolder : run.reportFolder) + "\\" + stem + ".tlr");
  run.list1("Name of Output File = " + run.report.path());
  if (run.mode != OutputMode::NoOutput) {
    std::string error;
    if (run.report.create(error)) {
      Print0(run);
      run.report.close();
    } else {
      run.SbErr(error);
    }
  }

  reportCutAtoms(run);
  ChkCell(run, m.cellA, m.cellB, m.cellC, m.cellAlpha, m.cellBeta, m.cellGamma);
  cellGeometry(run);
  run.list1("Cell Volume Calculated = " + plain(m.volCalc));

  VolumeOutcome& volume = run.outcome.volume;
  volume = VolumeOutcome{CheckVerdict::NotChecked, m.volAuth, m.volCalc};
  if (m.volAuth > 0 && m.cellUsable) {
    float rel = std::fabs(m.volCalc - m.volAuth) / m.volCalc;
    // The difference is taken relative to the calculated volume: 1000 given against 1012 is 12 /
    // 1012 = 0.0119, a mismatch; against 1009 it is 0.0089 and passes.
    if (rel > 0.01f) {
      volume.verdict = CheckVerdict::Mismatch;
      run.SbErr("Cell Volume Mismatch > 1 % ", kWarning);
      run.SbErr("VoluCalc, VoluAuth = " + plain(m.volCalc) + "  " + plain(m.volAuth), kWarning);
    } else {
      volume.verdict = CheckVerdict::Ok;
      run.SbErr("Cell Volume Check OK ", kNote);
    }
  } else if (m.volAuth > 0) {
    run.SbErr("Cell Volume given as " + plain(m.volAuth) + " not checked: no Cell Volume calculated", kNote);
  } else {
    run.SbErr(m.volumeNotRead ? "Cell Volume not read; skip check on Cell Volume"
                              : "Cell Volume not given; skip check on Cell Volume",
              kNote);
  }

  run.list1("NoAtomAsy = " + plainInt(m.noAtomAsy));
  for (int i = 1; i <= m.noAtomAsy; ++i) {
    Atom& a = m.atom(i);
    // The type symbol is preferred; the label's element text serves only when there is none. An
    // atom whose symbol is not found gets 0 and stays in the list.
    a.atomElem = static_cast<int16>(AtomSymbol(run, a.typeSymbol.empty() ? a.labelEl : a.typeSymbol));
  }

  m.noAtomSp = 0;
  for (int i = 1; i <= m.noAtomAsy; ++i) {
    int16 el = m.atom(i).atomElem;
    if (el == 0) continue;  // an unknown element has no data to list
    bool seen = false;
    for (int k = 1; k <= m.noAtomSp && !seen; ++k) seen = m.spElem[static_cast<std::size_t>(k)] == el;
    if (!seen && m.noAtomSp < kMaxSpElements) m.spElem[static_cast<std::size_t>(++m.noAtomSp)] = el;
  }

  for (int i = 1; i <= m.noAtomAsy; ++i) {
    Atom& a = m.atom(i);
    for (int r = 0; r < 3; ++r) a.fract[static_cast<std::size_t>(r)] = intoCell(a.fractIn[static_cast<std::size_t>(r)]);
  }

  Print1(run, m.noAtomAsy);

  // Positions come from one source only: those already read, else the cards, else the table lookup
  // by space group. The last two thus start with a count below 1.
  if (m.noEquivPos >= 1) {
    run.list1("No. of Equiv. Points Read in = " + plainInt(m.noEquivPos));
  } else {
    run.list2("No of Equiv. Point Cards = " + plainInt(m.noEquivCards));
    if (m.noEquivCards > 0)
      cutEquivalentCards(run);
    else
      lookUpPositions(run);
  }
  buildOperations(run);
}

void ChkCell(CheckRun& run, float a, float b, float c, float alpha, float beta, float gamma) {
  CrystalModel& m = run.m;
  if (a < 3.0f || b < 3.0f || c < 3.0f || a > 60.0f || b > 60.0f || c > 60.0f)
    run.SbErr("Check Cell Lengths: " + plain(a) + " " + plain(b) + " " + plain(c), kWarning);
  if (alpha < 30.0f || beta < 30.0f || gamma < 30.0f || alpha > 135.0f || beta > 135.0f || gamma > 135.0f)
    run.SbErr("Check Axial Angles: " + plain(alpha) + " " + plain(beta) + " " + plain(gamma), kWarning);
  run.list1("Cell Constants :");
  run.list1(plain(a) + " " + plain(b) + " " + plain(c) + " " + plain(alpha) + " " + plain(beta) + " " + plain(gamma));

  int no = m.spaceGroupNo;
  bool known = true;
  // The first upper bound that holds decides, so the order must stay ascending: number 62 fails 2
  // and 15 and stops at 74, ORTH. Any number of 2 or less, 0 included, becomes TRIC.
  if (no <= 2) m.crystalSystem = "TRIC";
  else if (no <= 15) m.crystalSystem = "MONO";
  else if (no <= 74) m.crystalSystem = "ORTH";
  else if (no <= 142) m.crystalSystem = "TETR";
  else if (no <= 167) m.crystalSystem = "TRIG";
  else if (no <= 194) m.crystalSystem = "HEXA";
  else if (no <= 230) m.crystalSystem = "CUBE";
  else {
    known = false;
    run.SbErr("Error in Space Group Number: " + plainInt(no));
  }
  // Set before the return, so the lattice letter is there even when the number is out of range;
  // the rules below also read it.
  m.latticeType = m.spaceGroup.substr(0, 1);
  if (!known) return;

  const std::string& sys = m.crystalSystem;
  // Exact comparisons: an angle of 90.01 already breaks the rule.
  bool right = alpha == 90 && beta == 90 && gamma == 90;
  bool hexagonal = alpha == 90 && beta == 90 && gamma == 120 && a == b;
  // Stays true for a system without a rule here: TRIC, MONO, and TRIG unless the lattice is R and
  // keySG names the setting. An R cell then needs either the hexagonal shape (h) or equal lengths
  // and equal angles (r).
  bool ok = true;
  if (sys == "ORTH") ok = right;
  else if (sys == "TETR") ok = right && a == b;
  else if (sys == "HEXA") ok = hexagonal;
  else if (sys == "TRIG" && m.latticeType == "R" && (m.keySG == "h" || m.keySG == "H")) ok = hexagonal;
  else if (sys == "TRIG" && m.latticeType == "R" && (m.keySG == "r" || m.keySG == "R"))
    ok = a == b && b == c && alpha == beta && beta == gamma;
  else if (sys == "CUBE") ok = right && a == b && b == c;
  if (!ok) run.SbErr("Possible Error Found in Axial Angles: " + plain(alpha) + " " + plain(beta) + " " + plain(gamma));
}

int AtomSymbol(CheckRun& run, std::string_view atomSym) {
  std::string symbol;
  // Only a letter counts as second character, in lower case: "CL2" is looked up as "Cl" and "C1"
  // as "C". Two letters are tried together first, so "CA1" is calcium where the table has Ca, not
  // carbon.
  if (!atomSym.empty()) symbol += atomSym[0];
  if (atomSym.size() > 1 && isLetter(atomSym[1])) symbol += toLowerLetter(atomSym[1]);
  int n = run.elements.number(symbol);
  // A water oxygen "OW1" or a deuterium "Dw1": when the two letters name no
  // element but the first alone does, the atom is that element.
  if (n == 0 && symbol.size() == 2) n = run.elements.number(symbol.substr(0, 1));
  if (n != 0) return n;
  run.list2("Error in Atom Label: " + symbol);
  run.SbErr("Error in Atom Label: " + symbol);
  return 0;
}

void CompForm(CheckRun& run) {
  CrystalModel& m = run.m;
  m.atomListAmount = {};
  for (int i = 1; i <= m.noAtomCell; ++i) {
    const Atom& a = m.atom(i);
    if (a.atomElem > 104) {
      run.list2("Error in Data for Mixed Atoms");
      continue;
    }
    if (a.atomElem <= 0) continue;  // unknown element: reported by the lookup, counted nowhere
    // Occupancies are summed, not sites: four sites half occupied add 2.
    m.atomListAmount[static_cast<std::size_t>(a.atomElem)] += a.occ;
  }

  float atomSum = 0, formulaSum = 0;
  // Element 1 and those above 94 stay out of both sums, so they have no say in Z; the formula
  // texts below still include element 1 and run up to 102.
  for (int e = 2; e <= 94; ++e) {
    atomSum += m.atomListAmount[static_cast<std::size_t>(e)];
    formulaSum += m.formula.amount(e);
  }
  ZOutcome& z = run.outcome.z;
  // Copies the given Z now, because m.zValue may be overwritten below.
  z = ZOutcome{ZOutcome::Kind::NotEstimated, m.zValue, 0};
  if (formulaSum != 0) {
    // Atoms summing to 47.9 over a formula sum of 12 give 3.99. The comparison with the given Z is
    // exact, so a given 4 is replaced by 3.99, while 48 / 12 = 4 agrees.
    float ZWK = rounded(atomSum / formulaSum, 2);
    z.estimated = ZWK;
    z.kind = m.zValue == 0 ? ZOutcome::Kind::Estimated
             : m.zValue != ZWK ? ZOutcome::Kind::Replaced
                               : ZOutcome::Kind::Agrees;
    run.list2("ZVal / ZWK = " + plain(m.zValue) + " / " + plain(ZWK));
    if (m.zValue == 0 || m.zValue != ZWK) {
      m.zValue = ZWK;
      run.SbErr("Z-Value assumed as = " + plain(ZWK), kWarning);
    }
  } else {
    run.SbErr("Chemical Formula gives no atoms; Z-Value not estimated", kWarning);
  }

  std::string atomText, formulaText;
  // Both texts list the elements in the same order with amounts rounded to two decimals and leave
  // out those that are not positive, so comparing the strings compares the formulas. The formula
  // side is multiplied by the Z settled above: 6 of an element at Z = 4 appears as 24.
  for (int e = 1; e <= 102; ++e) {
    const ElementData* el = run.element(e);
    if (!el) continue;
    float have = m.atomListAmount[static_cast<std::size_t>(e)];
    if (have > 0) atomText += el->elemSymbol + amountText(rounded(have, 2));
    float want = m.formula.amount(e);
    if (want > 0) formulaText += el->elemSymbol + amountText(rounded(want * m.zValue, 2));
  }
  run.list1("Formula from Atoms List = " + atomText);
  run.list1("Formula from Chem. Form = " + formulaText);
  FormulaOutcome& formula = run.outcome.formula;
  formula = FormulaOutcome{CheckVerdict::NotChecked, atomText, formulaText};
  if (m.noAtomAsy == 0) {
    run.SbErr("No Atoms read in; skip check on Formula/Coordinates", kWarning);
  } else if (atomText != formulaText) {
    formula.verdict = CheckVerdict::Mismatch;
    run.SbErr("Formula from Atoms List = " + atomText, kWarning);
    run.SbErr("Formula from Chem  Form = " + formulaText, kWarning);
  } else {
    formula.verdict = CheckVerdict::Ok;
    run.SbErr("Check of Formula/Coordinates OK ", kNote);
  }
  run.report.close();
}

void ChkDensity(CheckRun& run) {
  CrystalModel& m = run.m;
  double weight = 0;
  for (int i = 1; i <= m.noAtomCell; ++i) {
    const Atom& a = m.atom(i);
    if (a.atomElem >= 105) continue;
    const ElementData* el = run.element(a.atomElem);
    if (!el) continue;
    weight += static_cast<double>(el->atWeight) * a.occ;
  }
  // Atomic weights become grams through Avogadro's number, divided in as 6.022 and then 1e23.
  m.cellWeight = static_cast<float>(weight / 6.022 / 1e23);
  run.list1("Weight of Unit Cell = " + plain(m.cellWeight));
  if (m.volCalc > 0) {
    // 1e24 cubic ångström make one cubic centimetre: a weight sum of 1000 in 1000 cubic ångström
    // is 1.6606E-21 g and gives 1.661.
    m.dcEditor = rounded(static_cast<float>(static_cast<double>(m.cellWeight) / m.volCalc * 1e24), 3);
  } else {
    m.dcEditor = 0;
  }
  run.list1("Dc(Editor) = " + plain(m.dcEditor));

  // The relative difference to the editor's density; false when there is
  // none to compare with (no cell volume, no atoms).
  auto mismatch = [&m](float given, bool& comparable) {
    comparable = m.dcEditor > 0;
    if (!comparable) return false;
    float rel = std::fabs(given - m.dcEditor) / m.dcEditor;
    // 1.30 against 1.35 computed is 0.05 / 1.35 = 0.037, a mismatch; 1.32 gives 0.022 and passes.
    return rel > 0.03f;
  };
  DensityOutcome& density = run.outcome.density;
  density = DensityOutcome{};
  density.computed = m.dcEditor;
  // The verdict of a comparison that could be made.
  auto verdict = [](bool bad) { return bad ? CheckVerdict::Mismatch : CheckVerdict::Ok; };
  bool comparable = false;
  // A measured density takes precedence: this branch returns, so the author's calculated one is
  // used only without it.
  if (m.dmAuthor > 0) {
    density.against = DensityOutcome::Against::Measured;
    density.given = m.dmAuthor;
    run.SbErr("Dm(Author) = " + signedNumberText(m.dmAuthor), kNote);
    run.list1("Dm(Author) = " + plain(m.dmAuthor));
    bool bad = mismatch(m.dmAuthor, comparable);
    // Without a computed density the verdict keeps the value a fresh DensityOutcome has.
    if (comparable) density.verdict = verdict(bad);
    if (!comparable) {
      run.SbErr("No Dc(Editor) calculated; skip Density Check", kWarning);
    } else if (bad) {
      run.SbErr("Density Mismatch > 3% ", kWarning);
      run.SbErr("Dm, Dc(ed) = " + plain(m.dmAuthor) + "  " + plain(m.dcEditor), kWarning);
    } else {
      run.SbErr("Density Check OK ", kNote);
    }
    return;
  }
  run.SbErr(m.densityNotRead ? "Measured Density not read" : "Measured Density not given", kNote);
  if (m.dcAuthor > 0) {
    density.against = DensityOutcome::Against::AuthorCalculated;
    density.given = m.dcAuthor;
    run.SbErr("Dc(Author) = " + plain(m.dcAuthor), kNote);
    run.list1("Dc(Author) = " + plain(m.dcAuthor));
    bool bad = mismatch(m.dcAuthor, comparable);
    if (comparable) density.verdict = verdict(bad);
    if (!comparable) {
      run.SbErr("No Dc(Editor) calculated; skip Density Check", kWarning);
    } else if (bad) {
      run.SbErr("Mismatch > 3% in D(calc)", kWarning);
      run.SbErr("Dc(au), Dc(ed) = " + plain(m.dcAuthor) + "  " + plain(m.dcEditor), kWarning);
    } else {
      run.SbErr("Check with D(calc) OK ", kNote);
    }
  } else {
    run.SbErr(m.densityNotRead ? "Dm, Dc not read, Density Check Skipped" : "Dm, Dc not reported, Density Check Skipped",
              kNote);
  }
}

}  // namespace lyrd::checker
