// A large database for the benchmarks: the sample entries replicated under
// fresh accession numbers, CR numbers in ORSA.txt and BM numbers in ORSB.txt
// in the proportion of the sample files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lyrd::bench {

struct SampleEntry {
  std::string accession;
  std::vector<std::string> lines;  // the record lines less their accession number
};

inline std::vector<SampleEntry> readSampleEntries(const std::filesystem::path& path) {
  std::vector<SampleEntry> entries;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 13 || line[0] == '*') continue;
    std::string acc = line.substr(0, 8);
    if (entries.empty() || entries.back().accession != acc) entries.push_back({acc, {}});
    entries.back().lines.push_back(line.substr(8));
  }
  return entries;
}

// Writes `count` entries cycling through `sample`, numbered prefix + 6 digits.
inline std::uintmax_t writeSampleDatabase(const std::filesystem::path& path, const std::vector<SampleEntry>& sample,
                                          long count, const char* prefix) {
  std::ofstream out(path, std::ios::binary);
  char acc[16];
  for (long i = 0; i < count && !sample.empty(); ++i) {
    std::snprintf(acc, sizeof acc, "%s%06ld", prefix, i % 1000000);
    const SampleEntry& e = sample[static_cast<std::size_t>(i) % sample.size()];
    for (const std::string& l : e.lines) out << acc << l << "\r\n";
  }
  out.close();
  return std::filesystem::file_size(path);
}

// Both files of a database of `total` entries in `folder`; their bytes.
inline std::uintmax_t writeLargeDatabase(const std::filesystem::path& folder, const std::filesystem::path& sampleFolder,
                                         long total, std::size_t& sampleEntries) {
  std::vector<SampleEntry> a = readSampleEntries(sampleFolder / "ORSA.txt");
  std::vector<SampleEntry> b = readSampleEntries(sampleFolder / "ORSB.txt");
  sampleEntries = a.size() + b.size();
  if (sampleEntries == 0) return 0;
  long inA = total * static_cast<long>(a.size()) / static_cast<long>(sampleEntries);
  return writeSampleDatabase(folder / "ORSA.txt", a, inA, "CR") + writeSampleDatabase(folder / "ORSB.txt", b, total - inA, "BM");
}

}  // namespace lyrd::bench
