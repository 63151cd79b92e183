#pragma once
// The line syntax of kordex's text files (database, ini file): one value per line ending in
// CR LF, texts in double quotes, numbers in decimal with "." as separator. Reading works in
// the sequential-input manner: a field ends at a comma or a line end, blanks around an
// unquoted field are ignored and a quoted field loses its quotes.
//
// A text that itself holds a double quote is written as #"..." with every inner quote
// doubled. Older files always wrote texts starting with a quote, so they never hold this
// form, and every other text keeps the layout those files have.

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "kordex/store/kordex_error.h"

namespace kordex {

// A single-precision value with at most seven significant digits, no trailing zeros and no
// decimal point for a whole value, in plain decimal (no exponent).
std::string FormatSingle(float value);

// Every line of the file ends in CR LF, so a text holding either could never be read back.
// The refusal for such a text typed into `field` ("The game name"), or "" when it has none.
std::string LineBreakRefusal(std::string_view field, std::string_view text);

// Writes values one per line, each with its CR LF line end, into a growing buffer, or with a
// sink into a buffer of modest size that is handed to the sink whenever it fills.
class LineWriter {
 public:
  LineWriter() = default;
  explicit LineWriter(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}

  // Room for about this many bytes, so a large file is written without copies.
  void Reserve(size_t bytes);
  void Text(std::string_view text);
  void Whole(long value);
  // Each value on a line of its own, as Whole would write them one by one.
  void Wholes(std::span<const int32_t> values);
  void Single(float value);
  // Each value on a line of its own, as Single would write them one by one.
  void Singles(std::span<const float> values);
  // Everything written (without a sink); the writer is empty afterwards.
  std::string Take();
  // Hands what is left to the sink.
  void Flush();

 private:
  char* Room(size_t bytes) {
    if (buf_.size() - used_ < bytes) Grow(bytes);
    return buf_.data() + used_;
  }
  void Grow(size_t bytes);

  std::function<void(std::string_view)> sink_;
  std::string buf_;
  size_t used_ = 0;
};

// Reads fields from a buffer held in memory. Each Read raises KordexError: 62 "Input past end
// of file" at the end, 13 "Type mismatch" for a number that is not one, 6 "Overflow" for a
// whole number outside the range read. The buffer must outlive the reader.
class FieldReader {
 public:
  explicit FieldReader(std::string_view content) : data_(content) {}
  // A reader whose next field starts at offset start; line numbers still count from the
  // buffer's start.
  FieldReader(std::string_view content, size_t start) : data_(content), pos_(start) {}

  std::string ReadText();
  int32_t ReadInt32() {
    long v = 0;
    const size_t start = pos_;
    if (TryPlainWhole(v)) return static_cast<int32_t>(CheckRange(v, INT32_MIN, INT32_MAX, start));
    return static_cast<int32_t>(ReadWhole(INT32_MIN, INT32_MAX));
  }
  // The pattern file's kinds keep the range they always had.
  int16_t ReadInt16() { return static_cast<int16_t>(ReadWhole(INT16_MIN, INT16_MAX)); }
  float ReadSingle() {
    long v = 0;
    return TryPlainWhole(v) ? static_cast<float>(v) : ReadSingleField();
  }
  // True when nothing but blanks and line ends is left.
  bool AtEnd() const;
  // Line number (from 1) of the next field, for error messages.
  int Line() const;
  // Offset of the next field in the buffer, for a caller that reads on by itself.
  size_t Position() const { return pos_; }
  // The error `code` for the field that starts at fieldStart, naming its line.
  KordexError NumberError(ErrorCode code, size_t fieldStart) const;
  size_t BytesLeft() const { return data_.size() - pos_; }

 private:
  std::string_view ReadRawField(bool& quoted);
  long ReadWhole(long min, long max);
  float ReadSingleField();
  long CheckRange(long value, long min, long max, size_t start) const {
    if (value < min || value > max) throw NumberError(ErrorCode::Overflow, start);
    return value;
  }
  // The form our files hold, parsed without the general field rules: an optional "-" and at
  // most 9 digits up to the line end. False, with nothing read, for any other field. Always
  // inlined: a call costs about as much as the parse.
  [[gnu::always_inline]] bool TryPlainWhole(long& value) {
    size_t p = pos_;
    const size_t size = data_.size();
    const bool negative = p < size && data_[p] == '-';
    if (negative) ++p;
    const size_t digits = p;
    long v = 0;
    if (size - p >= 8) {
      // Eight bytes at once: the digits before the first other byte, converted together.
      uint64_t chunk;
      std::memcpy(&chunk, data_.data() + p, 8);
      const uint64_t x = chunk - 0x3030303030303030ULL;
      const uint64_t other = (x | (x + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
      const int count = other ? std::countr_zero(other) / 8 : 8;
      if (count == 0 || count == 8) return false;
      v = static_cast<long>(EightDigits(x << (8 * (8 - count))));
      p += static_cast<size_t>(count);
    } else {
      while (p < size && p - digits < 9 && static_cast<unsigned>(data_[p] - '0') < 10) v = v * 10 + (data_[p++] - '0');
    }
    if (p == digits || (p < size && data_[p] != '\r' && data_[p] != '\n')) return false;
    if (p < size && data_[p] == '\r') ++p;
    if (p < size && data_[p] == '\n') ++p;
    pos_ = p;
    value = negative ? -v : v;
    return true;
  }
  int LineAt(size_t pos) const;
  void SkipToFieldEnd();

  // The value of eight digit bytes (already less '0'), the first byte the most significant.
  static uint64_t EightDigits(uint64_t x) {
    x = (x * 10) + (x >> 8);
    x = (((x & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((x >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return x & 0xFFFFFFFFULL;
  }

  std::string_view data_;
  size_t pos_ = 0;
};

}  // namespace kordex
