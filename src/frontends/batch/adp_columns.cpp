/*
 * Turns a run's displacement outcome into text for the batch output: a short cell for the verdict
 * table and a JSON object with the atoms and the bonds. Both functions only read the outcome. The
 * JSON is joined piece by piece, so labels go through the escaping helper and numbers through the
 * formatting one.
 */
#include "frontends/batch/adp_columns.h"

#include <cmath>
#include <cstdio>

namespace lyrd::checker {

namespace {

// A value in Å² with nine significant digits: enough for a reader to take it
// to 1e-9 Å², with no exponent below it.
std::string number(double v) {
  // JSON has no notation for infinity or NaN, so such a value becomes null.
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

// Zero findings read "0", which keeps a file that was looked at apart from one without
// displacement parameters.
std::string adpFindingsText(const DisplacementOutcome& adp) {
  return adp.given ? std::to_string(adp.findingCount()) : std::string("-");
}

std::string adpJson(const DisplacementOutcome& adp) {
  std::string out = "{\"atoms\": [";
  // The separator goes before each element but the first, so an empty list comes out as "[]".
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

}  // namespace lyrd::checker
