// The figure's three views as drawn: FIG and Table 2, the projection, the
// atoms' circles and labels, the bonds, the cell and its depth window.
#include "figure_fixture.h"

namespace lyrd::figuretest {
namespace {

// Compared without a tolerance, so the expected numbers must be exactly those the drawing code
// computes. Outline and fill must both have the given colour.
bool sameCircle(const DrawOp& op, double x, double y, double r, int colour) {
  return op.x1 == x && op.y1 == y && op.radius == r && op.colour == colour && op.fillColour == colour;
}

// The direction counts: a line drawn from the second point to the first does not match. The tests
// on bonds drawn from both ends rely on this.
bool hasLine(const std::vector<DrawOp>& lines, double x1, double y1, double x2, double y2) {
  for (const DrawOp& l : lines)
    if (l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2) return true;
  return false;
}

TEST_F(FigureTest, FigOpensThePanelAndFillsTable2) {
  // Atom 3 therefore gets no line in Table 2: the expected list goes from "O1  2" straight to "O3
  // 4".
  m.atom(3).repFlag = "N";  // an input atom whose image elsewhere represents it
  m.atom(3).repAtom = 4;
  // Shown first, so that finding them hidden afterwards proves that the click hid them.
  form.show("List1");
  form.show("File1");
  ASSERT_TRUE(form.click("Command9"));
  EXPECT_EQ(form.listItems("List4"), (std::vector<std::string>{"CRYSTAL", "P1  1", "O1  2", "O3  4", "P1O3  M1",
                                                                "N1  M2"}));
  for (const char* c : {"List1", "File1", "Frame1", "Text2", "Label8", "Label11", "Label15"})
    EXPECT_FALSE(form.isShown(c)) << c;
  for (const char* c : {"Label9", "Command12", "Command13", "Text5", "Picture1", "Frame3", "Text1", "txtBondSearch",
                        "Label20", "List4", "Command2", "Check1"})
    EXPECT_TRUE(form.isShown(c)) << c;
  EXPECT_EQ(form.text("txtBondSearch"), " 5 A");
  EXPECT_EQ(form.text("Text1"), "Select One of CRYSTAL/Atom/Molecule from Table 2 and Click");
  EXPECT_EQ(s().scale, 1.0f);
  // XCNT and YCNT are the pixel on which the views below are centred: the central atom is drawn at
  // 240, 200.
  EXPECT_EQ(s().XCNT, 240);
  EXPECT_EQ(s().YCNT, 200);
}

TEST_F(FigureTest, TheCentralAtomViewProjectsEveryNeighbourAboutTheOrigin) {
  // The second argument holds the answers to the prompts that the choice brings up; this view asks
  // one question, the range of search.
  choose("P1  1", {""});
  ASSERT_EQ(platform.asked.size(), 1u);
  const PromptRequest& p = platform.asked[0];
  EXPECT_EQ(p.message, "Put in Range of Search ");
  EXPECT_EQ(p.title, "Range of Search");
  EXPECT_EQ(p.defaultAnswer, " 4.0");
  EXPECT_EQ(p.leftTwips, 300);
  EXPECT_EQ(p.topTwips, 7000);
  EXPECT_EQ(form.text("Text2"), " Central Atom = P1");
  EXPECT_EQ(form.text("Text5"), " Range of Search = 4 A");
  EXPECT_EQ(form.focus(), "Text1");
  // Command12 sets the depth limits and is offered in the crystal view only.
  EXPECT_FALSE(form.isShown("Command12"));

  auto c = circles();
  // Five circles: the central atom first, then its four neighbours. At 40 pixels to the angstrom a
  // bond of 1.5 A is 60 pixels long, so O1 lands at 240 + 60 = 300.
  ASSERT_EQ(c.size(), 5u);
  EXPECT_TRUE(sameCircle(c[0], 240, 200, 10, 3));   // P1, cyan, 40 x 1.0 / 4
  EXPECT_TRUE(sameCircle(c[1], 300, 200, 8, 12));   // O1 along +x, light red
  EXPECT_TRUE(sameCircle(c[2], 240, 260, 8, 12));   // O2 along +y (downwards)
  EXPECT_TRUE(sameCircle(c[3], 180, 200, 8, 12));   // O3 along -x
  // A neighbour straight along the depth projects onto the central atom, so N1 has the same centre
  // as P1.
  EXPECT_TRUE(sameCircle(c[4], 240, 200, 7, 9));    // N1 along the depth, light blue
  auto l = lines();
  // The fourth line, to N1, starts and ends at 240, 200; only the three lines with a length are
  // looked up below.
  ASSERT_EQ(l.size(), 4u);  // to the three bonded O and the contact N (code C)
  EXPECT_TRUE(hasLine(l, 240, 200, 300, 200));
  EXPECT_TRUE(hasLine(l, 240, 200, 240, 260));
  EXPECT_TRUE(hasLine(l, 240, 200, 180, 200));
  EXPECT_TRUE(texts().empty()) << "no label switch is on";
  savePng("central_atom_P1.png");
}

TEST_F(FigureTest, TheRangeOfSearchKeepsNearerNeighboursOnlyAndNeverMoreThanTheTable) {
  choose("O1  2", {"2"});  // P1 at 1.5 only; O2 and N1 at 2.121 are outside
  // The count includes the central atom, which takes the first place. Places count from 1, so
  // atW[2] is the first neighbour, here atom 1.
  EXPECT_EQ(s().nAtW, 2);
  EXPECT_EQ(s().atW[2], 1);
  EXPECT_EQ(form.text("Text5"), " Range of Search = 2 A");
  // The answer has to be queued before the click, because the prompt opens while the click is
  // being handled.
  platform.answer("50");
  ASSERT_TRUE(form.itemClick("List4", "O1  2"));
  // A range of 50 A cannot bring in more than the neighbour table holds: 1 + 4 = 5.
  EXPECT_EQ(s().nAtW, 5) << "the atom and the four neighbours of its row";
  // Without clearing, the two circles of the first view would still be there and the count would
  // be 7.
  EXPECT_EQ(circles().size(), 5u) << "the picture is cleared before a view is drawn";
  ASSERT_TRUE(form.click("Command9"));
  EXPECT_EQ(form.text("txtBondSearch"), " 50 A") << "the range of search becomes the range shown";
}

TEST_F(FigureTest, Table2TakesTheAtomNumberAfterTheItemsLastBlank) {
  // The item then reads "O 12  5". Cutting at the first blank would give 12; only the part after
  // the last blank is the atom number 5.
  m.atom(5).labelEl = "O ";  // an STD label with a blank of its own: "O 12"
  m.atom(5).labelNum = "12";
  // Brings atom 5 within the atoms that Table 2 lists one by one; the molecules still follow after
  // them.
  m.noAtomAsy = 5;
  ASSERT_TRUE(form.click("Command9"));
  EXPECT_EQ(form.listItems("List4").back(), "N1  M2");
  choose("O 12  5", {""});
  EXPECT_EQ(s().selItem, 5);
  EXPECT_EQ(form.text("Text2"), " Central Atom = O 12");
}

TEST_F(FigureTest, TheMoleculeViewCentresItsMembersAndDrawsEachBondFromBothEnds) {
  choose("P1O3  M1");
  // A molecule has a fixed set of members, so no range of search is asked for.
  EXPECT_TRUE(platform.asked.empty());
  EXPECT_EQ(form.text("Text2"), " Molecule = P1O3  M1");
  EXPECT_FALSE(form.isShown("Command12"));
  EXPECT_EQ(s().viewMode, FigureView::Molecule);
  EXPECT_EQ(s().nAtW, 4);
  // The mean of the members is (2, 2.375, 2).
  auto c = circles();
  ASSERT_EQ(c.size(), 4u);
  // The mean y is (2 + 2 + 3.5 + 2) / 4 = 2.375, so P1 at y = 2 is drawn at 200 - 0.375 x 40 = 185
  // and O2 at 200 + 1.125 x 40 = 245.
  EXPECT_TRUE(sameCircle(c[0], 240, 185, 10, 3));
  EXPECT_TRUE(sameCircle(c[1], 300, 185, 8, 12));
  EXPECT_TRUE(sameCircle(c[2], 240, 245, 8, 12));
  EXPECT_TRUE(sameCircle(c[3], 180, 185, 8, 12));
  auto l = lines();
  // Three bonds, each found once in the row of either end, give six lines. Each line ends at the
  // atom whose row it came from.
  ASSERT_EQ(l.size(), 6u);
  EXPECT_TRUE(hasLine(l, 300, 185, 240, 185));  // from O1 to P1 (P1's row)
  EXPECT_TRUE(hasLine(l, 240, 185, 300, 185));  // from P1 to O1 (O1's row)
  savePng("molecule_M1.png");
}

TEST_F(FigureTest, AMoleculeBondBeyondItsSizeInTheRowGetsNoLine) {
  // O1 and O3, 3 A apart, taken as bonded: each stands in the other's row at
  // column 4, beyond the two columns searched for a molecule of two.
  for (auto [a, b] : {std::pair{2, 4}, std::pair{4, 2}})
    for (Neighbour& n : m.nb[static_cast<std::size_t>(a)])
      if (n.atom == b) n.code = 'B';
  Molecule pair;
  pair.atoms = {2, 4};
  pair.formula = "O2";
  m.molecules.push_back(pair);
  // The number of molecules is kept apart from the vector and has to be raised with it; the new
  // entry becomes item M3.
  m.nMol = 3;
  choose("O2  M3");
  EXPECT_EQ(circles().size(), 2u);
  // Both atoms are drawn and marked as bonded, yet no line joins them, because the search of a row
  // stops at the molecule's size.
  EXPECT_TRUE(lines().empty());
}

TEST_F(FigureTest, TheCrystalViewDrawsAtomsCellCornersEdgesAndBonds) {
  choose("CRYSTAL");
  EXPECT_EQ(s().viewMode, FigureView::Crystal);
  EXPECT_EQ(s().nAtW, 5);
  EXPECT_EQ(form.text("Text2"), "Crystal Structure : Scale = 1");
  EXPECT_TRUE(form.isShown("Command12"));
  EXPECT_EQ(form.focus(), "Text1");
  // The crystal is drawn at 24 pixels to the angstrom, against 40 in the other two views. Bond
  // lengths and radii shrink alike: 1.5 x 24 = 36, and P1's radius is 24 x 1.0 / 4 = 6.
  EXPECT_EQ(s().pixPerA, 24.0f);
  auto c = circles();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_TRUE(sameCircle(c[0], 240, 200, 6, 3));
  // The radius is given as 4.8f because the comparison is exact: the double 4.8 is a slightly
  // different number.
  EXPECT_TRUE(sameCircle(c[1], 276, 200, 4.8f, 12));
  auto t = texts();
  ASSERT_EQ(t.size(), 8u);  // the corner letters only
  // The corners run with z changing fastest, then y, then x: 000, 001, 010, 011, 100 and so on.
  // Two corners that differ only in z share a pixel, which is why the positions below come in
  // pairs.
  const char* letters[] = {"0", "C ", "B ", "D ", "A ", "E ", "F ", "G "};
  const double cx[] = {192, 192, 192, 192, 288, 288, 288, 288};
  const double cy[] = {152, 152, 248, 248, 152, 152, 248, 248};
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_EQ(t[k].text, letters[k]);
    EXPECT_EQ(t[k].x1, cx[k] + 10) << k;
    EXPECT_EQ(t[k].y1, cy[k] + 15) << k;
  }
  auto l = lines();
  // The contact between P1 and N1 gets no line here, although the central atom view draws it;
  // three bonds from both ends make the six.
  ASSERT_EQ(l.size(), 12u + 6u);  // the edges, then every bond from both ends
  // A list of one line checks the place in the drawing order as well as the end points.
  EXPECT_TRUE(hasLine({l[2]}, 192, 152, 288, 152)) << "0-A, third edge";
  EXPECT_TRUE(hasLine({l[3]}, 288, 248, 192, 248)) << "G-D, fourth edge";
  EXPECT_TRUE(hasLine({l[12]}, 240, 200, 276, 200)) << "P1 to O1, first bond";
  savePng("crystal.png");
}

TEST_F(FigureTest, TheCrystalViewNumbersItsCornersAfterTheAtoms) {
  form.setChecked("Check1", true);
  choose("CRYSTAL");
  ASSERT_TRUE(form.click("Check1"));  // off
  ASSERT_TRUE(form.click("Check1"));  // on again: drawn without clearing
  std::vector<std::string> numbers;
  for (const DrawOp& t : texts())
    if (t.x1 == 192 + 16 && t.y1 == 152 + 15) numbers.push_back(t.text);
  EXPECT_EQ(numbers, (std::vector<std::string>{" 6 ", " 7 "}));  // corners (000) and (001) coincide in the picture
}

TEST_F(FigureTest, ACellWhoseCornersWereNeverComputedIsNotDrawn) {
  m.cornersSet = false;
  choose("CRYSTAL");
  // With no corners there are no letters and no edges either, while atoms and bonds are drawn as
  // usual.
  EXPECT_EQ(s().nCornerW, 0);
  EXPECT_EQ(circles().size(), 5u);
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(lines().size(), 6u) << "bonds only";
}

TEST_F(FigureTest, TheDepthWindowLeavesOutAtomsOnItsLimitsButNotBondsToThem) {
  // Turns the contact between P1 and N1 into a bond in both rows, so that it is drawn from each
  // end like the others.
  for (auto [a, b] : {std::pair{1, 5}, std::pair{5, 1}})
    for (Neighbour& n : m.nb[static_cast<std::size_t>(a)])
      if (n.atom == b) n.code = 'B';
  choose("CRYSTAL");
  clickWith("Command12", {"-1, 1.5"});
  const PromptRequest& p = platform.asked.back();
  EXPECT_EQ(p.message, "Put in Lower Limit and Higher Limit of Display in A \r\n -1.5, 3.5 ");
  EXPECT_EQ(p.title, "ZMin, ZMax = ");
  EXPECT_EQ(p.defaultAnswer, "-4.0, 4.0");
  EXPECT_EQ(form.text("Text6"), "Range of Display:  ZMin = -1   ZMax = 1.5 A");
  EXPECT_TRUE(form.isShown("Text6"));
  // The limits themselves are outside the window: a depth has to lie strictly between them.
  EXPECT_EQ(circles().size(), 4u) << "N1 at depth 1.5 is on the upper limit";
  // Four bonds from both ends would be eight lines. Only the atom whose row is being drawn is
  // tested against the window, so the one line from N1 is lost and seven remain.
  EXPECT_EQ(lines().size(), 12u + 7u) << "P1 to N1 drawn, N1 to P1 not";
  // The limits are used as entered, at every drawing.
  clickWith("Command5", {"0"});
  // Another button's redraw keeps the window: the limit is still 1.5 and N1 is still left out.
  EXPECT_EQ(s().ZMax, 1.5f);
  EXPECT_EQ(circles().size(), 4u);
  // Choosing the crystal view again resets them.
  ASSERT_TRUE(form.itemClick("List4", "CRYSTAL"));
  EXPECT_FALSE(form.isShown("Text6"));
  // The reset limits of -9 and 9 are wide enough for all five atoms to appear again.
  EXPECT_EQ(s().ZMin, -9.0f);
  EXPECT_EQ(s().ZMax, 9.0f);
  EXPECT_EQ(circles().size(), 5u);
}

TEST_F(FigureTest, LimitViewWithoutACommaKeepsTheLimitsAndACancelChangesNothing) {
  choose("CRYSTAL");
  // The comma separates the two limits. Without it the number is not taken for either, and the
  // line below reports the old limits.
  clickWith("Command12", {"3"});
  EXPECT_EQ(s().ZMin, -9.0f);
  EXPECT_EQ(form.text("Text6"), "Range of Display:  ZMin = -9   ZMax = 9 A");
  ASSERT_TRUE(form.itemClick("List4", "CRYSTAL"));
  // The drawing operations are counted so that a redraw after the cancel would show up, even one
  // with the same limits.
  std::size_t before = picture().ops().size();
  clickWith("Command12", {});  // cancelled
  EXPECT_FALSE(form.isShown("Text6"));
  EXPECT_EQ(picture().ops().size(), before);
  clickWith("Command12", {""});  // an empty answer with OK: no comma, the limits kept and shown
  EXPECT_TRUE(form.isShown("Text6"));
  EXPECT_EQ(form.text("Text6"), "Range of Display:  ZMin = -9   ZMax = 9 A");
  EXPECT_EQ(s().ZMin, -9.0f);
  EXPECT_EQ(s().ZMax, 9.0f);
}

TEST_F(FigureTest, ACrystalOfMoreAtomsThanThePointsHoldShowsTheFirstOnes) {
  CrystalModel big;
  big.noAtom = big.noAtomAsy = 1195;
  big.cornersSet = true;
  // Atoms are numbered from 1. Their positions only need to exist, as many of them coincide and
  // just the counts are checked.
  for (int i = 1; i <= big.noAtom; ++i)
    addAtom(big, i, "C", std::to_string(i).c_str(), 6, static_cast<float>(i % 10), static_cast<float>(i / 100), 0,
            0.7f);
  Neighbour toLast;
  toLast.atom = 1195;
  toLast.code = 'B';
  Neighbour toSecond;
  toSecond.atom = 2;
  toSecond.code = 'B';
  // Atom 1 has one bond to an atom that is shown and one to the last atom, 1195, which lies beyond
  // the 1192 shown.
  big.nb[1] = {toSecond, toLast};
  // Hands the panel the large model in place of the fixture's small one.
  panel.runFinished(big, "");
  choose("CRYSTAL");
  EXPECT_EQ(s().nAtW, kMaxCrystalAtoms);
  EXPECT_EQ(circles().size(), 1192u);
  EXPECT_EQ(form.text("Text5"), " The first 1192 of 1195 atoms are shown ");
  // The twelve cell edges are still drawn in full; of the two bonds only the one to atom 2 is.
  EXPECT_EQ(lines().size(), 12u + 1u) << "no line to an atom that has no point";
}

TEST_F(FigureTest, LabelsAndNumbersFollowTheCheckBoxesAndStayUntilAClearingRedraw) {
  choose("P1  1", {""});
  ASSERT_TRUE(form.click("Check2"));  // Atom Label
  auto t = texts();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0].text, "P1");
  // The label stands 10 pixels right of and 5 below the atom's centre, 240, 200.
  EXPECT_EQ(t[0].x1, 250);
  EXPECT_EQ(t[0].y1, 205);
  // Five circles from the first drawing and five from the redraw: the check boxes add to the
  // picture without clearing it.
  EXPECT_EQ(circles().size(), 10u) << "drawn again over the picture";
  ASSERT_TRUE(form.click("Check1"));  // and Atom ID-No.
  // Each redraw appends five texts, so the second set starts at index 5 and the third at index 10.
  EXPECT_EQ(texts()[5].text, "P1 1");
  ASSERT_TRUE(form.click("Check2"));  // numbers only
  EXPECT_EQ(texts()[10].text, " 1 ");
  ASSERT_TRUE(form.click("Check1"));  // neither: nothing written, nothing removed
  // The fourth click redraws without texts, so the three sets of five stay as they were.
  EXPECT_EQ(texts().size(), 15u);
  // Both boxes are off by now, so the cleared picture is drawn again without any text.
  clickWith("Command8", {});  // Restore clears
  EXPECT_TRUE(texts().empty());
}

TEST_F(FigureTest, AnAtomOfAnExtraElementIsDrawnInBlack) {
  m.atom(2).atomElem = 107;  // one of the four symbols beyond D
  choose("CRYSTAL");
  // Circles follow the order of the atoms, so index 1 is atom 2, which was light red as an oxygen.
  EXPECT_EQ(circles()[1].colour, 0);
  // The colour table needs a slot for every element number up to the extra ones; a shorter table
  // would be read past its end for atom 2.
  EXPECT_EQ(s().elemColour.size(), static_cast<std::size_t>(kElementSlots));
  for (int z = 105; z <= 108; ++z) EXPECT_EQ(s().elemColour[static_cast<std::size_t>(z)], 0) << z;
}

TEST_F(FigureTest, EveryViewWithLabelsIsSavedForReview) {
  form.setChecked("Check2", true);
  choose("CRYSTAL");
  // Two clicks leave the box as it was, but each one draws the view again over the picture.
  ASSERT_TRUE(form.click("Check2"));
  ASSERT_TRUE(form.click("Check2"));
  savePng("crystal_labels.png");
  choose("P1O3  M1");
  savePng("molecule_labels.png");
  choose("P1  1", {""});
  savePng("central_atom_labels.png");
  // The pictures are meant to be looked at; what is checked here is that the first one reached the
  // folder.
  EXPECT_TRUE(fs::exists(reviewFolder() / "crystal_labels.png"));
}

}  // namespace
}  // namespace lyrd::figuretest
