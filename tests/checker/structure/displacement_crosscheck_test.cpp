// The displacement stage on real data against independent figures: every
// atom with parameters in the published samples and in the sample entries
// (their record lines, as kavro4 writes them), its eigenvalues and Ueq
// against numpy over cctbx's Cartesian U (within 1e-6 Å²), its Ueq verdict
// against the file's own value, and every rigid-bond difference against
// cctbx.adp_restraints (within 1e-4 Å², the tolerance of cctbx's own tests).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "checker_session.h"

namespace lyrd::checkertest {
namespace {

bool oracleAvailable() {
  return std::system("/usr/bin/python3 -c 'import numpy, cctbx.adp_restraints, iotbx.cif' >/dev/null 2>&1") == 0;
}

std::string oracleScript() {
  return (fs::path(LYRD_SOURCE_DIR) / "tests" / "checker" / "structure" / "fixtures" / "adp_oracle.py").string();
}

int runOracle(const fs::path& requests, std::string& output) {
  const std::string command = "/usr/bin/python3 " + oracleScript() + " " + requests.string() + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  return ::pclose(pipe);
}

std::string g(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

class DisplacementCrossCheck : public CheckerSessionTest {
 protected:
  // The request lines of the latest run: its atoms by `key` and its bonds.
  void addRequests(std::ostream& out, const std::string& header, bool byLabel) {
    const DisplacementOutcome& d = program_->outcome().displacement;
    const CrystalModel& m = model();
    out << header << "\n";
    auto key = [&](int inputAtom) { return byLabel ? m.atom(inputAtom).label() : std::to_string(inputAtom); };
    for (const AdpAtomOutcome& a : d.atoms) {
      bool differs = false;
      for (AdpFinding f : a.findings) differs = differs || f == AdpFinding::UeqDiffers;
      out << "ATOM " << key(a.atom) << " " << g(a.ueq) << " " << g(a.eigenvalues[0]) << " " << g(a.eigenvalues[1])
          << " " << g(a.eigenvalues[2]) << " " << (a.anisotropic && differs ? 1 : 0) << "\n";
      ++atoms_;
    }
    for (const AdpBondOutcome& b : d.bonds) {
      const Atom& A = m.atom(b.atomA);
      const Atom& B = m.atom(b.atomB);
      out << "BOND " << key(b.atomA) << " " << key(B.iAsym);
      for (float v : A.fract) out << " " << g(v);
      for (float v : B.fract) out << " " << g(v);
      for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
          double v = r == c ? 1 : 0;
          if (B.symOp >= 1) v = m.symMat[static_cast<std::size_t>(B.symOp)][r][c];
          out << " " << g(v);
        }
      out << " " << g(b.delta) << "\n";
      ++bonds_;
    }
  }
  int atoms_ = 0, bonds_ = 0;
};

TEST_F(DisplacementCrossCheck, PublishedSamplesAgreeWithCctbxAndNumpy) {
  if (!oracleAvailable()) GTEST_SKIP() << "python3-cctbx or python3-numpy is not installed under /usr/bin/python3";
  const std::vector<std::string> names = useSampleCifs();
  open("optNoOutput");
  const fs::path requests = dir_ / "requests.txt";
  std::ofstream out(requests);
  int anisoFiles = 0;
  for (const std::string& name : names) {
    check(name);
    const DisplacementOutcome& d = program_->outcome().displacement;
    if (!d.given) continue;
    bool aniso = false;
    for (const AdpAtomOutcome& a : d.atoms) aniso = aniso || a.anisotropic;
    anisoFiles += aniso ? 1 : 0;
    addRequests(out, "CIF " + (working() / name).string(), true);
    if (name == "1100772.cif") {
      ASSERT_FALSE(d.bonds.empty());
      const AdpBondOutcome* worst = &d.bonds[0];
      for (const AdpBondOutcome& b : d.bonds)
        if (b.delta > worst->delta) worst = &b;
      EXPECT_EQ(worst->a + "-" + worst->b, "C2-C3");
    }
  }
  out.close();
  EXPECT_EQ(anisoFiles, 11);
  std::string output;
  EXPECT_EQ(runOracle(requests, output), 0) << output;
  EXPECT_NE(output.find("WORST " + (working() / "1100772.cif").string() + " C2 C3"), std::string::npos) << output;
  EXPECT_NE(output.find("CHECKED " + std::to_string(atoms_) + " " + std::to_string(bonds_)), std::string::npos)
      << output;
  EXPECT_GT(bonds_, 50);
}

TEST_F(DisplacementCrossCheck, SampleEntriesAgreeWithTheirRecordLines) {
  if (!oracleAvailable()) GTEST_SKIP() << "python3-cctbx or python3-numpy is not installed under /usr/bin/python3";
  const std::vector<std::string> accessions = useSampleDatabase();
  extract(accessions, "3");
  open("optNoOutput");
  const fs::path requests = dir_ / "requests.txt";
  std::ofstream out(requests);
  int anisoEntries = 0;
  for (const std::string& acc : accessions) {
    check(acc + ".jst");
    const DisplacementOutcome& d = program_->outcome().displacement;
    if (!d.given) continue;
    bool aniso = false;
    for (const AdpAtomOutcome& a : d.atoms) aniso = aniso || a.anisotropic;
    anisoEntries += aniso ? 1 : 0;
    addRequests(out, "JST " + (working() / (acc + ".jst")).string(), false);
  }
  out.close();
  EXPECT_EQ(anisoEntries, 11);

  // The same entries as kavro4's CIF and STD report give the same figures:
  // the anisotropic parameters are written as given; an isotropic B is
  // written as U to four decimals, within half a unit of them.
  extract(accessions, "2");
  extract(accessions, "1");
  for (const std::string& acc : accessions) {
    check(acc + ".jst");
    const DisplacementOutcome jst = program_->outcome().displacement;
    if (!jst.given) continue;
    for (const char* ext : {".cif", ".out"}) {
      check(acc + ext);
      const DisplacementOutcome& d = program_->outcome().displacement;
      ASSERT_EQ(d.atoms.size(), jst.atoms.size()) << acc << ext;
      for (std::size_t k = 0; k < d.atoms.size(); ++k) {
        EXPECT_EQ(d.atoms[k].anisotropic, jst.atoms[k].anisotropic) << acc << ext << " " << jst.atoms[k].label;
        const double tolerance = jst.atoms[k].anisotropic ? 1e-6 : 5e-5;
        for (std::size_t e = 0; e < 3; ++e)
          EXPECT_NEAR(d.atoms[k].eigenvalues[e], jst.atoms[k].eigenvalues[e], tolerance) << acc << ext << " " << k;
      }
      ASSERT_EQ(d.bonds.size(), jst.bonds.size()) << acc << ext;
      for (std::size_t k = 0; k < d.bonds.size(); ++k) EXPECT_NEAR(d.bonds[k].delta, jst.bonds[k].delta, 1e-4);
    }
  }
  std::string output;
  EXPECT_EQ(runOracle(requests, output), 0) << output;
  EXPECT_NE(output.find("CHECKED " + std::to_string(atoms_) + " " + std::to_string(bonds_)), std::string::npos)
      << output;
}

}  // namespace
}  // namespace lyrd::checkertest
