/*
 * Runs the importer as a separate process and turns its output file and error stream into an
 * Imported, which the other helpers read by column. Operations are compared as sets of triplet
 * texts: movedOp shifts them to another origin, parseOps and operationSet bring them to one
 * reduced form, and spgrOperations applies both to the entry's tabulated block. For sites, images
 * and samePoint work on coordinates reduced mod 1. The position table is loaded once per process
 * and shared.
 */
#include "importer_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shared/conventions/text.h"
#include "shared/tables/space_group_symbol.h"

namespace lyrd::cif2orsdb {

namespace cif = gemmi::cif;

std::string scratchFile(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(LYRD_BINARY_DIR) / "importer_test";
  fs::create_directories(dir);
  return (dir / name).string();
}

std::string writeCifText(const std::string& name, const std::string& text) {
  // The process id keeps parallel test processes apart, but a second call with the same name in
  // one process overwrites the first file. The caller removes it.
  std::string path = scratchFile(name + "-" + std::to_string(::getpid()) + ".cif");
  std::ofstream f(path);
  f << text;
  // The stream closes on return, so the text is on disk before the path is used.
  return path;
}

Imported runImporter(const std::string& cif, const std::string& options) {
  namespace fs = std::filesystem;
  // A file of its own for every run: ctest runs the cases in parallel.
  static int runs = 0;
  std::string stem = fs::path(cif).stem().string() + "-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
  fs::path out = scratchFile(stem + ".txt"), err = scratchFile(stem + ".err");
  // A leftover output file would otherwise pass for the result of a run that wrote nothing.
  fs::remove(out);
  std::string input = fs::path(cif).is_absolute() ? cif : std::string(SAMPLE_CIF_DIR) + "/" + cif;
  // Paths are quoted for the shell; `options` is not, so it can hold several arguments.
  std::string command = std::string("\"") + CIF2ORSDB_EXE + "\" --prefix XX --start 1 --no-comment " + options +
                        " --output \"" + out.string() + "\" \"" + input + "\" 2> \"" + err.string() + "\"";
  Imported result;
  result.status = std::system(command.c_str());
  // Binary mode keeps carriage returns visible for the line-end count.
  std::ifstream f(out, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  std::string all = ss.str();
  std::size_t start = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\n') {
      // A line counts as bare when no carriage return precedes its line feed, and an empty line
      // ended by a lone line feed counts too. Text after the last line feed is not taken as a
      // record.
      std::size_t end = i;
      if (end > start && all[end - 1] == '\r') --end;
      else ++result.bareLineFeeds;
      std::string line = all.substr(start, end - start);
      if (!line.empty() && line[0] != '*') result.lines.push_back(line);
      start = i + 1;
    }
  std::ifstream e(err);
  std::stringstream es;
  es << e.rdbuf();
  result.notes = es.str();
  f.close();
  e.close();
  fs::remove(out);
  fs::remove(err);
  return result;
}

std::string col(const std::string& line, std::size_t first, std::size_t last) {
  return trim(columns(line, first, last));
}

cif::Document readCif(const std::string& name) { return cif::read_file(std::string(SAMPLE_CIF_DIR) + "/" + name); }

std::string cifValue(cif::Block& b, const std::string& tag) {
  const std::string* v = b.find_value(tag);
  // A missing tag and the CIF nulls '?' and '.' all give ""; as_string removes quotes.
  return v && !cif::is_null(*v) ? cif::as_string(*v) : std::string();
}

std::set<std::string> operationSet(std::vector<gemmi::Op> ops, char lattice) {
  std::vector<gemmi::Op::Tran> centring = {{0, 0, 0}};
  const int h = gemmi::Op::DEN / 2;
  if (lattice == 'C') centring.push_back({h, h, 0});
  if (lattice == 'I') centring.push_back({h, h, h});
  if (lattice == 'F') {
    centring.push_back({0, h, h});
    centring.push_back({h, 0, h});
    centring.push_back({h, h, 0});
  }
  std::set<std::string> out;
  for (const gemmi::Op& op : ops)
    for (const auto& c : centring) {
      gemmi::Op o = op;
      for (int k = 0; k < 3; ++k) o.tran[k] += c[k];
      // Brings translations into one cell, so that x+3/2 and x+1/2 give the same triplet.
      o.wrap();
      out.insert(o.triplet());
    }
  return out;
}

std::vector<gemmi::Op> parseOps(const std::vector<std::string>& texts) {
  std::vector<gemmi::Op> ops;
  for (const std::string& t : texts) ops.push_back(gemmi::parse_triplet(t));
  return ops;
}

const EquivalentPositionTable& spgr() {
  static EquivalentPositionTable table = [] {
    EquivalentPositionTable t;
    std::string error;
    t.load(std::string(LYRD_DATA_DIR) + "/SPGR.txt", error);
    return t;
  }();
  return table;
}

gemmi::Op movedOp(const gemmi::Op& op, const gemmi::Op::Tran& d) {
  gemmi::Op moved = op;
  for (std::size_t i = 0; i < 3; ++i) {
    int rd = 0;
    // Rotation entries are stored in units of 1/DEN, so the division yields whole numbers such as
    // -1. For -z and a shift of -4, rd is 4 and the translation changes by -4 - 4 = -8, which
    // wraps to 16/24, or -z+2/3.
    for (std::size_t j = 0; j < 3; ++j) rd += op.rot[i][j] / gemmi::Op::DEN * d[j];
    moved.tran[i] += d[i] - rd;
  }
  return moved.wrap();
}

std::vector<Point> images(const std::vector<gemmi::Op>& ops, const std::vector<Point>& sites, const Point& move) {
  std::vector<Point> out;
  for (const Point& s : sites)
    for (const gemmi::Op& op : ops) {
      Point p = op.apply_to_xyz(s);
      // The move is added after the operation, then floor brings the result into 0 to 1. Images
      // that coincide on a special position are all kept.
      for (std::size_t k = 0; k < 3; ++k) p[k] = p[k] + move[k] - std::floor(p[k] + move[k]);
      out.push_back(p);
    }
  return out;
}

bool samePoint(const Point& a, const Point& b, double tolerance) {
  for (std::size_t k = 0; k < 3; ++k) {
    double d = std::fabs(a[k] - b[k]);
    // Distance is measured around the cell: 0.999 and 0.001 differ by 0.002. Both points must
    // already be reduced mod 1, since a difference above 1 would make 1 - d negative and pass.
    if (std::min(d, 1 - d) > tolerance) return false;
  }
  return true;
}

std::vector<Point> writtenSites(const Imported& imp) {
  std::vector<Point> out;
  for (const std::string& a : imp.kind('1'))
    out.push_back({leadingNumber(col(a, 22, 29)), leadingNumber(col(a, 30, 37)), leadingNumber(col(a, 38, 45))});
  return out;
}

std::vector<gemmi::Op> spgrOperations(const Imported& imp) {
  std::string e = imp.one("E0110");
  std::string symbol = col(e, 24, 33);
  std::string key(1, columnChar(e, 39));
  SBSpg(symbol, key == " " ? "" : key);
  const EquivalentPositionBlock* block = spgr().find(symbol, LookupRule::Query);
  if (!block) {
    // Records a failure without ending the test, so the caller goes on with an empty list.
    ADD_FAILURE() << "SPGR.txt has no block " << symbol;
    return {};
  }
  // Going through the set removes duplicates, and the result is in the order of the triplet texts,
  // not of the table.
  std::set<std::string> all = operationSet(parseOps(block->positions), symbol[0]);
  return parseOps(std::vector<std::string>(all.begin(), all.end()));
}

}  // namespace lyrd::cif2orsdb
