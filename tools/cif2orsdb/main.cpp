// cif2orsdb: CIF files to the record lines of the structure database.
#include <gemmi/cif.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "entry_builder.h"
#include "supplement.h"
#include "shared/conventions/number_text.h"
#include "shared/conventions/text.h"
#include "shared/database/database_entries.h"

namespace {

// Turns CIF files into the record lines of database entries, as a command line program. The
// arguments are read into one settings structure, then the tables, the optional supplement and the
// output are made ready, so that a bad option or table stops the run before any CIF is read. Each
// data block then goes through buildEntry and the supplement and is written under an accession
// number made of the prefix and a running count. Record lines go to the output file or standard
// output, while messages go to standard error and so never mix with the records.
const char* kUsage = R"USAGE(Usage: cif2orsdb [options] FILE.cif...

Reads CIF files (every data block with atom sites is one structure) and
writes each structure as the record lines of one database entry, lines
ended by CR LF, ready to be appended to ORSA.txt (accession numbers
beginning with CR) or ORSB.txt (all others).

Options:
  --prefix XX        letters that begin the accession numbers (default CR)
  --start N          number of the first entry (default 1); the numbers are
                     written with as many digits as fill eight characters,
                     so --prefix CR --start 903235 gives CR903235
  --output FILE      append the entries to FILE (default: standard output)
  --code-table FILE  the journal code table Code-N.txt (default: the one in
                     the data folder of the source tree)
  --journals FILE    journal names and abbreviations (default:
                     tools/cif2orsdb/journals.txt)
  --spgr FILE        SPGR.txt, to check that each entry's space-group key is
                     listed (default: the one in the data folder)
  --supplement FILE  record lines to add to entries, by accession number: a
                     record replaces the entry's records of the same code or
                     is put among them in code order (group G records go to
                     the end); a line "* CR903236 text" adds the comment
                     line "* text" before that entry
  --thermal-as-b     write displacement parameters as B: Biso type 3, Beq
                     type 4, anisotropic Bij type 2 (B = 8 pi^2 U)
  --cards            write the symmetry operations as E0121-E0123 records
                     also where SPGR.txt lists the space group
  --no-comment       no comment line naming the source before each entry
  --help             this text

Fields (columns as the database's record format fixes them):
  A0111/A0112 journal code (Code-N.txt, by CODEN) and abbreviated name; a
              name taken from the CIF, for want of an abbreviation, ends in
              " *"
  A0120       year, volume, first and last page
  A0131-A0135 title; lines "Locality:", "Sample:", "Note:" of a title go to
              the compound source and the general comments
  A0151       first author, A0152 second, A0153 third to sixth, written as
              SURNAME,I.I. (19 columns, 18 for A0153), with the address
  B0111-B0113 systematic name; B0211-B0214 mineral or common name
  B0230       substance types shown by the CIF: 1 element, 2 inorganic,
              4 shared sites, 6 mineral, 8 organic (C with H)
  B0281-B0285 sample and note lines of the title
  C0111-C0113 formula in the database's language (Al2-O3, parts as
              C18-H21-Gd-N3-O12-P3,6 H2-O when the moiety formula adds up to
              the sum formula); C0130 the analytical or structural formula
  D0110-D0140 cell constants with their uncertainties (0.0004 for
              5.4312(4)), Z in columns 44-49, the cell's temperature as a
              comment; D0150 densities; D0210 volume
  E0110       space-group number, symbol and setting key in column 39: N or
              C for origin choice 1 or 2, H or R for hexagonal or
              rhombohedral axes; the setting comes from the CIF's operations
              (else its Hall symbol, else its H-M symbol) through gemmi.
              Decimal translations within 0.0015 of a twelfth are read as
              that fraction (0.5+x, .3333); operations equal up to lattice
              translations count once. When an operation cannot be read,
              the Hall symbol decides, else the H-M symbol (with the origin
              choice or axes the readable operations show), else the entry
              has no symmetry.
              Monoclinic groups are written with their short symbol (P21/c,
              P21/n) when that names the same setting, else in full
              (P1121/b). E0121-E0123 the operations, "(x,y,z),(-x,-y,-z)",
              for settings that SPGR.txt does not list; operations that
              are those of a listed setting with its origin elsewhere are
              not written: the atoms are moved to the setting's origin
              instead (a note gives the shift). E0130 the symbol and Hall
              symbol as the CIF gives them
  F0110       how the cell was measured; F0120 sample form, method,
              radiation code (1 Mo, 2 Ag, 3 Cu, 4 Fe K-alpha, 5 other),
              wavelength, temperature; F0130 R factors (R1 observed, R2 all,
              RW1, RW2); F0151/F0152 compound source; F0210 diffractometer
              code and apparatus; F0220 measurement; F0240 solution code and
              program; F0250 specimen size; F0260 pressure, monochromator,
              absorption correction
  G...1       atom: element, number (digits first where the joined label
              would read as another element: H(o1) gives H 1o, not Ho1),
              "*" in column 19 for a site that shares the coordinates of
              the site before it, x y z,
              displacement type (1 Uiso, 2 Ueq, 3 Biso, 4 Beq) and value
              (six columns), occupancy, multiplicity (computed where the CIF
              gives none), Wyckoff letter
  G...2       uncertainties of x, y, z and of the displacement value
  G...3       anisotropic type (1 Uij, 2 Bij, 3 betaij) and the six values
  G...4       the uncertainties of the six anisotropic values

A value that does not fit its columns is rounded to fit, or left out; an
item of the CIF that no record carries is not written. Every such case is
reported on standard error, naming the entry and the field.
)USAGE";

// Settings of one run, holding the defaults that the options overwrite. The default table paths
// come from two macros fixed when the program is built, so they do not depend on the directory it
// is started from.
struct Args {
  std::string prefix = "CR";
  long long start = 1;
  std::string output;
  std::string codeTable = std::string(CIF2ORSDB_DATA_DIR) + "/Code-N.txt";
  std::string journals = std::string(CIF2ORSDB_TOOL_DIR) + "/journals.txt";
  std::string spgr = std::string(CIF2ORSDB_DATA_DIR) + "/SPGR.txt";
  std::string supplement;
  bool comment = true;
  lyrd::cif2orsdb::ImportOptions options;
  std::vector<std::string> files;
};

// Returns the exit status as well as printing, so that main can stop with `return fail(...)`.
// Status 2 means the run was broken off, as against 1 for a run that finished but could not read
// some CIF.
int fail(const std::string& message) {
  std::cerr << "cif2orsdb: " << message << "\n";
  return 2;
}

}  // namespace

// Exit status is 0 when every file was read, 1 when at least one could not be, and 2 when the run
// was broken off. Options and file names may be mixed in any order; of a repeated option the last
// value counts.
int main(int argc, char** argv) {
  using namespace lyrd;
  using namespace lyrd::cif2orsdb;
  Args a;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the following argument as the option's value and moves `i` past it, so the loop does
    // not read it again as a file name. It returns false only at the end of the list: in `--output
    // --cards` the file name becomes "--cards".
    auto next = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--prefix") {
      if (!next(a.prefix)) return fail("--prefix needs letters");
    } else if (arg == "--start") {
      // Digits alone are accepted, so a sign is refused and the number cannot be negative. The
      // limit of eight digits also keeps std::stoll below from overflowing.
      if (!next(v) || v.empty() || v.size() > 8 || v.find_first_not_of("0123456789") != std::string::npos)
        return fail("--start needs a whole number of at most eight digits");
      a.start = std::stoll(v);
    } else if (arg == "--output") {
      if (!next(a.output)) return fail("--output needs a file");
    } else if (arg == "--code-table") {
      if (!next(a.codeTable)) return fail("--code-table needs a file");
    } else if (arg == "--journals") {
      if (!next(a.journals)) return fail("--journals needs a file");
    } else if (arg == "--spgr") {
      if (!next(a.spgr)) return fail("--spgr needs a file");
    } else if (arg == "--supplement") {
      if (!next(a.supplement)) return fail("--supplement needs a file");
    } else if (arg == "--thermal-as-b") {
      a.options.thermalAsB = true;
    } else if (arg == "--cards") {
      a.options.cards = true;
    } else if (arg == "--no-comment") {
      a.comment = false;
    } else if (startsWith(arg, "--")) {
      // This branch has to follow all the known options. Only a double dash is caught here, so an
      // argument such as "-x" falls through and is taken as a file name.
      return fail("unknown option " + arg + " (see --help)");
    } else {
      a.files.push_back(arg);
    }
  }
  if (a.files.empty()) return fail("no CIF file given (see --help)");
  // Accession numbers have eight characters, so a prefix of six still leaves two digits, enough
  // for the numbers up to 99. The subtraction that gives `digits` further down relies on this
  // limit.
  if (a.prefix.empty() || a.prefix.size() > 6 || a.prefix.find(' ') != std::string::npos)
    return fail("the prefix must be 1 to 6 characters without blanks");

  // The query program looks for CR entries in ORSA.txt and for all others in
  // ORSB.txt; an entry in the other file would never be found.
  const std::string outName = a.output.substr(a.output.find_last_of("/\\") + 1);
  const std::string_view belongs = databaseFileOf(a.prefix);
  // Only the two database file names are checked; any other name is accepted for any prefix. With
  // standard output the name is empty and passes. A path without a separator also works, since
  // npos + 1 is 0 and the whole text is kept.
  if ((outName == kDatabaseFiles[0] || outName == kDatabaseFiles[1]) && outName != belongs)
    return fail("entries " + a.prefix + "... belong in " + std::string(belongs) + ", not " + outName);

  ImportTables tables;
  std::string error;
  std::vector<std::string> lines;
  if (!readAllLines(a.codeTable, lines, error)) return fail(error);
  JournalCodeTable codes;
  codes.parse(lines);
  // The journal table keeps its own copy of the codes, so they must be parsed before this call;
  // rows parsed into `codes` later would not reach it.
  tables.journals.setCodes(codes);
  if (!tables.journals.load(a.journals, error)) return fail(error);
  if (!tables.spgr.load(a.spgr, error)) return fail(error);
  Supplement supplement;
  if (!a.supplement.empty() && !supplement.load(a.supplement, error)) return fail(error);

  std::ofstream file;
  if (!a.output.empty()) {
    // Append mode keeps the entries already in the file, and binary mode keeps the CR LF of
    // writeLine as it is where text mode would expand the LF. Opening comes after the tables are
    // loaded, so a table that fails to load does not leave a new empty file behind.
    file.open(a.output, std::ios::binary | std::ios::app);
    if (!file) return fail("cannot open " + a.output + " for appending");
  }
  std::ostream& out = a.output.empty() ? std::cout : file;
  auto writeLine = [&](const std::string& line) { out << line << "\r\n"; };

  // For the prefix "CR" this is 6: number 1 gives CR000001 and 903235 gives CR903235.
  const std::size_t digits = 8 - a.prefix.size();
  long long number = a.start;
  int entries = 0, problems = 0;
  for (const std::string& path : a.files) {
    gemmi::cif::Document doc;
    // Only the reading of the file is guarded. A CIF that cannot be read is reported and counted,
    // and the run goes on with the next file.
    try {
      doc = gemmi::cif::read_file(path);
    } catch (const std::exception& e) {
      std::cerr << "cif2orsdb: " << path << ": " << e.what() << "\n";
      ++problems;
      continue;
    }
    std::string base = path.substr(path.find_last_of('/') + 1);
    for (gemmi::cif::Block& block : doc.blocks) {
      std::string numberText = wholeNumberText(number);
      // Must come before the padding, where `digits - numberText.size()` is unsigned and would
      // wrap round to a huge count. With "CR" the number 1000000 has seven digits and ends the
      // run; entries written before it stay in the output.
      if (numberText.size() > digits) return fail("accession number " + a.prefix + numberText + " is too long");
      std::string accession = a.prefix + std::string(digits - numberText.size(), '0') + numberText;
      // Captures by reference the accession number, file name and block of this pass, so the sink
      // must not be kept beyond it. Made anew for each block, it lets buildEntry report a field
      // without knowing which file it came from.
      NoteSink note = [&](const std::string& field, const std::string& text) {
        std::cerr << "cif2orsdb: " << accession << " (" << base << ", block " << block.name << "): " << field << ": "
                  << text << "\n";
      };
      std::vector<std::string> records;
      // A block without atom sites is skipped before the number is raised, so accession numbers
      // stay consecutive. It does not count as a problem for the exit status.
      if (!buildEntry(block, accession, a.options, tables, note, records)) continue;
      // Applied to the finished records and before anything is written, since supplement lines may
      // replace records that buildEntry made.
      supplement.apply(accession, records);
      // Comment lines go before the records they belong to: first the source line, which
      // --no-comment drops, then those of the supplement, which are written either way.
      if (a.comment) writeLine("* " + accession + " from " + base + ", data block " + block.name);
      auto c = supplement.comments.find(accession);
      if (c != supplement.comments.end())
        for (const std::string& line : c->second) writeLine(line);
      for (const std::string& r : records) writeLine(r);
      ++entries;
      ++number;
    }
  }
  // Output is buffered, so a full disk may show only when it is flushed. The stream keeps its
  // error state, so this one test also covers every earlier write.
  out.flush();
  if (!out) return fail("writing the output failed");
  std::cerr << "cif2orsdb: " << entries << " entr" << (entries == 1 ? "y" : "ies") << " written\n";
  return problems ? 1 : 0;
}
