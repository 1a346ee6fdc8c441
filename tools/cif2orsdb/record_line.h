// One record line being written: the accession number and the record code,
// then texts placed by column (record_layout.h names the fields). The line
// is given without its trailing blanks.
#pragma once
#include <string>
#include <string_view>

#include "shared/conventions/record_layout.h"
#include "shared/conventions/text.h"

namespace lyrd::cif2orsdb {

class Line {
 public:
  Line(std::string_view accession, std::string_view code) : s_(accession) { s_ += code; }

  // Text starting at a column.
  void put(record::Column column, std::string_view text) {
    if (text.empty()) return;
    std::size_t at = column - 1;
    if (s_.size() < at + text.size()) s_.resize(at + text.size(), ' ');
    s_.replace(at, text.size(), text);
  }
  // Text starting at the field's first column.
  void put(record::Columns field, std::string_view text) { put(field.first, text); }
  void put(record::TextFrom field, std::string_view text) { put(field.first, text); }
  // Text ending at the field's last column.
  void right(record::Columns field, std::string_view text) { put(field.last + 1 - text.size(), text); }

  std::string str() const { return trimRight(s_); }

 private:
  std::string s_;
};

}  // namespace lyrd::cif2orsdb
