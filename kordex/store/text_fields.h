#pragma once
// The line syntax of kordex's text files (database, ini file): one value per line ending in
// CR LF, texts in double quotes, numbers in decimal with "." as separator. Reading works in
// the sequential-input manner: a field ends at a comma or a line end, blanks around an
// unquoted field are ignored and a quoted field loses its quotes.
//
// A text that itself holds a double quote is written as #"..." with every inner quote
// doubled. Older files always wrote texts starting with a quote, so they never hold this
// form, and every other text keeps the layout those files have.

#include <cstdint>
#include <string>
#include <string_view>

#include "kordex/store/kordex_error.h"

namespace kordex {

// Appends one value and its CR LF line end.
void WriteTextLine(std::string& out, std::string_view text);
void WriteWholeLine(std::string& out, long value);
// At most seven significant digits, no trailing zeros, no decimal point for whole values.
void WriteSingleLine(std::string& out, float value);
std::string FormatSingle(float value);

// Reads fields from a buffer held in memory. Each Read raises KordexError: 62 "Input past end
// of file" at the end, 13 "Type mismatch" for a number that is not one, 6 "Overflow" for a
// whole number outside 16 bits. The buffer must outlive the reader.
class FieldReader {
 public:
  explicit FieldReader(std::string_view content) : data_(content) {}

  std::string ReadText();
  int16_t ReadInt16();
  int32_t ReadInt32();
  float ReadSingle();
  // True when nothing but blanks and line ends is left.
  bool AtEnd() const;
  // Line number (from 1) of the next field, for error messages.
  int Line() const;
  // Offset of the next field in the buffer, for a caller that reads on by itself.
  size_t Position() const { return pos_; }

 private:
  std::string_view ReadRawField(bool& quoted);
  long ReadWhole(long min, long max);
  bool TryPlainWhole(long& value);
  int LineAt(size_t pos) const;
  KordexError NumberError(ErrorCode code, size_t fieldStart) const;
  void SkipToFieldEnd();

  std::string_view data_;
  size_t pos_ = 0;
};

}  // namespace kordex
