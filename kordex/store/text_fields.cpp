#include "kordex/store/text_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "kordex/store/kordex_error.h"

namespace kordex {

namespace {


constexpr size_t kSinkBuffer = 1 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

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

void LineWriter::Single(float value) {
  // Most statistics are whole numbers; they need no rounding to seven digits.
  if (value == std::trunc(value) && std::fabs(value) < 1e7f) {
    Whole(static_cast<long>(value));
    return;
  }
  const std::string text = FormatSingle(value);
  char* p = Room(text.size() + 2);
  p = std::copy(text.begin(), text.end(), p);
  *p++ = '\r';
  *p++ = '\n';
  used_ = static_cast<size_t>(p - buf_.data());
}

std::string LineWriter::Take() {
  buf_.resize(used_);
  used_ = 0;
  return std::move(buf_);
}

std::string FormatSingle(float value) {
  if (value == 0 || !std::isfinite(value)) return value == 0 ? "0" : std::to_string(value);
  // Round to seven significant digits, then lay the digits out in plain decimal, so that
  // the text holds no exponent and no trailing zeros.
  char sci[32];
  char* sciEnd = std::to_chars(sci, sci + sizeof sci - 1, value, std::chars_format::scientific, 6).ptr;
  *sciEnd = '\0';
  std::string_view s(sci, static_cast<size_t>(sciEnd - sci));
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  std::string digits;
  digits += s[0];
  const size_t e = s.find('e');
  digits.append(s.substr(2, e - 2));
  const int exponent = std::atoi(sci + (negative ? 1 : 0) + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  const int pointAfter = exponent + 1;  // digits before the decimal point
  if (pointAfter <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-pointAfter), '0');
    out += digits;
  } else if (static_cast<size_t>(pointAfter) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(pointAfter) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(pointAfter));
    out += '.';
    out.append(digits, static_cast<size_t>(pointAfter));
  }
  return out;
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
