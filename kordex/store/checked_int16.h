#pragma once
// 16-bit counts of the model: arithmetic that leaves the int16 range is an error
// ("Overflow"), never a silent wrap.

#include <cstdint>

#include "kordex/store/kordex_error.h"

namespace kordex {

inline int16_t ToInt16(long value) {
  if (value < INT16_MIN || value > INT16_MAX) throw KordexError(ErrorCode::Overflow);
  return static_cast<int16_t>(value);
}

inline int16_t CheckedAdd16(int16_t a, long b) { return ToInt16(static_cast<long>(a) + b); }

}  // namespace kordex
