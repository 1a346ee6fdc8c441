#include "frontends/batch/adp_columns.h"

#include <cmath>
#include <cstdio>

namespace lyrd::checker {

namespace {

constexpr std::array<AdpFinding, 5> kAtomFindings = {AdpFinding::UeqDiffers, AdpFinding::NotPositiveDefinite,
                                                     AdpFinding::Elongated, AdpFinding::UeqHigh, AdpFinding::UeqLow};

// A value in Å² with nine significant digits: enough for a reader to take it
// to 1e-9 Å², with no exponent below it.
std::string number(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string adpTableHead() {
  char buf[16];
  std::snprintf(buf, sizeof buf, " %6s", "adp");
  return buf;
}

std::string adpTableCell(const DisplacementOutcome& adp) {
  char buf[32];
  if (!adp.given) std::snprintf(buf, sizeof buf, " %6s", "-");
  else std::snprintf(buf, sizeof buf, " %6d", adp.findingCount());
  return buf;
}

std::string adpJsonMember(const DisplacementOutcome& adp) {
  std::string out = ", \"adp\": {\"atoms\": [";
  for (std::size_t i = 0; i < adp.atoms.size(); ++i) {
    const AdpAtomOutcome& a = adp.atoms[i];
    out += (i ? ", " : "") + std::string("{\"label\": ") + quoted(a.label) + ", \"ueq\": " + number(a.ueq) +
           ", \"eigenvalues\": [" + number(a.eigenvalues[0]) + ", " + number(a.eigenvalues[1]) + ", " +
           number(a.eigenvalues[2]) + "], \"findings\": [";
    for (std::size_t k = 0; k < a.findings.size(); ++k)
      out += (k ? ", " : "") + quoted(findingName(a.findings[k]));
    out += "]}";
  }
  out += "], \"bonds\": [";
  for (std::size_t i = 0; i < adp.bonds.size(); ++i) {
    const AdpBondOutcome& b = adp.bonds[i];
    out += (i ? ", " : "") + std::string("{\"a\": ") + quoted(b.a) + ", \"b\": " + quoted(b.b) +
           ", \"delta\": " + number(b.delta) + ", \"flagged\": " + (b.flagged ? "true" : "false") + "}";
  }
  return out + "]}";
}

void AdpSummary::add(const DisplacementOutcome& adp) {
  for (std::size_t k = 0; k < kAtomFindings.size(); ++k) entries[k] += adp.anyAtomWith(kAtomFindings[k]) ? 1 : 0;
  entries[kKinds - 1] += adp.anyFlaggedBond() ? 1 : 0;
}

const std::array<std::pair<const char*, const char*>, AdpSummary::kKinds>& AdpSummary::items() {
  static const std::array<std::pair<const char*, const char*>, kKinds> kItems = {{
      {"entries with Ueq differing", "withUeqDiffering"},
      {"entries with non-positive ADPs", "withNonPositiveDefinite"},
      {"entries with elongated ADPs", "withElongated"},
      {"entries with high Ueq", "withHighUeq"},
      {"entries with low Ueq", "withLowUeq"},
      {"entries with rigid-bond alerts", "withRigidBondAlerts"},
  }};
  return kItems;
}

}  // namespace lyrd::checker
