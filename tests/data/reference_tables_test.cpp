// The shipped reference tables: SPGR.txt, hmskr.txt, Code-N.txt and
// ATMDAT2.txt, read through the programs' own readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "shared/conventions/text.h"
#include "shared/tables/element_data.h"
#include "shared/tables/element_symbols.h"
#include "shared/tables/equivalent_positions.h"
#include "shared/tables/journal_code_table.h"
#include "shared/tables/space_group_symbol.h"
#include "shared/tables/space_group_table.h"

namespace lyrd {
namespace {

// A file that can't be read is recorded as a non-fatal failure carrying the reader's error text,
// and whatever lines were collected are still returned, so a caller goes on with a possibly empty
// vector.
std::vector<std::string> dataLines(const std::string& name) {
  std::vector<std::string> lines;
  std::string error;
  EXPECT_TRUE(readAllLines(std::string(LYRD_DATA_DIR) + "/" + name, lines, error)) << error;
  return lines;
}

// ---------------------------------------------------------------------------
// Symmetry operations parsed strictly from the "x,y,z" texts of SPGR.txt:
// each part is an optional leading fraction d/d, then signed terms x, y, z.
// Translations are kept exactly, in units of 1/2520 (2520 = lcm of 1..9).

constexpr int kDen = 2520;

// Row r of rot gives the new coordinate r as coefficients of x, y and z, and tran[r] is its
// translation. Both start at zero, which parsePosition and compose depend on because they only
// fill in or add to cells. The ordering compares rot first and tran second; std::set needs it, and
// canonical uses it to choose a representative.
struct SymOp {
  std::array<std::array<int, 3>, 3> rot{};
  std::array<int, 3> tran{};  // 0 <= t < kDen
  bool operator<(const SymOp& o) const { return std::tie(rot, tran) < std::tie(o.rot, o.tran); }
  bool operator==(const SymOp& o) const { return rot == o.rot && tran == o.tran; }
};

// The second % is needed because C++ keeps the sign of the dividend: -630 % 2520 is -630, and
// adding 2520 gives 1890, the same translation within 0 <= t < kDen.
int mod(int v) { return ((v % kDen) + kDen) % kDen; }

// Returns false with `why` for anything but the strict form.
bool parsePosition(const std::string& text, SymOp& op, std::string& why) {
  // Splits at each comma and keeps empty parts, so "x,,z" yields three parts and fails later for
  // lack of a variable. On the last part comma is npos, the length passed to substr is then larger
  // than the text, and substr takes all that remains.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The comma operator stores the reason and then returns false. This form is used for each
  // rejection below; op may be partly filled by then, so its contents count only after a true
  // result. The caller must pass in a fresh, all-zero op.
  if (parts.size() != 3) return why = "not three parts", false;
  for (int r = 0; r < 3; ++r) {
    const std::string& p = parts[static_cast<std::size_t>(r)];
    std::size_t i = 0;
    if (p.size() >= 3 && isDigit(p[0]) && p[1] == '/' && isDigit(p[2])) {
      int num = p[0] - '0', den = p[2] - '0';
      if (num == 0 || den == 0 || num >= den) return why = "bad fraction in " + p, false;
      // Dividing first stays exact because every den from 1 to 9 divides 2520: 3/4 becomes 2520 /
      // 4 * 3 = 1890. The check num < den above keeps the result below kDen, so no mod is needed.
      op.tran[static_cast<std::size_t>(r)] = kDen / den * num;
      // Moving past the fraction also makes i non-zero, so the variable that follows must carry a
      // sign: "1/2+x" passes and "1/2x" is refused. Only a variable at the very start of a part,
      // as in "x-y", may go without one.
      i = 3;
    }
    bool any = false;
    while (i < p.size()) {
      int sign = 1;
      if (p[i] == '+' || p[i] == '-') {
        sign = p[i] == '-' ? -1 : 1;
        ++i;
      } else if (i != 0) {
        return why = "term without sign in " + p, false;
      }
      if (i >= p.size()) return why = "sign at the end of " + p, false;
      int c = p[i] == 'x' ? 0 : p[i] == 'y' ? 1 : p[i] == 'z' ? 2 : -1;
      if (c < 0) return why = std::string("unexpected '") + p[i] + "' in " + p, false;
      // A non-zero cell doubles as the mark that this variable was already seen in the part. That
      // refuses "x+x" and also "x-x", which would otherwise cancel to nothing, and keeps the
      // coefficients to -1, 0 and 1.
      int& cell = op.rot[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (cell != 0) return why = "variable twice in " + p, false;
      cell = sign;
      any = true;
      ++i;
    }
    // Catches an empty part and a bare fraction such as "1/2", both of which leave a whole row of
    // rot at zero.
    if (!any) return why = "no variable in " + p, false;
  }
  return true;
}

// Applies b first, so the rotation is Ra*Rb and the translation is Ra*tb + ta. Composing
// "-x,1/2+y,1/2-z" with itself gives the identity: the signs square to 1, y collects 1260 + 1260 =
// 2520, which mod turns to 0, and z collects 1260 - 1260 = 0.
SymOp compose(const SymOp& a, const SymOp& b) {  // a after b
  SymOp c;
  for (std::size_t r = 0; r < 3; ++r) {
    int t = a.tran[r];
    for (std::size_t k = 0; k < 3; ++k) {
      t += a.rot[r][k] * b.tran[k];
      for (std::size_t m = 0; m < 3; ++m) c.rot[r][m] += a.rot[r][k] * b.rot[k][m];
    }
    c.tran[r] = mod(t);
  }
  return c;
}

// Centring translations left out of a block (C, I and F are listed without them).
std::vector<std::array<int, 3>> leftOutCentring(char lattice) {
  // h is one half, 1260 units. Each list includes the zero vector and is closed under addition
  // modulo kDen; canonical needs this to reach the same representative from any member of a family
  // of equivalent operations.
  const int h = kDen / 2;
  switch (lattice) {
    case 'C': return {{0, 0, 0}, {h, h, 0}};
    case 'I': return {{0, 0, 0}, {h, h, h}};
    case 'F': return {{0, 0, 0}, {0, h, h}, {h, 0, h}, {h, h, 0}};
    // The remaining letters get only the zero vector, either because the lattice has no centring
    // or because listedCentring expects its vectors among the positions, as for A, B and R with "
    // h".
    default: return {{0, 0, 0}};
  }
}

// Centring translations that a block lists among its positions.
std::set<std::array<int, 3>> listedCentring(const std::string& key) {
  // h is 1260 and t is 840, so the R vectors are (840, 1680, 1680) and (1680, 840, 840), that is
  // 1/3,2/3,2/3 and 2/3,1/3,1/3. An R key with setting r falls through to the zero vector alone,
  // since those axes are primitive.
  const int h = kDen / 2, t = kDen / 3;
  if (key[0] == 'A') return {{0, 0, 0}, {0, h, h}};
  if (key[0] == 'B') return {{0, 0, 0}, {h, 0, h}};
  if (key[0] == 'R' && endsWith(key, " h")) return {{0, 0, 0}, {t, 2 * t, 2 * t}, {2 * t, t, t}};
  return {{0, 0, 0}};
}

// The representative of an op modulo the left-out centring translations.
SymOp canonical(SymOp op, const std::vector<std::array<int, 3>>& centring) {
  // Shifts the op by each centring vector and keeps the smallest result. The rotation is the same
  // throughout, so the translation alone decides. In a C lattice (1260, 1260, 0) shifted by (1260,
  // 1260, 0) becomes (0, 0, 0), and therefore counts as no translation at all.
  SymOp best = op;
  for (const auto& c : centring) {
    SymOp o = op;
    for (std::size_t r = 0; r < 3; ++r) o.tran[r] = mod(op.tran[r] + c[r]);
    if (o < best) best = o;
  }
  return best;
}

// Order of the point group of space group n.
int pointGroupOrder(int n) {
  // last is the highest space group number of its range, and a range begins after the previous one
  // ends. The rows must stay in ascending order because the first match wins: 14 passes 9, stops
  // at 15 and gives order 4.
  struct Range { int last, order; };
  static const Range ranges[] = {{1, 1},   {2, 2},   {5, 2},   {9, 2},   {15, 4},  {24, 4},  {46, 4},
                                 {74, 8},  {80, 4},  {82, 4},  {88, 8},  {98, 8},  {110, 8}, {122, 8},
                                 {142, 16}, {146, 3}, {148, 6}, {155, 6}, {161, 6}, {167, 12}, {173, 6},
                                 {174, 6}, {176, 12}, {182, 12}, {186, 12}, {190, 12}, {194, 24}, {199, 12},
                                 {206, 24}, {214, 24}, {220, 24}, {230, 48}};
  for (const Range& r : ranges)
    if (n <= r.last) return r.order;
  // Numbers above 230 get 0, which makes the expected count 0 and so fails the count check for a
  // block that has positions.
  return 0;
}

// keyLine is the whole line as read, kept for messages. key is the symbol with its setting word,
// if there is one, but without the number: "R3 h 146" gives key "R3 h" and number 146.
struct Block {
  std::string keyLine, key;
  int number = 0;
  std::vector<std::string> positions;
};

// Reads SPGR.txt block by block, checking the line forms on the way.
std::vector<Block> readBlocks(const std::vector<std::string>& lines) {
  // A block is a key line, a line with the count n, and then n position lines, with the next key
  // line following directly. A blank line between blocks would be taken as a key line and fail the
  // word count.
  std::vector<Block> blocks;
  std::size_t i = 0;
  while (i < lines.size()) {
    Block b;
    b.keyLine = lines[i];
    auto words = std::vector<std::string>{};
    // Splits at single blanks without dropping empty words, so a doubled or trailing blank adds an
    // empty word and shows up as a wrong word count or setting word. The <= in the condition is
    // what lets a trailing blank produce that last empty word.
    for (std::size_t s = 0, e; s <= b.keyLine.size(); s = e + 1) {
      e = b.keyLine.find(' ', s);
      if (e == std::string::npos) e = b.keyLine.size();
      words.push_back(b.keyLine.substr(s, e - s));
    }
    EXPECT_TRUE(words.size() == 2 || words.size() == 3) << "key line " << b.keyLine;
    if (words.size() == 3) {
      const std::string& w = words[1];
      EXPECT_TRUE(w == "N" || w == "C" || w == "r" || w == "h") << b.keyLine;
      b.key = words[0] + " " + w;
    } else {
      b.key = words[0];
    }
    b.number = static_cast<int>(leadingNumber(words.back()));
    EXPECT_TRUE(i + 1 < lines.size()) << b.keyLine;
    // The expectation above doesn't stop the function, so this break prevents a read past the end.
    // The unfinished block is dropped.
    if (i + 1 >= lines.size()) break;
    const std::string& countLine = lines[i + 1];
    EXPECT_FALSE(contains(countLine, ' ')) << countLine;
    // used receives the number of characters that made up the number. Comparing it with the line
    // length refuses trailing text after the count.
    std::size_t used = 0;
    int n = static_cast<int>(leadingNumber(countLine, used));
    EXPECT_EQ(used, countLine.size()) << "count line of " << b.key << ": " << countLine;
    // The second condition stops at the end of the file when the count promises more lines than
    // remain; the shortfall is then reported by comparing the number of positions read with n.
    for (int k = 0; k < n && i + 2 + static_cast<std::size_t>(k) < lines.size(); ++k)
      b.positions.push_back(lines[i + 2 + static_cast<std::size_t>(k)]);
    EXPECT_EQ(static_cast<int>(b.positions.size()), n) << b.key << " ends early";
    // Moves on by the stated count, not by the number of positions read. A count that is wrong
    // therefore puts the next key line out of step, and later failures may be only a consequence
    // of the first one.
    i += 2 + static_cast<std::size_t>(n);
    blocks.push_back(std::move(b));
  }
  return blocks;
}

// Loads SPGR.txt once for the whole suite and shares it through static pointers, so the tests must
// treat the data as read-only. blocks_ comes from this file's own strict reader and table_ from
// the reader under test, which lets the tests check one against the other.
class SpgrFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come first, since both the blocks and the table are built from these lines.
    lines_ = new std::vector<std::string>(dataLines("SPGR.txt"));
    blocks_ = new std::vector<Block>(readBlocks(*lines_));
    table_ = new EquivalentPositionTable();
    table_->loadLines(*lines_);
  }
  static void TearDownTestSuite() {
    delete lines_;
    delete blocks_;
    delete table_;
  }
  static std::vector<std::string>* lines_;
  static std::vector<Block>* blocks_;
  static EquivalentPositionTable* table_;
};
std::vector<std::string>* SpgrFile::lines_ = nullptr;
std::vector<Block>* SpgrFile::blocks_ = nullptr;
EquivalentPositionTable* SpgrFile::table_ = nullptr;

TEST_F(SpgrFile, HoldsAll230GroupsWithUniqueKeys) {
  // With each number required to lie within 1 to 230, 230 distinct values mean that no group is
  // absent. Several blocks may share a number because one group can have several settings; only
  // the keys have to be unique.
  std::set<int> numbers;
  std::set<std::string> keys;
  for (const Block& b : *blocks_) {
    EXPECT_GE(b.number, 1) << b.key;
    EXPECT_LE(b.number, 230) << b.key;
    numbers.insert(b.number);
    EXPECT_TRUE(keys.insert(b.key).second) << "duplicate key " << b.key;
  }
  EXPECT_EQ(numbers.size(), 230u);
  // A symbol listed with setting words is never also listed bare.
  for (const std::string& k : keys)
    if (contains(k, ' ')) {
      EXPECT_EQ(keys.count(k.substr(0, k.find(' '))), 0u) << k;
    }
}

TEST_F(SpgrFile, EveryBlockIsFoundByBothLookupRules) {
  for (const Block& b : *blocks_) {
    for (LookupRule rule : {LookupRule::Query, LookupRule::Checker}) {
      const EquivalentPositionBlock* found = table_->find(b.key, rule);
      // Fatal, because found is dereferenced right below. The count and the texts are then
      // compared with the independent reading, so both the lookup and the table's block boundaries
      // are covered.
      ASSERT_NE(found, nullptr) << b.key;
      EXPECT_EQ(found->count, static_cast<int>(b.positions.size())) << b.key;
      EXPECT_EQ(found->positions, b.positions) << b.key;
    }
  }
}

TEST_F(SpgrFile, KeysAreWhatTheDecoderMakesOfThem) {
  // The decoder normalises an entry's symbol and setting key with SBSpg; the
  // keys must come out of it unchanged, or an entry would never find its block.
  for (const Block& b : *blocks_) {
    // Without a blank, find returns npos and substr takes the whole key.
    std::string symbol = b.key.substr(0, b.key.find(' '));
    // The test for a blank is necessary: npos + 1 wraps to 0, so a key without a setting would
    // otherwise be returned whole as its own setting.
    std::string setting = contains(b.key, ' ') ? b.key.substr(b.key.find(' ') + 1) : "";
    // SBSpg rewrites its first argument in place, joining symbol and setting, so it works on a
    // copy and symbol stays usable for the second round.
    std::string s = symbol;
    SBSpg(s, setting);
    EXPECT_EQ(s, b.key);
    // The database writes the setting keys in capitals: N, C, H and R.
    std::string upper = symbol;
    // Only h and r differ between the two spellings; N and C are capitals in the keys already.
    // Both spellings must end at the same key.
    SBSpg(upper, setting == "h" ? "H" : setting == "r" ? "R" : setting);
    EXPECT_EQ(upper, b.key);
  }
}

TEST_F(SpgrFile, PositionsAreSingleDigitFractionTexts) {
  for (const Block& b : *blocks_) {
    EXPECT_LE(b.positions.size(), 48u) << b.key;
    for (const std::string& p : b.positions) {
      EXPECT_FALSE(contains(p, ' ')) << b.key << ": " << p;
      EXPECT_FALSE(contains(p, '.')) << b.key << ": " << p;
      // Declared inside the loop so that each text starts from an all-zero op, as parsePosition
      // requires.
      SymOp op;
      std::string why;
      EXPECT_TRUE(parsePosition(p, op, why)) << b.key << ": " << p << ": " << why;
    }
  }
}

TEST_F(SpgrFile, EveryBlockIsAGroupModuloItsLattice) {
  for (const Block& b : *blocks_) {
    auto centring = leftOutCentring(b.key[0]);
    std::vector<SymOp> ops;
    for (const std::string& p : b.positions) {
      SymOp op;
      std::string why;
      // An unreadable text is reported with its reason by PositionsAreSingleDigitFractionTexts.
      // Leaving it out here still lowers the count compared at the end of this test.
      if (!parsePosition(p, op, why)) continue;
      ops.push_back(canonical(op, centring));
    }
    // The ops are already reduced, so two positions that differ only by a left-out centring vector
    // collapse here too. In a C block "x,y,z" and "1/2+x,1/2+y,z" would count as one position
    // listed twice.
    std::set<SymOp> set(ops.begin(), ops.end());
    EXPECT_EQ(set.size(), ops.size()) << b.key << ": a position is listed twice";

    SymOp identity;
    for (std::size_t r = 0; r < 3; ++r) identity.rot[r][r] = 1;
    EXPECT_EQ(ops.front(), identity) << b.key << " does not start with x,y,z";

    // Composes every ordered pair, at most 48 * 48 = 2304 per block. Each product is reduced
    // before the lookup, because a raw product may differ from the listed position by a centring
    // vector. Closure is gathered in a flag to give one message per block rather than one per
    // pair.
    bool closed = true;
    for (const SymOp& a : ops) {
      bool hasInverse = false;
      for (const SymOp& c : ops) {
        SymOp ab = canonical(compose(a, c), centring);
        if (ab == identity) hasInverse = true;
        if (!set.count(ab)) closed = false;
      }
      EXPECT_TRUE(hasInverse) << b.key;
    }
    EXPECT_TRUE(closed) << b.key << " is not closed";

    // Pure translations listed are exactly the lattice's centring.
    std::set<std::array<int, 3>> translations;
    for (const SymOp& op : ops)
      if (op.rot == identity.rot) translations.insert(op.tran);
    EXPECT_EQ(translations, listedCentring(b.key)) << b.key;

    // Count: the point group's order, times the centring listed in the block.
    int expected = pointGroupOrder(b.number) * static_cast<int>(listedCentring(b.key).size());
    // R3 h is group 146, order 3 times 3 listed vectors, which makes 9 positions. P21/c is group
    // 14, order 4 times 1, which makes 4.
    EXPECT_EQ(static_cast<int>(ops.size()), expected) << b.key;
  }
}

TEST_F(SpgrFile, CentredPartsFoldUnderTheCifWritersRules) {
  // The CIF writer adds 1/2 in front of the translated parts and folds only
  // 1/2+1/2 (all lattices) and 1/2+1/4, 1/2+3/4 (I and F).
  for (const Block& b : *blocks_) {
    char lattice = b.key[0];
    if (lattice != 'C' && lattice != 'I' && lattice != 'F') continue;
    // The empty string stands for a part without a leading fraction. Quarters are refused for C,
    // and thirds and sixths for all three lattices, because the sum with 1/2 would not be folded.
    std::set<std::string> allowed = lattice == 'C' ? std::set<std::string>{"", "1/2"}
                                                   : std::set<std::string>{"", "1/4", "1/2", "3/4"};
    for (const std::string& p : b.positions) {
      std::vector<std::string> parts;
      std::size_t s = 0;
      for (std::size_t e; (e = p.find(',', s)) != std::string::npos; s = e + 1) parts.push_back(p.substr(s, e - s));
      parts.push_back(p.substr(s));
      std::size_t translated = lattice == 'C' ? 2 : 3;
      for (std::size_t k = 0; k < translated && k < parts.size(); ++k) {
        // The head is the first three characters when the second is a slash: "1/4+x" gives "1/4",
        // while "x" and "-x" give the empty string.
        std::string head = parts[k].size() > 2 && parts[k][1] == '/' ? parts[k].substr(0, 3) : "";
        EXPECT_TRUE(allowed.count(head)) << b.key << ": " << p;
      }
    }
  }
}

TEST_F(SpgrFile, ListsWhatTheQuestionsAppend) {
  // The symbols appended to a question, as typed in the expansion table; each
  // is cut and normalised the way the question analysis does it.
  const std::vector<std::string> appended = {
      "R3 R", "R3 H", "R-3 R", "R-3 H", "R32 R", "R32 H", "R3m R", "R3m H", "R3c R", "R3c H",
      "R-3m R", "R-3m H", "R-3c R", "R-3c H", "Pnnn N", "Pnnn C", "Pban N", "Pban C", "Pncb N",
      "Pncb C", "Pcna N", "Pcna C", "Pmmn N", "Pmmn C", "Pnmm N", "Pnmm C", "Pmnm N", "Pmnm C",
      "Ccca N", "Ccca C", "Cccb N", "Cccb C", "Abaa N", "Abaa C", "Acaa N", "Acaa C", "Bbab N",
      "Bbab C", "Bbcb N", "Bbcb C", "P4/n N", "P4/n C", "P42/n N", "P42/n C", "I41/a N", "I41/a C",
      "P4/nbm N", "P4/nbm C", "P4/nnc N", "P4/nnc C", "P4/nmm N", "P4/nmm C", "P4/ncc N",
      "P4/ncc C", "P42/nbc N", "P42/nbc C", "P42/nnm N", "P42/nnm C", "P42/nmc N", "P42/nmc C",
      "P42/ncm N", "P42/ncm C", "I41/amd N", "I41/amd C", "I41/acd N", "I41/acd C", "Pn3 N",
      "Pn3 C", "Pn-3 N", "Pn-3 C", "Fd3 N", "Fd3 C", "Fd-3 N", "Fd-3 C", "Pn3n N", "Pn3n C",
      "Pn-3n N", "Pn-3n C", "Pn3m N", "Pn3m C", "Pn-3m N", "Pn-3m C", "Fd3m N", "Fd3m C",
      "Fd-3m N", "Fd-3m C", "Fd3c N", "Fd3c C", "Fd-3c N", "Fd-3c C", "P211", "P121", "P112",
      "P2111", "P1211", "P1121", "C211", "C121", "A121", "A112", "B211", "B112", "Pm11", "P1m1",
      "P11m", "Pc11", "P1c1", "P1a1", "P11a", "Pb11", "P11b", "Pn11", "P1n1", "P11n", "Cm11",
      "C1m1", "A1m1", "A11m", "Bm11", "B11m", "Cc11", "C1c1", "Cn11", "C1n1", "A1a1", "A11a",
      "A1n1", "A11n", "Bb11", "B11b", "Bn11", "B11n", "Ic11", "I1c1", "I1a1", "I11a", "Ib11",
      "I11b", "In11", "I1n1", "I11n", "P2/m11", "P12/m1", "P112/m", "P21/m11", "P121/m1",
      "P1121/m", "C2/m11", "C12/m1", "A12/m1", "A112/m", "P2/c11", "P12/c1", "P12/a1", "P112/a",
      "P2/b11", "P112/b", "P21/c11", "P121/c1", "P121/a1", "P1121/a", "P21/b11", "P1121/b",
      "P21/n11", "P121/n1", "P1121/n", "C2/c11", "C12/c1", "C2/n11", "C12/n1", "A12/a1",
      "A112/a", "A12/n1", "A112/n", "B2/b11", "B112/b", "B2/n11", "B112/n", "I12/a1", "I112/a",
      "I2/b11", "I112/b", "I2/c11", "I12/c1",
  };
  // And the typed symbols that stay in the question (the plain R groups and
  // the origin-choice groups are listed only with their settings).
  const std::vector<std::string> typed = {
      "P2", "P21", "C2", "A2", "B2", "Pm", "Pc", "Pa", "Pb", "Pn", "Cm", "Am", "Bm", "Cc",
      "Cn", "Aa", "An", "Bb", "Bn", "Ic", "Ia", "Ib", "In", "P2/m", "P21/m", "C2/m", "A2/m",
      "P2/c", "P2/a", "P2/b", "P21/c", "P21/a", "P21/b", "P21/n", "C2/c", "C2/n", "A2/a",
      "A2/n", "B2/b", "B2/n", "I2/a", "I2/b", "I2/c", "Fm3m", "Pm3m", "Ia3d", "Pa3",
  };
  // Turns a typed symbol into a table key: "R3 H" is cut to "R3" with setting "h", which SBSpg
  // joins to "R3 h". A symbol without one of these endings keeps an empty setting. The argument is
  // taken by value because it is cut and rewritten here.
  auto normalise = [](std::string s) {
    std::string key;
    static const std::map<std::string, std::string> suffixes = {
        {" C", "C"}, {" N", "N"}, {" r", "r"}, {" h", "h"}, {" H", "h"}, {" R", "r"}};
    // Guards the subtraction below, which would wrap around for a text shorter than two
    // characters.
    if (s.size() >= 2) {
      auto it = suffixes.find(s.substr(s.size() - 2));
      if (it != suffixes.end()) {
        key = it->second;
        s.resize(s.size() - 2);
      }
    }
    SBSpg(s, key);
    return s;
  };
  // Both lookup rules have to find each symbol, and the message shows the typed form with the key
  // made from it, which tells a normalising error from an absent block.
  for (const auto& list : {appended, typed})
    for (const std::string& symbol : list) {
      std::string key = normalise(symbol);
      EXPECT_NE(table_->find(key, LookupRule::Query), nullptr) << symbol << " -> " << key;
      EXPECT_NE(table_->find(key, LookupRule::Checker), nullptr) << symbol << " -> " << key;
    }
  // Listed only with settings: the bare symbols are not found.
  for (const char* bare : {"R3", "R-3c", "Fd-3m", "Pnnn", "I41/amd"})
    EXPECT_EQ(table_->find(bare, LookupRule::Query), nullptr) << bare;
}

// Every monoclinic setting with unique axis b (L 1 X 1) is also listed under
// its short symbol L X, with the same positions: an entry or a question that
// writes I2/m finds the positions of I12/m1.
TEST_F(SpgrFile, ShortMonoclinicSymbolsRepeatTheirUniqueAxisBSetting) {
  // The pointers refer into *blocks_, which stays unchanged while the tests run.
  std::map<std::string, const Block*> byKey;
  for (const Block& b : *blocks_) byKey[b.key] = &b;
  // Counts the settings compared, so the test can't pass merely because no key matched the
  // pattern.
  int checked = 0;
  for (const Block& full : *blocks_) {
    const std::string& k = full.key;
    // L 1 X 1 without blanks: "1" after the lattice letter, X not starting
    // with 1 (that is L 1 1 X, unique axis c), a "1" at the end.
    if (full.number < 3 || full.number > 15 || k.size() < 4 || contains(k, ' ') || k[1] != '1' || k[2] == '1' ||
        k.back() != '1')
      continue;
    // Drops the "1" after the lattice letter and the "1" at the end. "P121/c1" has 7 characters,
    // so 4 are taken from index 2: "P" + "21/c" = "P21/c". The shortest accepted form, "I121",
    // gives "I2".
    const std::string shortKey = k.substr(0, 1) + k.substr(2, k.size() - 3);
    auto it = byKey.find(shortKey);
    ASSERT_NE(it, byKey.end()) << k << " has no short key " << shortKey;
    EXPECT_EQ(it->second->number, full.number) << shortKey;
    EXPECT_EQ(it->second->positions, full.positions) << shortKey << " and " << k;
    ++checked;
  }
  EXPECT_GT(checked, 0);
  // The symbols crystallographers write most, with their full symbols.
  for (const auto& [shortKey, fullKey] : std::vector<std::pair<std::string, std::string>>{
           {"P2/n", "P12/n1"}, {"I2/m", "I12/m1"}, {"I2", "I121"}, {"Im", "I1m1"}, {"P21/n", "P121/n1"},
           {"C2/c", "C12/c1"}, {"I2/a", "I12/a1"}, {"Pn", "P1n1"}}) {
    // Looks the pairs up in the table under test; the loop above compared only blocks from this
    // file's own reader.
    for (LookupRule rule : {LookupRule::Query, LookupRule::Checker}) {
      const EquivalentPositionBlock* s = table_->find(shortKey, rule);
      const EquivalentPositionBlock* f = table_->find(fullKey, rule);
      ASSERT_NE(s, nullptr) << shortKey;
      ASSERT_NE(f, nullptr) << fullKey;
      EXPECT_EQ(s->positions, f->positions) << shortKey;
    }
  }
}

TEST_F(SpgrFile, SpotBlocks) {
  // A null second means that only the count is checked. Where it is given, the text must match
  // letter for letter, so the order of positions within a block matters as well.
  struct Spot {
    const char* key;
    int count;
    const char* second;  // the second position
  };
  const std::vector<Spot> spots = {
      {"P21/c", 4, "-x,1/2+y,1/2-z"},   {"P121/c1", 4, "-x,1/2+y,1/2-z"},
      {"P1121/b", 4, "-x,1/2-y,1/2+z"}, {"C2/c", 4, "-x,y,1/2-z"},
      {"Fd-3m C", 48, nullptr},          {"Fd-3m N", 48, nullptr},
      {"R3 h", 9, "-y,x-y,z"},           {"R3 r", 3, "z,x,y"},
      {"Pbnm", 8, nullptr},              {"A-1", 4, "-x,-y,-z"},
      {"Im-3m", 48, nullptr},            {"P63/mmc", 24, nullptr},
  };
  for (const Spot& s : spots) {
    const EquivalentPositionBlock* b = table_->find(s.key, LookupRule::Query);
    ASSERT_NE(b, nullptr) << s.key;
    EXPECT_EQ(b->count, s.count) << s.key;
    if (s.second) {
      EXPECT_EQ(b->positions.at(1), s.second) << s.key;
    }
  }
  // Origin choice 2 of Fd-3m has the inversion at the origin.
  const EquivalentPositionBlock* fd = table_->find("Fd-3m C", LookupRule::Checker);
  ASSERT_NE(fd, nullptr);
  // The search compares spelling, not symmetry: it finds an inversion without translation. Under
  // key N the inversion must not appear in this form, which tells the two origin choices apart and
  // shows that they haven't been swapped.
  EXPECT_NE(std::find(fd->positions.begin(), fd->positions.end(), "-x,-y,-z"), fd->positions.end());
  const EquivalentPositionBlock* fd1 = table_->find("Fd-3m N", LookupRule::Checker);
  ASSERT_NE(fd1, nullptr);
  EXPECT_EQ(std::find(fd1->positions.begin(), fd1->positions.end(), "-x,-y,-z"), fd1->positions.end());
}

// ---------------------------------------------------------------------------

TEST(HmskrFile, OneRowPerSpgrKeyWithinTheReadColumns) {
  // Ties hmskr.txt to SPGR.txt: row i must carry the key and number of block i. A block added,
  // removed or moved in one file needs the same change at the same place in the other.
  std::vector<std::string> lines = dataLines("hmskr.txt");
  SpaceGroupTable table;
  table.parse(lines);
  EXPECT_EQ(table.badRows, 0);
  EXPECT_FALSE(table.truncated);
  EXPECT_LE(table.rows.size(), SpaceGroupTable::kMaxRows);
  // Empty lines and lines starting with '*' are exempt from the width limit.
  for (const std::string& line : lines)
    if (!line.empty() && line[0] != '*') {
      EXPECT_LE(line.size(), 14u) << line;
    }

  std::vector<Block> blocks = readBlocks(dataLines("SPGR.txt"));
  // Fatal, because the loop below uses the index of a block to read a row.
  ASSERT_EQ(table.rows.size(), blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(table.rows[i].SpaceGroupSymbol, blocks[i].key);
    EXPECT_EQ(table.rows[i].SpaceGroupNumber, blocks[i].number) << blocks[i].key;
  }
}

TEST(HmskrFile, FindsTheQuestionExamples) {
  SpaceGroupTable table;
  table.parse(dataLines("hmskr.txt"));
  const std::vector<std::pair<const char*, int>> found = {
      {"R3 h", 146}, {"R3 r", 146},     {"Pnnn N", 48},    {"Fd-3m C", 227}, {"P121/c1", 14},
      {"I41/amd N", 141}, {"I41/a C", 88}, {"Fm-3m", 225}, {"P21/c", 14},   {"I41/acd C", 142},
      {"Pn-3 N", 201}, {"P1", 1},       {"P2/n", 13},      {"I2/m", 12},      {"I2", 5},
      {"Im", 8},
  };
  for (const auto& [symbol, number] : found) {
    const SpaceGroupRow* row = table.find(symbol);
    ASSERT_NE(row, nullptr) << symbol;
    EXPECT_EQ(row->SpaceGroupNumber, number) << symbol;
  }
  // A symbol must be given as listed: "R3" lacks its setting, and "Fd3m" lacks both the minus sign
  // and the setting. A null result shows that find doesn't fall back to a similar row.
  EXPECT_EQ(table.find("R3"), nullptr);
  EXPECT_EQ(table.find("Fd3m"), nullptr);
}

// ---------------------------------------------------------------------------

// The check character of a CODEN: weights 11, 7, 5, 3, 1 on the letters'
// places in the alphabet, modulo 34; 1-26 give A-Z, 27-33 give 2-8, 0 gives 9.
char codenCheck(const std::string& c) {
  // For INOCAJ the letters I, N, O, C, A are 9, 14, 15, 3, 1, so the sum is 99 + 98 + 75 + 9 + 1 =
  // 282, and 282 % 34 = 10 gives J. For ACSAD7 the sum is 134 and the remainder 32, which gives
  // '2' + 5 = '7'. The first five characters must exist and be capital letters.
  static const int weights[] = {11, 7, 5, 3, 1};
  int sum = 0;
  for (std::size_t i = 0; i < 5; ++i) sum += weights[i] * (c[i] - 'A' + 1);
  int r = sum % 34;
  // Handled first because the letter formula would turn 0 into the character before 'A'.
  if (r == 0) return '9';
  if (r <= 26) return static_cast<char>('A' + r - 1);
  return static_cast<char>('2' + r - 27);
}

TEST(CodeNFile, RealCodensWithDistinctDatabaseCodes) {
  JournalCodeTable table;
  table.parse(dataLines("Code-N.txt"));
  EXPECT_FALSE(table.truncated);
  ASSERT_GE(table.rows.size(), 20u);
  std::set<std::string> codes;
  for (const JournalCodeRow& r : table.rows) {
    // The length checks are fatal because codenCheck reads five characters and the comparison
    // below reads the sixth.
    ASSERT_EQ(r.Coden.size(), 6u) << r.Coden;
    ASSERT_EQ(r.DatabaseJournalCode.size(), 6u) << r.Coden;
    EXPECT_FALSE(contains(r.DatabaseJournalCode, ' ')) << r.DatabaseJournalCode;
    EXPECT_EQ(codenCheck(r.Coden), r.Coden[5]) << r.Coden;
    // Rows are looked up by this code, so a repeated one would be ambiguous. The CODEN itself
    // isn't required to be unique.
    EXPECT_TRUE(codes.insert(r.DatabaseJournalCode).second) << r.DatabaseJournalCode;
  }
  const std::vector<std::pair<const char*, const char*>> journals = {
      {"ACRB68", "ACBCAR"}, {"ACRB83", "ASBSDK"}, {"ACRC83", "ACSCEE"}, {"ACRA83", "ACSAD7"},
      {"ZKRI78", "ZEKRDZ"}, {"AMMI16", "AMMIAY"}, {"INCH62", "INOCAJ"}, {"JSSC69", "JSSCBI"},
  };
  for (const auto& [code, coden] : journals) {
    const JournalCodeRow* row = table.find(code);
    ASSERT_NE(row, nullptr) << code;
    EXPECT_EQ(row->Coden, coden);
  }
}

// ---------------------------------------------------------------------------

class AtmdatFile : public ::testing::Test {
 protected:
  // Runs before each test, so each gets a freshly loaded table. A fatal failure here makes the
  // framework skip the test body, which therefore never works on a table that failed to load.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(table_.load(std::string(LYRD_DATA_DIR) + "/ATMDAT2.txt", error)) << error;
  }
  // Returns a reference into table_, valid for the duration of the test. A fatal assertion can't
  // be used in a function that returns a value, so an unknown symbol is recorded as a failure and
  // entry 1 stands in to keep the reference valid.
  const ElementData& e(const char* symbol) {
    int n = table_.number(symbol);
    EXPECT_GT(n, 0) << symbol;
    return *table_.entry(n > 0 ? n : 1);
  }
  ElementDataTable table_;
};

TEST_F(AtmdatFile, ParsesInto108EntriesInElementOrder) {
  EXPECT_EQ(table_.size(), 108);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(table_.problems().empty()) << table_.problems().front();
  ASSERT_EQ(table_.versions().size(), 1u);
  EXPECT_EQ(table_.versions()[0].size(), 6u);
  // Entries are numbered from 1, and up to 104 the position, the listed number and the element's
  // atomic number must agree. A row inserted or lost in this range would shift all that follow it.
  for (int n = 1; n <= 104; ++n) {
    EXPECT_EQ(table_.entry(n)->elemSymbol, elementSymbol(n)) << n;
    EXPECT_EQ(table_.entry(n)->listedNumber, n);
  }
  std::set<std::string> symbols;
  for (int n = 1; n <= table_.size(); ++n) EXPECT_TRUE(symbols.insert(table_.entry(n)->elemSymbol).second);
  // elementNumber gives 0 for the last four symbols, so they can be reached through the table's
  // own number() but not through the general symbol list.
  for (int n = 105; n <= 108; ++n) EXPECT_EQ(elementNumber(table_.entry(n)->elemSymbol), 0);
}

TEST_F(AtmdatFile, EveryEntryHasUsableValues) {
  for (int n = 1; n <= table_.size(); ++n) {
    const ElementData& d = *table_.entry(n);
    // The bounds are strict so that 0 fails: a numeric column without a readable number yields 0,
    // and such a gap would show up here.
    for (float r : {d.rbd, d.rme, d.rvw, d.rct, d.rng}) {
      EXPECT_GT(r, 0.0f) << d.elemSymbol;
      EXPECT_LT(r, 4.0f) << d.elemSymbol;
    }
    // The checker never picks a representative for an element of weight 0.
    EXPECT_GT(d.atWeight, 0.0f) << d.elemSymbol;
    EXPECT_GE(d.natTable, 0) << d.elemSymbol;
    EXPECT_LE(d.natTable, 4) << d.elemSymbol;
    for (float t : {d.tolCatLow, d.tolCatHigh, d.tolAnLow, d.tolAnHigh}) {
      EXPECT_GT(t, 0.0f) << d.elemSymbol;
      EXPECT_LT(t, 1.0f) << d.elemSymbol;
    }
  }
}

TEST_F(AtmdatFile, SpotValues) {
  struct Spot {
    const char* symbol;
    // A pointer to member lets one list check different columns; e(s.symbol).*s.field applies it
    // to the entry found for the symbol.
    float ElementData::*field;
    // The tolerance is set per value. Carbon's 0.765 with 0.006 accepts both 0.76 and 0.77, while
    // most others allow only for float rounding.
    float value, tolerance;
  };
  const std::vector<Spot> spots = {
      {"C", &ElementData::rbd, 0.765f, 0.006f},    {"O", &ElementData::rvw, 1.52f, 0.001f},
      {"Na", &ElementData::rct, 1.02f, 0.001f},    {"O", &ElementData::rng, 1.40f, 0.001f},
      {"Fe", &ElementData::atWeight, 55.845f, 0.001f}, {"H", &ElementData::rbd, 0.31f, 0.001f},
      {"Cl", &ElementData::rng, 1.81f, 0.001f},    {"Si", &ElementData::rct, 0.26f, 0.001f},
      {"F", &ElementData::elNeg, 4.0f, 0.05f},     {"Cs", &ElementData::elNeg, 0.79f, 0.001f},
      {"U", &ElementData::atWeight, 238.03f, 0.01f}, {"D", &ElementData::atWeight, 2.0141f, 0.0001f},
      {"Cu", &ElementData::rvw, 0.87f, 0.001f},    {"K", &ElementData::rvw, 1.78f, 0.001f},
      {"K", &ElementData::rbd, 2.38f, 0.001f},     {"Hg", &ElementData::rct, 0.69f, 0.001f},    {"Na", &ElementData::rme, 1.86f, 0.001f},
      {"K", &ElementData::tolCatHigh, 0.6f, 0.001f}, {"Fe", &ElementData::tolCatHigh, 0.4f, 0.001f},
      {"S", &ElementData::tolAnLow, 0.5f, 0.001f}, {"O", &ElementData::tolAnLow, 0.3f, 0.001f},
  };
  for (const Spot& s : spots) EXPECT_NEAR(e(s.symbol).*s.field, s.value, s.tolerance) << s.symbol;
}

TEST_F(AtmdatFile, BondingClasses) {
  for (const char* s : {"B", "C", "Si", "P", "As", "Ge", "Sb", "Te", "Sn"}) EXPECT_EQ(e(s).natTable, 0) << s;
  for (const char* s : {"H", "D", "N", "O", "F", "S", "Se", "Cl", "Br", "I", "Xe"}) EXPECT_EQ(e(s).natTable, 1) << s;
  for (const char* s : {"Li", "Na", "Mg", "Al", "Ca", "Fe", "Cu", "Zn", "Ag", "Hg", "Ga", "Pb", "Bi", "La", "U"})
    EXPECT_EQ(e(s).natTable, 2) << s;
  // Exact comparison of floats works here because equal decimal texts convert to the same value.
  EXPECT_EQ(e("D").rbd, e("H").rbd);
}

TEST(ElementDataRow, FixedColumnsAndDefaults) {
  // Shared by all three rows and never cleared, so the check after the second row covers the first
  // as well, and the single entry at the end must come from the third.
  std::vector<std::string> problems;
  //                            1         2         3         4         5         6         7
  //                   1234567890123456789012345678901234567890123456789012345678901234567890123456
  ElementData he = parseElementDataRow("       HE     2  1  0.28  0.28  1.40  0.28  1.40  0.0     4.0026 .2 .5 .1 .6",
                                       1, problems);
  // The row has "HE"; the parser must change it to the usual element spelling.
  EXPECT_EQ(he.elemSymbol, "He");
  EXPECT_EQ(he.listedNumber, 2);
  EXPECT_EQ(he.natTable, 1);
  EXPECT_FLOAT_EQ(he.rvw, 1.40f);
  EXPECT_FLOAT_EQ(he.atWeight, 4.0026f);
  EXPECT_FLOAT_EQ(he.tolCatLow, 0.2f);
  EXPECT_FLOAT_EQ(he.tolCatHigh, 0.5f);
  EXPECT_FLOAT_EQ(he.tolAnLow, 0.1f);
  EXPECT_FLOAT_EQ(he.tolAnHigh, 0.6f);
  EXPECT_TRUE(problems.empty());

  ElementData n = parseElementDataRow("       N      7  1   .71   .71  1.55   .13  1.46  3.0     14.007            ",
                                      2, problems);
  EXPECT_EQ(n.elemSymbol, "N");
  EXPECT_FLOAT_EQ(n.rbd, 0.71f);
  // The four tolerance columns of this row are blank. They take the defaults 0.3, 0.4, 0.3 and 0.3
  // and, unlike an unreadable number, add no problem.
  EXPECT_FLOAT_EQ(n.tolCatLow, 0.3f);
  EXPECT_FLOAT_EQ(n.tolCatHigh, 0.4f);
  EXPECT_FLOAT_EQ(n.tolAnLow, 0.3f);
  EXPECT_FLOAT_EQ(n.tolAnHigh, 0.3f);
  EXPECT_TRUE(problems.empty());

  // A numeric column without a number reads 0 and is named.
  ElementData bad = parseElementDataRow("       O      8  1  0.66  ????  1.52  0.66  1.40  3.4     15.999", 7, problems);
  EXPECT_FLOAT_EQ(bad.rme, 0.0f);
  ASSERT_EQ(problems.size(), 1u);
  // The 7 is the line number passed to the parser, which has to appear in the message along with
  // the column name.
  EXPECT_NE(problems[0].find("line 7"), std::string::npos);
  EXPECT_NE(problems[0].find("rme"), std::string::npos);
}

TEST(ElementDataTableParse, CommentsVersionsAndOverflow) {
  std::vector<std::string> lines = {"* element data (AB12CD) test", "* no version here"};
  // 110 rows are two more than the table holds. The surplus must be dropped and reported once, not
  // once per row.
  for (int i = 0; i < 110; ++i)
    lines.push_back("       H      1  1  0.31  0.31  1.20  0.31  1.28  2.2     1.0079            ");
  // Has an opening parenthesis but only two characters and no closing one, so it must not add a
  // version beside "AB12CD".
  lines.push_back("* (XY");
  ElementDataTable table;
  table.parse(lines);
  EXPECT_EQ(table.size(), 108);
  ASSERT_EQ(table.versions().size(), 1u);
  EXPECT_EQ(table.versions()[0], "AB12CD");
  ASSERT_EQ(table.problems().size(), 1u);
  EXPECT_NE(table.problems()[0].find("more than 108"), std::string::npos);
  // Valid entries run from 1 to size(); the positions just outside on either side give null.
  EXPECT_EQ(table.entry(0), nullptr);
  EXPECT_EQ(table.entry(109), nullptr);
  // All 108 rows carry the same symbol, and the lookup has to return the first. It also
  // distinguishes case, so "h" gives 0, the result for an unknown symbol.
  EXPECT_EQ(table.number("H"), 1);
  EXPECT_EQ(table.number("h"), 0);
}

}  // namespace
}  // namespace lyrd
