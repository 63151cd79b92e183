#include "kordex/store/text_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "kordex/store/kordex_error.h"

namespace kordex {

std::string LineBreakRefusal(std::string_view field, std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) return "";
  return std::string(field) + " cannot hold a line break.";
}

namespace {

constexpr size_t kSinkBuffer = 1 << 20;
// Room for one line of Whole: a sign, 19 digits, the line end, and the slack of the short form.
constexpr size_t kWholeRoom = 24;
// Room for one line of Single: the smallest subnormal needs 44 zeros after "-0." and 7 digits.
constexpr size_t kSingleRoom = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The line of each of 0..999 with its length, so that a short number is written by one
// 8-byte store, without branches that depend on its number of digits.
struct ShortLine {
  char text[7];
  unsigned char size;
};
constexpr std::array<ShortLine, 1000> kShortLines = [] {
  std::array<ShortLine, 1000> lines{};
  for (int v = 0; v < 1000; ++v) {
    ShortLine& line = lines[static_cast<size_t>(v)];
    int n = 0;
    if (v >= 100) line.text[n++] = static_cast<char>('0' + v / 100);
    if (v >= 10) line.text[n++] = static_cast<char>('0' + v / 10 % 10);
    line.text[n++] = static_cast<char>('0' + v % 10);
    line.text[n++] = '\r';
    line.text[n++] = '\n';
    line.size = static_cast<unsigned char>(n);
  }
  return lines;
}();

// Writes value and its line end at p (kWholeRoom bytes of room); returns the end.
inline char* PutWhole(char* p, long value) {
  if (value > -1000 && value < 1000) {
    *p = '-';
    p += value < 0;
    const ShortLine& line = kShortLines[static_cast<size_t>(value < 0 ? -value : value)];
    std::memcpy(p, &line, sizeof line);
    return p + line.size;
  }
  p = std::to_chars(p, p + 20, value).ptr;
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// Writes the text of FormatSingle at p (kSingleRoom bytes of room); returns the end.
char* PutSingleText(char* p, float value) {
  if (value == 0) {
    *p++ = '0';
    return p;
  }
  if (!std::isfinite(value)) {
    const std::string text = std::to_string(value);
    return std::copy(text.begin(), text.end(), p);
  }
  // In this range a float's step is at most that of seven significant digits, so a shortest
  // form of at most seven digits is the value rounded to seven digits, its zeros dropped.
  if (std::fabs(value) >= 1e-3f && std::fabs(value) < 1e7f) {
    char* end = std::to_chars(p, p + kSingleRoom, value, std::chars_format::fixed).ptr;
    const char* first = std::find_if(p, end, [](char c) { return c >= '1' && c <= '9'; });
    if (std::count_if(first, static_cast<const char*>(end), [](char c) { return c != '.'; }) <= 7) return end;
  }
  // Round to seven significant digits, then lay the digits out in plain decimal, so that
  // the text holds no exponent and no trailing zeros.
  char sci[32];
  char* sciEnd = std::to_chars(sci, sci + sizeof sci - 1, value, std::chars_format::scientific, 6).ptr;
  *sciEnd = '\0';
  std::string_view s(sci, static_cast<size_t>(sciEnd - sci));
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  const size_t e = s.find('e');
  char digits[8];
  size_t count = 0;
  digits[count++] = s[0];
  for (char c : s.substr(2, e - 2)) digits[count++] = c;
  const int exponent = std::atoi(sci + (negative ? 1 : 0) + e + 1);
  while (count > 1 && digits[count - 1] == '0') --count;

  if (negative) *p++ = '-';
  const int pointAfter = exponent + 1;  // digits before the decimal point
  if (pointAfter <= 0) {
    *p++ = '0';
    *p++ = '.';
    p = std::fill_n(p, -pointAfter, '0');
    p = std::copy_n(digits, count, p);
  } else if (static_cast<size_t>(pointAfter) >= count) {
    p = std::copy_n(digits, count, p);
    p = std::fill_n(p, static_cast<size_t>(pointAfter) - count, '0');
  } else {
    p = std::copy_n(digits, pointAfter, p);
    *p++ = '.';
    p = std::copy_n(digits + pointAfter, count - static_cast<size_t>(pointAfter), p);
  }
  return p;
}

// Writes value as Single does at p (kSingleRoom bytes of room); returns the end.
char* PutSingle(char* p, float value) {
  // Most statistics are whole numbers; they need no rounding to seven digits.
  if (value == std::trunc(value) && std::fabs(value) < 1e7f) return PutWhole(p, static_cast<long>(value));
  p = PutSingleText(p, value);
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

}  // namespace

void LineWriter::Reserve(size_t bytes) {
  if (sink_) bytes = std::min(bytes, kSinkBuffer);
  if (buf_.size() < used_ + bytes) buf_.resize(used_ + bytes);
}

void LineWriter::Grow(size_t bytes) {
  if (sink_ && used_ > 0) {
    // A full buffer goes to the sink; a buffer kept small stays in the cache.
    Flush();
    if (buf_.size() >= bytes) return;
  }
  buf_.resize(std::max({buf_.size() * 2, used_ + bytes + 4096, sink_ ? kSinkBuffer : size_t{0}}));
}

void LineWriter::Flush() {
  if (sink_ && used_ > 0) sink_(std::string_view(buf_.data(), used_));
  used_ = 0;
}

void LineWriter::Text(std::string_view text) {
  // Inner quotes are doubled in the escaped form, so at most twice the text plus the marks.
  char* p = Room(text.size() * 2 + 5);
  const bool escaped = text.find('"') != std::string_view::npos;
  if (escaped) *p++ = '#';
  *p++ = '"';
  for (char c : text) {
    if (c == '"') *p++ = '"';
    *p++ = c;
  }
  *p++ = '"';
  *p++ = '\r';
  *p++ = '\n';
  used_ = static_cast<size_t>(p - buf_.data());
}

void LineWriter::Whole(long value) {
  char* p = PutWhole(Room(kWholeRoom), value);
  used_ = static_cast<size_t>(p - buf_.data());
}

void LineWriter::Wholes(std::span<const int32_t> values) {
  // One pointer kept in a register for the whole row, instead of the writer's state per value.
  char* p = Room(values.size() * kWholeRoom);
  for (int32_t v : values) p = PutWhole(p, v);
  used_ = static_cast<size_t>(p - buf_.data());
}

void LineWriter::Single(float value) { Singles({&value, 1}); }

void LineWriter::Singles(std::span<const float> values) {
  char* p = Room(values.size() * kSingleRoom);
  for (float v : values) p = PutSingle(p, v);
  used_ = static_cast<size_t>(p - buf_.data());
}

std::string LineWriter::Take() {
  buf_.resize(used_);
  used_ = 0;
  return std::move(buf_);
}

std::string FormatSingle(float value) {
  char text[kSingleRoom];
  return std::string(text, PutSingleText(text, value));
}

bool FieldReader::AtEnd() const {
  return std::all_of(data_.begin() + static_cast<long>(pos_), data_.end(),
                     [](char c) { return IsBlank(c) || IsLineEnd(c); });
}

int FieldReader::Line() const { return LineAt(pos_); }

int FieldReader::LineAt(size_t pos) const {
  return 1 + static_cast<int>(std::count(data_.begin(), data_.begin() + static_cast<long>(pos), '\n'));
}

KordexError FieldReader::NumberError(ErrorCode code, size_t fieldStart) const {
  return KordexError(code, "line " + std::to_string(LineAt(fieldStart)));
}

void FieldReader::SkipToFieldEnd() {
  while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
  if (pos_ >= data_.size()) return;
  if (data_[pos_] == ',') {
    ++pos_;
  } else if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  } else {
    ++pos_;
  }
}

std::string_view FieldReader::ReadRawField(bool& quoted) {
  while (pos_ < data_.size() && IsBlank(data_[pos_])) ++pos_;
  if (pos_ >= data_.size()) throw KordexError(ErrorCode::InputPastEndOfFile);
  quoted = data_[pos_] == '"';
  if (quoted) {
    const size_t start = ++pos_;
    while (pos_ < data_.size() && data_[pos_] != '"' && !IsLineEnd(data_[pos_])) ++pos_;
    std::string_view field = data_.substr(start, pos_ - start);
    if (pos_ < data_.size() && data_[pos_] == '"') ++pos_;
    SkipToFieldEnd();
    return field;
  }
  const size_t start = pos_;
  while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
  std::string_view field = data_.substr(start, pos_ - start);
  while (!field.empty() && IsBlank(field.back())) field.remove_suffix(1);
  SkipToFieldEnd();
  return field;
}

std::string FieldReader::ReadText() {
  while (pos_ < data_.size() && IsBlank(data_[pos_])) ++pos_;
  if (data_.substr(pos_, 2) == "#\"") {
    // Our escaped form: inner quotes are doubled, the text ends at a single quote.
    std::string text;
    pos_ += 2;
    while (pos_ < data_.size() && !IsLineEnd(data_[pos_])) {
      if (data_[pos_] == '"') {
        if (pos_ + 1 < data_.size() && data_[pos_ + 1] == '"') {
          text += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      text += data_[pos_++];
    }
    SkipToFieldEnd();
    return text;
  }
  bool quoted = false;
  return std::string(ReadRawField(quoted));
}

long FieldReader::ReadWhole(long min, long max) {
  const size_t plainStart = pos_;
  long plain = 0;
  if (TryPlainWhole(plain)) return CheckRange(plain, min, max, plainStart);
  bool quoted = false;
  const size_t start = pos_;
  std::string_view field = ReadRawField(quoted);
  if (field.empty()) return 0;  // an empty field reads as zero
  if (field.front() == '+') field.remove_prefix(1);
  long value = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && (value < min || value > max)))
    throw NumberError(ErrorCode::Overflow, start);
  if (ec != std::errc() || end != field.data() + field.size()) throw NumberError(ErrorCode::TypeMismatch, start);
  return value;
}

float FieldReader::ReadSingleField() {
  bool quoted = false;
  const size_t start = pos_;
  std::string_view field = ReadRawField(quoted);
  if (field.empty()) return 0;
  if (field.front() == '+') field.remove_prefix(1);
  float value = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec == std::errc::result_out_of_range) throw NumberError(ErrorCode::Overflow, start);
  if (ec != std::errc() || end != field.data() + field.size()) throw NumberError(ErrorCode::TypeMismatch, start);
  return value;
}

}  // namespace kordex
