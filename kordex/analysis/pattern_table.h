#pragma once
// The death-message pattern table of "zwisch.dat": each row gives two fixed texts that
// identify one kind of server message and the kind number that says what it means. Rows are
// numbered from 1 in file order; the first row whose two texts both occur in a line wins.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kordex/store/data_dir_files.h"

namespace kordex {

// Kind numbers of the table.
enum DeathKindNumber : int16_t {
  KindFrag = 1,  // victim P1 killer [P2]
  KindSuicide = 2,
  KindFlagCapture = 3,
  KindFlagDefence = 4,
  KindFlagReturn = 5,
  KindCarrierDefence = 6,
  KindCaptureAssist = 7,
  KindCaptureAssistHigh = 8,
  KindCarrierFraggedUnpatched = 9,  // names the carrier; the previous frag's killer earns it
  KindCarrierFragPatched = 10,      // names the fragger
};

class PatternTable {
 public:
  struct Row {
    std::string first;   // DeathPattern[1, i]
    std::string second;  // DeathPattern[2, i], may be empty
    int16_t kind = 0;    // DeathKind[i]
    bool operator==(const Row&) const = default;
  };

  int PatternCount() const { return static_cast<int>(rows_.size()); }
  // DeathPattern[j, i] for j = 1 or 2 and rows i = 1..PatternCount; other indices raise
  // "Subscript out of range".
  const std::string& DeathPattern(int j, int i) const;
  int16_t DeathKind(int i) const;
  const std::vector<Row>& Rows() const { return rows_; }

  // Reads the table from the text of a pattern file: fields in the sequential-input manner;
  // an empty field or one holding "/" is a comment and skipped on its own; any other field
  // starts a row of three fields (first text, second text, kind). Raises KordexError naming
  // the line for a kind that is no number or a row cut short by the end of the file.
  static PatternTable Parse(std::string_view content);

  bool operator==(const PatternTable&) const = default;

 private:
  std::vector<Row> rows_;
};

// Reads programDir + "zwisch.dat". Raises KordexError 53 "File not found" (naming the file)
// when it does not exist, the error of the file when it cannot be read (a FIFO or a device
// as NotRegularFileError, without waiting on it), and the errors of Parse.
PatternTable LoadDeathString(const std::string& programDir);

}  // namespace kordex
